// Pace, draw, aptitude, body-weight and position terms of the race evaluation.
#include <iterator>
#include <random>
#include <string>

#include "evaluation_test_support.h"

namespace kelto::evaltest {
namespace {

using PaceRulesTest = EvaluationTest;

// The rounded part in the row notes is (6 - position) over a divisor at a fast pace and (1 -
// position) at a slow one. Position 3.0 at "HH" gives 3 / 2.5 = 1.2, so 1; position 8.0 at "SS"
// gives -7 / 3, so -2. Halves round away from zero: 1.5 / 3 = 0.5 counts as 1, which makes 2 - 1 -
// 1 = 0.
TEST_F(PaceRulesTest, RunningStylePoints) {
  struct Case {
    const char* jyo;
    std::string course;
    const char* grade;
    const char* jyoken;
    const char* position;
    std::string pace;
    int points;
  } cases[] = {
      {"01", "芝1600"_sj, "", "005", "", "Ｍ"_sj, 1},         // no position reads 0: a front runner
      {"01", "芝1600"_sj, "", "005", "", "HH", -4},           // 1 - 2 - RoundOff(6 / 2)
      {"01", "芝1600"_sj, "", "005", "3.0", "HH", 0},         // 2 - 1 - RoundOff(3 / 2.5)
      {"03", "芝1600"_sj, "", "005", "4.5", "HH", 0},         // 2 - 1 - RoundOff(0.5)
      {"08", "芝3000"_sj, "", "005", "8.0", "SS", -1},        // 0 + 2 - 1 + RoundOff(-7 / 3)
      {"08", "芝1600"_sj, "", "703", "8.0", "SS", -1},        // the maiden race gives the closer bias too
      {"08", "芝1600"_sj, "", "005", "8.0", "SS", -3},        // no closer bias
      {"08", "芝1600"_sj, "", "005", "12.0", "LS", -3},       // RoundOff(-11 / 4)
      {"06", "芝1600"_sj, "", "005", "5.0", "Ｓ"_sj, 1},
      {"05", "ダ1400"_sj, "", "005", "1.5", "Ｈ"_sj, -2},      // front bias on dirt up to 1400 m
      {"05", "ダ1600"_sj, "", "005", "1.5", "Ｈ"_sj, -3},
      {"10", "芝1600"_sj, "", "005", "10.0", "LH", -1},
      {"08", "芝1600"_sj, "", "005", "7.0", "Ｈ"_sj, 1},
      {"04", "芝1600"_sj, "A", "999", "11.0", "SS", -3},      // 0 + 2 - 2 + RoundOff(-10 / 3)
      {"09", "芝1600"_sj, "", "005", "5.0", "SS", -1},        // RoundOff(-4 / 4)
      {"02", "芝1600"_sj, "", "005", "2.0", "LH", 1},         // 2 - RoundOff(4 / 3)
      {"01", "芝1600"_sj, "", "005", "3.0", "--", 0},         // no forecast
      {"01", "芝1600"_sj, "", "005", "3.0", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.jyo) + " " + c.position + " " + c.pace);
    // The last two arguments are the same for all rows, so differences in points come from the
    // table alone.
    EXPECT_EQ(RunningStylePoints(c.jyo, c.course, c.grade, c.jyoken, c.position, c.pace, 340, 350), c.points);
  }
}

// Rows in neighbouring pairs mark where a bias begins: at course 05 over 芝2000, 15 is free and 16
// loses a point; at course 01 over 芝1200 the step lies between 10 and 11. The open-class rows at
// 芝1600 show that number 13 also needs a slow pace or a position of at least 8.5.
TEST_F(PaceRulesTest, DrawBiasPoints) {
  struct Case {
    const char* jyo;
    std::string course;
    const char* umaban;
    const char* grade;
    const char* jyoken;
    const char* position;
    std::string pace;
    int points;
  } cases[] = {
      {"04", "芝1000"_sj, "3", "", "005", "5.0", "Ｍ"_sj, -1},
      {"04", "芝1000"_sj, "10", "", "005", "5.0", "Ｍ"_sj, 0},
      {"04", "芝1000"_sj, "14", "", "005", "5.0", "Ｍ"_sj, 1},
      {"04", "ダ1000"_sj, "3", "", "005", "5.0", "Ｍ"_sj, 0},  // dirt: no draw bias
      {"04", "芝2000"_sj, "14", "", "005", "5.0", "Ｍ"_sj, -1},
      {"04", "芝2000"_sj, "14", "A", "999", "5.0", "Ｍ"_sj, 0},
      {"05", "芝1600"_sj, "13", "", "005", "5.0", "Ｍ"_sj, -1},
      {"05", "芝1600"_sj, "13", "", "999", "5.0", "Ｓ"_sj, -1},
      {"05", "芝1600"_sj, "13", "", "999", "8.5", "Ｍ"_sj, -1},
      {"05", "芝1600"_sj, "13", "", "999", "8.4", "Ｍ"_sj, 0},
      {"05", "芝2000"_sj, "16", "", "005", "5.0", "Ｍ"_sj, -1},
      {"05", "芝2000"_sj, "15", "", "005", "5.0", "Ｍ"_sj, 0},
      {"06", "芝1600"_sj, "5", "", "005", "5.0", "Ｍ"_sj, 1},
      {"06", "芝2000"_sj, "5", "", "005", "5.0", "Ｍ"_sj, 0},
      {"06", "芝2000"_sj, "13", "", "005", "5.0", "Ｍ"_sj, -1},
      {"01", "芝1200"_sj, "11", "", "005", "5.0", "Ｍ"_sj, -1},
      {"01", "芝1200"_sj, "10", "", "005", "5.0", "Ｍ"_sj, 0},
      {"09", "芝1400"_sj, "14", "B", "999", "5.0", "Ｍ"_sj, 0},
      {"09", "芝1400"_sj, "14", "", "999", "5.0", "Ｍ"_sj, -1},
      {"10", "芝1800"_sj, "14", "", "005", "5.0", "Ｍ"_sj, -1},
      {"07", "芝1200"_sj, "18", "", "005", "5.0", "Ｍ"_sj, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.jyo) + " " + c.umaban + " " + c.grade + c.jyoken + " " + c.position);
    // The "18" is the number of runners, fixed here. The next test covers a field of 16.
    EXPECT_EQ(DrawBiasPoints(c.jyo, c.course, c.umaban, "18", c.position, c.grade, c.jyoken, c.pace), c.points);
  }
}

