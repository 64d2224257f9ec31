// The past-run row handed straight to the runner table with its numbers: the texts are those the items give,
// and the numbers are what the evaluation reads from those texts.
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "evaluation_test_support.h"
#include "figures/past_run_result.h"
#include "past_run_totals_fields.h"

namespace kelto::evaltest {
namespace {

// Sources that give every race a turf 1600 m RA line with a standard early pace of 360.
void UseTurfMileSources() {
  EvaluationSources s;
  s.find_race_line = [](std::string_view, std::string_view, std::string_view, std::string_view) {
    return std::string("RA");
  };
  s.race_field = [](std::string_view, std::string_view field) -> std::string {
    if (field == "Kyori") return "1600";
    if (field == "TrackCD") return "11";
    return "";
  };
  s.standard_early_pace = [](std::string_view, std::string_view) { return std::string("360"); };
  s.class_points = [](std::string_view, std::string_view, std::string_view, std::string_view, std::string_view,
                      std::string_view, std::string_view, std::string_view) { return 0; };
  SetEvaluationSources(s);
}

// Random rows with numbers at the edges of their fields' widths.
class RandomRows {
 public:
  explicit RandomRows(unsigned seed) : random_(seed) {}

  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // A figure as the analysis usually gives it, or (one time in a hundred per percent of the row's edge
  // rate) a value at the edge of a field's width or far past it.
  int Number() {
    static constexpr int kEdges[] = {-150,  -1000, -999, -100, -99,   -10,    -9,       -1,        0,
                                     1,     9,     10,   29,   30,    99,     100,      999,       1000,
                                     3999,  4000,  9999, 10000, 99999, 100000, 99999999, 100000000, INT_MAX / 2};
    if (Pick(0, 99) >= edge_percent_) return Pick(0, 4) == 0 ? -150 : Pick(-5, 130);
    switch (Pick(0, 2)) {
      case 0: return kEdges[Pick(0, static_cast<int>(std::size(kEdges)) - 1)];
      case 1: return Pick(-20000, 20000);
      default: return Pick(INT_MIN / 2, INT_MAX / 2);
    }
  }
  // Distances and body weights as they come, or a number as above.
  int Usual(int low, int high) { return Pick(0, 99) >= edge_percent_ ? Pick(low, high) : Number(); }
  int Distance() { return Usual(1000, 3600); }
  int Weight() { return Usual(380, 560); }
  int Count() { return Pick(0, 2) == 0 ? 0 : Pick(0, 99) < edge_percent_ ? Pick(1, 14) : Pick(1, 6); }
  std::string Text() {
    // A double quote only in the rows that may hold one.
    static const std::string pieces[] = {"", " ", "1", "23", "+003", "　"_sj, "芝"_sj, "ab", "0102030405", "\""};
    std::string out;
    for (int n = Pick(0, 3); n > 0; --n) out += pieces[Pick(0, quotes_ ? 9 : 8)];
    return out;
  }

  PastRunToday Today() {
    quotes_ = Pick(0, 9) == 0;
    PastRunToday d;
    d.year = "2024";
    d.month_day = "0601";
    d.jyo_cd = Pick(0, 1) ? "05" : "44";
    d.ketto_num = Pick(0, 1) ? "2021100001" : "2022100001";
    d.course_text = Pick(0, 1) ? "ダ1200"_sj : "芝2400"_sj;
    d.futan_kg = Pick(0, 1) ? "57.5" : Pick(0, 1) ? "55" : Text();
    d.jyoken_cd5 = Pick(0, 1) ? "999" : "703";
    d.jyuryo_cd = Pick(0, 1) ? "1" : "3";
    d.grade_cd = Pick(0, 1) ? "A" : "";
    DeriveToday(d);
    static const std::string kWeights[] = {"480", "0", "999", "1000", "-5", "", "ab"};
    d.ba_taijyu = Pick(0, 3) ? std::to_string(Pick(380, 560)) : kWeights[Pick(0, 6)];
    d.kisyu_code = Pick(0, 1) ? "01234" : Text();
    d.kisyu_code_before = Text();
    d.chokyosi_code = Text();
    d.tozai_cd = Text();
    return d;
  }

