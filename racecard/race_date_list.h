#pragma once
// TfrmDtList's logic: the JRA race days of one year, newest first, each with its weekday, its racecourses
// (at most three) and the main race of each course, read from the central RA files of the year. Picking a
// day sets the race list's date, which refreshes the race list. racecard/ui/race_date_list_window.h binds
// it to the modal dialog "開催日付（中央競馬）".
//
// Texts are CP932. A missing RA folder or year folder gives no year and no day; a file that exists but
// cannot be read raises FileError to the caller.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/grid.h"
#include "store/text_helpers.h"

namespace kelto {

// The race list's date picker as the race-date list sees it. The race list hands itself over
// (RaceDatePicker) before it opens the dialog; the dialog clears it when it closes.
class RaceDatePickerTarget {
 public:
  virtual ~RaceDatePickerTarget() = default;
  virtual DateTime PickedDate() const = 0;
  // Sets the picker to `date` and runs the picker's change handler, which refreshes the race list.
  virtual void PickDate(const DateTime& date) = 0;
};
extern RaceDatePickerTarget* RaceDatePicker;

// stgRcDateList: 10 columns; 1 and 3 are hidden.
enum RaceDateListCol {
  kDtMonthDay = 0,     // MM/DD
  kDtDate = 1,         // YYYYMMDD
  kDtWeekday = 2,
  kDtCourses = 3,      // the JyoCDs shown, joined ("0506")
  kDtFirstCourse = 4,  // course name, main race; then 6-7 and 8-9
  kDtColumnCount = 10,
};

inline constexpr std::uint32_t kSaturdayColor = 0x0000FF;
inline constexpr std::uint32_t kSundayColor = 0xFF0000;

// The rank of a race as a day's main race, from its JyokenCD5 (read as a number) and its GradeCD: G1 10,
// G2 9, G3 8, other graded 7, listed and open 6, classes 5 (above 1000万) to 3, maiden 2, newcomer 1, 0
// for anything else.
int MainRaceRank(std::string_view jyoken_cd5, std::string_view grade_cd);

// The year folders of the store (names under DataDir + "RA/" made of digits that read above 0), in
// listing order.
std::vector<std::string> RaceDataYears();

// The index of the year to select for a picked year: that year when listed; the first year when the
// picked one is earlier than every year listed, the last when it is later; -1 otherwise (a year missing
// inside the listed range, or no year at all).
int ChooseYearIndex(const std::vector<std::string>& years, std::string_view picked_year);

// The row to select when the dialog opens on a picked date (YYYYMMDD): with several days, the race day
// itself or else the earliest listed day after it, the newest day when the date is after every day, the
// oldest when it is before every day; with one day, that day; -1 with no day.
int DateListStartRow(const Grid& date_grid, std::string_view picked_ymd);

class RaceDateList {
 public:
  RaceDateList();

  Grid stgRcDateList;              // one empty data row until filled
  std::vector<std::string> years;  // cboYear's list
  int year_index = -1;             // the selected year; -1 none

  // FillYears: the year list from the store; no year selected.
  void FillYears();
  // Refills the grid with the race days of `year` (trimmed); an empty or non-numeric year leaves one empty
  // data row.
  void FillRaceDateList(std::string_view year);
  // Creation: the years, the year of `picked` and its days. Returns the start row (-1 none).
  int Load(const DateTime& picked);
  std::string SelectedYear() const;

  // The date a data row holds; false for the header, a row outside the grid, or a row whose date is not a
  // date.
  bool DateOfRow(int row, DateTime& date) const;
  // PickRaceDate: when `row` holds a date, sets the race list's date (RaceDatePicker, when handed over)
  // and returns true; the dialog then closes. False when the row holds no date: nothing happens.
  bool PickRaceDate(int row) const;
};

}  // namespace kelto
