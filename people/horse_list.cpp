/*
 * Fills one grid of horses from the store, for four questions: the offspring of a sire or a dam,
 * the horses of a breeder, those of an owner and those of a trainer. Sire and breeder lists scan
 * the SK files by birth year, dam lists use FindDamFoals, and owner and trainer lists scan the UM
 * files. Each match becomes a HorseRow, which WriteRow puts into the grid; FinishRows then cuts
 * the grid to size before it is sorted. Clear has to come before the first WriteRow, because
 * rows_written carries on from its last value. Hidden code cells in each row let OpenFromCell hand
 * a clicked name to its window.
 */
#include "people/horse_list.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "platform/text/width.h"
#include "records/horse_pedigree.h"
#include "records/horse_search.h"
#include "store/breeding_kinds.h"
#include "store/code_tables.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/horse_master.h"
#include "store/owner_breeder_masters.h"
#include "store/person_masters.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// The grid grows by this many rows at a time, so a long list does not resize it for every horse.
constexpr int kGrowRows = 1000;

// The list's columns are the horse search's, a little narrower.
constexpr std::array<GridColumn, kUlColumnCount> kColumns =
    HorseGridColumns({.name = 150, .trainer = 52, .region = 27, .prize = 39, .parent = 120});
constexpr bool SameColumn(HorseListCol list, HorseSearchCol search) {
  return static_cast<int>(list) == static_cast<int>(search);
}
// The column layout is built for the horse search's column numbers but used with this list's own.
// These checks stop the build when a column is added or moved in one enumeration and not in the
// other.
static_assert(SameColumn(kUlColumnCount, kHsColumnCount) && SameColumn(kUlSexCD, kHsSexCD) &&
              SameColumn(kUlAgeKey, kHsAgeNum) && SameColumn(kUlDelKubun, kHsDelKubun) &&
              SameColumn(kUlTrainerKana, kHsTrainerKana) && SameColumn(kUlTozaiCD, kHsTozaiCD) &&
              SameColumn(kUlRecordKey, kHsRecordKey) && SameColumn(kUlPrizeKey, kHsPrizeKey));

// Earnings in units of 100 yen as 10,000 yen with only the decimals it needs ("123.4", "123").
std::string ManYenText(std::int64_t hundreds) {
  // The sign is taken off first, so that division and remainder work on a positive number. 12340
  // gives 123 and 40, and the dropped last zero makes "123.4"; 12305 keeps both digits as
  // "123.05"; 12300 has no remainder and stays "123".
  const bool negative = hundreds < 0;
  const std::int64_t v = negative ? -hundreds : hundreds;
  std::string text = (negative ? "-" : "") + IntToStr(v / 100);
  std::int64_t cents = v % 100;
  if (cents != 0) {
    std::string frac = ZeroPadded(cents, 2);
    if (frac.back() == '0') frac.pop_back();
    text += "." + frac;
  }
  return text;
}

// The trainer's reading as the sort key of column 8: half-width blanks removed, full width, trimmed.
std::string TrainerKanaKey(std::string_view ch_line) {
  if (ch_line.empty()) return "";
  return TrimSpaces(ToFullWidth(ReplaceAll(Trim(GetCHField(ch_line, "ChokyosiNameKana")), " ", "")));
}

void SetAge(HorseRow& row, std::string_view birth_year_text, int now_year) {
  // The age is the difference of the years alone, whatever the birthday: born 2020 gives 4
  // throughout 2024. A year that is missing or no number shows "--" and gets the sort key "0", the
  // same key as a foal of the current year.
  const int birth_year = StrToIntDef(birth_year_text, 0);
  const std::string age = birth_year > 0 ? IntToStr(now_year - birth_year) : std::string();
  row.cells[kUlAge] = age.empty() ? std::string(2, '-') : age;
  row.cells[kUlAgeKey] = age.empty() ? std::string(1, '0') : age;
}

std::string OrDashes(std::string text) { return text.empty() ? std::string("--") : text; }

std::string Year4(int year) { return ZeroPadded(year, 4); }

