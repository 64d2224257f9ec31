/*
 * Builds a runner list by hand and keeps it as a text file. SearchCandidates turns stored horses
 * into fixed-width candidate strings, AddRunner cuts the selected string by byte position into a
 * grid row, and RemoveRunner puts the same string together again. LocalRaceFileText writes the
 * rows in fixed byte columns; ParseLocalRaceFile cuts the same columns and checks them before
 * ApplyLocalRaceFile touches the window. The row operations share three pieces of state that must
 * agree: the grid, the selected row lblUidx and the free numbers in cboNum.
 */
#include "records/local_race_search.h"

#include <algorithm>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

#include "acquire/version_check.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "store/breeding_kinds.h"
#include "store/code_tables.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/grid_sort.h"
#include "store/horse_master.h"
#include "store/person_masters.h"
#include "store/horse_race_index.h"
#include "store/runner_kind.h"
#include "store/store_paths.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// The name's share of a candidate item. AddRunner cuts bytes 1-28 for the name and counts the
// later positions from there, so a change here must be made there too.
constexpr int kNameWidth = 28;
const int kColWidths[kLocalRunnerColumns] = {30, 125, 28, 28, -1, 55, -1, 55, -1};

// The status of a column-0 text: "番", "除>" or "消>" (the trimmed characters from the third on).
std::string StatusOf(std::string_view umaban) { return TrimSpaces(Copy(umaban, 3, 100)); }

}  // namespace

// The two-digit padding makes text order equal number order, which RemoveRunner's sort of cboNum
// and the grid sort on column 0 depend on.
std::vector<std::string> AllHorseNumberItems() {
  std::vector<std::string> items;
  for (int n = 1; n <= 18; ++n) items.push_back(ZeroPadded(n, 2) + "番"_sj);
  return items;
}

// Up to 8 runners each horse has its own bracket. From 9 to 15 the first 16 - n horses run alone
// and the rest in pairs: with n = 12, horses 1 to 4 keep their number, horse 6 gets 3 + 2 = 5 and
// horse 12 gets 6 + 2 = 8. Odd numbers among the pairs land on a half, which RoundOff settles.
std::string BracketFromHorseNumber(std::string_view horse_number_text, int n) {
  const int a = StrToIntDef(TrimSpaces(horse_number_text), 0);
  if (a < 1 || a > 18 || n < 1 || n > 18) return "";
  if (n <= 8) return IntToStr(a);
  if (n <= 15) {
    if (a <= 16 - n) return IntToStr(a);
    return IntToStr(RoundOff(static_cast<long double>(a) / 2 + static_cast<long double>(16 - n) / 2));
  }
  // From 16 runners the first 14 horses pair up as brackets 1 to 7 and 16 onwards are in 8. Horse
  // 15 depends on the field: with 18 runners it is the third horse of bracket 7, with 16 or 17 it
  // belongs to bracket 8.
  if (a <= 14) return IntToStr(RoundOff(static_cast<long double>(a) / 2));
  if (a >= 16) return "8";
  return n == 18 ? "7" : "8";
}

// Walks the index from the newest race back and stops at the first one not later than the date. If
// all the races are later, the oldest one supplies the trainer. A date that is not a number counts
// as 0 and so also ends at the oldest race.
std::string TrainerFromLastRace(std::string_view date_ymd, std::string_view ketto_num) {
  const long long d = StrToInt64Def(TrimSpaces(date_ymd), 0);
  const std::string list = GetHorseRaceIndex(ketto_num);
  std::string year, month_day, jyo_cd;
  for (std::size_t at = 0; at + kRaceIndexEntryLength <= list.size(); at += kRaceIndexEntryLength) {
    const std::string entry = list.substr(at, kRaceIndexEntryLength);
    const std::string ymd = TrimSpaces(entry.substr(0, 8));
    if (ymd.empty()) break;  // the entry read last (the oldest race) stays
    year = entry.substr(0, 4);
    month_day = entry.substr(4, 4);
    jyo_cd = entry.substr(8, 2);
    if (StrToInt64Def(ymd, 0) <= d) break;
  }
  std::string name, code;
  // An empty year means the index held no usable entry; name and code then stay empty and take the
  // defaults below.
  if (!year.empty()) {
    const std::string se = FindSERecordByDayHorse(year, month_day, jyo_cd, ketto_num);
    if (!se.empty()) {
      name = TrimSpaces(GetSEField(se, "ChokyosiRyakusyo"));
      code = TrimSpaces(GetSEField(se, "ChokyosiCode"));
    }
  }
  // A race record may name the trainer without a usable code. The code is then looked up by the
  // short name, and "00000" remains when that fails as well.
  if (code.empty() || code == "00000") {
    code.clear();
    if (!name.empty()) {
      const std::string ch = FindTrainerByShortName(name);
      if (!ch.empty()) code = Trim(GetCHField(ch, "ChokyosiCode"));
    }
    if (code.empty()) code = "00000";
  }
  if (name.empty()) name = "**";
  // The result is one string: callers cut bytes 1-8 as the name and 9-13 as the code, so both
  // widths are part of the contract.
  return PadRight(name, 8) + PadRight(code, 5);
}

