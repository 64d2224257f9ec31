/*
 * Scans the stored racehorse lines of the birth years an age range covers, keeps those that meet
 * the criteria and lists them in a grid. Run loads the trainer kana, normalises the criteria into
 * a Bounds and passes each file to FilterHorseFile, which gathers rows in hits_; the rows reach
 * the grid only after the last file. The kana must be loaded first, because each row takes its
 * trainer's sort name while it is built. Codes and sort keys sit in hidden columns beside the
 * shown text, and the double-click openers read those codes, fill the shared hand-over variables
 * and return the name of the window to open.
 */
#include "records/horse_search.h"

#include <cstdio>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "platform/text/width.h"
#include "store/code_tables.h"
#include "store/cp932_find.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/grid_columns.h"
#include "store/grid_sort.h"
#include "store/horse_master.h"
#include "store/person_masters.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

// ---- trainer kana names ---------------------------------------------------------------------------------

void TrainerKanaTable::Load() {
  // Starting from empty makes a repeated Load replace the table instead of appending to it.
  entries_.clear();
  first_of_code_.clear();
  std::vector<std::string> files;
  ListKindFiles(DataDir + "CH/", "CH", files, "*.dat");
  // Room for the lines the files should hold; more lines simply grow the table.
  std::int64_t total = 0;
  // A negative size counts as 0, so it cannot shrink the estimate.
  for (const std::string& f : files) total += std::max<std::int64_t>(FileSize(f), 0);
  entries_.reserve(static_cast<std::size_t>(std::max(1, RoundOff(static_cast<long double>(total) / ChLayout().line_length))));
  for (const std::string& file : files) {
    const std::shared_ptr<const FileContent> content = ReadFileShared(file);
    // Null content skips this file only; the remaining files are still read.
    if (!content) continue;
    for (std::string_view line : SplitStoredLines(*content, ChLayout().line_length)) {
      const std::string code = Trim(GetCHField(line, "ChokyosiCode"));
      // Kept untrimmed for the cut below: the halves sit at positions 1 and 16, and trimming
      // leading blanks would shift them. A name with a '.' is not split but taken whole from the
      // trimmed text.
      const std::string stored = GetCHField(line, "ChokyosiNameKana");
      const std::string kana = Trim(stored);
      // Family and given name are stored in two 15-character halves: joined without the blank between.
      const std::string name =
          kana.find('.') != std::string::npos ? kana : Trim(Copy(stored, 1, 15)) + Trim(Copy(stored, 16, 15));
      // entries_.size() is the index of the entry appended on the next line, so these two
      // statements must keep their order. try_emplace leaves an existing code alone: a later line
      // with the same code still takes an entry, but KanaOf goes on finding the first.
      first_of_code_.try_emplace(code, entries_.size());
      entries_.emplace_back(code, ToFullWidth(name));
    }
  }
}

std::string TrainerKanaTable::KanaOf(std::string_view code) const {
  const auto it = first_of_code_.find(Trim(code));
  return it == first_of_code_.end() ? std::string() : Trim(entries_[it->second].second);
}

void TrainerKanaTable::Clear() {
  entries_.clear();
  // clear() alone would keep the capacity; this asks for the memory back.
  entries_.shrink_to_fit();
  first_of_code_.clear();
}

// Splits the value into whole units and two decimals and drops the trailing zeros of the decimals
// only: 1205 gives 12 and "05", hence "12.05", while 1250 gives "12.5". The remainder is taken
// from the absolute value, so the decimals never carry a sign of their own.
std::string PrizeManText(std::int64_t hundreds) {
  std::string text = IntToStr(hundreds / 100);
  const std::int64_t cents = (hundreds < 0 ? -hundreds : hundreds) % 100;
  if (cents != 0) {
    char frac[4];
    std::snprintf(frac, sizeof frac, "%02d", static_cast<int>(cents));
    std::string f = frac;
    while (!f.empty() && f.back() == '0') f.pop_back();
    // From -99 to -1 the quotient is 0 and loses the sign, so it is put back here: -50 gives
    // "-0.5". From -100 down the quotient carries it already.
    if (hundreds < 0 && hundreds > -100) text = "-" + text;
    text += "." + f;
  }
  return text;
}

