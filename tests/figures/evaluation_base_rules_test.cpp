// Base figures and class terms of the race evaluation.
#include <limits>
#include <random>

#include "evaluation_test_support.h"

namespace kelto::evaltest {
namespace {

using BaseRulesTest = EvaluationTest;

TEST_F(BaseRulesTest, AverageOfTwoFiguresRoundsHalfAwayFromZero) {
  // Whole-number averages against RoundOff of the halved sum: figures, missing values, signs and the ends of
  // the range.
  const int lows = std::numeric_limits<int>::min(), highs = std::numeric_limits<int>::max();
  // Neighbouring values give sums with a half on both sides of zero: 77 and 78 average to 78, -150
  // and -149 to -150. Adding two values at the same end of the range would overflow an int, hence
  // the long double in the expected value.
  const int edges[] = {0, 1, -1, 2, -2, 3, -3, 77, 78, -150, -149, 150, lows, lows + 1, highs, highs - 1};
  for (int x : edges)
    for (int y : edges)
      EXPECT_EQ(evalx::AverageOf(x, y), RoundOff((static_cast<long double>(x) + y) / 2)) << x << " " << y;
  std::mt19937 rng(7);
  // The range holds ordinary figures as well as the missing value -150, in far more pairings than
  // the edge table has.
  std::uniform_int_distribution<int> figure(-400, 400);
  for (int i = 0; i < 20000; ++i) {
    const int x = figure(rng), y = figure(rng);
    EXPECT_EQ(evalx::AverageOf(x, y), RoundOff((static_cast<long double>(x) + y) / 2)) << x << " " << y;
  }
}

TEST_F(BaseRulesTest, ClassLevelAndChange) {
  struct Level {
    int jyoken;
    const char* grade;
    int level;
  } levels[] = {{701, "", 1}, {702, "A", 1}, {703, "", 2}, {2, "", 3},   {5, "", 3},   {6, "", 4},
                {10, "", 4},  {11, "", 5},   {700, "", 5}, {999, "A", 10}, {999, "B", 9}, {999, "C", 8},
                {999, "D", 7}, {999, "E", 6}, {999, "L", 6}, {999, "F", 0}, {999, "", 0}, {0, "A", 0},
                {1, "", 0},   {704, "", 0},  {998, "", 0}, {1000, "A", 0}};
  // The listed numbers include the ends of ranges: 2 and 5 give level 3, 6 and 10 level 4, 11 and
  // 700 level 5. The grade counts only for 999, so 702 with "A" is still level 1, and 999 without
  // a listed grade is 0, an unknown level.
  for (const auto& l : levels) {
    SCOPED_TRACE(std::to_string(l.jyoken) + l.grade);
    EXPECT_EQ(GetClassLevel(l.jyoken, l.grade), l.level);
  }
  // The change is the level of the second class minus that of the first: 703 is 2 and 005 is 3,
  // giving 1; 999 "A" is 10 and 016 is 5, giving -5. An unknown level on either side makes the
  // change 0, so 999 "F" to 999 "A" is not a rise of 10.
  EXPECT_EQ(GetClassChange("703", "_", "005", ""), 1);
  EXPECT_EQ(GetClassChange("999", "A", "016", ""), -5);
  EXPECT_EQ(GetClassChange("999", "F", "999", "A"), 0);
  EXPECT_EQ(GetClassChange("   ", "_", "005", ""), 0);
  EXPECT_EQ(GetClassChange("005", "_", "abc", ""), 0);
}

// LastRunTimeDiff is in tenths of a second and negative for a winner. The 005 rows pin the limits:
// a 3-year-old in April needs -6 for one point and gets none at -5, while a 4-year-old in June
// already gets it at -5 and none at -4.
TEST_F(BaseRulesTest, ClassRisePoints) {
  struct Case {
    const char* jyoken;
    const char* grade;
    const char* month_day;
    int age2;
    const char* place;
    int time_diff;
    int col24;
    int points;
  } cases[] = {
      {"999", "C", "1101", 2, "01", -3, 0, 2},  // a clear 2-year-old winner steps up
      {"999", "B", "1101", 2, "01", -3, 0, 0},  // not into a GradeCD "B" race
      {"999", "A", "1101", 3, "01", -3, 0, 2},
      {"999", "C", "1101", 2, "01", -2, 0, 0},  // the margin must be below -2
      {"999", "C", "1101", 2, "02", -3, 0, 0},
      {"999", "E", "1101", 4, "01", -9, 0, 0},  // skipped in listed open races
      {"005", "", "0415", 3, "01", -7, 0, 1},   // 1勝クラス in April
      {"005", "", "0415", 3, "01", -7, 5, 0},   // ... only while Col24Value is 0
      {"005", "", "0415", 3, "01", -6, 0, 1},
      {"005", "", "0415", 3, "01", -5, 0, 0},
      {"005", "", "0415", 3, "01", -9, 5, 3},   // 0.9 s: whatever Col24Value
      {"005", "", "0601", 3, "01", -9, 0, 0},   // June: nothing
      {"005", "", "0601", 4, "01", -5, 0, 1},
      {"005", "", "0601", 4, "01", -4, 0, 0},
      {"005", "", "0601", 2, "01", -9, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.jyoken) + c.grade + " " + c.month_day + " " + std::to_string(c.time_diff));
    const RaceContext r = Race(Params("05", "芝1600"_sj, c.jyoken, c.grade, "13", c.month_day));
    EntryValues e = Entry();
    e.Age2 = c.age2;
    e.LastRunPlaceText = c.place;
    // The placing is held both as text and as number; setting the two from one source keeps them
    // in agreement whichever the rule reads.
    e.LastRunPlace = StrToIntDef(c.place, 0);
    e.LastRunTimeDiff = c.time_diff;
    e.Col24Value = c.col24;
    // No row expects 9, so a rule that left either field alone, or added to it, would fail even
    // where the expected points are 0.
    e.LastRunPts = e.LastWinPts = 9;
    RuleClassRisePoints(r, e);
    EXPECT_EQ(e.LastRunPts, c.points);
    EXPECT_EQ(e.LastWinPts, c.points);
  }
}

// Rows come in pairs around a limit. For 703 on turf, place 12 beaten by 8 gives -3, while place
// 9, a margin of 7 or a last run over 1800 m changes nothing. The needed margin is 10 for 008 on
// turf and 005 on dirt, and 016 on dirt and 999 on turf are left alone even at place 16 and margin
// 30.
TEST_F(BaseRulesTest, DefeatOverSimilarTripReplacesOnlyLastRunPoints) {
  struct Case {
    std::string course;
    const char* jyoken;
    int distance;
    int place;
    int time_diff;
    int points;
  } cases[] = {
      {"芝1600"_sj, "703", 1600, 12, 8, -3}, {"芝1600"_sj, "703", 1400, 12, 8, -3}, {"芝1600"_sj, "703", 1800, 12, 8, 7},
      {"芝1600"_sj, "703", 1600, 9, 8, 7},   {"芝1600"_sj, "703", 1600, 12, 7, 7},  {"芝1600"_sj, "008", 1600, 10, 10, -1},
      {"芝1600"_sj, "008", 1600, 10, 9, 7},  {"ダ1600"_sj, "005", 1600, 10, 10, -2}, {"ダ1600"_sj, "005", 1600, 10, 9, 7},
      {"ダ1600"_sj, "010", 1600, 10, 10, -1}, {"ダ1600"_sj, "016", 1600, 16, 30, 7}, {"芝1600"_sj, "999", 1600, 16, 30, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.jyoken) + " " + std::to_string(c.distance) + " " + std::to_string(c.place));
    const RaceContext r = Race(Params("05", c.course, c.jyoken));
    EntryValues e = Entry();
    // The first two bytes are the one Shift_JIS character for the surface, so the last run is on
    // today's surface in every row and surface never decides the outcome.
    e.LastRunSurface = Copy(c.course, 1, 2);
    e.LastRunDistance = c.distance;
    e.LastRunPlace = c.place;
    e.LastRunTimeDiff = c.time_diff;
    // 7 marks "not touched": the points the rule sets are negative, so a row expecting 7 shows
    // that it did not apply.
    e.LastRunPts = 7;
    e.LastWinPts = 7;
    RuleDefeatOverSimilarTrip(r, e);
    EXPECT_EQ(e.LastRunPts, c.points);
    EXPECT_EQ(e.LastWinPts, 7);
  }
}

