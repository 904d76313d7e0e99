#pragma once
// The main window's status bar. On the left: the active chart's date range
// (a click opens the timescale options; an icon shows while the user set
// the range) and a progress bar while a long operation runs, with a button that
// stops it when it can be stopped. On the right:
// a message, the number of events shown, the zoom with its menu, and the
// zoom slider. Its elements are found by command id; the texts come from
// the frame and the chart views.
//
// Progress comes through queued calls (StatusBarProgress.h): reporting it
// never runs the event loop, so no other command can run inside a long
// operation.
#include <QIcon>
#include <QStatusBar>
#include <QToolButton>

#include <string>

#include "platform/afx/CommandRouting.h"

class QLabel;
class QMenu;
class QProgressBar;

namespace kvn::shell {

class CKVNRibbonSlider;

// The date-range pane; a class of its own so the bar finds it by type.
class CKvnRibbonStatusBarPane : public QToolButton {
  Q_OBJECT

 public:
  explicit CKvnRibbonStatusBarPane(QWidget* parent = nullptr);
};

enum StatusBarElement : afx::CommandId {
  kStatusDateRange = 13346,
  kStatusProgress = 13372,
  kStatusMessage = 13822,
  kStatusEventCount = 13348,
  kStatusZoom = 12870,
  kStatusZoomSlider = 32838,
};

class CKvnStatusBar : public QStatusBar, public afx::CommandUpdateClient {
  Q_OBJECT

 public:
  explicit CKvnStatusBar(QWidget* parent = nullptr);

  // Where the elements send their commands (the window's router).
  void SetRouter(afx::CommandRouter* router) { m_router = router; }
  // The element of the id (the pane, the progress bar, a label, the zoom
  // button or the slider); null when the bar has none.
  QWidget* Element(afx::CommandId id) const;
  QString ElementText(afx::CommandId id) const;
  QProgressBar* Progress() const { return m_progress; }
  // The button that stops the work whose progress shows (hidden unless
  // SetStatusBarCancellable showed it).
  QToolButton* ProgressCancel() const { return m_progressCancel; }
  CKVNRibbonSlider* Slider() const { return m_slider; }
  QToolButton* ZoomButton() const { return m_zoom; }
  QMenu* ZoomMenu() const { return m_zoomMenu; }
  CKvnRibbonStatusBarPane* DateRangePane() const { return m_dateRange; }
  const QIcon& PaneIcon() const { return m_paneIcon; }

  void UpdateCommandElements(afx::CommandRouter& router) override;

 private:
  void Send(afx::CommandId id);

  afx::CommandRouter* m_router = nullptr;
  QIcon m_paneIcon;
  CKvnRibbonStatusBarPane* m_dateRange;
  QProgressBar* m_progress;
  QToolButton* m_progressCancel;
  QLabel* m_message;
  QLabel* m_eventCount;
  QToolButton* m_zoom;
  QMenu* m_zoomMenu;
  CKVNRibbonSlider* m_slider;
};

// ---- the operations other parts of the program use ----
QWidget* FindStatusBarElement(afx::CommandId id, CKvnStatusBar* bar);
// Nothing without a bar or without the element.
void SetStatusBarElementText(CKvnStatusBar* bar, afx::CommandId id, const std::string& text);
void SetStatusBarMessage(CKvnStatusBar* bar, const std::string& text);
void SetStatusBarDateRange(CKvnStatusBar* bar, const std::string& text);
void SetStatusBarEventCount(CKvnStatusBar* bar, const std::string& text);
void SetStatusBarPaneIcon(CKvnStatusBar* bar, bool show);
// Shows or hides the progress's cancel button.
void SetStatusBarCancellable(CKvnStatusBar* bar, bool cancellable);
// 0 < fraction < 1 shows the progress bar at the fraction (0.999 shows 99);
// anything else hides it. Never runs the event loop.
void SetStatusBarProgress(CKvnStatusBar* bar, double fraction);

}  // namespace kvn::shell
