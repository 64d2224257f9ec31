// Second group of the race evaluation, rules 71 to 94: consistent open horses, local-track dirt horses,
// beaten horses repeating a trip, maidens over short trips, newcomers' weights, course placings, body-weight
// swings, second starts, drops on the surface and distance, and the last penalties of maidens and jumpers.
#include "figures/compute_options.h"
#include "figures/evaluation_rules_second.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::evalx;

// 71. An older horse that placed in its last three runs and does well at the course.
void RuleOpenConsistent(const RaceContext& r, EntryValues& e) {
  if (IsJraCourse(r.JyoNum) && !IsJump(r) && OlderHorsesRace(r) && IsOpen(r) && e.PlaceList2Item1 <= 2 &&
      e.PlaceList2Item2 <= 2 && e.PlaceList2Item3 <= 2 && e.CourseStarts > 2 && e.CourseTop2Ratio >= 0.7)
    e.JuvenileFormPts += 2;
}

// 72. Local-track dirt races: placed in an open race last time, or a trip far beyond the horse's runs.
void RuleOffJraDirtDistance(const RaceContext& r, EntryValues& e) {
  if (r.JyoNum <= 10 || !IsDirt(r)) return;
  if (r.RaceDistance - e.MaxDistance < 600) {
    if (SameSurface(r, e) && !GradeEorL(e.LastRunGradeCD) && (e.LastRunJyokenCD == 999 || e.LastRunJyokenCD == 0) &&
        InRange(e.LastRunPlace, 1, 3))
      e.JuvenileFormPts += 3;
  } else {
    e.JuvenileFormPts -= 3;
  }
}

// 73. Local-track dirt races: a course figure above the recent ones lifts the main figure.
void RuleOffJraDirtFigure(const RaceContext& r, EntryValues& e) {
  if (r.JyoNum <= 10 || !IsDirt(r) || !Present(e.Fig11) || !Present(e.Fig15) || !Present(e.Fig12) ||
      e.Fig12 < e.Fig15)
    return;
  const int v = e.Fig15 - e.LastFigureChange;
  if (e.LastRunFigure < v && Present(e.MainFigure) && v >= e.Fig11 && e.MainFigure < v) e.MainFigure = v;
}

// 74. A male beaten out of the first nine over the same trip, not stepping down, in an open race.
void RuleOpenBeatenRepeat(const RaceContext& r, EntryValues& e) {
  if (!IsJraCourse(r.JyoNum) || IsJump(r) || !IsOpen(r) || !SameSurface(r, e) || !SameDistance(r, e) ||
      e.ClassChange < 0 || e.LastRunPlace <= 9 || IsFemale(e))
    return;
  const bool applies = GradeEorL(r.Params.GradeCD) ? e.LastRunJyoCD == r.JyoNum
                                                   : e.LastRunJyokenCD == 999 && !GradeEorL(e.LastRunGradeCD);
  if (applies) {
    e.JuvenileFormWeightPts -= 3;
    e.JuvenileFormPts -= 3;
  }
}

// 75. The first two of the winter 3-year-old dirt race are rated too high by their form.
void RuleHyacinthRunner(const RaceContext& r, EntryValues& e) {
  using namespace kelto::literals;
  if (IsJraCourse(r.JyoNum) && IsDirt(r) && SameText(e.LastRunName, "ヒヤシンスＳ"_sjv) && e.LastRunPlace <= 2) {
    e.JuvenileFormWeightPts -= 2;
    e.JuvenileFormPts -= 2;
  }
}

// 76. A maiden that has only run shorter than today's sprint.
void RuleMaidenShortTrip(const RaceContext& r, EntryValues& e) {
  // A missing main figure stays missing (-150), which later rules test for.
  if (IsJraCourse(r.JyoNum) && !IsJump(r) && IsMaiden(r) && r.RaceDistance <= 1400 && e.PastRunCount > 0 &&
      Present(e.MainFigure) && e.MaxDistance < r.RaceDistance && (IsTurf(r) || (IsDirt(r) && r.RaceDistance <= 1300)))
    e.MainFigure += e.PastRunCount == 1 ? -18 : -3;
}

