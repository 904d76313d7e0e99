/*
 * Ties Qt actions to command ids: a trigger runs the id through the router, and the router's
 * decision is written back as enabled state, check mark and text. The update pass does this for
 * actions that can be seen, a watched menu for its own actions just before it opens, when the menu
 * is not yet visible.
 */
#include "platform/afx/ActionElements.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <algorithm>

namespace afx {

ActionElements::ActionElements(CommandRouter& router, QObject* parent) : QObject(parent), m_router(router) {}

void ActionElements::Bind(QAction* action, CommandId id) {
  if (!action) return;
  m_bound.push_back({action, id});
  connect(action, &QAction::triggered, this, [this, id]() { m_router.Execute(id); });
}

void ActionElements::WatchMenu(QMenu* menu) {
  if (!menu) return;
  // The menu's actions are looked up at each opening, so those added or bound after this call are
  // decided too.
  connect(menu, &QMenu::aboutToShow, this, [this, menu]() {
    for (const Bound& b : m_bound) {
      if (b.action && menu->actions().contains(b.action.data())) Decide(m_router, *b.action, b.id);
    }
  });
}

bool ActionElements::Seen(const QAction& action) {
  if (!action.isVisible()) return false;
  const QList<QObject*> shown = action.associatedObjects();
  return std::any_of(shown.begin(), shown.end(), [](QObject* o) {
    auto* w = qobject_cast<QWidget*>(o);
    // A menu is seen only while it is open; a menu bar, a tool bar or a
    // button while it is visible on the screen.
    return w && w->isVisible();
  });
}

void ActionElements::Decide(CommandRouter& router, QAction& action, CommandId id) {
  CCmdUI ui(id);
  router.Update(ui);
  action.setEnabled(ui.Enabled());
  // An action once made checkable stays so, and a later state 0 clears its mark. State 2 shows as
  // a plain check.
  if (ui.Check() != 0 || action.isCheckable()) {
    action.setCheckable(true);
    action.setChecked(ui.Check() != 0);
  }
  if (ui.Text()) action.setText(QString::fromStdString(*ui.Text()));
}

void ActionElements::UpdateCommandElements(CommandRouter& router) {
  m_bound.erase(std::remove_if(m_bound.begin(), m_bound.end(), [](const Bound& b) { return !b.action; }),
                m_bound.end());
  for (const Bound& b : m_bound) {
    if (Seen(*b.action)) Decide(router, *b.action, b.id);
  }
}

}  // namespace afx
