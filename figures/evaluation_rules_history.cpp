// Going, odds and race-history terms: the last rules of the first group. They score heavy going against the
// running position, first-time starters by their odds, the horse's last race and record by race type and
// season, and end with corrections of earlier values.
#include <cstdlib>

#include "figures/compute_options.h"
#include "figures/evaluation_rules.h"
#include "figures/evaluation_sources.h"
#include "store/code_tables.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::evalx;

namespace {

bool Won(const EntryValues& e) { return e.LastRunPlace == 1; }
// A LastRunPlace of 0 counts as neither won nor placed, so a horse without a recorded place passes
// no test built on these helpers.
bool Placed(const EntryValues& e) { return InRange(e.LastRunPlace, 1, 3); }
bool SameSurfaceAsLast(const RaceContext& r, const EntryValues& e) { return SameText(e.LastRunSurface, r.RaceSurface); }

}  // namespace

// 1. Heavy going against the running position.
void RuleHeavyGoing(const RaceContext& r, EntryValues& e) {
  e.PositionF = e.Position;  // PositionText as read when the entry was unpacked
  e.HeavyGoingPts = 0;
  // The term is already 0 here, so every early return below means no penalty rather than a value
  // left from before.
  if (!UseGoingCorrection || r.OffJra || SameText(r.RaceSurface, kJump)) return;
  const std::string& going = r.Params.GoingText;
  const double p = e.PositionF;
  if (IsTurf(r)) {
    // Turf counts only in races with code 999, on going softer than good and at a slow pace. All
    // three must hold.
    if (r.JyokenNum != 999 || !IsOneOf(going, kGoingYielding, kGoingSoft, kGoingHeavy) ||
        !IsOneOf(r.PaceClass, kPaceS, kPaceSS))
      return;
    if (r.JyoNum == 4 || r.JyoNum == 5 || r.JyoNum == 8 || r.JyoNum == 9) return;
    if (p >= 10) e.HeavyGoingPts = -3;
    return;
  }
  if (!IsDirt(r) || !HeavyGoing(going)) return;
  switch (r.JyoNum) {
    case 5:
      // At this course 1600 is judged from position 7 and longer races from 9; shorter races get
      // no term.
      if (r.RaceDistance == 1600) {
        if (p >= 7) e.HeavyGoingPts = -2;
      } else if (r.RaceDistance > 1600 && p >= 9) {
        e.HeavyGoingPts = -2;
        // A slower early pace than the average deepens the penalty and a faster one softens it. An
        // average of 352 against 360 gives -8 / 4 = -2, so -4 in total; against 344 it gives +2
        // and cancels the penalty. The cast keeps the fraction for rounding.
        if (r.PaceAvg3FValue > 0 && e.EarlyPace > 0)
          e.HeavyGoingPts += RoundOff((static_cast<double>(r.PaceAvg3FValue) - e.EarlyPace) / 4);
      }
      break;
    case 8:
      if (p >= 7) e.HeavyGoingPts = -2;
      break;
    // Listed only to keep this course out of the default branch, which would penalise it.
    case 9: break;
    default:
      // The stricter test has to come first, since position 9 would also pass the test for 7.
      if (p >= 9) e.HeavyGoingPts = -3;
      else if (p >= 7) e.HeavyGoingPts = -2;
      break;
  }
}

// 2. Mid-priced dirt runners without an early-pace record at the main courses.
void RuleOddsRange(const RaceContext& r, EntryValues& e) {
  e.OddsRangePts = 0;
  // An EarlyPace of 0 stands for no record. Runs between 1200 and 1600 admit races from 1100 to
  // 1600. AptitudePts is read but not set in these rules, so it must hold its value before they
  // start.
  if (UseOdds && e.Odds >= 10 && e.Odds <= 105 && IsDirt(r) && e.EarlyPace == 0 &&
      (r.JyoNum == 5 || r.JyoNum == 6 || r.JyoNum == 8 || r.JyoNum == 9) &&
      InRange(r.RaceDistance, e.MinDistance - 100, e.MaxDistance) && !SameText(r.Params.GradeCD, "A") &&
      e.AptitudePts >= 0)
    e.OddsRangePts = 2;
}

