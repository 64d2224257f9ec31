// The WIN5 window and the WIN5 history over a generated store: the legs with their winners and marks, a
// dead heat written into a stored day, the result lines by the WIN5's state, one history row per winning
// combination, and the fetch of the coming day's WIN5 from the stand-in's real-time file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "acquire/realtime_fetch.h"
#include "acquire/settings_file.h"
#include "figures/compute_options.h"
#include "figures/runner_table.h"
#include "figures/std_time_tables.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "records/win5_day.h"
#include "records/win5_history.h"
#include "store/folders.h"
#include "store/race_kinds.h"
#include "store/runner_kind.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "store/win5_kind.h"
#include "store/window_handover.h"
#include "tests/common/generated_store.h"
#include "tests/common/record_builder.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using test::At;
namespace fs = std::filesystem;

// Stored WF line positions (1-based): DataKubun 1, Year 10, MonthDay 14, RaceInfo 20 + 8 i, YukoHyoInfo
// 77 + 11 i, PayInfo 165 + 29 i. Stored HR line (the record without its id): PayTansyoUmaban1 101,
// PayTansyoUmaban2 114.
constexpr int kWfKubun = 1, kWfYear = 10, kWfMonthDay = 14, kWfRaceInfo = 20, kWfValid = 77, kWfPayInfo = 165;
constexpr int kHrWinner1 = 101, kHrWinner2 = 114;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

// Replaces the stored line `old_line` of `path` by `new_line` (same length).
void ReplaceLine(const std::string& path, const std::string& old_line, const std::string& new_line) {
  std::string content = ReadAll(path);
  const std::size_t at = content.find(old_line);
  ASSERT_NE(at, std::string::npos) << path;
  content.replace(at, old_line.size(), new_line);
  WriteAll(path, content);
}

class Win5Test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    base_ = (fs::temp_directory_path() / ("kelto_win5_" + std::to_string(::getpid()))).string() + "/";
    SourceOptions options;
    options.seed = 11;
    ASSERT_EQ(test::LoadGeneratedStore(base_, options, &summary_), "");
  }
  static void TearDownTestSuite() {
    ResetFolders();
    fs::remove_all(base_);
  }
  void SetUp() override {
    SetFolders(base_ + "program/");
    UpdateMode = "通常"_sj;
    InitStandardTimeTables();
    ResetRunnerTables();
  }
  void TearDown() override {
    ResetRunnerTables();
    ResetComputeSettings();
    ResetStandardTimeTables();
  }

  // The newest stored settled WIN5 day (DataKubun "3" or "7") of the last result year.
  static std::string SettledWfLine() {
    const std::string year = summary_.last_result_day.substr(0, 4);
    const std::string content = ReadAll(WfFilePath(year));
    std::string found;
    for (std::size_t at = 0; at < content.size();) {
      const std::size_t end = content.find("\r\n", at);
      const std::string line = content.substr(at, end - at);
      if (At(line, kWfKubun, 1) == "7" || At(line, kWfKubun, 1) == "3") found = line;
      if (end == std::string::npos) break;
      at = end + 2;
    }
    return found;
  }

  static std::string base_;
  static SourceSummary summary_;
};

std::string Win5Test::base_;
SourceSummary Win5Test::summary_;

