// The race card's logic: the header's name and label rules, the race key of a card (local meetings held at
// JRA courses among them), the cell rules of the runner grid, and whole loads from a small store.
#include "racecard/race_card.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "figures/predict_stored_race.h"
#include "figures/runner_table.h"
#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/code_tables.h"
#include "store/window_handover.h"
#include "tests/racecard/race_card_fixture.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using card_test::CardRace;
using card_test::CardRunner;
using card_test::RaceCardStoreTest;

// ---- header names ----------------------------------------------------------------------------------------

TEST(RaceHeaderNames, NameAndShortNameByRunningNumberCourseAndGrade) {
  // Leading zeros of the running number are dropped, so "089" gives 第89回, and an empty number
  // gives no prefix. With jyoken_cd5 "000" the grade goes into the short name only; with "999" the
  // grades A, B and L go into both names. The two 東京大賞典 rows differ in nothing but the year of the
  // date, and that alone turns Jpn1 into G1, while 川崎記念 stays Jpn1 in 2023.
  struct Case {
    const char* what;
    std::string hondai, nkai, ryakusyo6, grade_cd, syubetu_cd, jyoken_cd5, track_cd, date;
    std::string name, short_name;
  } cases[] = {
      {"graded race with a running number", "東京優駿"_sj, "089", "日本ダービー"_sj, "A", "12", "999", "11",
       "20220529", "第89回 東京優駿(Ｇ１)"_sj, "日本ダービー(Ｇ１)"_sj},
      {"running number with an empty grade keeps the brackets", "テスト記念"_sj, "5", "テスト記念"_sj, " ", "13",
       "016", "11", "20220529", "第5回 テスト記念()"_sj, "テスト記念()"_sj},
      {"listed turf race", "メイＳ"_sj, "", "メイＳ"_sj, "L", "13", "999", "11", "20230528", "メイＳ(L)"_sj,
       "メイＳ(L)"_sj},
      {"open race on turf: no mark", "ＯＰ特別"_sj, "", "ＯＰ特別"_sj, "E", "13", "999", "11", "20230528",
       "ＯＰ特別"_sj, "ＯＰ特別"_sj},
      {"named race in a class: no grade text", "ＸＸ特別"_sj, "", "ＸＸ特別"_sj, " ", "13", "010", "24", "20230528",
       "ＸＸ特別"_sj, "ＸＸ特別"_sj},
      {"local graded race before 2011", "東京大賞典"_sj, "", "東京大賞典"_sj, "A", "13", "000", "24", "20101229",
       "東京大賞典"_sj, "東京大賞典(Jpn1)"_sj},
      {"local graded race from 2011", "東京大賞典"_sj, "", "東京大賞典"_sj, "A", "13", "000", "24", "20111229",
       "東京大賞典"_sj, "東京大賞典(G1)"_sj},
      {"other Jpn1", "川崎記念"_sj, "", "川崎記念"_sj, "A", "14", "000", "24", "20230201", "川崎記念"_sj,
       "川崎記念(Jpn1)"_sj},
      {"Jpn2", "ダイオライト記念"_sj, "", "ダイオライト"_sj, "B", "14", "000", "24", "20230315",
       "ダイオライト記念"_sj, "ダイオライト(Jpn2)"_sj},
      {"Jpn3", "ＸＸ杯"_sj, "", "ＸＸ杯"_sj, "C", "14", "000", "24", "20230315", "ＸＸ杯"_sj, "ＸＸ杯(Jpn3)"_sj},
      {"local graded", "ＸＸ賞"_sj, "", "ＸＸ賞"_sj, "D", "14", "000", "24", "20230315", "ＸＸ賞"_sj,
       "ＸＸ賞(重賞)"_sj},
      {"full-width brackets: turned in the name, the short name cut before them", "ＸＸ賞（地方）"_sj, "",
       "ＸＸ賞（地方）"_sj, "D", "14", "000", "24", "20230315", "ＸＸ賞(地方)"_sj, "ＸＸ賞(重賞)"_sj},
      {"no course: grade in brackets", "ＸＸ賞"_sj, "", "ＸＸ"_sj, "B", "13", "999", "", "20230315",
       "ＸＸ賞(Ｇ２)"_sj, "ＸＸ(Ｇ２)"_sj},
  };
  // The rows share the expectations below, so a failure there shows the same line for each row;
  // the trace adds the text that tells which one failed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HeaderNames names =
        RaceHeaderNames(c.hondai, c.nkai, c.ryakusyo6, c.grade_cd, c.syubetu_cd, c.jyoken_cd5, c.track_cd, c.date);
    EXPECT_EQ(names.name, c.name);
    EXPECT_EQ(names.short_name, c.short_name);
  }
}

// With the title, the running number and the short title all empty, the header falls back to the
// class wording, long for the name and short for the short name. The expected texts come from the
// same class functions, so a new wording there needs no change here.
TEST(RaceHeaderNames, UnnamedRaceTakesTheClassWording) {
  const HeaderNames names = RaceHeaderNames("", "", "", " ", "12", "701", "11", "20230528");
  EXPECT_EQ(names.name, RaceClassLongText("12", "701", "20230528"));
  EXPECT_EQ(names.short_name, RaceClassText("12", "701", "20230528"));
  // Without this check the two comparisons above would also pass if the class functions returned
  // nothing for these codes.
  EXPECT_FALSE(names.name.empty());
}