// 3. A first-time starter in a maiden race is judged by its odds.
void RuleDebutOdds(const RaceContext& r, EntryValues& e) {
  if (!UseOdds || r.JyokenNum != 703 || e.PastRunCount != 0 || e.Odds < 1 || e.Odds > 12) {
    // Check DebutOddsMode before using DebutOddsFigure, since the figure is not cleared here.
    e.DebutOddsMode = false;
    return;  // DebutOddsFigure keeps what it held
  }
  e.DebutOddsMode = true;
  int b;
  // Race type "11" is tested before the season, so its base is 78 on any date. For other types the
  // base depends on the month and day, with 73 for all dates outside the two ranges.
  if (SameText(r.Params.SyubetuCD, "11")) b = 78;
  else if (InRange(r.RaceMonthDayNum, 101, 430)) b = 80;
  else if (InRange(r.RaceMonthDayNum, 501, 607)) b = 75;
  else b = 73;
  // Shorter odds give a higher figure. Odds of 4 with base 80 give 80 - 2 = 78; the same odds with
  // base 73 give 71.
  e.DebutOddsFigure = RoundOff(b - e.Odds / 2);
}

// 4. Distance aptitude in G1 races.
void RuleDistanceAptitudeMark(const RaceContext& r, EntryValues& e) {
  const EvaluationParams& p = r.Params;
  // The source is asked only for grade "A"; other races get 0 without a lookup.
  e.DistanceAptitudeMark = SameText(p.GradeCD, "A")
                               ? CurrentEvaluationSources().horse_distance_aptitude(
                                     p.Year, p.MonthDay, p.JyoCD, p.RaceNum, p.CourseText, e.KettoNum, p.GradeCD)
                               : 0;
}

// 5. The straight 1000 m turf course of JyoCD "04".
void RuleStraightSprint(const RaceContext& r, EntryValues& e) {
  if (r.JyoNum != 4 || !IsTurf(r) || r.RaceDistance != 1000) return;
  // 5.1 The comparison is with 34.5 itself, not 345 tenths, so every recorded early pace passes it.
  if (IsOpen(r) && e.EarlyPace > 0 && e.Position > 0 && e.Position <= 8 && e.EarlyPace > 34.5 && e.Umaban < 10)
    e.CoursePositionPts -= 3;
  // 5.2
  if (InRange(r.JyokenNum, 11, 16) || r.JyokenNum == 703) return;
  // Races that left on the line above keep the WeightChange and SameKindLast they had, so those
  // two fields are fresh only for the races that get this far.
  e.WeightChange = std::abs(e.TodayBodyWeight - e.LastRunBodyWeight);
  // Open races take PaceFigure without any further test, even when it is missing. This undoes the
  // blending done by the base rules.
  if (IsOpen(r)) {
    e.MainFigure = e.PaceFigure;
    return;
  }
  // A last run on dirt counts only if the horse finished within 5; a last run on turf counts at
  // any difference, and race type "12" needs neither.
  e.SameKindLast = SameText(r.Params.SyubetuCD, "12") || SameText(e.LastRunSurface, kTurf) ||
                   (SameText(e.LastRunSurface, kDirt) && e.LastRunTimeDiff <= 5);
  // BodyWeightPts must still be free of a penalty, so this rule relies on running before
  // RuleLightGradedRunner. A change in weight of up to 8 is accepted for females and up to 10 for
  // others.
  if (e.SameKindLast && e.BodyWeightPts == 0 && e.WeightChange <= (IsFemale(e) ? 8 : 10)) {
    // As in 5.1, 35.5 is compared as it stands against tenths of a second.
    if (e.Umaban >= 10 || (e.EarlyPace > 0 && e.EarlyPace < 35.5)) e.MainFigure = e.PaceFigure;
  }
}

