#pragma once
// The race history of a jockey or trainer: the person's runs over a date range, one row per run from the
// stored SE lines, newest first, with a tally of the listed results. The jockey window (TfrKishu, tab
// "騎乗成績") and the trainer window (TfrChokyo, tab "管理馬成績") hold the same component; they differ only
// in the person field that selects the lines and in which person column is shown (PersonKind).
// people/ui/race_history_tab.h binds it to widgets.
//
// The list is built on demand: every SE day file of every month of every year in the range is read, the
// lines of the person that pass the filters are listed, and each listed run looks up its race's RA line.
// Nothing is written. A missing folder or file gives no rows; a file that exists but cannot be read raises
// FileError to the caller (what was listed so far stays). All texts are CP932.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "people/person_results.h"
#include "platform/base/grid.h"
#include "platform/base/progress.h"
#include "store/text_helpers.h"

namespace kelto {

// ---- the grid stgRcList -------------------------------------------------------------------------------

// 28 columns, one header row; hidden columns hold what a row's actions need.
enum RaceHistoryCol {
  kRhDate = 0,          // 日付: YYYYMMDD
  kRhCourseName = 1,    // 場名
  kRhJyoCD = 2,         // hidden
  kRhRaceNum = 3,       // Ｒ
  kRhRaceName = 4,      // レース名
  kRhRaceKey = 5,       // hidden: the 12-character race key
  kRhStarters = 6,      // 頭
  kRhUmaban = 7,        // 馬
  kRhNinki = 8,         // 人
  kRhPlace = 9,         // 着 (消 除 止 失 for abnormal results)
  kRhBamei = 10,        // 馬名
  kRhKettoNum = 11,     // hidden
  kRhSexAge = 12,       // 性齢
  kRhFutan = 13,        // 斤
  kRhJockey = 14,       // 騎手: shown in the trainer's list only
  kRhJockeyCode = 15,   // hidden
  kRhCourse = 16,       // 距離: 芝1600, ダ1200
  kRhWeather = 17,      // 天
  kRhGoing = 18,        // 状
  kRhTime = 19,         // Time
  kRhRecord = 20,       // hidden: "*" for a record time
  kRhTimeDiff = 21,     // 着差
  kRhEarlyPace = 22,    // 前
  kRhLast3F = 23,       // 上3F: own (race's)
  kRhCorners = 24,      // 位置
  kRhWeight = 25,       // 体重
  kRhTrainer = 26,      // 調教師: shown in the jockey's list only
  kRhTrainerCode = 27,  // hidden
  kRhColumnCount = 28,
};

// Rows the grid is sized to before a scan, and how many it grows by when nearly full.
inline constexpr int kRaceHistoryInitialRows = 2000;
inline constexpr int kRaceHistoryGrowRows = 999;

// ---- the filters ----------------------------------------------------------------------------------------

// The items of the course box cboCrs ("全場", then the ten JRA courses) and the distance box cboDist
// ("全距離", then the distances).
std::vector<std::string> RaceHistoryCourseItems();
std::vector<std::string> RaceHistoryDistanceItems();

struct RaceHistoryFilter {
  int from_date = 0;  // YYYYMMDD, included
  int to_date = 0;    // YYYYMMDD, included
  std::string course = RaceHistoryCourseItems().front();      // a course name, or "全場": the ten JRA courses
  bool turf = true;                                          // 芝
  bool dirt = true;                                          // ダ
  std::string distance = RaceHistoryDistanceItems().front();  // metres, or "全距離": 1000 to 5000
};

// The default range of a new window: `today` and the same day two calendar months earlier (the last day of
// that month when it is shorter).
DateTime RaceHistoryDefaultFrom(const DateTime& today);
int DateNumber(const DateTime& d);  // YYYYMMDD as a number

// ---- the tally ------------------------------------------------------------------------------------------

// The eight labels under the grid: 着度数 first-second-third-out [starts], 勝率, 連対, ３着.
struct RaceHistoryTally {
  std::string first, second, third, out, starts;
  std::string win_rate, top2_rate, top3_rate;
  bool operator==(const RaceHistoryTally&) const = default;
};

// ---- what a row opens -----------------------------------------------------------------------------------

// The window a double-click on a data cell opens, after its hand-over variables were set: "TfrResult",
// "TfrUmaRes", "TfrChokyo", "TfrKishu"; empty when the cell opens nothing.
struct RaceHistoryOpen {
  std::string form_name;
};

// The race-video popup of a row: the race key and the row's label "date.course+numberR.name".
struct RaceHistoryPopupTarget {
  std::string race_key;  // empty: no popup
  std::string label;
};

// ---- the component --------------------------------------------------------------------------------------

class RaceHistory {
 public:
  explicit RaceHistory(PersonKind kind);

