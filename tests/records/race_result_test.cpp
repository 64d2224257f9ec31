// The race result window's logic on small hand-built races: header, payout list, result grid in finishing
// order, previous / next across courses, the hand-over it reads and the double-click hand-overs.
#include "records/race_result.h"

#include <gtest/gtest.h>

#include "acquire/settings_file.h"
#include "figures/runner_table.h"
#include "platform/text/sj.h"
#include "store/course_codes.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"
#include "tests/racecard/racecard_test_support.h"
#include "tests/records/result_test_support.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using test::Fields;
using test::ResultRaceKey;
using test::ResultRunner;
using test::StoreHr;
using test::StoreRa;
using test::StoreSe;

// Every test gets a store folder of its own and writes only the lines it needs. UpdateMode is set
// before each test because some tests switch it to "禁止" and leave it so.
class RaceResultTest : public test::RaceStoreFolderTest {
 protected:
  RaceResultTest() : RaceStoreFolderTest("kelto_race_result") {}
  void SetUp() override {
    RaceStoreFolderTest::SetUp();
    ResetRunnerTables();
    UpdateMode = "通常"_sj;
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the runner tables are emptied before the base class takes its
    // folder down.
    ResetRunnerTables();
    RaceStoreFolderTest::TearDown();
  }
  // Each pair is a position in the RA line and the text written there. The four times from 970 on
  // are in tenths of a second, so "348" is shown as 34.8.
  static Fields TurfRace(std::string hondai = "テスト特別"_sj) {
    return {{33, hondai}, {593, "テスト"_sj}, {617, "13"}, {622, "4"}, {635, "010"}, {698, "1600"}, {706, "11"},
            {874, "1540"}, {888, "1"}, {889, "1"}, {890, "1"}, {970, "348"}, {973, "467"}, {976, "352"}, {979, "470"},
            {982, "3"}, {984, "3,1,2 4"}, {1054, "4"}, {1056, "(3,1)2 4"}};
  }
};

TEST_F(RaceResultTest, HeaderFromTheRaLine) {
  // The first member is the data kind. In these tests "7" is a final result, "3" a preliminary one
  // and "A" a local race; the others are year, month and day, course and race number.
  const ResultRaceKey key{"7", "2024", "0526", "05", "11"};
  StoreRa(key, TurfRace());
  RaceResult r;
  ShowRaceHeader(r, "2024", "0526", "05", "11");
  EXPECT_EQ(r.lbl_Date, "20240526");
  EXPECT_EQ(r.lbl_RaceNum, "東京11R"_sj);
  EXPECT_EQ(r.lbl_h_time, "15：40"_sj);
  EXPECT_EQ(r.lbl_Crs, "芝1600m"_sj);
  EXPECT_EQ(r.lbl_RaCond, "天候：晴/芝：良"_sj);
  EXPECT_EQ(r.stxtMae, "34.8 / 46.7");
  EXPECT_EQ(r.stxtAgari, "35.2 / 47.0");
  EXPECT_EQ(r.stxt3cnr, "3,1,2");  // cut before the first space
  EXPECT_EQ(r.stxt4cnr, "(3,1)2");

  // A race without its RA line shows the unknown markers; a start time of "0000" shows "--：--".
  RaceResult missing;
  // Only race 11 has been stored so far, so the lookup of race 12 finds no line.
  ShowRaceHeader(missing, "2024", "0526", "05", "12");
  EXPECT_EQ(missing.lbl_h_time, "--：--"_sj);
  EXPECT_EQ(missing.lbl_Crs, "??m");
  EXPECT_EQ(missing.lbl_RaCond, "天候：**/？：**"_sj);
  EXPECT_EQ(missing.stxtMae, "--.- / --.-");
  Fields no_time = TurfRace();
  // The fields are written in order, so this pair at the end replaces the "1540" that TurfRace put
  // at the same position.
  no_time.push_back({874, "0000"});
  StoreRa({"7", "2024", "0526", "05", "10"}, no_time);
  RaceResult zero;
  ShowRaceHeader(zero, "2024", "0526", "05", "10");
  EXPECT_EQ(zero.lbl_h_time, "--：--"_sj);
}