// 6. A step up into open company over a middle distance.
void RuleOpenStep(const RaceContext& r, EntryValues& e) {
  e.OpenStepPts = 0;
  // Set before the return below, so the band is stored for every race and not only for the open
  // ones.
  e.MidDistanceBand = IsTurf(r) ? InRange(r.RaceDistance, 1400, 2400) : InRange(r.RaceDistance, 1400, 1900);
  if (r.OffJra || !IsOpen(r) || !e.MidDistanceBand) return;
  const EvaluationParams& p = r.Params;
  // True when the last race had a code below 999. Code 0, a last run without a class, is left out
  // as well as an open race.
  const bool last_in_class = InRange(e.LastRunJyokenCD, 1, 998);
  const bool graded = GradeAtoD(p.GradeCD);
  // This branch takes all female-only races of these types. One whose name matches neither text
  // below gets no points and does not fall through to the general tests.
  if ((SameText(p.SyubetuCD, "13") || SameText(p.SyubetuCD, "14")) && r.FemaleOnlyRace) {
    const std::string name = TrimSpaces(p.Ryakusyo6);
    if (SameText(name, "クイーンＳ"_sjv)) {
      if (last_in_class && !SameText(e.LastRunPlaceText, "01")) e.OpenStepPts = -3;
    } else if (SameText(name, "中山牝馬Ｓ"_sjv)) {
      if (last_in_class && e.LastRunTimeDiff < -3) e.OpenStepPts = -3;
    }
  } else if (SameText(p.SyubetuCD, "13") || SameText(p.SyubetuCD, "14")) {
    // Here the last race was open or had no code. Only a grade "A" race counts, after a defeat by
    // more than 4 on the same surface and within 200 of today's distance.
    if (!last_in_class) {
      if (SameText(p.GradeCD, "A") && SameSurfaceAsLast(r, e) && std::abs(e.LastRunDistance - r.RaceDistance) <= 200 &&
          e.LastRunTimeDiff > 4)
        e.OpenStepPts = -3;
    } else if (!graded) {
      if (e.LastRunTimeDiff > 5) e.OpenStepPts = -3;
    } else if (SameText(p.JyuryoCD, "1")) {
      // In a graded race with JyuryoCD "1" the step up costs nothing from 601 to 831, June to
      // August in month-day form, and 3 points on all other days.
      if (r.RaceMonthDayNum < 601 || r.RaceMonthDayNum > 831) e.OpenStepPts = -3;
    } else if (e.LastRunJyoCD > 0) {
      e.OpenStepPts = -3;
    }
  } else if (SameText(p.SyubetuCD, "12") && graded) {
    // Applies from August on. A last race with a code from 11 to 16 is close enough to graded
    // company to escape the penalty.
    if (r.RaceMonthDayNum > 800 && last_in_class && (e.LastRunJyokenCD < 11 || e.LastRunJyokenCD > 16))
      e.OpenStepPts = -3;
  }
}

// 7. A three-year-old placed in its age group steps into races with older horses.
void RuleAgeStep(const RaceContext& r, EntryValues& e) {
  e.AgeStepPts = 0;
  const std::string& s = r.Params.SyubetuCD;
  // Any place from first to fifth is enough. The last race must have a code of 1 to 700, which
  // shuts out 701 to 703 and open races.
  if ((SameText(s, "13") || SameText(s, "14")) && InRange(r.JyokenNum, 1, 5) && e.Age2 == 3 &&
      SameText(e.LastRunSyubetuCD, "12") && InRange(e.LastRunJyokenCD, 1, 700) && InRange(e.LastRunPlace, 1, 5))
    e.AgeStepPts = 3;
}

// 8. A record of big defeats.
void RuleBigDefeat(const RaceContext& r, EntryValues& e) {
  e.BigDefeatPts = 0;
  e.BigDefeatPts2 = 0;
  if (r.OffJra || r.RaceDistance > 2000) return;
  const int j = r.JyokenNum;
  const auto give = [&](int a, int b) {
    e.BigDefeatPts = a;
    e.BigDefeatPts2 = b;
  };
  // Codes 1 to 15 also need the last run in the same class as today, while 16 to 700 do not. A
  // last place in the first three saves the horse in both. Code 703 needs no further test, and
  // codes 701, 702 and 999 get nothing.
  if (e.WorstPlace >= 11 && e.AvgPlaceX10 >= 80) {
    if (j == 703) give(-5, -2);
    else if (InRange(j, 1, 15)) {
      if (e.PlaceCount >= 2 && e.LastRunJyokenCD == j && e.LastRunPlace > 3) give(-5, -2);
    } else if (InRange(j, 16, 700)) {
      if (e.PlaceCount >= 2 && e.LastRunPlace > 3) give(-5, -2);
    }
  } else if (j == 703 && e.SameDistWorstPlace >= 13 && e.PastRunCount >= 4) {
    // Only the first value is milder at a local track; the second is -2 either way.
    if (r.LocalTrack) give(-2, -2);
    else give(-3, -2);
  }
}

