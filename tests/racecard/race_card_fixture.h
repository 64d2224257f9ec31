#pragma once
// A fresh store per test for the race card: race, runner and horse records built by hand (a record of
// spaces with its fields written at the record positions spelled out below) and taken in through the
// store's own writers, which also write the horse race index the past-run analysis walks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "acquire/settings_file.h"
#include "figures/compute_options.h"
#include "figures/race_evaluation.h"
#include "figures/runner_table.h"
#include "figures/std_time_tables.h"
#include "figures/track_variant.h"
#include "platform/text/sj.h"
#include "racecard/race_card.h"
#include "store/folders.h"
#include "store/horse_master.h"
#include "store/race_kinds.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

// GCC 12 reports -Wrestrict on plain literal assignments to string members once they are inlined into a
// test body (a known false positive of its std::string code); the tests that include this file assign
// record fields that way all the time.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

namespace kelto::card_test {

namespace fs = std::filesystem;
using namespace kelto::literals;

inline std::string Blank(std::string_view id, std::size_t length) {
  std::string r(length, ' ');
  r.replace(0, 2, id);
  r[length - 2] = '\r';
  r[length - 1] = '\n';
  return r;
}

// Writes `text` at the 1-based record byte `pos`.
inline void Put(std::string& record, int pos, std::string_view text) {
  const std::size_t at = static_cast<std::size_t>(pos - 1);
  if (pos < 1 || at + text.size() > record.size()) throw std::out_of_range("field past the record's end");
  record.replace(at, text.size(), text);
}

// v as `width` digits with leading zeros (v from 0 to 10^width - 1).
inline std::string Digits(int v, int width) {
  std::string s(static_cast<std::size_t>(width), '0');
  for (int i = width - 1; i >= 0 && v > 0; --i, v /= 10) s[static_cast<std::size_t>(i)] = static_cast<char>('0' + v % 10);
  return s;
}

// One RA record (1272 bytes). Defaults: a turf race at 東京 with a start time.
struct CardRace {
  std::string data_kubun = "2";
  std::string year = "2023", month_day = "0528", jyo = "05", kaiji = "02", nichiji = "12", race = "11";
  std::string hondai;     // 33, 60 bytes
  std::string ryakusyo6;  // 593, 12 bytes
  std::string nkai;       // 612, 3
  std::string grade = " ", syubetu = "12", kigo = "A00", jyuryo = "3", jyoken = "999";
  std::string kyori = "2400", kyori_before = "0000", track = "11", track_before = "00";
  std::string hasso = "1540", hasso_before = "0000";
  std::string tenko = "1", siba = "1", dirt = "1";

  void Store() const {
    std::string r = Blank("RA", 1272);
    Put(r, 3, data_kubun);
    Put(r, 4, "20230520");
    Put(r, 12, year);
    Put(r, 16, month_day);
    Put(r, 20, jyo);
    Put(r, 22, kaiji);
    Put(r, 24, nichiji);
    Put(r, 26, race);
    Put(r, 33, hondai);
    Put(r, 593, ryakusyo6);
    Put(r, 612, nkai);
    Put(r, 615, grade);
    Put(r, 617, syubetu);
    Put(r, 619, kigo);
    Put(r, 622, jyuryo);
    Put(r, 635, jyoken);  // JyokenCD5
    Put(r, 698, kyori);
    Put(r, 702, kyori_before);
    Put(r, 706, track);
    Put(r, 708, track_before);
    Put(r, 874, hasso);
    Put(r, 878, hasso_before);
    Put(r, 888, tenko);
    Put(r, 889, siba);
    Put(r, 890, dirt);
    RecordRA = r;
    StoreRARecord(jyo);
  }
};

// One SE record (555 bytes); its race's RA line is stored first.
struct CardRunner {
  std::string data_kubun = "2";
  std::string year = "2023", month_day = "0528", jyo = "05", kaiji = "02", nichiji = "12", race = "11";
  std::string waku = "1", umaban = "01", ketto = "2020100001";
  std::string bamei;
  std::string sex = "1", barei = "03", tozai = "1";
  std::string trainer_code = "01001", trainer;  // ChokyosiRyakusyo, 8 bytes
  std::string owner = "000001";
  std::string futan = "570", futan_before = "000";
  std::string jockey_code = "00101", jockey_code_before = "00000", jockey, jockey_before;
  std::string weight = "480", fugo = "+", sa = "004";
  std::string ijyo = "0";
  std::string kakutei = "00", time = "0000";
  std::string corners[3] = {"  ", "  ", "  "};  // Jyuni2c .. Jyuni4c
  std::string l3f = "000", time_diff = "    ";
  std::string odds = "0123", ninki = "01";

