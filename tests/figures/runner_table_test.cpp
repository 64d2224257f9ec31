/*
 * Checks how the two global runner table sets are chosen by form name, sized to an entry count and
 * blanked. InitRaceCardArrays works on the globals themselves, and SelectRunnerTableSet hands out
 * pointers to the same globals, so a test can write by one route and read back by the other. Set A
 * also carries summaries and past-run cells, for which set B's pointers are null.
 */
#include "figures/runner_table.h"

#include <gtest/gtest.h>

namespace kelto {
namespace {

// The tables are globals that outlive a test, so they are reset on both sides: a test may count on
// unsized arrays at its start and leaves none filled for the next.
class RunnerTableTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRunnerTables(); }
  void TearDown() override { ResetRunnerTables(); }
};

TEST_F(RunnerTableTest, InitForRaceCardSizesAndClearsSetAOnly) {
  // The empty name falls to set B, which is filled before set A is sized so that a stray clear
  // would show.
  InitRaceCardArrays("", 2);
  OtherCardOdds[1] = "5.6";
  InitRaceCardArrays("frmMain", 3);

  for (const auto& column : RaceCardValues) {
    ASSERT_EQ(column.size(), 3u);
    for (const auto& text : column) EXPECT_EQ(text, "");
  }
  for (const auto& keys : RaceCardRankKeys) EXPECT_EQ(keys, std::vector<std::int32_t>(3, 0));
  // Past-run cells are indexed by slot first, then by entry: five slots, each as long as the entry
  // count.
  for (const TPastRunCells* cells : {&RaceCardPastRunKeys, &RaceCardPastRunTexts, &RaceCardPastRunNotes}) {
    ASSERT_EQ(cells->size(), 5u);
    for (const auto& slot : *cells) EXPECT_EQ(slot, std::vector<std::string>(3));
  }
  EXPECT_EQ(RaceCardKettoNums.size(), 3u);
  EXPECT_EQ(RaceCardOdds.size(), 3u);
  EXPECT_EQ(RaceCardPopularity.size(), 3u);
  EXPECT_EQ(RaceCardSummaries.size(), 3u);

  // Set B keeps what it held.
  ASSERT_EQ(OtherCardOdds.size(), 2u);
  EXPECT_EQ(OtherCardOdds[1], "5.6");
  EXPECT_EQ(OtherCardValues[0].size(), 2u);
}

TEST_F(RunnerTableTest, OnlyTheExactNameSelectsSetA) {
  struct Case {
    const char* name;
    bool race_card;
  } cases[] = {{"frmMain", true}, {"FRMMAIN", false}, {"frmMain ", false}, {" frmMain", false},
               {"frRcSel", false}, {"frmShkMain", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsRaceCardForm(c.name), c.race_card);
    const RunnerTableSet set = SelectRunnerTableSet(c.name);
    EXPECT_EQ(set.values, c.race_card ? &RaceCardValues : &OtherCardValues);
    EXPECT_EQ(set.summaries != nullptr, c.race_card);
    EXPECT_EQ(set.past_run_keys != nullptr, c.race_card);
  }
  // The trailing blank sends this call to set B, so set A keeps the zero length it has had since
  // SetUp.
  InitRaceCardArrays("frmMain ", 4);
  EXPECT_EQ(OtherCardRankKeys[5].size(), 4u);
  EXPECT_TRUE(RaceCardRankKeys[5].empty());
}

TEST_F(RunnerTableTest, SmallerSizeDropsExtraEntriesAndEmptiesTheRest) {
  InitRaceCardArrays("frmMain", 4);
  const std::string filled = "01";
  // Indexes 0 and 1 survive the cut from 4 to 2 and must come back blank; the summary at index 3
  // is dropped with its entry.
  RaceCardValues[25][0] = filled;
  RaceCardRankKeys[2][1] = 77;
  RaceCardPastRunTexts[4][0] = filled;
  RaceCardSummaries[3] = filled;
  InitRaceCardArrays("frmMain", 2);
  EXPECT_EQ(RaceCardValues[25], std::vector<std::string>(2));
  EXPECT_EQ(RaceCardRankKeys[2], std::vector<std::int32_t>(2, 0));
  EXPECT_EQ(RaceCardPastRunTexts[4], std::vector<std::string>(2));
  EXPECT_EQ(RaceCardSummaries, std::vector<std::string>(2));
  EXPECT_EQ(SelectRunnerTableSet("frmMain").EntryCount(), 2);
}

// A race with fewer runners than the last, then one with more: the entries taken back are empty (nothing of
// the first race shows) and keep the room their texts had, so the set does not allocate them again.
TEST_F(RunnerTableTest, EntriesTakenBackAreEmptyAndKeepTheirRoom) {
  // 200 characters outgrow a string's usual inline buffer, so the capacity check below can tell
  // kept room from a freshly built string.
  const std::string long_text(200, 'x');
  for (const char* form : {"frmMain", "frResult"}) {
    SCOPED_TRACE(form);
    const RunnerTableSet set = SelectRunnerTableSet(form);
    // These point to the vectors, not their elements, so they stay valid through every resize.
    std::vector<std::vector<std::string>*> arrays = {set.ketto_nums, set.odds, set.popularity};
    for (auto& column : *set.values) arrays.push_back(&column);
    if (set.is_race_card) {
      arrays.push_back(set.summaries);
      for (TPastRunCells* cells : {set.past_run_keys, set.past_run_texts, set.past_run_notes})
        for (auto& slot : *cells) arrays.push_back(&slot);
    }
    InitRaceCardArrays(form, 18);
    for (auto* texts : arrays)
      for (auto& text : *texts) text = long_text;
    // Going from 0 to 12 is the hard step: plain vector resizing would have destroyed the texts,
    // and their room with them.
    for (const int n : {7, 0, 12, 18, 3, 18}) {
      SCOPED_TRACE(n);
      InitRaceCardArrays(form, n);
      EXPECT_EQ(set.EntryCount(), n);
      for (const auto* texts : arrays) {
        ASSERT_EQ(texts->size(), static_cast<std::size_t>(n));
        for (const auto& text : *texts) {
          EXPECT_EQ(text, "");
          EXPECT_GE(text.capacity(), long_text.size());
        }
      }
    }
    // The other set is none of this set's business.
    const RunnerTableSet other = SelectRunnerTableSet(set.is_race_card ? "frResult" : "frmMain");
    // Form order matters: set B is still unsized during the first pass, while set A keeps the
    // final 18 of its pass during the second.
    EXPECT_EQ(other.EntryCount(), set.is_race_card ? 0 : 18);
  }
}

TEST_F(RunnerTableTest, ZeroOrNegativeCountLeavesEmptyArrays) {
  InitRaceCardArrays("frWinF", 3);
  InitRaceCardArrays("frWinF", 0);
  EXPECT_TRUE(OtherCardValues[39].empty());
  EXPECT_TRUE(OtherCardKettoNums.empty());
  // A negative count acts as 0 and must not turn into a huge unsigned size.
  InitRaceCardArrays("frmMain", -2);
  EXPECT_TRUE(RaceCardPastRunKeys[0].empty());
  EXPECT_EQ(SelectRunnerTableSet("frmMain").EntryCount(), 0);
}

}  // namespace
}  // namespace kelto
