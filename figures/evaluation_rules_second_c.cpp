// Second group of the race evaluation, rules 48 to 70: young class winners, second starts of maidens,
// steeplechasers, heavy-going and slow-pace position terms, figure drops, the graded record at a local
// track, the first-time-starter favourite, stable region, category-figure blends and local dirt winners.
#include "figures/compute_options.h"
#include "figures/evaluation_rules_second.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::evalx;

// 48. A 2-year-old that won a class race over a similar trip steps into an open race.
void RuleJuvenileClassWinner(const RaceContext& r, EntryValues& e) {
  using namespace kelto::literals;
  if (!IsJraCourse(r.JyoNum) || !SyubetuIs(r, "11") || !IsOpen(r) || !SameSurface(r, e) || !Within200(r, e) ||
      e.LastRunJyokenCD != 5 || e.LastRunPlace != 1)
    return;
  const std::string& grade = r.Params.GradeCD;
  if (!GradeEorL(grade)) {
    if (!r.FemaleOnlyRace && !RaceNameIs(r, "ラジＮＩＫ杯"_sjv)) {
      if (!SameText(grade, "A")) e.JuvenileFormWeightPts += 5;
      e.JuvenileFormPts += 5;
    }
  } else if (r.RaceMonthDayNum <= 1130) {
    e.JuvenileFormWeightPts += 5;
    e.JuvenileFormPts += 5;
  }
}

// 49. Over 1200 m at course 06 a horse used to longer trips loses aptitude; a sprinter only after a heavy
// defeat last time on turf in a higher class or an open race.
void RuleNakayamaSprintAptitude(const RaceContext& r, EntryValues& e) {
  if (r.JyoNum != 6 || r.RaceDistance != 1200) return;
  if (e.AvgDistance < 1500 || e.LastRunDistance <= 1400) {
    if ((InRange(r.JyokenNum, 10, 700) || IsOpen(r)) && e.LastRunPlace > 9 && IsTurf(r)) e.AptitudePts -= 3;
  } else {
    e.AptitudePts -= 3;
  }
}

// 50. A closer without a fast finish in a slow-run open turf race over a distance.
void RuleSlowPaceCloser(const RaceContext& r, EntryValues& e) {
  using namespace kelto::literals;
  if (!IsOpen(r) || SameText(r.Params.GradeCD, "E") || !IsTurf(r) || r.FemaleOnlyRace ||
      !IsOneOf(r.PaceClass, kPaceS, kPaceSS) || r.StarterCount <= 9 || e.Position < 3.5 ||
      !InRange(r.RaceDistance, 1800, 3599) || e.BestLast3FSurface <= 345)
    return;
  if (r.JyoNum == 6 ? r.RaceDistance >= 2000 : !RaceNameIs(r, "菊花賞"_sjv)) e.CoursePositionPts -= 3;
}

// 51. A maiden whose debut over the same trip promises a better second start.
void RuleSecondStartMaiden(const RaceContext& r, EntryValues& e) {
  if (!IsMaiden(r) || e.PastRunCount != 1 || !SameSurface(r, e) ||
      !(SameDistance(r, e) || (e.LastRunJyoCD == r.JyoNum && Within200(r, e))))
    return;
  const int md = r.RaceMonthDayNum;
  const bool good = GoodGoing(r);
  if (SyubetuIs(r, "11")) {
    if (UseOdds && e.Odds > 4.5) return;
    if (IsTurf(r) && good) {
      const int low = md <= 1005 ? 58 : 63;
      if (InRange(e.LastRunPlace, 2, 3) && InRange(e.Col35Fig1, low, 65)) e.SecondStartPts = 15;
    } else if (IsDirt(r) && good) {
      const int limit = md <= 1005 ? 6 : (md <= 1130 ? 5 : 4);
      const int bound = md <= 1005 ? 63 : 64;
      if (e.LastRunPlace >= 2 && e.LastRunPlace < limit && e.Col35Fig1 >= bound) e.SecondStartPts = 15;
    }
  } else if (SyubetuIs(r, "12") && e.LastRunPlace == 2) {
    const bool form = (IsTurf(r) && e.Col35Fig1 > 64 && good) || (IsDirt(r) && e.Col35Fig1 >= 64 && md <= 331);
    if (form && (!UseOdds || e.Odds <= 5)) e.SecondStartPts = 15;
  }
}

// 52. A young winner of a class race with a high first figure: its rest number is set to 20.
void RuleClassWinnerRest(const RaceContext& r, EntryValues& e) {
  if (e.PastRunCount == 1 && SameSurface(r, e) &&
      (SyubetuIs(r, "11") || (SyubetuIs(r, "12") && r.RaceMonthDayNum <= 531)) &&
      ((IsTurf(r) && r.RaceDistance <= 2000) || (IsDirt(r) && r.RaceDistance <= 1700)) && Within200(r, e) &&
      r.JyokenNum == 5 && e.LastRunPlace == 1 && e.Fig2 > 64)
    e.Col24Value = 20;
}

