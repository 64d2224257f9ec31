/*
 * Builds the table of one date's hill workouts in two grids: the stored lines are joined with
 * master data in the work grid, sorted, stripped of superseded and deleted records, and copied to
 * the grid on show. BuildList drives this and depends on its order of fill, sort, DedupRows and
 * DropAdjacentDuplicates, because both passes compare only neighbouring rows. Hidden columns carry
 * the raw values that the heading sorts, the duplicate passes and the double-click work from, so a
 * text column and its hidden partner are filled together. The build, the heading sort and the draw
 * rule share the sort field.
 */
#include "records/hill_training_list.h"

#include <vector>

#include "platform/fs/files.h"
#include "records/horse_search.h"
#include "platform/text/sj.h"
#include "platform/text/width.h"
#include "store/breeding_kinds.h"
#include "store/code_tables.h"
#include "store/course_record.h"
#include "store/folders.h"
#include "store/grid_columns.h"
#include "store/horse_master.h"
#include "store/person_masters.h"
#include "store/store_frame.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// The date sorts by centre, workout date, time and name (the order a build lists); the coded and timed
// columns by the hidden value beside them, as numbers.
constexpr GridColumn kHeadings[kHlColumnCount] = {
    {"日付"_sjv, 75, SortBy({kHlBamei, false}, {kHlTime, false}, {kHlChokyoDate, true}, {kHlTresenKubun, true})},
    {"", -1},
    {"曜日"_sjv, 30, SortBy({kHlWeekdayNum, true})},
    {"", -1},
    {"時刻"_sjv, 45},
    {"ﾄﾚｾﾝ"_sjv, 40, SortBy({kHlTresenKubun, true})},
    {"", -1},
    {"馬名"_sjv, 170},
    {"", -1},
    {"性齢"_sjv, 30, SortBy({kHlSexCD, false}, {kHlAge, true})},
    {"", -1},
    {"", -1},
    {"調教師"_sjv, 62, SortBy({kHlTrainerKana, false})},
    {"", -1},
    {"", -1},
    {"所属"_sjv, 32, SortBy({kHlTozaiCD, true})},
    {"", -1},
    {"賞金"_sjv, 45, SortBy({kHlPrizeKey, true})},
    {"", -1},
    {"調教時計"_sjv, 145, SortBy({kHlHaronTime4, true})},
    {"", -1},
    {"４Ｆ"_sjv, 35, SortBy({kHlLap4Raw, true})},
    {"", -1},
    {"３Ｆ"_sjv, 35, SortBy({kHlLap3Raw, true})},
    {"", -1},
    {"２Ｆ"_sjv, 35, SortBy({kHlLap2Raw, true})},
    {"", -1},
    {"１Ｆ"_sjv, 35, SortBy({kHlLap1Raw, true})},
    {"", -1},
    {"", -1},
    {"", -1}};

constexpr std::uint32_t kSortedColumnColor = 0xE0FFEE;

void SetUpGrid(Grid& g) { SetUpListGrid(g, kHeadings, {.row_height = 18, .font_name = "ＭＳ Ｐゴシック"_sjv}); }

// Every data row emptied, two rows left (the header and one empty row).
void EmptyRows(Grid& g) {
  g.SetRowCount(1);
  g.SetRowCount(2);
}

// The trim matters for more than looks: BuildList compares the workout date with an eight-digit
// key and IsDeletion tests for exactly "0", so padding left in a field would defeat both.
std::string Hc(std::string_view line, std::string_view name) { return Trim(GetHCField(line, name)); }

// Identifies a workout by day, time and horse, for example "2024.03.15" + "06:05" + "2021104567".
// The training centre is not part of the key. An emptied row has an empty key, which matches no
// filled row.
std::string RowKey(const Grid& g, int row) { return g.Cell(kHlDate, row) + g.Cell(kHlTime, row) + g.Cell(kHlKettoNum, row); }
// A creation date that does not read as a number counts as 0 and so loses to a readable one.
std::int64_t MakeDateOf(const Grid& g, int row) { return StrToInt64Def(g.Cell(kHlMakeDate, row), 0); }
bool IsDeletion(const Grid& g, int row) { return g.Cell(kHlDataKubun, row) == "0"; }

// Blanks the cells but keeps the row, so the row numbers in DedupRows stay valid while it walks
// the grid.
void EmptyRow(Grid& g, int row) {
  for (int c = 0; c < g.col_count(); ++c) g.SetCell(c, row, "");
}

}  // namespace

