/*
 * Searches the stored SK files for horses of the chosen ages and sexes and lists them with
 * parents, breeder and status. Run drives it: ScanProduceFile appends matching lines to hits_ as
 * rows of codes, NamingPasses turns the codes into names, ApplyNameFilters drops the rows whose
 * names do not match, and NameOrder gives the order in which the rows are moved into the grid. The
 * filters compare names, so they cannot run before the passes. Opening a cell passes its keys to
 * the next window through shared handover variables.
 */
#include "records/offspring_search.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "records/horse_search.h"
#include "store/breeding_kinds.h"
#include "store/code_tables.h"
#include "store/cp932_find.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/grid_columns.h"
#include "store/horse_master.h"
#include "store/owner_breeder_masters.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// The coded columns sort by the code beside them; the breeder by kana, and the English name within the same
// kana. The age starts with the oldest.
constexpr GridColumn kHeadings[kOsColumnCount] = {
    {"馬名"_sjv, 160},
    {"", -1},
    {"状"_sjv, 20, SortBy({kOsStatusCode, true})},
    {"", -1},
    {"性"_sjv, 20, SortBy({kOsSexCD, true})},
    {"", -1},
    {"齢"_sjv, 20, SortBy({kOsAgeNum, true}).StartingDescending()},
    {"", -1},
    {"持込"_sjv, 40, SortBy({kOsSankuMochi, true})},
    {"", -1},
    {"輸入"_sjv, 30},
    {"毛色"_sjv, 30, SortBy({kOsKeiroCD, true})},
    {"", -1},
    {"父名"_sjv, 125},
    {"", -1},
    {"母名"_sjv, 125},
    {"", -1},
    {"母父"_sjv, 125},
    {"", -1},
    {"産地"_sjv, 80},
    {"生産"_sjv, 160, SortBy({kOsBreederEng, false}, {kOsBreederKana, false})},
    {"", -1},
    {"", -1},
    {"", -1}};

constexpr std::uint32_t kSortedColumnColor = 0xE0FFEE;

// The SK fields the scan reads, looked up once.
struct SkSpecs {
  const FieldSpec *birth, *sex, *ketto, *sanku, *import_year, *keiro, *sire, *dam, *dam_sire, *sanchi, *breeder;
  static const SkSpecs& Get() {
    static const SkSpecs specs = [] {
      // The pointers are dereferenced directly by Sk and ScanProduceFile, so each name listed here
      // must exist in the SK layout.
      const KindLayout& l = SkLayout();
      return SkSpecs{l.Find("BirthDate"),    l.Find("SexCD"),        l.Find("KettoNum"),     l.Find("SankuMochiKubun"),
                     l.Find("ImportYear"),   l.Find("KeiroCD"),      l.Find("HansyokuNum1"), l.Find("HansyokuNum2"),
                     l.Find("HansyokuNum5"), l.Find("SanchiName"),   l.Find("BreederCode")};
    }();
    return specs;
  }
};

// A field of an SK line, trimmed (bytes 0x00-0x20), as a view into it.
std::string_view Sk(std::string_view line, const FieldSpec* field) { return TrimView(FieldView(line, *field)); }

std::string ImportKindText(std::string_view kubun) {
  if (kubun == "0") return "----";
  if (kubun == "1") return "持込"_sj;
  if (kubun == "2") return "内国扱"_sj;
  if (kubun == "3") return "輸入"_sj;
  return "";
}

// Codes "0" and "1" can come from a UM record's DelKubun. NamingPasses itself assigns "2" to a
// horse found just in the HY data and "3" to one found in neither; "3" has no text of its own and
// shows as "--".
std::string StatusText(const std::string& code) {
  if (code == "0") return "現"_sj;
  if (code == "1") return "消"_sj;
  if (code == "2") return "未"_sj;
  return "--";
}

// An unknown number gives an empty name, which the caller keeps like any other result.
std::string HorseNameOf(const std::string& hansyoku_num) {
  const std::string line = FindHNRecord(hansyoku_num);
  return line.empty() ? std::string() : Trim(GetHNField(line, "Bamei"));
}