// These label functions take raw store codes and give the texts shown on the card. Other functions
// parse some of these texts again, so a change of wording, width or spacing here reaches further
// than the display.
TEST(RaceHeaderLabels, CourseStartTimeWeatherAndGoing) {
  EXPECT_EQ(CourseLabelText("11", "2400"), "芝2400m"_sj);
  // The track code supplies both the surface and the side mark: 12 adds 外, 10 and 29 add 直, 11 and
  // 24 add nothing.
  EXPECT_EQ(CourseLabelText("12", "1600"), "芝1600m外"_sj);
  EXPECT_EQ(CourseLabelText("10", "1000"), "芝1000m直"_sj);
  EXPECT_EQ(CourseLabelText("29", "1000"), "ダート1000m直"_sj);
  EXPECT_EQ(CourseLabelText("24", "1200"), "ダート1200m"_sj);
  EXPECT_EQ(StartTimeLabel("1540"), "15：40"_sj);
  // A stored "0000" means no start time and reads as dashes. An empty field keeps just the colon
  // between two empty halves, which is also what a card shows when its race line is not found.
  EXPECT_EQ(StartTimeLabel("0000"), "--：--"_sj);
  EXPECT_EQ(StartTimeLabel(""), "："_sj);
  // The arguments are the track, the weather, the turf going and the dirt going. Track 11 reads
  // the third, so "1" gives 良 and the dirt "3" is ignored; track 24 reads the fourth, so "3" gives
  // 重.
  EXPECT_EQ(WeatherGoingText("11", "1", "1", "3"), "天候：晴   芝：良"_sj);
  EXPECT_EQ(WeatherGoingText("24", "4", "1", "3"), "天候：小雨 ダ：重"_sj);
  // Track 52 shows both goings, turf "2" as 稍 and dirt "1" as 良, with half-width colons and a
  // trailing blank. Track 54 shows the turf alone and without a colon, and track 00 gives no text
  // at all.
  EXPECT_EQ(WeatherGoingText("52", "2", "2", "1"), "天候：曇   芝:稍 ダ:良 "_sj);
  EXPECT_EQ(WeatherGoingText("54", "1", "1", "1"), "天候：晴   芝良"_sj);
  EXPECT_EQ(WeatherGoingText("00", "1", "1", "1"), "");
  // The evaluation reads the surface, distance and side mark, and the going of a flat race.
  EXPECT_EQ(EvaluationCourseText("芝1600m外"_sj), "芝1600外"_sj);
  // The unit is dropped and the surface cut to one character, so ダート1200m becomes ダ1200 and
  // 障害3000m becomes 障3000.
  EXPECT_EQ(EvaluationCourseText("芝2400m"_sj), "芝2400"_sj);
  EXPECT_EQ(EvaluationCourseText("ダート1200m"_sj), "ダ1200"_sj);
  EXPECT_EQ(EvaluationCourseText("障害3000m"_sj), "障3000"_sj);
  // The going is read back out of the finished label and not from the store code, so this function
  // and WeatherGoingText have to agree on the full-width colon and on the text before it.
  EXPECT_EQ(EvaluationGoingText("天候：晴   芝：良"_sj), "良"_sj);
  EXPECT_EQ(EvaluationGoingText("天候：小雨 ダ：不"_sj), "不"_sj);
  EXPECT_EQ(EvaluationGoingText(""), "");
}

// ---- the race key of a card ----------------------------------------------------------------------------------

TEST(CardRaceKey, FromLabelsWithLocalMeetingsAtJraCourses) {
  // A card's labels hold the course name but not its code. For 札幌, 函館, 新潟 and 中京 the start-time
  // label decides: 札幌05R with dashes gives 58, the same label with 12：25 gives 01. 東京 stays 05
  // even with dashes. Blanks around the date and the race label are ignored, and empty labels give
  // a key of empty parts.
  struct Case {
    std::string date, race, time;
    CardRaceKey key;
  } cases[] = {
      {"20230528", "東京11R"_sj, "15：40"_sj, {"2023", "0528", "05", "11"}},
      {"20230730", "札幌05R"_sj, "--：--"_sj, {"2023", "0730", "58", "05"}},
      {"20230730", "函館01R"_sj, "--：--"_sj, {"2023", "0730", "59", "01"}},
      {"20230730", "新潟12R"_sj, "--：--"_sj, {"2023", "0730", "60", "12"}},
      {"20230730", "中京03R"_sj, "--：--"_sj, {"2023", "0730", "61", "03"}},
      {"20230730", "札幌05R"_sj, "12：25"_sj, {"2023", "0730", "01", "05"}},
      {"20230730", "東京05R"_sj, "--：--"_sj, {"2023", "0730", "05", "05"}},
      {"20230730", "大井11R"_sj, "20：10"_sj, {"2023", "0730", "44", "11"}},
      {" 20230730 ", "大井11R "_sj, "20：10"_sj, {"2023", "0730", "44", "11"}},
      {"", "", "", {"", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.race);
    EXPECT_EQ(CardRaceKeyFromLabels(c.date, c.race, c.time), c.key);
  }
  // Codes 58 and 01 give the same name, which is why a name alone cannot be turned back into a
  // code.
  EXPECT_EQ(HeaderCourseName("58"), "札幌"_sj);
  EXPECT_EQ(HeaderCourseName("59"), "函館"_sj);
  EXPECT_EQ(HeaderCourseName("60"), "新潟"_sj);
  EXPECT_EQ(HeaderCourseName("61"), "中京"_sj);
  EXPECT_EQ(HeaderCourseName("01"), "札幌"_sj);
  EXPECT_EQ(HeaderCourseName("44"), "大井"_sj);
}

// ---- cell rules ------------------------------------------------------------------------------------------

TEST(RunnerCells, OddsText) {
  // Odds are stored in tenths, so "0123" is 12.3 and "0015" is 1.5; "0000" and an empty field give
  // no text. A scratched or excluded runner wins over the number, whether ijyo says so (1, or 2
  // and 3) or the odds field does (---- or ****). The cancelled flag empties plain odds only:
  // "0123" with ijyo "0" becomes empty, while "----" still reads 取消.
  struct Case {
    std::string odds, ijyo;
    bool cancelled;
    std::string text;
  } cases[] = {
      {"0123", "0", false, "12.3"},  {"0015", "0", false, "1.5"},      {"9999", "0", false, "999.9"},
      {"0000", "0", false, ""},      {"", "0", false, ""},             {"0123", "1", false, "取消"_sj},
      {"0123", "2", false, "除外"_sj}, {"0123", "3", false, "除外"_sj}, {"----", "0", false, "取消"_sj},
      {"****", "0", false, "除外"_sj}, {"0123", "0", true, ""},         {"----", "0", true, "取消"_sj},
      {"0123", "1", true, "取消"_sj},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.odds + "/" + c.ijyo);
    EXPECT_EQ(OddsCellText(c.odds, c.ijyo, c.cancelled), c.text);
  }
}