// 77. A colt carrying a full weight in a newcomer race over a longer trip.
void RuleNewcomerWeight(const RaceContext& r, EntryValues& e) {
  e.NewcomerFutanPts = 0;
  if (IsNewcomer(r) && r.JyoNum != 1 && r.JyoNum != 5 && r.JyoNum != 10 &&
      ((IsTurf(r) && r.RaceDistance >= 1800) || (IsDirt(r) && r.RaceDistance >= 1400)) && !IsFemale(e) &&
      e.FutanKg >= 54)
    e.NewcomerFutanPts = 6;
}

// 78. On the turf at course 07 from 2011 on, back runners keep no position penalty.
void RuleChukyoTurfBackRelief(const RaceContext& r, EntryValues& e) {
  if (r.JyoNum != 7 || !IsTurf(r) || r.RaceDistance > 1800 || r.RaceYearNum <= 2010 || e.Position < 8) return;
  if (e.CoursePositionPts < 0) e.CoursePositionPts = 0;
  if (e.RunningStylePts < 0 && r.RaceDistance >= 1400 && !SameText(r.PaceClass, kPaceS) &&
      !SameText(r.PaceClass, kPaceSS))
    e.RunningStylePts = 1;
}

// 79. Beaten in a class race last time and stepping up into an open race.
void RuleClassRiseBeaten(const RaceContext& r, EntryValues& e) {
  if (IsJraCourse(r.JyoNum) && !IsJump(r) && IsOpen(r) && e.ClassChange > 0 && SameSurface(r, e) && Within200(r, e) &&
      e.LastRunJyokenCD < 701 && e.LastRunPlace > 5) {
    e.JuvenileFormWeightPts -= 3;
    e.JuvenileFormPts -= 3;
  }
}

// 80. First or second in both of its last two runs at the course and distance.
void RuleCoursePlacings(const RaceContext& r, EntryValues& e) {
  e.CoursePlacingsPts = 0;
  const int a = e.PlaceList5Item1, b = e.PlaceList5Item2;
  if (IsJraCourse(r.JyoNum) && IsOpen(r) && !SameText(r.Params.GradeCD, "E") && !IsJump(r) &&
      !SameText(r.Params.JyuryoCD, "1") && e.CourseTop2Ratio >= 0.6 && e.CourseStarts > 2 && InRange(a, 1, 2) &&
      InRange(b, 1, 2) && (a == 1 || b == 1))
    e.CoursePlacingsPts = (a == 1 ? 4 : 2) + (b == 1 ? 4 : 2);
}

// 81. Older mares in the classes.
void RuleOlderMare(const RaceContext& r, EntryValues& e) {
  if (!IsJump(r) && InRange(r.JyokenNum, 1, 700) && r.JyoNum != 4 && !(r.JyoNum == 5 && IsDirt(r)) && e.Age2 > 5 &&
      IsFemale(e))
    e.SecondStartPts -= 3;
}

// 82. A horse never placed better than 8th at the course: a main figure far above its course figure is
// averaged with it.
void RuleCourseWindowFigureBlend(const RaceContext& r, EntryValues& e) {
  if (!InRange(r.JyokenNum, 1, 703) || IsJump(r) || r.RaceDistance >= 1800 || (r.LocalTrack && SyubetuIs(r, "14")) ||
      r.JyoNum == 7)
    return;
  int m = 99;
  for (int p : {e.PlaceList6Item1, e.PlaceList6Item2, e.PlaceList6Item3, e.PlaceList6Item4, e.PlaceList6Item5})
    if (p < m) m = p;
  if (!InRange(m, 8, 98) || !Present(e.Col35Fig10) || !Present(e.MainFigure) || e.MainFigure - e.Col35Fig10 <= 8)
    return;
  if (YoungHorsesRace(r) || e.PastRunCount > 3) e.MainFigure = AverageOf(e.MainFigure, e.Col35Fig10);
}

