/*
 * Gives a cell a drop button and a popup list of choices. The choices are kept here and copied
 * into a single list widget, which is made at the first opening and used again for other cells.
 * Button and keys lead to Open, which records the cell, places the list and shows it; a choice
 * comes back through ReportChoice, which notifies the grid, closes the list and ends any abandoned
 * edit. The recorded cell and the open flag tell which cell's button is drawn sunken.
 */
#include "platform/grid/CUGDropListTypeEx.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

#include "platform/grid/CUGCtrl.h"
#include "platform/grid/CUGLstBoxEx.h"

namespace grid {

namespace {

bool StartsWithNoCase(const std::string& item, const std::string& prefix) {
  return QString::fromStdString(item).startsWith(QString::fromStdString(prefix), Qt::CaseInsensitive);
}

}  // namespace

// The button is as wide as a scroll bar in the current style, or 16 pixels when there is no style.
CUGDropListTypeEx::CUGDropListTypeEx()
    : m_buttonWidth(QApplication::style() ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 16) {}

// Until Open has made the list the pointer is null, and deleting that does nothing.
CUGDropListTypeEx::~CUGDropListTypeEx() { delete m_list.data(); }

QRect CUGDropListTypeEx::GetButtonRect(const QRect& r) const {
  return QRect(r.left() + r.width() - m_buttonWidth, r.top(), m_buttonWidth, r.height());
}

// Keeps the editor off the drop button, with one pixel between them: a cell 100 wide with a 17
// pixel button leaves 82. StartEdit places its editor by this rectangle.
QRect CUGDropListTypeEx::GetEditArea(const QRect& r) const {
  QRect area = r;
  area.setWidth(std::max(r.width() - m_buttonWidth - 1, 0));
  return area;
}

void CUGDropListTypeEx::OnDraw(QPainter& p, QRect rect, int col, long row, CUGCell& cell, bool selected, bool current) {
  DrawBorder(p, rect, cell);
  DrawBackground(p, rect, col, row, cell, selected);
  const QRect button = GetButtonRect(rect);
  QWidget* widget = m_ctrl ? m_ctrl->CellWindow() : nullptr;
  QStyle* style = widget ? widget->style() : QApplication::style();
  const bool open = IsOpenFor(col, row);
  // The pressed flag belongs to the whole type and not to one cell, so it counts for the current
  // cell alone; otherwise every cell of this type would look pressed.
  const bool sunken = (m_pressed && current) || open;
  p.fillRect(button, widget ? widget->palette().color(QPalette::Button) : QColor(240, 240, 240));
  if (style) {
    QStyleOption frame;
    frame.rect = button;
    frame.state = QStyle::State_Enabled | (sunken ? QStyle::State_Sunken : QStyle::State_Raised);
    if (widget) frame.palette = widget->palette();
    style->drawPrimitive(QStyle::PE_PanelButtonBevel, &frame, &p, widget);
    QStyleOption arrow = frame;
    arrow.rect = button.adjusted(3, 3, -3, -3);
    style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &p, widget);
  }
  QRect textRect = rect;
  textRect.setRight(button.left() - 1);
  DrawText(p, textRect, cell, selected);
}

bool CUGDropListTypeEx::OnLClicked(int col, long row, bool down, const QRect& rect, const QPoint& point) {
  if (GetButtonRect(rect).contains(point)) {
    if (!down) return true;
    // A press on the button of the open list closes it, so the button works as a switch.
    if (IsOpenFor(col, row)) {
      Close();
      if (m_ctrl) m_ctrl->RedrawCell(col, row);
      return true;
    }
    m_pressed = true;
    m_buttonRect = GetButtonRect(rect);
    Open(col, row, nullptr, true);
    return true;
  }
  if (m_pressed) {
    Close();
    if (m_ctrl) m_ctrl->RedrawCell(col, row);
  }
  return false;
}

bool CUGDropListTypeEx::OnDClicked(int col, long row, const QRect& rect, const QPoint& point) {
  if (!GetButtonRect(rect).contains(point)) return false;
  return OnLClicked(col, row, true, rect, point);
}

// Returning true for Enter and Ctrl+Down keeps the grid from also moving to the next row.
bool CUGDropListTypeEx::OnKeyDown(int col, long row, int key, Qt::KeyboardModifiers modifiers) {
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (enter || (key == Qt::Key_Down && (modifiers & Qt::ControlModifier))) {
    Open(col, row, nullptr, true);
    return true;
  }
  return false;
}

