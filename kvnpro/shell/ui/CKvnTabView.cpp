/*
 * Keeps a row of chart tabs in step with the document's slides and shows one view widget at a time
 * below it. RebuildTabs refills the strip together with m_slides, m_tabWindows and m_tabImages,
 * which share the tab index, and leaves the shown view alone. Clicks and calls of SelectTab meet
 * in PrepareTabChange, which winds up the view being left, and then OnChangeActiveTab, which swaps
 * the widget, sets the frame's active view and ends in ActivateTab, where the working chart is
 * changed and the other views are told. Document notices come in through the handlers registered
 * in the constructor. Code that picks a tab from m_slides needs a rebuild first when the slides
 * have changed.
 */
#include "kvnpro/shell/ui/CKvnTabView.h"

#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include "kvnlib/model/CChartSlide.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnpro/panes/CNewChartView.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/shell/ui/CKvnTabStrip.h"
#include "kvnpro/views/CFlagChartView.h"
#include "kvnpro/views/CTimeLineView.h"
#include "kvnpro/views/CVerticalChartView.h"
#include "kvnpro/views/ChartAccess.h"
#include "kvnpro/views/FormatRequest.h"
#include "kvnpro/views/TimelineDocument.h"
#include "kvnpro/views/UpdateHints.h"
#include "kvnpro/views/WaitCursor.h"
#include "platform/afx/FrameWnd.h"

namespace kvn::shell {

namespace {

// The sixteen-pixel pictures of the chart tabs, by image index: bar
// timeline, flag chart, project chart, chronology (each shown in the
// presentation, then left out of it, faded), "+ New Chart".
QIcon ChartTabIcon(int image) {
  // The index holds two things: image / 2 picks the drawing and an odd value below 8 means faded.
  // Image 3 gives 3 / 2 = 1, the flags, at opacity 0.4; image 8 gives 4 and falls to the default,
  // the plus, at full strength.
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing, false);
  const bool excluded = image % 2 == 1 && image < 8;
  if (excluded) p.setOpacity(0.4);
  const QColor blue(70, 120, 190), orange(220, 140, 60), grey(90, 90, 90);
  switch (image / 2) {
    case 0:  // bars along a timescale
      p.fillRect(1, 3, 8, 3, blue);
      p.fillRect(5, 7, 9, 3, orange);
      p.fillRect(3, 11, 7, 3, blue);
      break;
    case 1:  // flags on a pole
      p.fillRect(3, 2, 1, 13, grey);
      p.fillRect(4, 2, 9, 5, orange);
      p.fillRect(1, 14, 14, 1, grey);
      break;
    case 2:  // a task table and its bars
      p.fillRect(1, 2, 5, 12, QColor(225, 225, 225));
      p.fillRect(7, 3, 6, 3, blue);
      p.fillRect(9, 8, 6, 3, orange);
      break;
    case 3:  // lines of a list
      for (int y : {3, 7, 11}) p.fillRect(2, y, 12, 2, grey);
      break;
    default:  // a green plus
      p.fillRect(6, 2, 4, 12, QColor(86, 173, 137));
      p.fillRect(2, 6, 12, 4, QColor(86, 173, 137));
      break;
  }
  // The painter has to let go of the pixmap before the icon takes it.
  p.end();
  return QIcon(pixmap);
}

// A chart's name as a tab label: plain text, "&" kept as itself.
QString TabLabel(const std::string& name) {
  // QTabBar reads a single "&" as the mark of a shortcut letter, so "R&D" is handed over as "R&&D"
  // and shows as "R&D".
  QString label = QString::fromStdString(name);
  label.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return label;
}

// Stands where chart tabs carry their chart's unique id, so RebuildTabs can find "+ New Chart"
// again by the same comparison. It must stay a value that no chart has as its id.
constexpr int kNewChartTabData = -1;
constexpr afx::CommandId kShowInPresentation = 14008;

}  // namespace

// Each picture has an even base for a shown slide and the next odd number for one left out: a
// project chart gives 4 or 5. Flag and vertical charts share base 2. These numbers must agree with
// the cases in ChartTabIcon.
int CKvnTabView::TabImage(int kind, bool shown) {
  int base = -1;
  switch (kind) {
    case KvnTypes::KVN_RT_TIMELINE:
      base = 0;
      break;
    case KvnTypes::KVN_RT_CHRONOLOGY:
      base = 6;
      break;
    case KvnTypes::KVN_RT_FLAG_CHART:
    case KvnTypes::KVN_RT_VERTICAL_CHART:
      base = 2;
      break;
    case KvnTypes::KVN_RT_PROJECT_CHART:
      base = 4;
      break;
    default:
      return -1;
  }
  return shown ? base : base + 1;
}

