/*
 * Checks the race list from its single cell texts up to the filled grids, the caption, the buttons
 * and the video popup. The first tests call the text and caption functions directly; the later
 * ones store records, give a RaceList its date, call RefreshLists and then read what it filled.
 * That order matters, because the refresh takes the date set before it and the lines already in
 * the store. UpdateMode and OpenRaceList are shared outside the list object, so the tests that
 * need them set them themselves. The video message tests need no store and run against a stub
 * control with preset results.
 */
#include "racecard/race_list.h"

#include <gtest/gtest.h>

#include "acquire/settings_file.h"
#include "platform/text/sj.h"
#include "tests/racecard/race_list_fixture.h"
#include "store/code_tables.h"
#include "store/course_codes.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using namespace kelto::test;  // the race records and the store fixture

// This is the day the record defaults carry, year 2023 and month_day 0521, so a record stored with
// its date unchanged falls on the listed day.
const DateTime kDay{2023, 5, 21};

// ---- pieces of a row ------------------------------------------------------------------------------------

TEST(RaceListPieces, StartTime) {
  // Zeros and blanks are separate cases: 0000 is a time not known and gets the placeholder, while
  // four spaces or an empty text show nothing.
  const struct {
    const char* stored;
    std::string shown;
  } cases[] = {
      {"1540", "15:40"}, {"0945", "09:45"}, {"0000", "--:--"}, {"    ", ""}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RaceListStartTime(c.stored), c.shown) << c.stored;
}

TEST(RaceListPieces, GoingFollowsTheSurface) {
  // The two codes differ in the first four rows, so reading the wrong one fails. For 障3000 with 2
  // and 4 the turf code gives 稍; with 0 and 4 the turf code is unknown and the dirt code gives 不.
  // When both are 0 the result is the ** text, which the caption treats as no going.
  const struct {
    std::string course;
    const char* siba;
    const char* dirt;
    std::string going;
  } cases[] = {
      {"芝1800"_sj, "1", "3", "良"_sj},
      {"ダ1200"_sj, "1", "3", "重"_sj},
      {"障3000"_sj, "2", "4", "稍"_sj},  // another surface: the turf going when known
      {"障3000"_sj, "0", "4", "不"_sj},  // ... else the dirt going
      {"??1000", "0", "0", "**"},
  };
  for (const auto& c : cases) EXPECT_EQ(RaceListGoing(c.course, c.siba, c.dirt), c.going) << c.siba << c.dirt;
}