// The base value is 500 minus the odds. With one past run, a fitting age and date and grade A, B
// or D, odds of 7.9 bring a factor of 1.1, 8.0 and 10.9 one of 1.05, and 11.0 none. For 10.9 that
// is 489.1 x 1.05 = 513.555, cut to 513. Odds of 0 give 0 and not 500.
TEST_F(BaseRulesTest, OddsValue) {
  struct Case {
    double odds;
    int past_runs;
    int age2;
    const char* grade;
    const char* month_day;
    int value;
  } cases[] = {
      {8.0, 1, 2, "A", "1006", 516},   // truncated 492 x 1.05
      {7.9, 1, 2, "A", "1006", 541},   // truncated 492.1 x 1.1
      {7.9, 1, 2, "A", "1005", 492},   // before October 6th: no factor
      {7.9, 1, 2, "E", "1201", 492},
      {7.9, 1, 3, "D", "0301", 541},   // 3-year-olds: whatever the date
      {10.9, 1, 3, "B", "0301", 513},  // 489.1 x 1.05
      {11.0, 1, 3, "B", "0301", 489},
      {7.9, 2, 3, "B", "0301", 492},
      {7.9, 1, 4, "B", "0301", 492},
      {499.5, 0, 4, "", "0301", 0},    // 0.5 truncated toward zero
      {600.0, 0, 4, "", "0301", -100},
      {0.0, 1, 2, "A", "1006", 0},     // no odds, scratched or excluded
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.odds) + " " + c.grade + " " + c.month_day);
    const RaceContext r = Race(Params("05", "芝1600"_sj, "999", c.grade, "11", c.month_day));
    EntryValues e = Entry();
    e.Odds = c.odds;
    e.PastRunCount = c.past_runs;
    e.Age2 = c.age2;
    RuleOddsValue(r, e);
    EXPECT_EQ(e.OddsValue, c.value);
  }
}

