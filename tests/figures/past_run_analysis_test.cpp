#include "figures/past_run_analysis.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "figures/past_run_result.h"
#include "figures/speed_figures.h"
#include "figures/track_variant.h"
#include "past_run_fixture.h"
#include "platform/fs/files.h"
#include "figures/class_points.h"
#include "store/horse_race_index.h"
#include "store/runner_kind.h"
#include "store/text_helpers.h"

namespace kelto::pastrun_test {
namespace {

// Today's entry as the race card would pass it; tests change single members.
PastRunToday Today() {
  PastRunToday t;
  t.form_name = "frmMain";
  t.year = "2024";
  t.month_day = "0525";
  t.jyo_cd = "05";
  t.ketto_num = "2020100001";
  t.kisyu_code = "01001";
  t.kisyu_code_before = "";
  t.chokyosi_code = "01234";
  t.course_text = "芝1600"_sj;
  t.futan_kg = "57";
  t.syubetu_cd = "13";
  t.jyoken_cd5 = "010";
  t.grade_cd = "";
  t.jyuryo_cd = "3";
  t.ba_taijyu = "482";
  t.sex_cd = "1";
  t.tozai_cd = "1";
  t.row_index = 1;
  return t;
}

// Compares item by item (so a failure names the item), then the row as a whole.
void ExpectRow(const std::string& row, const std::vector<std::string>& expected) {
  const std::vector<std::string> items = SplitPastRunRow(row);
  ASSERT_EQ(items.size(), expected.size());
  for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i], expected[i]) << "item " << i;
  EXPECT_EQ(row, JoinPastRunRow(expected));
}

std::string Pad(const std::string& s, int width) { return s + std::string(width - static_cast<int>(s.size()), ' '); }

// The row of a horse that has no stored result before today: every item's own missing marker.
std::vector<std::string> MissingMarkerRow(const std::string& today_weight, const std::string& futan_kg,
                                          const std::string& codes) {
  return {"********",
          "**",
          "**",
          "**",
          "**",
          "--",
          "***",
          "--",
          "**",
          "**",
          "-150",
          "**",
          "**** **** ",
          "**",
          "***",
          "",  // item 15: rest points, filled by the caller
          "-150-150-150",
          "**",
          "**",
          "",  // item 19: rest-days points, filled by the caller
          "************",
          "*",
          "************++++xxxxxxxx",
          today_weight + "99900000000",
          "",
          "000000000000" + std::string(60, ' '),
          "999999",
          "0000_" + futan_kg,
          std::string(40, '*'),
          "****",
          "-.--@0@-.--@0",
          codes,
          Pad("**", 20) + Pad("**", 20) + Pad("**", 20) + Pad("**", 20)};
}

// ---- a JRA miler with four results, an entry line, a scratching and a run after today ---------------------

class GoldenJraMiler : public PastRunStoreTest {
 protected:
  void SetUp() override {
    PastRunStoreTest::SetUp();
    StoreHorse("2020100001", "Miler", "1");

    // Newest first. After today: never read.
    Race later{.month_day = "0601", .race = "11"};
    StoreRace(later);
    StoreRun({.month_day = "0601", .race = "11", .time = "1300"});

    // Tokyo turf 1600, class 010, won by 0.2 s carrying 57 kg on a track of variant 0.
    Race r1{.month_day = "0428", .jyo = "05", .race = "11", .jyoken5 = "010"};
    StoreRace(r1);
    StoreVariant(r1, "+00 +00 T");
    StoreRun({.month_day = "0428", .jyo = "05", .race = "11", .futan = "570", .weight = "480", .nyusen = "01",
              .kakutei = "01", .time = "1340", .corners = {"04", "04", "03"}, .l3f = "338", .time_diff = "-002",
              .style = "3"});

    // Nakayama turf 1800, third; variants +2 and -1.
    Race r2{.month_day = "0310", .jyo = "06", .race = "10", .kyori = "1800", .jyoken5 = "010"};
    StoreRace(r2);
    StoreVariant(r2, "+02 -01 T");
    StoreRun({.month_day = "0310", .jyo = "06", .race = "10", .futan = "560", .weight = "476", .nyusen = "03",
              .kakutei = "03", .time = "1480", .corners = {"06", "05", "05"}, .l3f = "350", .time_diff = "+003",
              .style = "3"});

    // An entry line without a result: running style only.
    Race r3{.month_day = "0201", .jyo = "05", .race = "05"};
    StoreRace(r3);
    StoreRun({.kubun = "2", .month_day = "0201", .jyo = "05", .race = "05", .nyusen = "00", .kakutei = "00",
              .time = "0000", .style = "1"});

    // Tokyo dirt 1600, fifth, a full second behind.
    Race r4{.month_day = "0107", .jyo = "05", .race = "09", .track = "23", .jyoken5 = "005"};
    StoreRace(r4);
    StoreVariant(r4, "+00 +00 D");
    StoreRun({.month_day = "0107", .jyo = "05", .race = "09", .weight = "484", .nyusen = "05", .kakutei = "05",
              .time = "1370", .corners = {"08", "08", "07"}, .l3f = "365", .time_diff = "+010", .style = "4"});

    // Scratched at Tokyo turf 1400 the year before, without a body weight.
    Race r5{.year = "2023", .month_day = "1126", .jyo = "05", .race = "03", .kyori = "1400"};
    StoreRace(r5);
    StoreRun({.year = "2023", .month_day = "1126", .jyo = "05", .race = "03", .weight = "   ", .ijyo = "1",
              .time = "0000", .corners = {"  ", "  ", "  "}, .l3f = "000", .time_diff = "0000", .style = " "});
  }
};

