// The odds page of a loaded card: the six views with their hit markers and captions, the description of a
// selected cell, and the two refresh buttons' logic with the data control's real-time odds.
#include "racecard/odds_page.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "acquire/settings_file.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "platform/text/width.h"
#include "racecard/odds_refresh.h"
#include "racecard/pedigree_page.h"
#include "racecard/training_videos.h"
#include "store/window_handover.h"
#include "tests/common/test_files.h"
#include "tests/racecard/odds_fixture.h"
#include "tests/racecard/race_card_fixture.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using card_test::CardRace;
using card_test::OddsRecord;
using card_test::PayoutRecord;

// Table-driven checks of the text helpers, which need neither a store nor a loaded card. The last
// digit of an odds field is the tenth, so "000123" reads 12.3 and "0012" reads 1.2; zeros,
// asterisks, dashes and blanks all read as empty text.
TEST(OddsTexts, DigitsAndStateCaptions) {
  const std::pair<const char*, const char*> digits[] = {{"000123", "12.3"}, {"0012", "1.2"}, {"000000", ""},
                                                        {"****", ""},       {"------", ""},  {"  ", ""}};
  for (const auto& [in, out] : digits) EXPECT_EQ(OddsDigitsText(in), out) << in;
  // Only state "1" shows the announcement time: 06050930 becomes " 6/05  9:30", where month and
  // hour lose their leading zero to a blank and the day keeps its own. The other states give a
  // fixed caption and ignore the time passed in.
  const std::pair<const char*, std::string> captions[] = {
      {"1", " 6/05  9:30"},         {"3", "<最終オッズ>"_sj},  {"4", "<確定オッズ>"_sj}, {"5", "<確定オッズ>"_sj},
      {"2", "<前日売最終オッズ>"_sj}, {"9", "<レース中止>"_sj}, {"", "[情報未取得]"_sj}};
  for (const auto& [kubun, caption] : captions) EXPECT_EQ(OddsStateCaption(kubun, "06050930"), caption) << kubun;
  struct Rule {
    const char *odds_kubun, *ra_kubun, *jyo;
    bool enabled;
  };
  // The first row is the enabled base case and the later rows change one field of it, so a failure
  // points at that field. The row with "A" and "44" is the exception, as it changes race state and
  // course together.
  const Rule rules[] = {{"1", "2", "05", true},  {"", "2", "05", true},   {"3", "2", "05", false},
                        {"1", "7", "05", false}, {"1", "9", "05", false}, {"1", "1", "05", false},
                        {"1", "A", "44", false}, {"1", "2", "10", true}};
  for (const Rule& r : rules)
    EXPECT_EQ(OddsGetEnabledForView(r.odds_kubun, r.ra_kubun, r.jyo), r.enabled)
        << r.odds_kubun << " " << r.ra_kubun << " " << r.jyo;
  // The numbers may come unpadded, blank-padded or out of order: 12, 3 and 7 are sorted as numbers
  // and padded to two digits each, giving the key form the odds and payout records use.
  EXPECT_EQ(SortedTrioKey("12", " 3", "7"), "030712");
  // Each name has to travel with its number through the sort: 7 is passed first with "C" and ends
  // up last, still with "C".
  EXPECT_EQ(TrioCombinationText(7, 1, 3, "C", "A", "B"), "1番A－3番B－7番C"_sj);
}

// Shared steps for the odds page tests. A test stores its odds and payout records first and then
// calls Load, because the first view is filled while the tab is set up.
class OddsPageTest : public card_test::RaceCardStoreTest {
 protected:
  // Stores the race and its runners, loads the card and fills the odds tab, in that order. It
  // returns void because ASSERT_TRUE leaves the function with a plain return. It can be called
  // again on the same card to show another race.
  void Load(RaceCard& card, const CardRace& race, int n, bool with_history = true) {
    StoreFullRace(race, n, with_history);
    SilentProgress progress;
    ASSERT_TRUE(LoadRace(card, {race.year, race.month_day, race.jyo, race.race}, progress, nullptr).completed);
    InitOddsTab(card);
  }
  // Headings of the odds matrices and the cell descriptions carry the half-width name, while the
  // axis list and the win/place grid keep the name as stored.
  static std::string Name(int i) { return ToHalfWidth(card_test::HorseName(i)); }
  // Counts the "*" markers over the whole marker grid, headings included, so a marker left in an
  // unexpected cell changes the count as well.
  static int Hits(const Grid& g) {
    int hits = 0;
    for (int r = 0; r < g.row_count(); ++r)
      for (int c = 0; c < g.col_count(); ++c) hits += g.Cell(c, r) == "*";
    return hits;
  }
};

