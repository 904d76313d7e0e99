/*
 * Converts a cell size in inches into pixel rectangles, and pixel points back into items.
 * ItemPosition, ItemAt and Extent all build on InnerWidth, InnerHeight and the column count that
 * Layout sets. They must agree on row pitch and columns, or hit tests would no longer match the
 * cell positions.
 */
#include "platform/afx/controls/CustomListGeometry.h"

#include <algorithm>
#include <cmath>

namespace afx {

int CustomListGeometry::ToPixelsX(double inches) const { return int(std::lround(inches * dpiX)); }
int CustomListGeometry::ToPixelsY(double inches) const { return int(std::lround(inches * dpiY)); }

int CustomListGeometry::MarginX() const { return ToPixelsX(kMarginInches); }
int CustomListGeometry::MarginY() const { return ToPixelsY(kMarginInches); }

// At 96 dpi a 1 inch cell gives 96 - 2 * 3 = 90 pixels; a cell smaller than its margins gives 0.
int CustomListGeometry::InnerWidth() const { return std::max(0, ToPixelsX(cellWidth) - 2 * MarginX()); }
int CustomListGeometry::InnerHeight() const { return std::max(0, ToPixelsY(cellHeight) - 2 * MarginY()); }

QPoint CustomListGeometry::ItemPosition(int item) const {
  if (item < 0) return {};
  const int w = InnerWidth(), h = InnerHeight();
  if (Stacked()) {
    // At least one column, since the count divides below.
    const int cols = std::max(1, singleColumn ? 1 : columns);
    return QPoint(w * (item % cols), (item / cols) * (h + kRowGap));
  }
  return QPoint(item * w, 0);
}

QRect CustomListGeometry::ContentRect(const QRect& cell) const {
  const int mx = MarginX(), my = MarginY();
  // Both edges move, so the width shrinks by four margins: 90 becomes 78 with a margin of 3.
  return cell.adjusted(mx, my, -3 * mx, -3 * my);
}

QRect CustomListGeometry::PictureRect(const QRect& cell) const {
  const int w = ToPixelsX(cellWidth - margins.left() - margins.right()) - 2 * MarginX();
  const int h = ToPixelsY(cellHeight - margins.top() - margins.bottom()) - 2 * MarginY();
  return QRect(cell.topLeft() + QPoint(ToPixelsX(margins.left()), ToPixelsY(margins.top())),
               QSize(std::max(0, w), std::max(0, h)));
}

int CustomListGeometry::ItemAt(const QPoint& p, int count) const {
  const int w = InnerWidth(), h = InnerHeight();
  if (count <= 0 || w <= 0 || h <= 0 || p.x() < 0 || p.y() < 0) return -1;
  int item = -1;
  if (Stacked()) {
    const int cols = std::max(1, singleColumn ? 1 : columns);
    const int col = p.x() / w, row = p.y() / (h + kRowGap);
    // The pitch includes the gap, so the remainder tells cell from gap: with h 138, y 140 falls in
    // row 0 but below its cell.
    if (col >= cols || p.y() - row * (h + kRowGap) >= h) return -1;
    item = row * cols + col;
  } else {
    if (p.y() >= h) return -1;
    item = p.x() / w;
  }
  return item < count ? item : -1;
}

QSize CustomListGeometry::Extent(int count) const {
  if (count <= 0) return QSize(0, 0);
  const int w = InnerWidth(), h = InnerHeight();
  if (Stacked()) {
    const int cols = std::max(1, singleColumn ? 1 : columns);
    const int usedCols = count < cols ? count : cols;
    // No gap follows the last row: 5 items in 3 columns with h 138 give 138 + 1 * 158 = 296.
    return QSize(usedCols * w, h + ((count - 1) / cols) * (h + kRowGap));
  }
  return QSize(count * w, h);
}

void CustomListGeometry::Layout(double clientWidthInches, double clientHeightInches) {
  // Truncation counts whole cells: 3.7 / 1.0 gives 3. Testing the size first keeps a zero width
  // out of the division.
  columns = singleColumn || cellWidth <= 0 ? 1 : std::max(1, int(clientWidthInches / cellWidth));
  rows = cellHeight <= 0 ? 1 : std::max(1, int(clientHeightInches / cellHeight));
}

}  // namespace afx
