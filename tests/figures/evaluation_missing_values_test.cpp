// A value missing from the runner table (-150) meets no rule's bounds: rules that compare a figure with
// another must not score a horse because one of the two figures is missing.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
#include "second_group_test_support.h"

namespace kelto::evaltest {
namespace {

using E = EntryValues;
using MissingValuesTest = EvaluationTest;

// The cases come in pairs that differ only in the figure under test. The first of a pair proves
// that all other conditions of the rule are met; without it, the 0 of the second could have some
// other cause.
TEST_F(MissingValuesTest, MissingFiguresScoreNothing) {
  const auto long_trip = [](int main_figure) {
    // The setup runs only after the outer lambda has returned, so it must capture the figure by
    // value; a reference would point to a parameter that no longer exists.
    return [=](RaceContext&, E& e) {
      e.Col35Fig3 = 90;
      // With 85, Col35Fig3 at 90 is 5 higher and the rule gives 3 points. With -150 the difference
      // would come to 240, an enormous rise that does not exist.
      e.MainFigure = main_figure;
      e.LatestFig = 75;
      e.CourseTop2Ratio = 0.5;
      e.DistTop2Ratio = 0.5;
    };
  };
  const auto other_course = [](int col35fig2, int main_figure) {
    return [=](RaceContext&, E& e) {
      e.Col35Fig2 = col35fig2;
      e.MainFigure = main_figure;
      // The race is at course 05, so a last run at course 6 makes this a horse coming from another
      // course.
      e.LastRunJyoCD = 6;
      LastRunAt(e, "ダ"_sj, 1600, 9);
      e.CourseTop2Ratio = 0.65;
      e.DistTop2Ratio = 0.65;
    };
  };
  const auto spread = [](int all1) {
    return [=](RaceContext&, E& e) {
      e.Age2 = 4;
      e.PastRunCount = 3;
      // Overall and surface figures get the same values, so the case does not depend on which of
      // the two series the rule reads.
      e.AllFig1 = e.SurfaceFig1 = all1;
      e.AllFig2 = e.SurfaceFig2 = 80;
      e.AllFig3 = e.SurfaceFig3 = 72;
      // The best and second-best figures stay at 80 and 72 in both cases; only the newest figure
      // changes, from 70 to missing.
      e.Last3FigBest = 80;
      e.Last3FigSecond = 72;
    };
  };
  const auto drop = [](int all2, int all3) {
    return [=](RaceContext&, E& e) {
      e.PastRunCount = 4;
      e.Age2 = 5;
      e.LastRunPlace = 2;
      // With Col35Fig4 at 80, the runs of 73 and 70 lie 7 and 10 below it and the newest, 76, only
      // 4. Two runs at -150 would lie 230 below and look like the largest drops of all.
      e.Col35Fig4 = 80;
      e.Col35Fig6 = e.Col35Fig7 = -150;
      e.AllFig1 = e.SurfDistFig1 = 76;  // not a drop
      e.AllFig2 = e.SurfDistFig2 = all2;
      e.AllFig3 = e.SurfDistFig3 = all3;
    };
  };
  const EvaluationParams drop_race = Params("03", "芝1800"_sj, "010", "", "14", "0601");
  // Each case names a label, the rule, the race, the setup of the entry and the fields to check
  // with their values. The number that starts a label tells the rules apart when a case fails.
  std::vector<RuleCase> cases = {
      {"30: with a main figure", RuleLongTripFigureRise, Params("05", "芝2000"_sj, "999", "C"), long_trip(85),
       {{&E::FigureRisePts, 3}}},
      {"30: without a main figure", RuleLongTripFigureRise, Params("05", "芝2000"_sj, "999", "C"), long_trip(-150),
       {{&E::FigureRisePts, 0}}},
      {"45: with a main figure", RuleOpenFigureRise, Params("05", "芝1600"_sj, "999"), other_course(90, 85),
       {{&E::FigureRisePts, 5}}},
      {"45: without a main figure", RuleOpenFigureRise, Params("05", "芝1600"_sj, "999"), other_course(90, -150),
       {{&E::FigureRisePts, 0}}},
      {"84: all figures present", RuleRecentFigureSpread, Params("05", "芝1600"_sj), spread(70),
       {{&E::JuvenileFormWeightPts, -5}}},
      {"84: newest figure missing", RuleRecentFigureSpread, Params("05", "芝1600"_sj), spread(-150),
       {{&E::JuvenileFormWeightPts, 0}}},
      {"87: two real drops", RuleSurfaceDistanceDrop, drop_race, drop(73, 70), {{&E::SurfaceDistanceDropPts, -2}}},
      {"87: two runs without figures are no pair", RuleSurfaceDistanceDrop, drop_race, drop(-150, -150),
       {{&E::SurfaceDistanceDropPts, 0}}},
  };
  RunRuleCases(cases);
}

// Every rule of the second group and of the named-race rotation whose bound is on a figure that can be missing:
// each with the figure present (the rule scores) and missing (it does not). A missing figure also stays -150.
TEST_F(MissingValuesTest, EveryFigureBoundNeedsItsFigure) {
  // Builds the parameters of a named race. Grade A and the date 0415 are the same for all of them,
  // so it is the name in Ryakusyo6, with course and race type, that sets the rotation cases apart.
  const auto named = [](std::string name, std::string jyo, std::string course, std::string syubetu = "12") {
    EvaluationParams p = Params(std::move(jyo), std::move(course), "999", "A", std::move(syubetu), "0415");
    p.Ryakusyo6 = std::move(name);
    return p;
  };
  // 25: an older horse whose level at the course stands far above its latest figure there.
  const auto level = [](int latest) {
    // The horse's level is 80 to 85 and its latest figure 75, which costs 10 points. A latest
    // figure of -150 would seem to lie even further below that level, yet has to cost nothing.
    return [=](RaceContext&, E& e) {
      e.Age2 = 6;
      e.Col35Fig3 = 85;
      e.Col35Fig2 = 80;
      e.MainFigure = 80;
      e.LatestFig = latest;
      e.LastRunJyoCD = 6;
      LastRunAt(e, "芝"_sj, 2000, 5);
    };
  };
  // Here the figure under test is Fig15: the beaten run alone must not bring the -5 when that
  // figure is missing.
  const auto beaten_in_g1 = [](int fig15) {
    return [=](RaceContext&, E& e) {
      LastRunAt(e, "芝"_sj, 2000, 12);
      e.Fig15 = fig15;
    };
  };
  const auto category_blend = [](int main_figure) {
    return [=](RaceContext&, E& e) {
      e.Col35Fig8 = 85;
      e.Col35Fig9 = 80;
      // Blending 85 or 80 with -150 would give a number that no longer reads as missing, and later
      // rules would take it for a real figure. The missing case therefore expects exactly -150
      // back.
      e.MainFigure = main_figure;
    };
  };
  const auto short_trips = [](int main_figure) {
    return [=](RaceContext&, E& e) {
      e.PastRunCount = 1;
      e.MaxDistance = 1200;
      // The present figure falls from 80 to 62. A missing one must not be lowered in the same way
      // to -168, since checks for -150 would then no longer recognise it.
      e.MainFigure = main_figure;
    };
  };
  const auto spring_debut = [](int fig) {
    return [=](RaceContext&, E& e) {
      e.PastRunCount = 1;
      LastRunAt(e, "芝"_sj, 1200, 3);
      // The only past run gives the only figure. At 60 the rise is worth 10 points; a missing
      // figure must not pass for a very weak debut.
      e.AllFig1 = fig;
    };
  };
  const auto beaten_maiden = [](int surface_fig) {
    return [=](RaceContext&, E& e) {
      e.PastRunCount = 3;
      LastRunAt(e, "芝"_sj, 1600, 6);
      e.PlaceList2Item1 = 3;
      e.PlaceList2Item2 = 3;
      // The defeats stay the same in both cases; it is the surface figure of 65 that completes the
      // conditions for -3.
      e.SurfaceFig1 = surface_fig;
    };
  };
  const auto from_spring_stakes = [](int fig2) {
    return [=](RaceContext&, E& e) {
      e.LastRunName = "スプリングＳ"_sj;
      e.LastRunPlace = 1;
      // Only the RotationPtsA term depends on Fig2. The 3 JuvenileFormPts are expected with and
      // without it, so a missing figure may not make the rule drop its other terms.
      e.Fig2 = fig2;
    };
  };
  const auto from_yayoi = [](int fig14) {
    return [=](RaceContext&, E& e) {
      e.LastRunName = "弥生賞"_sj;
      e.LastRunPlace = 3;
      e.Fig14 = fig14;
    };
  };
  const auto poor_graded_runs = [](int latest) {
    return [=](RaceContext&, E& e) {
      e.GradedPlacingsText = "0507";
      // The graded placings are equally poor in both cases, but the -3 also needs a latest figure
      // that exists.
      e.LatestFig = latest;
    };
  };
  const auto back_in_kinpai = [](int main_figure) {
    return [=](RaceContext&, E& e) {
      e.Position = 11;
      LastRunAt(e, "芝"_sj, 1800, 4);
      // Position and last run meet the conditions either way. The rotation rule writes to
      // CoursePositionPts here, not to RotationPtsA as in the other named races.
      e.MainFigure = main_figure;
    };
  };
  const EvaluationParams open_l = Params("06", "芝2000"_sj, "999", "L", "14");
  const EvaluationParams g1 = Params("05", "芝2000"_sj, "999", "A");
  const EvaluationParams graded = Params("05", "芝1600"_sj, "999", "C");
  const EvaluationParams maiden_sprint = Params("05", "芝1400"_sj, "703", "", "12");
  const EvaluationParams spring_maiden = Params("05", "ダ1800"_sj, "703", "", "12", "0401");
  const EvaluationParams chukyo_maiden = Params("07", "芝1600"_sj, "703", "", "12", "0401");
  const EvaluationParams satsuki = named("皐月賞"_sj, "06", "芝2000"_sj);
  const EvaluationParams tenno_spring = named("天皇賞（春）"_sj, "08", "芝3200"_sj, "13");
  const EvaluationParams kinpai = named("中山金杯"_sj, "06", "芝2000"_sj, "13");
  std::vector<RuleCase> cases = {
      {"25: latest figure present", RuleOlderFigureLevel, open_l, level(75), {{&E::AptitudePts, -10}}},
      {"25: latest figure missing", RuleOlderFigureLevel, open_l, level(-150), {{&E::AptitudePts, 0}}},
      {"64: course figure present", RuleTopGradeBeaten, g1, beaten_in_g1(90), {{&E::RotationPtsA, -5}}},
      {"64: course figure missing", RuleTopGradeBeaten, g1, beaten_in_g1(-150), {{&E::RotationPtsA, 0}}},
      {"67: main figure present", RuleOpenCategoryFigureBlend, graded, category_blend(90), {{&E::MainFigure, 88}}},
      {"67: main figure missing", RuleOpenCategoryFigureBlend, graded, category_blend(-150),
       {{&E::MainFigure, -150}}},
      {"76: main figure present", RuleMaidenShortTrip, maiden_sprint, short_trips(80), {{&E::MainFigure, 62}}},
      {"76: main figure missing", RuleMaidenShortTrip, maiden_sprint, short_trips(-150), {{&E::MainFigure, -150}}},
      {"85: debut figure present", RuleSecondStartRise, spring_maiden, spring_debut(60), {{&E::SecondStartPts, 10}}},
      {"85: debut figure missing", RuleSecondStartRise, spring_maiden, spring_debut(-150), {{&E::SecondStartPts, 0}}},
      {"91: surface figure present", RuleMaidenRepeatedDefeat, chukyo_maiden, beaten_maiden(65),
       {{&E::JuvenileFormWeightPts, -3}}},
      {"91: surface figure missing", RuleMaidenRepeatedDefeat, chukyo_maiden, beaten_maiden(-150),
       {{&E::JuvenileFormWeightPts, 0}}},
      {"rotation, Satsuki Sho after the Spring Stakes: Fig2 present", RuleRotation, satsuki, from_spring_stakes(95),
       {{&E::RotationPtsA, 5}, {&E::JuvenileFormPts, 3}}},
      {"rotation, Satsuki Sho after the Spring Stakes: Fig2 missing", RuleRotation, satsuki, from_spring_stakes(-150),
       {{&E::RotationPtsA, 0}, {&E::JuvenileFormPts, 3}}},
      {"rotation, Satsuki Sho after the Yayoi Sho: Fig14 present", RuleRotation, satsuki, from_yayoi(85), {{&E::RotationPtsA, -4}}},
      {"rotation, Satsuki Sho after the Yayoi Sho: Fig14 missing", RuleRotation, satsuki, from_yayoi(-150),
       {{&E::RotationPtsA, 0}}},
      {"rotation, Tenno Sho (spring): latest figure present", RuleRotation, tenno_spring, poor_graded_runs(95),
       {{&E::RotationPtsA, -3}}},
      {"rotation, Tenno Sho (spring): latest figure missing", RuleRotation, tenno_spring, poor_graded_runs(-150),
       {{&E::RotationPtsA, 0}}},
      {"rotation, Nakayama Kinpai: main figure present", RuleRotation, kinpai, back_in_kinpai(95),
       {{&E::CoursePositionPts, -3}}},
      {"rotation, Nakayama Kinpai: main figure missing", RuleRotation, kinpai, back_in_kinpai(-150),
       {{&E::CoursePositionPts, 0}}},
  };
  RunRuleCases(cases);
}

}  // namespace
}  // namespace kelto::evaltest
