// The back-test window's logic on the golden run: the column rules of the sorts, the draw rules, what a
// double-click and a right click on the race table hand over, and the CSV of a re-sorted tab.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/backtest_results.h"
#include "platform/fs/files.h"
#include "records/record_time_list.h"
#include "store/window_handover.h"
#include "tests/export/backtest_fixture.h"

namespace kelto {
namespace {

using namespace kelto::literals;

class BacktestWindowTest : public backtest_test::BacktestStoreTest {
 protected:
  void RunGolden(BacktestCriteria criteria = Criteria()) {
    StoreSeason();
    SilentProgress progress;
    window_.TakeResult(RunBacktest(criteria, progress));
  }
  // Column `col` of the data rows, top to bottom.
  std::vector<std::string> Column(BacktestTab tab, int col) {
    std::vector<std::string> out;
    const Grid& g = window_.grid(tab);
    for (int row = 1; row < g.row_count(); ++row) out.push_back(g.Cell(col, row));
    return out;
  }
  // The golden CSV's lines (CR LF kept) in the order of `order` (0 is the header).
  static std::string GoldenLines(const std::string& name, const std::vector<int>& order) {
    const std::string text = test::ReadAll(std::string(KELTO_SOURCE_DIR) + "/tests/export/golden/" + name);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find("\r\n", at);
      lines.push_back(text.substr(at, end - at + 2));
      at = end + 2;
    }
    std::string out;
    for (int i : order) out += lines.at(static_cast<std::size_t>(i));
    return out;
  }