// The store's SK files of one birth year (current layout), in listing order.
std::vector<std::string> ProduceFilesOfYear(int year) {
  std::vector<std::string> files;
  // The folder name holds a four-digit year, so a year outside 1 to 9999, as an extreme age range
  // can produce, has no files.
  if (year < 1 || year > 9999) return files;
  const std::string folder = DataDir + "SK/" + Year4(year) + "/";
  for (const DirEntry& e : ListDirectory(folder))
    if (!e.is_directory && MatchesMask(e.name, "*.datn") && IsKindFileName(e.name, "SK"))
      files.push_back(folder + e.name);
  return files;
}

// Gives a view instead of a new string, as the scans call it for every stored line. Use the result
// only while the line's text is still held.
std::string_view TrimmedFieldOf(std::string_view line, const FieldSpec* f) { return TrimView(FieldOf(line, f)); }

}  // namespace

// ---- rows -------------------------------------------------------------------------------------------------

HorseRow RegisteredHorseRow(std::string_view um, std::string_view sire_name, int now_year) {
  HorseRow row;
  auto& c = row.cells;
  const auto f = [um](std::string_view name) { return Trim(GetUMField(um, name)); };
  c[kUlName] = f("Bamei");
  c[kUlKettoNum] = f("KettoNum");
  c[kUlSexCD] = f("SexCD");
  c[kUlSex] = SexText(c[kUlSexCD]);
  SetAge(row, Copy(f("BirthDate"), 1, 4), now_year);
  c[kUlDelKubun] = f("DelKubun");
  // Any value but "0", a blank one included, counts as struck off. The text written here is also
  // what HorseStateFilter::Keeps compares.
  c[kUlState] = c[kUlDelKubun] == "0" ? "現"_sj : "消"_sj;
  c[kUlTrainer] = OrDashes(f("ChokyosiRyakusyo"));
  c[kUlTrainerCode] = f("ChokyosiCode");
  c[kUlTrainerKana] = TrainerKanaKey(FindCHRecord(c[kUlTrainerCode]));
  c[kUlTozaiCD] = f("TozaiCD");
  c[kUlRegion] = OrDashes(StableRegionText(c[kUlTozaiCD]));

  // The field is six counts of three characters each. The first three are shown singly and the
  // last three as one sum: "003002001000004010" gives 3, 2, 1 and 0 + 4 + 10 = 14, shown as " 3-
  // 2- 1- 14".
  const std::string chaku = GetUMField(um, "ChakuChuo");
  std::int64_t n[6];
  for (int i = 0; i < 6; ++i) n[i] = StrToIntDef(Trim(Copy(chaku, 1 + 3 * i, 3)), 0);
  const std::int64_t out = n[3] + n[4] + n[5];
  c[kUlRecord] = PadLeft(IntToStr(n[0]), 2) + "-" + PadLeft(IntToStr(n[1]), 2) + "-" + PadLeft(IntToStr(n[2]), 2) +
                 "-" + PadLeft(IntToStr(out), 3);
  // The sort key strings the counts together at fixed widths, so the first count decides, then the
  // second, then the third: 3, 2, 1 and 14 become "030201014", stored as the number 30201014.
  c[kUlRecordKey] =
      IntToStr(StrToInt64Def(ZeroPadded(n[0], 2) + ZeroPadded(n[1], 2) + ZeroPadded(n[2], 2) + ZeroPadded(out, 3), 0));
  row.starts = static_cast<int>(n[0] + n[1] + n[2] + out);
  // The key -1 puts a horse without starts below one that has started and earned nothing, whose
  // key is 0.
  if (row.starts < 1) {
    c[kUlPrize] = "未出走"_sj;
    c[kUlPrizeKey] = "-1";
  } else {
    const std::int64_t prize = StrToInt64Def(f("RuikeiSyutokuHeichi"), 0);
    c[kUlPrize] = ManYenText(prize);
    // The key drops the decimals that the cell shows: 12340 reads "123.4" but sorts as 123, so
    // horses that differ only behind the point count as equal.
    c[kUlPrizeKey] = IntToStr(prize / 100);
  }
  // A name given by the caller wins over the one in the horse's line, so all rows of a sire's list
  // carry the same spelling.
  c[kUlSire] = sire_name.empty() ? f("Ketto3InfoBamei1") : Trim(sire_name);
  c[kUlSireNum] = f("Ketto3InfoHansyokuNum1");
  c[kUlDam] = f("Ketto3InfoBamei2");
  c[kUlDamNum] = f("Ketto3InfoHansyokuNum2");
  // The ancestors are numbered as in a pedigree table: 1 is the sire, 2 the dam, and 5 the sire of
  // number 2.
  c[kUlDamSire] = f("Ketto3InfoBamei5");
  c[kUlDamSireNum] = f("Ketto3InfoHansyokuNum5");
  c[kUlOwner] = f("BanusiName");
  c[kUlOwnerCode] = f("BanusiCode");
  c[kUlBreeder] = f("BreederName");
  c[kUlBreederCode] = f("BreederCode");
  return row;
}