HillTrainingList::HillTrainingList() {
  SetUpGrid(stgHcList);
  SetUpGrid(stgTmpList);
  // The rule reads sort through this at each draw, so a newly sorted column is shaded without the
  // rule being set again. Header rows return early with the plain style.
  stgHcList.draw_rule = [this](const Grid& g, int col, int row) {
    CellStyle style;
    if (row < g.fixed_rows) return style;
    if (col == sort.col) style.background = kSortedColumnColor;
    if (col == kHlWeekday) {
      style.align = CellStyle::kCenter;
      const std::string& day = g.Cell(col, row);
      if (day == "[土]"_sjv) style.font_color = 0x0000FF;
      if (day == "[日]"_sjv) style.font_color = 0xFF0000;
    }
    if (col == kHlTime) style.align = CellStyle::kCenter;
    if (col == kHlPrize) style.align = CellStyle::kRight;
    return style;
  };
}

std::string HillTrainingList::NoFileMessage(std::string_view year, std::string_view month_day) {
  // The month goes through a number to lose its leading zero: "0315" gives "03", then 3. A month
  // that cannot be read shows as 0.
  return std::string(year) + "年"_sj + IntToStr(StrToIntDef(Copy(month_day, 1, 2), 0)) + "月の坂路調教データは"_sj +
         "\r\n" + "登録されていません。"_sj;
}

bool HillTrainingList::HillDataPresent() {
  const std::optional<std::string> content = ReadFileIfExists(DataDir + "hcadfin.dat");
  if (!content) return false;
  // Without a line break the search returns npos and the whole content is taken as the first line.
  // A file that starts with a line break therefore counts as having no data.
  const std::string first = content->substr(0, content->find_first_of("\r\n"));
  return !first.empty();
}

std::string HillTrainingList::NoHillDataNotice() {
  return "坂路調教データの追加が行われていません。"_sj + "\r\n\r\n" + "坂路調教データを利用する場合には"_sj + "\r\n" +
         "メニュー「ファイル(F)→坂路調教データの追加(H)」から"_sj + "\r\n" + "データの追加を行ってください。"_sj;
}

