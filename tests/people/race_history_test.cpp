/*
 * Stores races and the runs in them, asks RaceHistory for one person's runs in a date range, and
 * checks the grid, the count text and the tally. Race makes the race record, RunOf derives the
 * matching run from it, StoreRun writes both, and ListRaceHistory joins them into rows. Row 0 of
 * the grid is the header, so runs start at row 1. OpenFromCell and PopupTarget then work on the
 * grid the listing has filled. A listing may also come out empty, be cancelled or fail on a file,
 * and each of these has its own result.
 */
#include "people/race_history.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/text/sj.h"
#include "store/code_tables.h"
#include "store/store_paths.h"
#include "platform/fs/files.h"
#include "store/window_handover.h"
#include "tests/racecard/racecard_test_support.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using test::Digits;

// The rider RunOf puts into a run unless told otherwise, and the code most tests list.
// PersonKind::kJockey is something else and is written with its scope.
constexpr const char* kJockey = "00101";

// A final race at a JRA course, on turf unless said otherwise, with 16 starters.
test::RaRecord Race(std::string month_day, std::string jyo, std::string race, std::string track = "11",
                    std::string kyori = "1600") {
  test::RaRecord r;
  r.data_kubun = "7"; r.make_date = "20230101";
  // The year is fixed at 2023, so month_day alone places a race in or out of a range.
  r.year = "2023"; r.month_day = std::move(month_day); r.jyo = std::move(jyo);
  r.kaiji = "01"; r.nichiji = "01"; r.race = std::move(race);
  r.syubetu = "13"; r.kigo = "A00"; r.jyuryo = "3"; r.jyoken = "005";
  r.kyori = std::move(kyori); r.track = std::move(track);
  // Turf and dirt going differ on purpose, so that a row shows which of the two was read.
  r.hasso = "1500"; r.tenko = "4"; r.siba = "2"; r.dirt = "3";
  r.starters = "16"; r.l3f = "345";
  r.ryakusyo6 = "テスト特別"_sj;
  return r;
}

// A finished run of the race: 3rd, horse 05, ridden by `jockey`.
test::SeRecord RunOf(const test::RaRecord& race, std::string jockey = kJockey) {
  test::SeRecord s;
  // The run takes its key and its state from the race, so a change to the race has to be made
  // before RunOf is called, as the entry race below does.
  s.data_kubun = race.data_kubun; s.make_date = race.make_date;
  s.year = race.year; s.month_day = race.month_day; s.jyo = race.jyo;
  s.kaiji = race.kaiji; s.nichiji = race.nichiji; s.race = race.race;
  s.waku = "3"; s.umaban = "05"; s.ketto = "2019100005"; s.bamei = "ハヤテ"_sj;
  s.sex = "2"; s.barei = "04"; s.tozai = "1";
  s.trainer_code = "01001"; s.trainer = "国枝栄"_sj;
  s.futan = "545"; s.jockey_code = std::move(jockey); s.jockey = "武田"_sj;
  s.weight = "480"; s.fugo = "-"; s.sa = "006";
  // The time is minutes, seconds and tenths: 1345 is 1:34.5, or 945 tenths, the figure the early
  // pace starts from.
  s.ijyo = "0"; s.kakutei = "03"; s.time = "1345";
  // The second corner is "00", which the list shows as two stars: 05**03.
  s.corners[0] = "05"; s.corners[1] = "00"; s.corners[2] = "03";
  s.l3f = "341"; s.time_diff = "0002"; s.odds = "0055"; s.ninki = "02";
  return s;
}

// Both records are needed for a row: distance and going come from the race, placing, horse and
// weight from the run.
void StoreRun(const test::RaRecord& race, test::SeRecord run) {
  race.Store();
  run.Store();
}

// Dates are numbers of the form yyyymmdd. The other filter settings keep their defaults, which let
// both turf and dirt through.
RaceHistoryFilter Range(int from, int to) {
  RaceHistoryFilter f;
  f.from_date = from;
  f.to_date = to;
  return f;
}

// Cancels at the n-th pump.
class CancelAtPump : public SilentProgress {
 public:
  explicit CancelAtPump(int n) : n_(n) {}
  void Pump() override {
    // The base class counts this pump first, so n = 1 cancels at the very first one.
    SilentProgress::Pump();
    if (PumpCount() >= n_) Cancel();
  }

