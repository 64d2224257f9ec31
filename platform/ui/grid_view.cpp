/*
 * Shows a Grid, which it reads but does not change, as a table: the leading fixed rows are painted
 * by the header, the other rows by the delegate. The model caches only the counts and fonts and
 * reads texts and styles from the Grid on request, so the Grid must stay alive while it is set,
 * and Refresh must follow a change of its size. Refresh syncs the model, then applies the sizes,
 * then restores the current cell. Row numbers in the view's methods and signals are Grid rows,
 * fixed ones included, while model indexes start at the first data row.
 */
#include "platform/ui/grid_view.h"

#include <QBrush>
#include <QFile>
#include <QImage>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringList>
#include <algorithm>

#include "platform/ui/fonts.h"
#include "platform/ui/qt_text.h"

namespace kelto {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr int kDefaultColWidth = 64;  // a column the Grid gives no width
constexpr int kTextInset = 2;         // text starts this far from the cell's left or right edge
const QColor kHeaderLineColor(0xA0, 0xA0, 0xA0);

// CP932 cell text to a QString; most cells are ASCII digits and codes, which need no conversion.
QString CellText(const std::string& cp932) {
  bool ascii = true;
  for (char c : cp932) {
    // The cast matters where plain char is signed: a byte such as 0x82 would be negative there and
    // pass as ASCII. A double-byte CP932 character starts with a byte of 0x80 or more, so this
    // test finds it even when its second byte is in the ASCII range.
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) return QString::fromLatin1(cp932.data(), static_cast<qsizetype>(cp932.size()));
  return ToQString(cp932);
}

Qt::Alignment HorizontalAlignment(CellStyle::Align align) {
  switch (align) {
    case CellStyle::kCenter: return Qt::AlignHCenter;
    case CellStyle::kRight: return Qt::AlignRight;
    case CellStyle::kLeft: break;
  }
  return Qt::AlignLeft;
}

QColor Blend(const QColor& a, const QColor& b, double share_of_b) {
  // Adding 0.5 before the cut to int rounds to the nearest value. For example, 200 mixed with 100
  // at a share of 0.45 is 110 + 45 + 0.5, which gives 155.
  auto mix = [&](int x, int y) { return static_cast<int>(x * (1.0 - share_of_b) + y * share_of_b + 0.5); };
  return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

// The Grid's cells read through its inline members only, so the view needs nothing linked from store/.
const std::string& CellOf(const Grid& grid, int col, int row) {
  // Static because a reference to it is returned and must outlive the call. A row's cell vector
  // may be shorter than the column count; the cells beyond its end read as empty, as does a
  // position outside the grid.
  static const std::string empty;
  if (row < 0 || row >= grid.row_count()) return empty;
  const auto& cells = grid.rows()[static_cast<std::size_t>(row)].cells;
  if (col < 0 || col >= static_cast<int>(cells.size())) return empty;
  return cells[static_cast<std::size_t>(col)];
}

// Bounded by the style vector's own length, not by the cells: a cell without a stored style gets
// the default one.
CellStyle StoredStyleOf(const Grid& grid, int col, int row) {
  if (row < 0 || row >= grid.row_count()) return CellStyle{};
  const auto& styles = grid.rows()[static_cast<std::size_t>(row)].styles;
  if (col < 0 || col >= static_cast<int>(styles.size())) return CellStyle{};
  return styles[static_cast<std::size_t>(col)];
}

bool HasLineBreak(const QString& text) {
  return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Where the text of a one-line cell may go: left-aligned text starts a little in from the left edge and
// right-aligned text ends a little in from the right edge; the cell's edges clip it.
QRect TextArea(const QRect& rect, CellStyle::Align align) {
  switch (align) {
    case CellStyle::kLeft: return rect.adjusted(kTextInset, 0, 0, 0);
    case CellStyle::kRight: return rect.adjusted(0, 0, -kTextInset, 0);
    case CellStyle::kCenter: break;
  }
  return rect;
}

// The IPA proportional font sets digits and Latin letters wider than the fonts the column widths were
// laid out for, so a text line that would be cut is narrowed (down to kMinStretch) to fit instead.
constexpr int kMinStretch = 70;

QFont FittingFont(const QFont& font, const QString& text, int width) {
  const QFontMetricsF metrics(font);
  const qreal needed = metrics.horizontalAdvance(text);
  if (needed <= width || needed <= 0 || width <= 0) return font;
  QFont narrowed = font;
  // The stretch is a percentage, cut down to an integer so that rounding does not widen the text:
  // 120 pixels of text in a width of 100 give 83. In a width of 60 the quotient is 50, kMinStretch
  // raises it to 70, and the caller's clip cuts what still sticks out.
  narrowed.setStretch(std::max(kMinStretch, static_cast<int>(100.0 * width / needed)));
  return narrowed;
}

// One cell's text inside `rect` (the area inside the grid lines). Text with line breaks is drawn as lines
// from the top left, every other text as one line, vertically centred. Text never spills out of the cell.
void DrawCellText(QPainter* painter, const QRect& rect, const QString& text, const QFont& font, const QColor& color,
                  CellStyle::Align align) {
  if (text.isEmpty()) return;
  painter->save();
  // Intersecting keeps whatever clip the view has already set on the painter; replacing it could
  // let a cell paint outside the area being updated. The save and restore around the drawing undo
  // the clip, pen and font for the next cell.
  painter->setClipRect(rect, Qt::IntersectClip);
  painter->setPen(color);
  if (HasLineBreak(text)) {
    QString normalized = text;
    // The pair goes first: if single carriage returns were replaced before it, each "\r\n" would
    // become two breaks and leave an empty line between the texts.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = normalized.split(QLatin1Char('\n'));
    // Lines follow each other at the font's pixel size, as the layouts with two lines in a 25-pixel
    // row expect; the font's own line spacing is a pixel taller.
    const int step = font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height();
    const QRect area = rect.adjusted(kTextInset, 0, 0, 0);
    int y = rect.top() + 1;
    for (const QString& line : lines) {
      // Lines that would start below the cell are skipped. With a 12-pixel font in a 25-pixel
      // rectangle the lines start at top + 1 and top + 13; a third at top + 25 lies past the
      // bottom, top + 24.
      if (y > rect.bottom()) break;
      painter->setFont(FittingFont(font, line, area.width()));
      painter->drawText(QRect(area.left(), y, area.width(), step + 2),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, line);
      y += step;
    }
  } else {
    const QRect area = TextArea(rect, align);
    painter->setFont(FittingFont(font, text, area.width()));
    painter->drawText(area, HorizontalAlignment(align) | Qt::AlignVCenter | Qt::TextSingleLine, text);
  }
  painter->restore();
}

}  // namespace

// ---- GridModel --------------------------------------------------------------------------------------------

GridModel::GridModel(const Grid* grid, QObject* parent) : QAbstractTableModel(parent) { SetGrid(grid); }

void GridModel::SetGrid(const Grid* grid) {
  beginResetModel();
  grid_ = grid;
  // The clamp keeps the fixed rows within the rows that exist: 3 fixed rows in a grid of 2 rows
  // count as 2 and leave no data rows. A null grid gives an empty model.
  fixed_rows_ = grid_ ? std::clamp(grid_->fixed_rows, 0, std::max(0, grid_->row_count())) : 0;
  rows_ = grid_ ? std::max(0, grid_->row_count() - fixed_rows_) : 0;
  cols_ = grid_ ? grid_->col_count() : 0;
  if (grid_) {
    font_ = ProgramFont(grid_->font_name, grid_->font_pixels);
    fixed_font_ = FixedPitchFont(grid_->font_pixels);
  }
  endResetModel();
}

// Brings the cached counts and fonts in line with the Grid and returns true when the model was
// reset. A reset makes attached views lose their current cell and selection, so it is used only
// when a count changed; otherwise change signals suffice to have the cells read again.
bool GridModel::Sync() {
  if (!grid_) return false;
  font_ = ProgramFont(grid_->font_name, grid_->font_pixels);
  fixed_font_ = FixedPitchFont(grid_->font_pixels);
  const int fixed = std::clamp(grid_->fixed_rows, 0, std::max(0, grid_->row_count()));
  const int rows = std::max(0, grid_->row_count() - fixed);
  const int cols = grid_->col_count();
  if (fixed != fixed_rows_ || rows != rows_ || cols != cols_) {
    beginResetModel();
    fixed_rows_ = fixed;
    rows_ = rows;
    cols_ = cols;
    endResetModel();
    return true;
  }
  // Without a data row or a column there is no valid corner index to report, hence the check.
  if (rows_ > 0 && cols_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
  if (cols_ > 0) emit headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
  return false;
}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

// Takes a Grid row, so the header can ask for fixed rows too. When the Grid has a draw_rule, its
// result replaces the stored style entirely; nothing is merged.
CellStyle GridModel::StyleAt(int col, int row) const {
  if (!grid_ || col < 0 || row < 0 || col >= grid_->col_count() || row >= grid_->row_count()) return CellStyle{};
  if (grid_->draw_rule) return grid_->draw_rule(*grid_, col, row);
  return StoredStyleOf(*grid_, col, row);
}

QString GridModel::TextAt(int col, int row) const {
  if (!grid_) return QString();
  return CellText(CellOf(*grid_, col, row));
}

int GridModel::GridRow(const QModelIndex& index) const { return index.isValid() ? index.row() + fixed_rows_ : -1; }

// The inverse of GridRow. With 2 fixed rows, Grid row 2 is model row 0, and Grid row 1 gives an
// invalid index because fixed rows exist only in the header.
QModelIndex GridModel::IndexOf(int col, int row) const {
  const int model_row = row - fixed_rows_;
  if (col < 0 || col >= cols_ || model_row < 0 || model_row >= rows_) return QModelIndex();
  return index(model_row, col);
}

QFont GridModel::CellFont(const CellStyle& style) const {
  QFont font = style.fixed_pitch ? fixed_font_ : font_;
  font.setBold(style.bold);
  return font;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!grid_ || !index.isValid()) return QVariant();
  const int col = index.column();
  const int row = GridRow(index);
  switch (role) {
    case Qt::DisplayRole: return TextAt(col, row);
    case Qt::BackgroundRole: {
      const CellStyle style = StyleAt(col, row);
      const bool fixed_col = col < grid_->fixed_cols;
      // White counts as "no colour of its own" in a fixed column and becomes kFixedCellColor;
      // another background is kept. The delegate applies the same rule when painting, so the two
      // must change together.
      return QBrush(ToQColor(fixed_col && style.background == kWhite ? kFixedCellColor : style.background));
    }
    case Qt::ForegroundRole: return QBrush(ToQColor(StyleAt(col, row).font_color));
    case Qt::FontRole: return CellFont(StyleAt(col, row));
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(HorizontalAlignment(StyleAt(col, row).align) | Qt::AlignVCenter);
    default: return QVariant();
  }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only the first fixed row is offered as header text. GridHeaderView does not rely on this: it
  // reads each fixed row through TextAt when painting.
  if (!grid_ || orientation != Qt::Horizontal || role != Qt::DisplayRole || fixed_rows_ == 0) return QVariant();
  return TextAt(section, 0);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ---- GridDelegate -----------------------------------------------------------------------------------------

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // An index from another kind of model, or a model without a Grid, falls back to Qt's own
  // painting.
  const auto* model = qobject_cast<const GridModel*>(index.model());
  if (!model || !model->grid()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const int col = index.column();
  const int row = model->GridRow(index);
  const CellStyle style = model->StyleAt(col, row);
  const bool fixed_col = col < model->grid()->fixed_cols;
  QColor background = ToQColor(fixed_col && style.background == kWhite ? kFixedCellColor : style.background);
  QColor foreground = ToQColor(style.font_color);
  // Fixed columns and cells marked colour_kept look the same whether or not their row is selected.
  if ((option.state & QStyle::State_Selected) && !fixed_col && !style.colour_kept) {
    // Taken from the Active group whatever the window's state, so the selection does not change
    // colour when the window loses focus.
    const QColor highlight = option.palette.color(QPalette::Active, QPalette::Highlight);
    if (style.background == kWhite) {
      background = highlight;
      // Only black text switches to the highlight's text colour; a font colour set to something
      // else is kept on the selected row.
      if (style.font_color == kBlack) foreground = option.palette.color(QPalette::Active, QPalette::HighlightedText);
    } else {
      // A coloured cell keeps a trace of its colour so the selected row still shows it.
      background = Blend(background, highlight, 0.45);
    }
  }
  painter->fillRect(option.rect, background);
  // A picture cell shows no text, even when its path is empty or the file cannot be read: then
  // only the background remains. The image is loaded on each paint and scaled to fill the cell.
  if (style.picture || !style.image_path.empty()) {
    // The path is the file system's own bytes, not text.
    const QImage picture(QFile::decodeName(QByteArray::fromStdString(style.image_path)));
    if (!style.image_path.empty() && !picture.isNull()) painter->drawImage(option.rect, picture);
    return;
  }
  DrawCellText(painter, option.rect, model->TextAt(col, row), model->CellFont(style), foreground, style.align);
}

// ---- GridHeaderView ---------------------------------------------------------------------------------------

GridHeaderView::GridHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  // Lets very narrow columns keep their given width; the style's default minimum would widen them.
  setMinimumSectionSize(1);
  setSectionResizeMode(QHeaderView::Fixed);
  setSectionsClickable(false);
  setHighlightSections(false);
  setSortIndicatorShown(false);
  // Without tracking, move events arrive only while a button is held, and hovering would go
  // unreported.
  setMouseTracking(true);
}

// Height of one fixed row including its bottom line, the added pixel. A missing, zero or negative
// entry in row_heights means the default height, so a height of 18 takes 19 pixels. The painting,
// the hit test and the total height all use this method and therefore agree.
int GridHeaderView::RowHeight(int fixed_row) const {
  const Grid* grid = grid_model_ ? grid_model_->grid() : nullptr;
  if (!grid) return 0;
  int h = grid->default_row_height;
  if (fixed_row < static_cast<int>(grid->row_heights.size()) && grid->row_heights[fixed_row] > 0)
    h = grid->row_heights[fixed_row];
  return h + 1;
}

void GridHeaderView::SyncHeight() {
  int h = 0;
  if (grid_model_) {
    for (int r = 0; r < grid_model_->fixed_rows(); ++r) h += RowHeight(r);
  }
  if (h != height_) {
    // updateGeometry makes the parent ask sizeHint again, which is needed only for a new height;
    // the repaint below is needed either way, since texts or colours may have changed.
    height_ = h;
    updateGeometry();
  }
  viewport()->update();
}

QSize GridHeaderView::sizeHint() const {
  QSize size = QHeaderView::sizeHint();
  size.setHeight(height_);
  return size;
}

// Each row covers its top pixel up to, but not including, the next row's top. With two rows of 19
// pixels, y = 18 is row 0, y = 19 is row 1 and y = 38 is below them, giving -1.
int GridHeaderView::FixedRowAt(int y) const {
  if (!grid_model_ || y < 0) return -1;
  int top = 0;
  for (int r = 0; r < grid_model_->fixed_rows(); ++r) {
    const int h = RowHeight(r);
    if (y < top + h) return r;
    top += h;
  }
  return -1;
}

// One section is a whole column of the header, so the fixed rows are stacked here from top to
// bottom. Each cell leaves its last pixel column and row free for the separator lines, drawn after
// the text.
void GridHeaderView::paintSection(QPainter* painter, const QRect& rect, int logical_index) const {
  if (!grid_model_ || !grid_model_->grid()) {
    QHeaderView::paintSection(painter, rect, logical_index);
    return;
  }
  painter->save();
  int y = rect.top();
  for (int r = 0; r < grid_model_->fixed_rows(); ++r) {
    const int h = RowHeight(r);
    const QRect cell(rect.left(), y, rect.width(), h);
    const QRect inner = cell.adjusted(0, 0, -1, -1);
    const CellStyle style = grid_model_->StyleAt(logical_index, r);
    painter->fillRect(inner, ToQColor(style.background == kWhite ? kFixedCellColor : style.background));
    DrawCellText(painter, inner, grid_model_->TextAt(logical_index, r), grid_model_->CellFont(style),
                 ToQColor(style.font_color), style.align);
    painter->setPen(kHeaderLineColor);
    painter->drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
    painter->drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
    y += h;
  }
  painter->restore();
}

void GridHeaderView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  const int col = logicalIndexAt(pos.x());
  const int row = FixedRowAt(pos.y());
  if (col >= 0 && row >= 0) emit fixedCellDoubleClicked(col, row);
}

void GridHeaderView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const int col = logicalIndexAt(pos.x());
  const int row = FixedRowAt(pos.y());
  // Both values become -1 when either is out of range, so receivers never see a half-valid
  // position.
  emit fixedCellHovered(col >= 0 && row >= 0 ? col : -1, col >= 0 && row >= 0 ? row : -1);
  QHeaderView::mouseMoveEvent(event);
}

