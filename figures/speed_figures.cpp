/*
 * Rates a past run from its time, weight carried, margin, class and track variant, and gives the
 * rating as text, with "**" or "--" where there is none. RunFactsFromSELine gathers the facts of a
 * run from its line, and ChooseRunFigures picks the formula by kind of run: jump, overseas, course
 * codes 1 to 10, or any other course. Most formulas have a text form over a number form that takes
 * its standard or average ready-made, so a caller holding those skips the table or file. Times are
 * reckoned in tenths of a second, and the option switches are read at each call.
 */
#include "figures/speed_figures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "figures/class_points.h"
#include "figures/compute_options.h"
#include "figures/std_time_tables.h"
#include "figures/track_variant.h"
#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/code_tables.h"
#include "store/race_kinds.h"
#include "store/runner_kind.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// Stands for "no value": it is the default when a variant text cannot be read, and class points at
// or below it mean the class is not rated. A variant that really reads -150 therefore counts as
// missing too.
constexpr int kNoFigure = -150;

// The first character of a course key takes two bytes in Shift-JIS, so two bytes are cut and
// compared with a Shift-JIS literal. The distance digits follow from byte 3.
bool IsJump(std::string_view course_key) { return CopyView(course_key, 1, 2) == "障"_sjv; }

float Multiplier(std::string_view course_key) {
  return UseDistanceMultiplier ? DistanceMultiplier(course_key) : 1.0f;
}

// Points for every kilogram carried above or below 55.0 kg.
long double WeightTerm(std::string_view futan) {
  // The weight is in tenths of a kilogram: 570 gives (570 - 550) / 10 = 2 times WeightPerKg.
  // Dividing in long double keeps half kilograms, so 565 counts 1.5.
  return static_cast<long double>(WeightPerKg) * (StrToIntDef(futan, 0) - 550) / 10;
}

// Races restricted to Kyushu-bred horses rate 3 points lower, except in open class.
int KyushuDeduction(std::string_view kigo_cd, std::string_view jyoken_cd5) {
  // Only kigo_cd is trimmed here; jyoken_cd5 has to arrive trimmed, or a padded "999" would not
  // match and the deduction would apply in open class as well.
  return CopyView(TrimSpacesView(kigo_cd), 1, 1) == "M" && jyoken_cd5 != "999" ? -3 : 0;
}

// The figure text of a time-based result: "--" for -100 and below.
std::string FigureText(int figure) { return figure <= -100 ? "--" : IntToStr(figure); }

// The average time of the first three lines of a race placed 1 to 3 by a placing field, taken line by line
// in file order.
class Top3Times {
 public:
  // An unknown placing field leaves placing_spec_ null; every placing then reads 0, no line is
  // taken and the average is 0.
  Top3Times(std::string_view placing_field, std::string_view year, std::string_view month_day,
            std::string_view jyo_cd, std::string_view race_num)
      : placing_spec_(SeLayout().Find(placing_field)) {
    // The order year, month and day, course, race number must match kKey in Take, which compares
    // the line's fields against this string piece by piece.
    race_.append(year).append(month_day).append(jyo_cd).append(race_num);
  }
  const std::string& Race() const { return race_; }

  // Takes `line`; true once the third placed line was taken.
  bool Take(std::string_view line) {
    // Read for every past jump run: the fields are looked up once and read in place.
    static const FieldSpec* const kKey[] = {SeLayout().Find("Year"), SeLayout().Find("MonthDay"),
                                            SeLayout().Find("JyoCD"), SeLayout().Find("RaceNum")};
    static const FieldSpec* const kTime = SeLayout().Find("Time");
    // The four fields one after another must spell the race; a line of another race of the day is told by
    // its race number (the last of them) alone.
    const std::string_view number = FieldView(line, *kKey[3]);
    // The race number is the tail of race_, so comparing that tail first rejects other races'
    // lines with one short comparison. The size test keeps the start position from wrapping below
    // zero.
    if (number.size() > race_.size() || race_.compare(race_.size() - number.size(), number.size(), number) != 0)
      return false;
    // `at` is the place in race_ reached so far; each field must match there and moves it on by
    // its own length.
    std::size_t at = 0;
    for (const FieldSpec* f : kKey) {
      const std::string_view v = FieldView(line, *f);
      // The length test comes first so that a field running past the end of race_ counts as a
      // mismatch.
      if (at + v.size() > race_.size() || race_.compare(at, v.size(), v) != 0) return false;
      at += v.size();
    }
    // Matching pieces are not enough: if the caller's key is longer than the four fields together,
    // the line is not of that race.
    if (at != race_.size()) return false;
    // A blank or unreadable placing reads 0 and is turned away by the range test below, so
    // unplaced runners do not enter the average.
    const int placing = placing_spec_ ? StrToIntDef(TrimSpacesView(FieldView(line, *placing_spec_)), 0) : 0;
    if (placing < 1 || placing > 3) return false;
    sum_ += TimeToTenths(TrimSpacesView(FieldView(line, *kTime)));
    // Three lines are enough even with a dead heat: placings 1, 2, 3, 3 use the first three met in
    // the file. The caller has to stop at true, since a further placed line would still be added
    // to the sum.
    return ++count_ >= 3;
  }