// 53. Steeplechases: old jumpers lose, and a young male from a good flat race takes its first figure.
void RuleSteeplechase(const RaceContext& r, EntryValues& e) {
  using namespace kelto::literals;
  if (!IsJump(r)) return;
  if (e.Age2 > 9) e.SecondStartPts = -6;
  if (IsMaiden(r) && SameText(e.SexText, "牡"_sjv) && e.Age2 <= 8 && e.MainFigure == -150 && e.Fig2 > 89 &&
      e.LastRunDistance <= 2000 && e.LastRunJyokenCD == 999 && IsOneOf(e.LastRunGradeCD, "C", "D", "E"))
    e.MainFigure = e.Fig2;
}

// 54. A horse from a local track gets no early-pace bonus in a graded or open dirt race.
void RuleDirtFromLocalTrack(const RaceContext& r, EntryValues& e) {
  if (IsJraCourse(r.JyoNum) && IsDirt(r) && IsOpen(r) && !GradeEorL(r.Params.GradeCD) && e.LastRunJyoCD > 10)
    e.EarlyPacePts = 0;
}

// 55. A young horse unbeaten in its last two runs, the last a class race over the same trip.
void RuleJuvenileUnbeaten(const RaceContext& r, EntryValues& e) {
  if (IsJraCourse(r.JyoNum) && IsOpen(r) && (SyubetuIs(r, "11") || (SyubetuIs(r, "12") && r.RaceMonthDayNum <= 307)) &&
      !GradeEorL(r.Params.GradeCD) && SameSurface(r, e) && SameDistance(r, e) && e.LastRunJyokenCD == 5 &&
      e.LastRunPlace == 1 && e.PlaceList2Item1 == 1 && e.PlaceList2Item2 == 1 && e.JuvenileFormWeightPts == 0)
    e.JuvenileFormWeightPts = 2;
}

// 56. Forward runners in open turf races for older horses on heavy going.
void RuleHeavyTurfForward(const RaceContext& r, EntryValues& e) {
  const bool course = InRange(r.JyoNum, 1, 5) || r.JyoNum == 9 || r.JyoNum == 10;
  if (course && IsOpen(r) && IsTurf(r) && OlderHorsesRace(r) && UseGoingCorrection && HeavyGoing(r.Params.GoingText) &&
      e.Position > 0 && e.Position < 6)
    e.CoursePositionPts += e.Position >= 4 ? 2 : 5;
}

// 57. In a top graded race a last figure far below the combined figure on good going weighs against it.
void RuleTopGradeFigureGap(const RaceContext& r, EntryValues& e) {
  const std::string& grade = r.Params.GradeCD;
  if (IsMainCourse(r.JyoNum) && IsOpen(r) && (SameText(grade, "A") || SameText(grade, "B")) && SameSurface(r, e) &&
      (IsTurf(r) || IsDirt(r)) && r.RaceDistance <= 2000 && GoodGoing(r) && Present(e.LatestFig) && Present(e.Fig8) &&
      e.Fig8 - e.LastRunFigure > 10 && SameText(e.LastRunGoingText, kGoingGood))
    e.JuvenileFormWeightPts -= 3;
}

