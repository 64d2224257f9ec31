// Second group of the race evaluation, rules 25 to 47: figure levels of older horses, winning streaks, rest
// and weight corrections of young horses, figure blends and rises, heavy defeats, graded winners and
// placings, surface and class figures, and the last position fixes at single courses.
#include <cstdlib>

#include "figures/compute_options.h"
#include "figures/evaluation_rules_second.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::evalx;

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

// 26. Winning streaks of young horses in open races.
void RuleOpenWinStreak(const RaceContext& r, EntryValues& e) {
  e.WinStreakPtsA = 0;
  e.WinStreakPtsB = 0;
  if (!IsJraCourse(r.JyoNum) || !InRange(r.RaceDistance, 1000, 2000) || !IsOpen(r)) return;
  const std::string& grade = r.Params.GradeCD;
  if (e.LastRunJyokenCD < 1 || e.LastRunJyokenCD > 700) {
    if (!YoungHorsesRace(r) || !SameSurface(r, e) || !SameDistance(r, e)) return;
    const bool three_wins = e.PlaceList2.starts_with("010101");
    const bool two_open_wins =
        e.PlaceList2.starts_with("0101") && e.LastRunJyokenCD == 999 && !SameText(e.LastRunGradeCD, "E");
    const bool streak = three_wins || two_open_wins;
    if (SyubetuIs(r, "11")) {
      if (streak) e.WinStreakPtsA = 3;
    } else if (SyubetuIs(r, "12") && InRange(r.RaceMonthDayNum, 1, 430)) {
      if (IsFemale(e)) {
        if (streak) e.WinStreakPtsA = 3;
      } else if (!SameText(grade, "A")) {
        if (e.LastRunJyoCD == r.JyoNum) {
          if (streak) e.WinStreakPtsA = 3;
        } else if (three_wins && e.LastRunTimeDiff < 0) {
          e.WinStreakPtsA = 3;
        }
      } else if (e.LastRunTimeDiff < -1 && streak) {
        e.WinStreakPtsA = 3;
      }
    }
    if (e.WinStreakPtsA > 0 && e.LastRunJyoCD == r.JyoNum && SameSurface(r, e) && SameDistance(r, e))
      e.WinStreakPtsA += 2;
  } else if (e.PlaceList2.starts_with("010101")) {
    if ((InRange(e.LastRunJyokenCD, 1, 10) && IsMainCourse(e.LastRunJyoCD)) || e.LastRunJyokenCD > 10) {
      if (GradeEorL(grade)) {
        e.WinStreakPtsA = 3;
        e.WinStreakPtsB = 6;
      } else {
        e.WinStreakPtsB = 6;
        if (e.LastRunTimeDiff < -4) e.WinStreakPtsA = 3;
      }
    }
  }
}

// 27. A winner at a main course stepping up within the classes over the same trip.
void RuleClassWinStreak(const RaceContext& r, EntryValues& e) {
  if (!IsJraCourse(r.JyoNum)) return;
  const int p1 = e.PlaceList1Item1, p2 = e.PlaceList1Item2, p3 = e.PlaceList1Item3;
  const bool same_trip = SameSurface(r, e) && SameDistance(r, e);
  if (InRange(r.JyokenNum, 6, 10)) {
    const bool clear = (IsTurf(r) && e.LastRunTimeDiff < 0) || (IsDirt(r) && e.LastRunTimeDiff < -1);
    if (IsMainCourse(e.LastRunJyoCD) && e.LastRunJyokenCD < r.JyokenNum && same_trip && e.LastRunPlace == 1 &&
        e.Position < 9 && e.PlaceList2.starts_with("0102") && clear) {
      e.WinStreakPtsA = 3;
      e.WinStreakPtsB = 6;
    }
  } else if (InRange(r.JyokenNum, 11, 700)) {
    const bool wins = e.PlaceList2.starts_with("0101");
    if (e.LastRunJyokenCD < r.JyokenNum && IsMainCourse(e.LastRunJyoCD) && same_trip &&
        (wins || e.PlaceList2.starts_with("0102")) && e.LastRunPlace == 1 && p1 <= 2 && p2 <= 2 && p3 <= 2 &&
        (wins || e.LastRunJyoCD == r.JyoNum)) {
      e.WinStreakPtsA = 3;
      e.WinStreakPtsB = 6;
    }
  }
}

