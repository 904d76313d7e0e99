/*
 * Keeps a view's zoom, fit choice and scroll position in step with the working chart of the
 * document. Commands from the ribbon and status bar end in SetZoomPercent or FitToWindow, which
 * store the choice through SetActiveChartZoom and then change the view; ApplyContainerZoom goes
 * the other way, from the stored choice to the view. Scrolling and tab switches work in inches,
 * converted to scroll bar positions by a pair of inverse functions. OnDeactivateChart records
 * where a chart stood in a map shared by the chart views, and OnActivateChart reads it back.
 */
#include "kvnpro/views/CChartView.h"

#include <QMouseEvent>

#include <cmath>
#include <cstdio>

#include "Penrune/ConvertPix.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/CChronology.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/views/ChartAccess.h"
#include "kvnpro/views/TimelineDocument.h"
#include "kvnpro/views/ViewCommands.h"
#include "kvnpro/views/ViewHost.h"
#include "platform/afx/FrameWnd.h"

namespace kvn::views {

using Penrune::ConvertPix;

namespace {

struct ZoomPreset {
  double zoom;
  afx::CommandId id;
};
// The rows must stay in ascending order: ZoomStep treats the next row as the next larger zoom, and
// NearestPreset relies on it to settle ties. A row count below kPresetCount would still compile
// and leave rows with zoom 0 at the end.
const ZoomPreset kZoomPresets[CChartView::kPresetCount] = {
    {0.25, ID_VIEW_ZOOM_25},  {1.0 / 3.0, ID_VIEW_ZOOM_33}, {0.5, ID_VIEW_ZOOM_50},  {2.0 / 3.0, ID_VIEW_ZOOM_66},
    {0.75, ID_VIEW_ZOOM_75},  {1.0, ID_VIEW_ZOOM_100},      {1.25, ID_VIEW_ZOOM_125}, {1.5, ID_VIEW_ZOOM_150},
    {2.0, ID_VIEW_ZOOM_200},  {3.0, ID_VIEW_ZOOM_300},      {4.0, ID_VIEW_ZOOM_400},
};

}  // namespace

CChartView::CChartView(QWidget* parent) : CVectorView(parent) { InstallZoomCommands(); }

CChartView::~CChartView() = default;

// The function-local static is built on first use, so no caller depends on the order in which
// static objects are initialised.
std::map<std::int32_t, CTPoint<double>>& CChartView::SavedScrollPositions() {
  static std::map<std::int32_t, CTPoint<double>> saved;
  return saved;
}

shell::CVelmarDoc* CChartView::Timeline() const { return TimelineOf(this); }

CChartContainer* CChartView::ActiveChartContainer() const { return ActiveContainer(Timeline()); }

// The cast goes by way of afx::CView because a view has several base classes at different
// addresses; the comparison needs the CObject part that belongs to the CView base. A null hint
// gives false.
bool CChartView::IsHintThisView(const afx::CObject* hint) const {
  return hint == static_cast<const afx::CObject*>(static_cast<const afx::CView*>(this));
}

// The index is not checked here or in PresetCommand; callers must pass 0 to kPresetCount - 1.
double CChartView::PresetZoom(int index) { return kZoomPresets[index].zoom; }
afx::CommandId CChartView::PresetCommand(int index) { return kZoomPresets[index].id; }

int CChartView::NearestPreset(double zoom) {
  int best = -1;
  double distance = 9999;
  for (int i = 0; i < kPresetCount; ++i) {
    const double d = std::fabs(kZoomPresets[i].zoom - zoom);
    if (d < distance) {
      distance = d;
      best = i;
    }
  }
  return best;
}

void CChartView::InstallZoomCommands() {
  afx::CommandMap& map = Commands();
  map.OnCommand(ID_VIEW_ZOOM_FITTOWINDOW, [this](afx::CommandId) { FitToWindow(true); });
  map.OnUpdate(ID_VIEW_ZOOM_FITTOWINDOW, [this](afx::CCmdUI& ui) { OnUpdateZoomPreset(ui); });
  for (const ZoomPreset& p : kZoomPresets) {
    map.OnCommand(p.id, [this](afx::CommandId id) { OnZoomPreset(id); });
    map.OnUpdate(p.id, [this](afx::CCmdUI& ui) { OnUpdateZoomPreset(ui); });
  }
  map.OnCommandRange(ID_STATUS_ZOOM_LABEL, ID_STATUS_ZOOM_OUT, [this](afx::CommandId id) { ZoomStep(id); });
  map.OnUpdateRange(ID_STATUS_ZOOM_LABEL, ID_STATUS_ZOOM_OUT, [this](afx::CCmdUI& ui) { OnUpdateZoomLabel(ui); });
  map.OnCommand(ID_STATUS_ZOOM_SLIDER, [this](afx::CommandId) { OnZoomSlider(); });
  map.OnUpdate(ID_STATUS_ZOOM_SLIDER, [this](afx::CCmdUI& ui) { OnUpdateZoomSlider(ui); });
  map.OnCommand(ID_CHART_ADDED_RESET_ZOOM, [this](afx::CommandId) { OnChartAddedResetZoom(); });
  map.OnCommandRange(ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, [this](afx::CommandId) { OnPrint(); });
}

void CChartView::OnZoomPreset(afx::CommandId id) {
  for (const ZoomPreset& p : kZoomPresets) {
    if (p.id == id) SetZoomPercent(p.zoom, true);
  }
}

// Without a container the menu item is left as it is.
void CChartView::OnUpdateZoomPreset(afx::CCmdUI& ui) {
  CChartContainer* c = ActiveChartContainer();
  if (!c) return;
  if (ui.Id() == ID_VIEW_ZOOM_FITTOWINDOW) {
    ui.SetCheck(c->getFitToWindow() ? 1 : 0);
    return;
  }
  const double z = GetZoom();
  bool checked = false;
  // One third and two thirds have no exact binary form, and the zoom may have passed through the
  // float kept with the chart, so these two are matched by a range. The other presets, such as
  // 0.75 or 1.25, are exact both as float and as double and can be compared with ==.
  if (ui.Id() == ID_VIEW_ZOOM_33) {
    checked = z >= 0.33 && z < 0.34;
  } else if (ui.Id() == ID_VIEW_ZOOM_66) {
    checked = z >= 0.66 && z < 0.67;
  } else {
    for (const ZoomPreset& p : kZoomPresets) {
      if (p.id == ui.Id()) checked = z == p.zoom;
    }
  }
  ui.SetCheck(checked ? 1 : 0);
}

void CChartView::OnUpdateZoomLabel(afx::CCmdUI& ui) {
  if (ui.Id() == ID_STATUS_ZOOM_OUT) {
    ui.Enable(false);
    return;
  }
  ui.Enable(true);
  CChartContainer* c = ActiveChartContainer();
  std::string text;
  if (c && c->getFitToWindow()) {
    text = "Fit";
  } else {
    char buffer[32];
    // The cast cuts the fraction off, so two thirds is shown as 66% and not 67%, in line with the
    // preset's command.
    std::snprintf(buffer, sizeof buffer, "%ld%%", static_cast<long>(GetZoom() * 100));
    text = buffer;
  }
  ui.SetText(text);
  SetStatusBarElementText(ID_STATUS_ZOOM_LABEL, text);
}

void CChartView::OnZoomSlider() {
  StatusBarAccess* bar = GetMainStatusBar();
  const int position = bar ? bar->ZoomSliderPosition() : 0;
  // The slider counts in percent, so 150 becomes a zoom of 1.5. Position 0 also stands for a
  // missing status bar and changes nothing.
  if (position > 0) SetZoomPercent(position / 100.0, true);
}

void CChartView::OnUpdateZoomSlider(afx::CCmdUI& ui) {
  ui.Enable(GetChart() != nullptr);
  if (StatusBarAccess* bar = GetMainStatusBar())
    bar->SetZoomSliderPosition(std::max(10, static_cast<int>(GetZoom() * 100)));
}

void CChartView::OnChartAddedResetZoom() {
  // Without a working chart nothing is stored; the view shows 100 % anyway.
  if (shell::CVelmarDoc* doc = Timeline()) (void)doc->SetActiveChartZoom(false, 1.0f, false);
  // Reads back what was just stored, so the store has to come first.
  ApplyContainerZoom();
}

void CChartView::OnPrint() {
  // Printing is publishing the chart to a PDF and opening it.
  if (afx::CFrameWnd* frame = GetMainFrame()) frame->ExecuteCommand(ID_SEND_TO_PDF_VIEWER);
}

// Steps from the nearest preset, not from the zoom itself: at 1.1 the nearest row is 1.0 and a
// step up gives 1.25, while at 1.2 it is 1.25 and a step up gives 1.5. Beyond either end of the
// table nothing is changed or stored.
void CChartView::ZoomStep(afx::CommandId id) {
  const int row = NearestPreset(GetZoom());
  const int step = id == ID_STATUS_ZOOM_LABEL ? 1 : id == ID_STATUS_ZOOM_OUT ? -1 : 0;
  const int target = row + step;
  if (row < 0 || target < 0 || target >= kPresetCount) return;
  SetZoomPercent(kZoomPresets[target].zoom, true);
}

// ---- zoom and fit, kept with the chart ----

void CChartView::SetFitMode(bool fit) {
  shell::CVelmarDoc* doc = Timeline();
  // A refused store leaves the chart's zoom as it was; the view follows the user.
  if (CChartContainer* c = ActiveChartContainer(); doc && c) (void)doc->SetActiveChartZoom(fit, c->getZoom(), true);
  ZoomView::SetFitMode(fit);
}

void CChartView::SetZoomPercent(double zoom, bool journal) {
  // Written as !(zoom > 0) so that NaN is turned away together with zero and negative values;
  // infinity needs the second test.
  if (!(zoom > 0) || !std::isfinite(zoom)) return;
  // The false stored here ends fit-to-window for the chart: choosing a zoom and fitting exclude
  // each other.
  if (shell::CVelmarDoc* doc = Timeline()) (void)doc->SetActiveChartZoom(false, static_cast<float>(zoom), journal);
  ZoomView::SetZoom(zoom);
}

void CChartView::FitToWindow(bool journal) {
  shell::CVelmarDoc* doc = Timeline();
  CReportEngine* engine = GetChart();
  if (!doc || !engine) return;
  (void)doc->SetActiveChartZoom(true, 1.0f, journal);
  // Only the extent of the bounds counts for the fit; the chart's origin need not be at zero.
  const CTRect<double> b = engine->bounds();
  FitZoomToSize(CTSize<double>(b.right - b.left, b.bottom - b.top));
}

void CChartView::ApplyContainerZoom() {
  // The fit below lays the view out again, which applies the zoom again.
  if (m_applyingZoom) return;
  // There must be no early return between here and the reset at the end, or later calls would all
  // stop at the guard.
  m_applyingZoom = true;
  if (!GetChart()) {
    SetZoomPercent(1.0, true);
  } else if (CChartContainer* c = ActiveChartContainer()) {
    if (c->getFitToWindow()) {
      FitToWindow(false);
    } else {
      // The view's zoom is narrowed to float before comparing; otherwise a zoom like one third
      // would differ from its stored value each time and be set again. No journal, since the value
      // comes from the chart.
      if (c->getZoom() != static_cast<float>(GetZoom())) SetZoomPercent(c->getZoom(), false);
      // The qualified call skips this class's SetFitMode, which would write to the document with
      // the journal on.
      ZoomView::SetFitMode(false);
    }
  }
  m_applyingZoom = false;
}

// ---- scrolling in inches ----

CTRect<double> CChartView::GetVisibleRectInches() const {
  const CSize c = ClientSize();
  return ConvertPix::PixToInch(DeviceToLogical(CRect(0, 0, c.cx, c.cy)));
}

CPoint CChartView::InchesToScrollPos(const CTPoint<double>& p) {
  // The inverse of the origin the bars give (ZoomView): position / limit
  // is the share of the scrollable part, the content less what is seen.
  const CTSize<double> content = GetContentSize();
  const CTSize<double> client = ConvertPix::PixToInch(ClientSize());
  // Zooming in shrinks what the window shows, hence client / zoom. With content 20 inches wide, a
  // client of 10 and zoom 2, 5 inches are seen and 15 can be scrolled; at limit 1000 the point 3
  // gives position 200.
  const double z = GetZoom();
  auto position = [](int limit, double point, double scrollable) {
    if (limit <= 0 || !(scrollable > 0) || !std::isfinite(point)) return 0L;
    const double pos = std::round(limit * point / scrollable);
    return static_cast<long>(std::clamp(pos, 0.0, static_cast<double>(limit)));
  };
  return CPoint(position(ScrollLimit(true), p.x, content.cx - client.cx / z),
                position(ScrollLimit(false), p.y, content.cy - client.cy / z));
}

// Turns a position back into inches, exact up to the rounding in InchesToScrollPos: with 15
// scrollable inches and limit 1000, position 200 gives 3. An axis that cannot scroll gives 0.
CTPoint<double> CChartView::ScrollPosToInches(CPoint pos) {
  const CTSize<double> content = GetContentSize();
  const CTSize<double> client = ConvertPix::PixToInch(ClientSize());
  const double z = GetZoom();
  const int mx = ScrollLimit(true), my = ScrollLimit(false);
  return CTPoint<double>(mx > 0 ? (content.cx - client.cx / z) * pos.x / mx : 0,
                         my > 0 ? (content.cy - client.cy / z) * pos.y / my : 0);
}

void CChartView::ScrollToInches(const CTPoint<double>& p) {
  const CPoint now(ScrollPosition(true), ScrollPosition(false));
  const CPoint target = InchesToScrollPos(p);
  ScrollBy(target.x - now.x, target.y - now.y, true);
}

// ---- panning ----

void CChartView::BeginPan(CPoint p) {
  m_handCursor = false;
  m_panStarted = true;
  // An 11 by 11 pixel square centred on the press point, 5 pixels to each side.
  m_panDeadZone = QRect(p.x - 5, p.y - 5, 11, 11);
  m_lastPan = QPoint(p.x, p.y);
}

void CChartView::PanTo(CPoint p) {
  CReportEngine* engine = ActiveEngine(Timeline());
  if (!engine || !m_panStarted) return;
  // The dead zone holds back only the hand cursor; the scrolling below follows from the first
  // move. The flag makes the cursor change once per drag.
  if (!m_panDeadZone.contains(QPoint(p.x, p.y)) && !m_handCursor) {
    viewport()->setCursor(Qt::ClosedHandCursor);
    m_handCursor = true;
  }
  const CTRect<double> v = GetVisibleRectInches();
  const CTRect<double> b = engine->bounds();
  // An axis scrolls only while some of the chart lies outside the window on it. The difference is
  // last minus current, so dragging right by 10 scrolls by -10 and the chart follows the pointer.
  const int dx = v.left > b.left || v.right < b.right ? m_lastPan.x() - p.x : 0;
  const int dy = v.top > b.top || v.bottom < b.bottom ? m_lastPan.y() - p.y : 0;
  ScrollBy(dx, dy, true);
  m_lastPan = QPoint(p.x, p.y);
}

void CChartView::EndPan(CPoint) {
  m_handCursor = false;
  m_panStarted = false;
  viewport()->unsetCursor();
}

void CChartView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) BeginPan(CPoint(event->position().x(), event->position().y()));
  CVectorView::mousePressEvent(event);
}

