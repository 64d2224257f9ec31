/*
 * Checks the figure routines against hand-worked numbers, from a single time figure up to the
 * choice of figures for a window or a printed card. The pure routines run on a fixture that loads
 * the standard-time tables and fixes the weight and distance settings; the others run on races
 * written to a store, which the routines read back. Options and tables are shared global state, so
 * the order of checks matters in tests that switch an option or add a file midway. Times are texts
 * of minutes, seconds and tenths, so "1342" is 942 tenths. "**" and "--" stand for no figure, and
 * two tests hold the numeric forms to the same answers.
 */
#include "figures/speed_figures.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "figures/class_points.h"
#include "figures/compute_options.h"
#include "figures/std_time_tables.h"
#include "figures/track_variant.h"
#include "figure_store_fixture.h"
#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/folders.h"
#include "store/runner_kind.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using namespace kelto::figure_test;

// Pure figure routines: standard-time tables loaded, 1 point per kilogram, distance multiplier on.
class SpeedFigures : public ::testing::Test {
 protected:
  // The reset comes first so that it cannot undo the two settings made after it. The expected
  // numbers rest on both: at 1 point per kilogram, 57.0 kg is worth 2 points over 55.0 kg.
  void SetUp() override {
    ResetComputeSettings();
    WeightPerKg = 1.0f;
    UseDistanceMultiplier = true;
    InitStandardTimeTables();
  }
  // Settings and tables outlive the fixture object, so both are put back here; otherwise the next
  // test would start with this one's values.
  void TearDown() override {
    ResetComputeSettings();
    ResetStandardTimeTables();
  }
};

// ---- time and weighted-time figures ---------------------------------------------------------------------

TEST_F(SpeedFigures, TimeFigure) {
  const std::string turf1600 = "芝1600"_sj;  // standard 1342 at course 05, M 1.0
  // A figure is (standard - own time) in tenths, times M, plus 90, a point for each kilogram over
  // 55 and the variant, rounded at the end. For 1452 that is 942 - 1052 + 90 = -20. A missing
  // standard or variant gives "**"; a missing time, or a result down at -100, gives "--". The dirt
  // 1150 row guards the precision of the product: a plain 20.5 + 90 would round to 111, not 110.
  const struct {
    const char* jyo;
    std::string key;
    const char* time;
    const char* futan;
    const char* jyoken5;
    const char* kigo;
    const char* variant;
    const char* expected;
  } rows[] = {
      {"05", turf1600, "1342", "550", "005", "A00", "+00", "90"},
      {"05", turf1600, "1342", "570", "005", "A00", "+00", "92"},  // 57.0 kg: 2 points
      {"05", turf1600, "1342", "550", "005", "A00", "-05", "85"},
      {"05", turf1600, "1342", "550", "005", "A00", "***", "**"},
      {"05", turf1600, "1342", "550", "005", "A00", "****", "**"},
      {"05", turf1600, "1342", "550", "005", "M00", "+00", "87"},  // Kyushu-bred race
      {"05", turf1600, "1342", "550", "999", "M00", "+00", "90"},  // ... but not in open class
      {"05", turf1600, "1452", "550", "005", "A00", "+00", "-20"},  // 11.0 s slow
      {"05", turf1600, "1452", "550", "005", "A00", "-80", "--"},   // -100
      {"05", turf1600, "0000", "550", "005", "A00", "+00", "--"},   // no time
      {"01", turf1600, "1342", "550", "005", "A00", "+00", "**"},   // no 1600 m turf standard at 01
      {"05", "障3000"_sj, "3200", "550", "999", "A00", "+00", "**"},
      // Standard 2010 (1210), own 1200, M 0.98f: 9.8 + 90 + 1 = 100.8 -> 101, plus 3.
      {"05", "芝2000"_sj, "2000", "560", "999", "A00", "+03", "104"},
      // Dirt 1150 at 03: 20 x 1.025f + 90 = 110.4999995 in extended precision.
      {"03", "ダ1150"_sj, "1068", "550", "010", "A00", "+00", "110"},
  };
  for (const auto& r : rows) {
    // The trace names course, time and variant, since several rows differ in just one of these;
    // rows that differ in weight or class code share a label.
    SCOPED_TRACE(std::string(r.jyo) + " " + r.time + " " + r.variant);
    EXPECT_EQ(CalcTimeFigure(r.jyo, r.key, r.time, r.futan, r.jyoken5, r.kigo, r.variant), r.expected);
  }
}

// The weighted time counts the last 3F in full and the rest of the run by half, and the figure is
// 90 plus the tenths gained on the weighted standard. A margin to the winner above half a second
// costs half its tenths: +007 takes 3.5 off 93, and 89.5 rounds to 90. An absent standard ends in
// "--" here, where the plain time figure says "**"; an empty key or a steeplechase still gives
// "**".
TEST_F(SpeedFigures, WeightedTimeFigure) {
  const std::string turf1600 = "芝1600"_sj;  // weighted standard 644 at course 05
  const struct {
    const char* jyo;
    std::string key;
    const char* time;
    const char* l3f;
    const char* diff;
    const char* kigo;
    const char* variant;
    const char* expected;
  } rows[] = {
      // 340 + RoundOff(602 / 2) = 641: 3 faster than 644.
      {"05", turf1600, "1342", "340", "+000", "A00", "+00", "93"},
      {"05", turf1600, "1342", "341", "+000", "A00", "+00", "92"},  // 300.5 rounds to 301
      {"05", turf1600, "1342", "340", "+000", "A00", "+02", "95"},
      {"05", turf1600, "1342", "340", "+005", "A00", "+00", "93"},  // half a second is no loss
      {"05", turf1600, "1342", "340", "+007", "A00", "+00", "90"},  // 93 - 3.5 = 89.5
      {"05", turf1600, "1342", "340", "+008", "A00", "+00", "89"},
      {"05", turf1600, "1342", "340", "+000", "M00", "+00", "90"},
      {"05", turf1600, "1342", "340", "+000", "A00", "***", "**"},
      {"05", "", "1342", "340", "+000", "A00", "+00", "**"},
      {"05", "障3000"_sj, "3200", "140", "+000", "A00", "+00", "**"},
      {"01", turf1600, "1342", "340", "+000", "A00", "+00", "--"},  // missing standard counts as -150
      {"05", turf1600, "0000", "340", "+000", "A00", "+00", "--"},  // no time
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.jyo) + " " + r.l3f + " " + r.diff + " " + r.variant);
    EXPECT_EQ(CalcWeightedTimeFigure(r.jyo, r.key, r.time, r.l3f, "550", r.diff, "005", r.kigo, r.variant), r.expected);
  }
  // The loop holds the weight at 55.0 kg, so the weight term is checked apart: 56.0 kg lifts the
  // first row's 93 to 94.
  EXPECT_EQ(CalcWeightedTimeFigure("05", turf1600, "1342", "340", "560", "+000", "005", "A00", "+00"), "94");
}

