/*
 * Keeps a chart view in step with its document and turns format requests into undoable changes of
 * the chart. Hints reach OnUpdate, which handles some itself and passes the rest to the registered
 * handlers. Model changes start a zero-length timer that leads to UpdateChart, while commands call
 * RefreshChart, which forces the layout. RebuildEngineChart has the document lay the chart out,
 * then prunes the selection before it is used again, because a layout can free events.
 * m_layoutStamp marks each layout, so a remembered event index is refused once the layout has
 * changed.
 */
#include "kvnpro/views/CBaseChartView.h"

#include <QCursor>
#include <QPainter>

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "kvnlib/charts/CGFlagChart.h"
#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnlib/model/CGBaseEvent.h"
#include "kvnlib/objects/CGAnnotation.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGFlagEvent.h"
#include "kvnlib/objects/CGProjectEvent.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/views/ChartAccess.h"
#include "kvnpro/views/FormatRequest.h"
#include "kvnpro/views/TimelineDocument.h"
#include "kvnpro/views/UpdateHints.h"
#include "kvnpro/views/ViewHost.h"
#include "kvnpro/views/WaitCursor.h"
#include "Penrune/VectorQueue.h"
#include "platform/gdiplus/DeviceContext.h"

namespace kvn::views {

// The notices the views follow by number are the document's own.
constexpr bool HintIsNotice(UpdateHint hint, shell::DocumentChange::Hint notice) {
  // The two enumerations are separate types, so they are compared as plain numbers.
  return static_cast<long>(hint) == static_cast<long>(notice);
}
// Views and document share these numbers without sharing an enumeration. If one side is
// renumbered, the build stops here instead of notices reaching the wrong handler.
static_assert(HintIsNotice(kNoticeFieldsChanged, shell::DocumentChange::FieldsChanged) &&
              HintIsNotice(kNoticeCategoriesChanged, shell::DocumentChange::CategoriesChanged) &&
              HintIsNotice(kNoticeChartSettingsChanged, shell::DocumentChange::ChartSettingsChanged) &&
              HintIsNotice(kNoticeChartObjectsChanged, shell::DocumentChange::ChartObjectsChanged) &&
              HintIsNotice(kNoticeThemeApplied, shell::DocumentChange::ThemeApplied) &&
              HintIsNotice(kNoticeEventsChanged, shell::DocumentChange::EventsChanged));

CBaseChartView::CBaseChartView(QWidget* parent) : CChartView(parent) {
  // With a single shot of zero length, the timer fires once when control is back in the event
  // loop. A burst of notices from one command therefore ends in one layout, after the model has
  // settled.
  m_refreshTimer.setSingleShot(true);
  m_refreshTimer.setInterval(0);
  QObject::connect(&m_refreshTimer, &QTimer::timeout, this, [this]() { UpdateChart(); });
  RegisterChartViewHandlers();
}

CBaseChartView::~CBaseChartView() = default;

// These handlers run from DispatchUpdate at the end of OnUpdate. A hidden view therefore gets only
// the new-document and file-opened ones, and relies on being brought up to date when it is shown.
void CBaseChartView::RegisterChartViewHandlers() {
  RegisterUpdateHandler(kHintNewDocument, [this](afx::CView*, afx::CObject*) { ResetForNewDocument(); });
  RegisterUpdateHandler(kHintFileOpened, [this](afx::CView*, afx::CObject*) { ResetForNewDocument(); });
  RegisterUpdateHandler(kHintSaved, [this](afx::CView*, afx::CObject*) { ClearSelection(); });
  RegisterUpdateHandler(kHintClearSelection, [this](afx::CView*, afx::CObject*) { ClearSelection(); });
  RegisterUpdateHandler(kHintFrameLayout, [this](afx::CView* s, afx::CObject* h) { OnFrameLayoutChanged(s, h); });
  RegisterUpdateHandler(kHintCurrentViewChanged, [this](afx::CView* s, afx::CObject* h) { OnTabActivated(s, h); });
  RegisterUpdateHandler(kHintRestoreScroll, [this](afx::CView* s, afx::CObject* h) { OnActivateChart(s, h); });
  RegisterUpdateHandler(kHintSaveScroll, [this](afx::CView* s, afx::CObject* h) { OnDeactivateChart(s, h); });
  // The model's notices: the chart follows the events it shows.
  RegisterUpdateHandler(kHintImported, [this](afx::CView*, afx::CObject*) { OnEventsChanged(false); });
  RegisterUpdateHandler(kHintEventAdded, [this](afx::CView*, afx::CObject*) { OnEventsChanged(false); });
  RegisterUpdateHandler(kHintEventChanged, [this](afx::CView*, afx::CObject*) { OnEventsChanged(false); });
  // Only deletion passes true: the selection may then point at graphic events that no longer
  // exist, so it is dropped at once instead of being pruned at the next layout.
  RegisterUpdateHandler(kHintEventsDeleted, [this](afx::CView*, afx::CObject*) { OnEventsChanged(true); });
  // The model's other notices (fields, categories, a chart's settings or
  // objects, a theme, events changed without a notice of their own): the
  // chart is laid out once when the document says a change asks for it.
  // The views' and the frame's chart commands lay the chart out as part of
  // the command; the layout this asks for then finds nothing left to do.
  for (long hint : {kNoticeFieldsChanged, kNoticeCategoriesChanged, kNoticeChartSettingsChanged,
                    kNoticeChartObjectsChanged, kNoticeThemeApplied, kNoticeEventsChanged}) {
    // The hint must carry a notice object and the document must report a pending layout. After a
    // command that has already laid the chart out, nothing is scheduled.
    RegisterUpdateHandler(hint, [this](afx::CView*, afx::CObject* h) {
      shell::CVelmarDoc* doc = Timeline();
      if (NoticeOf(h) && doc && doc->IsLayoutPending()) ScheduleRefresh();
    });
  }
}

// Runs for hidden views too, since their selection, scroll positions and remembered events belong
// to the document that is gone.
void CBaseChartView::ResetForNewDocument() {
  ClearSelection();
  ResetScroll();
  SavedScrollPositions().clear();
  ++m_layoutStamp;
}

void CBaseChartView::OnEventsChanged(bool deleted) {
  // The graphic events of deleted events are gone already: nothing may
  // reach them before the next layout.
  ++m_layoutStamp;
  // The layout stamp has already moved, so TipEvent gives null from here on. The selection holds
  // plain pointers with no such guard and has to be emptied by hand.
  if (deleted) {
    m_handler.Clear();
    m_selection.Destroy();
  }
  ScheduleRefresh();
}

// Starting a running timer restarts it, so several calls before the event loop is reached still
// give one UpdateChart.
void CBaseChartView::ScheduleRefresh() { m_refreshTimer.start(); }

// ---- the update handler ----

void CBaseChartView::OnUpdate(afx::CView* sender, long hint, afx::CObject* hintObject) {
  if (hint != kHintNewDocument && hint != kHintFileOpened) {
    // Hidden chart views, and a view whose modal dialog is up, wait.
    if (!isVisible() || UpdatesSuspended()) return;
    // A case that returns ends the update here; one that breaks goes on to DispatchUpdate and the
    // registered handlers.
    switch (hint) {
      case kHintRefresh:
      case kHintRefreshCharts:
        // Remembered event indexes are refused from here on, even before the new layout has been
        // made.
        ++m_layoutStamp;
        RefreshChart();
        break;
      case kHintFormatBegin: {
        shell::CVelmarDoc* doc = Timeline();
        if (!doc || !ActiveEngine(doc)) return;
        // Only notes that a begin and end pair is open. The undo step itself starts with the first
        // request, because only then is it known whether the whole chart or just the selection
        // changes.
        m_requestOpen = true;
        m_stepStarted = false;
        if (m_selection.NumSelected() == 0) return;
        break;
      }
      case kHintFormatEnd: {
        shell::CVelmarDoc* doc = Timeline();
        // Read before it is cleared, because the document is marked as modified only if a begin
        // came before this end.
        const bool open = m_requestOpen;
        m_requestOpen = false;
        if (!doc || !ActiveEngine(doc)) return;
        EndFormatStep();
        if (open) doc->SetModifiedFlag(true);
        // With nothing selected there are no restyled objects to announce, so the chart is
        // refreshed and the update stops here.
        if (m_selection.NumSelected() == 0) {
          RefreshChart();
          return;
        }
        RefreshChartTheme(kHintObjectsRestyled, 0);
        RefreshChart();
        break;
      }
      case kHintFormatRequest: {
        const auto* request = dynamic_cast<const FormatRequest*>(hintObject);
        if (!request || !Timeline() || !ActiveEngine(Timeline())) return;
        if (!ApplyFormatRequest(*request)) return;
        break;
      }
      default:
        break;
    }
  }
  DispatchUpdate(hint, sender, hintObject);
}

// ---- format requests: one undo step each ----

bool CBaseChartView::BeginFormatStep(bool wholeChart) {
  // Opens an undo step unless one is open already, and tells the caller whether its change is
  // inside a step. The objects about to change are marked dirty before BeginChartChange. With
  // journaling suppressed it returns false, and the caller still makes the change, only without a
  // step.
  shell::CVelmarDoc* doc = Timeline();
  CReportEngine* engine = ActiveEngine(doc);
  if (!engine || engine->IsJournalingSuppressed()) return false;
  if (m_stepStarted) return true;
  if (wholeChart) {
    engine->SetAllDirty();
  } else {
    // Only the selected objects are marked, which is why a later request for the whole chart
    // cannot share this step.
    ARRAY<CChartObject*> objects;
    m_selection.GetChartObjects(objects);
    for (int i = 0; i < objects.Length(); ++i) objects[i]->SetDirty(true);
  }
  if (doc->BeginChartChange() < 0) return false;
  // Set only after the document has accepted the step, so that EndFormatStep never closes one that
  // was refused.
  m_stepStarted = true;
  m_stepWhole = wholeChart;
  return true;
}

void CBaseChartView::EndFormatStep() {
  // Without an open step this does nothing, so callers need not check first.
  if (!m_stepStarted) return;
  m_stepStarted = false;
  shell::CVelmarDoc* doc = Timeline();
  CReportEngine* engine = ActiveEngine(doc);
  if (!engine) return;
  // The dirty marks set in BeginFormatStep must last until EndChartChange has run, so they are
  // cleared after it.
  doc->EndChartChange();
  engine->ClearDirty();
  doc->SetModifiedFlag(true);
}

namespace {

// The requests that change the chart as a whole (not its selected objects).
bool IsChartLevelRequest(afx::CommandId id) {
  // Keep this list in step with the cases in ApplyFormatRequest. An id handled there but missing
  // here would mark only the selected objects dirty, although the change is made to the chart
  // itself.
  switch (id) {
    case 13837: case 13838: case 14242: case 14326:  // background fills
    case 15257:                                      // today-line fill
    case 13841: case 13918: case 13919: case 14226: case 14277: case 14003:  // connectors
    case 14338:                                      // end-date connectors
    case 13996: case 13997: case 13998: case 13999:  // attachments, today line, border, grid lines
    case 14256: case 14257:                          // legend, footer
    case 14004: case 14005:                          // date labels
    case 14022:                                      // minor tick
    case 14351:                                      // bottom scale
    case 15290:                                      // pages
      return true;
    default:
      return false;
  }
}

// A property that holds no bool counts as off, so the first toggle turns it on.
void Toggle(CChartObject& object, PROPERTY_TYPE property) {
  const PropertyType now = object.GetProperty(property);
  const bool on = now.AsBool() ? *now.AsBool() : false;
  object.SetProperty(property, PropertyType::Bool(!on));
}

}  // namespace

// Makes one change to the chart or its selected objects and lays the chart out again. Between
// begin and end hints the step stays open for further requests; otherwise it is closed before this
// returns. False means only that there is no chart.
bool CBaseChartView::ApplyFormatRequest(const FormatRequest& request) {
  shell::CVelmarDoc* doc = Timeline();
  CReportEngine* engine = ActiveEngine(doc);
  if (!engine) return false;
  const afx::CommandId id = request.id;
  const PropertyType& value = request.value;
  // The scope decides what is marked dirty. Going from selected objects to the whole chart closes
  // the open step, so one begin and end pair can leave two undo steps. The other way round the
  // step stays open, since the whole chart is marked already.
  const bool whole = IsChartLevelRequest(id);
  // A request of another scope than the step that is open ends it first.
  if (m_stepStarted && whole && !m_stepWhole) EndFormatStep();
  const bool bracketed = BeginFormatStep(whole);
  // Null for a chart that is not a flag chart. The connector requests then change nothing, but the
  // chart is still refreshed.
  auto* flag = dynamic_cast<CGFlagChart*>(engine);
  // Null when the request carries something other than a bool; the cases that need an explicit on
  // or off then leave the chart as it is.
  const bool* flagValue = value.AsBool();
  // The chart's objects and setters journal themselves: inside the step
  // they must not start steps of their own.
  std::optional<cKVNobjectDisableJournal> quiet;
  // Without a step of this view around them, the setters keep their own journaling.
  if (bracketed) quiet.emplace();
  switch (id) {
    case 13837: case 13838: case 14242: case 14326:
      engine->GetBackground().SetProperty(PROP_FILL, value);
      break;
    case 15257:
      engine->GetTodayLine().SetProperty(PROP_FILL, value);
      break;
    case 13841:
      if (flag) flag->GetConnectorPrototype().SetProperty(PROP_CONNECTOR_INNER_COLOR, value);
      break;
    case 13918:
      if (flag) flag->GetConnectorPrototype().SetProperty(PROP_LINE_COLOR, value);
      break;
    case 13919:
      if (flag) flag->GetConnectorPrototype().SetProperty(PROP_LINE_WIDTH, value);
      break;
    case 14226:
      if (flag) flag->GetConnectorPrototype().SetProperty(PROP_LINE_STYLE, value);
      break;
    case 14277:
      if (flag) flag->GetConnectorPrototype().SetProperty(PROP_SHAPE, value);
      break;
    case 14003:
      if (flag) Toggle(flag->GetConnectorPrototype(), PROP_CONNECTOR_INNER_LINE);
      break;
    case 14338:
      // Flag and vertical charts only; a bar chart still refreshes.
      if (flag && flagValue) flag->ShowEndDateConnector(*flagValue);
      break;
    case 13996:
      engine->ShowAttachments(!engine->GetShowAttachments());
      break;
    case 13997: {
      const PropertyType shown = engine->GetTodayLine().GetProperty(PROP_VISIBLE);
      engine->ShowTodayBar(!(shown.AsBool() && *shown.AsBool()));
      break;
    }
    case 13998:
      engine->ShowBorder(!engine->GetBorder());
      break;
    case 13999:
      engine->ShowGridlines(!*engine->GetGridlines());
      break;
    case 14256:
      Toggle(engine->GetLegend(), PROP_VISIBLE);
      break;
    case 14257:
      Toggle(engine->GetFooter(), PROP_VISIBLE);
      break;
    case 14004:
    case 14005:
      // Two ids share one setter: 14005 turns relative dates on and 14004 turns them off.
      engine->SetRelativeEvents(id == 14005);
      break;
    case 14022:
      if (flagValue) engine->ShowMinorAxis(*flagValue);
      break;
    case 14351:
      if (auto* bar = dynamic_cast<CGTimeLine*>(engine)) {
        // Only a bar chart has this bottom axis. Its theme is refreshed at once because the set of
        // visible parts has changed.
        bar->ShowBottomAxis(!bar->IsBottomAxisVisible(), true);
        RefreshChartTheme(3042, 0);
      }
      break;
    case 15290:
      engine->ShowPageGridlines(!engine->GetPageGridlines());
      break;
    default: {
      ARRAY<CChartObject*> objects;
      m_selection.GetChartObjects(objects);
      // With nothing selected, the timescale category of the ribbon takes the axis as its target.
      // In any other category the request then finds no object to change.
      if (objects.Length() == 0 && IsRibbonCategoryActive(kTimescaleCategory)) {
        if (CDeviceAxis* axis = GetAxisObject())
          ApplyFormatRequestToObject(id, *engine, *axis, value);
      }
      for (int i = 0; i < objects.Length(); ++i) ApplyFormatRequestToObject(id, *engine, *objects[i], value);
      break;
    }
  }
  // Journaling has to be back on before EndFormatStep closes the step, so the guard is released
  // here and not at the end of the function.
  quiet.reset();
  // A request outside a begin and end pair is a step of its own.
  if (bracketed && !m_requestOpen) EndFormatStep();
  // Comes after a stand-alone step has been closed, so the layout is not part of that undo step.
  RefreshChart();
  return true;
}

// Changes nothing here. The caller ignores the result, so false does not stop the remaining
// objects from being tried.
bool CBaseChartView::ApplyFormatRequestToObject(afx::CommandId, CReportEngine&, CChartObject&, const PropertyType&) {
  return false;
}

// Brackets a change of the whole chart: call with 1 before it and with 2 after it. Other values do
// nothing. It does not touch m_stepStarted, so EndFormatStep will not close what was opened here.
void CBaseChartView::JournalChartChange(int phase) {
  shell::CVelmarDoc* doc = Timeline();
  CReportEngine* engine = ActiveEngine(doc);
  if (!engine || engine->IsJournalingSuppressed()) return;
  if (phase == 1) {
    engine->SetAllDirty();
    doc->BeginChartChange();
  } else if (phase == 2) {
    doc->EndChartChange();
    engine->ClearDirty();
  }
}

void CBaseChartView::RefreshChartTheme(long notice, long) {
  CReportEngine* engine = ActiveEngine(Timeline());
  if (!engine) return;
  engine->RefreshTheme();
  // Other views hear only of restyled objects. The calls with 3042 refresh the theme for this
  // view's own layout and stay silent.
  if (notice == kHintObjectsRestyled) NotifyObjectsChanged(kHintObjectsRestyled);
}

// ---- refreshing ----

void CBaseChartView::RefreshChart() {
  // A waiting UpdateChart is dropped, because the forced layout below covers it.
  m_refreshTimer.stop();
  if (!isVisible() || !Timeline()) return;
  WaitCursor wait;
  // The theme is applied before the rebuild so that the layout measures the objects with their new
  // looks.
  RefreshChartTheme(3042, 0);
  RebuildChart(true);
  ShowRebuiltChart();
}

// The unforced counterpart of RefreshChart: the theme is left alone, and the chart is laid out
// only if the document says its layout is out of date.
void CBaseChartView::UpdateChart() {
  m_refreshTimer.stop();
  shell::CVelmarDoc* doc = Timeline();
  if (!isVisible() || !doc) return;
  // The wait cursor appears only when there is a layout to wait for; merely showing a chart again
  // should not make it flicker.
  std::optional<WaitCursor> wait;
  if (doc->IsLayoutPending()) wait.emplace();
  RebuildChart(false);
  ShowRebuiltChart();
}

// The zoom is applied before the scroll sizes are worked out again, since they depend on it.
void CBaseChartView::ShowRebuiltChart() {
  ApplyContainerZoom();
  ForceRelayout();
  viewport()->update();
}

// Brings one engine's chart up to date and draws it. The eventsSelected callback lets the caller
// decide which kind of selected event makes selection tracking start again after the layout.
void CBaseChartView::RebuildEngineChart(CReportEngine& engine, bool force,
                                        bool (*eventsSelected)(CSelectionCollection&)) {
  shell::CVelmarDoc* doc = Timeline();
  if (!doc) return;
  // The options and sizes have to be set before the document is asked for any layout.
  if (!engine.is_initialized())
    engine.Init(&doc->Options(), CReportEngine::GetDefaultChartSize(), GetViewClientSizeInInches(this));
  // A chart that has not been prepared for this document (its theme, its
  // events) is prepared and laid out by the document; otherwise it is laid
  // out again when asked to or when the model changed since its last
  // layout. Every layout goes through the document, which notes what the
  // chart was laid out for.
  bool laidOut = true;
  // The engine pointing at this document's event array is the sign that it was prepared for it.
  // This is tested first, since a forced layout of an unprepared chart would lack its events and
  // theme.
  if (engine.GetEventArray() != &doc->Events())
    doc->InitializeChart(0);
  else if (force)
    doc->LayOutWorkingChart();
  else if (doc->IsLayoutPending())
    doc->LayOutIfNeeded();
  else
    laidOut = false;
  // Unchanged since its last layout, and shown already: the back buffer
  // and the scroll sizes still hold.
  if (!laidOut && GetVectorQueue() && GetVectorQueue() == engine.asVector()) {
    // The drawing is reused, but the handles are still rebuilt because the selection may have
    // changed without any layout.
    SyncSelectionHandles(false);
    return;
  }
  if (laidOut) CountRebuild();
  // Must come before eventsSelected and SyncSelectionHandles, which look into the selection: the
  // layout may have freed events it still points at.
  PruneSelection();
  if (eventsSelected(Selection())) {
    const auto dc = MakeZoomDC();
    Handler().BeginTracking(CSelectionHandler::kMarksOnly, CSelectionHandler::Mapping{dc.get(), GetZoom()},
                            CPoint(0, 0));
  }
  SyncSelectionHandles(false);
  RenderChart(engine, true);
  if (engine.GetPageGridlines() && GetVectorQueue()) {
    // The page grid is sized from the drawn content, so the bounds are read after RenderChart.
    const CTRect<double> b = GetVectorQueue()->bounds();
    SetPageGridQueue(engine.GetPage().GetPageGrid(CTSize<double>(b.right - b.left, b.bottom - b.top)));
  } else {
    // Clears a grid left from an earlier drawing, which would otherwise stay after page lines are
    // switched off.
    SetPageGridQueue(nullptr);
  }
}

// Called after a layout. Moving the stamp is what makes every EventRef taken earlier invalid.
void CBaseChartView::CountRebuild() {
  ++m_rebuilds;
  ++m_layoutStamp;
  // The hover remembered events of the layout that is gone.
  m_tipEvent = m_tipCandidate = m_hoverAttachmentEvent = EventRef{};
}

// Empties the handler and the selection together, since the handler only mirrors the selection.
// HideTips runs while m_tipEvent is still set, because it needs that event to know which area to
// repaint.
void CBaseChartView::ClearSelection() {
  m_handler.Reset();
  m_selection.Destroy();
  HideTips();
  EndHover();
  m_tipEvent = EventRef{};
  viewport()->update();
}

void CBaseChartView::MarkSelectionDirty() {
  ARRAY<CChartObject*> objects;
  m_selection.GetChartObjects(objects);
  for (int i = 0; i < objects.Length(); ++i) objects[i]->SetDirty(true);
}

// Forgets only the attachment under the cursor; the tip and its candidate are looked after by
// HideTips.
void CBaseChartView::EndHover() {
  m_hoverAttachmentKind = 7;
  m_hoverAttachmentEvent = EventRef{};
}

// Remembers the event as its index plus the current layout stamp, not as a pointer, since a layout
// may free it. An event that is not in the chart leaves no tip.
void CBaseChartView::SetTipEvent(CGBaseEvent* event) {
  m_tipEvent = EventRef{};
  CReportEngine* engine = GetChart();
  if (!engine || !event) return;
  for (int i = 0; i < engine->GevLength(); ++i) {
    if (engine->Gev(i) == event) {
      m_tipEvent = EventRef{i, m_layoutStamp};
      return;
    }
  }
}

CGBaseEvent* CBaseChartView::TipEvent() {
  // An index taken at stamp 9 is refused once the stamp is 10, even if the index still exists,
  // because another event may stand there now.
  if (m_tipEvent.index < 0 || m_tipEvent.layout != m_layoutStamp) return nullptr;
  CReportEngine* engine = GetChart();
  if (!engine || m_tipEvent.index >= engine->GevLength()) return nullptr;
  return engine->Gev(m_tipEvent.index);
}

void CBaseChartView::HideTips() {
  if (isVisible()) {
    // The anchor of the shown tip is painted again without it.
    if (CGBaseEvent* shown = TipEvent()) {
      // Event bounds are in inches, while the widget is repainted in device pixels.
      const CRect r = InchRectToDevice(shown->bounds());
      viewport()->update(QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)));
    }
  }
  // A candidate for a different event survives, so hiding one tip does not cancel the next one
  // that is waiting. It is dropped if it names the tip being hidden.
  const bool candidateShown = m_tipCandidate.index == m_tipEvent.index && m_tipCandidate.layout == m_tipEvent.layout;
  if (m_tipCandidate.index < 0 || candidateShown) m_tipCandidate = EventRef{};
  m_tipEvent = EventRef{};
}