  // 0 means there is no average. With fewer than three placed lines it is the mean of those found;
  // times of 720, 722 and 725 tenths give 2167 / 3, rounded to 722.
  int Average() const {
    if (sum_ <= 0 || count_ <= 0) return 0;
    return RoundOff(static_cast<long double>(sum_) / count_);
  }

 private:
  // Null when the layout has no field of the name given.
  const FieldSpec* placing_spec_;
  std::string race_;
  int count_ = 0;
  long long sum_ = 0;
};

// Reads the race-day SE file and averages the times of the first three lines of the race placed 1 to 3 by
// `placing_field`.
int AverageTop3TimeBy(std::string_view placing_field, std::string_view year, std::string_view month_day,
                      std::string_view jyo_cd, std::string_view race_num) {
  // An empty path means the race's file cannot be named, and the answer is 0 as for a race without
  // placed lines.
  const std::string path = SeFilePath(year, month_day, jyo_cd);
  if (path.empty()) return 0;
  static const FieldSpec* const kRaceNum = SeLayout().Find("RaceNum");
  Top3Times top3(placing_field, year, month_day, jyo_cd, race_num);
  // The filter below holds views into this string, so top3 has to live until the scan is over. The
  // filter only narrows the lines; Take still checks the whole race key.
  const std::string& race = top3.Race();
  // A day file holds one day and course: a race number of the field's full width sorts out the race's lines,
  // and the scan passes over the other races' lines (a read cache answers it from its index). The path's
  // pieces have their full widths, so otherwise every line of the race holds the day and the course at
  // characters 10-19.
  const LineFilter filter = race_num.size() == static_cast<std::size_t>(kRaceNum->length)
                                ? LineFilter{static_cast<std::size_t>(kRaceNum->start - 1), race_num}
                                : LineFilter{9, std::string_view(race).substr(0, 10)};
  ScanFixedLines(path, kSeLineLength, [&top3](std::string_view line) { return top3.Take(line); }, filter);
  return top3.Average();
}

// Gives the time for n hundred metres at the average speed of the race before its closing part of
// short_part hundred metres. For 1600 m, 950 tenths, a last 3F of 350 and short_part 6: (950 -
// 350) / 10 = 60 tenths per hundred metres, so n = 6 gives 360.
int EarlyPace(std::string_view time, std::string_view course_key, std::string_view last_three_f, int n,
              int short_part) {
  // Only the two leading digits of the distance are read, so 1150 m counts as 11 hundreds.
  const int hundreds = StrToIntDef(CopyView(course_key, 3, 2), 0);
  const int divisor = hundreds - short_part;
  // A race no longer than the closing part has no early part to measure.
  if (divisor <= 0) return 0;
  const int last = StrToIntDef(last_three_f, 0);
  // The quotient is narrowed to float before it is multiplied by n. Keeping it in long double
  // could tip a result lying close to a half the other way.
  const float per_hundred = static_cast<float>(static_cast<long double>(TimeToTenths(time) - last) / divisor);
  return RoundOff(static_cast<long double>(n) * per_hundred);
}

}  // namespace

// ---- JRA runs -------------------------------------------------------------------------------------------

std::string FigureNumberText(int figure) { return figure == kStarsFigure ? "**" : FigureText(figure); }

std::string CalcTimeFigure(std::string_view jyo_cd, std::string_view course_key, std::string_view time,
                           std::string_view futan, std::string_view jyoken_cd5, std::string_view kigo_cd,
                           std::string_view track_variant) {
  return FigureNumberText(TimeFigureNumber(jyo_cd, course_key, time, futan, jyoken_cd5, kigo_cd, track_variant));
}

// Gathers the parts of the time figures that depend on neither the time nor the variant, so one
// set of terms serves both the plain and the weighted figure of a run. The values follow the
// member order multiplier, weight_term, kyushu.
TimeFigureTerms TimeFigureTermsOf(std::string_view course_key, std::string_view futan, std::string_view jyoken_cd5,
                                  std::string_view kigo_cd) {
  return {Multiplier(course_key), WeightTerm(futan), KyushuDeduction(kigo_cd, jyoken_cd5)};
}