// Run applies this to the criteria and FilterHorseFile to the stored fields, so both sides must go
// through it to stay comparable. A text of blanks alone becomes empty, which the filter takes as
// no condition.
std::string RemoveBlanks(std::string_view text) {
  return Trim(ReplaceAll(ReplaceAll(Trim(text), "　"_sjv, ""), " ", ""));
}

// ---- the search -----------------------------------------------------------------------------------------

namespace {

// The same table sets up the grid and drives SortResults, so shown columns and sort keys cannot
// drift apart. Only the name width is given; the other widths keep their defaults.
constexpr std::array<GridColumn, kHsColumnCount> kHeadings = HorseGridColumns({.name = 120});

constexpr std::uint32_t kSortedColumnColor = 0xE0FFEE;  // RGB(224, 255, 238)

// The UM fields the search and its rows read, looked up once.
struct UmSpecs {
  const FieldSpec *birth, *del, *sex, *ketto, *trainer, *trainer_code, *tozai, *chaku_chuo, *prize, *sire_num,
      *dam_num, *dam_sire_num, *owner, *owner_code, *breeder, *breeder_code;
  const FieldSpec* names[4];  // the horse, its sire, dam and dam's sire (the name criteria in order)
  // The function-local static runs the lookups once, on the first call; later calls return the
  // same pointers.
  static const UmSpecs& Get() {
    static const UmSpecs specs = [] {
      const KindLayout& l = UmLayout();
      // The initialisers are matched to the members by position, and nearly all are of one pointer
      // type, so a swapped or missing entry would compile and read the wrong field. Change the
      // list and the declaration together.
      return UmSpecs{l.Find("BirthDate"),
                     l.Find("DelKubun"),
                     l.Find("SexCD"),
                     l.Find("KettoNum"),
                     l.Find("ChokyosiRyakusyo"),
                     l.Find("ChokyosiCode"),
                     l.Find("TozaiCD"),
                     l.Find("ChakuChuo"),
                     l.Find("RuikeiSyutokuHeichi"),
                     l.Find("Ketto3InfoHansyokuNum1"),
                     l.Find("Ketto3InfoHansyokuNum2"),
                     l.Find("Ketto3InfoHansyokuNum5"),
                     l.Find("BanusiName"),
                     l.Find("BanusiCode"),
                     l.Find("BreederName"),
                     l.Find("BreederCode"),
                     {l.Find("Bamei"), l.Find("Ketto3InfoBamei1"), l.Find("Ketto3InfoBamei2"),
                      l.Find("Ketto3InfoBamei5")}};
    }();
    return specs;
  }
};

// A field of a UM line, trimmed (bytes 0x00-0x20), as a view into it.
std::string_view Um(std::string_view line, const FieldSpec* field) { return TrimView(FieldView(line, *field)); }

}  // namespace