// The first argument is the weight carried in tenths, and a trailing .0 is not shown: "575" gives
// 57.5 and "570" gives 57. The second is used when the first is "000", so "000" with "560" gives
// 56.
TEST(RunnerCells, WeightCarriedSexAndAge) {
  EXPECT_EQ(FutanCellText("575", "000"), "57.5");
  EXPECT_EQ(FutanCellText("570", "000"), "57");
  EXPECT_EQ(FutanCellText("000", "560"), "56");
  EXPECT_EQ(FutanCellText("000", "000"), "");
  EXPECT_EQ(FutanCellText("", ""), "");

  EXPECT_EQ(CardSexText("1"), "牡"_sj);
  EXPECT_EQ(CardSexText("2"), "牝"_sj);
  EXPECT_EQ(CardSexText("3"), "セ"_sj);
  // Unknown and empty sex codes give two asterisks, so the cell is visibly unset instead of blank.
  EXPECT_EQ(CardSexText(""), "**");
  EXPECT_EQ(CardSexText("9"), "**");
  EXPECT_EQ(SexAgeText("3", "05"), "セ5"_sj);
  EXPECT_EQ(SexAgeText("1", "03"), "牡3"_sj);
  EXPECT_EQ(SexAgeText("2", "00"), "牝??"_sj);
  EXPECT_EQ(SexAgeText("", "**"), "**??");
}