// Fig23 is the result when the race allows nothing better. The averaging rows combine Fig21a and
// Fig22: 80 and 75 give 77.5, rounded to 78. A missing Fig21a is replaced before that: Fig23 71
// gives 69, and 69 with 75 gives 72. If Fig23 is missing too, Fig21a stays -150 and does not
// become -152.
TEST_F(BaseRulesTest, PaceFigureByRaceAndTheMissingExactDistanceFigure) {
  struct Case {
    std::string course;
    const char* syubetu;
    std::string going;
    bool going_correction;
    std::string pace_class2;
    int fig21a, fig22, fig23;
    int pace_figure, fig21a_after;
  } cases[] = {
      {"芝1800"_sj, "13", "良"_sj, false, "--", -150, 75, 70, 70, 68},      // Fig21a becomes Fig23 - 2
      {"芝1800"_sj, "13", "良"_sj, false, "--", -150, 75, -150, -150, -150},
      {"芝1600"_sj, "11", "良"_sj, false, "--", 80, 75, 70, 70, 80},
      {"芝2500"_sj, "13", "良"_sj, false, "--", 80, 75, 70, 70, 80},
      {"ダ1600"_sj, "13", "良"_sj, false, "--", 80, 75, 70, 70, 80},
      {"芝1400"_sj, "13", "重"_sj, true, "--", 80, 75, 70, 80, 80},
      {"芝1600"_sj, "13", "不"_sj, true, "--", 80, 75, 70, 75, 80},
      {"芝1600"_sj, "13", "重"_sj, false, "--", 80, 75, 70, 70, 80},
      {"芝1600"_sj, "13", "良"_sj, false, "LS", 80, 75, 70, 70, 80},
      {"芝1600"_sj, "13", "稍"_sj, false, "Ｍ"_sj, 80, 75, 70, 78, 80},   // RoundOff(77.5)
      {"芝1200"_sj, "13", "良"_sj, false, "--", 80, 75, 69, 75, 80},    // RoundOff(74.5)
      {"芝1600"_sj, "13", "良"_sj, false, "--", -150, 75, 71, 72, 69},    // average of the replaced 69 and 75
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.course) + " " + c.syubetu + " " + std::to_string(c.fig21a));
    EvaluationParams p = Params("05", c.course, "016", "", c.syubetu);
    p.GoingText = c.going;
    RaceContext r = Race(p);
    // The class is written over the prepared context, so a row can choose it without any entries
    // that would lead to it.
    r.PaceClass2 = c.pace_class2;
    // This switch lives outside both r and e, so each row must set it; otherwise a row would run
    // with the value of the row before.
    UseGoingCorrection = c.going_correction;
    EntryValues e = Entry();
    e.Fig21a = c.fig21a;
    e.Fig22 = c.fig22;
    e.Fig23 = c.fig23;
    RulePaceFigure(r, e);
    EXPECT_EQ(e.PaceFigure, c.pace_figure);
    EXPECT_EQ(e.Fig21a, c.fig21a_after);
    // PaceFigBase keeps Fig21a as it was before any replacement, -150 in the first row although
    // Fig21a itself ends at 68.
    EXPECT_EQ(e.PaceFigBase, c.fig21a);
  }
}

