// Second group of the race evaluation: the rules about figure levels (the main figure taken from, blended with
// or held against the surface, class, category, course and local-track figures, and the figures' rises and
// drops). A rule's number is its place in the group's order (figures/evaluation_rules_second.h).
#include <cstdlib>

#include "figures/compute_options.h"
#include "figures/evaluation_rules_second.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::evalx;

// 15. In an open race a horse without a main figure takes its surface figure when the trip suits it.
void RuleOpenSurfaceFigure(const RaceContext& r, EntryValues& e) {
  if (e.Fig11 > 0 && e.MainFigure < 1 && IsOpen(r) && e.AvgDistance >= r.RaceDistance - 200 &&
      e.AvgDistance <= r.RaceDistance + 200)
    e.MainFigure = e.Fig11;
}

// 25. An older horse at a main course whose main figure sits far above its recent level (or whose last run
// here fell far below it) loses aptitude in an open race below the graded ones; only one gap counts.
void RuleOlderFigureLevel(const RaceContext& r, EntryValues& e) {
  if (!IsMainCourse(r.JyoNum) || !OlderHorsesRace(r) || e.Age2 < 5 || !(IsTurf(r) || IsDirt(r)) ||
      !Present(e.Col35Fig3))
    return;
  const int level = e.Col35Fig2 > e.Col35Fig3 ? AverageOf(e.Col35Fig3, e.Col35Fig2) : e.Col35Fig3;
  const int gap_a = e.MainFigure - level;
  const bool same_course_trip =
      e.LastRunJyoCD == r.JyoNum && r.Params.CourseText == e.LastRunSurface + e.LastRunDistanceText;
  // A latest figure that is missing gives no gap (missing values meet no bounds).
  const int gap_b = same_course_trip && Present(e.LatestFig) ? level - e.LatestFig : 0;
  if (!IsOpen(r) || !GradeEorL(r.Params.GradeCD) || (IsTurf(r) && r.JyoNum == 5)) return;
  if (gap_a >= 6) e.AptitudePts -= gap_a;
  else if (gap_b >= 6) e.AptitudePts -= gap_b;
}

// 30. A consistent horse over a long trip whose category figure sits well above its main figure.
void RuleLongTripFigureRise(const RaceContext& r, EntryValues& e) {
  e.FigureRisePts = 0;
  // A horse without a main figure or a latest figure has nothing to rise from: missing values meet no bounds.
  if (Present(e.Col35Fig3) && Present(e.MainFigure) && Present(e.LatestFig) && !SameText(r.Params.GradeCD, "A") &&
      IsOpen(r) && r.RaceDistance >= 1800 && e.MainFigure < e.Col35Fig3 && e.CourseTop2Ratio >= 0.5 &&
      e.DistTop2Ratio >= 0.5 && InRange(e.Col35Fig3 - e.LatestFig, 10, 20)) {
    const int rise = e.Col35Fig3 - e.MainFigure - 2;
    e.FigureRisePts = rise < 0 ? 0 : rise;
  }
}

// 31. At the local tracks the main figure comes from the exact-distance and longer-distance figures.
void RuleLocalTrackFigure(const RaceContext& r, EntryValues& e) {
  if (!InRange(r.JyoNum, 11, 61)) return;
  const auto from_longer = [&e] {
    if (Present(e.Fig21c)) e.MainFigure = e.Fig21c < e.MainFigure ? e.Fig21c - 2 : e.Fig21c;
  };
  if (e.PaceFigBase == -150) {
    from_longer();
  } else if (Present(e.PaceFigBase) && e.PaceFigBase - e.LatestFig <= 20) {
    if (e.PaceFigBase < e.MainFigure) {
      from_longer();
    } else if (SameDistance(r, e) && SameText(e.LastRunSurface, kDirt)) {
      e.MainFigure = e.LatestFig == e.PaceFigBase ? e.PaceFigBase : e.PaceFigBase - 3;
    } else {
      e.MainFigure = e.PaceFigBase;
    }
  }
}

