// The bet panel: the ticket rules over the card's marks, the odds of each ticket, the hit marks and the
// captions once the payouts are stored.
#include "racecard/bet_panel.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/text/sj.h"
#include "tests/racecard/odds_fixture.h"
#include "tests/racecard/race_card_fixture.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using card_test::OddsRecord;
using card_test::PayoutRecord;

// A runner grid of `n` horses numbered 01.. with marks in `mark_col`.
void PutMarks(Grid& g, int n, int mark_col, const std::map<int, std::string>& marks) {
  // One row more than the horses: row 0 is the heading, so horse number r always sits in row r.
  g.SetSize(kRunnerGridColumns, n + 1);
  for (int r = 1; r <= n; ++r) {
    g.SetCell(kRcUmaban, r, test::Digits(r, 2));
    const auto it = marks.find(r);
    // Marks are stored with a space on each side and unmarked horses as an empty cell, so the
    // tickets expected below come out only if the rules look past the padding.
    g.SetCell(mark_col, r, it == marks.end() ? std::string() : " " + it->second + " ");
  }
}

// Every ticket holds the ◎ horse. Quinellas pair it with each other marked horse, lower number
// first; exactas list the same pairs with ◎ first, then again with ◎ second. A trio also needs ○
// or ▲ and one more marked horse.
TEST(BetTickets, FollowTheMarksOfTheChosenColumn) {
  const std::string hon = "◎"_sj, tai = "○"_sj, tan = "▲"_sj, ren = "△"_sj, hoshi = "☆"_sj;
  struct Case {
    const char* name;
    int mark_col;
    std::map<int, std::string> marks;
    std::string quinella, exacta, trio;
  };
  // Expected strings are tickets run together, two digits a horse. In the first case the trios
  // 010307, 030712 and 010312 are ◎○▲, ◎○△ and ◎▲△: the order follows the marks, while the numbers
  // inside a ticket ascend. In the second case 030512 is absent, since ☆ and △ make no trio
  // without ○ or ▲.
  const Case cases[] = {
      {"program's marks", kRcPcMark, {{3, hon}, {7, tai}, {1, tan}, {12, ren}},
       "010303070312", "030103070312" "010307031203", "010307030712010312"},
      {"user's marks: first and third, no second", kRcUsMark, {{3, hon}, {1, tan}, {12, ren}, {5, hoshi}},
       "010303050312", "030103050312" "010305031203", "010305010312"},
      {"the first mark alone", kRcUsMark, {{3, hon}}, "", "", ""},
      {"no first mark", kRcPcMark, {{3, tai}, {1, tan}, {12, ren}}, "", "", ""},
      {"first and second marks only", kRcPcMark, {{10, hon}, {2, tai}}, "0210", "1002" "0210", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid g;
    PutMarks(g, 12, c.mark_col, c.marks);
    EXPECT_EQ(QuinellaTickets(g, c.mark_col, 12), c.quinella);
    EXPECT_EQ(ExactaTickets(g, c.mark_col, 12), c.exacta);
    EXPECT_EQ(TrioTickets(g, c.mark_col, 12), c.trio);
  }
}

TEST(BetTickets, OddsTextOfSixDigits) {
  // The last digit is the tenths, and leading zeros go except one before the point. All zeros is a
  // value, 0.0, while empty, blank or dashed text gives "--.-".
  const std::pair<const char*, const char*> cases[] = {
      {"000123", "12.3"}, {"000000", "0.0"}, {"123456", "12345.6"}, {"", "--.-"}, {"      ", "--.-"}, {"----", "--.-"}};
  for (const auto& [digits, text] : cases) EXPECT_EQ(TicketOddsText(digits), text) << digits;
  EXPECT_EQ(SortedTrioText("12", "03", "07"), "030712");
}

class BetPanelTest : public card_test::RaceCardStoreTest {
 protected:
  void SetUp() override {
    RaceCardStoreTest::SetUp();
    PutMarks(card_.stgUmaList, 12, kRcPcMark, {{3, "◎"_sj}, {7, "○"_sj}, {1, "▲"_sj}, {12, "△"_sj}});
    // Set by hand because these tests fill the grid directly and load no race.
    card_.runner_count = 12;
    // 03-07 gets no item on purpose: it must show "--.-", while the stored zeros of 03-12 show
    // "0.0".
    OddsRecord(2, "4", "05281530").Item(0, "0103", "000123").Item(1, "0312", "000000").Store();
    OddsRecord(4, "4", "05281530").Item(0, "0301", "000456").Store();
    OddsRecord(5, "4", "05281530").Item(0, "010307", "001234").Store();
  }

  RaceCard card_;
  const CardRaceKey key_{"2023", "0528", "05", "11"};
};

TEST_F(BetPanelTest, TicketsShowTheirOddsAndNoHitBeforeThePayouts) {
  FillBetPanel(card_, key_);
  // The heading and three tickets.
  EXPECT_EQ(card_.stgUmaren.row_count(), 4);
  EXPECT_EQ(card_.stgRenfuku.row_count(), 4);
  const std::vector<std::vector<std::string>> quinella = {
      {"01－03"_sj, "12.3", ""}, {"03－07"_sj, "--.-", ""}, {"03－12"_sj, "0.0", ""}};
  for (int r = 1; r <= 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(card_.stgUmaren.Cell(c, r), quinella[r - 1][c]) << c << "," << r;
  // The exactas are split over two grids: ◎ to win in stgUmatan1, ◎ to come second in stgUmatan2.
  EXPECT_EQ(card_.stgUmatan1.Cell(0, 1), "03→01"_sj);
  EXPECT_EQ(card_.stgUmatan1.Cell(1, 1), "45.6");
  EXPECT_EQ(card_.stgUmatan2.Cell(0, 3), "12→03"_sj);
  EXPECT_EQ(card_.stgRenfuku.Cell(0, 1), "010307");
  EXPECT_EQ(card_.stgRenfuku.Cell(1, 1), "123.4");
  EXPECT_EQ(card_.lbl_Umaren, "馬連"_sj);
  EXPECT_EQ(card_.lbl_Umatan1, "馬単１着付け"_sj);
  // Without a stored payout the answer is empty, which is distinct from "FALSE" for a losing
  // ticket.
  EXPECT_EQ(IsQuinellaHit("2023", "0528", "05", "11", "0307"), "");
}

TEST_F(BetPanelTest, PayoutsMarkEachTicketAndTheCaptions) {
  // The exacta's dead heat sits in the fourth slot.
  PayoutRecord().Quinella(0, "0307").Exacta(0, "0709").Exacta(3, "0312").Trio(0, "020304").Store();
  FillBetPanel(card_, key_);
  EXPECT_EQ(card_.stgUmaren.Cell(2, 1), "×"_sj);
  EXPECT_EQ(card_.stgUmaren.Cell(2, 2), "○"_sj);
  // 03→12 hits through the fourth slot, but 12→03 in the same row of the other grid misses,
  // because an exacta counts the order.
  EXPECT_EQ(card_.stgUmatan1.Cell(2, 3), "○"_sj);
  EXPECT_EQ(card_.stgUmatan2.Cell(2, 3), "×"_sj);
  // One hit in a list is enough for the hit caption, even with losing tickets beside it.
  EXPECT_EQ(card_.lbl_Umaren, "馬連<的中>"_sj);
  EXPECT_EQ(card_.lbl_Umatan1, "馬単１着付け<的中>"_sj);
  EXPECT_EQ(card_.lbl_Umatan2, "馬単２着付け<ﾊｽﾞﾚ>"_sj);
  EXPECT_EQ(card_.lbl_Renfuku, "３連複<ﾊｽﾞﾚ>"_sj);
  EXPECT_EQ(IsExactaHit("2023", "0528", "05", "11", "0312"), "TRUE");
  EXPECT_EQ(IsTrioHit("2023", "0528", "05", "11", "010307"), "FALSE");

  // The user's marks hold no ◎: every list empties, the captions are plain again.
  card_.bets_from_user_marks = true;
  FillBetPanel(card_, key_);
  // Lists without tickets keep a fixed number of blank rows instead of shrinking to the heading.
  EXPECT_EQ(card_.stgUmaren.row_count(), 6);
  EXPECT_EQ(card_.stgRenfuku.row_count(), 5);
  EXPECT_EQ(card_.stgUmaren.Cell(0, 1), "");
  EXPECT_EQ(card_.lbl_Umaren, "馬連"_sj);
  EXPECT_EQ(card_.lbl_Renfuku, "３連複"_sj);
}

}  // namespace
}  // namespace kelto