 private:
  int n_;
};

class RaceHistoryTest : public test::RaceStoreFolderTest {
 protected:
  RaceHistoryTest() : RaceStoreFolderTest("kelto_history_") {}

  std::vector<std::string> Column(const RaceHistory& h, int col) const {
    std::vector<std::string> out;
    // Goes by row_counter and not by the grid's row count, because an empty list still keeps one
    // blank row under the header.
    for (int r = 1; r <= h.row_counter; ++r) out.push_back(h.stgRcList.Cell(col, r));
    return out;
  }
};

TEST_F(RaceHistoryTest, ListsTheRunsOfThePersonNewestFirstWithTheirCells) {
  // The four runs to be listed are not stored in the order expected below, so the order has to
  // come from the sort.
  StoreRun(Race("0305", "05", "11"), RunOf(Race("0305", "05", "11")));
  StoreRun(Race("0305", "09", "03"), RunOf(Race("0305", "09", "03")));
  StoreRun(Race("0305", "09", "10"), RunOf(Race("0305", "09", "10")));
  StoreRun(Race("0212", "06", "05", "24", "1200"), RunOf(Race("0212", "06", "05", "24", "1200")));
  // Not listed: another jockey, an entry (DataKubun 2), a jump race, a local track, out of the range.
  StoreRun(Race("0306", "05", "01"), RunOf(Race("0306", "05", "01"), "00999"));
  // Changed before RunOf copies it, so race and run both carry state 2.
  test::RaRecord entry = Race("0306", "05", "02");
  entry.data_kubun = "2";
  StoreRun(entry, RunOf(entry));
  StoreRun(Race("0306", "05", "04", "51", "3000"), RunOf(Race("0306", "05", "04", "51", "3000")));
  StoreRun(Race("0306", "44", "05", "24", "1200"), RunOf(Race("0306", "44", "05", "24", "1200")));
  StoreRun(Race("0401", "05", "05"), RunOf(Race("0401", "05", "05")));

  RaceHistory h(PersonKind::kJockey);
  SilentProgress progress;
  ASSERT_TRUE(h.ListRaceHistory(kJockey, Range(20230101, 20230331), progress));
  EXPECT_EQ(h.row_counter, 4);
  EXPECT_EQ(h.count_text, "4");
  EXPECT_EQ(h.stgRcList.row_count(), 5);
  // Date, then course code, then race number, all descending.
  EXPECT_EQ(Column(h, kRhRaceKey), (std::vector<std::string>{"202303050910", "202303050903", "202303050511",
                                                              "202302120605"}));
  // The progress has to end full, and a maximum above 1 shows that it was given real steps.
  EXPECT_GT(progress.Max(), 1);
  EXPECT_EQ(progress.Position(), progress.Max());

  // One text for each column, in column order, so a new column needs its entry here. The row
  // checked is 3, as both runs of course 09 on that day come before course 05. The pace formula
  // gives the average for 600 m over the first 1000 m: the run's last 600 m, 341, is taken off the
  // time.
  const std::vector<std::string> expected = {
      "20230305", "東京"_sj, "05", "11", "テスト特別"_sj, "202303050511", "16", "05", "02", "03", "ハヤテ"_sj,
      "2019100005", "牝4"_sj, "54.5", "武田"_sj, kJockey, "芝1600"_sj, "ｺｻ"_sj, "稍"_sj, "1345", "", "0002",
      // Early pace: 6 x (945 - 341) / (16 - 6) = 362.4 -> 362.
      "36.2", "34.1(34.5)", "05**03", "480[-6]", "国枝栄"_sj, "01001"};
  for (int c = 0; c < kRhColumnCount; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(h.stgRcList.Cell(c, 3), expected[static_cast<std::size_t>(c)]);
  }
  EXPECT_EQ(h.stgRcList.Cell(kRhGoing, 4), "重"_sj);  // dirt: the dirt going
  // Four thirds out of four starts: no wins and no seconds, so just the last rate is 1.000.
  EXPECT_EQ(h.tally, (RaceHistoryTally{"0", "0", "4", "0", "4", "0.000", "0.000", "1.000"}));
  // The jockey's list shows the trainer; the trainer's the jockey.
  EXPECT_EQ(h.stgRcList.col_widths[kRhJockey], -1);
  EXPECT_EQ(h.stgRcList.Cell(kRhTrainer, 0), "調教師"_sj);
  EXPECT_EQ(RaceHistory(PersonKind::kTrainer).stgRcList.col_widths[kRhTrainer], -1);
}