CTSize<double> CBaseChartView::GetDocumentSize() {
  CReportEngine* engine = GetChart();
  if (!engine) return CTSize<double>(0, 0);
  const CTRect<double> b = engine->bounds();
  // Bounds that are empty or turned inside out count as zero, so the scroll sizes never become
  // negative.
  return CTSize<double>(std::max(0.0, b.right - b.left), std::max(0.0, b.bottom - b.top));
}

// The axis belongs to the engine, so the pointer must not be kept beyond the chart's life.
CDeviceAxis* CBaseChartView::GetAxisObject() {
  CReportEngine* engine = GetChart();
  return engine ? &engine->GetMainAxis() : nullptr;
}

// ---- selection ----

void CBaseChartView::SyncSelectionHandles(bool) {
  // The selection is the master and the handler its copy: the handles are thrown away and built
  // anew each time. Call this after any change to the selection, or the marks will show the old
  // one.
  m_handler.Clear();
  ARRAY<CSelectionEntity> entities;
  m_selection.Get(entities);
  for (int i = 0; i < entities.Length(); ++i) m_handler.AddEntity(entities[i]);
  viewport()->update();
}

void CBaseChartView::NotifySelectionToViews() {
  afx::CDocument* doc = GetDocument();
  if (!doc) return;
  // The count is sent even when it is zero, so other views learn that the selection has been
  // emptied.
  CountHint count(m_handler.GetCount());
  doc->UpdateAllViews(this, kHintSelectionCount, &count);
  const auto& entities = m_handler.Entities();
  if (entities.empty()) return;
  long hint = 0;
  // The first entity decides the hint for the whole selection; the loop at the end sends every
  // object under it.
  switch (entities.front().GetType()) {
    case CSelectionEntity::BAR_EVENT:
      hint = kHintBarSelected;
      break;
    case CSelectionEntity::FLAG_EVENT:
      hint = kHintFlagSelected;
      break;
    case CSelectionEntity::PROJECT_EVENT: {
      auto* task = dynamic_cast<CGBaseEvent*>(entities.front().GetParent());
      // A project event counts as a task only if its duration is present and not zero. One lasting
      // 3 days is announced as a task, one of zero length as a milestone.
      hint = task && !task->GetDuration().IsEmpty() && !task->GetDuration().IsZero() ? kHintTaskSelected
                                                                                  : kHintMilestoneSelected;
      break;
    }
    default:
      return;
  }
  for (const CSelectionEntity& e : entities) {
    // The hint object lives for one pass of the loop, so a receiver must take what it needs during
    // the call.
    ChartObjectHint object(e.GetParent());
    doc->UpdateAllViews(this, hint, &object);
  }
}

