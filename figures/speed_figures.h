#pragma once
// Speed figures of single runs and the pace values that go with them.
//
// A figure rates one run as an integer: a run exactly on the course's standard time under 55.0 kg scores 90
// (time-based figures) or the race's class points (class-based figures); a tenth of a second is one point
// before the distance multiplier M (DistanceMultiplier, a 32-bit float, when UseDistanceMultiplier is on,
// else 1). Inputs are the run's stored texts, trimmed by the caller. Arithmetic is done in extended
// precision (long double) and rounded half away from zero by RoundOff, except where a value is kept in a
// 32-bit float on its way, as each routine says.
//
// Figure texts: the decimal integer, or a marker: "**" (no standard, no class points, no track variant),
// "--" (no time, or a result of -100 or below), "-150" (steeplechase figure without a time). Callers read a
// figure text as an integer with -150 for anything that is not a number.
//
// Options read at each call: WeightPerKg, UseDistanceMultiplier (and, for the choice of figures,
// ComputeTrackVariant, ClassFigureCentral, ClassFigureLocal, TrackVariantCsvPath). Nothing here writes;
// routines that read stored lines raise FileError only for a file that exists but cannot be read.
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace kelto {

// ---- JRA runs -------------------------------------------------------------------------------------------

// Time figure: RoundOff((standard - own time) x M + 90 + weight term) + track variant + Kyushu deduction.
// "**" for a steeplechase, a missing standard or a TrackVariant that is not a number; "--" without a time
// or for -100 and below.
std::string CalcTimeFigure(std::string_view jyo_cd, std::string_view course_key, std::string_view time,
                           std::string_view futan, std::string_view jyoken_cd5, std::string_view kigo_cd,
                           std::string_view track_variant);

// The time and weighted-time figures as numbers, before their texts: kStarsFigure where the text is "**"; a
// number of -100 or below reads as "--" (kDashesFigure where the text is "--" for want of a time).
// FigureNumberText makes the text.
inline constexpr int kStarsFigure = std::numeric_limits<int>::min();
inline constexpr int kDashesFigure = -100;
std::string FigureNumberText(int figure);
int TimeFigureNumber(std::string_view jyo_cd, std::string_view course_key, std::string_view time,
                     std::string_view futan, std::string_view jyoken_cd5, std::string_view kigo_cd,
                     std::string_view track_variant);

// What the time and weighted-time figures of a run take alike, read once by a caller that makes both: the
// distance multiplier M, the weight term and the Kyushu deduction.
struct TimeFigureTerms {
  float multiplier = 1.0f;
  long double weight_term = 0;
  int kyushu = 0;
};
TimeFigureTerms TimeFigureTermsOf(std::string_view course_key, std::string_view futan, std::string_view jyoken_cd5,
                                  std::string_view kigo_cd);
// TimeFigureNumber of the standard looked up already (StandardTimeTenths, or 0 for a steeplechase) and the
// run's terms.
int TimeFigureNumberOf(int standard_tenths, const TimeFigureTerms& terms, std::string_view time,
                       std::string_view track_variant);
// WeightedTimeFigureNumber of a run that is not a steeplechase (its course key not empty), of the standard looked
// up already (StandardWeightedValue) and the run's terms.
int WeightedTimeFigureNumberOf(int standard_weighted, const TimeFigureTerms& terms, std::string_view time,
                               std::string_view last_three_f, std::string_view time_diff,
                               std::string_view track_variant2);
int WeightedTimeFigureNumber(std::string_view jyo_cd, std::string_view course_key, std::string_view time,
                             std::string_view last_three_f, std::string_view futan, std::string_view time_diff,
                             std::string_view jyoken_cd5, std::string_view kigo_cd,
                             std::string_view track_variant2);

// Weighted-time figure (last 600 m plus half of the time before them), the variant inside the rounding; a
// loser by more than half a second gives back half of its margin. "**" for an empty or steeplechase key or a
// TrackVariant2 that is not a number; "--" for -100 and below, and without a time.
std::string CalcWeightedTimeFigure(std::string_view jyo_cd, std::string_view course_key, std::string_view time,
                                   std::string_view last_three_f, std::string_view futan, std::string_view time_diff,
                                   std::string_view jyoken_cd5, std::string_view kigo_cd,
                                   std::string_view track_variant2);

// Class figure: the race's class points (ClassPointsJRAFigure at 01-10, ClassPointsLocal elsewhere) plus a
// margin term (a 32-bit float) times M plus the weight term. "**" when the class is not recognised.
// Year and RaceNum do not enter.
std::string CalcClassFigure(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                            std::string_view race_num, std::string_view course_key, std::string_view nyusen_jyuni,
                            std::string_view time_diff, std::string_view futan, std::string_view track_cd,
                            std::string_view syubetu_cd, std::string_view jyoken_cd5, std::string_view grade_cd,
                            std::string_view kigo_cd, std::string_view ryakusyo6);

// The class figure corrected by how the run finished (early pace against the last 600 m, the loser's
// margin). "**" without a time or last 3F, and for -100 and below. JyoCD does not enter.
std::string CalcClassFinishFigure(std::string_view jyo_cd, std::string_view course_key, std::string_view time,
                                  std::string_view last_three_f, std::string_view futan, std::string_view time_diff,
                                  std::string_view class_figure);

// ---- runs elsewhere -------------------------------------------------------------------------------------

// Figure of a run at a course outside 01-10 against the average of its race's first three
// (AverageTop3TimeByFinish) plus ClassPointsLocal. "**" when the class is not recognised; "--" for -100
// and below, and without a time or without the race's placed lines.
std::string CalcLocalFigure(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                            std::string_view race_num, std::string_view time, std::string_view course_key,
                            std::string_view futan, std::string_view syubetu_cd, std::string_view jyoken_cd5,
                            std::string_view grade_cd, std::string_view kigo_cd, std::string_view ryakusyo6);

// Steeplechase figure: average of the first three arrivals minus own time plus JumpBasePoints and the weight
// term (no multiplier, standard or variant). "-150" without a time; "--" for -100 and below.
std::string CalcJumpFigure(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                           std::string_view race_num, std::string_view time, std::string_view course_key,
                           std::string_view futan, std::string_view syubetu_cd, std::string_view jyoken_cd5,
                           std::string_view grade_cd, std::string_view kigo_cd, std::string_view ryakusyo6);
// The same with the race's AverageTop3TimeByArrival given (read once for all the race's runners).
std::string JumpFigureOfAverage(int average, std::string_view jyo_cd, std::string_view time,
                                std::string_view course_key, std::string_view futan, std::string_view jyoken_cd5,
                                std::string_view grade_cd);

// 75; for open class (JyokenCD5 "999") 88 for J-G1 ("F"), 85 for J-G2/J-G3 ("G", "H"), 80 otherwise.
int JumpBasePoints(std::string_view jyo_cd, std::string_view course_key, std::string_view grade_cd,
                   std::string_view jyoken_cd5);

// Average time in tenths of the race's first three by final placing (KakuteiJyuni) or by arrival
// (NyusenJyuni), from the race-day SE file; only the first three such lines in file order count. 0 when
// the file or the placed lines are missing.
int AverageTop3TimeByFinish(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                            std::string_view race_num);
int AverageTop3TimeByArrival(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                             std::string_view race_num);
// AverageTop3TimeByArrival with the race-day SE file's content at hand (`content`, as a read of it gives it).
int AverageTop3TimeByArrivalIn(std::string_view content, std::string_view year, std::string_view month_day,
                               std::string_view jyo_cd, std::string_view race_num);

// Figure of a run abroad: OverseasClassPoints minus the margin plus whole kilograms carried up to 55, minus
// 55. A winner's lead counts half. Without a recorded margin ("0000") a run placed 2nd or worse is taken
// to be 0.3 s behind per place above it, at most 3.0 s. "**" when the class points are 0.
std::string CalcOverseasFigure(std::string_view country, std::string_view course_key, std::string_view futan,
                               std::string_view kakutei_jyuni, std::string_view time_diff, std::string_view grade_cd,
                               std::string_view jyoken_cd5);

// Grade points plus country and distance adjustments; 0 for a distance that is not above 0 or a race below
// the listed grades.
int OverseasClassPoints(std::string_view country, std::string_view distance, std::string_view grade_cd,
                        std::string_view jyoken_cd5);

// ---- pace and reference values --------------------------------------------------------------------------

// RoundOff(N x s), s = (time in tenths - LastThreeF) / (hundreds of metres - 6) kept in a 32-bit float: the
// time of the race before the last 600 m per 100 m, times N. The jump version divides by (hundreds - 2).
// 0 when the divisor is not above 0 (flat races below 700 m, steeplechases below 300 m) or the course key
// holds no distance.
int EarlyPaceTime(std::string_view time, std::string_view course_key, std::string_view last_three_f, int n);
int EarlyPaceTimeJump(std::string_view time, std::string_view course_key, std::string_view last_three_f, int n);

// Early pace over 600 m corrected by the race's stored time variant (ReadTrackVariant, one eighth of it).
// "**" when LastThreeF reads as 0.
std::string CalcEarlyPaceFigure(std::string_view year_month_day, std::string_view jyo_cd, std::string_view race_num,
                                std::string_view course_key, std::string_view time, std::string_view last_three_f);
// The same with the race's variants already read: `variants` is what ReadTrackVariant gives for the race.
std::string CalcEarlyPaceFigure(std::string_view course_key, std::string_view time, std::string_view last_three_f,
                                std::string_view variants);
// Its value without the text; nullopt where the text is "**".
std::optional<int> EarlyPaceFigureValue(std::string_view course_key, std::string_view time,
                                        std::string_view last_three_f, std::string_view variants);
// The same with the first variant already taken out: TrimSpacesView(CopyView(variants, 1, 4)).
std::optional<int> EarlyPaceFigureValueOfVariant(std::string_view course_key, std::string_view time,
                                                 std::string_view last_three_f, std::string_view variant_text);

// Tenths by which the run beat the standard time, credited with half of a faster finish against the
// standard last 3F. -150 when it cannot be computed.
int StandardMinusTime(std::string_view jyo_cd, std::string_view course_key, std::string_view time,
                      std::string_view last_three_f);
// The same of the course's standards: StandardTimeTenths and StandardL3F2Tenths.
int StandardMinusTimeAt(int standard_tenths, int standard_l3f2_tenths, std::string_view time,
                        std::string_view last_three_f);
// Standard minus own time in tenths as text; "**" for a steeplechase, a missing standard or no time.
std::string StandardMinusTimeText(std::string_view jyo_cd, std::string_view course_key, std::string_view time);
// Its value without the text; nullopt where the text is "**".
std::optional<int> StandardMinusTimeValue(std::string_view jyo_cd, std::string_view course_key,
                                          std::string_view time);
// The same of a course that is not a steeplechase, of StandardTimeTenths `standard_tenths`.
std::optional<int> StandardMinusTimeValueAt(int standard_tenths, std::string_view time);

// Figures against the course-independent standards: the time (Figure is the floor, callers pass "80") and the
// last 3F, both on a scale of 80 at the standard. "**" for a steeplechase or a missing standard, "--"
// without a time.
std::string CommonStandardTimeFigure(std::string_view course_key, std::string_view time, std::string_view figure);
std::string CommonStandardL3FFigure(std::string_view course_key, std::string_view last_three_f);
// Their values without the texts (`figure` as the text reads, -150 for one that is not a number); nullopt
// where the text is a marker ("**", "--").
std::optional<int> CommonStandardTimeValue(std::string_view course_key, std::string_view time, int figure);
std::optional<int> CommonStandardL3FValue(std::string_view course_key, std::string_view last_three_f);

// ---- choosing the figures of a run ----------------------------------------------------------------------

// What the figure routines need of one run, every field trimmed.
struct RunFacts {
  std::string data_kubun, year, month_day, jyo_cd, race_num;
  std::string course_key;  // CourseKeyText(TrackCD, Kyori)
  std::string time, last_three_f, futan, time_diff, nyusen_jyuni, kakutei_jyuni;
  std::string track_cd, syubetu_cd, jyoken_cd5, grade_cd, kigo_cd, ryakusyo6;
};

// The facts of a stored SE line. A line stored before its race's RA line has an empty race summary; TrackCD
// and Kyori then come from the RA line (the class fields stay as stored).
RunFacts RunFactsFromSELine(std::string_view se_line);

// Who shows the figures: the horse and race-result windows take the class figures at JRA courses when
// ClassFigureCentral is on; the PDF and HTML race cards always take the time figures there.
enum class FigureViewer { kRecordWindow, kPrintedCard };

struct RunFigures {
  std::string main = "**";    // first figure text
  std::string second = "--";  // second figure text
  std::optional<int> early_pace;  // tenths over 600 m of the early part; none without a time or last 3F
};

// The figures the viewers of past runs show for a run:
//  - no time: "**" / "**"; steeplechase: CalcJumpFigure (early pace by EarlyPaceTimeJump);
//  - abroad (DataKubun "B"): CalcOverseasFigure;
//  - JRA course: the variant by CalcTrackVariant (ComputeTrackVariant on) or ReadTrackVariant; class figure
//    and class-finish figure for a record window with ClassFigureCentral on, else time figure and
//    weighted-time figure (the latter "--" without a last 3F);
//  - other course: CalcLocalFigure with ClassFigureLocal on, else the time figure with the local table's
//    variant, falling back to CalcLocalFigure when it gives no number.
RunFigures ChooseRunFigures(const RunFacts& run, FigureViewer viewer);

}  // namespace kelto