// ---- class figures --------------------------------------------------------------------------------------

TEST_F(SpeedFigures, ClassFigureMarginTerms) {
  const std::string turf1600 = "芝1600"_sj;
  const std::string dirt1600 = "ダ1600"_sj;  // M 1.0 at both
  // The rows below are offsets from these two base values, so the test covers the margin and
  // weight terms and not the size of the JRA class points. The two assertions stop the test early,
  // because with a wrong base the rows would fail without telling anything about the margins.
  const int jra = ClassPointsJRAFigure("0521", "05", "17", "13", "016", "", "A00", "");
  const int local = ClassPointsLocal("44", "13", "000", "D", "", "");
  ASSERT_GT(jra, 0);
  ASSERT_EQ(local, 90);
  // At 05 the winner gains two thirds of the lead and a beaten horse loses the whole margin, so
  // +012 costs 12. In the local rows the winner gains a quarter of the lead (5 / 4 = 1.25) and the
  // third loses a quarter of the margin (2 / 4 = 0.5), while the fourth loses all of it.
  const struct {
    const char* jyo;
    const char* arrival;
    const char* diff;
    const char* futan;
    int expected;
  } rows[] = {
      {"05", "01", "-003", "550", jra + 2},    // two thirds of the winner's lead
      {"05", "01", "-004", "550", jra + 3},    // 2.67
      {"05", "05", "+012", "550", jra - 12},
      {"05", "05", "+012", "570", jra - 10},
      {"44", "03", "+002", "550", local},      // -0.5: 89.5 rounds away from zero
      {"44", "04", "+003", "550", local - 3},
      {"44", "01", "-005", "550", local + 1},  // 1.25
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.jyo) + " " + r.arrival + " " + r.diff);
    // The table gives just the course; key, class code and grade follow from it. They have to
    // match the arguments used for the two base values above, or the offsets would be taken from
    // another class.
    const std::string& key = std::string(r.jyo) == "05" ? turf1600 : dirt1600;
    const std::string syubetu = "13";
    const std::string jyoken = std::string(r.jyo) == "05" ? "016" : "000";
    const std::string grade = std::string(r.jyo) == "05" ? "" : "D";
    EXPECT_EQ(CalcClassFigure("2023", "0521", r.jyo, "11", key, r.arrival, r.diff, r.futan, "17", syubetu, jyoken, grade,
                              "A00", ""),
              IntToStr(r.expected));
  }
  // Class code 005 without a grade gives no class points at this local course, so there is no
  // figure even though the winning margin is known.
  EXPECT_EQ(CalcClassFigure("2023", "0521", "44", "11", dirt1600, "01", "-003", "550", "24", "13", "005", "", "", ""),
            "**");
}

// The class figure gains a tenth of the difference between early pace and last 3F, plus the weight
// term, and loses by the margin. A result below the class figure is pulled halfway back to it: at
// +005 the 91 drops by 3 to 88, and the middle of 88 and 90 is 89. A missing time or last 3F gives
// "**", not "--" as in the time figure.
TEST_F(SpeedFigures, ClassFinishFigure) {
  const std::string turf1600 = "芝1600"_sj;
  // Early pace over 600 m is 359 against a last 3F of 345: 1.4 points.
  const struct {
    const char* time;
    const char* l3f;
    const char* futan;
    const char* diff;
    const char* class_figure;
    const char* expected;
  } rows[] = {
      {"1343", "345", "550", "+000", "90", "91"},
      {"1343", "345", "570", "+000", "90", "93"},
      {"1343", "345", "550", "+003", "90", "90"},    // loses 1, not below the class figure
      {"1343", "345", "550", "+004", "90", "90"},    // 89: halfway back to 90 is 89.5
      {"1343", "345", "550", "+005", "90", "89"},    // loses 3
      {"1343", "345", "550", "+009", "90", "88"},    // 85, halfway 87.5
      {"1343", "345", "550", "-003", "90", "91"},    // the winner loses nothing
      {"1343", "345", "550", "+000", "**", "1"},     // a missing class figure counts as 0
      {"1343", "345", "550", "+000", "-120", "**"},  // -119
      {"0000", "345", "550", "+000", "90", "**"},
      {"1343", "0", "550", "+000", "90", "**"},
      {"1343", "", "550", "+000", "90", "**"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.time) + " " + r.futan + " " + r.diff + " " + r.class_figure);
    EXPECT_EQ(CalcClassFinishFigure("05", turf1600, r.time, r.l3f, r.futan, r.diff, r.class_figure), r.expected);
  }
}