// Cuts at the first ".0" and drops whatever follows it; a text without ".0" comes back unchanged,
// not even trimmed.
std::string WeightWithoutZeroDecimal(std::string_view text) {
  const std::size_t at = text.find(".0");
  if (at == std::string_view::npos) return std::string(text);
  return Trim(text.substr(0, at));
}

// A row outside the grid is ignored. Deleting the sole data row would break the rule that one
// remains, so RemoveRunner blanks that row instead of calling this.
void DeleteGridRow(Grid& grid, int row) {
  if (row < 0 || row >= grid.row_count()) return;
  for (int r = row; r < grid.row_count() - 1; ++r)
    for (int c = 0; c < grid.col_count(); ++c) grid.SetCell(c, r, grid.Cell(c, r + 1));
  grid.SetRowCount(grid.row_count() - 1);
}

// ---- the .rfl file --------------------------------------------------------------------------------------

namespace {

// A runner cell as the file keeps it: blanks, control bytes and full-width spaces go from both ends until
// none is left. The reader and the writer both use it, so a saved list reads back as it was saved.
std::string CellText(std::string_view raw) {
  std::string text(raw);
  // One pass is not enough for mixed padding: taking off a full-width space can uncover a blank,
  // and the reverse. Each further pass shortens the text, so the loop ends.
  for (;;) {
    std::string trimmed = TrimSpaces(Trim(text));
    if (trimmed == text) return text;
    text = std::move(trimmed);
  }
}

// Messages are written in CP932 like the other texts here, but exceptions carry UTF-8, hence the
// conversion at this one place.
[[noreturn]] void RefuseRaceFile(std::string_view message_cp932) {
  throw std::runtime_error(Cp932ToUtf8(message_cp932));
}

// Line 1: "＃" + YYYYMMDD, the racecourse, the distance text and the race name, four fields in all. A file
// whose first line is anything else is not a race card, and loading it would empty the window.
void ReadLocalRaceHeader(std::string_view line, LocalRaceFile& file) {
  // The mark is one wide character of two bytes, which is why the date below starts at byte 3.
  if (Copy(line, 1, 2) != "＃"_sj) RefuseRaceFile("レースファイルではありません（1行目が＃で始まる見出し行ではありません）"_sj);
  const std::vector<std::string> fields = SplitNotesFields(Trim(line));
  if (fields.size() != 4)
    RefuseRaceFile("レースファイルの見出し行が正しくありません（日付・場名・距離・レース名の4項目ではありません）"_sj);
  const std::string date = Copy(fields[0], 3, 8);
  DateTime parsed;
  // The first field must be exactly 10 bytes, 2 for the mark and 8 for the date. ParseYmd then
  // rejects digits that are no calendar day, such as month 13; its result is dropped because the
  // file keeps the date as text.
  if (fields[0].size() != 10 || !IsDigitsPiece(date, 8) || !ParseYmd(date, parsed))
    RefuseRaceFile("レースファイルの見出し行の日付が正しくありません"_sj);
  if (fields[1].size() > 4) RefuseRaceFile("レースファイルの見出し行の場名が長すぎます（4バイトまで）"_sj);
  file.date_ymd = date;
  file.course = fields[1];
  file.distance = fields[2];
  file.race_name = fields[3];
}

}  // namespace