TEST_F(PaceRulesTest, OutsideDrawsAtSlowPaceLoseMore) {
  // JyoCD "08", 1勝クラス over 1800 m on turf, 16 runners, forecast "Ｓ".
  RaceContext r = Race(Params("08", "芝1800"_sj, "005"));
  // Both pace classes get the same forecast, so the result does not hang on which one a term
  // reads.
  r.PaceClass = r.PaceClass2 = "Ｓ"_sj;
  // The number and its text describe the same field size and have to agree, as they feed different
  // uses.
  r.MaxUmaban = 16;
  r.MaxUmabanText = "16";
  struct Case {
    int umaban;
    const char* position;
    int points;
  } cases[] = {{14, "8.0", -2}, {16, "8.0", -1}, {13, "8.0", -1}, {12, "8.0", -1}, {11, "8.0", 0}, {14, "7.4", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.umaban);
    EntryValues e = Entry();
    e.Umaban = c.umaban;
    e.PositionText = c.position;
    e.Position = StrToFloatDef(c.position, 0);
    RulePaceBlock(r, e);
    EXPECT_EQ(e.DrawBiasPts, c.points);
    EXPECT_EQ(e.StraightCourseDrawPts, 0);
  }
}

// The horse number's text is IntToStr's, whether it comes from the table of usual numbers or is written.
TEST_F(PaceRulesTest, HorseNumberTextIsItsDecimalText) {
  RaceContext r = Race(Params("08", "芝1800"_sj, "005"));
  // The values sit on both sides of each change in length, 9 and 10 or 99 and 100, and add zero,
  // negative numbers and the largest int, where a missing sign or digit would show. IntToStr
  // serves as the reference.
  for (const int umaban : {-100, -12, -1, 0, 1, 9, 10, 11, 18, 90, 99, 100, 101, 12345, 2147483647}) {
    EntryValues e = Entry();
    e.Umaban = umaban;
    RulePaceBlock(r, e);
    EXPECT_EQ(e.UmabanText, IntToStr(umaban)) << umaban;
  }
}

