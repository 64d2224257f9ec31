#include "figures/past_run_result.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "figures/compute_options.h"
#include "figures/runner_table.h"
#include "platform/text/sj.h"
#include "store/text_helpers.h"

namespace kelto {
namespace {

using namespace kelto::literals;

class PastRunResultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetComputeSettings();
    ResetRunnerTables();
    WeightPerKg = 1.0f;
  }
  void TearDown() override {
    ResetComputeSettings();
    ResetRunnerTables();
  }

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
    t.jyoken_cd5 = c.jyoken;
    t.jyuryo_cd = c.jyuryo;
    EXPECT_EQ(ClassWeightCorrected(90, t), c.corrected);
    EXPECT_EQ(ClassWeightCorrected(kNoFigure, t), kNoFigure);
  }
  // Half a kilogram rounds half away from zero: 90 - 2.5 = 87.5 gives 88.
  EXPECT_EQ(WeightCorrected(90, Today("芝1600"_sj, "57.5")), 88);
  EXPECT_EQ(WeightCorrected(kNoFigure, Today("芝1600"_sj, "57.5")), kNoFigure);
}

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
  EXPECT_EQ(Digits(LLONG_MIN, 0), "-9223372036854775808");
  EXPECT_EQ(Digits(LLONG_MIN, 21), "-009223372036854775808");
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
    DeriveToday(t);
    EXPECT_EQ(t.window_low, c.low);
    EXPECT_EQ(t.window_high, c.high);
  }
}

TEST_F(PastRunResultTest, AgeWeightAndSurfaceOfToday) {
  PastRunToday t = Today("ダ1200右"_sj, "57.5");
  EXPECT_EQ(t.age, 4);
  EXPECT_EQ(t.surface, "ダ"_sj);
  EXPECT_EQ(t.distance, 1200);
  EXPECT_FLOAT_EQ(t.weight, 2.5f);
  EXPECT_EQ(t.class_number, 5);
  EXPECT_EQ(t.course, 5);
  EXPECT_FALSE(t.small_course);

  WeightPerKg = 2.0f;
  EXPECT_FLOAT_EQ(Today("ダ1200"_sj, "54").weight, -2.0f);
  EXPECT_FLOAT_EQ(Today("ダ1200"_sj, "x").weight, 0.0f);
  PastRunToday unknown = Today();
  unknown.ketto_num = "";
  DeriveToday(unknown);
  EXPECT_EQ(unknown.age, 0);
}

// ---- the row text --------------------------------------------------------------------------------------------

TEST_F(PastRunResultTest, RowQuotesItemsAndSplitsBack) {
  const std::vector<std::string> items = {"92  ****", "", " a b ", "5.3"};
  const std::string row = JoinPastRunRow(items);
  EXPECT_EQ(row, "\"92  ****\",\"\",\" a b \",\"5.3\"");
  EXPECT_EQ(SplitPastRunRow(row), items);

  EXPECT_EQ(EmptyPastRunRow(), std::string(32, ','));
  EXPECT_EQ(SplitPastRunRow(EmptyPastRunRow()), std::vector<std::string>(33));
  EXPECT_TRUE(SplitPastRunRow("").empty());
  EXPECT_EQ(SplitPastRunRow(" x , \"y\"\"z\" ,"), (std::vector<std::string>{"x", "y\"z", ""}));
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
  totals.corner_count = 0;
  EXPECT_EQ(PastRunRowItems(t, totals)[5], "--");
}

TEST_F(PastRunResultTest, RestDaysPointsByAgeSexAndRuns) {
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
  EXPECT_EQ(with_run, std::string(39, 'S') + "0000" + "04" + "芝"_sj + "1600" + "1340" + "338" + "03+003" + "0096" +
                          "12" + "040403");
  // Without a run figure of the last run the field takes a minus sign and the item one character more.
  totals.last_run = kNoFigure;
  const std::string without_run = PastRunRowItems(t, totals)[24];
  EXPECT_EQ(without_run.size(), with_run.size() + 1);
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
  EXPECT_EQ(PastRunRowItems(t, totals)[25],
            "0211057304" "02" "021104    " + std::string(50, ' '));  // mean 5.67 -> 57
}

// ---- cells ---------------------------------------------------------------------------------------------------

TEST_F(PastRunResultTest, PastRunCellTexts) {
  const PastRunCell won = MakePastRunCell("2024", "0428", "05", "11", "芝1600"_sj, "01", "96", "94", "97");
  EXPECT_EQ(won.key, "202404280511");
  EXPECT_EQ(won.text, "東京芝16  1\r\n 96( 94/ 97)"_sj);
  EXPECT_EQ(won.note, "芝16(96)(94)(97)"_sj);

  const PastRunCell scratched = MakePastRunCell("2024", "0428", "05", "11", "芝1600"_sj, "96", "消"_sj, "--", "--");
  EXPECT_EQ(scratched.text, "東京芝16 --\r\n 消( --/ --)"_sj);
  EXPECT_EQ(scratched.note, "芝16(消)(--)(--)"_sj);

  // A course without a name and a place of 0.
  const PastRunCell unknown = MakePastRunCell("2024", "0428", "Z9", "01", "ダ1200"_sj, "00", "**", "--", "--");
  EXPECT_EQ(unknown.text, "    ダ12 --\r\n **( --/ --)"_sj);
}

TEST_F(PastRunResultTest, CellsAreWrittenOnlyInsideTheSizedSet) {
  InitRaceCardArrays("frmMain", 2);
  const PastRunCell cell{"k", "t", "n"};
  WritePastRunCell(4, 1, cell);
  EXPECT_EQ(RaceCardPastRunKeys[4][1], "k");
  EXPECT_EQ(RaceCardPastRunTexts[4][1], "t");
  EXPECT_EQ(RaceCardPastRunNotes[4][1], "n");
  WritePastRunCell(4, 2, cell);   // beyond the entries
  WritePastRunCell(5, 0, cell);   // beyond the slots
  WritePastRunCell(-1, 0, cell);
  WritePastRunCell(0, -1, cell);
  EXPECT_EQ(RaceCardPastRunKeys[4].size(), 2u);
  EXPECT_EQ(RaceCardPastRunKeys[0][0], "");
}

}  // namespace
}  // namespace kelto