// 83. Big swings of body weight against the last run and the horse's own range.
void RuleBodyWeightSwing(const RaceContext& r, EntryValues& e) {
  if (!UseBodyWeight || !IsJraCourse(r.JyoNum) || e.TodayBodyWeight <= 0 || e.LastRunBodyWeight <= 0) return;
  e.WeightChange = e.TodayBodyWeight - e.LastRunBodyWeight;
  e.WeightVsMax = e.TodayBodyWeight - e.MaxBodyWeight;
  e.WeightVsMin = e.TodayBodyWeight - e.MinBodyWeight;
  if (e.Age2 > 3 && e.WeightChange > 15) {
    if (e.LastRunBodyWeight <= 440) {
      e.BodyWeightPts -= 5;
    } else if ((IsTurf(r) && e.WeightVsMax > 9) ||
               (!IsFemale(e) && e.WeightChange > 19 && e.WeightVsMax > 13) ||
               (IsFemale(e) && e.WeightChange > 15 && e.WeightVsMax > 9)) {
      e.BodyWeightPts -= 5;
    }
  }
  if (e.WeightChange < -19 && e.WeightVsMin < 0 && e.RestDays < 60) e.BodyWeightPts -= 5;
}

// 84. An older horse whose figures all came on today's surface and fell away from an isolated best.
void RuleRecentFigureSpread(const RaceContext& r, EntryValues& e) {
  if (IsJraCourse(r.JyoNum) && !IsJump(r) && InRange(r.JyokenNum, 1, 700) && e.Age2 != 3 && r.RaceMonthDayNum > 500 &&
      Present(e.Last3FigBest) && Present(e.Last3FigSecond) && e.PastRunCount > 2 && Present(e.AllFig1) &&
      Present(e.AllFig2) && Present(e.AllFig3) && e.AllFig1 == e.SurfaceFig1 &&
      e.AllFig2 == e.SurfaceFig2 && e.AllFig3 == e.SurfaceFig3 && e.AllFig2 - e.AllFig1 > 5 &&
      e.Last3FigBest - e.Last3FigSecond > 5)
    e.JuvenileFormWeightPts -= 5;
}

// 85. A maiden's second start after a promising debut, by season, race type and trip.
void RuleSecondStartRise(const RaceContext& r, EntryValues& e) {
  // Every case bounds the debut figure: without one there is no rise to expect.
  if (!IsMaiden(r) || IsJump(r) || r.FemaleOnlyRace || e.PastRunCount != 1 || !Present(e.AllFig1)) return;
  const int md = r.RaceMonthDayNum;
  const bool juvenile = SyubetuIs(r, "11");
  const bool same_trip = SameSurface(r, e) && SameDistance(r, e);
  const int fig = e.AllFig1;
  bool rise = false;
  if ((md < 501 || md > 831) && juvenile && r.RaceDistance < 1800) {
    if (!r.LocalTrack) {
      rise = same_trip && e.LastRunPlace <= 3 && fig < 65;
    } else if (e.LastRunJyoCD == r.JyoNum && same_trip) {
      rise = fig > 64 || (fig < 65 && e.LastRunPlace <= 3);
    }
  } else if ((md < 501 || md > 831) && juvenile && r.RaceDistance >= 1800 && IsTurf(r)) {
    rise = same_trip && (fig > 64 || (fig < 65 && e.LastRunPlace == 2));
  } else if (md < 501 && !juvenile && md <= 430) {
    rise = fig > 64 || (fig < 65 && e.LastRunPlace <= 3);
  } else if (InRange(md, 809, 831) && juvenile && IsTurf(r)) {
    rise = same_trip && e.LastRunPlace == 2 && (r.RaceDistance >= 1800 ? fig <= 65 : fig < 65);
  } else if (InRange(md, 501, 808) && juvenile && IsTurf(r)) {
    if (e.LastRunJyoCD != r.JyoNum || !same_trip) rise = fig > 63;
    else rise = fig < 65 && e.LastRunPlace <= 3;
  }
  if (rise) e.SecondStartPts += 10;
}

