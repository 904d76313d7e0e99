#include "platform/afx/controls/CCustomTabCtrl.h"

#include <QMouseEvent>

namespace afx {

CCustomTabCtrl::CCustomTabCtrl(QWidget* parent) : QTabBar(parent) {}

void CCustomTabCtrl::SetTabSelectable(int index, bool selectable) { setTabData(index, selectable ? 0 : 1); }

bool CCustomTabCtrl::IsTabSelectable(int index) const { return tabData(index).toInt() != 1; }

void CCustomTabCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const QPoint at = event->position().toPoint();
    // Tabs may overlap at their edges: the one drawn last (on top) wins.
    for (int i = count() - 1; i >= 0; --i) {
      if (!tabRect(i).contains(at)) continue;
      if (!IsTabSelectable(i)) return event->accept();
      break;
    }
  }
  QTabBar::mousePressEvent(event);
}

}  // namespace afx