TEST_F(OddsPageTest, WinPlaceAndBracketViewMarksTheWinnersAndReadsTheAnnouncement) {
  // Horse 2 gets a low of zeros, to show one missing end of a range, and horse 3 gets no place
  // item at all, which must leave its cell empty rather than starred.
  OddsRecord(1, "1", "05281530")
      .Place(1, "0012", "0030")
      .Place(2, "0000", "0025")
      .Bracket(0, "11", "00150")
      .Bracket(1, "12", "00520")
      .Store();
  PayoutRecord().Win(0, "03").Place(0, "03").Place(1, "01").Place(2, "07").Bracket(0, "12").Store();
  RaceCard card;
  Load(card, CardRace(), 12);

  EXPECT_EQ(card.odds.OddsKind, "単複"_sj);
  ASSERT_EQ(card.odds.cboTarget.size(), 12u);
  EXPECT_EQ(card.odds.cboTarget[2], "03番："_sj + card_test::HorseName(3));
  const Grid& t = card.stgTanfuku;
  ASSERT_EQ(t.row_count(), 13);
  EXPECT_EQ(t.Cell(4, 0), "馬名"_sj);
  EXPECT_EQ(t.Cell(4, 3), card_test::HorseName(3));
  // The win odds shown here agree with the runner grid; the O1 record of this test carries place
  // and bracket items only.
  EXPECT_EQ(t.Cell(11, 1), card.stgUmaList.Cell(kRcOdds, 1));
  EXPECT_EQ(t.Cell(10, 1), card.stgUmaList.Cell(kRcBodyWeight, 1) + "(" +
                               PadLeft(card.stgUmaList.Cell(kRcWeightChange, 1), 3) + ")");
  EXPECT_EQ(t.Cell(12, 1), "  1.2～  3.0"_sj);
  EXPECT_EQ(t.Cell(12, 2), "  ***～  2.5"_sj);
  EXPECT_EQ(t.Cell(12, 3), "");
  // Winner 3, places 3, 1 and 7: their cells are filled.
  EXPECT_EQ(TanfukuCellStyle(card, t, 11, 3).background, kOddsHitColor);
  EXPECT_NE(TanfukuCellStyle(card, t, 11, 1).background, kOddsHitColor);
  for (int row : {1, 3, 7}) EXPECT_EQ(TanfukuCellStyle(card, t, 12, row).background, kOddsHitColor) << row;
  // One win marker plus three place markers. Horse 3 counts twice, since win and place are marked
  // in separate columns.
  EXPECT_EQ(Hits(card.stg_Kumi), 4);

  const Grid& w = card.stgWakuren;
  // Bracket 1 holds horses 1 and 2, so the pair 1-1 can be bet on and its diagonal cell shows
  // odds: "00150" reads 15.0. A diagonal cell without odds shows "****", any other cell without
  // odds stays empty.
  EXPECT_EQ(w.Cell(1, 1), "15.0");
  EXPECT_EQ(w.Cell(2, 1), "52.0");
  EXPECT_EQ(w.Cell(1, 2), "52.0");
  EXPECT_EQ(w.Cell(2, 2), "****");
  EXPECT_EQ(w.Cell(3, 4), "");
  EXPECT_EQ(WakurenCellStyle(card, w, 2, 1).background, kOddsHitColor);
  EXPECT_EQ(WakurenCellStyle(card, w, 1, 2).background, kOddsHitColor);
  // The single winning pair 1-2 is marked in both mirrored cells, hence two.
  EXPECT_EQ(Hits(card.stg_Kumi2), 2);
  EXPECT_EQ(card.odds.stxtOddsDate, " 5/28 15:30");
  EXPECT_TRUE(card.odds.odds_get_enabled);

  // Final odds, or the update mode "禁止", leave "オッズ更新" off.
  UpdateMode = "禁止"_sj;
  // Showing the view again is what re-evaluates the button; changing UpdateMode alone does not
  // touch the card.
  ShowWinPlaceBracketOdds(card);
  EXPECT_FALSE(card.odds.odds_get_enabled);
  // The usual mode is restored before the final odds are stored, so that the odds state "4" is the
  // only thing left that can switch the button off.
  UpdateMode = "通常"_sj;
  OddsRecord(1, "4", "05281600").Store();
  ShowWinPlaceBracketOdds(card);
  EXPECT_FALSE(card.odds.odds_get_enabled);
  EXPECT_EQ(card.odds.stxtOddsDate, "<確定オッズ>"_sj);
}