TEST_F(Win5Test, SettledDayShowsFiveLegsWithWinnersMarksAndThePayout) {
  const std::string wf = SettledWfLine();
  ASSERT_FALSE(wf.empty());
  ASSERT_EQ(GetWFField(wf, "DataKubun"), At(wf, kWfKubun, 1));
  const std::string day = At(wf, kWfYear, 4) + At(wf, kWfMonthDay, 4);
  Win5OpenDate = day;
  Win5View view;
  view.Open("20000101");
  EXPECT_TRUE(Win5OpenDate.empty());
  EXPECT_EQ(view.lblRDate, day);
  EXPECT_EQ(view.caption, "ＷＩＮ５情報- "_sj + day.substr(0, 4) + "." + day.substr(4, 2) + "." + day.substr(6, 2));
  EXPECT_EQ(view.btnGetWF, At(wf, kWfKubun, 1) != "7");
  const Grid& g = view.stgRcList;
  ASSERT_GE(g.row_count(), 6);
  int legs_with_marks = 0;
  for (int row = 1; row < g.row_count(); ++row) {
    SCOPED_TRACE(row);
    const int leg = StrToIntDef(g.Cell(kW5Leg, row), 0);
    const std::string info = At(wf, kWfRaceInfo + 8 * (leg - 1), 8);
    EXPECT_EQ(g.Cell(kW5JyoCD, row), info.substr(0, 2));
    EXPECT_EQ(g.Cell(kW5RaceNum, row), info.substr(6, 2));
    EXPECT_EQ(g.Cell(kW5RaceKey, row), day + info.substr(0, 2) + info.substr(6, 2));
    EXPECT_FALSE(g.Cell(kW5Umaban, row).empty());
    EXPECT_FALSE(g.Cell(kW5Bamei, row).empty());
    if (!g.Cell(kW5Honmei, row).empty()) ++legs_with_marks;
  }
  EXPECT_GT(legs_with_marks, 0);
  // Set B is left empty after the last leg.
  for (const auto& column : OtherCardValues)
    for (const std::string& cell : column) EXPECT_EQ(cell, "");
  ASSERT_FALSE(view.lstResult.empty());
  const auto first_result = std::find(view.lstResult.begin(), view.lstResult.end(), "[ＷＩＮ５結果]"_sj);
  ASSERT_NE(first_result, view.lstResult.end());
  const std::string combination = Win5CombinationText(At(wf, kWfPayInfo, 10));
  ASSERT_NE(first_result + 1, view.lstResult.end());
  EXPECT_NE(first_result[1].find(combination), std::string::npos) << first_result[1];
  // A settled leg's name opens its result; a winner's name the horse window.
  EXPECT_EQ(view.OpenFromCell(kW5RaceName, 1).form_name, "TfrResult");
  EXPECT_EQ(ResultOpenKind, "過去"_sj);
  EXPECT_EQ(ResultOpenRaceKey, g.Cell(kW5RaceKey, 1));
  EXPECT_EQ(view.OpenFromCell(kW5Bamei, 1).form_name, "TfrUmaRes");
  EXPECT_EQ(HorseOpenKettoNum, g.Cell(kW5KettoNum, 1));
  EXPECT_EQ(HorseOpenKind, "結果"_sj);
  EXPECT_EQ(view.PopupFor(kW5RaceName, 1).first, g.Cell(kW5RaceKey, 1));
  EXPECT_EQ(view.PopupFor(kW5Bamei, 1).first, "");
  // The winning mark is drawn on #FFDEAD.
  for (int row = 1; row < g.row_count(); ++row)
    for (int col = kW5Honmei; col <= kW5Renka; ++col)
      if (!g.Cell(col, row).empty() && g.Cell(col, row) == g.Cell(kW5Umaban, row)) {
        EXPECT_EQ(g.draw_rule(g, col, row).background, 0xFFDEADu);
      }
}