// The very first line must be the header; a blank line before it is refused too. In the runner
// lines a bad horse number refuses the whole file, while a bad or repeated horse or a repeated
// number leaves out that line alone and records why. The window is not touched here, so a refused
// file leaves the current list as it was.
LocalRaceFile ParseLocalRaceFile(std::string_view text) {
  LocalRaceFile file;
  bool header_read = false;
  std::set<std::string> horses, numbers;
  ForEachTextLine(text, [&](std::string_view line) {
    if (!header_read) {
      ReadLocalRaceHeader(line, file);
      header_read = true;
      return;
    }
    if (Trim(line).empty()) return;  // the one blank line written for an empty list
    // Byte 44 follows from the widths LocalRaceFileText writes: 5 + 28 + 5 + 5 = 43 bytes come
    // before the KettoNum.
    const std::string ketto = CellText(Copy(line, 44, 10));
    // Bytes 1-2 are the horse number, two digits from 01 to 18; anything else there (" 5", "00", "ab") is
    // no list this window wrote, and a blank or a byte of a wide character would show as half a number.
    const std::string number = Copy(line, 1, 2);
    const int number_value = StrToIntDef(number, 0);
    if (!IsDigitsPiece(number, 2) || number_value < 1 || number_value > kMaxLocalRunners)
      RefuseRaceFile("レースファイルの馬番が正しくありません（01から18までの2桁の数字ではありません）"_sj);
    // One reason is kept per line, the first that applies: a line that repeats both the horse and
    // the number counts as a repeated horse.
    std::optional<LocalRaceFile::Skip> skip;
    if (!IsDigitsPiece(ketto, 10))
      skip = LocalRaceFile::Skip::kBadKettoNum;
    else if (horses.count(ketto))
      skip = LocalRaceFile::Skip::kRepeatedHorse;
    else if (numbers.count(number))
      skip = LocalRaceFile::Skip::kRepeatedNumber;
    if (skip) {
      file.skipped.push_back({std::string(line), *skip});
      return;
    }
    if (static_cast<int>(file.runners.size()) == kMaxLocalRunners)
      RefuseRaceFile("出走馬が18頭を超えているため読み込めません"_sj);
    // Accepted lines alone enter the sets, so the number of a skipped line stays free for a later
    // one.
    horses.insert(ketto);
    numbers.insert(number);
    // These positions mirror kWidths in LocalRaceFileText. Most columns are read one byte narrower
    // than written, because their last byte is a separating blank. Change both places together or
    // saved lists no longer read back.
    std::vector<std::string> cells = {CellText(Copy(line, 1, 5)),   CellText(Copy(line, 6, 28)),
                                      CellText(Copy(line, 34, 4)),  CellText(Copy(line, 39, 4)),
                                      ketto,                        CellText(Copy(line, 55, 8)),
                                      CellText(Copy(line, 64, 5)),  CellText(Copy(line, 70, 8)),
                                      CellText(Copy(line, 79, 5))};
    // A line written without jockey and trainer (bytes 54-83 blank) takes their defaults.
    if (std::all_of(cells.begin() + kLrJockey, cells.end(), [](const std::string& c) { return c.empty(); })) {
      const std::string trainer = TrainerFromLastRace(file.date_ymd, ketto);
      cells[kLrJockey] = "**";
      cells[kLrJockeyCode] = "00000";
      cells[kLrTrainer] = TrimSpaces(Copy(trainer, 1, 8));
      cells[kLrTrainerCode] = TrimSpaces(Copy(trainer, 9, 5));
    }
    file.runners.push_back(std::move(cells));
  });
  // No line was delivered at all, so the header check above never ran and the empty text has to be
  // refused here.
  if (!header_read) RefuseRaceFile("レースファイルではありません（空のファイルです）"_sj);
  return file;
}