// 9. MainFigure well above the horse's best figure of its category.
void RuleCol35Gap(const RaceContext& r, EntryValues& e) {
  e.Col35GapPts = 0;
  // The lower edge of 1001 leaves out turf races over exactly 1000, while other surfaces include
  // them.
  e.StepDistLow = IsTurf(r) ? 1001 : 1000;
  e.StepDistHigh = IsTurf(r) ? 2200 : 2100;
  const std::string& s = r.Params.SyubetuCD;
  if (!InRange(r.RaceDistance, e.StepDistLow, e.StepDistHigh) || SameText(r.Params.JyuryoCD, "1") ||
      !(SameText(s, "13") || SameText(s, "14")) || !Present(e.Col35Fig1))
    return;
  // Uses MainFigure as it stands now, after the base rules and a possible swap in
  // RuleStraightSprint. Later changes to MainFigure do not alter this term.
  const int gap = e.MainFigure - e.Col35Fig1;
  if (IsOpen(r)) {
    // The penalty grows with the gap: 80 against 73 gives -7 / 2 = -3. A gap of 5 or less costs
    // nothing, and female-only open races are exempt.
    if (!r.FemaleOnlyRace && gap > 5) e.Col35GapPts = (e.Col35Fig1 - e.MainFigure) / 2;  // truncated
  } else if (InRange(r.JyokenNum, 1, 700)) {
    if (gap > 7) e.Col35GapPts = -3;
  }
}

// 10. No good placing in the latest graded runs.
void RuleGradedPlacing(const RaceContext& r, EntryValues& e) {
  e.GradedPlacingPts = 0;
  if (r.OffJra) return;
  const int g[4] = {e.GradedPlace1, e.GradedPlace2, e.GradedPlace3, e.GradedPlace4};
  // True only if none of the four places is better than v. Places 6, 8, 12 and 9 pass for 6 and
  // fail for 10. A single 0 among them also fails, so it prevents the penalty.
  const auto all_at_least = [&](int v) {
    for (int x : g)
      if (x < v) return false;
    return true;
  };
  if (SameText(r.Params.GradeCD, "A") && all_at_least(6)) e.GradedPlacingPts = -5;
  else if (SameText(r.Params.GradeCD, "B") && all_at_least(10)) e.GradedPlacingPts = -5;
}

// 11. A light runner in a graded race without a graded place.
void RuleLightGradedRunner(const RaceContext& r, EntryValues& e) {
  // A weight of 0 or less is treated as unknown and ends the rule; otherwise it would pass every
  // "below" test and be punished as light.
  if (!UseBodyWeight || r.OffJra || !GradeAtoD(r.Params.GradeCD) || e.TodayBodyWeight <= 0) return;
  // Females and runners in race type "11" are light below 420, all others below 430.
  const bool light =
      IsFemale(e) ? e.TodayBodyWeight < 420 : e.TodayBodyWeight < (SameText(r.Params.SyubetuCD, "11") ? 420 : 430);
  // Replaces whatever BodyWeightPts held instead of adding to it. A BestGradedPlace of 0 is
  // outside 1 to 3 and so does not protect the horse.
  if (light && !InRange(e.BestGradedPlace, 1, 3)) e.BodyWeightPts = -10;
}

// 12. No figure in a G1 race.
void RuleNoFigureG1(const RaceContext& r, EntryValues& e) {
  e.NoFigureG1Pts = (SameText(r.Params.GradeCD, "A") && e.MainFigure == -150) ? -5 : 0;
}

// 13. The same trip again after a good run, and a young favourite's second run.
void RuleSameTripRepeat(const RaceContext& r, EntryValues& e) {
  e.SameTripRepeatPts = 0;
  e.SecondRunFavouritePts = 0;
  // The same distance and surface are required for both terms, so the favourite's term below is
  // also lost on a change of trip.
  if (r.RaceDistance != e.LastRunDistance || !SameSurfaceAsLast(r, e) || r.RaceDistance > 2200) return;
  const std::string& grade = r.Params.GradeCD;
  const bool last_graded = GradeAtoD(e.LastRunGradeCD);
  const bool open_win = e.LastRunJyokenCD == 999 && Won(e) && e.LastRunTimeDiff < -2;
  if (GradeBtoD(grade)) {
    // After a graded race a place in the first three is enough; after an ungraded one it takes an
    // open win by more than 2. For grade "A" the placed horse must also have finished within 3.
    if (last_graded ? Placed(e) : open_win) e.SameTripRepeatPts = 2;
  } else if (SameText(grade, "A")) {
    if (last_graded ? (Placed(e) && e.LastRunTimeDiff <= 3) : open_win) e.SameTripRepeatPts = 2;
  }
  const std::string& s = r.Params.SyubetuCD;
  if ((SameText(s, "11") || SameText(s, "12")) && e.PastRunCount == 1 && e.Odds > 0 && e.Odds < 8) {
    if (IsMaiden(r)) {
      if (Placed(e) && e.LastRunTimeDiff <= 2) e.SecondRunFavouritePts = 5;
    } else if (Won(e)) {
      // A win at one of these five courses needs a margin above 1, elsewhere above 3. A difference
      // of -2 therefore earns 4 points after "05" and none after another course.
      const bool main_course = IsOneOf(e.LastRunJyoCDText, "04", "05", "06", "08", "09");
      if (main_course ? e.LastRunTimeDiff < -1 : e.LastRunTimeDiff < -3) e.SecondRunFavouritePts = 4;
    }
  }
}

