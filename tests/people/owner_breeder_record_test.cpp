// The owner and breeder windows' header from their stored master lines: names, the data date, this year's
// and the career's counts, rates and prize (a total past 2^31 hundreds of yen), an empty year, an unknown
// code, and the owner silks that are drawn only for a six-digit code.
#include "people/owner_breeder_record.h"

#include <gtest/gtest.h>

#include "platform/fs/files.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "records/horse_record.h"
#include "store/owner_breeder_masters.h"
#include "store/store_paths.h"
#include "tests/common/test_files.h"
#include "tests/people/person_line.h"
#include "tests/store/store_test_support.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using test::PersonLine;

class OwnerBreederRecordTest : public test::StoreFolderTest {
 protected:
  OwnerBreederRecordTest() : StoreFolderTest("kelto_owner_", /*data_tree=*/true) {}
  static void StoreLine(const std::string& path, const PersonLine& line) {
    const auto old = ReadFileIfExists(path);
    test::WriteAll(path, (old ? *old : std::string()) + line.str() + "\r\n");
  }
};

TEST_F(OwnerBreederRecordTest, AnOwnersCountsRatesAndAPrizePastTwoToTheThirtyOne) {
  PersonLine bn(BnLayout());
  bn.Set("DataKubun", "1").Set("MakeDate", "20241220").Set("BanusiCode", "012345");
  bn.Set("BanusiName_Co", "株式会社サンプル"_sj).Set("BanusiName", "サンプル"_sj).Set("BanusiNameKana", "ｻﾝﾌﾟﾙ"_sj);
  bn.Set("BanusiNameEng", "Sample Co.").Set("Fukusyoku", "青，白袖"_sj);
  bn.Set("Ruikei_SetYear1", "2024").Set("Ruikei_HonSyokinTotal1", "0000123456").Set("Ruikei_FukaSyokin1", "0000000050");
  bn.Counts("Ruikei_ChakuKaisu1", 3, 2, 1, 0, 1, 3);
  // 3,000,000,000 hundreds of yen: past 2^31 as a count of hundreds.
  bn.Set("Ruikei_HonSyokinTotal2", "3000000000").Set("Ruikei_FukaSyokin2", "0000000000");
  bn.Counts("Ruikei_ChakuKaisu2", 0, 0, 0, 0, 0, 0);
  StoreLine(BnFilePath("012345"), bn);

  const OwnerBreederRecord r = ShowOwnerBreeder(OwnerBreederKind::kOwner, " 012345 ");
  EXPECT_TRUE(r.found);
  ASSERT_EQ(r.name_lines.size(), 3u);
  EXPECT_EQ(r.name_lines[0], std::make_pair("馬主名："_sj, "株式会社サンプル"_sj));
  EXPECT_EQ(r.name_lines[2].second, "Sample Co.");
  EXPECT_EQ(r.make_date, "2024/12/20");
  EXPECT_EQ(r.silks_description, "青，白袖"_sj);
  const OwnerBreederResultRow& year = r.rows[0];
  EXPECT_EQ(year.caption, "2024年："_sj);
  EXPECT_EQ(year.counts, "3－2－1－4"_sj);
  EXPECT_EQ(year.total, "10");
  EXPECT_EQ(year.win_rate, "0.300");
  EXPECT_EQ(year.top2_rate, "0.500");
  EXPECT_EQ(year.top3_rate, "0.600");
  EXPECT_EQ(year.prize, "1236");  // 1234.56 and 0.5, each rounded half away from zero on its own
  EXPECT_EQ(year.per_start, "123.6");
  const OwnerBreederResultRow& career = r.rows[1];
  EXPECT_EQ(career.caption, "通算："_sj);
  EXPECT_EQ(career.prize_man_yen, 30000000);
  EXPECT_EQ(career.prize, "30000000");
  EXPECT_EQ(career.win_rate, "-.---");
  EXPECT_EQ(career.top3_rate, "-.---");
  EXPECT_EQ(career.per_start, "-.-");
  EXPECT_EQ(OwnerBreederCaption(OwnerBreederKind::kOwner, "サンプル"_sj), "馬主データ - サンプル"_sj);
}

TEST_F(OwnerBreederRecordTest, ABreederWithAnEmptyYearAndAnUnknownCode) {
  PersonLine br(BrLayout());
  br.Set("MakeDate", "20240105").Set("BreederCode", "00001234").Set("BreederName_Co", "青村ファーム"_sj);
  br.Set("BreederName", "青村ファーム"_sj).Set("Address", "北海道"_sj);
  br.Counts("HonRuikei_ChakuKaisu2", 1, 1, 0, 0, 0, 2);
  StoreLine(BrFilePath("00001234"), br);

  const OwnerBreederRecord r = ShowOwnerBreeder(OwnerBreederKind::kBreeder, "00001234");
  ASSERT_EQ(r.name_lines.size(), 4u);
  EXPECT_EQ(r.name_lines[3], std::make_pair("所在地："_sj, "北海道"_sj));
  EXPECT_EQ(r.rows[0].caption, "年："_sj);  // the stored year text as it stands: empty
  EXPECT_EQ(r.rows[1].counts, "1－1－0－2"_sj);
  EXPECT_EQ(r.rows[1].top2_rate, "0.500");

  const OwnerBreederRecord none = ShowOwnerBreeder(OwnerBreederKind::kBreeder, "00009999");
  EXPECT_FALSE(none.found);
  EXPECT_EQ(none.make_date, "//");
  EXPECT_EQ(none.name_lines[0].second, "");
  EXPECT_EQ(none.rows[0].total, "0");
  EXPECT_EQ(none.rows[0].prize, "0");
  EXPECT_EQ(none.rows[0].win_rate, "-.---");
  EXPECT_EQ(none.rows[1].per_start, "-.-");
}

}  // namespace
}  // namespace kelto
