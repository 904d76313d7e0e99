/*
 * Lays out a chart of dated events as bars and milestones between a time axis above and a copy of
 * that axis below. Create runs a full pass through SizeAll, which settles the timescale first,
 * since the horizontal places come from it, then stacks the events and fits legend, footer, today
 * line and grid around them. Stacking moves events only vertically, in an order and with a
 * collision rule picked by the positioning option. Edits of the timescale do not stack again: they
 * record the time spans of the placed objects, change the axis and let FollowAxisChange carry the
 * objects along. m_firstAxis and m_bCustomLayout decide whether a pass starts afresh or respects
 * earlier places.
 */
#include "kvnlib/charts/CGTimeLine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>

#include "Penrune/ConvertPix.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/axis/DateDensityMap.h"
#include "kvnlib/base/TextCompare.h"
#include "kvnlib/charts/CGFlagChart.h"
#include "kvnlib/charts/ChartObjects.h"
#include "kvnlib/charts/CompactRows.h"
#include "kvnlib/charts/EventCollisionIndex.h"
#include "kvnlib/model/CEventRecordDesc.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/model/CKvnOptions.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/objects/CGEVENT.h"

namespace {

// Lengths in this chart are inches, so 0.075 is 5.4 points.
constexpr double kGap = 0.075;          // between neighbouring objects
constexpr double kZoneGap = 0.0625;     // between group zones
constexpr double kTextPad = 2.0 / 72;   // around a caption inside its node
constexpr double kUnusable = 280.0;
constexpr double kTodayWidth = 0.02;     // the today line's width     // a stored rectangle this far out is not placed

// lfHeight holds a positive number of points here, not device units; PrepareTimescales relies on
// the same convention when it divides a font height by 72 to get inches.
LOGFONTA DefaultFont(int points = 8, int weight = 400) {
  LOGFONTA f{};
  std::snprintf(f.lfFaceName, sizeof f.lfFaceName, "%s", "Arial");
  f.lfHeight = points;
  f.lfWeight = weight;
  return f;
}

// The caption's wrapped size (one line), measured by the text itself.
CTSize<double> MeasureCaption(const CGEVENT& ev) { return CTSize<double>(ev.Caption().Width(), ev.Caption().Height()); }

// Lays the caption's one line out with its top-left corner at (x, y).
void WrapCaptionAt(CGEVENT& ev, double x, double y) {
  // The 200 inch width is far beyond a normal caption, so the text has no reason to wrap and its
  // measured width is that of the whole line.
  CTRect<double> r(x, y, x + 200, y + 1);
  ev.Caption().PrepareRect(&r, 1);
}

// Moves by the difference to the present corner, so the measured size survives. The caption must
// have been laid out before, or there is no size to keep.
void MoveCaptionTo(CGEVENT& ev, double x, double y) {
  ev.Caption().OffsetRect(x - ev.Caption().left, y - ev.Caption().top);
}

void OffsetEvent(CGEVENT& ev, double dx, double dy) { ev.Offset(dx, dy); }  // as OffsetChartObject moves a bar

// The events of the list that draw as milestones: no duration.
bool DrawsAsMilestone(const CGEVENT& ev) { return ev.IsMilestone() || ev.CanBeMilestone(); }

// A caption without text and an icon row without width stay at their defaults, so a stale
// rectangle from an earlier layout does not act as an obstacle.
EventCollisionIndex::Parts PartsOf(const CGEVENT& ev) {
  EventCollisionIndex::Parts p;
  p.node = ev.Node();
  if (ev.Caption().HasText()) p.caption = ev.Caption();
  if (CGTimeLine::IconsWidth(ev) > 0) p.icons = ev.gattachments();
  return p;
}

// The parts of an event placed by compact stacking: a caption outside its
// node counts with its margin on either side.
EventCollisionIndex::Parts CompactPartsOf(const CGEVENT& ev) {
  EventCollisionIndex::Parts p = PartsOf(ev);
  const CTRect<double>& node = ev.Node();
  if (ev.Caption().HasText() && !(p.caption.left >= node.left && p.caption.right <= node.right)) {
    // The margin is sideways only: a caption from 2.00 to 3.00 counts as 1.925 to 3.075. A caption
    // inside its node needs none, because the node already covers its width.
    p.caption.left -= kGap;
    p.caption.right += kGap;
  }
  return p;
}

// Reads the leading whole number of the id text: " 12a" gives 12, "-7" gives -7, and text without
// leading digits gives 0. A missing event or field gives 0 as well, so such events tie and the
// next sort criterion decides.
long long IdValue(const cEVENT* ev, const CEventFieldDesc* idField) {
  if (ev == nullptr || idField == nullptr) return 0;
  const std::string text = ev->Get(static_cast<int>(idField->Uid()));
  long long v = 0;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // At the bound itself, v * 10 + 9 still fits into 64 bits, so the multiplication below cannot
    // overflow for any digit.
    if (v > (INT64_MAX - 9) / 10) break;  // saturates instead of overflowing
    v = v * 10 + (text[i] - '0');
  }
  return negative ? -v : v;
}

// Three-way comparisons (never the difference of two 64-bit values, which
// overflows).
template <class T>
int Three(const T& a, const T& b) {
  // Needs nothing but operator<, so it serves dates, numbers and flags alike; 0 means that neither
  // value is less.
  return a < b ? -1 : (b < a ? 1 : 0);
}

// The node and the icon row beside it.
double TotalWidth(const CGEVENT* e) { return e->Node().Width() + CGTimeLine::IconsWidth(*e); }

// What the stacking orders compare, taken once per event: the sorts then
// compare plain values instead of reading two events' objects each time.
struct StackKey {
  // 0 for an event the user placed, 1 for one the layout may move, so an ascending sort brings the
  // fixed ones to the front.
  int automatic = 0;
  // False when the event has no record; start and end are then unset and must not be compared.
  bool dated = false;
  tagBIGDATETIME start, end;
  // Filled in by the staircase order when it sorts by id, and 0 otherwise.
  long long id = 0;
  // Filled in by the compact order alone.
  double width = 0;
  CGEVENT* ev = nullptr;
};

StackKey DateKeyOf(CGEVENT* e) {
  StackKey k;
  k.ev = e;
  k.automatic = e->CanAutoArrange() ? 1 : 0;
  if (const cEVENT* ev = e->GetEvent()) {
    k.dated = true;
    k.start = ev->start_date();
    k.end = ev->end_date();
  }
  return k;
}

// Events the user placed first, then by start and end.
int CompareDateKeys(const StackKey& a, const StackKey& b) {
  // Fixed events have to come first because the stacking loops enter events into the collision
  // index one by one: a movable event can only avoid what was entered before it.
  if (int c = Three(a.automatic, b.automatic)) return c;
  // False sorts before true, so events without a record precede dated ones, and two without a
  // record tie. This also keeps the date comparisons below from reading unset dates.
  if (!a.dated || !b.dated) return Three(a.dated, b.dated);
  if (int c = Three(a.start, b.start)) return c;
  return Three(a.end, b.end);
}

// Overwrites the group in sorted order. There must be exactly one key per group element, or events
// would be lost or repeated.
void TakeOrder(const std::vector<StackKey>& keys, std::vector<CGEVENT*>& group) {
  for (std::size_t i = 0; i < keys.size(); ++i) group[i] = keys[i].ev;
}

}  // namespace

// ---------------------------------------------------------------- life

CGTimeLine::CGTimeLine(EVENT_ARRAY* events, CKvnOptions* options)
    : CReportEngine(KvnTypes::KVN_TIMELINE, nullptr, KvnTypes::KVN_RT_TIMELINE) {
  (void)options;  // the options arrive with Init
  // The reset has to come before the events are attached, since it also clears the engine
  // underneath.
  CGTimeLine::Clear();
  GetTodayLine().SetVisible(true);
  if (events) SetEventArray(events, true);
}

CGTimeLine::CGTimeLine(const CGTimeLine& other) : CReportEngine(other) {
  CGTimeLine::Clear();
  CGTimeLine::Copy(&other);
}

// Besides emptying the chart, this sets m_firstAxis and drops the custom layout, so the next
// Create fits the axis to the working width and stacks by the positioning option again.
void CGTimeLine::Clear() {
  CReportEngine::Clear();
  m_gridLines.clear();
  m_zOrder.clear();
  m_queued.Clear();
  m_current.Clear();
  ResetInnerMargin();
  ResetOuterMargin();
  m_axis2.Clear();
  m_bCustomLayout = false;
  m_bBottomAxis = true;
  m_firstAxis = true;
}

