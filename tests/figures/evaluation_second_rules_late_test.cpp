// Second group of the race evaluation, rules 48 to 94.
// GCC 12 reports a false -Wrestrict when a short literal is assigned to a std::string after inlining (its bug
// 105651); the assignments below are plain and safe.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
#include <map>

#include "second_group_test_support.h"

namespace kelto::evaltest {
namespace {

using E = EntryValues;
using SecondRulesLateTest = EvaluationTest;

// Takes the parameters by value and returns the changed copy, so a case can name its race without
// touching the parameters of another.
EvaluationParams Named(EvaluationParams p, std::string name) {
  p.Ryakusyo6 = std::move(name);
  return p;
}

// Each case holds a label that starts with the rule's number, the rule, the race, a setup that
// changes context and entry, and the fields expected afterwards. Many rules here write to the same
// two terms, JuvenileFormWeightPts and JuvenileFormPts, so a case calls one rule by itself to show
// what that rule adds.
TEST_F(SecondRulesLateTest, JuvenileAndClassForm) {
  // A win over 1800 m of turf in a race with condition 5. Rule 48 rewards it in a 1600 m race too,
  // while the rule 55 cases run over 1800 m so that the trip is the same.
  const auto class_winner = [](RaceContext&, E& e) {
    LastRunAt(e, "芝"_sj, 1800, 1);
    e.LastRunJyokenCD = 5;
  };
  const Expect both5 = {{&E::JuvenileFormWeightPts, 5}, {&E::JuvenileFormPts, 5}};
  const Expect none = {{&E::JuvenileFormWeightPts, 0}, {&E::JuvenileFormPts, 0}};
  // Fixes a turf race of kind 11 at course 05 and leaves grade and date open. The default, 1
  // November, lies inside the limit of 30 November that the two listed-race cases mark: "1130"
  // earns both terms and "1201" earns none.
  const auto juvenile = [](std::string grade, std::string md = "1101") {
    return Params("05", "芝1600"_sj, "999", grade, "11", md);
  };
  std::vector<RuleCase> cases = {
      {"48: class winner into a graded race", RuleJuvenileClassWinner, juvenile("C"), class_winner, both5},
      {"48: G1 gives no weight term", RuleJuvenileClassWinner, juvenile("A"), class_winner,
       {{&E::JuvenileFormWeightPts, 0}, {&E::JuvenileFormPts, 5}}},
      {"48: the whole name is the exception", RuleJuvenileClassWinner, Named(juvenile("B"), "ラジＮＩＫ杯"_sj),
       class_winner, none},
      {"48: a longer name is another race", RuleJuvenileClassWinner, Named(juvenile("B"), "ラジＮＩＫ杯２"_sj),
       class_winner, both5},
      {"48: female-only race", RuleJuvenileClassWinner, juvenile("C"),
       [&](RaceContext& r, E& e) {
         // The shared setup runs first and the flag is added on top. Apart from the flag this is
         // the first case, so the loss of both fives is due to FemaleOnlyRace alone.
         class_winner(r, e);
         r.FemaleOnlyRace = true;
       },
       none},
      {"48: listed race by November", RuleJuvenileClassWinner, juvenile("L", "1130"), class_winner, both5},
      {"48: listed race in December", RuleJuvenileClassWinner, juvenile("L", "1201"), class_winner, none},
      {"55: unbeaten over the same trip", RuleJuvenileUnbeaten, Params("05", "芝1800"_sj, "999", "C", "11"),
       [&](RaceContext& r, E& e) {
         // class_winner supplies the win over today's 1800 m; the two ones in PlaceList2 make the
         // horse unbeaten. Together they earn 2 points in the weight term.
         class_winner(r, e);
         e.PlaceList2Item1 = e.PlaceList2Item2 = 1;
       },
       {{&E::JuvenileFormWeightPts, 2}}},
      {"55: a weight term already set", RuleJuvenileUnbeaten, Params("05", "芝1800"_sj, "999", "C", "11"),
       [&](RaceContext& r, E& e) {
         class_winner(r, e);
         e.PlaceList2Item1 = e.PlaceList2Item2 = 1;
         // The term stays at 1: rule 55 neither adds its 2 points to a value already present nor
         // replaces it. If the rule added blindly, the result would be 3.
         e.JuvenileFormWeightPts = 1;
       },
       {{&E::JuvenileFormWeightPts, 1}}},
      {"55: 3yo after 7 March", RuleJuvenileUnbeaten, Params("05", "芝1800"_sj, "999", "C", "12", "0308"),
       [&](RaceContext& r, E& e) {
         // The same unbeaten winner as before, but in a race of kind 12 on 8 March, one day past
         // the limit, so nothing is given.
         class_winner(r, e);
         e.PlaceList2Item1 = e.PlaceList2Item2 = 1;
       },
       {{&E::JuvenileFormWeightPts, 0}}},
      {"57: last figure far below on good going", RuleTopGradeFigureGap, Params("05", "芝1600"_sj, "999", "A"),
       [](RaceContext&, E& e) {
         // LatestFig is 15 below Fig8 (80 against 95) and LastRunFigure is 11 below it (84 against
         // 95). On good going that costs 3 points.
         e.LastRunSurface = "芝"_sj;
         e.LatestFig = 80;
         e.Fig8 = 95;
         e.LastRunFigure = 84;
         e.LastRunGoingText = "良"_sj;
       },
       {{&E::JuvenileFormWeightPts, -3}}},
      {"57: last run on yielding going", RuleTopGradeFigureGap, Params("05", "芝1600"_sj, "999", "A"),
       [](RaceContext&, E& e) {
         e.LastRunSurface = "芝"_sj;
         e.LatestFig = 80;
         e.Fig8 = 95;
         e.LastRunFigure = 84;
         // The single change from the case above. The figures still lie far below 95, but a last
         // run on 稍 going takes the penalty away.
         e.LastRunGoingText = "稍"_sj;
       },
       {{&E::JuvenileFormWeightPts, 0}}},
      {"61: unbeaten in open, one level up", RuleOpenUnbeatenStep, Params("05", "芝1600"_sj, "999", "C"),
       [](RaceContext&, E& e) {
         // A win over today's trip at course 05 in an open race of grade D, followed by a step of
         // one class into grade C. With two ones in PlaceList2 the horse gets 1 point.
         LastRunAt(e, "芝"_sj, 1600, 1);
         e.LastRunJyoCD = 5;
         e.LastRunJyokenCD = 999;
         e.LastRunGradeCD = "D";
         e.ClassChange = 1;
         e.PlaceList2Item1 = e.PlaceList2Item2 = 1;
       },
       {{&E::JuvenileFormWeightPts, 1}}},
      {"62: fillies' race runner, beaten twice", RuleFairyStakesRunner, Params("05", "芝1600"_sj, "999", "C"),
       [](RaceContext&, E& e) {
         e.LastRunName = "フェアリーＳ"_sj;
         // Three runs with a win last time and a second before it still cost 2 points. The next
         // case has just two runs, the latest a second, and loses nothing.
         e.PastRunCount = 3;
         e.PlaceList2Item1 = 1;
         e.PlaceList2Item2 = 2;
       },
       {{&E::JuvenileFormWeightPts, -2}}},
      {"62: two runs, second last time", RuleFairyStakesRunner, Params("05", "芝1600"_sj, "999", "C"),
       [](RaceContext&, E& e) {
         e.LastRunName = "フェアリーＳ"_sj;
         e.PastRunCount = 2;
         e.PlaceList2Item1 = 2;
       },
       {{&E::JuvenileFormWeightPts, 0}}},
      {"66: graded turf race without a category figure", RuleGradedNoCategoryFigure,
       Params("05", "芝1600"_sj, "999", "C", "12", "0401"), [](RaceContext&, E& e) { e.Col35Fig4 = -150; },
       {{&E::JuvenileFormPts, -6}}},
      {"66: 3yo race in March", RuleGradedNoCategoryFigure, Params("05", "芝1600"_sj, "999", "C", "12", "0331"),
       [](RaceContext&, E& e) { e.Col35Fig4 = -150; }, {{&E::JuvenileFormPts, 0}}},
      {"68: straight 1000 m winner one class up", RuleNiigataStraightRepeat, Params("04", "芝1000"_sj, "999", "L"),
       [](RaceContext&, E& e) {
         // Same course, same 1000 m and a win, with ClassChange 1 for the step up: all of these
         // are set together to reach the 4 points.
         LastRunAt(e, "芝"_sj, 1000, 1);
         e.LastRunJyoCD = 4;
         e.ClassChange = 1;
       },
       {{&E::JuvenileFormWeightPts, 4}}},
      {"71: placed in the last three, good at the course", RuleOpenConsistent, Params("05", "芝1600"_sj, "999", "C"),
       [](RaceContext&, E& e) {
         // Placings of 1, 2 and 2 together with three starts at the course and a top-two ratio of
         // 0.7 earn 2 points.
         e.PlaceList2Item1 = 1;
         e.PlaceList2Item2 = 2;
         e.PlaceList2Item3 = 2;
         e.CourseStarts = 3;
         e.CourseTop2Ratio = 0.7;
       },
       {{&E::JuvenileFormPts, 2}}},
      {"72: local dirt, placed in open", RuleOffJraDirtDistance, Params("30", "ダ1400"_sj, "999"),
       [](RaceContext&, E& e) {
         // Today's 1400 m is 200 m beyond the longest run, and a second on dirt earns 3 points. In
         // the next case the longest run is 800 m, so the gap is 600 m and the sign turns to -3.
         e.MaxDistance = 1200;
         LastRunAt(e, "ダ"_sj, 1200, 2);
         e.LastRunGradeCD = "_";
       },
       {{&E::JuvenileFormPts, 3}}},
      {"72: 600 m beyond its longest run", RuleOffJraDirtDistance, Params("30", "ダ1400"_sj, "999"),
       [](RaceContext&, E& e) { e.MaxDistance = 800; }, {{&E::JuvenileFormPts, -3}}},
      {"74: beaten male over the same trip", RuleOpenBeatenRepeat, Params("05", "芝1600"_sj, "999", "C"),
       [](RaceContext&, E& e) {
         // A tenth over the same 1600 m, after an open race of grade D, costs 3 points in both
         // terms.
         LastRunAt(e, "芝"_sj, 1600, 10);
         e.LastRunJyokenCD = 999;
         e.LastRunGradeCD = "D";
       },
       {{&E::JuvenileFormWeightPts, -3}, {&E::JuvenileFormPts, -3}}},
      {"74: filly", RuleOpenBeatenRepeat, Params("05", "芝1600"_sj, "999", "C"),
       [](RaceContext&, E& e) {
         // Everything else equals the case above, so the sex alone lifts the penalty from the
         // weight term.
         e.SexText = "牝"_sj;
         LastRunAt(e, "芝"_sj, 1600, 10);
         e.LastRunJyokenCD = 999;
         e.LastRunGradeCD = "D";
       },
       {{&E::JuvenileFormWeightPts, 0}}},
      {"74: listed race, beaten here", RuleOpenBeatenRepeat, Params("05", "芝1600"_sj, "999", "L"),
       [](RaceContext&, E& e) {
         // In a listed race the earlier run is not given a condition or grade here; being beaten
         // at today's course 05 over the same trip is enough for the -3.
         LastRunAt(e, "芝"_sj, 1600, 10);
         e.LastRunJyoCD = 5;
       },
       {{&E::JuvenileFormPts, -3}}},
      {"79: beaten in a class race, stepping up", RuleClassRiseBeaten, Params("05", "芝1600"_sj, "999", "C"),
       [](RaceContext&, E& e) {
         // Sixth in a race of condition 16, now one class higher: both terms lose 3 points,
         // although the last trip was 1800 m and today's is 1600 m.
         LastRunAt(e, "芝"_sj, 1800, 6);
         e.LastRunJyokenCD = 16;
         e.ClassChange = 1;
       },
       {{&E::JuvenileFormWeightPts, -3}, {&E::JuvenileFormPts, -3}}},
      {"88: winter 3yo turf race", RuleWinterJuvenileRace, Params("05", "芝1600"_sj, "005", "", "12"),
       [](RaceContext&, E& e) { e.LastRunName = "ジュニアＣ"_sj; }, {{&E::JuvenileFormWeightPts, -3}}},
      {"88: the other one", RuleWinterJuvenileRace, Params("06", "芝1600"_sj, "005", "", "12"),
       [](RaceContext&, E& e) { e.LastRunName = "クロッカスＳ"_sj; }, {{&E::JuvenileFormWeightPts, -3}}},
      {"88: at course 09", RuleWinterJuvenileRace, Params("09", "芝1600"_sj, "005", "", "12"),
       [](RaceContext&, E& e) { e.LastRunName = "ジュニアＣ"_sj; }, {{&E::JuvenileFormWeightPts, 0}}},
  };
  // Several setups capture class_winner by reference, so the cases must be run here, before this
  // function returns.
  RunRuleCases(cases);
}

// Rule 62 above looks at a runner of another named race; this one takes points from the first two
// of the race ヒヤシンスＳ when they meet on dirt again. A longer name fails even with a win, and third
// place or a turf race fails with the right name.
TEST_F(SecondRulesLateTest, HyacinthRunnerNeedsTheExactName) {
  const auto runner = [](std::string name, int place) {
    // Captures by value because the returned lambda is called after runner has ended; references
    // to name and place would dangle by then. The other setup makers in this file do the same.
    return [=](RaceContext&, E& e) {
      e.LastRunName = name;
      e.LastRunPlace = place;
    };
  };
  const Expect minus2 = {{&E::JuvenileFormWeightPts, -2}, {&E::JuvenileFormPts, -2}};
  const Expect none = {{&E::JuvenileFormWeightPts, 0}, {&E::JuvenileFormPts, 0}};
  std::vector<RuleCase> cases = {
      {"exact name", RuleHyacinthRunner, Params("05", "ダ1600"_sj, "999", "L", "12"), runner("ヒヤシンスＳ"_sj, 2),
       minus2},
      {"longer name", RuleHyacinthRunner, Params("05", "ダ1600"_sj, "999", "L", "12"),
       runner("ヒヤシンスＳ２"_sj, 1), none},
      {"third", RuleHyacinthRunner, Params("05", "ダ1600"_sj, "999", "L", "12"), runner("ヒヤシンスＳ"_sj, 3), none},
      {"turf race", RuleHyacinthRunner, Params("05", "芝1600"_sj, "999", "L", "12"), runner("ヒヤシンスＳ"_sj, 1),
       none},
  };
  RunRuleCases(cases);
}

// Covers the terms that depend on where a horse runs in the field. Some rules set a term from the
// position, while others (54, 78 and 89) take back a value set earlier, so their setups first put
// that value in place.
TEST_F(SecondRulesLateTest, PositionTerms) {
  // Position and number of starters are the open values. For the grade C race over 2000 m at
  // course 05, position 3.5 costs 3 points with 10 starters and nothing with 9.
  const auto slow_closer = [](double position, int starters) {
    return [=](RaceContext& r, E& e) {
      r.PaceClass = "Ｓ"_sj;
      r.StarterCount = starters;
      e.Position = position;
      // Kept the same in all rule 50 cases, so that starters, course, distance and race name
      // decide the outcome. At course 06, 1800 m gives nothing and 2000 m gives -3.
      e.BestLast3FSurface = 346;
    };
  };
  // Leaves last placing and corner positions open. A 10th loses 4 and 3 points despite running
  // second at each corner; a 3rd with corners 2, 3 and 5 loses 4 points but keeps the style term;
  // a 3rd with 4, 4 and 4 loses nothing.
  const auto heavy_dirt = [](int place, int c2, int c3, int c4) {
    return [=](RaceContext& r, E& e) {
      // A global option and not part of r or e, so the setup of a case that needs it has to turn
      // it on itself.
      UseGoingCorrection = true;
      // Changes the going in the finished context, so the race parameters in the case list do not
      // show it.
      r.Params.GoingText = "不"_sj;
      e.PastRunCount = 3;
      LastRunAt(e, "ダ"_sj, 1800, place);
      e.LastRunCorner2 = c2;
      e.LastRunCorner3 = c3;
      e.LastRunCorner4 = c4;
      e.Position = 7;
    };
  };
  // The forward bonus has steps: position 3.9 gives 5, position 4 gives 2 and position 6 gives
  // nothing. Course 06 gives nothing even at position 3.
  const auto heavy_turf = [](double position) {
    return [=](RaceContext& r, E& e) {
      UseGoingCorrection = true;
      r.Params.GoingText = "重"_sj;
      e.Position = position;
    };
  };
  // The name cases for rule 50 use one race and one runner: 菊花賞 is spared, while 菊花賞記念 gets -3.
  // This shows that the whole name is compared and not its beginning.
  std::vector<RuleCase> cases = {
      {"50: slow-run graded turf race", RuleSlowPaceCloser, Params("05", "芝2000"_sj, "999", "C"),
       slow_closer(3.5, 10), {{&E::CoursePositionPts, -3}}},
      {"50: small field", RuleSlowPaceCloser, Params("05", "芝2000"_sj, "999", "C"), slow_closer(3.5, 9),
       {{&E::CoursePositionPts, 0}}},
      {"50: the whole name is the exception", RuleSlowPaceCloser, Named(Params("08", "芝3000"_sj, "999", "A"), "菊花賞"_sj),
       slow_closer(5, 18), {{&E::CoursePositionPts, 0}}},
      {"50: a longer name is another race", RuleSlowPaceCloser,
       Named(Params("08", "芝3000"_sj, "999", "A"), "菊花賞記念"_sj), slow_closer(5, 18), {{&E::CoursePositionPts, -3}}},
      {"50: course 06 below 2000 m", RuleSlowPaceCloser, Params("06", "芝1800"_sj, "999", "C"), slow_closer(5, 16),
       {{&E::CoursePositionPts, 0}}},
      {"50: course 06 over 2000 m", RuleSlowPaceCloser, Params("06", "芝2000"_sj, "999", "C"), slow_closer(5, 16),
       {{&E::CoursePositionPts, -3}}},
      {"56: heavy turf, position 4", RuleHeavyTurfForward, Params("05", "芝2000"_sj, "999", "C"), heavy_turf(4),
       {{&E::CoursePositionPts, 2}}},
      {"56: heavy turf, position 3.9", RuleHeavyTurfForward, Params("05", "芝2000"_sj, "999", "C"), heavy_turf(3.9),
       {{&E::CoursePositionPts, 5}}},
      {"56: position 6", RuleHeavyTurfForward, Params("05", "芝2000"_sj, "999", "C"), heavy_turf(6),
       {{&E::CoursePositionPts, 0}}},
      {"56: course 06", RuleHeavyTurfForward, Params("06", "芝2000"_sj, "999", "C"), heavy_turf(3),
       {{&E::CoursePositionPts, 0}}},
      {"58: beaten far last time", RuleNakayamaHeavyDirtBack, Params("06", "ダ1800"_sj), heavy_dirt(10, 2, 2, 2),
       {{&E::CoursePositionPts, -4}, {&E::RunningStylePts, -3}}},
      {"58: placed but back at a corner", RuleNakayamaHeavyDirtBack, Params("06", "ダ1800"_sj), heavy_dirt(3, 2, 3, 5),
       {{&E::CoursePositionPts, -4}, {&E::RunningStylePts, 0}}},
      {"58: placed from the front", RuleNakayamaHeavyDirtBack, Params("06", "ダ1800"_sj), heavy_dirt(3, 4, 4, 4),
       {{&E::CoursePositionPts, 0}}},
      {"69: inner turf at a slow pace", RuleNiigataInnerSlowBack, Params("04", "芝1600"_sj),
       [](RaceContext& r, E& e) {
         // Position 10 at a slow pace is the same in this case and the next. Only the 外 in the
         // course text differs, and it turns the -3 into 0.
         r.PaceClass = "Ｓ"_sj;
         e.Position = 10;
       },
       {{&E::CoursePositionPts, -3}}},
      {"69: outer turf", RuleNiigataInnerSlowBack, Params("04", "芝1600外"_sj),
       [](RaceContext& r, E& e) {
         r.PaceClass = "Ｓ"_sj;
         e.Position = 10;
       },
       {{&E::CoursePositionPts, 0}}},
      {"78: back runners at course 07", RuleChukyoTurfBackRelief, Params("07", "芝1600"_sj),
       [](RaceContext& r, E& e) {
         r.PaceClass = "Ｍ"_sj;
         e.Position = 8;
         // Stands for penalties left by earlier rules. At a middle pace the course term goes from
         // -3 to 0 and the style term from -2 to 1, so both rise by 3.
         e.CoursePositionPts = -3;
         e.RunningStylePts = -2;
       },
       {{&E::CoursePositionPts, 0}, {&E::RunningStylePts, 1}}},
      {"78: slow pace keeps the style penalty", RuleChukyoTurfBackRelief, Params("07", "芝1600"_sj),
       [](RaceContext& r, E& e) {
         // At a slow pace the course term is still lifted to 0, but the style term stays at -2.
         r.PaceClass = "Ｓ"_sj;
         e.Position = 8;
         e.CoursePositionPts = -3;
         e.RunningStylePts = -2;
       },
       {{&E::CoursePositionPts, 0}, {&E::RunningStylePts, -2}}},
      {"78: before 2011", RuleChukyoTurfBackRelief, Params("07", "芝1600"_sj),
       [](RaceContext& r, E& e) {
         // Set directly in the context, one year before the bound. The relief does not apply, and
         // the earlier -3 must stay as it was.
         r.RaceYearNum = 2010;
         e.Position = 8;
         e.CoursePositionPts = -3;
       },
       {{&E::CoursePositionPts, -3}}},
      {"86: slow closer at course 08", RuleKyotoTurfSlowCloser, Params("08", "芝1600"_sj),
       [](RaceContext& r, E& e) {
         // Pace LS with a best last 3F of 341 and two past runs costs 3 points over 1600 m. The
         // same horse over 1800 m loses nothing.
         r.PaceClass = "LS";
         e.BestLast3FSurface = 341;
         e.PastRunCount = 2;
       },
       {{&E::CoursePositionPts, -3}}},
      {"86: not over 1800 m", RuleKyotoTurfSlowCloser, Params("08", "芝1800"_sj),
       [](RaceContext& r, E& e) {
         r.PaceClass = "LS";
         e.BestLast3FSurface = 341;
         e.PastRunCount = 2;
       },
       {{&E::CoursePositionPts, 0}}},
      {"86: not in the fillies' race", RuleKyotoTurfSlowCloser, Named(Params("08", "芝2000"_sj, "999", "A"), "秋華賞"_sj),
       [](RaceContext& r, E& e) {
         // A slow pace and 2000 m, with the race name 秋華賞: the name exempts the race, so the same
         // closing time leaves the term at 0.
         r.PaceClass = "Ｓ"_sj;
         e.BestLast3FSurface = 341;
         e.PastRunCount = 2;
       },
       {{&E::CoursePositionPts, 0}}},
      {"89: young dirt maiden at the back", RuleYoungDirtMaidenBack, Params("05", "ダ1200"_sj, "703", "", "11"),
       [](RaceContext&, E& e) {
         e.PastRunCount = 2;
         e.Position = 6;
         // The penalty of an earlier rule, which rule 89 clears to 0 for a young maiden over 1200
         // m of dirt. No pace is set here, while the 1400 m cases do set one.
         e.CoursePositionPts = -3;
       },
       {{&E::CoursePositionPts, 0}}},
      {"89: 1400 m at a slow pace", RuleYoungDirtMaidenBack, Params("05", "ダ1400"_sj, "703", "", "11"),
       [](RaceContext& r, E& e) {
         // Over 1400 m the pace decides: at a slow pace the earlier -3 stays, and at a middle pace
         // in the next case it is cleared.
         r.PaceClass = "Ｓ"_sj;
         e.PastRunCount = 2;
         e.Position = 6;
         e.CoursePositionPts = -3;
       },
       {{&E::CoursePositionPts, -3}}},
      {"89: 1400 m at a middle pace", RuleYoungDirtMaidenBack, Params("05", "ダ1400"_sj, "703", "", "11"),
       [](RaceContext& r, E& e) {
         r.PaceClass = "Ｍ"_sj;
         e.PastRunCount = 2;
         e.Position = 6;
         e.CoursePositionPts = -3;
       },
       {{&E::CoursePositionPts, 0}}},
      {"54: from a local track into a graded dirt race", RuleDirtFromLocalTrack, Params("05", "ダ1600"_sj, "999", "C"),
       [](RaceContext&, E& e) {
         // Last run at course 30, today a grade C dirt race: the 3 early-pace points are taken
         // away. In the listed race of the next case they stay.
         e.LastRunJyoCD = 30;
         e.EarlyPacePts = 3;
       },
       {{&E::EarlyPacePts, 0}}},
      {"54: listed race", RuleDirtFromLocalTrack, Params("05", "ダ1600"_sj, "999", "L"),
       [](RaceContext&, E& e) {
         e.LastRunJyoCD = 30;
         e.EarlyPacePts = 3;
       },
       {{&E::EarlyPacePts, 3}}},
  };
  RunRuleCases(cases);
}

// Covers horses at their second start and the rules for jumpers and older mares, which share the
// term SecondStartPts. Most cases come in pairs that differ in one value, so a failure points at
// the bound between them.
TEST_F(SecondRulesLateTest, SecondStartTerms) {
  // A single past run on turf over 1600 m. Its figure goes into Col35Fig1, while the seasonal rise
  // test below uses AllFig1 for the debut figure.
  const auto debut = [](int place, int fig) {
    return [=](RaceContext&, E& e) {
      e.PastRunCount = 1;
      LastRunAt(e, "芝"_sj, 1600, place);
      e.Col35Fig1 = fig;
    };
  };
  // The dirt version runs over 1400 m, the trip of the dirt races below. In December a 3rd with 64
  // passes and a 4th fails; in October a 5th with 63 still passes.
  const auto dirt_debut = [](int place, int fig) {
    return [=](RaceContext&, E& e) {
      e.PastRunCount = 1;
      LastRunAt(e, "ダ"_sj, 1400, place);
      e.Col35Fig1 = fig;
    };
  };
  // A maiden race of kind 11 at course 05. The date stays open because the bounds move with the
  // season: in November 63 earns 15 points and 62 earns none, while on 5 October a 3rd with 58 is
  // enough.
  const auto maiden2 = [](std::string md, std::string course = "芝1600"_sj) {
    return Params("05", course, "703", "", "11", md);
  };
  std::vector<RuleCase> cases = {
      {"51: turf debut 2nd with 63", RuleSecondStartMaiden, maiden2("1101"), debut(2, 63), {{&E::SecondStartPts, 15}}},
      {"51: 62 in November", RuleSecondStartMaiden, maiden2("1101"), debut(2, 62), {{&E::SecondStartPts, 0}}},
      {"51: 58 by 5 October", RuleSecondStartMaiden, maiden2("1005"), debut(3, 58), {{&E::SecondStartPts, 15}}},
      {"51: too long in the odds", RuleSecondStartMaiden, maiden2("1101"),
       [&](RaceContext& r, E& e) {
         // debut(2, 63) builds the setup of the first case and runs it at once; the lines after it
         // change one condition of a case that would otherwise earn 15 points.
         debut(2, 63)(r, e);
         UseOdds = true;
         // The odds count once UseOdds is on, and 4.6 is too long: the 15 points are not given.
         e.Odds = 4.6;
       },
       {{&E::SecondStartPts, 0}}},
      {"51: heavy turf", RuleSecondStartMaiden, maiden2("1101"),
       [&](RaceContext& r, E& e) {
         debut(2, 63)(r, e);
         // Heavy going alone takes away the 15 points that the first case earns.
         r.Params.GoingText = "重"_sj;
       },
       {{&E::SecondStartPts, 0}}},
      {"51: dirt in December, 3rd", RuleSecondStartMaiden, maiden2("1201", "ダ1400"_sj), dirt_debut(3, 64),
       {{&E::SecondStartPts, 15}}},
      {"51: dirt in December, 4th", RuleSecondStartMaiden, maiden2("1201", "ダ1400"_sj), dirt_debut(4, 64),
       {{&E::SecondStartPts, 0}}},
      {"51: dirt in October, 5th with 63", RuleSecondStartMaiden, maiden2("1001", "ダ1400"_sj), dirt_debut(5, 63),
       {{&E::SecondStartPts, 15}}},
      {"51: 3yo dirt 2nd by March", RuleSecondStartMaiden, Params("05", "ダ1400"_sj, "703", "", "12", "0331"),
       dirt_debut(2, 64), {{&E::SecondStartPts, 15}}},
      {"51: 3yo dirt in April", RuleSecondStartMaiden, Params("05", "ダ1400"_sj, "703", "", "12", "0401"),
       dirt_debut(2, 64), {{&E::SecondStartPts, 0}}},
      {"52: class winner with a good first figure", RuleClassWinnerRest, Params("05", "芝1600"_sj, "005", "", "11"),
       [](RaceContext&, E& e) {
         e.PastRunCount = 1;
         LastRunAt(e, "芝"_sj, 1400, 1);
         // 65 is just enough: with one run and a win, Col24Value becomes 20. One point less fails
         // in the next case.
         e.Fig2 = 65;
       },
       {{&E::Col24Value, 20}}},
      {"52: first figure 64", RuleClassWinnerRest, Params("05", "芝1600"_sj, "005", "", "11"),
       [](RaceContext&, E& e) {
         e.PastRunCount = 1;
         LastRunAt(e, "芝"_sj, 1400, 1);
         e.Fig2 = 64;
         // A starting value other than 0 shows that a horse missing the bound keeps its earlier
         // value; a rule that reset the term would give 0.
         e.Col24Value = 3;
       },
       {{&E::Col24Value, 3}}},
      {"53: old jumper", RuleSteeplechase, Params("05", "障3000"_sj, "999", "C"), [](RaceContext&, E& e) { e.Age2 = 10; },
       {{&E::SecondStartPts, -6}}},
      {"53: young male from a good flat race", RuleSteeplechase, Params("05", "障3000"_sj, "703"),
       [](RaceContext&, E& e) {
         // A four-year-old without a main figure (-150) takes Fig2, here 90, as its main figure.
         // The last run over 2000 m was an open race of grade C.
         e.Age2 = 4;
         e.MainFigure = -150;
         e.Fig2 = 90;
         e.LastRunDistance = 2000;
         e.LastRunJyokenCD = 999;
         e.LastRunGradeCD = "C";
       },
       {{&E::MainFigure, 90}}},
      {"53: after a G2", RuleSteeplechase, Params("05", "障3000"_sj, "703"),
       [](RaceContext&, E& e) {
         e.Age2 = 4;
         e.MainFigure = -150;
         e.Fig2 = 90;
         e.LastRunDistance = 2000;
         e.LastRunJyokenCD = 999;
         // Grade B in place of C is the single change, and it stops the replacement, so MainFigure
         // stays at -150.
         e.LastRunGradeCD = "B";
       },
       {{&E::MainFigure, -150}}},
      {"81: older mare", RuleOlderMare, Params("06", "芝1600"_sj, "005"),
       [](RaceContext&, E& e) {
         // A six-year-old mare loses 3 points on turf at course 06. The next case has the same
         // mare on dirt at course 05, where nothing is taken.
         e.Age2 = 6;
         e.SexText = "牝"_sj;
       },
       {{&E::SecondStartPts, -3}}},
      {"81: on the dirt at 05", RuleOlderMare, Params("05", "ダ1600"_sj, "005"),
       [](RaceContext&, E& e) {
         e.Age2 = 6;
         e.SexText = "牝"_sj;
       },
       {{&E::SecondStartPts, 0}}},
  };
  RunRuleCases(cases);
}

// Walks through the year, since the placing and figure that earn the 10 points change with the
// date. "0832" and "0431" are not calendar days: they are month-day values chosen to fall just
// past one bound and inside another season.
TEST_F(SecondRulesLateTest, SecondStartRiseBySeason) {
  // Maiden race for 2-year-olds at course 05 (not a local track); the debut was 3rd over the same trip.
  const auto debut = [](std::string surface, int distance, int place, int fig, int last_jyo = 5) {
    // last_jyo is 5 unless a case changes it, so by default the debut was at today's course 05;
    // cases that pass 4 or 3 move it elsewhere or to a local track.
    return [=](RaceContext&, E& e) {
      e.PastRunCount = 1;
      LastRunAt(e, surface, distance, place);
      e.LastRunJyoCD = last_jyo;
      // In the autumn cases over 1600 m, a 3rd with 60 rises and a 3rd with 65 does not. At local
      // track 03 a 6th with 65 rises when the debut was there too, while a win at course 05 gives
      // nothing.
      e.AllFig1 = fig;
    };
  };
  // Only the date is required. The defaults give the two-year-old turf race, and the spring cases
  // change course text and kind together.
  const auto race = [](std::string md, std::string course = "芝1600"_sj, std::string jyo = "05",
                       std::string syubetu = "11") { return Params(jyo, course, "703", "", syubetu, md); };
  const Expect rise = {{&E::SecondStartPts, 10}};
  const Expect none = {{&E::SecondStartPts, 0}};
  // Neighbouring cases mark each side of a bound: a 3rd at the same trip and course rises on 0808
  // but not on 0809, and a debut elsewhere needs 64 in July, since 63 gives nothing.
  std::vector<RuleCase> cases = {
      {"831 is judged with the late-August case: a 3rd gives nothing", RuleSecondStartRise, race("0831"),
       debut("芝"_sj, 1600, 3, 60), none},
      {"831, 2nd", RuleSecondStartRise, race("0831"), debut("芝"_sj, 1600, 2, 60), rise},
      {"832 is judged with the autumn case: a 3rd rises", RuleSecondStartRise, race("0832"),
       debut("芝"_sj, 1600, 3, 60), rise},
      {"autumn, figure 65 outside the local tracks", RuleSecondStartRise, race("1001"), debut("芝"_sj, 1600, 3, 65),
       none},
      {"autumn at a local track, same course, high figure", RuleSecondStartRise, race("1001", "芝1600"_sj, "03"),
       debut("芝"_sj, 1600, 6, 65, 3), rise},
      {"autumn at a local track, debut elsewhere", RuleSecondStartRise, race("1001", "芝1600"_sj, "03"),
       debut("芝"_sj, 1600, 1, 60, 5), none},
      {"autumn over 1800 m turf, 2nd", RuleSecondStartRise, race("1001", "芝1800"_sj), debut("芝"_sj, 1800, 2, 60),
       rise},
      {"autumn over 1800 m turf, 3rd", RuleSecondStartRise, race("1001", "芝1800"_sj), debut("芝"_sj, 1800, 3, 60),
       none},
      {"late August over 1800 m, figure 65", RuleSecondStartRise, race("0820", "芝1800"_sj),
       debut("芝"_sj, 1800, 2, 65), rise},
      {"late August over 1600 m, figure 65", RuleSecondStartRise, race("0820"), debut("芝"_sj, 1600, 2, 65), none},
      {"late August on dirt", RuleSecondStartRise, race("0820", "ダ1600"_sj), debut("ダ"_sj, 1600, 2, 60), none},
      {"808, same trip and course, 3rd", RuleSecondStartRise, race("0808"), debut("芝"_sj, 1600, 3, 60), rise},
      {"809, same trip and course, 3rd", RuleSecondStartRise, race("0809"), debut("芝"_sj, 1600, 3, 60), none},
      {"summer, debut elsewhere with 64", RuleSecondStartRise, race("0701"), debut("芝"_sj, 1600, 8, 64, 4), rise},
      {"summer, debut elsewhere with 63", RuleSecondStartRise, race("0701"), debut("芝"_sj, 1600, 8, 63, 4), none},
      {"spring, older maiden with a low figure, 3rd", RuleSecondStartRise,
       race("0401", "ダ1800"_sj, "05", "12"), debut("芝"_sj, 1200, 3, 60), rise},
      // A missing debut figure meets neither bound of the figure.
      {"spring, older maiden without a figure, 3rd", RuleSecondStartRise,
       race("0401", "ダ1800"_sj, "05", "12"), debut("芝"_sj, 1200, 3, -150), none},
      {"spring, older maiden, 4th", RuleSecondStartRise, race("0401", "ダ1800"_sj, "05", "12"),
       debut("芝"_sj, 1200, 4, -150), none},
      {"older maiden in late April and May", RuleSecondStartRise, race("0431", "ダ1800"_sj, "05", "12"),
       debut("芝"_sj, 1200, 1, 70), none},
      {"female-only race", RuleSecondStartRise, race("0832"),
       [&](RaceContext& r, E& e) {
         // The same race and debut as the 0832 case that earns 10 points, so the flag alone makes
         // the difference.
         debut("芝"_sj, 1600, 3, 60)(r, e);
         r.FemaleOnlyRace = true;
       },
       none},
  };
  RunRuleCases(cases);
}

// A pair is a recent figure that equals the figure for surface and trip and lies at least the step
// below Col35Fig4. The penalty of 2 points needs two pairs and does not grow with a third.
TEST_F(SecondRulesLateTest, SurfaceDistanceDropNeedsTwoPairs) {
  // Race for 4-year-olds and up at course 03 (no course exemption); the last run was 2nd, so the step is 6.
  const auto runner = [](int all2, int surfdist3) {
    // With Col35Fig4 at 80 and a step of 6 the bound is 74. The first pair is 74, which just
    // counts; all2 = 73 adds a second pair, and 75 does not.
    return [=](RaceContext&, E& e) {
      e.PastRunCount = 4;
      e.Age2 = 5;
      e.LastRunPlace = 2;
      e.Col35Fig4 = 80;
      // Both are missing on purpose. A case below sets the sixth figure to 70, and that alone
      // stops the penalty.
      e.Col35Fig6 = e.Col35Fig7 = -150;
      e.AllFig1 = e.SurfDistFig1 = 74;
      e.AllFig2 = e.SurfDistFig2 = all2;
      // Always 70, so the third pair depends on surfdist3: -150 does not match and 70 does.
      e.AllFig3 = 70;
      e.SurfDistFig3 = surfdist3;
    };
  };
  // June at course 03 avoids the two exemptions tested below, turf at course 05 and four-year-old
  // males early in the year.
  const auto race = [](std::string course = "芝1800"_sj, std::string jyo = "03", std::string md = "0601") {
    return Params(jyo, course, "010", "", "14", md);
  };
  const Expect drop = {{&E::SurfaceDistanceDropPts, -2}};
  const Expect none = {{&E::SurfaceDistanceDropPts, 0}};
  std::vector<RuleCase> cases = {
      {"two pairs", RuleSurfaceDistanceDrop, race(), runner(73, -150), drop},
      {"one pair", RuleSurfaceDistanceDrop, race(), runner(75, -150), none},
      {"three pairs", RuleSurfaceDistanceDrop, race(), runner(73, 70), drop},
      {"a win last time asks for 8", RuleSurfaceDistanceDrop, race(),
       [&](RaceContext& r, E& e) {
         runner(73, -150)(r, e);
         // A win raises the step to 8 and lowers the bound to 72. The figures 74 and 73 are now
         // both too high, so no pair is left.
         e.LastRunPlace = 1;
       },
       none},
      {"dirt asks for 4", RuleSurfaceDistanceDrop, race("ダ1800"_sj),
       [&](RaceContext& r, E& e) {
         runner(75, -150)(r, e);
         // On dirt the step is 4 and the bound 76. The pairs 76 and 75 both count, although 75 was
         // too high in the turf case.
         e.AllFig1 = e.SurfDistFig1 = 76;
       },
       drop},
      {"turf at course 05 is exempt", RuleSurfaceDistanceDrop, race("芝1800"_sj, "05"), runner(73, -150), none},
      {"4yo colt in March", RuleSurfaceDistanceDrop, race("芝1800"_sj, "03", "0301"),
       [&](RaceContext& r, E& e) {
         runner(73, -150)(r, e);
         // With age 4 and a race on 1 March the penalty falls away, even though the horse still
         // has its two pairs.
         e.Age2 = 4;
       },
       none},
      {"4yo filly in March", RuleSurfaceDistanceDrop, race("芝1800"_sj, "03", "0301"),
       [&](RaceContext& r, E& e) {
         runner(73, -150)(r, e);
         e.Age2 = 4;
         // The same age and date, but a filly is not exempt, so the 2 points are taken again.
         e.SexText = "牝"_sj;
       },
       drop},
      {"a sixth category figure", RuleSurfaceDistanceDrop, race(),
       [&](RaceContext& r, E& e) {
         runner(73, -150)(r, e);
         e.Col35Fig6 = 70;
       },
       none},
  };
  RunRuleCases(cases);
}

// Covers rules that compare figures and then set a penalty or move the main figure itself. A case
// where nothing happens expects the starting figure back unchanged.
TEST_F(SecondRulesLateTest, FigureChanges) {
  // Fig8 is fixed at 90 and the penalty is the distance to it: 80 in the fourth category gives
  // -10. With the fourth missing, 82 in the fifth gives -8.
  const auto drop = [](int fig4, int fig5, int last_jyoken, int last_place, int fig7) {
    return [=](RaceContext&, E& e) {
      e.Fig8 = 90;
      e.Col35Fig4 = fig4;
      e.Col35Fig5 = fig5;
      e.Col35Fig6 = -150;
      // fig7 can cancel the drop for young horses: 79 leaves the -8 in place, and 80 brings it to
      // 0.
      e.Col35Fig7 = fig7;
      e.LastRunJyokenCD = last_jyoken;
      e.LastRunPlace = last_place;
    };
  };
  // Col35Fig10 is 70 and MainFigure 80, so a blend shows as 75, halfway between them. It needs a
  // best placing of 9 rather than 7, and four runs for an older horse or two for a horse in a race
  // of kind 12.
  const auto course_window = [](int best_place, int past_runs) {
    return [=](RaceContext&, E& e) {
      e.PlaceList6Item1 = best_place;
      e.PlaceList6Item2 = 10;
      // Fills the remaining places of the window with 99, so that best_place and the 10 are the
      // placings that matter.
      e.PlaceList6Item3 = e.PlaceList6Item4 = e.PlaceList6Item5 = 99;
      e.Col35Fig10 = 70;
      e.MainFigure = 80;
      e.PastRunCount = past_runs;
    };
  };
  std::vector<RuleCase> cases = {
      {"59: combined figure above the fourth category", RuleFigureDrop, Params("05", "芝1600"_sj, "999", "C"),
       drop(80, -150, 999, 1, -150), {{&E::FigureDropPts, -10}}},
      {"59: fifth category, older horses after an open race", RuleFigureDrop, Params("05", "芝1600"_sj, "999", "C"),
       drop(-150, 82, 999, 5, -150), {{&E::FigureDropPts, -8}}},
      {"59: fifth category, older horses after a class race", RuleFigureDrop, Params("05", "芝1600"_sj, "999", "C"),
       drop(-150, 82, 16, 5, -150), {{&E::FigureDropPts, 0}}},
      {"59: young horse after a maiden win", RuleFigureDrop, Params("05", "芝1600"_sj, "999", "C", "11"),
       drop(-150, 82, 703, 1, -150), {{&E::FigureDropPts, 0}}},
      {"59: young horse 3rd in a class race", RuleFigureDrop, Params("05", "芝1600"_sj, "999", "C", "11"),
       drop(-150, 82, 5, 3, 79), {{&E::FigureDropPts, -8}}},
      {"59: ... with a seventh category figure of 80", RuleFigureDrop, Params("05", "芝1600"_sj, "999", "C", "11"),
       drop(-150, 82, 5, 3, 80), {{&E::FigureDropPts, 0}}},
      {"59: listed race", RuleFigureDrop, Params("05", "芝1600"_sj, "999", "L"), drop(80, -150, 999, 1, -150),
       {{&E::FigureDropPts, 0}}},
      {"67: low category figures pull the main figure", RuleOpenCategoryFigureBlend,
       Params("05", "芝1600"_sj, "999", "C"),
       [](RaceContext&, E& e) {
         // The figures 90 and 93 are both low enough and pull 100 down to 97. In the next case one
         // of them is 94, one point over the limit, and the main figure stays at 100.
         e.MainFigure = 100;
         e.Col35Fig8 = 90;
         e.Col35Fig9 = 93;
       },
       {{&E::MainFigure, 97}}},
      {"67: one of them above 93", RuleOpenCategoryFigureBlend, Params("05", "芝1600"_sj, "999", "C"),
       [](RaceContext&, E& e) {
         e.MainFigure = 100;
         e.Col35Fig8 = 90;
         e.Col35Fig9 = 94;
       },
       {{&E::MainFigure, 100}}},
      {"67: young horses asks for 85", RuleOpenCategoryFigureBlend, Params("05", "芝1600"_sj, "999", "C", "11"),
       [](RaceContext&, E& e) {
         // For young horses the limit is 85, so 86 already keeps the main figure at 100, although
         // it would have been low enough for the older horses above.
         e.MainFigure = 100;
         e.Col35Fig8 = 80;
         e.Col35Fig9 = 86;
       },
       {{&E::MainFigure, 100}}},
      {"70: unbeaten on the southern local dirt", RuleLocalDirtUnbeaten, Params("05", "ダ1400"_sj, "005"),
       [](RaceContext&, E& e) {
         e.LastRunJyoCD = 44;
         LastRunAt(e, "ダ"_sj, 1400, 1);
         e.LastRunTimeDiff = -5;
         // Three wins and a second pass as a good enough record. The next case has a third in
         // place of the second, and the main figure stays at 70.
         e.PlaceList4Item1 = e.PlaceList4Item2 = e.PlaceList4Item3 = 1;
         e.PlaceList4Item4 = 2;
         e.MainFigure = 70;
         // Both figures end at 90 from different starts, 70 and 72. The rule therefore sets the
         // value and does not add a fixed amount.
         e.Fig2 = 72;
       },
       {{&E::MainFigure, 90}, {&E::Fig2, 90}}},
      {"70: a third among them", RuleLocalDirtUnbeaten, Params("05", "ダ1400"_sj, "005"),
       [](RaceContext&, E& e) {
         e.LastRunJyoCD = 44;
         LastRunAt(e, "ダ"_sj, 1400, 1);
         e.LastRunTimeDiff = -5;
         e.PlaceList4Item1 = e.PlaceList4Item2 = e.PlaceList4Item3 = 1;
         e.PlaceList4Item4 = 3;
         e.MainFigure = 70;
       },
       {{&E::MainFigure, 70}}},
      {"73: local dirt course figure lifts the main figure", RuleOffJraDirtFigure, Params("30", "ダ1400"_sj),
       [](RaceContext&, E& e) {
         e.Fig11 = 70;
         e.Fig15 = 80;
         // Fig12 is 82 and lies above Fig15 at 80, and the main figure rises from 72 to 78. With
         // 79 in the next case it lies below, and 72 stays.
         e.Fig12 = 82;
         e.LastFigureChange = 2;
         e.LastRunFigure = 75;
         e.MainFigure = 72;
       },
       {{&E::MainFigure, 78}}},
      {"73: best recent figure below the course one", RuleOffJraDirtFigure, Params("30", "ダ1400"_sj),
       [](RaceContext&, E& e) {
         e.Fig11 = 70;
         e.Fig15 = 80;
         e.Fig12 = 79;
         e.LastRunFigure = 75;
         e.MainFigure = 72;
       },
       {{&E::MainFigure, 72}}},
      {"76: maiden with one shorter run", RuleMaidenShortTrip, Params("05", "芝1400"_sj, "703"),
       [](RaceContext&, E& e) {
         // With a single run and no trip beyond 1200 m the main figure loses 18 points, from 70 to
         // 52. With two runs in the next case the loss is 3, from 70 to 67.
         e.PastRunCount = 1;
         e.MaxDistance = 1200;
         e.MainFigure = 70;
       },
       {{&E::MainFigure, 52}}},
      {"76: with two", RuleMaidenShortTrip, Params("05", "ダ1300"_sj, "703"),
       [](RaceContext&, E& e) {
         e.PastRunCount = 2;
         e.MaxDistance = 1200;
         e.MainFigure = 70;
       },
       {{&E::MainFigure, 67}}},
      {"76: dirt 1400 m", RuleMaidenShortTrip, Params("05", "ダ1400"_sj, "703"),
       [](RaceContext&, E& e) {
         // The same horse as in the 1300 m case. Dirt over 1400 m is left out of the rule, so the
         // main figure stays at 70.
         e.PastRunCount = 2;
         e.MaxDistance = 1200;
         e.MainFigure = 70;
       },
       {{&E::MainFigure, 70}}},
      {"82: never better than 9th at the course", RuleCourseWindowFigureBlend, Params("05", "芝1600"_sj, "005"),
       course_window(9, 4), {{&E::MainFigure, 75}}},
      {"82: older horse with three runs", RuleCourseWindowFigureBlend, Params("05", "芝1600"_sj, "005"),
       course_window(9, 3), {{&E::MainFigure, 80}}},
      {"82: young horse with two runs", RuleCourseWindowFigureBlend, Params("05", "芝1600"_sj, "005", "", "12"),
       course_window(9, 2), {{&E::MainFigure, 75}}},
      {"82: a 7th at the course", RuleCourseWindowFigureBlend, Params("05", "芝1600"_sj, "005"), course_window(7, 4),
       {{&E::MainFigure, 80}}},
      {"82: course 07", RuleCourseWindowFigureBlend, Params("07", "芝1600"_sj, "005"), course_window(9, 4),
       {{&E::MainFigure, 80}}},
      {"93: open steeplechase, half the gap", RuleSteeplechaseFigureGap, Params("05", "障3000"_sj, "999", "C"),
       [](RaceContext&, E& e) {
         // The gap between 75 and 70 is 5; half of it is 2.5, and the expected -3 shows that the
         // half is rounded away from zero.
         e.Col35Fig7 = 70;
         e.MainFigure = 75;
         e.LastRunJyokenCD = 16;
       },
       {{&E::Col35GapPts, -3}}},
      {"93: placed in an open race", RuleSteeplechaseFigureGap, Params("05", "障3000"_sj, "999", "C"),
       [](RaceContext&, E& e) {
         e.Col35Fig7 = 70;
         e.MainFigure = 75;
         // The gap is again 5, but a second place in an open race cancels the penalty. A 4th in
         // the case after this does not, and -3 returns.
         e.LastRunJyokenCD = 999;
         e.LastRunPlace = 2;
       },
       {{&E::Col35GapPts, 0}}},
      {"93: 4th in an open race", RuleSteeplechaseFigureGap, Params("05", "障3000"_sj, "999", "C"),
       [](RaceContext&, E& e) {
         e.Col35Fig7 = 70;
         e.MainFigure = 75;
         e.LastRunJyokenCD = 999;
         e.LastRunPlace = 4;
       },
       {{&E::Col35GapPts, -3}}},
  };
  RunRuleCases(cases);
}

// Brings together the rules on aptitude, stable region, weights, course record and repeated
// defeats. The helpers below keep the background of a horse fixed and leave open the values that a
// group of cases compares.
TEST_F(SecondRulesLateTest, WeightAptitudeAndRecordTerms) {
  // Last weight, maximum and minimum are set apart so that the differences can be checked. For
  // 500, 484, 490 and 470 the change is 16, the distance to the maximum 10 and to the minimum 30.
  // Rest defaults to 30 days, and 60 days removes the penalty for the light horse below its range.
  const auto weights = [](int today, int last, int max, int min, int rest = 30) {
    return [=](RaceContext&, E& e) {
      UseBodyWeight = true;
      e.Age2 = 4;
      e.TodayBodyWeight = today;
      e.LastRunBodyWeight = last;
      e.MaxBodyWeight = max;
      e.MinBodyWeight = min;
      e.RestDays = rest;
    };
  };
  // The last run was a 5th on turf over 1600 m, today's trip. At course 01 a surface figure of 69
  // with two thirds costs 3 points, while 70 with placings of 5 and 6 costs nothing.
  const auto repeated = [](int last_jyo, int p1, int p2, int surface_fig = 75) {
    return [=](RaceContext&, E& e) {
      e.PastRunCount = 3;
      LastRunAt(e, "芝"_sj, 1600, 5);
      e.LastRunJyoCD = last_jyo;
      e.PlaceList2Item1 = p1;
      e.PlaceList2Item2 = p2;
      e.SurfaceFig1 = surface_fig;
    };
  };
  // The two times work together for a colt: 30 days of rest costs 3 points after an interval of
  // 170 but not after 200, while 250 days costs 3 even after 200. Rest of 100 days with interval
  // 170 costs nothing.
  const auto beaten = [](int rest, int interval) {
    return [=](RaceContext&, E& e) {
      LastRunAt(e, "芝"_sj, 1600, 10);
      e.Age2 = 4;
      e.RestDays = rest;
      e.LastRunInterval = interval;
    };
  };
  std::vector<RuleCase> cases = {
      {"49: sprinter beaten last time in a higher class", RuleNakayamaSprintAptitude, Params("06", "芝1200"_sj, "999"),
       [](RaceContext&, E& e) {
         // An average trip of 1400 m with a 10th last time costs 3 points, and a 9th in the next
         // case costs nothing.
         e.AvgDistance = 1400;
         LastRunAt(e, "芝"_sj, 1200, 10);
       },
       {{&E::AptitudePts, -3}}},
      {"49: sprinter 9th", RuleNakayamaSprintAptitude, Params("06", "芝1200"_sj, "999"),
       [](RaceContext&, E& e) {
         e.AvgDistance = 1400;
         LastRunAt(e, "芝"_sj, 1200, 9);
       },
       {{&E::AptitudePts, 0}}},
      {"49: horse used to longer trips", RuleNakayamaSprintAptitude, Params("06", "ダ1200"_sj, "005"),
       [](RaceContext&, E& e) {
         // With an average of 1600 m the penalty comes even after a win, so for a horse used to
         // longer trips the last placing does not save it.
         e.AvgDistance = 1600;
         LastRunAt(e, "ダ"_sj, 1600, 1);
       },
       {{&E::AptitudePts, -3}}},
      {"65: eastern maiden at course 05 from the west", RuleStableRegion, Params("05", "芝1600"_sj, "703", "", "12"),
       [](RaceContext&, E& e) {
         e.LastRunSurface = "芝"_sj;
         // Region "2" with a last run at course 09 gives 2 points at course 05; a last run at
         // course 06 gives none. Region "1" at course 08, after a run at course 05, has the sign
         // reversed.
         e.TrainerTozai = "2";
         e.LastRunJyoCD = 9;
       },
       {{&E::StableRegionPts, 2}}},
      {"65: last run at course 06", RuleStableRegion, Params("05", "芝1600"_sj, "703", "", "12"),
       [](RaceContext&, E& e) {
         e.LastRunSurface = "芝"_sj;
         e.TrainerTozai = "2";
         e.LastRunJyoCD = 6;
       },
       {{&E::StableRegionPts, 0}}},
      {"65: eastern stable at course 08", RuleStableRegion, Params("08", "芝1600"_sj, "703", "", "11"),
       [](RaceContext&, E& e) {
         e.LastRunSurface = "芝"_sj;
         e.TrainerTozai = "1";
         e.LastRunJyoCD = 5;
       },
       {{&E::StableRegionPts, -2}}},
      {"64: beaten in a G1 field without a course figure", RuleTopGradeBeaten, Params("05", "芝1600"_sj, "999", "A"),
       [](RaceContext&, E& e) {
         LastRunAt(e, "芝"_sj, 1600, 10);
         // 97 is one point too low and costs 5 points; 98 in the next case is enough. The result
         // goes into RotationPtsA, not into one of the form terms.
         e.Fig15 = 97;
       },
       {{&E::RotationPtsA, -5}}},
      {"64: course figure 98", RuleTopGradeBeaten, Params("05", "芝1600"_sj, "999", "A"),
       [](RaceContext&, E& e) {
         LastRunAt(e, "芝"_sj, 1600, 10);
         e.Fig15 = 98;
       },
       {{&E::RotationPtsA, 0}}},
      {"77: colt carrying 54 kg in a newcomer race", RuleNewcomerWeight, Params("06", "芝1800"_sj, "701", "", "11"),
       [](RaceContext&, E& e) { e.FutanKg = 54; }, {{&E::NewcomerFutanPts, 6}}},
      {"77: at course 05", RuleNewcomerWeight, Params("05", "芝1800"_sj, "701", "", "11"),
       [](RaceContext&, E& e) { e.FutanKg = 54; }, {{&E::NewcomerFutanPts, 0}}},
      {"77: filly", RuleNewcomerWeight, Params("06", "ダ1400"_sj, "701", "", "11"),
       [](RaceContext&, E& e) {
         e.FutanKg = 54;
         // A colt with the same 54 kg gets 6 points in the first case of this rule; the filly gets
         // none.
         e.SexText = "牝"_sj;
       },
       {{&E::NewcomerFutanPts, 0}}},
      {"80: first and second at the course and distance", RuleCoursePlacings, Params("05", "芝1600"_sj, "999", "C"),
       [](RaceContext&, E& e) {
         e.CourseTop2Ratio = 0.6;
         e.CourseStarts = 3;
         // A win and a second give 6 points, two wins give 8 and two seconds give nothing. Course
         // starts and ratio are equal in all three cases, so the placings alone decide.
         e.PlaceList5Item1 = 1;
         e.PlaceList5Item2 = 2;
       },
       {{&E::CoursePlacingsPts, 6}}},
      {"80: two wins", RuleCoursePlacings, Params("05", "芝1600"_sj, "999", "C"),
       [](RaceContext&, E& e) {
         e.CourseTop2Ratio = 0.6;
         e.CourseStarts = 3;
         e.PlaceList5Item1 = e.PlaceList5Item2 = 1;
       },
       {{&E::CoursePlacingsPts, 8}}},
      {"80: two seconds", RuleCoursePlacings, Params("05", "芝1600"_sj, "999", "C"),
       [](RaceContext&, E& e) {
         e.CourseTop2Ratio = 0.6;
         e.CourseStarts = 3;
         e.PlaceList5Item1 = e.PlaceList5Item2 = 2;
       },
       {{&E::CoursePlacingsPts, 0}}},
      {"83: much heavier on turf", RuleBodyWeightSwing, Params("05", "芝1600"_sj), weights(500, 484, 490, 470),
       {{&E::BodyWeightPts, -5}, {&E::WeightChange, 16}, {&E::WeightVsMax, 10}, {&E::WeightVsMin, 30}}},
      {"83: the same colt on dirt", RuleBodyWeightSwing, Params("05", "ダ1600"_sj), weights(500, 484, 490, 470),
       {{&E::BodyWeightPts, 0}}},
      {"83: the same on dirt as a filly", RuleBodyWeightSwing, Params("05", "ダ1600"_sj),
       [&](RaceContext& r, E& e) {
         // On dirt the colt with these weights keeps 0, and the filly loses 5. A colt at 456 kg,
         // also 16 kg heavier than last time, loses 5 on dirt too.
         weights(500, 484, 490, 470)(r, e);
         e.SexText = "牝"_sj;
       },
       {{&E::BodyWeightPts, -5}}},
      {"83: a light horse", RuleBodyWeightSwing, Params("05", "ダ1600"_sj), weights(456, 440, 500, 430),
       {{&E::BodyWeightPts, -5}}},
      {"83: 20 kg lighter and below its range, soon again", RuleBodyWeightSwing, Params("05", "ダ1600"_sj),
       weights(460, 480, 490, 465), {{&E::BodyWeightPts, -5}, {&E::WeightVsMin, -5}}},
      {"83: after a rest", RuleBodyWeightSwing, Params("05", "ダ1600"_sj), weights(460, 480, 490, 465, 60),
       {{&E::BodyWeightPts, 0}}},
      {"84: isolated best among surface figures", RuleRecentFigureSpread, Params("05", "芝1600"_sj),
       [](RaceContext&, E& e) {
         e.Age2 = 4;
         e.PastRunCount = 3;
         // The surface figures equal the recent ones, 70, 80 and 72. The best stands 8 points
         // above the second, and this isolated best costs 5 points.
         e.AllFig1 = e.SurfaceFig1 = 70;
         e.AllFig2 = e.SurfaceFig2 = 80;
         e.AllFig3 = e.SurfaceFig3 = 72;
         e.Last3FigBest = 80;
         e.Last3FigSecond = 72;
       },
       {{&E::JuvenileFormWeightPts, -5}}},
      {"84: a run on another surface", RuleRecentFigureSpread, Params("05", "芝1600"_sj),
       [](RaceContext&, E& e) {
         e.Age2 = 4;
         e.PastRunCount = 3;
         e.AllFig1 = e.SurfaceFig1 = 70;
         e.AllFig2 = 80;
         // The 80 was run on another surface, so the second surface figure is 72 and no longer
         // equals AllFig2. The gap of 8 is still there, but the penalty is not given.
         e.SurfaceFig2 = 72;
         e.AllFig3 = e.SurfaceFig3 = 72;
         e.Last3FigBest = 80;
         e.Last3FigSecond = 72;
       },
       {{&E::JuvenileFormWeightPts, 0}}},
      {"90: beaten filly soon again", RuleLowClassBeatenRest, Params("05", "芝1600"_sj, "005"),
       [&](RaceContext& r, E& e) {
         beaten(30, 200)(r, e);
         // With 30 days of rest and an interval of 200 a colt loses nothing, as the next case
         // shows; the filly loses 3 points.
         e.SexText = "牝"_sj;
       },
       {{&E::JuvenileFormPts, -3}}},
      {"90: beaten colt soon again", RuleLowClassBeatenRest, Params("05", "芝1600"_sj, "005"), beaten(30, 200),
       {{&E::JuvenileFormPts, 0}}},
      {"90: short interval before the last run", RuleLowClassBeatenRest, Params("05", "芝1600"_sj, "005"),
       beaten(30, 170), {{&E::JuvenileFormPts, -3}}},
      {"90: long rest", RuleLowClassBeatenRest, Params("05", "芝1600"_sj, "005"), beaten(250, 200),
       {{&E::JuvenileFormPts, -3}}},
      {"90: ordinary rest", RuleLowClassBeatenRest, Params("05", "芝1600"_sj, "005"), beaten(100, 170),
       {{&E::JuvenileFormPts, 0}}},
      {"91: 2yo maiden beaten again at the course", RuleMaidenRepeatedDefeat, Params("05", "芝1600"_sj, "703", "", "11"),
       repeated(5, 3, 3), {{&E::JuvenileFormWeightPts, -3}}},
      {"91: older maiden at a main course", RuleMaidenRepeatedDefeat, Params("05", "芝1600"_sj, "703", "", "12", "0401"),
       repeated(6, 5, 5), {{&E::JuvenileFormWeightPts, -3}}},
      {"91: at course 04 nothing", RuleMaidenRepeatedDefeat, Params("04", "芝1600"_sj, "703", "", "12", "0401"),
       repeated(4, 6, 6, 60), {{&E::JuvenileFormWeightPts, 0}}},
      {"91: elsewhere a low surface figure", RuleMaidenRepeatedDefeat, Params("01", "芝1600"_sj, "703", "", "12", "0401"),
       repeated(1, 3, 3, 69), {{&E::JuvenileFormWeightPts, -3}}},
      {"91: elsewhere, placings of 5 and 6", RuleMaidenRepeatedDefeat, Params("01", "芝1600"_sj, "703", "", "12", "0401"),
       repeated(1, 5, 6, 70), {{&E::JuvenileFormWeightPts, 0}}},
      {"92: dirt sprinter over 1400 m", RuleDirt1400Sprinter, Params("05", "ダ1400"_sj, "005"),
       [](RaceContext&, E& e) {
         e.PastRunCount = 4;
         // 200 m short of today's 1400 m after four runs costs 3 points. One run over 1300 m, as
         // in the next case, is enough to avoid it.
         e.MaxDistance = 1200;
       },
       {{&E::CourseSpecialPts, -3}}},
      {"92: has run 1300 m", RuleDirt1400Sprinter, Params("05", "ダ1400"_sj, "005"),
       [](RaceContext&, E& e) {
         e.PastRunCount = 4;
         e.MaxDistance = 1300;
       },
       {{&E::CourseSpecialPts, 0}}},
      {"94: maiden never in the first seven", RuleMaidenNeverPlaced, Params("05", "芝1600"_sj, "703"),
       [](RaceContext&, E& e) {
         e.PastRunCount = 3;
         e.PlaceList2Item1 = 8;
         e.PlaceList2Item2 = 9;
         // The best placing has to agree with the two placings set by hand above. At 8 the horse
         // was never in the first seven and loses 3 points.
         e.BestPlace = 8;
       },
       {{&E::Col35GapPts, -3}}},
      {"94: once 7th", RuleMaidenNeverPlaced, Params("05", "芝1600"_sj, "703"),
       [](RaceContext&, E& e) {
         e.PastRunCount = 3;
         e.PlaceList2Item1 = 8;
         e.PlaceList2Item2 = 9;
         // The two listed placings stay at 8 and 9, so it is BestPlace that decides: a single 7th
         // in the whole record removes the penalty.
         e.BestPlace = 7;
       },
       {{&E::Col35GapPts, 0}}},
  };
  RunRuleCases(cases);
}

// Tests the flag value 500 for the favourite among first-time starters, with the race values set
// by hand. The test after this one has them worked out from a table of entries.
TEST_F(SecondRulesLateTest, DebutFavouriteRule) {
  const auto debut = [](int popularity, int fav_popularity) {
    return [=](RaceContext& r, E& e) {
      UseOdds = true;
      r.StarterCount = 14;
      // Just inside the limit, as 14 starters is above: the cases with 1.6 and with 13 starters
      // each cross one bound and lose the flag.
      r.MinOddsValue = 1.7;
      // The rank of the best-backed first-time starter. A horse gets the flag when its own
      // popularity equals it: 3 against 3 passes, 4 against 3 does not.
      r.DebutFavPopularity = fav_popularity;
      e.Odds = 5;
      e.Popularity = popularity;
    };
  };
  // In the case for tenth place both ranks are 10, so the horse is the favourite among the
  // newcomers, yet a rank that low does not earn the flag.
  std::vector<RuleCase> cases = {
      {"the favourite among first-time starters", RuleDebutFavourite, Params("05", "ダ1400"_sj, "703"), debut(3, 3),
       {{&E::DebutFavouriteFlag, 500}}},
      {"another first-time starter", RuleDebutFavourite, Params("05", "ダ1400"_sj, "703"), debut(4, 3),
       {{&E::DebutFavouriteFlag, 0}}},
      {"tenth in popularity", RuleDebutFavourite, Params("05", "ダ1400"_sj, "703"), debut(10, 10),
       {{&E::DebutFavouriteFlag, 0}}},
      {"13 starters", RuleDebutFavourite, Params("05", "ダ1400"_sj, "703"),
       [&](RaceContext& r, E& e) {
         debut(3, 3)(r, e);
         r.StarterCount = 13;
       },
       {{&E::DebutFavouriteFlag, 0}}},
      {"a short-priced favourite in the field", RuleDebutFavourite, Params("05", "ダ1400"_sj, "703"),
       [&](RaceContext& r, E& e) {
         debut(3, 3)(r, e);
         r.MinOddsValue = 1.6;
       },
       {{&E::DebutFavouriteFlag, 0}}},
      {"dirt at course 08", RuleDebutFavourite, Params("08", "ダ1400"_sj, "703"), debut(3, 3),
       {{&E::DebutFavouriteFlag, 0}}},
      {"a horse that has run", RuleDebutFavourite, Params("05", "ダ1400"_sj, "703"),
       [&](RaceContext& r, E& e) {
         debut(3, 3)(r, e);
         // One past run is the single change from the first case; the horse is no longer a
         // first-time starter and gets nothing.
         e.PastRunCount = 1;
       },
       {{&E::DebutFavouriteFlag, 0}}},
  };
  RunRuleCases(cases);
}

TEST_F(SecondRulesLateTest, DebutFavouriteOnAFilledTable) {
  // Fourteen starters in a dirt maiden race. Horses 1 and 2 have run (favourite at 1.8, second at 3.0);
  // among the first-time starters the shortest odds (4.0) belong to horse 6, the third favourite.
  UseOdds = true;
  const char* odds[14] = {"1.8", "3.0", "12.0", "13.0", "14.0", "4.0", "15.0",
                          "16.0", "17.0", "18.0", "19.0", "20.0", "21.0", "22.0"};
  // The ranks follow the order of the odds above, so horse 6 with 4.0 has rank 3 while horse 3
  // with 12.0 has rank 4. The two lists must be changed together.
  const char* popularity[14] = {"1", "2", "4", "5", "6", "3", "7", "8", "9", "10", "11", "12", "13", "14"};
  std::vector<TableEntry> entries(14);
  for (int i = 0; i < 14; ++i) {
    entries[i].columns[25] = PadLeft(std::to_string(i + 1), 2);
    // The last digit tells a horse that has run from a first-time starter: 3 for the first two
    // horses and 0 for the other twelve.
    entries[i].columns[29] = std::string("0000000000000") + (i < 2 ? "3" : "0");
    entries[i].odds = odds[i];
    entries[i].popularity = popularity[i];
  }
  // The table must be stored before the evaluation, because EvaluateRaceEntries gets just the race
  // parameters and not the entries.
  FillSet("frTest", entries);
  const auto result = EvaluateRaceEntries(Params("05", "ダ1400"_sj, "703", "", "12", "0401"));
  // An assertion that ends the test, since the loop below would also pass on an empty or shortened
  // result.
  ASSERT_EQ(result.size(), 14u);
  for (const E& e : result) {
    SCOPED_TRACE(e.Umaban);
    // Horses 1 and 2 are ahead in the betting but have run, so rank 3 is the best among the
    // newcomers. The lowest odds are 1.8, above the 1.6 that would rule the flag out, and 14
    // starters is enough.
    EXPECT_EQ(e.DebutFavouriteFlag, e.Umaban == 6 ? 500 : 0);
  }
}

// Runner lines of one horse at local course 30: graded dirt runs with the given placings.
void UseGradedRunsAtCourse(const std::vector<std::string>& places) {
  std::string index;
  std::map<std::string, std::string> place_by_day;
  for (std::size_t k = 0; k < places.size(); ++k) {
    // Placing k falls on the first day of month k + 1: "20230101", then "20230201". This works for
    // up to nine placings; a tenth would make the date nine characters long and break the index.
    const std::string day = "20230" + std::to_string(k + 1) + "01";
    // An index entry is the eight-digit date followed by the two-digit course, such as
    // "2023010130". An empty list of placings leaves the index empty, a horse without earlier
    // runs.
    index += day + "30";
    place_by_day[day] = places[k];
  }
  EvaluationSources s;
  // The index is captured by value because the stored function is called after this helper has
  // returned. The map of placings below is captured the same way.
  s.horse_race_index = [index](std::string_view) { return index; };
  // The stand-alone runner line is simply the date, year and month-day joined, such as "20230201".
  // That makes it the key for place_by_day, so the field lookup below can find the placing of that
  // day.
  s.find_runner_line_of_day = [](std::string_view year, std::string_view month_day, std::string_view,
                                 std::string_view) { return std::string(year) + std::string(month_day); };
  // The return type is written out because the branches return both literals and a std::string,
  // which could not be deduced as one type.
  s.runner_field = [place_by_day](std::string_view line, std::string_view field) -> std::string {
    // Track, distance and grade are the same for every run, so the runs of a case differ only in
    // their date and placing.
    if (field == "TrackCD") return "24";
    if (field == "Kyori") return "2000";
    if (field == "GradeCD") return "A";
    if (field == "KakuteiJyuni") {
      const auto it = place_by_day.find(std::string(line));
      // A line that is not one of the dates gives an empty placing instead of adding an entry to
      // the map, as operator[] would.
      return it == place_by_day.end() ? "" : it->second;
    }
    return "";
  };
  // Replaces the sources as a whole. They stay in force until the next call, so each case that
  // needs a record must install its own.
  SetEvaluationSources(s);
}

// Links the record looked up through the sources with the position term. The best graded placing
// at course 30 gives 2 for a win and 1 for a second, while a third gives nothing.
TEST_F(SecondRulesLateTest, CourseGradedRecordAtLocalTracks) {
  const auto local_g1 = [] { return Params("30", "ダ2000"_sj, "999", "A", "13"); };
  const auto with_record = [](std::vector<std::string> places, double position) {
    return [=](RaceContext&, E& e) {
      // Installed inside the setup and not while the list is built; otherwise the last case in the
      // list would set the record for all of them.
      UseGradedRunsAtCourse(places);
      // Gives the horse an identity for the lookup. The test sources ignore the value and return
      // the same runs for any horse.
      e.KettoNum = "2019100001";
      // A win gives 2 at position 3 but ends at -3 at position 7.5. The filly at 7.5 keeps her 2
      // points, so the back-runner penalty does not reach her.
      e.Position = position;
    };
  };
  std::vector<RuleCase> cases = {
      {"a win at the course", RuleCourseGradedRecord, local_g1(), with_record({"01", "05"}, 3),
       {{&E::CourseGradedRecordPts, 2}}},
      {"a second", RuleCourseGradedRecord, local_g1(), with_record({"02", "05"}, 3), {{&E::CourseGradedRecordPts, 1}}},
      {"a third only", RuleCourseGradedRecord, local_g1(), with_record({"03"}, 3), {{&E::CourseGradedRecordPts, 0}}},
      {"a win, but a back runner", RuleCourseGradedRecord, local_g1(), with_record({"01"}, 7.5),
       {{&E::CourseGradedRecordPts, -3}}},
      {"a back-running filly", RuleCourseGradedRecord, local_g1(),
       [&](RaceContext& r, E& e) {
         with_record({"01"}, 7.5)(r, e);
         e.SexText = "牝"_sj;
       },
       {{&E::CourseGradedRecordPts, 2}}},
      {"no main figure takes the surface figure", RuleCourseGradedRecord, local_g1(),
       [&](RaceContext& r, E& e) {
         // Empty placings keep the record out of the result, so the case shows just the figure:
         // the missing main figure takes the 88 from Fig11 and the record term stays 0.
         with_record({}, 3)(r, e);
         e.MainFigure = -150;
         e.Fig11 = 88;
       },
       {{&E::MainFigure, 88}, {&E::CourseGradedRecordPts, 0}}},
      {"a good graded dirt run last time", RuleCourseGradedRecord, local_g1(),
       [&](RaceContext& r, E& e) {
         with_record({}, 3)(r, e);
         // An 8th on dirt over 2100 m in grade B at course 05 earns 4 points in the weight term,
         // even though the horse has no record at course 30.
         LastRunAt(e, "ダ"_sj, 2100, 8);
         e.LastRunJyoCD = 5;
         e.LastRunGradeCD = "B";
       },
       {{&E::JuvenileFormWeightPts, 4}}},
      {"6th in a G3", RuleCourseGradedRecord, local_g1(),
       [&](RaceContext& r, E& e) {
         with_record({}, 3)(r, e);
         LastRunAt(e, "ダ"_sj, 2100, 6);
         e.LastRunJyoCD = 5;
         // A 6th is a better placing than the 8th above, but the grade is C instead of B, and the
         // 4 points are not given.
         e.LastRunGradeCD = "C";
       },
       {{&E::JuvenileFormWeightPts, 0}}},
      {"JRA course", RuleCourseGradedRecord, Params("05", "ダ2000"_sj, "999", "A", "13"), with_record({"01"}, 3),
       {{&E::CourseGradedRecordPts, 0}}},
  };
  RunRuleCases(cases);
}

}  // namespace
}  // namespace kelto::evaltest
