#include "figures/race_evaluation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "figures/class_points.h"
#include "figures/evaluation_rules.h"
#include "figures/evaluation_rules_second.h"
#include "figures/evaluation_sources.h"
#include "store/code_tables.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;
using namespace kelto::evalx;

std::string PaceStd3FText;
std::string PaceAvg3FText;
std::string PacePositionText;
std::string PaceClassText;

void ResetPaceTexts() {
  PaceStd3FText.clear();
  PaceAvg3FText.clear();
  PacePositionText.clear();
  PaceClassText.clear();
}

namespace {

constexpr std::string_view kNoForecast = "------------------";

// x rounded half away from zero to `digits` significant digits.
long double RoundToSignificant(long double x, int digits) {
  if (x == 0 || !std::isfinite(static_cast<double>(x))) return x;
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(static_cast<double>(x)))));
  const int shift = digits - 1 - exponent;
  long double power = 1;
  for (int i = 0; i < (shift < 0 ? -shift : shift); ++i) power *= 10;
  if (shift >= 0) return static_cast<long double>(RoundOff64(x * power)) / power;
  return static_cast<long double>(RoundOff64(x / power)) * power;
}

std::string_view PaceClassOfStep(int step) {
  static constexpr std::string_view kClasses[] = {kPaceHH, kPaceH, kPaceLH, kPaceM, kPaceLS, kPaceS, kPaceSS};
  return kClasses[step < 0 ? 0 : (step > 6 ? 6 : step)];
}

// The step of the pace class by the difference e between the class standard and the entries' early pace.
int PaceStep(double e) {
  if (e >= 15) return 0;
  if (e >= 10) return 1;
  if (e > 5) return 2;
  if (e >= -5) return 3;
  if (e > -10) return 4;
  if (e > -15) return 5;
  return 6;
}

}  // namespace

// ---- the pace forecast ----------------------------------------------------------------------------------

std::string ForecastPace(std::string_view FormName, std::string_view Year, std::string_view MonthDay,
                         std::string_view JyoCD, std::string_view RaceNum) {
  std::string joined;
  joined.append(MonthDay).append(JyoCD).append(RaceNum);
  if (StrToInt64Def(joined, -1) < 0) return std::string(kNoForecast);

  const RunnerTableSet set = SelectRunnerTableSet(FormName);
  const int n = set.EntryCount();
  const auto& values = *set.values;
  // A column shorter than the set (a caller that sized it by hand) reads as empty texts.
  const auto cell = [&values](int c, int i) -> std::string_view {
    return static_cast<std::size_t>(i) < values[c].size() ? std::string_view(values[c][i]) : std::string_view();
  };

  double pace_sum = 0;
  int pace_count = 0;
  for (int i = 0; i < n; ++i) {
    const int v = ReadInt(cell(7, i), 0);
    if (v > 0) {
      pace_sum += v;
      ++pace_count;
    }
  }
  if (pace_count == 0) return std::string(kNoForecast);
  const double pace_avg = pace_sum / pace_count;
  if (!(pace_avg > 0)) return std::string(kNoForecast);
  const std::string avg_field = FormatFixed(RoundToSignificant(pace_avg, 3), 1);

  double pos_sum = 0;
  int pos_count = 0;
  for (int i = 0; i < n; ++i) {
    const double v = ReadReal(cell(6, i), 0);
    if (v > 0) {
      pos_sum += v;
      ++pos_count;
    }
  }
  if (pos_count == 0) return std::string(kNoForecast);
  const double pos_avg = pos_sum / pos_count;
  if (!(pos_avg > 0)) return std::string(kNoForecast);
  const std::string pos_field = PadRight(FormatFixed(RoundToSignificant(pos_avg, 2), 1), 4);

  const EvaluationSources& src = CurrentEvaluationSources();
  const std::string line = src.find_race_line(Year, MonthDay, JyoCD, RaceNum);
  const std::string kyori = TrimSpaces(src.race_field(line, "Kyori"));
  const std::string track_cd = TrimSpaces(src.race_field(line, "TrackCD"));
  const std::string syubetu_cd = TrimSpaces(src.race_field(line, "SyubetuCD"));
  const std::string jyoken_cd5 = TrimSpaces(src.race_field(line, "JyokenCD5"));
  const std::string grade_cd = TrimSpaces(src.race_field(line, "GradeCD"));
  const std::string kigo_cd = TrimSpaces(src.race_field(line, "KigoCD"));
  const std::string course_key = CourseKeyText(track_cd, kyori);

  const int a = ReadInt(src.standard_early_pace(JyoCD, course_key), 0);
  const int b = src.class_points(MonthDay, JyoCD, track_cd, syubetu_cd, jyoken_cd5, grade_cd, kigo_cd, "");
  const int kyori_num = ReadInt(kyori, 0);
  const float k = kyori_num > 0 ? static_cast<float>(kyori_num) / 1600.0f * 0.375f : 1.0f;

  std::string std_field;
  std::string_view pace_class;
  if (a <= 0) {
    std_field = "-----";
    pace_class = "--";
  } else {
    const float d = static_cast<float>(a) - static_cast<float>(b) * k;
    std_field = FormatFixed(RoundToSignificant(d, 3), 1);
    const double e = static_cast<double>(d) - pace_avg;
    int step = PaceStep(e);
    if (pos_avg >= 6.0 && step <= 4) ++step;
    else if (pos_avg <= 3.5 && step >= 2) --step;
    pace_class = PaceClassOfStep(step);
  }
  std::string out = std_field + avg_field + pos_field;
  out.append(pace_class).append(pace_class);
  return out;
}

