// The second group of rules of the race evaluation runs here, for every entry right after the first group:
// its rules read and change the entry's record in this fixed order, the named-race rotation among them.
//
// Most rules change an entry only in some races (a course, a surface, a class). Each rule's row names that
// race test, which holds whenever the rule can change any entry of the race, and, for a rule that empties
// some terms before its race test, what it still does when the test fails; a race's plan keeps only the
// steps that can do something, so an entry does not pass through the tests of every rule again.
#include <iterator>

#include "figures/compute_options.h"
#include "figures/evaluation_rules_second.h"
#include "figures/race_evaluation.h"

namespace kelto {

using namespace kelto::evalx;

namespace {

using Step = SecondGroupStep;
using RaceTest = bool (*)(const RaceContext&);

// One row ties a rule to what can be known about it from the race alone. The test may be wider
// than the rule's own conditions, which costs a call that changes nothing, but if it is narrower
// the planned run drops a change that the full run makes. When a rule's race conditions are
// edited, or it starts writing a term before them, its row has to follow.
struct SecondRule {
  // The complete rule, which still makes its own race tests, so it can run with or without a plan.
  // The pointer is also the key by which PlannedStepOf finds the row.
  Step rule;
  RaceTest fits;  // null: the rule may change an entry of any race
  Step reset;     // what the rule does when `fits` fails (null: nothing)
};

// Covers kPaceS and kPaceSS but not kPaceLS; rows whose rule also accepts kPaceLS spell out their
// pace list instead. It reads PaceClass, not the PaceClass2 of the best-speed row.
bool Slow(const RaceContext& r) { return IsOneOf(r.PaceClass, kPaceS, kPaceSS); }
// Both bounds belong to the range, so 1000 to 1799 stops just short of 1800 m.
bool DistanceIn(const RaceContext& r, int lo, int hi) { return InRange(r.RaceDistance, lo, hi); }

// Row order is part of the result, since later rules read terms that earlier ones set.
// RuleFewRunsPositionRelief clears a negative CoursePositionPts, so the -3 that
// RuleKyotoTurfBackRunner assigns two rows later survives it. RuleKyoto2000SlowBack acts only
// while that term is 0, so it adds nothing to that -3, whereas RuleKyotoTurfSlowCloser can still
// subtract another 3. The debut early-pace rule or its reset zeroes EarlyPaceGainPts and must
// therefore come before the young open rule that may fill it.
constexpr SecondRule kRules[] = {
    {RuleOpenNoClassedLastRun, [](const RaceContext& r) { return IsOpen(r); }, nullptr},
    {RuleFieldBestSpeed,
     [](const RaceContext& r) {
       // What is left to the rule is the entry's own BestSpeed, which must be at least 1 and equal
       // to FieldBestSpeedMin; horses that tie on the minimum each get the point.
       return (InRange(r.JyokenNum, 1, 5) || IsMaiden(r)) && r.FieldBestSpeedAvg >= 1 && r.FieldBestSpeedMin <= 998 &&
              DistanceIn(r, 1000, 1799) && IsOneOf(r.PaceClass2, kPaceHH, kPaceH, kPaceLH, kPaceM);
     },
     [](const RaceContext&, EntryValues& e) { e.FieldBestSpeedPts = 0; }},
    {RuleLocalTrackBackRunner, [](const RaceContext& r) { return r.JyoNum > 10 && r.JyoNum != 44 && r.JyoNum != 45; },
     nullptr},
    {RuleTurfToDirtMaiden, [](const RaceContext& r) { return IsMaiden(r) && IsDirt(r); },
     [](const RaceContext&, EntryValues& e) { e.TurfToDirtPts = 0; }},
    {RuleHandicapLightWeight,
     [](const RaceContext& r) { return SameText(r.Params.JyuryoCD, "1") && OlderHorsesRace(r) && IsGraded(r); },
     [](const RaceContext&, EntryValues& e) {
       // RuleHandicapLightWeight clears both terms before it looks at the race, so the reset has
       // to do so too, or values from before this step would stay in the record.
       e.HandicapPtsA = 0;
       e.HandicapPtsB = 0;
       // The rule also refreshes WeightVsMin before its race test, so this repeats it to leave the
       // same record. With 470 today and a minimum of 482 it becomes -12; if either weight is not
       // positive, the earlier value stays.
       if (e.TodayBodyWeight > 0 && e.MinBodyWeight > 0) e.WeightVsMin = e.TodayBodyWeight - e.MinBodyWeight;
     }},
    {RuleRotation, [](const RaceContext& r) { return r.NamedRace >= 0; },
     [](const RaceContext&, EntryValues& e) { e.RotationPtsA = 0; }},
    {RuleNiigataStraightSlowBack,
     [](const RaceContext& r) { return r.JyoNum == 4 && IsTurf(r) && r.RaceDistance == 1000 && Slow(r); }, nullptr},
    {RuleCourse35DirtBackRunner, [](const RaceContext& r) { return r.JyoNum == 35 && IsDirt(r); }, nullptr},
    {RuleHeavyTurfFrontRunner,
     [](const RaceContext& r) {
       // Wider than the rule, which also checks the pace. A kPaceSS race at course 06 keeps the
       // step although the rule accepts that pace only at course 02.
       return UseGoingCorrection && IsTurf(r) && HeavyGoing(r.Params.GoingText) &&
              (r.JyoNum == 2 || (r.JyoNum == 6 && !r.FemaleOnlyRace));
     },
     nullptr},
    {RuleNiigataOuterCloser,
     [](const RaceContext& r) {
       // A non-empty side is enough here; the rule itself then compares it with the one side it
       // accepts. The inner-course row further down asks for an empty side, so a race on this turf
       // never passes both tests.
       return r.JyoNum == 4 && IsTurf(r) && !r.RaceCourseSide.empty() && IsOneOf(r.PaceClass, kPaceM, kPaceLS, kPaceS);
     },
     nullptr},
    {RuleMaidenFavourite, [](const RaceContext& r) { return UseOdds && IsMaiden(r) && r.ZeroPaceCount <= 3; },
     [](const RaceContext&, EntryValues& e) { e.MaidenFavouritePts = 0; }},
    {RuleFewRunsPositionRelief, [](const RaceContext& r) { return !IsMaiden(r); }, nullptr},
    {RuleOffJraBodyWeight, [](const RaceContext& r) { return r.JyoNum < 1 || r.JyoNum > 10; }, nullptr},
    {RuleKyotoTurfBackRunner,
     [](const RaceContext& r) {
       // Only the race half of the condition: the last run's grade, surface and fourth corner
       // differ from entry to entry and stay in the rule.
       return r.JyoNum == 8 && IsTurf(r) && (r.RaceDistance == 1200 || r.RaceDistance == 2000);
     },
     nullptr},
    {RuleOpenSurfaceFigure, [](const RaceContext& r) { return IsOpen(r); }, nullptr},
    {RuleMaidenShorterTrip, [](const RaceContext& r) { return IsMaiden(r); }, nullptr},
    {RuleGradedDistanceRecord, [](const RaceContext& r) { return IsGraded(r); }, nullptr},
    {RuleMaidenWeightGain,
     [](const RaceContext& r) { return IsMaiden(r) && ((IsTurf(r) && r.RaceDistance >= 1400) || IsDirt(r)); }, nullptr},
    {RuleConsistentFavourite, [](const RaceContext& r) { return UseOdds && InRange(r.JyokenNum, 1, 703); }, nullptr},
    {RuleDebutEarlyPaceGain, [](const RaceContext& r) { return IsMaiden(r) && r.JyoNum != 4 && r.JyoNum != 5; },
     [](const RaceContext&, EntryValues& e) { e.EarlyPaceGainPts = 0; }},
    {RuleYoungOpenEarlyPaceGain, [](const RaceContext& r) { return IsOpen(r) && YoungHorsesRace(r); }, nullptr},
    {RuleGradedTurfSpecialist,
     [](const RaceContext& r) {
       // The lower bound of 1201 keeps 1200 m races out, while 2400 m still belongs.
       return OlderHorsesRace(r) && GradeBtoD(r.Params.GradeCD) && IsTurf(r) && DistanceIn(r, 1201, 2400);
     },
     nullptr},
    {RuleNakayamaWinterSprint,
     [](const RaceContext& r) {
       // Dates are month times 100 plus day, so a winter that crosses the new year needs two
       // ranges: 1215 falls in the first, 115 in the second, and 301 in neither. The end at 229
       // takes in a leap day.
       return YoungHorsesRace(r) && r.JyoNum == 6 && IsTurf(r) && DistanceIn(r, 1200, 1600) &&
              (InRange(r.RaceMonthDayNum, 1201, 1231) || InRange(r.RaceMonthDayNum, 101, 229));
     },
     nullptr},
    {RuleMainCourseHeavyDefeat,
     [](const RaceContext& r) {
       return IsMainCourse(r.JyoNum) && IsTurf(r) && r.RaceDistance <= 2000 && InRange(r.JyokenNum, 1, 700);
     },
     nullptr},
    {RuleOlderFigureLevel,
     [](const RaceContext& r) {
       // The last condition removes only the turf at course 05; dirt races there still pass.
       return IsMainCourse(r.JyoNum) && OlderHorsesRace(r) && (IsTurf(r) || IsDirt(r)) && IsOpen(r) &&
              GradeEorL(r.Params.GradeCD) && !(IsTurf(r) && r.JyoNum == 5);
     },
     nullptr},
    {RuleOpenWinStreak,
     [](const RaceContext& r) { return IsJraCourse(r.JyoNum) && DistanceIn(r, 1000, 2000) && IsOpen(r); },
     [](const RaceContext&, EntryValues& e) {
       // Both terms are zeroed together, so a race outside the test cannot keep one half of the
       // pair.
       e.WinStreakPtsA = 0;
       e.WinStreakPtsB = 0;
     }},
    {RuleClassWinStreak, [](const RaceContext& r) { return IsJraCourse(r.JyoNum) && InRange(r.JyokenNum, 6, 700); },
     nullptr},
    {RuleThreeYearOldRest, [](const RaceContext& r) { return IsJraCourse(r.JyoNum); }, nullptr},
    {RuleRestedWeightGain,
     [](const RaceContext& r) { return UseBodyWeight && !IsJump(r) && (InRange(r.JyokenNum, 1, 700) || IsOpen(r)); },
     nullptr},
    {RuleLongTripFigureRise,
     [](const RaceContext& r) { return !SameText(r.Params.GradeCD, "A") && IsOpen(r) && r.RaceDistance >= 1800; },
     [](const RaceContext&, EntryValues& e) { e.FigureRisePts = 0; }},
    {RuleLocalTrackFigure, [](const RaceContext& r) { return InRange(r.JyoNum, 11, 61); }, nullptr},
    {RuleOlderSprintWeightGain, [](const RaceContext& r) { return r.RaceDistance <= 1200; }, nullptr},
    {RuleStayerAptitude,
     [](const RaceContext& r) {
       // More than 9 means that a field of ten is the smallest that passes.
       return SyubetuIs(r, "12") && InRange(r.JyokenNum, 1, 5) && r.StarterCount > 9 && DistanceIn(r, 2200, 2400);
     },
     nullptr},
    {RuleYoungFigureBlend, [](const RaceContext& r) { return r.RaceDistance <= 2000 && InRange(r.JyokenNum, 1, 998); },
     nullptr},
    {RuleNakayamaDirtSprintLeader,
     [](const RaceContext& r) {
       return r.JyoNum == 6 && IsDirt(r) && r.RaceDistance <= 1200 && IsOneOf(r.PaceClass, kPaceHH, kPaceH);
     },
     nullptr},
    {RuleHeavyDefeat, [](const RaceContext& r) { return !IsGraded(r); },
     [](const RaceContext&, EntryValues& e) { e.HeavyDefeatPts = 0; }},
    {RuleYoungDirtWeightRelief, [](const RaceContext& r) { return SyubetuIs(r, "12") && IsDirt(r); }, nullptr},
    {RuleNakayamaSprintStyle,
     [](const RaceContext& r) {
       // The date 1130 still passes and 1201 does not. The negated Slow stands for the rule's two
       // separate comparisons with kPaceSS and kPaceS.
       return r.JyoNum == 6 && IsTurf(r) && r.RaceDistance == 1200 && r.RaceMonthDayNum <= 1130 && !Slow(r);
     },
     nullptr},
    {RuleGradedWinner,
     [](const RaceContext& r) {
       const std::string& g = r.Params.GradeCD;
       // Grades C and D pass without a further condition, B only in a race for females and E only
       // in an open race. Grade A matches none of these, so such a race gets the reset.
       return (SameText(g, "B") && r.FemaleOnlyRace) || SameText(g, "C") || SameText(g, "D") ||
              (SameText(g, "E") && IsOpen(r));
     },
     [](const RaceContext&, EntryValues& e) { e.GradedWinnerPts = 0; }},
    {RuleTurfWeightLossRelief,
     [](const RaceContext& r) {
       return IsTurf(r) && r.RaceDistance <= 2000 && (InRange(r.JyokenNum, 1, 5) || IsMaiden(r));
     },
     nullptr},
    {RuleGradedTop3,
     [](const RaceContext& r) { return IsJraCourse(r.JyoNum) && GradeBtoD(r.Params.GradeCD) && OlderHorsesRace(r); },
     [](const RaceContext&, EntryValues& e) { e.GradedTop3Pts = 0; }},
    {RuleSurfaceFigure,
     [](const RaceContext& r) {
       const std::string& going = r.Params.GoingText;
       // A going text of "**" is accepted on the same footing as the good and yielding values;
       // with other goings the reset zeroes the term.
       return (IsTurf(r) || IsDirt(r)) && DistanceIn(r, 1000, 1800) &&
              (SameText(going, "**") || SameText(going, kGoingGood) || SameText(going, kGoingYielding));
     },
     [](const RaceContext&, EntryValues& e) { e.SurfaceFigurePts = 0; }},
    {RuleClassFigure,
     [](const RaceContext& r) {
       // With this option on, the jump test alone decides, and the course, distance and grade
       // limits below are not consulted.
       if (ClassFigureCentral) return !IsJump(r);
       // The limit depends on the surface: 1800 m passes on dirt but fails on turf, where 1600 m
       // is the longest trip.
       return IsJraCourse(r.JyoNum) && !IsJump(r) &&
              ((IsTurf(r) && r.RaceDistance <= 1600) || (IsDirt(r) && r.RaceDistance <= 1800)) && !IsGraded(r);
     },
     [](const RaceContext&, EntryValues& e) { e.ClassFigurePts = 0; }},
    {RuleKyoto2000SlowBack,
     [](const RaceContext& r) { return r.JyoNum == 8 && IsTurf(r) && r.RaceDistance == 2000 && Slow(r); }, nullptr},
    {RuleOpenFigureRise, [](const RaceContext& r) { return IsOpen(r); }, nullptr},
    {RuleOffJraNoSpeed, [](const RaceContext& r) { return r.JyoNum > 10; }, nullptr},
    {RuleFukushimaSprintRelief,
     [](const RaceContext& r) { return r.JyoNum == 3 && IsTurf(r) && r.RaceDistance == 1200 && r.JyokenNum < 999; },
     nullptr},
    {RuleJuvenileClassWinner,
     [](const RaceContext& r) { return IsJraCourse(r.JyoNum) && SyubetuIs(r, "11") && IsOpen(r); }, nullptr},
    {RuleNakayamaSprintAptitude, [](const RaceContext& r) { return r.JyoNum == 6 && r.RaceDistance == 1200; }, nullptr},
    {RuleSlowPaceCloser,
     [](const RaceContext& r) {
       // The rule has one more race condition that is left out here: at course 06 it needs at
       // least 2000 m, and elsewhere it excludes one named race. An 1800 m race at course 06 can
       // thus keep the step without any entry changing.
       return IsOpen(r) && !SameText(r.Params.GradeCD, "E") && IsTurf(r) && !r.FemaleOnlyRace && Slow(r) &&
              r.StarterCount > 9 && DistanceIn(r, 1800, 3599);
     },
     nullptr},
    {RuleSecondStartMaiden, [](const RaceContext& r) { return IsMaiden(r); }, nullptr},
    {RuleClassWinnerRest,
     [](const RaceContext& r) {
       // The date limit applies only to type 12, up to and including 531, so type 11 passes on any
       // date. Run count, last placing, distance change and first figure are checked per entry in
       // the rule.
       return (SyubetuIs(r, "11") || (SyubetuIs(r, "12") && r.RaceMonthDayNum <= 531)) &&
              ((IsTurf(r) && r.RaceDistance <= 2000) || (IsDirt(r) && r.RaceDistance <= 1700)) && r.JyokenNum == 5;
     },
     nullptr},
    {RuleSteeplechase, [](const RaceContext& r) { return IsJump(r); }, nullptr},
    {RuleDirtFromLocalTrack,
     [](const RaceContext& r) {
       return IsJraCourse(r.JyoNum) && IsDirt(r) && IsOpen(r) && !GradeEorL(r.Params.GradeCD);
     },
     nullptr},
    {RuleJuvenileUnbeaten,
     [](const RaceContext& r) {
       // The limit of 307 binds only type 12 races: 307 passes and 308 does not, while type 11 has
       // no date limit.
       return IsJraCourse(r.JyoNum) && IsOpen(r) &&
              (SyubetuIs(r, "11") || (SyubetuIs(r, "12") && r.RaceMonthDayNum <= 307)) && !GradeEorL(r.Params.GradeCD);
     },
     nullptr},
    {RuleHeavyTurfForward,
     [](const RaceContext& r) {
       // Courses 06, 07 and 08 are the ones between 1 and 10 that this leaves out, as the rule
       // does.
       const bool course = InRange(r.JyoNum, 1, 5) || r.JyoNum == 9 || r.JyoNum == 10;
       return course && IsOpen(r) && IsTurf(r) && OlderHorsesRace(r) && UseGoingCorrection &&
              HeavyGoing(r.Params.GoingText);
     },
     nullptr},
    {RuleTopGradeFigureGap,
     [](const RaceContext& r) {
       const std::string& grade = r.Params.GradeCD;
       return IsMainCourse(r.JyoNum) && IsOpen(r) && (SameText(grade, "A") || SameText(grade, "B")) &&
              (IsTurf(r) || IsDirt(r)) && r.RaceDistance <= 2000 && GoodGoing(r);
     },
     nullptr},
    {RuleNakayamaHeavyDirtBack,
     [](const RaceContext& r) {
       return UseGoingCorrection && r.JyoNum == 6 && IsDirt(r) && !r.FemaleOnlyRace && HeavyGoing(r.Params.GoingText);
     },
     nullptr},
    {RuleFigureDrop,
     [](const RaceContext& r) {
       // The distance comparison is strict, so a 1200 m race fails and has FigureDropPts zeroed by
       // the reset.
       return IsJraCourse(r.JyoNum) && IsTurf(r) && r.RaceDistance > 1200 && IsOpen(r) && !GradeEorL(r.Params.GradeCD);
     },
     [](const RaceContext&, EntryValues& e) { e.FigureDropPts = 0; }},
    {RuleCourseGradedRecord, [](const RaceContext& r) { return r.JyoNum > 10 && IsGraded(r); },
     [](const RaceContext&, EntryValues& e) { e.CourseGradedRecordPts = 0; }},
    {RuleOpenUnbeatenStep,
     [](const RaceContext& r) { return IsJraCourse(r.JyoNum) && IsOpen(r) && !GradeEorL(r.Params.GradeCD); }, nullptr},
    {RuleFairyStakesRunner,
     [](const RaceContext& r) { return IsJraCourse(r.JyoNum) && IsOpen(r) && !GradeEorL(r.Params.GradeCD); }, nullptr},
    {RuleDebutFavourite,
     [](const RaceContext& r) {
       // At least 14 starters and lowest odds of 1.7 or more are needed. At courses 08 and 09 only
       // dirt races are excluded; their turf races still pass.
       return UseOdds && IsMaiden(r) && r.StarterCount > 13 && r.MinOddsValue >= 1.7 &&
              !((r.JyoNum == 8 || r.JyoNum == 9) && IsDirt(r));
     },
     [](const RaceContext&, EntryValues& e) { e.DebutFavouriteFlag = 0; }},
    {RuleTopGradeBeaten,
     [](const RaceContext& r) { return IsJraCourse(r.JyoNum) && SameText(r.Params.GradeCD, "A") && !IsJump(r); },
     nullptr},
    {RuleStableRegion,
     [](const RaceContext& r) { return IsJraCourse(r.JyoNum) && !IsJump(r) && IsMaiden(r) && YoungHorsesRace(r); },
     [](const RaceContext&, EntryValues& e) { e.StableRegionPts = 0; }},
    {RuleGradedNoCategoryFigure,
     [](const RaceContext& r) {
       // The start date of 401 applies only to type 12; races for older horses pass all year.
       return IsJraCourse(r.JyoNum) && IsTurf(r) && IsGraded(r) &&
              ((SyubetuIs(r, "12") && r.RaceMonthDayNum >= 401) || OlderHorsesRace(r));
     },
     nullptr},
    {RuleOpenCategoryFigureBlend,
     [](const RaceContext& r) {
       return IsJraCourse(r.JyoNum) && !IsJump(r) && IsOpen(r) && !GradeEorL(r.Params.GradeCD);
     },
     nullptr},
    {RuleNiigataStraightRepeat,
     [](const RaceContext& r) { return r.JyoNum == 4 && IsTurf(r) && r.RaceDistance == 1000 && IsOpen(r); }, nullptr},
    {RuleNiigataInnerSlowBack,
     [](const RaceContext& r) {
       return r.JyoNum == 4 && IsTurf(r) && r.RaceCourseSide.empty() && OlderHorsesRace(r) && Slow(r);
     },
     nullptr},
    {RuleLocalDirtUnbeaten, [](const RaceContext& r) { return IsJraCourse(r.JyoNum) && IsDirt(r) && r.JyokenNum == 5; },
     nullptr},
    {RuleOpenConsistent,
     [](const RaceContext& r) { return IsJraCourse(r.JyoNum) && !IsJump(r) && OlderHorsesRace(r) && IsOpen(r); },
     nullptr},
    {RuleOffJraDirtDistance, [](const RaceContext& r) { return r.JyoNum > 10 && IsDirt(r); }, nullptr},
    {RuleOffJraDirtFigure, [](const RaceContext& r) { return r.JyoNum > 10 && IsDirt(r); }, nullptr},
    {RuleOpenBeatenRepeat, [](const RaceContext& r) { return IsJraCourse(r.JyoNum) && !IsJump(r) && IsOpen(r); },
     nullptr},
    {RuleHyacinthRunner, [](const RaceContext& r) { return IsJraCourse(r.JyoNum) && IsDirt(r); }, nullptr},
    {RuleMaidenShortTrip,
     [](const RaceContext& r) {
       // The 1400 m limit in effect holds for turf only, because dirt must also meet 1300 m: a
       // 1400 m dirt race passes the first comparison and fails the second.
       return IsJraCourse(r.JyoNum) && !IsJump(r) && IsMaiden(r) && r.RaceDistance <= 1400 &&
              (IsTurf(r) || (IsDirt(r) && r.RaceDistance <= 1300));
     },
     nullptr},
    {RuleNewcomerWeight,
     [](const RaceContext& r) {
       return IsNewcomer(r) && r.JyoNum != 1 && r.JyoNum != 5 && r.JyoNum != 10 &&
              ((IsTurf(r) && r.RaceDistance >= 1800) || (IsDirt(r) && r.RaceDistance >= 1400));
     },
     [](const RaceContext&, EntryValues& e) { e.NewcomerFutanPts = 0; }},
    {RuleChukyoTurfBackRelief,
     [](const RaceContext& r) { return r.JyoNum == 7 && IsTurf(r) && r.RaceDistance <= 1800 && r.RaceYearNum > 2010; },
     nullptr},
    {RuleClassRiseBeaten, [](const RaceContext& r) { return IsJraCourse(r.JyoNum) && !IsJump(r) && IsOpen(r); },
     nullptr},
    {RuleCoursePlacings,
     [](const RaceContext& r) {
       // Weight code 1 is excluded here, whereas the light-weight handicap row requires it, so no
       // race passes both tests.
       return IsJraCourse(r.JyoNum) && IsOpen(r) && !SameText(r.Params.GradeCD, "E") && !IsJump(r) &&
              !SameText(r.Params.JyuryoCD, "1");
     },
     [](const RaceContext&, EntryValues& e) { e.CoursePlacingsPts = 0; }},
    {RuleOlderMare,
     [](const RaceContext& r) {
       // Course 04 is left out on every surface, but course 05 only on dirt.
       return !IsJump(r) && InRange(r.JyokenNum, 1, 700) && r.JyoNum != 4 && !(r.JyoNum == 5 && IsDirt(r));
     },
     nullptr},
    {RuleCourseWindowFigureBlend,
     [](const RaceContext& r) {
       return InRange(r.JyokenNum, 1, 703) && !IsJump(r) && r.RaceDistance < 1800 &&
              !(r.LocalTrack && SyubetuIs(r, "14")) && r.JyoNum != 7;
     },
     nullptr},
    {RuleBodyWeightSwing, [](const RaceContext& r) { return UseBodyWeight && IsJraCourse(r.JyoNum); }, nullptr},
    {RuleRecentFigureSpread,
     [](const RaceContext& r) {
       // As dates are month times 100 plus day, above 500 means from 501 on; the last April date,
       // 430, fails.
       return IsJraCourse(r.JyoNum) && !IsJump(r) && InRange(r.JyokenNum, 1, 700) && r.RaceMonthDayNum > 500;
     },
     nullptr},
    {RuleSecondStartRise, [](const RaceContext& r) { return IsMaiden(r) && !IsJump(r) && !r.FemaleOnlyRace; }, nullptr},
    {RuleKyotoTurfSlowCloser,
     [](const RaceContext& r) {
       // The rule also excludes one race by name, which is not tested here; that race keeps the
       // step and the rule leaves its entries alone.
       return r.JyoNum == 8 && IsTurf(r) && !IsMaiden(r) && DistanceIn(r, 1400, 2000) && r.RaceDistance != 1800 &&
              IsOneOf(r.PaceClass, kPaceLS, kPaceS, kPaceSS);
     },
     nullptr},
    {RuleSurfaceDistanceDrop,
     [](const RaceContext& r) {
       return IsJraCourse(r.JyoNum) && !IsJump(r) && InRange(r.JyokenNum, 1, 700) && OlderHorsesRace(r);
     },
     [](const RaceContext&, EntryValues& e) { e.SurfaceDistanceDropPts = 0; }},
    {RuleWinterJuvenileRace,
     [](const RaceContext& r) {
       return (r.JyoNum == 5 || r.JyoNum == 6) && IsTurf(r) && SyubetuIs(r, "12") && r.JyokenNum == 5;
     },
     nullptr},
    {RuleYoungDirtMaidenBack,
     [](const RaceContext& r) {
       return YoungHorsesRace(r) && IsMaiden(r) && IsDirt(r) &&
              (r.JyoNum == 4 || r.JyoNum == 5 || r.JyoNum == 6 || r.JyoNum == 10);
     },
     nullptr},
    {RuleLowClassBeatenRest,
     [](const RaceContext& r) {
       // Matches the rule's race conditions, including the one excluded course text. Surface,
       // class change, age and rest days are left to the rule because they depend on the entry.
       return InRange(r.JyokenNum, 1, 5) && r.RaceDistance > 1000 && !SameText(r.Params.CourseText, "ダ2500"_sjv);
     },
     nullptr},
    {RuleMaidenRepeatedDefeat, [](const RaceContext& r) { return IsMaiden(r) && !IsJump(r); }, nullptr},
    {RuleDirt1400Sprinter,
     [](const RaceContext& r) {
       return IsJraCourse(r.JyoNum) && IsDirt(r) && r.RaceDistance == 1400 && GoodGoing(r) && r.JyoNum != 7 &&
              (InRange(r.JyokenNum, 1, 10) || IsMaiden(r));
     },
     nullptr},
    {RuleSteeplechaseFigureGap, [](const RaceContext& r) { return IsJump(r) && IsOpen(r); }, nullptr},
    {RuleMaidenNeverPlaced,
     [](const RaceContext& r) {
       // Courses 01 and 02 are out altogether, while courses 06 and 10 lose only their dirt races.
       return !IsJump(r) && IsMaiden(r) && r.JyoNum != 1 && r.JyoNum != 2 &&
              !(IsDirt(r) && (r.JyoNum == 6 || r.JyoNum == 10));
     },
     nullptr},
};
// A row dropped or added by accident stops the build here; a deliberate change has to update this
// number together with the plan's capacity.
static_assert(std::size(kRules) == 94, "the second group has 94 rules");
// Each row adds at most one step to a plan, so equal sizes guarantee that PlanSecondGroup cannot
// write past the end of the steps array.
static_assert(std::size(kRules) == std::tuple_size_v<decltype(SecondGroupPlan::steps)>);

}  // namespace

// Runs every row's rule without looking at its test or reset, leaving each rule to reject the race
// itself. It needs no plan, and its result is what a planned run has to reproduce.
void EvaluateSecondGroup(const RaceContext& race, EntryValues& e) {
  for (const SecondRule& row : kRules) row.rule(race, e);
}

// Evaluates each row's test once for the race and packs the remaining steps together in table
// order, which keeps the dependencies between rules intact. The tests also read options such as
// UseOdds and UseBodyWeight, so a plan holds only for this race and for the option values at the
// time it is built.
SecondGroupPlan PlanSecondGroup(const RaceContext& race) {
  SecondGroupPlan plan;
  for (const SecondRule& row : kRules) {
    // The null check comes first, so a row without a test takes its rule and no null pointer is
    // called. A failed test selects the reset, which may itself be null.
    const Step step = row.fits == nullptr || row.fits(race) ? row.rule : row.reset;
    // Null steps are dropped here, so the planned run can call its entries unchecked. The count
    // advances only for a stored step, which leaves no gaps.
    if (step != nullptr) plan.steps[plan.count++] = step;
  }
  return plan;
}

// Gives the step a plan would hold for one rule, found by comparing function pointers. The result
// can be null and must be checked before a call: RuleLocalTrackBackRunner at course 05 fails its
// test and has no reset. RuleMaidenFavourite outside maiden races instead yields the step that
// zeroes its term.
SecondGroupStep PlannedStepOf(const RaceContext& race, SecondGroupStep rule) {
  for (const SecondRule& row : kRules)
    if (row.rule == rule) return row.fits == nullptr || row.fits(race) ? row.rule : row.reset;
  // A function that is not in the table comes back unchanged, as if it fitted every race.
  return rule;
}

// Applies a prepared plan to one entry; the plan is only read, so it can serve every entry of the
// race. It must have been built from this same race, since a step left out for another race would
// be missing without any sign. The kept rules still make all their own tests, so steps kept by a
// wide row test do no harm.
void EvaluateSecondGroup(const RaceContext& race, const SecondGroupPlan& plan, EntryValues& e) {
  for (int i = 0; i < plan.count; ++i) plan.steps[i](race, e);
}

}  // namespace kelto