TEST_F(RaceHistoryTest, AbnormalResultsAndTheTally) {
  struct Case {
    const char* ijyo;
    const char* race;
    std::string place;
    const char* ninki;
    const char* time;
    const char* pace;
    const char* corners;
    const char* weight;
  };
  // The four marks differ in what they leave of a run. 消 loses popularity, time, corners and
  // weight; 除 keeps the weight; 止 keeps popularity and corners too but has no time; 失 keeps all of
  // them.
  const Case cases[] = {
      {"1", "01", "消"_sj, "--", "----", "--.-", "------", "---[--]"},
      {"2", "02", "除"_sj, "--", "----", "--.-", "------", "480[-6]"},
      {"4", "03", "止"_sj, "02", "----", "--.-", "05**03", "480[-6]"},
      {"5", "04", "失"_sj, "02", "1345", "36.2", "05**03", "480[-6]"},
  };
  for (const Case& c : cases) {
    const test::RaRecord race = Race("0305", "05", c.race);
    // RunOf gives a placing of 03, so the mark in the placing column shows that ijyo goes before
    // the stored placing.
    test::SeRecord run = RunOf(race);
    run.ijyo = c.ijyo;
    StoreRun(race, run);
  }
  test::SeRecord winner = RunOf(Race("0305", "05", "05"));
  winner.kakutei = "01";
  // A weight change of 999 is shown as two stars and a popularity of 00 as dashes, not as numbers.
  winner.sa = "999";
  winner.ninki = "00";
  winner.record_up = "1";
  StoreRun(Race("0305", "05", "05"), winner);

  RaceHistory h(PersonKind::kJockey);
  SilentProgress progress;
  ASSERT_TRUE(h.ListRaceHistory(kJockey, Range(20230301, 20230331), progress));
  ASSERT_EQ(h.row_counter, 5);
  EXPECT_EQ(h.stgRcList.Cell(kRhWeight, 1), "480[**]");
  EXPECT_EQ(h.stgRcList.Cell(kRhNinki, 1), "--");
  EXPECT_EQ(h.stgRcList.Cell(kRhRecord, 1), "*");
  // Colours are not kept in the cells; draw_rule works them out from the grid for one column and
  // row.
  EXPECT_EQ(h.stgRcList.draw_rule(h.stgRcList, kRhTime, 1).font_color, 0xFF0000u);
  EXPECT_EQ(h.stgRcList.draw_rule(h.stgRcList, kRhPlace, 1).background, PlaceColor("01"));
  for (int i = 0; i < 4; ++i) {
    const Case& c = cases[i];
    // The winner ran in race 05 and stands in row 1, so race 01 is in row 5 and race 04 in row 2.
    const int row = 5 - i;  // race numbers descending
    SCOPED_TRACE(c.ijyo);
    EXPECT_EQ(h.stgRcList.Cell(kRhPlace, row), c.place);
    EXPECT_EQ(h.stgRcList.Cell(kRhNinki, row), c.ninki);
    EXPECT_EQ(h.stgRcList.Cell(kRhTime, row), c.time);
    EXPECT_EQ(h.stgRcList.Cell(kRhTimeDiff, row), std::string(c.time) == "----" ? "----" : "0002");
    EXPECT_EQ(h.stgRcList.Cell(kRhEarlyPace, row), c.pace);
    // The dashes replace the run's own last 600 m; the figure of the race in brackets stays.
    EXPECT_EQ(h.stgRcList.Cell(kRhLast3F, row), std::string(c.pace) == "--.-" ? "--.-(34.5)" : "34.1(34.5)");
    EXPECT_EQ(h.stgRcList.Cell(kRhCorners, row), c.corners);
    EXPECT_EQ(h.stgRcList.Cell(kRhWeight, row), c.weight);
  }
  // 消 and 除 are no starts; 止 and 失 count as starts and out.
  EXPECT_EQ(h.tally, (RaceHistoryTally{"1", "0", "0", "2", "3", "0.333", "0.333", "0.333"}));
}