// An early pace earns points when it is faster than the race's average: 343 against 352 gives 3,
// the slower 360 gives 0. The "0" and "***" rows stand for no recorded pace; read as a time, 0
// would be the fastest of all.
TEST_F(PaceRulesTest, EarlyPacePointsInDirtSprints) {
  RaceContext r = Race(Params("08", "ダ1200"_sj, "005"));
  r.PaceClass = r.PaceClass2 = "HH";
  r.PaceAvg3FValue = 352;
  r.PaceStd3F = 355;
  struct Case {
    const char* early;
    int points;
  } cases[] = {{"343", 3}, {"360", 0}, {"0", 0}, {"***", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.early);
    // The rule takes the early pace from this cell of the race's table, not from the entry, so the
    // text has to be in place before the rule runs.
    SetText(r, 7, 0, c.early);
    EntryValues e = Entry();
    e.Umaban = 1;
    RulePaceBlock(r, e);
    EXPECT_EQ(e.EarlyPacePts, c.points);
  }
  // A middle pace is not fast enough at JyoNum 8.
  r.PaceClass = "Ｍ"_sj;
  SetText(r, 7, 0, "343");
  EntryValues e = Entry();
  RulePaceBlock(r, e);
  EXPECT_EQ(e.EarlyPacePts, 0);
}

TEST_F(PaceRulesTest, OffJraRaceGetsNoPaceTerms) {
  RaceContext r = Race(Params("30", "ダ1200"_sj, "005"));
  SetText(r, 7, 0, "340");
  EntryValues e = Entry();
  // Old points are planted in all five terms, so the zeros prove that the rule clears them at
  // course 30 and does not just return.
  e.RunningStylePts = e.DrawBiasPts = e.StraightCourseDrawPts = e.EarlyPacePts = e.ChukyoSprintDrawPts = 5;
  RulePaceBlock(r, e);
  EXPECT_EQ(e.RunningStylePts, 0);
  EXPECT_EQ(e.DrawBiasPts, 0);
  EXPECT_EQ(e.StraightCourseDrawPts, 0);
  EXPECT_EQ(e.EarlyPacePts, 0);
  EXPECT_EQ(e.ChukyoSprintDrawPts, 0);
  // The table holds 340 for this horse, but the early pace must stay 0 too, since later rules read
  // that field.
  EXPECT_EQ(e.EarlyPace, 0);
}

// Any text other than "female" gives the male sign, so a misspelt sex in a table would pass as
// male without notice.
std::string Utf8Sex(const std::string& sex) { return sex == "female" ? "牝"_sj : "牡"_sj; }

// Builds an entry with a weight history. Three weighed runs are set because two are too few for
// RuleBodyWeight to give points; tests that need fewer lower the count themselves.
EntryValues Weighed(const char* sex, int today, int min, int max, int avg, int last = 0) {
  EntryValues e = Entry();
  e.SexText = Utf8Sex(sex);
  e.TodayBodyWeight = today;
  e.MinBodyWeight = min;
  e.MaxBodyWeight = max;
  e.AvgBodyWeight = avg;
  e.LastRunBodyWeight = last;
  e.WeighedRunCount = 3;
  e.PastRunCount = 3;
  e.Age2 = 4;
  return e;
}

