#pragma once
// Odds (O1 to O6) and payout (HR) records of a race, built by hand at record positions written out here and
// taken in through the store's writers. Every record starts with the race key of the card fixture's race
// (2023-05-28 東京 2回12日 11R) unless told otherwise.
#include <string>
#include <string_view>

#include "store/odds_kinds.h"
#include "store/race_kinds.h"
#include "store/store_frame.h"
#include "tests/common/record_builder.h"

namespace kelto::card_test {

struct RaceKeyParts {
  std::string year = "2023", month_day = "0528", jyo = "05", kaiji = "02", nichiji = "12", race = "11";
};

// One odds record of kind 1-6. Items are written 0-based at their place in the record's item table.
class OddsRecord {
 public:
  // Record lengths and, per kind, where its item table starts and how long an item is.
  //   O1  962: HappyoTime 28; win items 44 (8: Umaban 2, Odds 4, Ninki 2); place items 268 (12: Umaban 2,
  //            low 4, high 4, Ninki 2); bracket items 604 (9: Kumi 2, Odds 5, Ninki 2)
  //   O2 2042: items 41 (13: Kumi 4, Odds 6, Ninki 3)      O3 2654: items 41 (17: Kumi 4, low 5, high 5, Ninki 3)
  //   O4 4031: items 41 (13: Kumi 4, Odds 6, Ninki 3)      O5 12293: items 41 (15: Kumi 6, Odds 6, Ninki 3)
  //   O6 83285: items 41 (17: Kumi 6, Odds 7, Ninki 4)
  OddsRecord(int kind, std::string_view data_kubun, std::string_view happyo, const RaceKeyParts& key = {})
      : kind_(kind), key_(key) {
    static constexpr int kLength[] = {0, 962, 2042, 2654, 4031, 12293, 83285};
    static constexpr std::string_view kIds[] = {"", "O1", "O2", "O3", "O4", "O5", "O6"};
    r_ = test::BlankRecord(kIds[kind], static_cast<std::size_t>(kLength[kind]));
    test::PutRaceKey(r_, data_kubun, "20230528", key.year, key.month_day, key.jyo, key.kaiji, key.nichiji, key.race);
    test::Put(r_, 28, happyo);
  }

  // O1 place item of horse `umaban`: low and high odds digits (4 each).
  OddsRecord& Place(int umaban, std::string_view low, std::string_view high) {
    const int at = 268 + (umaban - 1) * 12;
    test::Put(r_, at, test::Digits(umaban, 2));
    test::Put(r_, at + 2, low);
    test::Put(r_, at + 6, high);
    return *this;
  }
  // O1 win item of horse `umaban`: odds digits (4) and popularity (2).
  OddsRecord& Win(int umaban, std::string_view odds, std::string_view ninki) {
    const int at = 44 + (umaban - 1) * 8;
    test::Put(r_, at, test::Digits(umaban, 2));
    test::Put(r_, at + 2, odds);
    test::Put(r_, at + 6, ninki);
    return *this;
  }
  // O1 bracket item `index`: key "ij" and odds digits (5).
  OddsRecord& Bracket(int index, std::string_view kumi, std::string_view odds) {
    const int at = 604 + index * 9;
    test::Put(r_, at, kumi);
    test::Put(r_, at + 2, odds);
    return *this;
  }
  // O2 to O6 item `index`: its key and the odds digits that follow it (O3: low then high).
  OddsRecord& Item(int index, std::string_view kumi, std::string_view odds) {
    static constexpr int kItem[] = {0, 0, 13, 17, 13, 15, 17};
    const int at = 41 + index * kItem[kind_];
    test::Put(r_, at, kumi);
    test::Put(r_, at + static_cast<int>(kumi.size()), odds);
    return *this;
  }

  const std::string& bytes() const { return r_; }

  void Store() const {
    const int size = static_cast<int>(r_.size());
    switch (kind_) {
      case 1: CopyRecordO1(r_, size); StoreO1Record(key_.year, key_.month_day, key_.jyo, key_.race); break;
      case 2: CopyRecordO2(r_, size); StoreO2Record(key_.year, key_.month_day, key_.jyo, key_.race); break;
      case 3: CopyRecordO3(r_, size); StoreO3Record(key_.year, key_.month_day, key_.jyo, key_.race); break;
      case 4: CopyRecordO4(r_, size); StoreO4Record(key_.year, key_.month_day, key_.jyo, key_.race); break;
      case 5: CopyRecordO5(r_, size); StoreO5Record(key_.year, key_.month_day, key_.jyo, key_.race); break;
      default: CopyRecordO6(r_, size); StoreO6Record(key_.year, key_.month_day, key_.jyo, key_.race); break;
    }
  }

 private:
  int kind_;
  RaceKeyParts key_;
  std::string r_;
};

// One HR record (719 bytes). Payout items (combination, then 9 digits of yen and the popularity):
//   win 103 (13 each), place 142 (13), bracket 207 (13), quinella 246 (16), wide 294 (16), exacta 454 (16),
//   trio 550 (18), trifecta 604 (19).
class PayoutRecord {
 public:
  explicit PayoutRecord(const RaceKeyParts& key = {}) {
    r_ = test::BlankRecord("HR", 719);
    test::PutRaceKey(r_, "2", "20230528", key.year, key.month_day, key.jyo, key.kaiji, key.nichiji, key.race);
  }
  PayoutRecord& Win(int index, std::string_view umaban) { return Put(103, 13, index, umaban); }
  PayoutRecord& Place(int index, std::string_view umaban) { return Put(142, 13, index, umaban); }
  PayoutRecord& Bracket(int index, std::string_view kumi) { return Put(207, 13, index, kumi); }
  PayoutRecord& Quinella(int index, std::string_view kumi) { return Put(246, 16, index, kumi); }
  PayoutRecord& Wide(int index, std::string_view kumi) { return Put(294, 16, index, kumi); }
  PayoutRecord& Exacta(int index, std::string_view kumi) { return Put(454, 16, index, kumi); }
  PayoutRecord& Trio(int index, std::string_view kumi) { return Put(550, 18, index, kumi); }
  PayoutRecord& Trifecta(int index, std::string_view kumi) { return Put(604, 19, index, kumi); }

  void Store() const {
    CopyRecordHR(r_, static_cast<int>(r_.size()));
    StoreHRRecord();
  }

 private:
  PayoutRecord& Put(int first, int size, int index, std::string_view kumi) {
    test::Put(r_, first + index * size, kumi);
    test::Put(r_, first + index * size + static_cast<int>(kumi.size()), "000000100");
    return *this;
  }
  std::string r_;
};

}  // namespace kelto::card_test