int TimeFigureNumber(std::string_view jyo_cd, std::string_view course_key, std::string_view time,
                     std::string_view futan, std::string_view jyoken_cd5, std::string_view kigo_cd,
                     std::string_view track_variant) {
  // Jump races get standard 0 without a table lookup, which the test below turns into kStarsFigure
  // just like a missing standard.
  const int standard_tenths = IsJump(course_key) ? 0 : StandardTimeTenths(jyo_cd, course_key);
  const int variant = StrToIntDef(track_variant, kNoFigure);
  // TimeFigureNumberOf makes the same test for callers that come with their own standard; here it
  // saves working out the terms for nothing.
  if (standard_tenths <= 0 || variant == kNoFigure) return kStarsFigure;
  return TimeFigureNumberOf(standard_tenths, TimeFigureTermsOf(course_key, futan, jyoken_cd5, kigo_cd), time,
                            track_variant);
}

// A run on the standard time with 55.0 kg and variant 0 rates 90, and each tenth faster adds the
// multiplier. Standard 955, time 945, multiplier 1 and weight term 0 give 10 + 90 = 100; variant
// -5 makes it 95, and the Kyushu deduction 92.
int TimeFigureNumberOf(int standard_tenths, const TimeFigureTerms& terms, std::string_view time,
                       std::string_view track_variant) {
  const int variant = StrToIntDef(track_variant, kNoFigure);
  if (standard_tenths <= 0 || variant == kNoFigure) return kStarsFigure;
  const int own = TimeToTenths(time);
  if (own <= 0) return kDashesFigure;
  // Extended precision throughout: dirt 1150 m (M = 1.025f) 2.0 s faster than the standard gives
  // 110.4999995, which rounds to 110.
  const int base =
      RoundOff(static_cast<long double>(standard_tenths - own) * terms.multiplier + 90 + terms.weight_term);
  // The variant and the deduction are whole numbers added after rounding, unlike in the weighted
  // figure, where the variant goes into the rounded sum.
  return variant + base + terms.kyushu;
}

std::string CalcWeightedTimeFigure(std::string_view jyo_cd, std::string_view course_key, std::string_view time,
                                   std::string_view last_three_f, std::string_view futan, std::string_view time_diff,
                                   std::string_view jyoken_cd5, std::string_view kigo_cd,
                                   std::string_view track_variant2) {
  return FigureNumberText(WeightedTimeFigureNumber(jyo_cd, course_key, time, last_three_f, futan, time_diff,
                                                   jyoken_cd5, kigo_cd, track_variant2));
}

int WeightedTimeFigureNumber(std::string_view jyo_cd, std::string_view course_key, std::string_view time,
                             std::string_view last_three_f, std::string_view futan, std::string_view time_diff,
                             std::string_view jyoken_cd5, std::string_view kigo_cd,
                             std::string_view track_variant2) {
  if (course_key.empty() || IsJump(course_key)) return kStarsFigure;
  // Tested before the standard is looked up; the variant text itself is handed on and read again
  // by the function below.
  if (StrToIntDef(track_variant2, kNoFigure) == kNoFigure) return kStarsFigure;
  // A missing standard reads as -150, as its text does.
  return WeightedTimeFigureNumberOf(StandardWeightedValue(jyo_cd, course_key),
                                    TimeFigureTermsOf(course_key, futan, jyoken_cd5, kigo_cd), time, last_three_f,
                                    time_diff, track_variant2);
}

// Compares the mean of the whole time and the last 3F with a standard of the same kind. Time 960
// and last 3F 350 give 350 + 305 = 655; against a standard of 660, with multiplier 1 and no other
// terms, that is 5 + 90 = 95. A time_diff of 8 takes off 4, leaving 91.
int WeightedTimeFigureNumberOf(int standard_weighted, const TimeFigureTerms& terms, std::string_view time,
                               std::string_view last_three_f, std::string_view time_diff,
                               std::string_view track_variant2) {
  const int variant = StrToIntDef(track_variant2, kNoFigure);
  if (variant == kNoFigure) return kStarsFigure;
  const int own = TimeToTenths(time);
  // Without a time the weighted time would be half the last 3F and the figure absurdly high.
  if (own <= 0) return kDashesFigure;
  // An unreadable last 3F reads 0 and would halve the weighted time to own / 2; ChooseRunFigures
  // asks for this figure only when the last 3F is at least 1.
  const int last = StrToIntDef(last_three_f, 0);
  const int weighted = last + RoundOff(static_cast<long double>(own - last) / 2);
  int x = RoundOff(static_cast<long double>(standard_weighted - weighted) * terms.multiplier + 90 + variant +
                   terms.weight_term);
  const int diff = StrToIntDef(time_diff, 0);
  // Beaten margins up to 5 tenths cost nothing; from 6 on, half of the whole margin comes off, not
  // just the part above 5.
  if (diff > 5) x = RoundOff(x - static_cast<long double>(diff) / 2);
  return x + terms.kyushu;
}