// The order the rows are listed in: by name, then breeder code, dam and sire number (as text), equal rows in
// the order found.
std::vector<std::size_t> NameOrder(const std::vector<std::vector<std::string>>& rows) {
  // The keys are views into the rows, so the rows must stay unchanged until the order is built.
  // Sorting these small keys avoids moving whole rows, and the caller gets positions instead of
  // rows.
  struct Keys {
    std::array<std::string_view, 4> texts;
    std::size_t row;
  };
  std::vector<Keys> keys;
  keys.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    keys.push_back({{rows[i][kOsBamei], rows[i][kOsBreederCode], rows[i][kOsDamNum], rows[i][kOsSireNum]}, i});
  std::stable_sort(keys.begin(), keys.end(), [](const Keys& a, const Keys& b) { return a.texts < b.texts; });
  std::vector<std::size_t> order;
  order.reserve(keys.size());
  for (const Keys& k : keys) order.push_back(k.row);
  return order;
}

// The length test asks for at least one character before the five of ".datn".
bool IsDatn(const std::string& path) { return path.size() > 5 && path.ends_with(".datn"); }

}  // namespace

OffspringSearch::OffspringSearch() {
  SetUpListGrid(stgUmaList, kHeadings, {.row_height = 18, .font_name = "ＭＳ ゴシック"_sjv});
  // The rule reads the sort member at drawing time, so a new sort column is coloured without
  // setting the rule again. It holds this object's address and is valid as long as the object
  // stays where it is.
  stgUmaList.draw_rule = [this](const Grid& g, int col, int row) {
    CellStyle style;
    if (row < g.fixed_rows) return style;
    if (col == sort.col) style.background = kSortedColumnColor;
    if (col == kOsStatus || col == kOsSex || col == kOsAge || col == kOsImport) style.align = CellStyle::kCenter;
    return style;
  };
}


// Goes from the oldest birth year to the youngest: in 2024 the ages 2 to 4 read the folders 2020,
// 2021 and 2022. If age_from is above age_to the loop does not run and the list is empty.
std::vector<std::string> OffspringSearch::ListProduceFilesByAge(int current_year, int age_from, int age_to) {
  std::vector<std::string> files;
  for (int b = current_year - age_to; b <= current_year - age_from; ++b) {
    char year[16];
    std::snprintf(year, sizeof year, "%.4d", b);
    CollectKindFiles(DataDir + "SK/" + year, "SK", files, "*.datn", false);
  }
  return files;
}

// Appends one row to hits_ per matching line, with codes and the texts that derive from them;
// names of horse, parents and breeder stay empty until NamingPasses. The cells are copies, so the
// buffer can be reused for the next file.
void OffspringSearch::ScanProduceFile(const std::string& path, int current_year, int min_age, int max_age,
                                      const std::string& sexes, ReadOnceBuffer& buffer, Progress& progress) {
  if (!ReadFileOnceInto(path, buffer)) return;
  const SkSpecs& f = SkSpecs::Get();
  for (std::string_view line : SplitStoredLines(buffer.view(), SkLayout().line_length)) {
    progress.Pump();
    // The age is the difference of the calendar years. A birth date that is not a number counts as
    // year 0 and gives an age far above a normal range.
    const int age = current_year - StrToIntDef(CopyView(FieldView(line, *f.birth), 1, 4), 0);
    if (age < min_age || age > max_age) continue;
    const std::string_view sex = Sk(line, f.sex);
    // The chosen codes are joined in one string, such as "13". The empty test must come first,
    // because an empty text is found in any string and would pass as a chosen sex.
    if (sex.empty() || sexes.find(sex) == std::string::npos) continue;
    std::vector<std::string>& row = hits_.emplace_back(kOsColumnCount);
    row[kOsKettoNum] = Sk(line, f.ketto);
    row[kOsSex] = SexText(sex);
    row[kOsSexCD] = sex;
    row[kOsAge] = age < 0 ? std::string("--") : IntToStr(age);
    // The number is kept beside the shown text because the age column sorts by it.
    row[kOsAgeNum] = IntToStr(age);
    row[kOsSankuMochi] = Sk(line, f.sanku);
    row[kOsImport] = ImportKindText(row[kOsSankuMochi]);
    const std::string_view import_year = Sk(line, f.import_year);
    // A year of zeros means none is recorded, and the cell stays empty.
    if (StrToIntDef(import_year, 0) >= 1) row[kOsImportYear] = import_year;
    row[kOsKeiroCD] = Sk(line, f.keiro);
    row[kOsCoat] = CoatColorShort(row[kOsKeiroCD]);
    row[kOsSireNum] = Sk(line, f.sire);
    row[kOsDamNum] = Sk(line, f.dam);
    row[kOsDamSireNum] = Sk(line, f.dam_sire);
    row[kOsSanchi] = Sk(line, f.sanchi);
    row[kOsBreederCode] = Sk(line, f.breeder);
    // Counts the rows before any name filter; Run derives the length of the progress bar from it.
    ++hit_count;
  }
}