// The strips and views are children of this widget, so Qt deletes them with it. Every view starts
// hidden and the closing RebuildTabs sends no signals, so nothing is shown until a tab is
// selected, for instance by the notice of a new or opened document.
CKvnTabView::CKvnTabView(views::CTimelineDocument& document, afx::CFrameWnd& frame, QWidget* parent)
    : QWidget(parent), m_document(document), m_frame(frame) {
  setObjectName("tabView");
  m_dataStrip = new CKvnTabStrip(CKvnTabStrip::Role::Data, this);
  m_dataStrip->SetActiveTabColor(QColor(204, 204, 204));
  m_dataStrip->hide();
  m_chartStrip = new CKvnTabStrip(CKvnTabStrip::Role::Charts, this);
  m_bar = new views::CTimeLineView(this);
  m_bar->setObjectName("barView");
  m_flag = new views::CFlagChartView(this);
  m_flag->setObjectName("flagView");
  m_vertical = new views::CVerticalChartView(this);
  m_vertical->setObjectName("verticalView");
  m_newChart = new panes::CNewChartView(this);
  for (QWidget* w : std::initializer_list<QWidget*>{m_bar, m_flag, m_vertical, m_newChart}) {
    w->hide();
    m_document.AddView(AsView(w));
  }
  // Told after the views it shows, so that they have taken a notice (a new
  // or opened document resets them) before the tabs choose among them.
  m_document.AddView(this);

  // The tabs are rebuilt first because SelectTab(-1) may look up the working chart in m_slides,
  // which must already describe the new document.
  RegisterUpdateHandler(views::kHintNewDocument, [this](afx::CView*, afx::CObject*) {
    RebuildTabs();
    SelectTab(-1);
  });
  RegisterUpdateHandler(views::kHintFileOpened, [this](afx::CView*, afx::CObject*) {
    if (m_eventList) SelectTab(-1);
    RebuildTabs();
    // Without an event list the choice falls on a chart tab, which can be looked up only after the
    // rebuild.
    if (!m_eventList) SelectTab(-1);
  });
  // These notices only refresh the strip; the current tab is found again by its tab data, and no
  // other tab is chosen here.
  for (long hint : {views::kHintSaved, views::kHintSlidesMoved, views::kHintChartAdded, views::kHintChartRemoved})
    RegisterUpdateHandler(hint, [this](afx::CView*, afx::CObject*) { RebuildTabs(); });
  RegisterUpdateHandler(views::kHintChartRenamed, [this](afx::CView*, afx::CObject* h) { OnChartRenamed(h); });
  RegisterUpdateHandler(views::kHintChartListReordered, [this](afx::CView*, afx::CObject*) { OnSlidesReordered(); });
  RegisterUpdateHandler(views::kHintRefresh, [this](afx::CView*, afx::CObject* h) { OnUndoRedo(h); });
  RegisterUpdateHandler(views::kHintFormatRequest, [this](afx::CView*, afx::CObject* h) {
    // The shown-in-presentation switch changes the tab's picture.
    const auto* request = dynamic_cast<const views::FormatRequest*>(h);
    if (!request || request->id != kShowInPresentation || !views::ActiveEngine(Doc())) return;
    // A zero timer runs after the present round of notices has returned, so the rebuild reads
    // IsShown then and not in the middle of the request. With this as the context object the call
    // is dropped if the tab view is gone.
    QTimer::singleShot(0, this, [this]() { RebuildTabs(); });
  });

  connect(m_chartStrip, &QTabBar::currentChanged, this, [this](int tab) { OnChartTabChanged(tab); });
  // The data strip has a single tab that is already current, so currentChanged would not report a
  // click on it; the click itself has to be watched.
  connect(m_dataStrip, &QTabBar::tabBarClicked, this, [this](int tab) {
    if (tab == 0 && !m_eventListActive) {
      PrepareTabChange(-1);
      OnChangeActiveTab(-1, false);
    }
  });
  // Clicks on a tab that is not current are left to currentChanged above; handling them here too
  // would run the switch twice.
  connect(m_chartStrip, &QTabBar::tabBarClicked, this, [this](int tab) {
    // A click on the chart strip's current tab while the event list shows.
    if (tab >= 0 && tab == m_chartStrip->currentIndex() && m_eventListActive) {
      PrepareTabChange(tab);
      OnChangeActiveTab(tab, true);
    }
  });
  connect(m_chartStrip, &CKvnTabStrip::renameCommitted, this, [this](int tab, const QString& text) {
    OnRenameTab(tab, text);
  });
  connect(m_chartStrip, &CKvnTabStrip::dragFinished, this, [this](int from, int to) { OnMoveTab(from, to); });
  connect(m_chartStrip, &CKvnTabStrip::contextMenuRequested, this,
          [this](int tab, const QPoint& at) { OnTabMenu(tab, at); });
  RebuildTabs();
}

