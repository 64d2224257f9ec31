/*
 * Checks the lookups in the standard time tables and the multiplier taken from a
 * surface-and-distance key. A row of a course table is comma-separated text: a six-byte key, then
 * fields 1 to 10 for the courses of those numbers and field 11 for other courses; the common table
 * has two value fields instead. Fixed expectations come first, then the lookups are compared with
 * a linear pass over the same rows. The rows are global state, so the fixture fills and empties
 * them around its tests, while the multiplier tests need no tables.
 */
#include "figures/std_time_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/sj.h"
#include "store/text_helpers.h"

namespace kelto {
namespace {

using namespace kelto::literals;

class StdTimeTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { InitStandardTimeTables(); }
  void TearDown() override { ResetStandardTimeTables(); }
};

// The course stays text because the lookups parse it: "5" and "05" both mean course 5, while "A4"
// gives no course number.
struct LookupCase {
  std::string jyo;
  std::string key;
  std::string expected;
};

TEST_F(StdTimeTablesTest, TablesHoldThirtyFourRowsInKeyOrder) {
  for (const auto* table : {&StandardTimeTable, &StandardWeightedTable, &VariantStandardTimeTable,
                            &VariantStandardWeightedTable, &PaceThreeFTable, &StandardLastThreeFTable,
                            &CommonStandardTable}) {
    // Stops the test on a wrong size, since the fixed indexes below reach up to row 33. Turf fills
    // rows 0 to 16 and dirt rows 17 to 33, 17 each.
    ASSERT_EQ(table->size(), 34u);
    EXPECT_EQ(Copy((*table)[0], 1, 6), "芝1000"_sj);
    EXPECT_EQ(Copy((*table)[16], 1, 6), "芝3600"_sj);
    EXPECT_EQ(Copy((*table)[17], 1, 6), "ダ1000"_sj);
    EXPECT_EQ(Copy((*table)[33], 1, 6), "ダ2600"_sj);
  }
  EXPECT_EQ(StandardTimeTable[3], "芝1500,1295,,,,,,,,,,"_sj);
  // Counting the key as field 0, course 10 reads 590 and a course such as 44 reads the last field,
  // 608. The empty fields 4, 5, 8 and 9 must stay, as the position alone tells the course.
  EXPECT_EQ(StandardTimeTable[17], "ダ1000,592,593,594,,,597,596,,,590,608"_sj);
  EXPECT_EQ(CommonStandardTable[22], "ダ1500,,"_sj);
}

TEST_F(StdTimeTablesTest, StandardTime) {
  // "**" has several causes here: an empty field (turf at 44), a course that is not a positive
  // number ("A4", "00"), or a key without a row. Dirt 1860 has no row of its own and reads the one
  // for 1870.
  const LookupCase cases[] = {
      {"05", "芝1600"_sj, "1342"}, {"05", "芝1000"_sj, "**"},  {"44", "ダ1200"_sj, "1142"},
      {"44", "芝1200"_sj, "**"},   {"A4", "芝1600"_sj, "**"},  {"00", "ダ1200"_sj, "**"},
      {"03", "ダ1150"_sj, "1088"}, {"44", "ダ1150"_sj, "**"},  {"10", "芝1000"_sj, "576"},
      {"09", "ダ1860"_sj, "**"},   {"44", "ダ1860"_sj, "2030"}, {"05", "芝1900"_sj, "**"},
      {"05", "障3000"_sj, "**"},   {"05", "??1200", "**"},      {"5", "芝1600"_sj, "1342"},
  };
  for (const auto& c : cases) EXPECT_EQ(LookupStandardTime(c.jyo, c.key), c.expected) << c.jyo;
}

TEST_F(StdTimeTablesTest, TenthsTablesUseTheOtherCourseColumn) {
  EXPECT_EQ(LookupStandardWeighted("05", "芝1600"_sj), "644");
  EXPECT_EQ(LookupStandardWeighted("44", "ダ1200"_sj), "-150");  // value 11 is empty
  EXPECT_EQ(LookupStandardWeighted("A4", "芝1600"_sj), "-150");
  EXPECT_EQ(LookupStandardWeighted("03", "ダ1150"_sj), "530");
  EXPECT_EQ(LookupStandardL3F2("06", "ダ1800"_sj), "392");
  EXPECT_EQ(LookupStandardL3F2("05", "芝1000"_sj), "-150");
  EXPECT_EQ(LookupStandardL3F2("44", "ダ1800"_sj), "-150");
}

TEST_F(StdTimeTablesTest, PaceThreeFOnlyForJraCourses) {
  EXPECT_EQ(LookupStandardL3F("05", "芝1600"_sj), "354");
  EXPECT_EQ(LookupStandardL3F("10", "ダ1700"_sj), "382");
  for (const std::string jyo : {"11", "44", "A4", "00", "", "30"})
    EXPECT_EQ(LookupStandardL3F(jyo, "芝1600"_sj), "-150") << jyo;
}

TEST_F(StdTimeTablesTest, VariantStandardsDifferWhereChanged) {
  // The variant lookups take the key first and the course second, the reverse of the standard
  // ones. Both are strings, so swapped arguments still compile.
  EXPECT_EQ(LookupVariantStandardTime("芝1200"_sj, "06"), "1086");
  EXPECT_EQ(LookupStandardTime("06", "芝1200"_sj), "1083");
  EXPECT_EQ(LookupVariantStandardTime("ダ2100"_sj, "05"), "2133");
  EXPECT_EQ(LookupVariantStandardTime("芝1800"_sj, "01"), "1498");
  // The variant tables have no other-course value, not even for dirt.
  EXPECT_EQ(LookupVariantStandardTime("ダ1200"_sj, "44"), "-150");
  EXPECT_EQ(LookupVariantStandardWeighted("ダ1800"_sj, "06"), "771");
  EXPECT_EQ(LookupStandardWeighted("06", "ダ1800"_sj), "769");
  EXPECT_EQ(LookupVariantStandardWeighted("芝3400"_sj, "05"), "1257");
  EXPECT_EQ(LookupVariantStandardWeighted("芝3400"_sj, "06"), "-150");
}

TEST_F(StdTimeTablesTest, CommonStandard) {
  // The row exists but both its values are empty, which reads the same as a key that has no row.
  EXPECT_EQ(LookupCommonStandard("ダ1500"_sj, "1"), "**");
  EXPECT_EQ(LookupCommonStandard("芝2000"_sj, "1"), "2018");
  EXPECT_EQ(LookupCommonStandard("芝2000"_sj, "2"), "354");
  EXPECT_EQ(LookupCommonStandard("芝2000"_sj, "3"), "**");
  EXPECT_EQ(LookupCommonStandard("ダ1150"_sj, "2"), "375");
  EXPECT_EQ(LookupCommonStandard("障3000"_sj, "1"), "**");
}

TEST_F(StdTimeTablesTest, OtherSurfacesAndUnlistedDistancesMatchNothing) {
  for (const std::string& key : {"障3000"_sj, "芝1900"_sj, std::string("??1600"), "芝160"_sj, std::string()}) {
    EXPECT_EQ(LookupStandardTime("05", key), "**");
    EXPECT_EQ(LookupStandardWeighted("05", key), "-150");
    // The variant time reports a missing value as "-150", unlike the standard time with its "**",
    // so callers must compare with the right text.
    EXPECT_EQ(LookupVariantStandardTime(key, "05"), "-150");
    EXPECT_EQ(LookupVariantStandardWeighted(key, "05"), "-150");
    EXPECT_EQ(LookupStandardL3F("05", key), "-150");
    EXPECT_EQ(LookupStandardL3F2("05", key), "-150");
  }
}

// What a lookup reads, by a plain pass over the rows from the top: the trimmed field `column` of the first
// row whose trimmed text starts with the key (compared on its first six bytes), when it is a number above 0.
std::string ScanRows(const std::vector<std::string>& rows, std::string_view key, int column, std::string missing) {
  for (const std::string& raw : rows) {
    const std::string row = Trim(raw);
    // The whole key must equal the six bytes, so a shorter prefix or a key with a leading space
    // finds nothing. The first row that matches decides, even when its field turns out empty.
    if (row.substr(0, 6) != key) continue;
    std::string_view rest = row;
    for (int field = 0;; ++field) {
      const std::size_t comma = rest.find(',');
      if (field == column) {
        // In the last field there is no further comma, and substr with npos then takes all that is
        // left.
        const std::string value = Trim(rest.substr(0, comma));
        // Empty or non-numeric text becomes -1, so it counts as missing just as 0 does.
        return StrToIntDef(value, -1) > 0 ? value : missing;
      }
      if (comma == std::string_view::npos) return missing;
      rest.remove_prefix(comma + 1);
    }
  }
  return missing;
}

// The lookups find their row by an index of the keys: for every key of every table (and keys that are
// near one), every course and both common columns they give what a pass over the rows gives.
TEST_F(StdTimeTablesTest, IndexedLookupsEqualAPassOverTheRows) {
  std::vector<std::string> keys = {"", "芝"_sj, "芝1"_sj, "芝10000"_sj, "??1600", "障3000"_sj, "ダ1860"_sj};
  for (const std::string& row : StandardTimeTable) {
    keys.push_back(row.substr(0, 6));
    keys.push_back(row.substr(0, 5));
    // Rows are trimmed before the comparison but keys are not, so this seven-byte key must match
    // nothing.
    keys.push_back(" " + row.substr(0, 6));
  }
  const std::string courses[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10",
                                 "11", "44", "A4", "00", "", "5", "-3"};
  for (const std::string& key : keys) {
    for (const std::string& jyo : courses) {
      const int course = StrToIntDef(jyo, 0);
      // "44", "A4", "" and "-3" all end up at column 11; only the standard time lookup refuses the
      // ones that are not positive.
      const int column = course >= 1 && course <= 10 ? course : 11;
      SCOPED_TRACE(jyo + " " + key);
      const std::string time_key = key == "ダ1860"_sj ? "ダ1870"_sj : key;
      EXPECT_EQ(LookupStandardTime(jyo, key), course <= 0 ? "**" : ScanRows(StandardTimeTable, time_key, column, "**"));
      EXPECT_EQ(LookupStandardWeighted(jyo, key), ScanRows(StandardWeightedTable, key, column, "-150"));
      EXPECT_EQ(LookupVariantStandardTime(key, jyo), ScanRows(VariantStandardTimeTable, key, column, "-150"));
      EXPECT_EQ(LookupVariantStandardWeighted(key, jyo), ScanRows(VariantStandardWeightedTable, key, column, "-150"));
      EXPECT_EQ(LookupStandardL3F(jyo, key),
                column == 11 ? "-150" : ScanRows(PaceThreeFTable, key, column, "-150"));
      EXPECT_EQ(LookupStandardL3F2(jyo, key), ScanRows(StandardLastThreeFTable, key, column, "-150"));
      // The numbers the figures compute with read as the texts do, 0 where nothing is found.
      const std::string time = LookupStandardTime(jyo, key);
      const std::string last = LookupStandardL3F2(jyo, key);
      EXPECT_EQ(StandardTimeTenths(jyo, key), time == "**" ? 0 : TimeToTenths(time));
      // The missing text "-150" is itself a number, so here an absent value comes out as -150 and
      // not as 0.
      EXPECT_EQ(StandardWeightedValue(jyo, key), StrToIntDef(LookupStandardWeighted(jyo, key), 0));
      EXPECT_EQ(StandardL3F2Tenths(jyo, key), last == "-150" ? 0 : TimeToTenths(last));
    }
    EXPECT_EQ(LookupCommonStandard(key, "1"), ScanRows(CommonStandardTable, key, 1, "**"));
    EXPECT_EQ(LookupCommonStandard(key, "2"), ScanRows(CommonStandardTable, key, 2, "**"));
    for (int which : {0, 1, 2, 3}) {
      const std::string common = LookupCommonStandard(key, std::to_string(which));
      EXPECT_EQ(CommonStandardTenths(key, which), common == "**" ? 0 : TimeToTenths(common)) << which;
    }
  }
  // Filled again after a reset, the index follows the rows.
  ResetStandardTimeTables();
  // An index that outlived the rows would still find "1342" here.
  EXPECT_EQ(LookupStandardTime("05", "芝1600"_sj), "**");
  EXPECT_EQ(StandardTimeTenths("05", "芝1600"_sj), 0);
  EXPECT_EQ(CommonStandardTenths("芝1600"_sj, 1), 0);
  InitStandardTimeTables();
  EXPECT_EQ(LookupStandardTime("05", "芝1600"_sj), "1342");
  // 1342 reads as 1 minute 34.2 seconds: 600 + 342 = 942 tenths.
  EXPECT_EQ(StandardTimeTenths("05", "芝1600"_sj), 942);
}

TEST(StdTimeTablesEmpty, BeforeInitEveryLookupIsMissing) {
  // This test runs without the fixture, so it empties the tables itself and does not depend on
  // which tests ran before.
  ResetStandardTimeTables();
  EXPECT_EQ(LookupStandardTime("05", "芝1600"_sj), "**");
  EXPECT_EQ(LookupStandardL3F("05", "芝1600"_sj), "-150");
  EXPECT_EQ(LookupCommonStandard("芝2000"_sj, "1"), "**");
  EXPECT_EQ(StandardTimeTenths("05", "芝1600"_sj), 0);
  EXPECT_EQ(StandardWeightedValue("05", "芝1600"_sj), -150);
  EXPECT_EQ(CommonStandardTenths("芝2000"_sj, 1), 0);
}

// The cases sit on the band edges: dirt 1149 gives 1.03, 1150 already 1.025 and 1200 1.02, while
// turf 1150 is still 1.03. Surfaces other than turf and dirt give 1.0, and a distance that is no
// number falls in the band below 1000.
TEST(DistanceMultiplier, BandsBySurface) {
  const struct {
    std::string key;
    float expected;
  } cases[] = {
      {"ダ1150"_sj, 1.025f}, {"芝1150"_sj, 1.03f},  {"障3000"_sj, 1.0f},  {"??1200", 1.0f},
      {"芝0800"_sj, 1.035f}, {"ダ0999"_sj, 1.035f}, {"ダ1000"_sj, 1.03f}, {"ダ1149"_sj, 1.03f},
      {"ダ1199"_sj, 1.025f}, {"ダ1200"_sj, 1.02f},  {"ダ1870"_sj, 0.985f}, {"ダ2200"_sj, 0.96f},
      {"ダ2600"_sj, 0.93f},  {"芝1600"_sj, 1.0f},   {"芝1999"_sj, 0.99f},  {"芝2000"_sj, 0.98f},
      {"芝2999"_sj, 0.95f},  {"芝3600"_sj, 0.93f},  {"芝abcd"_sj, 1.035f},
  };
  for (const auto& c : cases) EXPECT_EQ(DistanceMultiplier(c.key), c.expected) << c.key.size();
}

// The same tie rounds differently by precision: through double it stays below .5, through a float it
// becomes exactly .5.
TEST(DistanceMultiplier, DirtElevenFiftyIsAFloat) {
  const float m = DistanceMultiplier("ダ1150"_sj);
  EXPECT_EQ(m, 1.025f);
  EXPECT_NE(static_cast<double>(m), 1.025);
  // 1.025f lies just under 1.025, so the double sum is about 110.4999995 and rounds to 110. Floats
  // near 110 are too coarse to hold that, so the cast gives 110.5, which rounds to 111.
  EXPECT_EQ(RoundOff(20.0 * m + 90), 110);
  EXPECT_EQ(RoundOff(static_cast<float>(20.0 * m + 90)), 111);
}

}  // namespace
}  // namespace kelto