TEST_F(OddsPageTest, PairMatricesWithTheirHitsAndDescriptions) {
  OddsRecord(2, "3", "05281530").Item(0, "0103", "000123").Item(1, "0102", "000000").Store();
  // A wide item holds low and high odds in one string of five digits each: "00150" and "00210"
  // read 15.0 and 21.0.
  OddsRecord(3, "3", "05281530").Item(0, "0102", "0015000210").Store();
  OddsRecord(4, "3", "05281530").Item(0, "0301", "000456").Store();
  // The exacta and the wide hit sit in later slots (index 3 and 6) with the earlier ones left
  // unwritten. The markers appear only if the payout slots are read on past the empty ones.
  PayoutRecord().Quinella(0, "0103").Exacta(3, "0301").Wide(6, "0102").Store();
  RaceCard card;
  Load(card, CardRace(), 12);

  SelectOddsKind(card, kOddsKindQuinella);
  // The matrix views share this one grid, so the reference stays valid and shows the new contents
  // after each SelectOddsKind below.
  const Grid& g = card.stgOddsList;
  ASSERT_EQ(g.row_count(), 13);
  EXPECT_EQ(g.Cell(0, 0), "(相手＼軸)"_sj);
  EXPECT_EQ(g.Cell(0, 1), " 1:" + Name(1));
  EXPECT_EQ(g.Cell(1, 0), " 1番"_sj);
  // A quinella has no order: the one stored key "0103" fills column 3, row 1 and its mirror image,
  // and both are marked as hits.
  EXPECT_EQ(g.Cell(3, 1), "12.3");
  EXPECT_EQ(g.Cell(1, 3), "12.3");
  EXPECT_EQ(g.Cell(2, 1), "");  // zeros are no odds
  EXPECT_EQ(g.Cell(1, 1), "****");
  EXPECT_EQ(OddsListCellStyle(card, g, 3, 1).background, kOddsHitColor);
  EXPECT_EQ(OddsListCellStyle(card, g, 1, 3).background, kOddsHitColor);
  EXPECT_EQ(Hits(card.stg_Kumi), 2);
  EXPECT_EQ(card.odds.stxtOddsDate, "<最終オッズ>"_sj);
  EXPECT_FALSE(card.odds.odds_get_enabled);
  DescribeOddsCell(card, 3, 1);
  EXPECT_EQ(card.odds.stxtKumi, "1番"_sj + Name(1) + "－3番"_sj + Name(3) + "： 12.3倍"_sj);
  // Horses 1 and 2 have a record item of zeros, so the pair is named but dashes stand in for the
  // odds. A cell on the diagonal is no pair and clears the text.
  DescribeOddsCell(card, 2, 1);
  EXPECT_EQ(card.odds.stxtKumi, "1番"_sj + Name(1) + "－2番"_sj + Name(2) + "： ----"_sj);
  DescribeOddsCell(card, 2, 2);
  EXPECT_EQ(card.odds.stxtKumi, "");

  SelectOddsKind(card, kOddsKindWide);
  EXPECT_EQ(g.Cell(2, 1), "  15.0-  21.0");
  EXPECT_EQ(g.Cell(1, 2), "  15.0-  21.0");
  EXPECT_EQ(OddsListCellStyle(card, g, 2, 1).background, kOddsHitColor);

  SelectOddsKind(card, kOddsKindExacta);
  EXPECT_EQ(g.Cell(0, 0), "(相手＼頭)"_sj);
  // An exacta has an order, with the column as first and the row as second horse. Key "0301"
  // therefore fills column 3, row 1 only; the mirrored cell stays empty and just one marker is
  // set.
  EXPECT_EQ(g.Cell(3, 1), "45.6");  // horse 3 first, horse 1 second
  EXPECT_EQ(g.Cell(1, 3), "");
  EXPECT_EQ(OddsListCellStyle(card, g, 3, 1).background, kOddsHitColor);  // the dead heat's slot
  EXPECT_EQ(Hits(card.stg_Kumi), 1);
  DescribeOddsCell(card, 3, 1);
  EXPECT_EQ(card.odds.stxtKumi, "3番"_sj + Name(3) + "→1番"_sj + Name(1) + "： 45.6倍"_sj);
}