CReportEngine* CGTimeLine::Copy(const CReportEngine* source) {
  const auto* bar = dynamic_cast<const CGTimeLine*>(source);
  // A source that is not a timeline is refused before anything here has changed.
  if (bar == nullptr) return nullptr;
  if (bar == this) return this;
  CReportEngine::Copy(source);
  m_queued = bar->m_queued;
  m_current = bar->m_current;
  m_zOrder = bar->m_zOrder;
  m_axis2 = bar->m_axis2;
  m_innerMargin = bar->m_innerMargin;
  m_bCustomLayout = bar->m_bCustomLayout;
  m_bBottomAxis = bar->m_bBottomAxis;
  m_gridLines = bar->m_gridLines;
  m_firstAxis = bar->m_firstAxis;
  return this;
}

// 1/24 inch is 3 points on each side.
void CGTimeLine::ResetInnerMargin() { m_innerMargin.SetRect(1.0 / 24, 1.0 / 24, 1.0 / 24, 1.0 / 24); }

// Keeps very short events visible. At 96 pixels per inch, wide bars are at least 14 / 96, about
// 0.146 inch, and others about 0.021 inch.
double CGTimeLine::MinimumBarWidth() const {
  const double pixel = Penrune::ConvertPix::PixelAsInches().cx;
  return (GetWideBars() ? 14 : 2) * pixel;
}

// The zone for the events, from the bottom of the upper axis to the top of the lower one. While
// the lower axis still stands above that, for instance before its first placement, the maximum
// gives a zone of no height instead of an inverted one.
CTRect<double> CGTimeLine::GetInnermostRect() const {
  const double top = m_axis.bottom;
  return CTRect<double>(m_axis.left, top, m_axis.right, std::max(top, m_axis2.top));
}

// Works on a copy of the current options with the change flags cleared, so that positioning is the
// one change handed on. m_current itself changes when ApplyOptions takes the queue over.
void CGTimeLine::SetPositionEventType(POSITION_EVENT_TYPE positioning) {
  CGTimeLineOptions change(m_current);
  change.ClearFlags();
  change.SetPositioning(positioning, false);
  QueueOptions(change);
}

// Takes the queued options over as the current ones. The queue keeps its values and loses only its
// flags, so a second call without new changes arrives at the same options.
void CGTimeLine::ApplyOptions() {
  m_current = m_queued;
  const CTRect<double>& b = bounds();
  // Shifts the chart to the origin and keeps its size. The new rectangle is complete before the
  // call, which matters because b may refer to the very bounds being set.
  set_bounds(CTRect<double>(0, 0, b.Width(), b.Height()));
  // The fallback format goes into m_current but not into the queue. The queued format stays empty,
  // so a later call picks up whatever the default format is by then.
  if (m_current.GetStringTimeFormat().empty()) m_current.SetStringTimeFormat(GetBrosDateTimeFormat().c_str(), false);
  m_current.ClearFlags();
  m_queued.ClearFlags();
}

void CGTimeLine::PostRebuildTimescale() {
  ApplyOptions();
  UpdateChartRect(true);
  UpdateChartRect(true);
}

// ---------------------------------------------------------------- create

bool CGTimeLine::Create(bool) {
  LayoutPass pass(*this);
  // A list from an earlier pass must not be reused, since ResetBrosList below may leave its
  // pointers out of date.
  m_passBarsListed = false;
  ResetBrosList();
  PreGatherMetrics();
  RefreshEventZOrder();
  SizeAll();
  ApplyOptions();
  UpdateChartRect(true);
  PostGatherMetrics();
  ResetVectorCache();
  m_passBarsListed = false;
  // Swapping with an empty vector also releases the memory, which clear() would keep, and leaves
  // no event pointers behind after the pass.
  std::vector<CGEVENT*>().swap(m_passBars);
  return true;
}

// Turns a flag chart into a timeline: the engine's part of the state is copied, the second axis
// starts as a copy of the first, and both get an automatic timescale. Create then lays everything
// out as a first layout.
void CGTimeLine::CopyFromFlagChart(CGFlagChart& flag) {
  CTheme keptTheme;
  Clear();
  CReportEngine::Copy(&flag);
  m_axis2 = m_axis;
  m_axis.SetAutomaticTimescale(true);
  m_axis2.SetAutomaticTimescale(true);
  // Which events are usable is carried over one by one, and before ResetBrosList, so that the list
  // built after the reset already follows the copied choice.
  for (int i = 0; i < GevLength(); ++i) {
    cEVENT& ev = (*GetEventArray())[i];
    SetUseable(ev, flag.GetUseable(ev));
  }
  ResetBrosList();
  m_firstAxis = true;
  Create(GetPageGridlines());
}

// ---------------------------------------------------------------- layout pass

void CGTimeLine::SizeAll() {
  // Tells SizeEventsAndAnnotations that the captions were built in this pass and need no refresh.
  m_inSizeAll = true;
  // The chart's own look first (a bold 16-point title), then the engine's
  // fill-if-unset defaults for whatever is still unset.
  if (m_title.Text().GetFont() == nullptr) {
    const LOGFONTA font = DefaultFont(16, 700);
    m_title.Text().SetFont(&font);
  }
  SetTitleDefaults(m_title);
  SetFooterDefaults(m_footer);
  SetLegendDefaults(m_legend);
  SetAxisDefaults(m_axis);
  ApplyOptionSwitches();
  // The timescale comes before anything that is placed by date. The title, events, legend and
  // today line all read the axis position or length.
  PrepareTimescales();
  RefreshVisibleEvents();
  std::vector<CGEVENT*> bars;
  GetBarEvents(bars);
  // Categories without a colour take one, and events without a
  // coloured look their category's style, before the event defaults.
  RefreshCategoryColors(nullptr, true, true);
  SetCategoryDefaults(&GetTheme());
  ReloadEventIcons();
  SetEventsDefaultStyles(&GetTheme());
  // Must run before the captions are prepared, because PrepareEventCaption reads m_defaultShapes.
  ChooseDefaultShapes(bars);
  for (CGEVENT* ev : bars) PrepareEventCaption(*ev);
  // Title, upper axis and events depend on one another from top to bottom. The axis is positioned
  // twice: first so that the events have a zone to be stacked in, then again because the lower
  // axis stands below the lowest event, which is known only after stacking.
  ShuffleHeaders();
  VerticallyPositionAxis(false);
  ShuffleEvents();
  VerticallyPositionAxis(false);
  // The legend hangs from the lower axis and the footer goes beneath all other objects, so neither
  // may be placed before the second axis positioning.
  ShuffleLegend();
  ShuffleFooters();
  ShuffleTodayLine();
  FitAnnotationsToBindingObj();
  // Fixing the flags before the final sizing makes AdjustEventToTime treat the visible events as
  // placed: a caption that was put outside its bar then stays outside.
  SetAutoArrangeFlags();
  SizeEventsAndAnnotations();
  BuildGrid();
  // Once there are bars, the next pass treats the arrangement as custom. It stacks in compact
  // fashion without category zones, and events already fixed keep their places.
  SetCustomLayout(!bars.empty());
  m_firstAxis = false;
  m_inSizeAll = false;
}

void CGTimeLine::GetBarEvents(std::vector<CGEVENT*>& out) {
  // A layout pass asks for the bars at every step; the usable events stay
  // as the pass's last reset left them, so they are looked up once.
  if (InLayoutPass() && m_passBarsListed && m_passBarsResets == BrosResets() && GetUseableEvents().built()) {
    // Hands out a copy, because callers reorder their list or move it away, as GetGroupedEvents
    // does, and the cached one must stay intact for the next step.
    out = m_passBars;
    return;
  }
  std::vector<CGBaseEvent*> events;
  GetGraphicEvents(events);
  out.clear();
  out.reserve(events.size());
  for (CGBaseEvent* e : events)
    if (auto* bar = dynamic_cast<CGEVENT*>(e)) out.push_back(bar);
  // Outside a layout pass nothing is kept, so each call looks the events up again and sees changes
  // made in between.
  if (InLayoutPass()) {
    m_passBars = out;
    m_passBarsResets = BrosResets();
    m_passBarsListed = true;
  }
}

void CGTimeLine::PrepareEventCaption(CGEVENT& ev) {
  // This chart's own choices first: a box for bars and a diamond for the
  // events it draws as milestones, the category's fill; the engine's
  // defaults then give the caption and outline whatever is still unset.
  CDeviceNode& node = ev.Node();
  const bool milestone = DrawsAsMilestone(ev);
  const NODE_TYPE* shape = node.GetNodeType();
  // An event with a duration that still carries a milestone shape gets the bar shape back. The
  // reverse is left alone: a milestone whose shape was set to a box keeps the box.
  if (shape == nullptr || (!milestone && CDeviceNodeProperties::IsMilestoneType(*shape)))
    node.SetNodeType(milestone ? m_defaultShapes.milestone : m_defaultShapes.bar);
  if (node.GetFill() == nullptr && ev.GetEvent() != nullptr) {
    // Field 9 is the category text, the same field GetGroupedEvents groups by. A fill that is
    // already set wins over the category's.
    const std::string category = ev.GetEvent()->Get(9);
    const CFillStyle* fill = CategoryFillOrDefault(category);
    if (fill != nullptr) node.SetFill(fill);
  }
  // The modes must be set before FinishCaption, which builds and measures the caption text.
  SetCaptionModes(ev);
  SetEventDefaults(ev, m_defaultShapes.milestone, milestone ? m_defaultShapes.milestone : m_defaultShapes.bar);
  FinishCaption(ev);
}