CKvnTabView::~CKvnTabView() = default;

CVelmarDoc* CKvnTabView::Doc() const { return &m_document.Doc(); }

afx::CView* CKvnTabView::AsView(QWidget* w) { return dynamic_cast<afx::CView*>(w); }

// The view is accepted once; a null pointer, a widget that is not a CView and a second call are
// ignored. The tab view is taken off the document and added again so that it still comes after the
// event list in the order of notices. The new view stays hidden until its tab is selected.
void CKvnTabView::SetEventListView(QWidget* view) {
  if (!view || !AsView(view) || m_eventList) return;
  m_eventList = view;
  view->setParent(this);
  view->hide();
  m_document.RemoveView(this);
  m_document.AddView(AsView(view));
  m_document.AddView(this);
  m_dataStrip->show();
  RebuildTabs();
  LayOutStrips();
}

// This decides which charts get tabs: RebuildTabs skips a slide whose kind gives null here, even
// if TabImage has a picture for it. Supporting a new kind means adding it in both places.
QWidget* CKvnTabView::ViewForKind(int kind) const {
  switch (kind) {
    case KvnTypes::KVN_RT_TIMELINE:
      return m_bar;
    case KvnTypes::KVN_RT_FLAG_CHART:
      return m_flag;
    case KvnTypes::KVN_RT_VERTICAL_CHART:
      return m_vertical;
    default:
      // Chronologies and project charts get their tabs with their views.
      return nullptr;
  }
}

bool CKvnTabView::HasViewForKind(int kind) const { return ViewForKind(kind) != nullptr; }

// m_tabWindows has no entry for "+ New Chart", so the last tab is recognised by its position. With
// three charts, tabs 0 to 2 come from the list and tab 3 equals count() - 1 and gives the chooser.
QWidget* CKvnTabView::TabWindow(int tab) const {
  if (tab >= 0 && tab < static_cast<int>(m_tabWindows.size())) return m_tabWindows[static_cast<std::size_t>(tab)];
  if (tab >= 0 && tab == m_chartStrip->count() - 1) return m_newChart;
  return nullptr;
}

int CKvnTabView::TabImageOf(int tab) const {
  if (tab >= 0 && tab < static_cast<int>(m_tabImages.size())) return m_tabImages[static_cast<std::size_t>(tab)];
  return tab >= 0 && tab == m_chartStrip->count() - 1 ? kNewChartImage : -1;
}

// ---- the tabs ----

void CKvnTabView::AddNewChartTab() {
  // Its label draws its own green plus (image 8 is the one it is listed
  // with).
  const int at = m_chartStrip->addTab(QString::fromLatin1(CKvnTabStrip::kNewChartLabel));
  m_chartStrip->setTabData(at, kNewChartTabData);
}