// Rates a run by the class of its race and its margin, without using its time. With multiplier 1
// and weight term 0, a winner at course codes 1 to 10 with time_diff -6 in a race of 90 class
// points gets 6 / 3 * 2 = 4 on top, so 94.
std::string CalcClassFigure(std::string_view /*year*/, std::string_view month_day, std::string_view jyo_cd,
                            std::string_view /*race_num*/, std::string_view course_key, std::string_view nyusen_jyuni,
                            std::string_view time_diff, std::string_view futan, std::string_view track_cd,
                            std::string_view syubetu_cd, std::string_view jyoken_cd5, std::string_view grade_cd,
                            std::string_view kigo_cd, std::string_view ryakusyo6) {
  const int course = StrToIntDef(jyo_cd, 0);
  const int arrival = StrToIntDef(nyusen_jyuni, 0);
  const int diff = StrToIntDef(time_diff, 0);
  const bool jra = course >= 1 && course <= 10;

  // The winner's lead counts two thirds at JRA courses; elsewhere the winner and runs within 0.2 s count a
  // quarter of their margin.
  float u;
  // The sign is turned so that a lead adds and a defeat subtracts. At the other courses the step
  // is sharp: a diff of 2 costs 0.5, a diff of 3 costs the full 3.
  if (jra)
    u = arrival == 1 ? static_cast<float>(static_cast<long double>(-diff) / 3 * 2) : static_cast<float>(-diff);
  else
    u = diff <= 2 ? static_cast<float>(static_cast<long double>(-diff) / 4) : static_cast<float>(-diff);

  const int cp = jra ? ClassPointsJRAFigure(month_day, jyo_cd, track_cd, syubetu_cd, jyoken_cd5, grade_cd, kigo_cd,
                                            ryakusyo6)
                     : ClassPointsLocal(jyo_cd, syubetu_cd, jyoken_cd5, grade_cd, kigo_cd, ryakusyo6);
  if (cp <= kNoFigure) return "**";
  // Written as a plain number however low it is, without the "--" of FigureText.
  return IntToStr(RoundOff(static_cast<long double>(u) * Multiplier(course_key) + cp + WeightTerm(futan)));
}

// Corrects the class figure by how the run finished. Class figure 90, 1600 m in 950 tenths, last
// 3F 350, weight term 0: the early pace over 600 m is 360, ten slower than the finish, so x = 91.
// A time_diff of 11 takes off 7, giving 84, and the mean with 90 is 87.
std::string CalcClassFinishFigure(std::string_view /*jyo_cd*/, std::string_view course_key, std::string_view time,
                                  std::string_view last_three_f, std::string_view futan, std::string_view time_diff,
                                  std::string_view class_figure) {
  // A class figure of "**" reads 0 here, so the result is then built on 0.
  const int cf = StrToIntDef(class_figure, 0);
  const int diff = StrToIntDef(time_diff, 0);
  const int own = TimeToTenths(time);
  const int last = StrToIntDef(last_three_f, 0);
  if (own <= 0 || last <= 0) return "**";
  const int pace = EarlyPaceTime(time, course_key, last_three_f, 6) - last;
  int x = cf + RoundOff(WeightTerm(futan) + static_cast<long double>(pace) / 10);
  // Both branches drop the fraction: diffs of 1, 2, 3 and 4 cost 0, 1, 1 and 2, and a diff of 5
  // costs 3. A winner's zero or negative diff costs nothing.
  if (diff >= 1 && diff <= 4)
    x -= diff / 2;
  else if (diff > 4)
    x -= static_cast<int>(std::trunc(static_cast<long double>(diff) / 3 * 2));
  // A correction upwards counts in full, one downwards only by half.
  const int figure = cf > x ? RoundOff(static_cast<long double>(cf + x) / 2) : x;
  return figure <= -100 ? "**" : IntToStr(figure);
}

// ---- runs elsewhere -------------------------------------------------------------------------------------

std::string CalcLocalFigure(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                            std::string_view race_num, std::string_view time, std::string_view course_key,
                            std::string_view futan, std::string_view syubetu_cd, std::string_view jyoken_cd5,
                            std::string_view grade_cd, std::string_view kigo_cd, std::string_view ryakusyo6) {
  // The class points are tested first because the average further down reads the day file; an
  // unrated class ends without that read.
  const int cp = ClassPointsLocal(jyo_cd, syubetu_cd, jyoken_cd5, grade_cd, kigo_cd, ryakusyo6);
  if (cp <= kNoFigure) return "**";
  const int own = TimeToTenths(time);
  const int average = AverageTop3TimeByFinish(year, month_day, jyo_cd, race_num);
  // Without a time (or without the race's first three) the difference would be a whole race time.
  if (own <= 0 || average <= 0) return "--";
  // Class points are what a run equal to the average of the first three earns with 55.0 kg:
  // average 722, time 730, multiplier 1 and 80 points give 72.
  return FigureText(RoundOff(static_cast<long double>(average - own) * Multiplier(course_key) + cp + WeightTerm(futan)));
}

