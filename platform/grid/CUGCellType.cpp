/*
 * Draws a plain cell in three steps and supplies the answers of a type that reacts to nothing. The
 * background fills the whole rectangle, the border takes its lines off that rectangle, and the
 * text goes into what is left. Where the cell sets no font or background, the attached grid
 * supplies it; without a grid, the painter's font and a fixed colour serve instead.
 */
#include "platform/grid/CUGCellType.h"

#include <QFontMetrics>
#include <QPainter>

#include "platform/grid/CUGCtrl.h"

namespace grid {

void CUGCellType::OnDraw(QPainter& p, QRect rect, int col, long row, CUGCell& cell, bool selected, bool current) {
  (void)current;
  DrawBackground(p, rect, col, row, cell, selected);
  // rect is this method's own copy: DrawBorder shrinks it, so DrawText must come after.
  DrawBorder(p, rect, cell);
  DrawText(p, rect, cell, selected);
}

bool CUGCellType::OnLClicked(int, long, bool, const QRect&, const QPoint&) { return false; }
bool CUGCellType::OnDClicked(int, long, const QRect&, const QPoint&) { return false; }
bool CUGCellType::OnKeyDown(int, long, int, Qt::KeyboardModifiers) { return false; }
bool CUGCellType::OnCharDown(int, long, int) { return false; }
bool CUGCellType::OnMouseMove(int, long, const QPoint&, Qt::MouseButtons) { return false; }

void CUGCellType::DrawBorder(QPainter& p, QRect& rect, const CUGCell& cell) const {
  const std::uint8_t sides = cell.GetBorder();
  if (sides == 0) return;
  p.save();
  p.setPen(QPen(cell.GetBorderColor(), 1));
  if (sides & CUGCell::kBorderLeft) {
    p.drawLine(rect.topLeft(), rect.bottomLeft());
    // Each side drawn moves the edge inward, so a later side starts beside it: with left and top
    // both set, the top line begins one pixel further right.
    rect.setLeft(rect.left() + 1);
  }
  if (sides & CUGCell::kBorderTop) {
    p.drawLine(rect.topLeft(), rect.topRight());
    rect.setTop(rect.top() + 1);
  }
  if (sides & CUGCell::kBorderRight) {
    p.drawLine(rect.topRight(), rect.bottomRight());
    rect.setRight(rect.right() - 1);
  }
  if (sides & CUGCell::kBorderBottom) {
    p.drawLine(rect.bottomLeft(), rect.bottomRight());
    rect.setBottom(rect.bottom() - 1);
  }
  p.restore();
}

QColor CUGCellType::CellBackColour(int col, long row, const CUGCell& cell, bool selected) const {
  if (selected) {
    // A selected cell ignores its normal background colour; only highlight colours override the
    // palette.
    if (cell.Has(CUGCell::kHighlightColours)) return cell.GetHBackColor();
    return m_ctrl ? m_ctrl->palette().color(QPalette::Highlight) : QColor(0, 120, 215);
  }
  if (cell.Has(CUGCell::kBackColour)) return cell.GetBackColor();
  return m_ctrl ? m_ctrl->CellBackColour(col, row) : QColor(Qt::white);
}

void CUGCellType::DrawBackground(QPainter& p, const QRect& rect, int col, long row, const CUGCell& cell,
                                 bool selected) const {
  p.fillRect(rect, CellBackColour(col, row, cell, selected));
}

void CUGCellType::DrawText(QPainter& p, const QRect& rect, const CUGCell& cell, bool selected) const {
  std::string raw = cell.GetText();
  // At width 4 the two margins of 2 pixels leave no room for text.
  if (raw.empty() || rect.width() <= 4) return;
  QString text = QString::fromStdString(raw);
  // One line per cell: line breaks show as spaces.
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
  const QFont& font = m_ctrl ? m_ctrl->GetFont(cell.GetFont()) : p.font();
  p.save();
  p.setFont(font);
  QColor colour = cell.Has(CUGCell::kTextColour) ? cell.GetTextColor() : QColor(Qt::black);
  if (selected) {
    colour = cell.Has(CUGCell::kHighlightColours) ? cell.GetHTextColor()
                                                   : (m_ctrl ? m_ctrl->palette().color(QPalette::HighlightedText)
                                                             : QColor(Qt::white));
  }
  p.setPen(colour);
  const QRect area = rect.adjusted(2, 0, -2, 0);
  if (cell.GetCellTypeEx() & CUGCell::kEllipsis) {
    // The cut is measured in the same font and width that drawText uses below.
    text = QFontMetrics(font).elidedText(text, Qt::ElideRight, area.width());
  }
  // IntersectClip narrows a clip the caller has set instead of replacing it; restore brings the
  // old one back.
  p.setClipRect(rect, Qt::IntersectClip);
  p.drawText(area, static_cast<int>(cell.GetAlignment()) | Qt::TextSingleLine, text);
  p.restore();
}

int CUGCellType::Notify(int col, long row, long msg, long param) const {
  return m_ctrl ? m_ctrl->NotifyCellType(m_ID, col, row, msg, param) : 0;
}

}  // namespace grid
