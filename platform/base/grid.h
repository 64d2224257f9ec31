#pragma once
// A plain string grid: what every list view shows. Cells are CP932 text; a column width of -1 hides the
// column. Whole rows (cells, their styles and tags) move together when the grid is sorted.
// platform/ui shows a Grid through a QTableView; the Grid and its texts are the truth.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelto {

// Colours are 0xRRGGBB.
struct CellStyle {
  std::uint32_t background = 0xFFFFFF;
  std::uint32_t font_color = 0x000000;
  bool bold = false;
  enum Align { kLeft, kCenter, kRight } align = kLeft;
  bool fixed_pitch = false;  // the fixed-pitch font ("ＭＳ ゴシック"); multi-line cells use it
  std::string image_path;    // a picture file stretched over the cell in place of its text; "" none
  bool picture = false;      // a picture cell: image_path or nothing at all, never its text (a file path)
  bool colour_kept = false;  // the background means something (a frame): a chosen cell keeps it unmarked
};

class Grid {
 public:
  Grid() = default;
  Grid(int col_count, int row_count) { SetSize(col_count, row_count); }

  // Resizes, keeping what fits; new cells are empty with the default style.
  void SetSize(int col_count, int row_count);
  void SetColCount(int n) { SetSize(n, row_count()); }
  void SetRowCount(int n) { SetSize(col_count(), n); }
  int col_count() const { return static_cast<int>(col_widths.size()); }
  int row_count() const { return static_cast<int>(rows_.size()); }

  // Cell access is Cells[col, row] as in the views' texts. Out-of-range reads give "", writes are ignored.
  const std::string& Cell(int col, int row) const;
  void SetCell(int col, int row, std::string text);
  CellStyle& Style(int col, int row);
  const CellStyle& Style(int col, int row) const;
  // An integer attached to a cell (the "object" of a cell); moves with its row.
  std::int64_t Tag(int col, int row) const;
  void SetTag(int col, int row, std::int64_t tag);

  void ClearCells();  // every cell "" and default style; sizes stay
  // Appends a row of `cells` (cut, or filled with empty cells, to the column count) with the default height
  // and style: a list that builds its rows one by one keeps no second copy of them.
  void AddRow(std::vector<std::string> cells);

  int fixed_rows = 1;
  int fixed_cols = 0;
  std::vector<int> col_widths;   // pixels; -1 hides the column
  std::vector<int> row_heights;  // pixels; 0 means default_row_height
  int default_row_height = 18;
  std::string font_name;  // "ＭＳ Ｐゴシック" (CP932) or empty for the default
  int font_pixels = 12;

  // Optional draw rule: asked for every cell at paint time; returns the style to use. When unset, the
  // stored style of the cell is used.
  std::function<CellStyle(const Grid&, int col, int row)> draw_rule;

  // Styles and tags are rare (most grids colour their cells through a draw rule): a row holds them only
  // once one of its cells has had a style or tag written, so a long list pays for its texts alone. An empty
  // `styles` means every cell of the row has the default style, an empty `tags` every tag 0.
  struct Row {
    std::vector<std::string> cells;
    std::vector<CellStyle> styles;
    std::vector<std::int64_t> tags;
  };
  std::vector<Row>& rows() { return rows_; }
  const std::vector<Row>& rows() const { return rows_; }

 private:
  std::vector<Row> rows_;
};

}  // namespace kelto