TEST_F(GoldenJraMiler, RowOfFourResults) {
  InitRaceCardArrays("frmMain", 2);
  const std::string row = AnalysePastRuns(Today());

  ExpectRow(row, {
      "92  ****",      // 0: last first figure 94 less W = 2; no overseas figure
      "104",           // 1: best first figure (dirt 1600), no class-weight change at W 2
      "97",            // 2: best second figure
      "97",            // 3: (94 + 100 + 104) / 3 - 2
      "94",            // 4: (97 + 96 + 95) / 3 - 2
      "5.6",           // 5: corners 50 / 9
      "363",           // 6: early pace (361 + 365) / 2
      "104",           // 7: best run figure
      "98",            // 8: newest three turf runs: first 94, 100 less W
      "95",            // 9: second 97, 96
      "98",            // 10: run 96, 100
      "104",           // 11: best run figure within 185 days
      "100  94   ",    // 12: (300 - 96) / 2 - 2; turf 1400-1600: 96 - 2
      "98",            // 13: second-best run figure 100 - 2
      "96",            // 14: best at Tokyo turf 1600
      "0",             // 15: 27 days since the last run
      "104 -150100 ",  // 16: at 1600, below it, above it
      "104",           // 17: 1600 to 1800
      "104",           // 18: 1400 to 1800
      "1",             // 19: four-year-old colt, 27 / 25
      "160018001667",  // 20: distances
      "*",
      "7   7   2   14  87  90  ",  // 22: standard differences, standard minus time, common standards
      "48200048448033",            // 23: today 482, lowest 0 (the scratching), highest 484, mean 480, 3 and 3
      "202404280511Test        010_1301-002480"
      "0049"
      "04" +
          "芝"_sj + "16001340338" + "05+010" + "0096" + "12" + "040403",  // 24
      "010101010101" + Pad("0103", 10) + Pad("0103", 10) + std::string(20, ' ') + Pad("01", 10) + Pad("0105", 10),
      "338338",                                                       // 26
      "6128_57",                                                      // 27: 1600 m in 94.0 s
      "100 96  96  100 96  ****************96  ",                     // 28
      "****",                                                         // 29
      "2.33@3@2.75@4",                                                // 30
      "01001     012341",                                             // 31
      Pad("**", 20) + Pad("96  100 104", 20) + Pad("96  100", 20) + Pad("96  100 ****", 20),  // 32
  });

  // The race card's cells: slot 4 the last run, the scratching in slot 1, slot 0 untouched.
  EXPECT_EQ(RaceCardPastRunKeys[4][0], "202404280511");
  EXPECT_EQ(RaceCardPastRunTexts[4][0], "東京芝16  1\r\n 96( 94/ 97)"_sj);
  EXPECT_EQ(RaceCardPastRunNotes[4][0], "芝16(96)(94)(97)"_sj);
  EXPECT_EQ(RaceCardPastRunTexts[3][0], "中山芝18  3\r\n100(100/ 96)"_sj);
  EXPECT_EQ(RaceCardPastRunNotes[2][0], "ダ16(104)(104)(95)"_sj);
  EXPECT_EQ(RaceCardPastRunKeys[1][0], "202311260503");
  EXPECT_EQ(RaceCardPastRunTexts[1][0], "東京芝14 --\r\n 消( --/ --)"_sj);
  EXPECT_EQ(RaceCardPastRunNotes[1][0], "芝14(消)(--)(--)"_sj);
  EXPECT_EQ(RaceCardPastRunKeys[0][0], "");
  for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(RaceCardPastRunKeys[slot][1], "");  // the other entry
}

// The items handed over without the row are those the row's readers split from it: for this horse, for one
// with a quote in a code (the row does not double it, so it splits elsewhere), and for one without an index.
TEST_F(GoldenJraMiler, ItemsAreTheRowSplit) {
  PastRunToday quoted = Today();
  quoted.kisyu_code = "01\"01";
  PastRunToday unknown = Today();
  unknown.ketto_num = "2020199999";
  for (const PastRunToday& today : {Today(), quoted, unknown}) {
    InitRaceCardArrays("frmMain", 1);
    const std::vector<std::string> split = SplitPastRunRow(AnalysePastRuns(today));
    EXPECT_EQ(AnalysePastRunItems(today), split) << today.kisyu_code << " " << today.ketto_num;
  }
  EXPECT_EQ(AnalysePastRunItems(unknown), std::vector<std::string>(kPastRunRowItems));
}


// ---- a horse trained abroad: two overseas runs, then a Japanese G1 -----------------------------------------

class GoldenAbroad : public PastRunStoreTest {
 protected:
  void SetUp() override {
    PastRunStoreTest::SetUp();
    StoreHorse(kKetto, "Visitor", "1");
    // Two G1 races in country A6 over 2400 m: won by 0.4 s carrying 59 kg, then third 1.0 s behind.
    for (const char* day : {"1006", "0825"}) {
      StoreRace({.month_day = day, .jyo = "A6", .race = "01", .kyori = "2400", .syubetu = "14", .jyoken5 = "999",
                 .grade = "A", .name = "Arc"});
    }
    StoreRun({.month_day = "1006", .jyo = "A6", .race = "01", .ketto = kKetto, .futan = "590", .weight = "   ",
              .nyusen = "01", .kakutei = "01", .time = "2260", .corners = {"  ", "  ", "  "}, .l3f = "000",
              .time_diff = "-004", .style = " ", .kubun_b = true});
    StoreRun({.month_day = "0825", .jyo = "A6", .race = "01", .ketto = kKetto, .futan = "590", .weight = "   ",
              .nyusen = "03", .kakutei = "03", .time = "2265", .corners = {"  ", "  ", "  "}, .l3f = "000",
              .time_diff = "+010", .style = " ", .kubun_b = true});
    // Third in the Tokyo G1 over 2400 m a year before.
    Race jc{.year = "2023", .month_day = "1126", .jyo = "05", .race = "12", .kyori = "2400", .syubetu = "14",
            .jyoken5 = "999", .grade = "A"};
    StoreRace(jc);
    StoreVariant(jc, "+00 +00 T");
    StoreRun({.year = "2023", .month_day = "1126", .jyo = "05", .race = "12", .ketto = kKetto, .futan = "570",
              .weight = "470", .nyusen = "03", .kakutei = "03", .time = "2230", .corners = {"05", "04", "03"},
              .l3f = "340", .time_diff = "+002", .style = "2"});
  }
  static constexpr const char* kKetto = "2019100002";
};