// ---- overseas -------------------------------------------------------------------------------------------

TEST_F(SpeedFigures, OverseasFigure) {
  const std::string turf2400 = "芝2400"_sj;
  // The class points here are 105, and a beaten horse loses its margin in tenths. "0000" means
  // that no margin was recorded, so the placing stands in: third is two places back, 2 x 3 = 6
  // tenths, which gives 99. A signed zero is a real margin of nothing, which is why the fifth
  // keeps 105 with "+000" and "-000". The eighteenth would lose 17 x 3 = 51 but is held at 30,
  // which gives 75.
  const struct {
    const char* futan;
    const char* place;
    const char* diff;
    const char* expected;
  } rows[] = {
      {"590", "03", "+010", "95"},   // 105, 59 kg cut to 55, 1.0 s behind
      {"590", "01", "-004", "107"},  // the winner's lead counts half
      {"590", "01", "0000", "105"},
      {"590", "00", "0000", "105"},
      {"590", "05", "+000", "105"},
      {"590", "05", "-000", "105"},
      {"530", "01", "0000", "103"},  // 53 kg
      {"575", "01", "0000", "105"},  // 57.5 kg counts as 57, cut to 55
      {"", "01", "0000", "105"},     // no weight reads as 55
      {"590", "03", "0000", "99"},   // no margin recorded: 0.3 s a place
      {"590", "18", "0000", "75"},   // at most 3.0 s
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.futan) + " " + r.place + " " + r.diff);
    EXPECT_EQ(CalcOverseasFigure("A6", turf2400, r.futan, r.place, r.diff, "A", "999"), r.expected);
  }
  // Grade X with class code 000 has no class points, as the next test shows for the same country,
  // and zero points become "**" instead of a figure near zero.
  EXPECT_EQ(CalcOverseasFigure("K6", "芝1600"_sj, "550", "01", "0000", "X", "000"), "**");
}

TEST_F(SpeedFigures, OverseasClassPoints) {
  // Points start from the grade and are then adjusted for distance and country: 105 + 1 - 2 = 104
  // for the 1200 m race at G0, while 1600 m there goes without the extra point. The result 0
  // stands for no points and comes from an unknown class as well as from a distance that is zero
  // or empty.
  const struct {
    const char* country;
    const char* distance;
    const char* grade;
    const char* jyoken5;
    int expected;
  } rows[] = {
      {"G0", "1200", "A", "999", 104},  // 105 + 1 - 2
      {"G0", "1600", "A", "999", 103},
      {"A6", "2400", "A", "999", 105},
      {"M0", "2000", "B", "999", 101},
      {"B8", "2000", "C", "999", 97},
      {"B6", "1800", "E", "000", 93},  // 98 - 3 - 2
      {"K6", "2000", "D", "000", 95},  // any other country -4
      {"A4", "2400", "Z", "999", 96},
      {"K6", "1600", "X", "000", 0},
      {"A6", "0000", "A", "999", 0},
      {"A6", "", "A", "999", 0},
  };
  for (const auto& r : rows)
    EXPECT_EQ(OverseasClassPoints(r.country, r.distance, r.grade, r.jyoken5), r.expected)
        << r.country << " " << r.distance << " " << r.grade;
}

// Grade F stands highest, G and H share 85, and an open race with grade E or none gets 80. The
// class code outranks the grade: with 703 even grade F falls to 75, the value of an ungraded lower
// class.
TEST_F(SpeedFigures, JumpBasePoints) {
  EXPECT_EQ(JumpBasePoints("05", "", "F", "999"), 88);
  EXPECT_EQ(JumpBasePoints("05", "", "G", "999"), 85);
  EXPECT_EQ(JumpBasePoints("05", "", "H", "999"), 85);
  EXPECT_EQ(JumpBasePoints("05", "", "E", "999"), 80);
  EXPECT_EQ(JumpBasePoints("05", "", "", "999"), 80);
  EXPECT_EQ(JumpBasePoints("05", "", "F", "703"), 75);
  EXPECT_EQ(JumpBasePoints("05", "", "", "005"), 75);
}

// ---- pace and reference values --------------------------------------------------------------------------

TEST_F(SpeedFigures, EarlyPaceTime) {
  // The early part is the time before the last 3F, spread over the distance less 600 m: (943 -
  // 345) / (16 - 6) = 59.8 tenths per 100 m.
  const std::string turf1600 = "芝1600"_sj;
  // RoundOff(6 x 59.8f) = RoundOff(358.8) = 359.
  EXPECT_EQ(EarlyPaceTime("1343", turf1600, "345", 6), 359);
  // The last argument is the number of 100 m stretches wanted. It multiplies the pace before
  // rounding, so 1 gives RoundOff(59.8) = 60, and six times that would be 360 instead of the 359
  // above.
  EXPECT_EQ(EarlyPaceTime("1343", turf1600, "345", 1), 60);
  // Steeplechase: (2000 - 140) / 28 per 100 m, times 6 = 398.57.
  EXPECT_EQ(EarlyPaceTimeJump("3200", "障3000"_sj, "140", 6), 399);
  // No early part to measure: the divisor would be 0 or negative.
  EXPECT_EQ(EarlyPaceTime("0350", "芝0600"_sj, "345", 6), 0);
  // At 500 m the divisor would be 5 - 6 = -1, which must end in 0 just like the divisor 0 at 600
  // m.
  EXPECT_EQ(EarlyPaceTime("0300", "芝0500"_sj, "290", 6), 0);
  // A steeplechase takes off 200 m for its last part instead of 600 m, so its divisor reaches 0 at
  // 200 m.
  EXPECT_EQ(EarlyPaceTimeJump("0300", "障0200"_sj, "140", 6), 0);
  // An empty key holds no distance, so there is nothing to divide by and the result is 0 again.
  EXPECT_EQ(EarlyPaceTime("1343", "", "345", 6), 0);
  EXPECT_EQ(EarlyPaceTimeJump("0500", "障0300"_sj, "140", 6), 2160);  // divisor 1: (500 - 140) x 6
}