  PersonKind kind() const { return kind_; }
  // "騎乗成績" or "管理馬成績".
  std::string TabCaption() const;
  // The column of the other person shown in the list: 26 (調教師) in the jockey's, 14 (騎手) in the trainer's.
  int PersonColumn() const;

  Grid stgRcList;
  int row_counter = 0;     // listed runs
  std::string count_text;  // stxtRcCnt: the row counter, "--" after a cancel, "" while scanning
  RaceHistoryTally tally;

  // The scan of ScanRaceHistory, then (a person code that reads as a number above 0 only) the tally; the
  // "一覧取得" button. Returns false when nothing was done (no code) or the scan was cancelled.
  bool ListRaceHistory(std::string_view code, const RaceHistoryFilter& filter, Progress& progress);

  // Lists the runs of `code` (trimmed; compared with the SE line's KisyuCode / ChokyosiCode trimmed) from
  // the SE day files of every month of the filter's years, sorted by date, course code and race number,
  // all descending. The progress bar runs over the day files; progress.Pump() runs between months, files
  // and lines, and progress.Cancelled() stops the scan: the grid is then emptied, count_text is "--" and
  // the result false. A to-year before the from-year reads no file.
  bool ScanRaceHistory(std::string_view code, const RaceHistoryFilter& filter, Progress& progress);
  // Adds the listed runs of one SE day file. Returns at once when the scan is cancelled.
  void ScanResultFile(const std::string& path, std::string_view code, const RaceHistoryFilter& filter,
                      Progress& progress);
  // Counts the 着 cells of the data rows into `tally`: 消 and 除 are no start, 止 and 失 a start and out,
  // 1 to 3 placed, larger numbers out, anything else no start. Without a start: "***", "****" and "*.***".
  void TallyRaceHistory();
  // Empties the eight tally labels (a scan starts).
  void ClearTally();
  // Empties every data cell (the window's close).
  void ClearRows();

  // Sets the hand-over variables of what a double-click on data cell (col, row) opens and names its window.
  // The caller has set OpenerTop and OpenerLeft. The other person opens only when the store knows them.
  // FileError when a master file exists but cannot be read.
  RaceHistoryOpen OpenFromCell(int col, int row) const;
  // The popup of a right-click on a data row in columns 0 to 4; empty race_key otherwise.
  RaceHistoryPopupTarget PopupTarget(int col, int row) const;

  // One SE line as the grid row it is listed as (28 cells), with `ra_line` its race's RA line ("" when
  // missing). Exposed for tests.
  static std::vector<std::string> RowCells(std::string_view se_line, std::string_view ra_line);

 private:
  // The filter as the numbers each line is tested against.
  struct Bounds {
    int from_date = 0, to_date = 0;
    int course_lo = 1, course_hi = 10;        // "全場": the ten JRA courses
    int distance_lo = 1000, distance_hi = 5000;  // "全距離"
    bool turf = true, dirt = true;
  };
  static Bounds ReadBounds(const RaceHistoryFilter& filter);
  bool Passes(std::string_view line, std::string_view code, const Bounds& bounds) const;

  PersonKind kind_;
};

// A tenths value written with one decimal ("35.6"; "--.-" when the value is below 1).
std::string TenthsOneDecimal(int tenths);

}  // namespace kelto
