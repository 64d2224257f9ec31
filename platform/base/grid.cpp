#include "platform/base/grid.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace kelto {

namespace {

constexpr int kDefaultColWidth = 64;

const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

}  // namespace

void Grid::SetSize(int col_count, int row_count) {
  const std::size_t cols = static_cast<std::size_t>(std::max(col_count, 0));
  const std::size_t rows = static_cast<std::size_t>(std::max(row_count, 0));
  col_widths.resize(cols, kDefaultColWidth);
  row_heights.resize(rows, 0);
  rows_.resize(rows);
  for (Row& row : rows_) {
    row.cells.resize(cols);
    row.styles.resize(cols);
    row.tags.resize(cols, 0);
  }
}

const std::string& Grid::Cell(int col, int row) const {
  if (col < 0 || row < 0 || col >= col_count() || row >= row_count()) return EmptyText();
  return rows_[row].cells[col];
}

void Grid::SetCell(int col, int row, std::string text) {
  if (col < 0 || row < 0 || col >= col_count() || row >= row_count()) return;
  rows_[row].cells[col] = std::move(text);
}

CellStyle& Grid::Style(int col, int row) {
  if (col < 0 || row < 0 || col >= col_count() || row >= row_count()) {
    // Writes outside the grid are ignored: they land in a scratch style that is reset at every call.
    static thread_local CellStyle scratch;
    scratch = CellStyle();
    return scratch;
  }
  return rows_[row].styles[col];
}

const CellStyle& Grid::Style(int col, int row) const {
  static const CellStyle default_style;
  if (col < 0 || row < 0 || col >= col_count() || row >= row_count()) return default_style;
  return rows_[row].styles[col];
}

std::int64_t Grid::Tag(int col, int row) const {
  if (col < 0 || row < 0 || col >= col_count() || row >= row_count()) return 0;
  return rows_[row].tags[col];
}

void Grid::SetTag(int col, int row, std::int64_t tag) {
  if (col < 0 || row < 0 || col >= col_count() || row >= row_count()) return;
  rows_[row].tags[col] = tag;
}

void Grid::ClearCells() {
  for (Row& row : rows_) {
    std::fill(row.cells.begin(), row.cells.end(), std::string());
    std::fill(row.styles.begin(), row.styles.end(), CellStyle());
    std::fill(row.tags.begin(), row.tags.end(), 0);
  }
}

}  // namespace kelto
