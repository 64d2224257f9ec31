// Second group of the race evaluation: the rules about records and classes (the named-race rotation, graded
// and open records, winning and unbeaten streaks, placings at the course, steps up and down in class and
// trip, steeplechasers and named races). A rule's number is its place in the group's order
// (figures/evaluation_rules_second.h).
#include "figures/compute_options.h"
#include "figures/evaluation_rules_second.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::evalx;

namespace evalx {

bool RaceNameIs(const RaceContext& r, std::string_view name) { return TrimSpacesView(r.Params.Ryakusyo6) == name; }

}  // namespace evalx

// 6. The named-race rotation.
void RuleRotation(const RaceContext& r, EntryValues& e) {
  e.RotationPtsA = 0;
  ApplyNamedRaceRotation(r, e);
}

// 17. A strong record at the distance in a graded race.
void RuleGradedDistanceRecord(const RaceContext& r, EntryValues& e) {
  if (!IsGraded(r)) return;
  if (e.ClassChange > 4) {
    if (e.DistStarts > 1 && e.DistWinRatio > 0.55) e.ProgressPts = 7;
  } else if (InRange(e.ClassChange, 1, 4)) {
    if (!SameText(r.Params.JyuryoCD, "1") && SameSurface(r, e) && SameDistance(r, e) && InRange(e.LastRunPlace, 1, 2) &&
        e.DistStarts > 1 && e.DistWinRatio > 0.5)
      e.ProgressPts = 3;
  }
}

// 19. A short-priced horse that has always run close up.
void RuleConsistentFavourite(const RaceContext& r, EntryValues& e) {
  if (!UseOdds || !InRange(r.JyokenNum, 1, 703) || !(e.Odds > 0 && e.Odds <= 4.5) || !SameDistance(r, e) ||
      !InRange(e.LastRunPlace, 1, 2) || !InRange(e.BestPlace, 1, 2) || !InRange(e.WorstPlace, 1, 4))
    return;
  const int d = r.RaceDistance;
  if (IsMaiden(r)) {
    if (e.PlaceCount == 1 && e.PastRunCount > 2 && e.AvgPlaceX10 <= 20) {
      if (IsMainCourse(r.JyoNum)) {
        if (IsDirt(r) && d <= 1600) e.BigDefeatPts = 1;
      } else if (IsTurf(r) && d <= 1600) {
        e.BigDefeatPts = 1;
      } else if (IsDirt(r) && d <= 1600) {
        e.BigDefeatPts = 2;
      }
    } else if (e.PlaceCount >= 2 && e.AvgPlaceX10 <= 30 && d <= 1600) {
      e.BigDefeatPts = 2;
    }
  } else if (e.PlaceCount > 1 && ((IsTurf(r) && d <= 1600) || (IsDirt(r) && d <= 2000))) {
    e.BigDefeatPts = 2;
  }
}

// 22. A turf specialist at the course and distance in a lower graded race for older horses.
void RuleGradedTurfSpecialist(const RaceContext& r, EntryValues& e) {
  if (OlderHorsesRace(r) && GradeBtoD(r.Params.GradeCD) && IsTurf(r) && InRange(r.RaceDistance, 1201, 2400) &&
      e.CourseStarts > 3 && e.DistStarts > 4 && e.CourseTop2Ratio >= 0.65 && e.DistTop2Ratio >= 0.7)
    e.BigDefeatPts = 5;
}

// 23. A young clear winner without a main figure on the winter turf mile at course 06.
void RuleNakayamaWinterSprint(const RaceContext& r, EntryValues& e) {
  if (YoungHorsesRace(r) && r.JyoNum == 6 && IsTurf(r) && InRange(r.RaceDistance, 1200, 1600) &&
      (InRange(r.RaceMonthDayNum, 1201, 1231) || InRange(r.RaceMonthDayNum, 101, 229)) && e.PastRunCount <= 3 &&
      e.MainFigure == -150 && e.AltFigure > 0 && e.LastRunPlace == 1 && e.LastRunTimeDiff < -5) {
    e.MainFigure = e.AltFigure;
    e.NoFigureTurfPts = 0;
  }
}

