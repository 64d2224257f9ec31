// Second group of the race evaluation, rules 1 to 24: weights and rests without a classed last run, the
// fastest horse of a sprint field, back runners at single courses, turf-to-dirt maidens, light weights in
// graded handicaps, the named-race rotation, maiden favourites, early-pace gains and a few figure fixes.
#include <cstdlib>

#include "figures/compute_options.h"
#include "figures/evaluation_rules_second.h"
#include "figures/speed_figures.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::evalx;

namespace evalx {

bool RaceNameIs(const RaceContext& r, std::string_view name) { return TrimSpacesView(r.Params.Ryakusyo6) == name; }

}  // namespace evalx

namespace {

// Early pace of the last run before its final 600 m, in tenths, from its stored time, course and last 3F.
int LastRunEarlyPace(const EntryValues& e) {
  return EarlyPaceTime(e.LastRunTimeText, e.LastRunSurface + e.LastRunDistanceText, e.LastRunLast3FText, 6);
}

}  // namespace

// 1. In an open race a horse without a classed last run keeps no rest or weight terms.
void RuleOpenNoClassedLastRun(const RaceContext& r, EntryValues& e) {
  if (IsOpen(r) && e.LastRunJyokenCD == 0) {
    e.RestPts = 0;
    e.BodyWeightPts = 0;
  }
}

// 2. The fastest horse of a low-class sprint field run at a fair or fast pace.
void RuleFieldBestSpeed(const RaceContext& r, EntryValues& e) {
  e.FieldBestSpeedPts = 0;
  if (!(InRange(r.JyokenNum, 1, 5) || IsMaiden(r))) return;
  if (r.FieldBestSpeedAvg >= 1 && e.BestSpeed >= 1 && r.FieldBestSpeedMin <= 998 &&
      InRange(r.RaceDistance, 1000, 1799) && IsOneOf(r.PaceClass2, kPaceHH, kPaceH, kPaceLH, kPaceM) &&
      e.BestSpeed == r.FieldBestSpeedMin)
    e.FieldBestSpeedPts = 1;
}

// 3. Back runners at the local tracks (other than 44 and 45).
void RuleLocalTrackBackRunner(const RaceContext& r, EntryValues& e) {
  if (r.JyoNum > 10 && r.JyoNum != 44 && r.JyoNum != 45 && e.Position >= 8.5) e.CoursePositionPts = -3;
}

// 4. A maiden tried on turf coming to dirt.
void RuleTurfToDirtMaiden(const RaceContext& r, EntryValues& e) {
  e.TurfToDirtPts = 0;
  if (!IsMaiden(r) || !IsDirt(r) || !InRange(e.PastRunCount, 2, 5) || !SameText(e.LastRunSurface, kTurf)) return;
  if (e.MainFigure == -150) {
    if (InRange(e.LastRunPlace, 2, 9) && InRange(e.LastRunPlace2, 2, 9) && e.Fig8 >= 55) e.TurfToDirtPts = 10;
  } else if (e.PlaceList1.empty()) {
    if (InRange(e.LastRunPlace, 2, 8) && InRange(e.LastRunPlace2, 2, 6) && e.Fig8 >= 65) e.TurfToDirtPts = 3;
  }
}

