#pragma once
// The second group of rules of the race evaluation, one function per rule, run by EvaluateSecondGroup in the
// order declared here for every entry, right after the first group. Each rule tests the race and the entry's
// record and sets or adjusts the point terms it names (a few also change the base figures); later rules read
// and overwrite what earlier ones left, so the order is binding.
//
// Conventions of these rules: JRA course is JyoNum 1 to 10, main course JyoNum 5, 6, 8 or 9; open race is
// JyokenNum 999, maiden race 703, newcomer race 701; graded is GradeCD "A" to "D". "Same surface" compares
// the last run's surface with today's, "same distance" its distance, "within 200 m" allows 200 m either way.
#include <array>
#include <string_view>

#include "figures/evaluation_rules.h"
#include "figures/race_evaluation.h"
#include "store/course_codes.h"
#include "store/cp932_find.h"

namespace kelto {

namespace evalx {

inline bool IsMainCourse(int jyo) { return jyo == 5 || jyo == 6 || jyo == 8 || jyo == 9; }
inline bool IsGraded(const RaceContext& r) { return GradeAtoD(r.Params.GradeCD); }
inline bool IsNewcomer(const RaceContext& r) { return r.JyokenNum == 701; }
inline bool IsJump(const RaceContext& r) { return SameText(r.RaceSurface, kJump); }
inline bool SyubetuIs(const RaceContext& r, std::string_view code) { return SameText(r.Params.SyubetuCD, code); }
inline bool OlderHorsesRace(const RaceContext& r) { return SyubetuIs(r, "13") || SyubetuIs(r, "14"); }
inline bool YoungHorsesRace(const RaceContext& r) { return SyubetuIs(r, "11") || SyubetuIs(r, "12"); }
inline bool SameSurface(const RaceContext& r, const EntryValues& e) {
  return SameText(e.LastRunSurface, r.RaceSurface);
}
inline bool SameDistance(const RaceContext& r, const EntryValues& e) { return e.LastRunDistance == r.RaceDistance; }
inline bool Within200(const RaceContext& r, const EntryValues& e) {
  return e.LastRunDistance >= r.RaceDistance - 200 && e.LastRunDistance <= r.RaceDistance + 200;
}
inline bool GoodGoing(const RaceContext& r) { return !HeavyGoing(r.Params.GoingText); }
// The short race name holds `part`, starting on a character boundary (a plain byte search could match the
// trail byte of one character followed by the lead byte of the next).
inline bool RaceNameContains(const RaceContext& r, std::string_view part) {
  return ContainsOnCharBoundary(r.Params.Ryakusyo6, part);
}
// The whole short race name (without surrounding spaces) is `name`.
bool RaceNameIs(const RaceContext& r, std::string_view name);
// The trimmed short name of the entry's last race holds `part`; never true without a last race.
inline bool LastRaceContains(const EntryValues& e, std::string_view part) {
  return !e.LastRunName.empty() && ContainsOnCharBoundary(e.LastRunName, part);
}

}  // namespace evalx

// ---- the rules, in the group's order ----
// Each is defined in the file of its subject: evaluation_rules_second_style.cpp (running style and pace),
// _weights.cpp (weights and rests), _figures.cpp (figure levels), _records.cpp (records and classes) and
// _maidens.cpp (maidens and first starters).
void RuleOpenNoClassedLastRun(const RaceContext& r, EntryValues& e);     // 1
void RuleFieldBestSpeed(const RaceContext& r, EntryValues& e);           // 2
void RuleLocalTrackBackRunner(const RaceContext& r, EntryValues& e);     // 3
void RuleTurfToDirtMaiden(const RaceContext& r, EntryValues& e);         // 4
void RuleHandicapLightWeight(const RaceContext& r, EntryValues& e);      // 5
void RuleRotation(const RaceContext& r, EntryValues& e);                 // 6
void RuleNiigataStraightSlowBack(const RaceContext& r, EntryValues& e);  // 7
void RuleCourse35DirtBackRunner(const RaceContext& r, EntryValues& e);   // 8
void RuleHeavyTurfFrontRunner(const RaceContext& r, EntryValues& e);     // 9
void RuleNiigataOuterCloser(const RaceContext& r, EntryValues& e);       // 10
void RuleMaidenFavourite(const RaceContext& r, EntryValues& e);          // 11
void RuleFewRunsPositionRelief(const RaceContext& r, EntryValues& e);    // 12
void RuleOffJraBodyWeight(const RaceContext& r, EntryValues& e);         // 13
void RuleKyotoTurfBackRunner(const RaceContext& r, EntryValues& e);      // 14
void RuleOpenSurfaceFigure(const RaceContext& r, EntryValues& e);        // 15
void RuleMaidenShorterTrip(const RaceContext& r, EntryValues& e);        // 16
void RuleGradedDistanceRecord(const RaceContext& r, EntryValues& e);     // 17
void RuleMaidenWeightGain(const RaceContext& r, EntryValues& e);         // 18
void RuleConsistentFavourite(const RaceContext& r, EntryValues& e);      // 19
void RuleDebutEarlyPaceGain(const RaceContext& r, EntryValues& e);       // 20
void RuleYoungOpenEarlyPaceGain(const RaceContext& r, EntryValues& e);   // 21
void RuleGradedTurfSpecialist(const RaceContext& r, EntryValues& e);     // 22
void RuleNakayamaWinterSprint(const RaceContext& r, EntryValues& e);     // 23
void RuleMainCourseHeavyDefeat(const RaceContext& r, EntryValues& e);    // 24
void RuleOlderFigureLevel(const RaceContext& r, EntryValues& e);         // 25
void RuleOpenWinStreak(const RaceContext& r, EntryValues& e);            // 26
void RuleClassWinStreak(const RaceContext& r, EntryValues& e);           // 27
void RuleThreeYearOldRest(const RaceContext& r, EntryValues& e);         // 28
void RuleRestedWeightGain(const RaceContext& r, EntryValues& e);         // 29
void RuleLongTripFigureRise(const RaceContext& r, EntryValues& e);       // 30
void RuleLocalTrackFigure(const RaceContext& r, EntryValues& e);         // 31
void RuleOlderSprintWeightGain(const RaceContext& r, EntryValues& e);    // 32
void RuleStayerAptitude(const RaceContext& r, EntryValues& e);           // 33
void RuleYoungFigureBlend(const RaceContext& r, EntryValues& e);         // 34
void RuleNakayamaDirtSprintLeader(const RaceContext& r, EntryValues& e); // 35
void RuleHeavyDefeat(const RaceContext& r, EntryValues& e);              // 36
void RuleYoungDirtWeightRelief(const RaceContext& r, EntryValues& e);    // 37
void RuleNakayamaSprintStyle(const RaceContext& r, EntryValues& e);      // 38
void RuleGradedWinner(const RaceContext& r, EntryValues& e);             // 39
void RuleTurfWeightLossRelief(const RaceContext& r, EntryValues& e);     // 40
void RuleGradedTop3(const RaceContext& r, EntryValues& e);               // 41
void RuleSurfaceFigure(const RaceContext& r, EntryValues& e);            // 42
void RuleClassFigure(const RaceContext& r, EntryValues& e);              // 43
void RuleKyoto2000SlowBack(const RaceContext& r, EntryValues& e);        // 44
void RuleOpenFigureRise(const RaceContext& r, EntryValues& e);           // 45
void RuleOffJraNoSpeed(const RaceContext& r, EntryValues& e);            // 46
void RuleFukushimaSprintRelief(const RaceContext& r, EntryValues& e);    // 47
void RuleJuvenileClassWinner(const RaceContext& r, EntryValues& e);      // 48
void RuleNakayamaSprintAptitude(const RaceContext& r, EntryValues& e);   // 49
void RuleSlowPaceCloser(const RaceContext& r, EntryValues& e);           // 50
void RuleSecondStartMaiden(const RaceContext& r, EntryValues& e);        // 51
void RuleClassWinnerRest(const RaceContext& r, EntryValues& e);          // 52
void RuleSteeplechase(const RaceContext& r, EntryValues& e);             // 53
void RuleDirtFromLocalTrack(const RaceContext& r, EntryValues& e);       // 54
void RuleJuvenileUnbeaten(const RaceContext& r, EntryValues& e);         // 55
void RuleHeavyTurfForward(const RaceContext& r, EntryValues& e);         // 56
void RuleTopGradeFigureGap(const RaceContext& r, EntryValues& e);        // 57
void RuleNakayamaHeavyDirtBack(const RaceContext& r, EntryValues& e);    // 58
void RuleFigureDrop(const RaceContext& r, EntryValues& e);               // 59
void RuleCourseGradedRecord(const RaceContext& r, EntryValues& e);       // 60
void RuleOpenUnbeatenStep(const RaceContext& r, EntryValues& e);         // 61
void RuleFairyStakesRunner(const RaceContext& r, EntryValues& e);        // 62
void RuleDebutFavourite(const RaceContext& r, EntryValues& e);           // 63
void RuleTopGradeBeaten(const RaceContext& r, EntryValues& e);           // 64
void RuleStableRegion(const RaceContext& r, EntryValues& e);             // 65
void RuleGradedNoCategoryFigure(const RaceContext& r, EntryValues& e);   // 66
void RuleOpenCategoryFigureBlend(const RaceContext& r, EntryValues& e);  // 67
void RuleNiigataStraightRepeat(const RaceContext& r, EntryValues& e);    // 68
void RuleNiigataInnerSlowBack(const RaceContext& r, EntryValues& e);     // 69
void RuleLocalDirtUnbeaten(const RaceContext& r, EntryValues& e);        // 70
void RuleOpenConsistent(const RaceContext& r, EntryValues& e);           // 71
void RuleOffJraDirtDistance(const RaceContext& r, EntryValues& e);       // 72
void RuleOffJraDirtFigure(const RaceContext& r, EntryValues& e);         // 73
void RuleOpenBeatenRepeat(const RaceContext& r, EntryValues& e);         // 74
void RuleHyacinthRunner(const RaceContext& r, EntryValues& e);           // 75
void RuleMaidenShortTrip(const RaceContext& r, EntryValues& e);          // 76
void RuleNewcomerWeight(const RaceContext& r, EntryValues& e);           // 77
void RuleChukyoTurfBackRelief(const RaceContext& r, EntryValues& e);     // 78
void RuleClassRiseBeaten(const RaceContext& r, EntryValues& e);          // 79
void RuleCoursePlacings(const RaceContext& r, EntryValues& e);           // 80
void RuleOlderMare(const RaceContext& r, EntryValues& e);                // 81
void RuleCourseWindowFigureBlend(const RaceContext& r, EntryValues& e);  // 82
void RuleBodyWeightSwing(const RaceContext& r, EntryValues& e);          // 83
void RuleRecentFigureSpread(const RaceContext& r, EntryValues& e);       // 84
void RuleSecondStartRise(const RaceContext& r, EntryValues& e);          // 85
void RuleKyotoTurfSlowCloser(const RaceContext& r, EntryValues& e);      // 86
void RuleSurfaceDistanceDrop(const RaceContext& r, EntryValues& e);      // 87
void RuleWinterJuvenileRace(const RaceContext& r, EntryValues& e);       // 88
void RuleYoungDirtMaidenBack(const RaceContext& r, EntryValues& e);      // 89
void RuleLowClassBeatenRest(const RaceContext& r, EntryValues& e);       // 90
void RuleMaidenRepeatedDefeat(const RaceContext& r, EntryValues& e);     // 91
void RuleDirt1400Sprinter(const RaceContext& r, EntryValues& e);         // 92
void RuleSteeplechaseFigureGap(const RaceContext& r, EntryValues& e);    // 93
void RuleMaidenNeverPlaced(const RaceContext& r, EntryValues& e);        // 94

// ---- the group for one race ----
// The steps the second group takes for every entry of one race, in the group's order: each rule whose race
// test passes, and in place of a rule whose race test fails only what it still does then (the terms it
// empties first), or nothing. The plan reads the race and the option flags as they stand when it is made.
using SecondGroupStep = void (*)(const RaceContext&, EntryValues&);
struct SecondGroupPlan {
  std::array<SecondGroupStep, 94> steps{};
  int count = 0;
};
SecondGroupPlan PlanSecondGroup(const RaceContext& race);
// The second group by the plan of its race: the same as EvaluateSecondGroup(race, e).
void EvaluateSecondGroup(const RaceContext& race, const SecondGroupPlan& plan, EntryValues& e);
// The step a plan for `race` takes in place of `rule` (the rule itself, what it still does when its race test
// fails, or null for nothing); `rule` itself when it is no rule of the group (tests).
SecondGroupStep PlannedStepOf(const RaceContext& race, SecondGroupStep rule);

// The named-race rotation rules (run by rule 6 after RotationPtsA was set to 0): for 24 named JRA races, the
// entry's last race, its placing and a few figures give rotation, form, aptitude, position and handicap
// points. Only the first named race that the short race name holds applies (r.NamedRace).
void ApplyNamedRaceRotation(const RaceContext& r, EntryValues& e);
// The place in the table of named races of the first name that Ryakusyo6 holds, -1 when it holds none.
int FindNamedRace(std::string_view Ryakusyo6);

}  // namespace kelto