// 14. Progress of 2- and 3-year-olds in graded races.
void RuleYoungProgress(const RaceContext& r, EntryValues& e) {
  e.ProgressPts = 0;
  const std::string& s = r.Params.SyubetuCD;
  if (!(SameText(s, "11") || SameText(s, "12")) || !GradeAtoD(r.Params.GradeCD)) return;
  if (SameText(s, "11")) {
    // The class asked of the last win changes with the date: code 701 up to 910, codes 1 to 700
    // from 911.
    const bool class_ok = (r.RaceMonthDayNum <= 910 && e.LastRunJyokenCD == 701) ||
                          (r.RaceMonthDayNum >= 911 && InRange(e.LastRunJyokenCD, 1, 700));
    if (SameSurfaceAsLast(r, e) && std::abs(e.LastRunDistance - r.RaceDistance) <= 200 && Won(e) &&
        e.LastRunTimeDiff < -1 && class_ok)
      e.ProgressPts = 3;
  } else {
    // The upper limit of 229 takes in a leap day.
    if ((e.LastRunJyokenCD == 701 || e.LastRunJyokenCD == 703) && SameSurfaceAsLast(r, e) &&
        InRange(r.RaceMonthDayNum, 101, 229) && Won(e)) {
      // The margin is tested first, so a win by more than 1 gives 3 whatever the record. A
      // narrower win needs at least two starts and a ratio above 0.6, and then gives 4.
      if (e.LastRunTimeDiff < -1) e.ProgressPts = 3;
      else if (e.DistStarts >= 2 && e.DistTop2Ratio > 0.6) e.ProgressPts = 4;
    }
  }
}

// 15. A maiden on dirt without a figure gets one from its odds and pace figure.
void RuleDebutFigureFromOdds(const RaceContext& r, EntryValues& e) {
  // Shorter odds add more: odds of 4.7 give 10.3, cut to 10, on top of PaceFigure, so 60 becomes
  // 70. The cast comes before the addition. A horse that already has a MainFigure is left alone.
  if (UseOdds && IsMaiden(r) && IsDirt(r) && e.MainFigure == -150 && Present(e.PaceFigure) && Placed(e) &&
      e.Odds >= 1 && e.Odds <= 10 && e.LastRunTimeDiff <= 5)
    e.MainFigure = static_cast<int>(15 - e.Odds) + e.PaceFigure;
}

// 16. No figure in an open turf race away from the local tracks.
void RuleNoFigureTurf(const RaceContext& r, EntryValues& e) {
  // A G1 race can meet this test and RuleNoFigureG1 together; the two penalties sit in separate
  // fields. RuleJuvenileForm reads this field, so it must run later.
  e.NoFigureTurfPts = (!r.LocalTrack && IsOpen(r) && IsTurf(r) && e.MainFigure == -150) ? -5 : 0;
}

// 17. A light-weighted winner of the class below in a graded handicap.
void RuleHandicapUpgrade(const RaceContext& r, EntryValues& e) {
  // Only a last race with code 10 counts, and both weight limits, 48 and 53, are included.
  e.HandicapUpgradePts =
      (IsOpen(r) && SameText(r.Params.JyuryoCD, "1") && GradeBtoD(r.Params.GradeCD) && SameSurfaceAsLast(r, e) &&
       Won(e) && e.LastRunJyokenCD == 10 && e.FutanKg >= 48 && e.FutanKg <= 53)
          ? 8
          : 0;
}