TEST_F(BaseRulesTest, TwoRunHorseTakesItsLatestFigure) {
  struct Case {
    const char* jyoken;
    std::string course;
    int latest, pace, last_distance, time_diff2, result;
  } cases[] = {
      {"999", "芝1600"_sj, 90, 75, 1200, 12, 90}, {"999", "芝1600"_sj, 90, 75, 1200, 13, 75},
      {"999", "芝1600"_sj, 90, 75, 1100, 0, 75},  {"999", "芝1600"_sj, 90, 76, 1600, 0, 76},
      {"703", "芝1600"_sj, 0, -150, 1600, 0, 0},  {"703", "ダ1600"_sj, 90, 70, 1600, 0, 70},
      {"005", "ダ1600"_sj, 90, 75, 1600, 0, 90},  {"005", "ダ1600"_sj, 0, -150, 1600, 0, -150},
  };
  // The 999 rows sit on the limits: a last run 400 m shorter with a LastRunTimeDiff2 of 12 still
  // lets 90 replace 75, but 13, or a run 500 m shorter, does not, nor does a gap of 14 instead of
  // 15. With PaceFigure missing, the 703 turf row takes even a latest figure of 0, while the 005
  // dirt row keeps -150.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.jyoken) + " " + std::to_string(c.latest) + "/" + std::to_string(c.pace));
    const RaceContext r = Race(Params("05", c.course, c.jyoken));
    EntryValues e = Entry();
    e.PastRunCount = 2;
    e.LatestFig = c.latest;
    e.PaceFigure = c.pace;
    e.LastRunDistance = c.last_distance;
    e.LastRunTimeDiff2 = c.time_diff2;
    RuleTwoRunPaceFigure(r, e);
    EXPECT_EQ(e.PaceFigure, c.result);
  }
}

TEST_F(BaseRulesTest, MainFigureCappedByPaceFigure) {
  struct Case {
    const char* jyo;
    const char* grade;
    int main, pace, result;
  } cases[] = {
      {"03", "C", 80, -150, 80}, {"03", "C", 80, 75, 75}, {"02", "", 80, -150, 80},
      {"03", "", 80, -150, 0},   {"03", "", 80, 75, 75},  {"03", "", -150, -150, -150},
      {"05", "", 80, 85, 80},
  };
  // A known PaceFigure is an upper limit only: 75 lowers 80, and 85 leaves it. A missing one sets
  // MainFigure to 0 at "03" without a grade, but not with grade "C" or at "02". A MainFigure that
  // is itself missing stays -150 and is not lifted to 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.jyo) + c.grade + " " + std::to_string(c.pace));
    const RaceContext r = Race(Params(c.jyo, "芝1600"_sj, "999", c.grade));
    EntryValues e = Entry();
    e.MainFigure = c.main;
    e.PaceFigure = c.pace;
    RuleMainFigureCap(r, e);
    EXPECT_EQ(e.MainFigure, c.result);
  }
}

TEST_F(BaseRulesTest, HorseWithoutRunsLosesForUnrunDistances) {
  // GradeCD "B" for 3-year-olds at 1600 m: MaxDistance -150 is "longer by 200", -2; the stretch is -5.
  const RaceContext r = Race(Params("05", "芝1600"_sj, "999", "B", "12"));
  EntryValues e = Entry();
  e.MainFigure = 80;
  e.AltFigure = 78;
  RuleDistanceStretch(r, e);
  RuleDistanceDeductions(r, e);
  // The stretch is kept in its own field and not taken off the figures by these two rules:
  // MainFigure goes from 80 to 78, the -2 alone, and not to 73.
  EXPECT_EQ(e.DistanceStretchPts, -5);
  EXPECT_EQ(e.MainFigure, 78);
  EXPECT_EQ(e.AltFigure, 78);

  // In a maiden race the stretch is -3; ungraded deductions need a known distance range.
  const RaceContext maiden = Race(Params("05", "芝1600"_sj, "703"));
  EntryValues f = Entry();
  f.MainFigure = 80;
  f.AltFigure = 78;
  RuleDistanceStretch(maiden, f);
  RuleDistanceDeductions(maiden, f);
  EXPECT_EQ(f.DistanceStretchPts, -3);
  EXPECT_EQ(f.MainFigure, 80);
  EXPECT_EQ(f.AltFigure, 78);
}