TEST_F(RaceHistoryTest, FiltersOfCourseSurfaceDistanceAndRange) {
  // One turf run over 1600 m at 東京 and two dirt runs at 阪神 over 1200 m and 1800 m, so the filters
  // below give different counts.
  StoreRun(Race("0305", "05", "11"), RunOf(Race("0305", "05", "11")));
  StoreRun(Race("0305", "09", "03", "24", "1200"), RunOf(Race("0305", "09", "03", "24", "1200")));
  StoreRun(Race("1201", "09", "03", "24", "1800"), RunOf(Race("1201", "09", "03", "24", "1800")));
  struct Case {
    const char* what;
    RaceHistoryFilter filter;
    int rows;
  };
  RaceHistoryFilter all = Range(20230101, 20231231);
  RaceHistoryFilter tokyo = all;
  tokyo.course = "東京"_sj;
  RaceHistoryFilter no_turf = all;
  no_turf.turf = false;
  RaceHistoryFilter none = all;
  none.turf = none.dirt = false;
  RaceHistoryFilter d1200 = all;
  d1200.distance = "1200";
  const Case cases[] = {
      {"all", all, 3},
      {"one course", tokyo, 1},
      {"dirt only", no_turf, 2},
      {"no surface", none, 0},
      {"one distance", d1200, 1},
      {"to before from in one year", Range(20231231, 20230101), 0},
      {"to-year before from-year", Range(20240101, 20231231), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaceHistory h(PersonKind::kJockey);
    SilentProgress progress;
    // A filter or range that matches nothing still returns true: the listing ran to its end. False
    // is for a cancel or a missing person.
    EXPECT_TRUE(h.ListRaceHistory(kJockey, c.filter, progress));
    EXPECT_EQ(h.row_counter, c.rows);
    EXPECT_EQ(h.count_text, std::to_string(c.rows));
    if (c.rows == 0) {
      // Header and one blank row. The tally shows stars and not zeros, while the count text is a
      // plain "0".
      EXPECT_EQ(h.stgRcList.row_count(), 2);
      EXPECT_EQ(h.tally, (RaceHistoryTally{"***", "***", "***", "****", "****", "*.***", "*.***", "*.***"}));
    }
  }
  // The trainer's list selects by the trainer's code; no code does nothing.
  RaceHistory trainer(PersonKind::kTrainer);
  SilentProgress progress;
  // RunOf gives the three runs the same trainer code, so they are all found from the trainer's
  // side.
  EXPECT_TRUE(trainer.ListRaceHistory("01001", all, progress));
  EXPECT_EQ(trainer.row_counter, 3);
  RaceHistory nobody(PersonKind::kJockey);
  EXPECT_FALSE(nobody.ListRaceHistory("00000", all, progress));
  // A code of zeros stops the call before the tally is touched: it is still empty, without the
  // stars of an empty result.
  EXPECT_EQ(nobody.tally.first, "");
}

TEST_F(RaceHistoryTest, ACancelLeavesAnEmptyGridWithItsMarkers) {
  for (const char* race : {"01", "02", "03", "04"}) StoreRun(Race("0305", "05", race), RunOf(Race("0305", "05", race)));
  // Cancels early and late in the listing and expects the same result from each. Four runs must
  // bring at least 14 pumps; with fewer, the last cancel would not come and the call would return
  // true.
  for (int at : {1, 2, 8, 14}) {
    SCOPED_TRACE(at);
    RaceHistory h(PersonKind::kJockey);
    CancelAtPump progress(at);
    EXPECT_FALSE(h.ListRaceHistory(kJockey, Range(20230101, 20231231), progress));
    // The count text tells a cancel from an empty result, which shows "0" with the same blank row
    // and the same stars.
    EXPECT_EQ(h.count_text, "--");
    EXPECT_EQ(h.stgRcList.row_count(), 2);
    EXPECT_EQ(h.stgRcList.Cell(kRhDate, 1), "");
    EXPECT_EQ(h.tally, (RaceHistoryTally{"***", "***", "***", "****", "****", "*.***", "*.***", "*.***"}));
  }
}

TEST_F(RaceHistoryTest, DoubleClickHandsOverWhatTheCellOpens) {
  StoreRun(Race("0305", "05", "11"), RunOf(Race("0305", "05", "11")));
  RaceHistory h(PersonKind::kJockey);
  SilentProgress progress;
  ASSERT_TRUE(h.ListRaceHistory(kJockey, Range(20230101, 20231231), progress));

  // The return value names the form, and what it is to show is left in the globals checked here,
  // so they must be read before another open writes them.
  EXPECT_EQ(h.OpenFromCell(kRhRaceName, 1).form_name, "TfrResult");
  EXPECT_EQ(ResultOpenKind, "競争馬"_sj);
  EXPECT_EQ(ResultOpenDate + ResultOpenCourseName + ResultOpenRaceNum, "20230305"_sj + "東京"_sj + "11");
  EXPECT_EQ(h.OpenFromCell(kRhBamei, 1).form_name, "TfrUmaRes");
  EXPECT_EQ(HorseOpenKind + HorseOpenName + HorseOpenKettoNum, "結果ハヤテ"_sj + "2019100005");
  // The trainer opens only when the store knows them.
  EXPECT_EQ(h.OpenFromCell(kRhTrainer, 1).form_name, "");
  // The code is handed over even though no form opens, as no trainer master was stored.
  EXPECT_EQ(TrainerOpenCode, "01001");
  EXPECT_EQ(h.OpenFromCell(kRhDate, 1).form_name, "");
  // Row 0 is the header, so a column that opens a form for a run opens none here.
  EXPECT_EQ(h.OpenFromCell(kRhRaceName, 0).form_name, "");

  const RaceHistoryPopupTarget popup = h.PopupTarget(kRhCourseName, 1);
  // The key is date, course code and race number joined, and the label gives the same race in
  // words. A click on the horse's name has no race popup, hence the empty key.
  EXPECT_EQ(popup.race_key, "202303050511");
  EXPECT_EQ(popup.label, "20230305.東京11R.テスト特別"_sj);
  EXPECT_EQ(h.PopupTarget(kRhBamei, 1).race_key, "");
}

TEST_F(RaceHistoryTest, ARaceFileThatCannotBeReadIsAnErrorForTheWindowToShow) {
  StoreRun(Race("0305", "05", "11"), RunOf(Race("0305", "05", "11")));
  // A folder where the month's RA file should be: it exists but cannot be read as a file.
  const std::string ra = RaFilePath("2023", "0305", "05");
  // The file has to go first, as a folder cannot be made under a name that a file still holds.
  std::filesystem::remove(ra);
  std::filesystem::create_directories(ra);
  RaceHistory h(PersonKind::kJockey);
  SilentProgress progress;
  // The error leaves the call as an exception; false would look like a cancel.
  EXPECT_THROW(h.ListRaceHistory(kJockey, Range(20230101, 20231231), progress), FileError);
}

TEST(RaceHistoryDates, TheDefaultRangeStartsTwoCalendarMonthsEarlier) {
  struct Case {
    DateTime today;
    int from;
  };
  // The day is cut to the end of a shorter month: 30 April gives 29 February in 2024 and 28
  // February in 2023. 15 January goes back into the year before. 31 May gives 31 March, so both
  // months are taken off at once; going through April would end on the 30th.
  const Case cases[] = {{{2024, 12, 22}, 20241022}, {{2024, 1, 15}, 20231115}, {{2024, 4, 30}, 20240229},
                        {{2023, 4, 30}, 20230228}, {{2024, 5, 31}, 20240331}};
  for (const Case& c : cases) EXPECT_EQ(DateNumber(RaceHistoryDefaultFrom(c.today)), c.from);
  // Tenths of a second become seconds with one decimal; zero means no time and gives dashes.
  EXPECT_EQ(TenthsOneDecimal(356), "35.6");
  EXPECT_EQ(TenthsOneDecimal(0), "--.-");
}

}  // namespace
}  // namespace kelto