TEST_F(SpeedFigures, StandardMinusTime) {
  const std::string turf1600 = "芝1600"_sj;  // standard 1342 (942), last-3F standard 346 at course 05
  // The gain on the last-3F standard and the gain on the time standard are averaged: 346 - 331 =
  // 15 and 942 - 937 = 5 give 10. A half rounds up, as the next line shows.
  EXPECT_EQ(StandardMinusTime("05", turf1600, "1337", "331"), 10);  // (15 + 5) / 2
  EXPECT_EQ(StandardMinusTime("05", turf1600, "1337", "340"), 6);   // (6 + 5) / 2 = 5.5
  // With a last 3F exactly on its standard the gain of 5 stays whole, although the average with 0
  // would be 2.5. The loss of 10 on the next line is averaged, so the two signs are treated
  // differently.
  EXPECT_EQ(StandardMinusTime("05", turf1600, "1337", "346"), 5);
  EXPECT_EQ(StandardMinusTime("05", turf1600, "1352", "346"), -5);  // a finish on the standard halves the loss
  // Without a last 3F the time difference stands alone.
  EXPECT_EQ(StandardMinusTime("05", turf1600, "1337", ""), 5);
  // This routine returns a number, so a missing time, a missing standard and a steeplechase share
  // -150 as the sign for no value.
  EXPECT_EQ(StandardMinusTime("05", turf1600, "0000", "331"), -150);
  EXPECT_EQ(StandardMinusTime("01", turf1600, "1337", "331"), -150);
  EXPECT_EQ(StandardMinusTime("05", "障3000"_sj, "3200", "140"), -150);

  // The text form compares the time alone, so the slow run shows its full -10 instead of the
  // halved -5, and a missing value is "**" instead of -150.
  EXPECT_EQ(StandardMinusTimeText("05", turf1600, "1337"), "5");
  EXPECT_EQ(StandardMinusTimeText("05", turf1600, "1352"), "-10");
  EXPECT_EQ(StandardMinusTimeText("05", turf1600, "0000"), "**");
  EXPECT_EQ(StandardMinusTimeText("01", turf1600, "1337"), "**");
  EXPECT_EQ(StandardMinusTimeText("05", "障3000"_sj, "3200"), "**");
}

TEST_F(SpeedFigures, CommonStandardFigures) {
  const std::string turf1600 = "芝1600"_sj;  // common standard 1353 and 348
  EXPECT_EQ(CommonStandardTimeFigure(turf1600, "1353", "80"), "80");
  EXPECT_EQ(CommonStandardTimeFigure(turf1600, "1400", "80"), "80");
  // The run is 10 tenths inside the common standard, so its target is 90 and the figure of 80
  // moves halfway there. A run on the standard or slower leaves the figure as it is, as the two
  // lines above show.
  EXPECT_EQ(CommonStandardTimeFigure(turf1600, "1343", "80"), "85");  // target 90
  EXPECT_EQ(CommonStandardTimeFigure(turf1600, "1344", "80"), "85");  // 84.5
  EXPECT_EQ(CommonStandardTimeFigure(turf1600, "0000", "80"), "--");
  // A figure that is already "--" has nothing to be raised from and stays so, even with a fast
  // time.
  EXPECT_EQ(CommonStandardTimeFigure(turf1600, "1343", "--"), "--");
  EXPECT_EQ(CommonStandardTimeFigure("障3000"_sj, "3200", "80"), "**");
  EXPECT_EQ(CommonStandardTimeFigure("芝1234"_sj, "1100", "80"), "**");

  // The last-3F form takes no earlier figure: it is 80 plus the tenths gained on the standard, so
  // 338 against 348 gives 90.
  EXPECT_EQ(CommonStandardL3FFigure(turf1600, "348"), "80");
  EXPECT_EQ(CommonStandardL3FFigure(turf1600, "338"), "90");
  EXPECT_EQ(CommonStandardL3FFigure(turf1600, "0"), "--");
  EXPECT_EQ(CommonStandardL3FFigure("障3000"_sj, "140"), "**");
}