// Reads six counts of three characters each; the first three are shown singly and the last three
// are summed. "002001000003000001" gives 2, 1, 0 and 3+0+1=4, shown as " 2- 1- 0-  4".
void SetHorseRecordCells(HorseGridRow& row, std::string_view chaku_chuo, std::string_view earnings) {
  std::array<int, 6> counts{};
  // The counts start at positions 1, 4, 7, 10, 13 and 16; a blank or unreadable one counts as 0.
  for (int i = 0; i < 6; ++i) counts[i] = StrToIntDef(Trim(Copy(chaku_chuo, i * 3 + 1, 3)), 0);
  const int out = counts[3] + counts[4] + counts[5];
  row[kHsRecord] = PadLeft(IntToStr(counts[0]), 2) + "-" + PadLeft(IntToStr(counts[1]), 2) + "-" +
                   PadLeft(IntToStr(counts[2]), 2) + "-" + PadLeft(IntToStr(out), 3);
  char key[32];
  // Puts wins in the highest digits, then seconds, thirds and the rest, so that one numeric
  // comparison ranks by wins first. 2, 1, 0 and 4 give "020100004", stored as "20100004".
  std::snprintf(key, sizeof key, "%.2d%.2d%.2d%.3d", counts[0], counts[1], counts[2], out);
  row[kHsRecordKey] = IntToStr(StrToInt64Def(key, 0));
  // The key "-1" ranks a horse without a start below one that has run and earned nothing, whose
  // key is "0".
  if (counts[0] + counts[1] + counts[2] + out < 1) {
    row[kHsPrize] = "未出走"_sj;
    row[kHsPrizeKey] = "-1";
  } else {
    const std::int64_t prize = StrToInt64Def(Trim(earnings), 0);
    row[kHsPrize] = PrizeManText(prize);
    // The key keeps the unconverted amount, so sorting does not depend on the shortened decimal
    // text.
    row[kHsPrizeKey] = IntToStr(prize);
  }
}

HorseGridRow HorseRowFromUM(std::string_view line) {
  const UmSpecs& f = UmSpecs::Get();
  HorseGridRow row;
  const std::string_view sex = Um(line, f.sex);
  const std::string_view del = Um(line, f.del);
  // The views point into the caller's line; assigning them to the string cells copies the text, so
  // the row may outlive the buffer.
  row[kHsBamei] = Um(line, f.names[0]);
  row[kHsKettoNum] = Um(line, f.ketto);
  row[kHsSex] = SexText(sex);
  row[kHsSexCD] = sex;
  // Only the code "0" counts as active; any other value, an empty one included, shows the other
  // text.
  row[kHsStatus] = del == "0" ? "現"_sj : "消"_sj;
  row[kHsDelKubun] = del;
  row[kHsTrainer] = Um(line, f.trainer);
  row[kHsTrainerCode] = Um(line, f.trainer_code);
  row[kHsTozaiCD] = Um(line, f.tozai);
  // Reads the cell filled on the line before, so the code has to be stored first.
  row[kHsRegion] = StableRegionText(row[kHsTozaiCD]);
  SetHorseRecordCells(row, FieldView(line, *f.chaku_chuo), FieldView(line, *f.prize));
  row[kHsSire] = Um(line, f.names[1]);
  row[kHsSireNum] = Um(line, f.sire_num);
  row[kHsDam] = Um(line, f.names[2]);
  row[kHsDamNum] = Um(line, f.dam_num);
  row[kHsDamSire] = Um(line, f.names[3]);
  row[kHsDamSireNum] = Um(line, f.dam_sire_num);
  row[kHsOwner] = Um(line, f.owner);
  row[kHsOwnerCode] = Um(line, f.owner_code);
  row[kHsBreeder] = Um(line, f.breeder);
  row[kHsBreederCode] = Um(line, f.breeder_code);
  return row;
}

// The criteria in the form the line filter compares with, prepared once by Run instead of for
// every line. An empty name, trainer, owner or breeder sets no condition; sexes holds the accepted
// codes side by side.
struct HorseSearch::Bounds {
  std::array<std::string, 4> names;
  std::array<bool, 4> complete{};
  std::string trainer, owner, breeder;
  std::string sexes;
  int age_from = 0, age_to = 0, current_year = 0;
  bool active_only = false;
};

HorseSearch::HorseSearch() {
  SetUpListGrid(stgUmaList, kHeadings, {.row_height = 18, .font_name = "ＭＳ Ｐゴシック"_sjv});
  // The rule reads sort through the captured this each time a cell is drawn, so the coloured
  // column follows a new sort without the rule being set again. The object must therefore stay
  // where it is while its grid can be drawn.
  stgUmaList.draw_rule = [this](const Grid& g, int col, int row) {
    CellStyle style;
    if (row < g.fixed_rows) return style;
    if (col == sort.col) style.background = kSortedColumnColor;
    if (col == kHsSex || col == kHsAge || col == kHsStatus || col == kHsRegion) style.align = CellStyle::kCenter;
    if (col == kHsPrize) style.align = CellStyle::kRight;
    return style;
  };
}


