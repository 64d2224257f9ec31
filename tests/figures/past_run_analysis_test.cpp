#include "figures/past_run_analysis.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "figures/past_run_result.h"
#include "past_run_fixture.h"
#include "store/horse_race_index.h"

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

}  // namespace
}  // namespace kelto::pastrun_test
