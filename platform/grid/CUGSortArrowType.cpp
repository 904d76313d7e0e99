/*
 * Draws a column heading with a sort triangle near its right, pointing up for ascending and down
 * otherwise, the text kept to the left of it and the inherited help marker drawn last.
 */
#include "platform/grid/CUGSortArrowType.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>

#include "platform/grid/CUGCtrl.h"

namespace grid {

CUGSortArrowType::CUGSortArrowType()
    : m_width(QApplication::style() ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 16) {}

// A strip of 15 pixels stays free at the right: with m_width 16, a 100 wide cell at x 0 gives an
// area from x 69 to 84.
QRect CUGSortArrowType::ArrowArea(const QRect& r) const {
  const int right = r.left() + r.width() - 15;
  return QRect(right - m_width, r.top(), m_width, r.height());
}

void CUGSortArrowType::OnDraw(QPainter& p, QRect rect, int col, long row, CUGCell& cell, bool selected, bool) {
  // The marker is placed from this untouched copy, as in the base type.
  const QRect whole = rect;
  DrawBorder(p, rect, cell);
  const QRect area = ArrowArea(rect);
  DrawBackground(p, rect, col, row, cell, selected);
  // For an area at x 69, 16 wide, and a rect 20 high at y 0, g is 4: the base runs from x 73 to
  // 81, the tip is at 77, and y goes from 6 to 14.
  const int g = std::min(m_width / 4, rect.height() - 1);
  const int y1 = rect.top() + rect.height() / 2 - g;
  const int y2 = y1 + 2 * g;
  const int left = area.left();
  const int right = area.left() + area.width();
  QPainterPath triangle;
  if (cell.GetCellTypeEx() & kAscending) {
    triangle.moveTo(left + g, y2);
    triangle.lineTo(right - g, y2);
    triangle.lineTo(left + 2 * g, y1);
  } else {
    triangle.moveTo(right - g, y1);
    triangle.lineTo(left + g, y1);
    triangle.lineTo(left + 2 * g, y2);
  }
  triangle.closeSubpath();
  const QColor text = cell.Has(CUGCell::kTextColour) ? cell.GetTextColor() : QColor(Qt::black);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.fillPath(triangle, text);
  p.restore();
  QRect textRect = rect;
  textRect.setRight(area.left() - 1);
  DrawText(p, textRect, cell, selected);
  DrawHeadingDecoration(p, whole, row, cell);
}

}  // namespace grid
