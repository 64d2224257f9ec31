// The end of the entry loop of the race evaluation: the newcomer scoring (JyokenCD5 "701" or "702") or the
// sums of the terms of every other race, turned into the six ranking keys of the entry and written into
// race.Set (rank_keys[k][e.Index]; in newcomer races for set A also summaries[e.Index]).

#include "figures/compute_options.h"
#include "figures/evaluation_rules.h"
#include "figures/newcomer_scoring.h"
#include "figures/race_evaluation.h"
#include "figures/ranking_keys.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::evalx;

namespace {

using I = std::int64_t;

// Terms that every key-0 part (A, B and C) takes.
I KeyZeroTerms(const EntryValues& e) {
  I t = static_cast<I>(e.SurfaceDistanceDropPts) + e.StableRegionPts + e.CourseGradedRecordPts + e.HandicapPtsA +
        e.FieldBestSpeedPts + e.CourseSpecialPts + e.JuvenileFormWeightPts + e.Col35GapPts + e.BigDefeatPts +
        e.OpenStepPts + e.LightWeightPts + e.ChukyoSprintDrawPts + e.HeavyGoingDistPts + e.EarlyPacePts +
        e.HeavyGoingPts + e.DrawBiasPts + e.SlowPaceBackPts + e.CoursePositionPts + e.AptitudePts +
        e.SecondStartPts + e.LastRunPts + e.NoFigureTurfPts + e.GradedPlacingPts;
  // Centrally computed class figures replace the four terms that otherwise judge the class of the runs.
  if (ClassFigureCentral) t += e.ClassFigurePts;
  else t += static_cast<I>(e.SurfaceFigurePts) + e.RotationPtsA + e.FigureRisePts + e.WinStreakPtsA;
  return t;
}

// Terms shared by keys 1 (both forms), 2, 3 and 4.
I ProgressTerms(const EntryValues& e) {
  return static_cast<I>(e.NoFigureTurfPts) + e.GradedWinnerPts + e.WinStreakPtsB + e.EarlyPaceGainPts +
         e.RotationPtsB + e.HandicapPtsB + e.TurfToDirtPts + e.JuvenileFormPts + e.ProgressPts +
         e.SameTripRepeatPts + e.NoFigureG1Pts + e.AgeStepPts;
}

// Terms shared by keys 1 (both forms) and 2.
I CourseAndRideTerms(const EntryValues& e) {
  return static_cast<I>(e.HandicapUpgradePts) + e.DistanceStretchPts + e.StraightCourseDrawPts +
         e.RunningStylePts + e.JockeyAptitudePts + e.Col24Value + e.LastWinPts;
}

// The sums shared by several keys, taken once per entry.
struct SharedTerms {
  I progress;     // ProgressTerms
  I course_ride;  // CourseAndRideTerms
};

// The terms of key 1 in its regular form (blend: the form used in the blend of maiden races).
I KeyOneTerms(const EntryValues& e, const SharedTerms& s, bool blend) {
  I t = s.progress + s.course_ride + e.GradedPlacingPts + e.HeavyDefeatPts + e.MaidenFavouritePts + e.OddsRangePts;
  if (!blend) t += static_cast<I>(e.CoursePlacingsPts) + e.FigureDropPts + e.GradedTop3Pts;
  return t;
}

I KeyTwoTerms(const EntryValues& e, const SharedTerms& s) {
  return s.progress + s.course_ride + e.GradedPlacingPts + e.FigureDropPts + e.GradedTop3Pts;
}

I KeyThreeTerms(const EntryValues& e, const SharedTerms& s) {
  return s.progress + e.FigureDropPts + e.GradedTop3Pts + e.MaidenFavouritePts;
}

I Weighted(I a, I b, I c, I u) { return a * 1000000 + b * 1000 + c * 100 + 100 - u; }

// Key 1 from its three parts; the two later parts follow the pace of middle distances.
I KeyOne(const EntryValues& e, I t1) {
  const I x = e.SlowPaceMidDistance ? e.Fig2 : e.Fig3;
  const I y = e.SlowPaceMidDistance ? e.Fig3 : e.Fig8;
  const I a1 = static_cast<I>(e.AltFigure) + 300 + t1 + e.BodyWeightPts2 + e.DistanceAptitudeMark - e.RestPts;
  return Weighted(a1, x + 300 + t1, y + 300 + t1, e.Umaban);
}

}  // namespace