std::string SkippedLinesMessage(const LocalRaceFile& file) {
  using Skip = LocalRaceFile::Skip;
  // The order here is the order of the message lines. Each text starts with a blank because the
  // count is put in front of it.
  const std::pair<Skip, std::string> reasons[] = {
      {Skip::kBadKettoNum, " 行は血統登録番号が正しくないため読み込みませんでした"_sj},
      {Skip::kRepeatedHorse, " 行は同じ馬が既にあるため読み込みませんでした"_sj},
      {Skip::kRepeatedNumber, " 行は同じ馬番が既にあるため読み込みませんでした"_sj},
  };
  std::string message;
  for (const auto& [why, text] : reasons) {
    const auto n = std::count_if(file.skipped.begin(), file.skipped.end(),
                                 [why = why](const LocalRaceFile::SkippedLine& s) { return s.why == why; });
    if (n == 0) continue;
    if (!message.empty()) message += "\n";
    message += IntToStr(static_cast<int>(n)) + text;
  }
  return message;
}

// ---- the window ------------------------------------------------------------------------------------------

LocalRaceSearch::LocalRaceSearch() {
  race_date = Now();
  cboAge_text = "全"_sj;
  // Heading plus one blank row is the empty list. ListEmpty reads row 1, so the grid must not
  // shrink below two rows.
  stgUmaList.SetSize(kLocalRunnerColumns, 2);
  stgUmaList.fixed_rows = 1;
  stgUmaList.fixed_cols = 0;
  stgUmaList.default_row_height = 14;
  stgUmaList.col_widths.assign(std::begin(kColWidths), std::end(kColWidths));
  const std::string headings[kLocalRunnerColumns] = {"馬番"_sj, "馬名"_sj, "性齢"_sj, "斤量"_sj, "",
                                                     "騎手"_sj, "",       "調教師"_sj, ""};
  for (int c = 0; c < kLocalRunnerColumns; ++c) stgUmaList.SetCell(c, 0, headings[c]);
  ResetNumbers();
}

std::vector<std::string> LocalRaceSearch::AgeItems() {
  std::vector<std::string> items = {"全"_sj};
  // Ages under 10 get a leading blank to line up with the two-digit ones; SearchCandidates trims
  // it before converting.
  for (int age = 2; age <= 15; ++age) items.push_back(age < 10 ? " " + IntToStr(age) : IntToStr(age));
  return items;
}

std::vector<std::string> LocalRaceSearch::DistanceItems() {
  std::vector<std::string> items;
  for (int d : {1000, 1200, 1400, 1500, 1600, 1700, 1800, 2000, 2200, 2300, 2400, 2500, 2600, 3000, 3200, 3600})
    items.push_back("芝"_sj + IntToStr(d));
  for (int d : {1000, 1150, 1200, 1300, 1400, 1500, 1600, 1700, 1800, 1870, 1900, 2000, 2100, 2300, 2400, 2500, 2600})
    items.push_back("ダ"_sj + IntToStr(d));
  return items;
}

std::vector<std::string> LocalRaceSearch::WeightItems() {
  std::vector<std::string> items;
  // Counting in tenths keeps the steps exact: 480 gives "48.0", 485 gives "48.5" and 620 ends the
  // list with "62.0".
  for (int tenths = 480; tenths <= 620; tenths += 5)
    items.push_back(IntToStr(tenths / 10) + "." + IntToStr(tenths % 10));
  return items;
}

std::string LocalRaceSearch::RaceDateYmd() const { return DateToYmd(race_date); }

// Frees all the numbers without looking at the grid. A caller that keeps or loads runners must
// take their numbers out again, as ApplyLocalRaceFile does.
void LocalRaceSearch::ResetNumbers() {
  cboNum = AllHorseNumberItems();
  cboNum_text = cboNum.front();
}