TEST_F(GoldenAbroad, OverseasFigureJoinsTheBestsAndFillsTheCells) {
  InitRaceCardArrays("frmMain", 3);
  PastRunToday t = Today();
  t.month_day = "1124";
  t.ketto_num = kKetto;
  t.course_text = "芝2400"_sj;
  t.futan_kg = "58";
  t.syubetu_cd = "14";
  t.jyoken_cd5 = "999";
  t.grade_cd = "E";
  t.jyuryo_cd = "4";
  t.ba_taijyu = "";
  t.tozai_cd = "4";
  t.row_index = 2;
  const std::string row = AnalysePastRuns(t);

  ExpectRow(row, {
      "133 107 ",      // 0: last first figure 136 less W = 3; the best overseas figure
      "122",           // 1: (136 + 107) / 2, open race at 58 kg: no class-weight change
      "120",           // 2
      "133",           // 3
      "117",           // 4
      "4.0",           // 5
      "363",           // 6
      "122",           // 7: (136 + 107) / 2
      "133",           // 8
      "117",           // 9
      "133",           // 10
      "136",           // 11: within 366 days of an open race
      "119  133  ",    // 12: one run: best run figure less W
      "119",           // 13: no second-best: the best
      "136",           // 14
      "0",             // 15: 49 days since the overseas run
      "136 -150-150",  // 16
      "136",           // 17
      "136",           // 18
      "**",            // 19: five years old
      "240024002400",  // 20
      "*",
      "44  44  44  44  102 89  ",  // 22
      "00047047047011",            // 23: no weight today
      "20241006A601Arc         999A1401-004   "
      "0000"
      "05" +
          "芝"_sj + "2400" + "2260" + "000" + "03+002" + "0136" + "12",  // 24: the overseas run's summary
      "030303010303" + Pad("03", 10) + Pad("03", 10) + std::string(20, ' ') + Pad("03", 10) + Pad("03", 10),
      "340340",
      "6042_58",
      "136 136 136 136 136 136 ********136 136 ",
      "0303",
      "2.00@1@2.00@1",
      "01001     012344",
      Pad("136", 20) + Pad("136", 20) + Pad("136", 20) + Pad("136", 20),
  });

  // Cells in walk order from slot 4 down: both overseas runs, then the Tokyo run; the rest cleared.
  EXPECT_EQ(RaceCardPastRunKeys[4][1], "20241006A601");
  EXPECT_EQ(RaceCardPastRunTexts[4][1], "イギ芝24  1\r\n107(107/ **)"_sj);
  EXPECT_EQ(RaceCardPastRunNotes[4][1], "芝24(107)(107)(**)"_sj);
  EXPECT_EQ(RaceCardPastRunTexts[3][1], "イギ芝24  3\r\n 95( 95/ **)"_sj);
  EXPECT_EQ(RaceCardPastRunKeys[2][1], "202311260512");
  EXPECT_EQ(RaceCardPastRunTexts[2][1], "東京芝24  3\r\n136(136/120)"_sj);
  EXPECT_EQ(RaceCardPastRunKeys[1][1], "");
  EXPECT_EQ(RaceCardPastRunKeys[0][1], "");
  EXPECT_EQ(RaceCardPastRunKeys[4][0], "");
}

TEST_F(GoldenAbroad, ForAnotherWindowNoCellIsWritten) {
  InitRaceCardArrays("frmMain", 3);
  PastRunToday t = Today();
  t.form_name = "frRcSel";
  t.month_day = "1124";
  t.ketto_num = kKetto;
  t.tozai_cd = std::string("4");
  t.row_index = 2;
  AnalysePastRuns(t);
  for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(RaceCardPastRunKeys[slot][1], "");
}

TEST_F(GoldenAbroad, HorseTrainedAtHomeTakesTheNewestOverseasFigureAbove101) {
  PastRunToday t = Today();
  t.month_day = "1124";
  t.ketto_num = kKetto;
  t.course_text = "芝2400"_sj;
  t.futan_kg = "55";
  t.jyoken_cd5 = "999";
  t.grade_cd = "E";
  const std::vector<std::string> items = SplitPastRunRow(AnalysePastRuns(t));
  ASSERT_EQ(items.size(), 33u);
  EXPECT_EQ(items[0], "136 107 ");
  EXPECT_EQ(items[1], "136");  // the overseas figure does not join the bests
  EXPECT_EQ(items[7], "136");
}

// ---- rows without results -----------------------------------------------------------------------------------

TEST_F(PastRunStoreTest, HorseWithoutIndexGivesBareCommasAndNoCell) {
  InitRaceCardArrays("frmMain", 1);
  RaceCardPastRunKeys[4][0] = "kept";
  const std::string row = AnalysePastRuns(Today());
  EXPECT_EQ(row, std::string(32, ','));
  EXPECT_EQ(SplitPastRunRow(row), std::vector<std::string>(33));
  EXPECT_EQ(RaceCardPastRunKeys[4][0], "kept");
}

TEST_F(PastRunStoreTest, RunsOnOrAfterTheDayGiveTheRowOfMissingMarkers) {
  StoreRace({.month_day = "0525"});
  StoreRun({.month_day = "0525"});
  StoreRace({.month_day = "0601"});
  StoreRun({.month_day = "0601"});
  ASSERT_EQ(GetHorseRaceIndex("2020100001").size(), 20u);

  std::vector<std::string> expected = MissingMarkerRow("482", "57", "01001     012341");
  expected[15] = "1";  // no rest days: below 8 days, an ungraded race
  expected[19] = "0";  // four years old, no days
  ExpectRow(AnalysePastRuns(Today()), expected);
}


std::vector<std::string> ItemsOf(const PastRunToday& t) {
  std::vector<std::string> items = SplitPastRunRow(AnalysePastRuns(t));
  EXPECT_EQ(items.size(), 33u);
  items.resize(33);
  return items;
}

// Today at 55 kg: W = 0, so the items show the figures themselves.
PastRunToday TodayAt55() {
  PastRunToday t = Today();
  t.futan_kg = "55";
  return t;
}

// A Tokyo turf 1600 result with variant 0; time 1342 is the standard (figure 90), no last 3F (no second
// figure).
void StoreTokyoMile(const std::string& year, const std::string& month_day, const std::string& race,
                    const std::string& time, const std::string& jyoken5 = "010", const std::string& ijyo = "0",
                    const std::string& style = "2") {
  Race r{.year = year, .month_day = month_day, .jyo = "05", .race = race, .jyoken5 = jyoken5};
  StoreRace(r);
  StoreVariant(r, "+00 +00 T");
  StoreRun({.year = year, .month_day = month_day, .jyo = "05", .race = race, .ijyo = ijyo, .nyusen = "02",
            .kakutei = "02", .time = time, .l3f = "000", .time_diff = "+001", .style = style});
}

// ---- the walk -----------------------------------------------------------------------------------------------

TEST_F(PastRunStoreTest, WalkStopsAfterTheFifthResultWhateverItsOutcome) {
  StoreTokyoMile("2024", "0428", "11", "1352");
  StoreTokyoMile("2024", "0331", "11", "1352");
  StoreTokyoMile("2024", "0303", "11", "0000", "010", "1");  // scratched: still one of the five
  StoreTokyoMile("2024", "0204", "11", "1352");
  StoreTokyoMile("2024", "0107", "11", "1352");
  StoreTokyoMile("2023", "1203", "11", "1322");  // the sixth: 110, never read
  const std::vector<std::string> items = ItemsOf(TodayAt55());
  EXPECT_EQ(items[1], "80");
  EXPECT_EQ(items[7], "80");
  EXPECT_EQ(items[23], "48248048048054");  // five weighed runs, four finished
  // Running style of the first four results only: the walk ends at the fifth before it counts.
  EXPECT_EQ(items[30], "2.00@4@2.00@4");
}

TEST_F(PastRunStoreTest, SecondBestRunFigureWhateverTheOrderOfTheRuns) {
  StoreTokyoMile("2024", "0428", "11", "1342");  // 90
  StoreTokyoMile("2024", "0331", "11", "1352");  // 80
  StoreTokyoMile("2024", "0303", "11", "1362");  // 70
  std::vector<std::string> items = ItemsOf(TodayAt55());
  EXPECT_EQ(items[7], "90");
  EXPECT_EQ(items[13], "80");
  EXPECT_EQ(items[12], "85   80   ");  // (90 + 80 + 70 - 70) / 2; turf 1400 to 1600: (90 + 80 + 70) / 3

  StoreTokyoMile("2024", "0204", "11", "1332");  // 100, older than the rest
  items = ItemsOf(TodayAt55());
  EXPECT_EQ(items[7], "100");
  EXPECT_EQ(items[13], "90");
}

