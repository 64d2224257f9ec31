#pragma once
// The race records the race list and the race card read, built by hand and taken in through the store's own
// writers, and the fresh store both start from. A record is its full length of spaces with its id at bytes
// 1-2 and CR LF at the end; every field is written at the record position spelled out below, and a field
// left empty is not written at all (its bytes stay spaces). Each fixture gives its records the defaults its
// tests assume.
#include <string>
#include <vector>

#include "acquire/settings_file.h"
#include "store/race_kinds.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "store/window_handover.h"
#include "tests/common/record_builder.h"
#include "tests/store/store_test_support.h"

// GCC 12 reports -Wrestrict on plain literal assignments to string members once they are inlined into a
// test body (a known false positive of its std::string code); the tests that include this file assign
// record fields that way all the time.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

namespace kelto::test {

// The first fields of every race record (PutRaceKey).
struct RaceRecordKey {
  std::string data_kubun, make_date;
  std::string year, month_day, jyo, kaiji, nichiji, race;

  void PutKey(std::string& r) const { PutRaceKey(r, data_kubun, make_date, year, month_day, jyo, kaiji, nichiji, race); }
};

// The race's names and grade, at the same places in RA and TK records.
struct RaceRecordHead : RaceRecordKey {
  std::string hondai;      // 33, 60 bytes
  std::string ryakusyo10;  // 573, 20 bytes
  std::string ryakusyo6;   // 593, 12 bytes
  std::string nkai;        // 612, 3
  std::string grade;       // 615

  void PutHead(std::string& r) const {
    PutKey(r);
    Put(r, 33, hondai);
    Put(r, 573, ryakusyo10);
    Put(r, 593, ryakusyo6);
    Put(r, 612, nkai);
    Put(r, 615, grade);
  }
};

// One RA record (1272 bytes).
struct RaRecord : RaceRecordHead {
  std::string syubetu, kigo, jyuryo, jyoken;
  std::string kyori, kyori_before, track, track_before;
  std::string hasso, hasso_before;
  std::string tenko, siba, dirt;
  std::string starters;  // SyussoTosu
  std::string l3f;       // HaronTimeL3 of the race

  void Store() const {
    std::string r = BlankRecord("RA", 1272);
    PutHead(r);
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
    Put(r, 884, starters);
    Put(r, 976, l3f);
    RecordRA = r;
    StoreRARecord(jyo);
  }
};

// One SE record (555 bytes); its race's RA line should be stored first.
struct SeRecord : RaceRecordKey {
  std::string waku, umaban, ketto;
  std::string bamei;  // 41, 36 bytes
  std::string sex, barei, tozai;
  std::string trainer_code, trainer;  // ChokyosiRyakusyo, 8 bytes
  std::string owner;
  std::string futan, futan_before;
  std::string jockey_code, jockey_code_before, jockey, jockey_before;
  std::string weight, fugo, sa;
  std::string ijyo;
  std::string kakutei, time;  // kakutei is written as NyusenJyuni too
  std::string corners[3];     // Jyuni2c .. Jyuni4c
  std::string l3f, time_diff;
  std::string odds, ninki;
  std::string record_up;  // RecordUpKubun

  void Store() const {
    std::string r = BlankRecord("SE", 555);
    PutKey(r);
    Put(r, 28, waku);
    Put(r, 29, umaban);
    Put(r, 31, ketto);
    Put(r, 41, bamei);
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
    Put(r, 536, record_up);
    RecordSE = r;
    StoreSERecord(jyo);
  }
};

// A nominee of a TK record: KettoNum, Bamei, SexCD, ChokyosiCode, ChokyosiRyakusyo, Futan.
struct TkNominee {
  std::string ketto, bamei, sex, trainer_code, trainer, futan;
};

// One TK record (21657 bytes). TorokuTosu is `toroku`, or when that is empty the number of nominees.
struct TkRecord : RaceRecordHead {
  std::string syubetu, kigo, jyuryo, jyoken;
  std::string kyori, track, toroku;
  std::vector<TkNominee> nominees;

  void Store() const {
    std::string r = BlankRecord("TK", 21657);
    PutHead(r);
    Put(r, 616, syubetu);
    Put(r, 618, kigo);
    Put(r, 621, jyuryo);
    Put(r, 634, jyoken);  // JyokenCD5
    Put(r, 637, kyori);
    Put(r, 641, track);
    Put(r, 653, toroku.empty() ? Digits(static_cast<int>(nominees.size()), 3) : toroku);  // TorokuTosu
    for (std::size_t i = 0; i < nominees.size(); ++i) {
      const int at = 656 + 70 * static_cast<int>(i);  // item: seq 1-3, KettoNum 4-13, Bamei 14-49, ...
      const TkNominee& n = nominees[i];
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

// A fresh store per test with its kind folders, the settings mirrors and the hand-over between windows
// cleared.
class RaceStoreFolderTest : public StoreFolderTest {
 protected:
  explicit RaceStoreFolderTest(std::string prefix) : StoreFolderTest(std::move(prefix), /*data_tree=*/true) {}
  void SetUp() override {
    StoreFolderTest::SetUp();
    ResetSettingsMirrors();
    ResetWindowHandover();
  }
  void TearDown() override {
    ResetSettingsMirrors();
    ResetWindowHandover();
    StoreFolderTest::TearDown();
  }
};

}  // namespace kelto::test