void GridHeaderView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    const QPoint pos = event->position().toPoint();
    const int col = logicalIndexAt(pos.x());
    const int row = FixedRowAt(pos.y());
    if (col >= 0 && row >= 0) emit fixedCellRightClicked(col, row, event->globalPosition().toPoint());
    // A right press stops here; other buttons go on to the base class.
    return;
  }
  QHeaderView::mousePressEvent(event);
}

// ---- GridView ---------------------------------------------------------------------------------------------

GridView::GridView(QWidget* parent)
    : QTableView(parent), model_(new GridModel(nullptr, this)), header_(new GridHeaderView(this)) {
  setHorizontalHeader(header_);
  header_->SetGridModel(model_);
  setModel(model_);
  // The view does not take ownership of a delegate, so the parent given here is what frees it.
  setItemDelegate(new GridDelegate(this));
  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setTabKeyNavigation(false);
  // Makes the vertical scroll bar count rows instead of pixels; SetTopRow depends on it.
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setMouseTracking(true);

  // Must come after setModel, which gives the view a new selection model; a connection made
  // earlier would stay on the old one. Losing the current cell gives an invalid index and is not
  // signalled.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) {
            if (current.isValid()) emit currentCellChanged(current.column(), model_->GridRow(current));
          });
  connect(header_, &GridHeaderView::fixedCellDoubleClicked, this, &GridView::headerDoubleClicked);
  connect(header_, &GridHeaderView::fixedCellRightClicked, this, &GridView::cellRightClicked);
  connect(header_, &GridHeaderView::fixedCellHovered, this, [this](int col, int row) { ReportHover(col, row); });
}

