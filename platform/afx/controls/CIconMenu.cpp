/*
 * Splits each entry text at its first line feed and sends the second part as a status tip when the
 * entry is highlighted. InsertItem stores that part in the action, the hovered signal passes it to
 * ShowHelp, and closing the menu sends an empty tip to clear the last help.
 */
#include "platform/afx/controls/CIconMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QStatusTipEvent>

namespace afx {

CIconMenu::CIconMenu(QWidget* parent) : QMenu(parent) {
  connect(this, &QMenu::hovered, this, [this](QAction* action) { ShowHelp(action ? action->statusTip() : QString()); });
  connect(this, &QMenu::aboutToHide, this, [this] { ShowHelp(QString()); });
}

QString CIconMenu::MenuText(const QString& text) {
  const qsizetype lf = text.indexOf('\n');
  return lf < 0 ? text : text.left(lf);
}

QString CIconMenu::HelpText(const QString& text) {
  const qsizetype lf = text.indexOf('\n');
  return lf < 0 ? QString() : text.mid(lf + 1);
}

QAction* CIconMenu::InsertItem(int position, unsigned commandId, const QString& text, const QIcon& icon) {
  auto* action = new QAction(icon, MenuText(text), this);
  action->setStatusTip(HelpText(text));
  action->setData(commandId);
  action->setIconVisibleInMenu(true);
  const QList<QAction*> existing = actions();
  // A negative position appends as well.
  if (position >= 0 && position < existing.size()) insertAction(existing[position], action);
  else addAction(action);
  return action;
}

void CIconMenu::ShowHelp(const QString& help) {
  // The guarded pointer turns null when the target is deleted, and the parent takes over.
  QWidget* target = m_statusTarget ? m_statusTarget.data() : parentWidget();
  if (!target) return;
  // A status tip travels up to the window that has a status bar.
  QStatusTipEvent tip(help);
  QCoreApplication::sendEvent(target, &tip);
}

}  // namespace afx