TEST_F(Win5Test, DeadHeatInLegThreeGivesTwoRowsAndStateTwoCountsTheLegOnce) {
  const std::string wf = SettledWfLine();
  ASSERT_FALSE(wf.empty());
  const std::string year = At(wf, kWfYear, 4), month_day = At(wf, kWfMonthDay, 4);
  const std::string info = At(wf, kWfRaceInfo + 16, 8);
  const std::string jyo = info.substr(0, 2), race = info.substr(6, 2);
  const std::string hr = FindHRRecord(year, month_day, jyo, race);
  ASSERT_FALSE(hr.empty());
  ASSERT_EQ(At(hr, kHrWinner1, 2), GetHRField(hr, "PayTansyoUmaban1"));
  // The runner placed second shares the win.
  std::string second;
  for (int umaban = 1; umaban <= 18 && second.empty(); ++umaban) {
    const std::string se = FindSERecordByUmaban(year, month_day, jyo, race, test::Digits(umaban, 2));
    if (StrToIntDef(Trim(GetSEField(se, "KakuteiJyuni")), 0) == 2) second = test::Digits(umaban, 2);
  }
  ASSERT_FALSE(second.empty());
  std::string dead_heat = hr;
  test::Put(dead_heat, kHrWinner2, second);
  ReplaceLine(HrFilePath(year, month_day), hr, dead_heat);
  // The WIN5 still running after leg 3: state "2", two combinations alive.
  std::string running = wf;
  test::Put(running, kWfKubun, "2");
  ReplaceLine(WfFilePath(year), wf, running);

  Win5OpenDate = year + month_day;
  Win5View view;
  view.Open("");
  ReplaceLine(HrFilePath(year, month_day), dead_heat, hr);
  ReplaceLine(WfFilePath(year), running, wf);

  const Grid& g = view.stgRcList;
  ASSERT_EQ(g.row_count(), 7);
  const std::vector<std::string> legs = {"1", "2", "3", "3", "4", "5"};
  for (int row = 1; row <= 6; ++row) EXPECT_EQ(g.Cell(kW5Leg, row), legs[row - 1]) << row;
  EXPECT_EQ(g.Cell(kW5Umaban, 3), Trim(At(hr, kHrWinner1, 2)));
  EXPECT_EQ(g.Cell(kW5Umaban, 4), second);
  EXPECT_NE(g.Cell(kW5Bamei, 3), g.Cell(kW5Bamei, 4));
  EXPECT_FALSE(g.Cell(kW5Bamei, 4).empty());
  for (int col : {kW5Course, kW5JyoCD, kW5RaceNum, kW5StartTime, kW5RaceName, kW5Valid, kW5Honmei, kW5RaceKey})
    EXPECT_EQ(g.Cell(col, 4), g.Cell(col, 3)) << col;
  int valid_legs = 0;
  for (int leg = 0; leg < 5; ++leg) valid_legs += StrToInt64Def(Trim(At(wf, kWfValid + 11 * leg, 11)), 0) > 0;
  ASSERT_FALSE(view.lstResult.empty());
  const auto count_line = std::find(view.lstResult.begin(), view.lstResult.end(),
                                    "[対象"_sj + IntToStr(valid_legs) + "レース確定]"_sj);
  ASSERT_NE(count_line, view.lstResult.end());
  EXPECT_EQ(count_line[1], "馬番："_sj + Win5CombinationText(At(wf, kWfPayInfo, 10)));
  EXPECT_TRUE(view.btnGetWF);
}

TEST_F(Win5Test, DayWithoutWin5ShowsFiveBareLegs) {
  Win5OpenDate = "19990103";
  Win5View view;
  view.Open("");
  const Grid& g = view.stgRcList;
  ASSERT_EQ(g.row_count(), 6);
  for (int row = 1; row <= 5; ++row) {
    EXPECT_EQ(g.Cell(kW5Leg, row), IntToStr(row));
    EXPECT_EQ(g.Cell(kW5RaceName, row), "");
  }
  EXPECT_EQ(view.stxtWF_Hyo, "--");
  EXPECT_TRUE(view.lstResult.empty());
  EXPECT_TRUE(view.btnGetWF);
  EXPECT_EQ(view.OpenFromCell(kW5RaceName, 1).form_name, "");
}

TEST(Win5Combination, NumbersWithoutLeadingZeroRightAligned) {
  EXPECT_EQ(Win5CombinationText("0103110705"), " 1- 3-11- 7- 5");
  EXPECT_EQ(Win5CombinationText("1816141210"), "18-16-14-12-10");
}