// ---- phases before the entry loop -----------------------------------------------------------------------

RaceContext PrepareRaceEvaluation(const EvaluationParams& params) {
  RaceContext r;
  r.Params = params;
  const EvaluationParams& p = r.Params;

  // 1. The pace texts belong to this call from now on.
  ResetPaceTexts();

  // 2. Race-wide values from the parameters.
  r.RaceYearNum = ReadInt(p.Year, 0);
  r.RaceMonthDayNum = ReadInt(p.MonthDay, 0);
  r.JyoNum = ReadInt(p.JyoCD, 0);
  r.JyokenNum = ReadInt(p.JyokenCD5, 0);
  r.RaceSurface = TrimSpacesView(CopyView(p.CourseText, 1, 2));
  r.RaceDistance = ReadInt(CopyView(p.CourseText, 3, 4), -150);
  r.RaceCourseSide = TrimSpacesView(CopyView(p.CourseText, 7, 2));
  r.LocalTrack = (r.JyoNum >= 1 && r.JyoNum <= 4) || r.JyoNum == 7 || r.JyoNum == 10;
  r.FemaleOnlyRace = CopyView(p.KigoCD, 2, 1) == "2";
  r.OffJra = r.JyoNum < 1 || r.JyoNum > 10;
  r.NamedRace = FindNamedRace(p.Ryakusyo6);

  // 3. Pace forecast and the pace texts.
  if (r.OffJra) {
    r.PaceClass = "--";
    r.PaceClass2 = "--";
    r.PaceAvg3F = 0;
    r.ForecastText.clear();
  } else {
    r.ForecastText = ForecastPace(p.FormName, p.Year, p.MonthDay, p.JyoCD, p.RaceNum);
    r.PaceClass = TrimSpacesView(CopyView(r.ForecastText, 15, 2));
    r.PaceClass2 = TrimSpacesView(CopyView(r.ForecastText, 17, 2));
    r.PaceAvg3F = ReadInt(CopyView(r.ForecastText, 6, 3), 0);
  }
  PaceClassText = r.PaceClass;
  PaceStd3FText = TrimSpacesView(CopyView(r.ForecastText, 1, 3));
  PacePositionText = TrimSpacesView(CopyView(r.ForecastText, 11, 4));
  PaceAvg3FText = r.PaceAvg3F < 1 ? std::string("---") : IntToStr(r.PaceAvg3F);
  r.PacePositionText = PacePositionText;
  r.PacePosition = ReadReal(PacePositionText, 0);
  r.PaceAvg3FValue = ReadInt(PaceAvg3FText, 0);
  r.PaceStd3F = ReadInt(PaceStd3FText, 0);

  // 4. The set and the views of its texts.
  r.Set = SelectRunnerTableSet(p.FormName);
  r.N = r.Set.EntryCount();
  const auto take = [n = r.N](const std::vector<std::string>& from) {
    std::vector<std::string_view> to(from.begin(), from.begin() + std::min<std::size_t>(from.size(), n));
    to.resize(n);
    return to;
  };
  for (int c = 0; c < kRunnerTableColumns; ++c) r.Values[c] = take((*r.Set.values)[c]);
  r.Odds = take(*r.Set.odds);
  r.KettoNums = take(*r.Set.ketto_nums);
  r.Popularity = take(*r.Set.popularity);

  // 5. Race-wide pass 1.
  long long same_dist_sum = 0;
  int same_dist_count = 0;
  for (int i = 0; i < r.N; ++i) {
    const int umaban = ReadInt(r.Values[25][i], 0);
    if (umaban > r.MaxUmaban) {
      r.MaxUmaban = umaban;
      r.MaxUmabanText = r.Values[25][i];
    }
    const int fig8 = ReadInt(r.Values[8][i], -150);
    if (fig8 > r.MaxFig8) r.MaxFig8 = fig8;
    if (ReadInt(r.Values[7][i], 0) == 0) ++r.ZeroPaceCount;
    const std::string_view odds_text = TrimSpacesView(r.Odds[i]);
    const bool starter = odds_text != kScratched && odds_text != kExcluded;
    if (starter) {
      ++r.StarterCount;
      const int best = ReadInt(TrimSpacesView(CopyView(r.Values[28][i], 9, 4)), -150);
      if (best >= -149) {
        same_dist_sum += best;
        ++same_dist_count;
      }
    }
    const double odds_value = ReadReal(r.Odds[i], 1000.0);
    if (odds_value < r.MinOddsValue) r.MinOddsValue = odds_value;
    if (ReadInt(CopyView(r.Values[29][i], 14, 1), 0) == 0 && odds_value < r.DebutMinOdds) {
      r.DebutMinOdds = odds_value;
      r.DebutFavPopularity = ReadInt(r.Popularity[i], 0);
    }
  }
  if (same_dist_count > 0)
    r.FieldSameDistBestAvg = RoundOff(static_cast<long double>(same_dist_sum) / same_dist_count);

  // 6. Race-wide pass 2.
  long long speed_sum = 0;
  int speed_count = 0;
  for (int i = 0; i < r.N; ++i) {
    const int speed = ReadInt(TrimSpacesView(CopyView(TrimSpacesView(r.Values[34][i]), 1, 3)), 0);
    if (speed > 0) {
      speed_sum += speed;
      ++speed_count;
      if (speed < r.FieldBestSpeedMin) r.FieldBestSpeedMin = speed;
    }
  }
  if (speed_count > 0) r.FieldBestSpeedAvg = RoundOff(static_cast<long double>(speed_sum) / speed_count);
  return r;
}