  PastRunTotals Totals() {
    static constexpr int kEdgePercents[] = {0, 0, 1, 2, 5, 20, 60};
    edge_percent_ = kEdgePercents[Pick(0, 6)];
    PastRunTotals t;
    for (int* v : test::TotalsFigures(t))
      *v = Number();
    for (int* v : {&t.distance_min, &t.distance_max}) *v = Distance();
    for (int* v : {&t.weight_min, &t.weight_max}) *v = Weight();
    for (int* v : {&t.near_best, &t.near_worst, &t.near_exact_best, &t.near_exact_worst}) *v = Usual(1, 18);
    for (int* v : {&t.best_l3f_all, &t.best_l3f_surface}) *v = Usual(330, 420);
    t.finished_runs = Usual(0, 9);
    t.best_speed = Usual(0, 1200);
    t.best_graded_place = Usual(1, 30);
    for (int* v : test::TotalsCounts(t))
      *v = Count();
    for (long long* v : test::TotalsSums(t))
      *v = Pick(0, 1) ? Number() : Pick(0, 30000);
    t.distance_sum = static_cast<long long>(Distance()) * t.distance_count;
    t.weight_sum = static_cast<long long>(Weight()) * t.weight_count;
    t.near_sum = static_cast<long long>(Usual(1, 18)) * t.near_count + Pick(0, 5);
    t.corner_sum = Pick(0, 1) ? Pick(0, 90) : Number();
    t.style_surface_sum = Pick(0, 20);
    t.style_all_sum = Pick(0, 2000);
    for (auto* a : {&t.same_first, &t.same_second, &t.same_run, &t.turf_dirt_first, &t.turf_dirt_second,
                    &t.turf_dirt_run})
      for (int& v : *a) v = Number();
    t.same_surface_stored = Pick(0, 1) == 1;
    t.turf_dirt_stored = Pick(0, 1) == 1;
    for (std::string* s : test::TotalsTexts(t))
      *s = Text();
    if (Pick(0, 3) == 0) t.last_sex_cd = "2";
    t.summary = Pick(0, 2) ? std::string("20240505051" "1") + PadRight("", 12) + "0051130100004800" + "    " : "";
    return t;
  }