TEST_F(PastRunStoreTest, ResultStoredBeforeItsRaceTakesTheCourseFromTheRaceLine) {
  // The runner line comes first, so its race summary stays blank.
  StoreRun({.month_day = "0428", .jyo = "05", .race = "11", .time = "1346", .l3f = "000"});
  ASSERT_EQ(TrimSpaces(GetSEField(FindSERecordByHorse("2024", "0428", "05", "11", "2020100001"), "Kyori")), "");
  Race r{.month_day = "0428", .jyo = "05", .race = "11", .kyori = "1600"};
  StoreRace(r);
  StoreVariant(r, "+00 +00 T");
  const std::vector<std::string> items = ItemsOf(TodayAt55());
  EXPECT_EQ(items[1], "86");
  EXPECT_EQ(items[20], "160016001600");
}

TEST_F(PastRunStoreTest, MissingDayFileSkipsTheEntryAndAnUnreadableOneRaises) {
  StoreTokyoMile("2024", "0428", "11", "1342");
  StoreTokyoMile("2024", "0310", "10", "1346");
  InitRaceCardArrays("frmMain", 1);
  EXPECT_EQ(ItemsOf(TodayAt55())[0], "90  ****");

  const std::string newer = SeFilePath("2024", "0428", "05");
  ASSERT_TRUE(fs::remove(newer));
  InitRaceCardArrays("frmMain", 1);
  const std::vector<std::string> items = ItemsOf(TodayAt55());
  EXPECT_EQ(items[0], "86  ****");
  EXPECT_EQ(items[23], "48248048048011");
  EXPECT_EQ(RaceCardPastRunKeys[4][0], "202403100510");  // the older run is now the last one
  EXPECT_EQ(RaceCardPastRunKeys[3][0], "");

  // A day file that is there but cannot be read still stops the row.
  fs::create_directories(newer);
  EXPECT_THROW(AnalysePastRuns(TodayAt55()), FileError);
}

// ---- distance window ------------------------------------------------------------------------------------------

TEST_F(PastRunStoreTest, SprintOf1150ReachesUpTo1400) {
  Race r{.month_day = "0428", .jyo = "05", .race = "11", .track = "23", .kyori = "1400"};
  StoreRace(r);
  StoreVariant(r, "+00 +00 D");
  StoreRun({.month_day = "0428", .jyo = "05", .race = "11", .time = "1254", .l3f = "000"});

  PastRunToday t = TodayAt55();
  t.jyo_cd = "03";
  t.course_text = "ダ1150"_sj;
  std::vector<std::string> items = ItemsOf(t);
  EXPECT_EQ(items[18], "90");
  EXPECT_EQ(items[17], "90");
  EXPECT_EQ(items[16], "-150-150090 ");

  t.course_text = "ダ1100"_sj;  // 900 to 1300
  items = ItemsOf(t);
  EXPECT_EQ(items[18], "**");
  EXPECT_EQ(items[16], "-150-150-150");
}

// ---- summer drop in class --------------------------------------------------------------------------------------

struct ClassDropCase {
  const char* name;
  const char* today_course;
  const char* today_month_day;
  const char* newest_class;
  const char* item0;  // last-run first figure
  const char* item2;  // best second figure
  const char* item3;  // mean first figure
};

class SummerClassDrop : public PastRunStoreTest, public ::testing::WithParamInterface<ClassDropCase> {};

TEST_P(SummerClassDrop, NewestRunInAHigherClassLosesPoints) {
  const ClassDropCase& c = GetParam();
  // Two Hanshin turf 1600 runs. Newest: first 90, second 91; older, class 010: first 86, second 87.
  Race newest{.month_day = "0630", .jyo = "09", .race = "11", .jyoken5 = c.newest_class};
  StoreRace(newest);
  StoreVariant(newest, "+00 +00 T");
  StoreRun({.month_day = "0630", .jyo = "09", .race = "11", .nyusen = "02", .kakutei = "02", .time = "1346",
            .l3f = "346", .time_diff = "+001"});
  Race older{.month_day = "0601", .jyo = "09", .race = "10", .jyoken5 = "010"};
  StoreRace(older);
  StoreVariant(older, "+00 +00 T");
  StoreRun({.month_day = "0601", .jyo = "09", .race = "10", .nyusen = "04", .kakutei = "04", .time = "1350",
            .l3f = "350", .time_diff = "+003"});

  InitRaceCardArrays("frmMain", 1);
  PastRunToday t = TodayAt55();
  t.month_day = c.today_month_day;
  t.jyo_cd = c.today_course;
  t.jyoken_cd5 = "005";
  const std::vector<std::string> items = ItemsOf(t);
  EXPECT_EQ(items[0], c.item0);
  EXPECT_EQ(items[2], c.item2);
  EXPECT_EQ(items[3], c.item3);
  // The card shows the figures as computed, before the drop.
  EXPECT_EQ(RaceCardPastRunNotes[4][0], "芝16(91)(90)(91)"_sj);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SummerClassDrop,
    ::testing::Values(
        // Niigata is a small course: one point off the newest run only ((89 + 86) / 2 rounds to 88).
        ClassDropCase{"SmallCourse", "04", "0715", "010", "89  ****", "90", "88"},
        // Tokyo: three points off a turf run.
        ClassDropCase{"LargeCourse", "05", "0715", "010", "87  ****", "88", "87"},
        // Outside June to September nothing changes.
        ClassDropCase{"Autumn", "04", "1015", "010", "90  ****", "91", "88"},
        // The newest run was in today's class: the rule passes on to the older run (85, 86).
        ClassDropCase{"OlderRun", "04", "0715", "005", "90  ****", "91", "88"}),
    [](const ::testing::TestParamInfo<ClassDropCase>& info) { return std::string(info.param.name); });

// ---- old runs -----------------------------------------------------------------------------------------------

struct OldRunCase {
  const char* name;
  const char* newer_time;  // 1364: figure 68; 1360: 72
  const char* today_class;
  const char* best_first;
  const char* mean_first;
};

class OldRun : public PastRunStoreTest, public ::testing::WithParamInterface<OldRunCase> {};

