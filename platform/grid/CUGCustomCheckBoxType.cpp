/*
 * Draws a check box from a cell's number and changes that number by mouse or Space. Drawing and
 * hit testing share one rectangle, so the area that reacts is the box on screen. Both kinds of
 * input end in Toggle, which stores through the grid, redraws the cell and then notifies.
 */
#include "platform/grid/CUGCustomCheckBoxType.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

#include "platform/grid/CUGCtrl.h"

namespace grid {

// A cell 20 high gets a box of 12, one 15 high gets 9, and one of 6 or less gets 0, which is
// neither drawn nor clickable.
int CUGCustomCheckBoxType::BoxSize(int cellHeight) { return std::max(std::min(cellHeight - 6, 12), 0); }

QRect CUGCustomCheckBoxType::HitBox(const QRect& r) {
  const int s = BoxSize(r.height());
  return QRect(r.left() + 11, r.top() + (r.height() - s) / 2, s, s);
}

void CUGCustomCheckBoxType::OnDraw(QPainter& p, QRect rect, int col, long row, CUGCell& cell, bool selected, bool) {
  DrawBorder(p, rect, cell);
  p.fillRect(rect, CellBackColour(col, row, cell, selected));
  const QRect box = HitBox(rect);
  if (box.isEmpty()) return;
  const double value = cell.GetNumber();
  QStyleOptionButton option;
  option.rect = box;
  option.state = QStyle::State_Enabled;
  // Assigning the state instead of adding to it drops State_Enabled, which together with the
  // disabled palette greys the box.
  if (value > 1) {
    // Mixed: checked and greyed.
    option.state = QStyle::State_On;
  } else if (value < 1) {
    option.state |= QStyle::State_Off;
  } else {
    option.state |= QStyle::State_On;
  }
  QWidget* widget = m_ctrl ? m_ctrl->CellWindow() : nullptr;
  QStyle* style = widget ? widget->style() : QApplication::style();
  if (!style) return;
  if (value > 1 && widget) {
    // A disabled look from the widget's own palette.
    option.palette = widget->palette();
    option.palette.setCurrentColorGroup(QPalette::Disabled);
  } else if (widget) {
    option.palette = widget->palette();
  }
  style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &p, widget);
}

void CUGCustomCheckBoxType::Toggle(int col, long row, bool byKey) {
  if (!m_ctrl) return;
  CUGCell cell;
  if (!m_ctrl->GetCell(col, row, cell) || cell.GetReadOnly()) return;
  // A click checks a clear box and clears any other; Space clears a
  // checked box and checks any other (a mixed box too).
  const double old = cell.GetNumber();
  const double value = byKey ? (old == 1 ? 0 : 1) : (old == 0 ? 1 : 0);
  CUGCell stored;
  stored.SetNumber(value);
  m_ctrl->StoreCell(col, row, stored);
  m_ctrl->RedrawCell(col, row);
  // The notice comes last, so a listener that reads the cell finds the new state.
  Notify(col, row, kToggled, static_cast<long>(value));
}

bool CUGCustomCheckBoxType::OnLClicked(int col, long row, bool down, const QRect& rect, const QPoint& point) {
  if (m_inputOff || down) return false;
  if (!HitBox(rect).contains(point)) return false;
  if (!m_ctrl) return false;
  CUGCell cell;
  // A click in the box of a read-only cell changes nothing but still counts as handled.
  if (!m_ctrl->GetCell(col, row, cell) || cell.GetReadOnly()) return true;
  Toggle(col, row, false);
  return true;
}

bool CUGCustomCheckBoxType::OnDClicked(int col, long row, const QRect& rect, const QPoint& point) {
  return OnLClicked(col, row, true, rect, point);
}

// Works on the grid's current cell and ignores the position passed in. Space counts as handled
// even if the cell is read-only and Toggle leaves it alone.
bool CUGCustomCheckBoxType::OnCharDown(int, long, int ch) {
  if (m_inputOff || ch != ' ' || !m_ctrl) return false;
  Toggle(m_ctrl->GetCurrentCol(), m_ctrl->GetCurrentRow(), true);
  return true;
}

}  // namespace grid