// 18. Progress of older horses and of 3-year-olds by their record at the distance; replaces rule 14's value
// only where a line applies.
void RuleOlderProgress(const RaceContext& r, EntryValues& e) {
  const std::string& s = r.Params.SyubetuCD;
  const std::string& grade = r.Params.GradeCD;
  const int j = r.JyokenNum;
  if (SameText(s, "13") || SameText(s, "14")) {
    if (!GradeAtoD(grade)) {
      // The required ratios change with the class, and every line asks for a minimum of starts so
      // that one good run cannot decide. Ratios of 0.5 and 0.75 from 4 starts give 3 points here,
      // but fail for code 999, which needs 5 starts and more than 0.5.
      if (InRange(j, 11, 16)) {
        if (e.DistTop2Ratio >= 0.5 && e.DistTop3Ratio >= 0.65 && e.DistStarts >= 3) e.ProgressPts = 3;
      } else if (InRange(j, 6, 10)) {
        if (e.DistTop2Ratio >= 0.45 && e.DistTop3Ratio >= 0.55 && e.DistStarts >= 3) e.ProgressPts = 3;
      } else if (InRange(j, 2, 5)) {
        if (e.DistTop3Ratio >= 0.55 && e.DistStarts >= 3) e.ProgressPts = 2;
      } else if (j == 999) {
        if (e.DistTop2Ratio > 0.5 && e.DistTop3Ratio > 0.7 && e.DistStarts >= 5) e.ProgressPts = 3;
      }
    } else if (e.LastRunJyokenCD == 999 && InRange(e.LastRunPlace, 1, 5) && e.DistTop3Ratio > 0.7 &&
               e.DistStarts >= 3) {
      // With UseBodyWeight off the weight is not asked for. With it on, both weights must be known
      // and differ by less than 10; an unknown weight means no points.
      if (!UseBodyWeight || (e.TodayBodyWeight > 0 && e.LastRunBodyWeight > 0 &&
                             std::abs(e.TodayBodyWeight - e.LastRunBodyWeight) < 10))
        e.ProgressPts = 2;
    }
  } else if (SameText(s, "12")) {
    if (InRange(j, 2, 5)) {
      if (e.DistTop3Ratio >= 0.5 && e.DistStarts >= 3) e.ProgressPts = 2;
    } else if (j == 999 && !SameText(grade, "A") && e.DistTop2Ratio >= 0.5 && e.DistTop3Ratio >= 0.6 &&
               e.DistStarts >= 3) {
      // After the ratios a place in the first three is needed in both branches. Outside grade "E"
      // the last race must also not have been in codes 1 to 9 or 701 to 703; code 10 or 999
      // passes.
      if (SameText(grade, "E")) {
        if (Placed(e)) e.ProgressPts = 3;
      } else if (Placed(e) && !InRange(e.LastRunJyokenCD, 1, 9) && !InRange(e.LastRunJyokenCD, 701, 703)) {
        e.ProgressPts = 3;
      }
    }
  }
}

// 19. Form of a 3-year-old coming from a 2-year-old open race, early in the year.
void RuleJuvenileForm(const RaceContext& r, EntryValues& e) {
  e.JuvenileFormPts = 0;
  e.JuvenileFormWeightPts = 0;
  // The season runs from 101 to 331, the first three months. Outside it both terms stay 0.
  if (!SameText(r.Params.SyubetuCD, "12") || !InRange(r.RaceMonthDayNum, 101, 331) ||
      !SameText(e.LastRunSyubetuCD, "11") || e.LastRunJyokenCD != 999)
    return;
  const bool figure_test = e.LastRunFigure > (r.FemaleOnlyRace ? 88 : 89);
  // Both weights must be known, and today's may equal the lowest recorded one but not fall below
  // it.
  const bool weight_kept = e.TodayBodyWeight > 0 && e.MinBodyWeight > 0 && e.TodayBodyWeight >= e.MinBodyWeight;
  const std::string& grade = r.Params.GradeCD;
  if (IsOpen(r) && GradeBtoD(grade)) {
    // A horse already penalised for a missing turf figure gets no bonus, and neither does one
    // whose last figure reaches the highest Fig8 of the race.
    if (e.NoFigureTurfPts != 0 || e.LastRunFigure >= r.MaxFig8) return;
    if (GradeAtoD(e.LastRunGradeCD)) {
      // A second or third place within 5 is enough by itself, as is the figure test at any place.
      // A winner is not in the range 2 to 3 and so needs the figure.
      if ((InRange(e.LastRunPlace, 2, 3) && e.LastRunTimeDiff <= 5) || figure_test) e.JuvenileFormPts = 4;
    } else if (GradeEorL(e.LastRunGradeCD)) {
      if (Placed(e) && figure_test) e.JuvenileFormPts = 4;
    }
    // The weight term repeats the form points here, while the next branch gives a fixed 2.
    if (e.JuvenileFormPts > 0 && weight_kept) e.JuvenileFormWeightPts = e.JuvenileFormPts;
  } else if (IsOpen(r) && GradeEorL(grade)) {
    if (e.NoFigureTurfPts == 0 && e.LastRunTimeDiff <= 3) {
      // The lower the grade of the last race, the more points it brings: 1 for "B", 4 for "C" or
      // "D", 6 for "E". A last race of grade "A" brings none.
      if (SameText(e.LastRunGradeCD, "B")) e.JuvenileFormPts = 1;
      else if (SameText(e.LastRunGradeCD, "C") || SameText(e.LastRunGradeCD, "D")) e.JuvenileFormPts = 4;
      else if (SameText(e.LastRunGradeCD, "E")) e.JuvenileFormPts = 6;
    }
    if (!r.FemaleOnlyRace && !SameText(e.LastRunName, "ホープフルＳ"_sjv) && e.JuvenileFormPts > 0 && weight_kept)
      e.JuvenileFormWeightPts = 2;
  } else if (InRange(r.JyokenNum, 2, 5) && e.LastRunTimeDiff <= 5) {
    // This branch, for codes 2 to 5, gives form points only and leaves the weight term at 0.
    if (SameText(e.LastRunGradeCD, "C") || SameText(e.LastRunGradeCD, "D")) e.JuvenileFormPts = 2;
    else if (SameText(e.LastRunGradeCD, "E")) e.JuvenileFormPts = 4;
  }
}