TEST_P(OldRun, RunOf700DaysOrMoreIsDroppedUnlessCloseToTheRecentBest) {
  const OldRunCase& c = GetParam();
  StoreTokyoMile("2024", "0428", "11", c.newer_time);
  StoreTokyoMile("2022", "0317", "11", "1357", c.today_class);  // figure 75
  ASSERT_EQ(DaysBetween("20220317", "20240525"), 800);

  InitRaceCardArrays("frmMain", 1);
  PastRunToday t = TodayAt55();
  t.jyoken_cd5 = c.today_class;
  const std::vector<std::string> items = ItemsOf(t);
  EXPECT_EQ(items[1], c.best_first);
  EXPECT_EQ(items[3], c.mean_first);
  // The class-relevant best was taken before the drop, and the card keeps the run's figures.
  EXPECT_EQ(Copy(items[28], 1, 4), "75  ");
  EXPECT_EQ(RaceCardPastRunNotes[3][0], "芝16(75)(75)(**)"_sj);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OldRun,
    ::testing::Values(OldRunCase{"DroppedSevenAboveTheRecentBest", "1364", "010", "68", "68"},
                      OldRunCase{"KeptThreeAboveTheRecentBest", "1360", "010", "75", "74"},
                      OldRunCase{"NeverDroppedBelowClass10", "1364", "005", "75", "72"}),
    [](const ::testing::TestParamInfo<OldRunCase>& info) { return std::string(info.param.name); });

// ---- runs at local tracks -------------------------------------------------------------------------------------

struct LocalRunCase {
  const char* name;
  const char* course;       // the local run's course
  const char* place;        // its place
  const char* variant;      // the local table's cell of the race, "" for no table
  bool class_figure_local;  // ClassFigureLocal
  bool local_card;          // CardFromLocalSearch
  const char* today_course;
  const char* today_class;
  const char* best_first;   // item 1 at W = 0
};

class LocalRunFigure : public PastRunStoreTest, public ::testing::WithParamInterface<LocalRunCase> {};

TEST_P(LocalRunFigure, FirstFigureOfARunAtALocalTrack) {
  const LocalRunCase& c = GetParam();
  // Dirt 1200 in an open race for older horses; the first three ran 1130, 1132 and 1134 (average 732), and
  // the horse ran 1132: its local figure is the race's class points (85 at 44, 75 at 35).
  Race r{.month_day = "0501", .jyo = c.course, .race = "05", .track = "24", .kyori = "1200", .syubetu = "13",
         .jyoken5 = "000", .grade = "E"};
  StoreRace(r);
  const bool ours_second = std::string(c.place) == "02";
  StoreRun({.month_day = "0501", .jyo = c.course, .race = "05", .umaban = "01", .ketto = "2019100011",
            .nyusen = "01", .kakutei = "01", .time = "1130"});
  StoreRun({.month_day = "0501", .jyo = c.course, .race = "05", .umaban = "02", .ketto = "2019100012",
            .nyusen = ours_second ? "05" : "02", .kakutei = ours_second ? "05" : "02", .time = "1132"});
  StoreRun({.month_day = "0501", .jyo = c.course, .race = "05", .umaban = "03", .ketto = "2019100013",
            .nyusen = "03", .kakutei = "03", .time = "1134"});
  StoreRun({.month_day = "0501", .jyo = c.course, .race = "05", .umaban = "04", .nyusen = c.place,
            .kakutei = c.place, .time = "1132", .l3f = "000"});
  if (*c.variant) {
    std::string line = std::string("20240501") + c.course;
    for (int cell = 0; cell < 24; ++cell) line += "****";
    line.replace(10 + 4 * 4, 4, c.variant);  // race 5: characters 27-30
    WriteLocalVariants({line});
  }
  ClassFigureLocal = c.class_figure_local;
  CardFromLocalSearch = c.local_card;

  PastRunToday t = TodayAt55();
  t.jyo_cd = c.today_course;
  t.course_text = "ダ1200"_sj;
  t.jyoken_cd5 = c.today_class;
  EXPECT_EQ(ItemsOf(t)[1], c.best_first);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalRunFigure,
    ::testing::Values(
        // Before a JRA dirt race of class 005 at 06, a placed run inside the window without a variant.
        LocalRunCase{"Oi", "44", "02", "", false, false, "06", "005", "82"},       // 85 x 0.97
        LocalRunCase{"Morioka", "35", "02", "", false, false, "06", "005", "**"},
        LocalRunCase{"Monbetsu", "30", "02", "", false, false, "06", "005", "79"},  // 81 x 0.97
        // Unplaced: the time figure, which has no variant.
        LocalRunCase{"Unplaced", "44", "04", "", false, false, "06", "005", "**"},
        // A variant in the local table: the time figure, 1142 standard - 1132 + 90 + 5.
        LocalRunCase{"WithVariant", "44", "02", "+05D", false, false, "06", "005", "105"},
        LocalRunCase{"WithVariantClassFigures", "44", "02", "+05D", true, false, "06", "005", "85"},
        // A day line whose cell is empty reads "***": a variant that is there, so the local choice, whose time
        // figure of "***" is "**" (only a missing line or file has no variant).
        LocalRunCase{"EmptyCell", "44", "02", "****", false, false, "06", "005", "**"},
        LocalRunCase{"EmptyCellClassFigures", "44", "02", "****", true, false, "06", "005", "85"},
        // Today at a local track, or on the user's local card: the time figure, else the local figure.
        LocalRunCase{"TodayLocal", "44", "02", "", false, false, "44", "005", "85"},
        LocalRunCase{"LocalCard", "44", "02", "", false, true, "06", "005", "85"},
        // Before a maiden dirt race: the local figure, except at 03 and 05.
        LocalRunCase{"MaidenAt06", "44", "02", "", false, false, "06", "703", "85"},
        LocalRunCase{"MaidenAt05", "44", "02", "", false, false, "05", "703", "**"}),
    [](const ::testing::TestParamInfo<LocalRunCase>& info) { return std::string(info.param.name); });


// ---- how a JRA run's figures are chosen ---------------------------------------------------------------------

class FigureChoice : public PastRunStoreTest {
 protected:
  // Tokyo turf 1600, class 005, second by 0.1 s in 1:32.2 (time figure 110) with a last 3F of 33.8.
  void SetUp() override {
    PastRunStoreTest::SetUp();
    race_ = Race{.month_day = "0428", .jyo = "05", .race = "11", .jyoken5 = "005"};
    StoreRace(race_);
    StoreVariant(race_, "+00 +00 T");
    StoreRun({.month_day = "0428", .jyo = "05", .race = "11", .nyusen = "02", .kakutei = "02", .time = "1322",
              .l3f = "338", .time_diff = "+001"});
  }
  std::string ClassFigureOfTheRun() const {
    return CalcClassFigure("2024", "0428", "05", "11", "芝1600"_sj, "02", "+001", "550", "11", "13", "005", "",
                           "A00", "Test");
  }
  Race race_;
};

