#pragma once
// The columns of a list grid written as one table: each column's heading, its width and what a
// double-click on its heading sorts by. A window's logic keeps its table beside its Grid; the sort rule of
// each column stays the list's own (a name sorts by its reading, a date by its key column ...).
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "store/grid.h"

namespace kelto {

// One stable pass of a sort: the rows by column `col`, read as numbers or as text.
struct SortPass {
  int col;
  bool numeric;
};

// A column of a list: its heading (row 0) and width in pixels (-1 hides it: a key or value the list
// keeps for itself).
struct GridColumn {
  std::string_view heading;
  int width;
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

// The sort a list shows: its column and direction. A double-click on the same column that is ascending
// turns it descending; any other double-click sorts ascending.
struct GridSort {
  int col = 0;
  bool ascending = true;

  void Toggle(int clicked) {
    ascending = !(clicked == col && ascending);
    col = clicked;
  }
};

}  // namespace kelto