  void Store() const {
    std::string r = Blank("SE", 555);
    Put(r, 3, data_kubun);
    Put(r, 4, "20230520");
    Put(r, 12, year);
    Put(r, 16, month_day);
    Put(r, 20, jyo);
    Put(r, 22, kaiji);
    Put(r, 24, nichiji);
    Put(r, 26, race);
    Put(r, 28, waku);
    Put(r, 29, umaban);
    Put(r, 31, ketto);
    Put(r, 41, bamei);  // 36 bytes
    Put(r, 79, sex);
    Put(r, 83, barei);
    Put(r, 85, tozai);
    Put(r, 86, trainer_code);
    Put(r, 91, trainer);
    Put(r, 99, owner);
    Put(r, 289, futan);
    Put(r, 292, futan_before);
    Put(r, 297, jockey_code);
    Put(r, 302, jockey_code_before);
    Put(r, 307, jockey);
    Put(r, 315, jockey_before);
    Put(r, 325, weight);
    Put(r, 328, fugo);
    Put(r, 329, sa);
    Put(r, 332, ijyo);
    Put(r, 333, kakutei);  // NyusenJyuni
    Put(r, 335, kakutei);
    Put(r, 339, time);
    Put(r, 354, corners[0]);
    Put(r, 356, corners[1]);
    Put(r, 358, corners[2]);
    Put(r, 360, odds);
    Put(r, 364, ninki);
    Put(r, 391, l3f);  // HaronTimeL3
    Put(r, 532, time_diff);
    RecordSE = r;
    StoreSERecord(jyo);
  }
};

// One TK record (21657 bytes) with its nominees: KettoNum, Bamei, SexCD, ChokyosiCode, ChokyosiRyakusyo,
// Futan of each.
struct CardNominee {
  std::string ketto, bamei, sex, trainer_code, trainer, futan;
};
struct CardRegistration {
  std::string year = "2023", month_day = "0528", jyo = "05", kaiji = "02", nichiji = "12", race = "11";
  std::string hondai, ryakusyo6, nkai, grade = " ", syubetu = "12", kigo = "A00", jyuryo = "3", jyoken = "999";
  std::string kyori = "2400", track = "11";
  std::vector<CardNominee> nominees;

  void Store() const {
    std::string r = Blank("TK", 21657);
    Put(r, 3, "1");
    Put(r, 4, "20230515");
    Put(r, 12, year);
    Put(r, 16, month_day);
    Put(r, 20, jyo);
    Put(r, 22, kaiji);
    Put(r, 24, nichiji);
    Put(r, 26, race);
    Put(r, 33, hondai);
    Put(r, 593, ryakusyo6);
    Put(r, 612, nkai);
    Put(r, 615, grade);
    Put(r, 616, syubetu);
    Put(r, 618, kigo);
    Put(r, 621, jyuryo);
    Put(r, 634, jyoken);  // JyokenCD5
    Put(r, 637, kyori);
    Put(r, 641, track);
    Put(r, 653, Digits(static_cast<int>(nominees.size()), 3));  // TorokuTosu
    for (std::size_t i = 0; i < nominees.size(); ++i) {
      const int at = 656 + 70 * static_cast<int>(i);  // item: seq 1-3, KettoNum 4-13, Bamei 14-49, ...
      const CardNominee& n = nominees[i];
      Put(r, at, Digits(static_cast<int>(i) + 1, 3));
      Put(r, at + 3, n.ketto);
      Put(r, at + 13, n.bamei);
      Put(r, at + 51, n.sex);           // item 52
      Put(r, at + 53, n.trainer_code);  // item 54-58
      Put(r, at + 58, n.trainer);       // item 59-66
      Put(r, at + 66, n.futan);         // item 67-69
    }
    RecordTK = r;
    StoreTKRecord(year, month_day, jyo, race);
  }
};

// The horse's master line.
inline void StoreHorse(const std::string& ketto, const std::string& name, const std::string& sex,
                       const std::string& owner = "000001") {
  std::string r = Blank("UM", 1609);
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

class RaceCardStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::temp_directory_path() / ("kelto_card_" + std::to_string(::getpid()) + "_" +
                                         info->test_suite_name() + "_" + info->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    SetFolders(root_.string());
    CreateDataTree();
    ResetRecordBuffers();
    InitStandardTimeTables();
    ResetComputeSettings();
    ResetSettingsMirrors();
    ResetRunnerTables();
    ResetPaceTexts();
    ResetWindowHandover();
    ResetRaceCardShared();
  }
  void TearDown() override {
    ResetRunnerTables();
    ResetComputeSettings();
    ResetSettingsMirrors();
    ResetStandardTimeTables();
    ResetRecordBuffers();
    ResetWindowHandover();
    ResetRaceCardShared();
    ResetFolders();
    fs::remove_all(root_);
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

  fs::path root_;
};

}  // namespace kelto::card_test