std::string CalcJumpFigure(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                           std::string_view race_num, std::string_view time, std::string_view course_key,
                           std::string_view futan, std::string_view /*syubetu_cd*/, std::string_view jyoken_cd5,
                           std::string_view grade_cd, std::string_view /*kigo_cd*/, std::string_view /*ryakusyo6*/) {
  // Answers before the day file is read. JumpFigureOfAverage repeats the test for callers that
  // bring their own average.
  if (StrToIntDef(time, 0) <= 0) return "-150";
  return JumpFigureOfAverage(AverageTop3TimeByArrival(year, month_day, jyo_cd, race_num), jyo_cd, time, course_key,
                             futan, jyoken_cd5, grade_cd);
}

std::string JumpFigureOfAverage(int average, std::string_view jyo_cd, std::string_view time,
                                std::string_view course_key, std::string_view futan, std::string_view jyoken_cd5,
                                std::string_view grade_cd) {
  if (StrToIntDef(time, 0) <= 0) return "-150";
  const int own = TimeToTenths(time);
  const int base = JumpBasePoints(jyo_cd, course_key, grade_cd, jyoken_cd5);
  // No distance multiplier applies to jumps. An average of 0, when no placed line was found, makes
  // the difference minus the whole race time; at 2000 tenths the sum lies far below -100 and the
  // text becomes "--".
  return FigureText(RoundOff(static_cast<long double>(average - own) + base + WeightTerm(futan)));
}

// The grade counts only when jyoken_cd5 is exactly "999"; every other class gets 75 whatever its
// grade code.
int JumpBasePoints(std::string_view /*jyo_cd*/, std::string_view /*course_key*/, std::string_view grade_cd,
                   std::string_view jyoken_cd5) {
  if (jyoken_cd5 != "999") return 75;
  if (grade_cd == "F") return 88;
  if (grade_cd == "G" || grade_cd == "H") return 85;
  return 80;
}

// The local figure averages by this placing field, the jump figure by that of
// AverageTop3TimeByArrival; a race whose two placings differ can give two averages.
int AverageTop3TimeByFinish(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                            std::string_view race_num) {
  return AverageTop3TimeBy("KakuteiJyuni", year, month_day, jyo_cd, race_num);
}

int AverageTop3TimeByArrival(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                             std::string_view race_num) {
  return AverageTop3TimeBy("NyusenJyuni", year, month_day, jyo_cd, race_num);
}

int AverageTop3TimeByArrivalIn(std::string_view content, std::string_view year, std::string_view month_day,
                               std::string_view jyo_cd, std::string_view race_num) {
  // Keeps the answer equal to that of the file-reading form, which gives 0 when no path can be
  // made. The path is not opened here.
  if (SeFilePath(year, month_day, jyo_cd).empty()) return 0;
  Top3Times top3("NyusenJyuni", year, month_day, jyo_cd, race_num);
  std::size_t pos = 0;
  // NextFixedLine moves pos on. No filter is needed, because Take rejects lines of other races
  // itself.
  while (pos < content.size())
    if (top3.Take(NextFixedLine(content, pos, kSeLineLength))) break;
  return top3.Average();
}

std::string CalcOverseasFigure(std::string_view country, std::string_view course_key, std::string_view futan,
                               std::string_view kakutei_jyuni, std::string_view time_diff, std::string_view grade_cd,
                               std::string_view jyoken_cd5) {
  const std::string distance = Copy(course_key, 3, 4);
  // Takes whole kilograms from the first two digits. Anything above 55 is cut to 55 and earns
  // nothing, while 53 kg lowers the figure by 2; a missing weight counts as 55.
  int kilograms = StrToIntDef(Copy(futan, 1, 2), 0);
  if (kilograms <= 0) kilograms = 55;
  kilograms = std::min(kilograms, 55);
  const int position = StrToIntDef(kakutei_jyuni, 0);
  const int cp = OverseasClassPoints(country, distance, grade_cd, jyoken_cd5);

  int margin = 0;
  // A signed zero is a recorded margin of nothing, a bare "0000" is no record at all. As numbers
  // all three would be 0, so the texts are compared before any conversion.
  if (time_diff == "+000" || time_diff == "-000") {
    margin = 0;
  } else if (time_diff == "0000") {
    // No margin recorded: the placing is the only measure of defeat, about 0.3 s a place.
    margin = position <= 1 ? 0 : std::min(3 * (position - 1), 30);
  } else {
    margin = StrToIntDef(time_diff, 0);
    // A negative margin is a winner's lead and counts half: -10 becomes -5, which the subtraction
    // below turns into 5 points more.
    if (margin < 0) margin = RoundOff(static_cast<long double>(margin) / 2);
  }
  if (cp <= 0) return "**";
  return IntToStr(cp - margin + kilograms - 55);
}