int CBaseChartView::NotifyObjectsChanged(long hint) {
  afx::CDocument* doc = GetDocument();
  if (!doc) return 0;
  // The notice and its object list are locals, and the selection is passed as a pointer to this
  // view's own. Receivers may use them only while UpdateAllViews runs.
  ChartObjectsNotice notice;
  notice.header.from = this;
  notice.header.idFrom = 0;
  notice.header.code = static_cast<int>(hint);
  notice.sender = this;
  notice.selection = &m_selection;
  CollectChartObjects(notice.objects);
  const QPoint cursor = QCursor::pos();
  notice.cursor = CPoint(cursor.x(), cursor.y());
  doc->UpdateAllViews(this, hint, &notice);
  return 0;
}

void CBaseChartView::CollectChartObjects(ChartObjectCollection& out) {
  // Cleared first, so that without a chart the caller gets an empty list and not its old contents.
  out.clear();
  if (CReportEngine* engine = GetChart()) {
    CReportEngine::ObjectList objects;
    engine->getChartObjects(objects);
    out.assign(objects.begin(), objects.end());
  }
}

// Replaces the selection by one object, tells the other views, then rebuilds the handles. The
// result says whether the object was really taken into the selection.
bool CBaseChartView::SelectSingleObject(CChartObject* object) {
  m_handler.Reset();
  m_selection.Destroy();
  m_selection.AddChartObject(object, false);
  NotifyObjectsChanged(kHintObjectsSelected);
  SyncSelectionHandles(true);
  const bool any = m_selection.NumSelected() > 0;
  if (any) {
    // Tracking is begun and ended at the same point, in marks-only mode, so nothing is moved by
    // it.
    const auto dc = MakeZoomDC();
    const CSelectionHandler::Mapping map{dc.get(), GetZoom()};
    m_handler.BeginTracking(CSelectionHandler::kMarksOnly, map, CPoint(0, 0));
    m_handler.EndTracking(CPoint(0, 0));
  }
  viewport()->update();
  return any;
}

