#pragma once
// A tab row whose tabs can be made unselectable by the mouse: a tab whose
// data is 1 (QTabBar::setTabData) ignores clicks; the keyboard still moves
// between tabs.
#include <QTabBar>

namespace afx {

class CCustomTabCtrl : public QTabBar {
 public:
  explicit CCustomTabCtrl(QWidget* parent = nullptr);

  // Marks a tab as not selectable by a click (data 1) or selectable again.
  void SetTabSelectable(int index, bool selectable);
  bool IsTabSelectable(int index) const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace afx
