// Second group of the race evaluation: the rules about weights and rests (the weight and rest terms kept or
// dropped, light weights in graded handicaps, weight gains and losses, body-weight swings, rest numbers and
// odd intervals). A rule's number is its place in the group's order (figures/evaluation_rules_second.h).
#include "figures/compute_options.h"
#include "figures/evaluation_rules_second.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::evalx;

// 1. In an open race a horse without a classed last run keeps no rest or weight terms.
void RuleOpenNoClassedLastRun(const RaceContext& r, EntryValues& e) {
  if (IsOpen(r) && e.LastRunJyokenCD == 0) {
    e.RestPts = 0;
    e.BodyWeightPts = 0;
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

// 13. No body-weight terms off the JRA courses.
void RuleOffJraBodyWeight(const RaceContext& r, EntryValues& e) {
  if (r.JyoNum < 1 || r.JyoNum > 10) {
    e.BodyWeightPts = 0;
    e.BodyWeightPts2 = 0;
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

// 32. An older sprinter much heavier than last time.
void RuleOlderSprintWeightGain(const RaceContext& r, EntryValues& e) {
  if (e.Age2 > 4 && r.RaceDistance <= 1200 && e.WeightChange > 13 && e.BodyWeightPts == 0) e.BodyWeightPts = -3;
}

// 37. A 3-year-old on dirt a little heavier but near its form keeps no weight penalty.
void RuleYoungDirtWeightRelief(const RaceContext& r, EntryValues& e) {
  if (SyubetuIs(r, "12") && IsDirt(r) && e.BodyWeightPts < 0 && e.LastRunBodyWeight > 400 &&
      InRange(e.WeightChange, 0, 12) && e.WeightVsMax > 0 && e.LastRunTimeDiff <= 10)
    e.BodyWeightPts = 0;
}

// 40. A solid horse on turf that lost a little weight keeps no second weight term.
void RuleTurfWeightLossRelief(const RaceContext& r, EntryValues& e) {
  if (IsTurf(r) && r.RaceDistance <= 2000 && (InRange(r.JyokenNum, 1, 5) || IsMaiden(r)) && e.BodyWeightPts2 < 0 &&
      e.TodayBodyWeight > 459 && InRange(e.WeightChange, -12, 0))
    e.BodyWeightPts2 = 0;
}

// 52. A young winner of a class race with a high first figure: its rest number is set to 20.
void RuleClassWinnerRest(const RaceContext& r, EntryValues& e) {
  if (e.PastRunCount == 1 && SameSurface(r, e) &&
      (SyubetuIs(r, "11") || (SyubetuIs(r, "12") && r.RaceMonthDayNum <= 531)) &&
      ((IsTurf(r) && r.RaceDistance <= 2000) || (IsDirt(r) && r.RaceDistance <= 1700)) && Within200(r, e) &&
      r.JyokenNum == 5 && e.LastRunPlace == 1 && e.Fig2 > 64)
    e.Col24Value = 20;
}

// 77. A colt carrying a full weight in a newcomer race over a longer trip.
void RuleNewcomerWeight(const RaceContext& r, EntryValues& e) {
  e.NewcomerFutanPts = 0;
  if (IsNewcomer(r) && r.JyoNum != 1 && r.JyoNum != 5 && r.JyoNum != 10 &&
      ((IsTurf(r) && r.RaceDistance >= 1800) || (IsDirt(r) && r.RaceDistance >= 1400)) && !IsFemale(e) &&
      e.FutanKg >= 54)
    e.NewcomerFutanPts = 6;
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

}  // namespace kelto
