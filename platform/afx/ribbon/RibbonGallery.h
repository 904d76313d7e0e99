#pragma once
// A gallery: a palette of picture cells in groups. Shown in the ribbon, a
// row of its cells stands in the panel with buttons to scroll the rows and
// to open the whole palette; as a drop-down button it opens the palette
// when clicked. Choosing a cell selects it and sends the gallery's command;
// the handler reads the selection.
#include <QImage>
#include <QSize>

#include <string>
#include <vector>

#include "platform/afx/ribbon/RibbonElement.h"

namespace afx {

class RibbonGallery : public RibbonElement {
 public:
  struct Group {
    std::string label;
    int first;
    int count;
  };

  explicit RibbonGallery(CommandId id = 0, std::string text = {}, std::string icon = {});

  // ---- palette ----
  QSize CellSize() const { return m_cellSize; }
  void SetCellSize(QSize size) { m_cellSize = size; }
  void ClearCells();
  void AddGroup(std::string label, std::vector<QImage> cells);
  const std::vector<Group>& Groups() const { return m_groups; }
  int CellCount() const { return static_cast<int>(m_cells.size()); }
  const QImage& CellImage(int index) const;
  // Cells per row in the opened palette (0: as many as the group has).
  int IconsPerRow() const { return m_iconsPerRow; }
  void SetIconsPerRow(int n) { m_iconsPerRow = n; }
  // Cells per row shown in the ribbon.
  int RibbonColumns() const { return m_ribbonColumns; }
  void SetRibbonColumns(int n);
  // A drop-down button rather than a palette in the ribbon.
  bool ButtonMode() const { return m_buttonMode; }
  void SetButtonMode(bool on);
  bool MenuResizable() const { return m_resizable; }
  void SetMenuResizable(bool on) { m_resizable = on; }

  // The selected cell (-1: none) and the cell last chosen by the user.
  int SelectedItem() const { return m_selected; }
  void SelectItem(int index);
  int LastSelectedItem() const { return m_lastChosen; }
  // The first row shown in the ribbon.
  int FirstRow() const { return m_firstRow; }
  void ScrollRows(int delta);
  int RowCount() const;

  // ---- hooks ----
  virtual void PaintCell(QPainter& p, int index, const QRect& r, bool hot, bool selected) const;
  virtual void OnCellClicked(RibbonBar& bar, int index);
  virtual void OnCellHighlighted(int) {}

  // ---- element ----
  bool IsLargeInPanel() const override;
  QSize SizeInPanel(const RibbonMetrics& m, bool large) const override;
  void Paint(QPainter& p, const RibbonPaint& paint) const override;
  RibbonHitPart HitTest(const QPoint& pos) const override;
  QRect ArrowRect() const override;
  void Activate(RibbonBar& bar, RibbonHitPart part, const QPoint& popupAt) override;
  // The cell at a point of the ribbon (-1: none), and where cell i stands
  // in the ribbon (empty when it is not shown there).
  int CellAt(const QPoint& pos) const;
  QRect RibbonCellRect(int index) const;
  // The scroll buttons beside the cells: up, down, the whole palette.
  QRect ScrollButtonRect(int which) const;

 private:
  QSize m_cellSize{48, 48};
  std::vector<QImage> m_cells;
  std::vector<Group> m_groups;
  int m_iconsPerRow = 0;
  int m_ribbonColumns = 3;
  bool m_buttonMode = false;
  bool m_resizable = false;
  int m_selected = -1;
  int m_lastChosen = -1;
  int m_firstRow = 0;
};

}  // namespace afx
