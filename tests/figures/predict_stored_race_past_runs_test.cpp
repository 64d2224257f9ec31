// The prediction of a stored race whose horses have past runs: the analysis row lands in the runner-table
// columns, and the day-marks reading (file order, weight before the change, odds of at least 1.0, the outer
// course mark) differs from the windows' reading only where it should.
#include <gtest/gtest.h>

#include "figures/past_run_result.h"
#include "figures/predict_stored_race.h"
#include "past_run_fixture.h"
#include "platform/fs/fault_injection.h"
#include "store/store_paths.h"

namespace kelto::pastrun_test {
namespace {

// Today's runner line, written as an entry (DataKubun 2) of Tokyo race 11 on 2024-05-25.
struct Entry {
  std::string umaban, ketto, name = "Horse";
  std::string futan = "570", futan_before = "   ";
  std::string odds = "0050";
};

void StoreEntry(const Entry& e) {
  std::string s = BlankRecord("SE", 555);
  PutRaceKey(s, "2", "20240520", "2024", "0525", "05", "03", "08", "11");
  Put(s, 29, e.umaban);
  Put(s, 31, e.ketto);
  Put(s, 41, e.name);
  Put(s, 79, "1");             // SexCD
  Put(s, 83, "4");             // Barei
  Put(s, 289, e.futan);        // Futan
  Put(s, 292, e.futan_before); // FutanBefore
  Put(s, 297, "01001");        // KisyuCode
  Put(s, 325, "482");          // BaTaijyu
  Put(s, 332, "0");            // IJyoCD
  Put(s, 360, e.odds);         // Odds
  Put(s, 364, "01");           // Ninki
  RecordSE = s;
  StoreSERecord("05");
}

class PredictWithPastRuns : public PastRunStoreTest {
 protected:
  void SetUp() override {
    PastRunStoreTest::SetUp();
    // The miler's history: won at Tokyo turf 1600 carrying 57 kg, third at Nakayama turf 1800.
    StoreHorse(kMiler, "Miler", "1");
    Race r1{.month_day = "0428", .jyo = "05", .race = "11", .jyoken5 = "010"};
    StoreRace(r1);
    StoreVariant(r1, "+00 +00 T");
    StoreRun({.month_day = "0428", .jyo = "05", .race = "11", .ketto = kMiler, .futan = "570", .weight = "480",
              .nyusen = "01", .kakutei = "01", .time = "1340", .corners = {"04", "04", "03"}, .l3f = "338",
              .time_diff = "-002", .style = "3"});
    Race r2{.month_day = "0310", .jyo = "06", .race = "10", .kyori = "1800", .jyoken5 = "010"};
    StoreRace(r2);
    StoreVariant(r2, "+02 -01 T");
    StoreRun({.month_day = "0310", .jyo = "06", .race = "10", .ketto = kMiler, .futan = "560", .weight = "476",
              .nyusen = "03", .kakutei = "03", .time = "1480", .corners = {"06", "05", "05"}, .l3f = "350",
              .time_diff = "+003", .style = "3"});
  }

  // Five entries; the miler is number 3, stored first. Its weight carried is only known from before the
  // change when `change` is set.
  void StoreToday(bool change, const std::string& track = "17") {
    // The runner lines take TrackCD and Kyori from the race's RA line.
    StoreRace({.month_day = "0525", .jyo = "05", .race = "11", .track = track, .jyoken5 = "010"});
    Entry miler{.umaban = "03", .ketto = kMiler, .name = "Miler"};
    if (change) {
      miler.futan = "000";
      miler.futan_before = "570";
    }
    StoreEntry(miler);
    for (const char* n : {"01", "02", "04", "05"})
      StoreEntry({.umaban = n, .ketto = std::string("20201000") + n, .odds = n[1] == '1' ? "0005" : "0050"});
  }

  static StoredRaceRunners Predict(const StoredRaceOptions& options) {
    return PredictRaceFromStore("frRcSel", "2024", "0525", "05", "11", "芝1600"_sj, "良"_sj, "010", "", "3", "13",
                                "A00", "Test", options);
  }

  static int EntryOf(const std::string& umaban) {
    for (std::size_t i = 0; i < OtherCardValues[25].size(); ++i)
      if (OtherCardValues[25][i] == umaban) return static_cast<int>(i);
    return -1;
  }

  static StoredRaceOptions DayMarks() {
    StoredRaceOptions o;
    o.horse_number_order = false;
    o.stop_after_race = true;
    o.max_entries = 25;
    o.futan_before_fallback = true;
    o.odds_of_one_yen_or_more = true;
    o.outer_course_mark = true;
    return o;
  }