// 20. Back runners at two courses.
void RuleBackRunner(const RaceContext& r, EntryValues& e) {
  // A penalty that is already there is kept. A value of 0 or above is replaced by -3, not lowered
  // by 3.
  if (e.CoursePositionPts < 0 || !IsTurf(r)) return;
  const int d = r.RaceDistance;
  const double p = e.Position;
  if (r.JyoNum == 9) {
    if ((d == 1200 && p >= 10) || (d == 1400 && p >= 11.5)) e.CoursePositionPts = -3;
  } else if (r.JyoNum == 8) {
    if ((d == 1200 && p >= 10) || (d == 2000 && p >= 11.5)) e.CoursePositionPts = -3;
  }
}

// 21. Course specials.
void RuleCourseSpecial(const RaceContext& r, EntryValues& e) {
  e.CourseSpecialPts = 0;
  if (!IsTurf(r)) return;
  const std::string& grade = r.Params.GradeCD;
  if (r.JyoNum == 5 && r.RaceDistance == 1600 && SameText(grade, "A") && !r.FemaleOnlyRace) {
    if (Present(e.Fig21a) && InRange(e.Fig21c - e.Fig21a, 0, 5)) e.CourseSpecialPts = 3;
  } else if (r.JyoNum == 8 && r.RaceDistance == 3200 && SameText(grade, "A")) {
    if (e.Position >= 8.5) e.CourseSpecialPts = -5;
  } else if (r.JyoNum == 8 && r.RaceDistance == 3000) {
    // Text without a number counts as 10, which fails the test below 8, so no penalty is given on
    // missing data.
    if (ReadReal(r.PacePositionText, 10) < 8 && e.Position >= 9.5) e.CourseSpecialPts = -5;
  }
}

// 22. At a slow pace a horse faster early than the field loses its position penalties.
void RuleSlowPaceRelief(const RaceContext& r, EntryValues& e) {
  if (!(InRange(r.JyokenNum, 1, 5) || r.JyokenNum == 703)) return;
  if (!(r.JyoNum == 4 || r.JyoNum == 5 || r.JyoNum == 8 || r.JyoNum == 9) || !IsTurf(r) || r.RaceDistance < 2000)
    return;
  if (!IsOneOf(r.PaceClass2, kPaceS, kPaceSS, kPaceLS)) return;
  // Reads the early pace again and overwrites the field. RuleHeavyGoing, RuleOddsRange and
  // RuleStraightSprint have already used the earlier value. A text that cannot be read gives 0,
  // which the next test rejects.
  e.EarlyPace = ReadInt(r.Values[7][e.Index], 0);
  if (e.EarlyPace > 0 && e.EarlyPace < r.PaceAvg3F) {
    // Only penalties are cleared; positive points stay. RuleBackRunner must come first: at JyoNum
    // 8 over 2000 it can set -3 for position 12, and this line takes it back for a horse with a
    // fast early pace.
    if (e.CoursePositionPts < 0) e.CoursePositionPts = 0;
    if (e.SlowPaceBackPts < 0) e.SlowPaceBackPts = 0;
  }
}

// 23. At a fast pace on dirt at JyoNum 6 a back runner loses its position penalty.
void RuleFastPaceRelief(const RaceContext& r, EntryValues& e) {
  // The rules of this group that lower CoursePositionPts work on turf only, so a penalty cleared
  // here was set before the group began.
  if (IsOpen(r) && IsDirt(r) && r.JyoNum == 6 && IsOneOf(r.PaceClass2, kPaceH, kPaceHH, kPaceLH, kPaceM) &&
      e.Position >= 8 && e.CoursePositionPts < 0)
    e.CoursePositionPts = 0;
}