// Every sire, dam and breeder is looked up once per search, each horse in the file of its birth year read
// once. False when a cancel ended the passes.
bool OffspringSearch::NamingPasses(Progress& progress) {
  // Called once per row in each of the four passes, which is why Run sets the maximum to 4 *
  // hit_count. A new pass needs that factor raised.
  const auto step = [&] {
    progress.Step();
    progress.Pump();
    return !progress.Cancelled();
  };
  std::unordered_map<std::string, std::string> breeding_names;  // by breeding number
  const auto breeding_name = [&breeding_names](const std::string& number) -> const std::string& {
    // An empty entry is made first and filled on the first request, so a number without a record
    // is remembered too and not looked up again. The returned reference stays valid while the map
    // grows, since unordered_map does not move its elements.
    const auto [it, added] = breeding_names.try_emplace(number);
    if (added) it->second = HorseNameOf(number);
    return it->second;
  };
  for (std::vector<std::string>& row : hits_) {
    if (!row[kOsSireNum].empty()) row[kOsSire] = breeding_name(row[kOsSireNum]);
    if (!step()) return false;
  }
  // A dam's sire is named from the dam's foal with the smallest sire number (of those, the first found).
  std::unordered_map<std::string_view, const std::vector<std::string>*> named_by;  // by dam number
  for (const std::vector<std::string>& row : hits_) {
    if (row[kOsDamNum].empty()) continue;
    const auto [it, added] = named_by.try_emplace(row[kOsDamNum], &row);
    // Numbers are compared as text. If a dam has foals by sires "1120" and "1100", the row with
    // "1100" supplies the dam's sire for both, so all foals of one dam show the same name there.
    if (!added && row[kOsSireNum] < (*it->second)[kOsSireNum]) it->second = &row;
  }
  for (std::vector<std::string>& row : hits_) {
    if (!row[kOsDamNum].empty()) {
      row[kOsDam] = breeding_name(row[kOsDamNum]);
      row[kOsDamSire] = breeding_name((*named_by.at(row[kOsDamNum]))[kOsDamSireNum]);
    }
    if (!step()) return false;
  }
  std::unordered_map<std::string, std::array<std::string, 3>> breeders;  // name, kana, English name by code
  for (std::vector<std::string>& row : hits_) {
    if (!row[kOsBreederCode].empty()) {
      // The three names are read on the first row with this code and copied from the map for later
      // ones.
      const auto [it, added] = breeders.try_emplace(row[kOsBreederCode]);
      if (added) {
        const std::string line = FindBRRecord(row[kOsBreederCode]);
        it->second = {Trim(GetBRField(line, "BreederName")), Trim(GetBRField(line, "BreederNameKana")),
                      Trim(GetBRField(line, "BreederNameEng"))};
      }
      row[kOsBreeder] = it->second[0];
      row[kOsBreederKana] = it->second[1];
      row[kOsBreederEng] = it->second[2];
    }
    if (!step()) return false;
  }
  UmLineIndex racehorses;
  for (std::vector<std::string>& row : hits_) {
    const std::string& ketto = row[kOsKettoNum];
    // Without a positive KettoNum there is nothing to look up, and name and status stay empty.
    if (StrToInt64Def(ketto, 0) > 0) {
      std::string name, code;
      // The UM record is preferred because it has the deletion code; the HY data is asked only
      // when there is none.
      if (const std::string_view um = racehorses.Find(ketto); !um.empty()) {
        name = Trim(GetUMField(um, "Bamei"));
        code = Trim(GetUMField(um, "DelKubun"));
      } else if (const std::string hy = FindHYRecord(ketto); !hy.empty()) {
        name = Trim(GetHYField(hy, "Bamei"));
        code = "2";
      } else {
        // A horse without a name is listed by its dam and birth year, in the form "(dam の2021)".
        // This needs the dam column, so the pass must stay after the one that fills it.
        name = "(" + row[kOsDam] + "の"_sj + Copy(ketto, 1, 4) + ")";
        code = "3";
      }
      row[kOsBamei] = std::move(name);
      // StatusText has to read the code before the next line moves it away.
      row[kOsStatus] = StatusText(code);
      row[kOsStatusCode] = std::move(code);
    }
    if (!step()) return false;
  }
  return true;
}