HorseRow ProduceHorseRow(std::string_view sk, std::string_view sire_name, int now_year) {
  const auto s = [sk](std::string_view name) { return Trim(GetSKField(sk, name)); };
  const std::string ketto = s("KettoNum");
  const std::string um = FindUMRecord(ketto);
  // The sources are tried from the fullest to the poorest: the UM line, which settles the whole
  // row, then the horse's latest run, then the HY line for the name alone. The parents and the
  // breeder come from the SK line in the last two cases.
  if (!um.empty()) return RegisteredHorseRow(um, sire_name, now_year);

  HorseRow row;
  auto& c = row.cells;
  c[kUlKettoNum] = ketto;
  const std::string run = FindLatestRunOfHorse(ketto);
  if (!run.empty()) {
    const auto se = [&run](std::string_view name) { return Trim(GetSEField(run, name)); };
    c[kUlName] = se("Bamei");
    c[kUlSexCD] = se("SexCD");
    c[kUlTrainer] = se("ChokyosiRyakusyo");
    c[kUlOwner] = se("BanusiName");
    c[kUlOwnerCode] = se("BanusiCode");
    // The trainer is looked up by the short name of the run. Without a match the code cell stays
    // empty, the region shows "--", and OpenFromCell opens nothing for the trainer.
    const std::string ch = FindTrainerByShortName(c[kUlTrainer]);
    if (!ch.empty()) {
      c[kUlTrainerKana] = TrainerKanaKey(ch);
      c[kUlTrainerCode] = Trim(GetCHField(ch, "ChokyosiCode"));
      c[kUlTozaiCD] = Trim(GetCHField(ch, "TozaiCD"));
    }
    c[kUlRegion] = OrDashes(StableRegionText(c[kUlTozaiCD]));
  } else {
    c[kUlName] = Trim(GetHYField(FindHYRecord(ketto), "Bamei"));
    c[kUlSexCD] = s("SexCD");
  }
  c[kUlSex] = SexText(c[kUlSexCD]);
  c[kUlBreederCode] = s("BreederCode");
  c[kUlBreeder] = Trim(GetBRField(FindBRRecord(c[kUlBreederCode]), "BreederName"));
  c[kUlSireNum] = s("HansyokuNum1");
  c[kUlDamNum] = s("HansyokuNum2");
  c[kUlDamSireNum] = s("HansyokuNum5");
  c[kUlDam] = Trim(GetHNField(FindHNRecord(c[kUlDamNum]), "Bamei"));
  c[kUlDamSire] = Trim(GetHNField(FindHNRecord(c[kUlDamSireNum]), "Bamei"));
  c[kUlSire] = sire_name.empty() ? Trim(GetHNField(FindHNRecord(c[kUlSireNum]), "Bamei")) : Trim(sire_name);
  const std::string birth_year = Copy(s("BirthDate"), 1, 4);
  // A horse still without a name is called after its dam and birth year, as "(", the dam's name,
  // "の2023)". The dam's cell therefore has to be filled before this line.
  if (c[kUlName].empty()) c[kUlName] = "("_sj + c[kUlDam] + "の"_sj + birth_year + ")";
  SetAge(row, birth_year, now_year);
  // This text marks a horse without a UM line, and Keeps matches it literally, so the two must
  // change together.
  c[kUlState] = "--";
  c[kUlPrize] = "未出走"_sj;
  c[kUlPrizeKey] = "-1";
  return row;
}