  BacktestWindow window_;
};

TEST_F(BacktestWindowTest, ARunLaysOutTheEightGridsAndResetsTheirSortStates) {
  window_.sort_state(BacktestTab::kCourse) = {9, false};
  RunGolden();
  EXPECT_TRUE(window_.csv_enabled);
  EXPECT_EQ(window_.figures.payout, "40002");
  const Grid& races = window_.grid(BacktestTab::kRaces);
  EXPECT_EQ(races.col_widths, (std::vector<int>{60, 30, -1, 20, 160, 20, 50, -1, -1, 20, -1, 20, 20, 20, 52, 50, 50,
                                                -1, -1, -1, -1, -1}));
  EXPECT_EQ(races.row_heights[0], 18);
  EXPECT_EQ(races.default_row_height, 15);
  EXPECT_EQ(window_.grid(BacktestTab::kYear).col_widths, (std::vector<int>{60, 50, 50, 47, 47, 64, 64, 64, 64, 64}));
  EXPECT_EQ(window_.grid(BacktestTab::kClass).col_widths,
            (std::vector<int>{60, -1, 50, 50, 47, 47, 64, 64, 64, 64, 64}));
  EXPECT_EQ(window_.grid(BacktestTab::kType).col_widths,
            (std::vector<int>{91, -1, 45, 47, 45, 45, 64, 64, 64, 45, 64}));
  for (const ListSort& s : window_.sort_states) {
    EXPECT_EQ(s.col, 0);
    EXPECT_TRUE(s.ascending);
  }
  // A run that keeps no race leaves one empty row and no CSV.
  BacktestCriteria none = Criteria();
  none.course = "札幌"_sj;
  SilentProgress progress;
  window_.TakeResult(RunBacktest(none, progress));
  EXPECT_FALSE(window_.csv_enabled);
  EXPECT_EQ(window_.grid(BacktestTab::kRaces).row_count(), 2);
}

TEST_F(BacktestWindowTest, RaceGridSortsFollowTheirColumnRules) {
  RunGolden();
  // 配当 starts descending; texts that are not numbers count 0 and keep their order.
  window_.SortByColumn(BacktestTab::kRaces, kBtPayout);
  EXPECT_FALSE(window_.sort_state(BacktestTab::kRaces).ascending);
  EXPECT_EQ(Column(BacktestTab::kRaces, kBtRaceNum), (std::vector<std::string>{"05", "11", "01", "04", "06"}));
  window_.SortByColumn(BacktestTab::kRaces, kBtPayout);
  EXPECT_TRUE(window_.sort_state(BacktestTab::kRaces).ascending);
  EXPECT_EQ(Column(BacktestTab::kRaces, kBtRaceNum), (std::vector<std::string>{"01", "04", "06", "11", "05"}));
  // 距離 sorts by the distance as a number; a new text column starts ascending.
  window_.SortByColumn(BacktestTab::kRaces, kBtCourseKey);
  EXPECT_TRUE(window_.sort_state(BacktestTab::kRaces).ascending);
  EXPECT_EQ(Column(BacktestTab::kRaces, kBtRaceNum), (std::vector<std::string>{"01", "05", "06", "11", "04"}));
  // 状 sorts by the going code: 良 1, 稍 2, 重 3 (twice), 不 4.
  window_.SortByColumn(BacktestTab::kRaces, kBtGoing);
  EXPECT_EQ(Column(BacktestTab::kRaces, kBtGoing), (std::vector<std::string>{"良"_sj, "稍"_sj, "重"_sj, "重"_sj,
                                                                              "不"_sj}));
  // 日付 gives date order with the race number breaking ties, in both directions.
  window_.SortByColumn(BacktestTab::kRaces, kBtDate);
  EXPECT_EQ(Column(BacktestTab::kRaces, kBtRaceNum), (std::vector<std::string>{"01", "11", "04", "05", "06"}));
  window_.SortByColumn(BacktestTab::kRaces, kBtDate);
  EXPECT_EQ(Column(BacktestTab::kRaces, kBtRaceNum), (std::vector<std::string>{"06", "05", "04", "11", "01"}));
  // 当 starts descending as the money columns do.
  window_.SortByColumn(BacktestTab::kRaces, kBtHit);
  EXPECT_FALSE(window_.sort_state(BacktestTab::kRaces).ascending);
}

TEST_F(BacktestWindowTest, SortingTheClassTableByItsLabelRestoresTheSlotOrder) {
  RunGolden();
  const std::vector<std::string> slots = Column(BacktestTab::kClass, 0);
  ASSERT_EQ(TrimSpaces(slots.front()), "未勝利"_sj);
  window_.SortByColumn(BacktestTab::kClass, 3);  // 的中数, descending
  EXPECT_FALSE(window_.sort_state(BacktestTab::kClass).ascending);
  EXPECT_NE(Column(BacktestTab::kClass, 0), slots);
  window_.SortByColumn(BacktestTab::kClass, 0);
  EXPECT_TRUE(window_.sort_state(BacktestTab::kClass).ascending);
  EXPECT_EQ(Column(BacktestTab::kClass, 0), slots);
  // The date table's label sorts as text, a new number column starts descending.
  window_.SortByColumn(BacktestTab::kDate, 0);
  EXPECT_FALSE(window_.sort_state(BacktestTab::kDate).ascending);
  EXPECT_EQ(Column(BacktestTab::kDate, 0).front(), "20230105");
  // Other grids keep their own state.
  EXPECT_EQ(window_.sort_state(BacktestTab::kYear).col, 0);
}

TEST_F(BacktestWindowTest, DrawRulesMarkTheSortedColumnAndColourTheBalance) {
  RunGolden();
  const Grid& races = window_.grid(BacktestTab::kRaces);
  ASSERT_TRUE(races.draw_rule);
  EXPECT_EQ(races.draw_rule(races, kBtDate, 1).background, kSortColumnColor);
  EXPECT_NE(races.draw_rule(races, kBtDate, 0).background, kSortColumnColor);
  EXPECT_EQ(races.draw_rule(races, kBtRaceName, 1).background, 0xFFFFFFu);
  struct Case {
    int row;
    std::uint32_t color;
  };
  for (const Case& c : {Case{1, 0xFF0000u}, Case{2, 0x0000FFu}, Case{3, 0x000000u}, Case{5, 0x000000u}}) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(races.draw_rule(races, kBtBalance, c.row).font_color, c.color);
  }
  EXPECT_EQ(races.draw_rule(races, kBtPayout, 1).align, CellStyle::kRight);
  EXPECT_EQ(races.draw_rule(races, kBtHit, 1).align, CellStyle::kCenter);
  EXPECT_EQ(races.draw_rule(races, kBtRaceName, 1).align, CellStyle::kLeft);
  // Summary grids: balance in column 7 (date, year) or 8 (the others); only column 0 left-aligned.
  const Grid& date = window_.grid(BacktestTab::kDate);
  EXPECT_EQ(date.draw_rule(date, 7, 1).font_color, 0x0000FFu);  // 20221225: 3380
  EXPECT_EQ(date.draw_rule(date, 8, 1).font_color, 0x000000u);
  const Grid& course = window_.grid(BacktestTab::kCourse);
  EXPECT_EQ(course.draw_rule(course, 8, 1).font_color, 0x0000FFu);
  EXPECT_EQ(course.draw_rule(course, 8, 3).font_color, 0xFF0000u);  // [中山ダ]: -100
  EXPECT_EQ(course.draw_rule(course, 8, 4).font_color, 0x000000u);
  EXPECT_EQ(course.draw_rule(course, 0, 1).align, CellStyle::kLeft);
  EXPECT_EQ(course.draw_rule(course, 2, 1).align, CellStyle::kRight);
  window_.SortByColumn(BacktestTab::kCourse, 9);
  EXPECT_EQ(course.draw_rule(course, 9, 1).background, kSortColumnColor);
  EXPECT_NE(course.draw_rule(course, 0, 1).background, kSortColumnColor);
}

