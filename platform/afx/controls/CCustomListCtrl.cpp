/*
 * Shows items as equal cells in a scrolling Qt item view. Each item is a row of an internal model,
 * and its place is not stored but computed from its index by m_geometry in contents coordinates;
 * CellRect subtracts the scroll offset to reach the viewport, and hit testing adds it back. Cell
 * sizes are given in inches and converted at the widget's resolution. Painting runs from
 * paintEvent through ItemsMeeting to PaintCell, which calls the drawing hooks a derived class
 * overrides. After a change in item count or cell size, updateGeometries has to run, or the scroll
 * ranges no longer fit.
 */
#include "platform/afx/controls/CCustomListCtrl.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>

namespace afx {

CCustomListCtrl::CCustomListCtrl(QWidget* parent) : QAbstractItemView(parent), m_items(new QStandardItemModel(this)) {
  setModel(m_items);
  setSelectionMode(SingleSelection);
  setSelectionBehavior(SelectItems);
  setEditTriggers(NoEditTriggers);
  setHorizontalScrollMode(ScrollPerPixel);
  setVerticalScrollMode(ScrollPerPixel);
  // The view's own virtual slot for removals runs before the rows are gone, when the item count is
  // still the old one, so the scroll ranges are computed from this signal instead.
  connect(m_items, &QAbstractItemModel::rowsRemoved, this, [this] {
    updateGeometries();
    viewport()->update();
  });
  connect(m_items, &QAbstractItemModel::modelReset, this, [this] {
    updateGeometries();
    viewport()->update();
  });
  SyncResolution();
}

CCustomListCtrl::~CCustomListCtrl() = default;

void CCustomListCtrl::SyncResolution() {
  // The fallback of 96 keeps the divisions by the resolution in Layout and InitLayout away from
  // zero.
  m_geometry.dpiX = logicalDpiX() > 0 ? logicalDpiX() : 96;
  m_geometry.dpiY = logicalDpiY() > 0 ? logicalDpiY() : 96;
}

// ---- items ----

int CCustomListCtrl::InsertItem(int index, const QString& text, qint64 data) {
  // An index outside the list is clamped: -1 inserts at the front, and one past the end appends.
  // The row really used is returned.
  const int row = std::clamp(index, 0, m_items->rowCount());
  auto* item = new QStandardItem(text);
  item->setData(data, Qt::UserRole);
  item->setEditable(false);
  m_items->insertRow(row, item);
  return row;
}

bool CCustomListCtrl::DeleteItem(int item) {
  if (item < 0 || item >= GetItemCount()) return false;
  // The drop mark is a plain row number and must follow its item. With the mark on 5, deleting 3
  // moves it to 4, and deleting 5 clears it. This comes before the removal, whose signals already
  // lead to updates.
  if (m_dropItem == item) m_dropItem = -1;
  else if (m_dropItem > item) --m_dropItem;
  m_items->removeRow(item);
  return true;
}

int CCustomListCtrl::GetItemCount() const { return m_items->rowCount(); }

qint64 CCustomListCtrl::GetItemData(int item) const {
  const QModelIndex index = ItemIndex(item);
  // An item outside the list answers 0, which cannot be told from a stored 0.
  return index.isValid() ? index.data(Qt::UserRole).toLongLong() : 0;
}

void CCustomListCtrl::SetItemData(int item, qint64 data) {
  const QModelIndex index = ItemIndex(item);
  if (index.isValid()) m_items->setData(index, data, Qt::UserRole);
}

QString CCustomListCtrl::GetItemText(int item) const {
  const QModelIndex index = ItemIndex(item);
  return index.isValid() ? index.data(Qt::DisplayRole).toString() : QString();
}

QModelIndex CCustomListCtrl::ItemIndex(int item) const {
  return item >= 0 && item < GetItemCount() ? m_items->index(item, 0) : QModelIndex();
}

// ---- selection ----

int CCustomListCtrl::GetSelectedIndex() const {
  int last = -1;
  if (!selectionModel()) return last;
  // The largest selected row wins, so the result does not depend on the order in which Qt lists
  // the indexes.
  for (const QModelIndex& index : selectionModel()->selectedIndexes()) last = std::max(last, index.row());
  return last;
}

// An item outside the list leaves nothing selected.
void CCustomListCtrl::SelectItem(int item) {
  Deselect();
  const QModelIndex index = ItemIndex(item);
  if (index.isValid()) selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void CCustomListCtrl::Deselect() {
  if (!selectionModel()) return;
  selectionModel()->clearSelection();
  // Clearing the selection alone would keep the current index, and moveCursor would go on from
  // there.
  selectionModel()->clearCurrentIndex();
}

void CCustomListCtrl::SetDropHighlight(int item) {
  const int old = m_dropItem;
  m_dropItem = item >= 0 && item < GetItemCount() ? item : -1;
  if (old != m_dropItem) viewport()->update();
}

// ---- cells ----

void CCustomListCtrl::SetCellSize(double widthInches, double heightInches) {
  SyncResolution();
  m_geometry.cellWidth = widthInches;
  m_geometry.cellHeight = heightInches;
  // The icon size follows the cell, converted from inches to pixels, so the resolution has to be
  // read first.
  setIconSize(QSize(m_geometry.ToPixelsX(widthInches), m_geometry.ToPixelsY(heightInches)));
  updateGeometries();
  viewport()->update();
}

void CCustomListCtrl::Layout(double widthInches, double heightInches) {
  SetCellSize(widthInches, heightInches);
  const QSize client = viewport()->size();
  // The geometry takes the viewport in inches: 960 pixels at 96 dpi are 10. SetCellSize computed
  // the scroll ranges before this call, so they are computed again after it.
  m_geometry.Layout(client.width() / m_geometry.dpiX, client.height() / m_geometry.dpiY);
  updateGeometries();
  viewport()->update();
}

void CCustomListCtrl::InitLayout(bool reserveScrollBar) {
  SyncResolution();
  QSize client = viewport()->size();
  if (reserveScrollBar) client.rwidth() -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  // A cell size that is already set is kept; only a list without one, such as after Reset, gets
  // the default single cell.
  if (m_geometry.cellWidth > 0 && m_geometry.cellHeight > 0) return;
  m_geometry.rows = m_geometry.columns = 1;
  // The default cell is a square on the shorter side: 800 by 600 pixels at 96 dpi give 6.25
  // inches. The lower bound of 0 matters when the reserved scroll bar is wider than the viewport.
  const double side = std::max(0.0, std::min(client.width() / m_geometry.dpiX, client.height() / m_geometry.dpiY));
  m_geometry.margins = QMarginsF();
  SetCellSize(side, side);
}

void CCustomListCtrl::PositionItem(int item) {
  // There is no position to store, because it follows from the index; a repaint of the cell is
  // enough.
  if (item >= 0 && item < GetItemCount()) viewport()->update(CellRect(item));
  updateGeometries();
}

void CCustomListCtrl::UpdateScrollBars() { updateGeometries(); }

void CCustomListCtrl::Reset() {
  m_items->clear();
  // A zero cell size lets the next InitLayout choose one. Clearing the model has already updated
  // the scroll ranges with the old geometry, hence the second update below.
  m_geometry.cellWidth = m_geometry.cellHeight = 0;
  m_geometry.rows = m_geometry.columns = 1;
  m_geometry.singleColumn = false;
  m_dropItem = -1;
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  updateGeometries();
  viewport()->update();
}

void CCustomListCtrl::SetSingleColumn(bool on) {
  m_geometry.singleColumn = on;
  // Switching the mode off does not bring back the former column count; it stays 1 until it is set
  // again.
  if (on) m_geometry.columns = 1;
  // A single column scrolls only up and down.
  setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  updateGeometries();
  viewport()->update();
}

QPoint CCustomListCtrl::Scroll() const { return QPoint(horizontalOffset(), verticalOffset()); }

QRect CCustomListCtrl::CellRect(int item) const {
  if (item < 0 || item >= GetItemCount()) return QRect();
  // A cell at y 500 in the contents, with the view scrolled down by 300, lies at y 200 in the
  // viewport.
  return m_geometry.CellRect(item).translated(-Scroll());
}

QRect CCustomListCtrl::ContentRect(int item) const {
  const QRect cell = CellRect(item);
  return cell.isNull() ? QRect() : m_geometry.ContentRect(cell);
}

QRect CCustomListCtrl::PictureRect(int item) const {
  const QRect cell = CellRect(item);
  return cell.isNull() ? QRect() : m_geometry.PictureRect(cell);
}

// Scrolls by the smallest distance that brings the cell's far or near edge into view. With a
// scroll value of 200, a cell at y 380 of height 100 in a viewport 400 high gives 200 + 380 + 100
// - 400 = 280. A cell at y -30 moves the value back by 30. The scroll bars clamp the result to
// their range.
void CCustomListCtrl::EnsureVisible(int item) {
  const QRect cell = CellRect(item);
  if (cell.isNull()) return;
  const QRect client = viewport()->rect();
  QScrollBar* v = verticalScrollBar();
  QScrollBar* h = horizontalScrollBar();
  // QRect's right and bottom are inclusive; compare the edges past them.
  if (cell.y() + cell.height() > client.height()) v->setValue(v->value() + cell.y() + cell.height() - client.height());
  else if (cell.y() < 0) v->setValue(v->value() + cell.y());
  if (cell.x() + cell.width() > client.width()) h->setValue(h->value() + cell.x() + cell.width() - client.width());
  else if (cell.x() < 0) h->setValue(h->value() + cell.x());
  viewport()->update();
}

bool CCustomListCtrl::IsItemFullyVisible(int item) const {
  const QRect cell = CellRect(item);
  return !cell.isNull() && viewport()->rect().contains(cell);
}

// ---- hooks ----

void CCustomListCtrl::DrawCellBackground(QPainter& painter, const QRect&, const QRect& picture, int) {
  painter.fillRect(picture, palette().brush(QPalette::Base));
}

void CCustomListCtrl::DrawDropMark(QPainter&, const QRect&, const QRect&, int) {}
void CCustomListCtrl::DrawSelectionMark(QPainter&, const QRect&, const QRect&, int) {}
// PaintCell takes false as a request to delete the item, so a derived class must override this and
// return true for every item that is to stay.
bool CCustomListCtrl::DrawCell(QPainter&, const QRect&, const QRect&, int) { return false; }
std::optional<QString> CCustomListCtrl::GetCellTip(int) const { return std::nullopt; }

void CCustomListCtrl::PaintCell(QPainter& painter, int item) {
  if (item < 0 || item >= GetItemCount() || !isVisible()) return;
  const QRect client = viewport()->rect();
  const QRect cell = CellRect(item);
  if (!cell.intersects(client)) return;
  // Saved and restored around the hooks, so that a pen, clip or transform set for one cell does
  // not reach the next.
  painter.save();
  DrawCellBackground(painter, client, m_geometry.PictureRect(cell), item);
  const QModelIndex index = ItemIndex(item);
  // The drop mark takes precedence: a selected item that is also the drop target shows only the
  // drop mark.
  if (item == m_dropItem) {
    DrawDropMark(painter, client, cell, item);
  } else if (selectionModel() && selectionModel()->isSelected(index)) {
    DrawSelectionMark(painter, client, cell, item);
  }
  const bool keep = DrawCell(painter, client, m_geometry.ContentRect(cell), item);
  painter.restore();
  if (!keep) {
    // Not while painting: the item goes once the paint is over.
    const QPersistentModelIndex gone(index);
    // The persistent index follows the item if rows are inserted or removed before the queued call
    // runs, and turns invalid once the item is gone. Several paints may therefore queue the same
    // deletion, and only the first has an effect.
    QMetaObject::invokeMethod(
        this, [this, gone] { if (gone.isValid()) DeleteItem(gone.row()); }, Qt::QueuedConnection);
  }
}

// ---- item view ----

QRect CCustomListCtrl::visualRect(const QModelIndex& index) const {
  return index.isValid() && index.model() == m_items ? CellRect(index.row()) : QRect();
}

void CCustomListCtrl::scrollTo(const QModelIndex& index, ScrollHint) {
  if (index.isValid()) EnsureVisible(index.row());
}

QModelIndex CCustomListCtrl::indexAt(const QPoint& point) const {
  // The geometry works in contents coordinates, so the scroll offset is added to the viewport
  // point.
  return ItemIndex(m_geometry.ItemAt(point + Scroll(), GetItemCount()));
}

bool CCustomListCtrl::OverCell(const QPoint& viewportPoint) const { return indexAt(viewportPoint).isValid(); }

QModelIndex CCustomListCtrl::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
  const int n = GetItemCount();
  if (n == 0) return {};
  const int current = currentIndex().isValid() ? currentIndex().row() : -1;
  // Stacked cells move a full row of columns for up and down: with 4 columns and 3 rows a step is
  // 4 and a page 12. In the other arrangement up and down move by one item, like left and right.
  const int step = m_geometry.Stacked() ? std::max(1, m_geometry.singleColumn ? 1 : m_geometry.columns) : 1;
  const int page = std::max(1, step * m_geometry.rows);
  int next = current < 0 ? 0 : current;
  switch (action) {
    case MoveLeft:
    case MovePrevious: next = current - 1; break;
    case MoveRight:
    case MoveNext: next = current + 1; break;
    case MoveUp: next = current - step; break;
    case MoveDown: next = current + step; break;
    case MoveHome: next = 0; break;
    case MoveEnd: next = n - 1; break;
    case MovePageUp: next = current - page; break;
    case MovePageDown: next = current + page; break;
  }
  // Without a current item every key goes to the first one, End included.
  if (current < 0) next = 0;
  // Movement stops at the ends instead of wrapping: up from item 2 with a step of 4 gives -2,
  // which becomes 0.
  return ItemIndex(std::clamp(next, 0, n - 1));
}

int CCustomListCtrl::horizontalOffset() const { return horizontalScrollBar()->value(); }
int CCustomListCtrl::verticalOffset() const { return verticalScrollBar()->value(); }
bool CCustomListCtrl::isIndexHidden(const QModelIndex&) const { return false; }

// Returns the first and last item, both inclusive, of the rows or columns that the rectangle
// touches. {0, -1} makes the callers' loops run zero times.
std::pair<int, int> CCustomListCtrl::ItemsMeeting(const QRect& contents) const {
  const int n = GetItemCount();
  const int w = m_geometry.InnerWidth(), h = m_geometry.InnerHeight();
  // A cell without width or height would lead to a division by zero below.
  if (n == 0 || w <= 0 || h <= 0 || contents.isEmpty()) return {0, -1};
  int first = 0, last = n - 1;
  if (m_geometry.Stacked()) {
    const int cols = std::max(1, m_geometry.singleColumn ? 1 : m_geometry.columns);
    const int band = h + CustomListGeometry::kRowGap;
    // Whole bands are taken. With a band of 100 and 3 columns, a rectangle from y 150 to 349
    // touches bands 1 to 3, so items 3 to 11. Its horizontal extent is ignored, so some of them
    // may lie beside it.
    first = std::max(0, contents.top() / band) * cols;
    last = (std::max(0, contents.bottom()) / band + 1) * cols - 1;
  } else {
    first = std::max(0, contents.left() / w);
    last = std::max(0, contents.right()) / w;
  }
  // A rectangle beyond the last item yields a first above last, which again means no items.
  return {std::max(0, first), std::min(n - 1, last)};
}

void CCustomListCtrl::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) {
  const QRect contents = rect.normalized().translated(Scroll());
  QItemSelection selection;
  // The extra pixel to the right and below keeps a rectangle of zero width or height from counting
  // as empty, which would match no item.
  const auto [first, last] = ItemsMeeting(contents.adjusted(0, 0, 1, 1));
  for (int item = first; item <= last; ++item) {
    // ItemsMeeting returns whole bands, so each cell is tested on its own, and items are selected
    // singly because the hits need not be consecutive.
    if (m_geometry.CellRect(item).intersects(contents.adjusted(0, 0, 1, 1)))
      selection.select(ItemIndex(item), ItemIndex(item));
  }
  // This is called even when nothing was hit, so that flags which clear the old selection still
  // take effect.
  selectionModel()->select(selection, flags);
}