// 34. A young horse dropping back in trip whose main figure lags its last and surface figures.
void RuleYoungFigureBlend(const RaceContext& r, EntryValues& e) {
  if (!Present(e.MainFigure) || !Present(e.Fig11) || !Present(e.LastRunFigure) || !Present(e.Fig14)) return;
  if (!SameSurface(r, e) || e.LastRunDistance < r.RaceDistance || r.RaceDistance > 2000) return;
  if (!(e.Age2 == 3 || (e.Age2 == 4 && r.RaceMonthDayNum <= 630)) || !InRange(r.JyokenNum, 1, 998)) return;
  if (e.MainFigure < e.Fig11 && e.MainFigure < e.LastRunFigure && e.Fig14 - e.MainFigure >= -1) {
    const float x = static_cast<float>(e.LastRunFigure + e.Fig11) / 2.0f;
    const float y = static_cast<float>(e.Fig14 + e.MainFigure) / 2.0f;
    e.MainFigure = RoundOff((static_cast<long double>(x) + y) / 2);
  }
}

// 36. A latest figure far below the horse's other figures after a heavy defeat over a similar trip.
void RuleHeavyDefeat(const RaceContext& r, EntryValues& e) {
  e.HeavyDefeatPts = 0;
  if (!SameSurface(r, e) || std::abs(r.RaceDistance - e.LastRunDistance) > 100 || IsGraded(r) || e.LatestFig <= 0 ||
      e.AltFigure <= 0 || e.PaceFigure <= 0)
    return;
  const auto test = [&e] {
    if (e.LatestFig - e.AltFigure <= -15 || e.LatestFig - e.PaceFigure <= -15) e.HeavyDefeatPts = -6;
  };
  if (GradeAtoD(e.LastRunGradeCD)) {
    if (e.LastRunPlace > 10 && e.LastRunTimeDiff > 14 && e.RestDays <= 120) test();
  } else if (e.ClassChange >= 0) {
    if (!IsOpen(r)) {
      if (e.LastRunPlace > 10 && e.LastRunTimeDiff > 14 && (e.LastRunPlace > 14 || e.RestDays <= 120)) test();
      if (e.HeavyDefeatPts < 0 && ((OlderHorsesRace(r) && InRange(e.Age2, 3, 4) && InRange(r.JyokenNum, 1, 5)) ||
                                   (InRange(r.JyokenNum, 1, 5) && e.RestDays > 90)))
        e.HeavyDefeatPts = 0;
    } else if (e.LastRunPlace > 10 && e.RestDays <= 120) {
      test();
    }
  }
}

// 42. The best figure on today's surface in maiden and low-class sprints on good going.
void RuleSurfaceFigure(const RaceContext& r, EntryValues& e) {
  using namespace kelto::literals;
  e.SurfaceFigurePts = 0;
  if (!(IsTurf(r) || IsDirt(r)) || !InRange(r.RaceDistance, 1000, 1800)) return;
  const std::string& going = r.Params.GoingText;
  const bool good = SameText(going, "**") || SameText(going, kGoingGood) || SameText(going, kGoingYielding);
  if (!good) return;
  if (IsMaiden(r) && (InRange(r.JyoNum, 1, 2) || r.JyoNum == 4 || r.JyoNum == 7 || r.JyoNum == 9 || r.JyoNum == 10)) {
    e.SurfaceFigurePts =
        e.SurfaceBestFig == -150 ? -3 : RoundOff((static_cast<long double>(e.SurfaceBestFig) + 10) / 5);
  } else if (InRange(r.JyokenNum, 1, 5) && (r.JyoNum == 1 || r.JyoNum == 2) && IsTurf(r)) {
    e.SurfaceFigurePts = e.SurfaceBestFig > 0 ? RoundOff(static_cast<long double>(e.SurfaceBestFig) / 5) : 0;
  }
}

