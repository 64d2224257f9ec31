// The grid view shows a Grid as the windows lay it out: hidden columns, stacked fixed rows, row heights,
// styles from the draw rule, Grid coordinates in every signal, and no sorting of its own.
#include "platform/ui/grid_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <filesystem>

#include "platform/text/sj.h"
#include "platform/ui/fonts.h"
#include "platform/ui/qt_text.h"
#include "tests/common/grid_view_probe.h"
#include "tests/common/screenshots.h"

namespace kelto {
namespace {

using namespace kelto::literals;

// Built through the Grid's public members only, so this test needs nothing linked from store/.
Grid MakeGrid(int cols, int rows) {
  Grid grid;
  grid.col_widths.assign(static_cast<std::size_t>(cols), 40);
  grid.row_heights.assign(static_cast<std::size_t>(rows), 0);
  grid.rows().resize(static_cast<std::size_t>(rows));
  for (auto& row : grid.rows()) {
    row.cells.resize(static_cast<std::size_t>(cols));
    row.styles.resize(static_cast<std::size_t>(cols));
    row.tags.resize(static_cast<std::size_t>(cols));
  }
  return grid;
}

void Put(Grid& grid, int col, int row, std::string text) {
  grid.rows()[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(col)] = std::move(text);
}
CellStyle& StyleOf(Grid& grid, int col, int row) {
  return grid.rows()[static_cast<std::size_t>(row)].styles[static_cast<std::size_t>(col)];
}

QString Q(const char16_t* text) { return QString::fromUtf16(text); }

// A race-list-like sample: hidden key columns, a coloured block, a bold red cell, and two-line past runs
// in the fixed-pitch font.
Grid SampleGrid() {
  Grid grid = MakeGrid(9, 5);
  grid.font_name = "ＭＳ Ｐゴシック"_sj;
  grid.font_pixels = 12;
  grid.default_row_height = 18;
  grid.col_widths = {-1, 30, -1, 18, 34, 120, 44, 72, 40};
  grid.row_heights[0] = 15;
  for (int r = 1; r < 5; ++r) grid.row_heights[static_cast<std::size_t>(r)] = 25;
  Put(grid, 1, 0, "場名"_sj);
  Put(grid, 3, 0, "Ｒ"_sj);
  Put(grid, 4, 0, "発走"_sj);
  Put(grid, 5, 0, "レース名"_sj);
  Put(grid, 6, 0, "距離"_sj);
  Put(grid, 7, 0, " 前走"_sj);
  Put(grid, 8, 0, "WIN5");
  const std::string courses[] = {"東京"_sj, "東京"_sj, "京都"_sj, "小倉"_sj};
  const std::string names[] = {"天皇賞(G1)"_sj, "白秋特別"_sj, "未勝利"_sj, "ハンデ戦"_sj};
  const std::string times[] = {"15:40", "14:25", "中止"_sj, "--:--"};
  for (int r = 1; r < 5; ++r) {
    Put(grid, 0, r, r == 1 ? "7" : "2");
    Put(grid, 1, r, courses[r - 1]);
    Put(grid, 2, r, "05");
    Put(grid, 3, r, std::to_string(10 + r));
    Put(grid, 4, r, times[r - 1]);
    Put(grid, 5, r, names[r - 1]);
    Put(grid, 6, r, "芝1800"_sj);
    Put(grid, 7, r, "東京芝18 3\r\n 45 52 61"_sj);
    Put(grid, 8, r, r == 2 ? "＊"_sj : "");
  }
  grid.draw_rule = [](const Grid& g, int col, int row) {
    CellStyle style = g.rows()[static_cast<std::size_t>(row)].styles[static_cast<std::size_t>(col)];
    if (row == 0) return style;
    if (col <= 3 && g.rows()[static_cast<std::size_t>(row)].cells[0] == "2") style.background = 0x76EEC6;
    if (col == 4 && row == 3) {
      style.font_color = 0xFF0000;
      style.bold = true;
      style.align = CellStyle::kCenter;
    }
    if (col == 7) style.fixed_pitch = true;
    if (col == 8) style.align = CellStyle::kCenter;
    return style;
  };
  return grid;
}

// Records the arguments of every emission of a signal with int arguments.
struct Recorder {
  std::vector<std::vector<int>> calls;
  auto Two() {
    return [this](int a, int b) { calls.push_back({a, b}); };
  }
  auto None() {
    return [this] { calls.push_back({}); };
  }
};

QMouseEvent MouseEvent(QEvent::Type type, QPoint pos, Qt::MouseButton button) {
  return QMouseEvent(type, QPointF(pos), QPointF(pos), button, button, Qt::NoModifier);
}

TEST(GridModelTest, TenThousandRowsAnswerWithoutWidgets) {
  const auto widgets_before = QApplication::allWidgets().size();
  Grid grid = MakeGrid(14, 10001);
  Put(grid, 3, 10000, "12");
  GridModel model(&grid);
  EXPECT_EQ(model.rowCount(), 10000);
  EXPECT_EQ(model.columnCount(), 14);
  EXPECT_EQ(model.data(model.index(9999, 3)).toString(), QStringLiteral("12"));
  EXPECT_EQ(model.GridRow(model.index(9999, 3)), 10000);
  EXPECT_EQ(QApplication::allWidgets().size(), widgets_before);
}

TEST(GridModelTest, TextHeaderAndStylesComeFromTheGrid) {
  Grid grid = SampleGrid();
  GridModel model(&grid);
  EXPECT_EQ(model.rowCount(), 4);  // the fixed row is the heading, not a data row
  EXPECT_EQ(model.headerData(5, Qt::Horizontal).toString(), Q(u"レース名"));
  EXPECT_EQ(model.data(model.index(0, 5)).toString(), Q(u"天皇賞(G1)"));
  EXPECT_EQ(model.data(model.index(0, 7)).toString(), Q(u"東京芝18 3\r\n 45 52 61"));
  // The draw rule decides: rows with key "2" are coloured in columns 0 to 3 only.
  EXPECT_EQ(model.data(model.index(1, 1), Qt::BackgroundRole).value<QBrush>().color(), QColor(0x76, 0xEE, 0xC6));
  EXPECT_EQ(model.data(model.index(0, 1), Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::white));
  EXPECT_EQ(model.data(model.index(1, 4), Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::white));
  const QModelIndex red = model.IndexOf(4, 3);
  EXPECT_EQ(model.data(red, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
  EXPECT_TRUE(model.data(red, Qt::FontRole).value<QFont>().bold());
  EXPECT_EQ(model.data(red, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
            Qt::AlignHCenter);
  EXPECT_EQ(model.data(model.index(0, 7), Qt::FontRole).value<QFont>().family(), kFixedPitchFamily);
  EXPECT_EQ(model.data(model.index(0, 5), Qt::FontRole).value<QFont>().family(), kProportionalFamily);
  EXPECT_EQ(model.data(model.index(0, 5), Qt::FontRole).value<QFont>().pixelSize(), 12);

  // Without a draw rule the stored style is used.
  grid.draw_rule = nullptr;
  StyleOf(grid, 6, 2).background = 0x123456;
  EXPECT_EQ(model.data(model.IndexOf(6, 2), Qt::BackgroundRole).value<QBrush>().color(), QColor(0x12, 0x34, 0x56));
  EXPECT_EQ(model.data(model.IndexOf(6, 1), Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::white));
}

TEST(GridModelTest, GridWithoutFixedRowsShowsEveryRow) {
  Grid grid = MakeGrid(2, 3);
  grid.fixed_rows = 0;
  Put(grid, 0, 0, "first");
  GridModel model(&grid);
  EXPECT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("first"));
  EXPECT_FALSE(model.headerData(0, Qt::Horizontal).isValid());
}

TEST(GridModelTest, SyncResetsOnlyWhenTheShapeChanges) {
  Grid grid = MakeGrid(3, 4);
  GridModel model(&grid);
  Recorder resets, changes;
  QObject::connect(&model, &QAbstractItemModel::modelReset, resets.None());
  QObject::connect(&model, &QAbstractItemModel::dataChanged, changes.None());
  Put(grid, 1, 1, "x");
  EXPECT_FALSE(model.Sync());
  EXPECT_EQ(resets.calls.size(), 0u);
  EXPECT_EQ(changes.calls.size(), 1u);
  grid.rows().resize(10, grid.rows()[1]);
  EXPECT_TRUE(model.Sync());
  EXPECT_EQ(resets.calls.size(), 1u);
  EXPECT_EQ(model.rowCount(), 9);
}

TEST(FontsTest, ProgramFontsMapToTheIpaFonts) {
  EXPECT_EQ(FontFamilyFor("ＭＳ ゴシック"_sj), QStringLiteral("IPAGothic"));
  EXPECT_EQ(FontFamilyFor("ＭＳ Ｐゴシック"_sj), QStringLiteral("IPAPGothic"));
  EXPECT_EQ(FontFamilyFor(""), QStringLiteral("IPAPGothic"));
  const QFont fixed = FixedPitchFont(12);
  EXPECT_EQ(fixed.pixelSize(), 12);
  // The family as the font names itself for the program's (Japanese) locale.
  EXPECT_EQ(QFontInfo(fixed).family(), ToQString("IPAゴシック"_sj));
  const QFontMetrics metrics(fixed);  // fixed pitch: a narrow and a wide letter take the same room
  EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('W')));
  EXPECT_EQ(QFontInfo(ProgramFont("ＭＳ Ｐゴシック"_sj, 12)).family(), ToQString("IPA Pゴシック"_sj));
}

class GridViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid_ = SampleGrid();
    view_.resize(420, 200);
    view_.SetGrid(&grid_);
    view_.show();
    QApplication::processEvents();
  }
  // Centre of a data cell on the viewport.
  QPoint CellCentre(int col, int row) { return view_.visualRect(view_.grid_model()->IndexOf(col, row)).center(); }