// Returns 0 when the distance or the class cannot be rated, which CalcOverseasFigure shows as
// "**". Country "A4", grade "B" over 1600 m gives 102 + 0 - 2 = 100.
int OverseasClassPoints(std::string_view country, std::string_view distance, std::string_view grade_cd,
                        std::string_view jyoken_cd5) {
  const int metres = StrToIntDef(distance, 0);
  if (metres <= 0) return 0;
  const int distance_adjustment = metres <= 1800 ? -2 : 0;

  // The value for a country not listed below; the tests after it replace it.
  int country_adjustment = -4;
  for (std::string_view level : {"A4", "A6", "A8", "B2", "C7", "G0"})
    if (country == level) country_adjustment = 0;
  if (country == "M0") country_adjustment = -1;
  if (country == "B8") country_adjustment = -2;
  if (country == "B6") country_adjustment = -3;

  int grade_points;
  if (grade_cd == "A") grade_points = 105;
  else if (grade_cd == "B") grade_points = 102;
  else if (grade_cd == "C" || grade_cd == "D") grade_points = 99;
  else if (grade_cd == "E") grade_points = 98;
  else grade_points = jyoken_cd5 == "999" ? 96 : 0;
  if (country == "G0" && grade_cd == "A" && metres == 1200) grade_points += 1;

  // Has to come before the adjustments: they are mostly negative and would turn an unrated 0 into
  // a meaningless negative number.
  if (grade_points <= 0) return 0;
  return grade_points + country_adjustment + distance_adjustment;
}

// ---- pace and reference values --------------------------------------------------------------------------

int EarlyPaceTime(std::string_view time, std::string_view course_key, std::string_view last_three_f, int n) {
  return EarlyPace(time, course_key, last_three_f, n, 6);
}

// Differs from EarlyPaceTime only in taking 200 m instead of 600 m off the distance, so 3000 m is
// divided by 28 instead of 24. The whole last_three_f is still subtracted from the time.
int EarlyPaceTimeJump(std::string_view time, std::string_view course_key, std::string_view last_three_f, int n) {
  return EarlyPace(time, course_key, last_three_f, n, 2);
}

std::string CalcEarlyPaceFigure(std::string_view year_month_day, std::string_view jyo_cd, std::string_view race_num,
                                std::string_view course_key, std::string_view time, std::string_view last_three_f) {
  // The same test is made again further down; here it spares reading the variants for a run
  // without a last 3F.
  if (StrToIntDef(last_three_f, 0) == 0) return "**";
  return CalcEarlyPaceFigure(course_key, time, last_three_f,
                             ReadTrackVariant(year_month_day, jyo_cd, race_num, course_key));
}

std::string CalcEarlyPaceFigure(std::string_view course_key, std::string_view time, std::string_view last_three_f,
                                std::string_view variants) {
  const std::optional<int> pace = EarlyPaceFigureValue(course_key, time, last_three_f, variants);
  return pace ? IntToStr(*pace) : std::string("**");
}

std::optional<int> EarlyPaceFigureValue(std::string_view course_key, std::string_view time,
                                        std::string_view last_three_f, std::string_view variants) {
  // The variants text holds two values of four characters each; the early pace uses the first, as
  // the plain time figure does.
  return EarlyPaceFigureValueOfVariant(course_key, time, last_three_f, TrimSpacesView(CopyView(variants, 1, 4)));
}

std::optional<int> EarlyPaceFigureValueOfVariant(std::string_view course_key, std::string_view time,
                                                 std::string_view last_three_f, std::string_view variant_text) {
  if (StrToIntDef(last_three_f, 0) == 0) return std::nullopt;
  int pace = IsJump(course_key) ? EarlyPaceTimeJump(time, course_key, last_three_f, 6)
                                : EarlyPaceTime(time, course_key, last_three_f, 6);
  const int variant = StrToIntDef(variant_text, -100);
  // An eighth of the variant comes off the pace: a pace of 360 with variant 16 becomes 358. A
  // missing variant reads -100 and, like any value that low, leaves the pace as it is.
  if (variant > -100) pace = RoundOff(pace - static_cast<long double>(static_cast<float>(variant / 8.0L)));
  return pace;
}

int StandardMinusTime(std::string_view jyo_cd, std::string_view course_key, std::string_view time,
                      std::string_view last_three_f) {
  return StandardMinusTimeAt(StandardTimeTenths(jyo_cd, course_key), StandardL3F2Tenths(jyo_cd, course_key), time,
                             last_three_f);
}

// Tenths by which the run beat the standard, raised when the last 3F beat its own standard by
// more. Standard 955 and time 950 give 5; a last 3F of 346 against 355 gives 9, so the result is
// (9 + 5) / 2 = 7. A weaker last 3F does not lower it.
int StandardMinusTimeAt(int s, int sl, std::string_view time, std::string_view last_three_f) {
  // A missing standard reads as 0 and leaves its part out.
  const bool no_time = StrToIntDef(time, 0) == 0;
  const int t = s > 0 && !no_time ? TimeToTenths(time) : 0;
  const int l = sl > 0 && !no_time ? TimeToTenths(last_three_f) : 0;
  if (s <= 0 || t <= 0) return kNoFigure;
  int r = s - t;
  if (sl > 0 && l > 0 && sl - l > r) r = RoundOff(static_cast<long double>(sl - l + r) / 2);
  return r;
}

