#pragma once
// Shows a plain Grid (platform/base/grid.h) in a QTableView. The Grid owned by the window is the truth: the
// model reads its cells and styles at paint time and keeps nothing of its own, so after the window changes
// the Grid it calls Refresh. Sorting goes through SortGridAscending / SortGridDescending in the window's
// handler of headerDoubleClicked, never through Qt's sort.
//
// Coordinates in the signals and accessors are the Grid's: (col, row) with row 0 the first fixed row.
//  - Fixed rows (Grid::fixed_rows) are drawn stacked in the horizontal header, so they stay in place
//    while the data rows scroll. With no fixed row the header is hidden.
//  - Fixed columns (Grid::fixed_cols) are drawn in the header colour but scroll with the data.
//  - A column width of -1 hides the column; widths and row heights are the inner sizes in pixels, the
//    grid line comes on top as in the program's original layouts.
//  - Each cell's style is Grid::draw_rule(grid, col, row) when the rule is set, else the stored style.
//    A style with an image_path, or marked as a picture, shows that picture stretched over the cell instead
//    of the text (the background only when there is no path or the file cannot be read).
//  - The chosen cell is drawn in the highlight colour (a coloured cell with a trace of its colour), except
//    a cell whose style keeps its colour (a frame's).
//    Text with a line break is drawn as lines from the cell's top left; other text is one line,
//    vertically centred, aligned as the style says.
#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QPoint>
#include <QStyledItemDelegate>
#include <QTableView>

#include "platform/base/grid.h"

namespace kelto {

// 0xRRGGBB to a colour.
inline QColor ToQColor(std::uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// The background of fixed cells whose style keeps the default (white) background.
inline constexpr std::uint32_t kFixedCellColor = 0xF0F0F0;

// The table model over a Grid: rows are the data rows (grid rows from fixed_rows on), columns all
// columns. It needs no widget: tests and windows can ask it for cells and styles directly.
class GridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit GridModel(const Grid* grid = nullptr, QObject* parent = nullptr);

  // Shows another Grid (or none); resets the model.
  void SetGrid(const Grid* grid);
  const Grid* grid() const { return grid_; }

  // Takes the Grid's current shape: a reset when the row or column count changed, else a repaint of
  // every cell and heading. Returns true when it reset.
  bool Sync();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  // DisplayRole: the cell text; BackgroundRole, ForegroundRole, FontRole, TextAlignmentRole: the style.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // Horizontal DisplayRole: the text of the first fixed row.
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The style a cell is drawn with (draw rule, else stored style), in Grid coordinates.
  CellStyle StyleAt(int col, int row) const;
  // Cell text as a QString, in Grid coordinates ("" outside the Grid).
  QString TextAt(int col, int row) const;
  // Grid row of a model index (-1 for an invalid index), and the model index of a Grid cell.
  int GridRow(const QModelIndex& index) const;
  QModelIndex IndexOf(int col, int row) const;
  int fixed_rows() const { return fixed_rows_; }

  // The fonts cells are drawn with: the Grid's font, and the fixed-pitch font at the same size.
  QFont CellFont(const CellStyle& style) const;

 private:
  const Grid* grid_ = nullptr;
  int rows_ = 0;  // data rows as last synced
  int cols_ = 0;
  int fixed_rows_ = 0;
  QFont font_;
  QFont fixed_font_;
};

// Paints one data cell from the model's style.
class GridDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The horizontal header: the Grid's fixed rows stacked, each with its own height and cell styles.
class GridHeaderView : public QHeaderView {
  Q_OBJECT
 public:
  explicit GridHeaderView(QWidget* parent = nullptr);
  void SetGridModel(const GridModel* model) { grid_model_ = model; }
  // Recomputes the height from the Grid's fixed rows.
  void SyncHeight();
  QSize sizeHint() const override;
  // The fixed row under a header position (-1 outside).
  int FixedRowAt(int y) const;

 signals:
  void fixedCellDoubleClicked(int col, int row);
  void fixedCellHovered(int col, int row);
  void fixedCellRightClicked(int col, int row, QPoint global_pos);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logical_index) const override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int RowHeight(int fixed_row) const;  // with its grid line
  const GridModel* grid_model_ = nullptr;
  int height_ = 0;
};

class GridView : public QTableView {
  Q_OBJECT
 public:
  explicit GridView(QWidget* parent = nullptr);

  // The Grid must outlive the view or be replaced first. Calls Refresh.
  void SetGrid(const Grid* grid);
  const Grid* grid() const { return model_->grid(); }
  GridModel* grid_model() const { return model_; }

  // After any change of the Grid (cells, sizes, widths, fonts, styles). Keeps the current cell and the
  // scroll position when the shape is unchanged.
  void Refresh();
  // Repaints the cells only (a draw rule's inputs changed, the Grid did not).
  void Repaint();

  // Whole-row selection (the default) or one cell.
  void SetRowSelect(bool whole_row);
  // Whether Refresh gives a grid with data rows and no current cell one (the default: the list windows'
  // keys act on it). Off, no cell is chosen until the user or SetCurrentCell chooses one.
  void SetPicksCurrentCell(bool picks);
  // No current cell and no selection, also in a grid without fixed rows.
  void ClearCurrentCell();

  // The current cell in Grid coordinates; -1 when there is none.
  int CurrentCol() const;
  int CurrentRow() const;
  // Moves the current cell (and the selection) to a data cell and scrolls it into view; a fixed row or
  // a cell outside the Grid clears it.
  void SetCurrentCell(int col, int row);
  // First data row shown at the top (Grid coordinates), and scrolling so that `row` is at the top.
  int TopRow() const;
  void SetTopRow(int row);

 signals:
  // A left double-click on a data cell.
  void cellDoubleClicked(int col, int row);
  // Enter or Return with a current data cell.
  void enterPressed(int col, int row);
  // A left double-click on a fixed (heading) cell: the window decides whether it sorts.
  void headerDoubleClicked(int col, int row);
  // The mouse moved onto another cell (fixed cells included); (-1, -1) when it leaves the grid.
  void cellHovered(int col, int row);
  // Right mouse button on a cell (fixed cells included); the selection does not move.
  void cellRightClicked(int col, int row, QPoint global_pos);
  // The current cell changed (keyboard or mouse), Grid coordinates.
  void currentCellChanged(int col, int row);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void ApplySizes();
  void ReportHover(int col, int row);

  GridModel* model_;
  GridHeaderView* header_;
  int hover_col_ = -1;
  int hover_row_ = -1;
  bool picks_current_cell_ = true;
};

}  // namespace kelto
