#pragma once
// The cell arithmetic of CCustomListCtrl, apart from any widget: cells have
// a fixed size in inches, turned into pixels at the list's resolution. A
// margin m of 0.03 inch keeps cells apart; w' and h' are the cell size less
// 2m in pixels. When cells are at least as high as wide (or the list is a
// single column) they are stacked in rows of `columns` cells, 20 pixels
// between rows; otherwise all cells stand in one row.
#include <QMarginsF>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace afx {

struct CustomListGeometry {
  static constexpr double kMarginInches = 0.03;
  static constexpr int kRowGap = 20;

  double cellWidth = 0, cellHeight = 0;  // inches
  QMarginsF margins;                     // inches, around the picture inside a cell
  double dpiX = 96, dpiY = 96;
  int columns = 1, rows = 1;
  bool singleColumn = false;

  int MarginX() const;
  int MarginY() const;
  // w' and h', never below 0.
  int InnerWidth() const;
  int InnerHeight() const;
  bool Stacked() const { return singleColumn || InnerHeight() >= InnerWidth(); }

  // The top-left corner of an item's cell in the list's contents.
  QPoint ItemPosition(int item) const;
  // The cell of an item in the contents (w' x h' at its position).
  QRect CellRect(int item) const { return QRect(ItemPosition(item), QSize(InnerWidth(), InnerHeight())); }
  // The cell inset by m on the left and top and by 3m on the right and bottom.
  QRect ContentRect(const QRect& cell) const;
  // The picture area: the cell size less the margins, less 2m each way, at
  // the cell's corner moved by the left and top margins.
  QRect PictureRect(const QRect& cell) const;
  // The item whose cell holds the contents point; -1 for none (between
  // cells, or past the last of count items).
  int ItemAt(const QPoint& point, int count) const;
  // The size of the contents that holds count cells.
  QSize Extent(int count) const;
  // Columns and rows for a client area of the given size in inches.
  void Layout(double clientWidthInches, double clientHeightInches);

  int ToPixelsX(double inches) const;
  int ToPixelsY(double inches) const;
};

}  // namespace afx
