// The race list's day-wide fetches over the generated coming race day and its real-time files: which
// data-control requests run in which order, which races are passed over, how a failed open of the day's
// changes stops a batch and how the cancel flag ends it after the race in hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "acquire/realtime_fetch.h"
#include "acquire/settings_file.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "racecard/day_fetch.h"
#include "racecard/race_list.h"
#include "store/folders.h"
#include "store/race_queries.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "tests/common/generated_store.h"
#include "tools/setup_load.h"
#include "tools/source_generator.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;

// Loads one generated store for the whole suite, then gives each test its own local JV-Link, a
// race list set to the coming race day and an empty call log. The tests run a day's fetches over
// the list's grid and judge them by the order of real-time opens in that log, the reload callback
// and the returned DayBatchEnd.
class DayFetchGeneratedTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id in the folder name keeps test processes running side by side from loading
    // into, or deleting, each other's store.
    base_ = (fs::temp_directory_path() / ("kelto_dayfetch_source_" + std::to_string(::getpid()))).string() + "/";
    SourceOptions options;
    options.seed = 7;
    ASSERT_EQ(test::LoadGeneratedStore(base_, options, &summary_), "");
  }
  static void TearDownTestSuite() {
    ResetFolders();
    fs::remove_all(base_);
  }
  void SetUp() override {
    SetFolders(base_ + "program/");
    link_ = std::make_unique<LocalJVLink>(AppDir);
    link_->SetSourceFolder(base_ + "src");
    ASSERT_EQ(link_->Initialize("KELTO2TEST"), 0);
    const std::string& ymd = summary_.coming_race_day;
    year_ = ymd.substr(0, 4);
    // "20241222" splits into "2024" and "1222", the two parts the race queries and the batch take;
    // the list's date is read from the same text as 2024, 12, 22.
    month_day_ = ymd.substr(4, 4);
    list_.SetDate({StrToIntDef(year_, 0), StrToIntDef(ymd.substr(4, 2), 0), StrToIntDef(ymd.substr(6, 2), 0)});
    list_.RefreshLists();
    // Row 0 is not a race, so more than two rows means at least two races to fetch.
    ASSERT_GT(list_.stgRcList.row_count(), 2);
    // Cleared after Initialize so that the log holds just the calls a test sets off itself.
    link_->ClearCallLog();
    UpdateMode = "通常"_sj;
  }

  RealtimeFetch Fetch() {
    return RealtimeFetch{*link_, [this](const std::string& text, MessageIcon) { messages_.push_back(text); },
                         [] {}};
  }
  // The real-time opens of the call log: "0B14 20241222", "0B30 202412220501", ...
  std::vector<std::string> Opens() const {
    std::vector<std::string> opens;
    for (const auto& call : link_->CallsNamed("OpenRealtime")) opens.push_back(call.args);
    return opens;
  }
  // Race keys of the data rows with the DataKubun stored now.
  std::vector<std::pair<std::string, std::string>> RacesAndKubun() const {
    std::vector<std::pair<std::string, std::string>> races;
    const Grid& g = list_.stgRcList;
    for (int row = 1; row < g.row_count(); ++row) {
      const std::string jyo = g.Cell(kRcJyoCD, row), race = g.Cell(kRcRaceNum, row);
      // "2024" + "1222" + "05" + "01" gives "202412220501", the same text that follows "0B30 " in
      // the call log, so the two can be compared directly.
      races.emplace_back(year_ + month_day_ + jyo + race, GetRaceDataKubun(year_, month_day_, jyo, race));
    }
    return races;
  }

  static std::string base_;
  static SourceSummary summary_;
  std::unique_ptr<LocalJVLink> link_;
  RaceList list_;
  std::string year_, month_day_;
  std::vector<std::string> messages_;
};

std::string DayFetchGeneratedTest::base_;
SourceSummary DayFetchGeneratedTest::summary_;

