// The second group run by the plan of its race leaves every entry as the whole group does: random races
// (courses, surfaces, distances, classes, grades, paces, goings, option flags) and random entries near the
// bounds the rules test.
#include <cstdio>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "evaluation_test_support.h"
#include "figures/evaluation_rules_second.h"

namespace kelto::evaltest {
namespace {

// Adds nothing to EvaluationTest; the subclass gives this comparison its own suite name in the
// test output.
class SecondGroupPlanTest : public EvaluationTest {};

// Draws an index from the closed range 0 to size - 1. The list must not be empty, because size() -
// 1 would then wrap round to a huge index. The result refers into the list, so the list must
// outlive it; the callers in this file pass static ones.
template <typename T>
const T& Pick(std::mt19937& rng, const std::vector<T>& from) {
  return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
}

// Both ends are included and lo must not exceed hi, so Between(rng, 0, 3) == 0 holds one time in
// four. The standard leaves the distribution's algorithm open, so one seed can give other numbers
// with another standard library.
int Between(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
bool Coin(std::mt19937& rng) { return Between(rng, 0, 1) == 1; }
// The same idea as Pick for a braced list of ints. It returns a copy, since the list is a
// temporary of the call, and the list must hold at least one value.
int PickOf(std::mt19937& rng, std::initializer_list<int> from) {
  return *(from.begin() + Between(rng, 0, static_cast<int>(from.size()) - 1));
}

// Draws every property of the race on its own, so unlikely mixtures such as a jump race over 1000
// m occur. That does no harm: both ways of evaluating get the same race, and only their agreement
// is tested.
EvaluationParams RandomParams(std::mt19937& rng) {
  // Besides two-digit codes the list has "1" without its leading zero and "A0", which is not a
  // number, so the two evaluations must also agree on odd course codes.
  static const std::vector<std::string> courses = {"01", "02", "03", "04", "05", "06", "07", "08", "09",
                                                   "10", "30", "35", "44", "45", "47", "1",  "A0"};
  static const std::vector<std::string> surfaces = {"芝"_sj, "ダ"_sj, "障"_sj};
  static const std::vector<int> distances = {1000, 1150, 1200, 1300, 1400, 1600, 1700, 1800, 2000,
                                             2100, 2200, 2300, 2400, 2500, 2600, 3000, 3200, 3600};
  static const std::vector<std::string> conditions = {"701", "702", "703", "005", "010",
                                                      "016", "999", "000", "002", "700"};
  static const std::vector<std::string> grades = {"", "A", "B", "C", "D", "E", "L"};
  static const std::vector<std::string> kinds = {"11", "12", "13", "14", "18"};
  static const std::vector<std::string> goings = {"良"_sj, "稍"_sj, "重"_sj, "不"_sj, "**"};
  // 秋華賞, 菊花賞 and ラジＮＩＫ杯 are the exception names in the late-rules cases for rules 86, 50 and 48;
  // the empty string stands for a race without a name.
  static const std::vector<std::string> names = {"",
                                                 "秋華賞"_sj,
                                                 "中山金杯"_sj,
                                                 "愛知杯"_sj,
                                                 "菊花賞"_sj,
                                                 "ラジＮＩＫ杯"_sj,
                                                 "クイーンＳ"_sj,
                                                 "有馬記念"_sj,
                                                 "日本ダービー"_sj};
  // The course text is the surface followed by the distance, such as 芝1600. One race in four gets
  // 外 at the end, which the rule 69 cases use to tell the outer course from the inner one.
  std::string course = Pick(rng, surfaces) + std::to_string(Pick(rng, distances));
  if (Between(rng, 0, 3) == 0) course += "外"_sj;
  // Four digits and the terminating zero: month and day have at most two digits each, so the text
  // always fits.
  char month_day[5];
  // The day does not depend on the month, so a text such as "0231" can appear. The late-rules
  // cases also use month-day values that no calendar has.
  std::snprintf(month_day, sizeof month_day, "%02d%02d", Between(rng, 1, 12), Between(rng, 1, 31));
  EvaluationParams p =
      Params(Pick(rng, courses), course, Pick(rng, conditions), Pick(rng, grades), Pick(rng, kinds), month_day);
  p.Year = Coin(rng) ? "2024" : "2009";
  p.GoingText = Pick(rng, goings);
  p.JyuryoCD = Coin(rng) ? "1" : "3";
  p.KigoCD = Coin(rng) ? "020" : "000";
  p.Ryakusyo6 = Pick(rng, names);
  return p;
}

// Overwrites the values of a context that has already been built, so it must run after Race and
// before the plan is made from that context. It also sets the option flags, which are globals and
// not part of r.
void RandomizeRace(std::mt19937& rng, RaceContext& r) {
  static const std::vector<std::string> paces = {"HH", "Ｈ"_sj, "LH", "Ｍ"_sj, "LS", "Ｓ"_sj, "SS", "--"};
  r.PaceClass = Pick(rng, paces);
  // Half of the races copy the first pace class and the rest draw again from eight values, so the
  // two agree in about 56 percent of the races and differ in the others.
  r.PaceClass2 = Coin(rng) ? r.PaceClass : Pick(rng, paces);
  r.PaceAvg3F = Between(rng, 330, 380);
  r.PaceAvg3FValue = r.PaceAvg3F;
  r.PaceStd3F = Between(rng, 330, 380);
  r.PacePosition = Between(rng, 20, 120) / 10.0;
  r.MaxUmaban = Between(rng, 8, 18);
  r.MaxUmabanText = std::to_string(r.MaxUmaban);
  r.MaxFig8 = Between(rng, 70, 110);
  r.ZeroPaceCount = Between(rng, 0, 6);
  // Drawn apart from MaxUmaban, so there may be more starters than the highest horse number, for
  // example 18 starters with a highest number of 8.
  r.StarterCount = Between(rng, 5, 18);
  r.FieldSameDistBestAvg = Between(rng, 60, 100);
  r.MinOddsValue = Between(rng, 10, 40) / 10.0;
  r.DebutFavPopularity = Between(rng, 1, 10);
  r.FieldBestSpeedAvg = Between(rng, 0, 2) == 0 ? 0 : Between(rng, 60, 100);
  // One race in four gets 999, far above the range of 60 to 100 used otherwise; in the same way
  // the line above gives 0 to one race in three.
  r.FieldBestSpeedMin = Between(rng, 0, 3) == 0 ? 999 : Between(rng, 60, 100);
  UseOdds = Between(rng, 0, 3) != 0;
  UseBodyWeight = Between(rng, 0, 3) != 0;
  UseGoingCorrection = Between(rng, 0, 3) != 0;
  ClassFigureCentral = Coin(rng);
}

// Needs r after RandomizeRace, because the horse number is bounded by r.MaxUmaban. Last-run
// surface and distance lean on the race's own values, so that rules asking for the same surface or
// trip are met often.
EntryValues RandomEntry(std::mt19937& rng, const RaceContext& r) {
  static const std::vector<std::string> surfaces = {"芝"_sj, "ダ"_sj, "障"_sj, ""};
  static const std::vector<std::string> sexes = {"牡"_sj, "牝"_sj, "セ"_sj};
  static const std::vector<std::string> grades = {"", "A", "B", "C", "D", "E", "L"};
  static const std::vector<std::string> kinds = {"11", "12", "13", "14"};
  static const std::vector<std::string> lists = {"", "010101", "0101", "0102", "0201", "0505", "1203"};
  static const std::vector<std::string> last_races = {
      "", "フェアリーＳ"_sj, "ヒヤシンスＳ"_sj, "ジュニアＣ"_sj, "クロッカスＳ"_sj, "ホープフルＳ"_sj};
  static const std::vector<std::string> goings = {"良"_sj, "稍"_sj, "重"_sj, "**"};
  static const std::vector<int> conditions = {0, 5, 10, 16, 701, 703, 999, 2};
  static const std::vector<int> courses = {0, 1, 4, 5, 6, 7, 8, 9, 10, 30, 42, 44, 50};
  // One figure in five is -150, the value the late-rules cases use for a missing figure; the rest
  // lie between 40 and 110.
  const auto figure = [&] { return Between(rng, 0, 4) == 0 ? -150 : Between(rng, 40, 110); };
  EntryValues e = Entry();
  e.Umaban = Between(rng, 1, r.MaxUmaban);
  e.Popularity = Between(rng, 0, 12);
  e.Odds = Between(rng, 0, 600) / 10.0;
  e.SexText = Pick(rng, sexes);
  e.Age2 = Between(rng, 2, 10);
  e.TrainerTozai = Coin(rng) ? "1" : "2";
  e.Position = Between(rng, 0, 32) / 2.0;
  e.PositionText = std::to_string(e.Position);
  e.PastRunCount = Between(rng, 0, 6);
  e.WeighedRunCount = Between(rng, 0, e.PastRunCount);
  e.MainFigure = figure();
  e.AltFigure = figure();
  e.PaceFigure = figure();
  e.PaceFigBase = figure();
  // Going through pointers gives each of these members its own draw from figure(), so equal values
  // across the figure groups are rare until the two copying lines below.
  for (int* f :
       {&e.Fig2,        &e.Fig3,         &e.Fig8,          &e.Fig11,         &e.Fig12,        &e.Fig14,
        &e.Fig15,       &e.Fig21c,       &e.LatestFig,     &e.LastRunFigure, &e.Col35Fig1,    &e.Col35Fig2,
        &e.Col35Fig3,   &e.Col35Fig4,    &e.Col35Fig5,     &e.Col35Fig6,     &e.Col35Fig7,    &e.Col35Fig8,
        &e.Col35Fig9,   &e.Col35Fig10,   &e.AllFig1,       &e.AllFig2,       &e.AllFig3,      &e.SurfaceFig1,
        &e.SurfaceFig2, &e.SurfaceFig3,  &e.SurfDistFig1,  &e.SurfDistFig2,  &e.SurfDistFig3, &e.SurfaceBestFig,
        &e.Col28Fig4,   &e.Last3FigBest, &e.Last3FigSecond})
    *f = figure();
  // Must follow the loop above, which would overwrite the copies. Rules 84 and
  // RuleSurfaceDistanceDrop give their penalty when recent figures match the surface or trip
  // figures, and independent draws would seldom match in two or three places. The commas keep all
  // three assignments under the if.
  if (Coin(rng)) e.SurfaceFig1 = e.AllFig1, e.SurfaceFig2 = e.AllFig2, e.SurfaceFig3 = e.AllFig3;
  if (Coin(rng)) e.SurfDistFig1 = e.AllFig1, e.SurfDistFig2 = e.AllFig2, e.SurfDistFig3 = e.AllFig3;
  e.LastFigureChange = Between(rng, -10, 10);
  e.BestSpeed = Between(rng, 0, 100);
  e.BestLast3FSurface = Between(rng, 0, 380);
  e.FutanKg = Between(rng, 96, 116) / 2.0;
  e.MinDistance = PickOf(rng, {-150, 1000, 1200, 1400, 1600});
  e.MaxDistance = PickOf(rng, {-150, 1200, 1400, 1600, 1800, 2000, 2400, 3000});
  e.AvgDistance = PickOf(rng, {-150, 1200, 1500, 1800, 2200});
  e.TodayBodyWeight = Between(rng, 0, 3) == 0 ? 0 : Between(rng, 390, 540);
  // The minimum ranges from 20 kg below today's weight to 12 kg above it, so today's weight can
  // fall below the horse's known range. The maximum on the next line can likewise lie below
  // today's weight.
  e.MinBodyWeight = e.TodayBodyWeight - Between(rng, -12, 20);
  e.MaxBodyWeight = e.TodayBodyWeight + Between(rng, -25, 20);
  e.AvgBodyWeight = e.TodayBodyWeight + Between(rng, -10, 10);
  e.LastRunBodyWeight = Between(rng, 0, 3) == 0 ? 0 : e.TodayBodyWeight + Between(rng, -25, 25);
  e.WeightChange = Between(rng, -25, 25);
  e.WeightVsMax = Between(rng, -20, 20);
  e.LastRunJyoCD = Pick(rng, courses);
  // Gives "" for 0, "05" for 5 and "42" for 42. The inner parentheses matter: + binds tighter than
  // ?:, so without them a code below 10 would become just "0".
  e.LastRunJyoCDText = e.LastRunJyoCD == 0 ? "" : (e.LastRunJyoCD < 10 ? "0" : "") + std::to_string(e.LastRunJyoCD);
  e.LastRunName = Pick(rng, last_races);
  e.LastRunJyokenCD = Pick(rng, conditions);
  e.LastRunGradeCD = Pick(rng, grades);
  e.LastRunSyubetuCD = Pick(rng, kinds);
  // A coin gives the win and the other half still draws 1 at times, so 10 runs in 19 are wins and
  // the rules for last-time winners are met often.
  e.LastRunPlace = Coin(rng) ? 1 : Between(rng, 0, 18);
  e.LastRunPlaceText = e.LastRunPlace < 10 ? "0" + std::to_string(e.LastRunPlace) : std::to_string(e.LastRunPlace);
  e.LastRunPlace2 = Between(rng, 0, 18);
  e.LastRunTimeDiff = Between(rng, -10, 20);
  e.LastRunTimeDiff2 = Between(rng, -10, 20);
  e.LastRunInterval = Between(rng, 0, 400);
  e.LastRunSurface = Coin(rng) ? r.RaceSurface : Pick(rng, surfaces);
  // Half of the runs are over today's distance; the others differ by up to 600 m either way, in
  // steps of 100 m.
  e.LastRunDistance = Coin(rng) ? r.RaceDistance : r.RaceDistance + 100 * Between(rng, -6, 6);
  e.LastRunDistanceText = std::to_string(e.LastRunDistance);
  e.LastRunTimeText = "1345";
  e.LastRunLast3FText = "345";
  e.LastRunLast3F = Between(rng, 330, 380);
  e.LastRunCorner2 = Between(rng, 0, 16);
  e.LastRunCorner3 = Between(rng, 0, 16);
  e.LastRunCorner4 = Between(rng, 0, 16);
  e.LastRunGoingText = Pick(rng, goings);
  e.BestPlace = Between(rng, 0, 10);
  e.WorstPlace = Between(rng, e.BestPlace, 18);
  e.AvgPlaceX10 = Between(rng, 0, 120);
  e.PlaceCount = Between(rng, 0, 5);
  e.PlaceList1 = Pick(rng, lists);
  e.PlaceList2 = Pick(rng, lists);
  // Two in ten are 99, about 27 percent lie between 2 and 12, and about 53 percent are 1. The
  // weight on 1 makes rows of wins common enough for the rules on unbeaten horses.
  for (int* p : {&e.PlaceList1Item1, &e.PlaceList1Item2, &e.PlaceList1Item3, &e.PlaceList1Item4, &e.PlaceList1Item5,
                 &e.PlaceList2Item1, &e.PlaceList2Item2, &e.PlaceList2Item3, &e.PlaceList4Item1, &e.PlaceList4Item2,
                 &e.PlaceList4Item3, &e.PlaceList4Item4, &e.PlaceList5Item1, &e.PlaceList5Item2, &e.PlaceList6Item1,
                 &e.PlaceList6Item2, &e.PlaceList6Item3, &e.PlaceList6Item4, &e.PlaceList6Item5})
    *p = Between(rng, 0, 9) < 2 ? 99 : (Between(rng, 0, 2) == 0 ? Between(rng, 2, 12) : 1);
  e.GradedPlace1 = Between(rng, -1, 10);
  e.GradedPlace2 = Between(rng, -1, 10);
  e.GradedPlace3 = Between(rng, -1, 10);
  e.DistStarts = Between(rng, 0, 8);
  e.CourseStarts = Between(rng, 0, 8);
  e.DistWinRatio = Between(rng, 0, 10) / 10.0;
  e.DistTop2Ratio = Between(rng, 0, 10) / 10.0;
  e.DistTop3Ratio = Between(rng, 0, 10) / 10.0;
  e.CourseTop2Ratio = Between(rng, 0, 10) / 10.0;
  e.ClassChange = Between(rng, -3, 6);
  e.RestDays = Between(rng, 0, 450);
  e.Col24Value = Between(rng, 0, 2) == 0 ? 0 : Between(rng, 1, 20);
  e.CoursePositionPts = Between(rng, -4, 3);
  e.RunningStylePts = Between(rng, -3, 2);
  e.SlowPaceBackPts = Between(rng, -3, 0);
  e.BodyWeightPts = Between(rng, 0, 1) == 0 ? 0 : -5;
  e.BodyWeightPts2 = Between(rng, 0, 1) == 0 ? 0 : -5;
  e.EarlyPace = Between(rng, 0, 2) == 0 ? 0 : Between(rng, 330, 380);
  e.EarlyPacePts = Between(rng, 0, 3);
  e.DistanceAptitudeMark = Between(rng, -3, 3);
  e.NoFigureTurfPts = Between(rng, 0, 1) == 0 ? 0 : -5;
  // Terms an earlier rule may have left: the group's own resets must empty them as before.
  for (int* t : {&e.FieldBestSpeedPts,     &e.TurfToDirtPts,          &e.HandicapPtsA,          &e.HandicapPtsB,
                 &e.RotationPtsA,          &e.MaidenFavouritePts,     &e.EarlyPaceGainPts,      &e.WinStreakPtsA,
                 &e.WinStreakPtsB,         &e.FigureRisePts,          &e.HeavyDefeatPts,        &e.GradedWinnerPts,
                 &e.GradedTop3Pts,         &e.SurfaceFigurePts,       &e.ClassFigurePts,        &e.FigureDropPts,
                 &e.CourseGradedRecordPts, &e.DebutFavouriteFlag,     &e.StableRegionPts,       &e.NewcomerFutanPts,
                 &e.CoursePlacingsPts,     &e.SurfaceDistanceDropPts, &e.JuvenileFormWeightPts, &e.WeightVsMin})
    *t = Between(rng, 0, 2) == 0 ? 0 : Between(rng, -3, 5);
  return e;
}

// Evaluates copies of one entry twice, once with the whole group and once with the plan, and asks
// for equality in every compared value. This shows that a rule left out by the plan would have
// changed nothing.
TEST_F(SecondGroupPlanTest, PlannedGroupEqualsWholeGroup) {
  EvaluationSources sources = DefaultEvaluationSources();
  // One run on 1 June 2023 at course 05 is listed, but the lookup below finds no runner line for
  // it, so a rule that asks for past runs gets the same fixed answer both times.
  sources.horse_race_index = [](std::string_view) { return std::string("2023060105"); };
  sources.find_runner_line_of_day = [](std::string_view, std::string_view, std::string_view, std::string_view) {
    return std::string();
  };
  SetEvaluationSources(sources);
  std::mt19937 rng(20241217);
  int compared = 0, differing_from_start = 0;
  for (int race = 0; race < 4000; ++race) {
    const EvaluationParams p = RandomParams(rng);
    RaceContext r = Race(p, 18);
    RandomizeRace(rng, r);
    // Made once for six entries, so it can depend on the race but not on a horse. It must come
    // after RandomizeRace; a plan from the context before that could leave out rules the final
    // values call for.
    const SecondGroupPlan plan = PlanSecondGroup(r);
    ASSERT_GT(plan.count, 0);
    // 94 is the highest rule number in the group, so a larger count would mean that a rule was
    // planned twice.
    ASSERT_LE(plan.count, 94);
    for (int i = 0; i < 6; ++i) {
      // The evaluation changes its entry in place, so start stays untouched and each run gets its
      // own copy.
      const EntryValues start = RandomEntry(rng, r);
      EntryValues whole = start;
      EntryValues planned = start;
      EvaluateSecondGroup(r, whole);
      EvaluateSecondGroup(r, plan, planned);
      ASSERT_TRUE(whole == planned) << "race " << race << " entry " << i << ": " << p.JyoCD << " " << p.CourseText
                                    << " " << p.JyokenCD5 << " grade '" << p.GradeCD << "' kind " << p.SyubetuCD
                                    << " pace " << r.PaceClass << "/" << r.PaceClass2;
      ++compared;
      // Two evaluations that do nothing would also be equal. Counting the changed entries guards
      // against that: of 24000 comparisons, more than 12000 must show a change.
      if (!(whole == start)) ++differing_from_start;
    }
  }
  // The random entries do meet the rules: most of them leave the group changed.
  EXPECT_GT(differing_from_start, compared / 2);
}

}  // namespace
}  // namespace kelto::evaltest
