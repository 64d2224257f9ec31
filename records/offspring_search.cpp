#include "records/offspring_search.h"

#include <cstdio>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "records/horse_search.h"
#include "store/breeding_kinds.h"
#include "store/code_tables.h"
#include "store/cp932_find.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/grid_sort.h"
#include "store/horse_master.h"
#include "store/owner_breeder_masters.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

struct Heading {
  std::string_view text;
  int width;
};
constexpr Heading kHeadings[kOsColumnCount] = {
    {"馬名"_sjv, 160}, {"", -1},           {"状"_sjv, 20},   {"", -1},         {"性"_sjv, 20},
    {"", -1},          {"齢"_sjv, 20},     {"", -1},         {"持込"_sjv, 40}, {"", -1},
    {"輸入"_sjv, 30},  {"毛色"_sjv, 30},   {"", -1},         {"父名"_sjv, 125}, {"", -1},
    {"母名"_sjv, 125}, {"", -1},           {"母父"_sjv, 125}, {"", -1},         {"産地"_sjv, 80},
    {"生産"_sjv, 160}, {"", -1},           {"", -1},         {"", -1}};

constexpr std::uint32_t kSortedColumnColor = 0xE0FFEE;

std::string Sk(std::string_view line, std::string_view name) { return Trim(GetSKField(line, name)); }

std::string ImportKindText(const std::string& kubun) {
  if (kubun == "0") return "----";
  if (kubun == "1") return "持込"_sj;
  if (kubun == "2") return "内国扱"_sj;
  if (kubun == "3") return "輸入"_sj;
  return "";
}

std::string StatusText(const std::string& code) {
  if (code == "0") return "現"_sj;
  if (code == "1") return "消"_sj;
  if (code == "2") return "未"_sj;
  return "--";
}

std::string HorseNameOf(const std::string& hansyoku_num) {
  const std::string line = FindHNRecord(hansyoku_num);
  return line.empty() ? std::string() : Trim(GetHNField(line, "Bamei"));
}

bool IsDatn(const std::string& path) { return path.size() > 5 && path.ends_with(".datn"); }

}  // namespace

OffspringSearch::OffspringSearch() {
  stgUmaList.SetSize(kOsColumnCount, 2);
  stgUmaList.fixed_rows = 1;
  stgUmaList.fixed_cols = 0;
  stgUmaList.default_row_height = 18;
  stgUmaList.font_name = "ＭＳ ゴシック"_sj;
  for (int c = 0; c < kOsColumnCount; ++c) {
    stgUmaList.col_widths[c] = kHeadings[c].width;
    stgUmaList.SetCell(c, 0, std::string(kHeadings[c].text));
  }
  stgUmaList.draw_rule = [this](const Grid& g, int col, int row) {
    CellStyle style;
    if (row < g.fixed_rows) return style;
    if (col == sort_col) style.background = kSortedColumnColor;
    if (col == kOsStatus || col == kOsSex || col == kOsAge || col == kOsImport) style.align = CellStyle::kCenter;
    return style;
  };
}

std::string OffspringSearch::lbl_ClNum() const { return IntToStr(sort_col); }
std::string OffspringSearch::lbl_SrtAsc() const { return sort_asc ? "TRUE" : "FALSE"; }

std::vector<std::string> OffspringSearch::ListProduceFilesByAge(int current_year, int age_from, int age_to) {
  std::vector<std::string> files;
  for (int b = current_year - age_to; b <= current_year - age_from; ++b) {
    char year[16];
    std::snprintf(year, sizeof year, "%.4d", b);
    CollectKindFiles(DataDir + "SK/" + year, "SK", files, "*.datn", false);
  }
  return files;
}

void OffspringSearch::ScanProduceFile(const std::string& path, int current_year, int min_age, int max_age,
                                      const std::string& sexes, Progress& progress) {
  const std::shared_ptr<const FileContent> content = ReadFileShared(path);
  if (!content) return;
  for (std::string_view line : SplitStoredLines(*content, SkLayout().line_length)) {
    progress.Pump();
    const int age = current_year - StrToIntDef(Copy(GetSKField(line, "BirthDate"), 1, 4), 0);
    if (age < min_age || age > max_age) continue;
    const std::string sex = Sk(line, "SexCD");
    if (sex.empty() || sexes.find(sex) == std::string::npos) continue;
    std::array<std::string, kOsColumnCount> row;
    row[kOsKettoNum] = Sk(line, "KettoNum");
    row[kOsSex] = SexText(sex);
    row[kOsSexCD] = sex;
    row[kOsAge] = age < 0 ? std::string("--") : IntToStr(age);
    row[kOsAgeNum] = IntToStr(age);
    row[kOsSankuMochi] = Sk(line, "SankuMochiKubun");
    row[kOsImport] = ImportKindText(row[kOsSankuMochi]);
    const std::string import_year = Sk(line, "ImportYear");
    row[kOsImportYear] = StrToIntDef(import_year, 0) < 1 ? std::string() : import_year;
    row[kOsKeiroCD] = Sk(line, "KeiroCD");
    row[kOsCoat] = CoatColorShort(row[kOsKeiroCD]);
    row[kOsSireNum] = Sk(line, "HansyokuNum1");
    row[kOsDamNum] = Sk(line, "HansyokuNum2");
    row[kOsDamSireNum] = Sk(line, "HansyokuNum5");
    row[kOsSanchi] = Sk(line, "SanchiName");
    row[kOsBreederCode] = Sk(line, "BreederCode");
    hits_.push_back(std::move(row));
    ++hit_count;
  }
}