TEST_F(OddsPageTest, AxisViewsLeaveTheAxisOut) {
  OddsRecord(5, "1", "05281530").Item(0, "010307", "001234").Store();
  OddsRecord(6, "1", "05281530").Item(0, "030107", "0012345").Store();
  PayoutRecord().Trio(0, "010307").Trifecta(0, "030107").Store();
  RaceCard card;
  Load(card, CardRace(), 12);

  SelectOddsKind(card, kOddsKindTrio);
  // The axis is a 0-based place in the horse list, so 2 selects horse 3.
  SelectOddsAxis(card, 2);  // horse 3
  EXPECT_TRUE(card.odds.cboTarget_visible);
  const Grid& g = card.stgOddsList;
  // One heading row and the 11 horses other than the axis.
  ASSERT_EQ(g.row_count(), 12);
  // Horses above the axis number move down by one place: with axis 3, horse 4 stands at index 3
  // and horse 7 at index 6, while horses 1 and 2 keep their own index. Cell lookups, hit markers
  // and descriptions all have to apply the same shift.
  EXPECT_EQ(g.Cell(0, 3), " 4:" + Name(4));  // horse 4 comes third
  EXPECT_EQ(g.Cell(6, 1), "123.4");           // column horse 7, row horse 1
  EXPECT_EQ(g.Cell(1, 6), "123.4");
  EXPECT_EQ(g.Cell(2, 2), "****");
  EXPECT_EQ(OddsListCellStyle(card, g, 6, 1).background, kOddsHitColor);
  // The axis is horse 3 and the column horse 7, yet the trio is described in ascending order,
  // 1-3-7, because its order carries no meaning.
  DescribeOddsCell(card, 6, 1);
  EXPECT_EQ(card.odds.stxtKumi,
            "1番"_sj + Name(1) + "－3番"_sj + Name(3) + "－7番"_sj + Name(7) + "： 123.4倍"_sj);

  SelectOddsKind(card, kOddsKindTrifecta);  // a new kind starts from the first axis
  EXPECT_EQ(card.odds.cboTarget_index, 0);
  SelectOddsAxis(card, 2);
  // In the trifecta the axis comes first, the column second and the row third, so "030107" lands
  // in column 1, row 6 (horse 7 after the shift). The mirrored cell would be 3-7-1, which has no
  // odds here.
  EXPECT_EQ(g.Cell(1, 6), "1234.5");  // axis 3, column horse 1, row horse 7
  EXPECT_EQ(g.Cell(6, 1), "");
  EXPECT_EQ(OddsListCellStyle(card, g, 1, 6).background, kOddsHitColor);
  EXPECT_EQ(Hits(card.stg_Kumi), 1);
  DescribeOddsCell(card, 1, 6);
  EXPECT_EQ(card.odds.stxtKumi,
            "3番"_sj + Name(3) + "→1番"_sj + Name(1) + "→7番"_sj + Name(7) + "： 1234.5倍"_sj);
}