// Existing tabs are reused, missing ones inserted and surplus ones removed, with the signals of
// both strips blocked so that the passing states do not switch views. Callers that want another
// view shown call SelectTab afterwards.
void CKvnTabView::RebuildTabs() {
  m_rebuilding = true;
  const QSignalBlocker quietCharts(m_chartStrip), quietData(m_dataStrip);
  if (m_eventList) {
    if (m_dataStrip->count() == 0)
      m_dataStrip->addTab(QString::fromLatin1(kEventListLabel));
    else
      m_dataStrip->setTabText(0, QString::fromLatin1(kEventListLabel));
  }
  if (m_chartStrip->count() == 0) AddNewChartTab();
  // The identity of the current tab is read before the loop below overwrites the tab data.
  const int before = m_chartStrip->currentIndex();
  const QVariant shownData = before >= 0 ? m_chartStrip->tabData(before) : QVariant();
  m_slides.clear();
  m_tabWindows.clear();
  m_tabImages.clear();
  CChartStack* stack = GetChartStack();
  std::vector<CChartSlide*> slides;
  if (stack) {
    for (int i = 0; i < stack->GetSlideCount(); ++i) {
      CChartSlide* slide = stack->GetSlide(i);
      CChartContainer* chart = slide ? slide->GetChartView() : nullptr;
      // Slides without a chart, or with a kind that has no view, get no tab, so tab and slide
      // indices can differ. Slides of a timeline, a project chart and a flag chart give tabs 0 and
      // 1 for slides 0 and 2.
      if (chart && ViewForKind(static_cast<int>(chart->GetChartType()))) slides.push_back(slide);
    }
  }
  const int n = static_cast<int>(slides.size());
  for (int k = 0; k < n; ++k) {
    CChartContainer* chart = slides[static_cast<std::size_t>(k)]->GetChartView();
    const int image = TabImage(static_cast<int>(chart->GetChartType()), slides[static_cast<std::size_t>(k)]->IsShown());
    const QString label = TabLabel(chart->GetName());
    // The last tab is kept out of the reuse. With two chart tabs and three slides, k = 2 is not
    // below 3 - 1, so a tab is inserted at 2 and "+ New Chart" moves to 3.
    if (k < m_chartStrip->count() - 1) {
      m_chartStrip->setTabText(k, label);
      m_chartStrip->setTabIcon(k, ChartTabIcon(image));
    } else {
      m_chartStrip->insertTab(k, ChartTabIcon(image), label);
    }
    // The unique id stays with the chart when slides move, unlike its tab index, which is why the
    // current tab is searched by it.
    m_chartStrip->setTabData(k, chart->GetUniqueId());
    m_slides.push_back(slides[static_cast<std::size_t>(k)]);
    m_tabWindows.push_back(ViewForKind(static_cast<int>(chart->GetChartType())));
    m_tabImages.push_back(image);
  }
  while (m_chartStrip->count() - 1 > n) m_chartStrip->removeTab(m_chartStrip->count() - 2);
  m_chartStrip->setTabData(m_chartStrip->count() - 1, kNewChartTabData);
  // The tab that was current stays current where it went.
  int current = -1;
  for (int i = 0; shownData.isValid() && i < m_chartStrip->count(); ++i) {
    if (m_chartStrip->tabData(i) == shownData) current = i;
  }
  // The chart of the current tab is gone, so the same position is kept within range. If tab 2 of
  // three charts was current and its chart was removed, three tabs remain and index 2 is now "+
  // New Chart".
  if (current < 0) current = std::clamp(before, 0, m_chartStrip->count() - 1);
  m_chartStrip->setCurrentIndex(current);
  m_rebuilding = false;
  LayOutStrips();
  m_chartStrip->update();
}

// ---- layout ----

void CKvnTabView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutStrips();
}

// The chart strip begins where the data strip ends and reaches one pixel past the right edge: at a
// width of 800 with a data strip of 150 it gets 651. All views, hidden ones too, get the same
// rectangle, so a switch needs no new layout. The lower bound of 0 covers a window smaller than
// the strips.
void CKvnTabView::LayOutStrips() {
  const int h = m_chartStrip->TabAreaHeight();
  int w = 0;
  if (m_eventList && m_dataStrip->count() > 0) {
    w = m_dataStrip->tabSizeHint(0).width() + 24;
    m_dataStrip->setGeometry(0, 0, w, h);
  }
  m_chartStrip->setGeometry(w, 0, std::max(0, width() - w + 1), h);
  for (QWidget* v : std::initializer_list<QWidget*>{m_eventList, m_bar, m_flag, m_vertical, m_newChart}) {
    if (v) v->setGeometry(0, h, width(), std::max(0, height() - h));
  }
}

// ---- the current view ----

afx::CView* CKvnTabView::GetCurrentView() const { return AsView(GetCurrentViewWidget()); }

// The frame's active view is asked first, and visibility decides when the active view is some
// other one. The event list is tested before the chart's visibility. The result is null while no
// tab's view is active or visible, so callers have to test it.
QWidget* CKvnTabView::GetCurrentViewWidget() const {
  afx::CView* active = m_frame.GetActiveView();
  QWidget* c = TabWindow(m_chartStrip->currentIndex());
  QWidget* d = m_eventList;
  if (c && AsView(c) == active && !m_eventListActive) return c;
  if (d && (AsView(d) == active || d->isVisible())) return d;
  if (c && c->isVisible()) return c;
  return nullptr;
}

views::CBaseChartView* CKvnTabView::GetCurrentChartView() const {
  return dynamic_cast<views::CBaseChartView*>(GetCurrentViewWidget());
}

void CKvnTabView::ShowCurrentView(bool show) {
  if (QWidget* w = GetCurrentViewWidget()) w->setVisible(show);
}