TEST_F(DayFetchGeneratedTest, ResultsBatchRunsChangesWeightsThenEachOpenRaceAndWin5Last) {
  // Read before the batch runs: the kubun is looked up in the store, and the expectations must
  // rest on the state the batch started from.
  const auto races = RacesAndKubun();
  const std::string day = year_ + month_day_;
  std::vector<std::string> expected = {"0B14 " + day, "0B11 " + day};
  std::set<std::string> fetched;
  for (const auto& [key, kubun] : races) {
    // Races with these kubun values get no odds request. 6 is in this list but not in the reload
    // count further down, so such a race is reloaded without being fetched.
    if (kubun == "1" || kubun == "6" || kubun == "7" || kubun == "9" || kubun == "A") continue;
    fetched.insert(key);
  }
  // With no open race on the generated day the per-race checks below would compare nothing.
  ASSERT_FALSE(fetched.empty());

  std::vector<std::string> reloaded;
  bool cancel = false;
  SilentProgress progress;
  RealtimeFetch fetch = Fetch();
  const DayBatchEnd end = BatchFetchOddsOrResults(
      fetch, list_.stgRcList, year_, month_day_, true, UpdateMode, progress, cancel,
      [&](const CardRaceKey& race, const std::string&) { reloaded.push_back(race.Text()); });
  EXPECT_EQ(end, DayBatchEnd::kCompleted);

  const std::vector<std::string> opens = Opens();
  ASSERT_GE(opens.size(), 3u);
  EXPECT_EQ(opens[0], expected[0]);
  EXPECT_EQ(opens[1], expected[1]);
  EXPECT_EQ(opens.back(), "0B51 " + day);
  // Per race: the day's results request, then the race's odds; in grid order, only the open races.
  std::vector<std::string> odds_races;
  // Starts after the two day-wide opens and leaves out the last one, WIN5. Opens other than 0B12
  // are passed over; each 0B12 must have an 0B30 right behind it, whose key is kept.
  for (std::size_t i = 2; i + 1 < opens.size(); ++i) {
    if (opens[i].rfind("0B12 ", 0) == 0) {
      ASSERT_LT(i + 1, opens.size());
      EXPECT_EQ(opens[i + 1].substr(0, 5), "0B30 ") << i;
      odds_races.push_back(opens[i + 1].substr(5));
    }
  }
  EXPECT_EQ(std::set<std::string>(odds_races.begin(), odds_races.end()), fetched);
  // The set comparison hides repeats, so the sizes are compared too: a race fetched twice leaves
  // the set equal but makes this list one longer.
  EXPECT_EQ(odds_races.size(), fetched.size());
  // Adds 1 for each race whose kubun is not 1, 7, 9 or A; unlike the fetched set, this includes
  // kubun 6.
  EXPECT_EQ(reloaded.size(), [&] {
    std::size_t n = 0;
    for (const auto& [key, kubun] : races) n += !(kubun == "1" || kubun == "7" || kubun == "9" || kubun == "A");
    return n;
  }());
  EXPECT_EQ(progress.Position(), progress.Max());
}

// Makes the 0B14 open return -201 and expects the batch to end there, with that single open in the
// log and no reload. The day information call then runs over the same grid, where the races are
// still gone through.
TEST_F(DayFetchGeneratedTest, FailedChangesOpenStopsTheBatchBeforeAnyRace) {
  link_->InjectFault(LocalJVLink::Call::kOpenRealtime, "0B14", -201);
  bool cancel = false;
  SilentProgress progress;
  RealtimeFetch fetch = Fetch();
  int reloads = 0;
  EXPECT_EQ(BatchFetchOddsOrResults(fetch, list_.stgRcList, year_, month_day_, false, UpdateMode, progress, cancel,
                                    [&](const CardRaceKey&, const std::string&) { ++reloads; }),
            DayBatchEnd::kStopped);
  EXPECT_EQ(Opens(), std::vector<std::string>{"0B14 " + year_ + month_day_});
  EXPECT_EQ(reloads, 0);
  EXPECT_LT(LastRealtimeOpenResult, -99);

  // The day information goes on to the races (their cancellation checks) but fetches no weights or WIN5.
  link_->ClearCallLog();
  FetchDayInformation(fetch, list_.stgRcList, year_, month_day_, progress,
                      [&](const CardRaceKey&, const std::string&) { ++reloads; });
  const std::vector<std::string> opens = Opens();
  for (const std::string& open : opens) {
    EXPECT_NE(open.substr(0, 4), "0B11");
    EXPECT_NE(open.substr(0, 4), "0B51");
  }
  // The count was still 0 after the stopped batch, so this is the day information call alone: one
  // reload for each race row, row 0 left out.
  EXPECT_EQ(reloads, list_.stgRcList.row_count() - 1);
}