// The mean is 480, the lightest weight 473 and the heaviest 495. A female is penalised from 496,
// which is 16 above the mean, and a male from 18 away, so 497 passes. At 463 he is 17 below the
// mean, inside that band, but 10 under his lightest, which gives -5 for both keys.
TEST_F(PaceRulesTest, BodyWeightInMaidenRaces) {
  UseBodyWeight = true;
  const RaceContext r = Race(Params("05", "芝1600"_sj, "703", "", "13"));
  struct Case {
    const char* sex;
    int today;
    int pts, pts2;
  } cases[] = {
      {"male", 499, -7, -5},    // +19 against the mean, band 18
      {"female", 499, -7, -5},  // band 16
      {"female", 496, -7, -5},
      {"female", 495, 0, 0},
      {"male", 497, 0, 0},      // +17, inside the mean band and the min/max bands
      {"male", 462, -7, -5},    // -18
      {"male", 463, -5, -5},    // WeightVsMin -10 at the low band
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sex) + " " + std::to_string(c.today));
    EntryValues e = Weighed(c.sex, c.today, 473, 495, 480, 480);
    RuleBodyWeight(r, e);
    EXPECT_EQ(e.BodyWeightPts, c.pts);
    EXPECT_EQ(e.BodyWeightPts2, c.pts2);
    // The change against the last run is filled in even for the rows without points, so it does
    // not depend on a penalty being given.
    EXPECT_EQ(e.WeightChange, c.today - 480);
  }

  // Without the option, two weighed runs, or off JRA: no points and no change.
  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    UseBodyWeight = variant != 0;
    EntryValues e = Weighed("male", 499, 473, 495, 480, 480);
    if (variant == 1) e.WeighedRunCount = 2;
    const RaceContext race = variant == 2 ? Race(Params("30", "ダ1600"_sj, "703")) : r;
    RuleBodyWeight(race, e);
    EXPECT_EQ(e.BodyWeightPts, 0);
    EXPECT_EQ(e.BodyWeightPts2, 0);
    EXPECT_EQ(e.WeightChange, 0);
  }
}

TEST_F(PaceRulesTest, BodyWeightInOtherRaces) {
  UseBodyWeight = true;
  // 1勝クラス, a male 8 kg above his heaviest (band 8 for a mean of 470-489): -7 and -5; on dirt from 1400 m
  // the key-1 penalty drops to -1 while the excess stays within the band plus 4.
  for (const bool dirt : {false, true}) {
    SCOPED_TRACE(dirt);
    const RaceContext r = Race(Params("05", dirt ? "ダ1600"_sj : "芝1600"_sj, "005"));
    EntryValues e = Weighed("male", 498, 470, 490, 480, 490);
    // The three rules run in this order because the later two change points that the first has
    // set. The last must leave key 1 as it is here, although 498 lies between 470 - 10 and 490 +
    // 12.
    RuleBodyWeight(r, e);
    RuleWeightChange(r, e);
    RuleBodyWeightBandReset(r, e);
    EXPECT_EQ(e.BodyWeightPts, -7);
    EXPECT_EQ(e.BodyWeightPts2, dirt ? -1 : -5);
  }
  // Graded summer race: the band grows by 8 for a heavy male, so 498 is fine.
  const RaceContext summer = Race(Params("05", "芝1600"_sj, "999", "C", "14", "0801"));
  EntryValues s = Weighed("male", 498, 470, 490, 480, 490);
  RuleBodyWeight(summer, s);
  // The weight is 8 above the heaviest of 490, which reaches the normal band of 8 but not the
  // summer band of 8 + 8 = 16.
  EXPECT_EQ(s.BodyWeightPts, 0);
}