// 24. In an open race a horse without a classed last run gets no rest or weight terms.
void RuleOpenWithoutLastRun(const RaceContext& r, EntryValues& e) {
  // Runs last so that it also wipes the -10 that RuleLightGradedRunner may have set.
  if (IsOpen(r) && e.LastRunJyokenCD == 0) {
    e.RestPts = 0;
    e.BodyWeightPts = 0;
  }
}

// Later rules read and correct what earlier ones wrote in the same entry, so the order is part of
// the result. Rule 18 keeps rule 14's points where it has none of its own, and rules 22 to 24 can
// only take back penalties or terms that are already set.
void EvaluateHistoryRules(const RaceContext& r, EntryValues& e) {
  RuleHeavyGoing(r, e);
  RuleOddsRange(r, e);
  RuleDebutOdds(r, e);
  RuleDistanceAptitudeMark(r, e);
  RuleStraightSprint(r, e);
  RuleOpenStep(r, e);
  RuleAgeStep(r, e);
  RuleBigDefeat(r, e);
  RuleCol35Gap(r, e);
  RuleGradedPlacing(r, e);
  RuleLightGradedRunner(r, e);
  RuleNoFigureG1(r, e);
  RuleSameTripRepeat(r, e);
  RuleYoungProgress(r, e);
  RuleDebutFigureFromOdds(r, e);
  RuleNoFigureTurf(r, e);
  RuleHandicapUpgrade(r, e);
  RuleOlderProgress(r, e);
  RuleJuvenileForm(r, e);
  RuleBackRunner(r, e);
  RuleCourseSpecial(r, e);
  RuleSlowPaceRelief(r, e);
  RuleFastPaceRelief(r, e);
  RuleOpenWithoutLastRun(r, e);
}

// ---- graded record at the course ------------------------------------------------------------------------

std::string GetGradedRecordAtCourse(std::string_view Year, std::string_view MonthDay, std::string_view JyoCD,
                                    std::string_view CourseText, std::string_view KettoNum) {
  // Year and month-day are joined into one number, so that a plain comparison puts races in order
  // of date. If the text cannot be read the key is 0, no race lies before it, and all counts stay
  // 0.
  std::string today;
  today.append(Year).append(MonthDay);
  const int key = ReadInt(today, 0);
  const std::string surface = TrimSpaces(Copy(CourseText, 1, 2));
  const EvaluationSources& src = CurrentEvaluationSources();
  const std::string index = src.horse_race_index(KettoNum);
  int counts[4] = {0, 0, 0, 0};
  // The index is a run of 10-character entries: four for the year, four for month and day, two for
  // the course. Positions count from 1.
  for (int pos = 1; pos <= static_cast<int>(index.size()); pos += 10) {
    const std::string entry = TrimSpaces(Copy(index, pos, 10));
    // Keeps only races at this course before today; a race on the same day is not counted. The
    // test uses the index alone, so runner lines are fetched only for entries that can matter.
    if (Copy(entry, 9, 2) != JyoCD || ReadInt(Copy(entry, 1, 8), 0) >= key) continue;
    const std::string line = src.find_runner_line_of_day(Copy(entry, 1, 4), Copy(entry, 5, 4), JyoCD, KettoNum);
    const std::string track_cd = TrimSpaces(src.runner_field(line, "TrackCD"));
    const std::string kyori = TrimSpaces(src.runner_field(line, "Kyori"));
    const std::string grade = TrimSpaces(src.runner_field(line, "GradeCD"));
    const std::string place = TrimSpaces(src.runner_field(line, "KakuteiJyuni"));
    // Grade "D" is not counted here, although other rules treat it as graded.
    if (!(SameText(grade, "A") || SameText(grade, "B") || SameText(grade, "C"))) continue;
    // Both sides are cut to the first two characters and trimmed, so races on the same surface
    // match whatever their distance.
    if (TrimSpaces(Copy(CourseKeyText(track_cd, kyori), 1, 2)) != surface) continue;
    // A place of 0, or one that cannot be read, adds to none of the four counts.
    const int p = ReadInt(place, 0);
    if (p == 1) ++counts[0];
    else if (p == 2) ++counts[1];
    else if (p == 3) ++counts[2];
    else if (p > 3) ++counts[3];
  }
  std::string out;
  // The result has a fixed layout of four fields, each 3 wide: wins, seconds, thirds and other
  // places. A horse without a matching race gets four zeros, not an empty text.
  for (int c : counts) out += PadRight(IntToStr(c), 3);
  return out;
}

}  // namespace kelto