void HillTrainingList::FillRow(int row, std::string_view line, std::string_view list_year) {
  Grid& g = stgTmpList;
  const std::string date = Hc(line, "ChokyoDate");
  const std::string time = Hc(line, "ChokyoTime");
  const std::string tresen = Hc(line, "TresenKubun");
  const std::string ketto = Hc(line, "KettoNum");
  g.SetCell(kHlDate, row, DottedDate(date));
  g.SetCell(kHlChokyoDate, row, date);
  const std::string weekday = WeekdayOfDate(date);
  // The draw rule compares this cell with "[土]" and "[日]", so the brackets must stay the same in
  // both places.
  g.SetCell(kHlWeekday, row, "[" + weekday + "]");
  g.SetCell(kHlWeekdayNum, row, WeekdayNumber(weekday));
  g.SetCell(kHlTime, row, Copy(time, 1, 2) + ":" + Copy(time, 3, 2));
  g.SetCell(kHlCentre, row, TrainingCentreText(tresen));
  g.SetCell(kHlTresenKubun, row, tresen);
  g.SetCell(kHlKettoNum, row, ketto);
  // The first four digits of KettoNum serve as the birth year: list year 2024 and number
  // 2021104567 give age 3. The age belongs to the year of the list, not to today.
  const int age = StrToIntDef(list_year, 0) - StrToIntDef(Copy(ketto, 1, 4), 0);
  g.SetCell(kHlAge, row, IntToStr(age));

  std::string sex_cd;
  const std::string um = FindUMRecord(ketto);
  if (!um.empty()) {
    const auto field = [&um](std::string_view name) { return Trim(GetUMField(um, name)); };
    g.SetCell(kHlBamei, row, field("Bamei"));
    g.SetCell(kHlTrainer, row, field("ChokyosiRyakusyo"));
    g.SetCell(kHlTrainerCode, row, field("ChokyosiCode"));
    g.SetCell(kHlTozaiCD, row, field("TozaiCD"));
    g.SetCell(kHlRegion, row, StableRegionText(field("TozaiCD")));
    sex_cd = field("SexCD");
    const std::int64_t prize = StrToInt64Def(field("RuikeiSyutokuHeichi"), 0);
    g.SetCell(kHlPrize, row, PrizeManText(prize));
    // Integer division drops the remainder, so 12345 sorts as 123 and horses that differ by less
    // than one unit can tie.
    g.SetCell(kHlPrizeKey, row, IntToStr(prize / 100));
  } else {
    g.SetCell(kHlPrize, row, "未登録"_sj);
    // The key -1 ranks a horse without a UM line below a registered one that has won nothing,
    // whose key is 0.
    g.SetCell(kHlPrizeKey, row, "-1");
    const std::string sk = FindSKRecord(ketto);
    sex_cd = Trim(GetSKField(sk, "SexCD"));
    // The HY name comes first. If there is none, the horse is named after its dam and birth year:
    // a number starting with 2022 gives "(", the dam's name and "の2022)".
    std::string name = Trim(GetHYField(FindHYRecord(ketto), "Bamei"));
    if (name.empty()) {
      const std::string dam = Trim(GetHNField(FindHNRecord(Trim(GetSKField(sk, "HansyokuNum2"))), "Bamei"));
      name = "(" + dam + "の"_sj + Copy(ketto, 1, 4) + ")";
    }
    g.SetCell(kHlBamei, row, name);
  }
  g.SetCell(kHlSexCD, row, sex_cd);
  g.SetCell(kHlSexAge, row, SexText(sex_cd) + IntToStr(age));
  // The trainer code is read back from its cell, so this must come after the UM branch. Without a
  // UM line the cell is still empty from the reset in BuildList.
  g.SetCell(kHlTrainerKana, row, Trim(ToFullWidth(trainer_kana.KanaOf(g.Cell(kHlTrainerCode, row)))));

  const std::string haron4 = Hc(line, "HaronTime4");
  const std::string laps[4] = {Hc(line, "LapTime4"), Hc(line, "LapTime3"), Hc(line, "LapTime2"), Hc(line, "LapTime1")};
  // The fourth time is LapTime1, because the time over the last furlong is the same as its lap.
  g.SetCell(kHlHaron, row, TenthsText(haron4) + "_" + TenthsText(Hc(line, "HaronTime3")) + "_" +
                              TenthsText(Hc(line, "HaronTime2")) + "_" + TenthsText(laps[3]));
  g.SetCell(kHlHaronTime4, row, haron4);
  for (int i = 0; i < 4; ++i) {
    // Text and raw columns alternate from kHlLap4 on, in the order of laps: i = 0 fills columns 21
    // and 22, i = 3 fills 27 and 28. A change to that stretch of HillListCol breaks this
    // arithmetic.
    g.SetCell(kHlLap4 + 2 * i, row, TenthsText(laps[i]));
    g.SetCell(kHlLap4Raw + 2 * i, row, laps[i]);
  }
  g.SetCell(kHlMakeDate, row, Hc(line, "MakeDate"));
  g.SetCell(kHlDataKubun, row, Hc(line, "DataKubun"));
}

HillListOutcome HillTrainingList::BuildList(std::string_view year, std::string_view month_day, Progress& progress) {
  const std::string date_key = std::string(year) + std::string(month_day);
  const std::string title =
      "坂路調教一覧 ["_sj + DottedDate(year, month_day) + "]";
  // FillRow looks up each trainer in this table, so it must be loaded before the first row is
  // filled.
  trainer_kana.Load();
  stgHcList.ClearCells();
  SetUpGrid(stgHcList);
  SetUpGrid(stgTmpList);
  EmptyRows(stgHcList);
  EmptyRows(stgTmpList);
  stxtDataNum.clear();
  progress.SetPosition(0);
  progress.Pump();

  HillListOutcome outcome = HillListOutcome::kNoFile;
  const std::string path = HcFilePath(year, month_day);
  const std::shared_ptr<const FileContent> content = path.empty() ? nullptr : ReadFileShared(path);
  if (content) {
    // These are views into content, which must stay alive until the last FillRow. The file can
    // hold other dates too, hence the test on each line.
    std::vector<std::string_view> lines;
    for (std::string_view line : SplitStoredLines(*content, HcLayout().line_length))
      if (Hc(line, "ChokyoDate") == date_key) lines.push_back(line);
    progress.SetMax(static_cast<int>(lines.size()));
    if (lines.empty()) {
      stxtDataNum = IntToStr(0);  // not a literal: GCC 12 warns falsely (-Wrestrict) on one
      outcome = HillListOutcome::kNoWorkout;
    } else {
      outcome = HillListOutcome::kListed;
      stgTmpList.SetRowCount(static_cast<int>(lines.size()) + 1);
      int filled = 0;
      for (std::string_view line : lines) {
        // Checked before a row is filled, so filled counts only finished rows; a cancel before the
        // first one leaves 0.
        if (progress.Cancelled()) break;
        FillRow(++filled, line, year);
        progress.SetPosition(filled);
        progress.Pump();
      }
      // A cancelled build lists only the rows it read.
      stgTmpList.SetRowCount(filled + 1 < 2 ? 2 : filled + 1);
      // The sort must come before the two passes, since it brings records of the same workout
      // together. The sort field is then set to match, so the shading and the next heading click
      // start from the date column.
      SortByColumnRule(stgTmpList, kHeadings, kHlDate, true);
      sort = {kHlDate, true};
      DedupRows();
      DropAdjacentDuplicates();
      // An empty list still has one blank row, so a single row without a date counts as 0.
      const int listed = stgHcList.row_count() - 1;
      stxtDataNum = IntToStr(listed == 1 && stgHcList.Cell(kHlDate, 1).empty() ? 0 : listed);
    }
  }
  caption = title;
  return outcome;
}