void CGTimeLine::FinishCaption(CGEVENT& ev) {
  CDeviceText& caption = ev.Caption();
  // Without caption parts the caption is the event's title.
  if (!caption.HasText() && ev.GetEvent() != nullptr) caption.SetText(ev.GetEvent()->Get(4).c_str());
  // Lays the text out where it stands. What counts here is the measured size, which node heights
  // and caption placement use later.
  WrapCaptionAt(ev, caption.left, caption.top);
}

// Fits both axes to the data's date range. A first layout takes the full working width; later ones
// keep the present length unless something calls for a rebuild. LayoutTimeline is called in either
// case and is told through its flags which one applies.
void CGTimeLine::PrepareTimescales() {
  tagBIGDATETIME start, end;
  GetDataDateRange(start, end, true, true);
  const bool first = m_firstAxis || IsFirstAxis(start, end);
  const bool rebuild = MetricsChanged() || GetRelativeTimescale() != m_axis.IsRelativeTimescale() ||
                       m_axis.ShouldRebuildAxis(start, end, GetActiveMaxPrecision()) ||
                       GetAutomaticTimescaleBreaks() || first;
  const CTRect<double> working = GetWorkingRect();
  if (first) {
    m_axis.SetTopLeft(CTPoint<double>(working.left, working.top));
    m_axis.SetLength(working.Width());
  }
  // Major tics as high as the upper labels' font, minor ones two thirds.
  const tagLOGFONTA* greater = m_axis.GetGreaterFont();
  // Font heights are points: 9 points make tics of 0.125 inch. Without a font the height is 0.
  m_axis.GetMajorTic().SetHeight(greater ? greater->lfHeight / 72.0 : 0.0);
  m_axis.GetMajorTic().SetVisibility(true);
  m_axis.set_can_move_axis(false);
  m_axis2.set_can_move_axis(false);
  m_axis.SetRelativeTimescale(GetRelativeTimescale());
  m_axis.set_rounding_algorithm(DetermineTimescaleRoundingAlgorithm(start, end));
  if (GetRelativeTimescale() && GetRelativeEvents()) {
    m_axis.SetVisibleZones(36);
  } else {
    m_axis.SetVisibleZones(28);
  }
  if (first && !DoEventsHaveAnyUserEnteredDates()) m_axis.SetZoneFlag(CDeviceAxis::FLAG_OUTER_SILENT, true);

  double length = m_axis.GetLength();
  // A rebuild may shorten the axis but not lengthen it here: with a length of 9 inches, dates that
  // need 7.5 give 7.5, and dates that need 11 leave 9.
  if (!first && rebuild) length = std::min(length, m_axis.ComputeAxisLengthOnDates(start, end));
  const double target = first ? working.Width() : m_axis.GetLength();
  const double maximum = m_axis.MaxTargetLength(target, GetOuterMargins(), first);
  if (first || rebuild) {
    if (m_axis.GetAutomaticTimescale()) {
      m_axis.SetMaxUnitResolution(GetMaxPrecision());
      m_axis.SetMinUnitResolution(DTU_YEARS);
    }
  }
  // Remembered because a new scale may need more or fewer label rows; the objects below are
  // shifted by the difference at the end.
  const double oldHeight = m_axis.Height();
  LayoutTimeline(m_axis, start, end, m_axis.left, length, maximum, m_axis.GetAutomaticTimescale(),
                 GetAutomaticTimescaleBreaks(), first || rebuild, !first && rebuild, IsUserStartDate(),
                 IsUserEndDate(), false);
  // The bottom axis shows the same timescale under the events.
  const CTRect<double> keep = m_axis2.bounds();
  m_axis2 = m_axis;
  if (!first) m_axis2.SetTopLeft(CTPoint<double>(keep.left, keep.top));
  m_axis2.SetVisibleZones(GetRelativeTimescale() && GetRelativeEvents() ? 36 : 7);
  VerticallyPositionAxis(false);
  if (!first && m_axis.Height() != oldHeight)
    VerticallyOffsetLowerChartObjects(m_axis.top, m_axis.Height() - oldHeight, ObjectList{&m_axis});
}

// The placed title's rectangle, or, while the title has no area, a strip at the top of the working
// area as long as the axis.
CTRect<double> CGTimeLine::GetHeaderRect() const {
  const CTRect<double> working = GetWorkingRect();
  if (m_title.Width() > 0 && m_title.Height() > 0) return m_title.bounds();
  return CTRect<double>(m_axis.left, working.top, m_axis.left + m_axis.GetLength(), working.top + m_title.Height());
}

void CGTimeLine::ShuffleHeaders() {
  if (!m_title.isVisible()) return;
  if (m_title.Text().GetFont() == nullptr) {
    const LOGFONTA font = DefaultFont(16, 700);
    m_title.Text().SetFont(&font);
  }
  const CTRect<double> working = GetWorkingRect();
  const double oldHeight = m_title.Height();
  const bool placed = m_title.Width() > 0;
  // A title that was placed and is no longer automatic keeps its left, right and top edges. Any
  // other title is laid out anew across the axis at the top of the working area.
  const double left = placed && !m_title.CanAutoArrange() ? m_title.left : working.left;
  const double right = placed && !m_title.CanAutoArrange() ? m_title.right : working.left + m_axis.GetLength();
  const double top = placed && !m_title.CanAutoArrange() ? m_title.top : working.top;
  // The height of 1 is provisional. The text is wrapped to the width first and its resulting
  // height then sets the box.
  CTRect<double> text(left, top, right, top + 1);
  m_title.Text().PrepareRect(&text, 0);
  const double height = m_title.Text().Height();
  // A fixed title does not shrink below its old height. With an old height of 0.5 and text of 0.3,
  // a fixed title stays at 0.5 and an automatic one becomes 0.3.
  m_title.SetRect(left, top, right, top + std::max(height, placed && !m_title.CanAutoArrange() ? oldHeight : 0.0));
  // Objects below follow a change in height, measured from the title's previous bottom edge. On
  // the first placement there is no previous rectangle, so nothing is moved.
  if (placed && !m_prevTitleRect.IsRectEmpty() && m_title.Height() != oldHeight)
    VerticallyOffsetLowerChartObjects(m_prevTitleRect.bottom, m_title.Height() - oldHeight, ObjectList{&m_title});
  m_title.Node().AbsSize(m_title.bounds());
  // Centres the wrapped text across the box and aligns it with the top.
  const double x = left + 0.5 * (m_title.Width() - m_title.Text().Width());
  m_title.Text().OffsetRect(x - m_title.Text().left, top - m_title.Text().top);
  m_prevTitleRect = m_title.bounds();
}

// Stacks title, upper axis, events and lower axis from top to bottom and then moves what hangs
// beneath the lower axis. With adjust set, the chart's own height changes by the distance the
// lower axis moved. It can be called repeatedly: when nothing has changed, the shift is zero and
// the other objects stay.
void CGTimeLine::VerticallyPositionAxis(bool adjust) {
  const double oldBottomTop = m_axis2.top, oldBottomBottom = m_axis2.bottom;
  const double left = m_firstAxis ? GetWorkingRect().left : m_axis.left;
  const double titleBottom = m_title.isVisible() ? m_title.bottom : GetWorkingRect().top;
  m_axis.SetTopLeft(CTPoint<double>(left, titleBottom + m_innerMargin.top));
  // The zones must be arranged before GetWidth is read, because the bottom edge set from it below
  // decides where the event zone starts.
  m_axis.ShuffleZones();
  m_axis.bottom = m_axis.top + m_axis.GetWidth();
  const CTRect<double> events = calcEventBoundingRect();
  // The maximum keeps the lower axis beneath the upper one when no event reaches further down.
  const double below = std::max(events.bottom, m_axis.bottom) + m_innerMargin.bottom;
  m_axis2.SetTopLeft(CTPoint<double>(left, below));
  m_axis2.ShuffleZones();
  m_axis2.bottom = m_axis2.top + m_axis2.GetWidth();
  m_axis2.Show(m_bBottomAxis);
  if (adjust) SetSize(CTSize<double>(bounds().Width(), bounds().Height() + (m_axis2.top - oldBottomTop)));
  if (!m_firstAxis) {
    // Objects hang from the bottom of a visible lower axis, but from its top when it is hidden and
    // takes up no room. If the bottom moves from 5.0 to 5.4, a legend beneath it moves down by
    // 0.4. Events are left out below, because the axis was placed by them and not the other way
    // round.
    const double y = m_bBottomAxis ? oldBottomBottom : oldBottomTop;
    const double dy = m_bBottomAxis ? m_axis2.bottom - oldBottomBottom : m_axis2.top - oldBottomTop;
    if (std::abs(dy) >= 1e-9) {  // smaller: rounding, not a move
      ObjectList lower;
      getVerticallyLowerNonAutomatedChartObjects(y, ObjectList{&m_axis2}, lower);
      for (CChartObject* o : lower)
        if (o->getType() != KvnTypes::KVN_GEVENT) OffsetChartObject(*o, 0, dy);
    }
  }
}