TEST_F(RaceResultTest, RaceNamesByTheirRules) {
  struct Case {
    const char* what;
    std::string hondai, nkai, ryakusyo, grade_cd, jyo, date, name, short_name;
  };
  // The running number loses its leading zeros, "085" giving "第85回", and an empty one adds
  // nothing. At course 42 the grade goes to the short name only, as "Jpn1" in 2010 and "G1" in
  // 2011. Full-width brackets turn half-width in the long name, while the short name is cut at the
  // bracket.
  const Case cases[] = {
      {"running number and grade", "日本ダービー"_sj, "085", "ダービー"_sj, "A", "05", "20240526",
       "第85回 日本ダービー(Ｇ１)"_sj, "ダービー(Ｇ１)"_sj},
      {"running number, no grade", "記念"_sj, "085", "記念"_sj, "", "05", "20240526", "第85回 記念"_sj, "記念"_sj},
      {"local graded 2010", "東京大賞典"_sj, "", "東京大賞典"_sj, "A", "42", "20101229", "東京大賞典"_sj,
       "東京大賞典(Jpn1)"_sj},
      {"local graded 2011", "東京大賞典"_sj, "", "東京大賞典"_sj, "A", "42", "20111229", "東京大賞典"_sj,
       "東京大賞典(G1)"_sj},
      {"local, full-width brackets", "特別（Ａ）"_sj, "", "特別（Ａ"_sj, "", "42", "20111229", "特別(Ａ)"_sj,
       "特別"_sj},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ResultHeaderNames n = ResultRaceNames(c.hondai, c.nkai, c.ryakusyo, c.grade_cd, "13", "999", c.jyo, c.date);
    EXPECT_EQ(n.name, c.name);
    EXPECT_EQ(n.short_name, c.short_name);
  }
}

TEST_F(RaceResultTest, PayoutListLayout) {
  const ResultRaceKey key{"2", "2024", "0526", "05", "11"};
  // A number and its pay form one entry, and the next entry of the same bet follows 13 characters
  // on: 103 and 105, then 116 and 118. The trifecta number at 604 is all zeros, so its section is
  // left out although a pay of 9999 stands beside it.
  StoreHr(key, {{103, "03"}, {105, "000000250"}, {116, "07"}, {118, "000000250"},  // dead heat for first
                {142, "03"}, {144, "000000120"}, {207, "35"}, {209, "000000990"},
                {246, "0307"}, {250, "00000x100"},                                   // pay that is no number
                {294, "0307"}, {298, "000000400"}, {454, "0307"}, {458, "000000800"},
                {550, "030711"}, {556, "000001500"}, {604, "000000"}, {610, "000009999"}});
  std::vector<std::string> list;
  FillPayoutList(list, "2024", "0526", "05", "11");
  // Each pay line is 17 bytes wide with the pay at the right edge, "番" counting as two bytes:
  // "03番" takes 4 and leaves 13 for the pay. The pay that is no number is shown as 0 and its line
  // stays. An empty line closes each of these sections.
  const std::vector<std::string> expected = {
      "単勝"_sj, "03番"_sj + "          250", "07番"_sj + "          250", "",
      "複勝"_sj, "03番"_sj + "          120", "",
      "枠連"_sj, "3-5           990", "",
      "馬連"_sj, "03-07           0", "",
      "ワイド"_sj, "03-07         400", "",
      "馬単"_sj, "03-07         800", "",
      "３連複"_sj, "03-07-11     1500", ""};  // no trifecta: the list ends with the trio's empty line
  EXPECT_EQ(list, expected);

  StoreHr({"2", "2024", "0526", "05", "12"}, {{604, "030711"}, {610, "000012345"}});
  // Emptied by hand, so that what is checked next can only come from the following call.
  list.clear();
  FillPayoutList(list, "2024", "0526", "05", "12");
  ASSERT_GE(list.size(), 3u);
  // The trifecta is the last section and has no empty line after it, unlike the others. The empty
  // line seen here belongs to the section before.
  EXPECT_EQ(list[list.size() - 3], "");
  EXPECT_EQ(list[list.size() - 2], "３連単"_sj);
  EXPECT_EQ(list.back(), "03-07-11    12345");

  list.clear();
  FillPayoutList(list, "2024", "0526", "05", "10");  // no HR line
  EXPECT_TRUE(list.empty());
}

