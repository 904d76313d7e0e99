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
  RibbonHitPart m_pressedPart = RibbonHitPart::None;
  int m_pressedCell = -1;
};

}  // namespace afx
