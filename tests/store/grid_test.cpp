#include "platform/base/grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/grid_sort.h"

using namespace kelto;

namespace {

// A grid with a header row and one data row per key: column 0 the key, column 1 a row label, each row's
// label cell carrying a tag and a colour that must travel with it.
Grid MakeGrid(const std::vector<std::string>& keys) {
  Grid g(2, static_cast<int>(keys.size()) + 1);
  g.SetCell(0, 0, "key");
  g.SetCell(1, 0, "label");
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    g.SetCell(0, row, keys[i]);
    std::string label = "r";
    label += std::to_string(i);
    g.SetCell(1, row, label);
    g.SetTag(1, row, 100 + static_cast<int>(i));
    g.Style(1, row).background = 0x010000u * static_cast<unsigned>(i + 1);
  }
  return g;
}

std::vector<std::string> Labels(const Grid& g) {
  std::vector<std::string> out;
  for (int r = 1; r < g.row_count(); ++r) {
    out.push_back(g.Cell(1, r));
    const int i = std::stoi(g.Cell(1, r).substr(1));
    EXPECT_EQ(g.Tag(1, r), 100 + i);  // the tag moved with its row
    EXPECT_EQ(g.Style(1, r).background, 0x010000u * static_cast<unsigned>(i + 1));
  }
  EXPECT_EQ(g.Cell(0, 0), "key");  // the header row never moves
  return out;
}

using Labels_t = std::vector<std::string>;

