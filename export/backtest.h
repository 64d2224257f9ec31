#pragma once
// The back-test: replays the stored JRA races of a period, obtains marks for each kept race (the program's
// own prediction computed afresh from the store, or the user's stored marks), optionally writes them to the
// TARGET mark files, scores them as 100-yen tickets of one bet type against the stored payouts, and builds
// the race table, the run totals and the seven summary tables. Plain logic without widgets; the back-test
// window binds it.
//
// The run uses runner-table set B (caller "frmShkMain") and one read cache over the whole run; nothing of a
// run stays behind but the TARGET lines it wrote.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/backtest_scoring.h"
#include "export/backtest_summary.h"
#include "platform/base/grid.h"
#include "platform/base/progress.h"

namespace kelto {

// Columns of the race table (22 columns; 2, 7, 8, 10 and 17 to 21 are hidden in the window).
enum BacktestRaceColumn {
  kBtDate = 0,         // Year + MonthDay
  kBtCourseName = 1,   // CourseCodeToName(JyoCD)
  kBtJyoCD = 2,
  kBtRaceNum = 3,      // two digits as stored
  kBtRaceName = 4,     // Ryakusyo10 trimmed, else the short class text
  kBtRunners = 5,      // SyussoTosu trimmed
  kBtCourseKey = 6,    // CourseKeyText, e.g. 芝1600
  kBtSurface = 7,      // 芝, ダ, 障 or ""
  kBtDistance = 8,     // characters 3 to 6 of the course key, trimmed
  kBtGoing = 9,        // going text, "--" for an unknown surface
  kBtGoingCode = 10,   // the BabaCD the going came from
  kBtTickets = 11,     // columns 11 to 16: RaceScoreTexts; empty for a race without runner lines
  kBtAxisFinish = 12,
  kBtHit = 13,
  kBtPayout = 14,
  kBtBalance = 15,
  kBtReturnRate = 16,
  kBtAgeLabel = 17,    // ２歳, ３歳, ３上, ４上 or ""
  kBtClassLabel = 18,  // GetClassLabel
  kBtSexCode = 19,     // second character of KigoCD
  kBtJyuryoCD = 20,
  kBtSyubetuCD = 21,
};
inline constexpr int kBacktestRaceColumns = 22;

// Where the marks come from: "CPU" (the program's prediction) or "USR" (the runners' stored marks).
enum class MarkSource { kProgram, kUser };

// The condition check boxes; a race must match one checked box of every group.
struct BacktestConditions {
  // class
  bool shinba = true, misyori = true, c500 = true, c1000 = true, c1600 = true, open = true;
  bool other_graded = true, g3 = true, g2 = true, g1 = true;
  // age
  bool age2 = true, age3 = true, age3up = true, age4up = true;
  // surface, with the distance range (both ends included)
  bool turf = true, dirt = true, jump = true;
  int distance_from = 1000, distance_to = 4500;
  // going
  bool ryo = true, yaya = true, omo = true, furyo = true;
  // sex condition: 牡・牝・セ, 牡・牝, 牝限定, 牡・セ
  bool sex_open = true, sex_colts_fillies = true, sex_fillies = true, sex_colts_geldings = true;
  // weight rule: 馬齢, 定量, 別定, ハンデ
  bool weight_age = true, weight_fixed = true, weight_allowance = true, weight_handicap = true;
};

struct BacktestCriteria {
  std::string from_date, to_date;  // YYYYMMDD
  BetKind bet = BetKind::kQuinella;
  MarkSource marks = MarkSource::kProgram;
  int race_num_from = 1, race_num_to = 12;
  int runners_from = 1, runners_to = 18;
  int month_from = 1, month_to = 12;
  std::string race_name;  // CP932; trimmed by the run; empty = any race
  std::string course;     // CP932: a course name, a course group, 全場 or empty
  BacktestConditions conditions;
  bool write_marks = false;  // write each race's marks into its TARGET mark file
};

// Checks a criteria set before anything runs: "" when it can run, else the warning to show
// ("開始日と終了日を正しく指定してください" for a date pair that is invalid or reversed, then the race-number,
// starter and month ranges).
std::string BacktestCriteriaWarning(const BacktestCriteria& criteria);

// The overall figures as the window shows them.
struct BacktestFigures {
  std::string races, predicted_races, hits, hit_rate, axis_rate, stake, payout, return_rate, top_payout;
  std::string axis_rate_caption;  // ◎印連率, ◎印勝率 or ◎印複率
};

// The caption of the ◎ rate for a bet kind: ◎印連率 (単勝, 馬連), ◎印勝率 (馬単), ◎印複率 (3連複).
std::string AxisRateCaption(BetKind bet);

enum class BacktestOutcome { kRejected, kCompleted, kCancelled };

struct BacktestResult {
  BacktestOutcome outcome = BacktestOutcome::kRejected;
  std::string warning;  // the rejection warning, or "集計が中止されました" after a cancel
  Grid races;           // title row + one row per kept race in date order (one blank row when none)
  std::array<Grid, kSummaryTableCount> summaries;  // in the order of SummaryTable
  std::int64_t race_count = 0;
  BacktestTotals totals;
  BacktestFigures figures;
};

// A whole run. Progress: the text shows the race in hand; Pump runs before every RA line, after the text
// of each kept race and after each race's scoring; Cancelled (reset when the run starts) stops the scan at
// the next RA line or file, after which the rows handled so far are ordered and summarised as usual.
// A course text that is neither a group nor a course keeps no race. A rejected criteria set changes nothing.
// FileError when a store file or a TARGET mark file cannot be read or written.
BacktestResult RunBacktest(const BacktestCriteria& criteria, Progress& progress);

// The RA files of the central courses whose month lies within FromYYYYMM..ToYYYYMM: for each year of the
// range the files of DataDir + "RA/" + year whose name holds yyyymm0 at characters 3 to 9, in name order.
std::vector<std::string> CollectRaceFiles(std::string_view from_yyyymm, std::string_view to_yyyymm);

// The class label of race-table column 18 from the surface (芝, ダ, 障), JyokenCD5 and GradeCD (trimmed).
std::string GetClassLabel(std::string_view surface, std::string_view jyoken_cd5, std::string_view grade_cd);

// The condition boxes applied to one race (all codes trimmed).
bool RaceMatchesConditions(const BacktestConditions& conditions, std::string_view syubetu_cd,
                           std::string_view jyoken_cd5, std::string_view grade_cd, std::string_view course_key,
                           std::string_view going_text, std::string_view kigo_cd, std::string_view jyuryo_cd);

// The title row texts of the race table.
Grid EmptyRaceTable();

}  // namespace kelto
