// Every race of the generator's small source, loaded into a store, predicted from the store as the race
// result window does: no race raises an error, each set holds the race's runners, and the larger fields
// that could be evaluated get their marks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "acquire/settings_file.h"
#include "figures/compute_options.h"
#include "figures/predict_stored_race.h"
#include "figures/runner_table.h"
#include "figures/std_time_tables.h"
#include "figures/track_variant.h"
#include "platform/fs/files.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "store/code_tables.h"
#include "store/folders.h"
#include "store/race_kinds.h"
#include "store/race_queries.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "tools/setup_load.h"
#include "tools/source_generator.h"
#include "tests/common/generated_store.h"
#include "tests/common/stored_races.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;

using test::StoredRace;
using test::StoredRaces;

class PredictGeneratedSourceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    base_ = (fs::temp_directory_path() / ("kelto_predict_source_" + std::to_string(::getpid()))).string() + "/";
    SourceOptions options;
    options.seed = 11;
    options.anchor = kFixedSourceAnchor;
    ASSERT_EQ(test::LoadGeneratedStore(base_, options), "");
  }
  static void TearDownTestSuite() {
    ResetFolders();
    fs::remove_all(base_);
  }
  void SetUp() override {
    SetFolders(base_ + "program/");
    InitStandardTimeTables();
    ResetRunnerTables();
  }
  void TearDown() override {
    ResetRunnerTables();
    ResetComputeSettings();
    ResetStandardTimeTables();
  }

  static std::string base_;
};

std::string PredictGeneratedSourceTest::base_;

TEST_F(PredictGeneratedSourceTest, EveryStoredRacePredictsWithoutAnError) {
  const std::vector<StoredRace> races = StoredRaces();
  ASSERT_GT(races.size(), 20u);
  int evaluated = 0, marked = 0;
  for (const StoredRace& r : races) {
    SCOPED_TRACE(r.year + r.month_day + r.jyo_cd + r.race_num);
    ASSERT_NO_THROW(PredictRaceFromStore("frResult", r.year, r.month_day, r.jyo_cd, r.race_num, r.course, r.going,
                                         r.jyoken, r.grade, r.jyuryo, r.syubetu, r.kigo, r.ryakusyo6));
    const int runners = CountRunners(r.year, r.month_day, r.jyo_cd, r.race_num);
    ASSERT_EQ(static_cast<int>(OtherCardValues[0].size()), runners);
    if (runners <= 4) continue;
    ++evaluated;
    // A race is marked when an entry has the figure that opens the marking (key 5 above -100): the horses
    // of a short source rarely have past runs in the store, but newcomer races always do.
    bool gate = false;
    for (std::int32_t key : OtherCardRankKeys[5]) gate = gate || key > -100;
    int favourites = 0;
    for (const std::string& mark : OtherCardValues[0])
      if (mark == "◎"_sj) ++favourites;
    EXPECT_EQ(favourites, gate ? 1 : 0);
    if (favourites > 0) ++marked;
  }
  EXPECT_GT(evaluated, 20);
  EXPECT_GT(marked, 0);
}

TEST_F(PredictGeneratedSourceTest, RaceCardSetPredictsTheSameMarks) {
  const std::vector<StoredRace> races = StoredRaces();
  int compared = 0;
  for (const StoredRace& r : races) {
    if (CountRunners(r.year, r.month_day, r.jyo_cd, r.race_num) < 10) continue;
    PredictRaceFromStore("frResult", r.year, r.month_day, r.jyo_cd, r.race_num, r.course, r.going, r.jyoken,
                         r.grade, r.jyuryo, r.syubetu, r.kigo, r.ryakusyo6);
    PredictRaceFromStore("frmMain", r.year, r.month_day, r.jyo_cd, r.race_num, r.course, r.going, r.jyoken,
                         r.grade, r.jyuryo, r.syubetu, r.kigo, r.ryakusyo6);
    EXPECT_EQ(RaceCardValues[0], OtherCardValues[0]) << r.year << r.month_day << r.jyo_cd << r.race_num;
    EXPECT_EQ(RaceCardRankKeys, OtherCardRankKeys);
    if (++compared == 5) break;
  }
  EXPECT_EQ(compared, 5);
}

}  // namespace
}  // namespace kelto