TEST_F(PaceRulesTest, WeightChangeThenBandResetOfKeyOne) {
  UseBodyWeight = true;
  // 3勝クラス on turf: no band penalty, a change of +14 for a male gives -2 and -2; the male band reset
  // (his minimum - 10 to maximum + 12) then clears key 1.
  const RaceContext r = Race(Params("05", "芝1800"_sj, "016"));
  // The horse stays below its heaviest weight of 500 and is 14 above both its mean and its last
  // run, so the band rule finds nothing and the points come from the weight change alone.
  EntryValues e = Weighed("male", 494, 470, 500, 480, 480);
  RuleBodyWeight(r, e);
  EXPECT_EQ(e.BodyWeightPts, 0);
  RuleWeightChange(r, e);
  EXPECT_EQ(e.BodyWeightPts, -2);
  EXPECT_EQ(e.BodyWeightPts2, -2);
  // The reset has to come after the weight change, or there would be no key 1 penalty to clear.
  // The band is 470 - 10 = 460 to 500 + 12 = 512, and 494 lies inside; BodyWeightPts keeps its -2.
  RuleBodyWeightBandReset(r, e);
  EXPECT_EQ(e.BodyWeightPts, -2);
  EXPECT_EQ(e.BodyWeightPts2, 0);
  EXPECT_EQ(e.WeightBandLow, 460);
  EXPECT_EQ(e.WeightBandHigh, 512);

  // A female needs 12; a change of +13 is enough for her.
  EntryValues f = Weighed("female", 493, 470, 500, 480, 480);
  RuleBodyWeight(r, f);
  RuleWeightChange(r, f);
  EXPECT_EQ(f.BodyWeightPts, -2);
  RuleBodyWeightBandReset(r, f);
  EXPECT_EQ(f.BodyWeightPts2, -2);  // females keep it

  // Maiden and 1勝クラス races are left alone.
  const RaceContext low = Race(Params("05", "芝1800"_sj, "005"));
  // The same horse with the same change of +14 that cost 2 points in the 016 race; here the class
  // alone keeps it at 0.
  EntryValues l = Weighed("male", 494, 470, 500, 480, 480);
  RuleBodyWeight(low, l);
  RuleWeightChange(low, l);
  EXPECT_EQ(l.BodyWeightPts, 0);
}

// The limits are exclusive: in an open race a male loses points at 429 but not at 430, a female at
// 419 but not at 420. Grade A moves the male limit up, as 439 is already too light, and over 2200
// m the 429 costs nothing.
TEST_F(PaceRulesTest, LightWeight) {
  UseBodyWeight = true;
  struct Case {
    std::string course;
    const char* jyoken;
    const char* grade;
    const char* syubetu;
    const char* sex;
    int weight;
    int points;
  } cases[] = {
      {"芝1600"_sj, "999", "", "13", "male", 429, -5},
      {"芝2200"_sj, "999", "", "13", "male", 429, 0},
      {"芝1600"_sj, "999", "", "13", "male", 430, 0},
      {"芝1600"_sj, "999", "", "13", "female", 419, -5},
      {"芝1600"_sj, "999", "", "13", "female", 420, 0},
      {"芝1600"_sj, "999", "A", "13", "male", 439, -5},
      {"芝1600"_sj, "999", "A", "11", "female", 416, 0},
      {"芝1600"_sj, "999", "", "11", "male", 419, -5},
      {"ダ1600"_sj, "005", "", "13", "male", 409, -3},
      {"ダ1600"_sj, "005", "", "13", "male", 410, 0},
      {"芝1600"_sj, "005", "", "13", "male", 423, -3},
      {"芝1600"_sj, "703", "", "13", "male", 380, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.jyoken) + c.grade + " " + c.sex + " " + std::to_string(c.weight));
    const RaceContext r = Race(Params("05", c.course, c.jyoken, c.grade, c.syubetu));
    // Lightest, heaviest and mean weight are 0 because this rule is to judge today's weight on its
    // own, without a history.
    EntryValues e = Weighed(c.sex, c.weight, 0, 0, 0);
    RuleLightWeight(r, e);
    EXPECT_EQ(e.LightWeightPts, c.points);
  }
  UseBodyWeight = false;
  const RaceContext r = Race(Params("05", "芝1600"_sj, "999", "", "13"));
  // At 400 this male is well under the open-race limit of 430, so only the switched-off option can
  // explain the 0.
  EntryValues e = Weighed("male", 400, 0, 0, 0);
  RuleLightWeight(r, e);
  EXPECT_EQ(e.LightWeightPts, 0);
}

