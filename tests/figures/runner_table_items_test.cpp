#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "figures/past_run_result.h"
#include "figures/runner_table.h"

namespace kelto {
namespace {

class RunnerTableItemsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRunnerTables(); }
  void TearDown() override { ResetRunnerTables(); }
};

TEST_F(RunnerTableItemsTest, EveryItemHasItsOwnColumn) {
  const int expected[33] = {17, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 21,
                            22, 23, 24, 26, 27, 28, 29, 31, 32, 33, 34, 35, 36, 37, 38, 39};
  std::set<int> columns;
  for (int item = 0; item < 33; ++item) {
    EXPECT_EQ(RunnerTableColumnOfItem(item), expected[item]) << "item " << item;
    columns.insert(RunnerTableColumnOfItem(item));
  }
  EXPECT_EQ(columns.size(), 33u);
  for (int column : {0, 1, 18, 19, 20, 25, 30}) EXPECT_EQ(columns.count(column), 0u) << column;
  EXPECT_EQ(RunnerTableColumnOfItem(-1), -1);
  EXPECT_EQ(RunnerTableColumnOfItem(33), -1);
}

TEST_F(RunnerTableItemsTest, RowItemsGoTrimmedIntoTheEntryOfTheNamedSet) {
  InitRaceCardArrays("frRcSel", 2);
  InitRaceCardArrays("frmMain", 2);
  std::vector<std::string> items = SplitPastRunRow(
      JoinPastRunRow({"92  ****", "104", "97", "97", "94", "5.6", "363", "104", "98", "95", "98", "104",
                      "100  94   ", "98", "96", "0", "104 -150100 ", "104", "104", "1", "160018001667", "*",
                      "7   7   2   14  87  90  ", "48200048448033", "summary ", " near", "338338", "6128_57",
                      "tops", "****", "2.33@3@2.75@4", "01001     012341", "**   lists  "}));
  ASSERT_EQ(items.size(), 33u);
  StorePastRunItems("frRcSel", 1, items);
  EXPECT_EQ(OtherCardValues[17][1], "92  ****");
  EXPECT_EQ(OtherCardValues[2][1], "104");
  EXPECT_EQ(OtherCardValues[13][1], "100  94");
  EXPECT_EQ(OtherCardValues[16][1], "0");
  EXPECT_EQ(OtherCardValues[21][1], "104 -150100");
  EXPECT_EQ(OtherCardValues[26][1], "160018001667");
  EXPECT_EQ(OtherCardValues[31][1], "summary");
  EXPECT_EQ(OtherCardValues[32][1], "near");
  EXPECT_EQ(OtherCardValues[39][1], "**   lists");
  for (int column : {0, 1, 18, 19, 20, 25, 30}) EXPECT_EQ(OtherCardValues[column][1], "") << column;
  EXPECT_EQ(OtherCardValues[2][0], "");
  EXPECT_EQ(RaceCardValues[2][1], "");  // set A untouched

  StorePastRunItems("frRcSel", 2, items);  // beyond the entries: nothing
  StorePastRunItems("frRcSel", -1, items);
  EXPECT_EQ(OtherCardValues[2].size(), 2u);

  // Taken over entry after entry: the caller gets back what the entry held, and each entry its own items.
  std::vector<std::string> taken = items;
  TakePastRunItems("frRcSel", 1, taken);
  EXPECT_EQ(OtherCardValues[17][1], "92  ****");
  EXPECT_EQ(taken[1], "104");  // the entry's earlier text
  taken.assign(33, " 7 ");
  TakePastRunItems("frRcSel", 0, taken);
  EXPECT_EQ(OtherCardValues[2][0], "7");
  EXPECT_EQ(OtherCardValues[2][1], "104");
}