// ---------------------------------------------------------------- events

void CGTimeLine::SetNodeHeightToTextHeight(CGEVENT& ev) {
  // Moves the bottom edge only, so the event keeps its row.
  ev.Node().bottom = ev.Node().top + ev.Node().ComputeRequiredHeight(ev.Caption(), 1, 1);
}

void CGTimeLine::PlaceCaption(CGEVENT& ev, const CTRect<double>& inner, bool insideAllowed) {
  const CTSize<double> size = MeasureCaption(ev);
  CDeviceNode& node = ev.Node();
  const double w = size.cx, h = size.cy;
  // Only the width is tested. With two points of padding on either side, a caption 1 inch wide
  // needs a node of at least 1.056 inches.
  if (insideAllowed && w + 2 * kTextPad <= node.Width()) {
    // Centred in the node both ways.
    MoveCaptionTo(ev, node.left + 0.5 * (node.Width() - w), node.top + 0.5 * (node.Height() - h));
    return;
  }
  // Outside: right of the node (past a continuation mark) when it fits
  // inside the event zone, else left of it, vertically centred on the node.
  // The icon row goes after the caption, or between it and the node.
  const double y = node.top + 0.5 * (node.Height() - h);
  const CTRect<double> marked = ev.GetNodeAndTriRect();
  const double icons = IconsWidth(ev);
  double x = marked.right + kGap;
  // Goes left only if the right side overruns and the left side has room; if neither fits, the
  // caption stays on the right. With the zone ending at 10, a node from 9.0 to 9.5 and a caption
  // of 0.8 without icons, the right side would end at 10.375, so x becomes 8.125.
  if (x + w + icons > inner.right && marked.left - kGap - icons - w >= inner.left) x = marked.left - kGap - icons - w;
  MoveCaptionTo(ev, x, y);
}

// Settles one event horizontally from its dates: node first, then the caption, which needs the
// node's final width, then the icon row, which needs the caption's place. An event without a
// record has no dates and is left as it is.
void CGTimeLine::AdjustEventToTime(CGEVENT& ev, const CTRect<double>& inner, const tagBIGDATETIME& unitStart,
                                   const tagBIGDATETIME& unitEnd, double minWidth) {
  if (ev.GetEvent() == nullptr) return;
  const bool milestone = DrawsAsMilestone(ev);
  // Read before the node changes, since it describes the previous layout. A fixed event whose
  // caption stood outside keeps it there even if the bar is now wide enough; otherwise the caption
  // would jump into the bar after a change of scale.
  const bool captionOutside = !ev.Caption().IsRectEmpty() && !(ev.Caption().left >= ev.Node().left &&
                                                                ev.Caption().right <= ev.Node().right);
  const bool insideAllowed = !milestone && !(!ev.CanAutoArrange() && captionOutside);
  // A milestone's symbol is square: as wide as its caption's node is high.
  const double needed = ev.Node().ComputeRequiredHeight(ev.Caption(), 1, 1);
  CDeviceNode& node = ev.Node();
  // The node only grows to fit its text, so a bar that was made taller keeps its height.
  if (node.Height() < needed) node.bottom = node.top + needed;
  ev.HorizontallyPlaceNode(m_axis, unitStart, unitEnd, milestone ? needed : minWidth, milestone);
  // Brings the symbol to exactly the needed width around its centre: with 0.2 needed, a node from
  // 3.0 to 3.5 becomes 3.15 to 3.35.
  if (milestone) {
    const double c = 0.5 * (node.left + node.right);
    node.left = c - 0.5 * needed;
    node.right = c + 0.5 * needed;
  }
  PlaceCaption(ev, inner, insideAllowed);
  PlaceIcons(ev, inner);
}

// Places all bars along the axis again without stacking them, for use after the timescale has
// changed or the final sizes are due.
void CGTimeLine::AdjustEventsToTime() {
  tagBIGDATETIME us, ue;
  m_axis.GetUnitRange(&us, &ue);
  const CTRect<double> inner = GetInnermostRect();
  std::vector<CGEVENT*> bars;
  GetBarEvents(bars);
  for (CGEVENT* ev : bars) AdjustEventToTime(*ev, inner, us, ue, MinimumBarWidth());
}

// Places the events by date and then stacks them. The horizontal extents must be final before
// PositionEvents, because the collision tests depend on them.
void CGTimeLine::ShuffleEvents() {
  tagBIGDATETIME us, ue;
  m_axis.GetUnitRange(&us, &ue);
  const CTRect<double> inner = GetInnermostRect();
  const double minWidth = MinimumBarWidth();
  std::vector<CGEVENT*> bars;
  GetBarEvents(bars);
  for (CGEVENT* ev : bars) {
    const bool automatic = ev->CanAutoArrange();
    if (automatic) {
      // Off the chart, so nothing of the old place remains.
      ev->Node().SetRect(-1, -1, -1, -1);
      MoveCaptionTo(*ev, -1 - ev->Caption().Width(), -1 - ev->Caption().Height());
    }
    AdjustEventToTime(*ev, inner, us, ue, minWidth);
    if (automatic) SetNodeHeightToTextHeight(*ev);
  }
  PositionEvents();
}

// Brings a movable event to a common starting height near the top of the chart, from which the
// stacking moves it down. An event wholly outside the zone and its margins is hidden instead and
// gets false; PositionEvents then drops it from its group.
bool CGTimeLine::PrepareNodePosition(CGEVENT& ev) {
  const CTRect<double> inner = GetInnermostRect();
  const CDeviceNode& node = ev.Node();
  if (node.left > inner.right + m_innerMargin.right || node.right < inner.left - m_innerMargin.left) {
    ev.Show(false);
    return false;
  }
  const double dy = kGap - EventTop(ev);
  OffsetEvent(ev, 0, dy);
  SetNodeHeightToTextHeight(ev);
  return true;
}

void CGTimeLine::GetGroupedEvents(std::vector<std::vector<CGEVENT*>>& groups) {
  groups.clear();
  std::vector<CGEVENT*> bars;
  GetBarEvents(bars);
  if (bars.empty()) return;
  // A custom or interspersed layout has no category zones, so all bars compete for room in one
  // group.
  if (m_bCustomLayout || m_current.GetInterspersed()) {
    groups.push_back(std::move(bars));
    return;
  }
  auto category = [](const CGEVENT* e) { return e->GetEvent() ? e->GetEvent()->Get(9) : std::string(); };
  std::vector<std::pair<std::string, CGEVENT*>> keyed;
  keyed.reserve(bars.size());
  for (CGEVENT* e : bars) keyed.emplace_back(category(e), e);
  // Categories are compared without regard to case, and the stable sort keeps list order within
  // each. "Work", "home" and "work" give two groups: home, then both work events. Comparing
  // neighbours below is enough because equal categories now stand together.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    return kvn::styles::CompareNoCase(a.first, b.first) < 0;
  });
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    if (i == 0 || kvn::styles::CompareNoCase(keyed[i - 1].first, keyed[i].first) != 0) groups.emplace_back();
    groups.back().push_back(keyed[i].second);
  }
}

namespace {

// Fits the caption to the node during stacking and keeps the event below
// the event zone's top.
void AlignTxt2Node(CGEVENT& ev, const CTRect<double>& inner) {
  const double top = CGTimeLine::EventTop(ev);
  // Moves down only; an event already below the zone's top stays where it is.
  if (top < inner.top) OffsetEvent(ev, 0, inner.top - top);
}

// With an empty rectangle the event steps down by one gap; otherwise its top goes one gap below
// the offender's bottom, so a bottom at 3.0 puts it at 3.075. A rectangle that is flat in just one
// direction still counts as an offender.
void MoveBeneathOffender(CGEVENT& ev, const CTRect<double>& offender) {
  if (offender.left >= offender.right && offender.top >= offender.bottom) {
    OffsetEvent(ev, 0, kGap);
    return;
  }
  OffsetEvent(ev, 0, offender.bottom - ev.bounds().top + kGap);
}

}  // namespace