QRegion CCustomListCtrl::visualRegionForSelection(const QItemSelection& selection) const {
  QRegion region;
  for (const QModelIndex& index : selection.indexes()) region += visualRect(index);
  return region;
}

void CCustomListCtrl::updateGeometries() {
  const QSize extent = m_geometry.Extent(GetItemCount());
  const QSize client = viewport()->size();
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  // The range is what does not fit: contents 1000 wide in a viewport of 400 give 0 to 600. A
  // single column never scrolls sideways, even if its cell is wider than the viewport.
  h->setRange(0, m_geometry.singleColumn ? 0 : std::max(0, extent.width() - client.width()));
  h->setPageStep(std::max(1, client.width()));
  // A line step is a quarter of a cell, but at least 1, so that scrolling still moves with tiny or
  // unset cells.
  h->setSingleStep(std::max(1, m_geometry.InnerWidth() / 4));
  v->setRange(0, std::max(0, extent.height() - client.height()));
  v->setPageStep(std::max(1, client.height()));
  v->setSingleStep(std::max(1, m_geometry.InnerHeight() / 4));
  QAbstractItemView::updateGeometries();
}

void CCustomListCtrl::rowsInserted(const QModelIndex& parent, int start, int end) {
  QAbstractItemView::rowsInserted(parent, start, end);
  // The mark stays on its item: two rows inserted at 1 move a mark on 3 to 5. A cleared mark of -1
  // is always below start and remains cleared.
  if (m_dropItem >= start) m_dropItem += end - start + 1;
  updateGeometries();
  viewport()->update();
}

