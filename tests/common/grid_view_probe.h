#pragma once
// Looks at a GridView as it is painted: the colour a cell shows and whether text is drawn in it. The cell
// is scrolled into view first.
#include <QApplication>
#include <QColor>
#include <QImage>

#include "platform/ui/grid_view.h"

namespace kelto::test {

// The part of a data cell's area on the view's own image, after scrolling it into view.
inline QRect PaintedCellArea(GridView& view, int col, int row) {
  const QModelIndex index = view.grid_model()->IndexOf(col, row);
  view.scrollTo(index);
  QApplication::processEvents();
  const QRect cell = view.visualRect(index).intersected(view.viewport()->rect());
  return cell.translated(view.viewport()->mapTo(&view, QPoint(0, 0)));
}

// The colour of a data cell just inside its right edge, half-way down (clear of left-aligned and centred
// text).
inline QColor PaintedCellColour(GridView& view, int col, int row) {
  const QRect cell = PaintedCellArea(view, col, row);
  return QColor(view.grab().toImage().pixel(cell.right() - 2, cell.center().y()));
}

// Dark pixels (drawn text) inside a data cell.
inline int DarkPixelsInCell(GridView& view, int col, int row) {
  const QRect cell = PaintedCellArea(view, col, row).adjusted(1, 1, -1, -1);
  const QImage image = view.grab().toImage();
  int dark = 0;
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x) dark += qGray(image.pixel(x, y)) < 128;
  return dark;
}

}  // namespace kelto::test