TEST_F(BacktestWindowTest, RaceRowsHandOverTheResultWindowAndThePopupRace) {
  // The empty placeholder row opens nothing and offers no popup.
  EXPECT_EQ(window_.OpenResultTarget(kBtRaceName, 1), "");
  EXPECT_EQ(window_.MakePopup(kBtDate, 1).race_key, "");
  RunGolden();
  ResultOpenKind.clear();
  EXPECT_EQ(window_.OpenResultTarget(kBtCourseKey, 2), "");
  EXPECT_EQ(window_.OpenResultTarget(kBtRaceName, 0), "");
  EXPECT_EQ(ResultOpenKind, "");
  EXPECT_EQ(window_.OpenResultTarget(kBtRaceName, 2), "TfrResult");
  EXPECT_EQ(ResultOpenKind, "過去2"_sj);
  EXPECT_EQ(ResultOpenRaceKey, "202212250611");

  PopupRaceKey.clear();
  EXPECT_EQ(window_.MakePopup(kBtRunners, 2).race_key, "");  // column 5 and further: no popup
  EXPECT_EQ(window_.MakePopup(kBtRaceName, 0).race_key, "");
  EXPECT_EQ(PopupRaceKey, "");
  const BacktestRacePopup popup = window_.MakePopup(kBtCourseName, 2);
  EXPECT_EQ(popup.race_key, "202212250611");
  EXPECT_EQ(popup.label, "20221225.中山11R.有馬記念"_sj);
  EXPECT_EQ(PopupRaceKey, "202212250611");
  EXPECT_EQ(OpenCardYear, "2022");
  EXPECT_EQ(OpenCardMonthDay, "1225");
  EXPECT_EQ(OpenCardJyoCD, "06");
  EXPECT_EQ(OpenCardRaceNum, "11");
}

TEST_F(BacktestWindowTest, TheCsvOfAReSortedTabFollowsTheGridOrder) {
  RunGolden();
  const std::string path = DataDir + "out.csv";
  window_.SortByColumn(BacktestTab::kCourse, 9);  // 回収率, descending
  window_.WriteCsv(BacktestTab::kCourse, path);
  EXPECT_EQ(test::ReadAll(path), GoldenLines("backtest_course.csv", {0, 2, 1, 3, 4}));
  window_.SortByColumn(BacktestTab::kRaces, kBtPayout);
  window_.WriteCsv(BacktestTab::kRaces, path);
  EXPECT_EQ(test::ReadAll(path), GoldenLines("backtest_races.csv", {0, 4, 2, 1, 3, 5}));
  // A folder that does not exist: FileError, nothing written there.
  EXPECT_THROW(window_.WriteCsv(BacktestTab::kRaces, DataDir + "missing/out.csv"), FileError);
  EXPECT_FALSE(FileExists(DataDir + "missing/out.csv"));
}

}  // namespace
}  // namespace kelto