// The values the past-run analysis keeps instead of the texts: a marker text ("**", "--") has no value, any
// other text reads as the value, over every mix of course, time, last 3F, figure and variants below.
TEST_F(SpeedFigures, ValuesReadAsTheirTexts) {
  const auto value_of = [](const std::string& text) -> std::optional<int> {
    // Both markers map to the same empty value, so this comparison cannot tell "**" from "--". The
    // time figures further down are compared as texts for that reason.
    if (text == "**" || text == "--") return std::nullopt;
    int value = 0;
    EXPECT_TRUE(TryStrToInt(text, value)) << text;
    return value;
  };
  // The lists mix usual values with a course distance and courses that may lack a standard, a key
  // without a distance, and texts that are empty, padded or not numbers. The text and value forms
  // have to agree on the odd inputs too, not just on valid runs.
  const std::vector<std::string> keys = {"芝1600"_sj, "ダ1200"_sj, "ダ1860"_sj, "障3000"_sj, "芝1234"_sj, "", "芝"_sj};
  const std::vector<std::string> jyo_cds = {"05", "01", "10", "30", "A4", "00"};
  const std::vector<std::string> times = {"1343", "1353", "0000", "2400", "0999", "", " 1343", "abc", "9999"};
  const std::vector<std::string> last_three = {"348", "338", "0", "", "999", "12x"};
  const std::vector<std::string> figures = {"80", "--", "-100", "-99", "150", "x"};
  const std::vector<std::string> variants = {"", "  -5  12", "****", "  12  -3", "-150", " +8"};
  int compared = 0;
  for (const std::string& key : keys)
    for (const std::string& time : times) {
      for (const std::string& jyo : jyo_cds) {
        EXPECT_EQ(StandardMinusTimeValue(jyo, key, time), value_of(StandardMinusTimeText(jyo, key, time)))
            << jyo << " " << time;
        ++compared;
      }
      for (const std::string& figure : figures) {
        // The value form takes the figure as a number, so "--" and "x" go in as -150 and have to
        // come out as no value. The figures -100 and -99 test both sides of the limit at which a
        // number turns into dashes.
        EXPECT_EQ(CommonStandardTimeValue(key, time, StrToIntDef(figure, -150)),
                  value_of(CommonStandardTimeFigure(key, time, figure)))
            << time << " " << figure;
        ++compared;
      }
      for (const std::string& l3f : last_three)
        for (const std::string& variant : variants) {
          EXPECT_EQ(EarlyPaceFigureValue(key, time, l3f, variant), value_of(CalcEarlyPaceFigure(key, time, l3f, variant)))
              << time << " " << l3f << " " << variant;
          ++compared;
        }
    }
  for (const std::string& key : keys)
    for (const std::string& l3f : last_three) {
      EXPECT_EQ(CommonStandardL3FValue(key, l3f), value_of(CommonStandardL3FFigure(key, l3f))) << l3f;
      ++compared;
    }
  // The time figures' numbers: kStarsFigure for "**", -100 or below for "--", else the text's number.
  const auto number_text = [](int figure) -> std::string {
    // The stars marker is tested before the range, so that its number cannot be taken for dashes
    // by the next line.
    if (figure == kStarsFigure) return "**";
    return figure <= kDashesFigure ? "--" : std::to_string(figure);
  };
  for (const std::string& key : keys)
    for (const std::string& jyo : jyo_cds)
      for (const std::string& time : times)
        for (const char* variant : {"0", "-12", "**", "", "300", "-250"}) {
          // The variants 300 and -250 push the sums far up and far down, so the limit for "--" is
          // reached from ordinary times as well as from missing ones.
          EXPECT_EQ(number_text(TimeFigureNumber(jyo, key, time, "550", "005", "  ", variant)),
                    CalcTimeFigure(jyo, key, time, "550", "005", "  ", variant))
              << jyo << " " << time << " " << variant;
          EXPECT_EQ(number_text(WeightedTimeFigureNumber(jyo, key, time, "348", "570", "0012", "999", "M ", variant)),
                    CalcWeightedTimeFigure(jyo, key, time, "348", "570", "0012", "999", "M ", variant))
              << jyo << " " << time << " " << variant;
          compared += 2;
        }
  // Guards against loops that silently compare nothing. The present lists give 378 + 378 + 2268 +
  // 42 + 4536 = 7602 comparisons, so a shortened list can bring the count under the limit.
  EXPECT_GT(compared, 5000);
}

// The values of a run's figures made from standards looked up once are the routines' own.
TEST_F(SpeedFigures, ValuesOfStandardsLookedUpOnceAreTheRoutinesOwn) {
  const std::vector<std::string> keys = {"芝1600"_sj, "ダ1200"_sj, "ダ1860"_sj, "障3000"_sj, "芝1234"_sj, "", "芝"_sj};
  const std::vector<std::string> jyo_cds = {"05", "01", "10", "30", "A4", "00"};
  const std::vector<std::string> times = {"1343", "1353", "0000", "2400", "0999", "", " 1343", "abc", "9999"};
  const std::vector<std::string> last_three = {"348", "338", "0", "", "999", "12x"};
  const std::vector<std::string> variants = {"", "  -5  12", "****", "  12  -3", "-150", " +8"};
  int compared = 0;
  for (const std::string& key : keys) {
    // Positions count from 1, and the two bytes taken are one Shift-JIS character, the surface
    // mark at the front of the key.
    const bool jump = CopyView(key, 1, 2) == "障"_sjv;
    for (const std::string& jyo : jyo_cds) {
      // Standards depend on course and key alone, so they are looked up outside the loops over
      // times and variants, the way a caller that reuses them would do.
      const int standard = StandardTimeTenths(jyo, key);
      const int standard_l3f = StandardL3F2Tenths(jyo, key);
      for (const std::string& time : times) {
        for (const char* futan : {"550", "575", ""})
          for (const char* variant : {"-12", "**", "0"}) {
            const TimeFigureTerms terms = TimeFigureTermsOf(key, futan, "005", "M ");
            // A steeplechase has no time figure, and the form that is handed a standard learns
            // this from a 0. The caller has to pass that 0 itself instead of whatever the lookup
            // returned.
            EXPECT_EQ(TimeFigureNumberOf(jump ? 0 : standard, terms, time, variant),
                      TimeFigureNumber(jyo, key, time, futan, "005", "M ", variant))
                << jyo << " " << time << " " << futan << " " << variant;
            // For a steeplechase or an empty key the full routine answers "**", while a missing
            // standard leads to "--". The comparison therefore keeps to keys that get as far as
            // the weighted standard.
            if (!jump && !key.empty()) {
              EXPECT_EQ(WeightedTimeFigureNumberOf(StandardWeightedValue(jyo, key), terms, time, "348", "0012", variant),
                        WeightedTimeFigureNumber(jyo, key, time, "348", futan, "0012", "005", "M ", variant))
                  << jyo << " " << time << " " << futan << " " << variant;
            }
          }
        // This form receives a standard and a time but no key, so it cannot recognise a
        // steeplechase, and the caller has to leave those out.
        if (!jump) {
          EXPECT_EQ(StandardMinusTimeValueAt(standard, time), StandardMinusTimeValue(jyo, key, time)) << jyo << time;
        }
        for (const std::string& l3f : last_three)
          EXPECT_EQ(StandardMinusTimeAt(standard, standard_l3f, time, l3f), StandardMinusTime(jyo, key, time, l3f))
              << jyo << " " << time << " " << l3f;
        // Counts the two checks above once for each time, plus one for each last 3F: 8 for each
        // time at a course. That makes 3024, and the early-pace loop adds 2268, well over the
        // limit at the end.
        compared += 2 + static_cast<int>(last_three.size());
      }
    }
    for (const std::string& time : times)
      for (const std::string& l3f : last_three)
        for (const std::string& variant : variants) {
          // The time variant sits in the first four characters of the text: "  -5  12" is cut to "
          // -5" and trimmed to "-5". The full routine has to make the same cut by itself.
          EXPECT_EQ(EarlyPaceFigureValueOfVariant(key, time, l3f, TrimSpacesView(CopyView(variant, 1, 4))),
                    EarlyPaceFigureValue(key, time, l3f, variant))
              << time << " " << l3f << " " << variant;
          ++compared;
        }
  }
  EXPECT_GT(compared, 2000);
}