// 86. A closer without a fast finish at a slow pace on the turf at course 08.
void RuleKyotoTurfSlowCloser(const RaceContext& r, EntryValues& e) {
  using namespace kelto::literals;
  if (r.JyoNum == 8 && IsTurf(r) && !IsMaiden(r) && InRange(r.RaceDistance, 1400, 2000) && r.RaceDistance != 1800 &&
      IsOneOf(r.PaceClass, kPaceLS, kPaceS, kPaceSS) && e.BestLast3FSurface > 340 && e.PastRunCount > 1 &&
      !RaceNameContains(r, "秋華賞"_sjv))
    e.CoursePositionPts -= 3;
}

// 87. Two or three of the latest runs on today's surface and distance band well below the category figure.
void RuleSurfaceDistanceDrop(const RaceContext& r, EntryValues& e) {
  e.SurfaceDistanceDropPts = 0;
  if (!IsJraCourse(r.JyoNum) || IsJump(r) || !InRange(r.JyokenNum, 1, 700) || !OlderHorsesRace(r) ||
      e.PastRunCount <= 3)
    return;
  bool on = true;
  if (e.Age2 == 3 && SyubetuIs(r, "13")) on = false;
  if (e.Age2 == 4) {
    if (InRange(r.RaceMonthDayNum, 2, 400)) on = false;
    if (IsFemale(e)) on = true;
  }
  const int j = r.JyoNum;
  if (IsTurf(r) && (InRange(j, 4, 6) || j == 8 || j == 9)) on = false;
  if (IsDirt(r) && (j == 5 || j == 6 || j == 9 || j == 10)) on = false;
  const int step = (e.LastRunPlace == 1 ? 8 : 6) - (IsDirt(r) ? 2 : 0);
  if (!on || e.Col35Fig6 != -150 || e.Col35Fig7 != -150 || !Present(e.Col35Fig4)) return;
  int pairs = 0;
  // A run without a figure is no evidence of a drop (missing values meet no bounds).
  if (Present(e.AllFig1) && e.AllFig1 == e.SurfDistFig1 && e.Col35Fig4 - e.AllFig1 >= step) ++pairs;
  if (Present(e.AllFig2) && e.AllFig2 == e.SurfDistFig2 && e.Col35Fig4 - e.AllFig2 >= step) ++pairs;
  if (Present(e.AllFig3) && e.AllFig3 == e.SurfDistFig3 && e.Col35Fig4 - e.AllFig3 >= step) ++pairs;
  if (pairs >= 2) e.SurfaceDistanceDropPts = -2;
}

// 88. Runners of two winter 3-year-old turf races in a class race at courses 05 and 06.
void RuleWinterJuvenileRace(const RaceContext& r, EntryValues& e) {
  using namespace kelto::literals;
  if ((r.JyoNum == 5 || r.JyoNum == 6) && IsTurf(r) && SyubetuIs(r, "12") && r.JyokenNum == 5 &&
      (LastRaceContains(e, "ジュニアＣ"_sjv) || LastRaceContains(e, "クロッカスＳ"_sjv)))
    e.JuvenileFormWeightPts -= 3;
}

// 89. Young maidens with few runs: back runners on the dirt at four courses keep no position penalty.
void RuleYoungDirtMaidenBack(const RaceContext& r, EntryValues& e) {
  if (!YoungHorsesRace(r) || !IsMaiden(r) || e.PastRunCount > 3 || e.Position < 6 || !IsDirt(r) ||
      !(r.JyoNum == 4 || r.JyoNum == 5 || r.JyoNum == 6 || r.JyoNum == 10) || e.CoursePositionPts >= 0)
    return;
  if (r.RaceDistance < 1400 || (!SameText(r.PaceClass, kPaceS) && !SameText(r.PaceClass, kPaceSS)))
    e.CoursePositionPts = 0;
}

