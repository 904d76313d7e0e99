/*
 * Answers Qt's queries straight from the grid and turns the grid's changes into Qt's model
 * signals. A reorder takes two calls: the persistent indexes noted at the first are mapped to
 * their new rows at the second.
 */
#include "platform/grid/GridItemModel.h"

#include <QTimer>

#include <algorithm>

#include "platform/grid/CUGCtrl.h"

namespace grid {

GridItemModel::GridItemModel(CUGCtrl& grid) : m_grid(grid) {}

int GridItemModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_grid.GetNumberRows());
}

int GridItemModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_grid.GetNumberCols();
}

QVariant GridItemModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  return QString::fromStdString(m_grid.QuickGetText(index.column(), index.row()));
}

QVariant GridItemModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  if (section < 0 || section >= columnCount()) return {};
  return QString::fromStdString(m_grid.QuickGetText(section, CUGCtrl::kHeadingRow));
}

bool GridItemModel::BeginMoveColumn(int from, int to) {
  // Qt counts the destination before the move: moving right lands before
  // the column after the target.
  const int destination = to > from ? to + 1 : to;
  // Moving 1 to 3 passes 4, moving 3 to 0 passes 0. Qt refuses a move onto the same place and this
  // returns false; EndMoveColumn must then not be called.
  return beginMoveColumns(QModelIndex(), from, from, QModelIndex(), destination);
}

void GridItemModel::BeginReorderRows() {
  Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Read after the signal, since views may make persistent indexes in answer to it.
  m_persistent = persistentIndexList();
}

void GridItemModel::EndReorderRows(const std::vector<long>& newRowOf) {
  QModelIndexList moved;
  moved.reserve(m_persistent.size());
  for (const QModelIndex& old : m_persistent) {
    const long row = old.row();
    if (row >= 0 && static_cast<std::size_t>(row) < newRowOf.size()) {
      moved.push_back(index(static_cast<int>(newRowOf[static_cast<std::size_t>(row)]), old.column()));
    } else {
      // An invalid index keeps the two lists the same length, as Qt pairs them by position.
      moved.push_back(QModelIndex());
    }
  }
  changePersistentIndexList(m_persistent, moved);
  m_persistent.clear();
  Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void GridItemModel::RowsChanged(long first, long last) {
  const int rows = rowCount(), cols = columnCount();
  if (rows == 0 || cols == 0 || first > last) return;
  first = std::max(first, 0L);
  last = std::min(last, static_cast<long>(rows - 1));
  if (first > last) return;
  Q_EMIT dataChanged(index(int(first), 0), index(int(last), cols - 1));
}

void GridItemModel::HeadingsChanged() {
  if (m_headingsPending) return;
  m_headingsPending = true;
  // The flag is cleared before the signal, so a heading changed by a listener gets a notice of its
  // own. With the model as context, Qt drops the call if the model is gone by then.
  QTimer::singleShot(0, this, [this] {
    m_headingsPending = false;
    if (columnCount() > 0) Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
  });
}

}  // namespace grid