std::vector<std::string> HorseSearch::ListHorseFilesByAge(int current_year, int age_from, int age_to) {
  std::vector<std::string> files;
  // Ages turn into birth years in reverse: for 2024 and ages 2 to 11 the loop runs from 2013 up to
  // 2022. When age_from is greater than age_to it does not run and the list stays empty.
  for (int b = current_year - age_to; b <= current_year - age_from; ++b) {
    char year[16];
    std::snprintf(year, sizeof year, "%.4d", b);
    CollectKindFiles(DataDir + "UM/" + year, "UM", files, "*.datn", false);
  }
  return files;
}

// Tests each line from cheap to costly: age, status and sex compare short views, while the names
// and people build normalised strings. All conditions must hold. The line views refer to the
// buffer and end with its next read; the rows kept in hits_ own their text.
void HorseSearch::FilterHorseFile(const std::string& path, const Bounds& b, ReadOnceBuffer& buffer) {
  if (!ReadFileOnceInto(path, buffer)) return;
  const UmSpecs& f = UmSpecs::Get();
  for (std::string_view line : SplitStoredLines(buffer.view(), UmLayout().line_length)) {
    // The age is the difference of calendar years: born in 2021 and searched for 2024 gives 3. An
    // unreadable birth year becomes 0 and the age then equals current_year, far above a usual
    // range.
    const int age = b.current_year - StrToIntDef(CopyView(FieldView(line, *f.birth), 1, 4), 0);
    if (age < b.age_from || age > b.age_to) continue;
    if (b.active_only && Um(line, f.del) != "0") continue;
    const std::string_view sex = Um(line, f.sex);
    // The empty test is needed because find("") succeeds at position 0 and would let a line
    // without a sex code through. With no sex chosen, b.sexes is empty and nothing matches.
    if (sex.empty() || b.sexes.find(sex) == std::string::npos) continue;
    bool names_match = true;
    for (int i = 0; i < 4 && names_match; ++i) {
      if (b.names[i].empty()) continue;
      const std::string name = NormalizeKana(Um(line, f.names[i]));
      // The criterion was already normalised in Run, so only the stored name is converted here.
      // Plain byte search would not do: in CP932 the second byte of one character can equal a byte
      // of another.
      names_match = b.complete[i] ? name == b.names[i] : ContainsOnCharBoundary(name, b.names[i]);
    }
    if (!names_match) continue;
    // Short names may hold a blank as well as the criterion: both are compared without blanks.
    if (!b.trainer.empty() && !ContainsOnCharBoundary(RemoveBlanks(FieldView(line, *f.trainer)), b.trainer))
      continue;
    if (!b.owner.empty() && !ContainsOnCharBoundary(RemoveBlanks(FieldView(line, *f.owner)), b.owner)) continue;
    if (!b.breeder.empty() && !ContainsOnCharBoundary(RemoveBlanks(FieldView(line, *f.breeder)), b.breeder))
      continue;

    HorseGridRow row = HorseRowFromUM(line);
    // An age below 1 is shown as "--", but the hidden number beside it stays exact for sorting.
    row[kHsAge] = age < 1 ? std::string("--") : IntToStr(age);
    row[kHsAgeNum] = IntToStr(age);
    row[kHsTrainerKana] = trainer_kana.KanaOf(row[kHsTrainerCode]);
    hits_.push_back(std::move(row));
    ++hit_count;
  }
}