bool CUGDropListTypeEx::OnCharDown(int, long, int ch) { return ch == '\r' || ch == '\n' || ch == '('; }

// Follows a held button so that it looks pressed only while the pointer is over it, redrawing just
// when that changes. It returns false, so the grid still gets the movement.
bool CUGDropListTypeEx::OnMouseMove(int col, long row, const QPoint& point, Qt::MouseButtons buttons) {
  if (!(buttons & Qt::LeftButton) || m_buttonRect.isEmpty()) return false;
  const bool inside = m_buttonRect.contains(point);
  if (inside != m_pressed) {
    m_pressed = inside;
    if (m_ctrl) m_ctrl->RedrawCell(col, row);
  }
  return false;
}

void CUGDropListTypeEx::OnKillFocus(int, long) {
  m_col = -1;
  m_row = -1;
}

// Replaces the choices by the lines of the text. A choice counts once a newline ends it, and empty
// lines are skipped: Red, newline, newline, Blue, newline gives two choices. Each gets the data
// value 0.
void CUGDropListTypeEx::SetChoices(const std::string& text) {
  m_items.clear();
  m_noneItem = -1;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    if (end > start) m_items.push_back({text.substr(start, end - start), 0});
    start = end + 1;
  }
  RefillList();
}

// An index outside the list is brought to its nearest end, so 9 in a list of 3 appends at 3.
// m_noneItem moves along when the new choice goes in at or before it; at -1 it stays, since the
// index is at least 0.
void CUGDropListTypeEx::InsertChoice(int index, const std::string& text, int data) {
  index = std::clamp(index, 0, ItemCount());
  if (m_noneItem >= index) ++m_noneItem;
  m_items.insert(m_items.begin() + index, Item{text, data});
  RefillList();
}

std::string CUGDropListTypeEx::ItemText(int index) const {
  return index >= 0 && index < ItemCount() ? m_items[static_cast<std::size_t>(index)].text : std::string();
}

int CUGDropListTypeEx::ItemData(int index) const {
  return index >= 0 && index < ItemCount() ? m_items[static_cast<std::size_t>(index)].data : 0;
}

// Matches by beginning and without regard to case, so "re" finds "Red". The first match settles
// the search: if its data is not 0 the result is -1 and later choices are not tried.
int CUGDropListTypeEx::Find(const std::string& text) const {
  for (int i = 0; i < ItemCount(); ++i) {
    if (StartsWithNoCase(m_items[static_cast<std::size_t>(i)].text, text)) {
      return m_items[static_cast<std::size_t>(i)].data != 0 ? -1 : i;
    }
  }
  return -1;
}

// Rebuilds the widget from the stored choices. Before the widget exists there is nothing to do,
// because Open fills it when making it.
void CUGDropListTypeEx::RefillList() {
  if (!m_list) return;
  m_list->clear();
  for (const Item& item : m_items) {
    auto* entry = new QListWidgetItem(QString::fromStdString(item.text), m_list);
    entry->setData(Qt::UserRole, item.data);
    entry->setSizeHint(QSize(-1, m_itemHeight));
  }
}

CUGLstBoxEx* CUGDropListTypeEx::List() const { return m_list; }

bool CUGDropListTypeEx::IsOpen() const { return m_open; }

bool CUGDropListTypeEx::IsOpenFor(int col, long row) const { return m_open && m_col == col && m_row == row; }

int CUGDropListTypeEx::SelectedIndex() const { return m_list ? m_list->currentRow() : -1; }

// An index out of range clears the selection. Before the list has been made the call has no effect
// and is not remembered.
void CUGDropListTypeEx::SetSelectedIndex(int index) {
  if (!m_list) return;
  if (index < 0 || index >= m_list->count()) {
    m_list->clearSelection();
    m_list->setCurrentRow(-1);
    return;
  }
  m_list->setCurrentRow(index);
  m_list->item(index)->setSelected(true);
  m_list->scrollToItem(m_list->item(index));
}

int CUGDropListTypeEx::TopIndex() const {
  if (!m_list || m_list->count() == 0) return -1;
  const QListWidgetItem* top = m_list->itemAt(QPoint(2, 2));
  return top ? m_list->row(top) : -1;
}

