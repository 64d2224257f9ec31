// The developer load on a generated source: the setup load, then the hill-training addition, and the
// coming day's real-time results fetched into the loaded store.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "acquire/realtime_fetch.h"
#include "platform/fs/files.h"
#include "platform/jvlink/local_jvlink.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/race_kinds.h"
#include "store/store_frame.h"
#include "tests/tools/small_source.h"
#include "tools/setup_load.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;

// Gives each test its own fresh store: the folder is emptied, the data tree made and the setup
// load run before the test body. The clock is set before the load, so the run doesn't depend on
// the real date. A failed assertion in SetUp keeps the body from running on a half-loaded store.
class DeveloperLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = (test::Small().root / "app_developer").string() + "/";
    fs::remove_all(app_);
    fs::create_directories(app_);
    SetFolders(app_);
    CreateDataTree();
    link_ = std::make_unique<LocalJVLink>(app_);
    link_->SetSourceFolder(test::Small().folder);
    link_->SetClock("20250101000000");
    ASSERT_EQ(link_->Initialize("KELTO2TEST"), 0);
    const SetupLoadResult setup = LoadSetup(*link_, "19860101");
    ASSERT_TRUE(setup.ok) << setup.error;
  }
  void TearDown() override {
    link_.reset();
    ResetFolders();
    fs::remove_all(app_);
  }
  // Gives the first character of the stored race line, or an empty string when the race isn't
  // found, so a missing race fails the comparisons too.
  static std::string DivisionOf(const std::string& race_num) {
    const std::string line = FindRARecord("2024", "1222", main_jyo(), race_num);
    return line.empty() ? "" : line.substr(0, 1);
  }
  static std::string main_jyo() {
    const std::string entries = ReadFileIfExists(test::Small().folder + "RACE/RA20241222.txt").value();
    // The course code of the day's first race record follows id, division, make date and race
    // date: 2 + 1 + 8 + 8 = 19.
    return entries.substr(19, 2);
  }

  std::string app_;
  std::unique_ptr<LocalJVLink> link_;
};

TEST_F(DeveloperLoadTest, HillTrainingFollowsTheSetupLoad) {
  std::vector<std::string> before;
  ListFiles(DataDir + "HC", before, "*.*");
  EXPECT_TRUE(before.empty());
  const HillTrainingLoad hill = LoadHillTraining(*link_, "19860101");
  ASSERT_TRUE(hill.ok) << hill.error;
  EXPECT_GT(hill.files, 0);
  long long lines = 0;
  std::vector<std::string> files;
  ListFiles(DataDir + "HC", files, "*.*");
  // Each stored line takes 58 bytes, so file sizes give the record count; the total must match
  // what the generated source says it holds.
  for (const std::string& f : files) lines += FileSize(f) / 58;
  EXPECT_EQ(lines, test::Small().summary.records.at("HC"));
  EXPECT_EQ(ReadFileIfExists(DataDir + "hcadfin.dat").value_or("").size(), 18u);
}

TEST_F(DeveloperLoadTest, RealtimeResultsOfTheComingDayReachOnlyTheirRace) {
  // Any message the fetch shows fails the test, so the unchanged divisions below can't come from
  // an error that was reported and passed over.
  RealtimeFetch fetch{*link_, [](const std::string& text, MessageIcon) { ADD_FAILURE() << text; }, [] {}};
  // Pins the state before the fetch; without it the "3" below could have come from the setup load.
  ASSERT_EQ(DivisionOf("01"), "2");
  FetchRealtimeResults(fetch, "2024", "1222", main_jyo(), "01");
  EXPECT_EQ(DivisionOf("01"), "3");
  EXPECT_EQ(DivisionOf("02"), "2");  // in the file, but not the race asked for
  EXPECT_FALSE(FindHRRecord("2024", "1222", main_jyo(), "01").empty());
  FetchRealtimeResults(fetch, "2024", "1222", main_jyo(), "05");
  EXPECT_EQ(DivisionOf("05"), "2");  // a final result is the usual download's
  FetchRealtimeCancellation(fetch, "2024", "1222", main_jyo(), "04");
  EXPECT_EQ(DivisionOf("04"), "2");
  EXPECT_EQ(LastRealtimeOpenResult, 0);
}

}  // namespace
}  // namespace kelto
