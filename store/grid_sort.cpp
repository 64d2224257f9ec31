#include "store/grid_sort.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/text_helpers.h"

namespace kelto {

namespace {

// One data row in the work list: its sort key and the index of its row in the grid. A text key is a view
// of the row's cell, which stays in place until the sort is done.
struct SortItem {
  double number = 0;
  std::string_view text;
  std::size_t row = 0;
};

// True when the right item must be taken before the left one. Only a strict order takes the right item,
// so equal keys keep their order in both directions.
bool TakeRight(const SortItem& left, const SortItem& right, bool numeric, bool descending) {
  if (numeric) return descending ? left.number < right.number : left.number > right.number;
  return descending ? left.text < right.text : left.text > right.text;
}

// Top-down merge sort of items[lo, lo + n): first half n / 2 items, second half the rest.
void MergeSort(std::vector<SortItem>& items, std::vector<SortItem>& temp, std::size_t lo, std::size_t n,
               bool numeric, bool descending) {
  if (n < 2) return;
  const std::size_t half = n / 2;
  MergeSort(items, temp, lo, half, numeric, descending);
  MergeSort(items, temp, lo + half, n - half, numeric, descending);
  std::size_t l = lo;
  const std::size_t l_end = lo + half;
  std::size_t r = l_end;
  const std::size_t r_end = lo + n;
  std::size_t out = lo;
  while (l < l_end && r < r_end) {
    if (TakeRight(items[l], items[r], numeric, descending)) temp[out++] = std::move(items[r++]);
    else temp[out++] = std::move(items[l++]);
  }
  while (l < l_end) temp[out++] = std::move(items[l++]);
  while (r < r_end) temp[out++] = std::move(items[r++]);
  for (std::size_t i = lo; i < r_end; ++i) items[i] = std::move(temp[i]);
}

void SortGrid(Grid& grid, int col, bool numeric, bool descending) {
  const int first = std::max(grid.fixed_rows, 0);
  const int count = grid.row_count() - first;
  if (count < 2) return;
  std::vector<SortItem> items(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    SortItem& item = items[static_cast<std::size_t>(i)];
    item.row = static_cast<std::size_t>(first + i);
    const std::string& key = grid.Cell(col, first + i);
    // A key that does not read as a number counts as 0.
    if (numeric) item.number = StrToFloatDef(key, 0.0);
    else item.text = key;
  }
  std::vector<SortItem> temp(items.size());
  MergeSort(items, temp, 0, items.size(), numeric, descending);

  // Whole rows (cells, styles, tags) move; the grid is written once at the end.
  std::vector<Grid::Row>& rows = grid.rows();
  std::vector<Grid::Row> sorted;
  sorted.reserve(items.size());
  for (const SortItem& item : items) sorted.push_back(std::move(rows[item.row]));
  for (std::size_t i = 0; i < sorted.size(); ++i) rows[static_cast<std::size_t>(first) + i] = std::move(sorted[i]);
}

}  // namespace

void SortGridAscending(Grid& grid, int col, bool numeric) { SortGrid(grid, col, numeric, false); }

void SortGridDescending(Grid& grid, int col, bool numeric) { SortGrid(grid, col, numeric, true); }

}  // namespace kelto
