// The runner grid's answers to the mouse: the past-run hint and popup, which window a double-click opens
// with which hand-over, the mark switch, and marks carried into another grid by horse name.
#include "racecard/card_interaction.h"

#include <gtest/gtest.h>

#include "figures/runner_table.h"
#include "platform/text/sj.h"
#include "store/window_handover.h"
#include "tests/racecard/race_card_fixture.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using card_test::CardRace;
using card_test::CardRunner;

// The hand-over to other windows lives in global variables, so it is reset before and after each
// test; otherwise one test's selection could satisfy another's expectations.
class CardInteractionTest : public card_test::RaceCardStoreTest {
 protected:
  void SetUp() override {
    RaceCardStoreTest::SetUp();
    ResetWindowHandover();
  }
  void TearDown() override {
    ResetWindowHandover();
    RaceCardStoreTest::TearDown();
  }
  // Returns void because ASSERT_TRUE can only be used in a void function.
  void Load(int runners = 6) {
    StoreFullRace(CardRace(), runners);
    SilentProgress progress;
    ASSERT_TRUE(LoadRace(card_, {"2023", "0528", "05", "11"}, progress, nullptr).completed);
  }
  RaceCard card_;
};

TEST(CopyMarksToGridTest, ByHorseNameFirstMatchWins) {
  Grid source(20, 3), target(20, 4);
  source.SetCell(kRcName, 1, "アカツキ"_sj);
  source.SetCell(kRcName, 2, "イナズマ"_sj);
  // Each value names its source row and column ("b11" is row 2, column 11), so a wrong copy shows
  // where it came from.
  for (int c : {2, 3, 7, 8, 9, 10, 11, 14}) {
    source.SetCell(c, 1, "a" + std::to_string(c));
    source.SetCell(c, 2, "b" + std::to_string(c));
  }
  // The padded name must still match, and the two grids list the horses in different rows, so
  // matching by row number would fail.
  target.SetCell(kRcName, 1, " イナズマ "_sj);
  target.SetCell(kRcName, 2, "ウミカゼ"_sj);
  target.SetCell(3, 2, "keep");
  target.SetCell(kRcName, 3, "アカツキ"_sj);
  CopyMarksToGrid(source, target);
  EXPECT_EQ(target.Cell(2, 1), "b2");
  EXPECT_EQ(target.Cell(11, 1), "b11");
  EXPECT_EQ(target.Cell(12, 1), "b14");  // win odds into column 12
  // The source's column 14 goes to column 12 only; the target's own column 14 stays empty.
  EXPECT_EQ(target.Cell(14, 1), "");
  EXPECT_EQ(target.Cell(3, 2), "keep");  // no match: untouched
  EXPECT_EQ(target.Cell(3, 3), "a3");
}

TEST_F(CardInteractionTest, PastRunHintFromTheStoredRaceAndRunner) {
  Load();
  const Grid& g = card_.stgUmaList;
  // Column 30 holds the race key of the run shown in column 29: date 20230430, course 05, race 10.
  // The hint is looked up by this key, so a wrong one would make the checks below meaningless.
  ASSERT_EQ(g.Cell(30, 2), "202304300510");
  // The last argument is the hint shown so far. It is replaced here, cleared for the header, other
  // columns and empty runs, and kept only for the newcomer cell at the end.
  EXPECT_EQ(PastRunHintText(g, 29, 2, "old"),
            "2023.04.30 ３上３勝級  02着  2.24.2(34.2) 差0002  体472  <武田>"_sj);
  EXPECT_EQ(PastRunHintText(g, 29, 0, "old"), "");   // header
  EXPECT_EQ(PastRunHintText(g, 14, 2, "old"), "");   // not a past run
  EXPECT_EQ(PastRunHintText(g, 17, 2, "old"), "");   // an empty past run
  // Named races: the class text by date, grade and course (no runner line: date and name only).
  const struct {
    // The same codes read differently by date and course: grade A gives Jpn1 at course 05 but Ｇ１
    // at course 44 on 1229. Names are cut to six full-width characters, and a bracketed ending is
    // dropped.
    const char *year, *md, *jyo, *jyoken, *grade, *syubetu;
    std::string name, hint;
  } named[] = {
      {"2018", "0501", "05", "010", " ", "13", "テスト特別（混）"_sj, "2018.05.01 テスト特別 [３上1000万]"_sj},
      {"2023", "0301", "06", "005", " ", "12", "ミモザ賞"_sj, "2023.03.01 ミモザ賞 [３歳１勝級]"_sj},
      {"2023", "1103", "05", "999", "A", "14", "ＪＢＣクラシック"_sj, "2023.11.03 ＪＢＣクラシ [Jpn1]"_sj},
      {"2023", "1229", "44", "999", "A", "14", "東京大賞典"_sj, "2023.12.29 東京大賞典 [Ｇ１]"_sj},
      {"2023", "0105", "44", "999", "C", "14", "報知オールスター"_sj, "2023.01.05 報知オールス [Jpn3]"_sj},
      {"2023", "0205", "05", "999", "L", "13", "白富士Ｓ"_sj, "2023.02.05 白富士Ｓ [３上リステッド]"_sj},
  };
  for (const auto& n : named) {
    CardRace r;
    r.year = n.year;
    r.month_day = n.md;
    r.jyo = n.jyo;
    r.race = "11";
    r.jyoken = n.jyoken;
    r.grade = n.grade;
    r.syubetu = n.syubetu;
    r.ryakusyo6 = n.name;
    r.Store();
    // A fresh copy for each case, so the loaded grid keeps its own key.
    Grid past = g;
    // Builds the key the stored race is found by, for example 2018 + 0501 + 05 + 11 =
    // 201805010511.
    past.SetCell(30, 2, std::string(n.year) + n.md + n.jyo + "11");
    EXPECT_EQ(PastRunHintText(past, 29, 2, ""), n.hint) << n.md;
  }
  Grid newcomer = g;
  // This column was an empty run above and cleared the hint; with newcomer text in it the old hint
  // stays.
  newcomer.SetCell(17, 2, "基:12 騎:Ｂ"_sj);
  EXPECT_EQ(PastRunHintText(newcomer, 17, 2, "old"), "old");
}

