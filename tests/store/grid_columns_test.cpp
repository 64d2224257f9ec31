#include "store/grid_columns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kelto;

namespace {

constexpr GridColumn kColumns[] = {{"name", 120}, {"", -1}, {"age", 20}};

TEST(GridColumnsTest, SetUpListGridGivesOneHeadingRowOverTheDataRows) {
  Grid g;
  g.row_heights = {0};
  SetUpListGrid(g, kColumns, {.row_height = 15, .font_name = "font", .font_pixels = 13, .data_rows = 5});
  EXPECT_EQ(g.col_count(), 3);
  EXPECT_EQ(g.row_count(), 6);
  EXPECT_EQ(g.fixed_rows, 1);
  EXPECT_EQ(g.fixed_cols, 0);
  EXPECT_EQ(g.default_row_height, 15);
  EXPECT_EQ(g.font_name, "font");
  EXPECT_EQ(g.font_pixels, 13);
  EXPECT_EQ(g.col_widths, (std::vector<int>{120, -1, 20}));
  EXPECT_EQ(g.Cell(0, 0), "name");
  EXPECT_EQ(g.Cell(1, 0), "");
  EXPECT_EQ(g.Cell(2, 0), "age");
}

TEST(GridColumnsTest, SettingUpAgainKeepsTheDataRowsThatFit) {
  Grid g;
  SetUpListGrid(g, kColumns, {});
  g.SetCell(0, 1, "kept");
  SetUpListGrid(g, kColumns, {});
  EXPECT_EQ(g.row_count(), 2);
  EXPECT_EQ(g.Cell(0, 1), "kept");
  EXPECT_EQ(g.font_name, "");
  EXPECT_EQ(g.default_row_height, 18);
}

// Rows of (group, number): the last pass is the main key, the earlier ones order its ties.
TEST(GridColumnsTest, SortByPassesSortsByTheLastPassFirst) {
  struct Case {
    bool ascending;
    std::vector<std::string> order;  // the groups and numbers after the sort
  };
  const Case cases[] = {
      {true, {"a2", "a10", "b1", "b3"}},
      {false, {"b3", "b1", "a10", "a2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ascending);
    Grid g(2, 5);
    const char* rows[4][2] = {{"b", "3"}, {"a", "10"}, {"b", "1"}, {"a", "2"}};
    for (int r = 0; r < 4; ++r) {
      g.SetCell(0, r + 1, rows[r][0]);
      g.SetCell(1, r + 1, rows[r][1]);
    }
    SortByPasses(g, {{1, true}, {0, false}}, c.ascending);
    std::vector<std::string> order;
    for (int r = 1; r < g.row_count(); ++r) order.push_back(g.Cell(0, r) + g.Cell(1, r));
    EXPECT_EQ(order, c.order);
  }
}

// Column 0 sorts by its hidden key (column 1) as a number; column 2 has no rule and sorts by its own text.
TEST(GridColumnsTest, AColumnSortsByItsRuleOrElseByItsOwnText) {
  constexpr GridColumn kRuled[] = {{"value", 40, SortBy({1, true})}, {"", -1}, {"name", 40}};
  struct Case {
    int col;
    std::vector<std::string> values;  // column 0 after the sort
  };
  const Case cases[] = {
      {0, {"one", "two", "ten"}},
      {2, {"ten", "one", "two"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.col);
    Grid g(3, 4);
    const char* rows[3][3] = {{"ten", "10", "a"}, {"two", "2", "c"}, {"one", "1", "b"}};
    for (int r = 0; r < 3; ++r) {
      for (int col = 0; col < 3; ++col) g.SetCell(col, r + 1, rows[r][col]);
    }
    SortByColumnRule(g, kRuled, c.col, true);
    std::vector<std::string> values;
    for (int r = 1; r < g.row_count(); ++r) values.push_back(g.Cell(0, r));
    EXPECT_EQ(values, c.values);
  }
}

// A run of heading double-clicks: the column sorted last turns its direction, a new column starts the way its
// sort says, and a hidden, unsorted or missing column changes nothing.
TEST(GridColumnsTest, DoubleClicksTurnTheSortedColumnAndStartANewOneItsOwnWay) {
  constexpr GridColumn kList[] = {{"name", 40},
                                  {"", -1},
                                  {"prize", 40, SortBy({1, true}).StartingDescending()},
                                  {"no", 20, NotSorted()}};
  struct Click {
    int col;
    bool sorted;
    ListSort after;
    const char* column_0;  // column 0 of the data rows after the click
  };
  const Click clicks[] = {
      {2, true, {2, false}, "bca"},  // a new column starting descending: largest prize first
      {2, true, {2, true}, "acb"},   // the same column again turns
      {0, true, {0, true}, "abc"},   // a new column starting ascending
      {0, true, {0, false}, "cba"},
      {1, false, {0, false}, "cba"},  // hidden
      {3, false, {0, false}, "cba"},  // not sorted
      {4, false, {0, false}, "cba"},  // outside the table
      {-1, false, {0, false}, "cba"},
  };
  Grid g(4, 4);
  SetHeadings(g, kList);
  const char* rows[3][2] = {{"a", "1"}, {"b", "30"}, {"c", "5"}};
  for (int r = 0; r < 3; ++r) {
    g.SetCell(0, r + 1, rows[r][0]);
    g.SetCell(1, r + 1, rows[r][1]);
  }
  ListSort sort;
  for (const Click& click : clicks) {
    SCOPED_TRACE(click.col);
    EXPECT_EQ(SortListByColumn(g, kList, sort, click.col), click.sorted);
    EXPECT_EQ(sort.col, click.after.col);
    EXPECT_EQ(sort.ascending, click.after.ascending);
    std::string column_0;
    for (int r = 1; r < g.row_count(); ++r) column_0 += g.Cell(0, r);
    EXPECT_EQ(column_0, click.column_0);
  }
  EXPECT_EQ(SortColumnText(sort), "0");
  EXPECT_EQ(SortAscendingText(sort), "FALSE");
  EXPECT_EQ(SortAscendingText({3, true}), "TRUE");
}

// A column read as numbers ascending and as text descending: "10" after "9" going up, and after it going down
// too, as text puts "9" first.
TEST(GridColumnsTest, ADescendingAsTextColumnReadsItsPassesAsTextGoingDown) {
  constexpr GridColumn kDated[] = {{"race", 40, SortBy({0, true}).DescendingAsText()}};
  Grid g(1, 4);
  for (int r = 1; r <= 3; ++r) g.SetCell(0, r, r == 1 ? "10" : r == 2 ? "9" : "11");
  const auto column = [&g] { return g.Cell(0, 1) + "," + g.Cell(0, 2) + "," + g.Cell(0, 3); };
  SortByColumnRule(g, kDated, 0, true);
  EXPECT_EQ(column(), "9,10,11");
  SortByColumnRule(g, kDated, 0, false);
  EXPECT_EQ(column(), "9,11,10");
}

}  // namespace
