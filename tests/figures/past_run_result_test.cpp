/*
 * Checks how the gathered totals of a horse's past runs become the 33 texts of its row, and how
 * today's entry is turned into the numbers that row needs. The raw texts of a PastRunToday go
 * through DeriveToday, and PastRunRowItems or PastRunRowItemsInto then combines them with a
 * PastRunTotals; the row is joined and split as quoted text. The smaller rules (rest points,
 * weight corrections, zero padding, distance window) are tested alone with tables, the whole row
 * against a plain second writing of it with random input. WeightPerKg and ClassFigureCentral are
 * globals, so a test sets them before the step that reads them. The last tests cover the past-run
 * cells and the bounds of the arrays they are written to.
 */
#include "figures/past_run_result.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <random>
#include <cstdio>

#include "figures/compute_options.h"
#include "figures/runner_table.h"
#include "past_run_totals_fields.h"
#include "platform/text/sj.h"
#include "store/text_helpers.h"

namespace kelto {
namespace {

using namespace kelto::literals;

// The settings and runner tables are global, so they are reset on both sides of a test: before it
// against whatever ran earlier, after it because tests change the settings and size the tables.
class PastRunResultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetComputeSettings();
    ResetRunnerTables();
    // Has to follow ResetComputeSettings, which would undo it. With one point a kilogram the
    // correction W is simply the carried weight minus 55, so 57 kg gives 2.
    WeightPerKg = 1.0f;
  }
  void TearDown() override {
    ResetComputeSettings();
    ResetRunnerTables();
  }

  // A four-year-old (2024 minus 2020) in class 005 at course 05, already derived. A test that
  // changes a raw text afterwards must call DeriveToday again, or the derived numbers still belong
  // to the old text.
  static PastRunToday Today(std::string course_text = "芝1600"_sj, std::string futan_kg = "55") {
    PastRunToday t;
    t.year = "2024";
    t.month_day = "0525";
    t.jyo_cd = "05";
    t.ketto_num = "2020100001";
    t.course_text = std::move(course_text);
    t.futan_kg = std::move(futan_kg);
    t.jyoken_cd5 = "005";
    DeriveToday(t);
    return t;
  }
};

// ---- rest points --------------------------------------------------------------------------------------------

TEST_F(PastRunResultTest, RestIntervalPointsByGradeAndDays) {
  // The days sit on both edges of each band, so a limit moved by one day fails: 7 days give 2, 2,
  // 1 but 8 days give 1, 1, 0. Negative days fall in the shortest band. Column a is class 999 with
  // grade A, b is class 999 with grades B to D, and other is class 005 with a grade outside A to
  // D.
  struct Case {
    int days;
    int a, b, other;
  } cases[] = {
      {-3, 2, 2, 1},  {0, 2, 2, 1},   {7, 2, 2, 1},   {8, 1, 1, 0},   {19, 1, 1, 0},  {20, 0, 0, 0},
      {59, 0, 0, 0},  {60, 1, 0, 0},  {119, 1, 0, 0}, {120, 2, 1, 0}, {269, 2, 1, 0}, {270, 3, 2, 1},
      {364, 3, 2, 1}, {365, 5, 4, 3}, {539, 5, 4, 3}, {540, 5, 5, 4}, {3000, 5, 5, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    EXPECT_EQ(RestIntervalPoints("999", "A", c.days), c.a);
    for (const char* grade : {"B", "C", "D"}) EXPECT_EQ(RestIntervalPoints("999", grade, c.days), c.b);
    for (const char* grade : {"E", "", "L", "F"}) EXPECT_EQ(RestIntervalPoints("005", grade, c.days), c.other);
  }
}

// ---- weight corrections -------------------------------------------------------------------------------------

TEST_F(PastRunResultTest, ClassWeightRuleOfTheBestFigures) {
  // Each row starts from a figure of 90. Rows that share a weight differ in class or weight rule,
  // which decides whether W is taken off in full, by half or not at all: at 53 kg W is -2, so
  // class 703 gives 90 + 2 = 92 while class 005 gives 90 + 1 = 91. At 60 kg in an open race the
  // full W of 5 leaves 85.
  struct Case {
    const char* futan_kg;
    const char* jyoken;
    const char* jyuryo;
    int corrected;
  } cases[] = {
      // 57 kg: W = 2.
      {"57", "999", "3", 90},  // open race up to 59 kg: unchanged
      {"57", "703", "3", 88},
      {"57", "005", "1", 88},  // handicap
      {"57", "005", "3", 90},
      // 53 kg: W = -2.
      {"53", "999", "3", 92},
      {"53", "703", "3", 92},
      {"53", "005", "3", 91},  // half of W
      // Open race above 59 kg.
      {"60", "999", "3", 85},
      {"59", "999", "3", 90},
      // Not a number: 55 kg.
      {"", "703", "3", 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.futan_kg) + " " + c.jyoken + " " + c.jyuryo);
    PastRunToday t = Today("芝1600"_sj, c.futan_kg);
    // Set after Today has derived its values and not derived again: the correction has to go by
    // these texts, as class_number still holds 5 in all rows.
    t.jyoken_cd5 = c.jyoken;
    t.jyuryo_cd = c.jyuryo;
    EXPECT_EQ(ClassWeightCorrected(90, t), c.corrected);
    // The marker for a missing figure must come through unchanged. If W were taken off it, the
    // result would no longer equal kNoFigure and would be printed as a real figure.
    EXPECT_EQ(ClassWeightCorrected(kNoFigure, t), kNoFigure);
  }
  // Half a kilogram rounds half away from zero: 90 - 2.5 = 87.5 gives 88.
  EXPECT_EQ(WeightCorrected(90, Today("芝1600"_sj, "57.5")), 88);
  // The plain correction keeps the marker too, even with a W of 2.5 that would otherwise shift and
  // round it.
  EXPECT_EQ(WeightCorrected(kNoFigure, Today("芝1600"_sj, "57.5")), kNoFigure);
}