// Sorted by each key column first, so every sire, dam and breeder is looked up once per search. False when
// a cancel ended the passes.
bool OffspringSearch::NamingPasses(Progress& progress) {
  Grid& g = stgUmaList;
  const int rows = g.row_count();
  const auto step = [&] {
    progress.Step();
    progress.Pump();
    return !progress.Cancelled();
  };
  {
    SortGridAscending(g, kOsSireNum, false);
    std::string last_key, name;
    bool first = true;
    for (int r = 1; r < rows; ++r) {
      const std::string key = g.Cell(kOsSireNum, r);
      if (!key.empty()) {
        if (first || key != last_key) name = HorseNameOf(key), last_key = key, first = false;
        g.SetCell(kOsSire, r, name);
      }
      if (!step()) return false;
    }
  }
  {
    SortGridAscending(g, kOsDamNum, false);
    std::string last_key, dam, dam_sire;
    bool first = true;
    for (int r = 1; r < rows; ++r) {
      const std::string key = g.Cell(kOsDamNum, r);
      if (!key.empty()) {
        if (first || key != last_key) {
          dam = HorseNameOf(key);
          dam_sire = HorseNameOf(g.Cell(kOsDamSireNum, r));
          last_key = key;
          first = false;
        }
        g.SetCell(kOsDam, r, dam);
        g.SetCell(kOsDamSire, r, dam_sire);
      }
      if (!step()) return false;
    }
  }
  {
    SortGridAscending(g, kOsBreederCode, false);
    std::string last_key, name, kana, eng;
    bool first = true;
    for (int r = 1; r < rows; ++r) {
      const std::string key = g.Cell(kOsBreederCode, r);
      if (!key.empty()) {
        if (first || key != last_key) {
          const std::string line = FindBRRecord(key);
          name = Trim(GetBRField(line, "BreederName"));
          kana = Trim(GetBRField(line, "BreederNameKana"));
          eng = Trim(GetBRField(line, "BreederNameEng"));
          last_key = key;
          first = false;
        }
        g.SetCell(kOsBreeder, r, name);
        g.SetCell(kOsBreederKana, r, kana);
        g.SetCell(kOsBreederEng, r, eng);
      }
      if (!step()) return false;
    }
  }
  for (int r = 1; r < rows; ++r) {
    const std::string ketto = g.Cell(kOsKettoNum, r);
    if (StrToInt64Def(ketto, 0) > 0) {
      std::string name, code;
      if (const std::string um = FindUMRecord(ketto); !um.empty()) {
        name = Trim(GetUMField(um, "Bamei"));
        code = Trim(GetUMField(um, "DelKubun"));
      } else if (const std::string hy = FindHYRecord(ketto); !hy.empty()) {
        name = Trim(GetHYField(hy, "Bamei"));
        code = "2";
      } else {
        name = "(" + g.Cell(kOsDam, r) + "の"_sj + Copy(ketto, 1, 4) + ")";
        code = "3";
      }
      g.SetCell(kOsBamei, r, name);
      g.SetCell(kOsStatus, r, StatusText(code));
      g.SetCell(kOsStatusCode, r, code);
    }
    if (!step()) return false;
  }
  return true;
}