// The indexes count in the order of CollectChartObjects, which lets a selection be restored after
// the objects themselves were replaced. Those out of range are skipped: with five objects, the
// indexes 1 and 7 select only object 1. Other views are not told.
void CBaseChartView::ReselectByIndex(const std::vector<int>& indexes) {
  m_handler.Reset();
  m_selection.Destroy();
  ChartObjectCollection all;
  CollectChartObjects(all);
  for (int i : indexes) {
    if (i >= 0 && i < static_cast<int>(all.size())) m_selection.AddChartObject(all[i], false);
  }
  SyncSelectionHandles(false);
}

// The pointers are used as given, so they must belong to the current layout.
void CBaseChartView::SelectObjects(const std::vector<CChartObject*>& objects) {
  m_handler.Reset();
  m_selection.Destroy();
  for (CChartObject* o : objects) m_selection.AddChartObject(o, false);
  SyncSelectionHandles(false);
}

// Drops from the selection whatever the latest layout no longer shows. Text boxes are handled
// first, because the early return below looks only at events.
void CBaseChartView::PruneSelection() {
  CReportEngine* engine = GetChart();
  if (!engine) return;
  PruneAnnotations();
  // Nothing selected among the events (the usual case after an edit):
  // every layout would otherwise walk all the chart's events for nothing.
  if (m_selection.GetGraphicEvents().Length() == 0 && m_selection.GetMilestones().Length() == 0 &&
      m_selection.GetBarEvents().Length() == 0 && m_selection.GetFlagEvents().Length() == 0 &&
      m_selection.GetProjectEvents().Length() == 0)
    return;
  std::vector<CGBaseEvent*> live;
  engine->GetGraphicEvents(live);
  // Only live events are looked at; a selected pointer is compared, never
  // followed, so an event freed by the layout is simply dropped.
  std::unordered_set<const void*> shown;
  for (CGBaseEvent* e : live) {
    if (e && e->isVisible()) shown.insert(e);
  }
  // Each kind has its own set because a pointer to a derived class can differ in address from the
  // base pointer to the same object. The selection's lists are typed, so they must be compared
  // with addresses of their own type.
  std::unordered_set<const void*> bars, flags, tasks;
  for (const void* p : shown) {
    // The set holds addresses that were stored as CGBaseEvent pointers, so this is the type to
    // cast back to before any dynamic_cast.
    auto* e = static_cast<CGBaseEvent*>(const_cast<void*>(p));
    if (auto* b = dynamic_cast<CGEVENT*>(e)) bars.insert(b);
    if (auto* f = dynamic_cast<CGFlagEvent*>(e)) flags.insert(f);
    if (auto* t = dynamic_cast<CGProjectEvent*>(e)) tasks.insert(t);
  }
  auto prune = [](auto& list, const std::unordered_set<const void*>& keep) {
    // Walks from the end so that a removal shifts only entries already checked; going forward, the
    // entry after a removed one would be skipped.
    for (int i = list.Length() - 1; i >= 0; --i) {
      if (!keep.count(list[i])) list.Remove(i);
    }
  };
  prune(m_selection.GetGraphicEvents(), shown);
  prune(m_selection.GetMilestones(), shown);
  prune(m_selection.GetBarEvents(), bars);
  prune(m_selection.GetFlagEvents(), flags);
  prune(m_selection.GetProjectEvents(), tasks);
}