TEST_F(OddsPageTest, ASmallRaceAfterALargeOneKeepsNoStaleHit) {
  // The hits are placed on the highest horse numbers and on bracket 8, outside the runners of the
  // five-horse race loaded later. Horses 15 to 18 share bracket 8, so 8-8 is a diagonal cell and
  // gives one marker instead of two.
  PayoutRecord().Win(0, "17").Place(0, "17").Place(1, "18").Place(2, "16").Bracket(0, "88").Store();
  OddsRecord(1, "4", "05281530").Place(18, "0050", "0090").Store();
  RaceCard card;
  Load(card, CardRace(), 18);
  EXPECT_EQ(Hits(card.stg_Kumi), 4);
  EXPECT_EQ(Hits(card.stg_Kumi2), 1);
  EXPECT_EQ(card.stgTanfuku.Cell(12, 18), "  5.0～  9.0"_sj);

  // Race 10 has neither an odds nor a payout record, so a marker found after this load can only
  // come from the race shown before it on the same card.
  CardRace small;
  small.race = "10";
  Load(card, small, 5, /*with_history=*/false);
  EXPECT_EQ(card.stgTanfuku.row_count(), 6);
  EXPECT_EQ(card.stg_Kumi.row_count(), 6);
  EXPECT_EQ(Hits(card.stg_Kumi), 0);
  EXPECT_EQ(Hits(card.stg_Kumi2), 0);
  // The cell styles are checked besides the marker grids, since the fill colour is what the user
  // would see of a stale hit.
  for (int row = 1; row <= 5; ++row) EXPECT_NE(TanfukuCellStyle(card, card.stgTanfuku, 12, row).background, kOddsHitColor);
  EXPECT_NE(WakurenCellStyle(card, card.stgWakuren, 8, 8).background, kOddsHitColor);
  // Brackets 1 and 2 hold two horses, bracket 3 one: no odds anywhere, "****" on the diagonal.
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(card.stgWakuren.Cell(i, i), "****") << i;
  EXPECT_EQ(card.stgWakuren.Cell(2, 1), "");
  EXPECT_EQ(card.odds.stxtOddsDate, "[情報未取得]"_sj);
}

// ---- the refresh buttons -----------------------------------------------------------------------------------

class OddsRefreshTest : public OddsPageTest {
 protected:
  // The base class comes first because the link works in the test's own folder, root_. Real-time
  // files a test writes below src/ are what the link delivers.
  void SetUp() override {
    OddsPageTest::SetUp();
    const std::string app = root_.string() + "/";
    link_ = std::make_unique<LocalJVLink>(app);
    link_->SetSourceFolder(app + "src/");
    ASSERT_EQ(link_->Initialize("KELTO2TEST"), 0);
  }
  // Takes things down in reverse order of SetUp: the link goes before the store folder it works
  // in.
  void TearDown() override {
    link_.reset();
    OddsPageTest::TearDown();
  }
  // Messages are collected in messages_ instead of being shown, so a test can check that none came
  // up. The callback captures the fixture, so the result must not outlive the test.
  RealtimeFetch Fetch() {
    return RealtimeFetch{*link_, [this](const std::string& text, MessageIcon) { messages_.push_back(text); }, [] {}};
  }
  int RealtimeOpens() const { return static_cast<int>(link_->CallsNamed("OpenRealtime").size()); }

  std::unique_ptr<LocalJVLink> link_;
  std::vector<std::string> messages_;
};