namespace {

// The top of an event as the stacking measures it.
double StackTop(const CGEVENT& ev) { return CGTimeLine::EventTop(ev); }

// An event's heights relative to its top, and where the compact walk
// starts it.
struct RowShape {
  // All but start are offsets from the event's top, so events at different heights can be
  // compared. start is a position on the chart.
  double nodeTop, nodeBottom, captionTop, captionBottom, height, start;
  bool caption;
  // The tolerance absorbs rounding from earlier moves. Caption heights are compared only if there
  // is a caption, since the rectangle of an empty one means nothing.
  bool SameAs(const RowShape& o) const {
    auto same = [](double a, double b) { return std::abs(a - b) <= 1e-9; };
    return caption == o.caption && same(nodeTop, o.nodeTop) && same(nodeBottom, o.nodeBottom) &&
           (!caption || (same(captionTop, o.captionTop) && same(captionBottom, o.captionBottom))) &&
           same(height, o.height) && same(start, o.start);
  }
};

}  // namespace

// A shortcut for compact stacking: if all events share one shape, positions reduce to row numbers
// and the search needs only horizontal spans. It returns false before anything has moved, so the
// caller can run the general search from the same state.
bool CGTimeLine::StackCompactByRows(std::vector<CGEVENT*>& group, const CTRect<double>& inner) {
  if (group.empty()) return true;
  // Only a group whose events all move and share one shape stacks in
  // rows: the walk then sends an event exactly one row down per collision.
  std::vector<RowShape> shapes;
  shapes.reserve(group.size());
  double minX = 0, maxX = 0;
  for (const CGEVENT* ev : group) {
    if (!ev->CanAutoArrange() || !ev->isVisible()) return false;
    if (IconsWidth(*ev) > 0) return false;  // the rows know nodes and captions only
    const double top = StackTop(*ev);
    const CTRect<double> b = ev->bounds();
    if (std::abs(b.top - top) > 1e-9) return false;  // marks or icons above the event
    const bool caption = ev->Caption().HasText();
    const double bottom = std::max(ev->Node().bottom, caption ? ev->Caption().bottom : ev->Node().bottom);
    // The walk's first step: one gap down, but never above the event zone.
    const double start = std::max(top + kGap, inner.top);
    shapes.push_back({ev->Node().top - top, ev->Node().bottom - top, ev->Caption().top - top,
                      ev->Caption().bottom - top, bottom - top, start, caption});
    if (!shapes.front().SameAs(shapes.back())) return false;
    // Two gaps on either side leave room for the spans tested below, which reach one gap beyond
    // the caption.
    const double l = std::min(b.left, ev->Caption().left) - 2 * kGap, r = std::max(b.right, ev->Caption().right) + 2 * kGap;
    minX = shapes.size() == 1 ? l : std::min(minX, l);
    maxX = shapes.size() == 1 ? r : std::max(maxX, r);
  }
  const RowShape& shape = shapes.front();
  auto meets = [](double t1, double b1, double t2, double b2) { return t1 <= b2 && t2 <= b1; };
  // In one row, a node can touch another event's caption only if the two share some height within
  // the shape. If they do not, nodes and captions need not be tested against each other.
  const bool nodeCaption = shape.caption && meets(shape.nodeTop, shape.nodeBottom, shape.captionTop, shape.captionBottom);
  CompactRows rows(minX, maxX, nodeCaption, nodeCaption, shape.caption, static_cast<int>(group.size()));
  // One row is an event's height plus a gap: with a height of 0.2 the pitch is 0.275, and from a
  // start of 1.0 row 3 has its top at 1.825.
  const double pitch = shape.height + kGap;
  for (CGEVENT* ev : group) {
    const CompactRows::Span node{ev->Node().left, ev->Node().right};
    CompactRows::Span tested{ev->Caption().left, ev->Caption().right};
    // The same margin rule as in CompactPartsOf; the two must agree, or the rows and the general
    // search would place events differently.
    if (!(tested.left >= node.left && tested.right <= node.right)) tested.left -= kGap, tested.right += kGap;
    const bool caption = ev->Caption().HasText();
    // A caption outside its node keeps its margin from whatever is placed
    // after it too, not only from what was there before: placed with its
    // margin, a later node cannot stand against its last letter.
    const int row = rows.Place(node, caption ? &tested : nullptr, caption ? &tested : nullptr);
    OffsetEvent(*ev, 0, shape.start + row * pitch - StackTop(*ev));
  }
  return true;
}

// Packs each event into the first free place from the top, with the widest placed first so that
// narrow ones can fill the gaps left over. Events the user placed stay put and act as obstacles.
void CGTimeLine::VerticallyPositionEvents_Compact(std::vector<CGEVENT*>& group) {
  const CTRect<double> inner = GetInnermostRect();
  for (CGEVENT* ev : group)
    if (ev->CanAutoArrange()) AlignTxt2Node(*ev, inner);
  std::vector<StackKey> keys(group.size());
  for (std::size_t i = 0; i < group.size(); ++i) {
    keys[i].ev = group[i];
    keys[i].automatic = group[i]->CanAutoArrange() ? 1 : 0;
    keys[i].width = TotalWidth(group[i]);
  }
  std::stable_sort(keys.begin(), keys.end(), [](const StackKey& a, const StackKey& b) {
    if (int c = Three(a.automatic, b.automatic)) return c < 0;
    return a.width > b.width;  // the widest first
  });
  TakeOrder(keys, group);
  // The plain search skips the row shortcut, so that the collision index alone decides.
  if (!m_plainSearch && StackCompactByRows(group, inner)) return;
  EventCollisionIndex index(m_plainSearch);
  for (std::size_t i = 0; i < group.size(); ++i) {
    CGEVENT& ev = *group[i];
    if (ev.CanAutoArrange()) {
      // Empty at first, so the first move is a single gap down from the start; after that it holds
      // the obstacle last hit.
      CTRect<double> offender;
      for (int guard = 0; guard < 1000000; ++guard) {
        MoveBeneathOffender(ev, offender);
        AlignTxt2Node(ev, inner);
        // Taken again on each round, because the caption has moved along with the event.
        CTRect<double> caption = ev.Caption();
        const bool outside = !(caption.left >= ev.Node().left && caption.right <= ev.Node().right);
        if (outside) caption.left -= kGap, caption.right += kGap;
        // The event's own number in the index. It matches because each event adds one entry at the
        // end of its turn; hidden events add empty parts for that reason.
        const int self = static_cast<int>(i);
        // The first part that hits something sets offender, and the event restarts beneath it with
        // all parts tested again, since a move that frees the node can bring the caption or icons
        // against something else.
        if (index.FirstBlocker(ev.Node(), self, &offender) >= 0) continue;
        if (ev.Caption().HasText() && index.FirstBlocker(caption, self, &offender) >= 0) continue;
        if (IconsWidth(ev) > 0 && index.FirstBlocker(ev.gattachments(), self, &offender) >= 0) continue;
        break;
      }
    }
    // Placed with its caption's margin, as the rows above place it.
    index.Add(ev.isVisible() ? CompactPartsOf(ev) : EventCollisionIndex::Parts{});
  }
}

// Stacks each movable event beneath its predecessor in id or date order, so the bars descend like
// stairs. Unlike the compact order, it does not go back to fill gaps higher up.
void CGTimeLine::VerticallyPositionEvents_TBLRStairCase(std::vector<CGEVENT*>& group, bool byIds) {
  const CTRect<double> inner = GetInnermostRect();
  // Null when ids are not wanted or there is no id field; the order then falls back to dates.
  const CEventFieldDesc* idField =
      byIds && GetEventArray() != nullptr ? GetEventArray()->Schema().GetIdField() : nullptr;
  std::vector<StackKey> keys;
  keys.reserve(group.size());
  for (CGEVENT* e : group) {
    keys.push_back(DateKeyOf(e));
    if (idField != nullptr) keys.back().id = IdValue(e->GetEvent(), idField);
  }
  if (idField != nullptr) {
    std::stable_sort(keys.begin(), keys.end(), [](const StackKey& a, const StackKey& b) {
      if (int c = Three(a.automatic, b.automatic)) return c < 0;
      // Equal ids, including the 0 of events without a readable id, are ordered by date.
      if (int c = Three(a.id, b.id)) return c < 0;
      return CompareDateKeys(a, b) < 0;
    });
  } else {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const StackKey& a, const StackKey& b) { return CompareDateKeys(a, b) < 0; });
  }
  TakeOrder(keys, group);
  EventCollisionIndex index(m_plainSearch);
  for (std::size_t i = 0; i < group.size(); ++i) {
    CGEVENT& ev = *group[i];
    if (ev.CanAutoArrange()) {
      // The first event starts beneath the upper axis, the others beneath the one before. The
      // index is still needed for events the user placed further down, which a step past the
      // predecessor alone could run into.
      CTRect<double> offender = i == 0 ? m_axis.bounds() : group[i - 1]->bounds();
      AlignTxt2Node(ev, inner);
      const int self = static_cast<int>(i);
      for (int guard = 0; guard < 1000000; ++guard) {
        MoveBeneathOffender(ev, offender);
        if (index.FirstBlocker(ev.Node(), self, &offender) >= 0) continue;
        if (ev.Caption().HasText() && index.FirstBlocker(ev.Caption(), self, &offender) >= 0) continue;
        if (IconsWidth(ev) > 0 && index.FirstBlocker(ev.gattachments(), self, &offender) >= 0) continue;
        break;
      }
    }
    index.Add(ev.isVisible() ? PartsOf(ev) : EventCollisionIndex::Parts{});
  }
}