// Unlike the events, the boxes are asked directly whether they are visible, so every selected box
// must still exist when this runs.
void CBaseChartView::PruneAnnotations() {
  ARRAY<CGAnnotation*>& boxes = m_selection.GetAnnotations();
  for (int i = boxes.Length() - 1; i >= 0; --i) {
    if (!boxes[i]->isVisible()) m_selection.RemoveAnnotation(static_cast<long>(i));
  }
}

// ---- painting ----

void CBaseChartView::paintEvent(QPaintEvent* event) {
  // A lazy layout during painting changes the chart's size: the scroll
  // sizes follow.
  const CTSize<double> before = GetDocumentSize();
  CChartView::paintEvent(event);
  const CTSize<double> after = GetDocumentSize();
  // An exact comparison is enough: without a layout the bounds are the same numbers, and the
  // scroll sizes are left alone.
  if (before.cx != after.cx || before.cy != after.cy) ForceRelayout();
}

// Draws the selection marks on top of the chart, using the current zoom, so they follow the
// selection without the chart being drawn again.
void CBaseChartView::DrawOverlay(QPainter& painter, const QRect&) {
  if (m_handler.GetCount() == 0) return;
  const auto dc = MakeZoomDC();
  m_handler.DrawMarks(painter, CSelectionHandler::Mapping{dc.get(), GetZoom()});
}

