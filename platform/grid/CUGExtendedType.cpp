/*
 * Draws heading cells in two passes, the plain cell first and then a help marker over it, and
 * hands pointer moves on to the grid.
 */
#include "platform/grid/CUGExtendedType.h"

#include <QPainter>

#include "platform/grid/CUGCtrl.h"

namespace grid {

// A 100 by 21 cell at 0,0 gives a box starting at x 83, y 4.
QRect CUGExtendedType::MarkerBox(const QRect& cell) {
  constexpr int kBox = 13;
  const int right = cell.left() + cell.width() - 4;
  return QRect(right - kBox, cell.top() + (cell.height() - kBox) / 2, kBox, kBox);
}

void CUGExtendedType::OnDraw(QPainter& p, QRect rect, int col, long row, CUGCell& cell, bool selected, bool current) {
  CUGCellType::OnDraw(p, rect, col, row, cell, selected, current);
  DrawHeadingDecoration(p, rect, row, cell);
}

void CUGExtendedType::DrawHeadingDecoration(QPainter& p, const QRect& rect, long row, const CUGCell& cell) {
  if (row >= 0 || !m_marker) return;
  // The font is derived once, from the first heading drawn with the marker, and reused for every
  // later one: 20 pixels give 18. A font sized in points has pixelSize() -1, so the other branch
  // scales it.
  if (!m_markerFont) {
    QFont font = m_ctrl ? m_ctrl->GetFont(cell.GetFont()) : p.font();
    if (font.pixelSize() > 0) {
      font.setPixelSize(std::max(static_cast<int>(font.pixelSize() * 0.9), 1));
    } else {
      font.setPointSizeF(std::max(font.pointSizeF() * 0.9, 1.0));
    }
    m_markerFont = font;
  }
  const QColor text = cell.Has(CUGCell::kTextColour) ? cell.GetTextColor() : QColor(Qt::black);
  p.save();
  p.setFont(*m_markerFont);
  p.setPen(m_shade ? m_shade(text) : text);
  p.drawText(MarkerBox(rect), Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("?"));
  p.restore();
}

bool CUGExtendedType::OnMouseMove(int col, long row, const QPoint& point, Qt::MouseButtons buttons) {
  if (m_ctrl) m_ctrl->NotifyMouseMove(col, row, point, buttons);
  return true;
}

}  // namespace grid