  static constexpr const char* kMiler = "2020100003";
};

TEST_F(PredictWithPastRuns, AnalysisItemsLandInTheirColumns) {
  StoreToday(false);
  // The same race predicted just before with other race texts (surface, distance, class, grade, weight
  // rule) leaves nothing of them behind.
  PredictRaceFromStore("frRcSel", "2024", "0525", "05", "11", "ダ1200"_sj, "重"_sj, "703", "A", "1", "12", "000",
                       "Other");
  Predict({});
  const int e = EntryOf("03");
  ASSERT_EQ(e, 2);  // horse-number order
  const auto col = [e](int c) { return OtherCardValues[static_cast<std::size_t>(c)][static_cast<std::size_t>(e)]; };
  // Items written down by their column: item 0 -> 17, 1 -> 2, 15 -> 16, 16 -> 21, 20 -> 26, 26 -> 33,
  // 27 -> 34, 30 -> 37.
  EXPECT_EQ(col(17), "92  ****");  // last run's first figure 94 less W 2 (57 kg)
  EXPECT_EQ(col(2), "100");
  EXPECT_EQ(col(21), "096 -150100");
  EXPECT_EQ(col(26), "160018001700");
  EXPECT_EQ(col(33), "338338");
  EXPECT_EQ(col(34), "6128_57");
  EXPECT_EQ(col(37), "3.00@2@3.00@2");
  EXPECT_EQ(OtherCardKettoNums[static_cast<std::size_t>(e)], kMiler);
  EXPECT_EQ(col(30), "牡4 "_sj);
  // The others have no past runs: the markers of a missing history.
  EXPECT_EQ(OtherCardValues[2][0], "**");
}

TEST_F(PredictWithPastRuns, DayMarksReadFileOrderWeightBeforeTheChangeAndOddsFromOneYen) {
  StoreToday(true);
  Predict({});
  const int plain = EntryOf("03");
  ASSERT_GE(plain, 0);
  const std::string without_fallback = OtherCardValues[34][static_cast<std::size_t>(plain)];
  EXPECT_EQ(without_fallback, "6128_0");
  EXPECT_EQ(OtherCardOdds[0], "0.5");

  const StoredRaceRunners runners = Predict(DayMarks());
  EXPECT_EQ(runners.entries, 5);
  EXPECT_EQ(EntryOf("03"), 0);  // the order of the file
  EXPECT_EQ(OtherCardValues[34][0], "6128_57");
  EXPECT_EQ(OtherCardValues[17][0], "92  ****");
  EXPECT_EQ(OtherCardOdds[static_cast<std::size_t>(EntryOf("01"))], "");  // 0.5 is below one yen
  EXPECT_EQ(OtherCardOdds[static_cast<std::size_t>(EntryOf("02"))], "5.0");
  EXPECT_EQ(runners.kaiji, "03");
  EXPECT_EQ(runners.nichiji, "08");
  EXPECT_EQ(runners.course_text, "芝1600"_sj);
}

TEST_F(PredictWithPastRuns, OuterTurfAddsTheCourseMarkAndUserMarksModeRunsNoAnalysis) {
  StoreToday(false, "12");
  EXPECT_EQ(Predict(DayMarks()).course_text, "芝1600外"_sj);
  EXPECT_EQ(Predict({}).course_text, "芝1600"_sj);

  StoredRaceOptions user_marks = DayMarks();
  user_marks.analyse = false;
  const StoredRaceRunners runners = Predict(user_marks);
  ASSERT_EQ(runners.entries, 5);
  EXPECT_EQ(OtherCardValues[25][0], "03");
  EXPECT_EQ(OtherCardValues[17][0], "");
  EXPECT_EQ(OtherCardValues[0][0], "");
  EXPECT_EQ(OtherCardRankKeys[0][0], 0);
  EXPECT_EQ(runners.umaban, (std::vector<std::string>{"03", "01", "02", "04", "05"}));
}

TEST_F(PredictWithPastRuns, AnErrorInAWalkLeavesNoEntryWithTheLastRaceRows) {
  StoreToday(false);
  Predict({});
  // Texts of a race predicted before, in every row column of every entry.
  for (int item = 0; item < kPastRunItemColumns; ++item)
    for (std::string& text : OtherCardValues[static_cast<std::size_t>(RunnerTableColumnOfItem(item))]) text = "old";

  // The miler (number 3, the third in horse-number order) cannot have its past runs read.
  const std::string past_day = SeFilePath("2024", "0428", "05");
  ASSERT_FALSE(past_day.empty());
  {
    ScopedFileFault fault({.ops = FileOps(FileOp::kRead), .times = FileFault::kAlways,
                           .path_part = std::filesystem::path(past_day).filename().string()});
    EXPECT_THROW(Predict({}), FileError);
  }
  // The entries before it have their own rows; it and those after it have none.
  for (int item = 0; item < kPastRunItemColumns; ++item) {
    const auto& column = OtherCardValues[static_cast<std::size_t>(RunnerTableColumnOfItem(item))];
    ASSERT_EQ(column.size(), 5u);
    for (std::size_t e = 0; e < column.size(); ++e) {
      EXPECT_NE(column[e], "old") << "item " << item << " entry " << e;
      if (e >= 2) {
        EXPECT_EQ(column[e], "") << "item " << item << " entry " << e;
      }
    }
  }
  // Read again, the race is whole.
  Predict({});
  EXPECT_EQ(OtherCardValues[17][2], "92  ****");
}

}  // namespace
}  // namespace kelto::pastrun_test