// ---- per-entry values -----------------------------------------------------------------------------------

namespace {

// The first three 4-character fields of a figure list, each trimmed (-150 when missing).
void ReadThreeFigures(std::string_view list, int& a, int& b, int& c) {
  const std::string_view t = TrimSpacesView(list);
  a = ReadIntTrimmed(CopyView(t, 1, 4), -150);
  b = ReadIntTrimmed(CopyView(t, 5, 4), -150);
  c = ReadIntTrimmed(CopyView(t, 9, 4), -150);
}

// A place text of column 32 (10 characters from `from`), trimmed, and its five two-character placings.
void ReadPlaceList(std::string_view col32, int from, std::string_view& text, int* const items[5]) {
  text = TrimSpacesView(CopyView(col32, from, 10));
  for (int k = 0; k < 5; ++k) *items[k] = ReadIntTrimmed(CopyView(text, 2 * k + 1, 2), 99);
}

}  // namespace

EntryValues UnpackEntry(const RaceContext& r, int i) {
  EntryValues e;
  const auto col = [&](int c) -> std::string_view { return r.Values[c][i]; };
  e.Index = i;
  e.KettoNum = r.KettoNums[i];
  e.OddsText = r.Odds[i];

  e.Umaban = ReadInt(col(25), 0);
  e.Popularity = ReadInt(r.Popularity[i], 0);
  e.Odds = ReadReal(e.OddsText, 0);
  e.JockeyCode = TrimSpacesView(CopyView(col(38), 1, 5));
  e.PrevJockeyCode = TrimSpacesView(CopyView(col(38), 6, 5));
  e.TrainerTozai = TrimSpacesView(CopyView(col(38), 16, 1));
  e.SexText = TrimSpacesView(CopyView(col(30), 1, 2));
  e.Age = ReadIntTrimmed(CopyView(col(30), 3, 2), 0);
  e.Fig2 = ReadInt(col(2), -150);
  e.Fig3 = ReadInt(col(3), -150);
  e.Fig8 = ReadInt(col(8), -150);
  e.RestPts = ReadInt(col(16), -150);
  e.Fig11 = ReadInt(col(11), -150);
  e.Fig12 = ReadInt(col(12), -150);
  e.Fig14 = ReadInt(col(14), -150);
  e.Fig15 = ReadInt(col(15), -150);
  e.Fig13a = ReadIntTrimmed(CopyView(col(13), 1, 5), -150);
  e.LatestFig = ReadIntTrimmed(CopyView(col(17), 1, 4), -150);
  e.LatestFigRaw = ReadIntTrimmed(CopyView(col(17), 5, 4), -150);
  if (Present(e.LatestFigRaw)) e.LatestFig = e.LatestFigRaw;

  int* const col35[10] = {&e.Col35Fig1, &e.Col35Fig2, &e.Col35Fig3, &e.Col35Fig4, &e.Col35Fig5,
                          &e.Col35Fig6, &e.Col35Fig7, &e.Col35Fig8, &e.Col35Fig9, &e.Col35Fig10};
  for (int k = 0; k < 10; ++k) *col35[k] = ReadIntTrimmed(CopyView(col(35), 4 * k + 1, 4), -150);

  e.BestGradedPlace = ReadInt(CopyView(col(36), 1, 2), -150);
  e.GradedPlacingsText = TrimSpacesView(CopyView(col(36), 3, 15));
  e.GradedPlace1 = ReadInt(CopyView(e.GradedPlacingsText, 1, 2), -1);
  e.GradedPlace2 = ReadInt(CopyView(e.GradedPlacingsText, 3, 2), -1);
  e.GradedPlace3 = ReadInt(CopyView(e.GradedPlacingsText, 5, 2), -1);
  e.GradedPlace4 = ReadInt(CopyView(e.GradedPlacingsText, 7, 2), -1);

  ReadThreeFigures(CopyView(col(39), 21, 20), e.AllFig1, e.AllFig2, e.AllFig3);
  e.Last3FigBest = e.AllFig1;
  e.Last3FigSecond = -150;
  if (e.AllFig2 > e.Last3FigBest) {
    e.Last3FigSecond = e.Last3FigBest;
    e.Last3FigBest = e.AllFig2;
  } else {
    e.Last3FigSecond = e.AllFig2;
  }
  if (e.AllFig3 > e.Last3FigBest) {
    e.Last3FigSecond = e.Last3FigBest;
    e.Last3FigBest = e.AllFig3;
  } else if (e.AllFig3 > e.Last3FigSecond) {
    e.Last3FigSecond = e.AllFig3;
  }
  ReadThreeFigures(CopyView(col(39), 41, 20), e.SurfaceFig1, e.SurfaceFig2, e.SurfaceFig3);
  ReadThreeFigures(CopyView(col(39), 61, 20), e.SurfDistFig1, e.SurfDistFig2, e.SurfDistFig3);
  e.SurfaceBestFig = ReadIntTrimmed(CopyView(col(28), 1, 4), -150);
  e.Col28Fig4 = ReadIntTrimmed(CopyView(col(28), 13, 4), -150);

  e.TodayBodyWeight = ReadInt(CopyView(col(29), 1, 3), 0);
  e.MinBodyWeight = ReadInt(CopyView(col(29), 4, 3), 0);
  e.MaxBodyWeight = ReadInt(CopyView(col(29), 7, 3), 0);
  e.AvgBodyWeight = ReadInt(CopyView(col(29), 10, 3), 0);
  e.WeighedRunCount = ReadInt(CopyView(col(29), 13, 1), 0);
  e.PastRunCount = ReadInt(CopyView(col(29), 14, 1), 0);

  // The last-run block: fixed positions, read as they stand unless trimmed below.
  const std::string_view last = col(31);
  e.LastRunYear = CopyView(last, 1, 4);
  e.LastRunMonthDay = CopyView(last, 5, 4);
  e.LastRunJyoCDText = CopyView(last, 9, 2);
  e.LastRunJyoCD = ReadInt(e.LastRunJyoCDText, 0);
  e.LastRunName = TrimSpacesView(CopyView(last, 13, 12));
  const std::string_view last_jyoken = CopyView(last, 25, 3);
  e.LastRunJyokenCD = ReadInt(last_jyoken, 0);
  e.LastRunGradeCD = CopyView(last, 28, 1);
  e.LastRunSyubetuCD = CopyView(last, 29, 2);
  e.LastRunPlaceText = CopyView(last, 31, 2);
  e.LastRunPlace = ReadInt(e.LastRunPlaceText, 0);
  e.LastRunTimeDiff = ReadInt(CopyView(last, 33, 4), 0);
  e.LastRunBodyWeight = ReadInt(CopyView(last, 37, 3), 0);
  e.LastRunInterval = ReadInt(CopyView(last, 40, 4), 0);
  e.Age2 = ReadInt(CopyView(last, 44, 2), 0);
  e.LastRunSurface = TrimSpacesView(CopyView(last, 46, 2));
  e.LastRunDistanceText = CopyView(last, 48, 4);
  e.LastRunDistance = ReadInt(e.LastRunDistanceText, 0);
  e.LastRunTimeText = CopyView(last, 52, 4);
  e.LastRunTime = ReadInt(e.LastRunTimeText, 0);
  e.LastRunLast3FText = CopyView(last, 56, 3);
  e.LastRunLast3F = ReadInt(e.LastRunLast3FText, 0);
  e.LastRunPlace2 = ReadInt(CopyView(last, 59, 2), 0);
  e.LastRunTimeDiff2 = ReadInt(CopyView(last, 61, 4), 0);
  e.LastRunFigure = ReadInt(CopyView(last, 65, 4), 0);
  e.LastRunCorner2 = ReadInt(CopyView(last, 71, 2), 0);
  e.LastRunCorner3 = ReadInt(CopyView(last, 73, 2), 0);
  e.LastRunCorner4 = ReadInt(CopyView(last, 75, 2), 0);

  const std::string_view places = col(32);
  e.BestPlace = ReadInt(CopyView(places, 1, 2), 0);
  e.WorstPlace = ReadInt(CopyView(places, 3, 2), 0);
  e.AvgPlaceX10 = ReadInt(CopyView(places, 5, 3), 0);
  e.PlaceCount = ReadInt(CopyView(places, 8, 1), 0);
  e.SameDistWorstPlace = ReadInt(CopyView(places, 9, 2), 0);
  e.SameDistBestPlace = ReadInt(CopyView(places, 11, 2), 0);
  {
    int* const l1[5] = {&e.PlaceList1Item1, &e.PlaceList1Item2, &e.PlaceList1Item3, &e.PlaceList1Item4,
                        &e.PlaceList1Item5};
    int* const l2[5] = {&e.PlaceList2Item1, &e.PlaceList2Item2, &e.PlaceList2Item3, &e.PlaceList2Item4,
                        &e.PlaceList2Item5};
    std::string_view unused_text;
    int* const l3[5] = {&e.PlaceList3Item1, &e.PlaceList3Item2, &e.PlaceList3Item3, &e.PlaceList3Item4,
                        &e.PlaceList3Item5};
    int* const l4[5] = {&e.PlaceList4Item1, &e.PlaceList4Item2, &e.PlaceList4Item3, &e.PlaceList4Item4,
                        &e.PlaceList4Item5};
    int* const l5[5] = {&e.PlaceList5Item1, &e.PlaceList5Item2, &e.PlaceList5Item3, &e.PlaceList5Item4,
                        &e.PlaceList5Item5};
    int* const l6[5] = {&e.PlaceList6Item1, &e.PlaceList6Item2, &e.PlaceList6Item3, &e.PlaceList6Item4,
                        &e.PlaceList6Item5};
    std::string_view text;
    ReadPlaceList(places, 13, text, l1);
    e.PlaceList1 = text;
    ReadPlaceList(places, 23, text, l2);
    e.PlaceList2 = text;
    ReadPlaceList(places, 33, unused_text, l3);
    ReadPlaceList(places, 43, unused_text, l4);
    ReadPlaceList(places, 53, unused_text, l5);
    ReadPlaceList(places, 63, unused_text, l6);
  }

  e.BestLast3FSurface = ReadInt(CopyView(TrimSpacesView(col(33)), 1, 3), 0);
  const std::string_view col34 = TrimSpacesView(col(34));
  e.BestSpeed = ReadIntTrimmed(CopyView(col34, 1, 3), 0);
  e.FutanKg = ReadReal(CopyView(col34, 6, 4), 0);
  e.MinDistance = ReadInt(CopyView(col(26), 1, 4), -150);
  e.MaxDistance = ReadInt(CopyView(col(26), 5, 4), -150);
  e.AvgDistance = ReadInt(CopyView(col(26), 9, 4), -150);
  e.DistLow = e.MinDistance - 400;
  e.DistHigh = e.MaxDistance + 400;
  e.PositionText = TrimSpacesView(col(6));
  e.Position = ReadReal(e.PositionText, 0);
  e.Col24Value = ReadInt(col(24), 0);
  // The distance-window figures; the pace-figure rule replaces a missing Fig21a.
  e.Fig21a = ReadIntTrimmed(CopyView(col(21), 1, 4), -150);
  e.Fig21b = ReadIntTrimmed(CopyView(col(21), 5, 4), -150);
  e.Fig21c = ReadIntTrimmed(CopyView(col(21), 9, 4), -150);
  e.Fig22 = ReadInt(col(22), -150);
  e.Fig23 = ReadInt(col(23), -150);

  const std::string last_date = e.LastRunYear + e.LastRunMonthDay;
  e.RestDays = ReadInt(last_date, 0) >= 19800101 ? DaysBetween(last_date, r.Params.Year + r.Params.MonthDay) : 0;
  e.LayoffBeforeLast = r.JyokenNum != 703 && e.LastRunInterval >= 120;
  e.ClassChange = GetClassChange(last_jyoken, e.LastRunGradeCD, r.Params.JyokenCD5, r.Params.GradeCD);
  if (e.LastRunSurface == kTurf) e.LastRunGoingText = GoingText(CopyView(last, 69, 1));
  else if (e.LastRunSurface == kDirt) e.LastRunGoingText = GoingText(CopyView(last, 70, 1));
  else e.LastRunGoingText = "**";
  e.LastFigureChange = e.LastRunFigure > 0 ? e.LastRunFigure - e.LatestFig : 0;
  return e;
}

