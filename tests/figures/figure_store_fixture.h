#pragma once
// A small store for the figure and track-variant tests: a fresh folder per test, RA and SE records built
// from blanks with fields at the record positions written below, stored through the store writers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "figures/compute_options.h"
#include "figures/std_time_tables.h"
#include "figures/track_variant.h"
#include "store/race_kinds.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "tests/store/store_test_support.h"

namespace kelto::figure_test {

namespace fs = std::filesystem;
using test::BlankRecord;
using test::Put;
using test::ReadAll;
using test::WriteAll;

// A race as its RA record holds it.
struct Race {
  std::string year = "2023", month_day = "0521", jyo = "05", race_num = "11";
  std::string data_kubun = "7";
  std::string track_cd = "17", kyori = "1600";  // 芝 (17), ダ (24), 障 (51)
  std::string syubetu = "13", jyoken5 = "016", grade = " ", kigo = "A00";
  std::string kaiji = "02", nichiji = "10";
};

// One runner of a race.
struct Runner {
  std::string umaban;
  std::string nyusen;
  std::string kakutei;
  std::string time;
  std::string l3f = "350";
  std::string futan = "550";
  std::string time_diff = "+000";
  std::string data_kubun = "7";
};

inline void PutRaceHeader(std::string& r, const Race& race, std::string_view data_kubun) {
  test::PutRaceKey(r, data_kubun, "20230601", race.year, race.month_day, race.jyo, race.kaiji, race.nichiji,
                   race.race_num);
}

inline void StoreRace(const Race& race) {
  std::string r = BlankRecord("RA", 1272);
  PutRaceHeader(r, race, race.data_kubun);
  Put(r, 615, race.grade);
  Put(r, 617, race.syubetu);
  Put(r, 619, race.kigo);
  Put(r, 635, race.jyoken5);
  Put(r, 698, race.kyori);
  Put(r, 706, race.track_cd);
  ASSERT_TRUE(CopyRecordRA(r, static_cast<int>(r.size())));
  StoreRARecord(race.jyo);
}

inline void StoreRunner(const Race& race, const Runner& runner) {
  std::string r = BlankRecord("SE", 555);
  PutRaceHeader(r, race, runner.data_kubun);
  Put(r, 29, runner.umaban);
  // A distinct horse per race and horse number: the runner key is the race id and KettoNum.
  Put(r, 31, "2019" + race.jyo + race.race_num + runner.umaban);
  Put(r, 289, runner.futan);
  Put(r, 333, runner.nyusen);
  Put(r, 335, runner.kakutei);
  Put(r, 339, runner.time);
  Put(r, 391, runner.l3f);
  Put(r, 532, runner.time_diff);
  ASSERT_TRUE(CopyRecordSE(r, static_cast<int>(r.size())));
  StoreSERecord(race.jyo);
}

inline void StoreRaceWithRunners(const Race& race, const std::vector<Runner>& runners) {
  StoreRace(race);
  for (const Runner& runner : runners) StoreRunner(race, runner);
}

// Three finishers all in `time` with last 3F `l3f`.
inline std::vector<Runner> ThreeAlike(const std::string& time, const std::string& l3f) {
  return {{"01", "01", "01", time, l3f}, {"02", "02", "02", time, l3f}, {"03", "03", "03", time, l3f}};
}

// A fresh store per test: folders set, standard times loaded, options at the values the examples assume
// (1 point per kilogram, distance multiplier on), rebuild state and buffers cleared.
class FigureStore : public test::StoreFolderTest {
 protected:
  FigureStore() : StoreFolderTest("kelto_fig_", /*data_tree=*/false) {}
  void SetUp() override {
    StoreFolderTest::SetUp();
    ResetComputeSettings();
    WeightPerKg = 1.0f;
    UseDistanceMultiplier = true;
    InitStandardTimeTables();
    ResetTrackBuildState();
  }
  void TearDown() override {
    ResetTrackBuildState();
    ResetComputeSettings();
    ResetStandardTimeTables();
    StoreFolderTest::TearDown();
  }
};

}  // namespace kelto::figure_test