// ---- figures that read the store ------------------------------------------------------------------------

using StoredFigures = FigureStore;

TEST_F(StoredFigures, AveragesOfTheFirstThree) {
  Race race;
  race.race_num = "01";
  // Final placings 1, 2, 2, 3 (a dead heat for second); arrival order 1, 2, 4, 3.
  StoreRaceWithRunners(race, {{"01", "01", "01", "1340"},
                              {"02", "02", "02", "1342"},
                              {"03", "04", "02", "1342"},
                              {"04", "03", "03", "1350"}});
  // The final placings take both horses in the dead heat and leave out the 950: 2824 / 3 = 941.3.
  // The arrival order counts the 950 instead of the second 942, and 2832 / 3 is exactly 944.
  EXPECT_EQ(AverageTop3TimeByFinish("2023", "0521", "05", "01"), 941);   // 940, 942, 942
  EXPECT_EQ(AverageTop3TimeByArrival("2023", "0521", "05", "01"), 944);  // 940, 942, 950
  // Race 02 is not stored until further down, so this check for an absent race has to stay ahead
  // of that. An absent race or day gives 0.
  EXPECT_EQ(AverageTop3TimeByFinish("2023", "0521", "05", "02"), 0);
  EXPECT_EQ(AverageTop3TimeByFinish("2023", "0522", "05", "01"), 0);
  // With the day file's content at hand the average is the one the file's scan gives, whatever the race.
  Race other = race;
  other.race_num = "02";
  // The second race goes into the same day's file with its runners out of arrival order, so a scan
  // has to pick lines by race number and by placing, not by their position in the file.
  StoreRaceWithRunners(other, {{"01", "02", "02", "1510"}, {"02", "01", "01", "1500"}, {"03", "03", "03", "1522"}});
  const std::optional<std::string> content = ReadFileIfExists(SeFilePath("2023", "0521", "05"));
  // Stops the test when the file is absent, since the content is dereferenced below.
  ASSERT_TRUE(content);
  // Race 03 is not stored, and "1" and "" are not two-digit race numbers; the scan of the content
  // and the scan of the file must treat them alike.
  for (const char* race_num : {"01", "02", "03", "1", ""})
    EXPECT_EQ(AverageTop3TimeByArrivalIn(*content, "2023", "0521", "05", race_num),
              AverageTop3TimeByArrival("2023", "0521", "05", race_num))
        << race_num;
  EXPECT_EQ(AverageTop3TimeByArrivalIn(*content, "2023", "0521", "05", "02"), 1111);  // 1100, 1110, 1122
  EXPECT_EQ(AverageTop3TimeByArrivalIn("", "2023", "0521", "05", "01"), 0);
}

TEST_F(StoredFigures, LocalAndJumpFigures) {
  Race local;  // course 44, class points 90, dirt 1400 (M 1.01f)
  local.jyo = "44";
  local.race_num = "01";
  local.track_cd = "24";
  local.kyori = "1400";
  local.jyoken5 = "000";
  local.grade = "D";
  // The first three average (850 + 852 + 854) / 3 = 852 tenths. The local figure measures a run
  // against this average of its own race instead of a standard time.
  StoreRaceWithRunners(local, {{"01", "01", "01", "1250"}, {"02", "02", "02", "1252"}, {"03", "03", "03", "1254"}});
  const std::string dirt1400 = "ダ1400"_sj;
  const auto local_figure = [&](const char* race_num, const char* time, const char* futan, const char* jyoken5) {
    return CalcLocalFigure("2023", "0521", "44", race_num, time, dirt1400, futan, "13", jyoken5, "D", "", "");
  };
  EXPECT_EQ(local_figure("01", "1256", "550", "000"), "86");  // (852 - 856) x 1.01 + 90 = 85.96
  EXPECT_EQ(local_figure("01", "1256", "560", "000"), "87");
  EXPECT_EQ(local_figure("01", "1256", "550", "005"), "**");  // class not recognised
  EXPECT_EQ(local_figure("01", "0000", "550", "000"), "--");  // no time
  // Without placed runners there is no average to measure against, so a valid time is not enough.
  EXPECT_EQ(local_figure("02", "1256", "550", "000"), "--");  // no placed lines of the race

  Race jump;  // steeplechase at 05
  jump.race_num = "04";
  jump.track_cd = "51";
  jump.kyori = "3000";
  jump.syubetu = "18";
  jump.jyoken5 = "999";
  // The first three average 2002 tenths. The jump figure takes the difference to it whole, without
  // a distance multiplier, and adds the base points checked in JumpBasePoints.
  StoreRaceWithRunners(jump, {{"01", "01", "01", "3200"}, {"02", "02", "02", "3202"}, {"03", "03", "03", "3204"}});
  const std::string jump3000 = "障3000"_sj;
  const auto jump_figure = [&](const char* race_num, const char* time, const char* futan, const char* jyoken5,
                               const char* grade) {
    return CalcJumpFigure("2023", "0521", "05", race_num, time, jump3000, futan, "18", jyoken5, grade, "", "");
  };
  EXPECT_EQ(jump_figure("04", "3210", "550", "999", "F"), "80");  // 2002 - 2010 + 88
  EXPECT_EQ(jump_figure("04", "3210", "550", "999", "G"), "77");
  EXPECT_EQ(jump_figure("04", "3210", "600", "703", ""), "72");   // 75 - 8 + 5
  // A missing time comes back as the text "-150" here, where the local figure gives "--"; a race
  // without placed runners does give "--". Code that reads this result has to expect both forms.
  EXPECT_EQ(jump_figure("04", "0000", "550", "999", "F"), "-150");
  EXPECT_EQ(jump_figure("05", "3210", "550", "999", "F"), "--");
}