// The second argument is the least number of digits, not a field width: longer numbers are not
// cut, and a minus sign comes on top. So -150 in three digits is already four characters, and in
// four digits it becomes -0150. Fixed-position items grow by one character in that case.
TEST_F(PastRunResultTest, DigitsLikePrintf) {
  EXPECT_EQ(Digits(5, 3), "005");
  EXPECT_EQ(Digits(482, 3), "482");
  EXPECT_EQ(Digits(1234, 2), "1234");
  EXPECT_EQ(Digits(0, 1), "0");
  EXPECT_EQ(Digits(-150, 3), "-150");
  EXPECT_EQ(Digits(-150, 4), "-0150");
  EXPECT_EQ(Digits(-5, 2), "-05");
  // Long zero runs and the extremes take the same form as short ones.
  EXPECT_EQ(Digits(7, 30), std::string(29, '0') + "7");
  EXPECT_EQ(Digits(-7, 30), "-" + std::string(29, '0') + "7");
  // The magnitude of LLONG_MIN does not fit a long long, so negating the value before taking its
  // digits would overflow. It has 19 digits, which is why a count of 21 adds two zeros.
  EXPECT_EQ(Digits(LLONG_MIN, 0), "-9223372036854775808");
  EXPECT_EQ(Digits(LLONG_MIN, 21), "-009223372036854775808");
  // A negative count adds no zeros, just as printf treats a negative precision as if none were
  // given.
  EXPECT_EQ(Digits(12, -3), "12");
  // Every small value in every short field, as "%.nd" writes it.
  for (int n = 1; n <= 5; ++n)
    for (long long v : {0LL, 7LL, 42LL, 999LL, 1000LL, 9999LL, 10000LL, -1LL, -42LL}) {
      char expected[32];
      std::snprintf(expected, sizeof expected, "%.*lld", n, v);
      EXPECT_EQ(Digits(v, n), expected) << v << " " << n;
    }
}

// ---- today's derived values ---------------------------------------------------------------------------------

