#pragma once
// A fresh store per test for the race card: race, runner and horse records built by hand with the defaults
// its tests assume and taken in through the store's own writers, which also write the horse race index the
// past-run analysis walks.
#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include "figures/compute_options.h"
#include "figures/race_evaluation.h"
#include "figures/runner_table.h"
#include "figures/std_time_tables.h"
#include "figures/track_variant.h"
#include "platform/text/sj.h"
#include "racecard/race_card.h"
#include "store/horse_master.h"
#include "store/text_helpers.h"
#include "tests/racecard/racecard_test_support.h"

namespace kelto::card_test {

namespace fs = std::filesystem;
using namespace kelto::literals;

using test::BlankRecord;
using test::Digits;
using test::Put;

// One RA record (1272 bytes). Defaults: a turf race at 東京 with a start time.
struct CardRace : test::RaRecord {
  CardRace() {
    data_kubun = "2"; make_date = "20230520";
    year = "2023"; month_day = "0528"; jyo = "05"; kaiji = "02"; nichiji = "12"; race = "11";
    grade = " "; syubetu = "12"; kigo = "A00"; jyuryo = "3"; jyoken = "999";
    kyori = "2400"; kyori_before = "0000"; track = "11"; track_before = "00";
    hasso = "1540"; hasso_before = "0000";
    tenko = "1"; siba = "1"; dirt = "1";
  }
};

// One SE record (555 bytes); its race's RA line is stored first.
struct CardRunner : test::SeRecord {
  CardRunner() {
    data_kubun = "2"; make_date = "20230520";
    year = "2023"; month_day = "0528"; jyo = "05"; kaiji = "02"; nichiji = "12"; race = "11";
    waku = "1"; umaban = "01"; ketto = "2020100001";
    sex = "1"; barei = "03"; tozai = "1";
    trainer_code = "01001"; owner = "000001";
    futan = "570"; futan_before = "000";
    jockey_code = "00101"; jockey_code_before = "00000";
    weight = "480"; fugo = "+"; sa = "004";
    ijyo = "0"; kakutei = "00"; time = "0000";
    corners[0] = "  "; corners[1] = "  "; corners[2] = "  ";
    l3f = "000"; time_diff = "    "; odds = "0123"; ninki = "01";
  }
};

// One TK record (21657 bytes) with its nominees; TorokuTosu is their number.
using CardNominee = test::TkNominee;
struct CardRegistration : test::TkRecord {
  CardRegistration() {
    data_kubun = "1"; make_date = "20230515";
    year = "2023"; month_day = "0528"; jyo = "05"; kaiji = "02"; nichiji = "12"; race = "11";
    grade = " "; syubetu = "12"; kigo = "A00"; jyuryo = "3"; jyoken = "999";
    kyori = "2400"; track = "11";
  }
};

// The horse's master line.
inline void StoreHorse(const std::string& ketto, const std::string& name, const std::string& sex,
                       const std::string& owner = "000001") {
  std::string r = BlankRecord("UM", 1609);
  Put(r, 3, "1");
  Put(r, 12, ketto);
  Put(r, 47, name);
  Put(r, 201, sex);
  Put(r, 983, owner);  // BanusiCode
  RecordUM = r;
  StoreUMRecord();
}

// Eighteen horse names.
inline std::string HorseName(int i) {
  static constexpr std::string_view kNames[] = {
      "アカツキ"_sjv, "イナズマ"_sjv, "ウミカゼ"_sjv,   "エンジェル"_sjv, "オーロラ"_sjv, "カガヤキ"_sjv,
      "キセキ"_sjv,   "クモノウエ"_sjv, "ケヤキ"_sjv,   "コハク"_sjv,     "サクラ"_sjv,   "シラユキ"_sjv,
      "スバル"_sjv,   "セイラン"_sjv, "ソヨカゼ"_sjv,   "タイヨウ"_sjv,   "チハヤ"_sjv,   "ツバサ"_sjv,
  };
  return std::string(kNames[(i - 1) % 18]);
}

class RaceCardStoreTest : public test::RaceStoreFolderTest {
 protected:
  RaceCardStoreTest() : RaceStoreFolderTest("kelto_card_") {}
  void SetUp() override {
    RaceStoreFolderTest::SetUp();
    InitStandardTimeTables();
    ResetComputeSettings();
    ResetRunnerTables();
    ResetPaceTexts();
    ResetRaceCardShared();
  }
  void TearDown() override {
    ResetRunnerTables();
    ResetComputeSettings();
    ResetStandardTimeTables();
    ResetRaceCardShared();
    RaceStoreFolderTest::TearDown();
  }

  // A race of `n` runners at the race's course, each horse with one finished run a month earlier at the
  // same course (so the past-run analysis has something to show). Runner i gets horse number i.
  void StoreFullRace(const CardRace& race, int n, bool with_history = true) {
    if (with_history) {
      CardRace before;
      before.data_kubun = "7";
      before.year = race.year;
      before.month_day = "0430";
      before.jyo = race.jyo;
      before.race = "10";
      before.kyori = race.kyori;
      before.track = race.track;
      before.jyoken = "016";
      before.syubetu = "13";
      before.hondai = "";
      before.Store();
      WriteTrackVariant(before.year, before.month_day, before.jyo, before.race,
                        StrToIntDef(before.track, 0) >= 23 ? "+00 +00 D" : "+00 +00 T");
      for (int i = 1; i <= n; ++i) {
        CardRunner run = Runner(race, i);
        run.data_kubun = "7";
        run.month_day = "0430";
        run.race = "10";
        run.kakutei = Digits(i, 2);
        run.time = Digits(2240 + i, 4);  // 2:24.1 and slower
        run.corners[0] = run.kakutei;
        run.corners[1] = run.kakutei;
        run.corners[2] = run.kakutei;
        run.l3f = Digits(340 + i, 3);
        run.time_diff = i == 1 ? std::string("-001") : Digits(std::min(i, 9), 4);
        run.weight = Digits(470 + i, 3);
        run.Store();
      }
    }
    race.Store();
    for (int i = 1; i <= n; ++i) Runner(race, i).Store();
  }

  static CardRunner Runner(const CardRace& race, int i) {
    CardRunner r;
    r.year = race.year;
    r.month_day = race.month_day;
    r.jyo = race.jyo;
    r.race = race.race;
    r.kaiji = race.kaiji;
    r.nichiji = race.nichiji;
    r.umaban = Digits(i, 2);
    r.waku = Digits(std::min((i + 1) / 2, 8), 1);
    r.ketto = Digits(20201, 5) + Digits(i, 5);
    r.bamei = HorseName(i);
    r.sex = i % 3 == 0 ? "2" : "1";
    r.barei = "03";
    r.jockey_code = Digits(100 + i, 5);
    r.jockey = i % 2 ? "ルナール"_sj : "武田"_sj;
    r.trainer = i % 2 ? "国枝栄"_sj : "矢作芳人"_sj;
    r.odds = Digits((100 + i * 17) % 1000, 4);
    r.ninki = Digits(i, 2);
    r.weight = Digits(472 + i, 3);
    return r;
  }
};

}  // namespace kelto::card_test
