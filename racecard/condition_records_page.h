#pragma once
// The race card's page 各成績 (stgSubList2): every runner's record under the conditions of the race (with
// today's jockey, on this course and distance, on this course, at this distance, on this surface, in this
// direction of turn, on heavy going). The page is prepared with every load; the records are counted only
// when the user asks ("成績取得"), runner by runner with the progress bar. Row r of the page is row r of
// the runner grid.
#include <string>
#include <string_view>

#include "platform/base/grid.h"
#include "platform/base/progress.h"
#include "racecard/card_interaction.h"
#include "racecard/race_card.h"

namespace kelto {

inline constexpr int kCrJockeyCol = 13;     // 当該騎手
inline constexpr int kCrFirstCol = 14;      // groups 1-6 in columns 14-19
inline constexpr int kCrDirectionCol = 18;  // hidden on a jump race
inline constexpr int kCrTotalCol = 20;      // 指

// The conditions of the race as the page's headings show them.
struct RaceConditions {
  std::string place;      // the race label's course name ("東京"; "札チ" for the local meeting at 札幌)
  std::string surface;    // "芝", "ダ", "障" or ""
  std::string distance;   // "1600"
  std::string direction;  // "芝左回り" ... ; "" for a jump race or an unknown course
};
// Surface and direction text of a TrackCD ("11" -> 芝, 芝左回り).
RaceConditions ConditionsOfTrack(std::string_view track_cd, std::string_view kyori);

// Counts one horse's earlier final runs (dated before Year + MonthDay, started, DataKubun 7, A or B):
// 84 characters, seven groups of four three-digit counts (first, second, third, other) in the order course
// and distance, course, distance, surface, direction, heavy going, jockey. CourseKey is the surface and
// four-digit distance ("芝1600"); Direction "左", "右", "直" or "". The jockey group takes runs of any
// surface. FileError when a store file that exists cannot be read.
std::string CountConditionRecords(std::string_view ketto_num, std::string_view year, std::string_view month_day,
                                  std::string_view jyo_cd, std::string_view course_key,
                                  std::string_view jockey_code, std::string_view jockey_name,
                                  std::string_view direction);

// The two-line cell of one 12-character group: " 1- 0- 2- 10" CR LF " R0.077 F0.231"; rates "-.---"
// without any run.
std::string RecordCellText(std::string_view group);

// Prepares the page: the runner columns and the headings of columns 14-19 from the race (the TK line on a
// special-registration card, the RA line otherwise, the course label on the local graded card when
// CardFromLocalSearch is set). Column 18 is 95 pixels wide, or hidden on a jump race. The record cells
// are left empty. FileError as above.
void FillConditionRecordsTab(RaceCard& card);

// Counts and writes the record cells of every runner row, pumping after each; stops at the next row once
// the progress is cancelled. A row without a jockey name shows "[騎手取得ｴﾗｰ]" in column 13.
void FetchConditionRecords(RaceCard& card, Progress& progress);

// The style of a page cell: the shared runner columns, and record cells in yellow when their top-two rate
// reaches TopTwoRateThreshold, else sky blue when their top-three rate reaches TopThreeRateThreshold.
CellStyle ConditionRecordsCellStyle(const Grid& grid, int col, int row);

// A double-click on a data cell: the user-mark dialog (3), the horse (4) and the jockey (9), as on the
// runner grid. Returns the registry name of the window to open, "" for nothing.
std::string PrepareConditionRecordsDoubleClick(RaceCard& card, int col, int row, std::string_view caption,
                                               const CardPlacement& placement);

}  // namespace kelto
