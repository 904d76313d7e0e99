// Painting of the grid kit: only the rows and columns in view are asked for
// their cells and drawn. Qt paints every widget into its window's back
// buffer first, so a page appears whole, without flicker.
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

#include "platform/grid/CUGCtrl.h"

namespace grid {

void CUGCtrl::PaintCell(QPainter& p, int col, long row, const QRect& rect) {
  CUGCell cell;
  if (!GetCell(col, row, cell)) return;
  const bool current = row >= 0 && col == m_curCol && row == m_curRow;
  bool selected = row >= 0 && IsSelected(col, row);
  if (row >= 0 && current && (m_currentMode & kCurrentHighlight)) selected = true;
  if (row >= 0 && m_highlightRow && row == m_curRow) selected = true;
  CUGCellType* type = GetCellType(cell.GetCellType());
  p.save();
  p.setClipRect(rect, Qt::IntersectClip);
  type->OnDraw(p, rect, col, row, cell, selected, current);
  p.restore();
  if (m_gridLines && row >= 0) {
    p.setPen(QColor(212, 212, 212));
    p.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
  }
  OnCellDrawn(p, col, row, rect, selected, current);
}

void CUGCtrl::paintEvent(QPaintEvent* event) {
  QPainter p(viewport());
  // Rows far apart repaint alone: cells are drawn where the region asks,
  // not over its bounding rectangle.
  const QRegion& region = event->region();
  const QRect dirty = event->rect();
  const int width = viewport()->width();
  const int height = viewport()->height();
  const int cols = GetNumberCols();
  const long rows = GetNumberRows();

  // The columns in view.
  int firstCol = -1, lastCol = -1;
  int x = -GetHScrollOffset();
  std::vector<int> lefts(static_cast<std::size_t>(cols));
  for (int c = 0; c < cols; ++c) {
    lefts[static_cast<std::size_t>(c)] = x;
    const int w = GetColWidth(c);
    if (x + w > 0 && x < width && w > 0) {
      if (firstCol < 0) firstCol = c;
      lastCol = c;
    }
    x += w;
  }
  const int cellsRight = x;

  // Data rows.
  int y = m_headingHeight;
  long row = GetTopRow();
  for (; row < rows && y < height; ++row) {
    const int h = GetRowHeight(row);
    if (y + h > dirty.top() && y < dirty.bottom() + 1) {
      for (int c = firstCol; c >= 0 && c <= lastCol; ++c) {
        const QRect r(lefts[static_cast<std::size_t>(c)], y, GetColWidth(c), h);
        if (region.intersects(r)) PaintCell(p, c, row, r);
      }
    }
    y += h;
  }
  const int cellsBottom = y;

  // The area past the cells.
  QRegion empty(QRect(0, m_headingHeight, width, std::max(height - m_headingHeight, 0)));
  empty -= QRect(0, m_headingHeight, std::max(cellsRight, 0), std::max(cellsBottom - m_headingHeight, 0));
  empty += QRect(std::max(cellsRight, 0), 0, width, m_headingHeight);
  empty &= region;
  if (!empty.isEmpty()) {
    p.save();
    p.setClipRegion(empty);
    p.fillRect(viewport()->rect(), OnGetDefBackColor(2));
    OnDrawEmptyArea(p, viewport()->rect());
    p.restore();
  }

  // Headings.
  if (m_headingHeight > 0 && dirty.top() < m_headingHeight) {
    for (int c = firstCol; c >= 0 && c <= lastCol; ++c) {
      const QRect r(lefts[static_cast<std::size_t>(c)], 0, GetColWidth(c), m_headingHeight);
      if (region.intersects(r)) PaintCell(p, c, kHeadingRow, r);
    }
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, m_headingHeight - 1, std::min(cellsRight, width), m_headingHeight - 1);
  }

  // The focus frame: around the block holding the current cell, else the
  // current cell.
  if ((m_currentMode & kCurrentFocusRect) && rows > 0 && cols > 0) {
    QRect frame = GetCellRect(m_curCol, m_curRow);
    for (const GridBlock& raw : m_selection.Blocks()) {
      const GridBlock b = raw.Normalized();
      if (!b.Contains(m_curCol, m_curRow)) continue;
      frame = GetCellRect(b.startCol, b.startRow).united(GetCellRect(b.endCol, b.endRow));
      break;
    }
    if (!frame.isEmpty()) {
      p.save();
      p.setClipRect(GridArea());
      OnDrawFocusRect(p, frame);
      p.restore();
    }
  }

  // Where a dragged heading would go.
  if (m_drag == Drag::MoveColumn && m_moveTarget >= 0) {
    const QRect target = GetCellRect(m_moveTarget, kHeadingRow);
    const int at = m_moveTarget > m_dragCol ? target.right() : target.left();
    p.fillRect(QRect(at - 1, 0, 3, height), palette().color(QPalette::Highlight));
  }
}

void CUGCtrl::OnDrawFocusRect(QPainter& p, const QRect& rect) {
  p.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(rect.adjusted(0, 0, -1, -1));
}

}  // namespace grid