TEST_F(StoredFigures, EarlyPaceFigureTakesAnEighthOfTheTimeVariant) {
  const std::string turf1600 = "芝1600"_sj;
  // This call has to come before the first variant is written, because it checks the pace of 359
  // without any adjustment.
  EXPECT_EQ(CalcEarlyPaceFigure("20230521", "05", "01", turf1600, "1343", "345"), "359");  // no variant stored
  WriteTrackVariant("2023", "0521", "05", "01", "+08 +02 T");
  WriteTrackVariant("2023", "0521", "05", "02", "-12 +02 T");
  // An eighth of +08 is 1, and it is taken off the pace: 359 - 1 = 358.
  EXPECT_EQ(CalcEarlyPaceFigure("20230521", "05", "01", turf1600, "1343", "345"), "358");
  // The pace is rounded before the variant is applied: 359 + 1.5 = 360.5 gives 361, whereas the
  // unrounded 358.8 + 1.5 = 360.3 would give 360.
  EXPECT_EQ(CalcEarlyPaceFigure("20230521", "05", "02", turf1600, "1343", "345"), "361");  // 360.5
  EXPECT_EQ(CalcEarlyPaceFigure("20230521", "05", "03", turf1600, "1343", "345"), "359");  // "****" cells
  EXPECT_EQ(CalcEarlyPaceFigure("20230521", "05", "01", turf1600, "1343", "0"), "**");
  EXPECT_EQ(CalcEarlyPaceFigure("20230521", "05", "07", "障3000"_sj, "3200", "140"), "399");
}

// ---- choosing the figures of a run ----------------------------------------------------------------------

// A JRA race (05, 芝1600, older horses 1600 class) with a fourth runner in 1343 / 345, a steeplechase, a local
// race (44, ダ1600) and the local variant table.
class ChooseFigures : public FigureStore {
 protected:
  // The base set-up runs first because the races below are written into the store it prepares.
  // Each race has a fourth runner outside the first three, so the run under test does not enter
  // the average it is measured against.
  void SetUp() override {
    FigureStore::SetUp();
    Race jra;
    jra.race_num = "01";
    std::vector<Runner> runners = ThreeAlike("1345", "349");
    runners.push_back({"04", "04", "04", "1343", "345", "550", "+000"});
    // A runner without time or placing, for the case where no figures can be made.
    runners.push_back({"05", "00", "00", "0000", "000", "550", "0000"});
    StoreRaceWithRunners(jra, runners);
    WriteTrackVariant("2023", "0521", "05", "01", "+03 +01 T");

    Race jump;
    jump.race_num = "04";
    jump.track_cd = "51";
    jump.kyori = "3000";
    jump.syubetu = "18";
    jump.jyoken5 = "999";
    StoreRaceWithRunners(jump, {{"01", "01", "01", "3200", "140"}, {"02", "02", "02", "3202", "140"},
                                {"03", "03", "03", "3204", "140"}, {"04", "04", "04", "3210", "140"}});

    Race local;
    local.jyo = "44";
    local.race_num = "01";
    local.track_cd = "24";
    local.kyori = "1600";
    local.jyoken5 = "000";
    local.grade = "D";
    StoreRaceWithRunners(local, {{"01", "01", "01", "1406"}, {"02", "02", "02", "1408"}, {"03", "03", "03", "1410"},
                                 {"04", "04", "04", "1412"}});
    // The line starts with date and course, followed by two groups of twelve four-character cells.
    // The first cell, +05, is the variant that the local test expects for race 01.
    std::string csv = "2023052144+05D";
    for (int i = 0; i < 11; ++i) csv += "****";
    csv += "+00D";
    for (int i = 0; i < 11; ++i) csv += "****";
    // The line is kept but not written here, so tests start without a local table and the local
    // one can check both situations.
    csv_line_ = csv + "\r\n";
  }
  // Reads the run back from its stored line instead of filling the fields by hand, so the tests
  // below also cover the way from store to facts.
  static RunFacts Facts(const char* jyo, const char* race_num, const char* umaban) {
    return RunFactsFromSELine(FindSERecordByUmaban("2023", "0521", jyo, race_num, umaban));
  }
  std::string csv_line_;
};

