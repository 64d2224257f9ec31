// Second group of the race evaluation, rules 1 to 47, and the text search the named rules use.
// GCC 12 reports a false -Wrestrict when a short literal is assigned to a std::string after inlining (its bug
// 105651); the assignments below are plain and safe.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
#include "second_group_test_support.h"

namespace kelto::evaltest {
namespace {

using E = EntryValues;
using SecondRulesTest = EvaluationTest;

// The `_sj` suffix gives the Shift_JIS bytes of the literal. Text compared with race or entry
// fields has to be in that form, because the same character in UTF-8 has different bytes and would
// not compare equal.
const std::string kTurfText = "芝"_sj;
const std::string kDirtText = "ダ"_sj;

// In Shift_JIS the second byte of a character can have the same value as a first byte or an ASCII
// letter. A plain byte search can therefore report a hit that starts in the middle of a character,
// so these cases fix both the hits that must be found and the one that must be refused.
TEST_F(SecondRulesTest, NamesMatchOnCharacterBoundariesOnly) {
  EXPECT_TRUE(ContainsOnCharBoundary("アイウ"_sj, "イ"_sj));
  EXPECT_TRUE(ContainsOnCharBoundary("Ａ東海Ｓ"_sj, "東海Ｓ"_sj));
  // The bytes are 78 83 41 83 43, so the match starts at offset 1. A search that moved two bytes
  // at a time would look at offsets 0, 2 and 4 and miss it; the step has to follow the width of
  // each character.
  EXPECT_TRUE(ContainsOnCharBoundary("xアイ"_sj, "アイ"_sj));  // a one-byte character before it
  // An empty search text counts as found. A rule that must not fire on an empty name has to test
  // for that before it searches.
  EXPECT_TRUE(ContainsOnCharBoundary("abc", ""));
  // ャ is 83 83 and A is 41: the bytes 83 41 (ア) straddle the two characters.
  EXPECT_FALSE(ContainsOnCharBoundary("ャA"_sj, "ア"_sj));
  // The search text is four bytes and the searched text two, so the answer must be false without
  // reading past the end of the shorter one.
  EXPECT_FALSE(ContainsOnCharBoundary("イ"_sj, "アイ"_sj));
}

// Rules that add or clear points for a runner's expected position. Most cases come in pairs that
// differ in a single input, so a failure in one half points to the condition that moved. Keep that
// when adding cases: changing two inputs at once no longer shows which of them decided the result.
TEST_F(SecondRulesTest, PositionTerms) {
  // Each case holds a label that starts with the rule number, the rule, the race parameters, a
  // setup that fills the race and the entry, and the fields to compare with their expected values.
  // Where a rule clears points, the setup first stores a non-zero value, since an expected 0 would
  // otherwise also pass if the rule did nothing.
  std::vector<RuleCase> cases = {
      {"3: local track back runner", RuleLocalTrackBackRunner, Params("30", "ダ1400"_sj),
       [](RaceContext&, E& e) { e.Position = 8.5; }, {{&E::CoursePositionPts, -3}}},
      {"3: course 44 is exempt", RuleLocalTrackBackRunner, Params("44", "ダ1400"_sj),
       [](RaceContext&, E& e) { e.Position = 12; }, {{&E::CoursePositionPts, 0}}},
      {"3: below 8.5", RuleLocalTrackBackRunner, Params("30", "ダ1400"_sj),
       [](RaceContext&, E& e) { e.Position = 8.4; }, {{&E::CoursePositionPts, 0}}},
      {"7: straight 1000 m slow pace", RuleNiigataStraightSlowBack, Params("04", "芝1000"_sj),
       [](RaceContext& r, E& e) { r.PaceClass = "Ｓ"_sj; e.Position = 9; }, {{&E::SlowPaceBackPts, -3}}},
      {"7: middle pace", RuleNiigataStraightSlowBack, Params("04", "芝1000"_sj),
       [](RaceContext& r, E& e) { r.PaceClass = "Ｍ"_sj; e.Position = 9; }, {{&E::SlowPaceBackPts, 0}}},
      {"8: course 35 dirt", RuleCourse35DirtBackRunner, Params("35", "ダ1200"_sj),
       [](RaceContext&, E& e) { e.Position = 6; }, {{&E::CoursePositionPts, -3}}},
      {"9: heavy turf at 02 up to 2", RuleHeavyTurfFrontRunner, Params("02", "芝1200"_sj),
       [](RaceContext& r, E& e) {
         // The lambda captures nothing, so this option is shared state outside the race and the
         // entry. It has to be set in the setup of each case that needs it, not once for the
         // table.
         UseGoingCorrection = true;
         r.Params.GoingText = "重"_sj;
         r.PaceClass = "Ｍ"_sj;
         // At course 02 the bound includes 2 and earns 6 points. The next case gives the same
         // position at course 06 and earns nothing.
         e.Position = 2;
       },
       {{&E::CoursePositionPts, 6}}},
      {"9: at 06 the position must be below 2", RuleHeavyTurfFrontRunner, Params("06", "芝1200"_sj),
       [](RaceContext& r, E& e) {
         UseGoingCorrection = true;
         r.Params.GoingText = "不"_sj;
         r.PaceClass = "Ｍ"_sj;
         // Exactly 2 fails here because the bound at course 06 is strict; 1.5 in the case after it
         // earns 3 points, half of what course 02 gives.
         e.Position = 2;
       },
       {{&E::CoursePositionPts, 0}}},
      {"9: at 06 below 2", RuleHeavyTurfFrontRunner, Params("06", "芝1200"_sj),
       [](RaceContext& r, E& e) {
         UseGoingCorrection = true;
         r.Params.GoingText = "不"_sj;
         r.PaceClass = "Ｍ"_sj;
         e.Position = 1.5;
       },
       {{&E::CoursePositionPts, 3}}},
      {"9: not in female-only races at 06", RuleHeavyTurfFrontRunner, Params("06", "芝1200"_sj),
       [](RaceContext& r, E& e) {
         UseGoingCorrection = true;
         r.Params.GoingText = "不"_sj;
         r.PaceClass = "Ｍ"_sj;
         // This flag is the sole difference from the case before it, which earns 3 points with the
         // same course, going, pace and position.
         r.FemaleOnlyRace = true;
         e.Position = 1.5;
       },
       {{&E::CoursePositionPts, 0}}},
      {"9: without the going option", RuleHeavyTurfFrontRunner, Params("02", "芝1200"_sj),
       [](RaceContext& r, E& e) {
         // The going, pace and course would earn points if the option were on. Earlier cases in
         // this table turn `UseGoingCorrection` on, so the expected 0 also depends on the option
         // being off again when this case starts.
         r.Params.GoingText = "重"_sj;
         r.PaceClass = "Ｍ"_sj;
         e.Position = 1;
       },
       {{&E::CoursePositionPts, 0}}},
      {"10: outer-course closer", RuleNiigataOuterCloser, Params("04", "芝1600外"_sj),
       [](RaceContext& r, E& e) {
         r.PaceClass = "Ｍ"_sj;
         e.Position = 10;
         // 330 is the highest value that passes, as 331 in the next case leaves the penalty in
         // place. Both penalties are stored beforehand to show that the rule clears the style
         // points and the slow-pace points together.
         e.BestLast3FSurface = 330;
         e.RunningStylePts = -2;
         e.SlowPaceBackPts = -3;
       },
       {{&E::RunningStylePts, 0}, {&E::SlowPaceBackPts, 0}}},
      {"10: finish too slow", RuleNiigataOuterCloser, Params("04", "芝1600外"_sj),
       [](RaceContext& r, E& e) {
         r.PaceClass = "Ｍ"_sj;
         e.Position = 10;
         e.BestLast3FSurface = 331;
         e.RunningStylePts = -2;
       },
       {{&E::RunningStylePts, -2}}},
      {"12: one or two runs outside maiden races", RuleFewRunsPositionRelief, Params("05", "芝1600"_sj),
       [](RaceContext&, E& e) {
         // Two past runs are enough to have the -3 cleared. The next case keeps the same entry and
         // changes the class code to 703, a maiden race, where the penalty stays.
         e.PastRunCount = 2;
         e.CoursePositionPts = -3;
       },
       {{&E::CoursePositionPts, 0}}},
      {"12: maiden race keeps it", RuleFewRunsPositionRelief, Params("05", "芝1600"_sj, "703"),
       [](RaceContext&, E& e) {
         e.PastRunCount = 2;
         e.CoursePositionPts = -3;
       },
       {{&E::CoursePositionPts, -3}}},
      {"14: far back at the last corner", RuleKyotoTurfBackRunner, Params("08", "芝2000"_sj),
       [](RaceContext&, E& e) {
         e.LastRunSurface = kTurfText;
         // The grade code is what separates this case from the next one: with `_` a 13th place at
         // the last corner costs 3 points, with `A` the same place costs nothing.
         e.LastRunGradeCD = "_";
         e.LastRunCorner4 = 13;
       },
       {{&E::CoursePositionPts, -3}}},
      {"14: not after a G1", RuleKyotoTurfBackRunner, Params("08", "芝2000"_sj),
       [](RaceContext&, E& e) {
         e.LastRunSurface = kTurfText;
         e.LastRunGradeCD = "A";
         e.LastRunCorner4 = 13;
       },
       {{&E::CoursePositionPts, 0}}},
      {"47: placed sprinter keeps no penalty", RuleFukushimaSprintRelief, Params("03", "芝1200"_sj),
       [](RaceContext&, E& e) {
         e.CoursePositionPts = -3;
         e.Position = 5;
         e.Umaban = 3;
         // The 2 in the first slot is the placing that earns the relief. The 99 in the other four
         // slots keeps them from counting as good placings, so the result rests on the first slot
         // alone.
         e.PlaceList1Item1 = 2;
         e.PlaceList1Item2 = e.PlaceList1Item3 = e.PlaceList1Item4 = e.PlaceList1Item5 = 99;
       },
       {{&E::CoursePositionPts, 0}}},
      {"47: heavy horse with the weight option", RuleFukushimaSprintRelief, Params("03", "芝1200"_sj),
       [](RaceContext&, E& e) {
         // With the weight option on, the same position, draw and placing no longer clear the
         // penalty. The three weights are entered by hand and must agree: 510 - 505 = 5, the value
         // stored in `WeightChange`.
         UseBodyWeight = true;
         e.CoursePositionPts = -3;
         e.Position = 5;
         e.Umaban = 3;
         e.PlaceList1Item1 = 2;
         e.TodayBodyWeight = 510;
         e.LastRunBodyWeight = 505;
         e.WeightChange = 5;
       },
       {{&E::CoursePositionPts, -3}}},
      {"47: open race keeps it", RuleFukushimaSprintRelief, Params("03", "芝1200"_sj, "999"),
       [](RaceContext&, E& e) {
         e.CoursePositionPts = -3;
         e.Position = 5;
         e.Umaban = 3;
         // Even a win in the first slot does not help here, because the class code 999 makes this
         // an open race and the rule leaves the -3 alone.
         e.PlaceList1Item1 = 1;
       },
       {{&E::CoursePositionPts, -3}}},
  };
  RunRuleCases(cases);
}

// The base runner (53 kg, middle pace, position 5, 13 entries) earns both terms, and the cases
// that expect nothing move one condition away from it. If the base values change, check that they
// still earn the points; otherwise those cases would pass for the wrong reason.
TEST_F(SecondRulesTest, HandicapLightWeight) {
  // A graded handicap for older horses over 2000 m; the bound is 53 kg (52 for fillies), at most 55.
  const auto graded_handicap = [](const std::string& name = "") {
    // The arguments are the course, the surface with the distance, the class code, the grade and
    // the age-group code. `JyuryoCD` is added afterwards and marks the handicap: the last case of
    // the table uses the same arguments without it and expects no points.
    EvaluationParams p = Params("06", "芝2000"_sj, "999", "C", "14");
    p.JyuryoCD = "1";
    p.Ryakusyo6 = name;
    return p;
  };
  const auto runner = [](double futan, int place, int last_jyoken) {
    // The returned setup copies its values with `[=]` because it runs after this helper has
    // returned; references to the parameters would dangle by then. The case lambdas further down
    // capture the helper itself with `[&]`, which works because the table is run before the test
    // function ends.
    return [=](RaceContext& r, E& e) {
      r.PaceClass = "Ｍ"_sj;
      e.Position = 5;
      e.Umaban = 5;
      e.FutanKg = futan;
      // The place that qualifies depends on the class of the last run. After an open race (999) a
      // 2nd place earns the points and a 3rd does not; after a class race (16) a 3rd is still good
      // enough.
      e.LastRunPlace = place;
      e.LastRunJyokenCD = last_jyoken;
    };
  };
  // The two terms are checked together, 4 and 2 or both 0, so a rule that set just one of them
  // would fail.
  const Expect given = {{&E::HandicapPtsA, 4}, {&E::HandicapPtsB, 2}};
  const Expect none = {{&E::HandicapPtsA, 0}, {&E::HandicapPtsB, 0}};
  // The last number of each case is the count of entries. The first two cases differ in nothing
  // else and place the bound between 12 and 13, so the cases that test another condition pass 13
  // to keep the field size from deciding the result.
  std::vector<RuleCase> cases = {
      {"13 entries", RuleHandicapLightWeight, graded_handicap(), runner(53, 2, 999), given, 13},
      {"12 entries", RuleHandicapLightWeight, graded_handicap(), runner(53, 2, 999), none, 12},
      {"3rd after an open race", RuleHandicapLightWeight, graded_handicap(), runner(53, 3, 999), none, 13},
      {"3rd after a class race", RuleHandicapLightWeight, graded_handicap(), runner(53, 3, 16), given, 13},
      {"52 kg colt", RuleHandicapLightWeight, graded_handicap(), runner(52, 1, 16), none, 13},
      {"52 kg filly", RuleHandicapLightWeight, graded_handicap(),
       [&](RaceContext& r, E& e) {
         runner(52, 1, 16)(r, e);
         // Fillies get a bound one kilogram lower: 53 - 1 = 52, so this runner qualifies while the
         // colt with the same 52 kg in the case before does not.
         e.SexText = "牝"_sj;
       },
       given, 13},
      {"55.5 kg", RuleHandicapLightWeight, graded_handicap(), runner(55.5, 1, 16), none, 13},
      {"named exception", RuleHandicapLightWeight, graded_handicap("中山金杯"_sj), runner(53, 1, 16), none, 13},
      {"very slow pace", RuleHandicapLightWeight, graded_handicap(),
       [&](RaceContext& r, E& e) {
         runner(53, 1, 16)(r, e);
         // The override must follow the call to `runner`, which stores the middle pace itself. In
         // the other order the pace would be middle again and the case would earn points.
         r.PaceClass = "SS";
       },
       none, 13},
      {"leading horse", RuleHandicapLightWeight, graded_handicap(),
       [&](RaceContext& r, E& e) {
         runner(53, 1, 16)(r, e);
         e.Position = 1.4;
       },
       none, 13},
      {"slowish pace needs 2000 m", RuleHandicapLightWeight, Params("06", "芝1800"_sj, "999", "C", "14"),
       [&](RaceContext& r, E& e) {
         runner(53, 1, 16)(r, e);
         // These parameters are built without the helper, so the handicap code is written into the
         // race here. Without it the case would expect no points merely because the race was no
         // handicap, and the distance would go untested.
         r.Params.JyuryoCD = "1";
         r.PaceClass = "LS";
       },
       none, 13},
      {"1800 m at a middle pace", RuleHandicapLightWeight, Params("06", "芝1800"_sj, "999", "C", "14"),
       [&](RaceContext& r, E& e) {
         runner(53, 1, 16)(r, e);
         // Same 1800 m race as the case before, but at the middle pace stored by `runner`. It
         // earns the points, which shows that 1800 m is too short only in combination with the
         // `LS` pace.
         r.Params.JyuryoCD = "1";
       },
       given, 13},
      {"lighter than ever", RuleHandicapLightWeight, graded_handicap(),
       [&](RaceContext& r, E& e) {
         runner(53, 1, 16)(r, e);
         // The rule works out `WeightVsMin` itself: 470 - 481 = -11. The setup leaves that field
         // alone, so the expected -11 proves that the rule reached the weight check, and the 0
         // points show what it did with the result.
         e.TodayBodyWeight = 470;
         e.MinBodyWeight = 481;
       },
       {{&E::HandicapPtsA, 0}, {&E::WeightVsMin, -11}}, 13},
      {"not a handicap", RuleHandicapLightWeight, Params("06", "芝2000"_sj, "999", "C", "14"), runner(53, 1, 16),
       none, 13},
  };
  RunRuleCases(cases);
}

// The rule takes off one of two gaps, never their sum. In the first case the level is 80, so main
// figure 87 gives gap A 87 - 80 = 7 and latest figure 71 gives gap B 80 - 71 = 9; the result is
// -7, not -16. With a main figure of 85 gap A is 5, and the rule takes gap B, -9.
TEST_F(SecondRulesTest, OlderFigureLevelSubtractsOneGap) {
  // Open race of grade L for 4-year-olds and up at course 06 over turf 2000 m; the last run was here too.
  const auto race = [] { return Params("06", "芝2000"_sj, "999", "L", "14"); };
  // In the case on rounding, 81 and 80 have the mean 80.5, which rounds up to 81, and 87 - 81 = 6
  // is taken off. The value -150 stands for a figure that does not exist; the last case passes it
  // as the third category figure and expects no deduction, so it must not enter the mean as a
  // number.
  const auto runner = [](int main, int fig2, int fig3, int latest) {
    return [=](RaceContext&, E& e) {
      e.Age2 = 5;
      e.MainFigure = main;
      e.Col35Fig2 = fig2;
      e.Col35Fig3 = fig3;
      e.LatestFig = latest;
      // The course of the last run is a number while the race's course is the text "06", so the
      // rule has to compare 6 with "06" by value.
      e.LastRunJyoCD = 6;
      e.LastRunSurface = "芝"_sj;
      e.LastRunDistanceText = "2000";
    };
  };
  std::vector<RuleCase> cases = {
      {"gap A 7, gap B 9", RuleOlderFigureLevel, race(), runner(87, 78, 80, 71), {{&E::AptitudePts, -7}}},
      {"gap A 5, gap B 9", RuleOlderFigureLevel, race(), runner(85, 78, 80, 71), {{&E::AptitudePts, -9}}},
      {"level is the rounded mean", RuleOlderFigureLevel, race(), runner(87, 81, 80, 90), {{&E::AptitudePts, -6}}},
      {"last run elsewhere", RuleOlderFigureLevel, race(),
       [&](RaceContext& r, E& e) {
         runner(85, 78, 80, 71)(r, e);
         // The figures are those of the case that expects -9. Moving the last run from course 6 to
         // course 5 is enough to bring the result to 0.
         e.LastRunJyoCD = 5;
       },
       {{&E::AptitudePts, 0}}},
      {"turf at course 05", RuleOlderFigureLevel, Params("05", "芝2000"_sj, "999", "L", "14"),
       runner(87, 78, 80, 71), {{&E::AptitudePts, 0}}},
      {"graded race", RuleOlderFigureLevel, Params("06", "芝2000"_sj, "999", "C", "14"), runner(87, 78, 80, 71),
       {{&E::AptitudePts, 0}}},
      {"no third category figure", RuleOlderFigureLevel, race(), runner(87, 78, -150, 71), {{&E::AptitudePts, 0}}},
  };
  RunRuleCases(cases);
}

TEST_F(SecondRulesTest, WinStreaks) {
  // The list holds two digits per run, so "010101" is three wins. The first pair is the last run:
  // "0102" is used together with a last-run place of 1. Time differences are in tenths of a second
  // and negative for a winner, so the default -2 is a win by 0.2 s. The strings are copied into
  // the returned setup because it runs later.
  const auto streak = [](std::string list, int last_jyoken, int last_jyo, std::string last_grade = "_",
                         int time_diff = -2) {
    return [=](RaceContext&, E& e) {
      e.PlaceList2 = list;
      e.LastRunJyokenCD = last_jyoken;
      e.LastRunJyoCD = last_jyo;
      e.LastRunGradeCD = last_grade;
      e.LastRunTimeDiff = time_diff;
      LastRunAt(e, "芝"_sj, 1600, 1);
    };
  };
  // Three wins earn 5 points if the last run was at the race's own course (5 against "05") and 3
  // if it was elsewhere (6). Two wins earn 3 when the last run was in open class, but nothing when
  // that run carried grade `E`.
  const auto juvenile_open = [] { return Params("05", "芝1600"_sj, "999", "C", "11"); };
  // The sixth argument is month and day. 0301 falls inside the season in which the rule treats
  // 3-year-olds separately, and the case dated 0501 falls outside it. In a race of grade `A` a
  // last win by 0.1 s earns nothing, while 0.2 s at the same course earns 5.
  const auto three_year_old = [](std::string grade) { return Params("05", "芝1600"_sj, "999", grade, "12", "0301"); };
  // The class-winner cases show that the two terms have separate conditions. In a graded race a
  // win by 0.3 s earns 6 in the second term but nothing in the first; a win by 0.5 s adds 3 in the
  // first. In a listed race even a margin of 0 earns both.
  std::vector<RuleCase> cases = {
      {"2yo three wins, same course", RuleOpenWinStreak, juvenile_open(), streak("010101", 999, 5),
       {{&E::WinStreakPtsA, 5}, {&E::WinStreakPtsB, 0}}},
      {"2yo three wins, other course", RuleOpenWinStreak, juvenile_open(), streak("010101", 999, 6),
       {{&E::WinStreakPtsA, 3}}},
      {"2yo two wins in open", RuleOpenWinStreak, juvenile_open(), streak("0101", 999, 6), {{&E::WinStreakPtsA, 3}}},
      {"2yo two wins, the last of grade E", RuleOpenWinStreak, juvenile_open(), streak("0101", 999, 6, "E"),
       {{&E::WinStreakPtsA, 0}}},
      {"not an open race", RuleOpenWinStreak, Params("05", "芝1600"_sj, "016", "", "11"), streak("010101", 999, 5),
       {{&E::WinStreakPtsA, 0}}},
      {"another distance", RuleOpenWinStreak, Params("05", "芝1800"_sj, "999", "C", "11"), streak("010101", 999, 5),
       {{&E::WinStreakPtsA, 0}}},
      {"3yo filly, two wins in open", RuleOpenWinStreak, three_year_old("C"),
       [&](RaceContext& r, E& e) {
         streak("0101", 999, 6)(r, e);
         // With two wins the filly earns 3 points. The colt in the next case has the same streak
         // and last run and earns nothing; it needs a third win.
         e.SexText = "牝"_sj;
       },
       {{&E::WinStreakPtsA, 3}}},
      {"3yo colt elsewhere needs three wins", RuleOpenWinStreak, three_year_old("C"), streak("0101", 999, 6),
       {{&E::WinStreakPtsA, 0}}},
      {"3yo colt elsewhere, three wins", RuleOpenWinStreak, three_year_old("C"), streak("010101", 999, 6, "_", -1),
       {{&E::WinStreakPtsA, 3}}},
      {"3yo G1 by 0.1 s", RuleOpenWinStreak, three_year_old("A"), streak("010101", 999, 6, "_", -1),
       {{&E::WinStreakPtsA, 0}}},
      {"3yo G1 by 0.2 s here", RuleOpenWinStreak, three_year_old("A"), streak("010101", 999, 5, "_", -2),
       {{&E::WinStreakPtsA, 5}}},
      {"3yo after April", RuleOpenWinStreak, Params("05", "芝1600"_sj, "999", "C", "12", "0501"),
       streak("010101", 999, 5), {{&E::WinStreakPtsA, 0}}},
      {"class winner, graded race", RuleOpenWinStreak, Params("05", "芝1600"_sj, "999", "C", "13"),
       streak("010101", 16, 9, "_", -3), {{&E::WinStreakPtsA, 0}, {&E::WinStreakPtsB, 6}}},
      {"class winner by 0.5 s", RuleOpenWinStreak, Params("05", "芝1600"_sj, "999", "C", "13"),
       streak("010101", 16, 9, "_", -5), {{&E::WinStreakPtsA, 3}, {&E::WinStreakPtsB, 6}}},
      {"class winner, listed race", RuleOpenWinStreak, Params("05", "芝1600"_sj, "999", "L", "13"),
       streak("010101", 16, 9, "_", 0), {{&E::WinStreakPtsA, 3}, {&E::WinStreakPtsB, 6}}},
      {"low class winner away from the main courses", RuleOpenWinStreak, Params("05", "芝1600"_sj, "999", "L", "13"),
       streak("010101", 5, 3), {{&E::WinStreakPtsA, 0}, {&E::WinStreakPtsB, 0}}},
      {"27: step up within the middle classes", RuleClassWinStreak, Params("05", "芝1600"_sj, "010"),
       [&](RaceContext& r, E& e) {
         // The race is of class 010 and the last run was of class 5, so this is a step up. A
         // margin of -1, a win by 0.1 s, is enough for 3 and 6 points, while the next case with a
         // margin of 0 gets nothing in the first term.
         streak("0102", 5, 6, "_", -1)(r, e);
         e.Position = 5;
       },
       {{&E::WinStreakPtsA, 3}, {&E::WinStreakPtsB, 6}}},
      {"27: a dead heat margin", RuleClassWinStreak, Params("05", "芝1600"_sj, "010"),
       [&](RaceContext& r, E& e) {
         streak("0102", 5, 6, "_", 0)(r, e);
         e.Position = 5;
       },
       {{&E::WinStreakPtsA, 0}}},
      {"27: upper class, won here", RuleClassWinStreak, Params("05", "芝1600"_sj, "016"),
       [&](RaceContext& r, E& e) {
         // In the upper class the course of the last win matters. The overall list and the three
         // surface placings 1, 2, 1 are the same in this case and the next, but a last run at
         // course 5 earns the points and one at course 6 does not.
         streak("0102", 10, 5)(r, e);
         e.PlaceList1Item1 = 1;
         e.PlaceList1Item2 = 2;
         e.PlaceList1Item3 = 1;
       },
       {{&E::WinStreakPtsA, 3}, {&E::WinStreakPtsB, 6}}},
      {"27: upper class, won elsewhere once", RuleClassWinStreak, Params("05", "芝1600"_sj, "016"),
       [&](RaceContext& r, E& e) {
         streak("0102", 10, 6)(r, e);
         e.PlaceList1Item1 = 1;
         e.PlaceList1Item2 = 2;
         e.PlaceList1Item3 = 1;
       },
       {{&E::WinStreakPtsA, 0}}},
      {"27: a third on the surface", RuleClassWinStreak, Params("05", "芝1600"_sj, "016"),
       [&](RaceContext& r, E& e) {
         streak("0101", 10, 5)(r, e);
         e.PlaceList1Item1 = 1;
         e.PlaceList1Item2 = 1;
         // Two wins in a row at the race's own course are cancelled by this 3rd place among the
         // surface placings. Compare the earlier case with 1, 2, 1, which still earns the points.
         e.PlaceList1Item3 = 3;
       },
       {{&E::WinStreakPtsA, 0}}},
  };
  RunRuleCases(cases);
}

// Rules that clear, keep or add the body-weight penalties. Both penalty fields are preset where a
// rule may clear just one of them, so that an expected -2 next to a 0 shows how far the relief
// goes.
TEST_F(SecondRulesTest, BodyWeightTerms) {
  const auto rested_colt = [](int jyoken_case) {
    // The rule computes the weight differences itself: 480 - 470 = 10 for `WeightChange` and 480 -
    // 476 = 4 for `WeightVsMax`. The setup does not store either. In class 005 both penalties go;
    // in class 016 the second one stays at -2, and with a class change of 1 the first one stays
    // too.
    return [=](RaceContext&, E& e) {
      UseBodyWeight = true;
      e.BodyWeightPts = -3;
      e.BodyWeightPts2 = -2;
      e.Age2 = 3;
      e.RestDays = 120;
      e.TodayBodyWeight = 480;
      e.LastRunBodyWeight = 470;
      e.MaxBodyWeight = 476;
      e.LastRunPlace = 5;
      e.ClassChange = jyoken_case;
    };
  };
  std::vector<RuleCase> cases = {
      {"13: no weight terms off the JRA", RuleOffJraBodyWeight, Params("30", "ダ1400"_sj),
       [](RaceContext&, E& e) {
         e.BodyWeightPts = -3;
         e.BodyWeightPts2 = -2;
       },
       {{&E::BodyWeightPts, 0}, {&E::BodyWeightPts2, 0}}},
      {"18: maiden gaining weight", RuleMaidenWeightGain, Params("05", "芝1400"_sj, "703"),
       [](RaceContext&, E& e) {
         // A gain of 2 kg clears the second penalty over 1400 m. The next case gives the same gain
         // in a turf race over 1200 m and keeps it.
         e.WeightChange = 2;
         e.BodyWeightPts2 = -2;
       },
       {{&E::BodyWeightPts2, 0}}},
      {"18: turf sprint", RuleMaidenWeightGain, Params("05", "芝1200"_sj, "703"),
       [](RaceContext&, E& e) {
         e.WeightChange = 2;
         e.BodyWeightPts2 = -2;
       },
       {{&E::BodyWeightPts2, -2}}},
      {"29: rested colt in a low class", RuleRestedWeightGain, Params("05", "芝1600"_sj, "005"), rested_colt(0),
       {{&E::BodyWeightPts, 0}, {&E::BodyWeightPts2, 0}, {&E::WeightChange, 10}, {&E::WeightVsMax, 4}}},
      {"29: rested colt in a higher class", RuleRestedWeightGain, Params("05", "芝1600"_sj, "016"), rested_colt(0),
       {{&E::BodyWeightPts, 0}, {&E::BodyWeightPts2, -2}}},
      {"29: stepping up", RuleRestedWeightGain, Params("05", "芝1600"_sj, "016"), rested_colt(1),
       {{&E::BodyWeightPts, -3}}},
      {"29: short rest", RuleRestedWeightGain, Params("05", "芝1600"_sj, "005"),
       [&](RaceContext& r, E& e) {
         rested_colt(0)(r, e);
         // With 89 days instead of 120 the rule stops before its weight arithmetic. That is why
         // `WeightChange` is expected to be 0 here, although the two weights still differ by 10.
         e.RestDays = 89;
       },
       {{&E::BodyWeightPts, -3}, {&E::WeightChange, 0}}},
      {"29: above its best weight", RuleRestedWeightGain, Params("05", "芝1600"_sj, "005"),
       [&](RaceContext& r, E& e) {
         rested_colt(0)(r, e);
         // Here the rule does reach the arithmetic, 491 - 476 = 15, and stores it before refusing
         // the relief. The order matters to whatever reads `WeightVsMax` afterwards: the field is
         // filled although the penalty stays.
         e.TodayBodyWeight = 491;
       },
       {{&E::BodyWeightPts, -3}, {&E::WeightVsMax, 15}}},
      {"32: older sprinter much heavier", RuleOlderSprintWeightGain, Params("05", "芝1200"_sj),
       [](RaceContext&, E& e) {
         e.Age2 = 5;
         // The same 14 kg gain costs 3 points over 1200 m and nothing over 1400 m, so the distance
         // decides and not the gain.
         e.WeightChange = 14;
       },
       {{&E::BodyWeightPts, -3}}},
      {"32: over 1400 m", RuleOlderSprintWeightGain, Params("05", "芝1400"_sj),
       [](RaceContext&, E& e) {
         e.Age2 = 5;
         e.WeightChange = 14;
       },
       {{&E::BodyWeightPts, 0}}},
      {"37: 3yo on dirt near its form", RuleYoungDirtWeightRelief, Params("05", "ダ1600"_sj, "005", "", "12"),
       [](RaceContext&, E& e) {
         e.BodyWeightPts = -3;
         e.LastRunBodyWeight = 450;
         // A gain of 12 kg on a last weight of 450 is still accepted, while 13 kg in the next case
         // keeps the penalty.
         e.WeightChange = 12;
         e.WeightVsMax = 2;
         e.LastRunTimeDiff = 10;
       },
       {{&E::BodyWeightPts, 0}}},
      {"37: 13 kg heavier", RuleYoungDirtWeightRelief, Params("05", "ダ1600"_sj, "005", "", "12"),
       [](RaceContext&, E& e) {
         e.BodyWeightPts = -3;
         e.LastRunBodyWeight = 450;
         e.WeightChange = 13;
         e.WeightVsMax = 2;
       },
       {{&E::BodyWeightPts, -3}}},
      {"40: turf horse a little lighter", RuleTurfWeightLossRelief, Params("05", "芝1600"_sj, "005"),
       [](RaceContext&, E& e) {
         e.BodyWeightPts2 = -2;
         // Two bounds meet here: 460 kg is heavy enough for a loss of 12 kg to be forgiven, while
         // 459 kg with the same loss keeps the -2.
         e.TodayBodyWeight = 460;
         e.WeightChange = -12;
       },
       {{&E::BodyWeightPts2, 0}}},
      {"40: a light horse", RuleTurfWeightLossRelief, Params("05", "芝1600"_sj, "005"),
       [](RaceContext&, E& e) {
         e.BodyWeightPts2 = -2;
         e.TodayBodyWeight = 459;
         e.WeightChange = -12;
       },
       {{&E::BodyWeightPts2, -2}}},
  };
  RunRuleCases(cases);
}

// Rules that replace the main figure rather than add points. Several cases start from -150, the
// value for no figure, so that taking over another figure can be told from leaving the field
// alone.
TEST_F(SecondRulesTest, BaseFigureChanges) {
  // The arguments are easy to mix up, as four of the five are figures: base, latest, main, the
  // further figure `Fig21c`, then the distance of the last run. With no base figure, a `Fig21c` of
  // 80 against a main figure of 75 is taken as it is, but one of 70 gives 68, a computed value
  // that equals none of the inputs.
  const auto local = [](int base, int latest, int main, int fig21c, int last_distance) {
    return [=](RaceContext&, E& e) {
      e.PaceFigBase = base;
      e.LatestFig = latest;
      e.MainFigure = main;
      e.Fig21c = fig21c;
      // The distance decides between keeping and replacing. With 78, 70, 75, 70 a last run over
      // the race's 1400 m leaves the main figure at 75, while one over 1600 m takes the base
      // figure 78. At course 05 the same 1600 m input stays at 75, because the rule is for local
      // tracks.
      LastRunAt(e, "ダ"_sj, last_distance, 3);
    };
  };
  std::vector<RuleCase> cases = {
      {"15: open race takes the surface figure", RuleOpenSurfaceFigure, Params("05", "芝1600"_sj, "999"),
       [](RaceContext&, E& e) {
         e.Fig11 = 80;
         // The average distance may exceed the race distance by 200 m: 1800 for a 1600 m race
         // passes and 1801 in the next case does not, which leaves the main figure at -150.
         e.AvgDistance = 1800;
       },
       {{&E::MainFigure, 80}}},
      {"15: average trip too long", RuleOpenSurfaceFigure, Params("05", "芝1600"_sj, "999"),
       [](RaceContext&, E& e) {
         e.MainFigure = -150;
         e.Fig11 = 80;
         e.AvgDistance = 1801;
       },
       {{&E::MainFigure, -150}}},
      {"23: winter sprint at 06", RuleNakayamaWinterSprint, Params("06", "芝1600"_sj, "999", "C", "12", "0115"),
       [](RaceContext&, E& e) {
         e.PastRunCount = 2;
         e.MainFigure = -150;
         e.AltFigure = 70;
         e.LastRunPlace = 1;
         // A win by 0.6 s lets the alternative figure 70 stand in for the absent main figure, and
         // the penalty for having no figure is cleared along with it. The next case wins by 0.5 s
         // (-5), which is not enough.
         e.LastRunTimeDiff = -6;
         e.NoFigureTurfPts = -5;
       },
       {{&E::MainFigure, 70}, {&E::NoFigureTurfPts, 0}}},
      {"23: won by 0.5 s", RuleNakayamaWinterSprint, Params("06", "芝1600"_sj, "999", "C", "12", "0115"),
       [](RaceContext&, E& e) {
         e.PastRunCount = 2;
         e.MainFigure = -150;
         e.AltFigure = 70;
         e.LastRunPlace = 1;
         e.LastRunTimeDiff = -5;
       },
       {{&E::MainFigure, -150}}},
      {"31: no exact-distance figure, longer one lower", RuleLocalTrackFigure, Params("30", "ダ1400"_sj),
       local(-150, 60, 75, 70, 1400), {{&E::MainFigure, 68}}},
      {"31: no exact-distance figure, longer one higher", RuleLocalTrackFigure, Params("30", "ダ1400"_sj),
       local(-150, 60, 75, 80, 1400), {{&E::MainFigure, 80}}},
      {"31: exact figure below the main one", RuleLocalTrackFigure, Params("30", "ダ1400"_sj),
       local(72, 60, 75, 70, 1400), {{&E::MainFigure, 68}}},
      {"31: same distance on dirt", RuleLocalTrackFigure, Params("30", "ダ1400"_sj), local(78, 70, 75, 70, 1400),
       {{&E::MainFigure, 75}}},
      {"31: same distance, latest equals it", RuleLocalTrackFigure, Params("30", "ダ1400"_sj),
       local(78, 78, 75, 70, 1400), {{&E::MainFigure, 78}}},
      {"31: another distance", RuleLocalTrackFigure, Params("30", "ダ1400"_sj), local(78, 70, 75, 70, 1600),
       {{&E::MainFigure, 78}}},
      {"31: latest far below", RuleLocalTrackFigure, Params("30", "ダ1400"_sj), local(78, 50, 75, 70, 1400),
       {{&E::MainFigure, 75}}},
      {"31: JRA course", RuleLocalTrackFigure, Params("05", "ダ1400"_sj), local(78, 70, 75, 70, 1600),
       {{&E::MainFigure, 75}}},
      {"34: blend of four figures, halves rounded up", RuleYoungFigureBlend, Params("05", "芝1600"_sj, "005"),
       [](RaceContext&, E& e) {
         e.Age2 = 3;
         LastRunAt(e, "芝"_sj, 1800, 4);
         // The four figures add up to 80 + 85 + 86 + 79 = 330, and 330 / 4 = 82.5 becomes 83.
         // Truncating, or rounding halves to the even number, would give 82 and fail.
         e.MainFigure = 80;
         e.Fig11 = 85;
         e.LastRunFigure = 86;
         e.Fig14 = 79;
       },
       {{&E::MainFigure, 83}}},
      {"34: second-best too low", RuleYoungFigureBlend, Params("05", "芝1600"_sj, "005"),
       [](RaceContext&, E& e) {
         e.Age2 = 3;
         LastRunAt(e, "芝"_sj, 1800, 4);
         e.MainFigure = 80;
         e.Fig11 = 85;
         e.LastRunFigure = 86;
         // One point lower than in the case before, and the rule does not blend at all. A blend
         // would give 329 / 4 = 82.25, so 82; the expected 80 is the untouched main figure.
         e.Fig14 = 78;
       },
       {{&E::MainFigure, 80}}},
      {"46: local track without a speed figure", RuleOffJraNoSpeed, Params("30", "ダ1400"_sj),
       [](RaceContext&, E& e) {
         // The rule discards an existing figure: 70 becomes -150, the value for no figure, and 2
         // points are taken off as well. Rules that run later then see a runner without a main
         // figure.
         e.MainFigure = 70;
         e.RestDays = 180;
       },
       {{&E::MainFigure, -150}, {&E::JuvenileFormWeightPts, -2}}},
  };
  RunRuleCases(cases);
}

TEST_F(SecondRulesTest, PaceAndFieldTerms) {
  const auto fast_field = [](int best) {
    // Lower values are faster, so the best runner is the one whose value equals the field minimum:
    // 40 earns the point and 41 does not. The rule reads `PaceClass2`, not the `PaceClass` used by
    // the position rules, so setting the wrong one would leave the pace condition untested.
    return [=](RaceContext& r, E& e) {
      r.FieldBestSpeedAvg = 50;
      r.FieldBestSpeedMin = 40;
      r.PaceClass2 = "Ｍ"_sj;
      e.BestSpeed = best;
    };
  };
  // Last run 1:36.0 over turf 1600 m with a last 3F of 34.0: early pace (960 - 340) / 10 x 6 = 372.
  const auto debut = [](int past_runs, int last3f) {
    return [=](RaceContext&, E& e) {
      e.PastRunCount = past_runs;
      e.LastRunJyoCD = 5;
      // The text is minutes, seconds and tenths: 1360 is 1 min 36.0 s, or 960 tenths. Without the
      // last 600 m, 620 tenths remain for the first 1000 m, and scaled to 600 m that is 372. The
      // last 600 m in 340 was thus 32 tenths quicker than the early pace.
      e.LastRunTimeText = "1360";
      // The text and the number come from the same argument, so they cannot disagree whichever of
      // them a rule reads. For rule 21 the bound is 340: one tenth more, 341, earns nothing
      // although the run is still much faster late than early.
      e.LastRunLast3FText = std::to_string(last3f);
      e.LastRunLast3F = last3f;
      e.LastRunSurface = "芝"_sj;
      e.LastRunDistanceText = "1600";
      e.LastRunPlace2 = 2;
      e.LastRunPlace = 1;
    };
  };
  std::vector<RuleCase> cases = {
      {"2: fastest of the field", RuleFieldBestSpeed, Params("05", "芝1400"_sj), fast_field(40),
       {{&E::FieldBestSpeedPts, 1}}},
      {"2: not the fastest", RuleFieldBestSpeed, Params("05", "芝1400"_sj), fast_field(41),
       {{&E::FieldBestSpeedPts, 0}}},
      {"2: slow pace", RuleFieldBestSpeed, Params("05", "芝1400"_sj),
       [&](RaceContext& r, E& e) {
         fast_field(40)(r, e);
         r.PaceClass2 = "LS";
       },
       {{&E::FieldBestSpeedPts, 0}}},
      {"20: debut faster late than early", RuleDebutEarlyPaceGain, Params("06", "芝1600"_sj, "703"), debut(1, 340),
       {{&E::EarlyPaceGainPts, 3}}},
      {"20: not at course 05", RuleDebutEarlyPaceGain, Params("05", "芝1600"_sj, "703"), debut(1, 340),
       {{&E::EarlyPaceGainPts, 0}}},
      {"21: placed twice, into an open race", RuleYoungOpenEarlyPaceGain, Params("05", "芝1600"_sj, "999", "C", "11"),
       debut(2, 340), {{&E::EarlyPaceGainPts, 6}}},
      {"21: last 3F above 34.0", RuleYoungOpenEarlyPaceGain, Params("05", "芝1600"_sj, "999", "C", "11"),
       debut(2, 341), {{&E::EarlyPaceGainPts, 0}}},
      {"35: front runner in a fast dirt sprint", RuleNakayamaDirtSprintLeader, Params("06", "ダ1200"_sj),
       [](RaceContext& r, E& e) {
         // The preset 3 early-pace points are taken away from a front runner when the pace is fast
         // (`Ｈ`). At a middle pace the next case keeps them, with the same position.
         r.PaceClass = "Ｈ"_sj;
         e.Position = 1.5;
         e.EarlyPacePts = 3;
       },
       {{&E::EarlyPacePts, 0}}},
      {"35: middle pace", RuleNakayamaDirtSprintLeader, Params("06", "ダ1200"_sj),
       [](RaceContext& r, E& e) {
         r.PaceClass = "Ｍ"_sj;
         e.Position = 1.5;
         e.EarlyPacePts = 3;
       },
       {{&E::EarlyPacePts, 3}}},
      {"38: closer not slow early", RuleNakayamaSprintStyle, Params("06", "芝1200"_sj, "005", "", "13", "1001"),
       [](RaceContext& r, E& e) {
         r.PaceClass = "Ｍ"_sj;
         r.PacePosition = 4;
         r.PaceAvg3F = 350;
         e.RunningStylePts = -2;
         e.Position = 8;
         // The runner's early pace is compared with the field's average: 345 is quicker than 350,
         // so the closer's -2 is cleared. In the next case 351 is slower than 350 and the penalty
         // stays.
         e.EarlyPace = 345;
       },
       {{&E::RunningStylePts, 0}}},
      {"38: slower early than the field", RuleNakayamaSprintStyle, Params("06", "芝1200"_sj, "005", "", "13", "1001"),
       [](RaceContext& r, E& e) {
         r.PaceClass = "Ｍ"_sj;
         r.PacePosition = 4;
         r.PaceAvg3F = 350;
         e.RunningStylePts = -2;
         e.Position = 8;
         e.EarlyPace = 351;
       },
       {{&E::RunningStylePts, -2}}},
      {"44: back runner at a slow pace", RuleKyoto2000SlowBack, Params("08", "芝2000"_sj),
       [](RaceContext& r, E& e) {
         r.PaceClass = "Ｓ"_sj;
         r.MaxUmaban = 16;
         r.PacePosition = 5;
         e.Umaban = 5;
         // Position 8 is far enough back here, with the draw at 5 of 16 and the pace position at
         // 5. The two cases that follow keep these numbers and change the race name or the draw.
         e.Position = 8;
       },
       {{&E::CoursePositionPts, -3}}},
      {"44: the fillies' race asks for 9", RuleKyoto2000SlowBack, Params("08", "芝2000"_sj),
       [](RaceContext& r, E& e) {
         // For this race name the rule needs a position of at least 9, so the 8 that costs 3
         // points under the general condition costs nothing here. The name is compared as text and
         // has to be in the same encoding as the rest.
         r.Params.Ryakusyo6 = "秋華賞"_sj;
         r.PaceClass = "Ｓ"_sj;
         r.MaxUmaban = 16;
         r.PacePosition = 5;
         e.Umaban = 5;
         e.Position = 8;
       },
       {{&E::CoursePositionPts, 0}}},
      {"44: outside draw", RuleKyoto2000SlowBack, Params("08", "芝2000"_sj),
       [](RaceContext& r, E& e) {
         r.PaceClass = "Ｓ"_sj;
         r.MaxUmaban = 16;
         r.PacePosition = 5;
         // Number 16 in a field of 16 is the outermost draw. The position and pace would earn the
         // penalty; the draw alone prevents it.
         e.Umaban = 16;
         e.Position = 8;
       },
       {{&E::CoursePositionPts, 0}}},
  };
  RunRuleCases(cases);
}

TEST_F(SecondRulesTest, MaidenAndFavouriteTerms) {
  // A match gives 20 points and also copies `Fig2` into the pace figure, 60 becoming 70. A
  // position of 7 is accepted with 10 starters but not with 11, while position 5 is accepted even
  // with 16, so the field size matters just for runners further back.
  const auto fancied = [](double position, int starters, std::string col7) {
    return [=](RaceContext& r, E& e) {
      UseOdds = true;
      r.ZeroPaceCount = 3;
      r.StarterCount = starters;
      // This cell holds the early-pace time. It must be empty for the rule to match; with "350" in
      // it the points stay at 0 and the pace figure stays at 60.
      SetText(r, 7, 0, col7);
      e.PastRunCount = 2;
      e.Odds = 10;
      e.Fig2 = 70;
      e.MaxDistance = 1600;
      e.Position = position;
      e.PaceFigure = 60;
    };
  };
  std::vector<RuleCase> cases = {
      {"4: turf maiden to dirt without a main figure", RuleTurfToDirtMaiden, Params("05", "ダ1400"_sj, "703"),
       [](RaceContext&, E& e) {
         e.PastRunCount = 3;
         LastRunAt(e, "芝"_sj, 1600, 5);
         e.LastRunPlace2 = 9;
         // Without a main figure the change from turf to dirt is worth 10 points. With a main
         // figure of 60, as in the next case, it is worth 3.
         e.MainFigure = -150;
         e.Fig8 = 55;
       },
       {{&E::TurfToDirtPts, 10}}},
      {"4: with a main figure and no JRA placings", RuleTurfToDirtMaiden, Params("05", "ダ1400"_sj, "703"),
       [](RaceContext&, E& e) {
         e.PastRunCount = 3;
         LastRunAt(e, "芝"_sj, 1600, 8);
         e.LastRunPlace2 = 6;
         e.MainFigure = 60;
         e.Fig8 = 65;
       },
       {{&E::TurfToDirtPts, 3}}},
      {"4: with JRA placings", RuleTurfToDirtMaiden, Params("05", "ダ1400"_sj, "703"),
       [](RaceContext&, E& e) {
         e.PastRunCount = 3;
         LastRunAt(e, "芝"_sj, 1600, 8);
         e.LastRunPlace2 = 6;
         e.MainFigure = 60;
         e.Fig8 = 65;
         // This single placing is the difference from the case before: once the list is not empty,
         // the 3 points are gone.
         e.PlaceList1 = "05";
       },
       {{&E::TurfToDirtPts, 0}}},
      {"11: fancied maiden", RuleMaidenFavourite, Params("05", "芝1600"_sj, "703"), fancied(5, 16, ""),
       {{&E::MaidenFavouritePts, 20}, {&E::PaceFigure, 70}}},
      {"11: with an early-pace time", RuleMaidenFavourite, Params("05", "芝1600"_sj, "703"), fancied(5, 16, "350"),
       {{&E::MaidenFavouritePts, 0}, {&E::PaceFigure, 60}}},
      {"11: back runner in a small field", RuleMaidenFavourite, Params("05", "芝1600"_sj, "703"), fancied(7, 10, ""),
       {{&E::MaidenFavouritePts, 20}}},
      {"11: back runner in a big field", RuleMaidenFavourite, Params("05", "芝1600"_sj, "703"), fancied(7, 11, ""),
       {{&E::MaidenFavouritePts, 0}}},
      {"16: beaten maiden dropping 400 m on turf", RuleMaidenShorterTrip, Params("05", "芝1600"_sj, "703"),
       [](RaceContext&, E& e) {
         // The trip drops from 2000 m to 1600 m, by 400 m, and the last figure is 80 - 59 = 21
         // below `Fig8`. On turf this costs 5 points; the next case has the same numbers on dirt
         // and costs nothing.
         LastRunAt(e, "芝"_sj, 2000, 11);
         e.Fig8 = 80;
         e.LastRunFigure = 59;
       },
       {{&E::JuvenileFormWeightPts, -5}}},
      {"16: dropping 400 m on dirt", RuleMaidenShorterTrip, Params("05", "ダ1600"_sj, "703"),
       [](RaceContext&, E& e) {
         LastRunAt(e, "ダ"_sj, 2000, 11);
         e.Fig8 = 80;
         e.LastRunFigure = 59;
       },
       {{&E::JuvenileFormWeightPts, 0}}},
      {"19: consistent maiden on main-course dirt", RuleConsistentFavourite, Params("05", "ダ1600"_sj, "703"),
       [](RaceContext&, E& e) {
         UseOdds = true;
         e.Odds = 3;
         LastRunAt(e, "ダ"_sj, 1600, 2);
         e.BestPlace = 1;
         e.WorstPlace = 3;
         e.PlaceCount = 1;
         e.PastRunCount = 3;
         // The average place is stored times ten, so 20 means 2.0. The same maiden record is worth
         // 1 point on dirt at course 05, 0 on turf there, and 2 on dirt at course 03, so the
         // course and the surface both enter the result.
         e.AvgPlaceX10 = 20;
       },
       {{&E::BigDefeatPts, 1}}},
      {"19: main-course turf", RuleConsistentFavourite, Params("05", "芝1600"_sj, "703"),
       [](RaceContext&, E& e) {
         UseOdds = true;
         e.Odds = 3;
         LastRunAt(e, "芝"_sj, 1600, 2);
         e.BestPlace = 1;
         e.WorstPlace = 3;
         e.PlaceCount = 1;
         e.PastRunCount = 3;
         e.AvgPlaceX10 = 20;
       },
       {{&E::BigDefeatPts, 0}}},
      {"19: dirt elsewhere", RuleConsistentFavourite, Params("03", "ダ1600"_sj, "703"),
       [](RaceContext&, E& e) {
         UseOdds = true;
         e.Odds = 3;
         LastRunAt(e, "ダ"_sj, 1600, 2);
         e.BestPlace = 1;
         e.WorstPlace = 3;
         e.PlaceCount = 1;
         e.PastRunCount = 3;
         e.AvgPlaceX10 = 20;
       },
       {{&E::BigDefeatPts, 2}}},
      {"19: class race on dirt up to 2000 m", RuleConsistentFavourite, Params("05", "ダ2000"_sj, "005"),
       [](RaceContext&, E& e) {
         UseOdds = true;
         // The bound for the odds includes 4.5; the next case has 4.6 with the same record and
         // earns nothing. A class race also accepts a worst place of 4.
         e.Odds = 4.5;
         LastRunAt(e, "ダ"_sj, 2000, 1);
         e.BestPlace = 1;
         e.WorstPlace = 4;
         e.PlaceCount = 2;
       },
       {{&E::BigDefeatPts, 2}}},
      {"19: odds above 4.5", RuleConsistentFavourite, Params("05", "ダ2000"_sj, "005"),
       [](RaceContext&, E& e) {
         UseOdds = true;
         e.Odds = 4.6;
         LastRunAt(e, "ダ"_sj, 2000, 1);
         e.BestPlace = 1;
         e.WorstPlace = 4;
         e.PlaceCount = 2;
       },
       {{&E::BigDefeatPts, 0}}},
      {"24: beaten at a main course, same level", RuleMainCourseHeavyDefeat, Params("05", "芝1600"_sj, "005"),
       [](RaceContext&, E& e) {
         LastRunAt(e, "芝"_sj, 1800, 10);
         // The last run's class 5 equals the race's 005, so the 10th place counts in full and
         // costs 5 points. With a last class of 10 the runner is stepping down and the same defeat
         // is forgiven.
         e.LastRunJyokenCD = 5;
       },
       {{&E::JuvenileFormWeightPts, -5}}},
      {"24: stepping down", RuleMainCourseHeavyDefeat, Params("05", "芝1600"_sj, "005"),
       [](RaceContext&, E& e) {
         LastRunAt(e, "芝"_sj, 1800, 10);
         e.LastRunJyokenCD = 10;
       },
       {{&E::JuvenileFormWeightPts, 0}}},
  };
  RunRuleCases(cases);
}

// Rules based on past record, rest and graded form. The win ratios are fractions of 1, and the
// start counts next to them guard against judging a runner on too few runs.
TEST_F(SecondRulesTest, RecordAndRestTerms) {
  // Rule 28 works by clearing: the preset 5 survives when the conditions hold and becomes 0 when
  // one fails. For a last run in a maiden race (703) a win by 0.1 s is too little at course 05 but
  // enough at course 03, and 0.2 s is enough at course 05.
  const auto four_year_old = [](std::string last_syubetu, int last_jyoken, int time_diff) {
    return [=](RaceContext&, E& e) {
      e.Age2 = 4;
      e.Col24Value = 5;
      e.RestDays = 100;
      e.LastRunSyubetuCD = last_syubetu;
      e.LastRunJyokenCD = last_jyoken;
      e.LastRunTimeDiff = time_diff;
      LastRunAt(e, "芝"_sj, 1600, 1);
    };
  };
  // The last run was over 1700 m, so a race over 1600 m is 100 m away and counts, while 1900 m is
  // 200 m away and does not. Rest weakens the rule: after grade `B` 100 days still cost 6 points
  // and 121 do not, but with grade `_` a 15th place costs them even after 200 days in class 010.
  const auto heavy_defeat = [](std::string last_grade, int place, int time_diff, int rest) {
    return [=](RaceContext&, E& e) {
      LastRunAt(e, "芝"_sj, 1700, place);
      e.LastRunGradeCD = last_grade;
      e.LastRunTimeDiff = time_diff;
      e.RestDays = rest;
      e.LatestFig = 60;
      e.AltFigure = 80;
      e.PaceFigure = 70;
    };
  };
  std::vector<RuleCase> cases = {
      {"17: big step up with a strong distance record", RuleGradedDistanceRecord,
       Params("05", "芝1600"_sj, "999", "C"),
       [](RaceContext&, E& e) {
         // A class change of 5 with a win ratio of 0.6 earns 7 points. The next case has a change
         // of 2 and a ratio of 0.55 and earns 3, with a last run over the race's own 1600 m.
         e.ClassChange = 5;
         e.DistStarts = 2;
         e.DistWinRatio = 0.6;
       },
       {{&E::ProgressPts, 7}}},
      {"17: small step up over the same trip", RuleGradedDistanceRecord, Params("05", "芝1600"_sj, "999", "C"),
       [](RaceContext&, E& e) {
         e.ClassChange = 2;
         LastRunAt(e, "芝"_sj, 1600, 2);
         e.DistStarts = 2;
         e.DistWinRatio = 0.55;
       },
       {{&E::ProgressPts, 3}}},
      {"22: turf specialist", RuleGradedTurfSpecialist, Params("05", "芝1800"_sj, "999", "C"),
       [](RaceContext&, E& e) {
         e.CourseStarts = 4;
         e.DistStarts = 5;
         e.CourseTop2Ratio = 0.65;
         e.DistTop2Ratio = 0.7;
       },
       {{&E::BigDefeatPts, 5}}},
      {"22: too few starts at the distance", RuleGradedTurfSpecialist, Params("05", "芝1800"_sj, "999", "C"),
       [](RaceContext&, E& e) {
         e.CourseStarts = 4;
         // Five starts at the distance are enough and four are not, although both ratios are the
         // same as in the case before.
         e.DistStarts = 4;
         e.CourseTop2Ratio = 0.65;
         e.DistTop2Ratio = 0.7;
       },
       {{&E::BigDefeatPts, 0}}},
      {"28: 4yo after a 3yo class win keeps its rest number", RuleThreeYearOldRest,
       Params("05", "芝1600"_sj, "010", "", "14"), four_year_old("12", 5, -3), {{&E::Col24Value, 5}}},
      {"28: race for 3-year-olds and up", RuleThreeYearOldRest, Params("05", "芝1600"_sj, "010", "", "13"),
       four_year_old("12", 5, -3), {{&E::Col24Value, 0}}},
      {"28: last race not for 3-year-olds", RuleThreeYearOldRest, Params("05", "芝1600"_sj, "010", "", "14"),
       four_year_old("13", 5, -3), {{&E::Col24Value, 0}}},
      {"28: maiden win by 0.1 s at a main course", RuleThreeYearOldRest, Params("05", "芝1600"_sj, "010", "", "14"),
       four_year_old("12", 703, -1), {{&E::Col24Value, 0}}},
      {"28: maiden win by 0.2 s", RuleThreeYearOldRest, Params("05", "芝1600"_sj, "010", "", "14"),
       four_year_old("12", 703, -2), {{&E::Col24Value, 5}}},
      {"28: maiden win by 0.1 s at a local course", RuleThreeYearOldRest, Params("03", "芝1600"_sj, "010", "", "14"),
       four_year_old("12", 703, -1), {{&E::Col24Value, 5}}},
      {"28: light horse gaining weight", RuleThreeYearOldRest, Params("05", "芝1600"_sj, "010", "", "14"),
       [&](RaceContext& r, E& e) {
         four_year_old("12", 5, -3)(r, e);
         UseBodyWeight = true;
         e.LastRunBodyWeight = 450;
         // This runner would keep its 5, but with the weight option on a gain of 7 kg on a last
         // weight of 450 clears it.
         e.WeightChange = 7;
       },
       {{&E::Col24Value, 0}}},
      {"30: consistent stayer below its category figure", RuleLongTripFigureRise,
       Params("05", "芝2000"_sj, "999", "C"),
       [](RaceContext&, E& e) {
         e.Col35Fig3 = 90;
         // The category figure exceeds the main one by 90 - 85 = 5, and 3 points are given. In the
         // next case the gap is 90 - 89 = 1 and the result stops at 0 instead of going negative.
         e.MainFigure = 85;
         e.LatestFig = 75;
         e.CourseTop2Ratio = 0.5;
         e.DistTop2Ratio = 0.5;
       },
       {{&E::FigureRisePts, 3}}},
      {"30: never below 0", RuleLongTripFigureRise, Params("05", "芝2000"_sj, "999", "C"),
       [](RaceContext&, E& e) {
         e.Col35Fig3 = 90;
         e.MainFigure = 89;
         e.LatestFig = 75;
         e.CourseTop2Ratio = 0.5;
         e.DistTop2Ratio = 0.5;
       },
       {{&E::FigureRisePts, 0}}},
      {"33: 3yo stayer", RuleStayerAptitude, Params("05", "芝2400"_sj, "005", "", "12"),
       [](RaceContext& r, E& e) {
         r.StarterCount = 10;
         LastRunAt(e, "芝"_sj, 2600, 1);
         // The mark starts at 2 rather than 0 so that the expected 7 shows a rise of 5 on the
         // value already there.
         e.DistanceAptitudeMark = 2;
       },
       {{&E::DistanceAptitudeMark, 7}}},
      {"36: beaten in a graded race", RuleHeavyDefeat, Params("05", "芝1600"_sj, "010"), heavy_defeat("B", 11, 15, 100),
       {{&E::HeavyDefeatPts, -6}}},
      {"36: after a long rest", RuleHeavyDefeat, Params("05", "芝1600"_sj, "010"), heavy_defeat("B", 11, 15, 121),
       {{&E::HeavyDefeatPts, 0}}},
      {"36: far back after a rest", RuleHeavyDefeat, Params("05", "芝1600"_sj, "010"), heavy_defeat("_", 15, 15, 200),
       {{&E::HeavyDefeatPts, -6}}},
      {"36: 11th after a rest", RuleHeavyDefeat, Params("05", "芝1600"_sj, "010"), heavy_defeat("_", 11, 15, 200),
       {{&E::HeavyDefeatPts, 0}}},
      {"36: low class after 90 days", RuleHeavyDefeat, Params("05", "芝1600"_sj, "005"), heavy_defeat("_", 15, 15, 100),
       {{&E::HeavyDefeatPts, 0}}},
      {"36: open race", RuleHeavyDefeat, Params("05", "芝1600"_sj, "999"), heavy_defeat("_", 11, 0, 100),
       {{&E::HeavyDefeatPts, -6}}},
      {"36: 200 m longer", RuleHeavyDefeat, Params("05", "芝1900"_sj, "999"), heavy_defeat("_", 11, 0, 100),
       {{&E::HeavyDefeatPts, 0}}},
      {"39: graded winner", RuleGradedWinner, Params("05", "芝1600"_sj, "999", "C"),
       [](RaceContext&, E& e) {
         e.LastRunGradeCD = "A";
         e.LastRunJyoCD = 5;
         e.LastRunPlace = 1;
         e.Fig8 = 95;
       },
       {{&E::GradedWinnerPts, 3}}},
      {"39: filly with 93", RuleGradedWinner, Params("05", "芝1600"_sj, "999", "C"),
       [](RaceContext&, E& e) {
         e.SexText = "牝"_sj;
         e.LastRunGradeCD = "A";
         e.LastRunJyoCD = 5;
         e.LastRunPlace = 1;
         // 93 is enough for a filly, while a colt with 94 in the next case gets nothing and one
         // with 95 in the case before gets the points. The bound for fillies is therefore the
         // lower one.
         e.Fig8 = 93;
       },
       {{&E::GradedWinnerPts, 3}}},
      {"39: colt with 94", RuleGradedWinner, Params("05", "芝1600"_sj, "999", "C"),
       [](RaceContext&, E& e) {
         e.LastRunGradeCD = "A";
         e.LastRunJyoCD = 5;
         e.LastRunPlace = 1;
         e.Fig8 = 94;
       },
       {{&E::GradedWinnerPts, 0}}},
      {"39: grade B open to colts", RuleGradedWinner, Params("05", "芝1600"_sj, "999", "B"),
       [](RaceContext&, E& e) {
         e.LastRunGradeCD = "A";
         e.LastRunJyoCD = 5;
         e.LastRunPlace = 1;
         // The figure 99 is far above what the grade `C` race asks for, so the expected 0 comes
         // from the race being of grade `B` and not from the figure.
         e.Fig8 = 99;
       },
       {{&E::GradedWinnerPts, 0}}},
      {"41: placed in the last three graded races", RuleGradedTop3, Params("05", "芝1600"_sj, "999", "C"),
       [](RaceContext&, E& e) {
         e.GradedPlace1 = 1;
         e.GradedPlace2 = 3;
         // The three placings add up to 1 + 3 + 4 = 8, which passes; a 5 in the last slot makes 9
         // and earns nothing.
         e.GradedPlace3 = 4;
         e.DistTop2Ratio = 0.7;
         e.DistStarts = 2;
       },
       {{&E::GradedTop3Pts, 8}}},
      {"41: placings summing to 9", RuleGradedTop3, Params("05", "芝1600"_sj, "999", "C"),
       [](RaceContext&, E& e) {
         e.GradedPlace1 = 1;
         e.GradedPlace2 = 3;
         e.GradedPlace3 = 5;
         e.DistTop2Ratio = 0.7;
         e.DistStarts = 2;
       },
       {{&E::GradedTop3Pts, 0}}},
      {"41: only two graded runs", RuleGradedTop3, Params("05", "芝1600"_sj, "999", "C"),
       [](RaceContext&, E& e) {
         e.GradedPlace1 = 1;
         e.GradedPlace2 = 1;
         // -1 means there was no third graded run. Added blindly it would make 1 + 1 - 1 = 1, well
         // under the bound, so the rule has to check for it before it uses the sum.
         e.GradedPlace3 = -1;
         e.DistTop2Ratio = 0.7;
         e.DistStarts = 2;
       },
       {{&E::GradedTop3Pts, 0}}},
  };
  RunRuleCases(cases);
}

TEST_F(SecondRulesTest, SurfaceClassAndRiseFigures) {
  // For a maiden 62 gives 14 points and 63 gives 15, which marks a step between them, while the
  // same 62 in class 005 at course 02 gives 12. A runner with no surface figure (-150) gets -3,
  // not 0.
  const auto surface_best = [](int best) { return [=](RaceContext&, E& e) { e.SurfaceBestFig = best; }; };
  // The rise is the category figure less the main figure: 90 - 85 = 5 is worth 5 points, and 89 -
  // 85 = 4 is worth nothing. The rule also stores the weight change, 480 - 470 = 10, and does so
  // even when the gap is too small, as the last case checks.
  const auto rise = [](int col35fig2, int today, int last_weight) {
    return [=](RaceContext&, E& e) {
      e.Col35Fig2 = col35fig2;
      e.MainFigure = 85;
      e.LastRunJyoCD = 6;
      LastRunAt(e, "ダ"_sj, 1600, 9);
      e.CourseTop2Ratio = 0.65;
      e.DistTop2Ratio = 0.65;
      e.TodayBodyWeight = today;
      e.LastRunBodyWeight = last_weight;
    };
  };
  std::vector<RuleCase> cases = {
      {"42: maiden without a surface figure", RuleSurfaceFigure, Params("01", "芝1200"_sj, "703"), surface_best(-150),
       {{&E::SurfaceFigurePts, -3}}},
      {"42: maiden 62 gives 14", RuleSurfaceFigure, Params("01", "芝1200"_sj, "703"), surface_best(62),
       {{&E::SurfaceFigurePts, 14}}},
      {"42: maiden 63 gives 15", RuleSurfaceFigure, Params("01", "芝1200"_sj, "703"), surface_best(63),
       {{&E::SurfaceFigurePts, 15}}},
      {"42: unknown going counts as good", RuleSurfaceFigure, Params("01", "芝1200"_sj, "703"),
       [](RaceContext& r, E& e) {
         // An unknown going must not shut the rule off: 60 earns 14 points here, while the same
         // figure on heavy going in the next case earns 0.
         r.Params.GoingText = "**";
         e.SurfaceBestFig = 60;
       },
       {{&E::SurfaceFigurePts, 14}}},
      {"42: heavy going", RuleSurfaceFigure, Params("01", "芝1200"_sj, "703"),
       [](RaceContext& r, E& e) {
         r.Params.GoingText = "重"_sj;
         e.SurfaceBestFig = 60;
       },
       {{&E::SurfaceFigurePts, 0}}},
      {"42: maiden at a main course", RuleSurfaceFigure, Params("05", "芝1200"_sj, "703"), surface_best(60),
       {{&E::SurfaceFigurePts, 0}}},
      {"42: low class at 02", RuleSurfaceFigure, Params("02", "芝1200"_sj, "005"), surface_best(62),
       {{&E::SurfaceFigurePts, 12}}},
      {"42: low class at 02 on dirt", RuleSurfaceFigure, Params("02", "ダ1700"_sj, "005"), surface_best(62),
       {{&E::SurfaceFigurePts, 0}}},
      {"43: class figure below open races", RuleClassFigure, Params("05", "芝1600"_sj, "005"),
       [](RaceContext&, E& e) {
         // With this option on, the rule passes the value in `Col28Fig4` through as points. The
         // option is shared state like the others, and the cases labelled "off" further down hold
         // only if it has been turned off again by then.
         ClassFigureCentral = true;
         e.Col28Fig4 = 7;
       },
       {{&E::ClassFigurePts, 7}}},
      {"43: missing class figure", RuleClassFigure, Params("05", "芝1600"_sj, "005"),
       [](RaceContext&, E& e) {
         ClassFigureCentral = true;
         // An absent figure is not passed through, which would cost 150 points, but replaced by a
         // fixed -2.
         e.Col28Fig4 = -150;
       },
       {{&E::ClassFigurePts, -2}}},
      {"43: open dirt sprint, beaten on the surface", RuleClassFigure, Params("05", "ダ1400"_sj, "999", "L"),
       [](RaceContext&, E& e) {
         ClassFigureCentral = true;
         e.Col28Fig4 = 7;
         e.Col35Fig2 = 90;
         e.PlaceList1Item1 = 1;
         // This 12th place removes the 7 points. The next case has 99 in the same slot and keeps
         // them, so 99 has to be read as an empty slot and not as a very bad placing.
         e.PlaceList1Item2 = 12;
         e.PlaceList1Item3 = e.PlaceList1Item4 = e.PlaceList1Item5 = 99;
       },
       {{&E::ClassFigurePts, 0}}},
      {"43: open dirt sprint", RuleClassFigure, Params("05", "ダ1400"_sj, "999", "L"),
       [](RaceContext&, E& e) {
         ClassFigureCentral = true;
         e.Col28Fig4 = 7;
         e.Col35Fig2 = 90;
         e.PlaceList1Item1 = 1;
         e.PlaceList1Item2 = e.PlaceList1Item3 = e.PlaceList1Item4 = e.PlaceList1Item5 = 99;
       },
       {{&E::ClassFigurePts, 7}}},
      {"43: open turf", RuleClassFigure, Params("05", "芝1400"_sj, "999", "L"),
       [](RaceContext&, E& e) {
         ClassFigureCentral = true;
         e.Col28Fig4 = 7;
       },
       {{&E::ClassFigurePts, 0}}},
      {"43: off, below the field", RuleClassFigure, Params("05", "芝1600"_sj, "005"),
       [](RaceContext& r, E& e) {
         // With the option off the figure is compared with the field average instead: 60 is 5
         // below 65 and costs 3 points. On turf over 1800 m the same gap costs nothing.
         r.FieldSameDistBestAvg = 65;
         e.Col28Fig4 = 60;
       },
       {{&E::ClassFigurePts, -3}}},
      {"43: off, turf over 1600 m", RuleClassFigure, Params("05", "芝1800"_sj, "005"),
       [](RaceContext& r, E& e) {
         r.FieldSameDistBestAvg = 65;
         e.Col28Fig4 = 60;
       },
       {{&E::ClassFigurePts, 0}}},
      {"45: figure rise from another course", RuleOpenFigureRise, Params("05", "芝1600"_sj, "999"),
       rise(90, 480, 470), {{&E::FigureRisePts, 5}, {&E::WeightChange, 10}}},
      {"45: weight swing resets it", RuleOpenFigureRise, Params("05", "芝1600"_sj, "999"),
       [&](RaceContext& r, E& e) {
         rise(90, 481, 470)(r, e);
         // The gain of 481 - 470 = 11 kg cancels the 5 points just when this option is on.
         // `WeightChange` still shows 11, so the reset touches the points and not the stored
         // difference.
         UseBodyWeight = true;
       },
       {{&E::FigureRisePts, 0}, {&E::WeightChange, 11}}},
      {"45: 10 kg lighter resets it", RuleOpenFigureRise, Params("05", "芝1600"_sj, "999"),
       [&](RaceContext& r, E& e) {
         // A loss of exactly 10 kg already cancels the points, so the reset works in both
         // directions.
         rise(90, 460, 470)(r, e);
         UseBodyWeight = true;
       },
       {{&E::FigureRisePts, 0}}},
      {"45: gap of 4 still sets the weight change", RuleOpenFigureRise, Params("05", "芝1600"_sj, "999"),
       rise(89, 481, 470), {{&E::FigureRisePts, 0}, {&E::WeightChange, 11}}},
  };
  RunRuleCases(cases);
}

// In an open race the rest points and the weight points are both cleared, the positive 4 as well
// as the negative 3. The class race with the same preset values shows that the rule leaves both
// alone there.
TEST_F(SecondRulesTest, FirstRuleClearsRestAndWeightInOpenRaces) {
  std::vector<RuleCase> cases = {
      {"open race without a classed last run", RuleOpenNoClassedLastRun, Params("05", "芝1600"_sj, "999"),
       [](RaceContext&, E& e) {
         e.RestPts = 4;
         e.BodyWeightPts = -3;
       },
       {{&E::RestPts, 0}, {&E::BodyWeightPts, 0}}},
      {"class race", RuleOpenNoClassedLastRun, Params("05", "芝1600"_sj, "005"),
       [](RaceContext&, E& e) {
         e.RestPts = 4;
         e.BodyWeightPts = -3;
       },
       {{&E::RestPts, 4}, {&E::BodyWeightPts, -3}}},
  };
  RunRuleCases(cases);
}

}  // namespace
}  // namespace kelto::evaltest