TEST(RunnerCells, BodyWeightAndChange) {
  // The weight is judged first: "999", "000" and an empty field settle both cells, and the change
  // is not looked at. With a real weight, a change of "004" and sign + gives +4, and "999" gives
  // dashes. An empty change reads 初 for tozai 1 and 2 but dashes for 3.
  struct Case {
    std::string weight, fugo, sa, tozai;
    BodyWeightCells cells;
  } cases[] = {
      {"999", "", "", "1", {"計不"_sj, "--"}},  {"000", "", "", "1", {"---", "--"}},
      {"", "", "", "1", {"", ""}},              {"480", "+", "004", "1", {"480", "+4"}},
      {"480", "-", "012", "1", {"480", "-12"}}, {"480", "", "000", "1", {"480", "0"}},
      {"480", "", "999", "1", {"480", "--"}},   {"480", "", "", "1", {"480", "初"_sj}},
      {"480", "", "", "2", {"480", "初"_sj}},   {"480", "", "", "3", {"480", "--"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weight + c.fugo + c.sa + "/" + c.tozai);
    EXPECT_EQ(BodyWeightCellTexts(c.weight, c.fugo, c.sa, c.tozai), c.cells);
  }
}

// The hint is cut into four fields of four characters. In "  30  15   5  45" the last field is the
// 基 number 45, and the first three become the grades of 騎, 父 and BM. The cases pin these edges: 30
// is Ａ, 24 and 15 are Ｂ, 14 and 5 are Ｃ, 4 is Ｄ.
TEST(RunnerCells, NewcomerHint) {
  EXPECT_EQ(NewcomerHintText("  30  15   5  45"), "基:45 騎:Ａ\r\n父:Ｂ BM:Ｃ"_sj);
  EXPECT_EQ(NewcomerHintText("   4  24  14   7"), "基: 7 騎:Ｄ\r\n父:Ｂ BM:Ｃ"_sj);
  // Zero, a negative number and text that is no number all give dashes for a grade. The 基 number
  // is held to two digits, so 120 shows as 99, and an empty hint shows ** in its place.
  EXPECT_EQ(NewcomerHintText("   0  -1 abc 120"), "基:99 騎:--\r\n父:-- BM:--"_sj);
  EXPECT_EQ(NewcomerHintText(""), "基:** 騎:--\r\n父:-- BM:--"_sj);
}

// The first flag is true in one row only: mode 通常, course 05, kubun 2 and an empty fin. Changing
// the mode to 禁止, the course to 44 or fin to FIN turns it off. The second flag follows kubun in
// these rows, true for 2 and 7 and false for 1 and 9, in either mode.
TEST(CardButtons, OddsAndResultButtonsByTheStoredRace) {
  const std::string normal = "通常"_sj, locked = "禁止"_sj;
  struct Case {
    std::string mode, jyo, kubun, fin;
    CardButtons buttons;
  } cases[] = {
      {normal, "44", "2", "", {false, true}},   {normal, "05", "1", "", {false, false}},
      {normal, "05", "9", "", {false, false}},  {normal, "05", "7", "", {false, true}},
      {normal, "05", "2", "FIN", {false, true}}, {normal, "05", "2", "", {true, true}},
      {locked, "05", "9", "", {false, false}},  {locked, "05", "2", "", {false, true}},
      {locked, "44", "1", "", {false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jyo + "/" + c.kubun + "/" + c.fin);
    EXPECT_EQ(CardButtonsForRace(c.mode, c.jyo, c.kubun, c.fin), c.buttons);
  }
}

// ---- the header from the store ---------------------------------------------------------------------------

TEST_F(RaceCardStoreTest, HeaderOfAGradedRaceWithChanges) {
  CardRace race;
  race.hondai = "東京優駿"_sj;
  race.ryakusyo6 = "日本ダービー"_sj;
  race.nkai = "090";
  race.grade = "A";
  // The two values from before a change do not appear in any label. They only raise the changed
  // flags below, while the labels show the present 2400 metres and 15：40.
  race.kyori_before = "2000";
  race.hasso_before = "1530";
  race.tenko = "2";
  race.siba = "2";
  race.Store();
  RaceCard card;
  // A marker text shows whether the call clears the pace labels or leaves them alone.
  card.lbl_cls3f = "x";
  FillRaceHeader(card, "", "2023", "0528", "05", "11");
  EXPECT_EQ(card.lbl_Date, "20230528");
  EXPECT_EQ(card.lbl_RaceNum, "東京11R"_sj);
  EXPECT_EQ(card.lbl_RaceName, "第90回 東京優駿(Ｇ１)"_sj);
  EXPECT_EQ(card.lbl_ShName, "日本ダービー(Ｇ１)"_sj);
  EXPECT_EQ(card.lbl_Crs, "芝2400m"_sj);
  EXPECT_TRUE(card.course_changed);
  EXPECT_EQ(card.lbl_h_time, "15：40"_sj);
  EXPECT_TRUE(card.start_time_changed);
  EXPECT_EQ(card.lbl_WeBa, "天候：曇   芝：稍"_sj);
  // The remark joins four parts: the long class text, the weight rule, the sex limit and the race
  // symbol. There is no blank between the last two. Building the expectation from the same
  // functions tests the joining and not their wording.
  EXPECT_EQ(card.lbl_biko, RaceClassLongText("12", "999", "20230528") + " " + WeightRuleText("3") + " " +
                               SexLimitText("A00") + RaceSymbolText("A00"));
  EXPECT_TRUE(card.odds_tab_visible);
  EXPECT_EQ(card.lbl_cls3f, "");
  EXPECT_EQ(RaceCardCaption(card), "出馬表 - 2023.05.28 東京11R 日本ダービー(Ｇ１)"_sj);

  // The result button's refresh keeps the pace labels.
  card.lbl_cls3f = "x";
  // The second argument tells what started the fill. With an empty text the pace label was cleared
  // above; with btnResult it has to survive, so the marker is still there.
  FillRaceHeader(card, "btnResult", "2023", "0528", "05", "11");
  EXPECT_EQ(card.lbl_cls3f, "x");
}

// Two stored races end up with the same labels, 札幌05R and --：--, but have the course codes 58 and
// 01. The key a card reports must be the one it was filled with.
TEST_F(RaceCardStoreTest, LocalMeetingAtAJraCourseShowsTheJraNameAndKeepsItsKey) {
  CardRace local;
  local.jyo = "58";
  local.race = "05";
  local.hasso = "0000";
  local.track = "24";
  local.Store();
  CardRace jra;  // 札幌 without a start time: its labels read the same
  jra.jyo = "01";
  jra.race = "05";
  jra.hasso = "0000";
  jra.track = "17";
  jra.Store();

  RaceCard card;
  FillRaceHeader(card, "", "2023", "0528", "58", "05");
  EXPECT_EQ(card.lbl_RaceNum, "札幌05R"_sj);
  EXPECT_EQ(card.lbl_h_time, "--：--"_sj);
  EXPECT_FALSE(card.odds_tab_visible);
  // The text of a key is year, month and day, course and race number run together: 2023, 0528, 58,
  // 05.
  EXPECT_EQ(GetCardRaceKey(card).Text(), "202305285805");
  // Reading the labels alone happens to give the right code for this card, because dashes mean 58.
  // For the next card the same labels would lead to the wrong meeting.
  EXPECT_EQ(CardRaceKeyFromLabels(card.lbl_Date, card.lbl_RaceNum, card.lbl_h_time).jyo_cd, "58");

  RaceCard jra_card;
  FillRaceHeader(jra_card, "", "2023", "0528", "01", "05");
  EXPECT_EQ(jra_card.lbl_RaceNum, "札幌05R"_sj);
  EXPECT_EQ(jra_card.lbl_Crs, "芝2400m"_sj);
  // From the labels this would come out as 58. Getting 01 shows that the card keeps the key it was
  // loaded with and prefers it to its labels.
  EXPECT_EQ(GetCardRaceKey(jra_card).Text(), "202305280105");

  // Clearing the header has to drop the kept key too, or later calls would still act on a race
  // that is no longer shown.
  ClearRaceHeader(jra_card);
  EXPECT_TRUE(GetCardRaceKey(jra_card).empty());
}

// A missing line and a missing file are different cases. Race 11 is stored so that the day's RA
// file exists, and asking for race 9 then finds no line in it; the header is still filled from the
// arguments and from empty fields.
TEST_F(RaceCardStoreTest, MissingRaceLineLeavesEmptyFieldsAndMissingFileStops) {
  CardRace race;
  race.Store();
  RaceCard card;
  FillRaceHeader(card, "", "2023", "0528", "05", "09");
  EXPECT_EQ(card.lbl_RaceNum, "東京09R"_sj);
  EXPECT_EQ(card.lbl_h_time, "："_sj);
  EXPECT_TRUE(card.odds_tab_visible);
  EXPECT_TRUE(card.course_changed);
  EXPECT_EQ(card.lbl_RaceName, RaceClassLongText("", "", "20230528"));

  RaceCard other;
  try {
    // June 4 belongs to the next month's file, which nothing has stored, so the call must throw. A
    // try block is used because the message is checked as well: it has to name the record type and
    // the system's reason. FAIL is reached only when nothing is thrown.
    FillRaceHeader(other, "", "2023", "0604", "05", "11");
    FAIL() << "no error for a missing RA file";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("(RA)"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("No such file"), std::string::npos) << e.what();
  }
}

// Turf going 3 and dirt going 1 differ on purpose, so that swapped arguments would show as 良 and 重
// in the wrong places.
TEST_F(RaceCardStoreTest, JumpRaceOverTurfAndDirtShowsBothGoings) {
  CardRace race;
  race.track = "52";
  race.kyori = "3000";
  race.syubetu = "18";
  race.siba = "3";
  race.dirt = "1";
  race.Store();
  RaceCard card;
  FillRaceHeader(card, "", "2023", "0528", "05", "11");
  EXPECT_EQ(card.lbl_Crs, "障害3000m"_sj);
  EXPECT_EQ(card.lbl_WeBa, "天候：晴   芝:重 ダ:良 "_sj);
}

// ---- runners ---------------------------------------------------------------------------------------------

TEST_F(RaceCardStoreTest, FullCardFillsColumnsMarksAndHiddenTable) {
  CardRace race;
  race.hondai = "東京優駿"_sj;
  race.ryakusyo6 = "日本ダービー"_sj;
  race.grade = "A";
  race.nkai = "090";
  StoreFullRace(race, 6);
  RaceCard card;
  SilentProgress progress;
  // One load runs the whole path: the header, the runner rows, the marks and then the hidden
  // columns. The progress object counts finished runners and is pumped along the way.
  const LoadResult result = LoadRace(card, {"2023", "0528", "05", "11"}, progress, nullptr);
  ASSERT_TRUE(result.completed);
  const Grid& g = card.stgUmaList;
  ASSERT_EQ(card.runner_count, 6);
  // Row 0 holds the column titles, so six runners need seven rows and runner n stands in row n.
  ASSERT_EQ(g.row_count(), 7);
  EXPECT_EQ(g.col_count(), 81);
  EXPECT_EQ(progress.Position(), 6);
  // One pump after the header, one after the fill and six for the runners make eight.
  EXPECT_GE(progress.PumpCount(), 8);  // after the header, after the fill and after every runner
  EXPECT_EQ(g.Cell(kRcFrame, 1), "1");
  EXPECT_EQ(g.Cell(kRcUmaban, 1), "01");
  EXPECT_EQ(g.Cell(kRcName, 1), card_test::HorseName(1));
  EXPECT_EQ(g.Cell(kRcKettoNum, 1), "2020100001");
  EXPECT_EQ(g.Cell(kRcSexAge, 3), "牝3"_sj);
  EXPECT_EQ(g.Cell(kRcFutan, 1), "57");
  EXPECT_EQ(g.Cell(kRcJockey, 1), "ルナール"_sj);
  EXPECT_EQ(g.Cell(kRcJockeyCode, 1), "00101");
  EXPECT_EQ(g.Cell(kRcTrainer, 2), "矢作芳人"_sj);
  EXPECT_EQ(g.Cell(kRcOdds, 1), "11.7");
  EXPECT_EQ(g.Cell(kRcBodyWeight, 1), "473");
  EXPECT_EQ(g.Cell(kRcWeightChange, 1), "+4");
  EXPECT_EQ(g.Cell(kRcPopularity, 2), "02");
  EXPECT_EQ(g.Cell(kRcOwnerCode, 1), "000001");
  // Hidden copy of the runner table: the horse number, the sex and age, the past-run values.
  EXPECT_EQ(g.Cell(65, 4), "04");
  EXPECT_EQ(g.Cell(70, 3), "牝3"_sj);
  // The visible figures must equal their hidden copies in columns 46 to 48, so a change to the one
  // has to be carried into the other.
  EXPECT_EQ(g.Cell(kRcPosition, 1), g.Cell(46, 1));
  EXPECT_EQ(g.Cell(kRcS3, 1), g.Cell(47, 1));
  EXPECT_EQ(g.Cell(kRcTotal, 1), g.Cell(48, 1));
  // The last run's cell and its race key.
  EXPECT_FALSE(g.Cell(29, 1).empty());
  // This key uses the same layout as the card's own: 2023, 0430, course 05, race 10.
  EXPECT_EQ(g.Cell(30, 1), "202304300510");
  // Six runners: marks.
  int marked = 0;
  for (int r = 1; r <= 6; ++r) marked += g.Cell(kRcPcMark, r).empty() ? 0 : 1;
  EXPECT_GE(marked, 3);
  bool has_top = false;
  for (int r = 1; r <= 6; ++r) has_top |= g.Cell(kRcPcMark, r) == "◎"_sjv;
  EXPECT_TRUE(has_top);
  // Pace labels for a flat race with a start time.
  EXPECT_EQ(card.lbl_cls3f.substr(0, 5), "平3F:"_sj);
  EXPECT_EQ(card.lbl_pace.substr(0, 5), "予Ｐ:"_sj);
  // Values, odds and popularity are not kept; keys are.
  for (const auto& col : RaceCardValues)
    for (const std::string& v : col) EXPECT_EQ(v, "");
  // The lists keep one entry for each runner, but the entries are empty. Code that indexes them by
  // runner stays within range and finds no figure.
  ASSERT_EQ(RaceCardOdds.size(), 6u);
  for (const std::string& v : RaceCardOdds) EXPECT_EQ(v, "");
  for (const std::string& v : RaceCardPopularity) EXPECT_EQ(v, "");
  // The list counts from zero, so index 5 is the sixth runner.
  EXPECT_EQ(RaceCardKettoNums[5], "2020100006");
  EXPECT_EQ(card.result_font, ResultButtonFont::kBold);
}

// The card and the prediction from the store put one runner's analysis into the same table columns.
TEST_F(RaceCardStoreTest, CardAndStoredPredictionFillTheSameTableColumns) {
  CardRace race;
  StoreFullRace(race, 6);
  RaceCard card;
  SilentProgress progress;
  ASSERT_TRUE(LoadRace(card, {"2023", "0528", "05", "11"}, progress, nullptr).completed);
  // The prediction gets its course and going from the card's labels, cut down by the two
  // evaluation functions. It writes to OtherCardValues, which leaves the card's grid untouched for
  // the comparison.
  PredictRaceFromStore("frRcSel", "2023", "0528", "05", "11", EvaluationCourseText(card.lbl_Crs),
                       EvaluationGoingText(card.lbl_WeBa), "999", "", "3", "12", "A00", "");
  const Grid& g = card.stgUmaList;
  ASSERT_EQ(OtherCardValues[0].size(), 6u);
  int filled = 0;
  for (int r = 1; r <= 6; ++r) {
    for (int c = 0; c < kRunnerTableColumns; ++c) {
      if (c == 30) continue;  // sex and age: the card shows "牡3", the table keeps "牡3 " padded
      // The stored table is indexed by column and then by runner from zero, whereas the grid
      // counts runners from row 1; hence r - 1 here and plain r below.
      const std::string& stored = OtherCardValues[static_cast<std::size_t>(c)][static_cast<std::size_t>(r - 1)];
      // The card shows the program's marks in their own column and keeps the hidden one empty.
      const int col = c == 0 ? static_cast<int>(kRcPcMark) : kRcTableFirst + c;
      EXPECT_EQ(g.Cell(col, r), stored) << "row " << r << " column " << c;
      // Two empty tables would be equal as well, so cells with a real figure are counted. Empty
      // cells and those holding an asterisk do not count.
      if (!stored.empty() && stored.find('*') == std::string::npos) ++filled;
    }
  }
  EXPECT_GT(filled, 6 * 20);  // the horses have past runs: most columns hold figures
}

// The runners are stored in the same way as for the six-runner card, which does get marks, so the
// smaller field is what leaves the mark column empty here.
TEST_F(RaceCardStoreTest, FourRunnersGetNoMarks) {
  CardRace race;
  StoreFullRace(race, 4);
  RaceCard card;
  SilentProgress progress;
  ASSERT_TRUE(LoadRace(card, {"2023", "0528", "05", "11"}, progress, nullptr).completed);
  ASSERT_EQ(card.runner_count, 4);
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(card.stgUmaList.Cell(kRcPcMark, r), "") << r;
}

// One field carries all the special cases, one runner for each: row 1 scratched, row 2 excluded,
// row 3 with changed weight and jockey in a first race, row 4 with unusable weight and odds, row 5
// with weight 000, and row 6 with a zero change but no earlier run.
TEST_F(RaceCardStoreTest, ScratchedExcludedChangedAndFirstRaceCells) {
  CardRace race;
  race.Store();
  CardRunner a = RaceCardStoreTest::Runner(race, 1);
  a.ijyo = "1";
  a.Store();
  CardRunner b = RaceCardStoreTest::Runner(race, 2);
  b.ijyo = "2";
  b.Store();
  CardRunner c = RaceCardStoreTest::Runner(race, 3);
  c.futan = "575";
  c.futan_before = "560";
  c.jockey_before = "武田"_sj;
  // Blanks as wide as the field stand for an empty change. Together with tozai 2 this gives 初 in
  // the change cell.
  c.sa = "   ";
  c.fugo = " ";
  c.tozai = "2";
  c.sex = "3";
  c.barei = "05";
  c.Store();
  CardRunner d = RaceCardStoreTest::Runner(race, 4);
  d.weight = "999";
  // The runner's ijyo is left alone here, so 除外 in row 4 can come only from the asterisks in the
  // odds field.
  d.odds = "****";
  d.Store();
  CardRunner e = RaceCardStoreTest::Runner(race, 5);
  e.weight = "000";
  e.sa = "000";
  e.fugo = " ";
  e.Store();
  CardRunner f = RaceCardStoreTest::Runner(race, 6);
  f.sa = "000";
  f.fugo = " ";
  f.Store();

  RaceCard card;
  SilentProgress progress;
  ASSERT_TRUE(LoadRace(card, {"2023", "0528", "05", "11"}, progress, nullptr).completed);
  const Grid& g = card.stgUmaList;
  EXPECT_EQ(g.Cell(kRcOdds, 1), "取消"_sj);
  EXPECT_EQ(g.Cell(kRcOdds, 2), "除外"_sj);
  EXPECT_EQ(g.Cell(kRcOdds, 4), "除外"_sj);
  EXPECT_EQ(g.Cell(kRcFutan, 3), "57.5");
  EXPECT_EQ(g.Cell(kRcFutanChanged, 3), "*");
  EXPECT_EQ(g.Cell(kRcJockeyChanged, 3), "*");
  EXPECT_EQ(g.Cell(kRcFutanChanged, 1), "");
  EXPECT_EQ(g.Cell(kRcSexAge, 3), "セ5"_sj);
  EXPECT_EQ(g.Cell(kRcWeightChange, 3), "初"_sj);  // first race from a JRA stable
  EXPECT_EQ(g.Cell(kRcBodyWeight, 4), "計不"_sj);
  EXPECT_EQ(g.Cell(kRcWeightChange, 4), "--");
  EXPECT_EQ(g.Cell(kRcBodyWeight, 5), "---");
  EXPECT_EQ(g.Cell(kRcWeightChange, 5), "--");
  // A horse without earlier runs: a change of 0 after no recorded weight says nothing.
  EXPECT_EQ(g.Cell(kRcBodyWeight, 6), "478");
  // BodyWeightCellTexts alone would turn "000" into 0, as its own test shows. The load replaces
  // that by dashes because no earlier run gives a weight to compare with.
  EXPECT_EQ(g.Cell(kRcWeightChange, 6), "--");
  EXPECT_EQ(g.Cell(kRcPastRunFirst + 12, 1), "");
  // The red texts of changed weights and jockeys.
  EXPECT_EQ(RunnerCellStyle(card, g, kRcFutan, 3).font_color, kCardChangedColor);
  EXPECT_EQ(RunnerCellStyle(card, g, kRcJockey, 3).font_color, kCardChangedColor);
  EXPECT_EQ(RunnerCellStyle(card, g, kRcFutan, 1).font_color, 0x000000u);
  // Frame colours: 2 and 4 in white on their frame colour.
  EXPECT_EQ(RunnerCellStyle(card, g, kRcFrame, 3).background, FrameColor("2"));
  EXPECT_EQ(RunnerCellStyle(card, g, kRcFrame, 3).font_color, 0xFFFFFFu);
  EXPECT_EQ(RunnerCellStyle(card, g, kRcFrame, 1).font_color, 0x000000u);
}

// Counterpart of row 6 in the test before: the same zero change, but this horse has an earlier
// run.
TEST_F(RaceCardStoreTest, ZeroChangeStaysAfterAWeighedRun) {
  CardRace race;
  StoreFullRace(race, 2);
  // Runner 1 is stored a second time under the same key. The new line must replace the one from
  // StoreFullRace while the earlier runs stay in the store.
  CardRunner a = RaceCardStoreTest::Runner(race, 1);
  a.sa = "000";
  a.fugo = " ";
  a.Store();
  RaceCard card;
  SilentProgress progress;
  ASSERT_TRUE(LoadRace(card, {"2023", "0528", "05", "11"}, progress, nullptr).completed);
  // The earlier run has a body weight: the change of 0 stays.
  EXPECT_EQ(card.stgUmaList.Cell(kRcWeightChange, 1), "0");
}

// The race's data_kubun 9 is what passes the cancelled flag to the odds cell. The plain odds in
// row 1 vanish, and the scratched runner in row 2 keeps 取消.
TEST_F(RaceCardStoreTest, CancelledRaceEmptiesTheOtherOdds) {
  CardRace race;
  race.data_kubun = "9";
  race.Store();
  CardRunner a = RaceCardStoreTest::Runner(race, 1);
  a.Store();
  CardRunner b = RaceCardStoreTest::Runner(race, 2);
  b.ijyo = "1";
  b.Store();
  RaceCard card;
  SilentProgress progress;
  ASSERT_TRUE(LoadRace(card, {"2023", "0528", "05", "11"}, progress, nullptr).completed);
  EXPECT_EQ(card.stgUmaList.Cell(kRcOdds, 1), "");
  EXPECT_EQ(card.stgUmaList.Cell(kRcOdds, 2), "取消"_sj);
}

TEST_F(RaceCardStoreTest, EntriesBeforeTheDrawAreProvisionalInNameOrder) {
  CardRace race;
  race.data_kubun = "1";
  race.Store();
  // Storing in the order 3, 1, 2 makes sure that the row order comes from sorting by name and not
  // from the order of the lines. All horse numbers are 00, so they cannot decide it.
  for (int i : {3, 1, 2}) {
    CardRunner r = RaceCardStoreTest::Runner(race, i);
    r.data_kubun = "1";
    r.umaban = "00";
    r.waku = "0";
    r.Store();
  }
  RaceCard card;
  SilentProgress progress;
  ASSERT_TRUE(LoadRace(card, {"2023", "0528", "05", "11"}, progress, nullptr).completed);
  ASSERT_EQ(card.runner_count, 3);
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(card.stgUmaList.Cell(kRcFrame, r), "仮"_sj);
  // Byte order of the names: ア < イ < ウ.
  EXPECT_EQ(card.stgUmaList.Cell(kRcName, 1), card_test::HorseName(1));
  EXPECT_EQ(card.stgUmaList.Cell(kRcName, 3), card_test::HorseName(3));
  // The full card above sets the result button to bold. With data_kubun 1 the load leaves the font
  // as it was.
  EXPECT_EQ(card.result_font, ResultButtonFont::kUnchanged);
}

TEST_F(RaceCardStoreTest, JumpAndLocalRaces) {
  CardRace jump;
  jump.track = "54";
  jump.kyori = "3000";
  jump.syubetu = "18";
  jump.Store();
  RaceCardStoreTest::Runner(jump, 1).Store();
  RaceCard card;
  SilentProgress progress;
  // The marker has to disappear: a jump race gets no pace labels, and an old text must not stay
  // behind from the race shown before.
  card.lbl_cls3f = "x";
  ASSERT_TRUE(LoadRace(card, {"2023", "0528", "05", "11"}, progress, nullptr).completed);
  EXPECT_EQ(card.lbl_cls3f, "");
  EXPECT_EQ(card.lbl_pace, "");

  // A local race gets no aptitude columns whatever the options say.
  CardRace local;
  local.jyo = "44";
  local.track = "24";
  local.kyori = "1200";
  local.Store();
  CardRunner runner = RaceCardStoreTest::Runner(local, 1);
  runner.jockey = "ﾏﾂﾔﾏ"_sj;
  runner.Store();
  RaceCard local_card;
  ASSERT_TRUE(LoadRace(local_card, {"2023", "0528", "44", "11"}, progress, nullptr).completed);
  EXPECT_TRUE(UseDistanceAptitude);  // the default of a missing settings file
  // Columns 58 to 60 stay empty although the distance option is on, so the course code overrides
  // the option.
  EXPECT_EQ(local_card.stgUmaList.Cell(58, 1), "");
  EXPECT_EQ(local_card.stgUmaList.Cell(59, 1), "");
  EXPECT_EQ(local_card.stgUmaList.Cell(60, 1), "");
  EXPECT_FALSE(UseOdds);
}

// Only the race line is stored, so the RA file is found and the load fails at the runners.
TEST_F(RaceCardStoreTest, MissingRunnerFileStopsAfterTheHeader) {
  CardRace race;
  race.Store();
  RaceCard card;
  SilentProgress progress;
  try {
    LoadRace(card, {"2023", "0528", "05", "11"}, progress, nullptr);
    FAIL() << "no error for a missing SE file";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("(SE)"), std::string::npos) << e.what();
  }
  // The header was filled before the error and is not taken back, so a caller that catches it has
  // a card with a header but no runners. The busy flag must be down again, on this path as much as
  // after a complete load.
  EXPECT_EQ(card.lbl_RaceNum, "東京11R"_sj);
  EXPECT_FALSE(RaceCardFillBusy());
}

TEST_F(RaceCardStoreTest, CancelStopsBetweenRunners) {
  CardRace race;
  StoreFullRace(race, 6, false);
  RaceCard card;
  // The base Pump runs first so that its counting goes on. The cancel comes at position 2, which
  // is after the second runner is finished and before the third is read.
  struct CancelAfterTwo : SilentProgress {
    void Pump() override {
      SilentProgress::Pump();
      if (Position() >= 2) Cancel();
    }
  } progress;
  const LoadResult result = LoadRace(card, {"2023", "0528", "05", "11"}, progress, nullptr);
  EXPECT_FALSE(result.completed);
  EXPECT_EQ(progress.Position(), 2);
  // The third row stays without a name, and the first, though filled, has no mark: a cancelled
  // load ends before marks are given.
  EXPECT_EQ(card.stgUmaList.Cell(kRcName, 3), "");
  EXPECT_EQ(card.stgUmaList.Cell(kRcPcMark, 1), "");
  EXPECT_FALSE(RaceCardFillBusy());
}

TEST_F(RaceCardStoreTest, SpecialRegistrationCardShowsTheNomineesInNameOrder) {
  card_test::CardRegistration tk;
  tk.hondai = "東京優駿"_sj;
  tk.ryakusyo6 = "日本ダービー"_sj;
  tk.nkai = "090";
  tk.grade = "A";
  // The nominees are listed out of name order. Each has a registration number, name, sex code,
  // trainer code, trainer name and weight. The last one has sex 0 and no trainer, so these cells
  // can be filled only from an earlier run.
  tk.nominees = {{"2020100003", card_test::HorseName(3), "2", "01003", "国枝栄"_sj, "570"},
                 {"2020100001", card_test::HorseName(1), "1", "01001", "矢作芳人"_sj, "570"},
                 {"2020100002", card_test::HorseName(2), "0", "00000", "", "550"}};
  tk.Store();
  // The second nominee's latest run gives its sex, trainer, owner and stable.
  CardRace before;
  // The earlier race lies four weeks before the card's day and holds a run of horse 2 alone. The
  // other two nominees have to do with their registration data.
  before.month_day = "0430";
  before.data_kubun = "7";
  before.Store();
  CardRunner run = RaceCardStoreTest::Runner(before, 2);
  run.owner = "123456";
  run.tozai = "2";
  run.sex = "3";
  run.Store();

  RaceCard card;
  card.special = true;
  // The flag must be set before the grid is set up again, because the column widths depend on it;
  // the mark column is hidden for such a card, as checked at the end.
  SetupRunnerGrid(card);
  SilentProgress progress;
  ASSERT_TRUE(LoadRace(card, {"2023", "0528", "05", "11"}, progress, nullptr).completed);
  EXPECT_EQ(card.lbl_h_time, "--：--"_sj);
  EXPECT_EQ(card.lbl_WeBa, "天候：**   芝：**"_sj);
  EXPECT_FALSE(card.odds_tab_visible);
  EXPECT_EQ(card.data_kubun, "1");
  EXPECT_EQ(RaceCardCaption(card), "特別登録馬 - 2023.05.28 東京11R 日本ダービー(Ｇ１)"_sj);
  ASSERT_EQ(card.runner_count, 3);
  const Grid& g = card.stgUmaList;
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(g.Cell(kRcFrame, r), "仮"_sj);
    EXPECT_EQ(g.Cell(kRcName, r), card_test::HorseName(r));
    EXPECT_EQ(g.Cell(kRcJockey, r), "");
    EXPECT_EQ(g.Cell(kRcJockeyCode, r), "00000");
  }
  // The number is a plain count in name order without a leading zero, unlike the drawn "01" of an
  // ordinary card.
  EXPECT_EQ(g.Cell(kRcUmaban, 1), "1");
  EXPECT_EQ(g.Cell(kRcUmaban, 3), "3");
  EXPECT_EQ(g.Cell(kRcSexAge, 1), "牡3"_sj);
  EXPECT_EQ(g.Cell(kRcSexAge, 2), "セ3"_sj);  // from the latest run
  EXPECT_EQ(g.Cell(kRcTrainer, 2), "矢作芳人"_sj);
  EXPECT_EQ(g.Cell(kRcOwnerCode, 2), "123456");
  EXPECT_EQ(g.Cell(kRcFutan, 2), "55");
  EXPECT_EQ(g.Cell(kRcOdds, 1), "");
  EXPECT_EQ(card.stgUmaList.col_widths[kRcUsMark], -1);
}