// ---- events ----

void CCustomListCtrl::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.fillRect(event->rect(), palette().brush(QPalette::Base));
  // Only items near the damaged area are painted; PaintCell skips those outside the viewport.
  const auto [first, last] = ItemsMeeting(event->rect().translated(Scroll()));
  for (int item = first; item <= last; ++item) PaintCell(painter, item);
}

void CCustomListCtrl::mousePressEvent(QMouseEvent* event) {
  m_pressDelivered = OverCell(event->position().toPoint());
  // A press beside the cells is accepted but kept from the base class, so it leaves the selection
  // as it is.
  if (!m_pressDelivered) return event->accept();
  QAbstractItemView::mousePressEvent(event);
}

void CCustomListCtrl::mouseReleaseEvent(QMouseEvent* event) {
  // A press the list took ends here wherever the button comes up, so that
  // the view's press state never outlives the press.
  const bool deliver = m_pressDelivered || OverCell(event->position().toPoint());
  m_pressDelivered = false;
  if (!deliver) return event->accept();
  QAbstractItemView::mouseReleaseEvent(event);
}

void CCustomListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!OverCell(event->position().toPoint())) return event->accept();
  QAbstractItemView::mouseDoubleClickEvent(event);
}

void CCustomListCtrl::keyReleaseEvent(QKeyEvent* event) {
  Q_EMIT keyReleased(event->key(), event->modifiers());
  QAbstractItemView::keyReleaseEvent(event);
}

void CCustomListCtrl::showEvent(QShowEvent* event) {
  QAbstractItemView::showEvent(event);
  const int selected = GetSelectedIndex();
  // Scrolling done while the list was hidden may have used another viewport size, so the selected
  // item is checked again here.
  if (selected >= 0 && !IsItemFullyVisible(selected)) EnsureVisible(selected);
}

bool CCustomListCtrl::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const std::optional<QString> tip = index.isValid() ? GetCellTip(index.row()) : std::nullopt;
    // The cell's rectangle passed with the text makes Qt hide the tip when the mouse leaves the
    // cell, so a neighbour can show its own. A missing or empty tip also removes one still on
    // display.
    if (tip && !tip->isEmpty()) {
      // Tips may hold names from files: never read them as markup.
      QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(*tip, Qt::WhiteSpaceNormal), viewport(),
                         CellRect(index.row()));
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }
  return QAbstractItemView::viewportEvent(event);
}

}  // namespace afx
