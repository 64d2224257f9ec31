// The read cache cannot change a result: the generator's small source downloaded into a store with the
// cache switched off, with it on, or with it on under a limit small enough to drop everything again and
// again, gives the same files byte for byte; and every stored race predicts the same marks, keys and values
// race by race without a cache, race by race with one, and inside one cache over the whole season.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "acquire/data_download.h"
#include "acquire/data_get.h"
#include "acquire/settings_file.h"
#include "figures/compute_options.h"
#include "figures/predict_stored_race.h"
#include "figures/runner_table.h"
#include "figures/std_time_tables.h"
#include "figures/track_variant.h"
#include "platform/fs/files.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "store/code_tables.h"
#include "store/folders.h"
#include "store/race_kinds.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "tests/common/stored_races.h"
#include "tests/tools/small_source.h"
#include "tools/setup_load.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;

enum class CacheUse { kOff, kOn, kTinyLimit };

const char* Name(CacheUse use) {
  switch (use) {
    case CacheUse::kOff: return "off";
    case CacheUse::kOn: return "on";
    case CacheUse::kTinyLimit: return "tiny";
  }
  return "";
}

// Switches the cache for one piece of a test and back to its defaults after it.
class CacheSwitch {
 public:
  explicit CacheSwitch(CacheUse use) {
    SetReadCacheEnabledForTests(use != CacheUse::kOff);
    SetReadCacheLimitForTests(use == CacheUse::kTinyLimit ? 1024 * 1024 : 0);
  }
  ~CacheSwitch() {
    SetReadCacheEnabledForTests(true);
    SetReadCacheLimitForTests(0);
  }
};

std::string ProgramFolder(const std::string& how, CacheUse use) {
  return (test::Small().root / ("cache_" + how + "_" + Name(use))).string() + "/";
}

void FreshProgram(const std::string& program) {
  fs::remove_all(program);
  fs::create_directories(program);
  SetFolders(program);
  CreateDataTree();
  ResetRecordBuffers();
  ResetDownloadState();
  ResetTrackBuildState();
  ResetSettingsMirrors();
  WriteDefaultSettings();
}

// The tool's load of every request from the first day of the source.
std::string LoadWithTheTool(CacheUse use) {
  const std::string program = ProgramFolder("tool", use);
  FreshProgram(program);
  const CacheSwitch cache(use);
  LocalJVLink link(program);
  link.SetSourceFolder(test::Small().folder);
  link.SetClock("20250101000000");
  EXPECT_EQ(link.Initialize("KELTO2TEST"), 0);
  const SetupLoadResult loaded = LoadSetup(link, "19860101");
  EXPECT_TRUE(loaded.ok) << loaded.error;
  return program;
}

// The download dialog's setup, track variants included, from the first race day of the source.
std::string LoadWithTheDialog(CacheUse use) {
  const std::string program = ProgramFolder("dialog", use);
  FreshProgram(program);
  const CacheSwitch cache(use);
  LocalJVLink link(program);
  link.SetSourceFolder(test::Small().folder);
  link.SetClock("20250101000000");
  EXPECT_EQ(link.Initialize("KELTO2TEST"), 0);
  std::string last_message;
  DataGetForm form(link);
  form.outside.message = [&last_message](const std::string& text, MessageIcon) { last_message = text; };
  form.FormCreate();
  form.start_date = test::Small().summary.first_race_day;
  form.btnDataAddClick();
  EXPECT_EQ(Cp932ToUtf8(last_message), Cp932ToUtf8("セットアップ処理が完了しました"_sj));
  return program;
}

using test::StoredRace;
using test::StoredRaces;

// Everything a prediction leaves in both runner-table sets.
struct Prediction {
  TRunnerTable values_a, values_b;
  std::vector<std::string> ketto_a, ketto_b, odds_a, odds_b, popularity_a, popularity_b, summaries;
  TRankKeys keys_a, keys_b;
  TPastRunCells past_keys, past_texts, past_notes;

  bool operator==(const Prediction&) const = default;
};

