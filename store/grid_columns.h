#pragma once
// The columns of a list grid written as one table: each column's heading, its width and what a
// double-click on its heading sorts by. A window's logic keeps its table beside its Grid; the sort rule of
// each column stays the list's own (a name sorts by its reading, a date by its key column ...).
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/grid.h"

namespace kelto {

// One stable pass of a sort: the rows by column `col`, read as numbers or as text.
struct SortPass {
  int col;
  bool numeric;
};

// What a double-click on a column's heading sorts by: up to five stable passes in order, the last the
// main key (a column without passes sorts by its own text), and which way a first double-click on the column
// sorts. A column the list does not sort has `sortable` off.
struct ColumnSort {
  static constexpr int kMaxPasses = 5;
  SortPass passes[kMaxPasses] = {};
  int count = 0;
  bool starts_descending = false;
  bool descending_as_text = false;
  bool sortable = true;

  // The same sort, but a first double-click on the column sorts descending (largest, newest first).
  constexpr ColumnSort StartingDescending() const {
    ColumnSort sort = *this;
    sort.starts_descending = true;
    return sort;
  }
  // The same sort, but descending every pass compares as text.
  constexpr ColumnSort DescendingAsText() const {
    ColumnSort sort = *this;
    sort.descending_as_text = true;
    return sort;
  }
};
// The column's own text, ascending first.
constexpr ColumnSort SortByOwnText() { return {}; }
constexpr ColumnSort SortBy(SortPass main) { return {{main}, 1}; }
constexpr ColumnSort SortBy(SortPass tie, SortPass main) { return {{tie, main}, 2}; }
constexpr ColumnSort SortBy(SortPass tie2, SortPass tie, SortPass main) { return {{tie2, tie, main}, 3}; }
constexpr ColumnSort SortBy(SortPass a, SortPass b, SortPass c, SortPass main) { return {{a, b, c, main}, 4}; }
constexpr ColumnSort SortBy(SortPass a, SortPass b, SortPass c, SortPass d, SortPass main) {
  return {{a, b, c, d, main}, 5};
}
constexpr ColumnSort NotSorted() {
  ColumnSort sort;
  sort.sortable = false;
  return sort;
}

// A column of a list: its heading (row 0), its width in pixels (-1 hides it: a key or value the list
// keeps for itself) and its sort.
struct GridColumn {
  std::string_view heading;
  int width;
  ColumnSort sort = {};
};

// Widths and headings of `grid` from `columns`, column by column from the first.
void SetHeadings(Grid& grid, std::span<const GridColumn> columns);

// How a list grid looks: its row height, its font ("" the view's own) and the data rows it starts with.
struct ListGridLook {
  int row_height = 18;
  std::string_view font_name;
  int font_pixels = 12;
  int data_rows = 1;
};

// A list grid: one heading row over `look.data_rows` rows, no fixed column, `columns` as its columns.
void SetUpListGrid(Grid& grid, std::span<const GridColumn> columns, const ListGridLook& look);

// Sorts the data rows by the passes in turn, all ascending or all descending: as the passes are stable, the
// last pass is the main key and the earlier ones break its ties.
void SortByPasses(Grid& grid, std::initializer_list<SortPass> passes, bool ascending);
void SortByPasses(Grid& grid, std::span<const SortPass> passes, bool ascending);

// Sorts the data rows by the sort of column `col` of `columns`.
void SortByColumnRule(Grid& grid, std::span<const GridColumn> columns, int col, bool ascending);

// The sort a list shows: the column sorted last and its direction (what the window's hidden labels keep).
struct ListSort {
  int col = 0;
  bool ascending = true;
};

// The sort state as the hidden labels write it: the column's number, and "TRUE" or "FALSE" for ascending.
std::string SortColumnText(const ListSort& sort);
std::string SortAscendingText(const ListSort& sort);

// A double-click on the heading of column `col`: the column sorted last turns its direction, another
// column takes the direction its sort starts with; then the data rows are sorted by the column's rule and
// `sort` holds the new state. A column outside the table, hidden in the grid (width -1) or not sortable
// changes nothing and gives false.
bool SortListByColumn(Grid& grid, std::span<const GridColumn> columns, ListSort& sort, int col);

}  // namespace kelto