TEST_F(FigureChoice, TimeFiguresByDefault) {
  InitRaceCardArrays("frmMain", 1);
  const std::vector<std::string> items = ItemsOf(TodayAt55());
  const std::string second = CalcWeightedTimeFigure("05", "芝1600"_sj, "1322", "338", "550", "+001", "005", "A00", "+00");
  const int second_figure = StrToIntDef(second, kNoFigure);
  ASSERT_NE(second_figure, kNoFigure);
  const int run = second_figure > 110 ? RoundOff((110.0L + second_figure) / 2) : 110;
  EXPECT_EQ(items[1], "110");
  EXPECT_EQ(items[2], second);
  EXPECT_EQ(items[7], IntToStr(run));
  EXPECT_EQ(RaceCardPastRunNotes[4][0], "芝16("_sj + IntToStr(run) + ")(110)(" + second + ")");
}

TEST_F(FigureChoice, ClassFiguresWhenChosen) {
  ClassFigureCentral = true;
  const std::string first = ClassFigureOfTheRun();
  ASSERT_NE(StrToIntDef(first, kNoFigure), kNoFigure);
  const std::string second = CalcClassFinishFigure("05", "芝1600"_sj, "1322", "338", "550", "+001", first);
  const std::vector<std::string> items = ItemsOf(TodayAt55());
  EXPECT_EQ(items[1], first);
  EXPECT_EQ(items[2], second);
}

TEST_F(FigureChoice, ComputedTrackVariantWhenChosen) {
  ComputeTrackVariant = true;
  const std::string variants = CalcTrackVariant("2024", "0428", "05", "11", "芝1600"_sj);
  const std::string expected =
      CalcTimeFigure("05", "芝1600"_sj, "1322", "550", "005", "A00", TrimSpaces(Copy(variants, 1, 4)));
  EXPECT_EQ(ItemsOf(TodayAt55())[1], StrToIntDef(expected, kNoFigure) == kNoFigure ? "**" : expected);
}

TEST_F(FigureChoice, FigureFarAboveItsClassIsPulledBackBeforeAGradedRace) {
  const int class_figure = StrToIntDef(ClassFigureOfTheRun(), kNoFigure);
  ASSERT_NE(class_figure, kNoFigure);
  ASSERT_GT(110 - class_figure, 2);
  InitRaceCardArrays("frmMain", 1);
  PastRunToday t = TodayAt55();
  t.jyoken_cd5 = "999";
  t.grade_cd = "C";
  t.syubetu_cd = "13";
  std::vector<std::string> items = ItemsOf(t);
  EXPECT_EQ(items[0], PadRight(IntToStr(RoundOff((110.0L + class_figure) / 2)), 4) + "****");
  // The card shows the time figure as computed.
  EXPECT_NE(RaceCardPastRunNotes[4][0].find(")(110)("), std::string::npos) << RaceCardPastRunNotes[4][0];

  t.syubetu_cd = "12";  // a race for three-year-olds only keeps the time figure
  items = ItemsOf(t);
  EXPECT_EQ(items[0], "110 ****");
}

// A J-G2 steeplechase at Tokyo on 0428 whose first three ran 3200, 3202 (the horse) and 3204.
void StoreSteeplechase() {
  Race jump{.month_day = "0428", .jyo = "05", .race = "04", .track = "54", .kyori = "3000", .syubetu = "18",
            .jyoken5 = "999", .grade = "G"};
  StoreRace(jump);
  StoreRun({.month_day = "0428", .jyo = "05", .race = "04", .umaban = "01", .ketto = "2019100011", .nyusen = "01",
            .kakutei = "01", .time = "3200"});
  StoreRun({.month_day = "0428", .jyo = "05", .race = "04", .umaban = "02", .ketto = "2019100012", .nyusen = "03",
            .kakutei = "03", .time = "3204"});
  StoreRun({.month_day = "0428", .jyo = "05", .race = "04", .umaban = "03", .nyusen = "02", .kakutei = "02",
            .time = "3202", .l3f = "000"});
}

TEST_F(PastRunStoreTest, SteeplechaseRunCountsOnlyBeforeASteeplechase) {
  StoreSteeplechase();
  // Average of the first three 3202 (1922 tenths), own time the same: the base points of a J-G2, 85.
  PastRunToday t = TodayAt55();
  t.course_text = "障3000"_sj;
  t.jyoken_cd5 = "999";
  std::vector<std::string> items = ItemsOf(t);
  EXPECT_EQ(items[1], "85");
  EXPECT_EQ(Copy(items[28], 13, 4), "85  ");  // best on the surface

  t.course_text = "芝1600"_sj;
  items = ItemsOf(t);
  EXPECT_EQ(items[1], "**");
}


// ---- kept within a read cache scope -----------------------------------------------------------------------