// Resets the earlier result, reads the files one by one and fills the grid at the end. A cancel
// only leaves the file loop; the steps after it still run.
void HorseSearch::Run(const HorseSearchCriteria& criteria, int current_year, Progress& progress) {
  trainer_kana.Load();
  hit_count = 0;
  stxtPickCnt.clear();
  progress.SetPosition(0);
  hits_.clear();
  // Leaves the heading and one data row; a search without hits ends with the grid at this size.
  stgUmaList.SetRowCount(1);
  stgUmaList.SetRowCount(2);

  Bounds b;
  for (int i = 0; i < 4; ++i) {
    b.names[i] = NormalizeKana(Trim(criteria.names[i]));
    b.complete[i] = criteria.complete[i];
  }
  b.trainer = RemoveBlanks(criteria.trainer);
  b.owner = RemoveBlanks(criteria.owner);
  b.breeder = RemoveBlanks(criteria.breeder);
  // The three boxes map to the codes in order: with the first and third ticked b.sexes is "13",
  // and a stored code is accepted when it occurs in it.
  static const char* const kSexCodes[3] = {"1", "2", "3"};
  for (int i = 0; i < 3; ++i)
    if (criteria.sexes[i]) b.sexes += kSexCodes[i];
  // An empty or unreadable age becomes 0. With an upper age of 0 and a lower one of 2 the year
  // range is empty and no file is read.
  b.age_from = StrToIntDef(Trim(criteria.age_from), 0);
  b.age_to = StrToIntDef(Trim(criteria.age_to), 0);
  b.current_year = current_year;
  b.active_only = criteria.active_only;

  const std::vector<std::string> files = ListHorseFilesByAge(current_year, b.age_from, b.age_to);
  progress.SetMax(static_cast<int>(files.size()) - 1);
  int done = 0;
  // One buffer serves all files; FilterHorseFile has finished with its views before the next read
  // replaces them.
  ReadOnceBuffer horses;
  for (const std::string& path : files) {
    if (progress.Cancelled()) break;
    const int year = YearOfFolder(path);
    // The year is checked again from the folder name, and the length test demands more than the
    // bare five-character ".datn". Only files that pass count as done.
    if (year >= current_year - b.age_to && year <= current_year - b.age_from && path.size() > 5 &&
        path.ends_with(".datn")) {
      FilterHorseFile(path, b, horses);
      ++done;
    }
    progress.SetPosition(done);
    progress.Pump();
  }
  // Fills the bar even when files were passed over or the loop was cancelled.
  progress.SetPosition(progress.Max());

  // Forgets the heading sorted by in the previous search. The name sort below is not recorded in
  // sort.
  sort = {};
  if (!hits_.empty()) {
    // One row more than the hits for the heading: hit 0 goes to row 1. The texts are moved, so
    // hits_ holds nothing usable afterwards.
    stgUmaList.SetRowCount(static_cast<int>(hits_.size()) + 1);
    for (std::size_t i = 0; i < hits_.size(); ++i)
      for (int c = 0; c < kHsColumnCount; ++c) stgUmaList.SetCell(c, static_cast<int>(i) + 1, std::move(hits_[i][c]));
    if (hits_.size() > 1) SortGridAscending(stgUmaList, kHsBamei, false);
  }
  hits_.clear();
  hits_.shrink_to_fit();
  // Uses hit_count because hits_ has just been emptied.
  stxtPickCnt = IntToStr(hit_count);
}

void HorseSearch::SortResults(int col) { SortListByColumn(stgUmaList, kHeadings, sort, col); }

HorseSearchOpen HorseSearch::OpenFromCell(int col, int row, int top, int left) const {
  return OpenHorseGridCell(stgUmaList, col, row, top, left, "検索"_sj, "馬検索"_sj);
}