TEST_F(PastRunResultTest, DistanceWindow) {
  // Most 2400 m rows are variations on DerbyAtTokyo, so a failing row points at the condition
  // behind it. The usual window there is 2200 to 2600; for three-year-olds the lower end drops to
  // 1600 or 2000 depending on course, date, class and grade. Changing just the birth year
  // (OlderHorse), the grade (ThreeYearOldG2) or the date (AfterJuneFifth) brings 2200 back. A
  // course text without digits gives the window 0 to 0.
  struct Case {
    const char* name;
    const char* ketto;  // year of birth: 2021 makes a three-year-old in 2024
    const char* month_day;
    const char* jyo;
    std::string_view course_text;
    const char* jyoken;
    const char* grade;
    int low, high;
  } cases[] = {
      {"Mile", "2020100001", "0525", "05", "芝1600"_sjv, "005", "", 1400, 1800},
      {"Sprint1150", "2020100001", "0525", "03", "ダ1150"_sjv, "005", "", 1000, 1400},
      {"Long", "2020100001", "0525", "05", "芝2500"_sjv, "999", "B", 2300, 3100},
      {"DerbyAtTokyo", "2021100001", "0530", "05", "芝2400"_sjv, "999", "A", 1600, 2600},
      {"DerbyElsewhere", "2021100001", "0530", "08", "芝2400"_sjv, "999", "A", 2000, 2600},
      {"ThreeYearOldG2", "2021100001", "0530", "05", "芝2400"_sjv, "999", "B", 2200, 2600},
      {"MaidenInApril", "2021100001", "0414", "05", "芝2400"_sjv, "703", "", 2000, 2600},
      {"MaidenInMay", "2021100001", "0516", "05", "芝2400"_sjv, "703", "", 2200, 2600},
      {"ClassRace", "2021100001", "0530", "05", "芝2400"_sjv, "005", "C", 1600, 2600},
      {"AfterJuneFifth", "2021100001", "0606", "05", "芝2400"_sjv, "999", "A", 2200, 2600},
      {"OlderHorse", "2020100001", "0530", "05", "芝2400"_sjv, "999", "A", 2200, 2600},
      {"NoDistance", "2020100001", "0525", "05", "芝"_sjv, "005", "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PastRunToday t;
    t.year = "2024";
    t.month_day = c.month_day;
    t.jyo_cd = c.jyo;
    t.ketto_num = c.ketto;
    t.course_text = std::string(c.course_text);
    t.jyoken_cd5 = c.jyoken;
    t.grade_cd = c.grade;
    // Called after all the raw texts are in, since the window depends on date, course, birth year,
    // class and grade together.
    DeriveToday(t);
    EXPECT_EQ(t.window_low, c.low);
    EXPECT_EQ(t.window_high, c.high);
  }
}

TEST_F(PastRunResultTest, AgeWeightAndSurfaceOfToday) {
  // The surface is one two-byte Shift-JIS character and the distance is the four bytes after it,
  // so the character that follows 1200 must not disturb either value.
  PastRunToday t = Today("ダ1200右"_sj, "57.5");
  EXPECT_EQ(t.age, 4);
  EXPECT_EQ(t.surface, "ダ"_sj);
  EXPECT_EQ(t.distance, 1200);
  EXPECT_FLOAT_EQ(t.weight, 2.5f);
  EXPECT_EQ(t.class_number, 5);
  EXPECT_EQ(t.course, 5);
  EXPECT_FALSE(t.small_course);
  // The small courses are the codes 03, 04, 07 and 10 exactly.
  for (const char* jyo : {"03", "04", "07", "10", "01", "05", "08", "3", "030", "13", "00", "1", "", "0 7", "A4"}) {
    PastRunToday at = Today();
    at.jyo_cd = jyo;
    DeriveToday(at);
    const std::string_view code = jyo;
    EXPECT_EQ(at.small_course, code == "03" || code == "04" || code == "07" || code == "10") << code;
  }

  // W is worked out while today is derived, so the setting must be in place before Today is
  // called. 54 kg then gives (54 - 55) * 2 = -2, and an unreadable weight counts as 55 kg, giving
  // 0.
  WeightPerKg = 2.0f;
  EXPECT_FLOAT_EQ(Today("ダ1200"_sj, "54").weight, -2.0f);
  EXPECT_FLOAT_EQ(Today("ダ1200"_sj, "x").weight, 0.0f);
  PastRunToday unknown = Today();
  // Without a birth year the age has to be 0 and not 2024, the plain difference of the two years.
  unknown.ketto_num = "";
  DeriveToday(unknown);
  EXPECT_EQ(unknown.age, 0);
}

// Today's numbers read as the general readers read the texts, whatever the text.
TEST_F(PastRunResultTest, TodaysNumbersReadAsTheGeneralReaders) {
  // Covers blanks, signs, broken decimals, leading zeros and numbers around the int limit;
  // 2147483648 is one more than a 32-bit int holds. Each text goes into all the fields at once, so
  // a short cut for the usual digits must agree with the general readers everywhere.
  const char* const texts[] = {"", "0", "5", "05", "055", "57.5", "55.25", "57.", ".5", "+56", "-3", " 56", "56 ",
                               "1234", "57.x", "5x", "999999999", "1234567890", "2147483648", "0003", "x"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    PastRunToday t = Today();
    t.futan_kg = text;
    t.jyo_cd = text;
    t.jyoken_cd5 = text;
    t.year = text;
    t.month_day = text;
    DeriveToday(t);
    // Compared exactly, without a tolerance: a quicker reading of the weight must arrive at the
    // very same floating-point value.
    EXPECT_EQ(t.futan, StrToFloatDef(text, 55.0));
    EXPECT_EQ(t.course, StrToIntDef(text, 0));
    EXPECT_EQ(t.class_number, StrToIntDef(text, 0));
    // The date number is read from year and month_day joined, so "5" gives 55 and "1234" gives
    // 12341234, while the nine-digit text doubled is too long for an int.
    EXPECT_EQ(t.date_number, StrToIntDef(std::string(text) + text, 0));
  }
}

// One today filled again and again with random texts (as a card fills it runner by runner): what is derived
// equals the general readers on the texts, whatever the last runner's texts were.
TEST_F(PastRunResultTest, TodayFilledAgainDerivesAsTheGeneralReaders) {
  // The order matters: the last two pieces, at indexes 11 and 12, are the surfaces picked by
  // number when a usual course text is built below.
  const std::string_view pieces[] = {"0", "1", "2", "3", "4", "7", "9", " ", "x", "-", "\x81\x40", "芝"_sjv, "ダ"_sjv};
  unsigned seed = 23;
  // Unsigned arithmetic wraps by definition, so the fixed seed gives the same sequence on each
  // run. The values handed out lie between 0 and 32767.
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
  // Joins up to the given number of pieces, possibly none. As some pieces are two bytes long,
  // cutting at fixed byte positions can split a character, which the derivation has to survive.
  const auto text = [&](int most) {
    std::string t;
    for (int k = 0, n = static_cast<int>(next() % (most + 1)); k < n; ++k) t += pieces[next() % std::size(pieces)];
    return t;
  };
  const auto digits = [&](int n) {
    std::string t;
    for (int k = 0; k < n; ++k) t += static_cast<char>('0' + next() % 10);
    return t;
  };
  PastRunToday t = Today();
  for (int round = 0; round < 5000; ++round) {
    // Mostly the usual digits, now and then anything.
    t.year = next() % 4 == 0 ? text(5) : digits(4);
    t.month_day = next() % 4 == 0 ? text(5) : digits(4);
    t.ketto_num = next() % 4 == 0 ? text(6) : digits(10);
    t.jyo_cd = next() % 4 == 0 ? text(3) : digits(2);
    t.course_text = next() % 4 == 0 ? text(4) : std::string(pieces[11 + next() % 2]) + digits(4);
    DeriveToday(t);
    SCOPED_TRACE(t.year + "|" + t.month_day + "|" + t.ketto_num + "|" + t.jyo_cd + "|" + t.course_text);
    ASSERT_EQ(t.date, t.year + t.month_day);
    ASSERT_EQ(t.date_number, StrToIntDef(t.date, 0));
    const int year = StrToIntDef(t.year, 0), birth = StrToIntDef(Copy(t.ketto_num, 1, 4), 0);
    // An age needs both years above 0 but is not clamped: the random years 1000 and 3000 give
    // -2000.
    ASSERT_EQ(t.age, year > 0 && birth > 0 ? year - birth : 0);
    ASSERT_EQ(t.course, StrToIntDef(t.jyo_cd, 0));
    ASSERT_EQ(t.small_course, t.jyo_cd == "03" || t.jyo_cd == "04" || t.jyo_cd == "07" || t.jyo_cd == "10");
    // The first two bytes are trimmed, so a course text that starts with a digit and a blank has
    // just the digit as its surface.
    ASSERT_EQ(t.surface, TrimSpaces(Copy(t.course_text, 1, 2)));
    ASSERT_EQ(t.distance, StrToIntDef(Copy(t.course_text, 3, 4), 0));
  }
}

// ---- the row text --------------------------------------------------------------------------------------------

TEST_F(PastRunResultTest, RowQuotesItemsAndSplitsBack) {
  // Blanks inside an item must survive the round trip, as items are padded to fixed positions.
  // Joining puts quotes around each item, which protects them.
  const std::vector<std::string> items = {"92  ****", "", " a b ", "5.3"};
  const std::string row = JoinPastRunRow(items);
  EXPECT_EQ(row, "\"92  ****\",\"\",\" a b \",\"5.3\"");
  EXPECT_EQ(SplitPastRunRow(row), items);

  // 32 commas separate 33 empty items, so a horse without a row still splits into the full number
  // of items.
  EXPECT_EQ(EmptyPastRunRow(), std::string(32, ','));
  EXPECT_EQ(SplitPastRunRow(EmptyPastRunRow()), std::vector<std::string>(33));
  // An empty text gives no items at all, which keeps it distinct from the row of 33 empty ones.
  EXPECT_TRUE(SplitPastRunRow("").empty());
  // Outside quotes the blanks around an item are dropped, a doubled quote inside quotes stands for
  // one, and a comma at the end still opens a last, empty item.
  EXPECT_EQ(SplitPastRunRow(" x , \"y\"\"z\" ,"), (std::vector<std::string>{"x", "y\"z", ""}));
}

// The row as the plain text helpers write it, item by item: what the row writer must give byte for byte.
std::vector<std::string> RowPieceByPiece(const PastRunToday& d, const PastRunTotals& t) {
  // Puts the marker or the number without padding; figure below does the same for fields of a
  // fixed width.
  const auto figure_or = [](int v, const char* marker) { return v == kNoFigure ? std::string(marker) : IntToStr(v); };
  const auto figure = [](int v, const char* marker, int width) {
    return PadRight(v == kNoFigure ? std::string(marker) : IntToStr(v), width);
  };
  // The mean is narrowed to float before the weight comes off. Keep this step the same as in the
  // row writer, because extra precision could tip a value lying close to a half to the other side
  // when it is rounded. The callers check for a count of 0 first.
  const auto mean = [](long long sum, int count) {
    return static_cast<float>(static_cast<long double>(sum) / static_cast<long double>(count));
  };
  const auto corrected = [&](float m) { return RoundOff(static_cast<long double>(m) - static_cast<long double>(d.weight)); };
  // Takes the first three of the five stored values. With kNoFigure among the candidates, a value
  // below it, such as the random -20000, comes out as the marker and not as a number.
  const auto best3 = [](const std::array<int, 5>& a) { return std::max({kNoFigure, a[0], a[1], a[2]}); };
  const auto style = [](int sum, int count) {
    return count == 0 ? std::string("-.--")
                      : PadRight(FormatFixed(static_cast<long double>(sum) / static_cast<long double>(count), 2), 4);
  };
  std::vector<std::string> it(kPastRunRowItems);
  // The last run is corrected by the plain W and the overseas figure not at all, whereas the best
  // figures in items 1, 2 and 7 follow the class weight rule.
  it[0] = figure(WeightCorrected(t.last_first, d), "****", 4) + figure(t.overseas, "****", 4);
  it[1] = figure_or(ClassWeightCorrected(t.best_first, d), "**");
  it[2] = figure_or(ClassWeightCorrected(t.best_second, d), "**");
  it[3] = t.first_count == 0 ? "**" : IntToStr(corrected(mean(t.first_sum, t.first_count)));
  it[4] = t.second_count == 0 ? "**" : IntToStr(corrected(mean(t.second_sum, t.second_count)));
  if (t.corner_count == 0) {
    it[5] = "--";
  } else {
    const long double m = static_cast<long double>(t.corner_sum) / t.corner_count;
    // The limit is tested before rounding: a mean of 9.96 still takes the second branch, where
    // 99.6 rounds to 100 and is written as 10.0.
    it[5] = m >= 10.0L ? IntToStr(RoundOff(m)) + ".0" : FormatFixed(static_cast<long double>(RoundOff(m * 10.0L)) / 10.0L, 1);
  }
  it[6] = t.early_pace_count == 0 ? "***" : IntToStr(RoundOff(mean(t.early_pace_sum, t.early_pace_count)));
  it[7] = figure_or(ClassWeightCorrected(t.best_run, d), "--");
  // Figures on the same surface take precedence; the turf_dirt ones count only when no
  // same-surface ones were stored. With neither, items 8 and 9 show their marker.
  const bool same = t.same_surface_stored, turf = !same && t.turf_dirt_stored;
  const auto newest = [&](const std::array<int, 5>& s, const std::array<int, 5>& u) {
    return WeightCorrected(same ? best3(s) : turf ? best3(u) : kNoFigure, d);
  };
  it[8] = figure_or(newest(t.same_first, t.turf_dirt_first), "**");
  it[9] = figure_or(newest(t.same_second, t.turf_dirt_second), "**");
  // Unlike items 8 and 9 this one has no marker, so a missing figure appears as the number -150.
  it[10] = IntToStr(newest(t.same_run, t.turf_dirt_run));
  it[11] = figure_or(t.best_recent_run, "**");
  // From three runs on the lowest is left out: absolute values summing to 270 with a lowest of 80
  // over three runs give 190 / 2 = 95, before W. With one or two runs the best run stands in for
  // the mean. Both halves of the item are five characters wide, markers included.
  if (t.run_count >= 3)
    it[12] = PadRight(IntToStr(corrected(mean(t.run_abs_sum - std::llabs(t.lowest_run), t.run_count - 1))), 5);
  else if (t.run_count >= 1 && t.best_run != kNoFigure)
    it[12] = PadRight(IntToStr(WeightCorrected(t.best_run, d)), 5);
  else
    it[12] = "**** ";
  it[12] += t.surface_up_to_distance_count > 0
                ? PadRight(IntToStr(corrected(mean(t.surface_up_to_distance_sum, t.surface_up_to_distance_count))), 5)
                : "**** ";
  // A horse with just one run figure has no second best, so its best is used.
  it[13] = figure_or(WeightCorrected(t.second_best_run != kNoFigure ? t.second_best_run : t.best_run, d), "**");
  it[14] = figure_or(t.course_key, "***");
  const int rest = RestIntervalPoints(d.jyoken_cd5, d.grade_cd, t.days_since_last_run);
  it[15] = rest < 0 ? "**" : IntToStr(rest);
  // There is no marker here either: 95 is written as "095 ", while a missing figure gives "-150"
  // and fills its four characters without a blank.
  for (int best : {t.best_at_distance, t.best_below_distance, t.best_above_distance}) it[16] += PadRight(Digits(best, 3), 4);
  it[17] = figure_or(t.best_to_window_top, "**");
  it[18] = figure_or(t.best_in_window, "**");
  {
    const long double days = t.days_since_last_valid;
    const bool filly = t.last_sex_cd == "2";
    // The divisor is 25 days for three-year-old colts and 30 for fillies and two-year-olds. A
    // single finished run adds 12, unless central class figures are in use or both today's course
    // and the last one lie outside 1 to 10; those cases give 0. Four-year-olds use 25 or 30
    // without the extra, and other ages show the marker.
    if (d.age == 2 || d.age == 3) {
      const long double divisor = (d.age == 3 && !filly) ? 25.0L : 30.0L;
      if (t.finished_runs != 1) it[19] = IntToStr(RoundOff(days / divisor));
      else if (ClassFigureCentral || (!(d.course >= 1 && d.course <= 10) && !(t.last_line_course >= 1 && t.last_line_course <= 10)))
        it[19] = "0";
      else it[19] = IntToStr(RoundOff(days / divisor) + 12);
    } else {
      it[19] = d.age == 4 ? IntToStr(RoundOff(days / (filly ? 30.0L : 25.0L))) : "**";
    }
  }
  // A minimum above 3999 is treated like having no distances at all. The twelve stars fill the
  // same three fields of four that the minimum, maximum and mean would take.
  if (t.distance_min > 3999 || t.distance_count == 0) {
    it[20] = "************";
  } else {
    const int m = RoundOff(static_cast<long double>(t.distance_sum) / t.distance_count);
    for (int v : {t.distance_min, t.distance_max, m}) it[20] += PadRight(IntToStr(v), 4);
  }
  it[21] = "*";
  it[22] = figure(t.std_diff_surface, "****", 4) + figure(t.std_diff_window, "****", 4) +
           figure(t.std_diff_distance, "****", 4) + figure(t.std_minus_time, "++++", 4) +
           figure(t.common_time, "xxxx", 4) + figure(t.common_l3f, "xxxx", 4);
  // The mean weight is an integer division and so rounds down: 963 over two runs gives 481. A body
  // weight today that is no number is written as 000.
  it[23] = Digits(StrToIntDef(d.ba_taijyu, 0), 3) + Digits(t.weight_min, 3) + Digits(t.weight_max, 3) +
           Digits(t.weight_count == 0 ? 0 : t.weight_sum / t.weight_count, 3) + Digits(t.weight_count, 1) +
           Digits(t.finished_runs, 1);
  // Without a summary the item stays completely empty, even if the other last-run fields hold
  // something.
  if (!t.summary.empty())
    it[24] = t.summary + Digits(t.interval_before_last, 4) + Digits(d.age, 2) + PadRight(t.summary_surface, 2) +
             Digits(t.summary_distance, 4) + PadRight(t.summary_time, 4) + PadRight(t.summary_l3f, 3) +
             PadRight(t.kept_place, 2) + PadRight(t.kept_margin, 4) + Digits(t.last_run, 4) +
             PadRight(t.going_turf, 1) + PadRight(t.going_dirt, 1) + t.summary_corners;
  // The twelve zeros match the layout 2 + 2 + 3 + 1 + 2 + 2, so the place lists that follow begin
  // at the same position either way. Note the order: the first pair is best then worst, the exact
  // pair worst then best.
  if (t.near_count == 0)
    it[25] = "000000000000";
  else
    it[25] = Digits(t.near_best, 2) + Digits(t.near_worst, 2) +
             Digits(RoundOff(static_cast<long double>(t.near_sum) / t.near_count * 10.0L), 3) + Digits(t.near_count, 1) +
             Digits(t.near_exact_worst, 2) + Digits(t.near_exact_best, 2);
  for (const std::string* places : {&t.jra_surface_places, &t.jra_window_places, &t.local_surface_places,
                                    &t.local_window_places, &t.course_distance_places, &t.course_window_places})
    it[25] += PadRight(*places, 10);
  it[26] = Digits(t.best_l3f_surface, 3) + Digits(t.best_l3f_all, 3);
  // A speed of 0 or less gives four zeros. The carried weight after the underscore is today's text
  // as it stands, not the number read from it.
  it[27] = (t.best_speed > 0 ? Digits(t.best_speed, 4) : "0000") + "_" + d.futan_kg;
  for (int v : {t.class_relevant, t.course_surface, t.course_distance, t.surface, t.surface_distance,
                t.graded_surface, t.open_surface, t.open_course, t.graded_course, t.course_window})
    it[28] += figure(v, "****", 4);
  // Places outside 1 to 29 show the marker.
  it[29] = (t.best_graded_place >= 1 && t.best_graded_place <= 29 ? Digits(t.best_graded_place, 2) : "**") +
           (t.graded_places.empty() ? "**" : t.graded_places);
  // The @ signs separate the parts because the counts may run past one digit. A surface sum of 7
  // over 4 runs with no runs in all gives "1.75@4@-.--@0".
  it[30] = style(t.style_surface_sum, t.style_surface_count) + "@" + Digits(t.style_surface_count, 1) + "@" +
           style(t.style_all_sum, t.style_all_count) + "@" + Digits(t.style_all_count, 1);
  it[31] = PadRight(d.kisyu_code, 5) + PadRight(d.kisyu_code_before, 5) + PadRight(d.chokyosi_code, 5) +
           PadRight(d.tozai_cd, 1);
  for (const std::string* list : {&t.graded_figures, &t.all_figures, &t.surface_figures, &t.surface_window_figures})
    it[32] += PadRight(list->empty() ? "**" : *list, 20);
  return it;
}

// Random totals and today's texts (blanks at either end, full-width blanks, quotes, texts longer than their
// fields, numbers past every field's width, the markers' kNoFigure) give the rows the plain helpers give;
// items reused from row to row keep nothing of the last one.
TEST_F(PastRunResultTest, RowItemsAsThePlainHelpersWriteThem) {
  // The generator's numbers are fixed by the C++ standard, but the distributions are left to each
  // library, so a failing round can be repeated by its number only with the same library.
  std::mt19937 random(23);
  const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  // Half the draws are ordinary figures from -5 to 130; the other half are shared between the
  // marker, moderately large values and very large ones of either sign.
  const auto number = [&] {
    switch (pick(0, 5)) {
      case 0: return kNoFigure;
      case 1: return pick(-20000, 20000);
      case 2: return pick(INT_MIN / 2, INT_MAX / 2);
      default: return pick(-5, 130);
    }
  };
  const auto text = [&] {
    static const std::string pieces[] = {"", " ", "1", "23", "+003", "\"", "　"_sj, "芝"_sj, "ab", "999999999999"};
    std::string out;
    for (int n = pick(0, 4); n > 0; --n) out += pieces[pick(0, 9)];
    // Now and then a text far longer than any field (the row's room grows with its texts).
    if (pick(0, 40) == 0) out += std::string(static_cast<std::size_t>(pick(100, 3000)), pick(0, 1) ? ' ' : '7');
    return out;
  };
  const auto five = [&] {
    std::array<int, 5> a;
    for (int& v : a) v = number();
    return a;
  };
  std::vector<std::string> items;
  for (int round = 0; round < 3000; ++round) {
    ClassFigureCentral = pick(0, 1) == 1;
    // Weights per kilogram and carried weights whose W, or half of it, ends in a half or in another fraction.
    static constexpr float kPerKg[] = {1.0f, 0.5f, 0.3f, 0.75f, 1.7f, 2.0f};
    static const std::string kFutan[] = {"57.5", "56.5", "54.3", "58", "52", "60"};
    // Must come before Today, which reads it to work out W: 57.5 kg at 1.0 gives 2.5, but at 0.5
    // it gives 1.25.
    WeightPerKg = kPerKg[pick(0, 5)];
    PastRunToday d = Today(pick(0, 1) ? "ダ1200"_sj : "芝2400"_sj, pick(0, 1) ? kFutan[pick(0, 5)] : text());
    d.ketto_num = pick(0, 1) ? "2021100001" : "2022100001";
    d.jyoken_cd5 = pick(0, 1) ? "999" : "703";
    d.jyuryo_cd = pick(0, 1) ? "1" : "3";
    d.grade_cd = pick(0, 1) ? "A" : "";
    d.jyo_cd = pick(0, 1) ? "05" : "44";
    // Needed a second time because the horse number and the course changed after Today had derived
    // the age and course number.
    DeriveToday(d);
    d.ba_taijyu = text();
    d.kisyu_code = text();
    d.kisyu_code_before = text();
    d.chokyosi_code = text();
    d.tozai_cd = text();

    PastRunTotals t;
    for (int* v : test::TotalsFigures(t))
      *v = number();
    // About half the counts are zero, so the marker branches come up as often as the means, and no
    // mean may be taken without looking at its count.
    for (int* v : test::TotalsCounts(t))
      *v = pick(0, 1) ? 0 : pick(1, 6);
    for (long long* v : test::TotalsSums(t))
      *v = pick(0, 1) ? number() : pick(0, 3000);
    // Set after the general fills so that these narrower ranges stand.
    t.corner_sum = pick(0, 90);
    t.style_surface_sum = pick(0, 20);
    t.style_all_sum = pick(0, 2000);
    t.same_first = five(), t.same_second = five(), t.same_run = five();
    t.turf_dirt_first = five(), t.turf_dirt_second = five(), t.turf_dirt_run = five();
    t.same_surface_stored = pick(0, 1) == 1;
    t.turf_dirt_stored = pick(0, 1) == 1;
    for (std::string* s : test::TotalsTexts(t))
      *s = text();
    // No combination of the random pieces gives exactly "2", so this line is what brings the filly
    // branch of item 19 into play.
    if (pick(0, 3) == 0) t.last_sex_cd = "2";
    t.summary = pick(0, 2) ? std::string(39, 'S') : "";

    const std::vector<std::string> expected = RowPieceByPiece(d, t);
    const bool quoted = PastRunRowItemsInto(d, t, items);
    ASSERT_EQ(items, expected) << "round " << round;
    // The return value says whether any item holds a double quote. It is checked against a search
    // through the expected items, so both a missed quote and a false alarm fail.
    bool holds_quote = false;
    for (const std::string& item : expected) holds_quote = holds_quote || item.find('"') != std::string::npos;
    EXPECT_EQ(quoted, holds_quote) << "round " << round;
  }
}

// Totals reused by the next walk are new totals again, their texts emptied.
TEST_F(PastRunResultTest, ResetTotalsAreNewTotals) {
  PastRunTotals t;
  t.best_first = 90;
  t.same_run[2] = 77;
  t.near_sum = 12;
  t.last_line_course = 5;
  for (std::string* text : {&t.last_valid_date, &t.graded_places, &t.jra_surface_places, &t.jra_window_places,
                            &t.local_surface_places, &t.local_window_places, &t.course_distance_places,
                            &t.course_window_places, &t.graded_figures, &t.all_figures, &t.surface_figures,
                            &t.surface_window_figures, &t.summary, &t.summary_surface, &t.summary_time,
                            &t.summary_l3f, &t.summary_corners, &t.kept_place, &t.kept_margin, &t.going_turf,
                            &t.going_dirt, &t.last_sex_cd})
    text->assign(40, 'x');
  t.Reset();
  EXPECT_TRUE(t == PastRunTotals());
  // Beyond comparing equal, the reset totals must also produce the same row as fresh ones.
  EXPECT_EQ(PastRunRowItems(Today(), t), PastRunRowItems(Today(), PastRunTotals()));
}

TEST_F(PastRunResultTest, CornerMeanHasTwoSignificantDigits) {
  const PastRunToday t = Today();
  PastRunTotals totals;
  totals.corner_sum = 5 + 6 + 5;
  totals.corner_count = 3;
  EXPECT_EQ(PastRunRowItems(t, totals)[5], "5.3");
  totals.corner_sum = 12 + 13 + 12;
  EXPECT_EQ(PastRunRowItems(t, totals)[5], "12.0");
  totals.corner_sum = 21;
  totals.corner_count = 4;  // 5.25
  EXPECT_EQ(PastRunRowItems(t, totals)[5], "5.3");
  // The sum is still 21 here: the count alone decides that there is no mean.
  totals.corner_count = 0;
  EXPECT_EQ(PastRunRowItems(t, totals)[5], "--");
}

TEST_F(PastRunResultTest, RestDaysPointsByAgeSexAndRuns) {
  // All rows use 60 days, where both divisors round to 2 (2.4 and 2.0), so the table tests the
  // extra 12 and the special cases. The 70-day checks after it tell the divisors apart. AllLocal
  // and LastRunAtJra differ only in the last course, showing that one course within 1 to 10 is
  // enough.
  struct Case {
    const char* name;
    const char* ketto;
    const char* sex;
    int finished_runs;
    bool class_figure_central;
    const char* today_jyo;
    int last_course;
    const char* points;
  } cases[] = {
      {"ColtOneRun", "2021100001", "1", 1, false, "05", 5, "14"},      // 60 / 25 + 12
      {"FillyOneRun", "2021100001", "2", 1, false, "05", 5, "14"},     // 60 / 30 + 12
      {"ColtTwoRuns", "2021100001", "1", 2, false, "05", 5, "2"},
      {"FillyTwoRuns", "2021100001", "2", 2, false, "05", 5, "2"},
      {"ClassFigures", "2021100001", "1", 1, true, "05", 5, "0"},
      {"AllLocal", "2021100001", "1", 1, false, "44", 44, "0"},
      {"LastRunAtJra", "2021100001", "1", 1, false, "44", 5, "14"},
      {"TwoYearOldColt", "2022100001", "1", 1, false, "05", 5, "14"},  // 60 / 30 + 12
      {"FourYearOldColt", "2020100001", "1", 1, false, "05", 5, "2"},
      {"FourYearOldFilly", "2020100001", "2", 1, false, "05", 5, "2"},
      {"FiveYearOld", "2019100001", "1", 1, false, "05", 5, "**"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written for each case because it is a global; otherwise the value of the ClassFigures row
    // would carry over to the rows after it.
    ClassFigureCentral = c.class_figure_central;
    PastRunToday t = Today();
    t.ketto_num = c.ketto;
    t.jyo_cd = c.today_jyo;
    DeriveToday(t);
    PastRunTotals totals;
    totals.days_since_last_valid = 60;
    totals.finished_runs = c.finished_runs;
    totals.last_sex_cd = c.sex;
    totals.last_line_course = c.last_course;
    EXPECT_EQ(PastRunRowItems(t, totals)[19], c.points);
  }
  // 70 days: a four-year-old colt 2.8 -> 3, a filly 2.33 -> 2.
  PastRunTotals totals;
  totals.days_since_last_valid = 70;
  totals.last_sex_cd = "1";
  EXPECT_EQ(PastRunRowItems(Today(), totals)[19], "3");
  totals.last_sex_cd = "2";
  EXPECT_EQ(PastRunRowItems(Today(), totals)[19], "2");
}

TEST_F(PastRunResultTest, LastRunSummaryFields) {
  const PastRunToday t = Today();
  PastRunTotals totals;
  EXPECT_EQ(PastRunRowItems(t, totals)[24], "");

  totals.summary = std::string(39, 'S');
  totals.summary_surface = "芝"_sj;
  totals.summary_distance = 1600;
  totals.summary_time = "1340";
  totals.summary_l3f = "338";
  totals.kept_place = "03";
  totals.kept_margin = "+003";
  totals.going_turf = "1";
  totals.going_dirt = "2";
  totals.summary_corners = "040403";
  totals.last_run = 96;
  const std::string with_run = PastRunRowItems(t, totals)[24];
  // The "0000" is the interval, which was left unset, and "04" is the age derived from 2024 and
  // 2020.
  EXPECT_EQ(with_run, std::string(39, 'S') + "0000" + "04" + "芝"_sj + "1600" + "1340" + "338" + "03+003" + "0096" +
                          "12" + "040403");
  // Without a run figure of the last run the field takes a minus sign and the item one character more.
  totals.last_run = kNoFigure;
  const std::string without_run = PastRunRowItems(t, totals)[24];
  EXPECT_EQ(without_run.size(), with_run.size() + 1);
  // The terms are the widths in bytes of the fields before the run figure, with 6 for place and
  // margin together. The final 1 is there because Copy counts from 1, so reading starts at
  // character 65.
  EXPECT_EQ(Copy(without_run, 39 + 4 + 2 + 2 + 4 + 4 + 3 + 6 + 1, 5), "-0150");
}

TEST_F(PastRunResultTest, NearRangePlaces) {
  const PastRunToday t = Today();
  PastRunTotals totals;
  totals.near_best = 2;
  totals.near_worst = 11;
  totals.near_sum = 2 + 11 + 4;
  totals.near_count = 3;
  totals.near_exact_worst = 4;
  totals.near_exact_best = 2;
  totals.jra_surface_places = "021104";
  // Read as 02 best, 11 worst, 057 mean in tenths, 3 runs, 04 exact worst and 02 exact best. The
  // one list that was set is padded to ten characters, and the five empty ones make up the 50
  // blanks.
  EXPECT_EQ(PastRunRowItems(t, totals)[25],
            "0211057304" "02" "021104    " + std::string(50, ' '));  // mean 5.67 -> 57
}

// ---- cells ---------------------------------------------------------------------------------------------------

TEST_F(PastRunResultTest, PastRunCellTexts) {
  // The place "01" loses its zero and is right-aligned, and the distance is shortened to its first
  // two digits. The key joins date, course and race number.
  const PastRunCell won = MakePastRunCell("2024", "0428", "05", "11", "芝1600"_sj, "01", "96", "94", "97");
  EXPECT_EQ(won.key, "202404280511");
  EXPECT_EQ(won.text, "東京芝16  1\r\n 96( 94/ 97)"_sj);
  EXPECT_EQ(won.note, "芝16(96)(94)(97)"_sj);

  // A place code of 96 is no finishing position, so the cell shows dashes for it while the text
  // given for the figure is printed in its position.
  const PastRunCell scratched = MakePastRunCell("2024", "0428", "05", "11", "芝1600"_sj, "96", "消"_sj, "--", "--");
  EXPECT_EQ(scratched.text, "東京芝16 --\r\n 消( --/ --)"_sj);
  EXPECT_EQ(scratched.note, "芝16(消)(--)(--)"_sj);

  // A course without a name and a place of 0.
  const PastRunCell unknown = MakePastRunCell("2024", "0428", "Z9", "01", "ダ1200"_sj, "00", "**", "--", "--");
  // Four blanks take the room of a two-character course name, which keeps the columns of
  // neighbouring cells in line.
  EXPECT_EQ(unknown.text, "    ダ12 --\r\n **( --/ --)"_sj);
}

TEST_F(PastRunResultTest, CellsAreWrittenOnlyInsideTheSizedSet) {
  InitRaceCardArrays("frmMain", 2);
  const PastRunCell cell{"k", "t", "n"};
  // Slot 4 and entry 1 are the last valid indexes of a set sized for two entries, so this write
  // must succeed while the next ones, just outside, must be ignored.
  WritePastRunCell(4, 1, cell);
  EXPECT_EQ(RaceCardPastRunKeys[4][1], "k");
  EXPECT_EQ(RaceCardPastRunTexts[4][1], "t");
  EXPECT_EQ(RaceCardPastRunNotes[4][1], "n");
  WritePastRunCell(4, 2, cell);   // beyond the entries
  WritePastRunCell(5, 0, cell);   // beyond the slots
  // Negative indexes have to be refused before they reach the arrays, where conversion to an
  // unsigned size would turn them into huge positions.
  WritePastRunCell(-1, 0, cell);
  WritePastRunCell(0, -1, cell);
  // The refused writes must neither enlarge the arrays nor land in another cell.
  EXPECT_EQ(RaceCardPastRunKeys[4].size(), 2u);
  EXPECT_EQ(RaceCardPastRunKeys[0][0], "");
}

}  // namespace
}  // namespace kelto