TEST(RaceListPieces, RealPreviousCourse) {
  const struct {
    std::string before;
    bool real;
  } cases[] = {
      {"??0000", false}, {"??    ", false}, {"??", false}, {"芝1600"_sj, true}, {"??1600", true}, {"ダ0000"_sj, true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsRealPreviousCourse(c.before), c.real) << c.before;
}

TEST(RaceListPieces, RaceNames) {
  // The date is handed on to the class text functions, as the expected values of the unnamed races
  // show.
  const std::string date = "20230521";
  EXPECT_EQ(RaceListRaceName("ダービー"_sj, "12", "999", "A", date), "ダービー(G1)"_sj);
  EXPECT_EQ(RaceListRaceName("スイートピーＳ"_sj, "12", "999", "L", date), "スイートピーＳ(L)"_sj);
  // The outer spaces must go before the tag is added. With a blank grade the tag comes from the
  // class code instead, here 016 giving 3勝.
  EXPECT_EQ(RaceListRaceName("  丹沢Ｓ  "_sj, "13", "016", " ", date), "丹沢Ｓ(3勝)"_sj);
  // Newcomer races have no tag; unnamed races show their class.
  EXPECT_EQ(RaceListRaceName("新馬特別"_sj, "11", "701", " ", date), "新馬特別"_sj);
  EXPECT_EQ(RaceListRaceName("", "12", "703", " ", date), RaceClassTextList("12", "703", date));
  // The comparison above would also pass if both sides were empty, so this asks for a real text.
  EXPECT_FALSE(RaceListRaceName("", "12", "703", " ", date).empty());

  // The registration name takes its tag from the grade alone, and an unnamed race falls back to
  // the padded class text, not to the form the race grid uses.
  EXPECT_EQ(RegistrationRaceName("ダービー"_sj, "12", "999", "A", date), "ダービー("_sj + GradeText("999", "A", "") + ")");
  EXPECT_EQ(RegistrationRaceName("青葉賞"_sj, "12", "999", "E", date), "青葉賞"_sj);  // OPEN is not shown
  EXPECT_EQ(RegistrationRaceName("", "13", "016", " ", date), RaceClassTextPadded("13", "016", " ", date));
}

// ---- the pending-race rule ------------------------------------------------------------------------------

TEST(RaceListPending, DataKubunAndCount) {
  // Both limits are inclusive: 2 and 6 pass, 1 and 7 do not. A letter or an empty text counts as
  // outside the range.
  const struct {
    const char* dk;
    bool open;
  } kinds[] = {{"1", false}, {"2", true}, {"5", true}, {"6", true}, {"7", false}, {"9", false},
               {"A", false}, {"", false}, {"0", false}};
  for (const auto& k : kinds) EXPECT_EQ(DataKubunBetween(k.dk, 2, 6), k.open) << k.dk;

  // The limit lies between 4 and 5 open races. The answer is a text, either TRUE or empty, and not
  // a bool.
  const struct {
    int open_races;
    const char* pending;
  } counts[] = {{0, ""}, {1, ""}, {4, ""}, {5, "TRUE"}, {12, "TRUE"}};
  for (const auto& c : counts) EXPECT_EQ(PendingFromCount(c.open_races), c.pending) << c.open_races;
}

// ---- the caption ----------------------------------------------------------------------------------------

struct CaptionRow {
  // A JyoCD. The cases use 05, 06 and 08, which can appear in the caption, and 30, a local track
  // that cannot.
  const char* jyo;
  std::string course, going, weather;
};

// Builds a grid for the caption without any store. It starts from a copy of a new list's own grid,
// so the columns are laid out as in the real one, and fills just the four cells named in
// CaptionRow.
Grid RaceGridOf(std::initializer_list<CaptionRow> rows) {
  RaceList list;
  Grid g = list.stgRcList;
  // Row 0 is the header, so two races need three rows and an empty list leaves the header alone.
  g.SetRowCount(static_cast<int>(rows.size()) + 1);
  int r = 1;
  for (const CaptionRow& row : rows) {
    g.SetCell(kRcJyoCD, r, row.jyo);
    g.SetCell(kRcCourse, r, row.course);
    g.SetCell(kRcGoing, r, row.going);
    g.SetCell(kRcWeather, r, row.weather);
    ++r;
  }
  return g;
}

TEST(RaceListCaption, Builder) {
  const std::string kTitle = "レース一覧"_sj;
  const std::string turf = "芝1600"_sj, dirt = "ダ1400"_sj, jump = "障3000"_sj;
  const std::string fine = "晴"_sj, cloudy = "曇"_sj, good = "良"_sj, soft = "稍"_sj, heavy = "重"_sj;
  // Each course gives one piece: name, weather in brackets, then turf going before dirt going.
  // Later rows overwrite earlier ones, so 良 with 晴 followed by 重 with 曇 ends as 東京[曇]芝重. A course
  // lacking its weather or any going gives no piece, and with no pieces left the title stands
  // without the dash.
  const struct {
    const char* what;
    Grid grid;
    std::string caption;
  } cases[] = {
      {"no race", RaceGridOf({}), kTitle},
      {"turf and dirt", RaceGridOf({{"05", turf, good, fine}, {"05", dirt, soft, fine}}),
       kTitle + " - "_sj + "東京[晴]芝良 ダ稍"_sj},
      {"the last race of a surface decides",
       RaceGridOf({{"05", turf, good, fine}, {"05", turf, heavy, cloudy}}), kTitle + " - "_sj + "東京[曇]芝重"_sj},
      {"courses in course order, whatever the row order",
       RaceGridOf({{"08", dirt, heavy, cloudy}, {"05", turf, good, fine}}),
       kTitle + " - "_sj + "東京[晴]芝良 / 京都[曇]ダ重"_sj},
      {"unknown weather leaves the course out", RaceGridOf({{"05", turf, good, "**"}, {"08", turf, soft, fine}}),
       kTitle + " - "_sj + "京都[晴]芝稍"_sj},
      {"no known going adds nothing, not even a separator",
       RaceGridOf({{"05", turf, good, fine}, {"06", turf, "**", fine}, {"08", dirt, soft, fine}}),
       kTitle + " - "_sj + "東京[晴]芝良 / 京都[晴]ダ稍"_sj},
      {"a jump race sets no going", RaceGridOf({{"05", jump, good, fine}}), kTitle},
      {"local tracks are left out", RaceGridOf({{"30", dirt, good, fine}}), kTitle},
  };
  for (const auto& c : cases) EXPECT_EQ(RaceListCaption(c.grid), c.caption) << c.what;
}

// ---- the list from the store ----------------------------------------------------------------------------

class RaceListStore : public test::RaceStoreTest {
 protected:
  // Rows of the race grid as "JyoCD RaceNum" texts.
  static std::vector<std::string> Races(const RaceList& list) {
    // Starts at 1 to skip the header. A day without races still keeps one blank row, so the result
    // is then one entry and not an empty vector.
    std::vector<std::string> out;
    for (int r = 1; r < list.stgRcList.row_count(); ++r)
      out.push_back(list.stgRcList.Cell(kRcJyoCD, r) + " " + list.stgRcList.Cell(kRcRaceNum, r));
    return out;
  }
  // Finds a row by its content, so the cell checks do not depend on the sort order. Returns -1
  // when no row matches; the tests ask for races they have stored and expect to be listed.
  static int RowOf(const RaceList& list, const std::string& jyo, const std::string& race) {
    for (int r = 1; r < list.stgRcList.row_count(); ++r)
      if (list.stgRcList.Cell(kRcJyoCD, r) == jyo && list.stgRcList.Cell(kRcRaceNum, r) == race) return r;
    return -1;
  }
  // Everything but place, number and DataKubun keeps the Ra defaults, so by default this is a
  // final turf race on kDay.
  static Ra Race(std::string jyo, std::string race, std::string dk = "7") {
    Ra ra;
    ra.jyo = std::move(jyo);
    ra.race = std::move(race);
    ra.data_kubun = std::move(dk);
    return ra;
  }
};

TEST_F(RaceListStore, RowsInCourseThenRaceOrderWithTheirCells) {
  // Stored out of order, with a local track (the "A" file), another day and a deleted line.
  Race("08", "02").Store();
  Race("05", "11").Store();
  Race("08", "01").Store();
  Race("05", "01").Store();
  Race("30", "03").Store();
  Ra other_day = Race("05", "05");
  other_day.month_day = "0520";
  other_day.Store();
  Race("09", "01", "0").Store();

  // Number 12 is the highest at 05, so its weather and going codes, both 2, must win over the 1
  // and 1 of races 01 and 11 in the caption.
  Ra derby = Race("05", "12", "2");
  derby.ryakusyo10 = "日本ダービー"_sj;
  derby.grade = "A";
  derby.syubetu = "12";
  derby.jyoken = "999";
  derby.kyori = "2400";
  derby.hasso = "1540";
  derby.hasso_before = "1530";
  derby.tenko = "2";
  derby.siba = "2";
  derby.Store();

  RaceList list;
  list.SetDate(kDay);
  list.RefreshLists();
  EXPECT_EQ(Races(list), (std::vector<std::string>{"05 01", "05 11", "05 12", "08 01", "08 02", "30 03"}));

  const Grid& g = list.stgRcList;
  const int r = RowOf(list, "05", "12");
  EXPECT_EQ(g.Cell(kRcDataKubun, r), "2");
  EXPECT_EQ(g.Cell(kRcCourseName, r), "東京"_sj);
  EXPECT_EQ(g.Cell(kRcStartTime, r), "15:40");
  EXPECT_EQ(g.Cell(kRcStartTimeBefore, r), "15:30");
  EXPECT_EQ(g.Cell(kRcRaceName, r), "日本ダービー(G1)"_sj);
  EXPECT_EQ(g.Cell(kRcCourse, r), "芝2400"_sj);
  // The earlier track 00 and distance 0000 are the Ra defaults. The cell is filled even though
  // nothing changed, and IsRealPreviousCourse returns false for this text.
  EXPECT_EQ(g.Cell(kRcCourseBefore, r), "??0000");
  EXPECT_EQ(g.Cell(kRcGoing, r), "稍"_sj);
  EXPECT_EQ(g.Cell(kRcWeather, r), "曇"_sj);
  EXPECT_EQ(g.Cell(kRcStartTimeBefore, RowOf(list, "05", "01")), "--:--");
  EXPECT_EQ(g.Cell(kRcCourseName, RowOf(list, "30", "03")), CourseCodeToName("30"));

  // The last turf race of 東京 decides its going and weather; 京都's races are turf, good, fine.
  EXPECT_EQ(list.caption, "レース一覧 - 東京[曇]芝稍 / 京都[晴]芝良"_sj);
  // The key joins year, month and day, JyoCD and RaceNum: 2023, 0521, 05 and 12. The header row
  // and the row just past the end both give an empty key instead of failing.
  EXPECT_EQ(list.RaceKeyOfRow(RaceListPage::kRaces, r), "202305210512");
  EXPECT_EQ(list.RaceKeyOfRow(RaceListPage::kRaces, 0), "");
  EXPECT_EQ(list.RaceKeyOfRow(RaceListPage::kRaces, g.row_count()), "");
}

TEST_F(RaceListStore, CancelledRaceAndChanges) {
  // DataKubun 9 puts 中止 in the start time cell and moves the stored start time to the earlier-time
  // cell. That is why 1105 is expected there as 11:05 although hasso_before is still 0000.
  Ra cancelled = Race("05", "03", "9");
  cancelled.hasso = "1105";
  cancelled.Store();
  Ra cancelled_unknown = Race("05", "04", "9");
  cancelled_unknown.hasso = "0000";
  cancelled_unknown.Store();
  Ra moved = Race("05", "05", "2");
  moved.kyori = "1600";
  moved.kyori_before = "1800";
  moved.track_before = "11";
  moved.Store();

  RaceList list;
  list.SetDate(kDay);
  list.RefreshLists();
  const Grid& g = list.stgRcList;
  const int r3 = RowOf(list, "05", "03"), r4 = RowOf(list, "05", "04"), r5 = RowOf(list, "05", "05");
  EXPECT_EQ(g.Cell(kRcStartTime, r3), "中止"_sj);
  EXPECT_EQ(g.Cell(kRcStartTimeBefore, r3), "11:05");
  EXPECT_EQ(g.Cell(kRcStartTimeBefore, r4), "--:--");
  EXPECT_EQ(g.Cell(kRcCourse, r5), "芝1600"_sj);
  EXPECT_EQ(g.Cell(kRcCourseBefore, r5), "芝1800"_sj);

  // Colours and alignment of the draw rule.
  const auto style = [&](int col, int row) { return g.draw_rule(g, col, row); };
  EXPECT_EQ(style(kRcStartTime, r3).font_color, kChangedTextColor);
  EXPECT_EQ(style(kRcStartTime, r3).align, CellStyle::kCenter);
  // Also cancelled, but its earlier time is the placeholder. The colour therefore depends on a
  // known earlier time and not on the word 中止, while the centring applies either way.
  EXPECT_NE(style(kRcStartTime, r4).font_color, kChangedTextColor);
  EXPECT_EQ(style(kRcStartTime, r4).align, CellStyle::kCenter);
  EXPECT_EQ(style(kRcCourse, r5).font_color, kChangedTextColor);
  EXPECT_NE(style(kRcStartTime, r5).font_color, kChangedTextColor);  // before "--:--"
}

TEST_F(RaceListStore, RowColoursFollowDataKubun) {
  // DataKubun 6 is white here although it still counts as open in the pending rule, whose range
  // runs from 2 to 6. The two limits are separate and should not be merged.
  const struct {
    const char* race;
    const char* dk;
    std::uint32_t background;
  } cases[] = {
      {"01", "1", kNominationRowColor}, {"02", "2", kEntryRowColor}, {"03", "5", kEntryRowColor},
      {"04", "6", 0xFFFFFF},            {"05", "7", 0xFFFFFF},       {"06", "9", 0xFFFFFF},
  };
  for (const auto& c : cases) Race("05", c.race, c.dk).Store();
  RaceList list;
  list.SetDate(kDay);
  list.RefreshLists();
  const Grid& g = list.stgRcList;
  for (const auto& c : cases) {
    const int r = RowOf(list, "05", c.race);
    // The row colour covers the columns up to and including kRcRaceNum; the start time cell below
    // stays white for each DataKubun.
    for (int col = 0; col <= kRcRaceNum; ++col) EXPECT_EQ(g.draw_rule(g, col, r).background, c.background) << c.dk;
    EXPECT_EQ(g.draw_rule(g, kRcStartTime, r).background, 0xFFFFFFu) << c.dk;
    EXPECT_EQ(g.draw_rule(g, kRcGoing, r).align, CellStyle::kCenter);
    EXPECT_EQ(g.draw_rule(g, kRcRaceName, r).align, CellStyle::kLeft);
  }
  EXPECT_EQ(g.draw_rule(g, kRcGoing, 0).align, CellStyle::kLeft);  // header
  EXPECT_EQ(g.draw_rule(g, kRcDataKubun, 0).background, 0xFFFFFFu);
}

TEST_F(RaceListStore, PendingRaceRuleSetsTheFetchButtons) {
  // One case on each side of the limit. Both passes share the store folder, and the second stores
  // the same six races again with race 05 changed from 7 to 4.
  const struct {
    int open_races;
    bool fetch;
  } cases[] = {{4, false}, {5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.open_races);
    const char* races[] = {"01", "02", "03", "04", "05", "06"};
    for (int i = 0; i < 6; ++i) Race("05", races[i], i < c.open_races ? "4" : "7").Store();
    // Has to be set in each pass, because the pass ends with the other mode and the refresh sets
    // the fetch buttons only in this one.
    UpdateMode = "通常"_sj;
    RaceList list;
    list.SetDate(kDay);
    // Starts with a wrong text to show that the refresh overwrites it in both directions, clearing
    // it when just four races are open.
    std::string pending = "junk";
    list.RefreshLists(pending);
    EXPECT_EQ(pending, c.fetch ? "TRUE" : "");
    EXPECT_EQ(list.buttons.btnDataGet, c.fetch);
    EXPECT_EQ(list.buttons.btnOddsBch, c.fetch);
    EXPECT_EQ(list.buttons.btnRstBch, c.fetch);
    EXPECT_TRUE(list.buttons.btnTGMark);

    // The page change enables the fetches as soon as one such race exists.
    list.PageChange(RaceListPage::kRegistrations);
    EXPECT_EQ(list.buttons, RaceListButtons{});
    list.PageChange(RaceListPage::kRaces);
    EXPECT_TRUE(list.buttons.btnDataGet);
    EXPECT_TRUE(list.buttons.btnTGMark);
    EXPECT_FALSE(list.buttons.btnWin5);

    // Another update mode leaves the fetch buttons as they are.
    UpdateMode = "禁止"_sj;
    // Cleared by hand because the page change had just switched the first one on. In the second
    // pass five races are open, so a refresh in 通常 mode would turn it on again; staying false
    // shows that the mode blocks it.
    list.buttons.btnDataGet = list.buttons.btnOddsBch = list.buttons.btnRstBch = false;
    list.RefreshLists();
    EXPECT_FALSE(list.buttons.btnDataGet);
    // A refresh on the registration page disables all five.
    list.page = RaceListPage::kRegistrations;
    list.buttons.btnTGMark = true;
    list.RefreshLists();
    EXPECT_EQ(list.buttons, RaceListButtons{});
  }
}

TEST_F(RaceListStore, NominationsOnlyDisableTheDayMarks) {
  Race("05", "01", "1").Store();
  // Neither 1 nor A lies in the open range from 2 to 6, so no fetch button comes on either.
  Race("05", "02", "A").Store();
  RaceList list;
  list.SetDate(kDay);
  list.RefreshLists();
  EXPECT_FALSE(list.buttons.btnTGMark);
  EXPECT_FALSE(list.buttons.btnDataGet);
}

TEST_F(RaceListStore, EmptyDateShowsOneEmptyRow) {
  Race("05", "01").Store();  // another day
  RaceList list;
  list.SetDate(DateTime{2023, 5, 22});
  // All five flags start as true, so the cleared state checked below has to come from the refresh
  // and not from the defaults.
  list.buttons = RaceListButtons{true, true, true, true, true};
  list.RefreshLists();
  // The header and one blank row, in both grids. The row count therefore cannot tell whether there
  // are races; HasRaces can.
  EXPECT_EQ(list.stgRcList.row_count(), 2);
  EXPECT_EQ(list.stgTkList.row_count(), 2);
  EXPECT_FALSE(list.HasRaces(RaceListPage::kRaces));
  EXPECT_EQ(list.buttons, RaceListButtons{});
  EXPECT_EQ(list.caption, "レース一覧"_sj);
  EXPECT_EQ(list.RaceKeyOfRow(RaceListPage::kRaces, 1), "");
  EXPECT_EQ(list.stgRcList.Cell(kRcCourseName, 0), "場名"_sj);  // the header survives the refills
  EXPECT_EQ(list.CountRaces("2023", "0522", "中央"_sj), 0);
}

TEST_F(RaceListStore, CountsPerPlace) {
  // No SetDate or RefreshLists is needed, as CountRaces is given the day itself. The deleted 05 02
  // is not counted, so 中央 has one race, while JyoCD 30 falls under 地方.
  Race("05", "01").Store();
  Race("05", "02", "0").Store();
  Race("30", "01").Store();
  Race("30", "02").Store();
  RaceList list;
  EXPECT_EQ(list.CountRaces("2023", "0521", "中央"_sj), 1);
  EXPECT_EQ(list.CountRaces("2023", "0521", "地方"_sj), 2);
  EXPECT_EQ(list.CountRaces("2023", "0521", "海外"_sj), 0);
  EXPECT_EQ(list.CountRaces("2023", "0601", "中央"_sj), 0);  // no file for June
}

TEST_F(RaceListStore, Win5Legs) {
  // These five races are exactly the five legs set below, so each row of the grid must carry the
  // mark.
  for (const char* race : {"09", "10", "11"}) Race("05", race).Store();
  for (const char* race : {"10", "11"}) Race("08", race).Store();
  Wf wf;
  // JyoCD 05 and race 09. Wf::Store puts 0210 between them, giving 05021009, and writes leg i at
  // position 22 + 8 * i, so the fifth leg lands at 54.
  wf.legs[0] = "0509";
  wf.legs[1] = "0810";
  wf.legs[2] = "0510";
  wf.legs[3] = "0811";
  wf.legs[4] = "0511";
  wf.Store();
  RaceList list;
  list.SetDate(kDay);
  list.RefreshLists();
  for (int r = 1; r < list.stgRcList.row_count(); ++r) EXPECT_EQ(list.stgRcList.Cell(kRcWin5, r), "＊"_sj) << r;
  EXPECT_TRUE(list.buttons.btnWin5);
  EXPECT_TRUE(list.AnyWin5Leg());

  // The same day's record stored again with DataKubun 9 turns the leg marks from ＊ into － and
  // switches the button off once the list is refreshed.
  wf.data_kubun = "9";
  wf.Store();
  list.RefreshLists();
  EXPECT_EQ(list.stgRcList.Cell(kRcWin5, RowOf(list, "05", "09")), "－"_sj);
  EXPECT_FALSE(list.buttons.btnWin5);
}

TEST_F(RaceListStore, ScratchAndJockeyChangeMarks) {
  // The RA lines are stored before their runners. Each race gets a single runner, so a mark can be
  // traced to the one field changed for it.
  for (const char* race : {"01", "02", "03", "04"}) Race("05", race, "2").Store();
  Race("08", "01", "2").Store();
  Race("30", "01", "2").Store();
  const auto runner = [](const char* jyo, const char* race, const char* ketto) {
    Se se;
    se.jyo = jyo;
    se.race = race;
    se.ketto = ketto;
    return se;
  };
  Se scratched = runner("05", "01", "2020100001");
  scratched.ijyo = "1";
  scratched.Store();
  Se odds_gone = runner("05", "02", "2020100002");
  // ijyo keeps its default 0, so dashes in the odds must be enough for the scratch mark.
  odds_gone.odds = "----";
  odds_gone.Store();
  Se jockey = runner("05", "03", "2020100003");
  // The default 00000 stands for no earlier jockey; another code here sets the jockey mark and
  // leaves the scratch mark alone.
  jockey.jockey_code_before = "01126";
  jockey.Store();
  runner("05", "04", "2020100004").Store();  // nothing changed
  Se both = runner("08", "01", "2020100005");
  both.ijyo = "2";
  both.jockey_code_before = "00666";
  both.Store();
  // Has the same ijyo as the first runner but runs at a local track, where neither mark is
  // expected.
  Se local = runner("30", "01", "2020100006");
  local.ijyo = "1";
  local.Store();

  RaceList list;
  list.SetDate(kDay);
  list.RefreshLists();
  const Grid& g = list.stgRcList;
  const std::string mark = "＊"_sj;
  const struct {
    const char* jyo;
    const char* race;
    bool scratch, jockey;
  } cases[] = {{"05", "01", true, false}, {"05", "02", true, false}, {"05", "03", false, true},
               {"05", "04", false, false}, {"08", "01", true, true},  {"30", "01", false, false}};
  for (const auto& c : cases) {
    const int r = RowOf(list, c.jyo, c.race);
    EXPECT_EQ(g.Cell(kRcScratch, r), c.scratch ? mark : "") << c.jyo << c.race;
    EXPECT_EQ(g.Cell(kRcJockeyChange, r), c.jockey ? mark : "") << c.jyo << c.race;
  }
}

TEST_F(RaceListStore, LocalDayListsRacesWithThePlainCaption) {
  Race("30", "01", "A").Store();
  Race("30", "02", "A").Store();
  RaceList list;
  list.SetDate(kDay);
  list.RefreshLists();
  // Two races and the header. The races are listed, yet the caption stays plain because local
  // tracks are left out of it.
  EXPECT_EQ(list.stgRcList.row_count(), 3);
  EXPECT_EQ(list.caption, "レース一覧"_sj);
}

TEST_F(RaceListStore, RegistrationGrid) {
  Tk derby;
  derby.jyo = "05";
  derby.race = "11";
  derby.ryakusyo10 = "東京優駿"_sj;
  derby.grade = "A";
  derby.syubetu = "12";
  derby.jyoken = "999";
  derby.jyuryo = "3";
  derby.toroku = "021";
  // The copies take over the fields of derby and change only what their case needs, so an unset
  // field here still has the value from above.
  Tk open = derby;
  open.jyo = "08";
  open.race = "10";
  open.ryakusyo10 = "都大路Ｓ"_sj;
  open.grade = "E";
  open.syubetu = "13";
  open.jyuryo = "2";
  open.track = "24";
  open.kyori = "1800";
  open.toroku = "0x9";
  Tk class_race = derby;
  class_race.race = "10";
  class_race.ryakusyo10 = "";
  class_race.grade = " ";
  class_race.syubetu = "13";
  class_race.jyoken = "016";
  Tk deleted = derby;
  deleted.race = "09";
  deleted.data_kubun = "0";
  Tk other_day = derby;
  other_day.month_day = "0528";
  // Stored with 08 ahead of 05 and race 11 ahead of 10, so the expected order must come from
  // sorting. The deleted race and the one on 0528 must not appear.
  for (const Tk* tk : {&open, &derby, &class_race, &deleted, &other_day}) tk->Store();

  RaceList list;
  list.SetDate(kDay);
  list.RefreshLists();
  const Grid& g = list.stgTkList;
  // Three races and the header. This is an ASSERT because the checks below read fixed rows up to
  // 3.
  ASSERT_EQ(g.row_count(), 4);
  EXPECT_EQ(list.CountSpecialEntries("2023", "0521"), 3);
  // Course order, then race order.
  EXPECT_EQ(g.Cell(kTkJyoCD, 1) + g.Cell(kTkRaceNum, 1), "0510");
  EXPECT_EQ(g.Cell(kTkJyoCD, 2) + g.Cell(kTkRaceNum, 2), "0511");
  EXPECT_EQ(g.Cell(kTkJyoCD, 3) + g.Cell(kTkRaceNum, 3), "0810");

  // The age and class cells are cut from one padded text: the first six bytes are the age, the
  // rest the class, and both are trimmed. Changing the padding would move the cut.
  const std::string padded = RaceClassTextPadded("12", "999", "A", "20230521");
  EXPECT_EQ(g.Cell(kTkCourseName, 2), "東京"_sj);
  EXPECT_EQ(g.Cell(kTkRaceName, 2), "東京優駿("_sj + GradeText("999", "A", "") + ")");
  EXPECT_EQ(g.Cell(kTkAge, 2), TrimSpaces(padded.substr(0, 6)));
  EXPECT_EQ(g.Cell(kTkClass, 2), TrimSpaces(padded.substr(6)));
  EXPECT_FALSE(g.Cell(kTkAge, 2).empty());
  EXPECT_EQ(g.Cell(kTkWeightRule, 2), "馬齢"_sj);
  EXPECT_EQ(g.Cell(kTkCourse, 2), "芝2400"_sj);
  // The stored 021 is shown as a number, without its leading zero.
  EXPECT_EQ(g.Cell(kTkNominees, 2), "21");
  EXPECT_EQ(g.Cell(kTkRaceName, 1), RaceClassTextPadded("13", "016", " ", "20230521"));
  EXPECT_EQ(g.Cell(kTkRaceName, 3), "都大路Ｓ"_sj);
  EXPECT_EQ(g.Cell(kTkCourse, 3), "ダ1800"_sj);
  EXPECT_EQ(g.Cell(kTkNominees, 3), "0");  // not a number

  // The header has its own alignment: the nominee count is centred there and the course is not,
  // while the course is centred in the rows below.
  EXPECT_EQ(g.draw_rule(g, kTkNominees, 0).align, CellStyle::kCenter);
  EXPECT_EQ(g.draw_rule(g, kTkCourse, 0).align, CellStyle::kLeft);
  EXPECT_EQ(g.draw_rule(g, kTkCourse, 1).align, CellStyle::kCenter);
  EXPECT_EQ(g.draw_rule(g, kTkRaceName, 1).align, CellStyle::kLeft);

  // No races on the race page: the registration page still gives keys.
  EXPECT_FALSE(list.HasRaces(RaceListPage::kRaces));
  EXPECT_TRUE(list.HasRaces(RaceListPage::kRegistrations));
  // The selection is a grid row with the header as row 0, so 3 is the last race, 08 10.
  list.tk_row = 3;
  EXPECT_EQ(list.SelectedRaceKey(RaceListPage::kRegistrations), "202305210810");
}

TEST_F(RaceListStore, SelectedRaceOfTheOpenList) {
  Race("05", "01").Store();
  Race("05", "02").Store();
  EXPECT_EQ(RaceListSelectedRace(RaceListPage::kRaces), "");
  RaceList list;
  list.SetDate(kDay);
  list.RefreshLists();
  list.rc_row = 2;
  // A plain pointer to a local object, so it is reset before the list goes out of scope; otherwise
  // later calls would read a destroyed list.
  OpenRaceList = &list;
  EXPECT_EQ(RaceListSelectedRace(RaceListPage::kRaces), "202305210502");
  // The open list has no registrations, so this page gives an empty key even while the race page
  // has a selection.
  EXPECT_EQ(RaceListSelectedRace(RaceListPage::kRegistrations), "");
  OpenRaceList = nullptr;
  EXPECT_EQ(RaceListSelectedRace(RaceListPage::kRaces), "");
}

TEST_F(RaceListStore, DateParts) {
  RaceList list;
  list.SetDate(DateTime{2024, 1, 6});
  // Month and day are padded to two digits each, giving 0106 and not 16, as the race keys are
  // joined from parts of fixed width.
  EXPECT_EQ(list.year(), "2024");
  EXPECT_EQ(list.month_day(), "0106");
}

// ---- video popup ----------------------------------------------------------------------------------------

TEST_F(RaceListStore, VideoPopup) {
  Ra ra = Race("05", "11");
  ra.ryakusyo10 = "オークス"_sj;
  ra.grade = "A";
  ra.jyoken = "999";
  ra.Store();
  RaceList list;
  list.SetDate(kDay);
  list.RefreshLists();
  test::VideoJVLink jv;
  // The two answers differ on purpose, so a popup that used one of them for both items would fail.
  jv.has_race_video = 1;
  jv.has_paddock_video = 0;

  VideoPopup p = list.MakeVideoPopup(1, true, &jv);
  EXPECT_EQ(p.race_key, "202305210511");
  // The brackets hold the date, the course name with the race number, and the race name with its
  // tag, as in the grid. In a Windows menu the & marks the access key.
  EXPECT_EQ(p.race_item_caption, "レース動画を再生 [20230521.東京11R.オークス(G1)] (&R)"_sj);
  EXPECT_EQ(p.paddock_item_caption, "ﾊﾟﾄﾞｯｸ動画を再生 [20230521.東京11R.オークス(G1)] (&P)"_sj);
  EXPECT_TRUE(p.race_item_enabled);
  EXPECT_FALSE(p.paddock_item_enabled);
  EXPECT_EQ(jv.last_kind, "01");

  // The control still reports a race video, so the false argument alone must disable both items.
  p = list.MakeVideoPopup(1, false, &jv);
  EXPECT_FALSE(p.race_item_enabled);
  EXPECT_FALSE(p.paddock_item_enabled);
  EXPECT_EQ(list.MakeVideoPopup(0, true, &jv).race_key, "");
  EXPECT_EQ(list.MakeVideoPopup(2, true, &jv).race_key, "");
}

TEST(RaceListVideo, PlayMessages) {
  // The control is asked for a video first, and play is called just when it has one, which the
  // play counter checks. A play result of 0 gives no message, -504 has its own text, and -1 shows
  // its code.
  const struct {
    int has, play;
    std::string message;
  } race_cases[] = {
      {0, 0, "当該レースの映像はありません"_sj},
      {1, 0, ""},
      {1, -504, "サーバーメンテナンス中です"_sj},
      {1, -1, "再生エラー コード："_sj + "-1"},
  };
  for (const auto& c : race_cases) {
    test::VideoJVLink jv;
    jv.has_race_video = c.has;
    jv.play_race_result = c.play;
    EXPECT_EQ(PlayRaceVideoMessage(jv, "202305210511"), c.message) << c.has << " " << c.play;
    EXPECT_EQ(jv.race_plays, c.has > 0 ? 1 : 0);
  }
  // A positive result such as 3 also counts as success. Unlike the race video, -1 has its own
  // message here, so the two functions cannot share one table of codes; -402 falls through to the
  // text with the number.
  const struct {
    int has, play;
    std::string message;
  } paddock_cases[] = {
      {0, 0, "当該パドックの映像はありません"_sj},
      {1, 3, ""},
      {1, -504, "サーバーメンテナンス中です"_sj},
      {1, -1, "対象レースが中止のため、パドック映像の公開が取消となりました"_sj},
      {1, -402, "再生エラー コード："_sj + "-402"},
  };
  for (const auto& c : paddock_cases) {
    // A new control for each case, so the play counter starts at 0 and can be compared with 0 or
    // 1.
    test::VideoJVLink jv;
    jv.has_paddock_video = c.has;
    jv.play_paddock_result = c.play;
    EXPECT_EQ(PlayPaddockVideoMessage(jv, "202305210511"), c.message) << c.has << " " << c.play;
    EXPECT_EQ(jv.paddock_plays, c.has > 0 ? 1 : 0);
    EXPECT_EQ(jv.last_kind, "01");
  }
}

}  // namespace
}  // namespace kelto