void CChartView::mouseMoveEvent(QMouseEvent* event) {
  // Qt reports no single button for a move event, so the held buttons are tested.
  if (event->buttons() & Qt::LeftButton) PanTo(CPoint(event->position().x(), event->position().y()));
  CVectorView::mouseMoveEvent(event);
}

void CChartView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) EndPan(CPoint(event->position().x(), event->position().y()));
  CVectorView::mouseReleaseEvent(event);
}

// ---- tab switches ----

void CChartView::OnFrameLayoutChanged(afx::CView*, afx::CObject*) {}
void CChartView::OnTabActivated(afx::CView*, afx::CObject*) {}

void CChartView::OnDeactivateChart(afx::CView*, afx::CObject* hint) {
  // A null hint is ignored here, whereas OnActivateChart takes it as meant for this view.
  if (!IsHintThisView(hint)) return;
  CChartContainer* c = ActiveChartContainer();
  if (!c || !c->GetActiveChart()) return;
  SavedScrollPositions()[c->GetUniqueId()] = GetScrollOrigin();
}

void CChartView::OnActivateChart(afx::CView*, afx::CObject* hint) {
  if (hint && !IsHintThisView(hint)) return;
  CChartContainer* c = ActiveChartContainer();
  CReportEngine* engine = c ? c->GetActiveChart() : nullptr;
  if (!engine) return;
  auto& saved = SavedScrollPositions();
  if (auto found = saved.find(c->GetUniqueId()); found != saved.end()) {
    ScrollToInches(found->second);
    return;
  }
  if (dynamic_cast<CChronology*>(engine)) return;
  // A chart never shown: its timescale is brought into view.
  ScrollToInches(CTPoint<double>(0, 0));
  const CTRect<double> a = engine->GetMainAxis().bounds();
  const CTRect<double> v = GetVisibleRectInches();
  // Edges that merely touch do not count as meeting.
  const bool meets = a.left < v.right && a.right > v.left && a.top < v.bottom && a.bottom > v.top;
  if (meets) return;
  const double x = a.left <= v.right && a.right >= v.left ? v.left : a.left;
  // Centres the axis vertically, never above the top: an axis from 20 to 22 in a window 8 inches
  // high gives 20 + 1 - 4 = 17.
  const double y = std::max(0.0, a.top + (a.bottom - a.top) * 0.5 - (v.bottom - v.top) * 0.5);
  ScrollToInches(CTPoint<double>(x, y));
}

void CChartView::RenderChart(CReportEngine& engine, bool notifyFrame) {
  SetChartQueue(engine.asVector(), notifyFrame);
}

}  // namespace kvn::views
