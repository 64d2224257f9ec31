// The second group of rules of the race evaluation runs here, for every entry right after the first group:
// its rules read and change the entry's record in this fixed order, the named-race rotation among them.
#include <iterator>

#include "figures/evaluation_rules_second.h"
#include "figures/race_evaluation.h"

namespace kelto {

void EvaluateSecondGroup(const RaceContext& race, EntryValues& e) {
  static constexpr void (*kRules[])(const RaceContext&, EntryValues&) = {
      RuleOpenNoClassedLastRun,     RuleFieldBestSpeed,          RuleLocalTrackBackRunner,
      RuleTurfToDirtMaiden,         RuleHandicapLightWeight,     RuleRotation,
      RuleNiigataStraightSlowBack,  RuleCourse35DirtBackRunner,  RuleHeavyTurfFrontRunner,
      RuleNiigataOuterCloser,       RuleMaidenFavourite,         RuleFewRunsPositionRelief,
      RuleOffJraBodyWeight,         RuleKyotoTurfBackRunner,     RuleOpenSurfaceFigure,
      RuleMaidenShorterTrip,        RuleGradedDistanceRecord,    RuleMaidenWeightGain,
      RuleConsistentFavourite,      RuleDebutEarlyPaceGain,      RuleYoungOpenEarlyPaceGain,
      RuleGradedTurfSpecialist,     RuleNakayamaWinterSprint,    RuleMainCourseHeavyDefeat,
      RuleOlderFigureLevel,         RuleOpenWinStreak,           RuleClassWinStreak,
      RuleThreeYearOldRest,         RuleRestedWeightGain,        RuleLongTripFigureRise,
      RuleLocalTrackFigure,         RuleOlderSprintWeightGain,   RuleStayerAptitude,
      RuleYoungFigureBlend,         RuleNakayamaDirtSprintLeader, RuleHeavyDefeat,
      RuleYoungDirtWeightRelief,    RuleNakayamaSprintStyle,     RuleGradedWinner,
      RuleTurfWeightLossRelief,     RuleGradedTop3,              RuleSurfaceFigure,
      RuleClassFigure,              RuleKyoto2000SlowBack,       RuleOpenFigureRise,
      RuleOffJraNoSpeed,            RuleFukushimaSprintRelief,   RuleJuvenileClassWinner,
      RuleNakayamaSprintAptitude,   RuleSlowPaceCloser,          RuleSecondStartMaiden,
      RuleClassWinnerRest,          RuleSteeplechase,            RuleDirtFromLocalTrack,
      RuleJuvenileUnbeaten,         RuleHeavyTurfForward,        RuleTopGradeFigureGap,
      RuleNakayamaHeavyDirtBack,    RuleFigureDrop,              RuleCourseGradedRecord,
      RuleOpenUnbeatenStep,         RuleFairyStakesRunner,       RuleDebutFavourite,
      RuleTopGradeBeaten,           RuleStableRegion,            RuleGradedNoCategoryFigure,
      RuleOpenCategoryFigureBlend,  RuleNiigataStraightRepeat,   RuleNiigataInnerSlowBack,
      RuleLocalDirtUnbeaten,        RuleOpenConsistent,          RuleOffJraDirtDistance,
      RuleOffJraDirtFigure,         RuleOpenBeatenRepeat,        RuleHyacinthRunner,
      RuleMaidenShortTrip,          RuleNewcomerWeight,          RuleChukyoTurfBackRelief,
      RuleClassRiseBeaten,          RuleCoursePlacings,          RuleOlderMare,
      RuleCourseWindowFigureBlend,  RuleBodyWeightSwing,         RuleRecentFigureSpread,
      RuleSecondStartRise,          RuleKyotoTurfSlowCloser,     RuleSurfaceDistanceDrop,
      RuleWinterJuvenileRace,       RuleYoungDirtMaidenBack,     RuleLowClassBeatenRest,
      RuleMaidenRepeatedDefeat,     RuleDirt1400Sprinter,        RuleSteeplechaseFigureGap,
      RuleMaidenNeverPlaced,
  };
  static_assert(std::size(kRules) == 94, "the second group has 94 rules");
  for (auto rule : kRules) rule(race, e);
}

}  // namespace kelto