TEST_F(RunnerTableItemsTest, ItemsAreTrimmedOfEveryBlankAtBothEndsAndASmallerSetHoldsNoOldText) {
  // Random texts of long blank runs, tabs, control bytes and letters: each lands as a plain trim of the bytes
  // up to 0x20 would leave it.
  const char pieces[] = {' ', ' ', ' ', ' ', '\t', '\r', '\x01', 'a', '7', '\x81', '\x40', ' '};
  unsigned seed = 11;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
  InitRaceCardArrays("frRcSel", 3);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> items(33);
    for (std::string& item : items) {
      const unsigned length = next() % 40;
      for (unsigned k = 0; k < length; ++k) item.push_back(pieces[next() % sizeof pieces]);
    }
    const std::vector<std::string> given = items;
    const int entry = static_cast<int>(next() % 3);
    TakePastRunItems("frRcSel", entry, items);
    for (int item = 0; item < 33; ++item) {
      const std::string& text = given[static_cast<std::size_t>(item)];
      std::size_t begin = 0, end = text.size();
      while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20) ++begin;
      while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20) --end;
      ASSERT_EQ(OtherCardValues[RunnerTableColumnOfItem(item)][entry], text.substr(begin, end - begin)) << round;
    }
  }
  // Sized again, smaller and larger: every text is empty.
  InitRaceCardArrays("frRcSel", 2);
  InitRaceCardArrays("frRcSel", 3);
  for (const auto& column : OtherCardValues) {
    ASSERT_EQ(column.size(), 3u);
    for (const std::string& text : column) EXPECT_EQ(text, "");
  }
}
// Race after race of random rows (texts longer, shorter or as long as the entry's last ones, blanks at either
// end, fewer or more items than a row has, ends past the row or before the item's start), stored into set B sized with the row columns left for the rows and
// into set A cleared first: both hold the same texts, and the items missing from a short row leave their
// columns empty.
TEST_F(RunnerTableItemsTest, RowColumnsLeftForTheRowsHoldWhatClearedOnesHold) {
  const char pieces[] = {' ', ' ', '\t', 'a', '7', '-', '*', '\x81', '\x40', '_'};
  unsigned seed = 23;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
  const RunnerTableSet left = SelectRunnerTableSet("frRcSel");
  const RunnerTableSet cleared = SelectRunnerTableSet("frmMain");
  for (int race = 0; race < 200; ++race) {
    const int entries = static_cast<int>(next() % 18) + 1;
    InitRaceCardArrays("frRcSel", entries, RowColumns::kLeftForTheRows);
    InitRaceCardArrays("frmMain", entries);
    for (int entry = 0; entry < entries; ++entry) {
      const std::size_t count = next() % 4 == 0 ? 28 + next() % 8 : 33;
      std::vector<std::string> items(count);
      std::string row;
      std::vector<std::size_t> ends;
      for (std::string& item : items) {
        const unsigned length = next() % 3 == 0 ? next() % 90 : next() % 6;
        for (unsigned k = 0; k < length; ++k) item.push_back(pieces[next() % sizeof pieces]);
        row += item;
        ends.push_back(row.size());
      }
      // Now and then ends that do not follow the row: one past its end, one before the end before it.
      if (next() % 5 == 0) ends[next() % count] = row.size() + next() % 3;
      if (next() % 5 == 0) ends[next() % count] = next() % (row.size() + 1);
      if (next() % 2 == 0) {
        StorePastRunRow(left, entry, row, ends);
        StorePastRunRow(cleared, entry, row, ends);
        // Each item is the row's bytes from the end before it (or 0) to its own end, cut to the row.
        std::size_t from = 0;
        for (std::size_t item = 0; item < 33; ++item) {
          const std::size_t end = item < count ? std::max(from, std::min(ends[item], row.size())) : from;
          std::string text = row.substr(from, end - from);
          from = end;
          while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.pop_back();
          while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.erase(0, 1);
          ASSERT_EQ(OtherCardValues[RunnerTableColumnOfItem(static_cast<int>(item))][entry], text) << race;
        }
      } else {
        std::vector<std::string> copy = items;
        TakePastRunItems("frRcSel", entry, items);
        TakePastRunItems("frmMain", entry, copy);
      }
    }
    for (int column = 0; column < kRunnerTableColumns; ++column) {
      ASSERT_EQ(OtherCardValues[column].size(), static_cast<std::size_t>(entries));
      for (int entry = 0; entry < entries; ++entry)
        ASSERT_EQ(OtherCardValues[column][entry], RaceCardValues[column][entry])
            << "race " << race << " column " << column << " entry " << entry;
    }
  }
}
}  // namespace
}  // namespace kelto