void CUGDropListTypeEx::Open(int col, long row, const std::string* text, bool withFocus) {
  if (!m_ctrl) return;
  // While ReportChoice is notifying, the list cannot be opened again from inside that notice.
  if (m_list && m_list->IsChoosing()) return;
  // A negative column or row stands for the grid's current cell.
  if (col < 0 || row < 0) {
    col = m_ctrl->GetCurrentCol();
    row = m_ctrl->GetCurrentRow();
  }
  m_col = col;
  m_row = row;
  CUGCell cell;
  m_ctrl->GetCell(col, row, cell);
  const QFont font = m_ctrl->GetFont(cell.GetFont());
  m_itemHeight = std::abs(QFontMetrics(font).height());
  if (m_itemHeight <= 0) m_itemHeight = 12;

  const QRect cellRect = m_ctrl->GetCellRect(col, row);
  QRect rect(cellRect.left() + 10, cellRect.bottom() + 1, cellRect.width(), 0);
  const QFontMetrics metrics(font);
  int widest = 0;
  for (const Item& item : m_items) widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(item.text)));
  // The list is at least as wide as the cell and grows to fit its longest choice plus 10 pixels.
  if (widest + 10 > rect.width()) rect.setWidth(widest + 10);
  // Leaves room for two rows more than the choices shown: 3 choices of 16 pixels, if kMaxShown
  // allows them, give (3 + 2) * 16 + 2 = 82.
  rect.setHeight((std::min(ItemCount(), kMaxShown) + 2) * m_itemHeight + 2);
  const QRect area = m_ctrl->GridArea();
  // A list reaching past the grid is pushed back by the excess, though not beyond 0: with its
  // bottom at 420 in an area ending at 400 it moves up by 20. The next line does the same
  // sideways.
  if (rect.bottom() > area.bottom()) rect.moveTop(std::max(rect.top() - (rect.bottom() - area.bottom()), 0));
  if (rect.right() > area.right()) rect.moveLeft(std::max(rect.left() - (rect.right() - area.right()), 0));

  QWidget* window = m_ctrl->CellWindow();
  if (!m_list) {
    m_list = new CUGLstBoxEx(*this, window);
    m_list->setObjectName(QStringLiteral("DropList%1").arg(kListId));
    RefillList();
  } else if (m_list->isVisible()) {
    return;
  }
  m_open = true;
  if (m_list->parentWidget() != window) m_list->setParent(window);
  m_list->setGeometry(rect);
  m_list->setFont(font);
  RefillList();
  // The list opens with the choice matching the given text at the top, or with the first choice
  // when there is no text or no match.
  const int found = text ? Find(*text) : -1;
  const int top = found >= 0 ? found : 0;
  m_list->show();
  m_list->raise();
  if (top < m_list->count()) m_list->scrollToItem(m_list->item(top), QAbstractItemView::PositionAtTop);
  if (withFocus) m_list->setFocus(Qt::OtherFocusReason);
  m_pressed = false;
  m_ctrl->RedrawCell(col, row);
}

// Copies the cell and resets all state before closing the widget, so a call back into Close
// through the lost focus finds no cell and does not redraw again.
void CUGDropListTypeEx::Close() {
  m_open = false;
  m_pressed = false;
  m_buttonRect = QRect();
  const int col = m_col;
  const long row = m_row;
  m_col = -1;
  m_row = -1;
  if (m_list && m_list->isVisible()) m_list->CloseList();
  if (m_ctrl && col >= 0) m_ctrl->RedrawCell(col, row);
}

// The choosing mark is set around the notice, during which Open refuses to run. The list is closed
// after it, because Close forgets the cell the notice has to name. The focus then goes back to the
// grid.
void CUGDropListTypeEx::ReportChoice() {
  if (!m_list || !m_ctrl) return;
  const int index = m_list->currentRow();
  if (index < 0) return;
  m_list->SetChoosing(true);
  const int col = m_col;
  const long row = m_row;
  Notify(col, row, kChoice, index);
  m_list->SetChoosing(false);
  Close();
  m_ctrl->AbandonEdit();
  m_ctrl->setFocus(Qt::OtherFocusReason);
}

void CUGDropListTypeEx::OnListFocus(bool gained) {
  if (gained) return;
  // A press going on (on the drop button) keeps the list.
  if (QApplication::mouseButtons() & Qt::LeftButton) return;
  Close();
  if (m_ctrl) m_ctrl->AbandonEdit();
}

}  // namespace grid