// Needs the work grid sorted by the date rule. Of two neighbours with the same key the newer
// MakeDate wins, and a winning deletion record removes both. The rows that remain are copied to
// the list grid in the same order.
void HillTrainingList::DedupRows() {
  Grid& w = stgTmpList;
  const int last = w.row_count() - 1;
  int r = 2;
  while (r <= last) {
    if (RowKey(w, r - 1) != RowKey(w, r)) {
      ++r;
      continue;
    }
    const std::int64_t earlier = MakeDateOf(w, r - 1), later = MakeDateOf(w, r);
    const bool earlier_deletion = IsDeletion(w, r - 1), later_deletion = IsDeletion(w, r);
    // On equal dates a deletion on either side removes both rows; otherwise the first stays. With
    // 20240316 before 20240315 the second goes, and the first goes too only if it is a deletion.
    // The step of 2 passes the blanked row, so a third copy is not compared with the first here;
    // DropAdjacentDuplicates meets that pair.
    if (earlier >= later) {
      const bool drop_earlier = (earlier == later && (earlier_deletion || later_deletion)) ||
                                (earlier > later && earlier_deletion);
      EmptyRow(w, r);
      if (drop_earlier) EmptyRow(w, r - 1);
      r += 2;
    } else {
      // The later row is newer and wins. The step of 1 lets it be compared with the row after it.
      EmptyRow(w, r - 1);
      if (later_deletion) EmptyRow(w, r);
      r += 1;
    }
  }
  EmptyRows(stgHcList);
  std::vector<int> kept;
  // Besides the blanked rows this drops a deletion record that had no partner, so no deletion
  // reaches the list.
  for (int row = 1; row <= last; ++row)
    if (!w.Cell(kHlDate, row).empty() && !IsDeletion(w, row)) kept.push_back(row);
  // The list grows once to what it lists (never below its one empty row).
  const int listed = static_cast<int>(kept.size());
  if (listed + 1 > stgHcList.row_count()) stgHcList.SetRowCount(listed + 1);
  for (int out = 1; out <= listed; ++out)
    for (int c = 0; c < kHlColumnCount; ++c) stgHcList.SetCell(c, out, w.Cell(c, kept[static_cast<std::size_t>(out - 1)]));
}

// Catches copies that became neighbours once DedupRows left out the rows between them. Passes
// repeat until one removes nothing.
void HillTrainingList::DropAdjacentDuplicates() {
  auto& rows = stgHcList.rows();
  bool changed = true;
  while (changed) {
    changed = false;
    for (std::size_t r = 2; r < rows.size();) {
      const int i = static_cast<int>(r);
      if (stgHcList.Cell(kHlDate, i).empty() || RowKey(stgHcList, i - 1) != RowKey(stgHcList, i)) {
        ++r;
        continue;
      }
      // The older record goes; on equal dates the earlier row does. r stays where it is after the
      // erase, so the row that moved up is compared next.
      const bool drop_earlier = MakeDateOf(stgHcList, i - 1) <= MakeDateOf(stgHcList, i);
      rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(drop_earlier ? r - 1 : r));
      changed = true;
    }
  }
  if (stgHcList.row_count() < 2) stgHcList.SetRowCount(2);
}

void HillTrainingList::SortByColumn(int col) { SortListByColumn(stgHcList, kHeadings, sort, col); }

HillListOpen HillTrainingList::OpenFromCell(int col, int row) const {
  return {OpenTrainingRowCell(stgHcList, col, row, {kHlBamei, kHlKettoNum, kHlTrainer, kHlTrainerCode}, "坂路"_sj)};
}

// Caption, count and sort keep their values; a later BuildList loads the kana table again.
void HillTrainingList::Clear() {
  stgHcList.ClearCells();
  stgTmpList.ClearCells();
  trainer_kana.Clear();
}

}  // namespace kelto