// Starts a new candidate list each time. On a cancel the candidates found so far stay in the list
// and the result is false.
bool LocalRaceSearch::SearchCandidates(std::string_view prefix, Progress& progress) {
  candidates.clear();
  candidate_index = -1;
  // "全" and any text that is not a number both become 0, which searches all ages.
  const int age = cboAge_text == "全"_sj ? 0 : StrToIntDef(TrimSpaces(cboAge_text), 0);
  const std::string kind = simple_search ? "HY" : "UM";
  const std::string ext = simple_search ? ".dat" : ".idx";
  std::vector<std::string> files;
  // With an age, a single birth-year folder is read: age 3 in 2024 reads 2021. Without one the
  // pattern is "*.*", so the extension test in the loop picks the files to scan.
  if (age == 0)
    ListKindFiles(DataDir + kind + "/", kind, files, "*.*", true);
  else
    ListKindFiles(DataDir + kind + "/" + IntToStr(Now().year - age) + "/", kind, files, "*" + ext, false);
  progress.SetMax(static_cast<int>(files.size()));
  progress.SetPosition(0);
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (progress.Cancelled()) return false;
    const std::string& f = files[i];
    if (f.ends_with(ext))
      ScanNameFile(f, prefix, kind);
    progress.SetPosition(static_cast<int>(i));
    progress.Pump();
  }
  progress.SetPosition(progress.Max());
  return true;
}

void LocalRaceSearch::ScanNameFile(const std::string& path, std::string_view prefix, std::string_view kind) {
  const auto content = ReadFileShared(path);
  if (!content) return;
  const std::string_view text(*content);
  // Ages in the items count from the year of the race, so changing race_date affects the next
  // search.
  const int year = race_date.year;
  ForEachTextLine(text, [&](std::string_view line) {
    // The name first: most lines do not start with the prefix and need nothing more.
    const std::string_view name = kind == "UM" ? CopyView(line, 12, 36) : HyLayout().View(line, "Bamei");
    if (!name.starts_with(prefix)) return;
    std::string ketto, sex;
    if (kind == "UM") {
      ketto = Copy(line, 1, 10);
      sex = SexText(Copy(line, 11, 1));
    } else {
      // An HY line is not used for the sex here: it comes from the horse's UM record or, when that
      // gives none, from its SK record.
      ketto = GetHYField(line, "KettoNum");
      std::string sex_cd = TrimSpaces(GetUMField(FindUMRecord(ketto), "SexCD"));
      if (sex_cd.empty()) sex_cd = TrimSpaces(GetSKField(FindSKRecord(ketto), "SexCD"));
      sex = SexText(sex_cd);
    }
    // The first four digits of a KettoNum serve as the birth year: 2021 in a 2024 race gives 3. A
    // result below 1 is shown as "**".
    const int age = year - StrToIntDef(Copy(ketto, 1, 4), 0);
    const std::string age_text = age < 1 ? "**" : PadRight(IntToStr(age), 2);
    // 28 + 2 + 2 + 3 + 10 bytes, so the KettoNum starts at byte 36. AddRunner cuts at these
    // positions and RemoveRunner must build the identical text to find the item again.
    const std::string item = PadRight(name, kNameWidth) + sex + age_text + "   " + PadRight(ketto, 10);
    if (std::find(candidates.begin(), candidates.end(), item) == candidates.end()) candidates.push_back(item);
  });
}

// Expects a KettoNum that is not empty, since the blank row of an empty list would match an empty
// one.
bool LocalRaceSearch::IsHorseInGrid(std::string_view ketto_num) const {
  for (int r = 1; r < stgUmaList.row_count(); ++r)
    if (TrimSpaces(stgUmaList.Cell(kLrKettoNum, r)) == ketto_num) return true;
  return false;
}

