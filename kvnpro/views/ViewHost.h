#pragma once
// What the views need of the window that hosts them: the active view, the
// ribbon, the status bar, the tab view, and the frame that takes posted
// commands. The main frame installs its host while it lives; in any other
// host (the viewer control) none is installed, or one of its own, and every
// helper below answers null or false, so the same views run there.
//
// The helpers look things up afresh on every call and keep nothing.
#include <string>

#include "kvnlib/foundation/CTRect.h"
#include "platform/afx/CommandRouting.h"

class QWidget;
class QAbstractScrollArea;

namespace afx {
class CView;
class CFrameWnd;
}  // namespace afx

namespace kvn::shell {
class CVelmarDoc;
}

namespace kvn::views {

class CVectorView;
class CBaseChartView;

// A menu button of the ribbon (the Auto Arrange button, the Sort By
// button): its sub-items, rebuilt by the views that own their commands.
// Labels have command id 0.
class RibbonMenuButton {
 public:
  virtual ~RibbonMenuButton() = default;
  virtual int SubItemCount() const = 0;
  virtual afx::CommandId SubItemId(int index) const = 0;
  virtual std::string SubItemText(int index) const = 0;
  virtual void RemoveSubItems() = 0;
  virtual void AddLabel(const std::string& text) = 0;
  virtual void AddSubItem(afx::CommandId id, const std::string& text) = 0;
  virtual void SetText(const std::string& text) = 0;
  // Whether one of the sub-items sends the command.
  bool HasSubItem(afx::CommandId id) const;
};

// The ribbon as the views see it.
class RibbonAccess {
 public:
  virtual ~RibbonAccess() = default;
  // Either of the ribbon's hide switches is on.
  virtual bool IsMinimized() const = 0;
  virtual int CategoryCount() const = 0;
  virtual int ActiveCategory() const = 0;
  virtual void SetActiveCategory(int index) = 0;
  // The menu button with that command id in the active category (its
  // menus searched too); null when it has none.
  virtual RibbonMenuButton* FindMenuButton(afx::CommandId id) = 0;
  // Lays the ribbon out again and repaints it at once.
  virtual void RecalcLayout() = 0;
};

// The status bar's elements by command id.
class StatusBarAccess {
 public:
  virtual ~StatusBarAccess() = default;
  // An id the bar does not hold changes nothing.
  virtual void SetText(afx::CommandId id, const std::string& text) = 0;
  virtual std::string Text(afx::CommandId id) const = 0;
  virtual void SetZoomSliderPosition(int position) = 0;
  virtual int ZoomSliderPosition() const = 0;
  // The icon of the date-range pane (the range was set by the user).
  virtual void SetRangeIcon(bool shown) = 0;
};

class ViewHost {
 public:
  virtual ~ViewHost() = default;
  virtual afx::CFrameWnd* Frame() = 0;
  // The tab view widget (null while there is none).
  virtual QWidget* TabView() { return nullptr; }
  virtual RibbonAccess* Ribbon() { return nullptr; }
  virtual StatusBarAccess* StatusBar() { return nullptr; }
  // A chart view took a new drawing: the chart list redraws its picture.
  virtual void ChartDrawingChanged(CVectorView*) {}
  // The command runs from the event loop, after the current handler.
  virtual void PostCommand(afx::CommandId id);
};

// The host of the views; null outside the main program. Not owned.
void SetViewHost(ViewHost* host);
ViewHost* GetViewHost();

// ---- main frame access (null without a host) ----
afx::CFrameWnd* GetMainFrame();
QWidget* GetMainTabView();
StatusBarAccess* GetMainStatusBar();
RibbonAccess* GetMainRibbonBar();
afx::CView* GetMainActiveView();
// The timeline of the active view's document.
shell::CVelmarDoc* GetActiveTimelineDoc();
// The first view of the active view's document that is a vector view, an
// editing chart view.
CVectorView* FindDocVectorView();
CBaseChartView* FindDocBaseChartView();

// ---- ribbon access ----
// Nothing without a ribbon, while it is minimised or for an index that
// names no category.
void ActivateRibbonCategory(int index);
bool IsRibbonCategoryActive(int index);
RibbonMenuButton* FindActiveRibbonMenuButton(afx::CommandId id);
// The index of the TIMESCALE category.
constexpr int kTimescaleCategory = 4;

// ---- status bar ----
void SetStatusBarElementText(afx::CommandId id, const std::string& text);
void SetStatusBarMessage(const std::string& text);

// ---- window sizing ----
enum class ScrollBarKind { Horizontal, Vertical };
// Whether the view shows that scroll bar now (false for null).
bool IsScrollBarShown(const QAbstractScrollArea* view, ScrollBarKind bar);
// The thickness of a scroll bar in the view's style, in pixels.
int ScrollBarExtent(const QWidget* widget);
// The area of the view that stays visible whether or not its bars appear:
// the client size less, for each bar not shown, its thickness plus one
// pixel; in inches. (0, 0) for null.
CTSize<double> GetViewClientSizeInInches(const QAbstractScrollArea* view);
bool ClientSizeEquals(const QAbstractScrollArea* view, int width, int height);
// Grows the window to at least the size (never moves it); true when it grew.
bool EnsureMinimumSize(int width, int height, QWidget* window);

// The [APP] EVENTS_ARE_TASKS setting: the menus say "task" for "event".
bool AreEventsTasks();

}  // namespace kvn::views