// m_shown is cleared along with the hiding; otherwise OnChangeActiveTab would take the hidden
// widget for the one on screen. HideChartViews does the same.
void CKvnTabView::HideEventListView() {
  if (m_eventList) m_eventList->hide();
  if (m_shown == m_eventList) m_shown = nullptr;
}

void CKvnTabView::HideChartViews() {
  for (QWidget* v : std::initializer_list<QWidget*>{m_bar, m_flag, m_vertical, m_newChart}) {
    v->hide();
    if (m_shown == v) m_shown = nullptr;
  }
}

void CKvnTabView::UpdateStripHolding() {
  m_chartStrip->SetHoldsCurrentView(!m_eventListActive);
  m_dataStrip->SetHoldsCurrentView(m_eventListActive);
}

// ---- slides and charts ----

CChartStack* CKvnTabView::GetChartStack() const {
  CVelmarDoc* doc = Doc();
  return doc ? &doc->Events().Charts() : nullptr;
}

// This goes by the chart strip alone, so it still gives a slide while the event list is showing.
// On "+ New Chart" it gives null, as m_slides has no entry there.
CChartSlide* CKvnTabView::GetActiveSlide() const {
  const int tab = m_chartStrip->currentIndex();
  return tab >= 0 && tab < static_cast<int>(m_slides.size()) ? m_slides[static_cast<std::size_t>(tab)] : nullptr;
}

CChartContainer* CKvnTabView::GetActiveChartContainer() const {
  CChartSlide* slide = GetActiveSlide();
  return slide ? slide->GetChartView() : nullptr;
}

namespace {
// Slides and charts are numbered separately, so the two are matched by the chart's unique id. The
// search starts at 1, and callers treat only results above 0 as a chart.
int ChartIndexOfSlide(CChartStack& stack, const CChartSlide* slide) {
  const CChartContainer* chart = slide ? slide->GetChartView() : nullptr;
  if (!chart) return -1;
  for (int i = 1; i < stack.Length(); ++i) {
    if (stack[i].GetUniqueId() == chart->GetUniqueId()) return i;
  }
  return -1;
}
}  // namespace

int CKvnTabView::ChartIndexOfActiveTab() const {
  CChartStack* stack = GetChartStack();
  return stack ? ChartIndexOfSlide(*stack, GetActiveSlide()) : -1;
}

// The range check turns an index of 0 or below, or one past the stack, into -1, so the document's
// active chart index can be passed in unchecked.
int CKvnTabView::TabIndexOfChart(int chartIndex) const {
  CChartStack* stack = GetChartStack();
  if (!stack || chartIndex < 1 || chartIndex >= stack->Length()) return -1;
  const std::int32_t id = (*stack)[chartIndex].GetUniqueId();
  for (std::size_t k = 0; k < m_slides.size(); ++k) {
    if (m_slides[k]->GetChartView() && m_slides[k]->GetChartView()->GetUniqueId() == id) return static_cast<int>(k);
  }
  return -1;
}

// The change is silent because OnChartTabChanged would otherwise bring the chart's view forward.
// If the working chart has no tab, the strip stays as it is.
void CKvnTabView::SyncChartStripToWorkingChart() {
  CVelmarDoc* doc = Doc();
  const int tab = doc ? TabIndexOfChart(doc->GetActiveChartIndex()) : -1;
  if (tab >= 0) m_chartStrip->SetActiveTabSilently(tab);
}

// ---- choosing tabs ----

int CKvnTabView::SelectTab(int index) {
  if (index == -1) {
    if (!m_eventList) {
      // Without the event list the working chart's tab (or the first, or
      // "+ New Chart") is shown.
      CVelmarDoc* doc = Doc();
      const int tab = doc ? TabIndexOfChart(doc->GetActiveChartIndex()) : -1;
      // The second call gets a real tab index or -2, never -1, so it cannot recurse further.
      return SelectTab(tab >= 0 ? tab : m_slides.empty() ? -2 : 0);
    }
    const bool changed = !m_eventListActive;
    HideChartViews();
    PrepareTabChange(-1);
    OnChangeActiveTab(-1, false);
    return changed ? 1 : 0;
  }
  const int n = m_chartStrip->count();
  // An index outside the strip lands on "+ New Chart": with four tabs, both -2 and 9 become 3.
  if (index < 0 || index >= n) index = n - 1;
  QWidget* before = GetCurrentViewWidget();
  if (index != m_chartStrip->currentIndex()) {
    m_chartStrip->setCurrentIndex(index);  // the change runs through OnChartTabChanged
  } else if (m_eventListActive || TabWindow(index) != m_shown || !m_shown || !m_shown->isVisible()) {
    // The strip already stands on this tab and will send no currentChanged, so the switch is run
    // by hand. This happens when coming from the event list, or when a rebuild left the tab with a
    // different window from the one shown.
    PrepareTabChange(index);
    OnChangeActiveTab(index, true);
  }
  // Widgets are compared, not charts: going from one flag chart to another keeps the same widget
  // and returns 0.
  return GetCurrentViewWidget() != before ? 1 : 0;
}