TEST_F(RaceResultTest, FinalResultInArrivalOrderWithStatusesAndRecord) {
  const ResultRaceKey key{"7", "2024", "0526", "05", "11"};
  StoreRa(key, TurfRace());
  // nyusen is the order of arrival and kakutei the official place; they differ when a runner is
  // demoted. Adding the two-digit number to "20200000" gives each runner a ten-digit registration
  // number of its own.
  auto runner = [](std::string umaban, std::string nyusen, std::string kakutei) {
    ResultRunner r;
    r.waku = "1";
    r.umaban = umaban;
    r.ketto = "20200000" + umaban;
    r.bamei = "ウマ"_sj + umaban;
    r.nyusen = nyusen;
    r.kakutei = kakutei;
    return r;
  };
  ResultRunner a = runner("01", "01", "02");  // demoted from first to second
  a.ijyo = "7";
  // Arrived second but was placed first, with a record. The weight "999" stands for no measurement
  // and is shown as "計不".
  ResultRunner b = runner("02", "02", "01");
  b.record_up = "1";
  b.weight = "999";
  ResultRunner c = runner("03", "00", "00");  // scratched
  c.ijyo = "1";
  c.odds = "0000";
  ResultRunner d = runner("04", "03", "03");
  d.sa = "999";
  for (const ResultRunner& r : {a, b, c, d}) StoreSe(key, r);

  RaceResult result;
  // The grid is set up before it is filled. Tests that go through OpenRaceResult make neither call
  // themselves.
  SetupResultGrid(result);
  FillResultGrid(result, kResultCallerOwn, "2024", "0526", "05", "11");
  const Grid& g = result.stgRList;
  // The heading and all four runners: a final result keeps the scratched one too.
  ASSERT_EQ(g.row_count(), 5);
  // By arrival; the store keeps a scratched runner's place as 96, so it comes last.
  EXPECT_EQ(g.Cell(kRsUmaban, 1), "01");
  // The rows follow the arrival while this column shows the official place, so the first row reads
  // "02" and the winner stands in row 2.
  EXPECT_EQ(g.Cell(kRsFinish, 1), "02");
  EXPECT_EQ(g.Cell(kRsStatus, 1), "降"_sj);
  EXPECT_EQ(g.Cell(kRsUmaban, 2), "02");
  // "R" takes the place of the margin for the runner that set the record.
  EXPECT_EQ(g.Cell(kRsMargin, 2), "R");
  EXPECT_EQ(g.Cell(kRsBodyWeight, 2), "計不"_sj);
  EXPECT_EQ(g.Cell(kRsUmaban, 3), "04");
  EXPECT_EQ(g.Cell(kRsBodyWeight, 3), "480");  // ZogenSa 999: no change text
  EXPECT_EQ(g.Cell(kRsUmaban, 4), "03");
  // A scratched runner has no place, time, weight or odds. Each column shows its own marker
  // instead of the zeros that are stored.
  EXPECT_EQ(g.Cell(kRsFinish, 4), "--");
  EXPECT_EQ(g.Cell(kRsStatus, 4), "消"_sj);
  EXPECT_EQ(g.Cell(kRsTime, 4), "----");
  EXPECT_EQ(g.Cell(kRsBodyWeight, 4), "---");
  EXPECT_EQ(g.Cell(kRsOdds, 4), "-.-");
  // An ordinary runner for comparison: the change is added to the weight, and odds and times are
  // stored in tenths.
  EXPECT_EQ(g.Cell(kRsBodyWeight, 1), "480+ 4");
  EXPECT_EQ(g.Cell(kRsOdds, 1), "12.3");
  EXPECT_EQ(g.Cell(kRsLast3f, 1), "34.8");
  EXPECT_EQ(g.Cell(kRsPositions, 1), "020304");
  EXPECT_EQ(g.Cell(kRsSexAge, 1), "牡4"_sj);
  EXPECT_EQ(g.Cell(kRsFutan, 1), "57");
  EXPECT_EQ(g.Cell(kRsKettoNum, 1), "2020000001");
  EXPECT_EQ(result.caption, "レース結果 - 2024.05.26 東京11R テスト"_sj);
  // The record is drawn red, its time bold.
  const CellStyle time = ResultCellStyle(g, kRsTime, 2);
  EXPECT_EQ(time.font_color, 0xFF0000u);
  EXPECT_TRUE(time.bold);
  // Only the time cell is bold, not the whole row of the record.
  EXPECT_FALSE(ResultCellStyle(g, kRsMargin, 2).bold);
  EXPECT_EQ(ResultCellStyle(g, kRsTime, 1).font_color, 0x000000u);
}