// The reload callback raises the cancel flag itself, which fixes the moment of cancelling without
// threads: the race in hand is finished, no second one is reloaded and WIN5 is not requested. A
// second batch then runs with UpdateMode set to 禁止.
TEST_F(DayFetchGeneratedTest, CancelStopsAfterTheRaceInHandWithoutWin5AndUpdateModeOffFetchesNoRace) {
  bool cancel = false;
  SilentProgress progress;
  RealtimeFetch fetch = Fetch();
  int reloads = 0;
  EXPECT_EQ(BatchFetchOddsOrResults(fetch, list_.stgRcList, year_, month_day_, false, UpdateMode, progress, cancel,
                                    [&](const CardRaceKey&, const std::string&) {
                                      ++reloads;
                                      cancel = true;  // pressed while the first open race is fetched
                                    }),
            DayBatchEnd::kCancelled);
  EXPECT_EQ(reloads, 1);
  for (const std::string& open : Opens()) EXPECT_NE(open.substr(0, 4), "0B51");

  link_->ClearCallLog();
  // The callback above left the flag true; the second batch shares the variable and has to start
  // uncancelled to reach kCompleted.
  cancel = false;
  UpdateMode = "禁止"_sj;
  EXPECT_EQ(BatchFetchOddsOrResults(fetch, list_.stgRcList, year_, month_day_, true, UpdateMode, progress, cancel,
                                    {}),
            DayBatchEnd::kCompleted);
  const std::string day = year_ + month_day_;
  // Comparing the whole log shows that the day-wide requests still run, in order, while no race is
  // opened.
  EXPECT_EQ(Opens(), (std::vector<std::string>{"0B14 " + day, "0B11 " + day, "0B51 " + day}));
  // UpdateMode is a global that outlives this test. A failed EXPECT does not return, so this reset
  // is still reached.
  UpdateMode = "通常"_sj;
}

}  // namespace
}  // namespace kelto

namespace kelto {
namespace {

// Uses a list of its own for the last result day, since the fixture's list stands on the coming
// day. The three day-wide requests still go out, but no race is opened or reloaded.
TEST_F(DayFetchGeneratedTest, DayOfFinalResultsFetchesNothingPerRace) {
  const std::string& ymd = summary_.last_result_day;
  RaceList done;
  done.SetDate({StrToIntDef(ymd.substr(0, 4), 0), StrToIntDef(ymd.substr(4, 2), 0), StrToIntDef(ymd.substr(6, 2), 0)});
  done.RefreshLists();
  ASSERT_GT(done.stgRcList.row_count(), 2);
  bool cancel = false;
  SilentProgress progress;
  RealtimeFetch fetch = Fetch();
  int reloads = 0;
  EXPECT_EQ(BatchFetchOddsOrResults(fetch, done.stgRcList, ymd.substr(0, 4), ymd.substr(4, 4), true, UpdateMode,
                                    progress, cancel, [&](const CardRaceKey&, const std::string&) { ++reloads; }),
            DayBatchEnd::kCompleted);
  EXPECT_EQ(Opens(), (std::vector<std::string>{"0B14 " + ymd, "0B11 " + ymd, "0B51 " + ymd}));
  EXPECT_EQ(reloads, 0);  // DataKubun 7 (and A for the local races): no reload either
}

}  // namespace
}  // namespace kelto