// ---- the sequence ---------------------------------------------------------------------------------------

void EvaluateFirstGroup(const RaceContext& r, EntryValues& e) {
  EvaluateBaseFigureRules(r, e);
  EvaluatePaceDrawRules(r, e);
  EvaluateHistoryRules(r, e);
}

namespace {

// The sequence over every entry; `entries` gets each entry's record after the last rule when it is given.
void RunEvaluation(const EvaluationParams& params, std::vector<EntryValues>* entries) {
  const RaceContext race = PrepareRaceEvaluation(params);
  const SecondGroupPlan second_group = PlanSecondGroup(race);
  if (entries != nullptr) entries->reserve(race.N);
  // One value keeps what the previous entry left while its rule does not run: the odds figure of a
  // first-time starter is only written while the odds decide that entry's keys.
  int debut_odds_figure = 0;
  for (int i = 0; i < race.N; ++i) {
    EntryValues e = UnpackEntry(race, i);
    e.DebutOddsFigure = debut_odds_figure;
    EvaluateFirstGroup(race, e);
    EvaluateSecondGroup(race, second_group, e);
    ComposeRankingKeys(race, e);
    debut_odds_figure = e.DebutOddsFigure;
    if (entries != nullptr) entries->push_back(std::move(e));
  }
}

}  // namespace

std::vector<EntryValues> EvaluateRaceEntries(const EvaluationParams& params) {
  std::vector<EntryValues> entries;
  RunEvaluation(params, &entries);
  return entries;
}

void EvaluateRace(std::string_view FormName, std::string_view Year, std::string_view MonthDay,
                  std::string_view JyoCD, std::string_view RaceNum, std::string_view CourseText,
                  std::string_view GoingText, std::string_view GradeCD, std::string_view JyokenCD5,
                  std::string_view SyubetuCD, std::string_view KigoCD, std::string_view JyuryoCD,
                  std::string_view Ryakusyo6) {
  EvaluationParams p;
  p.FormName = FormName;
  p.Year = Year;
  p.MonthDay = MonthDay;
  p.JyoCD = JyoCD;
  p.RaceNum = RaceNum;
  p.CourseText = CourseText;
  p.GoingText = GoingText;
  p.GradeCD = GradeCD;
  p.JyokenCD5 = JyokenCD5;
  p.SyubetuCD = SyubetuCD;
  p.KigoCD = KigoCD;
  p.JyuryoCD = JyuryoCD;
  p.Ryakusyo6 = Ryakusyo6;
  RunEvaluation(p, nullptr);
}

}  // namespace kelto