void OffspringSearch::ApplyNameFilters(const OffspringSearchCriteria& criteria) {
  std::array<std::string, 3> names;
  for (int i = 0; i < 3; ++i) names[i] = NormalizeKana(Trim(criteria.names[i]));
  const std::string breeder = RemoveBlanks(criteria.breeder);
  if (names[0].empty() && names[1].empty() && names[2].empty() && breeder.empty()) {
    stxtPickCnt = IntToStr(hit_count);
    return;
  }
  static constexpr int kNameCols[3] = {kOsSire, kOsDam, kOsDamSire};
  Grid& g = stgUmaList;
  std::vector<std::array<std::string, kOsColumnCount>> passing;
  for (int r = 1; r < g.row_count(); ++r) {
    bool pass = true;
    for (int i = 0; i < 3 && pass; ++i) {
      if (names[i].empty()) continue;
      const std::string name = NormalizeKana(g.Cell(kNameCols[i], r));
      pass = criteria.complete[i] ? name == names[i] : ContainsOnCharBoundary(name, names[i]);
    }
    if (pass && !breeder.empty()) pass = ContainsOnCharBoundary(g.Cell(kOsBreeder, r), breeder);
    if (pass && hit_count > 0) {
      auto& row = passing.emplace_back();
      for (int c = 0; c < kOsColumnCount; ++c) row[c] = g.Cell(c, r);
    }
  }
  g.SetRowCount(1);
  g.SetRowCount(std::max<int>(2, static_cast<int>(passing.size()) + 1));
  for (std::size_t i = 0; i < passing.size(); ++i)
    for (int c = 0; c < kOsColumnCount; ++c) g.SetCell(c, static_cast<int>(i) + 1, std::move(passing[i][c]));
  stxtPickCnt = IntToStr(static_cast<std::int64_t>(passing.size()));
}

void OffspringSearch::Run(const OffspringSearchCriteria& criteria, int current_year, Progress& progress) {
  hit_count = 0;
  stxtPickCnt.clear();
  progress.SetPosition(0);
  hits_.clear();
  stgUmaList.SetRowCount(1);
  stgUmaList.SetRowCount(2);

  const int min_age = StrToIntDef(Trim(criteria.age_from), 0);
  const int max_age = StrToIntDef(Trim(criteria.age_to), 0);
  std::string sexes;
  static const char* const kSexCodes[3] = {"1", "2", "3"};
  for (int i = 0; i < 3; ++i)
    if (criteria.sexes[i]) sexes += kSexCodes[i];

  // A reversed range lists no birth year, so it finds nothing; the hit list grows with what it finds.
  for (const std::string& path : ListProduceFilesByAge(current_year, min_age, max_age)) {
    const int year = YearOfFolder(path);
    if (year >= current_year - max_age && year <= current_year - min_age && IsDatn(path))
      ScanProduceFile(path, current_year, min_age, max_age, sexes, progress);
  }

  progress.SetMax(4 * hit_count);
  if (!hits_.empty()) {
    stgUmaList.SetRowCount(static_cast<int>(hits_.size()) + 1);
    for (std::size_t i = 0; i < hits_.size(); ++i)
      for (int c = 0; c < kOsColumnCount; ++c) stgUmaList.SetCell(c, static_cast<int>(i) + 1, std::move(hits_[i][c]));
  }
  hits_.clear();
  hits_.shrink_to_fit();
  sort_col = 0;
  sort_asc = true;

  bool finished = true;
  if (hit_count > 0) {
    // The masters are looked up line by line, many of them in the same files: each file is read once.
    const ScopedReadCache masters_cache;
    finished = NamingPasses(progress);
  }
  if (finished) ApplyNameFilters(criteria);
  progress.SetPosition(progress.Max());
  if (!finished || progress.Cancelled()) {
    stgUmaList.SetRowCount(1);
    stgUmaList.SetRowCount(2);
    stxtPickCnt = "--";
    return;
  }
  if (stgUmaList.row_count() > 2) SortGridAscending(stgUmaList, kOsBamei, false);
}

void OffspringSearch::SortByColumn(int col) {
  if (col < 0 || col >= kOsColumnCount || stgUmaList.col_widths[col] < 0) return;
  if (col == sort_col)
    sort_asc = !sort_asc;
  else
    sort_asc = col != kOsAge;
  sort_col = col;
  const auto sort = [this](int key, bool numeric) {
    if (sort_asc)
      SortGridAscending(stgUmaList, key, numeric);
    else
      SortGridDescending(stgUmaList, key, numeric);
  };
  switch (col) {
    case kOsStatus: case kOsSex: case kOsAge: case kOsImport: case kOsCoat:
      sort(col + 1, true);
      break;
    case kOsBreeder:  // kana, and the English name within the same kana
      sort(kOsBreederEng, false);
      sort(kOsBreederKana, false);
      break;
    default:
      sort(col, false);
  }
}

OffspringSearchOpen OffspringSearch::OpenFromCell(int col, int row, int top, int left) const {
  const Grid& g = stgUmaList;
  if (row < g.fixed_rows || row >= g.row_count()) return {};
  const std::string name = Trim(g.Cell(col, row));
  switch (col) {
    case kOsBamei: {
      const std::string key = Trim(g.Cell(kOsKettoNum, row));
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
  stgUmaList.SetRowCount(1);
  stgUmaList.SetRowCount(2);
}

}  // namespace kelto
