#pragma once
// A fresh store per test for the past-run analysis and the aptitude marks: races, runners and horses are
// taken in through the store writers from records built by hand (a buffer of spaces with the fields written
// at the record positions given here), track variants through the variant writer, CK lines written whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "figures/compute_options.h"
#include "figures/runner_table.h"
#include "figures/std_time_tables.h"
#include "figures/track_variant.h"
#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/horse_master.h"
#include "store/race_kinds.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "store/store_paths.h"
#include "store/window_handover.h"
#include "tests/store/store_test_support.h"

namespace kelto::pastrun_test {

namespace fs = std::filesystem;
using namespace kelto::literals;
using test::BlankRecord;
using test::Put;
using test::PutRaceKey;

// A race as its RA record says it (record positions = stored-line positions + 2).
struct Race {
  std::string year = "2024", month_day = "0428", jyo = "05", race = "11";
  std::string track = "11";   // TrackCD: 10-22 turf, 23-29 dirt, 51-59 jumps
  std::string kyori = "1600";
  std::string syubetu = "13", jyoken5 = "005", grade = "", kigo = "A00", jyuryo = "3";
  std::string name = "Test";  // Ryakusyo6
  std::string turf_going = "1", dirt_going = "2";
};

inline void StoreRace(const Race& r) {
  std::string s = BlankRecord("RA", 1272);
  PutRaceKey(s, "7", "20240101", r.year, r.month_day, r.jyo, "01", "01", r.race);
  Put(s, 593, r.name);      // Ryakusyo6
  Put(s, 615, r.grade);     // GradeCD
  Put(s, 617, r.syubetu);   // SyubetuCD
  Put(s, 619, r.kigo);      // KigoCD
  Put(s, 622, r.jyuryo);    // JyuryoCD
  Put(s, 635, r.jyoken5);   // JyokenCD5
  Put(s, 698, r.kyori);     // Kyori
  Put(s, 706, r.track);     // TrackCD
  Put(s, 889, r.turf_going);  // SibaBabaCD
  Put(s, 890, r.dirt_going);  // DirtBabaCD
  RecordRA = s;
  StoreRARecord(r.jyo);
}

// A runner line as its SE record says it.
struct Run {
  std::string kubun = "7";
  std::string year = "2024", month_day = "0428", jyo = "05", race = "11";
  std::string umaban = "01";
  std::string ketto = "2020100001";
  std::string name = "Horse";
  std::string sex = "1";
  std::string futan = "550";
  std::string kisyu = "01001";
  std::string weight = "480";  // BaTaijyu
  std::string ijyo = "0";
  std::string nyusen = "01", kakutei = "01";
  std::string time = "1342";
  std::string corners[3] = {"03", "03", "02"};  // Jyuni2c .. Jyuni4c
  std::string l3f = "340";
  std::string time_diff = "-001";
  std::string style = "2";  // KyakusituKubun
  bool kubun_b = false;     // an overseas run: DataKubun "B"
};

inline void StoreRun(const Run& r) {
  std::string s = BlankRecord("SE", 555);
  PutRaceKey(s, r.kubun_b ? "B" : r.kubun, "20240101", r.year, r.month_day, r.jyo, "01", "01", r.race);
  Put(s, 29, r.umaban);
  Put(s, 31, r.ketto);
  Put(s, 41, r.name);
  Put(s, 79, r.sex);
  Put(s, 289, r.futan);
  Put(s, 297, r.kisyu);
  Put(s, 325, r.weight);
  Put(s, 332, r.ijyo);
  Put(s, 333, r.nyusen);
  Put(s, 335, r.kakutei);
  Put(s, 339, r.time);
  Put(s, 354, r.corners[0]);
  Put(s, 356, r.corners[1]);
  Put(s, 358, r.corners[2]);
  Put(s, 391, r.l3f);
  Put(s, 532, r.time_diff);
  Put(s, 553, r.style);
  RecordSE = s;
  StoreSERecord(r.jyo);
}

// The horse's master line (name and sex); the race index is written by the runner writer.
inline void StoreHorse(const std::string& ketto, const std::string& name, const std::string& sex) {
  std::string s = BlankRecord("UM", 1609);
  Put(s, 3, "1");
  Put(s, 12, ketto);
  Put(s, 47, name);
  Put(s, 201, sex);  // SexCD
  RecordUM = s;
  StoreUMRecord();
}

// Both track variants of a JRA race, surface letter after them ("+00 +00 T").
inline void StoreVariant(const Race& r, const std::string& text) {
  WriteTrackVariant(r.year, r.month_day, r.jyo, r.race, text);
}

class PastRunStoreTest : public test::StoreFolderTest {
 protected:
  PastRunStoreTest() : StoreFolderTest("kelto_pastrun_", /*data_tree=*/true) {}
  void SetUp() override {
    StoreFolderTest::SetUp();
    InitStandardTimeTables();
    ResetComputeSettings();
    // One point a kilogram, no distance multiplier: figures are standard minus time plus 90.
    WeightPerKg = 1.0f;
    UseDistanceMultiplier = false;
    TrackVariantCsvPath = (root_ / "babadif.csv").string();
    ResetRunnerTables();
    CardFromLocalSearch = false;
  }
  void TearDown() override {
    ResetRunnerTables();
    ResetComputeSettings();
    ResetStandardTimeTables();
    CardFromLocalSearch = false;
    StoreFolderTest::TearDown();
  }

  // The local track-variant table: one line per day and course laid out like a BB line.
  void WriteLocalVariants(const std::vector<std::string>& lines) {
    std::ofstream out(TrackVariantCsvPath, std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
  }
};

}  // namespace kelto::pastrun_test