// The key comes from the first source that is set: the open request, then the goto request, then
// the card's own labels. Both requests are global variables and are used up by the call, or the
// next load would open the same race again.
TEST_F(RaceCardStoreTest, LoadKeySources) {
  RaceCard card;
  OpenCardByKey = true;
  OpenCardYear = "2023";
  OpenCardMonthDay = "0528";
  OpenCardJyoCD = "05";
  OpenCardRaceNum = "11";
  EXPECT_EQ(ResolveLoadKey(card).Text(), "202305280511");
  EXPECT_FALSE(OpenCardByKey);
  // Joining the four texts checks in one step that all of them have been emptied.
  EXPECT_EQ(OpenCardYear + OpenCardMonthDay + OpenCardJyoCD + OpenCardRaceNum, "");
  EXPECT_EQ(CardDate, "20230528");

  GotoCardDate = "20230604";
  GotoCardJyoCD = "09";
  GotoCardRaceNum = "01";
  EXPECT_EQ(ResolveLoadKey(card).Text(), "202306040901");
  EXPECT_EQ(GotoCardDate + GotoCardJyoCD + GotoCardRaceNum, "");

  // Otherwise the card's own race.
  card.lbl_Date = "20230730";
  card.lbl_RaceNum = "中京03R"_sj;
  card.lbl_h_time = "--：--"_sj;
  EXPECT_EQ(ResolveLoadKey(card).Text(), "202307306103");
  EXPECT_EQ(CardDate, "20230730");
}

