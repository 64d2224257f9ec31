#pragma once
// TfrGrcList's logic: the graded races of one year from the stored RA files, central (JRA), local and
// overseas races each switched on or off (records/ui binds it to the window "重賞一覧"). A double-click
// opens the race result; a right click offers the race video and the race card.
//
// The grid grows with the races (no row limit); every year folder is listed. Texts are CP932. A file that
// exists but cannot be read raises FileError; the grid then keeps the fill it showed before.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/grid.h"
#include "platform/base/progress.h"
#include "store/grid_columns.h"

namespace kelto {

// stgRcList: 18 columns.
enum GradedListCol {
  kGlDate = 0,          // YYYY.MM.DD
  kGlDate8 = 1,         // YYYYMMDD
  kGlCourseName = 2,
  kGlJyoCD = 3,
  kGlRaceNum = 4,
  kGlRaceName = 5,      // Ryakusyo10
  kGlRaceKey = 6,       // Year + MonthDay + JyoCD + RaceNum
  kGlGrade = 7,         // Ｇ１, Jpn1, J・G1, 重賞, ----
  kGlGradeRank = 8,     // 1-18
  kGlAge = 9,
  kGlSex = 10,
  kGlSexCode = 11,
  kGlCourseKey = 12,
  kGlGoing = 13,
  kGlGoingCode = 14,
  kGlWeather = 15,
  kGlTenkoCD = 16,
  kGlStarters = 17,
  kGlColumnCount = 18,
};

// The sort rank of a grade label at a venue: Venue is the integer value of JyoCD (0 overseas, 1-10
// central, above 10 or negative local).
int GradeSortRank(std::string_view grade_label, int venue);

// The groups a fill lists (chkT01 中央, chkT02 地方, chkT03 海外).
struct GradedGroups {
  bool central = true;
  bool local = false;
  bool overseas = false;
  bool operator==(const GradedGroups&) const = default;
};

// The race a right click on a data row hands to the race-video popup.
struct GradedRacePopup {
  std::string race_key;  // PopupRaceKey; "" when the row offers nothing
  std::string label;     // 2020.12.27.中山11R.有馬記念
};

class GradedRaceList {
 public:
  GradedRaceList();
  GradedRaceList(const GradedRaceList&) = delete;  // the grid's draw rule reads this list's sort column
  GradedRaceList& operator=(const GradedRaceList&) = delete;

  Grid stgRcList;                  // one empty data row until filled
  std::vector<std::string> years;  // cboYear's list, newest first
  ListSort sort{0, false};         // lbl_ClNum, lbl_SrtAsc

  // ListRaceYears: every year folder under DataDir + "RA/" (a folder whose name reads as a number above 0),
  // newest first.
  void ListRaceYears();

  // FillGradedRaces: the graded final results of `year` (trimmed) in the groups asked for, newest first.
  // `progress` is pumped before each file; when it is cancelled the fill stops and returns false, leaving
  // the grid as it was. True when the grid now shows the complete fill.
  bool FillGradedRaces(std::string_view year, const GradedGroups& groups, Progress& progress);

  // The window caption for a year and groups: 重賞一覧 － 2020年<中央 地方>.
  static std::string Caption(std::string_view year, const GradedGroups& groups);

  // The header-click sort: the same column again reverses the direction; a new column starts ascending,
  // except the date column, which starts descending.
  void SortByColumn(int col);

  // The race key of a data row (column 6, trimmed); "" for the header, a row outside the grid or an empty
  // row.
  std::string RaceKeyOfRow(int row) const;
  // Double-click on a data row: sets the result window's hand-over (kind "過去" and the race key) and
  // returns "TfrResult"; "" for a row without a race. The caller sets OpenerTop / OpenerLeft.
  std::string OpenTargetOf(int row) const;
  // Right click on a data cell: only columns 0-5 of a row with a race offer anything. Sets PopupRaceKey and
  // OpenCardYear .. OpenCardRaceNum to the row's race (the popup's race card item opens it; an overseas
  // course, whose code reads as 0, has no card).
  GradedRacePopup MakePopup(int col, int row) const;

  // Data rows the last complete fill listed.
  int RaceCount() const { return races_; }

 private:
  int races_ = 0;
};

}  // namespace kelto