bool HorseStateFilter::Keeps(const std::string& state) const {
  // The state is judged by the cell text that the row builders write. A text that is none of the
  // three is dropped, whatever the filter says.
  if (state == "現"_sj) return active;
  if (state == "消"_sj) return deleted;
  if (state == "--") return unregistered;
  return false;
}

// Ages and birth years run in opposite directions, so the ends change places: ages 2 to 5 in 2024
// become the years 2019 to 2022.
BirthYears BirthYearRange(int now_year, int from_age, int to_age) { return {now_year - to_age, now_year - from_age}; }

// ---- the component ----------------------------------------------------------------------------------------

HorseList::HorseList() {
  // Two rows are the smallest grid used here: the headings in row 0 and one line below them, blank
  // while the list is empty.
  stgUmaList.SetSize(kUlColumnCount, 2);
  stgUmaList.default_row_height = 18;
  stgUmaList.font_name = "ＭＳ ゴシック"_sj;
  stgUmaList.font_pixels = 12;
  SetHeadings(stgUmaList, kColumns);
  // The rule keeps a pointer to this object and reads sort and red_owner_without_code at each
  // drawing, so later changes of either take effect without setting the rule again. The list must
  // stay at its address while the grid can be drawn.
  stgUmaList.draw_rule = [this](const Grid& g, int col, int row) {
    CellStyle s = g.Style(col, row);
    s.fixed_pitch = true;
    s.align = CellStyle::kLeft;
    if (row < g.fixed_rows) return s;
    if (col == sort.col) s.background = 0xE0FFEE;
    if (red_owner_without_code && col == kUlOwner && StrToInt64Def(Trim(g.Cell(kUlOwnerCode, row)), 0) <= 0)
      s.font_color = 0xFF0000;
    if (col == kUlSex || col == kUlAge || col == kUlState || col == kUlRegion) s.align = CellStyle::kCenter;
    if (col == kUlPrize) s.align = CellStyle::kRight;
    return s;
  };
}

void HorseList::Clear() {
  stgUmaList.SetRowCount(2);
  // Shrinking the grid leaves row 1 in place, so its old text has to be blanked cell by cell.
  for (int c = 0; c < kUlColumnCount; ++c) stgUmaList.SetCell(c, 1, "");
  rows_written = 0;
  count_text.clear();
}

void HorseList::WriteRow(const HorseRow& row) {
  // As row 0 holds the headings, the count after this step is also the row to write. With 2 rows
  // in the grid, the first horse goes into row 1, and the second finds 2 >= 2 and grows the grid
  // to 1002.
  ++rows_written;
  if (rows_written >= stgUmaList.row_count()) stgUmaList.SetRowCount(stgUmaList.row_count() + kGrowRows);
  for (int c = 0; c < kUlColumnCount; ++c) stgUmaList.SetCell(c, rows_written, row.cells[static_cast<std::size_t>(c)]);
}

void HorseList::FinishRows(bool cancelled) {
  // A cancelled list shows "---" even when it holds rows, since their number would pass for the
  // full count. Cutting off the spare rows here also keeps blank lines out of the sort that
  // follows.
  count_text = rows_written == 0 || cancelled ? std::string("---") : IntToStr(rows_written);
  stgUmaList.SetRowCount(rows_written + 1 < 2 ? 2 : rows_written + 1);
}

namespace {
enum ProduceKey { kBySire = 0, kByBreeder = 1 };
}  // namespace