// 28. The rest number of a four-year-old counts only for an ungraded race after a 3-year-old race, and not
// after a poor run, a rest of over 409 days or a big weight gain.
void RuleThreeYearOldRest(const RaceContext& r, EntryValues& e) {
  if (!IsJraCourse(r.JyoNum) || e.Age2 != 4 || e.Col24Value <= 0) return;
  const int lj = e.LastRunJyokenCD;
  bool clear = IsGraded(r) || !SameText(e.LastRunSyubetuCD, "12") || IsJump(r) || IsFemale(e) || SyubetuIs(r, "13") ||
               e.RestDays > 409;
  if (!InRange(lj, 701, 703) && InRange(lj, 2, 5) && e.LastRunDistance - r.RaceDistance <= 400 &&
      InRange(e.LastRunPlace, 4, 24) && e.LastRunTimeDiff > 7)
    clear = true;
  if (InRange(lj, 701, 703) && e.LastRunTimeDiff >= (r.LocalTrack ? 0 : -1)) clear = true;
  if (UseBodyWeight && ((InRange(e.LastRunBodyWeight, 460, 499) && e.WeightChange > 20) ||
                        (e.LastRunBodyWeight < 460 && e.WeightChange > 6)))
    clear = true;
  if (clear) e.Col24Value = 0;
}

