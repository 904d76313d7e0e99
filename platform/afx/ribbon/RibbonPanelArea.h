#pragma once
// The part of the ribbon under the tabs: the panels of the active category
// with their elements, drawn and hit-tested here; the combo boxes of the
// category are Qt boxes placed over their elements. While the ribbon is
// minimised the area opens as a popup under the tabs.
#include <QWidget>

#include "platform/afx/ribbon/RibbonElement.h"

namespace afx {

class RibbonBar;
class RibbonComboBox;

class RibbonPanelArea : public QWidget {
  Q_OBJECT

 public:
  explicit RibbonPanelArea(RibbonBar& bar);

  // The element (a group's button rather than the group) at a point, with
  // the part and the gallery cell hit.
  RibbonElement* ElementAt(const QPoint& pos, RibbonHitPart* part = nullptr, int* cell = nullptr) const;
  // Shows the active category's combo boxes where their elements stand and
  // hides the others.
  void PlaceCombos();
  int AreaHeight() const;
  QSize sizeHint() const override;

  // A category wider than the area scrolls sideways: element rectangles
  // are in the category's coordinates, the area shows them from ScrollX on.
  int ScrollX() const { return m_scroll; }
  void ScrollBy(int dx);
  void ResetScroll() { m_scroll = 0; }
  void EnsureVisible(const QRect& content);
  QPoint ToContent(const QPoint& areaPos) const { return areaPos + QPoint(m_scroll, 0); }
  QRect ToArea(const QRect& content) const { return content.translated(-m_scroll, 0); }
  // The buttons at the edges that scroll (empty when there is nothing to
  // scroll that way).
  QRect ScrollButtonRect(bool left) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool event(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void PaintElement(QPainter& p, const RibbonElement& e) const;
  void EnsureComboWidget(RibbonComboBox& combo);

  RibbonBar& m_bar;
  int ContentWidth() const;

  int m_scroll = 0;
  RibbonHitPart m_pressedPart = RibbonHitPart::None;
  int m_pressedCell = -1;
};

}  // namespace afx