// The criteria that are filled in must all match; empty ones do not restrict. Removing rows leaves
// the others in the order found, on which NameOrder falls back for equal keys.
void OffspringSearch::ApplyNameFilters(const OffspringSearchCriteria& criteria) {
  std::array<std::string, 3> names;
  for (int i = 0; i < 3; ++i) names[i] = NormalizeKana(Trim(criteria.names[i]));
  const std::string breeder = RemoveBlanks(criteria.breeder);
  if (names[0].empty() && names[1].empty() && names[2].empty() && breeder.empty()) return;
  static constexpr int kNameCols[3] = {kOsSire, kOsDam, kOsDamSire};
  std::erase_if(hits_, [&](const std::vector<std::string>& row) {
    bool pass = true;
    for (int i = 0; i < 3 && pass; ++i) {
      if (names[i].empty()) continue;
      // Both sides go through NormalizeKana, so differences it evens out do not prevent a match.
      const std::string name = NormalizeKana(row[kNameCols[i]]);
      // A partial match must start on a character boundary: in CP932 the second byte of one
      // character can equal a byte of another, and a plain byte search would report false hits.
      pass = criteria.complete[i] ? name == names[i] : ContainsOnCharBoundary(name, names[i]);
    }
    if (pass && !breeder.empty()) pass = ContainsOnCharBoundary(row[kOsBreeder], breeder);
    return !pass;
  });
}

// Clears the old result before scanning, so a cancelled search leaves the heading, one blank row
// and "--" as the count. Both ages are inclusive, and an age that is not a number counts as 0.
void OffspringSearch::Run(const OffspringSearchCriteria& criteria, int current_year, Progress& progress) {
  hit_count = 0;
  stxtPickCnt.clear();
  progress.SetPosition(0);
  hits_.clear();
  stgUmaList.SetRowCount(1);
  stgUmaList.SetRowCount(2);

  const int min_age = StrToIntDef(Trim(criteria.age_from), 0);
  const int max_age = StrToIntDef(Trim(criteria.age_to), 0);
  // Ticking the first and third sex gives "13". With none ticked the string stays empty and no
  // line passes the scan.
  std::string sexes;
  static const char* const kSexCodes[3] = {"1", "2", "3"};
  for (int i = 0; i < 3; ++i)
    if (criteria.sexes[i]) sexes += kSexCodes[i];

  // A reversed range lists no birth year, so it finds nothing; the hit list grows with what it finds.
  ReadOnceBuffer produce;
  for (const std::string& path : ListProduceFilesByAge(current_year, min_age, max_age)) {
    // The birth year is tested again from the folder in the path, and files with another extension
    // are passed over.
    const int year = YearOfFolder(path);
    if (year >= current_year - max_age && year <= current_year - min_age && IsDatn(path))
      ScanProduceFile(path, current_year, min_age, max_age, sexes, produce, progress);
  }
  // The scan's buffer is given back before the lookups start reading the master files.
  produce.release();

  progress.SetMax(4 * hit_count);
  // The new rows are listed in name order, so a column chosen for the previous list must no longer
  // count as sorted.
  sort = {};
  bool finished = true;
  if (hit_count > 0) {
    // The masters are looked up line by line, many of them in the same files: each file is read once.
    const ScopedReadCache masters_cache;
    finished = NamingPasses(progress);
  }
  if (finished) ApplyNameFilters(criteria);
  progress.SetPosition(progress.Max());
  // A cancel pressed after the last pass is caught here too, so no partial or unwanted list
  // reaches the grid.
  if (!finished || progress.Cancelled()) {
    hits_.clear();
    stxtPickCnt = "--";
    return;
  }
  stxtPickCnt = IntToStr(static_cast<std::int64_t>(hits_.size()));
  // Each row's cells become a grid row (moved, not copied) in the order of their names, after the heading.
  const std::vector<std::size_t> order = NameOrder(hits_);
  std::vector<Grid::Row>& rows = stgUmaList.rows();
  // Keeps the heading row and drops the rest. The positions in order are all different, so each
  // row of hits_ is moved exactly once.
  rows.resize(1);
  rows.reserve(order.size() + 1);
  for (const std::size_t i : order) rows.push_back(Grid::Row{std::move(hits_[i]), {}, {}});
  // With no rows left after the filters, this restores the one blank row below the heading.
  stgUmaList.SetRowCount(std::max<int>(2, static_cast<int>(rows.size())));
  hits_.clear();
  hits_.shrink_to_fit();
}