TEST_F(OddsRefreshTest, NewRealtimeOddsReachTheOddsColumnThePopularityAndTheMarks) {
  RaceCard card;
  Load(card, CardRace(), 12);
  // The market turns around: horse 12 is now the favourite, horse 1 the outsider.
  OddsRecord o1(1, "1", "05281500");
  // Odds fall and popularity rises with the horse number: horse 12 gets 15 + 0 * 40 = 15, that is
  // 1.5 and rank 01, and horse 1 gets 15 + 11 * 40 = 455, that is 45.5 and rank 12.
  for (int i = 1; i <= 12; ++i) o1.Win(i, test::Digits(15 + (12 - i) * 40, 4), test::Digits(13 - i, 2));
  // The record goes to the link's source folder and not to the store, so the card can learn of it
  // only through the refresh. The file name is the request key: date, course 05 and race 11.
  test::WriteAll(root_.string() + "/src/realtime/0B30/202305280511.txt", o1.bytes());

  // Another kind than the initial one is chosen, so that a refresh falling back to the first view
  // would show.
  SelectOddsKind(card, kOddsKindQuinella);
  RealtimeFetch fetch = Fetch();
  ASSERT_TRUE(RefreshOdds(card, &fetch));
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(card.stgUmaList.Cell(kRcOdds, 12), "1.5");
  EXPECT_EQ(card.stgUmaList.Cell(kRcOdds, 1), "45.5");
  EXPECT_EQ(card.stgUmaList.Cell(kRcPopularity, 12), "01");
  EXPECT_EQ(card.stgUmaList.Cell(kRcPopularity, 1), "12");
  EXPECT_EQ(card.odds.OddsKind, "馬連"_sj);  // the kind shown stays
  EXPECT_EQ(card.stgOddsList.row_count(), 13);

  // The new marks are those a fresh load of the stored race gives.
  RaceCard fresh;
  SilentProgress progress;
  // This load reads the store alone, so equal odds and marks show that the refresh both stored the
  // new record and evaluated the race again.
  ASSERT_TRUE(LoadRace(fresh, {"2023", "0528", "05", "11"}, progress, nullptr).completed);
  for (int r = 1; r <= 12; ++r) {
    EXPECT_EQ(card.stgUmaList.Cell(kRcPcMark, r), fresh.stgUmaList.Cell(kRcPcMark, r)) << r;
    EXPECT_EQ(card.stgUmaList.Cell(kRcOdds, r), fresh.stgUmaList.Cell(kRcOdds, r)) << r;
  }
  // The win/place grid follows too, although the quinella view is the one on show.
  EXPECT_EQ(card.stgTanfuku.Cell(2, 1), TrimSpaces(card.stgUmaList.Cell(kRcPcMark, 1)));
}

TEST_F(OddsRefreshTest, PagesBesideTheRunnerGridShowTheNewMarksAndOdds) {
  RaceCard card;
  Load(card, CardRace(), 12);
  // The training video page has to be filled before the refresh, as the test is about updating a
  // page that already holds copies.
  FillTrainingVideoTab(card);
  OddsRecord o1(1, "1", "05281500");
  for (int i = 1; i <= 12; ++i) o1.Win(i, test::Digits(15 + (12 - i) * 40, 4), test::Digits(13 - i, 2));
  test::WriteAll(root_.string() + "/src/realtime/0B30/202305280511.txt", o1.bytes());
  // Makes sure the later match is not there from the start: the fixture gives horse 12 the odds
  // digits 100 + 12 * 17 = 304, not 15.
  ASSERT_NE(card.stgSubList1.Cell(12, 12), "1.5");

  RealtimeFetch fetch = Fetch();
  ASSERT_TRUE(RefreshOdds(card, &fetch));
  ASSERT_EQ(card.stgUmaList.Cell(kRcOdds, 12), "1.5");
  for (int r = 1; r <= 12; ++r) {
    SCOPED_TRACE(r);
    const std::string mark = TrimSpaces(card.stgUmaList.Cell(kRcPcMark, r));
    const std::string odds = TrimSpaces(card.stgUmaList.Cell(kRcOdds, r));
    // These two pages keep mark and odds in the same columns, 2 and 12; the training video page
    // has its odds in column 14.
    for (const Grid* page : {&card.stgSubList1, &card.stgSubList2}) {
      EXPECT_EQ(page->Cell(2, r), mark);
      EXPECT_EQ(page->Cell(12, r), odds);
    }
    EXPECT_EQ(TrimSpaces(card.stgSubList3.Cell(2, r)), mark);
    EXPECT_EQ(TrimSpaces(card.stgSubList3.Cell(14, r)), odds);
  }
}