  Grid grid_;
  GridView view_;
};

TEST_F(GridViewTest, LayoutFollowsTheGrid) {
  EXPECT_TRUE(view_.isColumnHidden(0));
  EXPECT_TRUE(view_.isColumnHidden(2));
  EXPECT_FALSE(view_.isColumnHidden(1));
  // Inner widths and heights plus the grid line.
  EXPECT_EQ(view_.columnWidth(1), 31);
  EXPECT_EQ(view_.columnWidth(5), 121);
  EXPECT_EQ(view_.rowHeight(0), 26);
  EXPECT_EQ(view_.horizontalHeader()->height(), 16);
  EXPECT_FALSE(view_.isSortingEnabled());
  EXPECT_EQ(view_.selectionBehavior(), QAbstractItemView::SelectRows);

  // A later change of the Grid shows after Refresh.
  grid_.col_widths[2] = 20;
  grid_.col_widths[1] = -1;
  grid_.row_heights[2] = 40;
  view_.Refresh();
  EXPECT_FALSE(view_.isColumnHidden(2));
  EXPECT_TRUE(view_.isColumnHidden(1));
  EXPECT_EQ(view_.rowHeight(0), 26);
  EXPECT_EQ(view_.rowHeight(1), 41);
}

TEST_F(GridViewTest, HeaderRowsStackWhenThereAreSeveral) {
  grid_.fixed_rows = 2;
  grid_.row_heights[1] = 20;
  view_.Refresh();
  EXPECT_EQ(view_.grid_model()->rowCount(), 3);
  EXPECT_EQ(view_.horizontalHeader()->height(), 16 + 21);
  grid_.fixed_rows = 0;
  view_.Refresh();
  EXPECT_TRUE(view_.horizontalHeader()->isHidden());
  EXPECT_EQ(view_.grid_model()->rowCount(), 5);
}

