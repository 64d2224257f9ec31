/*
 * Keeps texts, styles and tags row by row, with every row as wide as the column count, which is
 * simply the length of col_widths. SetSize and AddRow uphold that width; the accessors check col
 * and row against the counts and then index the row directly. The column count must therefore
 * change through SetSize, as resizing col_widths alone would leave the rows at their old width.
 */
#include "platform/base/grid.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace kelto {

namespace {

constexpr int kDefaultColWidth = 64;

// Cell returns a reference, so an out-of-range read needs a string that outlives the call.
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
    // An empty vector stays empty, since it stands for defaults across the row; one in use must
    // follow the new width, or Style would index past its end.
    if (!row.styles.empty()) row.styles.resize(cols);
    if (!row.tags.empty()) row.tags.resize(cols, 0);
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
  std::vector<CellStyle>& styles = rows_[row].styles;
  // Even a mere read through a non-const Grid ends here and gives the row a style per column; the
  // const overload allocates nothing.
  if (styles.empty()) styles.resize(static_cast<std::size_t>(col_count()));
  return styles[col];
}

const CellStyle& Grid::Style(int col, int row) const {
  static const CellStyle default_style;
  if (col < 0 || row < 0 || col >= col_count() || row >= row_count()) return default_style;
  const std::vector<CellStyle>& styles = rows_[row].styles;
  return styles.empty() ? default_style : styles[col];
}

std::int64_t Grid::Tag(int col, int row) const {
  if (col < 0 || row < 0 || col >= col_count() || row >= row_count()) return 0;
  const std::vector<std::int64_t>& tags = rows_[row].tags;
  return tags.empty() ? 0 : tags[col];
}

void Grid::SetTag(int col, int row, std::int64_t tag) {
  if (col < 0 || row < 0 || col >= col_count() || row >= row_count()) return;
  std::vector<std::int64_t>& tags = rows_[row].tags;
  if (tags.empty()) tags.resize(static_cast<std::size_t>(col_count()), 0);
  tags[col] = tag;
}

void Grid::ClearCells() {
  for (Row& row : rows_) {
    std::fill(row.cells.begin(), row.cells.end(), std::string());
    row.styles.clear();
    row.tags.clear();
  }
}

void Grid::AddRow(std::vector<std::string> cells) {
  cells.resize(static_cast<std::size_t>(col_count()));
  rows_.push_back(Row{std::move(cells), {}, {}});
  // Keeps row_heights as long as rows_, one entry per row.
  row_heights.push_back(0);
}

}  // namespace kelto
