#pragma once
// Docking panes of a main window: QDockWidgets that dock at the left or
// right edge, float, close, and can be auto-hidden: then only a tab on a
// bar along the window's edge is left, and a click on the tab slides the
// pane's contents out over the window; they slide back when the mouse has
// left them and the focus is elsewhere, or on a second click.
//
// A pane's state, as the program stores it: 0 hidden, 1 shown (docked or
// floating), 2 auto-hidden (its tab is shown).
#include <QAbstractButton>
#include <QDockWidget>
#include <QFrame>
#include <QPointer>
#include <QTimer>
#include <QToolBar>

#include <vector>

class QLabel;
class QMainWindow;
class QVBoxLayout;
class QVariantAnimation;

namespace afx {

class DockingManager;

class CDockablePane : public QDockWidget {
  Q_OBJECT

 public:
  // The stored state is the one read from the settings; the manager
  // applies it when the pane is added.
  CDockablePane(const QString& caption, int id, int storedState, QWidget* parent = nullptr);

  int Id() const { return m_id; }
  int StoredState() const { return m_storedState; }
  void SetStoredState(int state) { m_storedState = state; }

  // What the pane shows, whether docked or sliding; owned by the pane.
  QWidget* Contents() const { return m_contents; }
  void SetContents(QWidget* contents);

  bool IsAutoHideMode() const { return m_autoHide; }
  Qt::DockWidgetArea Edge() const { return m_edge; }

 Q_SIGNALS:
  // The user pinned, unpinned or closed the pane.
  void UserChangedState();

 private:
  friend class DockingManager;
  int m_id;
  int m_storedState;
  QPointer<QWidget> m_contents;
  bool m_autoHide = false;
  Qt::DockWidgetArea m_edge = Qt::LeftDockWidgetArea;
};

// A pane's tab on the edge bar: the caption written along the edge.
class AutoHideTab : public QAbstractButton {
  Q_OBJECT

 public:
  explicit AutoHideTab(const QString& caption, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class DockingManager : public QObject {
  Q_OBJECT

 public:
  explicit DockingManager(QMainWindow* frame);
  ~DockingManager() override;

  // Docks the pane at the edge (left or right) and shows it.
  void Dock(CDockablePane* pane, Qt::DockWidgetArea edge);
  // Auto-hides a pane at the edge (on) or docks it there again (off).
  void SetAutoHide(CDockablePane* pane, bool on, Qt::DockWidgetArea edge);
  // Shows or hides the pane: an auto-hidden pane its tab, any other pane
  // itself (docked where it was when it is not docked).
  void Show(CDockablePane* pane, bool show);
  // An auto-hidden pane counts as shown while its tab is; any other pane
  // while it is not hidden.
  bool IsShown(const CDockablePane* pane) const;
  // 0 hidden, 1 shown, 2 auto-hidden with its tab shown.
  int StateOf(const CDockablePane* pane) const;
  // Applies a stored state: 2 auto-hides at the pane's edge, 0 hides, 1
  // shows.
  void ApplyState(CDockablePane* pane, int state);

  // The tab of an auto-hidden pane (null otherwise) and its sliding window.
  AutoHideTab* TabOf(const CDockablePane* pane) const;
  QWidget* FlyoutOf(const CDockablePane* pane) const;
  bool IsSlidOut(const CDockablePane* pane) const;
  void SlideOut(CDockablePane* pane);
  void SlideIn(CDockablePane* pane);
  // The edge bar (a tool bar along the window's edge).
  QToolBar* EdgeBar(Qt::DockWidgetArea edge) const;

  // Milliseconds of the slide (0: at once); tests set 0.
  static void SetSlideDuration(int ms);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Slot {
    CDockablePane* pane;
    QPointer<AutoHideTab> tab;
    QPointer<QFrame> flyout;
    QVBoxLayout* body = nullptr;
    int width = 0;
  };
  Slot* Find(const CDockablePane* pane);
  const Slot* Find(const CDockablePane* pane) const;
  Slot& Track(CDockablePane* pane);
  QFrame* MakeFlyout(Slot& slot);
  void ConnectTitle(QWidget* titleBar, CDockablePane* pane, bool autoHideOnPin);
  void PlaceFlyout(Slot& slot, int width);
  void UpdateBars();
  void ScheduleSlideIn();
  void SlideInUnused();

  QMainWindow* m_frame;
  QToolBar* m_leftBar;
  QToolBar* m_rightBar;
  std::vector<Slot> m_slots;
  QTimer m_slideInTimer;
};

}  // namespace afx