// The row of `t` made afresh: on another thread, outside any read cache scope.
std::string FreshRow(const PastRunToday& t) {
  std::string row;
  std::thread([&row, &t] { row = AnalysePastRuns(t); }).join();
  return row;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A scope analyses a past run once for every later race of the horse; a write through the file door to the
// run's day file, its race's variants or the horse's race index is seen by the next row all the same.
TEST_F(PastRunStoreTest, AKeptPastRunGivesWayToAWriteThroughTheDoor) {
  StoreTokyoMile("2024", "0428", "11", "1342");  // 90
  PastRunToday t = TodayAt55();
  t.form_name = "frResult";
  PastRunToday later = t;
  later.month_day = "0601";
  const ScopedReadCache scope;
  EXPECT_EQ(SplitPastRunRow(AnalysePastRuns(t))[1], "90");
  EXPECT_EQ(SplitPastRunRow(AnalysePastRuns(later))[1], "90");

  StoreTokyoMile("2024", "0428", "11", "1352");  // the runner line rewritten: 80
  std::string row = AnalysePastRuns(later);
  EXPECT_EQ(SplitPastRunRow(row)[1], "80");
  EXPECT_EQ(row, FreshRow(later));

  StoreVariant({.month_day = "0428", .jyo = "05", .race = "11"}, "+05 +00 T");  // the race's variants
  row = AnalysePastRuns(later);
  EXPECT_NE(SplitPastRunRow(row)[1], "80");
  EXPECT_EQ(row, FreshRow(later));

  StoreTokyoMile("2024", "0512", "11", "1332");  // a newer run in the race index: 100
  row = AnalysePastRuns(later);
  EXPECT_EQ(SplitPastRunRow(row)[1], "100");
  EXPECT_EQ(row, FreshRow(later));
  EXPECT_EQ(AnalysePastRuns(t), FreshRow(t));  // before the newer run's day: as it was

  // The options the figures read are part of what was kept: variants computed from the lines instead.
  ComputeTrackVariant = true;
  const std::string computed_row = AnalysePastRuns(later);
  EXPECT_NE(computed_row, row);
  EXPECT_EQ(computed_row, FreshRow(later));
}

// The first three of a steeplechase are read once for all the race's runners within a scope; a write through
// the door to the race's lines is seen by the next row all the same.
TEST_F(PastRunStoreTest, ASteeplechaseFirstThreeKeptForItsRunnersGiveWayToAWrite) {
  StoreSteeplechase();
  PastRunToday t = TodayAt55();
  t.form_name = "frResult";
  t.course_text = "障3000"_sj;
  t.jyoken_cd5 = "999";
  PastRunToday winner = t;
  winner.ketto_num = "2019100011";
  const ScopedReadCache scope;
  EXPECT_EQ(SplitPastRunRow(AnalysePastRuns(t))[1], "85");
  EXPECT_EQ(AnalysePastRuns(winner), FreshRow(winner));  // the race's first three as kept

  // The winner 1 s faster: the first three average 1999 tenths, 3 below the horse's own time.
  StoreRun({.month_day = "0428", .jyo = "05", .race = "04", .umaban = "01", .ketto = "2019100011", .nyusen = "01",
            .kakutei = "01", .time = "3190"});
  const std::string row = AnalysePastRuns(t);
  EXPECT_EQ(SplitPastRunRow(row)[1], "82");
  EXPECT_EQ(row, FreshRow(t));
  EXPECT_EQ(AnalysePastRuns(winner), FreshRow(winner));
}

// Outside a scope every row reads the store as it is; what a scope kept goes with it.
TEST_F(PastRunStoreTest, NothingOfAPastRunIsKeptOutsideAScope) {
  StoreTokyoMile("2024", "0428", "11", "1352");
  const std::string day_file = SeFilePath("2024", "0428", "05");
  const std::string slower = Bytes(day_file);
  StoreTokyoMile("2024", "0428", "11", "1342");
  const std::string faster = Bytes(day_file);
  ASSERT_NE(slower, faster);
  // Written around the door, so the store change count does not move.
  const auto put_around = [&day_file](const std::string& bytes) {
    std::ofstream(day_file, std::ios::binary | std::ios::trunc) << bytes;
  };

  EXPECT_EQ(ItemsOf(TodayAt55())[1], "90");
  put_around(slower);
  EXPECT_EQ(ItemsOf(TodayAt55())[1], "80");
  {
    const ScopedReadCache scope;
    EXPECT_EQ(ItemsOf(TodayAt55())[1], "80");
    put_around(faster);
    EXPECT_EQ(ItemsOf(TodayAt55())[1], "80");  // the scope keeps what it read
  }
  EXPECT_EQ(ItemsOf(TodayAt55())[1], "90");
}


// A day file read from the disk again within a scope (one the read cache does not keep) and changed around
// the door since: a horse's line that is no longer where the scope noted it is found by a scan.
TEST_F(PastRunStoreTest, ALineNoLongerWhereItWasNotedIsFoundAgain) {
  StoreTokyoMile("2024", "0428", "11", "1342");  // horse 1: 90
  StoreRun({.month_day = "0428", .jyo = "05", .race = "11", .umaban = "02", .ketto = "2020100002",
            .time = "1352", .l3f = "000"});  // horse 2: 80
  const std::string day_file = SeFilePath("2024", "0428", "05");
  const std::string both = Bytes(day_file);
  ASSERT_EQ(both.size(), 2u * kSeLineLength);
  const std::string swapped = both.substr(kSeLineLength) + both.substr(0, kSeLineLength);
  PastRunToday first = TodayAt55();
  first.form_name = "frResult";
  PastRunToday second = first;
  second.ketto_num = "2020100002";

  SetReadCacheLimitForTests(1);  // no file is kept: every read goes to the disk
  {
    const ScopedReadCache scope;
    EXPECT_EQ(SplitPastRunRow(AnalysePastRuns(first))[1], "90");
    std::ofstream(day_file, std::ios::binary | std::ios::trunc) << swapped;  // around the door
    const std::string row = AnalysePastRuns(second);
    EXPECT_EQ(SplitPastRunRow(row)[1], "80");
    EXPECT_EQ(row, FreshRow(second));
  }
  SetReadCacheLimitForTests(0);
}

// After a few looks a day file is read whole and its horses' lines are found by key: each horse's row is the
// one a scan gives, in a scope where the read cache keeps the file and in one where it keeps nothing; a
// write through the door to a line is seen by the next row.
TEST_F(PastRunStoreTest, ADayFileReadWholeServesEachOfItsHorsesAsAScanWould) {
  constexpr int kHorses = 7;  // more than the filtered scans before the whole read
  StoreTokyoMile("2024", "0428", "11", "1342");
  std::vector<PastRunToday> todays;
  for (int h = 1; h <= kHorses; ++h) {
    const std::string ketto = "202010000" + std::to_string(h);
    if (h > 1)
      StoreRun({.month_day = "0428", .jyo = "05", .race = "11", .umaban = "0" + std::to_string(h), .ketto = ketto,
                .time = std::to_string(1340 + 2 * h), .l3f = "000"});
    PastRunToday t = TodayAt55();
    t.form_name = "frResult";
    t.ketto_num = ketto;
    todays.push_back(t);
  }
  std::vector<std::string> fresh;
  for (const PastRunToday& t : todays) fresh.push_back(FreshRow(t));
  for (std::size_t limit : {std::size_t{0}, std::size_t{1}}) {  // the default cache; one that keeps nothing
    SetReadCacheLimitForTests(limit);
    const ScopedReadCache scope;
    for (int pass = 0; pass < 2; ++pass)
      for (int h = 0; h < kHorses; ++h) EXPECT_EQ(AnalysePastRuns(todays[h]), fresh[h]) << limit << " " << h;
    StoreRun({.month_day = "0428", .jyo = "05", .race = "11", .umaban = "07", .ketto = "2020100007",
              .time = "1332", .l3f = "000"});  // horse 7: 100
    const std::string row = AnalysePastRuns(todays[6]);
    EXPECT_EQ(SplitPastRunRow(row)[1], "100");
    EXPECT_EQ(row, FreshRow(todays[6]));
    StoreRun({.month_day = "0428", .jyo = "05", .race = "11", .umaban = "07", .ketto = "2020100007",
              .time = std::to_string(1340 + 2 * kHorses), .l3f = "000"});  // back as it was
  }
  SetReadCacheLimitForTests(0);
}

// `count` horses (at most 99) of one race index file, each but the first with a run in one stored race,
// and their entries in a later race.
std::vector<PastRunToday> HorsesOfOneIndexFile(int count) {
  StoreTokyoMile("2024", "0428", "11", "1342");
  std::vector<PastRunToday> todays;
  for (int h = 1; h <= count; ++h) {
    const std::string number = (h < 10 ? "0" : "") + std::to_string(h);
    const std::string ketto = "20201000" + number;  // one index file for all
    if (h > 1)
      StoreRun({.month_day = "0428", .jyo = "05", .race = "11", .umaban = number, .ketto = ketto,
                .time = std::to_string(1330 + h), .l3f = "000"});
    PastRunToday t = TodayAt55();
    t.form_name = "frResult";
    t.ketto_num = ketto;
    todays.push_back(t);
  }
  return todays;
}

// A race index file asked for many horses in a scope is read whole and its horses found by number: each
// horse's row is the one a scan gives, in a scope where the read cache keeps the file and in one where it
// keeps nothing; a newer run written through the door is in the next row.
TEST_F(PastRunStoreTest, ARaceIndexFileAskedForManyHorsesServesEachAsAScanWould) {
  constexpr int kHorses = 20;  // more than the scans of an index file before its whole read
  const std::vector<PastRunToday> todays = HorsesOfOneIndexFile(kHorses);
  ASSERT_EQ(UmFilePath(todays.front().ketto_num, "idx"), UmFilePath(todays.back().ketto_num, "idx"));
  // The default cache, then one that keeps nothing; each time a newer run of horse 1 is written meanwhile.
  const struct {
    std::size_t limit;
    const char *newer_day, *newer_time, *newer_figure;
  } rounds[] = {{0, "0512", "1332", "100"}, {1, "0519", "1322", "110"}};
  for (const auto& round : rounds) {
    std::vector<std::string> fresh;
    for (const PastRunToday& t : todays) fresh.push_back(FreshRow(t));
    SetReadCacheLimitForTests(round.limit);
    const ScopedReadCache scope;
    for (int pass = 0; pass < 2; ++pass)
      for (int h = 0; h < kHorses; ++h) EXPECT_EQ(AnalysePastRuns(todays[h]), fresh[h]) << round.limit << " " << h;
    StoreTokyoMile("2024", round.newer_day, "11", round.newer_time);
    const std::string row = AnalysePastRuns(todays[0]);
    EXPECT_EQ(SplitPastRunRow(row)[1], round.newer_figure);
    EXPECT_EQ(row, FreshRow(todays[0]));
    EXPECT_EQ(AnalysePastRuns(todays[kHorses - 1]), fresh[kHorses - 1]);
  }
  SetReadCacheLimitForTests(0);
}

// Past runs kept past their budget: the horses read least recently are dropped and found again, and every
// row stays the one a fresh analysis gives, pass after pass, in the default cache and one that keeps nothing.
TEST_F(PastRunStoreTest, HorsesDroppedPastTheBudgetAreFoundAgainAsAScanWould) {
  constexpr int kHorses = 12;
  const std::vector<PastRunToday> todays = HorsesOfOneIndexFile(kHorses);
  std::vector<std::string> fresh;
  for (const PastRunToday& t : todays) fresh.push_back(FreshRow(t));
  // Each horse twice in a row (the second time it is among the horses kept), in an order that comes back
  // to horses kept or dropped.
  for (std::size_t budget : {std::size_t{1}, std::size_t{16} << 10, std::size_t{64} << 10}) {
    SetPastRunBudgetForTests(budget);
    for (std::size_t limit : {std::size_t{0}, std::size_t{1}}) {
      SetReadCacheLimitForTests(limit);
      const ScopedReadCache scope;
      for (int pass = 0; pass < 3; ++pass)
        for (int h = 0; h < kHorses; ++h) {
          const int horse = (h * 5 + pass) % kHorses;
          for (int again = 0; again < 2; ++again)
            EXPECT_EQ(AnalysePastRuns(todays[horse]), fresh[horse]) << budget << " " << limit << " " << pass << " " << h;
        }
    }
  }
  SetPastRunBudgetForTests(0);
  SetReadCacheLimitForTests(0);
}

// Asking ahead for a race's walks is a hint only: whatever it is asked for (horses kept or not, a newest run
// made or not in a day file placed or not, numbers that are no horse's, more horses than a field, a date that
// is none), before a walk, in a scope whose cache keeps the day files or keeps nothing (their places then
// stale), and outside a scope, every row stays the one a fresh analysis gives.
TEST_F(PastRunStoreTest, AskingAheadForTheWalksOfARaceChangesNoRow) {
  constexpr int kHorses = 12;
  std::vector<PastRunToday> before = HorsesOfOneIndexFile(kHorses);  // their runs of 0428, then today 0525
  std::vector<PastRunToday> after = before;
  std::vector<std::string> asked;
  for (int h = 0; h < kHorses; ++h) {
    // A newer run of each horse on 0512, which the walks of 0505 pass over and those of 0601 reach.
    StoreRun({.month_day = "0512", .jyo = "05", .race = "11", .umaban = (h < 9 ? "0" : "") + std::to_string(h + 1),
              .ketto = before[h].ketto_num, .time = std::to_string(1336 + h), .l3f = "000"});
    before[h].month_day = "0505";
    after[h].month_day = "0601";
    asked.push_back(before[h].ketto_num);
  }
  for (const std::string odd : {"", "12345", "20201000AB", "2099999999", "2020100001"}) asked.push_back(odd);
  const std::vector<std::string> twice = asked;
  asked.insert(asked.end(), twice.begin(), twice.end());
  asked.insert(asked.end(), twice.begin(), twice.end());  // more than a field
  std::vector<std::string_view> ketto_nums(asked.begin(), asked.end());
  std::vector<std::string> fresh_before, fresh_after;
  for (int h = 0; h < kHorses; ++h) {
    fresh_before.push_back(FreshRow(before[h]));
    fresh_after.push_back(FreshRow(after[h]));
  }
  ASSERT_NE(fresh_before[kHorses - 1], fresh_after[kHorses - 1]);
  const auto ask = [&ketto_nums](std::string_view month_day) {
    PrefetchPastRunWalks("2024", month_day, ketto_nums);
    PrefetchPastRunWalks("2024", "05", ketto_nums);  // no date
    PrefetchPastRunWalks("2024", "05x1", ketto_nums);
  };
  ask("0601");  // outside a scope
  for (std::size_t limit : {std::size_t{0}, std::size_t{1}}) {  // the default cache; one that keeps nothing
    SetReadCacheLimitForTests(limit);
    const ScopedReadCache scope;
    ask("0505");  // nothing kept yet
    for (int h = 0; h < kHorses; ++h) EXPECT_EQ(AnalysePastRuns(before[h]), fresh_before[h]) << limit << " " << h;
    ask("0505");  // horses kept, their newest runs before the day made
    for (int h = 0; h < kHorses; ++h) EXPECT_EQ(AnalysePastRuns(before[h]), fresh_before[h]) << limit << " " << h;
    // The first horses of 0601 have the day file of 0512 placed; the others' runs of 0512 are not made yet.
    for (int h = 0; h < kHorses / 2; ++h) EXPECT_EQ(AnalysePastRuns(after[h]), fresh_after[h]) << limit << " " << h;
    ask("0601");
    for (int h = 0; h < kHorses; ++h) EXPECT_EQ(AnalysePastRuns(after[h]), fresh_after[h]) << limit << " " << h;
  }
  SetReadCacheLimitForTests(0);
}

}  // namespace
}  // namespace kelto::pastrun_test