TEST_F(GridViewTest, SignalsCarryGridCoordinates) {
  Recorder double_clicks, enters, heading_clicks;
  QObject::connect(&view_, &GridView::cellDoubleClicked, double_clicks.Two());
  QObject::connect(&view_, &GridView::enterPressed, enters.Two());
  QObject::connect(&view_, &GridView::headerDoubleClicked, heading_clicks.Two());

  QMouseEvent dbl = MouseEvent(QEvent::MouseButtonDblClick, CellCentre(5, 3), Qt::LeftButton);
  QApplication::sendEvent(view_.viewport(), &dbl);
  ASSERT_EQ(double_clicks.calls.size(), 1u);
  EXPECT_EQ(double_clicks.calls[0][0], 5);
  EXPECT_EQ(double_clicks.calls[0][1], 3);

  view_.SetCurrentCell(1, 4);
  EXPECT_EQ(view_.CurrentRow(), 4);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(&view_, &enter);
  ASSERT_EQ(enters.calls.size(), 1u);
  EXPECT_EQ(enters.calls[0][0], 1);
  EXPECT_EQ(enters.calls[0][1], 4);

  // A heading double-click is reported and sorts nothing by itself.
  QHeaderView* header = view_.horizontalHeader();
  const QPoint heading(header->sectionViewportPosition(5) + 10, 5);
  QMouseEvent head_dbl = MouseEvent(QEvent::MouseButtonDblClick, heading, Qt::LeftButton);
  QApplication::sendEvent(header->viewport(), &head_dbl);
  ASSERT_EQ(heading_clicks.calls.size(), 1u);
  EXPECT_EQ(heading_clicks.calls[0][0], 5);
  EXPECT_EQ(heading_clicks.calls[0][1], 0);
  EXPECT_EQ(view_.grid_model()->data(view_.grid_model()->IndexOf(5, 1)).toString(), Q(u"天皇賞(G1)"));
}