int CKvnTabView::SelectChart(int chartIndex) {
  const int tab = TabIndexOfChart(chartIndex);
  if (tab < 0 || tab >= static_cast<int>(m_slides.size())) {
    SelectTab(-2);
    return -1;
  }
  SelectTab(tab);
  return tab;
}

void CKvnTabView::OnChartTabChanged(int tab) {
  // The strip reports -1 when it has no current tab, and there is nothing to switch to then.
  if (m_rebuilding || tab < 0) return;
  if (!PrepareTabChange(tab)) return;
  OnChangeActiveTab(tab, true);
}

void CKvnTabView::CommitPendingEdit() {
  if (views::CBaseChartView* chart = GetCurrentChartView()) {
    chart->CommitTextEdit();
    chart->ClearSelection();
  }
}

// This has to run before the working chart changes. Charts of one kind share a widget, so a scroll
// position saved later would be taken with the next chart already in place; ActivateTab asks for
// the restoring at its end. False means there is no document or the tab has no view.
bool CKvnTabView::PrepareTabChange(int tab) {
  views::WaitCursor wait;
  if (!Doc()) return false;
  if (tab >= 0 && !AsView(TabWindow(tab))) return false;
  CommitPendingEdit();
  // The view being left keeps its chart's scroll position.
  m_document.UpdateAllViews(this, views::kHintSaveScroll, m_frame.GetActiveView());
  update();
  return true;
}

void CKvnTabView::OnChangeActiveTab(int tab, bool chartStrip) {
  QWidget* target = nullptr;
  if (chartStrip) {
    HideEventListView();
    m_eventListActive = false;
    target = TabWindow(tab);
  } else {
    HideChartViews();
    SyncChartStripToWorkingChart();
    m_eventListActive = true;
    target = m_eventList;
  }
  // Between two charts of one kind the target is already shown, so nothing is hidden, and the new
  // chart reaches the widget through ActivateTab.
  if (target && target != m_shown) {
    if (m_shown) m_shown->hide();
    m_shown = target;
  }
  if (target) {
    target->show();
    m_frame.SetActiveView(AsView(target));
    target->setFocus(Qt::OtherFocusReason);
  }
  UpdateStripHolding();
  m_chartStrip->update();
  m_dataStrip->update();
  // This comes last because ActivateTab finds the current view from the frame's active view, the
  // strip's current tab and m_eventListActive, all of which must already describe the new tab.
  ActivateTab(chartStrip ? tab : -1);
}

bool CKvnTabView::ActivateTab(int tab) {
  views::WaitCursor wait;
  CVelmarDoc* doc = Doc();
  afx::CView* current = GetCurrentView();
  if (!doc || !current) return false;
  CChartStack* stack = GetChartStack();
  const bool noSlides = !stack || stack->GetSlideCount() == 0;
  // The event list and "+ New Chart" leave the working chart in place as long as there are slides.
  // Only an empty stack clears it.
  if (tab == -1) {
    if (noSlides) doc->ClearActiveChartIndex();
  } else if (tab < m_chartStrip->count() - 1) {
    const int chart = ChartIndexOfSlide(*stack, m_slides[static_cast<std::size_t>(tab)]);
    // A chart that is already the working chart is not activated again.
    if (chart > 0 && chart != doc->GetActiveChartIndex()) doc->ActivateChart(chart);
    m_document.UpdateAllViews(this, views::kHintTabSlide, nullptr);
  } else if (noSlides) {
    doc->ClearActiveChartIndex();
  }
  // The steps made from now on are recorded as made in this tab.
  doc->SetCurrentViewIndex(tab == -1 ? 0 : doc->GetActiveChartIndex());
  // The scroll position is restored last, when the working chart is set and the views have been
  // told of the new tab.
  m_document.UpdateAllViews(this, views::kHintCurrentViewChanged, current);
  m_document.UpdateAllViews(this, views::kHintTabChanged, nullptr);
  m_document.UpdateAllViews(this, views::kHintRestoreScroll, current);
  if (QWidget* w = GetCurrentViewWidget(); w && w->isVisible()) {
    w->setEnabled(true);
    w->setFocus(Qt::OtherFocusReason);
  }
  m_frame.Updates().Schedule();
  return true;
}

