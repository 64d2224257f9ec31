// The identity of the back-test over the demo store (identity_store.h): the window's eight grids, its totals
// and the orders its heading clicks give, after runs with the program's marks (the whole store, and narrower
// criteria with the other bet types) and with the user's stored marks, as the back-test window runs them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/backtest.h"
#include "export/backtest_results.h"
#include "figures/std_time_tables.h"
#include "platform/base/progress.h"
#include "platform/text/sj.h"
#include "store/text_helpers.h"
#include "tests/identity/identity_dump.h"
#include "tests/identity/identity_store.h"

namespace kelto::identity {
namespace {

using namespace kelto::literals;

class BacktestIdentityTest : public IdentityTest {
 protected:
  // A run as the window's start button makes it: the grids cleared for the bet, the run, its result taken.
  void Run(const BacktestCriteria& criteria) {
    ASSERT_EQ(BacktestCriteriaWarning(criteria), "");
    window_.ClearResults(criteria.bet);
    SilentProgress progress;
    BacktestResult result = RunBacktest(criteria, progress);
    ASSERT_EQ(result.outcome, BacktestOutcome::kCompleted);
    window_.TakeResult(std::move(result));
  }

  void WriteWindow(Dump& dump) const {
    const BacktestFigures& f = window_.figures;
    dump.Fields("figures", {f.races, f.predicted_races, f.hits, f.hit_rate, f.axis_rate, f.stake, f.payout,
                            f.return_rate, f.top_payout, f.axis_rate_caption});
    dump.Field("csv", window_.csv_enabled ? "1" : "0");
    for (int tab = 0; tab < kBacktestTabCount; ++tab)
      dump.WriteGrid("tab " + IntToStr(tab), window_.grids[static_cast<std::size_t>(tab)]);
  }

  BacktestWindow window_;
};

BacktestCriteria WholeStore() {
  BacktestCriteria c;
  c.from_date = "20230101";
  c.to_date = "20241231";
  return c;
}

TEST_F(BacktestIdentityTest, ProgramMarksOverTheWholeStore) {
  Run(WholeStore());
  EXPECT_GT(StrToIntDef(window_.figures.predicted_races, 0), 5000);
  EXPECT_GT(StrToIntDef(window_.figures.hits, 0), 100);
  Dump dump;
  WriteWindow(dump);
  ExpectSameAsGolden("export.backtest.program", dump);

  Dump sorted;
  for (int tab = 0; tab < kBacktestTabCount; ++tab) {
    const auto t = static_cast<BacktestTab>(tab);
    const auto click = [this, t](int col) { window_.SortByColumn(t, col); };
    const auto state = [this, t] {
      const ListSort& s = window_.sort_state(t);
      return IntToStr(s.col) + " " + (s.ascending ? "1" : "0");
    };
    sorted.WriteSortOrders("tab " + IntToStr(tab), window_.grid(t), click, state);
  }
  ExpectSameAsGolden("export.backtest.program.sorted", sorted);
}

TEST_F(BacktestIdentityTest, ProgramMarksUnderNarrowerCriteriaAndOtherBets) {
  BacktestCriteria trio = WholeStore();
  trio.bet = BetKind::kTrio;
  trio.from_date = "20240101";
  trio.course = "関東"_sj;
  trio.race_num_from = 9;
  trio.runners_from = 10;
  trio.conditions.shinba = trio.conditions.misyori = false;
  trio.conditions.jump = false;

  BacktestCriteria win = WholeStore();
  win.bet = BetKind::kWin;
  win.from_date = "20230401";
  win.to_date = "20230930";
  win.course = "東京"_sj;
  win.conditions.dirt = false;
  win.conditions.distance_from = 1400;
  win.conditions.distance_to = 2000;

  BacktestCriteria exacta = WholeStore();
  exacta.bet = BetKind::kExacta;
  exacta.month_from = 3;
  exacta.month_to = 5;
  exacta.race_name = "賞"_sj;
  exacta.conditions.omo = exacta.conditions.furyo = false;
  exacta.conditions.weight_handicap = false;

  const std::vector<std::pair<const char*, BacktestCriteria>> cases = {
      {"trio", trio}, {"win", win}, {"exacta", exacta}};
  for (const auto& [name, criteria] : cases) {
    SCOPED_TRACE(name);
    Run(criteria);
    EXPECT_GT(StrToIntDef(window_.figures.predicted_races, 0), 20);
    EXPECT_GT(StrToIntDef(window_.figures.hits, 0), 0);
    Dump dump;
    WriteWindow(dump);
    ExpectSameAsGolden(std::string("export.backtest.") + name, dump);
  }
}

// The generated store holds no user marks: every race is scored without a ticket, which is what the window
// shows for such a store.
TEST_F(BacktestIdentityTest, UserMarksOverTheWholeStore) {
  BacktestCriteria c = WholeStore();
  c.marks = MarkSource::kUser;
  Run(c);
  EXPECT_GT(StrToIntDef(window_.figures.races, 0), 5000);
  Dump dump;
  WriteWindow(dump);
  ExpectSameAsGolden("export.backtest.user", dump);
}

}  // namespace
}  // namespace kelto::identity