// 58. A horse that ran back last time, on heavy dirt at course 06.
void RuleNakayamaHeavyDirtBack(const RaceContext& r, EntryValues& e) {
  if (!UseGoingCorrection || e.PastRunCount <= 2 || r.JyoNum != 6 || !IsDirt(r) || !SameText(e.LastRunSurface, kDirt) ||
      r.FemaleOnlyRace || !HeavyGoing(r.Params.GoingText) || e.Position < 7)
    return;
  if (e.LastRunPlace > 3 || e.LastRunCorner2 > 4 || e.LastRunCorner3 > 4 || e.LastRunCorner4 > 4) {
    e.CoursePositionPts -= 4;
    if (e.LastRunPlace > 9) e.RunningStylePts -= 3;
  }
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

// 60. Graded races at the local tracks: the horse's graded record at the course, its running position and a
// good graded dirt run last time.
void RuleCourseGradedRecord(const RaceContext& r, EntryValues& e) {
  e.CourseGradedRecordPts = 0;
  if (r.JyoNum <= 10 || !IsGraded(r)) return;
  if (e.MainFigure == -150) e.MainFigure = e.Fig11;
  const EvaluationParams& p = r.Params;
  const std::string record = GetGradedRecordAtCourse(p.Year, p.MonthDay, p.JyoCD, p.CourseText, e.KettoNum);
  const int wins = ReadIntTrimmed(CopyView(record, 1, 3), 0);
  const int seconds = ReadIntTrimmed(CopyView(record, 4, 3), 0);
  const int thirds = ReadIntTrimmed(CopyView(record, 7, 3), 0);
  const int others = ReadIntTrimmed(CopyView(record, 10, 3), 0);
  if (wins + seconds + thirds + others > 0 && wins + seconds + thirds > 0) {
    if (wins > 0) e.CourseGradedRecordPts = 2;
    else if (seconds > 0) e.CourseGradedRecordPts = 1;
  }
  if (e.Position >= 7.5 && !IsFemale(e)) e.CourseGradedRecordPts -= 5;
  if (InRange(e.LastRunJyoCD, 1, 10) && SameText(e.LastRunSurface, kDirt) && GradeAtoD(e.LastRunGradeCD) &&
      Within200(r, e)) {
    const std::string_view lg = e.LastRunGradeCD;
    if (((SameText(lg, "A") || SameText(lg, "B")) && InRange(e.LastRunPlace, 1, 8)) ||
        ((SameText(lg, "C") || SameText(lg, "D")) && InRange(e.LastRunPlace, 1, 5)))
      e.JuvenileFormWeightPts += 4;
  }
}

// 61. Unbeaten in its last two runs, the last an open race, stepping up one level.
void RuleOpenUnbeatenStep(const RaceContext& r, EntryValues& e) {
  if (IsJraCourse(r.JyoNum) && IsOpen(r) && !GradeEorL(r.Params.GradeCD) && InRange(e.LastRunJyoCD, 1, 10) &&
      e.LastRunJyokenCD == 999 && !GradeEorL(e.LastRunGradeCD) && SameSurface(r, e) && SameDistance(r, e) &&
      e.LastRunPlace == 1 && e.ClassChange == 1 && e.PlaceList2Item1 == 1 && e.PlaceList2Item2 == 1)
    e.JuvenileFormWeightPts += 1;
}

// 62. A beaten runner of the winter fillies' graded race.
void RuleFairyStakesRunner(const RaceContext& r, EntryValues& e) {
  using namespace kelto::literals;
  if (!IsJraCourse(r.JyoNum) || !IsOpen(r) || GradeEorL(r.Params.GradeCD) || !LastRaceContains(e, "フェアリーＳ"_sjv))
    return;
  if (e.PastRunCount > 2) {
    if (e.PlaceList2Item1 > 1 || e.PlaceList2Item2 > 1) e.JuvenileFormWeightPts -= 2;
  } else if (e.PlaceList2Item1 > 2) {
    e.JuvenileFormWeightPts -= 2;
  }
}

// 63. The favourite among the first-time starters of a big maiden field without a short-priced favourite.
void RuleDebutFavourite(const RaceContext& r, EntryValues& e) {
  e.DebutFavouriteFlag = 0;
  if (UseOdds && IsMaiden(r) && e.PastRunCount == 0 && r.StarterCount > 13 && r.MinOddsValue >= 1.7 && e.Odds > 0 &&
      e.Odds <= 30 && e.Popularity > 0 && e.Popularity == r.DebutFavPopularity &&
      !((r.JyoNum == 8 || r.JyoNum == 9) && IsDirt(r)) && e.Popularity <= 9)
    e.DebutFavouriteFlag = 500;
}

// 64. Beaten out of the first nine last time without a high course figure, in a top graded race.
void RuleTopGradeBeaten(const RaceContext& r, EntryValues& e) {
  if (IsJraCourse(r.JyoNum) && SameText(r.Params.GradeCD, "A") && SameSurface(r, e) && !IsJump(r) && Present(e.Fig15) &&
      e.Fig15 < 98 && e.LastRunPlace > 9)
    e.RotationPtsA = -5;
}

// 65. Young maidens travelling between the eastern and western stables.
void RuleStableRegion(const RaceContext& r, EntryValues& e) {
  e.StableRegionPts = 0;
  if (!IsJraCourse(r.JyoNum) || IsJump(r) || !IsMaiden(r) || !SameSurface(r, e) || !YoungHorsesRace(r)) return;
  if (r.JyoNum == 5) {
    if (SameText(e.TrainerTozai, "2") && e.LastRunJyoCD != 5 && e.LastRunJyoCD != 6) e.StableRegionPts = 2;
  } else if (InRange(r.JyoNum, 7, 9)) {
    if (SameText(e.TrainerTozai, "1") && !InRange(e.LastRunJyoCD, 7, 9)) e.StableRegionPts = -2;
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

// 68. A winner of the straight 1000 m at course 04 back there one class up.
void RuleNiigataStraightRepeat(const RaceContext& r, EntryValues& e) {
  if (r.JyoNum == 4 && IsTurf(r) && r.RaceDistance == 1000 && IsOpen(r) && e.LastRunJyoCD == 4 &&
      SameText(e.LastRunSurface, kTurf) && e.LastRunDistance == 1000 && e.LastRunPlace == 1 && e.ClassChange == 1)
    e.JuvenileFormWeightPts += 4;
}

// 69. Back runners on the inner turf course at course 04 at a slow pace.
void RuleNiigataInnerSlowBack(const RaceContext& r, EntryValues& e) {
  if (r.JyoNum == 4 && IsTurf(r) && r.RaceCourseSide.empty() && OlderHorsesRace(r) && e.Position >= 10 &&
      IsOneOf(r.PaceClass, kPaceS, kPaceSS))
    e.CoursePositionPts -= 3;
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

}  // namespace kelto