// 43. The class figure of column 28, or a penalty for a horse below the field's best average.
void RuleClassFigure(const RaceContext& r, EntryValues& e) {
  e.ClassFigurePts = 0;
  if (ClassFigureCentral) {
    if (IsJump(r)) return;
    const int class_figure = e.Col28Fig4 == -150 ? -2 : e.Col28Fig4;
    if (!IsOpen(r)) {
      e.ClassFigurePts = class_figure;
    } else if (IsDirt(r) && (r.JyoNum == 5 || r.JyoNum == 6 || r.JyoNum == 8) && r.RaceDistance <= 1400) {
      e.ClassFigurePts = class_figure;
      const bool beaten = InRange(e.PlaceList1Item1, 10, 98) || InRange(e.PlaceList1Item2, 10, 98) ||
                          InRange(e.PlaceList1Item3, 10, 98) || InRange(e.PlaceList1Item4, 10, 98) ||
                          InRange(e.PlaceList1Item5, 10, 98);
      if (e.ClassFigurePts > 0 && e.Col35Fig2 > -150 && e.Col35Fig2 < 95 && beaten) e.ClassFigurePts = 0;
    }
  } else if (IsJraCourse(r.JyoNum) && !IsJump(r) &&
             ((IsTurf(r) && r.RaceDistance <= 1600) || (IsDirt(r) && r.RaceDistance <= 1800)) && !IsGraded(r) &&
             Present(e.Col28Fig4) && e.Col28Fig4 < r.FieldSameDistBestAvg) {
    e.ClassFigurePts = -3;
  }
}

// 45. A consistent horse coming from another course or trip whose category figure is above its main figure,
// unless its weight swung a lot.
void RuleOpenFigureRise(const RaceContext& r, EntryValues& e) {
  if (e.FigureRisePts != 0 || !IsOpen(r)) return;
  const int gap = e.Col35Fig2 - e.MainFigure;
  e.WeightChange = e.TodayBodyWeight - e.LastRunBodyWeight;
  if (Present(e.Col35Fig2) && Present(e.MainFigure) && e.LastRunJyoCD != r.JyoNum &&
      !(SameSurface(r, e) && SameDistance(r, e)) && gap >= 5 &&
      e.CourseTop2Ratio >= 0.65 && e.DistTop2Ratio >= 0.65 && (e.LastRunJyoCD == 0 || e.LastRunPlace <= 9)) {
    e.FigureRisePts = 5;
    if (UseBodyWeight && e.TodayBodyWeight > 0 && e.LastRunBodyWeight > 0 &&
        (e.WeightChange > 10 || e.WeightChange <= -10))
      e.FigureRisePts = 0;
  }
}

// 46. At the local tracks a horse without a speed figure has no main figure, and a long rest counts against it.
void RuleOffJraNoSpeed(const RaceContext& r, EntryValues& e) {
  if (r.JyoNum <= 10) return;
  if (e.BestSpeed < 1) e.MainFigure = -150;
  if (e.RestDays >= 180) e.JuvenileFormWeightPts = -2;
}

// 57. In a top graded race a last figure far below the combined figure on good going weighs against it.
void RuleTopGradeFigureGap(const RaceContext& r, EntryValues& e) {
  const std::string& grade = r.Params.GradeCD;
  if (IsMainCourse(r.JyoNum) && IsOpen(r) && (SameText(grade, "A") || SameText(grade, "B")) && SameSurface(r, e) &&
      (IsTurf(r) || IsDirt(r)) && r.RaceDistance <= 2000 && GoodGoing(r) && Present(e.LatestFig) && Present(e.Fig8) &&
      e.Fig8 - e.LastRunFigure > 10 && SameText(e.LastRunGoingText, kGoingGood))
    e.JuvenileFormWeightPts -= 3;
}

// 59. A combined figure well above the horse's category figures in a graded turf race.
void RuleFigureDrop(const RaceContext& r, EntryValues& e) {
  e.FigureDropPts = 0;
  if (!IsJraCourse(r.JyoNum) || !IsTurf(r) || r.RaceDistance <= 1200 || !IsOpen(r) || GradeEorL(r.Params.GradeCD))
    return;
  if (Present(e.Col35Fig4) && e.Fig8 - e.Col35Fig4 > 5) e.FigureDropPts = e.Col35Fig4 - e.Fig8;
  if (Present(e.Col35Fig5) && e.Col35Fig6 == -150 && e.FigureDropPts == 0 && e.Fig8 - e.Col35Fig5 > 5) {
    const int lj = e.LastRunJyokenCD;
    bool apply;
    if (YoungHorsesRace(r)) {
      apply = !(lj == 701 || lj == 703 || (lj == 5 && InRange(e.LastRunPlace, 1, 2)) || (lj == 5 && e.Col35Fig7 > 79));
    } else {
      apply = lj == 999;
    }
    if (apply) e.FigureDropPts = -(e.Fig8 - e.Col35Fig5);
  }
}