TEST_F(OddsRefreshTest, BodyWeightsOfTheRunnerGridReachTheTrainingVideoPage) {
  RaceCard card;
  Load(card, CardRace(), 3);
  FillTrainingVideoTab(card);
  // The cells are changed in the grid itself, without store or fetch, so only the copying step is
  // tested.
  card.stgUmaList.SetCell(kRcBodyWeight, 2, "502");
  card.stgUmaList.SetCell(kRcWeightChange, 2, "+8");
  RefreshRunnerCopies(card);
  EXPECT_EQ(card.stgSubList3.Cell(15, 2), "502");
  EXPECT_EQ(card.stgSubList3.Cell(16, 2), "+8");
  EXPECT_EQ(card.stgSubList3.Cell(kRcName, 2), card.stgUmaList.Cell(kRcName, 2));  // the rest stays
}

TEST_F(OddsRefreshTest, ForbiddenUpdatesFetchNothingAndStillReevaluate) {
  RaceCard card;
  Load(card, CardRace(), 12);
  UpdateMode = "禁止"_sj;
  RealtimeFetch fetch = Fetch();
  // Success does not mean that something was fetched: with updates forbidden the refresh still
  // evaluates the stored data and returns true.
  ASSERT_TRUE(RefreshOdds(card, &fetch));
  const ResultRefresh done = RefreshForResult(card, &fetch);
  // Covers both calls above, the odds refresh and the refresh for the result.
  EXPECT_EQ(RealtimeOpens(), 0);
  EXPECT_FALSE(done.was_final);
  EXPECT_FALSE(done.fetched);
  EXPECT_TRUE(done.result_pending);  // the stored race has no result yet
  EXPECT_FALSE(card.stgUmaList.Cell(kRcPcMark, 1).empty());

  // With the usual mode the button asks for the result and the odds of the race.
  UpdateMode = "通常"_sj;
  const ResultRefresh fetched = RefreshForResult(card, &fetch);
  EXPECT_TRUE(fetched.fetched);
  const auto opens = link_->CallsNamed("OpenRealtime");
  // Guards the two index accesses below and leaves room for further requests after them.
  ASSERT_GE(opens.size(), 2u);
  // The result is requested before the odds, and with the date alone; the odds request names the
  // single race.
  EXPECT_EQ(opens[0].args, "0B12 20230528");
  EXPECT_EQ(opens[1].args, "0B30 202305280511");
}

TEST_F(OddsRefreshTest, AFinalResultOpensTheResultWindowWithoutFetching) {
  CardRace race;
  // State "7" makes the stored race final, which RefreshForResult reports as was_final.
  race.data_kubun = "7";
  RaceCard card;
  Load(card, race, 6);
  RealtimeFetch fetch = Fetch();
  const ResultRefresh done = RefreshForResult(card, &fetch);
  EXPECT_TRUE(done.was_final);
  EXPECT_TRUE(done.regular_font);
  EXPECT_TRUE(done.open_result_window);
  EXPECT_EQ(RealtimeOpens(), 0);
  // The result window takes its race from these shared variables, so they must be set by the time
  // the call returns.
  EXPECT_EQ(ResultOpenKind, "通常"_sj);
  EXPECT_EQ(CardSelDate, "20230528");
  EXPECT_EQ(CardSelRaceText, card.lbl_RaceNum);

  // Refreshing the odds of a final race re-evaluates it without a fetch and leaves "オッズ更新" off.
  ASSERT_TRUE(RefreshOdds(card, &fetch));
  EXPECT_EQ(RealtimeOpens(), 0);
  EXPECT_FALSE(card.odds.odds_get_enabled);
}

}  // namespace
}  // namespace kelto