// All checks come before the first change, so a returned message means the list is untouched. With
// no candidate selected or no number given, nothing happens and no message is returned.
std::string LocalRaceSearch::AddRunner() {
  if (candidate_index < 0 || candidate_index >= static_cast<int>(candidates.size())) return "";
  const std::string number = TrimSpaces(cboNum_text);
  if (number.empty()) return "";
  const std::string& item = candidates[static_cast<std::size_t>(candidate_index)];
  const std::string name = TrimSpaces(Copy(item, 1, 28));
  const std::string sex = TrimSpaces(Copy(item, 29, 2));
  const std::string age = TrimSpaces(Copy(item, 31, 2));
  const std::string ketto = TrimSpaces(Copy(item, 36, 10));
  const std::string weight = TrimSpaces(cboWgt_text);
  if (IsHorseInGrid(ketto)) return name + " は既に追加されています"_sj;
  // Comparing the two digits alone lets "01除>" still hold its number against "01番".
  for (int r = 1; r <= RunnerCount(); ++r)
    if (Copy(stgUmaList.Cell(kLrUmaban, r), 1, 2) == Copy(number, 1, 2)) return number + " は既に使われています"_sj;
  if (RunnerCount() >= kMaxLocalRunners) return "出走馬は18頭までです"_sj;
  const std::string trainer = TrainerFromLastRace(RaceDateYmd(), ketto);
  Grid& g = stgUmaList;
  // In an empty list the blank row 1 takes the first runner; otherwise a row is appended. Either
  // way the new runner goes into the last row, and the sort then moves it to its place.
  if (!g.Cell(kLrUmaban, 1).empty()) g.SetRowCount(g.row_count() + 1);
  const int r = g.row_count() - 1;
  const std::string cells[kLocalRunnerColumns] = {number, name, sex + age, weight, ketto, "**", "00000",
                                                  TrimSpaces(Copy(trainer, 1, 8)), TrimSpaces(Copy(trainer, 9, 5))};
  for (int c = 0; c < kLocalRunnerColumns; ++c) g.SetCell(c, r, cells[c]);
  SortGridAscending(g, kLrUmaban, false);
  // A number typed by hand need not be among the items, in which case there is nothing to take
  // out.
  const auto free = std::find(cboNum.begin(), cboNum.end(), number);
  if (free != cboNum.end()) cboNum.erase(free);
  cboNum_text = cboNum.empty() ? std::string() : cboNum.front();
  // The sort may have moved the new row, so it is found again by name to become the selected one.
  for (int row = 1; row < g.row_count(); ++row)
    if (g.Cell(kLrName, row) == name) {
      lblUidx = row;
      break;
    }
  return "";
}

void LocalRaceSearch::RemoveRunner() {
  Grid& g = stgUmaList;
  const int r = lblUidx;
  if (r <= 0 || r >= g.row_count() || ListEmpty()) return;
  // The status is dropped: "05除>" gives back "05番". It is added to cboNum just when missing, so
  // the combo holds no number twice.
  const std::string number = Copy(g.Cell(kLrUmaban, r), 1, 2) + "番"_sj;
  if (std::find(cboNum.begin(), cboNum.end(), number) == cboNum.end()) {
    cboNum.push_back(number);
    std::sort(cboNum.begin(), cboNum.end());
  }
  // Undoes the joining of sex and age: "牡3" becomes "牡" and "3 ", "ｾﾝ10" becomes "ｾﾝ" and "10". An
  // item still among the candidates is selected again; otherwise it is appended, so the horse can
  // be added back without a new search.
  const std::string sex_age = g.Cell(kLrSexAge, r);
  const std::string item = PadRight(g.Cell(kLrName, r), kNameWidth) + PadRight(Copy(sex_age, 1, 2), 2) +
                           PadRight(Copy(sex_age, 3, 2), 2) + "   " + PadRight(g.Cell(kLrKettoNum, r), 10);
  const auto found = std::find(candidates.begin(), candidates.end(), item);
  if (found != candidates.end()) {
    candidate_index = static_cast<int>(found - candidates.begin());
  } else {
    candidates.push_back(item);
  }
  if (g.row_count() == 2) {
    for (int c = 0; c < g.col_count(); ++c) g.SetCell(c, 1, "");
  } else {
    DeleteGridRow(g, r);
  }
  lblUidx = 0;
}

// Horses change places while the numbers stay with the rows. Moving the horse of "04除>" up over
// "03番" leaves "03除>" and "04番": the status travels with its horse. The selection follows the
// moved horse.
void LocalRaceSearch::MoveRunner(bool up) {
  Grid& g = stgUmaList;
  const int r = lblUidx;
  const int other = up ? r - 1 : r + 1;
  if (up ? r <= 1 : (r <= 0 || r >= g.row_count() - 1)) return;
  if (r >= g.row_count()) return;
  for (int c = 1; c < kLocalRunnerColumns; ++c) {
    std::string a = g.Cell(c, r);
    g.SetCell(c, r, g.Cell(c, other));
    g.SetCell(c, other, std::move(a));
  }
  // Both cells are copied before either is written, because each new text needs the status of the
  // other.
  const std::string here = g.Cell(kLrUmaban, r), there = g.Cell(kLrUmaban, other);
  g.SetCell(kLrUmaban, r, Copy(here, 1, 2) + StatusOf(there));
  g.SetCell(kLrUmaban, other, Copy(there, 1, 2) + StatusOf(here));
  lblUidx = other;
}

