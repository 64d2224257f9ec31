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

TEST(GridColumnsTest, GridSortTurnsOnlyTheSameAscendingColumnDescending) {
  struct Case {
    GridSort before;
    int clicked;
    GridSort after;
  };
  const Case cases[] = {
      {{3, true}, 3, {3, false}},
      {{3, false}, 3, {3, true}},
      {{3, true}, 4, {4, true}},
      {{3, false}, 4, {4, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clicked);
    GridSort sort = c.before;
    sort.Toggle(c.clicked);
    EXPECT_EQ(sort.col, c.after.col);
    EXPECT_EQ(sort.ascending, c.after.ascending);
  }
}

}  // namespace
