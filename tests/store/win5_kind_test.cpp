/*
 * Checks how a WF record is cut into fields and how it is kept on disk. The layout tests read
 * fields by name and zero-based index from generated lines, with one-based character positions.
 * The store tests take a record through two steps: CopyRecordWF gets the 7215-byte text, then
 * StoreWFRecord files it under a year and day, so each copy has to come before its store call.
 * FindWFRecord reads the line back without record id and line end.
 */
#include "store/win5_kind.h"

#include <gtest/gtest.h>


#include "platform/fs/files.h"
#include "store/store_paths.h"
#include "tests/store/store_line_fixture.h"

namespace kelto {
namespace {

using namespace testing_support;

TEST(Win5Layout, UnitsFillTheLineAndKeepRecordPositions) {
  ExpectLayouts({{&WfLayout(), "WF", 7215, 7213}}, VariedRecords(4));
}

TEST(Win5Layout, FieldPositions) {
  const std::string line = VariedLine(7213, 1);
  struct Pos {
    const char* name;
    int index;
    int start;
    int length;
  };
  // A repeated item starts at the first start plus index times length: the last PayInfo is at 165
  // + 242 * 29 = 7183 and ends at 7211, which leaves two of the 7213 bytes for the line end.
  const Pos positions[] = {
      {"DataKubun", 0, 1, 1},         {"MakeDate", 0, 2, 8},          {"Year", 0, 10, 4},
      {"MonthDay", 0, 14, 4},         {"reserved1", 0, 18, 2},        {"RaceInfo", 0, 20, 8},
      {"RaceInfo", 1, 28, 8},         {"RaceInfo", 4, 52, 8},         {"reserved2", 0, 60, 6},
      {"Hatsubai_Hyo", 0, 66, 11},    {"YukoHyoInfo", 0, 77, 11},     {"YukoHyoInfo", 4, 121, 11},
      {"HenkanFlag", 0, 132, 1},      {"FuseiritsuFlag", 0, 133, 1},  {"TekichunashiFlag", 0, 134, 1},
      {"COShoki", 0, 135, 15},        {"COZanDaka", 0, 150, 15},      {"PayInfo", 0, 165, 29},
      {"PayInfo", 1, 194, 29},        {"PayInfo", 242, 7183, 29},
  };
  for (const Pos& p : positions) {
    SCOPED_TRACE(std::string(p.name) + " " + std::to_string(p.index));
    EXPECT_EQ(GetWFField(line, p.name, p.index, ""), At(line, p.start, p.length));
  }
  // Plain fields ignore the index; items outside their range and unknown names give nothing.
  EXPECT_EQ(GetWFField(line, "COShoki", 3), At(line, 135, 15));
  EXPECT_EQ(GetWFField(line, "RaceInfo", 5), "");
  EXPECT_EQ(GetWFField(line, "PayInfo", 243), "");
  EXPECT_EQ(GetWFField(line, "YukoHyoInfo", -1), "");
  EXPECT_EQ(GetWFField(line, "raceinfo", 0), "");
  EXPECT_EQ(GetWFField("", "RaceInfo", 0), "");
}

TEST(Win5Layout, FifthLegHoldsCourseAndRaceNumber) {
  std::string line = VariedLine(7213, 2);
  Put(line, 52, "09030411");
  const std::string leg = GetWFField(line, "RaceInfo", 4);
  EXPECT_EQ(leg.substr(0, 2), "09");
  EXPECT_EQ(leg.substr(6, 2), "11");
}

class Win5StoreTest : public TempStoreTest {};

std::string WfRecord(const std::string& year, const std::string& month_day, unsigned seed) {
  // The fixed start takes 19 characters, the filler runs up to 7213, and CR LF brings the record
  // to 7215.
  std::string r = "WF7" + std::string("20230101") + year + month_day;
  r += VariedText(7213 - r.size(), seed);
  return r + "\r\n";
}

TEST_F(Win5StoreTest, OneLinePerDayTheLastRecordWins) {
  ASSERT_TRUE(CopyRecordWF(WfRecord("2023", "0521", 1), 7215));
  StoreWFRecord("2023", "0521");
  const std::string other = WfRecord("2023", "0528", 2);
  ASSERT_TRUE(CopyRecordWF(other, 7215));
  StoreWFRecord("2023", "0528");
  std::string with_payouts = WfRecord("2023", "0521", 3);
  // PayInfo 0 starts at one-based 165 in the line, which is offset 164; the two-letter id in front
  // moves it to 166 here.
  with_payouts.replace(166, 29, "0102030405" "000123450" "0000000012");
  ASSERT_TRUE(CopyRecordWF(with_payouts, 7215));
  StoreWFRecord("2023", "0521");

  const std::string path = DataDir + "WF/WF2023.dat";
  ASSERT_EQ(WfFilePath("2023"), path);
  // Three stores but two days: the second 0521 record replaced the first instead of adding a line.
  EXPECT_EQ(FileSize(path), 2 * 7213);
  const std::string line = FindWFRecord("2023", "0521");
  EXPECT_EQ(line, with_payouts.substr(2, 7211));
  EXPECT_EQ(GetWFField(line, "PayInfo", 0), "0102030405" "000123450" "0000000012");
  EXPECT_EQ(FindWFRecord("2023", "0528"), other.substr(2, 7211));
  EXPECT_EQ(FindWFRecord("2023", "0604"), "");
  EXPECT_EQ(FindWFRecord("2024", "0521"), "");
}

TEST_F(Win5StoreTest, DaysOfTwoYearsGoToTwoFiles) {
  ASSERT_TRUE(CopyRecordWF(WfRecord("2023", "1228", 4), 7215));
  StoreWFRecord("2023", "1228");
  ASSERT_TRUE(CopyRecordWF(WfRecord("2024", "0105", 5), 7215));
  StoreWFRecord("2024", "0105");
  EXPECT_EQ(FileSize(DataDir + "WF/WF2023.dat"), 7213);
  EXPECT_EQ(FileSize(DataDir + "WF/WF2024.dat"), 7213);
  EXPECT_NE(FindWFRecord("2024", "0105"), "");
  EXPECT_EQ(FindWFRecord("2023", "0105"), "");
}

TEST_F(Win5StoreTest, BadYearStoresNothing) {
  ASSERT_TRUE(CopyRecordWF(WfRecord("2023", "0521", 6), 7215));
  // The copied record is well formed; only the year argument is bad, so this shows that the
  // arguments are checked before a file is made.
  StoreWFRecord("../a", "0521");
  EXPECT_EQ(SkippedKeyRecords, 1);
  EXPECT_TRUE(AllFiles().empty());
}

}  // namespace
}  // namespace kelto