// 90. An older horse beaten last time at the same level after an odd interval.
void RuleLowClassBeatenRest(const RaceContext& r, EntryValues& e) {
  using namespace kelto::literals;
  if (!InRange(r.JyokenNum, 1, 5) || !SameSurface(r, e) || r.RaceDistance <= 1000 || e.LastRunPlace <= 9 ||
      SameText(r.Params.CourseText, "ダ2500"_sjv) || e.ClassChange != 0 || e.Age2 <= 3 ||
      !(e.RestDays < 45 || e.RestDays > 240))
    return;
  if (e.LastRunInterval < 180 || e.LastRunInterval > 395 || e.RestDays > 240 || (e.RestDays < 45 && IsFemale(e)))
    e.JuvenileFormPts -= 3;
}

// 91. A maiden beaten again and again.
void RuleMaidenRepeatedDefeat(const RaceContext& r, EntryValues& e) {
  if (!IsMaiden(r) || IsJump(r) || !SameSurface(r, e) || e.PastRunCount <= 2 || e.LastRunPlace <= 4) return;
  const int p1 = e.PlaceList2Item1, p2 = e.PlaceList2Item2;
  if (SyubetuIs(r, "11")) {
    if (e.LastRunJyoCD == r.JyoNum || (p1 > 4 && p2 > 4)) e.JuvenileFormWeightPts -= 3;
    return;
  }
  if (r.RaceMonthDayNum > 430 || r.RaceDistance < e.LastRunDistance || p2 <= 2) return;
  if (r.JyoNum == 3 || r.JyoNum == 4) return;
  if (r.JyoNum == 5 || r.JyoNum == 6 || r.JyoNum == 8) {
    if (e.LastRunJyoCD == r.JyoNum || (p1 > 4 && p2 > 4)) e.JuvenileFormWeightPts -= 3;
  } else if ((Present(e.SurfaceFig1) && e.SurfaceFig1 < 70) || (p1 > 5 && p2 > 5)) {
    e.JuvenileFormWeightPts -= 3;
  }
}

// 92. A dirt horse that has never run beyond 1200 m, over the dirt 1400 m.
void RuleDirt1400Sprinter(const RaceContext& r, EntryValues& e) {
  if (IsJraCourse(r.JyoNum) && e.PastRunCount > 3 && IsDirt(r) && r.RaceDistance == 1400 && GoodGoing(r) &&
      r.JyoNum != 7 && (InRange(r.JyokenNum, 1, 10) || IsMaiden(r)) && e.MaxDistance < 1300)
    e.CourseSpecialPts -= 3;
}

// 93. Open steeplechases: half the gap to a lower category figure, unless placed in an open race last time.
void RuleSteeplechaseFigureGap(const RaceContext& r, EntryValues& e) {
  if (!IsJump(r) || !IsOpen(r) || !Present(e.Col35Fig7) || e.Col35Fig7 >= e.MainFigure) return;
  const int d = RoundOff((static_cast<long double>(e.MainFigure) - e.Col35Fig7) / 2);
  if (e.LastRunJyokenCD != 999 || e.LastRunPlace > 3) e.Col35GapPts -= d;
}

// 94. A maiden never in the first seven.
void RuleMaidenNeverPlaced(const RaceContext& r, EntryValues& e) {
  if (!IsJump(r) && IsMaiden(r) && e.PastRunCount > 2 && e.PlaceList2Item1 < 99 && e.PlaceList2Item2 < 99 &&
      r.JyoNum != 1 && r.JyoNum != 2 && !(IsDirt(r) && (r.JyoNum == 6 || r.JyoNum == 10)) && e.BestPlace > 7)
    e.Col35GapPts -= 3;
}

}  // namespace kelto
