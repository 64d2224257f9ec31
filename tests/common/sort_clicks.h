#pragma once
// Double-clicks on a list's headings in turn, each checked against the sort the list then shows and the
// order its rows are left in: for tests that fill a few rows by hand to show what each heading sorts by.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "platform/base/grid.h"
#include "store/grid_columns.h"

namespace kelto::test {

struct SortClick {
  int col;            // the heading double-clicked
  ListSort after;     // the sort the list shows then
  std::string order;  // the rows' keys top to bottom (RowKeys)
};

// The cells of column `col` in the data rows, top to bottom, one after another.
inline std::string RowKeys(const Grid& grid, int col) {
  std::string keys;
  for (int row = grid.fixed_rows; row < grid.row_count(); ++row) keys += grid.Cell(col, row);
  return keys;
}

// `list` has SortByColumn(col), its ListSort `sort`, and shows `grid`; its rows are told by column `key`.
template <typename List>
void ExpectSortClicks(List& list, const Grid& grid, int key, std::span<const SortClick> clicks) {
  for (const SortClick& click : clicks) {
    SCOPED_TRACE(click.col);
    list.SortByColumn(click.col);
    EXPECT_EQ(list.sort.col, click.after.col);
    EXPECT_EQ(list.sort.ascending, click.after.ascending);
    EXPECT_EQ(RowKeys(grid, key), click.order);
  }
}

}  // namespace kelto::test