RankKeys64 RegularRankKeys(const RaceContext& r, EntryValues& e) {
  const EvaluationParams& p = r.Params;
  const I U = e.Umaban;
  RankKeys64 k{};

  // The terms these sums read are not changed below.
  const SharedTerms shared{ProgressTerms(e), CourseAndRideTerms(e)};

  // Key 0.
  const I t0 = KeyZeroTerms(e);
  k[0] = Weighted(static_cast<I>(e.MainFigure) + 300 + t0 + e.BodyWeightPts - e.RestPts,
                  static_cast<I>(e.Fig2) + 300 + t0, static_cast<I>(e.Fig3) + 300 + t0, U);

  // Key 1, and key 2 while the odds decide a first-time starter.
  if (e.DebutOddsMode) {
    k[1] = (static_cast<I>(e.DebutOddsFigure) + 300) * 1001100 + 100 - U;
    const I t = static_cast<I>(500.0 - e.Odds);  // truncated toward zero
    k[2] = (t + 65) * 1000 + 1000 - U;
  } else {
    const bool blend =
        (SameText(p.SyubetuCD, "11") || SameText(p.SyubetuCD, "12")) && IsMaiden(r) && e.AvgPlaceX10 >= 1;
    if (blend) {
      // Maiden races of young horses: the average placing weighs as much as the figures when it is better.
      const I v = RoundOff(78 - static_cast<long double>(e.AvgPlaceX10) / 10 * 1.6L);
      const I f = (v + 300) * 1001100 + 100 - U;
      const I k1 = KeyOne(e, KeyOneTerms(e, shared, true));
      k[1] = f > k1 ? RoundOff64((static_cast<long double>(f) + k1) / 2) : k1;
    } else {
      k[1] = KeyOne(e, KeyOneTerms(e, shared, false));
    }

    if (!UseOdds || r.OffJra) {
      const I t2 = KeyTwoTerms(e, shared);
      const I a2 = static_cast<I>(e.Fig2) + 300 + t2 + e.BodyWeightPts2 + e.DistanceAptitudeMark - e.RestPts;
      k[2] = Weighted(a2, static_cast<I>(e.Fig3) + 300 + t2, static_cast<I>(e.Fig8) + 300 + t2, U);
    } else {
      const I s = static_cast<I>(e.Fig2) + e.EarlyPaceGainPts + e.SecondRunFavouritePts + e.BigDefeatPts2 +
                  e.AgeStepPts + e.JockeyAptitudePts + e.Col24Value + e.OddsValue;
      e.WeightVsMax = e.TodayBodyWeight - e.MaxBodyWeight;
      const I heavier = (s - 10 * static_cast<I>(e.WeightVsMax)) * 1000 + 1000 - U;
      const bool young = SameText(p.SyubetuCD, "11") || SameText(p.SyubetuCD, "12");
      const bool at_heaviest =
          UseBodyWeight && e.WeightVsMax > 10 && IsTurf(r) &&
          ((young && e.PastRunCount == 1) ||
           (!young && e.LastRunBodyWeight == e.MaxBodyWeight && e.PastRunCount >= 4));
      k[2] = at_heaviest ? heavier : s * 1000 + 1000 - U;
      e.WeightChange = e.TodayBodyWeight - e.LastRunBodyWeight;
      if (UseBodyWeight && e.LastRunJyoCD == 0 &&
          (e.LastRunBodyWeight > 0 ? e.WeightChange >= 10 : e.WeightVsMax >= 10))
        k[2] = heavier;
      if (HitRateMode && e.Popularity > 0) {
        static constexpr I kByPopularity[] = {250, 200, 150, 100, 50};
        k[2] = e.Popularity <= 5 ? kByPopularity[e.Popularity - 1] : 0;
      }
    }
  }

  // The favourite among the first-time starters of a large maiden field goes above every computed key 1.
  if (e.DebutFavouriteFlag > 0) k[1] = 500000100 - U;

  const I t3 = KeyThreeTerms(e, shared);
  k[3] = (static_cast<I>(e.Fig2) + 300 + t3) * 1000 + 100 - U;
  k[4] = (static_cast<I>(e.PaceFigure) + 300 + t3 + e.HeavyDefeatPts) * 1000 + 100 - U;
  k[5] = e.Fig2;
  return k;
}

void ComposeRankingKeys(const RaceContext& race, EntryValues& e) {
  RankKeys64 keys;
  if (IsNewcomerRace(race.Params.JyokenCD5)) {
    NewcomerScore score = ScoreNewcomer(race, e);
    keys = NewcomerRankKeys(race, e, score);
    if (race.Set.is_race_card && race.Set.summaries != nullptr &&
        static_cast<std::size_t>(e.Index) < race.Set.summaries->size())
      (*race.Set.summaries)[e.Index] = NewcomerSummary(score);
  } else {
    keys = RegularRankKeys(race, e);
  }
  for (int k = 0; k < kRankKeyCount; ++k) {
    e.RankKeys[k] = ClampRankKey(keys[k]);
    if (race.Set.rank_keys != nullptr && static_cast<std::size_t>(e.Index) < (*race.Set.rank_keys)[k].size())
      (*race.Set.rank_keys)[k][e.Index] = e.RankKeys[k];
  }
}

}  // namespace kelto