// 5. A light weight in a big graded handicap over a distance, unless the race or the horse speaks against it.
void RuleHandicapLightWeight(const RaceContext& r, EntryValues& e) {
  using namespace kelto::literals;
  e.HandicapPtsA = 0;
  e.HandicapPtsB = 0;
  const std::string& pace = r.PaceClass;
  bool on = true;
  if (RaceNameContains(r, "中山金杯"_sjv) || RaceNameContains(r, "愛知杯"_sjv)) on = false;
  if (r.N <= 12) on = false;
  if (SameText(pace, kPaceSS)) on = false;
  if (SameText(pace, kPaceS) && e.Position > 6.5) on = false;
  if (e.Position < 1.5) on = false;
  if (IsOneOf(pace, kPaceSS, kPaceS, kPaceLS) && e.Umaban > 15) on = false;
  if (e.TodayBodyWeight > 0 && e.MinBodyWeight > 0) {
    e.WeightVsMin = e.TodayBodyWeight - e.MinBodyWeight;
    if (e.WeightVsMin < -10) on = false;
  }
  const int threshold = IsOneOf(pace, kPaceSS, kPaceS, kPaceLS) ? 2000 : 1800;
  if (!SameText(r.Params.JyuryoCD, "1") || !on || !OlderHorsesRace(r) || !IsGraded(r) || r.RaceDistance < threshold)
    return;
  const double bound = IsFemale(e) ? 52 : 53;
  const int place_limit = InRange(e.LastRunJyokenCD, 1, 998) ? 4 : 3;
  if (e.FutanKg >= bound && e.FutanKg <= 55 && e.LastRunPlace > 0 && e.LastRunPlace < place_limit) {
    e.HandicapPtsA = 4;
    e.HandicapPtsB = 2;
  }
}

// 6. The named-race rotation.
void RuleRotation(const RaceContext& r, EntryValues& e) {
  e.RotationPtsA = 0;
  ApplyNamedRaceRotation(r, e);
}

// 7. Back runners on the straight 1000 m at a slow pace.
void RuleNiigataStraightSlowBack(const RaceContext& r, EntryValues& e) {
  if (r.JyoNum == 4 && IsTurf(r) && r.RaceDistance == 1000 && IsOneOf(r.PaceClass, kPaceS, kPaceSS) && e.Position >= 9)
    e.SlowPaceBackPts = -3;
}

// 8. Back runners on the dirt of course 35.
void RuleCourse35DirtBackRunner(const RaceContext& r, EntryValues& e) {
  if (r.JyoNum == 35 && IsDirt(r) && e.Position >= 6) e.CoursePositionPts = -3;
}

// 9. Front runners on heavy turf at two courses.
void RuleHeavyTurfFrontRunner(const RaceContext& r, EntryValues& e) {
  if (!UseGoingCorrection || !IsTurf(r) || !HeavyGoing(r.Params.GoingText)) return;
  if (r.JyoNum == 2) {
    if (IsOneOf(r.PaceClass, kPaceM, kPaceLS, kPaceS, kPaceSS) && e.Position > 0 && e.Position <= 2)
      e.CoursePositionPts = 6;
  } else if (r.JyoNum == 6 && !r.FemaleOnlyRace) {
    if (IsOneOf(r.PaceClass, kPaceM, kPaceLS, kPaceS) && e.Position > 0 && e.Position < 2) e.CoursePositionPts = 3;
  }
}

// 10. A fast-finishing closer on the outer turf course at course 04 loses its style penalties.
void RuleNiigataOuterCloser(const RaceContext& r, EntryValues& e) {
  using namespace kelto::literals;
  if (r.JyoNum == 4 && IsTurf(r) && SameText(r.RaceCourseSide, "外"_sjv) &&
      IsOneOf(r.PaceClass, kPaceM, kPaceLS, kPaceS) && e.Position > 9 && e.Position < 13 &&
      InRange(e.BestLast3FSurface, 1, 330)) {
    if (e.RunningStylePts < 0) e.RunningStylePts = 0;
    if (e.SlowPaceBackPts < 0) e.SlowPaceBackPts = 0;
  }
}

// 11. A fancied maiden with few runs and no early-pace time takes its best first figure as pace figure.
void RuleMaidenFavourite(const RaceContext& r, EntryValues& e) {
  e.MaidenFavouritePts = 0;
  if (!UseOdds || !IsMaiden(r) || r.ZeroPaceCount > 3 || !InRange(e.PastRunCount, 1, 4)) return;
  if (!(e.Odds > 0 && e.Odds <= 40)) return;
  const int col7 = static_cast<std::size_t>(e.Index) < r.Values[7].size() ? ReadInt(r.Values[7][e.Index], 0) : 0;
  if (col7 >= 1 || e.Fig2 <= 0 || e.MaxDistance < r.RaceDistance) return;
  if ((e.Position > 0 && e.Position <= 6.5) || r.StarterCount <= 10) {
    e.PaceFigure = e.Fig2;
    e.MaidenFavouritePts = 20;
  }
}