void GridView::SetGrid(const Grid* grid) {
  model_->SetGrid(grid);
  // SetGrid has already updated the counts, so Sync reports no reset here. The model's reset has
  // cleared the current index, though, and that makes Refresh choose a cell anew, starting from
  // the first data row.
  Refresh();
}

void GridView::Refresh() {
  if (!model_->grid()) {
    ApplySizes();
    return;
  }
  // Read before Sync, because a reset clears the current index.
  const int old_col = CurrentCol();
  const int old_row = CurrentRow();
  const bool reset = model_->Sync();
  ApplySizes();
  if (picks_current_cell_ && (reset || !currentIndex().isValid())) {
    // The grid always has a current cell while it has data rows, as the windows expect: the previous one
    // when it still exists, else the last data row, else the first.
    const Grid* grid = model_->grid();
    if (model_->rowCount() > 0 && model_->columnCount() > 0) {
      const int first_row = model_->fixed_rows();
      const int last_row = first_row + model_->rowCount() - 1;
      // With 1 fixed row and 10 data rows, the data rows are 1 to 10: a former row 12 becomes 10,
      // and no former row (-1) becomes 1. A column that no longer exists is replaced by the first
      // one after the fixed columns, or by the last column if all are fixed.
      const int row = old_row >= first_row ? std::min(old_row, last_row) : first_row;
      const int col = old_col >= 0 && old_col < model_->columnCount()
                          ? old_col
                          : std::clamp(grid->fixed_cols, 0, model_->columnCount() - 1);
      selectionModel()->setCurrentIndex(model_->IndexOf(col, row), QItemSelectionModel::ClearAndSelect |
                                                                         (selectionBehavior() == SelectRows
                                                                              ? QItemSelectionModel::Rows
                                                                              : QItemSelectionModel::NoUpdate));
    }
  }
  viewport()->update();
}

