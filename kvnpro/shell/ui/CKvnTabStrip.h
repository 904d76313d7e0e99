#pragma once
// A strip of tabs above the chart views: the charts of the timeline with the
// "+ New Chart" tab last, or the single event-list tab. Its tabs are drawn
// by the program's look (CKVNVisualManager: curved sides, a green plus on
// "+ New Chart", lighter labels on inactive tabs) in the strip's own fonts;
// the strip adds the line that sets the active tab of the strip not holding
// the current view apart from the view. It renames a chart tab
// in place, and reports a finished drag and a context menu request; the tab
// view decides what they mean.
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>

namespace kvn::shell {

class CKvnTabStrip : public QTabBar {
  Q_OBJECT

 public:
  enum class Role { Charts, Data };
  static constexpr const char* kNewChartLabel = "+ New Chart";

  explicit CKvnTabStrip(Role role, QWidget* parent = nullptr);
  ~CKvnTabStrip() override;

  Role GetRole() const { return m_role; }
  // The tab index under a point of the strip; -1 for none.
  int TabAt(const QPoint& p) const { return tabAt(p); }
  // The current tab changes without telling anybody.
  void SetActiveTabSilently(int index);
  // Whether this strip's tab is the one whose view is shown (the other
  // strip's active tab is drawn apart from the view).
  void SetHoldsCurrentView(bool holds);
  bool HoldsCurrentView() const { return m_holdsCurrentView; }
  // The active tab's own fill (none: the face colour like the others).
  void SetActiveTabColor(const QColor& colour);
  // A label as it shows ("&&" is "&"), and as the rename editor offers it.
  static QString PlainLabel(const QString& label);

  // In-place renaming of a chart tab (never of "+ New Chart").
  bool StartRenameTab(int index);
  bool IsRenaming() const { return m_editor != nullptr; }
  QLineEdit* RenameEditor() const { return m_editor; }
  int RenamedTab() const { return m_renamedTab; }
  void CommitRename();
  void CancelRename();

  // The pixel height of the regular tab font's cells and of the tab area.
  int TabAreaHeight() const;
  QFont RegularFont() const { return m_regular; }
  // The margin left and right of a tab's contents.
  int ContentMargin() const { return TabAreaHeight() / 3; }

  QSize tabSizeHint(int index) const override;
  QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

 Q_SIGNALS:
  // The label of tab index was edited to text (Enter, or a click outside
  // the editor); the tab view accepts or refuses it.
  void renameCommitted(int index, const QString& text);
  // The tab that was at from was dragged to to and let go there.
  void dragFinished(int from, int to);
  void contextMenuRequested(int index, const QPoint& globalPos);
  // A release of the mouse button over the strip, after the strip's own
  // handling.
  void released();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CloseEditor();

  Role m_role;
  QFont m_regular;
  bool m_holdsCurrentView = true;
  QPointer<QLineEdit> m_editor;
  int m_renamedTab = -1;
  // The tab under the press and what it shows, to find it after a drag.
  int m_dragStart = -1;
  QVariant m_dragData;
};

}  // namespace kvn::shell