TEST_F(ChooseFigures, FactsOfAStoredRun) {
  const RunFacts run = Facts("05", "01", "04");
  EXPECT_EQ(run.course_key, "芝1600"_sj);
  EXPECT_EQ(run.time, "1343");
  EXPECT_EQ(run.last_three_f, "345");
  EXPECT_EQ(run.futan, "550");
  EXPECT_EQ(run.nyusen_jyuni, "04");
  EXPECT_EQ(run.jyoken_cd5, "016");
  EXPECT_EQ(run.data_kubun, "7");

  // A runner stored before its race has no race summary: the course comes from the RA line.
  Race late;
  late.race_num = "09";
  StoreRunner(late, {"01", "01", "01", "1343", "345"});
  StoreRace(late);
  EXPECT_EQ(Facts("05", "09", "01").course_key, "芝1600"_sj);
}

TEST_F(ChooseFigures, JraRunTakesTheStoredVariant) {
  const RunFacts run = Facts("05", "01", "04");
  // 942 - 943 + 90 + 3; weighted 345 + 299 = 644 against 644: 90 + 1.
  RunFigures printed = ChooseRunFigures(run, FigureViewer::kPrintedCard);
  // The time figure is built on the stored time variant, 942 - 943 + 90 + 3 = 92, and the weighted
  // one on the second variant of the same text, +01.
  EXPECT_EQ(printed.main, "92");
  EXPECT_EQ(printed.second, "91");
  EXPECT_EQ(printed.early_pace, 359);
  EXPECT_EQ(ChooseRunFigures(run, FigureViewer::kRecordWindow).main, "92");

  // Class figures only in the record windows.
  ClassFigureCentral = true;
  // The class figure is worked out by its own routine, because the point here is which figure gets
  // chosen. The arguments have to match the stored race and runner.
  const std::string class_figure = CalcClassFigure("2023", "0521", "05", "01", run.course_key, "04", "+000", "550", "17",
                                                   "13", "016", "", "A00", "");
  const RunFigures window = ChooseRunFigures(run, FigureViewer::kRecordWindow);
  EXPECT_EQ(window.main, class_figure);
  // With class figures on, the second figure changes as well: it is the finish figure made from
  // the class figure, not the weighted time figure.
  EXPECT_EQ(window.second,
            CalcClassFinishFigure("05", run.course_key, "1343", "345", "550", "+000", class_figure));
  EXPECT_EQ(ChooseRunFigures(run, FigureViewer::kPrintedCard).main, "92");
  // Switched off again so that the next check shows the effect of the computed variant alone.
  ClassFigureCentral = false;

  // Computed on the spot: the first three average 945 / 647 against 945 / 647, plus 6 class points.
  ComputeTrackVariant = true;
  // The computed variant of 6 replaces the stored +03: 942 - 943 + 90 + 6 = 95.
  EXPECT_EQ(ChooseRunFigures(run, FigureViewer::kPrintedCard).main, "95");

  // No time: no figures and no early pace.
  const RunFigures none = ChooseRunFigures(Facts("05", "01", "05"), FigureViewer::kPrintedCard);
  // The time figure alone would say "--" for a missing time; the choice answers "**" for both
  // figures, and the early pace is left empty instead of 0.
  EXPECT_EQ(none.main, "**");
  EXPECT_EQ(none.second, "**");
  EXPECT_FALSE(none.early_pace.has_value());
}

TEST_F(ChooseFigures, SteeplechaseAndOverseasRuns) {
  const RunFigures jump = ChooseRunFigures(Facts("05", "04", "04"), FigureViewer::kPrintedCard);
  EXPECT_EQ(jump.main, "72");  // 2002 - 2010 + 80 (open class without a grade)
  // A steeplechase has no second figure, and this is shown as "--".
  EXPECT_EQ(jump.second, "--");
  EXPECT_EQ(jump.early_pace, EarlyPaceTimeJump("3210", "障3000"_sj, "140", 6));

  // Filled by hand because no overseas race is in the store. The values are those of the first row
  // in OverseasFigure, so the choice has to arrive at the same 95.
  RunFacts abroad;
  abroad.data_kubun = "B";
  abroad.jyo_cd = "A6";
  abroad.course_key = "芝2400"_sj;
  abroad.time = "2280";
  abroad.futan = "590";
  abroad.kakutei_jyuni = "03";
  abroad.time_diff = "+010";
  abroad.grade_cd = "A";
  abroad.jyoken_cd5 = "999";
  const RunFigures overseas = ChooseRunFigures(abroad, FigureViewer::kRecordWindow);
  EXPECT_EQ(overseas.main, "95");
  EXPECT_EQ(overseas.second, "--");
  abroad.time = "0000";
  // The overseas figure takes no time as an argument, so the choice itself has to look at the time
  // and answer "**" when there is none.
  EXPECT_EQ(ChooseRunFigures(abroad, FigureViewer::kRecordWindow).main, "**");
}

TEST_F(ChooseFigures, LocalRunUsesTheLocalTableOrTheLocalFigure) {
  const RunFacts run = Facts("44", "01", "04");
  ASSERT_EQ(run.course_key, "ダ1600"_sj);
  // No local table: the time figure has no variant, so the local figure: 1008 - 1012 + 90.
  EXPECT_EQ(ChooseRunFigures(run, FigureViewer::kRecordWindow).main, "86");

  // With the table: standard 1406 (1006) - 1012 + 90 + 5.
  TrackVariantCsvPath = FileDir + "babadif.csv";
  // Written after the first check, which needs the table to be absent. From here on the time
  // figure has a variant and takes the place of the local figure.
  WriteAll(TrackVariantCsvPath, csv_line_);
  const RunFigures figures = ChooseRunFigures(run, FigureViewer::kRecordWindow);
  EXPECT_EQ(figures.main, "89");
  EXPECT_EQ(figures.second, "--");

  ClassFigureLocal = true;
  // With the local class switch on, the 89 from the table is no longer chosen, even though the
  // table is still in place.
  EXPECT_EQ(ChooseRunFigures(run, FigureViewer::kRecordWindow).main, "86");
}

}  // namespace
}  // namespace kelto
