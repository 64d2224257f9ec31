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

TEST_F(MissingValuesTest, MissingFiguresScoreNothing) {
  const auto long_trip = [](int main_figure) {
    return [=](RaceContext&, E& e) {
      e.Col35Fig3 = 90;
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
      e.AllFig1 = e.SurfaceFig1 = all1;
      e.AllFig2 = e.SurfaceFig2 = 80;
      e.AllFig3 = e.SurfaceFig3 = 72;
      e.Last3FigBest = 80;
      e.Last3FigSecond = 72;
    };
  };
  const auto drop = [](int all2, int all3) {
    return [=](RaceContext&, E& e) {
      e.PastRunCount = 4;
      e.Age2 = 5;
      e.LastRunPlace = 2;
      e.Col35Fig4 = 80;
      e.Col35Fig6 = e.Col35Fig7 = -150;
      e.AllFig1 = e.SurfDistFig1 = 76;  // not a drop
      e.AllFig2 = e.SurfDistFig2 = all2;
      e.AllFig3 = e.SurfDistFig3 = all3;
    };
  };
  const EvaluationParams drop_race = Params("03", "芝1800"_sj, "010", "", "14", "0601");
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

}  // namespace
}  // namespace kelto::evaltest