TEST_F(RaceResultTest, PreliminaryResultShowsPlacedRowsOnly) {
  const ResultRaceKey key{"3", "2024", "0526", "05", "11"};
  StoreRa(key, TurfRace());
  // Runners 1 to 5 get the places 5 down to 1 (6 - i), so the stored order is the reverse of the
  // expected one and a missing sort would show. Runners 6 and 7 have no place yet.
  for (int i = 1; i <= 7; ++i) {
    ResultRunner r;
    r.waku = "0";
    r.umaban = test::Digits(i, 2);
    r.ketto = "20200000" + r.umaban;
    r.kakutei = r.nyusen = i <= 5 ? test::Digits(6 - i, 2) : "00";
    r.diff = "0000";
    StoreSe(key, r);
  }
  RaceResult result;
  SetupResultGrid(result);
  FillResultGrid(result, kResultCallerOwn, "2024", "0526", "05", "11");
  const Grid& g = result.stgRList;
  // The heading and the five placed runners; the two at "00" are left out, whereas a final result
  // lists them all.
  ASSERT_EQ(g.row_count(), 6);
  for (int row = 1; row <= 5; ++row) EXPECT_EQ(g.Cell(kRsFinish, row), test::Digits(row, 2));
  EXPECT_EQ(g.Cell(kRsFrame, 1), "");    // Wakuban "0" before the draw
  EXPECT_EQ(g.Cell(kRsMargin, 1), "");   // the winner has no margin
  EXPECT_EQ(g.Cell(kRsMargin, 2), "---");
  // A preliminary result has a fixed caption without date or course, and stepping to other races
  // is switched off with it.
  EXPECT_EQ(result.caption, "レース結果＜速報＞"_sj);
  EXPECT_FALSE(result.prev_enabled);
  EXPECT_FALSE(result.next_enabled);
  EXPECT_FALSE(result.bbadj_enabled);
}

TEST_F(RaceResultTest, LocalRaceShowsNoLastHalfMileFigure) {
  const ResultRaceKey key{"A", "2024", "0526", "42", "11"};
  StoreRa(key, {{33, "地方特別"_sj}, {698, "1200"}, {706, "24"}, {874, "2010"}});
  // All three runners have a place and come from a final local race, so the marker below is due to
  // the course and not to an unfinished result.
  for (int i = 1; i <= 3; ++i) {
    ResultRunner r;
    r.waku = "1";
    r.umaban = test::Digits(i, 2);
    r.ketto = "20200000" + r.umaban;
    r.kakutei = r.nyusen = test::Digits(i, 2);
    StoreSe(key, r);
  }
  RaceResult result;
  SetupResultGrid(result);
  FillResultGrid(result, kResultCallerOwn, "2024", "0526", "42", "11");
  ASSERT_EQ(result.stgRList.row_count(), 4);
  // The column stays in the grid, but each row shows "**" instead of a figure.
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(result.stgRList.Cell(kRsLast3fFigure, row), "**");
  EXPECT_EQ(result.lbl_Crs, "ダート1200m"_sj);
}

TEST_F(RaceResultTest, PreviousAndNextStepAcrossCourses) {
  // Races of a day follow each other by course code, then race number, so after race 12 at course
  // 05 comes race 1 at course 08.
  StoreRa({"7", "2024", "0526", "05", "12"}, TurfRace());
  StoreRa({"7", "2024", "0526", "08", "01"}, TurfRace());
  StoreRa({"2", "2024", "0526", "08", "02"}, TurfRace());  // not final yet
  RaceResult result;
  OpenRaceResult(result, CardRaceKey{"2024", "0526", "05", "12"}, kResultCallerCard);
  EXPECT_TRUE(result.bbadj_enabled);
  EXPECT_EQ(result.lbl_RaceNum, "東京12R"_sj);

  std::vector<std::string> fetched;
  // Stands in for the download and only notes which race was asked for. It stores nothing, so a
  // race that is not final stays that way.
  auto fetch = [&](const CardRaceKey& key) { fetched.push_back(key.Text()); };
  EXPECT_EQ(StepRaceResult(result, true, fetch), ResultStep::kShown);
  EXPECT_EQ(result.lbl_RaceNum, "京都01R"_sj);
  EXPECT_TRUE(fetched.empty());  // a final result is not fetched

  EXPECT_EQ(StepRaceResult(result, true, fetch), ResultStep::kNotFinal);
  // The key text is year, month and day, course and race number in one, 12 digits.
  EXPECT_EQ(fetched, std::vector<std::string>{"202405260802"});
  EXPECT_EQ(result.lbl_RaceNum, "京都01R"_sj);  // still the old race
  // A failed step leaves the buttons usable, so the user can try again or go back.
  EXPECT_TRUE(result.prev_enabled && result.next_enabled);

  // With updates forbidden the answer is the same, but no download may be asked for.
  UpdateMode = "禁止"_sj;
  fetched.clear();
  EXPECT_EQ(StepRaceResult(result, true, fetch), ResultStep::kNotFinal);
  EXPECT_TRUE(fetched.empty());

  // The two failed steps must not have moved the position: going back from Kyoto race 1 leads to
  // Tokyo race 12, not to Kyoto race 1 again.
  EXPECT_EQ(StepRaceResult(result, false, fetch), ResultStep::kShown);
  EXPECT_EQ(result.lbl_RaceNum, "東京12R"_sj);
  // Nothing is stored before Tokyo race 12, which is told apart from a race that is merely not
  // final.
  EXPECT_EQ(StepRaceResult(result, false, fetch), ResultStep::kNoRace);
}

