// The back-test run over a hand-built store: two months in two years, a dead heat for second, a race without
// a payout line, a four-runner race, a race without runner lines, a jump race whose ◎ did not finish, and
// files and lines the run must leave alone. The run totals and the eight CSV texts are held in golden files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "export/backtest.h"
#include "export/backtest_csv.h"
#include "figures/compute_options.h"
#include "figures/runner_table.h"
#include "figures/std_time_tables.h"
#include "platform/text/sj.h"
#include "store/folders.h"
#include "store/race_kinds.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "tests/export/backtest_fixture.h"
#include "tests/racecard/racecard_test_support.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;
using test::Digits;
using test::Put;

// Takes the back-test from stored races to finished tables. The fixture tests write their races
// first, since the run can only count what it finds in the store, then adjust the criteria where
// needed and pass them to RunBacktest with a progress object. The returned result carries outcome,
// warning, race count, grids and figures, so a test can follow a kept or dropped race through
// them. Reversed ranges need no store and are tested without the fixture.
class BacktestRunTest : public backtest_test::BacktestStoreTest {};

using backtest_test::BacktestRace;
using backtest_test::BacktestRunner;
using backtest_test::ExpectGolden;
using backtest_test::TotalsText;

TEST_F(BacktestRunTest, UserMarksOverTwoMonthsEqualTheGoldenTotalsAndCsvFiles) {
  StoreSeason();
  SilentProgress progress;
  // The unchanged criteria keep five races here, the baseline against which the condition cases
  // further down are counted.
  const BacktestResult r = RunBacktest(Criteria(), progress);
  ASSERT_EQ(r.outcome, BacktestOutcome::kCompleted);
  EXPECT_EQ(r.race_count, 5);
  ExpectGolden("backtest_totals.txt", TotalsText(r));
  // 40002 yen on 400: 10000.5 % keeps five significant digits.
  EXPECT_EQ(r.figures.return_rate, "10001.0");

  ExpectGolden("backtest_races.csv", BacktestCsvText(r.races, BacktestTab::kRaces));
  static const char* const kNames[] = {"date", "year", "month", "course", "class", "distance", "type"};
  // Table t belongs to tab t + 1, the race list having a tab but no summary table: t = 3 pairs
  // summaries[3] with backtest_course.csv and tab 4. The names must stay in table order, and a
  // further table needs its name added, or the loop reads past the array.
  for (int t = 0; t < kSummaryTableCount; ++t)
    ExpectGolden(std::string("backtest_") + kNames[t] + ".csv",
                 BacktestCsvText(r.summaries[static_cast<std::size_t>(t)], static_cast<BacktestTab>(t + 1)));
}

TEST_F(BacktestRunTest, ProgramMarksLeaveTheFourRunnerRaceWithoutTicket) {
  StoreSeason();
  BacktestCriteria c = Criteria();
  c.marks = MarkSource::kProgram;
  SilentProgress progress;
  const BacktestResult r = RunBacktest(c, progress);
  // Six rows are the header and five races: a race without a ticket stays in the list and only its
  // betting cells turn to dashes.
  ASSERT_EQ(r.races.row_count(), 6);
  EXPECT_EQ(r.races.Cell(kBtRaceNum, 1), "01");  // date order: 2022-12-25 race 1 first
  EXPECT_EQ(r.races.Cell(kBtTickets, 1), "--");
  EXPECT_EQ(r.races.Cell(kBtHit, 1), "--");
  EXPECT_EQ(r.races.Cell(kBtAxisFinish, 1), "--");
}

TEST_F(BacktestRunTest, CancelKeepsAndSummarisesTheRacesHandledSoFar) {
  StoreSeason();
  // Cancels at the pump after the first kept race's scoring.
  class CancelAfterRace : public SilentProgress {
   public:
    void Pump() override {
      SilentProgress::Pump();
      // Pumps with an empty text are not counted, because the && stops before the increment.
      // Testing for exactly 2 raises the flag once, at the second pump that shows a text.
      if (!Text().empty() && ++after_text_ == 2) Cancel();
    }
    int after_text_ = 0;
  } progress;
  progress.Cancel();  // a stale flag from an earlier run is cleared when the run starts
  const BacktestResult r = RunBacktest(Criteria(), progress);
  EXPECT_EQ(r.outcome, BacktestOutcome::kCancelled);
  EXPECT_EQ(r.warning, "集計が中止されました"_sj);
  // Cancelling still yields a usable result: the one race handled is in the count, the date table
  // and the figures alike.
  EXPECT_EQ(r.race_count, 1);
  EXPECT_EQ(r.summaries[0].Cell(0, 1), "20221225");
  EXPECT_EQ(r.figures.races, "1");
}