// Redraws without syncing counts, fonts or sizes, so it is enough only when nothing but cell
// contents or colours changed.
void GridView::Repaint() {
  viewport()->update();
  header_->viewport()->update();
}

void GridView::SetRowSelect(bool whole_row) {
  setSelectionBehavior(whole_row ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
  const QModelIndex current = currentIndex();
  // Changing the behaviour does not alter an existing selection, so the current cell is selected
  // again as a row or a single cell. NoUpdate is zero and merely adds no flag.
  if (current.isValid())
    selectionModel()->select(current, QItemSelectionModel::ClearAndSelect |
                                          (whole_row ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
}

void GridView::ApplySizes() {
  const Grid* grid = model_->grid();
  if (!grid) {
    header_->SyncHeight();
    return;
  }
  setFont(model_->CellFont(CellStyle{}));
  header_->SyncHeight();
  header_->setVisible(model_->fixed_rows() > 0);

  const int cols = model_->columnCount();
  for (int c = 0; c < cols; ++c) {
    // A negative width hides the column, and a missing one means the default. One pixel is added
    // for the grid line: 64 becomes 65, and 0 still leaves a column of 1 pixel.
    const int w = c < static_cast<int>(grid->col_widths.size()) ? grid->col_widths[c] : kDefaultColWidth;
    if (w < 0) {
      if (!isColumnHidden(c)) setColumnHidden(c, true);
      continue;
    }
    // Shown before the comparison below, because a hidden column reports a width of 0.
    if (isColumnHidden(c)) setColumnHidden(c, false);
    if (columnWidth(c) != w + 1) setColumnWidth(c, w + 1);
  }

  // Row heights: one default size when every data row has the same height (fast for long lists),
  // otherwise the default plus the rows that differ.
  const int fixed = model_->fixed_rows();
  const int rows = model_->rowCount();
  const int default_height = grid->default_row_height + 1;
  // Takes a model row and adds the fixed rows, since row_heights is indexed by Grid row.
  auto height_of = [&](int model_row) {
    const int r = model_row + fixed;
    if (r < static_cast<int>(grid->row_heights.size()) && grid->row_heights[r] > 0) return grid->row_heights[r] + 1;
    return default_height;
  };
  QHeaderView* vertical = verticalHeader();
  const int first = rows > 0 ? height_of(0) : default_height;
  bool uniform = true;
  // Stops at the first row that differs from row 0. With no data rows the loop does not run, and
  // the default height is used.
  for (int i = 1; i < rows && uniform; ++i) uniform = height_of(i) == first;
  if (uniform) {
    vertical->setDefaultSectionSize(first);
  } else {
    vertical->setDefaultSectionSize(default_height);
    for (int i = 0; i < rows; ++i) {
      const int h = height_of(i);
      if (h != default_height) vertical->resizeSection(i, h);
    }
  }
  updateGeometries();
}

int GridView::CurrentCol() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.column() : -1;
}

int GridView::CurrentRow() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? model_->GridRow(current) : -1;
}

void GridView::SetPicksCurrentCell(bool picks) { picks_current_cell_ = picks; }

// Emits no currentCellChanged. While picks_current_cell_ is set, the next Refresh picks a cell
// again.
void GridView::ClearCurrentCell() {
  selectionModel()->clearCurrentIndex();
  clearSelection();
}

void GridView::SetCurrentCell(int col, int row) {
  const QModelIndex index = model_->IndexOf(col, row);
  // A fixed row or a position outside the grid has no index and clears the current cell instead.
  if (!index.isValid()) {
    ClearCurrentCell();
    return;
  }
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                               (selectionBehavior() == SelectRows ? QItemSelectionModel::Rows
                                                                                  : QItemSelectionModel::NoUpdate));
  // A hidden column has no place on screen: scroll only vertically, keeping the horizontal position.
  QModelIndex target = index;
  if (isColumnHidden(col)) {
    // When no column lies at the left edge, the target stays invalid and nothing is scrolled.
    const int shown = columnAt(0);
    target = shown >= 0 ? model_->index(index.row(), shown) : QModelIndex();
  }
  if (target.isValid()) scrollTo(target, QAbstractItemView::EnsureVisible);
}