TEST_F(PaceRulesTest, AptitudeMarksAndRatios) {
  RaceContext r = Race(Params("05", "芝1600"_sj, "005"));
  // Ten fields of three characters: course mark, distance mark, then first, second and third
  // places and starts at the distance, then the same four for the course. The points are 2 + -1 =
  // 1, and one win, one second and one third in 4 starts give 0.25, 0.5 and 0.75.
  SetText(r, 18, 0, "  2 -1  1  1  1  4  0  0  0  0");
  EntryValues e = Entry();
  RuleAptitudeMarks(r, e);
  EXPECT_EQ(e.AptitudePts, 0);  // the option is off
  UseDistanceAptitude = true;
  RuleAptitudeMarks(r, e);
  EXPECT_EQ(e.CourseMark, 2);
  EXPECT_EQ(e.DistanceMark, -1);
  EXPECT_EQ(e.AptitudePts, 1);
  EXPECT_EQ(e.DistStarts, 4);
  EXPECT_DOUBLE_EQ(e.DistWinRatio, 0.25);
  EXPECT_DOUBLE_EQ(e.DistTop2Ratio, 0.5);
  EXPECT_DOUBLE_EQ(e.DistTop3Ratio, 0.75);
  EXPECT_EQ(e.CourseStarts, 0);
  // With no starts at the course the ratio must come out as 0; dividing by the count would not
  // give a usable number.
  EXPECT_EQ(e.CourseTop3Ratio, 0);

  UseJockeyAptitude = true;
  SetText(r, 19, 0, "1");
  // An empty cell counts as 0, so the jockey points are 1 + 0.
  SetText(r, 20, 0, "");
  RuleJockeyMarks(r, e);
  EXPECT_EQ(e.JockeyAptitudePts, 1);
}

TEST_F(PaceRulesTest, AptitudeFieldsReadAsTrimmedNumbers) {
  // Random aptitude columns of blanks, signs, digits and a few other bytes, each field read as
  // StrToIntDef(TrimSpaces(field), 0) reads it.
  UseDistanceAptitude = true;
  RaceContext r = Race(Params("05", "芝1600"_sj, "005"));
  // A fixed seed keeps the columns the same from run to run, so a failure can be repeated;
  // SCOPED_TRACE then shows the column that caused it.
  std::mt19937 rng(18);
  // The blank stands in the list three times to make it more frequent. One item is two bytes long,
  // so a three-byte field can cut it in half.
  const std::string bytes[] = {" ", " ", " ", "-", "+", "0", "1", "3", "9", "*", "\x81\x40", "a"};
  std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(bytes)) - 1);
  const std::string written[] = {"0  ", "7  ", "12 ", "123", "-3 ", "-12", "  5", " -3", " 12", "- 1", "1 2", " 1 "};
  std::uniform_int_distribution<int> pick_written(0, static_cast<int>(std::size(written)) - 1);
  for (int round = 0; round < 3000; ++round) {
    std::string column;
    // The ten fields take up 30 bytes, so lengths from 0 to 32 give empty, cut-off, complete and
    // overlong columns. The last piece is appended whole and may run past the chosen length.
    const int length = std::uniform_int_distribution<int>(0, 32)(rng);
    // Fields as the column is written and a few near them, or random bytes.
    if (round % 2 == 0) {
      while (static_cast<int>(column.size()) < length) column += written[pick_written(rng)];
    } else {
      while (static_cast<int>(column.size()) < length) column += bytes[pick(rng)];
    }
    SCOPED_TRACE(column);
    SetText(r, 18, 0, column);
    EntryValues e = Entry();
    RuleAptitudeMarks(r, e);
    int f[10];
    // Copy counts from 1, so field k starts at 3 * k + 1: the first at 1, the last at 28. Fields
    // beyond the end of a short column come out as 0 through the default.
    for (int k = 0; k < 10; ++k) f[k] = StrToIntDef(TrimSpaces(Copy(column, 3 * k + 1, 3)), 0);
    EXPECT_EQ(e.CourseMark, f[0]);
    EXPECT_EQ(e.DistanceMark, f[1]);
    EXPECT_EQ(e.DistStarts, f[5]);
    EXPECT_EQ(e.CourseStarts, f[9]);
    // The random text can also produce negative starts such as -12. The test is for more than 0,
    // not for unequal to 0, so those give a ratio of 0 as well; the cast keeps the division from
    // dropping the fraction.
    EXPECT_DOUBLE_EQ(e.DistTop3Ratio, f[5] > 0 ? static_cast<double>(f[2] + f[3] + f[4]) / f[5] : 0);
    EXPECT_DOUBLE_EQ(e.CourseTop3Ratio, f[9] > 0 ? static_cast<double>(f[6] + f[7] + f[8]) / f[9] : 0);
  }
}