// Tests each event against the movable one before it and nothing else, so events further back may
// share its height.
void CGTimeLine::VerticallyPositionEvents_TBLRSequential(std::vector<CGEVENT*>& group) {
  const CTRect<double> inner = GetInnermostRect();
  std::stable_sort(group.begin(), group.end(), [](const CGEVENT* a, const CGEVENT* b) {
    const cEVENT* ea = a->GetEvent();
    const cEVENT* eb = b->GetEvent();
    // Events with a record come before those without, and two without a record tie, which keeps
    // the comparison a valid ordering.
    if (ea == nullptr || eb == nullptr) return ea != nullptr && eb == nullptr;
    if (int c = Three(ea->start_date(), eb->start_date())) return c < 0;
    if (int c = kvn::styles::CompareNoCase(a->Caption().GetText(), b->Caption().GetText())) return c < 0;
    return Three(ea->end_date(), eb->end_date()) < 0;
  });
  // Bars that overlap by a pixel and a half or less count as touching, not colliding. At 96 pixels
  // per inch that is about 0.016 inch, so bars ending at 4.0 and starting at 3.99 may stand level.
  const double threshold = 1.5 * Penrune::ConvertPix::PixelAsInches().cy;
  CGEVENT* prev = nullptr;
  CTRect<double> prevRect;  // what prev was last moved below; empty when never
  for (CGEVENT* ev : group) {
    if (!ev->CanAutoArrange()) continue;
    // Applies only if the predecessor was itself pushed down; otherwise this event starts from its
    // own height.
    if (prev != nullptr && !EventCollisionIndex::IsEmpty(prevRect)) {
      // Start level with the predecessor, a gap above it.
      const double top = std::min(prev->Caption().top, prev->Node().top) - kGap;
      ev->Node().OffsetRect(0, top - ev->Node().top);
      MoveCaptionTo(*ev, ev->Caption().left, top);
    }
    AlignTxt2Node(*ev, inner);
    // The empty rectangle means one gap down, which cancels the gap subtracted above and brings
    // the event level with its predecessor.
    MoveBeneathOffender(*ev, CTRect<double>());
    CTRect<double> movedBelow;
    for (int guard = 0; prev != nullptr && guard < 100000; ++guard) {
      AlignTxt2Node(*ev, inner);
      const CTRect<double> a = ev->bounds(), b = prev->bounds();
      const double across = std::min(a.right, b.right) - std::max(a.left, b.left);
      if (!EventCollisionIndex::Meets(a, b) || across <= threshold) break;
      AlignTxt2Node(*ev, inner);
      MoveBeneathOffender(*ev, b);
      movedBelow = b;
    }
    prev = ev;
    prevRect = movedBelow;
  }
}

// Runs the stacking: movable events go to the common start, the events are split into groups, each
// group is stacked on its own as if alone, and the groups are then moved apart as zones.
void CGTimeLine::PositionEvents() {
  std::vector<CGEVENT*> bars;
  GetBarEvents(bars);
  for (CGEVENT* ev : bars)
    if (ev->CanAutoArrange()) PrepareNodePosition(*ev);
  std::vector<std::vector<CGEVENT*>> groups;
  GetGroupedEvents(groups);
  for (auto& group : groups) {
    // Hidden events (beyond the zone) take no part.
    group.erase(std::remove_if(group.begin(), group.end(), [](CGEVENT* e) { return !e->isVisible(); }), group.end());
  }
  // A custom layout overrides the chosen positioning, so a later pass does not rearrange what the
  // user has moved.
  const POSITION_EVENT_TYPE positioning = m_bCustomLayout ? POSITION_CUSTOM : m_current.GetPositioning();
  for (auto& group : groups) {
    // Positionings other than compact, custom and the plain staircase go to the staircase order by
    // id.
    if (positioning == POSITION_COMPACT || positioning == POSITION_CUSTOM)
      VerticallyPositionEvents_Compact(group);
    else
      VerticallyPositionEvents_TBLRStairCase(group, positioning != POSITION_STAIRCASE);
  }
  if (!m_bCustomLayout) VerticallyPositionGroups(groups, positioning == POSITION_STAIRCASE_ZONES_BY_ID);
}

// Puts the zones one beneath another in the order of their low keys. The offsets are returned in
// the order of zones, not in the sorted order, and the rectangles in zones are moved as well.
void CGTimeLine::OptimizeZonePlacement(std::vector<CGroupZone>& zones, std::vector<double>& offsets) {
  offsets.assign(zones.size(), 0.0);
  std::vector<std::size_t> order(zones.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return zones[a].lowKey < zones[b].lowKey; });
  std::vector<CTRect<double>> placed;
  for (std::size_t k = 0; k < order.size(); ++k) {
    CGroupZone& zone = zones[order[k]];
    double offset = 0;
    if (k > 0) {
      // Starts one zone gap beneath the zone placed last: with that one ending at 4.0 and this one
      // starting at 1.5, the offset is 2.5625.
      offset = placed.back().bottom + kZoneGap - zone.rect.top;
      CTRect<double> hit;
      for (int guard = 0; guard < 100000; ++guard) {
        CTRect<double> moved = zone.rect;
        moved.OffsetRect(0, offset);
        if (CReportEngine::CanMoveRect(moved, placed, -1, 0, static_cast<int>(placed.size()), &hit)) break;
        // Computed from the unmoved rectangle each time, so the offset replaces the previous try
        // and does not add to it.
        offset = hit.bottom + kZoneGap - zone.rect.top;
      }
    }
    offsets[order[k]] = offset;
    zone.rect.OffsetRect(0, offset);
    placed.push_back(zone.rect);
  }
}

// Gives each group a bounding rectangle and a key range, lets OptimizeZonePlacement separate them
// and moves the events accordingly. A single group needs no zones.
void CGTimeLine::VerticallyPositionGroups(std::vector<std::vector<CGEVENT*>>& groups, bool keyById) {
  if (groups.size() < 2) return;
  const CEventFieldDesc* idField =
      keyById && GetEventArray() != nullptr ? GetEventArray()->Schema().GetIdField() : nullptr;
  std::vector<CGroupZone> zones(groups.size());
  for (std::size_t g = 0; g < groups.size(); ++g) {
    CGroupZone& z = zones[g];
    // The first event sets the rectangle outright; a union with a default rectangle could stretch
    // the zone to the chart's corner.
    bool first = true;
    for (CGEVENT* e : groups[g]) {
      const CTRect<double> b = e->bounds();
      if (first) {
        z.rect = b;
        first = false;
      } else {
        z.rect.left = std::min(z.rect.left, b.left);
        z.rect.top = std::min(z.rect.top, b.top);
        z.rect.right = std::max(z.rect.right, b.right);
        z.rect.bottom = std::max(z.rect.bottom, b.bottom);
      }
      const cEVENT* ev = e->GetEvent();
      // An event without a record still widens the zone but has no say in its order.
      if (ev == nullptr) continue;
      long long lo, hi;
      if (idField != nullptr) {
        lo = hi = IdValue(ev, idField);
      } else {
        lo = ev->start_date().GetTotalSeconds();
        // The maximum covers an end that is unset or lies before the start.
        hi = std::max(ev->start_date().GetTotalSeconds(), ev->end_date().GetTotalSeconds());
      }
      z.lowKey = std::min(z.lowKey, lo);
      z.highKey = std::max(z.highKey, hi);
    }
  }
  // Each group moves as one block, fixed events included, so the stacking inside it stays as it
  // was.
  std::vector<double> offsets;
  OptimizeZonePlacement(zones, offsets);
  for (std::size_t g = 0; g < groups.size(); ++g)
    if (offsets[g] != 0)
      for (CGEVENT* e : groups[g]) OffsetEvent(*e, 0, offsets[g]);
}