TEST_F(Win5Test, FetchStoresTheComingDaysWin5AndReloadsCardsOfTheLegs) {
  const std::string day = summary_.coming_race_day;
  const std::string year = day.substr(0, 4), month_day = day.substr(4, 4);
  if (!fs::exists(base_ + "src/realtime/0B51/" + day + ".txt")) GTEST_SKIP() << "the coming day holds no WIN5";
  // The stored WF line of the day (from the setup) is taken out, so the fetch alone brings it back.
  const std::string stored = FindWFRecord(year, month_day);
  if (!stored.empty()) ReplaceLine(WfFilePath(year), stored + "\r\n", "");
  ASSERT_EQ(FindWFRecord(year, month_day), "");

  LocalJVLink link(AppDir);
  link.SetSourceFolder(base_ + "src");
  ASSERT_EQ(link.Initialize("KELTO2TEST"), 0);
  RealtimeFetch fetch{link, [](const std::string&, MessageIcon) {}, [] {}};
  Win5OpenDate = day;
  Win5View view;
  view.Open("");
  std::vector<std::string> reloaded;
  view.FetchDay(fetch, UpdateMode, [&](const CardRaceKey& race) { reloaded.push_back(race.Text()); });
  const std::string wf = FindWFRecord(year, month_day);
  ASSERT_FALSE(wf.empty());
  EXPECT_FALSE(view.stgRcList.Cell(kW5RaceName, 1).empty());
  std::vector<std::string> opens;
  for (const auto& call : link.CallsNamed("OpenRealtime")) opens.push_back(call.args);
  ASSERT_GE(opens.size(), 2u);
  // Before the fetch the grid knew no legs: only the changes and the WIN5 were asked for.
  EXPECT_EQ(opens, (std::vector<std::string>{"0B14 " + day, "0B51 " + day}));
  EXPECT_TRUE(reloaded.empty());

  // A second fetch knows the legs and reloads the cards of each unfinished one.
  reloaded.clear();
  view.FetchDay(fetch, UpdateMode, [&](const CardRaceKey& race) { reloaded.push_back(race.Text()); });
  ASSERT_FALSE(reloaded.empty());
  EXPECT_EQ(reloaded.front(), view.stgRcList.Cell(kW5RaceKey, 1));
  for (int row = 1; row < view.stgRcList.row_count(); ++row) EXPECT_NE(view.stgRcList.Cell(kW5Honmei, row), "") << row;

  // Under "禁止" the changes and the WIN5 are still fetched and the cards still reloaded, but no results
  // and no odds.
  link.ClearCallLog();
  reloaded.clear();
  view.FetchDay(fetch, "禁止"_sj, [&](const CardRaceKey& race) { reloaded.push_back(race.Text()); });
  opens.clear();
  for (const auto& call : link.CallsNamed("OpenRealtime")) opens.push_back(call.args);
  EXPECT_EQ(opens, (std::vector<std::string>{"0B14 " + day, "0B51 " + day}));
  EXPECT_FALSE(reloaded.empty());

  // A double-click on a running leg's name opens its race card on the day, course and race.
  const Win5Open card = view.OpenFromCell(kW5RaceName, 1);
  EXPECT_EQ(card.form_name, "frmMain");
  EXPECT_TRUE(card.lock_others);
  EXPECT_EQ(GotoCardDate, day);
  EXPECT_EQ(GotoCardJyoCD, view.stgRcList.Cell(kW5JyoCD, 1));
  EXPECT_EQ(GotoCardRaceNum, view.stgRcList.Cell(kW5RaceNum, 1));
  EXPECT_FALSE(CardFromRaceList);
}

// ---- the history ----------------------------------------------------------------------------------------