// 12. Outside maiden races a horse with one or two runs keeps no position penalty.
void RuleFewRunsPositionRelief(const RaceContext& r, EntryValues& e) {
  if (!IsMaiden(r) && InRange(e.PastRunCount, 1, 2) && e.CoursePositionPts < 0) e.CoursePositionPts = 0;
}

// 13. No body-weight terms off the JRA courses.
void RuleOffJraBodyWeight(const RaceContext& r, EntryValues& e) {
  if (r.JyoNum < 1 || r.JyoNum > 10) {
    e.BodyWeightPts = 0;
    e.BodyWeightPts2 = 0;
  }
}

// 14. A horse far back at the last corner last time, on the turf sprint and 2000 m at course 08.
void RuleKyotoTurfBackRunner(const RaceContext& r, EntryValues& e) {
  if (r.JyoNum == 8 && IsTurf(r) && (r.RaceDistance == 1200 || r.RaceDistance == 2000) &&
      !SameText(e.LastRunGradeCD, "A") && SameSurface(r, e) && e.LastRunCorner4 > 12)
    e.CoursePositionPts = -3;
}

// 15. In an open race a horse without a main figure takes its surface figure when the trip suits it.
void RuleOpenSurfaceFigure(const RaceContext& r, EntryValues& e) {
  if (e.Fig11 > 0 && e.MainFigure < 1 && IsOpen(r) && e.AvgDistance >= r.RaceDistance - 200 &&
      e.AvgDistance <= r.RaceDistance + 200)
    e.MainFigure = e.Fig11;
}

// 16. A beaten maiden dropping back in trip after a much worse last figure.
void RuleMaidenShorterTrip(const RaceContext& r, EntryValues& e) {
  if (!IsMaiden(r) || !SameSurface(r, e) || r.RaceDistance >= e.LastRunDistance || e.LatestFig != -150 ||
      e.LastRunPlace <= 10)
    return;
  const int gap = r.RaceDistance - e.LastRunDistance;
  if (e.Fig8 - e.LastRunFigure <= 20) return;
  if ((IsTurf(r) && InRange(gap, -400, -1)) || (IsDirt(r) && InRange(gap, -300, -1))) e.JuvenileFormWeightPts = -5;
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

// 18. A maiden with few runs gaining weight keeps no second weight term.
void RuleMaidenWeightGain(const RaceContext& r, EntryValues& e) {
  if (IsMaiden(r) && e.PastRunCount <= 3 && ((IsTurf(r) && r.RaceDistance >= 1400) || IsDirt(r)) &&
      e.WeightChange > 0)
    e.BodyWeightPts2 = 0;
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

// 20. A debut run whose last 600 m was faster than its early pace.
void RuleDebutEarlyPaceGain(const RaceContext& r, EntryValues& e) {
  e.EarlyPaceGainPts = 0;
  if (!IsMaiden(r) || !InRange(e.LastRunJyoCD, 1, 10) || e.PastRunCount != 1 || r.JyoNum == 4 || r.JyoNum == 5)
    return;
  const int pace = LastRunEarlyPace(e);
  if (e.LastRunLast3F < pace) e.EarlyPaceGainPts = (pace - e.LastRunLast3F) / 10;
}

// 21. The same for a young horse placed in both of its runs, stepping into an open race.
void RuleYoungOpenEarlyPaceGain(const RaceContext& r, EntryValues& e) {
  if (!IsOpen(r) || !YoungHorsesRace(r) || e.PastRunCount != 2 || !InRange(e.LastRunPlace2, 1, 3) ||
      !InRange(e.LastRunPlace, 1, 3))
    return;
  const int pace = LastRunEarlyPace(e);
  if (e.LastRunLast3F > 0 && e.LastRunLast3F <= 340 && e.LastRunLast3F < pace)
    e.EarlyPaceGainPts = (pace - e.LastRunLast3F) / 5;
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

}  // namespace kelto