TEST_F(RaceResultTest, OpeningKindsFromTheHandOver) {
  // The new window is placed from its opener: 30 below it, and 40 to the right or 30 for "過去2".
  // With 100 and 200 that gives 130 and 240 or 230.
  OpenerTop = 100;
  OpenerLeft = 200;
  struct Case {
    std::string kind;
    CardRaceKey key;
    std::string caller;
    int top, left;
  };
  // The globals for all the kinds are set at once and name different races, so a kind that read
  // the wrong ones would give a wrong key. "過去" and "過去2" use the whole key, "競争馬" the date,
  // course name and race number, and "通常" the race selected on the card.
  ResultOpenRaceKey = "202405260511";
  ResultOpenDate = "20240601";
  ResultOpenCourseName = "京都"_sj;
  ResultOpenRaceNum = "03";
  CardSelDate = "20240602";
  CardSelRaceText = "札幌09R"_sj;
  CardSelPostTime = "--：--"_sj;  // a local meeting held at Sapporo
  const Case cases[] = {
      {"過去"_sj, {"2024", "0526", "05", "11"}, "frmResult", 130, 240},
      {"過去2"_sj, {"2024", "0526", "05", "11"}, "frmResult", 130, 230},
      {"競争馬"_sj, {"2024", "0601", "08", "03"}, "frmResult", 130, 240},
      {"通常"_sj, {"2024", "0602", CourseNameToCode("札チ"_sj), "09"}, "frmMain", 130, 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caller + " " + c.key.Text());
    // Only the kind changes from case to case.
    ResultOpenKind = c.kind;
    const ResultOpening o = ResultOpeningFromHandover();
    EXPECT_EQ(o.key, c.key);
    EXPECT_EQ(o.caller, c.caller);
    EXPECT_EQ(o.top, c.top);
    EXPECT_EQ(o.left, c.left);
  }
}

TEST_F(RaceResultTest, DoubleClickHandOvers) {
  const ResultRaceKey key{"A", "2024", "0526", "42", "11"};
  StoreRa(key, {{33, "地方特別"_sj}, {698, "1200"}, {706, "24"}, {874, "2010"}});
  ResultRunner r;
  r.waku = "1";
  r.umaban = "01";
  r.ketto = "2020000001";
  r.bamei = "ウマ"_sj;
  r.kakutei = r.nyusen = "01";
  StoreSe(key, r);
  RaceResult result;
  OpenRaceResult(result, CardRaceKey{"2024", "0526", "42", "11"}, kResultCallerOwn);
  EXPECT_FALSE(result.bbadj_enabled);  // a local course

  EXPECT_EQ(PrepareResultDoubleClick(result, kRsName, 0), "");  // the header row
  EXPECT_EQ(PrepareResultDoubleClick(result, kRsName, 1), "TfrUmaRes");
  EXPECT_EQ(HorseOpenKind, "結果"_sj);
  EXPECT_EQ(HorseOpenKettoNum, "2020000001");
  // No window opens without a master line, yet the code is already handed over: it is written
  // whatever the lookup gives.
  EXPECT_EQ(PrepareResultDoubleClick(result, kRsJockey, 1), "");  // no jockey master line
  EXPECT_EQ(JockeyOpenCode, "01001");

  EXPECT_EQ(PrepareResultDoubleClick(result, kRsLast3f, 1), "TfrUdtEdit");
  EXPECT_EQ(RaceEditOpenKind, "結果"_sj);
  // The edit window gets a pointer to this grid, not a copy, so result has to outlive any use of
  // the hand-over.
  EXPECT_EQ(RaceEditFromResult.grid, &result.stgRList);
  EXPECT_EQ(RaceEditFromResult.row, 1);
  EXPECT_EQ(RaceEditFromResult.race_num, TrimSpaces(result.lbl_RaceNum));
  EXPECT_EQ(RaceEditFromResult.last3f_text, "34.8");
  EXPECT_EQ(RaceEditFromResult.positions_text, "020304");
  // Times and positions open the edit window, so with updates forbidden a double click on them
  // does nothing.
  UpdateMode = "禁止"_sj;
  EXPECT_EQ(PrepareResultDoubleClick(result, kRsPositions, 1), "");
}

}  // namespace
}  // namespace kelto