// ---------------------------------------------------------------- legend, footer, grid

void CGTimeLine::ShuffleLegend() {
  if (!m_legend.isVisible()) return;
  // A legend without items or area, or one parked far out, is placed from scratch. Any other keeps
  // its corner and only grows when its items need more room.
  const bool anew = m_legend.Count() == 0 || m_legend.Width() <= 0 || m_legend.Height() <= 0 ||
                    m_legend.Width() >= kUnusable || m_legend.bottom >= kUnusable || m_legend.right >= kUnusable;
  if (anew) {
    const CTRect<double> working = GetWorkingRect();
    // A provisional strip of no height across the axis, giving the items a width to flow in; the
    // final place follows once their size is known.
    m_legend.SetRect(m_axis.left, working.top, m_axis.right, working.top);
  }
  // Until the chart's theme gives the legend its look, it writes in the
  // default face, as the footer does; items without a font would measure
  // nothing and be drawn on top of one another.
  if (m_legend.GetFont() == nullptr) {
    const LOGFONTA font = DefaultFont();
    m_legend.SetFont(&font);
  }
  // One item per category, its swatch the fill the category's bars show.
  m_legend.BuildItems(GetUseableEvents(), [this](cEVENT* ev) -> const CFillStyle* {
    CGBaseEvent* gev = GraphicEvent(*ev);
    auto* bar = dynamic_cast<CGEVENT*>(gev);
    return bar ? bar->Node().GetFill() : nullptr;
  });
  m_legend.ShuffleItems();
  if (m_legend.Count() == 0) {
    // Without area the legend counts as new on the next layout, so it finds a proper place as soon
    // as there are items again.
    m_legend.SetRect(0, 0, 0, 0);
    return;
  }
  if (anew) {
    const double top = (m_bBottomAxis ? m_axis2.bottom : m_axis2.top) + kGap;
    m_legend.OffsetRect(0, top - m_legend.top);
  }
  // Grown only when the items need more (top + height would move an edge
  // by a last bit on every layout).
  if (m_legend.GetCalculatedHeight() > m_legend.Height()) m_legend.bottom = m_legend.top + m_legend.GetCalculatedHeight();
  if (m_legend.GetCalculatedWidth() > m_legend.Width()) m_legend.right = m_legend.left + m_legend.GetCalculatedWidth();
  // A new legend shrinks around its centre to the width of its items plus 0.16. From 1 to 9 with
  // items 3 wide, it becomes 3.42 to 6.58.
  if (anew && m_legend.Width() > m_legend.GetCalculatedWidth() + 0.16) {
    const double centre = 0.5 * (m_legend.left + m_legend.right), w = m_legend.GetCalculatedWidth() + 0.16;
    m_legend.left = centre - 0.5 * w;
    m_legend.right = centre + 0.5 * w;
  }
  // The items were arranged for the earlier rectangle and must follow the box to its final place
  // and size.
  m_legend.ShuffleItems();
}

void CGTimeLine::ShuffleFooters() {
  if (!m_footer.isVisible() || !m_footer.Text().HasText()) {
    // A footer without text takes no room, so it does not count in the chart's extent.
    m_footer.SetRect(0, 0, 0, 0);
    return;
  }
  if (m_footer.Text().GetFont() == nullptr) {
    const LOGFONTA font = DefaultFont();
    m_footer.Text().SetFont(&font);
  }
  // The footer is left out of the rectangle it is placed under; otherwise it would move further
  // down on each layout.
  const CTRect<double> rest = calcBoundingRect(ObjectList{&m_footer});
  if (m_footer.Width() <= 0 || m_footer.CanAutoArrange()) {
    m_footer.left = rest.left;
    m_footer.right = rest.right;
  }
  CTRect<double> text(m_footer.left, 0, m_footer.right, 1);
  m_footer.Text().PrepareRect(&text, 0);
  // Grows with the text but does not shrink below the present height.
  const double height = std::max(m_footer.Text().Height(), m_footer.Height());
  m_footer.top = rest.bottom + kGap;
  m_footer.bottom = m_footer.top + height;
  m_footer.Node().AbsSize(m_footer.bounds());
  // The text keeps its wrapped size, centred in the box.
  const double x = m_footer.left + 0.5 * (m_footer.Width() - m_footer.Text().Width());
  m_footer.Text().OffsetRect(x - m_footer.Text().left, m_footer.top - m_footer.Text().top);
}

// Fixes what is visible in its place for later layouts. Hidden objects stay automatic, so they are
// arranged afresh when a later pass can show them.
void CGTimeLine::SetAutoArrangeFlags() {
  for (auto& box : Annotations()) box->SetAutoArrange(!box->isVisible());
  std::vector<CGEVENT*> bars;
  GetBarEvents(bars);
  for (CGEVENT* e : bars) e->SetAutoArrange(!e->isVisible());
  m_title.SetAutoArrange(!m_title.isVisible());
  m_footer.SetAutoArrange(!m_footer.isVisible());
  m_legend.SetAutoArrange(!m_legend.isVisible());
}

void CGTimeLine::SizeEventsAndAnnotations() {
  // Within the layout pass every caption was just built in these modes.
  if (!m_inSizeAll) RefreshEventTexts();
  // The order matters: annotations bound to events need the events' final rectangles, and the z
  // order compares node areas, which the adjustment may have changed.
  AdjustEventsToTime();
  FitAnnotationsToBindingObj();
  RefreshEventZOrder();
  makeOuterEventTextVisible();
}

void CGTimeLine::RefreshEventZOrder() {
  GetBarEvents(m_zOrder);
  // A total order, so the sort is well defined whatever the events'
  // geometry (comparing pens only for neighbouring events would not be):
  // the larger node first, so small ones stay visible on top; then the
  // thinner outline first, so a thick one is not hidden under it; then
  // the list position.
  struct Key {
    double area, pen;
    std::size_t at;
  };
  std::vector<Key> keys(m_zOrder.size());
  for (std::size_t i = 0; i < m_zOrder.size(); ++i) {
    // A node without an outline counts as having a pen of width 0 and so comes before outlined
    // nodes of the same area.
    const CPenStyle* pen = m_zOrder[i]->Node().GetFgStyle();
    keys[i] = {m_zOrder[i]->Node().Area(), pen ? pen->Width() : 0.0, i};
  }
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.area != b.area) return a.area > b.area;
    if (a.pen != b.pen) return a.pen < b.pen;
    return a.at < b.at;
  });
  std::vector<CGEVENT*> sorted(m_zOrder.size());
  for (std::size_t i = 0; i < keys.size(); ++i) sorted[i] = m_zOrder[keys[i].at];
  m_zOrder.swap(sorted);
}

// The lines run from the bottom of the upper axis to the top of the lower one, so both must be in
// place. The old lines go before the switch is tested, so turning the grid off removes them.
void CGTimeLine::BuildGrid() {
  m_gridLines.clear();
  if (!*GetGridlines()) return;
  for (const CTicOutputInfo& tic : m_axis.GetTicInfo())
    if (tic.kind == 0) m_gridLines.emplace_back(tic.position, m_axis.bottom, tic.position, m_axis2.top);
}

void CGTimeLine::ShuffleTodayLine() {
  CDeviceNode& line = GetTodayLine().Node();
  const double x = m_axis.GetPosFromDate(tagBIGDATETIME(BIGDATE::Today()));
  // Written as a negation so that a position that is not a number also ends here. The line then
  // shrinks to a point at the axis and shows nothing.
  if (!(x >= m_axis.left && x <= m_axis.right)) {
    line.SetRect(m_axis.left, m_axis.bottom, m_axis.left, m_axis.bottom);
    return;
  }
  std::vector<CGEVENT*> bars;
  GetBarEvents(bars);
  // With bars, the line reaches one gap into the axes at both ends; without them it gets no
  // height.
  if (bars.empty())
    line.SetRect(x, 0, x + kTodayWidth, 0);
  else
    line.SetRect(x, m_axis.bottom - kGap, x + kTodayWidth, m_axis2.top + kGap);
}

void CGTimeLine::ShowBottomAxis(bool visible, bool moveObjects) {
  if (visible == m_bBottomAxis) return;
  simple_journal_type_set([&] {
    m_bBottomAxis = visible;
    m_axis2.SetVisible(visible);
    if (!moveObjects) return;
    // What lies below the axis follows it; bar events keep their places.
    const double height = m_axis2.Height();
    ObjectList lower, excluded{&m_axis2};
    // A hidden axis takes no room, so when it appears the objects below start at its top and move
    // down by its height. When it disappears they start at its bottom and move up by the same
    // amount, so hiding and showing it again cancel out.
    getVerticallyLowerNonAutomatedChartObjects(visible ? m_axis2.top : m_axis2.bottom, excluded, lower);
    for (CChartObject* o : lower) {
      if (o->getType() == KvnTypes::KVN_GEVENT) continue;
      OffsetChartObject(*o, 0, visible ? height : -height);
      if (!IsJournalingSuppressed()) o->SetDirty(true);
    }
  });
  ResetVectorCache();
}