bool HorseList::ListFromProduce(int key_kind, std::string_view key_text, std::string_view sire_name, BirthYears years,
                                const HorseStateFilter& filter, Progress& progress) {
  // Works in two passes: the first collects the matching SK lines, the second builds their rows. A
  // cancel in the first pass empties the list, while one in the second keeps the rows built so
  // far; both give false. A filter with nothing chosen counts as a finished, empty list.
  progress.SetPosition(0);
  Clear();
  if (!filter.Any()) return true;
  const std::string key = Trim(key_text);
  const FieldSpec* key_field = SkLayout().Find(key_kind == kBySire ? "HansyokuNum1" : "BreederCode");
  const int line_length = SkLayout().line_length;

  std::vector<std::string> kept;
  for (int year = years.first; !years.empty() && year <= years.last && !progress.Cancelled(); ++year) {
    progress.Pump();
    for (const std::string& path : ProduceFilesOfYear(year)) {
      progress.Pump();
      if (progress.Cancelled()) break;
      const std::shared_ptr<const FileContent> content = ReadFileShared(path);
      if (!content) continue;
      for (std::string_view line : SplitStoredLines(*content, line_length)) {
        progress.Pump();
        if (progress.Cancelled()) break;
        // The line is copied because it points into the file's content, which this loop lets go
        // before the rows are built.
        if (TrimmedFieldOf(line, key_field) == key) kept.emplace_back(line);
      }
    }
  }
  if (progress.Cancelled()) {
    Clear();
    return false;
  }

  // Room is made for every kept line at once, so WriteRow need not grow the grid. The state filter
  // can only lower the number, and FinishRows removes what is left over.
  stgUmaList.SetRowCount(static_cast<int>(kept.size()) + 1 < 2 ? 2 : static_cast<int>(kept.size()) + 1);
  progress.SetMax(static_cast<int>(kept.size()));
  const int now_year = Now().year;
  {
    // The finders of every kept horse read the same trainer, breeder and breeding-horse files again and
    // again: one cache for the rows, dropped when they are built.
    const ScopedReadCache rows_cache;
    for (std::size_t i = 0; i < kept.size() && !progress.Cancelled(); ++i) {
      progress.SetPosition(static_cast<int>(i));
      progress.Pump();
      const HorseRow row = ProduceHorseRow(kept[i], sire_name, now_year);
      // The state is known only once the row is built, as it depends on whether a UM line was
      // found, so the filter cannot be applied during the first pass.
      if (filter.Keeps(row.cells[kUlState])) WriteRow(row);
    }
  }
  const bool cancelled = progress.Cancelled();
  FinishRows(cancelled);
  // The order is recorded even when there is too little to sort, because the drawing rule shades
  // the column named here and SortToggle works from it.
  sort = {kUlAge, false};
  if (kept.size() > 1) SortByColumnRule(stgUmaList, kColumns, kUlAge, false);
  progress.SetPosition(progress.Max());
  return !cancelled;
}

bool HorseList::ListSireOffspring(std::string_view hansyoku_num, std::string_view sire_name, int from_age,
                                  int to_age, const HorseStateFilter& filter, Progress& progress) {
  // Both end years count towards the limit, hence the + 1 in the test and in the new first year.
  BirthYears years = BirthYearRange(Now().year, from_age, to_age);
  // A wider range keeps its newest years: the racing horses are what the list is opened for.
  if (!years.empty() && years.last - years.first + 1 > kMaxSireListYears) years.first = years.last - kMaxSireListYears + 1;
  return ListFromProduce(kBySire, hansyoku_num, sire_name, years, filter, progress);
}

bool HorseList::ListBredHorses(std::string_view breeder_code, int from_age, int to_age,
                               const HorseStateFilter& filter, Progress& progress) {
  // No common sire is given, so each row finds its own, and the age range is used as it comes,
  // without the year limit of the sire list.
  return ListFromProduce(kByBreeder, breeder_code, "", BirthYearRange(Now().year, from_age, to_age), filter, progress);
}

