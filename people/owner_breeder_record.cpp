/*
 * Turns one stored owner or breeder line into the texts of its record window. ShowOwnerBreeder
 * looks the line up once by the trimmed code, then reads every field through two small lambdas
 * that pick the reader of the kind. The prize is worked out before the prize per start, which
 * divides that same number by the counted starts.
 */
#include "people/owner_breeder_record.h"

#include "people/person_results.h"
#include "platform/text/sj.h"
#include "store/owner_breeder_masters.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

std::string OwnerBreederCaption(OwnerBreederKind kind, std::string_view name) {
  return (kind == OwnerBreederKind::kOwner ? "馬主データ - "_sj : "生産者データ - "_sj) + std::string(name);
}

const std::array<std::string, 10>& OwnerBreederResultCaptions() {
  static const std::array<std::string, 10> captions = {
      "[１着]"_sj, "[２着]"_sj, "[３着]"_sj, "[４着以下]"_sj, "[ﾚｰｽ数]"_sj,
      "[勝率]"_sj, "[連対率]"_sj, "[複勝率]"_sj, "[賞金(万)]"_sj, "[1走賞金]"_sj};
  return captions;
}

OwnerBreederRecord ShowOwnerBreeder(OwnerBreederKind kind, std::string_view code_text) {
  const bool owner = kind == OwnerBreederKind::kOwner;
  OwnerBreederRecord rec;
  rec.code = Trim(code_text);
  const std::string line = owner ? FindBNRecord(rec.code) : FindBRRecord(rec.code);
  rec.found = !line.empty();
  // A missing line answers each field with an empty text, so an unknown code runs through the same
  // steps without an early return. The text stays untrimmed here because the count fields are cut
  // by position.
  const auto stored = [&](std::string_view name) {
    return line.empty() ? std::string() : (owner ? GetBNField(line, name) : GetBRField(line, name));
  };
  const auto field = [&](std::string_view name) { return Trim(stored(name)); };
  if (owner) {
    rec.name_lines = {{"馬主名："_sj, field("BanusiName_Co")},
                      {"カナ："_sj, field("BanusiNameKana")},
                      {"欧字："_sj, field("BanusiNameEng")}};
    rec.silks_description = field("Fukusyoku");
  } else {
    rec.name_lines = {{"生産者名："_sj, field("BreederName_Co")},
                      {"カナ："_sj, field("BreederNameKana")},
                      {"欧字："_sj, field("BreederNameEng")},
                      {"所在地："_sj, field("Address")}};
  }
  const std::string made = field("MakeDate");
  // Cut by position without a check: "20240105" gives "2024/01/05".
  rec.make_date = Copy(made, 1, 4) + "/" + Copy(made, 5, 2) + "/" + Copy(made, 7, 2);

  // The result fields of the two kinds differ only in this prefix, so one loop serves both; period
  // 2 of a breeder reads "HonRuikei_ChakuKaisu2" and fills rows[1].
  const std::string prefix = owner ? "Ruikei_" : "HonRuikei_";
  for (int period = 1; period <= 2; ++period) {
    const std::string n = IntToStr(period);
    OwnerBreederResultRow& row = rec.rows[period - 1];
    row.caption = period == 1 ? field(prefix + "SetYear1") + "年："_sj : "通算："_sj;
    const PlacingCounts counts(stored(prefix + "ChakuKaisu" + n));  // six fixed-width counts
    const PeriodBlockTexts block = PeriodBlock(counts);
    row.first = block.first;
    row.second = block.second;
    row.third = block.third;
    row.out = block.out;
    row.total = block.total;
    row.counts = row.first + "－"_sj + row.second + "－"_sj + row.third + "－"_sj + row.out;
    row.win_rate = block.win_rate;
    row.top2_rate = block.top2_rate;
    row.top3_rate = block.top3_rate;
    // The BN fields are named HonSyokinTotal like the BR ones.
    row.prize_man_yen = PrizeManYen(field(prefix + "HonSyokinTotal" + n), field(prefix + "FukaSyokin" + n));
    row.prize = IntToStr(row.prize_man_yen);
    row.per_start = PrizePerStartText(row.prize_man_yen, counts.total());
  }
  return rec;
}

}  // namespace kelto
