// Second group of the race evaluation: the rules about running style and pace (the fastest horse of a
// sprint field, back and front runners and closers at single courses and on heavy going, position reliefs,
// early-pace gains and bonuses). A rule's number is its place in the group's order
// (figures/evaluation_rules_second.h).
#include "figures/compute_options.h"
#include "figures/evaluation_rules_second.h"
#include "figures/speed_figures.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::evalx;

namespace {

// Early pace of the last run before its final 600 m, in tenths, from its stored time, course and last 3F.
int LastRunEarlyPace(const EntryValues& e) {
  return EarlyPaceTime(e.LastRunTimeText, e.LastRunSurface + e.LastRunDistanceText, e.LastRunLast3FText, 6);
}

}  // namespace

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

// 12. Outside maiden races a horse with one or two runs keeps no position penalty.
void RuleFewRunsPositionRelief(const RaceContext& r, EntryValues& e) {
  if (!IsMaiden(r) && InRange(e.PastRunCount, 1, 2) && e.CoursePositionPts < 0) e.CoursePositionPts = 0;
}

// 14. A horse far back at the last corner last time, on the turf sprint and 2000 m at course 08.
void RuleKyotoTurfBackRunner(const RaceContext& r, EntryValues& e) {
  if (r.JyoNum == 8 && IsTurf(r) && (r.RaceDistance == 1200 || r.RaceDistance == 2000) &&
      !SameText(e.LastRunGradeCD, "A") && SameSurface(r, e) && e.LastRunCorner4 > 12)
    e.CoursePositionPts = -3;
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

// 35. A front runner in a fast dirt sprint at course 06 gets no early-pace bonus.
void RuleNakayamaDirtSprintLeader(const RaceContext& r, EntryValues& e) {
  if (r.JyoNum == 6 && IsDirt(r) && r.RaceDistance <= 1200 && e.Position < 2 && IsOneOf(r.PaceClass, kPaceHH, kPaceH) &&
      e.EarlyPacePts > 0)
    e.EarlyPacePts = 0;
}

// 38. A back runner in the autumn turf sprint at course 06 that is not slow early keeps no style penalty.
void RuleNakayamaSprintStyle(const RaceContext& r, EntryValues& e) {
  if (r.JyoNum == 6 && IsTurf(r) && r.RaceDistance == 1200 && r.RaceMonthDayNum <= 1130 && e.RunningStylePts < 0 &&
      e.Position >= 6 && !SameText(r.PaceClass, kPaceSS) && !SameText(r.PaceClass, kPaceS) &&
      e.Position - r.PacePosition <= 5 && r.PaceAvg3F - e.EarlyPace >= 0)
    e.RunningStylePts = 0;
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

// 50. A closer without a fast finish in a slow-run open turf race over a distance.
void RuleSlowPaceCloser(const RaceContext& r, EntryValues& e) {
  using namespace kelto::literals;
  if (!IsOpen(r) || SameText(r.Params.GradeCD, "E") || !IsTurf(r) || r.FemaleOnlyRace ||
      !IsOneOf(r.PaceClass, kPaceS, kPaceSS) || r.StarterCount <= 9 || e.Position < 3.5 ||
      !InRange(r.RaceDistance, 1800, 3599) || e.BestLast3FSurface <= 345)
    return;
  if (r.JyoNum == 6 ? r.RaceDistance >= 2000 : !RaceNameIs(r, "菊花賞"_sjv)) e.CoursePositionPts -= 3;
}

// 54. A horse from a local track gets no early-pace bonus in a graded or open dirt race.
void RuleDirtFromLocalTrack(const RaceContext& r, EntryValues& e) {
  if (IsJraCourse(r.JyoNum) && IsDirt(r) && IsOpen(r) && !GradeEorL(r.Params.GradeCD) && e.LastRunJyoCD > 10)
    e.EarlyPacePts = 0;
}

// 56. Forward runners in open turf races for older horses on heavy going.
void RuleHeavyTurfForward(const RaceContext& r, EntryValues& e) {
  const bool course = InRange(r.JyoNum, 1, 5) || r.JyoNum == 9 || r.JyoNum == 10;
  if (course && IsOpen(r) && IsTurf(r) && OlderHorsesRace(r) && UseGoingCorrection && HeavyGoing(r.Params.GoingText) &&
      e.Position > 0 && e.Position < 6)
    e.CoursePositionPts += e.Position >= 4 ? 2 : 5;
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

// 69. Back runners on the inner turf course at course 04 at a slow pace.
void RuleNiigataInnerSlowBack(const RaceContext& r, EntryValues& e) {
  if (r.JyoNum == 4 && IsTurf(r) && r.RaceCourseSide.empty() && OlderHorsesRace(r) && e.Position >= 10 &&
      IsOneOf(r.PaceClass, kPaceS, kPaceSS))
    e.CoursePositionPts -= 3;
}

// 78. On the turf at course 07 from 2011 on, back runners keep no position penalty.
void RuleChukyoTurfBackRelief(const RaceContext& r, EntryValues& e) {
  if (r.JyoNum != 7 || !IsTurf(r) || r.RaceDistance > 1800 || r.RaceYearNum <= 2010 || e.Position < 8) return;
  if (e.CoursePositionPts < 0) e.CoursePositionPts = 0;
  if (e.RunningStylePts < 0 && r.RaceDistance >= 1400 && !SameText(r.PaceClass, kPaceS) &&
      !SameText(r.PaceClass, kPaceSS))
    e.RunningStylePts = 1;
}

// 86. A closer without a fast finish at a slow pace on the turf at course 08.
void RuleKyotoTurfSlowCloser(const RaceContext& r, EntryValues& e) {
  using namespace kelto::literals;
  if (r.JyoNum == 8 && IsTurf(r) && !IsMaiden(r) && InRange(r.RaceDistance, 1400, 2000) && r.RaceDistance != 1800 &&
      IsOneOf(r.PaceClass, kPaceLS, kPaceS, kPaceSS) && e.BestLast3FSurface > 340 && e.PastRunCount > 1 &&
      !RaceNameContains(r, "秋華賞"_sjv))
    e.CoursePositionPts -= 3;
}

}  // namespace kelto