TEST_F(CardInteractionTest, PopupOnAPastRunSetsItsRaceKey) {
  Load();
  // The call returns the menu's state and also sets the globals checked below, which the card
  // window reads its race from.
  const PastRunPopup popup = MakePastRunPopup(card_.stgUmaList, 29, 1, false, nullptr);
  EXPECT_EQ(popup.race_key, "202304300510");
  EXPECT_EQ(PopupRaceKey, "202304300510");
  // The race number is the last two digits of the key.
  EXPECT_EQ(OpenCardRaceNum, "10");
  EXPECT_FALSE(popup.play_enabled);
  EXPECT_TRUE(popup.open_enabled);
  EXPECT_EQ(popup.open_caption, "出馬表を開く       [20230430.東京10R.３上３勝級] (&S)"_sj);
  EXPECT_EQ(MakePastRunPopup(card_.stgUmaList, 17, 1, false, nullptr).race_key, "");  // nothing there
  PrepareOpenCardFromPopup();
  EXPECT_TRUE(OpenCardByKey);
}

TEST_F(CardInteractionTest, DoubleClickOpensByColumnWithItsHandOver) {
  Load();
  const std::string caption = RaceCardCaption(card_);
  // The main window's top and left, then the card's. The horse and result windows take the card's
  // top alone (20); the mark dialog adds both pairs: 100 + 20 = 120 and 50 + 10 = 60.
  const CardPlacement at{100, 50, 20, 10};
  EXPECT_EQ(PrepareRunnerDoubleClick(card_, kRcName, 0, caption, at), "");  // header
  EXPECT_EQ(PrepareRunnerDoubleClick(card_, kRcName, 3, caption, at), kHorseFormName);
  EXPECT_EQ(HorseOpenKind, "通常"_sj);
  EXPECT_EQ(CardSelKettoNum, "2020100003");
  EXPECT_EQ(CardSelSexCD, "2");
  EXPECT_EQ(OpenerTop, 20);
  EXPECT_EQ(PrepareRunnerDoubleClick(card_, 29, 3, caption, at), kResultFormName);
  EXPECT_EQ(ResultOpenKind, "過去"_sj);
  EXPECT_EQ(ResultOpenRaceKey, "202304300510");
  EXPECT_EQ(PrepareRunnerDoubleClick(card_, 17, 3, caption, at), "");  // no fifth-last run
  // Jockeys and trainers open only with a stored line; "**" never.
  EXPECT_EQ(PrepareRunnerDoubleClick(card_, kRcJockey, 3, caption, at), "");
  // "**" replaces the name to show that the cell is refused by its text as well.
  card_.stgUmaList.SetCell(kRcJockey, 3, "**");
  EXPECT_EQ(PrepareRunnerDoubleClick(card_, kRcJockey, 3, caption, at), "");
  EXPECT_EQ(PrepareRunnerDoubleClick(card_, kRcTrainer, 3, caption, at), "");
  // The user-mark dialog is placed by the main window and the card together.
  EXPECT_EQ(PrepareRunnerDoubleClick(card_, kRcUsMark, 3, caption, at), kUserMarkFormName);
  EXPECT_EQ(OpenerTop, 120);
  EXPECT_EQ(OpenerLeft, 60);
  EXPECT_EQ(UserMarkRow, 3);
  EXPECT_EQ(UserMarkUmaban, "03");
  // The hand-over points at the card's own grids, not at copies, so the card must outlive the use
  // of these pointers.
  EXPECT_EQ(UserMarkGrids[0], &card_.stgUmaList);
  EXPECT_EQ(UserMarkGrids[5], &card_.stgTanfuku);
  EXPECT_EQ(UserMarkNoSave, "");
  EXPECT_EQ(CardSelPostTime, card_.lbl_h_time);
}

TEST_F(CardInteractionTest, UserMarkSwitchFillsTheTableFromTheGrid) {
  Load();
  // The mark is put into the grid only, so finding it in RaceCardValues afterwards proves that the
  // switch copied it there.
  card_.stgUmaList.SetCell(kRcUsMark, 2, "○"_sj);
  MarkSwitchResetsGrids = true;
  EXPECT_TRUE(ApplyMarkSwitch(card_, true));
  EXPECT_EQ(RaceCardValues[1][1], "○"_sj);
  // The user's marks hold ○ but no ◎, so there are no tickets and the list keeps its six rows.
  EXPECT_EQ(card_.stgUmaren.row_count(), 6);
  // A card with no race loaded has nothing to switch, and the call reports that with false.
  RaceCard empty;
  EXPECT_FALSE(ApplyMarkSwitch(empty, true));
}

}  // namespace
}  // namespace kelto