void HorseList::ListDamOffspring(std::string_view hansyoku_num_text, int dam_birth_year) {
  Clear();
  const std::string number = Trim(hansyoku_num_text);
  // A blank or zero number leaves the cleared list as it is, with no count text. Otherwise the
  // list runs straight through, without filter, progress or cancel.
  if (StrToInt64Def(number, 0) == 0) return;
  const int now_year = Now().year;
  // The horse window's sibling list finds its foals the same way (it leaves out the horse itself).
  const std::vector<std::string> found = FindDamFoals(number, dam_birth_year, now_year);
  stgUmaList.SetRowCount(static_cast<int>(found.size()) + 1 < 2 ? 2 : static_cast<int>(found.size()) + 1);
  {
    const ScopedReadCache rows_cache;
    for (const std::string& line : found) WriteRow(ProduceHorseRow(line, "", now_year));
  }
  FinishRows(false);
  sort = {kUlAge, false};
  if (found.size() > 1) SortByColumnRule(stgUmaList, kColumns, kUlAge, false);
}

bool HorseList::ListFromMaster(bool owner, std::string_view code_text, BirthYears years, const HorseStateFilter& filter,
                               bool include_unstarted, Progress& progress) {
  const std::string code = Trim(code_text);
  const FieldSpec* key_field = UmLayout().Find(owner ? "BanusiCode" : "ChokyosiCode");
  const FieldSpec* del_field = UmLayout().Find("DelKubun");
  const int line_length = UmLayout().line_length;
  // The number of matches is unknown before the scan, so the grid starts with one block of rows
  // and WriteRow adds more. The callers have already cleared the list.
  stgUmaList.SetRowCount(kGrowRows);

  std::vector<std::string> files;
  ListKindFiles(DataDir + "UM/", "UM", files, "*.*", true);
  progress.SetMax(static_cast<int>(files.size()));
  const int now_year = Now().year;
  const ScopedReadCache scan_cache;
  for (std::size_t i = 0; i < files.size(); ++i) {
    progress.Pump();
    if (progress.Cancelled()) break;
    progress.SetPosition(static_cast<int>(i));
    const std::string& path = files[i];
    // Current-layout files only (".datn"); a previous-layout ".dat" file is not read with this layout.
    if (!path.ends_with(".datn")) continue;
    // The birth year is read from characters 3 to 6 of the file name, so files outside the range
    // are passed over without being opened: a name starting "UM2019" gives 2019. A name without a
    // number there gives -1.
    const int year = StrToIntDef(Copy(FileNameOf(path), 3, 4), -1);
    if (years.empty() || year < years.first || year > years.last) continue;
    const std::shared_ptr<const FileContent> content = ReadFileShared(path);
    if (!content) continue;
    for (std::string_view line : SplitStoredLines(*content, line_length)) {
      progress.Pump();
      // This leaves only the current file; the same test at the top of the outer loop then ends
      // the scan. Rows written before the cancel stay in the grid.
      if (progress.Cancelled()) break;
      if (TrimmedFieldOf(line, key_field) != code) continue;
      const bool active = TrimmedFieldOf(line, del_field) == "0";
      // Tested on the raw line before the row is built, since building a row also looks up the
      // trainer's record.
      if (!(active ? filter.active : filter.deleted)) continue;
      const HorseRow row = RegisteredHorseRow(line, "", now_year);
      // The starts are known only from the finished row. The test applies to owners alone; a
      // trainer's list keeps horses that have not run.
      if (owner && row.starts < 1 && !include_unstarted) continue;
      WriteRow(row);
    }
  }
  const bool cancelled = progress.Cancelled();
  FinishRows(cancelled);
  if (owner) {
    sort = {kUlAge, false};
    if (rows_written > 1) SortByColumnRule(stgUmaList, kColumns, kUlAge, false);
  } else {
    sort = {kUlName, true};
    if (rows_written > 1) SortByColumnRule(stgUmaList, kColumns, kUlName, true);
  }
  progress.SetPosition(progress.Max());
  return !cancelled;
}