TEST_F(RaceCardStoreTest, HorseWeightsRefreshFromTheStore) {
  CardRace race;
  StoreFullRace(race, 3);
  RaceCard card;
  SilentProgress progress;
  ASSERT_TRUE(LoadRace(card, {"2023", "0528", "05", "11"}, progress, nullptr).completed);
  // Two runners change in the store after the load. The refresh must bring in the new weights
  // through the same cell rules, so -6 and 計不 appear, and leave row 1 at its 473.
  CardRunner b = RaceCardStoreTest::Runner(race, 2);
  b.weight = "500";
  b.fugo = "-";
  b.sa = "006";
  b.Store();
  CardRunner c = RaceCardStoreTest::Runner(race, 3);
  c.weight = "999";
  c.Store();
  FillHorseWeights(card, {"2023", "0528", "05", "11"});
  EXPECT_EQ(card.stgUmaList.Cell(kRcBodyWeight, 2), "500");
  EXPECT_EQ(card.stgUmaList.Cell(kRcWeightChange, 2), "-6");
  EXPECT_EQ(card.stgUmaList.Cell(kRcBodyWeight, 3), "計不"_sj);
  EXPECT_EQ(card.stgUmaList.Cell(kRcBodyWeight, 1), "473");
}

TEST(RunnerGrid, ColumnsAndPastRunColouring) {
  RaceCard card;
  // A reference and not a copy: the cells set further down through the card are seen through g as
  // well. The constructor has already set up the columns, so no setup call is needed for an
  // ordinary card.
  const Grid& g = card.stgUmaList;
  EXPECT_EQ(g.col_count(), 81);
  EXPECT_EQ(g.Cell(kRcName, 0), " 馬名"_sj);
  EXPECT_EQ(g.col_widths[kRcName], 100);
  // A width of -1 marks a hidden column, which still holds data that the code reads.
  EXPECT_EQ(g.col_widths[kRcKettoNum], -1);
  EXPECT_EQ(g.col_widths[kRcUsMark], 16);
  EXPECT_EQ(g.Cell(29, 0), " 前走"_sj);
  EXPECT_EQ(g.col_widths[30], -1);
  EXPECT_EQ(g.col_widths[80], -1);
  RaceCard special;
  special.special = true;
  SetupRunnerGrid(special);
  EXPECT_EQ(special.stgUmaList.col_widths[kRcUsMark], -1);

  card.stgUmaList.SetRowCount(2);
  // The first line of a past-run cell holds course, surface, distance and place. Column 29 is a
  // first place on dirt and column 26 a second place on turf, which lets the modes below be told
  // apart.
  card.stgUmaList.SetCell(29, 1, "東京ダ16  1\r\n 98  95  90"_sj);
  card.stgUmaList.SetCell(26, 1, "東京芝20  2\r\n 98  95  90"_sj);
  card.lbl_Crs = "芝2400m"_sj;
  // The mode is a global that other tests share, so it is saved here and put back at the end.
  const std::string saved = PastRunColourMode;
  PastRunColourMode = "0";
  EXPECT_EQ(RunnerCellStyle(card, g, 29, 1).background, 0xFFFFFFu);
  PastRunColourMode = "1";
  EXPECT_EQ(RunnerCellStyle(card, g, 29, 1).background, PlaceColor("01"));
  EXPECT_EQ(RunnerCellStyle(card, g, 26, 1).background, PlaceColor("02"));
  PastRunColourMode = "2";  // only runs on the card's own surface
  // The card's course is 芝2400m, so the dirt run in column 29 turns white again and the turf run
  // in column 26 keeps its place colour.
  EXPECT_EQ(RunnerCellStyle(card, g, 29, 1).background, 0xFFFFFFu);
  EXPECT_EQ(RunnerCellStyle(card, g, 26, 1).background, PlaceColor("02"));
  EXPECT_TRUE(RunnerCellStyle(card, g, 29, 1).fixed_pitch);
  EXPECT_EQ(RunnerCellStyle(card, g, kRcTotal, 1).align, CellStyle::kRight);
  EXPECT_EQ(RunnerCellStyle(card, g, kRcOdds, 1).align, CellStyle::kCenter);
  EXPECT_EQ(RunnerCellStyle(card, g, kRcName, 1).align, CellStyle::kLeft);
  PastRunColourMode = saved;
}

}  // namespace
}  // namespace kelto