TEST_F(GridViewTest, RightClickAndHoverReportCellsWithoutMovingTheSelection) {
  Recorder right_clicks, hovers;
  QObject::connect(&view_, &GridView::cellRightClicked,
                   [&](int col, int row, QPoint) { right_clicks.calls.push_back({col, row}); });
  QObject::connect(&view_, &GridView::cellHovered, hovers.Two());
  view_.SetCurrentCell(1, 1);
  QMouseEvent right = MouseEvent(QEvent::MouseButtonPress, CellCentre(6, 4), Qt::RightButton);
  QApplication::sendEvent(view_.viewport(), &right);
  ASSERT_EQ(right_clicks.calls.size(), 1u);
  EXPECT_EQ(right_clicks.calls[0], (std::vector<int>{6, 4}));
  EXPECT_EQ(view_.CurrentRow(), 1);

  QMouseEvent move(QEvent::MouseMove, QPointF(CellCentre(7, 2)), QPointF(CellCentre(7, 2)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(view_.viewport(), &move);
  QApplication::sendEvent(view_.viewport(), &move);  // the same cell again is not reported twice
  ASSERT_EQ(hovers.calls.size(), 1u);
  EXPECT_EQ(hovers.calls[0], (std::vector<int>{7, 2}));
}

TEST_F(GridViewTest, CurrentRowSurvivesRefresh) {
  EXPECT_EQ(view_.CurrentRow(), 1);  // a grid with data rows always has a current row
  view_.SetCurrentCell(3, 4);
  Put(grid_, 5, 4, "changed");
  view_.Refresh();
  EXPECT_EQ(view_.CurrentRow(), 4);
  EXPECT_EQ(view_.CurrentCol(), 3);
  grid_.rows().resize(3);
  grid_.row_heights.resize(3);
  view_.Refresh();
  EXPECT_EQ(view_.CurrentRow(), 2);  // clamped to the last data row
  view_.SetCurrentCell(3, 0);        // a heading cell is never current
  EXPECT_EQ(view_.CurrentRow(), -1);
}

// Rows of one height and no heading row, as the bracket matrix and the silks panel have.
Grid GridWithoutHeadings(int cols, int rows, int row_height) {
  Grid grid = MakeGrid(cols, rows);
  grid.fixed_rows = 0;
  grid.default_row_height = row_height;
  return grid;
}

void ShowWithoutAChosenCell(GridView& view, const Grid& grid) {
  view.SetPicksCurrentCell(false);
  view.resize(200, 120);
  view.SetGrid(&grid);
  view.show();
}

TEST(GridViewCellsTest, AChosenCellKeepsAColourThatMeansSomething) {
  // A bracket matrix: no fixed row, frame 1's white and a plain white cell side by side.
  Grid grid = GridWithoutHeadings(3, 3, 20);
  Put(grid, 0, 1, "1");
  StyleOf(grid, 0, 1).colour_kept = true;  // frame 1: white that means a frame
  Put(grid, 1, 1, "12.3");
  GridView view;
  view.SetRowSelect(false);
  ShowWithoutAChosenCell(view, grid);
  EXPECT_EQ(view.CurrentRow(), -1);  // nothing chosen until the user chooses
  view.SetCurrentCell(0, 0);
  view.ClearCurrentCell();
  view.Refresh();
  EXPECT_EQ(view.CurrentRow(), -1);  // also in a grid whose first row is a data row

  view.SetCurrentCell(0, 1);
  EXPECT_EQ(test::PaintedCellColour(view, 0, 1), QColor(Qt::white));
  view.SetCurrentCell(1, 1);
  EXPECT_NE(test::PaintedCellColour(view, 1, 1), QColor(Qt::white));  // a plain cell shows the choice
  test::SaveShotFile(view, "grid-kept-colour.png");
}

TEST(GridViewCellsTest, APictureCellWithoutAPictureShowsNothing) {
  Grid grid = GridWithoutHeadings(2, 2, 25);
  Put(grid, 0, 0, "/data/FK/FK000001.bmp");
  StyleOf(grid, 0, 0).picture = true;
  Put(grid, 1, 0, "/data/FK/FK000001.bmp");  // the same text in a text cell
  GridView view;
  ShowWithoutAChosenCell(view, grid);
  EXPECT_EQ(test::DarkPixelsInCell(view, 0, 0), 0);
  EXPECT_GT(test::DarkPixelsInCell(view, 1, 0), 0);
}

TEST_F(GridViewTest, ScreenshotOfTheSampleGrid) {
  view_.SetCurrentCell(1, 2);
  QApplication::processEvents();
  const QPixmap shot = view_.grab();
  test::SaveShotFile(shot, "grid_view.png");
  // A three-times copy for looking at single pixels.
  test::SaveShotFile(shot.scaled(shot.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation), "grid_view_x3.png");
  const QImage image = shot.toImage();
  // The coloured block of a "2" row is painted (column 1 of row 2, which is not the selected row).
  const QPoint inside = view_.visualRect(view_.grid_model()->IndexOf(1, 3)).topLeft() + QPoint(1, 1);
  const QPoint on_image = view_.viewport()->mapTo(&view_, inside);
  EXPECT_EQ(QColor(image.pixel(on_image)), QColor(0x76, 0xEE, 0xC6));
}

TEST(GridViewLargeTest, TenThousandRowsInAView) {
  Grid grid = MakeGrid(14, 10001);
  for (int r = 1; r < 10001; ++r) Put(grid, 3, r, std::to_string(r));
  GridView view;
  view.resize(400, 300);
  view.SetGrid(&grid);
  EXPECT_EQ(view.grid_model()->rowCount(), 10000);
  view.SetCurrentCell(3, 9000);
  EXPECT_EQ(view.CurrentRow(), 9000);
  view.SetTopRow(5000);
  EXPECT_EQ(view.verticalScrollBar()->value(), 4999);
}

}  // namespace
}  // namespace kelto