// 24. Beaten out of the frame on the same surface, no step down in class, on the main-course turf.
void RuleMainCourseHeavyDefeat(const RaceContext& r, EntryValues& e) {
  if (IsMainCourse(r.JyoNum) && IsTurf(r) && r.RaceDistance <= 2000 && SameSurface(r, e) && e.LastRunPlace >= 10 &&
      InRange(r.JyokenNum, 1, 700) && r.JyokenNum >= e.LastRunJyokenCD)
    e.JuvenileFormWeightPts = -5;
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

// 33. A 3-year-old that won over a staying trip, in a lower-class race over 2200 to 2400 m.
void RuleStayerAptitude(const RaceContext& r, EntryValues& e) {
  if (SyubetuIs(r, "12") && InRange(r.JyokenNum, 1, 5) && r.StarterCount > 9 && InRange(r.RaceDistance, 2200, 2400) &&
      InRange(e.LastRunDistance, 2200, 2600) && e.LastRunPlace == 1)
    e.DistanceAptitudeMark += 5;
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

// 41. Placed in its last three graded races with a strong record at the distance.
void RuleGradedTop3(const RaceContext& r, EntryValues& e) {
  e.GradedTop3Pts = 0;
  if (IsJraCourse(r.JyoNum) && GradeBtoD(r.Params.GradeCD) && OlderHorsesRace(r) && e.GradedPlace1 > 0 &&
      e.GradedPlace2 > 0 && e.GradedPlace3 > 0 && e.GradedPlace1 + e.GradedPlace2 + e.GradedPlace3 < 9 &&
      e.DistTop2Ratio >= 0.7 && e.DistStarts > 1)
    e.GradedTop3Pts = 8;
}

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

// 53. Steeplechases: old jumpers lose, and a young male from a good flat race takes its first figure.
void RuleSteeplechase(const RaceContext& r, EntryValues& e) {
  using namespace kelto::literals;
  if (!IsJump(r)) return;
  if (e.Age2 > 9) e.SecondStartPts = -6;
  if (IsMaiden(r) && SameText(e.SexText, "牡"_sjv) && e.Age2 <= 8 && e.MainFigure == -150 && e.Fig2 > 89 &&
      e.LastRunDistance <= 2000 && e.LastRunJyokenCD == 999 && IsOneOf(e.LastRunGradeCD, "C", "D", "E"))
    e.MainFigure = e.Fig2;
}

// 55. A young horse unbeaten in its last two runs, the last a class race over the same trip.
void RuleJuvenileUnbeaten(const RaceContext& r, EntryValues& e) {
  if (IsJraCourse(r.JyoNum) && IsOpen(r) && (SyubetuIs(r, "11") || (SyubetuIs(r, "12") && r.RaceMonthDayNum <= 307)) &&
      !GradeEorL(r.Params.GradeCD) && SameSurface(r, e) && SameDistance(r, e) && e.LastRunJyokenCD == 5 &&
      e.LastRunPlace == 1 && e.PlaceList2Item1 == 1 && e.PlaceList2Item2 == 1 && e.JuvenileFormWeightPts == 0)
    e.JuvenileFormWeightPts = 2;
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

// 64. Beaten out of the first nine last time without a high course figure, in a top graded race.
void RuleTopGradeBeaten(const RaceContext& r, EntryValues& e) {
  if (IsJraCourse(r.JyoNum) && SameText(r.Params.GradeCD, "A") && SameSurface(r, e) && !IsJump(r) && Present(e.Fig15) &&
      e.Fig15 < 98 && e.LastRunPlace > 9)
    e.RotationPtsA = -5;
}

// 68. A winner of the straight 1000 m at course 04 back there one class up.
void RuleNiigataStraightRepeat(const RaceContext& r, EntryValues& e) {
  if (r.JyoNum == 4 && IsTurf(r) && r.RaceDistance == 1000 && IsOpen(r) && e.LastRunJyoCD == 4 &&
      SameText(e.LastRunSurface, kTurf) && e.LastRunDistance == 1000 && e.LastRunPlace == 1 && e.ClassChange == 1)
    e.JuvenileFormWeightPts += 4;
}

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

// 88. Runners of two winter 3-year-old turf races in a class race at courses 05 and 06.
void RuleWinterJuvenileRace(const RaceContext& r, EntryValues& e) {
  using namespace kelto::literals;
  if ((r.JyoNum == 5 || r.JyoNum == 6) && IsTurf(r) && SyubetuIs(r, "12") && r.JyokenNum == 5 &&
      (LastRaceContains(e, "ジュニアＣ"_sjv) || LastRaceContains(e, "クロッカスＳ"_sjv)))
    e.JuvenileFormWeightPts -= 3;
}

// 92. A dirt horse that has never run beyond 1200 m, over the dirt 1400 m.
void RuleDirt1400Sprinter(const RaceContext& r, EntryValues& e) {
  if (IsJraCourse(r.JyoNum) && e.PastRunCount > 3 && IsDirt(r) && r.RaceDistance == 1400 && GoodGoing(r) &&
      r.JyoNum != 7 && (InRange(r.JyokenNum, 1, 10) || IsMaiden(r)) && e.MaxDistance < 1300)
    e.CourseSpecialPts -= 3;
}

}  // namespace kelto