// ---- renaming, moving and the tab menu ----

void CKvnTabView::OnRenameTab(int tab, const QString& text) {
  CVelmarDoc* doc = Doc();
  CChartStack* stack = GetChartStack();
  // The last chart tab is count() - 2: with two charts and "+ New Chart", tab 1 may be renamed and
  // tab 2 may not.
  if (!doc || !stack || tab < 0 || tab > m_chartStrip->count() - 2 || tab >= static_cast<int>(m_slides.size())) return;
  const int chart = ChartIndexOfSlide(*stack, m_slides[static_cast<std::size_t>(tab)]);
  const std::string name = text.trimmed().toStdString();
  // A refused name leaves the label as it was.
  if (chart <= 0 || !doc->RenameChart(chart, name)) {
    // Only the refused case sets a label here; an accepted name reaches the tab through
    // OnChartRenamed.
    m_chartStrip->setTabText(tab, TabLabel(m_slides[static_cast<std::size_t>(tab)]->GetChartView()->GetName()));
  }
}

// The strip has already moved the tab when this is called, while m_slides is still in the order
// before the drag. Dragging A to the end of A, B, C gives from 0 and to 2, which still look up the
// slides of A and C.
void CKvnTabView::OnMoveTab(int from, int to) {
  CVelmarDoc* doc = Doc();
  CChartStack* stack = GetChartStack();
  const int last = m_chartStrip->count() - 1;
  auto putBack = [this, from, to]() {
    // Moving the tab back must not look like a choice of another tab, so the strip's signals are
    // blocked.
    const QSignalBlocker quiet(m_chartStrip);
    m_chartStrip->moveTab(to, from);
    m_chartStrip->update();
  };
  // "+ New Chart" stays last, and no chart goes behind it.
  if (!doc || !stack || from == last || to == last || from < 0 || to < 0 ||
      from >= static_cast<int>(m_slides.size()) || to >= static_cast<int>(m_slides.size())) {
    putBack();
    return;
  }
  // Tab indices are translated to slide indices because slides without a tab may lie between them.
  const int slideFrom = stack->GetSlideIndex(m_slides[static_cast<std::size_t>(from)]);
  const int slideTo = stack->GetSlideIndex(m_slides[static_cast<std::size_t>(to)]);
  // A move the document refuses is put back, so tabs and slides agree.
  if (slideFrom < 0 || slideTo < 0 || !doc->MoveSlide(slideFrom, slideTo)) {
    putBack();
    return;
  }
  // Puts m_slides and its companion lists into the new tab order, which the next drag or rename
  // relies on.
  RebuildTabs();
}

std::unique_ptr<QMenu> CKvnTabView::BuildTabMenu(int tab) {
  if (tab < 0 || tab >= m_chartStrip->count() - 1) return nullptr;
  auto menu = std::make_unique<QMenu>(this);
  menu->setObjectName("tabMenu");
  struct Item {
    const char* text;
    afx::CommandId id;
  };
  for (const Item& item : {Item{"Duplicate", ID_DUPLICATE_CHART}, Item{"Delete", ID_DELETE_CHART},
                           Item{"Rename", ID_RENAME_CHART}}) {
    QAction* action = menu->addAction(QString::fromLatin1(item.text));
    action->setData(item.id);
  }
  return menu;
}

void CKvnTabView::OnTabMenu(int tab, const QPoint& globalPos) {
  if (tab < 0 || tab >= m_chartStrip->count() - 1) return;
  // The menu's commands carry an id and no tab, so the clicked tab is made current before one can
  // be chosen.
  SelectTab(tab);
  if (GetCurrentViewWidget() == m_newChart) return;
  std::unique_ptr<QMenu> menu = BuildTabMenu(tab);
  if (!menu) return;
  QAction* chosen = menu->exec(globalPos);
  if (!chosen) return;
  const afx::CommandId id = chosen->data().toUInt();
  // The command runs once the menu has gone.
  afx::CFrameWnd* frame = &m_frame;
  // The frame is the timer's context and the only object captured, so the call is dropped with the
  // frame and does not touch the tab view.
  QTimer::singleShot(0, frame, [frame, id]() { frame->ExecuteCommand(id); });
}

// ---- notices ----