void CGTimeLine::CompressEmptySpace() { CReportEngine::CompressEmptySpace(m_axis, kGap); }

// ---------------------------------------------------------------- journal

bool CGTimeLine::SubJournalWrite(JOURNAL_OPERATIONS op) {
  // A closed journal counts as success. The fields are written in the order SubJournalRead
  // expects, and the two must be changed together; the first write that fails ends the chain.
  if (!IsJournalOpen()) return true;
  return CReportEngine::SubJournalWrite(op) && m_current.jwrite(op) && m_queued.jwrite(op) &&
         writeF64(m_innerMargin.left) && writeF64(m_innerMargin.top) && writeF64(m_innerMargin.right) &&
         writeF64(m_innerMargin.bottom) && writeBool(m_bCustomLayout) && writeBool(m_bBottomAxis);
}

bool CGTimeLine::SubJournalRead(JOURNAL_OPERATIONS op) {
  if (!CReportEngine::SubJournalRead(op)) return false;
  // This class's fields are read into locals first, so a read that breaks off halfway leaves its
  // members unchanged.
  CGTimeLineOptions current, queued;
  JOURNAL_OPERATIONS applied = op;
  CTRect<double> inner;
  bool custom = false, bottom = true;
  if (!current.jread(applied) || !queued.jread(applied) || !readF64(inner.left) || !readF64(inner.top) ||
      !readF64(inner.right) || !readF64(inner.bottom) || !readBool(custom) || !readBool(bottom))
    return false;
  m_current.TakeAll(current);
  m_queued.TakeAll(queued);
  m_innerMargin.SetRect(inner.left, inner.top, inner.right, inner.bottom);
  m_bCustomLayout = custom;
  m_bBottomAxis = bottom;
  ResetVectorCache();
  return true;
}

// ---------------------------------------------------------------- timescale changes

void CGTimeLine::FollowAxisChange(const CTRect<double>& oldAxis, const std::map<CChartObject*, TimescaleSpan>& spans) {
  // A new scale may label the axis in more (or fewer) rows: what lies below
  // it moves by the difference, as in a layout, so no bar or caption is left
  // under the labels.
  const double oldHeight = m_axis.Height();
  // The label rows must be measured under the new scale before the lower objects are moved by the
  // difference.
  m_axis.bottom = m_axis.top + m_axis.GetWidth();
  if (m_axis.Height() != oldHeight)
    VerticallyOffsetLowerChartObjects(m_axis.top, m_axis.Height() - oldHeight, ObjectList{&m_axis});
  // Only the timescale is copied, so the lower axis keeps its place until VerticallyPositionAxis
  // moves it below.
  m_axis2.CopyTimescale(m_axis);
  ApplyOptions();
  UpdateChartRect(true);
  // The recorded spans say which dates each object covered on the old scale, and the two
  // rectangles say how the axis moved. Bars are then fitted to their exact dates by
  // AdjustEventsToTime.
  RedistributeChartObjects(oldAxis, m_axis.bounds(), spans, false);
  AdjustEventsToTime();
  // The bottom axis took the same scale: it stands below the events again
  // and what lies below it follows.
  VerticallyPositionAxis(false);
  // The grid and the today line end at the lower axis, so they wait until it has its final place.
  BuildGrid();
  ShuffleTodayLine();
  UpdateChartRect(true);
  ResetVectorCache();
}

// Inserts or deletes a break on the axis. The quiet form changes the axis alone, without a journal
// entry and without moving the objects; the other form journals the change together with the
// layout that follows from it.
bool CGTimeLine::ChangeBreak(bool insert, const tagBIGDATETIME& date, bool resize, bool quiet) {
  auto change = [&](bool dryRun) {
    return insert ? CReportEngine::InsertBreak(date, resize, dryRun) : CReportEngine::DeleteBreak(date, resize, dryRun);
  };
  if (quiet) return change(false);
  // The dry run finds out whether the change would succeed, so a refused one leaves no empty step
  // in the journal.
  if (!change(true)) return false;  // nothing to journal
  bool result = false;
  std::map<CChartObject*, TimescaleSpan> spans;
  // Must come before the change, because the spans are read from the objects' places on the old
  // scale.
  GetPlacedChartObjectTimespans(spans);
  // Held by value: a reference would show the new bounds after the change, and the objects could
  // no longer be mapped from old to new.
  const CTRect<double> before = m_axis.bounds();
  FullJournalOperation([&] {
    result = change(false);
    if (result) FollowAxisChange(before, spans);
  });
  return result;
}

bool CGTimeLine::InsertBreak(const tagBIGDATETIME& date, bool resize, bool quiet) {
  return ChangeBreak(true, date, resize, quiet);
}

bool CGTimeLine::DeleteBreak(const tagBIGDATETIME& date, bool resize, bool quiet) {
  return ChangeBreak(false, date, resize, quiet);
}

// The common frame for changes of scale. It records spans and axis bounds, hands the callback the
// data's date range and the old bounds, and then lets the objects follow. All of it runs inside
// one journal operation, so it is undone as a whole.
void CGTimeLine::ChangeTimescale(
    const std::function<void(const tagBIGDATETIME&, const tagBIGDATETIME&, const CTRect<double>&)>& change) {
  FullJournalOperation([&] {
    std::map<CChartObject*, TimescaleSpan> spans;
    GetPlacedChartObjectTimespans(spans);
    const CTRect<double> before = m_axis.bounds();
    tagBIGDATETIME start, end;
    GetDataDateRange(start, end, true, true);
    change(start, end, before);
    FollowAxisChange(before, spans);
  });
}

// Lengthens the axis by the given inches; a negative value shortens it. The result is capped by
// what the chart's bounds allow, and passing it as both length and maximum holds the layout to it.
void CGTimeLine::Expand(double inches) {
  ChangeTimescale([&](const tagBIGDATETIME& start, const tagBIGDATETIME& end, const CTRect<double>&) {
    const double length = m_axis.MaxTargetLength(m_axis.GetLength() + inches, bounds(), false);
    LayoutTimeline(m_axis, start, end, m_axis.left, length, length, m_axis.GetAutomaticTimescale(),
                   GetAutomaticTimescaleBreaks(), true, true, IsUserStartDate(), IsUserEndDate(), false);
  });
}

// ---------------------------------------------------------------- drawing

void CGTimeLine::getBackgroundChartObjects(ObjectList& out) {
  // The background is fitted to the chart here, on each request, so it follows changes in the
  // chart's size.
  GetBackground().set_dest_rect(bounds());
  out.push_back(&GetBackground());
  // These pointers lead into m_gridLines and become invalid when BuildGrid fills the vector again,
  // so the list must not be kept across a layout.
  for (GGridLine& line : m_gridLines) out.push_back(&line);
}

// Collects the visible objects, with the events last. The list holds plain pointers and owns
// nothing.
void CGTimeLine::getForegroundChartObjects(ObjectList& out) {
  for (CChartObject* o : {static_cast<CChartObject*>(&m_axis), static_cast<CChartObject*>(&m_axis2),
                          static_cast<CChartObject*>(&m_title), static_cast<CChartObject*>(&m_footer),
                          static_cast<CChartObject*>(&GetTodayLine()), static_cast<CChartObject*>(&m_legend)})
    if (o->isVisible()) out.push_back(o);
  for (auto& picture : Pictures())
    if (picture->isVisible()) out.push_back(picture.get());
  for (auto& box : Annotations())
    if (box->isVisible()) out.push_back(box.get());
  std::vector<CGEVENT*> bars;
  GetBarEvents(bars);
  for (CGEVENT* e : bars)
    if (e->isVisible()) out.push_back(e);
}

void CGTimeLine::backgroundAsVector(std::shared_ptr<Penrune::VectorQueue>& q) {
  // Both axes get fresh tics and labels here, although the axes themselves are listed with the
  // foreground objects. The background therefore has to be produced first.
  m_axis.RebuildTicAndLabelInformation();
  m_axis2.RebuildTicAndLabelInformation();
  ObjectList background;
  getBackgroundChartObjects(background);
  addChartObjectVectors(background, q);
}

void CGTimeLine::foregroundAsVector(std::shared_ptr<Penrune::VectorQueue>& q) {
  ObjectList foreground;
  getForegroundChartObjects(foreground);
  addChartObjectVectors(foreground, q);
  // The border is inserted after the foreground objects have been added.
  if (GetBorder()) q->insert(BorderAsVector(), -1);
}