 private:
  std::mt19937 random_;
  int edge_percent_ = 0;
  bool quotes_ = false;
};

using PastRunHandOverTest = EvaluationTest;

// Race after race of random rows: each row handed over stores the texts the items give, and every value the
// evaluation takes from the handed-over numbers (the race-wide passes, the pace forecast, each entry's
// unpacked record) is the one it reads from those texts.
TEST_F(PastRunHandOverTest, HandedOverNumbersAreWhatTheTextsReadAs) {
  UseTurfMileSources();
  RandomRows rows(2312);
  int exact_rows = 0, other_rows = 0;
  std::vector<std::string> items;
  for (int race = 0; race < 400; ++race) {
    ClassFigureCentral = rows.Pick(0, 1) == 1;
    const int n = rows.Pick(1, 12);
    InitRaceCardArrays("frTest", n);
    const RunnerTableSet set = SelectRunnerTableSet("frTest");
    std::vector<PastRunRowValues> values(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      PastRunToday d = rows.Today();
      const PastRunTotals t = rows.Totals();
      // The items as every other caller gets them, stored as they store them (in the other set).
      const std::vector<std::string> plain = SplitPastRunRow(JoinPastRunRow(PastRunRowItems(d, t)));
      InitRaceCardArrays("frmMain", 1);
      StorePastRunItems("frmMain", 0, plain);

      PastRunHandOver hand_over{set, i, &values[static_cast<std::size_t>(i)], false};
      d.hand_over = &hand_over;
      const bool quoted = PastRunRowItemsInto(d, t, items);
      if (!hand_over.stored) {
        ASSERT_TRUE(quoted) << "race " << race << " entry " << i;
        EXPECT_FALSE(values[static_cast<std::size_t>(i)].exact);
        StorePastRunItems("frTest", i, SplitPastRunRow(JoinPastRunRow(items)));
      }
      const RunnerTableSet plain_set = SelectRunnerTableSet("frmMain");
      for (int item = 0; item < kPastRunRowItems; ++item) {
        const int c = RunnerTableColumnOfItem(item);
        ASSERT_EQ((*set.values)[c][i], (*plain_set.values)[c][0]) << "race " << race << " item " << item;
      }
      (values[static_cast<std::size_t>(i)].exact ? exact_rows : other_rows)++;
      (*set.values)[25][i] = std::to_string(i + 1);
      (*set.odds)[i] = rows.Pick(0, 3) == 0 ? "取消"_sj : std::to_string(rows.Pick(1, 300)) + ".5";
      (*set.popularity)[i] = std::to_string(i + 1);
    }

    EvaluationParams read = Params(rows.Pick(0, 1) ? "05" : "04", "芝1600"_sj);
    EvaluationParams handed = read;
    handed.RowValues = values;
    const RaceContext a = PrepareRaceEvaluation(read);
    const std::string read_texts[] = {PaceStd3FText, PaceAvg3FText, PacePositionText, PaceClassText};
    const RaceContext b = PrepareRaceEvaluation(handed);
    const std::string handed_texts[] = {PaceStd3FText, PaceAvg3FText, PacePositionText, PaceClassText};
    ASSERT_EQ(a.ForecastText, b.ForecastText) << "race " << race;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(read_texts[k], handed_texts[k]);
    EXPECT_EQ(a.MaxFig8, b.MaxFig8);
    EXPECT_EQ(a.ZeroPaceCount, b.ZeroPaceCount);
    EXPECT_EQ(a.FieldSameDistBestAvg, b.FieldSameDistBestAvg);
    EXPECT_EQ(a.DebutMinOdds, b.DebutMinOdds);
    EXPECT_EQ(a.DebutFavPopularity, b.DebutFavPopularity);
    EXPECT_EQ(a.FieldBestSpeedAvg, b.FieldBestSpeedAvg);
    EXPECT_EQ(a.FieldBestSpeedMin, b.FieldBestSpeedMin);
    for (int i = 0; i < n; ++i) ASSERT_TRUE(UnpackEntry(a, i) == UnpackEntry(b, i)) << "race " << race << " entry " << i;
    // And the whole evaluation alike, ranking keys included.
    const std::vector<EntryValues> by_texts = EvaluateRaceEntries(read);
    const std::vector<EntryValues> by_numbers = EvaluateRaceEntries(handed);
    ASSERT_TRUE(by_texts == by_numbers) << "race " << race;
  }
  // Both kinds of rows came up often.
  EXPECT_GT(exact_rows, 400);
  EXPECT_GT(other_rows, 400);
}

// Numbers that are not exact, or entries past the numbers handed over, are read from the set's texts: a
// text replaced by hand after the analysis is read as it stands.
TEST_F(PastRunHandOverTest, EntriesWithoutExactNumbersReadTheirTexts) {
  UseTurfMileSources();
  RandomRows rows(7);
  InitRaceCardArrays("frTest", 3);
  const RunnerTableSet set = SelectRunnerTableSet("frTest");
  std::vector<PastRunRowValues> values(2);
  std::vector<std::string> items;
  for (int i = 0; i < 3; ++i) {
    PastRunToday d = rows.Today();
    d.futan_kg = "55";
    d.kisyu_code = d.kisyu_code_before = d.chokyosi_code = d.tozai_cd = "";
    DeriveToday(d);
    PastRunTotals t;
    t.best_first = 80;
    t.early_pace_count = 1;
    t.early_pace_sum = 350;
    PastRunRowValues spare;
    PastRunHandOver hand_over{set, i, i < 2 ? &values[static_cast<std::size_t>(i)] : &spare, false};
    d.hand_over = &hand_over;
    PastRunRowItemsInto(d, t, items);
    ASSERT_TRUE(hand_over.stored);
    ASSERT_TRUE(hand_over.values->exact);
    (*set.values)[25][i] = std::to_string(i + 1);
  }
  EXPECT_EQ((*set.values)[2][0], "80");
  // Entry 0 keeps its numbers; entry 1's text is replaced and its numbers marked as not exact; entry 2 has
  // none.
  (*set.values)[2][1] = "91";
  (*set.values)[7][1] = "***";
  values[1].exact = false;
  (*set.values)[2][2] = "92";
  EvaluationParams p = Params("05", "芝1600"_sj);
  p.RowValues = values;
  const RaceContext r = PrepareRaceEvaluation(p);
  EXPECT_EQ(UnpackEntry(r, 0).Fig2, 80);
  EXPECT_EQ(UnpackEntry(r, 1).Fig2, 91);
  EXPECT_EQ(UnpackEntry(r, 2).Fig2, 92);
  EXPECT_EQ(r.ZeroPaceCount, 1);  // entry 1's "***"
}

// A row whose items hold a double quote is not handed over: its items come back for the caller to store.
TEST_F(PastRunHandOverTest, RowWithAQuoteComesBackAsItems) {
  InitRaceCardArrays("frTest", 1);
  PastRunToday d = RandomRows(1).Today();
  d.kisyu_code = "01\"23";
  PastRunTotals t;
  PastRunRowValues values;
  values.exact = true;
  PastRunHandOver hand_over{SelectRunnerTableSet("frTest"), 0, &values, false};
  d.hand_over = &hand_over;
  std::vector<std::string> items;
  EXPECT_TRUE(PastRunRowItemsInto(d, t, items));
  EXPECT_FALSE(hand_over.stored);
  EXPECT_FALSE(values.exact);
  ASSERT_EQ(items.size(), 33u);
  EXPECT_EQ(items[31].substr(0, 5), "01\"23");
  EXPECT_EQ((*SelectRunnerTableSet("frTest").values)[38][0], "");
}

}  // namespace
}  // namespace kelto::evaltest