void CKvnTabView::OnUpdate(afx::CView* sender, long hint, afx::CObject* hintObject) {
  DispatchUpdate(hint, sender, hintObject);
}

// The notice lists chart-stack indices, not tabs. TabIndexOfChart also checks the range, so the
// stack is read only for an index that exists and has a tab.
void CKvnTabView::OnChartRenamed(afx::CObject* hint) {
  const DocumentChange* change = views::NoticeOf(hint);
  CChartStack* stack = GetChartStack();
  if (!change || !stack) return;
  for (long index : change->indices) {
    const int tab = TabIndexOfChart(static_cast<int>(index));
    if (tab >= 0) m_chartStrip->setTabText(tab, TabLabel((*stack)[static_cast<int>(index)].GetName()));
  }
}

void CKvnTabView::OnSlidesReordered() {
  if (!GetChartStack()) return;
  RebuildTabs();
  // Without a working chart SelectChart would go to "+ New Chart", hence the test. Selecting the
  // chart also leaves the event list if that was showing.
  if (CVelmarDoc* doc = Doc(); doc && doc->GetActiveChartIndex() > 0) SelectChart(doc->GetActiveChartIndex());
}

void CKvnTabView::OnUndoRedo(afx::CObject* hint) {
  const DocumentChange* change = views::NoticeOf(hint);
  if (!change || (!change->undo && !change->redo)) return;
  // chartsChanged alone only refreshes the tabs; stackChanged or listChanged also choose one. If
  // several records match, the view of the last one counts.
  bool stackChanged = false, listChanged = false, chartsChanged = false;
  std::uint32_t view = 0;
  for (const auto& r : change->records) {
    if (r.type == KvnTypes::KVN_CHART_STACK) {
      chartsChanged = true;
      if (r.op == JOURNAL_OPERATIONS::Add || r.op == JOURNAL_OPERATIONS::Delete) {
        stackChanged = true;
        view = r.view;
      }
    } else if (r.type == KvnTypes::KVN_CHART_LIST) {
      listChanged = true;
      view = r.view;
    }
  }
  // The model's notices name what the step changed: a name or the slides
  // change the tabs even where no record of the chart stack was replayed.
  using Kind = kvn::model::ModelChange::Kind;
  for (const kvn::model::ModelChange& c : change->changes) {
    if (c.kind == Kind::ChartAdded || c.kind == Kind::ChartRemoved) {
      chartsChanged = stackChanged = true;
      // The chart named by the model's notice takes precedence over the view found in the records:
      // ChartAdded with chart 3 leads to SelectChart(3) below.
      if (c.chart > 0) view = static_cast<std::uint32_t>(c.chart);
    } else if (c.kind == Kind::ChartRenamed || c.kind == Kind::SlidesChanged) {
      chartsChanged = true;
    }
  }
  if (!chartsChanged && !listChanged) {
    BringStepViewForward(*change);
    return;
  }
  RebuildTabs();
  CVelmarDoc* doc = Doc();
  if (stackChanged || listChanged) {
    // The view that was current when the step was made.
    const int chart = view > 0 ? static_cast<int>(view) : doc ? doc->GetActiveChartIndex() : -1;
    // A recorded view of 0 falls back to the working chart. A chart that has no tab after the
    // rebuild, such as one the step removed, leads to SelectTab(-1).
    if (chart > 0 && TabIndexOfChart(chart) >= 0)
      SelectChart(chart);
    else
      SelectTab(-1);
  } else {
    // After a mere renaming or slide change the shown view stays, and only the strip's mark
    // follows the working chart.
    SyncChartStripToWorkingChart();
  }
}

void CKvnTabView::BringStepViewForward(const DocumentChange& change) {
  // Every record of a step carries the view it was made in; the user is
  // shown that view, so an edit made in the events tab is undone in front
  // of them there, and a chart tab never stays up after the step took its
  // chart out of the working slot.
  if (change.records.empty()) return;
  // The last record speaks for the whole step. View 0 means the event list, matching what
  // ActivateTab records; 3 means the chart at stack index 3.
  const std::uint32_t view = change.records.back().view;
  if (view == 0) {
    if (m_eventList && !m_eventListActive) SelectTab(-1);
    return;
  }
  const int tab = TabIndexOfChart(static_cast<int>(view));
  // Nothing happens when the chart has no tab or its tab is already in front, which spares a
  // needless switch.
  if (tab >= 0 && (m_eventListActive || tab != m_chartStrip->currentIndex())) SelectTab(tab);
}

}  // namespace kvn::shell