// Pressing the same button twice returns to "番": "05番" becomes "05除>" and then "05番" again. The
// other button replaces the mark directly, so "05消>" becomes "05除>".
void LocalRaceSearch::ToggleStatus(bool excluded) {
  Grid& g = stgUmaList;
  const int r = lblUidx;
  if (r <= 0 || r >= g.row_count() || ListEmpty()) return;
  const std::string cell = TrimSpaces(g.Cell(kLrUmaban, r));
  const std::string number = Copy(cell, 1, 2);
  const std::string mark = Copy(cell, 3, 2);
  const std::string other = excluded ? "消"_sj : "除"_sj;
  if (mark == "番"_sj || mark == other)
    g.SetCell(kLrUmaban, r, number + (excluded ? "除>"_sj : "消>"_sj));
  else
    g.SetCell(kLrUmaban, r, number + "番"_sj);
}

void LocalRaceSearch::ClearList() {
  // The cells are blanked first because row 1 survives the shrinking, and its empty column 0 is
  // what marks the list as empty.
  for (int r = 1; r < stgUmaList.row_count(); ++r)
    for (int c = 0; c < stgUmaList.col_count(); ++c) stgUmaList.SetCell(c, r, "");
  stgUmaList.SetRowCount(2);
  lblUidx = 0;
  ResetNumbers();
  edtTName.clear();
  cboDist.clear();
  edtRName.clear();
  race_date = Now();
}

std::string LocalRaceSearch::LocalRaceFileText() const {
  // Quoting lets the typed texts hold a comma without adding a field; the reader insists on
  // exactly four.
  auto quoted = [](std::string_view s) { return QuotedNotesField(TrimSpaces(s)); };
  std::string text = "＃"_sj + RaceDateYmd() + "," + quoted(edtTName) + "," + quoted(cboDist) + "," +
                     quoted(edtRName) + "\r\n";
  // The widths add up to 83 bytes and fix the columns ParseLocalRaceFile cuts. An empty list
  // writes its blank row as one line of blanks, which the reader skips.
  static constexpr int kWidths[kLocalRunnerColumns] = {5, 28, 5, 5, 11, 9, 6, 9, 5};
  for (int r = 1; r < stgUmaList.row_count(); ++r) {
    for (int c = 0; c < kLocalRunnerColumns; ++c) text += PadRight(CellText(stgUmaList.Cell(c, r)), kWidths[c]);
    text += "\r\n";
  }
  return text;
}

void LocalRaceSearch::ApplyLocalRaceFile(const LocalRaceFile& file) {
  edtTName = file.course;
  cboDist = file.distance;
  edtRName = file.race_name;
  ResetNumbers();
  if (!file.date_ymd.empty()) ParseYmd(file.date_ymd, race_date);
  Grid& g = stgUmaList;
  // Going down to the heading first drops the old rows. For an empty file nothing would overwrite
  // row 1, and the former runner would remain there.
  g.SetRowCount(1);
  g.SetRowCount(std::max<int>(2, static_cast<int>(file.runners.size()) + 1));
  for (std::size_t i = 0; i < file.runners.size(); ++i)
    for (int c = 0; c < kLocalRunnerColumns; ++c) g.SetCell(c, static_cast<int>(i) + 1, file.runners[i][c]);
  // ResetNumbers has freed all the numbers above, so those of the loaded runners are taken out
  // here, whatever their status.
  for (const auto& runner : file.runners) {
    const auto used = std::find(cboNum.begin(), cboNum.end(), Copy(runner[kLrUmaban], 1, 2) + "番"_sj);
    if (used != cboNum.end()) cboNum.erase(used);
  }
  cboNum_text = cboNum.empty() ? std::string() : cboNum.front();
  // Row 1 is selected even when the list is empty; RemoveRunner and ToggleStatus test ListEmpty,
  // and MoveRunner has no neighbour to swap with.
  lblUidx = 1;
}

}  // namespace kelto