// ---- hint handlers ----

void CBaseChartView::OnFrameLayoutChanged(afx::CView*, afx::CObject* hint) {
  shell::CVelmarDoc* doc = Timeline();
  if (!doc) return;
  WaitCursor wait;
  // Without a hint object, the chart is prepared anew and drawn if Relayout reports success. With
  // one, the chart is refreshed first and the view arranged around the result.
  if (!hint) {
    // The chart is laid out again; the view shows the new layout.
    if (Relayout() && GetChart()) {
      doc->InitializeChart(0);
      // The engine is fetched again after InitializeChart instead of reusing an earlier pointer.
      if (CReportEngine* engine = GetChart()) RenderChart(*engine, true);
    }
  } else {
    RefreshChart();
    Relayout();
  }
}

void CBaseChartView::OnTabActivated(afx::CView*, afx::CObject* hint) {
  if (!Timeline() || !GetChart()) return;
  // The selection is dropped in every chart view that gets this, including those whose tab is not
  // the one activated.
  ClearSelection();
  if (!hint || IsHintThisView(hint)) {
    // An open text edit is committed before the update, so that the chart shown can already
    // contain the new text.
    CommitTextEdit();
    // A chart unchanged since its last layout is shown as it was laid out.
    UpdateChart();
  }
}

void CBaseChartView::OnActivateChart(afx::CView* sender, afx::CObject* hint) {
  CChartView::OnActivateChart(sender, hint);
  // Dropped files arrive at the shown chart (they become pictures once the
  // picture commands exist).
  if (!hint || IsHintThisView(hint)) setAcceptDrops(false);
}

}  // namespace kvn::views
