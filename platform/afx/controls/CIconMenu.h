#pragma once
// A popup menu whose entries carry a 16 x 16 icon and a status-bar help
// text: an entry's text may hold a line feed, the part before it is the
// menu text and the part after it the help shown in the status bar of the
// window below (the menu's status target, by default its parent) while the
// entry is highlighted. An entry without help clears the status bar.
//
// Entry texts are read for "&" mnemonics: callers escape "&" in names that
// come from files or users ("&&").
#include <QMenu>
#include <QPointer>

namespace afx {

class CIconMenu : public QMenu {
 public:
  explicit CIconMenu(QWidget* parent = nullptr);

  // Inserts an entry before the entry at position (appends at or past the
  // end); the action sends commandId (its data). The menu owns the action.
  QAction* InsertItem(int position, unsigned commandId, const QString& text, const QIcon& icon = QIcon());
  // The widget whose window shows the help texts (null: the parent).
  void SetStatusTarget(QWidget* target) { m_statusTarget = target; }

  // The two parts of an entry text.
  static QString MenuText(const QString& text);
  static QString HelpText(const QString& text);

 private:
  void ShowHelp(const QString& help);

  QPointer<QWidget> m_statusTarget;
};

}  // namespace afx
