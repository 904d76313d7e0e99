#pragma once
// The rows of a grid as a Qt table model: as many rows and columns as the
// grid has, each cell's text as its display value, the headings as header
// data. The grid tells the model of every change of its row count, of its
// row order (a sort, with the rows' persistent indexes moved along) and of
// the rows its owner names as changed; the model keeps nothing of its own.
#include <QAbstractTableModel>

#include <vector>

namespace grid {

class CUGCtrl;

class GridItemModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit GridItemModel(CUGCtrl& grid);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // Called by the grid around its changes.
  void BeginInsertRows(long first, long last) { beginInsertRows(QModelIndex(), int(first), int(last)); }
  void EndInsertRows() { endInsertRows(); }
  void BeginRemoveRows(long first, long last) { beginRemoveRows(QModelIndex(), int(first), int(last)); }
  void EndRemoveRows() { endRemoveRows(); }
  void BeginInsertColumns(int first, int last) { beginInsertColumns(QModelIndex(), first, last); }
  void EndInsertColumns() { endInsertColumns(); }
  void BeginRemoveColumns(int first, int last) { beginRemoveColumns(QModelIndex(), first, last); }
  void EndRemoveColumns() { endRemoveColumns(); }
  bool BeginMoveColumn(int from, int to);
  void EndMoveColumn() { endMoveColumns(); }
  void BeginReorderRows();
  // newRowOf[old row] is the row's place after the sort.
  void EndReorderRows(const std::vector<long>& newRowOf);
  void RowsChanged(long first, long last);
  // Headings change by the dozen when columns are rebuilt: one notice for
  // all of them, when the event loop next turns.
  void HeadingsChanged();

 private:
  CUGCtrl& m_grid;
  QModelIndexList m_persistent;
  bool m_headingsPending = false;
};

}  // namespace grid