TEST(GridSort, NumbersAndText) {
  // r0 "10", r1 "9", r2 "9.5", r3 "", r4 "abc"
  const std::vector<std::string> keys = {"10", "9", "9.5", "", "abc"};
  struct Case {
    const char* name;
    bool numeric, descending;
    Labels_t expected;
  };
  const Case cases[] = {
      {"numeric ascending", true, false, {"r3", "r4", "r1", "r2", "r0"}},   // non-numbers count 0
      {"numeric descending", true, true, {"r0", "r2", "r1", "r3", "r4"}},   // ties keep their order
      {"text ascending", false, false, {"r3", "r0", "r1", "r2", "r4"}},     // byte order
      {"text descending", false, true, {"r4", "r2", "r1", "r0", "r3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid g = MakeGrid(keys);
    if (c.descending) SortGridDescending(g, 0, c.numeric);
    else SortGridAscending(g, 0, c.numeric);
    EXPECT_EQ(Labels(g), c.expected);
  }
}

TEST(GridSort, EqualKeysKeepTheirOrderBothWays) {
  for (bool numeric : {false, true}) {
    Grid g = MakeGrid({"5", "5", "5"});
    SortGridAscending(g, 0, numeric);
    EXPECT_EQ(Labels(g), (Labels_t{"r0", "r1", "r2"}));
    SortGridDescending(g, 0, numeric);
    EXPECT_EQ(Labels(g), (Labels_t{"r0", "r1", "r2"}));
  }
  // Stability inside a longer sort: equal keys among others stay in their first order.
  Grid g = MakeGrid({"2", "1", "2", "1", "2", "3", "1"});
  SortGridDescending(g, 0, true);
  EXPECT_EQ(Labels(g), (Labels_t{"r5", "r0", "r2", "r4", "r1", "r3", "r6"}));
}

TEST(GridSort, HighBytesSortAfterAscii) {
  Grid g = MakeGrid({"\x83\x41", "Z", "a"});  // a CP932 kana (lead byte 0x83) against ASCII
  SortGridAscending(g, 0, false);
  EXPECT_EQ(Labels(g), (Labels_t{"r1", "r2", "r0"}));
}

TEST(GridSort, OneDataRowOrNoneIsLeftAlone) {
  Grid one = MakeGrid({"x"});
  SortGridAscending(one, 0, true);
  SortGridDescending(one, 0, false);
  EXPECT_EQ(Labels(one), (Labels_t{"r0"}));
  Grid header_only(2, 1);
  SortGridAscending(header_only, 0, false);
  EXPECT_EQ(header_only.row_count(), 1);
}

TEST(GridSort, TwoFixedRowsStayOnTop) {
  Grid g = MakeGrid({"head2", "3", "1", "2"});
  g.fixed_rows = 2;
  SortGridAscending(g, 0, true);
  EXPECT_EQ(g.Cell(0, 1), "head2");
  EXPECT_EQ(g.Cell(0, 2), "1");
  EXPECT_EQ(g.Cell(0, 4), "3");
}

TEST(GridCells, SizeAccessAndOutOfRange) {
  Grid g(3, 2);
  EXPECT_EQ(g.col_count(), 3);
  EXPECT_EQ(g.row_count(), 2);
  g.SetCell(2, 1, "x");
  g.SetTag(2, 1, 7);
  g.Style(2, 1).bold = true;
  g.SetSize(4, 3);  // growing keeps what fits
  EXPECT_EQ(g.Cell(2, 1), "x");
  EXPECT_EQ(g.Tag(2, 1), 7);
  EXPECT_TRUE(g.Style(2, 1).bold);
  EXPECT_EQ(g.Cell(3, 2), "");
  EXPECT_EQ(g.col_widths.size(), 4u);
  EXPECT_EQ(g.row_heights.size(), 3u);

  g.SetCell(9, 0, "ignored");
  g.SetTag(-1, 0, 5);
  g.Style(0, 9).bold = true;
  EXPECT_EQ(g.Cell(9, 0), "");
  EXPECT_EQ(g.Tag(-1, 0), 0);
  EXPECT_FALSE(g.Style(0, 9).bold);
  EXPECT_FALSE(static_cast<const Grid&>(g).Style(0, 9).bold);

  g.SetRowCount(1);
  EXPECT_EQ(g.Cell(2, 1), "");
  g.ClearCells();
  EXPECT_EQ(g.col_count(), 4);
  EXPECT_EQ(g.row_count(), 1);
}

TEST(GridCells, AddRowAppendsItsCellsFittedToTheColumns) {
  Grid g(3, 1);
  g.SetCell(0, 0, "head");
  g.row_heights[0] = 20;
  g.AddRow({"a", "b", "c"});
  g.AddRow({"x"});                       // filled with empty cells
  g.AddRow({"1", "2", "3", "4", "5"});   // cut to the columns
  ASSERT_EQ(g.row_count(), 4);
  ASSERT_EQ(g.row_heights.size(), 4u);
  EXPECT_EQ(g.row_heights[0], 20);
  EXPECT_EQ(g.row_heights[3], 0);
  EXPECT_EQ(g.Cell(0, 0), "head");
  EXPECT_EQ(g.Cell(2, 1), "c");
  EXPECT_EQ(g.Cell(0, 2), "x");
  EXPECT_EQ(g.Cell(2, 2), "");
  EXPECT_EQ(g.Cell(2, 3), "3");
  EXPECT_EQ(g.Cell(3, 3), "");
  EXPECT_EQ(g.rows()[3].cells.size(), 3u);
  EXPECT_EQ(static_cast<const Grid&>(g).Style(1, 2).bold, false);
  EXPECT_EQ(g.Tag(1, 2), 0);
  g.SetSize(3, 2);  // a later resize treats added rows as any other
  EXPECT_EQ(g.row_count(), 2);
  EXPECT_EQ(g.Cell(1, 1), "b");
}

// A long list pays for its texts alone: rows hold styles and tags only once a cell of theirs was given one,
// and every other cell reads the default style and tag 0 (also after a resize and after ClearCells).
TEST(GridCells, StylesAndTagsAreHeldOnlyByRowsThatSetOne) {
  Grid g(3, 1000);
  g.Style(1, 7).font_color = 0x123456;
  g.SetTag(2, 9, 42);
  for (int r = 0; r < g.row_count(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(g.rows()[static_cast<std::size_t>(r)].styles.empty(), r != 7);
    EXPECT_EQ(g.rows()[static_cast<std::size_t>(r)].tags.empty(), r != 9);
  }
  const Grid& c = g;
  EXPECT_EQ(c.Style(1, 7).font_color, 0x123456u);
  EXPECT_EQ(c.Style(0, 7).font_color, 0u);
  EXPECT_EQ(c.Style(1, 8).background, 0xFFFFFFu);
  EXPECT_EQ(c.Tag(2, 9), 42);
  EXPECT_EQ(c.Tag(1, 9), 0);
  EXPECT_EQ(c.Tag(2, 8), 0);

  g.SetColCount(5);  // the held ones grow with the grid, the others stay empty
  EXPECT_EQ(g.rows()[7].styles.size(), 5u);
  EXPECT_EQ(g.rows()[9].tags.size(), 5u);
  EXPECT_TRUE(g.rows()[8].styles.empty());
  g.Style(4, 7).bold = true;
  g.SetTag(4, 9, 3);
  EXPECT_TRUE(c.Style(4, 7).bold);
  EXPECT_EQ(c.Tag(4, 9), 3);

  g.ClearCells();
  EXPECT_EQ(c.Style(1, 7).font_color, 0u);
  EXPECT_FALSE(c.Style(4, 7).bold);
  EXPECT_EQ(c.Tag(2, 9), 0);
}

// Styles and tags are made for a row only when one of its cells gets one: every other cell reads the
// default, and a column dropped and added again comes back default.
TEST(GridCells, StylesAndTagsReadDefaultUntilSetAndAcrossResizes) {
  Grid g(3, 3);
  const Grid& read = g;
  EXPECT_TRUE(g.rows()[1].styles.empty());
  EXPECT_TRUE(g.rows()[1].tags.empty());
  EXPECT_EQ(read.Style(2, 1).background, CellStyle().background);
  EXPECT_EQ(read.Tag(2, 1), 0);

  g.Style(1, 1).bold = true;
  g.SetTag(1, 1, 9);
  EXPECT_TRUE(read.Style(1, 1).bold);
  EXPECT_FALSE(read.Style(2, 1).bold);
  EXPECT_FALSE(read.Style(1, 2).bold);  // another row is untouched
  EXPECT_EQ(read.Tag(1, 1), 9);
  EXPECT_EQ(read.Tag(1, 2), 0);

  g.SetColCount(5);  // a new column of a row with styles: set and read like the others
  g.Style(4, 1).font_color = 0x123456;
  g.SetTag(4, 1, 4);
  EXPECT_EQ(read.Style(4, 1).font_color, 0x123456u);
  EXPECT_TRUE(read.Style(1, 1).bold);
  EXPECT_EQ(read.Tag(4, 1), 4);
  EXPECT_EQ(read.Tag(1, 1), 9);

  g.SetColCount(1);  // dropped ...
  g.SetColCount(5);  // ... and added again: default
  EXPECT_FALSE(read.Style(1, 1).bold);
  EXPECT_EQ(read.Style(4, 1).font_color, CellStyle().font_color);
  EXPECT_EQ(read.Tag(1, 1), 0);
  EXPECT_EQ(read.Tag(4, 1), 0);

  g.Style(0, 2).bold = true;  // moves with its row in a sort
  g.SetCell(0, 1, "b");
  g.SetCell(0, 2, "a");
  SortGridAscending(g, 0, false);
  EXPECT_TRUE(read.Style(0, 1).bold);
  EXPECT_FALSE(read.Style(0, 2).bold);
}

}  // namespace