std::string StandardMinusTimeText(std::string_view jyo_cd, std::string_view course_key, std::string_view time) {
  const std::optional<int> diff = StandardMinusTimeValue(jyo_cd, course_key, time);
  return diff ? IntToStr(*diff) : std::string("**");
}

std::optional<int> StandardMinusTimeValue(std::string_view jyo_cd, std::string_view course_key,
                                          std::string_view time) {
  if (IsJump(course_key)) return std::nullopt;
  return StandardMinusTimeValueAt(StandardTimeTenths(jyo_cd, course_key), time);
}

// Unlike StandardMinusTimeAt it uses no last 3F and reports a missing value as nullopt instead of
// -150.
std::optional<int> StandardMinusTimeValueAt(int standard, std::string_view time) {
  if (standard <= 0 || StrToIntDef(time, 0) == 0) return std::nullopt;
  return standard - TimeToTenths(time);
}

std::string CommonStandardTimeFigure(std::string_view course_key, std::string_view time, std::string_view figure) {
  const std::optional<int> f = CommonStandardTimeValue(course_key, time, StrToIntDef(figure, kNoFigure));
  if (f) return IntToStr(*f);
  // The value form returns nullopt for several reasons, so the cause is looked up again: "**" when
  // the course has no common standard, "--" when the run lacks a usable time or figure.
  return IsJump(course_key) || CommonStandardTenths(course_key, 1) <= 0 ? "**" : "--";
}

// Lifts a figure towards the one the common standard would give, where a time equal to the
// standard is worth 80. Common 950 and time 940 make a target of 90, so a figure of 84 becomes 87;
// a figure at or above the target stays.
std::optional<int> CommonStandardTimeValue(std::string_view course_key, std::string_view time, int figure) {
  const int common = CommonStandardTenths(course_key, 1);
  if (IsJump(course_key) || common <= 0) return std::nullopt;
  int f = figure;
  const int own = TimeToTenths(time);
  const int target = common - own + 80;
  if (own <= 0 || f <= -100) return std::nullopt;
  if (f < target) f = RoundOff(static_cast<long double>(target + f) / 2);
  return f;
}

std::string CommonStandardL3FFigure(std::string_view course_key, std::string_view last_three_f) {
  const std::optional<int> f = CommonStandardL3FValue(course_key, last_three_f);
  if (f) return IntToStr(*f);
  return IsJump(course_key) || CommonStandardTenths(course_key, 2) <= 0 ? "**" : "--";
}

// Second argument 2 selects the last 3F standard, 1 the race time. Here the target is the figure
// itself: 350 against 345 gives 85.
std::optional<int> CommonStandardL3FValue(std::string_view course_key, std::string_view last_three_f) {
  const int common = CommonStandardTenths(course_key, 2);
  if (IsJump(course_key) || common <= 0) return std::nullopt;
  const int own = TimeToTenths(last_three_f);
  if (own <= 0) return std::nullopt;
  return common - own + 80;
}

// ---- choosing the figures of a run ----------------------------------------------------------------------

RunFacts RunFactsFromSELine(std::string_view se_line) {
  const auto field = [&](std::string_view name) { return TrimSpaces(GetSEField(se_line, name)); };
  RunFacts run;
  run.data_kubun = field("DataKubun");
  run.year = field("Year");
  run.month_day = field("MonthDay");
  run.jyo_cd = field("JyoCD");
  run.race_num = field("RaceNum");
  run.time = field("Time");
  run.last_three_f = field("HaronTimeL3");
  run.futan = field("Futan");
  run.time_diff = field("TimeDiff");
  run.nyusen_jyuni = field("NyusenJyuni");
  run.kakutei_jyuni = field("KakuteiJyuni");
  run.track_cd = field("TrackCD");
  run.syubetu_cd = field("SyubetuCD");
  run.jyoken_cd5 = field("JyokenCD5");
  run.grade_cd = field("GradeCD");
  run.kigo_cd = field("KigoCD");
  run.ryakusyo6 = field("Ryakusyo6");
  std::string kyori = field("Kyori");
  // If either part of the course key is missing, both are taken from the race record, so the key
  // does not mix two sources. Without a race record the line's own values stay.
  if (run.track_cd.empty() || kyori.empty()) {
    const std::string race = FindRARecord(GetSEField(se_line, "Year"), GetSEField(se_line, "MonthDay"),
                                          GetSEField(se_line, "JyoCD"), GetSEField(se_line, "RaceNum"));
    if (!race.empty()) {
      run.track_cd = TrimSpaces(GetRAField(race, "TrackCD"));
      kyori = TrimSpaces(GetRAField(race, "Kyori"));
    }
  }
  // Must follow the fallback above, since the later choice between jump and flat formulas rests on
  // this key.
  run.course_key = CourseKeyText(run.track_cd, kyori);
  return run;
}

