/*
 * Builds a year's list of race days for a grid and passes the day picked from it to the race list.
 * Load reads the year folders, chooses the year nearest the picked date, fills the grid and
 * returns the row to select. Filling first gathers stored race lines into one record per day,
 * keeping the best-ranked race of each course, and then writes the records as rows sorted newest
 * first. The start row search relies on that sort. The hidden date column ties a row back to its
 * day when PickRaceDate runs.
 */
#include "racecard/race_date_list.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/course_codes.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/grid_sort.h"
#include "store/race_kinds.h"
#include "store/store_paths.h"

namespace kelto {

using namespace kelto::literals;

// Not owned here; while it is null, picking a row changes no date.
RaceDatePickerTarget* RaceDatePicker = nullptr;

namespace {

// Each course takes two columns from kDtFirstCourse, so three fill columns 4 to 9 of the ten. A
// larger value needs more grid columns.
constexpr int kCoursesShown = 3;
constexpr std::string_view kGeneralRace = "<一般戦>"_sjv;

// One race day of the year: its MonthDay and, per JRA course 01-10, the kept race as two rank digits and
// the race's short name, or "".
struct RaceDay {
  std::string month_day;
  // A race of rank 0 without a name is stored as "00", so an empty slot means that no race was
  // kept for that course.
  std::array<std::string, 10> slots;
};

CellStyle DateGridStyle(const Grid& g, int col, int row) {
  CellStyle s;
  if (row < g.fixed_rows) return s;
  if (col == kDtWeekday) {
    const std::string& day = g.Cell(kDtWeekday, row);
    if (day == "土"_sjv) s.font_color = kSaturdayColor;
    else if (day == "日"_sjv) s.font_color = kSundayColor;
  }
  const bool race_name = col == 5 || col == 7 || col == 9;
  s.align = race_name ? CellStyle::kLeft : CellStyle::kCenter;
  return s;
}

}  // namespace

int MainRaceRank(std::string_view jyoken_cd5, std::string_view grade_cd) {
  const int n = StrToIntDef(jyoken_cd5, 0);
  if (n >= 2 && n <= 5) return 3;
  if (n >= 6 && n <= 10) return 4;
  if (n >= 11 && n <= 700) return 5;
  if (n == 701 || n == 702) return 1;
  if (n == 703) return 2;
  // Only 999 goes on to the grade code; every other number not matched above, including 0 from
  // unreadable text, ranks 0.
  if (n != 999) return 0;
  const std::string g = TrimSpaces(grade_cd);
  if (g == "A" || g == "F") return 10;
  if (g == "B" || g == "G") return 9;
  if (g == "C" || g == "H") return 8;
  if (g == "D") return 7;
  if (g == "L" || g == "E") return 6;
  return 0;
}

std::vector<std::string> RaceDataYears() {
  std::vector<std::string> years;
  for (const DirEntry& e : ListDirectory(DataDir + "RA/"))
    if (e.is_directory && IsYearFolderName(e.name)) years.push_back(e.name);
  return years;
}

int ChooseYearIndex(const std::vector<std::string>& years, std::string_view picked_year) {
  if (years.empty()) return -1;
  for (std::size_t i = 0; i < years.size(); ++i)
    if (years[i] == picked_year) return static_cast<int>(i);
  // The first and last entries are taken as the earliest and latest year, which holds only for an
  // ascending list. With 2019 and 2021 listed, 2018 gives 0, 2025 gives 1 and 2020 gives -1.
  const int picked = StrToIntDef(picked_year, 0);
  if (picked < StrToIntDef(years.front(), 0)) return 0;
  if (picked > StrToIntDef(years.back(), 0)) return static_cast<int>(years.size()) - 1;
  return -1;
}

int DateListStartRow(const Grid& date_grid, std::string_view picked_ymd) {
  int days = 0;
  // Ends as the last row holding a date, so the empty row of an unfilled grid counts as no day.
  for (int row = date_grid.fixed_rows; row < date_grid.row_count(); ++row)
    if (!date_grid.Cell(kDtDate, row).empty()) days = row;
  if (days == 0) return -1;
  if (days == 1) return 1;
  const int picked = StrToIntDef(picked_ymd, 0);
  for (int row = 1; row <= days; ++row) {
    const int day = StrToIntDef(date_grid.Cell(kDtDate, row), 0);
    if (day > picked) continue;
    // Rows run newest to oldest, so this is the first day not after the picked one, and the row
    // above it is the nearest later day. With rows 20240512, 20240505 and 20240428, picking
    // 20240506 stops at row 2 and returns row 1; picking 20240505 returns row 2.
    return (day < picked && row != 1) ? row - 1 : row;
  }
  return days;
}

// ---- the list -------------------------------------------------------------------------------------------

RaceDateList::RaceDateList() {
  Grid& g = stgRcDateList;
  g.SetSize(kDtColumnCount, 2);
  g.fixed_rows = 1;
  g.fixed_cols = 0;
  g.font_name = "ＭＳ Ｐゴシック"_sj;
  g.font_pixels = 12;
  g.default_row_height = 18;
  g.row_heights.assign(2, 0);
  g.row_heights[0] = 15;
  const std::pair<std::string_view, int> columns[kDtColumnCount] = {
      {"月日"_sjv, 40}, {"", -1},          {"曜"_sjv, 20},   {"", -1},           {"場名"_sjv, 35},
      {"主なレース"_sjv, 140}, {"場名"_sjv, 35}, {"主なレース"_sjv, 140}, {"場名"_sjv, 35}, {"主なレース"_sjv, 140}};
  for (int c = 0; c < kDtColumnCount; ++c) {
    g.col_widths[static_cast<std::size_t>(c)] = columns[c].second;
    g.SetCell(c, 0, std::string(columns[c].first));
  }
  g.draw_rule = DateGridStyle;
}

void RaceDateList::FillYears() {
  years = RaceDataYears();
  year_index = -1;
}

std::string RaceDateList::SelectedYear() const {
  if (year_index < 0 || year_index >= static_cast<int>(years.size())) return "";
  return years[static_cast<std::size_t>(year_index)];
}

void RaceDateList::FillRaceDateList(std::string_view year_text) {
  Grid& g = stgRcDateList;
  // Cut to the header before reading, so a read error that reaches the caller leaves no rows of
  // the previous year.
  g.SetRowCount(1);
  const std::string year = TrimSpaces(year_text);
  std::vector<RaceDay> days;
  if (IsYearFolderName(year)) {
    std::vector<std::string> files;
    ListKindFiles(DataDir + "RA/" + year + "/", "RA", files, "*0.dat", true);
    for (const std::string& path : files) {
      const std::optional<std::string> content = ReadFileIfExists(path);
      if (!content) continue;
      for (std::string_view line : SplitStoredLines(*content, RaLayout().line_length)) {
        const std::string dk = TrimSpaces(GetRAField(line, "DataKubun"));
        if (dk == "0" || dk == "9") continue;
        const int jyo = StrToIntDef(GetRAField(line, "JyoCD"), 0);
        // Keeps jyo - 1 within the ten slots; an unreadable code reads as 0 and is dropped here
        // too.
        if (jyo < 1 || jyo > 10) continue;
        const std::string month_day = TrimSpaces(GetRAField(line, "MonthDay"));
        const std::string name = TrimSpaces(GetRAField(line, "Ryakusyo10"));
        const int rank = MainRaceRank(TrimSpaces(GetRAField(line, "JyokenCD5")), GetRAField(line, "GradeCD"));

        RaceDay* day = nullptr;
        for (RaceDay& d : days)
          if (d.month_day == month_day) day = &d;
        if (!day) {
          // Growing the vector can move its elements, so the pointer is taken after the push and
          // looked up afresh for each line.
          days.push_back(RaceDay{month_day, {}});
          day = &days.back();
        }
        std::string& slot = day->slots[static_cast<std::size_t>(jyo - 1)];
        // Ties keep the race met first; an unnamed race never replaces a kept one.
        if (slot.empty() || (rank > StrToIntDef(Copy(slot, 1, 2), 0) && !name.empty()))
          slot = ZeroPadded(rank, 2) + name;
      }
    }
  }

  // One header row plus at least one data row: no days give 2 rows, five days give 6.
  g.SetRowCount(std::max(static_cast<int>(days.size()), 1) + 1);
  for (std::size_t i = 0; i < days.size(); ++i) {
    const RaceDay& day = days[i];
    const int row = static_cast<int>(i) + 1;
    const std::string ymd = year + day.month_day;
    g.SetCell(kDtMonthDay, row, Copy(day.month_day, 1, 2) + "/" + Copy(day.month_day, 3, 2));
    g.SetCell(kDtDate, row, ymd);
    g.SetCell(kDtWeekday, row, WeekdayOfDate(ymd));
    std::string courses;
    int shown = 0;
    // Goes by ascending course code, so when more than three courses race on a day the highest
    // codes are left out, whatever the rank of their races.
    for (int jyo = 1; jyo <= 10 && shown < kCoursesShown; ++jyo) {
      const std::string& slot = day.slots[static_cast<std::size_t>(jyo - 1)];
      if (slot.empty()) continue;
      const std::string code = ZeroPadded(jyo, 2);
      courses += code;
      const std::string race = TrimSpaces(Copy(slot, 3, 20));
      g.SetCell(kDtFirstCourse + 2 * shown, row, CourseCodeToName(code));
      g.SetCell(kDtFirstCourse + 2 * shown + 1, row, race.empty() ? std::string(kGeneralRace) : race);
      ++shown;
    }
    g.SetCell(kDtCourses, row, courses);
  }
  SortGridDescending(g, kDtDate, false);
}

int RaceDateList::Load(const DateTime& picked) {
  FillYears();
  const std::string picked_ymd = DateToYmd(picked);
  year_index = ChooseYearIndex(years, Copy(picked_ymd, 1, 4));
  // A year missing inside the listed range leaves year_index at -1; SelectedYear is then empty,
  // the grid gets one empty row and the start row is -1.
  if (!years.empty()) FillRaceDateList(SelectedYear());
  return DateListStartRow(stgRcDateList, picked_ymd);
}

bool RaceDateList::DateOfRow(int row, DateTime& date) const {
  const Grid& g = stgRcDateList;
  if (row < g.fixed_rows || row >= g.row_count()) return false;
  const std::string& ymd = g.Cell(kDtDate, row);
  // Rejects the empty placeholder row before any date parsing.
  if (StrToIntDef(ymd, 0) <= 0) return false;
  return ParseYmd(ymd, date);
}

bool RaceDateList::PickRaceDate(int row) const {
  DateTime date;
  if (!DateOfRow(row, date)) return false;
  if (RaceDatePicker) RaceDatePicker->PickDate(date);
  return true;
}

}  // namespace kelto