int GridView::TopRow() const {
  const int model_row = rowAt(0);
  return model_row < 0 ? -1 : model_row + model_->fixed_rows();
}

void GridView::SetTopRow(int row) {
  const int model_row = row - model_->fixed_rows();
  if (model_row < 0 || model_row >= model_->rowCount()) return;
  // The scroll bar limits the value to its range, so a row near the end may not reach the top.
  verticalScrollBar()->setValue(model_row);
}

// Shared by the body and the header, so moving between them or within one cell emits a signal only
// when the position really changes.
void GridView::ReportHover(int col, int row) {
  if (col == hover_col_ && row == hover_row_) return;
  hover_col_ = col;
  hover_row_ = row;
  emit cellHovered(col, row);
}

void GridView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    const QModelIndex current = currentIndex();
    // Accepted even without a current cell, so Enter is not passed on to the parent widget.
    event->accept();
    if (current.isValid()) emit enterPressed(current.column(), model_->GridRow(current));
    return;
  }
  QTableView::keyPressEvent(event);
}

// The base class is not called, so Qt's own doubleClicked signal is not emitted; listeners use
// cellDoubleClicked.
void GridView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->accept();
    return;
  }
  const QModelIndex index = indexAt(event->position().toPoint());
  event->accept();
  if (index.isValid()) emit cellDoubleClicked(index.column(), model_->GridRow(index));
}

void GridView::mouseMoveEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (index.isValid()) ReportHover(index.column(), model_->GridRow(index));
  else ReportHover(-1, -1);
  QTableView::mouseMoveEvent(event);
}

void GridView::mousePressEvent(QMouseEvent* event) {
  // A right press does not reach the base class and so leaves the current cell and selection as
  // they are. A receiver that wants the clicked cell current has to call SetCurrentCell.
  if (event->button() == Qt::RightButton) {
    const QModelIndex index = indexAt(event->position().toPoint());
    event->accept();
    if (index.isValid())
      emit cellRightClicked(index.column(), model_->GridRow(index), event->globalPosition().toPoint());
    return;
  }
  QTableView::mousePressEvent(event);
}

void GridView::leaveEvent(QEvent* event) {
  // Also resets the remembered position, so coming back to the same cell is reported again.
  ReportHover(-1, -1);
  QTableView::leaveEvent(event);
}

}  // namespace kelto
