#pragma once
// The columns of a list grid written as one table: each column's heading, its width and what a
// double-click on its heading sorts by. A window's logic keeps its table beside its Grid; the sort rule of
// each column stays the list's own (a name sorts by its reading, a date by its key column ...).
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "platform/base/grid.h"

namespace kelto {

// One stable pass of a sort: the rows by column `col`, read as numbers or as text.
struct SortPass {
  int col;
  bool numeric;
};

// What a double-click on a column's heading sorts by: up to three stable passes in order, the last the
// main key. A column without passes sorts by its own text.
struct ColumnSort {
  SortPass passes[3] = {};
  int count = 0;
};
constexpr ColumnSort SortBy(SortPass main) { return {{main}, 1}; }
constexpr ColumnSort SortBy(SortPass tie, SortPass main) { return {{tie, main}, 2}; }
constexpr ColumnSort SortBy(SortPass tie2, SortPass tie, SortPass main) { return {{tie2, tie, main}, 3}; }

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

}  // namespace kelto