TEST_F(BacktestRunTest, ACourseTextThatNamesNothingKeepsNoRace) {
  StoreSeason();
  // 関東 is the region 中山 lies in, so both keep all five races. A text that matches no course keeps
  // none; it is not treated as "no restriction".
  const std::pair<std::string, int> cases[] = {
      {"中山"_sj, 5}, {"関東"_sj, 5}, {"地６"_sj, 0}, {"中４"_sj, 5}, {"大井競馬"_sj, 0}, {"xx", 0}};
  for (const auto& [course, races] : cases) {
    SCOPED_TRACE(races);
    BacktestCriteria c = Criteria();
    c.course = course;
    SilentProgress progress;
    const BacktestResult r = RunBacktest(c, progress);
    EXPECT_EQ(r.outcome, BacktestOutcome::kCompleted);
    EXPECT_EQ(r.race_count, races);
    // Finding nothing still counts as completed. Each grid checked holds its header and one blank
    // row, and the rates show dashes because there is no stake or race to divide by.
    if (races == 0) {
      EXPECT_EQ(r.races.row_count(), 2);
      EXPECT_EQ(r.summaries[3].row_count(), 2);
      EXPECT_EQ(r.figures.hit_rate, "--.-");
      EXPECT_EQ(r.figures.return_rate, "--.-");
    }
  }
}

TEST_F(BacktestRunTest, ConditionsAndRangesPickTheRaces) {
  StoreSeason();
  struct Case {
    const char* what;
    void (*set)(BacktestCriteria&);
    int races;
  };
  // Each case changes one setting, so the distance from five is the number of races it drops: G1
  // off gives 4, one race lost. Ranges include both ends, which is why equal ends such as race 5
  // to 5 still match.
  const Case cases[] = {
      {"race 5 only", [](BacktestCriteria& c) { c.race_num_from = c.race_num_to = 5; }, 1},
      {"one day", [](BacktestCriteria& c) { c.from_date = c.to_date = "20230105"; }, 3},
      {"January", [](BacktestCriteria& c) { c.month_from = c.month_to = 1; }, 3},
      {"no jump", [](BacktestCriteria& c) { c.conditions.jump = false; }, 4},
      {"heavy going off", [](BacktestCriteria& c) { c.conditions.omo = false; }, 3},
      {"fillies only off", [](BacktestCriteria& c) { c.conditions.sex_fillies = false; }, 4},
      {"half-width name", [](BacktestCriteria& c) { c.race_name = "ｽﾃｰｸｽ"_sj; }, 1},
      {"G1 off", [](BacktestCriteria& c) { c.conditions.g1 = false; }, 4},
      {"at most 5 runners", [](BacktestCriteria& c) { c.runners_to = 5; }, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Fresh criteria for every case keep one change from leaking into the next.
    BacktestCriteria c = Criteria();
    k.set(c);
    SilentProgress progress;
    EXPECT_EQ(RunBacktest(c, progress).race_count, k.races);
  }
}

TEST(BacktestCriteriaTest, ReversedRangesAreRejectedBeforeAnythingRuns) {
  struct Case {
    void (*set)(BacktestCriteria&);
    std::string warning;
  };
  // A to_date of seven digits gets the same warning as a reversed period. Months 2 to 1 are
  // rejected too, not read as a range running over the year's end.
  const Case cases[] = {
      {[](BacktestCriteria& c) { c.from_date = "20230102"; }, "開始日と終了日を正しく指定してください"_sj},
      {[](BacktestCriteria& c) { c.to_date = "2023013"; }, "開始日と終了日を正しく指定してください"_sj},
      {[](BacktestCriteria& c) { c.race_num_from = 6, c.race_num_to = 5; }, "レース番号の範囲を正しく指定してください"_sj},
      {[](BacktestCriteria& c) { c.runners_from = 10, c.runners_to = 9; }, "出走頭数の範囲を正しく指定してください"_sj},
      {[](BacktestCriteria& c) { c.month_from = 2, c.month_to = 1; }, "集計月の範囲を正しく指定してください"_sj},
  };
  for (const Case& k : cases) {
    BacktestCriteria c;
    c.from_date = "20230101";
    c.to_date = "20230101";
    // Equal dates pass before the change is made, so the warning that follows can only come from
    // that one change.
    EXPECT_EQ(BacktestCriteriaWarning(c), "");
    k.set(c);
    SilentProgress progress;
    const BacktestResult r = RunBacktest(c, progress);
    EXPECT_EQ(r.outcome, BacktestOutcome::kRejected);
    EXPECT_EQ(r.warning, k.warning);
  }
}

TEST_F(BacktestRunTest, EveryRunnerLineOfABigFieldTakesPart) {
  BacktestRace big{"7", "2023", "0108", "06", "01", "02", "03", "11", "1800", "13", "A00", "4", "999", " ", "1", "1",
           "大人数"_sj, "26"};
  // The axis ◎ is the last of 26 runners and wins. If reading stopped short of the final line,
  // both the axis finish and the 0126 payout would be lost.
  StoreRace(big, Field(26, {{"26", "01", "0", "◎"_sj}, {"01", "02", "0", "○"_sj}}));
  StorePayouts(big, {{"0126", "000000990"}});
  BacktestCriteria c = Criteria();
  // The upper limit must reach 26 for this field to be kept.
  c.runners_to = 30;
  SilentProgress progress;
  const BacktestResult r = RunBacktest(c, progress);
  ASSERT_EQ(r.race_count, 1);
  EXPECT_EQ(r.races.Cell(kBtAxisFinish, 1), "1");
  EXPECT_EQ(r.races.Cell(kBtPayout, 1), "990");
}

}  // namespace
}  // namespace kelto