// The order of the tests decides the formula: no time, then jump, then overseas, then the course
// code. A jump run is thus rated as a jump even with DataKubun "B". `second` gets a value only
// without a time or at course codes 1 to 10; elsewhere it stays as RunFigures starts it.
RunFigures ChooseRunFigures(const RunFacts& run, FigureViewer viewer) {
  RunFigures figures;
  const bool has_time = TimeToTenths(run.time) > 0;
  const bool has_last = StrToIntDef(run.last_three_f, 0) >= 1;
  const bool jump = IsJump(run.course_key);

  if (!has_time) {
    figures.main = "**";
    figures.second = "**";
    return figures;
  }
  // Set before the branches return, so every kind of run with a time and a last 3F gets its early
  // pace.
  if (has_last)
    figures.early_pace = jump ? EarlyPaceTimeJump(run.time, run.course_key, run.last_three_f, 6)
                              : EarlyPaceTime(run.time, run.course_key, run.last_three_f, 6);

  if (jump) {
    figures.main = CalcJumpFigure(run.year, run.month_day, run.jyo_cd, run.race_num, run.time, run.course_key,
                                  run.futan, run.syubetu_cd, run.jyoken_cd5, run.grade_cd, run.kigo_cd, run.ryakusyo6);
    return figures;
  }
  if (run.data_kubun == "B") {
    // For these runs jyo_cd is passed as the country code.
    figures.main = CalcOverseasFigure(run.jyo_cd, run.course_key, run.futan, run.kakutei_jyuni, run.time_diff,
                                      run.grade_cd, run.jyoken_cd5);
    return figures;
  }

  // A code that is not a number reads 0 and so goes the way of the other courses.
  const int course = StrToIntDef(run.jyo_cd, 0);
  const std::string ymd = run.year + run.month_day;
  // A lambda, because it may read the day file and is wanted in only two of the cases below.
  const auto local_figure = [&] {
    return CalcLocalFigure(run.year, run.month_day, run.jyo_cd, run.race_num, run.time, run.course_key, run.futan,
                           run.syubetu_cd, run.jyoken_cd5, run.grade_cd, run.kigo_cd, run.ryakusyo6);
  };

  if (course >= 1 && course <= 10) {
    // Characters 1 to 4 are the variant for the time figure, 5 to 8 the one for the weighted
    // figure. ComputeTrackVariant matters only here; the other courses take the stored variant.
    const std::string variants =
        ComputeTrackVariant ? CalcTrackVariant(run.year, run.month_day, run.jyo_cd, run.race_num, run.course_key)
                            : ReadTrackVariant(ymd, run.jyo_cd, run.race_num, run.course_key);
    const std::string variant = TrimSpaces(Copy(variants, 1, 4));
    const std::string variant2 = TrimSpaces(Copy(variants, 5, 4));
    if (ClassFigureCentral && viewer == FigureViewer::kRecordWindow) {
      figures.main = CalcClassFigure(run.year, run.month_day, run.jyo_cd, run.race_num, run.course_key,
                                     run.nyusen_jyuni, run.time_diff, run.futan, run.track_cd, run.syubetu_cd,
                                     run.jyoken_cd5, run.grade_cd, run.kigo_cd, run.ryakusyo6);
      // Builds on the class figure just stored in main, so the two calls cannot change places.
      figures.second = CalcClassFinishFigure(run.jyo_cd, run.course_key, run.time, run.last_three_f, run.futan,
                                             run.time_diff, figures.main);
    } else {
      figures.main =
          CalcTimeFigure(run.jyo_cd, run.course_key, run.time, run.futan, run.jyoken_cd5, run.kigo_cd, variant);
      figures.second = has_last ? CalcWeightedTimeFigure(run.jyo_cd, run.course_key, run.time, run.last_three_f,
                                                         run.futan, run.time_diff, run.jyoken_cd5, run.kigo_cd, variant2)
                                : std::string("--");
    }
    return figures;
  }

  if (ClassFigureLocal) {
    figures.main = local_figure();
  } else {
    const std::string variants = ReadTrackVariant(ymd, run.jyo_cd, run.race_num, run.course_key);
    figures.main = CalcTimeFigure(run.jyo_cd, run.course_key, run.time, run.futan, run.jyoken_cd5, run.kigo_cd,
                                  TrimSpaces(Copy(variants, 1, 4)));
    // "**" and "--" do not read as numbers and fall to the default, so a run without a usable
    // standard or variant gets the local figure instead.
    if (StrToIntDef(figures.main, kNoFigure) == kNoFigure) figures.main = local_figure();
  }
  return figures;
}

}  // namespace kelto
