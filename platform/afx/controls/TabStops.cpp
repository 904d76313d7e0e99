#include "platform/afx/controls/TabStops.h"

#include <QWidget>
#include <vector>

namespace afx {

namespace {

bool IsTabStopCandidate(const QWidget* w, const QWidget* focus) {
  if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled()) return false;
  // The focused widget itself and the widgets around it (a tab control
  // holding the focused page) are not candidates.
  return !(focus && (w == focus || w->isAncestorOf(focus)));
}

// The container's descendants in the window's focus chain, which is the
// order Tab walks (creation order unless a dialog set its own).
void CollectInOrder(QWidget* container, std::vector<QWidget*>& out) {
  for (QWidget* w = container->nextInFocusChain(); w && w != container; w = w->nextInFocusChain()) {
    if (container->isAncestorOf(w) && !w->isWindow()) out.push_back(w);
    if (out.size() > 100000) break;  // a chain is a ring; never walk it twice
  }
}

}  // namespace

QWidget* FindAdjacentTabStop(int mode, QWidget* container) {
  if (!container) return nullptr;
  // The window remembers its focused widget also while it is not active.
  QWidget* focus = container->window()->focusWidget();
  if (focus && !container->isAncestorOf(focus)) focus = nullptr;
  std::vector<QWidget*> all;
  CollectInOrder(container, all);
  // Where the focused widget stands in the walk.
  std::size_t at = all.size();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i] == focus) at = i;
  QWidget* first = nullptr;
  QWidget* last = nullptr;
  QWidget* before = nullptr;
  QWidget* after = nullptr;
  for (std::size_t i = 0; i < all.size(); ++i) {
    QWidget* w = all[i];
    if (!IsTabStopCandidate(w, focus)) continue;
    if (!first) first = w;
    last = w;
    if (at < all.size()) {
      if (i < at) before = w;
      else if (i > at && !after) after = w;
    }
  }
  if (mode == kTabStopPrevious) return before ? before : last;
  return after ? after : first;
}

}  // namespace afx

namespace afx {

bool FocusAdjacentTabStop(QWidget* container, bool next) {
  QWidget* target = FindAdjacentTabStop(next ? kTabStopNext : kTabStopPrevious, container);
  if (!target) return false;
  target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

}  // namespace afx