// 66. A graded turf race for horses past the spring of their 3-year-old season, without a category figure.
void RuleGradedNoCategoryFigure(const RaceContext& r, EntryValues& e) {
  if (IsJraCourse(r.JyoNum) && IsTurf(r) && IsGraded(r) &&
      ((SyubetuIs(r, "12") && r.RaceMonthDayNum >= 401) || OlderHorsesRace(r)) && e.Col35Fig4 == -150)
    e.JuvenileFormPts -= 6;
}

// 67. A graded horse whose category figures stay low: the main figure is averaged with the better of them.
void RuleOpenCategoryFigureBlend(const RaceContext& r, EntryValues& e) {
  if (!IsJraCourse(r.JyoNum) || IsJump(r) || !IsOpen(r) || GradeEorL(r.Params.GradeCD) || !Present(e.Col35Fig8) ||
      !Present(e.Col35Fig9) || !Present(e.MainFigure))
    return;
  const int m = e.Col35Fig8 > e.Col35Fig9 ? e.Col35Fig8 : e.Col35Fig9;
  const int cap = YoungHorsesRace(r) ? 85 : 93;
  if (e.Col35Fig8 <= cap && e.Col35Fig9 <= cap) e.MainFigure = AverageOf(e.MainFigure, m);
}

// 70. An unbeaten dirt horse from the southern local tracks in a class race: its figures are set to 90.
void RuleLocalDirtUnbeaten(const RaceContext& r, EntryValues& e) {
  if (IsJraCourse(r.JyoNum) && IsDirt(r) && r.JyokenNum == 5 &&
      (InRange(e.LastRunJyoCD, 42, 45) || e.LastRunJyoCD == 50) && SameDistance(r, e) && e.LastRunPlace == 1 &&
      e.LastRunTimeDiff < -4 && e.PlaceList4Item1 == 1 && e.PlaceList4Item2 == 1 && e.PlaceList4Item3 == 1 &&
      InRange(e.PlaceList4Item4, 1, 2)) {
    e.MainFigure = 90;
    e.Fig2 = 90;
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

// 84. An older horse whose figures all came on today's surface and fell away from an isolated best.
void RuleRecentFigureSpread(const RaceContext& r, EntryValues& e) {
  if (IsJraCourse(r.JyoNum) && !IsJump(r) && InRange(r.JyokenNum, 1, 700) && e.Age2 != 3 && r.RaceMonthDayNum > 500 &&
      Present(e.Last3FigBest) && Present(e.Last3FigSecond) && e.PastRunCount > 2 && Present(e.AllFig1) &&
      Present(e.AllFig2) && Present(e.AllFig3) && e.AllFig1 == e.SurfaceFig1 &&
      e.AllFig2 == e.SurfaceFig2 && e.AllFig3 == e.SurfaceFig3 && e.AllFig2 - e.AllFig1 > 5 &&
      e.Last3FigBest - e.Last3FigSecond > 5)
    e.JuvenileFormWeightPts -= 5;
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

// 93. Open steeplechases: half the gap to a lower category figure, unless placed in an open race last time.
void RuleSteeplechaseFigureGap(const RaceContext& r, EntryValues& e) {
  if (!IsJump(r) || !IsOpen(r) || !Present(e.Col35Fig7) || e.Col35Fig7 >= e.MainFigure) return;
  const int d = RoundOff((static_cast<long double>(e.MainFigure) - e.Col35Fig7) / 2);
  if (e.LastRunJyokenCD != 999 || e.LastRunPlace > 3) e.Col35GapPts -= d;
}

}  // namespace kelto
