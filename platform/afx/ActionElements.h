#pragma once
// Qt actions as command elements: an action bound to a command id sends it
// through the router when triggered, and the update pass decides it
// (enabled, checked, text) while something that shows it can be seen. A
// menu's actions are decided when the menu is about to open. Actions that
// nothing shows (accelerators) are not decided: their command is refused
// by the router when it is disabled.
#include <QObject>
#include <QPointer>

#include <vector>

#include "platform/afx/CommandRouting.h"

class QAction;
class QMenu;

namespace afx {

class ActionElements : public QObject, public CommandUpdateClient {
  Q_OBJECT

 public:
  explicit ActionElements(CommandRouter& router, QObject* parent = nullptr);

  // Binds the action (not owned) to the id.
  void Bind(QAction* action, CommandId id);
  // Decides the menu's bound actions whenever it is about to open.
  void WatchMenu(QMenu* menu);

  void UpdateCommandElements(CommandRouter& router) override;
  // Decides one action now, whether seen or not.
  static void Decide(CommandRouter& router, QAction& action, CommandId id);

  // Whether something that shows the action can be seen now.
  static bool Seen(const QAction& action);

 private:
  struct Bound {
    QPointer<QAction> action;
    CommandId id;
  };
  CommandRouter& m_router;
  std::vector<Bound> m_bound;
};

}  // namespace afx