TEST_F(BaseRulesTest, DistanceDeductionsOfUngradedRaces) {
  const RaceContext r = Race(Params("05", "芝2000"_sj, "016"));
  EntryValues e = Entry();
  e.MainFigure = 80;
  e.AltFigure = 80;
  e.MinDistance = 1200;
  e.MaxDistance = 1600;  // DistHigh 2000 reached; longer by 200 than 1600
  // Unlike the maiden entry above, this one has a known range, which lets the deductions of an
  // ungraded race apply.
  e.DistLow = 800;
  e.DistHigh = 2000;
  RuleDistanceDeductions(r, e);
  EXPECT_EQ(e.AltFigure, 75);
  EXPECT_EQ(e.MainFigure, 75);

  // 1000 m for a horse that has only run 1600 m and more: both figures lose 5.
  const RaceContext sprint = Race(Params("05", "ダ1000"_sj, "016"));
  EntryValues s = Entry();
  s.MainFigure = 80;
  s.AltFigure = 80;
  s.MinDistance = 1600;
  s.MaxDistance = 1800;
  // The mirror image of the case before: 1000 m lies below DistLow as well as 600 m below the
  // shortest distance run.
  s.DistLow = 1200;
  s.DistHigh = 2200;
  RuleDistanceDeductions(sprint, s);
  EXPECT_EQ(s.AltFigure, 75);
  EXPECT_EQ(s.MainFigure, 75);
}

TEST_F(BaseRulesTest, LatestFigureBlend) {
  // A maiden: the average when the last run was on the same surface.
  RaceContext maiden = Race(Params("05", "芝1600"_sj, "703"));
  EntryValues e = Entry();
  e.MainFigure = 80;
  e.LatestFig = 70;
  e.LastRunSurface = "芝"_sj;
  RuleLatestFigureBlend(maiden, e);
  EXPECT_EQ(e.MainFigure, 75);

  // Another surface: only below -7.
  e.MainFigure = 80;
  // 73 is exactly 7 below 80, so the limit itself does not count and the average of 76.5 must not
  // appear.
  e.LatestFig = 73;
  e.LastRunSurface = "ダ"_sj;
  RuleLatestFigureBlend(maiden, e);
  EXPECT_EQ(e.MainFigure, 80);

  // A latest figure close to MainFigure in a maiden: pulled half-way to Fig13a when far above it.
  e.MainFigure = 80;
  // The record is used again, so LastRunSurface is still the other surface set above. A latest
  // figure only 2 below MainFigure leaves the blend out, and Fig13a alone moves the result.
  e.LatestFig = 78;
  e.Fig13a = 67;
  RuleLatestFigureBlend(maiden, e);
  EXPECT_EQ(e.MainFigure, 73);  // (80 + 67) / 2 truncated

  // Higher classes take a better overseas figure.
  RaceContext open = Race(Params("05", "芝1600"_sj, "999", "C"));
  EntryValues o = Entry();
  o.MainFigure = 80;
  // The better figure is taken whole: 86 replaces 80, where an average would give 83.
  o.LatestFig = o.LatestFigRaw = 86;
  o.Fig8 = 84;
  RuleLatestFigureBlend(open, o);
  EXPECT_EQ(o.MainFigure, 86);

  // 1勝クラス: a much lower latest figure gives the average.
  RaceContext low = Race(Params("05", "芝1600"_sj, "005"));
  EntryValues l = Entry();
  l.MainFigure = 80;
  l.LatestFig = 71;
  RuleLatestFigureBlend(low, l);
  // This average rounds the half up, whereas the step towards Fig13a above cuts 73.5 to 73; the
  // two halvings are not interchangeable.
  EXPECT_EQ(l.MainFigure, 76);  // RoundOff(75.5)
}

TEST_F(BaseRulesTest, RecentBestFigureFarBelowTakesOver) {
  // Fig12 more than 10 below MainFigure replaces it.
  const RaceContext r = Race(Params("05", "芝1600"_sj, "016"));
  EntryValues e = Entry();
  e.MainFigure = 70;
  e.Fig12 = 60;
  RuleRecentFigureFloor(r, e);
  EXPECT_EQ(e.MainFigure, 70);
  // The first call left MainFigure at 70 because a gap of exactly 10 is not enough, so it needs no
  // reset here; 59 makes the gap 11.
  e.Fig12 = 59;
  RuleRecentFigureFloor(r, e);
  EXPECT_EQ(e.MainFigure, 59);

  // Open races only without a latest figure.
  const RaceContext open = Race(Params("05", "芝1600"_sj, "999"));
  EntryValues o = Entry();
  o.MainFigure = 90;
  o.Fig12 = 70;
  // Fig12 is 20 below MainFigure, far past the limit, so only the presence of a latest figure can
  // hold the rule back; setting it to -150 below lets the same 70 through.
  o.LatestFig = 75;
  RuleRecentFigureFloor(open, o);
  EXPECT_EQ(o.MainFigure, 90);
  o.LatestFig = -150;
  RuleRecentFigureFloor(open, o);
  EXPECT_EQ(o.MainFigure, 70);
}

}  // namespace
}  // namespace kelto::evaltest