bool HorseList::ListOwnedHorses(std::string_view banusi_code, int from_age, int to_age, const HorseStateFilter& filter,
                                bool include_unstarted, Progress& progress) {
  progress.SetPosition(0);
  Clear();
  if (!filter.active && !filter.deleted && !include_unstarted) return true;
  return ListFromMaster(true, banusi_code, BirthYearRange(Now().year, from_age, to_age), filter, include_unstarted,
                        progress);
}

bool HorseList::ListManagedHorses(std::string_view chokyosi_code, int from_age, int to_age,
                                  const HorseStateFilter& filter, Progress& progress) {
  progress.SetPosition(0);
  Clear();
  if (!filter.active && !filter.deleted) return true;
  return ListFromMaster(false, chokyosi_code, BirthYearRange(Now().year, from_age, to_age), filter, true, progress);
}

// ---- sorting and opening ----------------------------------------------------------------------------------

void HorseList::SortToggle(int col) { SortListByColumn(stgUmaList, kColumns, sort, col); }

// Gives the name of the window to open, or an empty result when the cell opens nothing. Each case
// checks its code number before it touches the shared variables, so a refused click leaves an
// earlier hand-over as it was.
HorseListOpen HorseList::OpenFromCell(int col, int row, int top, int left) const {
  if (row < stgUmaList.fixed_rows || row >= stgUmaList.row_count()) return {};
  const auto cell = [&](int c) { return Trim(stgUmaList.Cell(c, row)); };
  const auto has_number = [&](int c) { return StrToInt64Def(cell(c), 0) != 0; };
  switch (col) {
    case kUlName:
      if (!has_number(kUlKettoNum)) return {};
      OpenerTop = top;
      OpenerLeft = left;
      HorseOpenKind = "競走馬"_sj;
      HorseOpenName = cell(kUlName);
      HorseOpenKettoNum = cell(kUlKettoNum);
      return {"TfrUmaRes"};
    case kUlTrainer:
      if (!has_number(kUlTrainerCode)) return {};
      OpenerTop = top;
      OpenerLeft = left;
      TrainerOpenKind = "競走馬"_sj;
      TrainerOpenName = cell(kUlTrainer);
      TrainerOpenCode = cell(kUlTrainerCode);
      return {"TfrChokyo"};
    case kUlSire:
    case kUlDam:
    case kUlDamSire:
      // Relies on each of these three name columns having its number column directly to the right;
      // moving one of them alone would open the wrong horse.
      if (!has_number(col + 1)) return {};
      // The position is handed over as given; TakeBreedingHandover adds the offset of 25 when the
      // window takes it.
      BreedingOpenTop = top;
      BreedingOpenLeft = left;
      BreedingOpenKind = col == kUlDam ? "繁殖牝馬"_sj : "種牡馬"_sj;
      BreedingOpenNum = cell(col + 1);
      BreedingOpenName = cell(col);
      return {"TfrSbData"};
    case kUlOwner:
      if (!has_number(kUlOwnerCode)) return {};
      OwnerOpenTop = top;
      OwnerOpenLeft = left;
      OwnerOpenName = cell(kUlOwner);
      OwnerOpenCode = cell(kUlOwnerCode);
      return {"TfrBnData"};
    case kUlBreeder:
      if (!has_number(kUlBreederCode)) return {};
      BreederOpenTop = top;
      BreederOpenLeft = left;
      BreederOpenName = cell(kUlBreeder);
      BreederOpenCode = cell(kUlBreederCode);
      return {"TfrBrData"};
    default:
      return {};
  }
}

std::string HorseList::HintText(int col, int row) const {
  if (row < stgUmaList.fixed_rows || row >= stgUmaList.row_count()) return "";
  // Hints are given for the columns that hold names, which can be longer than their cells are
  // wide.
  if (col != kUlName && col != kUlSire && col != kUlDam && col != kUlDamSire && col != kUlOwner && col != kUlBreeder)
    return "";
  return TrimSpaces(stgUmaList.Cell(col, row));
}

}  // namespace kelto
