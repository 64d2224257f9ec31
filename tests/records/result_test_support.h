#pragma once
// Race, runner and payout records for the result window's tests, built at record positions spelled out
// here and taken in through the store's own writers. Each builder starts from a record of spaces with the
// race key; `fields` are (record byte, text) pairs.
#include <string>
#include <utility>
#include <vector>

#include "platform/text/sj.h"
#include "store/race_kinds.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "tests/common/record_builder.h"

namespace kelto::test {

using namespace kelto::literals;
using Fields = std::vector<std::pair<int, std::string>>;

struct ResultRaceKey {
  std::string data_kubun, year, month_day, jyo, race;
};

inline std::string RaceRecordOf(std::string_view id, std::size_t length, const ResultRaceKey& k, const Fields& fields) {
  std::string r = BlankRecord(id, length);
  PutRaceKey(r, k.data_kubun, "20240101", k.year, k.month_day, k.jyo, "01", "01", k.race);
  for (const auto& [pos, text] : fields) Put(r, pos, text);
  return r;
}

// RA (1272): Hondai 33, Ryakusyo6 593, Nkai 612, GradeCD 615, SyubetuCD 617, KigoCD 619, JyuryoCD 622,
// JyokenCD5 635, Kyori 698, TrackCD 706, HassoTime 874, TenkoCD 888, SibaBabaCD 889, DirtBabaCD 890,
// HaronTimeS3 970, S4 973, L3 976, L4 979, Corner1 982 / Jyuni1 984, Corner2 1054 / Jyuni2 1056,
// Corner3 1126 / Jyuni3 1128, Corner4 1198 / Jyuni4 1200.
inline void StoreRa(const ResultRaceKey& k, const Fields& fields) {
  RecordRA = RaceRecordOf("RA", 1272, k, fields);
  StoreRARecord(k.jyo);
}

// SE (555): Wakuban 28, Umaban 29, KettoNum 31, Bamei 41, SexCD 79, Barei 83, ChokyosiCode 86,
// ChokyosiRyakusyo 91, Futan 289, KisyuCode 297, KisyuRyakusyo 307, BaTaijyu 325, ZogenFugo 328, ZogenSa 329,
// IJyoCD 332, NyusenJyuni 333, KakuteiJyuni 335, Time 339, Jyuni1c-4c 352-358, Odds 360, HaronTimeL3 391,
// TimeDiff 532, RecordUpKubun 536.
struct ResultRunner {
  std::string waku, umaban, ketto, bamei, nyusen, kakutei, time = "1345", ijyo = "0";
  std::string jockey_code = "01001", jockey = "騎手"_sj, trainer_code = "01002", trainer = "調教"_sj;
  std::string weight = "480", fugo = "+", sa = "004", odds = "0123", l3f = "348", diff = "0001", record_up;
  std::string corners = "01020304";
};
inline void StoreSe(const ResultRaceKey& k, const ResultRunner& r) {
  RecordSE = RaceRecordOf("SE", 555, k,
                          {{28, r.waku}, {29, r.umaban}, {31, r.ketto}, {41, r.bamei}, {79, "1"}, {83, "04"},
                           {86, r.trainer_code}, {91, r.trainer}, {289, "570"}, {297, r.jockey_code}, {307, r.jockey},
                           {325, r.weight}, {328, r.fugo}, {329, r.sa}, {332, r.ijyo}, {333, r.nyusen},
                           {335, r.kakutei}, {339, r.time}, {352, r.corners}, {360, r.odds}, {391, r.l3f},
                           {532, r.diff}, {536, r.record_up}});
  StoreSERecord(k.jyo);
}

// HR (719): PayTansyo i at 103 + 13(i-1) (Umaban 2, Pay 9), PayFukusyo 142 + 13(i-1), PayWakuren 207 + 13(i-1)
// (Kumi 2), PayUmaren 246 + 16(i-1) (Kumi 4, Pay 9), PayWide 294 + 16(i-1), PayUmatan 454 + 16(i-1),
// PaySanrenpuku 550 + 18(i-1) (Kumi 6, Pay 9), PaySanrentan 604 + 19(i-1) (Kumi 6, Pay 9).
inline void StoreHr(const ResultRaceKey& k, const Fields& fields) {
  RecordHR = RaceRecordOf("HR", 719, k, fields);
  StoreHRRecord();
}

}  // namespace kelto::test