// 29. A young male back from a rest heavier than last time but not above its best weight keeps no penalty.
void RuleRestedWeightGain(const RaceContext& r, EntryValues& e) {
  if (!UseBodyWeight || IsJump(r) || !(InRange(r.JyokenNum, 1, 700) || IsOpen(r)) || e.BodyWeightPts >= 0 ||
      !InRange(e.Age2, 3, 4) || IsFemale(e) || !InRange(e.RestDays, 90, 240) || e.TodayBodyWeight <= 0)
    return;
  e.WeightChange = e.TodayBodyWeight - e.LastRunBodyWeight;
  e.WeightVsMax = e.TodayBodyWeight - e.MaxBodyWeight;
  const int max_over = e.LastRunBodyWeight >= 500 ? 20 : 14;
  if (e.WeightChange <= 0 || !InRange(e.LastRunPlace, 1, 9) || e.WeightVsMax > max_over) return;
  if (r.JyokenNum < 1 || r.JyokenNum >= 6) {
    if (e.ClassChange < 1 && e.LastRunBodyWeight < e.MaxBodyWeight) e.BodyWeightPts = 0;
  } else {
    e.BodyWeightPts = 0;
    if ((e.Age2 == 3 || (e.Age2 == 4 && SyubetuIs(r, "13"))) && !(r.JyoNum == 4 && IsDirt(r)) &&
        e.BodyWeightPts2 < 0)
      e.BodyWeightPts2 = 0;
  }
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

// 32. An older sprinter much heavier than last time.
void RuleOlderSprintWeightGain(const RaceContext& r, EntryValues& e) {
  if (e.Age2 > 4 && r.RaceDistance <= 1200 && e.WeightChange > 13 && e.BodyWeightPts == 0) e.BodyWeightPts = -3;
}

// 33. A 3-year-old that won over a staying trip, in a lower-class race over 2200 to 2400 m.
void RuleStayerAptitude(const RaceContext& r, EntryValues& e) {
  if (SyubetuIs(r, "12") && InRange(r.JyokenNum, 1, 5) && r.StarterCount > 9 && InRange(r.RaceDistance, 2200, 2400) &&
      InRange(e.LastRunDistance, 2200, 2600) && e.LastRunPlace == 1)
    e.DistanceAptitudeMark += 5;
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

// 35. A front runner in a fast dirt sprint at course 06 gets no early-pace bonus.
void RuleNakayamaDirtSprintLeader(const RaceContext& r, EntryValues& e) {
  if (r.JyoNum == 6 && IsDirt(r) && r.RaceDistance <= 1200 && e.Position < 2 && IsOneOf(r.PaceClass, kPaceHH, kPaceH) &&
      e.EarlyPacePts > 0)
    e.EarlyPacePts = 0;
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

// 37. A 3-year-old on dirt a little heavier but near its form keeps no weight penalty.
void RuleYoungDirtWeightRelief(const RaceContext& r, EntryValues& e) {
  if (SyubetuIs(r, "12") && IsDirt(r) && e.BodyWeightPts < 0 && e.LastRunBodyWeight > 400 &&
      InRange(e.WeightChange, 0, 12) && e.WeightVsMax > 0 && e.LastRunTimeDiff <= 10)
    e.BodyWeightPts = 0;
}

// 38. A back runner in the autumn turf sprint at course 06 that is not slow early keeps no style penalty.
void RuleNakayamaSprintStyle(const RaceContext& r, EntryValues& e) {
  if (r.JyoNum == 6 && IsTurf(r) && r.RaceDistance == 1200 && r.RaceMonthDayNum <= 1130 && e.RunningStylePts < 0 &&
      e.Position >= 6 && !SameText(r.PaceClass, kPaceSS) && !SameText(r.PaceClass, kPaceS) &&
      e.Position - r.PacePosition <= 5 && r.PaceAvg3F - e.EarlyPace >= 0)
    e.RunningStylePts = 0;
}

// 39. A graded winner with a high combined figure in a lesser graded or open race.
void RuleGradedWinner(const RaceContext& r, EntryValues& e) {
  e.GradedWinnerPts = 0;
  const std::string& g = r.Params.GradeCD;
  if (!((SameText(g, "B") && r.FemaleOnlyRace) || SameText(g, "C") || SameText(g, "D") ||
        (SameText(g, "E") && IsOpen(r))))
    return;
  if (GradeAtoD(e.LastRunGradeCD) && InRange(e.LastRunJyoCD, 1, 10) && e.LastRunPlace == 1 &&
      e.Fig8 >= (IsFemale(e) ? 93 : 95))
    e.GradedWinnerPts = 3;
}

// 40. A solid horse on turf that lost a little weight keeps no second weight term.
void RuleTurfWeightLossRelief(const RaceContext& r, EntryValues& e) {
  if (IsTurf(r) && r.RaceDistance <= 2000 && (InRange(r.JyokenNum, 1, 5) || IsMaiden(r)) && e.BodyWeightPts2 < 0 &&
      e.TodayBodyWeight > 459 && InRange(e.WeightChange, -12, 0))
    e.BodyWeightPts2 = 0;
}

// 41. Placed in its last three graded races with a strong record at the distance.
void RuleGradedTop3(const RaceContext& r, EntryValues& e) {
  e.GradedTop3Pts = 0;
  if (IsJraCourse(r.JyoNum) && GradeBtoD(r.Params.GradeCD) && OlderHorsesRace(r) && e.GradedPlace1 > 0 &&
      e.GradedPlace2 > 0 && e.GradedPlace3 > 0 && e.GradedPlace1 + e.GradedPlace2 + e.GradedPlace3 < 9 &&
      e.DistTop2Ratio >= 0.7 && e.DistStarts > 1)
    e.GradedTop3Pts = 8;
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

// 44. A back runner from an inside draw over the turf 2000 m at course 08 at a slow pace.
void RuleKyoto2000SlowBack(const RaceContext& r, EntryValues& e) {
  using namespace kelto::literals;
  const double limit = RaceNameContains(r, "秋華賞"_sjv) ? 9 : 8;
  if (e.CoursePositionPts == 0 && r.JyoNum == 8 && IsTurf(r) && r.RaceDistance == 2000 &&
      IsOneOf(r.PaceClass, kPaceS, kPaceSS) && e.Umaban < r.MaxUmaban && r.PacePosition < e.Position &&
      e.Position >= limit)
    e.CoursePositionPts = -3;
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

// 47. A placed horse on the turf sprint at course 03 keeps no position penalty unless it gained much weight.
void RuleFukushimaSprintRelief(const RaceContext& r, EntryValues& e) {
  if (r.JyoNum != 3 || !IsTurf(r) || r.RaceDistance != 1200 || r.JyokenNum >= 999 || e.CoursePositionPts >= 0 ||
      !(e.Position > 0 && e.Position <= 13) || !InRange(e.Umaban, 1, 14))
    return;
  const bool placed = e.PlaceList1Item1 <= 2 || e.PlaceList1Item2 <= 2 || e.PlaceList1Item3 <= 2 ||
                      e.PlaceList1Item4 <= 2 || e.PlaceList1Item5 <= 2;
  const bool weight_ok = !UseBodyWeight || e.TodayBodyWeight < 1 || e.LastRunBodyWeight < 1 ||
                         (e.TodayBodyWeight <= 500 && e.WeightChange <= 10);
  if (placed && weight_ok) e.CoursePositionPts = 0;
}

}  // namespace kelto
