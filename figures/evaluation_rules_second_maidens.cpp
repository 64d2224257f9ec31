// Second group of the race evaluation: the rules about maidens and first starters (turf-to-dirt maidens,
// fancied and beaten maidens, second starts, first-time starters, young maidens' stables and trips). A rule's
// number is its place in the group's order (figures/evaluation_rules_second.h).
#include "figures/compute_options.h"
#include "figures/evaluation_rules_second.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::evalx;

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

// 16. A beaten maiden dropping back in trip after a much worse last figure.
void RuleMaidenShorterTrip(const RaceContext& r, EntryValues& e) {
  if (!IsMaiden(r) || !SameSurface(r, e) || r.RaceDistance >= e.LastRunDistance || e.LatestFig != -150 ||
      e.LastRunPlace <= 10)
    return;
  const int gap = r.RaceDistance - e.LastRunDistance;
  if (e.Fig8 - e.LastRunFigure <= 20) return;
  if ((IsTurf(r) && InRange(gap, -400, -1)) || (IsDirt(r) && InRange(gap, -300, -1))) e.JuvenileFormWeightPts = -5;
}

// 18. A maiden with few runs gaining weight keeps no second weight term.
void RuleMaidenWeightGain(const RaceContext& r, EntryValues& e) {
  if (IsMaiden(r) && e.PastRunCount <= 3 && ((IsTurf(r) && r.RaceDistance >= 1400) || IsDirt(r)) &&
      e.WeightChange > 0)
    e.BodyWeightPts2 = 0;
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

// 63. The favourite among the first-time starters of a big maiden field without a short-priced favourite.
void RuleDebutFavourite(const RaceContext& r, EntryValues& e) {
  e.DebutFavouriteFlag = 0;
  if (UseOdds && IsMaiden(r) && e.PastRunCount == 0 && r.StarterCount > 13 && r.MinOddsValue >= 1.7 && e.Odds > 0 &&
      e.Odds <= 30 && e.Popularity > 0 && e.Popularity == r.DebutFavPopularity &&
      !((r.JyoNum == 8 || r.JyoNum == 9) && IsDirt(r)) && e.Popularity <= 9)
    e.DebutFavouriteFlag = 500;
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

// 76. A maiden that has only run shorter than today's sprint.
void RuleMaidenShortTrip(const RaceContext& r, EntryValues& e) {
  // A missing main figure stays missing (-150), which later rules test for.
  if (IsJraCourse(r.JyoNum) && !IsJump(r) && IsMaiden(r) && r.RaceDistance <= 1400 && e.PastRunCount > 0 &&
      Present(e.MainFigure) && e.MaxDistance < r.RaceDistance && (IsTurf(r) || (IsDirt(r) && r.RaceDistance <= 1300)))
    e.MainFigure += e.PastRunCount == 1 ? -18 : -3;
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

// 89. Young maidens with few runs: back runners on the dirt at four courses keep no position penalty.
void RuleYoungDirtMaidenBack(const RaceContext& r, EntryValues& e) {
  if (!YoungHorsesRace(r) || !IsMaiden(r) || e.PastRunCount > 3 || e.Position < 6 || !IsDirt(r) ||
      !(r.JyoNum == 4 || r.JyoNum == 5 || r.JyoNum == 6 || r.JyoNum == 10) || e.CoursePositionPts >= 0)
    return;
  if (r.RaceDistance < 1400 || (!SameText(r.PaceClass, kPaceS) && !SameText(r.PaceClass, kPaceSS)))
    e.CoursePositionPts = 0;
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

// 94. A maiden never in the first seven.
void RuleMaidenNeverPlaced(const RaceContext& r, EntryValues& e) {
  if (!IsJump(r) && IsMaiden(r) && e.PastRunCount > 2 && e.PlaceList2Item1 < 99 && e.PlaceList2Item2 < 99 &&
      r.JyoNum != 1 && r.JyoNum != 2 && !(IsDirt(r) && (r.JyoNum == 6 || r.JyoNum == 10)) && e.BestPlace > 7)
    e.Col35GapPts -= 3;
}

}  // namespace kelto
