// The user's marks: which marks a runner may take, what the dialog shows, and the one stored change a mark
// makes to the runner's SE line.
#include "racecard/user_marks.h"

#include <gtest/gtest.h>

#include "platform/text/sj.h"
#include "racecard/card_interaction.h"
#include "store/store_paths.h"
#include "store/window_handover.h"
#include "tests/common/test_files.h"
#include "tests/racecard/race_card_fixture.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using card_test::CardRace;

class UserMarksTest : public card_test::RaceCardStoreTest {
 protected:
  void SetUp() override {
    RaceCardStoreTest::SetUp();
    ResetWindowHandover();
    CardRace other;  // race 10 of the same day, same horse numbers and names
    other.race = "10";
    StoreFullRace(other, 6, /*with_history=*/false);
    StoreFullRace(CardRace(), 6, /*with_history=*/false);
    SilentProgress progress;
    ASSERT_TRUE(LoadRace(card_, {"2023", "0528", "05", "11"}, progress, nullptr).completed);
  }
  void TearDown() override {
    ResetWindowHandover();
    RaceCardStoreTest::TearDown();
  }
  // Opens the dialog on a runner as a double-click in the US column does.
  UserMarkDialogState Open(int row, const std::string& caption = "") {
    const std::string name = PrepareRunnerDoubleClick(card_, kRcUsMark, row,
                                                      caption.empty() ? RaceCardCaption(card_) : caption, {});
    EXPECT_EQ(name, kUserMarkFormName);
    return OpenUserMarkDialog();
  }
  static std::string DayFile() { return test::ReadAll(SeFilePath("2023", "0528", "05")); }

  RaceCard card_;
};

TEST(UserMarkRules, MarkIndexAndTakenMarks) {
  EXPECT_EQ(MarkIndex("◎"_sj), 1);
  EXPECT_EQ(MarkIndex("注"_sj), 7);
  EXPECT_EQ(MarkIndex(""), 0);
  EXPECT_EQ(MarkIndex("◇"_sj), 0);
  Grid g(5, 5);
  g.SetCell(kRcUsMark, 1, "◎"_sj);
  g.SetCell(kRcUsMark, 2, " △ "_sj);
  g.SetCell(kRcUsMark, 3, "▲"_sj);
  g.SetCell(kRcUsMark, 0, "○"_sj);  // the header is no runner
  EXPECT_EQ(TakenMarks(g, ""), "1011000");
  EXPECT_EQ(TakenMarks(g, "◎"_sj), "0011000");  // the runner with ◎ may keep it
  EXPECT_EQ(TakenMarks(g, "△"_sj), "1011000");  // △ is never exclusive
}

TEST_F(UserMarksTest, DoubleMarkChangesOnlyItsTwoBytesAndIsGreyedForTheOthers) {
  const std::string before = DayFile();
  UserMarkDialogState dialog = Open(3);
  EXPECT_EQ(dialog.lbl_Unum, "03番"_sj);
  EXPECT_EQ(dialog.lbl_Uname, card_test::HorseName(3));
  EXPECT_EQ(dialog.selected, 8);
  EXPECT_EQ(dialog.lbltoku, "");
  EXPECT_EQ(dialog.top, 120);
  ASSERT_TRUE(EnterUserMark(dialog, 1));

  const std::string after = DayFile();
  ASSERT_EQ(after.size(), before.size());
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < after.size(); ++i)
    if (after[i] != before[i]) changed.push_back(i);
  // Race 11's lines follow race 10's six: horse 3 of race 11 is line 9 of the file.
  const std::size_t line_start = 8 * 566;
  ASSERT_FALSE(changed.empty());
  for (std::size_t i : changed) EXPECT_TRUE(i == line_start + 562 || i == line_start + 563) << i;
  EXPECT_EQ(after.substr(line_start + 562, 2), "\x81\x9D");
  EXPECT_EQ(card_.stgUmaList.Cell(kRcUsMark, 3), "◎"_sj);

  // ◎ is greyed for another runner, not for the one that has it.
  EXPECT_FALSE(Open(4).radio_enabled[0]);
  EXPECT_TRUE(Open(4).radio_enabled[1]);
  const UserMarkDialogState again = Open(3);
  EXPECT_TRUE(again.radio_enabled[0]);
  EXPECT_EQ(again.selected, 1);

  // A reloaded card shows the stored mark; 無印 stores two blanks.
  RaceCard reloaded;
  SilentProgress progress;
  ASSERT_TRUE(LoadRace(reloaded, {"2023", "0528", "05", "11"}, progress, nullptr).completed);
  EXPECT_EQ(reloaded.stgUmaList.Cell(kRcUsMark, 3), "◎"_sj);
  ASSERT_TRUE(EnterUserMark(Open(3), 8));
  EXPECT_EQ(DayFile(), before);
}

TEST_F(UserMarksTest, MarkOnAnotherCardIsShownButNotStored) {
  const std::string before = DayFile();
  const UserMarkDialogState dialog = Open(2, "特別登録馬 - 2023.05.28 東京11R"_sj);
  EXPECT_EQ(dialog.lbltoku, "nosave");
  EXPECT_FALSE(EnterUserMark(dialog, 4));
  EXPECT_EQ(card_.stgUmaList.Cell(kRcUsMark, 2), "△"_sj);
  EXPECT_EQ(DayFile(), before);
}

TEST_F(UserMarksTest, RunnerWithoutALineStoresNothing) {
  const std::string before = DayFile();
  Open(2);
  CardSelHorseName = "ほかの馬"_sj;  // number matches, name does not
  EXPECT_FALSE(SaveUserMark("○"_sj));
  CardSelDate = "20230529";  // no file for the day
  EXPECT_FALSE(SaveUserMark("○"_sj));
  EXPECT_EQ(DayFile(), before);
}

}  // namespace
}  // namespace kelto