TEST_F(Win5Test, HistoryGivesOneRowPerCombinationNewestDayFirst) {
  Win5History history;
  history.ListWin5Years();
  ASSERT_FALSE(history.cboYear.empty());
  EXPECT_TRUE(std::is_sorted(history.cboYear.rbegin(), history.cboYear.rend()));
  const std::string wf = SettledWfLine();
  const std::string year = At(wf, kWfYear, 4), month_day = At(wf, kWfMonthDay, 4);
  // The settled day gets a second winning combination (a dead heat in leg 3) that won nothing.
  std::string two = wf;
  std::string second = At(wf, kWfPayInfo, 29);
  second.replace(4, 2, "99");
  second.replace(10, 19, std::string(9, '0') + std::string(10, '0'));
  test::Put(two, kWfPayInfo + 29, second);
  ReplaceLine(WfFilePath(year), wf, two);
  ASSERT_TRUE(history.FillWin5History(year));
  ReplaceLine(WfFilePath(year), two, wf);

  const Grid& g = history.stgWFList;
  std::vector<int> rows_of_day;
  for (int row = 1; row < g.row_count(); ++row) {
    if (row > 1) {
      EXPECT_GE(g.Cell(kWhDateKey, row - 1), g.Cell(kWhDateKey, row)) << row;
    }
    if (g.Cell(kWhDateKey, row) == year + month_day) rows_of_day.push_back(row);
  }
  ASSERT_EQ(rows_of_day.size(), 2u);
  const int a = rows_of_day[0], b = rows_of_day[1];
  EXPECT_EQ(g.Cell(kWhCombination, a), Win5CombinationText(At(wf, kWfPayInfo, 10)));
  EXPECT_EQ(g.Cell(kWhCombination, b), Win5CombinationText(second));
  EXPECT_EQ(g.Cell(kWhPayout, b), "0円"_sj);
  EXPECT_EQ(g.Cell(kWhTickets, b), "0票"_sj);
  EXPECT_EQ(g.Cell(kWhSales, a), g.Cell(kWhSales, b));
  EXPECT_EQ(g.Cell(kWhCarryOver, a), g.Cell(kWhCarryOver, b));
  EXPECT_EQ(g.Cell(kWhPayoutKey, a), IntToStr(StrToInt64Def(At(wf, kWfPayInfo + 10, 9), 0)));
  // Horse 99 of leg 3 has no runner line: popularity 0.
  EXPECT_EQ(Copy(g.Cell(kWhNinkiDigits, b), 5, 2), "00");
  EXPECT_EQ(g.Cell(kWhLeg1Key + 4, a), year + month_day + At(wf, kWfRaceInfo + 16, 2) + At(wf, kWfRaceInfo + 22, 2));
  EXPECT_EQ(history.sort.col, kWhDate);
  EXPECT_FALSE(history.sort.ascending);

  // 払戻金 sorts by the amount: a new column descending first, then reversed.
  history.SortByColumn(kWhPayout);
  EXPECT_FALSE(history.sort.ascending);
  for (int row = 2; row < g.row_count(); ++row)
    EXPECT_GE(StrToInt64Def(g.Cell(kWhPayoutKey, row - 1), 0), StrToInt64Def(g.Cell(kWhPayoutKey, row), 0));
  history.SortByColumn(kWhPayout);
  EXPECT_TRUE(history.sort.ascending);
  EXPECT_EQ(g.Cell(kWhPayoutKey, 1), "0");
  // 単勝人気: by the sum, equal sums by the popularities leg by leg.
  history.SortByColumn(kWhNinki);
  for (int row = 2; row < g.row_count(); ++row) {
    const int before = StrToIntDef(g.Cell(kWhNinkiSum, row - 1), 0), now = StrToIntDef(g.Cell(kWhNinkiSum, row), 0);
    EXPECT_GE(before, now);
    if (before == now) {
      EXPECT_GE(g.Cell(kWhNinkiDigits, row - 1), g.Cell(kWhNinkiDigits, row));
    }
  }

  // A double-click on a day's cell opens its WIN5 window; on a leg's name the leg's result.
  EXPECT_EQ(history.OpenFromCell(kWhPayout, 1).form_name, "TfrWinF");
  EXPECT_EQ(Win5OpenDate, g.Cell(kWhDateKey, 1));
  Win5OpenDate.clear();
  EXPECT_EQ(history.OpenFromCell(kWhLeg1Name + 2, 1).form_name, "TfrResult");
  EXPECT_EQ(ResultOpenRaceKey, g.Cell(kWhLeg1Key + 2, 1));
  EXPECT_EQ(history.PopupFor(kWhLeg1Name, 1).first, g.Cell(kWhLeg1Key, 1));
}

TEST_F(Win5Test, HistoryOfAYearWithoutFileShowsOneEmptyRow) {
  Win5History history;
  EXPECT_FALSE(history.FillWin5History("1901"));
  ASSERT_EQ(history.stgWFList.row_count(), 2);
  EXPECT_EQ(history.stgWFList.Cell(kWhDate, 1), "");
  EXPECT_EQ(history.OpenFromCell(kWhDate, 1).form_name, "");
}

}  // namespace
}  // namespace kelto