// The race predicted for the race result window and for the race card.
Prediction Predict(const StoredRace& r) {
  for (const char* form : {"frResult", "frmMain"})
    PredictRaceFromStore(form, r.year, r.month_day, r.jyo_cd, r.race_num, r.course, r.going, r.jyoken, r.grade,
                         r.jyuryo, r.syubetu, r.kigo, r.ryakusyo6);
  return Prediction{RaceCardValues,    OtherCardValues,     RaceCardKettoNums,     OtherCardKettoNums,
                    RaceCardOdds,      OtherCardOdds,       RaceCardPopularity,    OtherCardPopularity,
                    RaceCardSummaries, RaceCardRankKeys,    OtherCardRankKeys,     RaceCardPastRunKeys,
                    RaceCardPastRunTexts, RaceCardPastRunNotes};
}

std::vector<Prediction> PredictAll(const std::vector<StoredRace>& races) {
  std::vector<Prediction> out;
  out.reserve(races.size());
  for (const StoredRace& r : races) out.push_back(Predict(r));
  return out;
}

class ReadCacheIdentityTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ResetRunnerTables();
    ResetComputeSettings();
    ResetStandardTimeTables();
    ResetFolders();
  }
};

TEST_F(ReadCacheIdentityTest, TheToolsLoadStoresTheSameBytesWithAndWithoutTheCache) {
  const auto off = test::Snapshot(LoadWithTheTool(CacheUse::kOff) + "data");
  ASSERT_GT(off.size(), 100u);
  // The small limit drops everything many times over and patches kept files between drops; the plain
  // cache is compared on the dialog's setup below.
  const auto with = test::Snapshot(LoadWithTheTool(CacheUse::kTinyLimit) + "data");
  ASSERT_EQ(with.size(), off.size());
  for (const auto& [path, bytes] : off) {
    const auto it = with.find(path);
    ASSERT_NE(it, with.end()) << path;
    EXPECT_TRUE(it->second == bytes) << path;
  }
}

TEST_F(ReadCacheIdentityTest, TheDialogsSetupAndPredictionsAreTheSameWithAndWithoutTheCache) {
  const auto off = test::Snapshot(LoadWithTheDialog(CacheUse::kOff) + "data");
  ASSERT_GT(off.size(), 100u);
  bool variants = false;
  for (const auto& [path, bytes] : off) variants = variants || path.rfind("BB", 0) == 0;
  EXPECT_TRUE(variants) << "the setup built no track variants";
  const std::string program = LoadWithTheDialog(CacheUse::kOn);
  const auto on = test::Snapshot(program + "data");
  ASSERT_EQ(on.size(), off.size());
  for (const auto& [path, bytes] : off) {
    const auto it = on.find(path);
    ASSERT_NE(it, on.end()) << path;
    // The marker of a finished setup holds the clock time the track step ended.
    if (path == "sdmkfin.dat") continue;
    EXPECT_TRUE(it->second == bytes) << path;
  }

  SetFolders(program);
  InitStandardTimeTables();
  const std::vector<StoredRace> races = StoredRaces();
  ASSERT_GT(races.size(), 20u);
  std::vector<Prediction> without;
  {
    const CacheSwitch cache(CacheUse::kOff);
    without = PredictAll(races);
  }
  const std::vector<Prediction> race_by_race = PredictAll(races);
  std::vector<Prediction> one_cache;
  {
    const ScopedReadCache season;
    one_cache = PredictAll(races);
  }
  int marked = 0, with_past_runs = 0;
  for (std::size_t i = 0; i < races.size(); ++i) {
    const StoredRace& r = races[i];
    SCOPED_TRACE(r.year + r.month_day + r.jyo_cd + r.race_num);
    EXPECT_TRUE(race_by_race[i] == without[i]);
    EXPECT_TRUE(one_cache[i] == without[i]);
    for (const std::string& mark : without[i].values_b[0]) marked += mark == "◎"_sj ? 1 : 0;
    for (const std::string& key : without[i].past_keys[kPastRunSlots - 1]) with_past_runs += key.empty() ? 0 : 1;
  }
  // The comparison means something only when the predictions read past runs and gave marks.
  EXPECT_GT(marked, 5);
  EXPECT_GT(with_past_runs, 20);
}

}  // namespace
}  // namespace kelto
