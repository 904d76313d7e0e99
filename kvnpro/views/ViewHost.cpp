/*
 * Holds one pointer to the installed host and answers the views' questions about the surrounding
 * window through it. The lookups build on one another: the host gives the frame, the frame the
 * active view, and that view its document and sister views; a null at one step ends the search
 * with null. PostCommand goes the other way and hands a command to the frame by way of the event
 * loop. The scroll-bar and window-size helpers near the end work on the Qt widget they are given
 * and need no host.
 */
#include "kvnpro/views/ViewHost.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include "Penrune/ConvertPix.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/CAppOptions.h"
#include "kvnpro/views/CBaseChartView.h"
#include "kvnpro/views/TimelineDocument.h"
#include "platform/afx/FrameWnd.h"

namespace kvn::views {

namespace {
// Nothing here clears the pointer when a host is destroyed, so whoever installs one must call
// SetViewHost(nullptr) before it goes.
ViewHost* g_viewHost = nullptr;
}  // namespace

// Labels carry id 0, so a search for 0 is answered by the first label.
bool RibbonMenuButton::HasSubItem(afx::CommandId id) const {
  for (int i = 0; i < SubItemCount(); ++i) {
    if (SubItemId(i) == id) return true;
  }
  return false;
}

void ViewHost::PostCommand(afx::CommandId id) {
  afx::CFrameWnd* frame = Frame();
  if (!frame) return;
  // The frame is the timer's context object: if it is destroyed before the event loop gets here,
  // the command is dropped instead of reaching a dead frame.
  QTimer::singleShot(0, frame, [frame, id]() { frame->ExecuteCommand(id); });
}

void SetViewHost(ViewHost* host) { g_viewHost = host; }
ViewHost* GetViewHost() { return g_viewHost; }

afx::CFrameWnd* GetMainFrame() { return g_viewHost ? g_viewHost->Frame() : nullptr; }
QWidget* GetMainTabView() { return g_viewHost ? g_viewHost->TabView() : nullptr; }
StatusBarAccess* GetMainStatusBar() { return g_viewHost ? g_viewHost->StatusBar() : nullptr; }
RibbonAccess* GetMainRibbonBar() { return g_viewHost ? g_viewHost->Ribbon() : nullptr; }

afx::CView* GetMainActiveView() {
  afx::CFrameWnd* frame = GetMainFrame();
  return frame ? frame->GetActiveView() : nullptr;
}

shell::CVelmarDoc* GetActiveTimelineDoc() { return TimelineOf(GetMainActiveView()); }

namespace {
// Takes the first match in the order of the document's view list, which need not be the active
// view even when that has the wanted type.
template <class V>
V* FindDocView() {
  afx::CView* active = GetMainActiveView();
  afx::CDocument* doc = active ? active->GetDocument() : nullptr;
  if (!doc) return nullptr;
  for (afx::CView* v : doc->Views()) {
    if (auto* found = dynamic_cast<V*>(v)) return found;
  }
  return nullptr;
}
}  // namespace

CVectorView* FindDocVectorView() { return FindDocView<CVectorView>(); }
CBaseChartView* FindDocBaseChartView() { return FindDocView<CBaseChartView>(); }

void ActivateRibbonCategory(int index) {
  RibbonAccess* ribbon = GetMainRibbonBar();
  if (!ribbon || ribbon->IsMinimized() || index < 0 || index >= ribbon->CategoryCount()) return;
  ribbon->SetActiveCategory(index);
}

bool IsRibbonCategoryActive(int index) {
  RibbonAccess* ribbon = GetMainRibbonBar();
  return ribbon && ribbon->ActiveCategory() == index;
}

RibbonMenuButton* FindActiveRibbonMenuButton(afx::CommandId id) {
  RibbonAccess* ribbon = GetMainRibbonBar();
  return ribbon ? ribbon->FindMenuButton(id) : nullptr;
}

void SetStatusBarElementText(afx::CommandId id, const std::string& text) {
  if (StatusBarAccess* bar = GetMainStatusBar()) bar->SetText(id, text);
}

// The number is ID_STATUS_MESSAGE of ViewCommands.h written out; the two have to change together.
void SetStatusBarMessage(const std::string& text) { SetStatusBarElementText(13822, text); }

bool IsScrollBarShown(const QAbstractScrollArea* view, ScrollBarKind bar) {
  if (!view) return false;
  const bool horizontal = bar == ScrollBarKind::Horizontal;
  const Qt::ScrollBarPolicy policy = horizontal ? view->horizontalScrollBarPolicy() : view->verticalScrollBarPolicy();
  if (policy == Qt::ScrollBarAlwaysOn) return true;
  if (policy == Qt::ScrollBarAlwaysOff) return false;
  const QScrollBar* sb = horizontal ? view->horizontalScrollBar() : view->verticalScrollBar();
  // With bars shown as needed, the range decides and not the widget's visibility, so the answer
  // follows a new range at once.
  return sb && sb->maximum() > sb->minimum();
}

int ScrollBarExtent(const QWidget* widget) {
  const QStyle* style = widget ? widget->style() : nullptr;
  return style ? style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, widget) : 16;
}

CTSize<double> GetViewClientSizeInInches(const QAbstractScrollArea* view) {
  if (!view) return CTSize<double>(0, 0);
  const QSize client = view->viewport()->size();
  const int bar = ScrollBarExtent(view);
  // A shown bar has already been taken from the viewport, so only a hidden one is subtracted. With
  // bars 16 pixels thick and none shown, 800 x 600 becomes 783 x 583.
  int w = client.width(), h = client.height();
  if (!IsScrollBarShown(view, ScrollBarKind::Horizontal)) h -= bar + 1;
  if (!IsScrollBarShown(view, ScrollBarKind::Vertical)) w -= bar + 1;
  return Penrune::ConvertPix::PixToInch(CSize(std::max(0, w), std::max(0, h)));
}

bool ClientSizeEquals(const QAbstractScrollArea* view, int width, int height) {
  return view && view->viewport()->width() == width && view->viewport()->height() == height;
}

bool EnsureMinimumSize(int width, int height, QWidget* window) {
  if (!window) return false;
  const QSize now = window->size();
  if (now.width() >= width && now.height() >= height) return false;
  // Each side grows on its own: a 300 x 500 window asked for 400 x 400 becomes 400 x 500.
  window->resize(std::max(now.width(), width), std::max(now.height(), height));
  return true;
}

bool AreEventsTasks() { return CAppOptions::ReadEventsAreTasks(shell::GetSettingsIniPath()); }

}  // namespace kvn::views