TEST_F(PaceRulesTest, CoursePositionPoints) {
  struct Case {
    const char* jyo;
    std::string course;
    const char* jyoken;
    // Number of runners. At course 07 over 芝2000 the same position of 10.5 costs 3 points with 15
    // runners and nothing with 14.
    int n;
    double position;
    int style;
    int points;
  } cases[] = {
      {"04", "ダ1200"_sj, "005", 16, 7.9, -1, -1},
      {"04", "ダ1200"_sj, "005", 16, 9.0, -1, -4},
      {"04", "ダ1200"_sj, "005", 16, 11.0, 0, -6},
      {"04", "ダ1400"_sj, "005", 16, 11.0, 2, 2},
      {"05", "ダ1400"_sj, "005", 16, 11.0, 2, 2},
      {"01", "ダ1700"_sj, "703", 16, 8.4, 0, 0},
      {"01", "ダ1700"_sj, "703", 16, 8.5, 0, -3},
      {"02", "ダ1700"_sj, "703", 16, 7.0, 0, -3},
      {"06", "芝1600"_sj, "005", 16, 7.7, 0, -3},  // 7.7 reaches its threshold exactly
      {"06", "芝1600"_sj, "005", 16, 7.6, 0, 0},
      {"06", "芝1600"_sj, "999", 16, 9.0, 0, 0},
      {"07", "芝2000"_sj, "005", 15, 10.5, 0, -3},
      {"07", "芝2000"_sj, "005", 14, 10.5, 0, 0},
      {"07", "芝2000"_sj, "016", 15, 11.0, 0, 0},
      {"07", "芝2000"_sj, "016", 15, 12.0, 0, -3},
      {"02", "芝1800"_sj, "005", 10, 7.0, 0, -3},
      {"30", "ダ1400"_sj, "005", 10, 12.0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.jyo) + " " + c.jyoken + " " + std::to_string(c.position));
    const RaceContext r = Race(Params(c.jyo, c.course, c.jyoken), c.n);
    EntryValues e = Entry();
    e.Position = c.position;
    // The running-style points must be known before this rule runs, since they enter its result on
    // dirt: at course 04, position 7.9 with a style of -1 expects -1, and 11.0 over 1400 m with a
    // style of 2 expects 2.
    e.RunningStylePts = c.style;
    // No row expects 9, so a rule that returned without writing its points would be noticed, also
    // at course 30.
    e.CoursePositionPts = 9;
    RuleCoursePosition(r, e);
    EXPECT_EQ(e.CoursePositionPts, c.points);
  }
}

// The bonus is larger for a lower figure and for a worse debut: 68 gives 6 after a sixth place and
// 4 after a fifth, while 70 gives 3 and 2. Outside the maiden class the same horse gets nothing.
TEST_F(PaceRulesTest, SecondStartOfAMaiden) {
  struct Case {
    const char* jyoken;
    int main, place, points;
  } cases[] = {{"703", 68, 6, 6}, {"703", 68, 5, 4}, {"703", 70, 6, 3}, {"703", 70, 2, 2}, {"005", 68, 6, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.main) + " " + std::to_string(c.place));
    const RaceContext r = Race(Params("05", "芝1600"_sj, c.jyoken));
    EntryValues e = Entry();
    // One past run, and that one weighed, is what makes today's race the second start.
    e.WeighedRunCount = 1;
    e.PastRunCount = 1;
    e.MainFigure = c.main;
    e.LastRunPlace = c.place;
    RuleSecondStart(r, e);
    EXPECT_EQ(e.SecondStartPts, c.points);
  }
}

}  // namespace
}  // namespace kelto::evaltest
