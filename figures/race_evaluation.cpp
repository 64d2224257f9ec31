#include "figures/race_evaluation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <ostream>
#include <utility>

#include "figures/class_points.h"
#include "figures/evaluation_fields.h"
#include "figures/evaluation_rules.h"
#include "figures/evaluation_rules_second.h"
#include "figures/evaluation_sources.h"
#include "platform/fs/files.h"
#include "store/code_tables.h"
#include "store/race_kinds.h"
#include "store/race_lines_of_scope.h"
#include "store/store_frame.h"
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

namespace {

// Entry i's numbers as the past-run analysis handed them over, when there are exact ones; else nullptr.
const PastRunRowValues* ExactRowValues(std::span<const PastRunRowValues> values, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < values.size() && values[i].exact ? &values[i] : nullptr;
}

// Whether the held line may stand for the race's line: nothing changed through the file door since it was
// read, and its key (as FindRARecord matches it) is the race's. An empty line is found again.
bool HeldLineOfRace(const HeldRaceLine& held, std::string_view Year, std::string_view MonthDay,
                    std::string_view JyoCD, std::string_view RaceNum) {
  if (!held.held || held.line.empty() || held.change_count != StoreChangeCount()) return false;
  const std::vector<KeyRange>& key = RaceKeyRanges();
  const std::string_view pieces[] = {Year, MonthDay, JyoCD, RaceNum};
  if (key.size() != std::size(pieces)) return false;
  for (std::size_t k = 0; k < key.size(); ++k)
    if (pieces[k].size() != static_cast<std::size_t>(key[k].length) ||
        CopyView(held.line, key[k].start, key[k].length) != pieces[k])
      return false;
  return true;
}

// The fields of the race's RA line the pace forecast reads, each trimmed.
struct RaceLineFields {
  enum { kKyori, kTrackCD, kSyubetuCD, kJyokenCD5, kGradeCD, kKigoCD, kCount };
  static constexpr std::string_view kNames[kCount] = {"Kyori",     "TrackCD", "SyubetuCD",
                                                      "JyokenCD5", "GradeCD", "KigoCD"};
  std::array<std::string_view, kCount> view;
  std::array<std::string, kCount> own;  // the fields a source gave, when they came through one

  // As the store's race_field reads them: views into `line`, whose bytes must stay as they are while these
  // are read.
  void ReadStored(std::string_view line) {
    static const std::array<const FieldSpec*, kCount> places = [] {
      std::array<const FieldSpec*, kCount> found{};
      for (int k = 0; k < kCount; ++k) found[k] = RaLayout().Find(kNames[k]);
      return found;
    }();
    for (int k = 0; k < kCount; ++k)
      view[k] = places[k] ? TrimSpacesView(FieldView(line, *places[k])) : std::string_view();
  }
  void ReadThrough(const EvaluationSources& src, std::string_view line) {
    for (int k = 0; k < kCount; ++k) {
      own[k] = TrimSpaces(src.race_field(line, kNames[k]));
      view[k] = own[k];
    }
  }
};

}  // namespace

std::string ForecastPace(std::string_view FormName, std::string_view Year, std::string_view MonthDay,
                         std::string_view JyoCD, std::string_view RaceNum) {
  return ForecastPace(FormName, Year, MonthDay, JyoCD, RaceNum, HeldRaceLine{});
}

