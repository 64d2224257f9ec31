/*
 * Fills a list grid from a column table and re-sorts its data rows when a heading is
 * double-clicked. SortListByColumn checks the column, updates the caller's ListSort and hands over
 * to SortByColumnRule, which turns the table's rule into passes for SortByPasses. The sort state
 * lives only in that ListSort; nothing is kept here between calls.
 */
#include "store/grid_columns.h"

#include <string>

#include "store/grid_sort.h"

namespace kelto {

void SetHeadings(Grid& grid, std::span<const GridColumn> columns) {
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const int col = static_cast<int>(c);
    grid.col_widths[c] = columns[c].width;
    grid.SetCell(col, 0, std::string(columns[c].heading));
  }
}

void SetUpListGrid(Grid& grid, std::span<const GridColumn> columns, const ListGridLook& look) {
  // SetHeadings indexes the widths by column without a check, so the grid gets its size first.
  grid.SetSize(static_cast<int>(columns.size()), 1 + look.data_rows);
  grid.fixed_rows = 1;
  grid.fixed_cols = 0;
  grid.default_row_height = look.row_height;
  grid.font_name = std::string(look.font_name);
  grid.font_pixels = look.font_pixels;
  SetHeadings(grid, columns);
}

void SortByPasses(Grid& grid, std::span<const SortPass> passes, bool ascending) {
  for (const SortPass& pass : passes) {
    if (ascending) {
      SortGridAscending(grid, pass.col, pass.numeric);
    } else {
      SortGridDescending(grid, pass.col, pass.numeric);
    }
  }
}

void SortByColumnRule(Grid& grid, std::span<const GridColumn> columns, int col, bool ascending) {
  const ColumnSort& sort = columns[static_cast<std::size_t>(col)].sort;
  if (sort.count == 0) {
    SortByPasses(grid, {{col, false}}, ascending);
    return;
  }
  SortPass passes[ColumnSort::kMaxPasses];
  for (int p = 0; p < sort.count; ++p) {
    passes[p] = sort.passes[p];
    // Text compares byte by byte, so descending then puts "9" before "10". The passes are copied
    // because the table is const.
    if (!ascending && sort.descending_as_text) passes[p].numeric = false;
  }
  SortByPasses(grid, std::span<const SortPass>(passes, static_cast<std::size_t>(sort.count)), ascending);
}

std::string SortColumnText(const ListSort& sort) { return std::to_string(sort.col); }

std::string SortAscendingText(const ListSort& sort) { return sort.ascending ? "TRUE" : "FALSE"; }

bool SortListByColumn(Grid& grid, std::span<const GridColumn> columns, ListSort& sort, int col) {
  if (col < 0 || static_cast<std::size_t>(col) >= columns.size() || col >= grid.col_count()) return false;
  const ColumnSort& rule = columns[static_cast<std::size_t>(col)].sort;
  if (!rule.sortable || grid.col_widths[static_cast<std::size_t>(col)] < 0) return false;
  // Compared before sort.col is overwritten: from {0, true}, column 0 turns descending, while
  // column 3 with starts_descending gives {3, false} and a second double-click {3, true}.
  sort.ascending = col == sort.col ? !sort.ascending : !rule.starts_descending;
  sort.col = col;
  SortByColumnRule(grid, columns, col, sort.ascending);
  return true;
}

void SortByPasses(Grid& grid, std::initializer_list<SortPass> passes, bool ascending) {
  SortByPasses(grid, std::span<const SortPass>(passes.begin(), passes.size()), ascending);
}

}  // namespace kelto