void OffspringSearch::SortByColumn(int col) { SortListByColumn(stgUmaList, kHeadings, sort, col); }

// Fills the handover variables for the window to open and returns that window's name; an empty
// result means there is nothing to open. The variables must be set before the caller opens the
// window.
OffspringSearchOpen OffspringSearch::OpenFromCell(int col, int row, int top, int left) const {
  const Grid& g = stgUmaList;
  if (row < g.fixed_rows || row >= g.row_count()) return {};
  const std::string name = Trim(g.Cell(col, row));
  switch (col) {
    case kOsBamei: {
      const std::string key = Trim(g.Cell(kOsKettoNum, row));
      // A blank data row or a number that cannot be read converts to 0 and opens nothing.
      if (StrToInt64Def(key, 0) == 0) return {};
      OpenerTop = top;
      OpenerLeft = left;
      HorseOpenKind = "競走馬"_sj;
      HorseOpenName = name;
      HorseOpenKettoNum = key;
      return {"TfrUmaRes"};
    }
    case kOsSire:
    case kOsDam:
    case kOsDamSire: {
      BreedingOpenTop = top;
      BreedingOpenLeft = left;
      BreedingOpenKind = col == kOsDam ? "繁殖牝馬"_sj : "種牡馬"_sj;
      // The breeding number sits in the hidden column directly right of each name, so these column
      // pairs must stay neighbours.
      BreedingOpenNum = Trim(g.Cell(col + 1, row));
      BreedingOpenName = name;
      return {"TfrSbData"};
    }
    case kOsBreeder: {
      const std::string key = Trim(g.Cell(kOsBreederCode, row));
      if (StrToInt64Def(key, 0) == 0) return {};
      BreederOpenTop = top;
      BreederOpenLeft = left;
      BreederOpenName = name;
      BreederOpenCode = key;
      return {"TfrBrData"};
    }
    default:
      return {};
  }
}

// Gives the full text of the name columns, which may be wider than their cells; other columns and
// rows outside the data have no hint.
std::string OffspringSearch::HintAt(int col, int row) const {
  if (row < stgUmaList.fixed_rows || row >= stgUmaList.row_count()) return "";
  switch (col) {
    case kOsBamei: case kOsSire: case kOsDam: case kOsDamSire: case kOsBreeder:
      return Trim(stgUmaList.Cell(col, row));
    default:
      return "";
  }
}

void OffspringSearch::Clear() {
  hits_.clear();
  // Shrinking to the heading first drops the old cells; setting two rows directly would keep the
  // first result row.
  stgUmaList.SetRowCount(1);
  stgUmaList.SetRowCount(2);
}

}  // namespace kelto