std::string ForecastPace(std::string_view FormName, std::string_view Year, std::string_view MonthDay,
                         std::string_view JyoCD, std::string_view RaceNum, const HeldRaceLine& RaceLine,
                         std::span<const PastRunRowValues> RowValues) {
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

  const auto numbers = [RowValues](int i) { return ExactRowValues(RowValues, i); };

  double pace_sum = 0;
  int pace_count = 0;
  for (int i = 0; i < n; ++i) {
    const PastRunRowValues* row = numbers(i);
    const int v = row ? row->early_pace : FieldInt(cell(7, i), 0);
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
    const PastRunRowValues* row = numbers(i);
    const double v = row ? row->corner_tenths / 10.0 : FieldReal(cell(6, i), 0);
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
  const bool held = HeldLineOfRace(RaceLine, Year, MonthDay, JyoCD, RaceNum);
  std::string found;
  std::string_view line = RaceLine.line;
  if (!held) {
    line = DefaultRaceLineSource() ? FindRARecordView(found, Year, MonthDay, JyoCD, RaceNum)
                                   : std::string_view(found = src.find_race_line(Year, MonthDay, JyoCD, RaceNum));
  }
  // The race's fields, trimmed: read in place as the store's reader reads them, else through the source.
  RaceLineFields fields;
  if (DefaultRaceFieldSource()) fields.ReadStored(line);
  else fields.ReadThrough(src, line);
  const std::string_view kyori = fields.view[RaceLineFields::kKyori];
  const std::string_view track_cd = fields.view[RaceLineFields::kTrackCD];
  const std::string_view syubetu_cd = fields.view[RaceLineFields::kSyubetuCD];
  const std::string_view jyoken_cd5 = fields.view[RaceLineFields::kJyokenCD5];
  const std::string_view grade_cd = fields.view[RaceLineFields::kGradeCD];
  const std::string_view kigo_cd = fields.view[RaceLineFields::kKigoCD];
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

namespace {

// PrepareRaceEvaluation into `r`, a fresh context whose Params are set.
void PrepareRaceEvaluationInto(RaceContext& r) {
  const EvaluationParams& p = r.Params;

  // 1. The pace texts belong to this call from now on.
  ResetPaceTexts();

  // 2. Race-wide values from the parameters.
  r.RaceYearNum = ReadInt(p.Year, 0);
  r.RaceMonthDayNum = ReadInt(p.MonthDay, 0);
  {
    DateTime date;
    r.RaceDateValid = ParseYmd(p.Year + p.MonthDay, date);
    if (r.RaceDateValid) r.RaceDayNumber = DaysFromCivil(date.year, date.month, date.day);
  }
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
    r.ForecastText = ForecastPace(p.FormName, p.Year, p.MonthDay, p.JyoCD, p.RaceNum, p.RaceLine, p.RowValues);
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
  for (int c = 0; c < kRunnerTableColumns; ++c) r.Values[c] = SetColumn((*r.Set.values)[c]);
  r.Odds = SetColumn(*r.Set.odds);
  r.KettoNums = SetColumn(*r.Set.ketto_nums);
  r.Popularity = SetColumn(*r.Set.popularity);

  // 5. Race-wide pass 1.
  long long same_dist_sum = 0;
  int same_dist_count = 0;
  const auto numbers = [&r](int i) { return ExactRowValues(r.Params.RowValues, i); };
  int max_umaban_entry = -1;  // the entry whose horse number is MaxUmaban, its text taken once
  for (int i = 0; i < r.N; ++i) {
    const PastRunRowValues* row = numbers(i);
    const int umaban = FieldInt(r.Values[25][i], 0);
    if (umaban > r.MaxUmaban) {
      r.MaxUmaban = umaban;
      max_umaban_entry = i;
    }
    const int fig8 = row ? row->best_run : FieldInt(r.Values[8][i], -150);
    if (fig8 > r.MaxFig8) r.MaxFig8 = fig8;
    if ((row ? row->early_pace : FieldInt(r.Values[7][i], 0)) == 0) ++r.ZeroPaceCount;
    const std::string_view odds_text = FieldTrim(r.Odds[i]);
    const bool starter = odds_text != kScratched && odds_text != kExcluded;
    if (starter) {
      ++r.StarterCount;
      const int best = row ? row->reference[2] : FieldInt(FieldTrim(FieldAt(r.Values[28][i], 9, 4)), -150);
      if (best >= -149) {
        same_dist_sum += best;
        ++same_dist_count;
      }
    }
    const double odds_value = FieldReal(r.Odds[i], 1000.0);
    if (odds_value < r.MinOddsValue) r.MinOddsValue = odds_value;
    const int past_runs = row ? row->weights[5] : FieldInt(FieldAt(r.Values[29][i], 14, 1), 0);
    if (past_runs == 0 && odds_value < r.DebutMinOdds) {
      r.DebutMinOdds = odds_value;
      r.DebutFavPopularity = FieldInt(r.Popularity[i], 0);
    }
  }
  if (max_umaban_entry >= 0) r.MaxUmabanText = r.Values[25][max_umaban_entry];
  if (same_dist_count > 0)
    r.FieldSameDistBestAvg = RoundOff(static_cast<long double>(same_dist_sum) / same_dist_count);

  // 6. Race-wide pass 2.
  long long speed_sum = 0;
  int speed_count = 0;
  for (int i = 0; i < r.N; ++i) {
    const PastRunRowValues* row = numbers(i);
    const int speed = row ? row->speed_tenths : FieldInt(FieldTrim(FieldAt(FieldTrim(r.Values[34][i]), 1, 3)), 0);
    if (speed > 0) {
      speed_sum += speed;
      ++speed_count;
      if (speed < r.FieldBestSpeedMin) r.FieldBestSpeedMin = speed;
    }
  }
  if (speed_count > 0) r.FieldBestSpeedAvg = RoundOff(static_cast<long double>(speed_sum) / speed_count);
}

}  // namespace

RaceContext PrepareRaceEvaluation(const EvaluationParams& params) {
  RaceContext r;
  r.Params = params;
  PrepareRaceEvaluationInto(r);
  return r;
}

// ---- per-entry values -----------------------------------------------------------------------------------

namespace {

// The first three 4-character fields of a figure list, each trimmed (-150 when missing).
void ReadThreeFigures(std::string_view list, int& a, int& b, int& c) {
  // The usual list starts with no blank and its first twelve bytes are ASCII: trimming it can only cut
  // half-width blanks from the three fields (or none), which their trimmed reads drop anyway.
  bool plain = false;
  if (list.size() >= 12 && list[0] != ' ') {
    std::uint64_t head;
    std::uint32_t tail;
    std::memcpy(&head, list.data(), 8);
    std::memcpy(&tail, list.data() + 8, 4);
    plain = ((head | tail) & 0x8080808080808080ull) == 0;
  }
  if (plain) {
    // The fields where they lie, at their width.
    a = FieldIntTrimmed(std::string_view(list.data(), 4), -150);
    b = FieldIntTrimmed(std::string_view(list.data() + 4, 4), -150);
    c = FieldIntTrimmed(std::string_view(list.data() + 8, 4), -150);
    return;
  }
  const std::string_view t = FieldTrim(list);
  a = FieldIntTrimmed(FieldAt(t, 1, 4), -150);
  b = FieldIntTrimmed(FieldAt(t, 5, 4), -150);
  c = FieldIntTrimmed(FieldAt(t, 9, 4), -150);
}

// A place text of column 32 (10 characters from `from`), trimmed, and its five two-character placings.
inline std::string_view ReadPlaceList(std::string_view col32, int from, int* const items[5]) {
  const std::string_view field = FieldAt(col32, from, 10);
  // The usual field: digits, then half-width blanks or none; its text is the digits (nothing else to trim).
  std::size_t digits = 0;
  while (digits < field.size() && fields_detail::IsDigit(field[digits])) ++digits;
  std::size_t end = digits;
  while (end < field.size() && field[end] == ' ') ++end;
  const bool usual = end == field.size();
  const std::string_view text = usual ? std::string_view(field.data(), digits) : FieldTrim(field);
  bool digits_only = usual;
  if (!usual) {
    digits_only = true;
    for (char c : text) digits_only &= fields_detail::IsDigit(c);
  }
  if (digits_only) {
    // The usual text: its placings are its digit pairs (a last lone digit on its own), 99 past its end.
    const std::size_t length = text.size();
    for (std::size_t k = 0; k < 5; ++k) {
      const std::size_t at = 2 * k;
      *items[k] = at + 1 < length ? (text[at] - '0') * 10 + (text[at + 1] - '0')
                  : at < length   ? text[at] - '0'
                                  : 99;
    }
    return text;
  }
  for (int k = 0; k < 5; ++k) *items[k] = FieldIntTrimmed(FieldAt(text, 2 * k + 1, 2), 99);
  return text;
}

// The days from the last run's date (its first eight bytes) to the race's, as DaysBetween counts them, when
// that date reads as 19800101 or later; else 0.
int RestDaysOf(std::string_view last_date, const RaceContext& r) {
  // Anything but eight digits (seven characters or fewer, blanks or a sign) reads below 19800101.
  const std::optional<std::uint64_t> date = DigitsOfWidth(last_date, 8);
  if (!date || *date < 19800101 || !r.RaceDateValid) return 0;
  const int value = static_cast<int>(*date);
  const int year = value / 10000, month = value / 100 % 100, day = value % 100;
  if (!IsValidDate(year, month, day)) return 0;
  return static_cast<int>(r.RaceDayNumber - DaysFromCivil(year, month, day));
}

// The length of a whole last-run block: its fields end at byte 76.
constexpr std::size_t kLastRunLength = 76;

// The last-run block's values; at(from, width) gives its field of `width` bytes from byte `from` on (1-based),
// as FieldAt gives it (for a whole block, a field of that width: its reads know their widths).
template <typename At>
inline void UnpackLastRun(At at, EntryValues& e) {
  e.LastRunYear.See(at(1, 4));
  e.LastRunMonthDay.See(at(5, 4));
  const std::string_view last_jyo = at(9, 2);
  e.LastRunJyoCDText.See(last_jyo);
  e.LastRunJyoCD = FieldInt(last_jyo, 0);
  e.LastRunName.See(FieldTrim(at(13, 12)));
  const std::string_view last_jyoken = at(25, 3);
  e.LastRunJyokenCD = FieldInt(last_jyoken, 0);
  e.LastRunGradeCD.See(at(28, 1));
  e.LastRunSyubetuCD.See(at(29, 2));
  const std::string_view last_place = at(31, 2);
  e.LastRunPlaceText.See(last_place);
  e.LastRunPlace = FieldInt(last_place, 0);
  e.LastRunTimeDiff = SignedFieldInt(at(33, 4), 0);
  e.LastRunBodyWeight = FieldInt(at(37, 3), 0);
  e.LastRunInterval = FieldInt(at(40, 4), 0);
  e.Age2 = FieldInt(at(44, 2), 0);
  e.LastRunSurface.See(FieldTrim(at(46, 2)));
  const std::string_view last_distance = at(48, 4);
  e.LastRunDistanceText.See(last_distance);
  e.LastRunDistance = FieldInt(last_distance, 0);
  const std::string_view last_time = at(52, 4);
  e.LastRunTimeText.See(last_time);
  e.LastRunTime = FieldInt(last_time, 0);
  const std::string_view last_3f = at(56, 3);
  e.LastRunLast3FText.See(last_3f);
  e.LastRunLast3F = FieldInt(last_3f, 0);
  e.LastRunPlace2 = FieldInt(at(59, 2), 0);
  e.LastRunTimeDiff2 = SignedFieldInt(at(61, 4), 0);
  e.LastRunFigure = FieldInt(at(65, 4), 0);
  e.LastRunCorner2 = FieldInt(at(71, 2), 0);
  e.LastRunCorner3 = FieldInt(at(73, 2), 0);
  e.LastRunCorner4 = FieldInt(at(75, 2), 0);
}

// The values of the past-run analysis's numbers that UnpackEntry reads from the texts, read from them.
void ReadRowValues(const RaceContext& r, int i, EntryValues& e) {
  const auto col = [&](int c) -> std::string_view { return r.Values[c][i]; };
  e.Fig2 = FieldInt(col(2), -150);
  e.Fig3 = FieldInt(col(3), -150);
  e.Fig8 = FieldInt(col(8), -150);
  e.RestPts = FieldInt(col(16), -150);
  e.Fig11 = FieldInt(col(11), -150);
  e.Fig12 = FieldInt(col(12), -150);
  e.Fig14 = FieldInt(col(14), -150);
  e.Fig15 = FieldInt(col(15), -150);
  e.Fig13a = FieldIntTrimmed(FieldAt(col(13), 1, 5), -150);
  e.LatestFig = FieldIntTrimmed(FieldAt(col(17), 1, 4), -150);
  e.LatestFigRaw = FieldIntTrimmed(FieldAt(col(17), 5, 4), -150);

  int* const col35[10] = {&e.Col35Fig1, &e.Col35Fig2, &e.Col35Fig3, &e.Col35Fig4, &e.Col35Fig5,
                          &e.Col35Fig6, &e.Col35Fig7, &e.Col35Fig8, &e.Col35Fig9, &e.Col35Fig10};
  const std::string_view col35_text = col(35);
  for (int k = 0; k < 10; ++k) *col35[k] = FieldIntTrimmed(FieldAt(col35_text, 4 * k + 1, 4), -150);
  e.BestGradedPlace = FieldInt(FieldAt(col(36), 1, 2), -150);

  e.SurfaceBestFig = FieldIntTrimmed(FieldAt(col(28), 1, 4), -150);
  e.Col28Fig4 = FieldIntTrimmed(FieldAt(col(28), 13, 4), -150);
  const std::string_view col29 = col(29);
  e.TodayBodyWeight = FieldInt(FieldAt(col29, 1, 3), 0);
  e.MinBodyWeight = FieldInt(FieldAt(col29, 4, 3), 0);
  e.MaxBodyWeight = FieldInt(FieldAt(col29, 7, 3), 0);
  e.AvgBodyWeight = FieldInt(FieldAt(col29, 10, 3), 0);
  e.WeighedRunCount = FieldInt(FieldAt(col29, 13, 1), 0);
  e.PastRunCount = FieldInt(FieldAt(col29, 14, 1), 0);

  const std::string_view places = col(32);
  e.BestPlace = FieldInt(FieldAt(places, 1, 2), 0);
  e.WorstPlace = FieldInt(FieldAt(places, 3, 2), 0);
  e.AvgPlaceX10 = FieldInt(FieldAt(places, 5, 3), 0);
  e.PlaceCount = FieldInt(FieldAt(places, 8, 1), 0);
  e.SameDistWorstPlace = FieldInt(FieldAt(places, 9, 2), 0);
  e.SameDistBestPlace = FieldInt(FieldAt(places, 11, 2), 0);

  e.BestLast3FSurface = FieldInt(FieldAt(FieldTrim(col(33)), 1, 3), 0);
  e.BestSpeed = FieldIntTrimmed(FieldAt(FieldTrim(col(34)), 1, 3), 0);
  const std::string_view col26 = col(26);
  e.MinDistance = FieldInt(FieldAt(col26, 1, 4), -150);
  e.MaxDistance = FieldInt(FieldAt(col26, 5, 4), -150);
  e.AvgDistance = FieldInt(FieldAt(col26, 9, 4), -150);
  e.Position = FieldReal(FieldTrim(col(6)), 0);
  e.Col24Value = FieldInt(col(24), 0);
  // The distance-window figures; the pace-figure rule replaces a missing Fig21a.
  const std::string_view col21 = col(21);
  e.Fig21a = FieldIntTrimmed(FieldAt(col21, 1, 4), -150);
  e.Fig21b = FieldIntTrimmed(FieldAt(col21, 5, 4), -150);
  e.Fig21c = FieldIntTrimmed(FieldAt(col21, 9, 4), -150);
  e.Fig22 = FieldInt(col(22), -150);
  e.Fig23 = FieldInt(col(23), -150);
}

// The same values from the numbers handed over with the texts.
void UnpackRowValues(const PastRunRowValues& v, EntryValues& e) {
  e.Fig2 = v.best_first;
  e.Fig3 = v.best_second;
  e.Fig8 = v.best_run;
  e.RestPts = v.rest_points;
  e.Fig11 = v.newest_run;
  e.Fig12 = v.best_recent_run;
  e.Fig14 = v.second_best;
  e.Fig15 = v.course_key;
  e.Fig13a = v.mean_without_worst;
  e.LatestFig = v.last_first;
  e.LatestFigRaw = v.overseas;

  int* const col35[10] = {&e.Col35Fig1, &e.Col35Fig2, &e.Col35Fig3, &e.Col35Fig4, &e.Col35Fig5,
                          &e.Col35Fig6, &e.Col35Fig7, &e.Col35Fig8, &e.Col35Fig9, &e.Col35Fig10};
  for (int k = 0; k < 10; ++k) *col35[k] = v.figures[k];
  e.BestGradedPlace = v.best_graded_place;

  e.SurfaceBestFig = v.reference[0];
  e.Col28Fig4 = v.reference[3];
  e.TodayBodyWeight = v.weights[0];
  e.MinBodyWeight = v.weights[1];
  e.MaxBodyWeight = v.weights[2];
  e.AvgBodyWeight = v.weights[3];
  e.WeighedRunCount = v.weights[4];
  e.PastRunCount = v.weights[5];

  e.BestPlace = v.near[0];
  e.WorstPlace = v.near[1];
  e.AvgPlaceX10 = v.near[2];
  e.PlaceCount = v.near[3];
  e.SameDistWorstPlace = v.near[4];
  e.SameDistBestPlace = v.near[5];

  e.BestLast3FSurface = v.l3f_surface;
  e.BestSpeed = v.speed_tenths;
  e.MinDistance = v.distances[0];
  e.MaxDistance = v.distances[1];
  e.AvgDistance = v.distances[2];
  e.Position = v.corner_tenths / 10.0;
  e.Col24Value = v.rest_days_points;
  e.Fig21a = v.by_distance[0];
  e.Fig21b = v.by_distance[1];
  e.Fig21c = v.by_distance[2];
  e.Fig22 = v.to_window_top;
  e.Fig23 = v.in_window;
}

}  // namespace

namespace {

// UnpackEntry with the record's texts seen in place in the views of the set.
EntryValues UnpackEntrySeen(const RaceContext& r, int i) {
  EntryValues e;
  const auto col = [&](int c) -> std::string_view { return r.Values[c][i]; };
  e.Index = i;
  e.KettoNum.See(r.KettoNums[i]);
  e.OddsText.See(r.Odds[i]);

  e.Umaban = FieldInt(col(25), 0);
  e.Popularity = FieldInt(r.Popularity[i], 0);
  e.Odds = FieldReal(r.Odds[i], 0);
  const std::string_view col38 = col(38);
  e.JockeyCode.See(FieldTrim(FieldAt(col38, 1, 5)));
  e.PrevJockeyCode.See(FieldTrim(FieldAt(col38, 6, 5)));
  e.TrainerTozai.See(FieldTrim(FieldAt(col38, 16, 1)));
  e.SexText.See(FieldTrim(FieldAt(col(30), 1, 2)));
  e.Age = FieldIntTrimmed(FieldAt(col(30), 3, 2), 0);
  // The past-run analysis's numbers: handed over with the texts, or read from them.
  const PastRunRowValues* const row = ExactRowValues(r.Params.RowValues, i);
  if (row) UnpackRowValues(*row, e);
  else ReadRowValues(r, i, e);
  if (Present(e.LatestFigRaw)) e.LatestFig = e.LatestFigRaw;

  const std::string_view col36 = col(36);
  const std::string_view graded = FieldTrim(FieldAt(col36, 3, 15));
  e.GradedPlacingsText.See(graded);
  e.GradedPlace1 = FieldInt(FieldAt(graded, 1, 2), -1);
  e.GradedPlace2 = FieldInt(FieldAt(graded, 3, 2), -1);
  e.GradedPlace3 = FieldInt(FieldAt(graded, 5, 2), -1);
  e.GradedPlace4 = FieldInt(FieldAt(graded, 7, 2), -1);

  const std::string_view col39 = col(39);
  ReadThreeFigures(FieldAt(col39, 21, 20), e.AllFig1, e.AllFig2, e.AllFig3);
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
  ReadThreeFigures(FieldAt(col39, 41, 20), e.SurfaceFig1, e.SurfaceFig2, e.SurfaceFig3);
  ReadThreeFigures(FieldAt(col39, 61, 20), e.SurfDistFig1, e.SurfDistFig2, e.SurfDistFig3);

  // The last-run block: fixed positions, read as they stand unless trimmed below.
  const std::string_view last = col(31);
  if (last.size() >= kLastRunLength) {
    UnpackLastRun(
        [last](std::size_t from, std::size_t width) { return std::string_view(last.data() + from - 1, width); }, e);
  } else {
    UnpackLastRun([last](std::size_t from, std::size_t width) { return FieldAt(last, from, width); }, e);
  }
  const std::string_view last_grade = e.LastRunGradeCD;
  const std::string_view last_surface = e.LastRunSurface;

  const std::string_view places = col(32);
  {
    int* const l1[5] = {&e.PlaceList1Item1, &e.PlaceList1Item2, &e.PlaceList1Item3, &e.PlaceList1Item4,
                        &e.PlaceList1Item5};
    int* const l2[5] = {&e.PlaceList2Item1, &e.PlaceList2Item2, &e.PlaceList2Item3, &e.PlaceList2Item4,
                        &e.PlaceList2Item5};
    int* const l3[5] = {&e.PlaceList3Item1, &e.PlaceList3Item2, &e.PlaceList3Item3, &e.PlaceList3Item4,
                        &e.PlaceList3Item5};
    int* const l4[5] = {&e.PlaceList4Item1, &e.PlaceList4Item2, &e.PlaceList4Item3, &e.PlaceList4Item4,
                        &e.PlaceList4Item5};
    int* const l5[5] = {&e.PlaceList5Item1, &e.PlaceList5Item2, &e.PlaceList5Item3, &e.PlaceList5Item4,
                        &e.PlaceList5Item5};
    int* const l6[5] = {&e.PlaceList6Item1, &e.PlaceList6Item2, &e.PlaceList6Item3, &e.PlaceList6Item4,
                        &e.PlaceList6Item5};
    e.PlaceList1.See(ReadPlaceList(places, 13, l1));
    e.PlaceList2.See(ReadPlaceList(places, 23, l2));
    ReadPlaceList(places, 33, l3);
    ReadPlaceList(places, 43, l4);
    ReadPlaceList(places, 53, l5);
    ReadPlaceList(places, 63, l6);
  }

  e.FutanKg = FieldReal(FieldAt(FieldTrim(col(34)), 6, 4), 0);
  e.DistLow = e.MinDistance - 400;
  e.DistHigh = e.MaxDistance + 400;
  e.PositionText.See(FieldTrim(col(6)));

  e.RestDays = RestDaysOf(FieldAt(last, 1, 8), r);
  e.LayoffBeforeLast = r.JyokenNum != 703 && e.LastRunInterval >= 120;
  // GetClassChange of the last run's class and today's.
  const int before = GetClassLevel(e.LastRunJyokenCD, last_grade);
  const int today = GetClassLevel(r.JyokenNum, r.Params.GradeCD);
  e.ClassChange = before == 0 || today == 0 ? 0 : today - before;
  if (last_surface == kTurf) e.LastRunGoingText.See(GoingTextView(FieldAt(last, 69, 1)));
  else if (last_surface == kDirt) e.LastRunGoingText.See(GoingTextView(FieldAt(last, 70, 1)));
  else e.LastRunGoingText.See("**");
  e.LastFigureChange = e.LastRunFigure > 0 ? e.LastRunFigure - e.LatestFig : 0;
  return e;
}

// Every text of an entry's record.
constexpr EntryText EntryValues::*kEntryTexts[] = {
    &EntryValues::KettoNum,         &EntryValues::OddsText,          &EntryValues::JockeyCode,
    &EntryValues::PrevJockeyCode,   &EntryValues::TrainerTozai,      &EntryValues::SexText,
    &EntryValues::GradedPlacingsText, &EntryValues::LastRunYear,     &EntryValues::LastRunMonthDay,
    &EntryValues::LastRunJyoCDText, &EntryValues::LastRunName,       &EntryValues::LastRunGradeCD,
    &EntryValues::LastRunSyubetuCD, &EntryValues::LastRunPlaceText,  &EntryValues::LastRunSurface,
    &EntryValues::LastRunDistanceText, &EntryValues::LastRunTimeText, &EntryValues::LastRunLast3FText,
    &EntryValues::PlaceList1,       &EntryValues::PlaceList2,        &EntryValues::PositionText,
    &EntryValues::LastRunGoingText, &EntryValues::UmabanText};

// The record's texts copied into its own room, so that it outlives the runner table it was unpacked from.
void OwnTexts(EntryValues& e) {
  for (EntryText EntryValues::*text : kEntryTexts) (e.*text).Own();
}

}  // namespace

EntryValues UnpackEntry(const RaceContext& r, int i) {
  EntryValues e = UnpackEntrySeen(r, i);
  OwnTexts(e);
  return e;
}

std::ostream& operator<<(std::ostream& out, const EntryText& text) { return out << text.view(); }

// ---- the sequence ---------------------------------------------------------------------------------------

void EvaluateFirstGroup(const RaceContext& r, EntryValues& e) {
  EvaluateBaseFigureRules(r, e);
  EvaluatePaceDrawRules(r, e);
  EvaluateHistoryRules(r, e);
}

namespace {

// The sequence over every entry of `race`, a fresh context whose Params are set; `entries` gets each entry's
// record after the last rule when it is given.
void RunEvaluation(RaceContext& race, std::vector<EntryValues>* entries) {
  PrepareRaceEvaluationInto(race);
  const SecondGroupPlan second_group = PlanSecondGroup(race);
  if (entries != nullptr) entries->reserve(race.N);
  // One value keeps what the previous entry left while its rule does not run: the odds figure of a
  // first-time starter is only written while the odds decide that entry's keys.
  int debut_odds_figure = 0;
  for (int i = 0; i < race.N; ++i) {
    EntryValues e = UnpackEntrySeen(race, i);
    e.DebutOddsFigure = debut_odds_figure;
    EvaluateFirstGroup(race, e);
    EvaluateSecondGroup(race, second_group, e);
    ComposeRankingKeys(race, e);
    debut_odds_figure = e.DebutOddsFigure;
    if (entries != nullptr) {
      OwnTexts(e);
      entries->push_back(std::move(e));
    }
  }
}

}  // namespace

std::vector<EntryValues> EvaluateRaceEntries(const EvaluationParams& params) {
  std::vector<EntryValues> entries;
  RaceContext race;
  race.Params = params;
  RunEvaluation(race, &entries);
  return entries;
}

void EvaluateRace(std::string_view FormName, std::string_view Year, std::string_view MonthDay,
                  std::string_view JyoCD, std::string_view RaceNum, std::string_view CourseText,
                  std::string_view GoingText, std::string_view GradeCD, std::string_view JyokenCD5,
                  std::string_view SyubetuCD, std::string_view KigoCD, std::string_view JyuryoCD,
                  std::string_view Ryakusyo6, const HeldRaceLine& RaceLine,
                  std::span<const PastRunRowValues> RowValues) {
  RaceContext race;  // the parameters go straight into the context
  EvaluationParams& p = race.Params;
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
  p.RaceLine = RaceLine;
  p.RowValues = RowValues;
  RunEvaluation(race, nullptr);
}

}  // namespace kelto