std::string OpenTrainingRowCell(const Grid& g, int col, int row, const TrainingRowColumns& c,
                                std::string_view kind) {
  // Headings and rows outside the grid open nothing and leave the hand-over variables untouched.
  if (row < g.fixed_rows || row >= g.row_count()) return {};
  if (col == c.bamei && !g.Cell(c.bamei, row).empty()) {
    HorseOpenKind = std::string(kind);
    HorseOpenName = g.Cell(c.bamei, row);
    HorseOpenKettoNum = g.Cell(c.ketto_num, row);
    return "TfrUmaRes";
  }
  if (col == c.trainer && !g.Cell(c.trainer, row).empty()) {
    TrainerOpenKind = std::string(kind);
    TrainerOpenName = g.Cell(c.trainer, row);
    TrainerOpenCode = g.Cell(c.trainer_code, row);
    // A code above 0 is looked up directly, otherwise the short name is used. The trainer
    // variables are already set by now, so after a failed lookup they hold this row's trainer
    // although "" is returned; callers must go by the return value.
    const std::string line = StrToIntDef(TrainerOpenCode, 0) > 0 ? FindCHRecord(TrainerOpenCode)
                                                                   : FindTrainerByShortName(TrainerOpenName);
    if (!line.empty()) return "TfrChokyo";
  }
  return {};
}

// Each case checks its key before touching a hand-over variable, so a cell that opens nothing
// leaves the previous values as they were.
HorseSearchOpen OpenHorseGridCell(const Grid& g, int col, int row, int top, int left, std::string_view horse_kind,
                                  std::string_view trainer_kind) {
  if (row < g.fixed_rows || row >= g.row_count()) return {};
  // Blank, non-numeric and all-zero codes give "", which means nothing to open. Other codes are
  // returned as text, so leading zeros survive.
  const auto key_of = [&](int key_col) {
    const std::string key = Trim(g.Cell(key_col, row));
    return StrToInt64Def(key, 0) != 0 ? key : std::string();
  };
  const std::string name = Trim(g.Cell(col, row));
  switch (col) {
    case kHsBamei: {
      const std::string key = key_of(kHsKettoNum);
      if (key.empty()) return {};
      HorseOpenKind = std::string(horse_kind);
      HorseOpenName = name;
      HorseOpenKettoNum = key;
      return {"TfrUmaRes"};
    }
    case kHsTrainer: {
      const std::string key = key_of(kHsTrainerCode);
      if (key.empty()) return {};
      TrainerOpenKind = std::string(trainer_kind);
      TrainerOpenName = name;
      TrainerOpenCode = key;
      return {"TfrChokyo"};
    }
    case kHsSire:
    case kHsDam:
    case kHsDamSire: {
      // Relies on each parent's number sitting directly right of its name: 17 and 18, 19 and 20,
      // 21 and 22. Reordering the enum would hand over the wrong key.
      const std::string key = key_of(col + 1);
      if (key.empty()) return {};
      BreedingOpenKind = col == kHsDam ? "繁殖牝馬"_sj : "種牡馬"_sj;
      BreedingOpenNum = key;
      BreedingOpenName = name;
      BreedingOpenTop = top;
      BreedingOpenLeft = left;
      return {"TfrSbData"};
    }
    case kHsOwner: {
      const std::string key = key_of(kHsOwnerCode);
      if (key.empty()) return {};
      OwnerOpenName = name;
      OwnerOpenCode = key;
      OwnerOpenTop = top;
      OwnerOpenLeft = left;
      return {"TfrBnData"};
    }
    case kHsBreeder: {
      const std::string key = key_of(kHsBreederCode);
      if (key.empty()) return {};
      BreederOpenName = name;
      BreederOpenCode = key;
      BreederOpenTop = top;
      BreederOpenLeft = left;
      return {"TfrBrData"};
    }
    default:
      return {};
  }
}

std::string HorseSearch::HintAt(int col, int row) const {
  if (row < stgUmaList.fixed_rows) return "";
  switch (col) {
    case kHsBamei: case kHsSire: case kHsDam: case kHsDamSire: case kHsOwner: case kHsBreeder:
      return Trim(stgUmaList.Cell(col, row));
    default:
      return "";
  }
}

// Empties the tables and shrinks the grid to one cell, but hit_count, stxtPickCnt and sort keep
// their values until the next Run.
void HorseSearch::Clear() {
  hits_.clear();
  trainer_kana.Clear();
  stgUmaList.ClearCells();
  stgUmaList.SetSize(1, 1);
}

}  // namespace kelto
