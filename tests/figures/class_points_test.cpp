/*
 * Checks, table by table, the class points given to a race on two JRA scales and one for local
 * courses, and the number of days between two dates. A table row is one race with its expected
 * points; a small wrapper for each scale unpacks the row into the arguments of the function under
 * test, and a loop compares the results. The expected numbers are end results, with course,
 * season, fillies and race-name rules already applied, so changing one rule can move several rows
 * at once. An unknown class gives a large negative number near -150 rather than an error.
 */
#include "figures/class_points.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/sj.h"

namespace kelto {
namespace {

using namespace kelto::literals;

// A race as the tables read it. KigoCD "A20" restricts to fillies (characters 2-3 from 20 to 24).
struct Race {
  // Rows fill these fields by position, and the seven neighbouring strings would compile in any
  // order, so reordering them means reordering the rows of each table too.
  std::string month_day;
  std::string jyo;
  std::string syubetu;
  std::string jyoken;
  std::string grade;
  std::string kigo;
  std::string name;
  int expected;
};

// The argument after the course is fixed at "11", so no row shows what it does to the result.
int Jra(const Race& r) {
  return ClassPointsJRA(r.month_day, r.jyo, "11", r.syubetu, r.jyoken, r.grade, r.kigo, r.name);
}
int JraFigure(const Race& r) {
  return ClassPointsJRAFigure(r.month_day, r.jyo, "11", r.syubetu, r.jyoken, r.grade, r.kigo, r.name);
}
// Takes no date, which is why the local rows leave month_day blank.
int Local(const Race& r) { return ClassPointsLocal(r.jyo, r.syubetu, r.jyoken, r.grade, r.kigo, r.name); }

const std::string kFillies = "A20";
// Characters 2-3 are "00", outside 20 to 24, so the race counts as unrestricted.
const std::string kOpen = "A00";

// Deductions add up. Class 010 gives 1 at course 05; course 01 takes off 2, leaving -1 in August,
// and an off-season date takes off 2 more, leaving -3 in May. A fillies race in August also loses
// 2, from -1 to -3. The unknown value goes through the same arithmetic, so on this scale an
// unknown class is not always exactly -150.
TEST(ClassPointsJRA, RelativePoints) {
  const Race cases[] = {
      // 古馬1000 (2勝クラス): main course, minor course in May (-2 off season) and in August.
      {"0501", "05", "13", "010", "", kOpen, "", 1},
      {"0515", "01", "13", "010", "", kOpen, "", -3},
      {"0815", "01", "13", "010", "", kOpen, "", -1},
      {"0815", "01", "13", "010", "", kFillies, "", -3},
      {"0615", "03", "14", "016", "", kOpen, "", 4},
      {"0908", "03", "14", "016", "", kOpen, "", 2},
      {"0320", "06", "12", "999", "E", kOpen, "若葉Ｓ"_sj, 3},
      {"0320", "06", "12", "999", "E", kOpen, "", 1},
      {"1010", "08", "12", "999", "L", kFillies, "", 0},
      {"0301", "09", "12", "999", "E", kFillies, "アネモネＳ"_sj, 0},
      {"0301", "09", "12", "999", "C", kFillies, "チューリップ"_sj, 3},
      {"0301", "06", "12", "999", "B", kOpen, "報知杯弥生賞"_sj, 6},
      {"0925", "09", "12", "999", "B", kOpen, "神戸新聞杯"_sj, 10},
      {"1020", "08", "12", "999", "A", kOpen, "", 13},
      {"0401", "05", "12", "701", "", kOpen, "", -27},
      {"0401", "05", "12", "702", "", kFillies, "", -29},
      {"1101", "05", "11", "999", "C", kOpen, "ラジＮＩＫ杯"_sj, 0},
      {"1101", "05", "11", "999", "C", kOpen, "", -2},
      {"0901", "05", "11", "999", "C", kOpen, "", -4},
      {"1101", "05", "11", "999", "B", kOpen, "京王杯２歳Ｓ"_sj, 0},
      {"1212", "09", "11", "999", "A", kFillies, "", 1},
      {"1028", "05", "13", "999", "C", kOpen, "富士Ｓ"_sj, 10},
      {"1010", "05", "13", "999", "B", kOpen, "毎日王冠"_sj, 11},
      {"1201", "06", "13", "999", "B", kOpen, "ステイヤーズ"_sj, 7},
      {"0501", "08", "13", "999", "A", kOpen, "天皇賞（春）"_sj, 10},
      {"0325", "07", "14", "999", "A", kOpen, "高松宮記念"_sj, 11},  // minor course: 13, then -2 in March
      {"0815", "07", "14", "999", "A", kOpen, "", 14},
      // Steeplechase and unlisted classes are unknown; on a minor course off season that is -152.
      {"0501", "05", "18", "999", "C", kOpen, "", -150},
      {"0315", "03", "18", "999", "C", kOpen, "", -152},
      {"0815", "05", "12", "016", "", kOpen, "", -150},
      {"0815", "05", "11", "702", "", kOpen, "", -150},
  };
  for (const auto& r : cases) EXPECT_EQ(Jra(r), r.expected) << r.month_day << " " << r.jyo << " " << r.jyoken;
}

// This scale is not the relative one plus a constant: 富士Ｓ gives 10 there and 101 here, 若葉Ｓ in
// March 3 and 91. Class 701 for type 11 climbs with the date, 77 in August, 80 in September and 82
// in November, and fillies get 2 less (78 in September). A matching name can override the fillies
// deduction: 若葉Ｓ on 0320 is 91 either way.
TEST(ClassPointsJRAFigure, AbsolutePoints) {
  const Race cases[] = {
      {"0815", "05", "11", "701", "", kOpen, "", 77},
      {"0915", "05", "11", "701", "", kOpen, "", 80},
      {"1110", "05", "11", "701", "", kOpen, "", 82},
      {"0915", "05", "11", "701", "", kFillies, "", 78},
      {"1110", "05", "11", "999", "E", kOpen, "ホープフルＳ"_sj, 86},
      {"0901", "01", "11", "999", "C", kOpen, "札幌２歳Ｓ"_sj, 87},
      {"1020", "05", "11", "999", "C", kFillies, "アルテミスＳ"_sj, 87},
      {"1220", "09", "11", "999", "A", kFillies, "", 88},
      {"0320", "06", "12", "999", "E", kFillies, "若葉Ｓ"_sj, 91},
      {"0910", "06", "12", "999", "E", kOpen, "紫苑Ｓ"_sj, 89},
      {"0910", "06", "12", "999", "E", kFillies, "若葉Ｓ"_sj, 88},  // the name counts only up to 0331
      {"0320", "06", "12", "999", "E", kOpen, "若葉Ｓ"_sj, 91},
      {"0720", "04", "12", "999", "C", kOpen, "", 91},
      {"0920", "09", "12", "999", "C", kFillies, "", 89},
      {"1020", "08", "12", "999", "A", kOpen, "菊花賞"_sj, 99},
      {"0510", "05", "12", "999", "A", kOpen, "ＮＨＫマイル"_sj, 94},
      {"0410", "05", "12", "703", "", kOpen, "", 84},
      {"0410", "05", "12", "005", "", kOpen, "", 86},
      {"1110", "10", "13", "999", "C", kOpen, "", 97},
      {"1110", "10", "13", "999", "C", kFillies, "", 91},
      {"1028", "05", "13", "999", "C", kOpen, "富士Ｓ"_sj, 101},
      {"1015", "05", "13", "999", "C", kFillies, "府中牝馬Ｓ"_sj, 96},
      {"1127", "05", "14", "999", "A", kOpen, "ジャパンＣ"_sj, 103},
      {"1127", "05", "14", "999", "A", kFillies, "", 100},
      // Prize classes on a minor course get 2 less.
      {"0715", "03", "14", "005", "", kOpen, "", 85},
      {"0715", "05", "13", "005", "", kOpen, "", 89},
      {"0715", "03", "13", "016", "", kFillies, "", 93},
      // An unknown class stays -150 on every course.
      {"0715", "03", "12", "016", "", kOpen, "", -150},
      {"0715", "03", "18", "005", "", kOpen, "", -150},
  };
  for (const auto& r : cases)
    EXPECT_EQ(JraFigure(r), r.expected) << r.month_day << " " << r.jyo << " " << r.jyoken << " " << r.grade;
}

// With type 13 and grade D held fixed, the course alone moves the base: 90 at 44, 85 at 50 and 78
// at 35. The last two rows show that a known course is not enough, since a blank grade with class
// 005, or type 18, gives -150.
TEST(ClassPointsLocal, BaseByTrackGroup) {
  const Race cases[] = {
      {"", "44", "13", "000", "D", "", "", 90},
      {"", "50", "13", "000", "D", "", "", 85},
      {"", "35", "13", "000", "D", "", "", 78},
      {"", "42", "11", "000", "E", "", "", 78},
      {"", "30", "12", "000", "E", "", "", 72},
      {"", "54", "12", "000", "D", "", "", 72},
      {"", "44", "13", "005", "", "", "", -150},
      {"", "44", "18", "000", "D", "", "", -150},
  };
  for (const auto& r : cases) EXPECT_EQ(Local(r), r.expected) << r.jyo << " " << r.grade;
}

// Name and grade work together, so neither can be looked up alone. 帝王賞 gives 100 with grade A but
// falls back to the base of 90 with grade D, while ＪＢＣレディ gives 97 with D and 95 with A. Type 18
// stays unknown even with grade A.
TEST(ClassPointsLocal, NamedRaces) {
  const Race cases[] = {
      {"", "44", "13", "000", "A", "", "帝王賞"_sj, 100},
      {"", "44", "14", "000", "B", "", "", 96},
      {"", "44", "13", "000", "A", "", "東京大賞典（Ｇ１）"_sj, 101},
      {"", "45", "13", "000", "A", "", "川崎記念"_sj, 101},
      {"", "47", "11", "000", "C", "", "", 83},
      {"", "47", "12", "000", "B", "", "", 88},
      {"", "47", "18", "000", "A", "", "", -150},
      {"", "44", "11", "000", "A", "", "全日本２歳優"_sj, 86},
      // Without a Jpn grade only three names replace the base.
      {"", "44", "13", "000", "D", "", "ＪＢＣレディ"_sj, 97},
      {"", "44", "13", "000", "D", "", "帝王賞"_sj, 90},
      {"", "44", "13", "000", "A", "", "ＪＢＣレディ"_sj, 95},
  };
  for (const auto& r : cases) EXPECT_EQ(Local(r), r.expected) << r.jyo << " " << r.grade << " " << r.expected;
}

// The result is signed, second date minus first, so swapping the arguments flips the sign.
TEST(DaysBetween, CivilDays) {
  EXPECT_EQ(DaysBetween("20200228", "20200301"), 2);
  EXPECT_EQ(DaysBetween("20200301", "20200228"), -2);
  EXPECT_EQ(DaysBetween("20190228", "20190301"), 1);
  EXPECT_EQ(DaysBetween("20191231", "20200101"), 1);
  EXPECT_EQ(DaysBetween("20200101", "20200101"), 0);
  // 24 years of 365 days are 8760, plus 6 leap days (2000, 2004, 2008, 2012, 2016, 2020). 2000
  // counts as a leap year because it divides by 400.
  EXPECT_EQ(DaysBetween("20000101", "20240101"), 8766);
}

// Zero is also the answer for two equal dates, so a caller that must tell a bad date from the same
// day has to check the date itself.
TEST(DaysBetween, BlankOrInvalidDateGivesZero) {
  // Covers empty and blank text, 29 February in a common year, month 13, day 0, letters and a text
  // that is too short.
  for (const std::string bad : {"", "        ", "20190229", "20201301", "20200100", "abcdefgh", "2020"}) {
    EXPECT_EQ(DaysBetween(bad, "20200301"), 0) << bad;
    EXPECT_EQ(DaysBetween("20200301", bad), 0) << bad;
  }
}

}  // namespace
}  // namespace kelto
