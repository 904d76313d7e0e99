#pragma once
// A list of items shown as fixed cells measured in inches (the chart list,
// the style lists and the pickers' lists are made on it). It is an item
// view over its own model of items (a text and a number each); subclasses
// draw the cells through the hooks below, in this order per item:
// DrawCellBackground, DrawDropMark (the drop-highlighted item) or
// DrawSelectionMark (a selected item), then DrawCell, which may answer false
// to have the item removed.
//
// Mouse buttons reach the list only over a cell: clicks between cells keep
// the selection and start no rubber band. Every key release is reported by
// keyReleased. Tips come from GetCellTip and are shown as plain text.
#include <QAbstractItemView>
#include <QMarginsF>
#include <QStandardItemModel>
#include <optional>

#include "platform/afx/controls/CUxTheme.h"
#include "platform/afx/controls/CustomListGeometry.h"

namespace afx {

class CCustomListCtrl : public QAbstractItemView {
  Q_OBJECT

 public:
  explicit CCustomListCtrl(QWidget* parent = nullptr);
  ~CCustomListCtrl() override;

  // ---- items ----
  int InsertItem(int index, const QString& text, qint64 data = 0);
  bool DeleteItem(int item);
  int GetItemCount() const;
  qint64 GetItemData(int item) const;
  void SetItemData(int item, qint64 data);
  QString GetItemText(int item) const;
  QModelIndex ItemIndex(int item) const;

  // ---- selection ----
  // The last selected item, -1 when none.
  virtual int GetSelectedIndex() const;
  // Deselects, then selects and focuses one item.
  void SelectItem(int item);
  // Clears the selected and focused state.
  void Deselect();
  // The drop-highlighted item (-1 for none), drawn with DrawDropMark.
  void SetDropHighlight(int item);
  int DropHighlight() const { return m_dropItem; }

  // ---- cells ----
  void SetCellSize(double widthInches, double heightInches);
  // Stores the cell size and counts the columns and rows that fit the
  // client area (one column when single-column).
  void Layout(double widthInches, double heightInches);
  // Reserve room for a vertical scroll bar when asked; a cell size still
  // unset becomes the largest square that fits, in one row and column.
  void InitLayout(bool reserveScrollBar);
  void PositionItem(int item);
  void UpdateScrollBars();
  // Removes every item, forgets the cell size, one row and column, not
  // single-column.
  void Reset();
  void SetSingleColumn(bool on);
  bool SingleColumn() const { return m_geometry.singleColumn; }
  void SetMargins(const QMarginsF& inches) { m_geometry.margins = inches; }
  const CustomListGeometry& Geometry() const { return m_geometry; }
  int Rows() const { return m_geometry.rows; }
  int Columns() const { return m_geometry.columns; }

  // The cell, content and picture rectangles of an item in viewport pixels.
  QRect CellRect(int item) const;
  QRect ContentRect(int item) const;
  QRect PictureRect(int item) const;

  void EnsureVisible(int item);
  bool IsItemFullyVisible(int item) const;

  const CUxTheme& Theme() const { return m_theme; }

  // ---- QAbstractItemView ----
  QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = ScrollHint::EnsureVisible) override;
  QModelIndex indexAt(const QPoint& point) const override;

 Q_SIGNALS:
  // Every key released while the list has the focus.
  void keyReleased(int key, Qt::KeyboardModifiers modifiers);

 protected:
  // ---- hooks ----
  virtual void DrawCellBackground(QPainter& painter, const QRect& client, const QRect& picture, int item);
  virtual void DrawDropMark(QPainter& painter, const QRect& client, const QRect& cell, int item);
  virtual void DrawSelectionMark(QPainter& painter, const QRect& client, const QRect& cell, int item);
  // False removes the item (after the paint).
  virtual bool DrawCell(QPainter& painter, const QRect& client, const QRect& content, int item);
  virtual std::optional<QString> GetCellTip(int item) const;
  // Draws one item by the hooks; nothing for an item outside the client area.
  virtual void PaintCell(QPainter& painter, int item);

  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  int horizontalOffset() const override;
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex& index) const override;
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  void updateGeometries() override;
  void rowsInserted(const QModelIndex& parent, int start, int end) override;

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  bool OverCell(const QPoint& viewportPoint) const;
  QPoint Scroll() const;
  void SyncResolution();
  // Items in [first, last] whose cells may meet the contents rectangle.
  std::pair<int, int> ItemsMeeting(const QRect& contents) const;

  QStandardItemModel* m_items;
  CustomListGeometry m_geometry;
  CUxTheme m_theme;
  int m_dropItem = -1;
  bool m_pressDelivered = false;
};

}  // namespace afx
