// The flag chart's layout: its own timescale, the axis in the middle of the
// page, every automatically arranged flag centred on its time span and
// moved away from the axis until it meets nothing, the title pushed above
// the flags, the legend below them and the footer at the foot.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Penrune/ConvertPix.h"
#include "kvnlib/axis/OrientedRectAccessors.h"
#include "kvnlib/charts/CEventArrayMetrics.h"
#include "kvnlib/charts/CGFlagChart.h"
#include "kvnlib/charts/CGFlagChartSkyline.h"
#include "kvnlib/charts/ChartObjects.h"
#include "kvnlib/charts/ChartSpaceCompressor.h"
#include "kvnlib/charts/FlagChartRegionMap.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/objects/CGFlagEvent.h"

namespace {

constexpr double kFlagGap = 0.075;        // between neighbouring objects; obstacles are widened by it
constexpr double kFlagClear = 0.15;       // a flag keeps this far from the axis band or a widened obstacle
constexpr double kFlagUnplaced = 280.0;   // a box this wide (or wider) has not been placed
constexpr double kFlagTitleBandRight = 400.0;
constexpr int kFlagMaxObstacleMoves = 100000;

CTRect<double> FlagWidened(const CTRect<double>& r, double by) {
  return CTRect<double>(r.left - by, r.top - by, r.right + by, r.bottom + by);
}

bool FlagSameRect(const CTRect<double>& a, const CTRect<double>& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The rectangle of a connector's second segment, widened by the gap; none
// when the connector has a single segment.
bool FlagLegRect(const CConnector& c, CTRect<double>& out) {
  if (c.m_segments.size() < 2 || c.m_segments[1].empty()) return false;
  const CTPoint<double>& a = c.m_segments[1].front();
  const CTPoint<double>& b = c.m_segments[1].back();
  out = CTRect<double>(std::min(a.x, b.x) - kFlagGap, std::min(a.y, b.y) - kFlagGap, std::max(a.x, b.x) + kFlagGap,
                       std::max(a.y, b.y) + kFlagGap);
  return true;
}

double FlagLegLength(const CConnector& c) {
  if (c.m_segments.size() < 2 || c.m_segments[1].empty()) return 0;
  const CTPoint<double>& a = c.m_segments[1].front();
  const CTPoint<double>& b = c.m_segments[1].back();
  return std::hypot(b.x - a.x, b.y - a.y);
}

}  // namespace

// The obstacles of one ShuffleEvents pass and the side counters that carry
// over from one flag to the next.
struct CGFlagChart::PlacementState {
  // Rows about as tall as a flag with its gap for the flags (a flag then
  // spans one or two rows, rather than two or three of half that height,
  // which cost more to visit than the longer rows to step through); the
  // legs reach far across and are looked up only where a flag meets no
  // other flag.
  ChartObjectRegionMap axisMap{1.0};       // A: the axis band, long connector legs of fixed flags
  ChartObjectRegionMap fixedMap{0.75};     // B: flags the user placed
  ChartObjectRegionMap placedMap{0.75};    // C: flags placed in this pass
  ChartObjectRegionMap connectorMap{1.0};  // D: connector legs of flags placed in this pass
  // How far the flags of maps B and C reach across over each stretch.
  std::optional<CGFlagChartSkyline> skyline;
  CTRect<double> band;
  int above = 0;
  int below = 0;

  // A flag's widened rectangle as an obstacle of map B or C.
  void AddFlag(ChartObjectRegionMap& map, const CGFlagEvent* flag, const CTRect<double>& widened,
               const OrientedRectAccessors& o) {
    map.Add(flag, widened);
    skyline->Add(o.start(widened), o.end(widened), o.nearEdge(widened), o.farEdge(widened));
  }
};

// ---------------------------------------------------------------- create

bool CGFlagChart::Create(bool) {
  ResetBrosList();
  PreGatherMetrics();
  SetDefaults();

  tagBIGDATETIME start, end;
  GetDataDateRange(start, end, true, true);
  m_axis.set_sparse_mode(true);
  m_axis2.set_sparse_mode(true);
  const bool first = IsFirstAxis(start, end);
  const bool need = MetricsChanged() || GetRelativeTimescale() != m_axis.IsRelativeTimescale() ||
                    m_axis.ShouldRebuildAxis(start, end, GetActiveMaxPrecision()) || HasAnyAutoArrangeEvents() ||
                    GetAutomaticTimescaleBreaks();
  if (first) {
    ClearLayout(m_axis);
    SetInitialAxisLayout(m_axis);
    SetAutomaticTimescaleBreaks(true);
  }
  m_axis.SetRelativeTimescale(GetRelativeTimescale());
  const int rounding = GetRelativeTimescale() ? 4 : 0;
  m_axis.set_rounding_algorithm(rounding);
  m_axis2.set_rounding_algorithm(rounding);
  if (GetRelativeTimescale() && GetRelativeEvents()) {
    m_axis.SetVisibleZones(CDeviceAxis::ZONE_MIDDLE | CDeviceAxis::ZONE_INNER_TICS);
    m_axis2.SetVisibleZones(CDeviceAxis::ZONE_MIDDLE | CDeviceAxis::ZONE_INNER_TICS);
  }
  if (first && !DoEventsHaveAnyUserEnteredDates()) m_axis.SetZoneFlag(CDeviceAxis::FLAG_OUTER_SILENT, true);

  const bool rebuild = first || need;
  const bool redistribute = need && !first;
  if (redistribute) BuildConnectors(true);
  double length = m_axis.GetLength();
  if (need && !first && !m_bKeepAxisLength) length = std::min(length, m_axis.ComputeAxisLengthOnDates(start, end));
  m_bKeepAxisLength = false;
  const double base =
      first ? (m_axis.IsVertical() ? GetInitialChartSize().cy : GetInitialChartSize().cx) : m_axis.GetLength();
  // The scale is chosen for the page, never for the 240-inch limit a
  // sparse axis may reach: on that trial length the finest unit fits, and
  // since an automatic break cuts every gap of three whole tics, nearly
  // every pair of neighbouring dates would be broken apart. On the page's
  // scale only stretches long against the whole range become breaks.
  const double target = m_axis.MaxTargetLength(base, GetOuterMargins(), false);
  if (first && !m_axis.GetAutomaticTimescale()) {
    const bool ok = CanRebuildAxis(m_axis.GetMaxUnitResolution(), start, end, GetRelativeTimescale(), GetUse24Hour(),
                                   target);
    m_axis.SetAutomaticTimescale(!ok);
    SetAutomaticTimescaleBreaks(!ok);
  }
  if (rebuild && m_axis.GetAutomaticTimescale()) {
    m_axis.SetMaxUnitResolution(GetMaxPrecision());
    m_axis.SetMinUnitResolution(DTU_YEARS);
  }
  const OrientedRectAccessors o(m_axis.IsVertical());
  LayoutTimeline(m_axis, start, end, o.start(m_axis.bounds()), length, target, m_axis.GetAutomaticTimescale(),
                 GetAutomaticTimescaleBreaks(), rebuild, redistribute, IsUserStartDate(), IsUserEndDate(), false);
  m_axis2.CopyTimescale(m_axis);
  SetAutomaticTimescaleBreaks(false);

  ShuffleTitle();
  ShuffleFooter();
  ShuffleAxis();
  if (first && !m_axis.IsVertical() && m_title.isVisible()) {
    m_title.right = m_axis.right;
    m_title.updateShape();
  }

  // A layout after the first keeps what lies below the flags at its
  // distance from them, however much taller or shorter the flags become.
  ChartSpaceCompressor keep;
  if (!first) keep.Capture(*this);
  // The usable events listed at the start of this layout stand when the
  // refresh of the shown events would list the very same ones in the same
  // order: a check of the list rather than a new list and sort.
  m_keepCurrentBros = true;
  RefreshVisibleEvents();
  m_keepCurrentBros = false;
  SetEventDefaults();
  ShuffleEvents();
  if (!first) keep.ApplyAfterCreate(*this);

  if (m_legend.CanAutoArrange() && m_legend.isVisible() && m_legend.Count() > 0) {
    const CTRect<double> e = calcEventBoundingRect();
    const double h = std::max(m_axis.bottom, e.bottom);
    if (m_legend.top > h) OffsetChartObject(m_legend, 0, h + kFlagGap - m_legend.top);
  }
  // The connectors the options were applied with are the finished
  // layout's: the footer and the text boxes it places move none of what
  // they are built from.
  const bool connectorsBuilt = ApplyFlagChartOptions();
  FinishLayout(true, !connectorsBuilt);
  return true;
}

void CGFlagChart::ResetBrosList() {
  if (m_keepCurrentBros && KeepBrosListIfCurrent()) return;
  CReportEngine::ResetBrosList();
}

void CGFlagChart::FinishLayout(bool moveToMargin, bool buildConnectors) {
  ShuffleFooter();
  for (auto& box : Annotations()) {
    box->UpdateNode();
    box->WrapText();
  }
  m_legend.SetAutoArrange(false);
  if (buildConnectors) BuildConnectors(false);
  UpdateChartRect(moveToMargin);
  PostGatherMetrics();
  ResetVectorCache();
}

void CGFlagChart::Reshuffle() {
  m_legend.SetAutoArrange(true);
  m_legend.bottom = m_legend.top;
  ResetEventsAutoArrange();
  Create(GetPageGridlines());
}

void CGFlagChart::ClearLayout(CDeviceAxis& axis) {
  axis.left = axis.top = axis.right = axis.bottom = 0;
  axis.GetMajorTic().SetHeight(0);
  axis.GetMinorTic().SetHeight(0);
  axis.LookChanged();
}

void CGFlagChart::SetInitialAxisLayout(CDeviceAxis& axis) {
  const tagLOGFONTA* greater = axis.GetGreaterFont();
  axis.GetMajorTic().SetHeight(greater ? Penrune::ConvertPix::PointToInch(std::abs(greater->lfHeight)) : 0.0);
  axis.GetMinorTic().SetHeight(axis.GetMajorTic().GetHeight() * 2 / 3);
  axis.GetMajorTic().SetVisibility(true);
  axis.LookChanged();
  const CTRect<double> w = GetWorkingRect();
  if (axis.IsVertical()) {
    axis.SetLength(w.Height());
    axis.SetTopLeft(CTPoint<double>(w.left + (w.Width() - axis.Width()) * 0.5, w.top));
  } else {
    axis.SetLength(w.Width());
    axis.SetTopLeft(CTPoint<double>(w.left, w.top + (w.Height() - axis.Height()) * 0.5));
  }
}

// ---------------------------------------------------------------- title, footer, legend, axis

void CGFlagChart::FitAxisAcross(CDeviceAxis& axis) {
  if (axis.IsVertical()) axis.right = axis.left;
  else axis.bottom = axis.top;
  axis.ShuffleZones();
  const double w = axis.GetWidth();
  if (axis.IsVertical()) axis.right = axis.left + w;
  else axis.bottom = axis.top + w;
  axis.ShuffleZones();
}

void CGFlagChart::ShuffleTitle() {
  if (!m_title.isVisible()) return;
  const bool unplaced = m_title.Width() <= 0 || m_title.Width() >= kFlagUnplaced;
  if (unplaced) {
    const CTRect<double> w = GetWorkingRect();
    const double h = std::max(0.0, m_title.Height());
    m_title.SetRect(w.left, w.top, w.right, w.top + h);
    KeepWithinPageWidth(m_title);
  }
  m_title.UpdateNode();
  const CTRect<double> needed = m_title.WrapText();
  m_title.bottom = m_title.top + std::max(needed.Height(), m_title.Height());
  // The wrapped text keeps its size and is aligned in the box.
  m_title.updateShape();
  const double d = m_title.Height() - m_prevTitleRect.Height();
  const bool hadPlace = m_prevTitleRect.left < m_prevTitleRect.right || m_prevTitleRect.top < m_prevTitleRect.bottom;
  if (!unplaced && hadPlace && d != 0) VerticallyOffsetLowerChartObjects(m_prevTitleRect.bottom, d, {&m_title});
  m_prevTitleRect = m_title.bounds();
}

CTRect<double> CGFlagChart::GetFooterRect() const {
  CTRect<double> r = GetWorkingRect();
  r.top = r.bottom - m_footer.Height();
  return r;
}

void CGFlagChart::ShuffleFooter() {
  if (!m_footer.isVisible() || !m_footer.Text().HasText()) {
    // An empty footer takes no room.
    m_footer.SetRect(0, 0, 0, 0);
    return;
  }
  const bool unplaced = m_footer.Width() <= 0 || m_footer.Width() >= kFlagUnplaced;
  double y;
  if (unplaced) {
    const CTRect<double> f = GetFooterRect();
    m_footer.left = f.left;
    m_footer.right = f.right;
    y = f.top;
  } else {
    ObjectList excluded{&m_footer};
    getBackgroundChartObjects(excluded);
    y = calcBoundingRect(excluded).bottom + kFlagGap;
  }
  KeepWithinPageWidth(m_footer);
  OffsetChartObject(m_footer, 0, y - m_footer.top);
  m_footer.UpdateNode();
  const CTRect<double> needed = m_footer.WrapText();
  m_footer.bottom = m_footer.top + std::max(needed.Height(), m_footer.Height());
  // The wrapped text keeps its size and is aligned in the box.
  m_footer.updateShape();
}

void CGFlagChart::ShuffleLegend() {
  if (!m_legend.isVisible()) return;
  const bool placing = m_legend.Count() == 0 || m_legend.Width() <= 0 || m_legend.Height() <= 0 ||
                       m_legend.Width() >= kFlagUnplaced || m_legend.bottom >= kFlagUnplaced ||
                       m_legend.right >= kFlagUnplaced;
  const CTRect<double> f = GetFooterRect();
  if (placing) {
    m_legend.bottom = m_legend.top;
    m_legend.left = f.left;
    m_legend.right = f.right;
  }
  m_legend.BuildItems(GetUseableEvents(), [this](cEVENT* ev) -> const CFillStyle* {
    auto* flag = dynamic_cast<CGFlagEvent*>(GraphicEvent(*ev));
    return flag ? flag->GetHeadFill() : nullptr;
  });
  m_legend.ShuffleItems();
  if (m_legend.Count() == 0) {
    // Nothing to explain: the legend takes no room.
    m_legend.SetRect(0, 0, 0, 0);
    return;
  }
  if (placing) {
    const double top = std::max(m_axis.bottom, calcEventBoundingRect().bottom) + 0.3;
    m_legend.OffsetRect(0, top - m_legend.top);
  }
  const double h = m_legend.GetCalculatedHeight(), w = m_legend.GetCalculatedWidth();
  if (h > m_legend.Height() || m_legend.Height() >= kFlagUnplaced) m_legend.bottom = m_legend.top + std::min(h, kFlagUnplaced);
  if (w > m_legend.Width() || m_legend.Width() >= kFlagUnplaced) m_legend.right = m_legend.left + std::min(w, kFlagUnplaced);
  if (placing && w + 0.16 < m_legend.Width()) {
    const double centre = 0.5 * (m_legend.left + m_legend.right);
    m_legend.left = centre - 0.5 * (w + 0.16);
    m_legend.right = centre + 0.5 * (w + 0.16);
  }
  m_legend.ShuffleItems();
}

void CGFlagChart::ShuffleAxis() {
  const OrientedRectAccessors o(m_axis.IsVertical());
  FitAxisAcross(m_axis);
  if (!(GetRelativeTimescale() && GetRelativeEvents())) {
    const CTRect<double> e = calcEventBoundingRect();
    const CTRect<double> a = m_axis.bounds();
    const bool any = e.left < e.right || e.top < e.bottom;
    unsigned long zones = any && o.farEdge(e) > o.farEdge(a)
                              ? CDeviceAxis::ZONE_MIDDLE | CDeviceAxis::ZONE_TICS_FAR | CDeviceAxis::ZONE_OUTER_FAR
                              : CDeviceAxis::ZONE_OUTER_NEAR | CDeviceAxis::ZONE_MIDDLE;
    if (any && o.nearEdge(e) < o.nearEdge(a)) zones |= CDeviceAxis::ZONE_TICS_NEAR;
    m_axis.SetVisibleZones(zones);
  }
  m_axis.SetZoneFlag(CDeviceAxis::FLAG_CENTER_OVER_TIC, !m_axis.IsVertical());
  FitAxisAcross(m_axis);
}

void CGFlagChart::PreRebuildTimescale() {
  // The vertical chart lays its flags out in columns and places the
  // objects around them itself.
  if (GetID() == KvnTypes::KVN_RT_VERTICAL_CHART) return;
  m_spaceCompressor = std::make_unique<ChartSpaceCompressor>();
  m_spaceCompressor->Capture(*this);
}

void CGFlagChart::PostRebuildTimescale() {
  ResetBrosList();
  BuildConnectors(false);
  if (m_spaceCompressor) {
    m_spaceCompressor->ApplyAfterRebuild(*this);
    m_spaceCompressor.reset();
  }
  ShuffleAxis();
  ApplyOptions();
  UpdateChartRect(true);
}

void CGFlagChart::Expand(double by) {
  FullJournalOperation([&] {
    const OrientedRectAccessors o(m_axis.IsVertical());
    const double target = m_axis.MaxTargetLength(m_axis.GetLength() + by, GetOuterMargins(), false);
    tagBIGDATETIME start, end;
    GetDataDateRange(start, end, true, true);
    LayoutTimeline(m_axis, start, end, o.start(m_axis.bounds()), target, target, m_axis.GetAutomaticTimescale(),
                   GetAutomaticTimescaleBreaks(), true, true, IsUserStartDate(), IsUserEndDate(), false);
    m_axis2.CopyTimescale(m_axis);
    ShuffleAxis();
    ApplyOptions();
    UpdateChartRect(true);
  });
  ResetVectorCache();
}

void CGFlagChart::AutoBreak() {
  FullJournalOperation([&] {
    const CTRect<double> before = m_axis.bounds();
    std::map<CChartObject*, TimescaleSpan> spans;
    GetPlacedChartObjectTimespans(spans);
    tagBIGDATETIME start, end;
    GetDataDateRange(start, end, true, true);
    if (std::unique_ptr<DateDensityMap> map = BuildDensityMap(*GetMetrics(true), start, end))
      m_axis.AutoBreak(*map, true);
    m_axis.LookChanged();
    m_axis2.CopyTimescale(m_axis);
    ShuffleAxis();
    RedistributeChartObjects(before, m_axis.bounds(), spans, false);
    ApplyOptions();
    UpdateChartRect(true);
  });
  ResetVectorCache();
}

bool CGFlagChart::ChangeBreak(bool insert, const tagBIGDATETIME& date, bool resize, bool quiet) {
  auto change = [&](bool dryRun) {
    return insert ? CReportEngine::InsertBreak(date, resize, dryRun) : CReportEngine::DeleteBreak(date, resize, dryRun);
  };
  if (quiet) return change(false);
  if (!change(true)) return false;  // nothing to journal
  bool result = false;
  FullJournalOperation([&] {
    const CTRect<double> before = m_axis.bounds();
    std::map<CChartObject*, TimescaleSpan> spans;
    GetPlacedChartObjectTimespans(spans);
    result = change(false);
    if (!result) return;
    ShuffleAxis();
    RedistributeChartObjects(before, m_axis.bounds(), spans, false);
    ApplyOptions();
    UpdateChartRect(true);
  });
  ResetVectorCache();
  return result;
}

bool CGFlagChart::InsertBreak(const tagBIGDATETIME& date, bool resize, bool quiet) {
  return ChangeBreak(true, date, resize, quiet);
}

bool CGFlagChart::DeleteBreak(const tagBIGDATETIME& date, bool resize, bool quiet) {
  return ChangeBreak(false, date, resize, quiet);
}

CTRect<double> CGFlagChart::GetZonedChartObjects(ObjectList& zoned, ObjectList& above, ObjectList& below) {
  ObjectList foreground;
  getForegroundChartObjects(foreground);
  ObjectList rest;
  for (CChartObject* o : foreground) {
    const bool inZone = o == &m_axis || dynamic_cast<CGBaseEvent*>(o) != nullptr || dynamic_cast<CConnector*>(o) != nullptr;
    (inZone ? zoned : rest).push_back(o);
  }
  CTRect<double> zone;
  bool any = false;
  for (CChartObject* o : zoned) {
    const CTRect<double> b = o->bounds();
    zone = any ? zone.Union(b) : b;
    any = true;
  }
  for (CChartObject* o : rest) {
    if (!(o->bounds().top > zone.top)) above.push_back(o);
    if (!(o->bounds().top < zone.bottom)) below.push_back(o);
  }
  return zone;
}

int CGFlagChart::CompareDates(const CGFlagEvent& a, const CGFlagEvent& b) {
  tagBIGDATETIME as, ae, bs, be;
  a.GetDateRange(as, ae);
  b.GetDateRange(bs, be);
  if (as < bs) return -1;
  if (bs < as) return 1;
  if (ae < be) return -1;
  if (be < ae) return 1;
  return 0;
}

int CGFlagChart::CompareHPos(const CGFlagEvent& a, const CGFlagEvent& b) {
  const double l = a.GetBoundingRect().left, r = b.GetBoundingRect().left;
  if (l < r) return -1;
  if (r < l) return 1;
  return CompareDates(a, b);
}

void CGFlagChart::CalcEventPositionList(std::vector<double>& out) {
  out.clear();
  const OrientedRectAccessors o(m_axis.IsVertical());
  std::vector<CGFlagEvent*> flags;
  GetFlagEvents(flags);
  for (CGFlagEvent* flag : flags) {
    tagBIGDATETIME start, end;
    flag->GetDateRange(start, end);
    double p0 = 0, p1 = 0;
    TimeSpanToChartSpan(m_axis, start, end, p0, p1);
    out.push_back((p1 - p0 - o.extent(flag->GetBoundingRect())) * 0.5 + p0);
  }
}

void CGFlagChart::PrepShuffleEndDateConnectorEvs() {
  for (int i = 0; i < GevLength(); ++i) {
    CGBaseEvent* gev = MadeGev(i);
    if (gev != nullptr && !(gev->GetStartDate() == gev->GetEndDate())) gev->SetAutoArrange(true);
  }
}

namespace {

template <class Better>
CChartObject* FlagFindAmongPlaced(CGFlagChart& chart, Better better) {
  CChartObject* found = nullptr;
  auto consider = [&](CChartObject* o) {
    if (o->isVisible() && (found == nullptr || better(o->bounds(), found->bounds()))) found = o;
  };
  consider(&chart.GetLegend());
  for (auto& box : chart.Annotations()) consider(box.get());
  std::vector<CGBaseEvent*> events;
  chart.GetGraphicEvents(events);
  for (CGBaseEvent* e : events) consider(e);
  return found;
}

}  // namespace

CChartObject* CGFlagChart::GetFirstChartObjectUnderTitle() {
  return FlagFindAmongPlaced(*this, [](const CTRect<double>& a, const CTRect<double>& b) { return a.top < b.top; });
}

CChartObject* CGFlagChart::GetFirstChartObjectAboveFooter() {
  return FlagFindAmongPlaced(*this, [](const CTRect<double>& a, const CTRect<double>& b) { return a.bottom > b.bottom; });
}

// ---------------------------------------------------------------- flags against time

void CGFlagChart::TimeSpanToChartSpan(const CDeviceAxis& axis, const tagBIGDATETIME& start, const tagBIGDATETIME& end,
                                      double& startPos, double& endPos) const {
  startPos = axis.GetPosFromDate(start);
  tagBIGDATETIME after = end;
  after.AddUnits(CBigNumber(1), DTU_SECONDS);
  endPos = axis.GetPosFromDate(after);
}

namespace {

// Moves a flag along the axis (between a and b) to stand centred on its
// dates, or mostly inside the axis where that would leave it.
void CentreFlagOnDates(const CGFlagChart& chart, const CDeviceAxis& axis, const OrientedRectAccessors& o, double a,
                       double b, CGFlagEvent& flag) {
  tagBIGDATETIME start, end;
  flag.GetDateRange(start, end);
  const bool point = start == end;
  start = start.GetEarliest();
  end = point || !chart.GetShowEndDateConnector() ? start : end.GetLatest();
  double p0 = 0, p1 = 0;
  chart.TimeSpanToChartSpan(axis, start, end, p0, p1);
  const CTRect<double> r = flag.GetBoundingRect();
  const double w = o.extent(r);
  double x = (p1 - p0 - w) * 0.5 + p0;
  if (x + w > b) x = b - 0.75 * w;
  else if (x < a) x = a - 0.25 * w;
  const double d = x - o.start(r);
  flag.Offset(o.vertical ? 0 : d, o.vertical ? d : 0);
}

}  // namespace

void CGFlagChart::PositionFlagsAgainstTime() {
  const OrientedRectAccessors o(m_axis.IsVertical());
  const double a = o.start(m_axis.bounds()), b = o.end(m_axis.bounds());
  std::vector<CGFlagEvent*> flags;
  GetFlagEvents(flags);
  for (CGFlagEvent* flag : flags)
    if (flag->isVisible() && flag->CanAutoArrange()) CentreFlagOnDates(*this, m_axis, o, a, b, *flag);
}

// ---------------------------------------------------------------- placing the flags

bool CGFlagChart::ShuffleEvents() {
  const OrientedRectAccessors o(m_axis.IsVertical());
  std::vector<CGFlagEvent*> flags;
  GetFlagEvents(flags);

  PlacementState state;
  CTRect<double> band = m_axis.bounds();
  if (o.vertical) band.left -= 0.5, band.right += 0.5;
  else band.top -= 0.5, band.bottom += 0.5;
  // Without tics on the far side the band keeps room for the near tics'
  // height there too.
  if (!m_axis.IsZoneVisible(CDeviceAxis::ZONE_TICS_FAR)) {
    const double grow = o.extentAcross(m_axis.GetZoneRect(CDeviceAxis::ZONE_TICS_NEAR));
    if (o.vertical) band.right += grow;
    else band.bottom += grow;
  }
  state.band = band;
  m_axisBand = band;
  m_axisBandOrigin = m_axis.GetTopLeft();
  state.axisMap.Add(&m_axis, band);

  // Each flag is made ready in one visit while its memory is at hand: its
  // texts and shape, then (arranged automatically) its place on its dates,
  // its stretch of the axis and its start; the placed ones are kept aside
  // as obstacles. No step reads another flag.
  const DATETIME_UNIT_TYPES unit = std::max(m_axis.GetMaxUnitResolution(), DTU_MINUTES);
  const double top = (m_title.isVisible() ? m_title.bottom : GetWorkingRect().top) + kFlagGap;
  const double axisStart = o.start(m_axis.bounds()), axisEnd = o.end(m_axis.bounds());
  // The skyline's bins span the flags as they stand on their dates (a
  // flag sliding past connector legs stays near that).
  double from = std::numeric_limits<double>::infinity(), to = -from;
  // The flags to place, by start date: each start read once, not twice for
  // every comparison of the sort.
  std::vector<std::pair<tagBIGDATETIME, CGFlagEvent*>> byStart;
  std::vector<CGFlagEvent*> fixed;
  for (CGFlagEvent* flag : flags) {
    // A hidden flag takes no part in the placing.
    if (!flag->isVisible()) continue;
    flag->SetMilitaryTimeMode(GetUse24Hour(), unit);
    flag->SetRelativeDateMode(GetRelativeEvents(), m_axis.GetStartDate(), m_axis.GetPrimaryUnitType());
    flag->BuildCaptions();
    if (!flag->CanAutoArrange()) {
      const CTRect<double> r = flag->GetBoundingRect();
      flag->Reshape(&r);
      fixed.push_back(flag);
      continue;
    }
    flag->Reshape(nullptr);
    flag->Offset(0, top - flag->GetBoundingRect().top);
    CentreFlagOnDates(*this, m_axis, o, axisStart, axisEnd, *flag);
    const CTRect<double> r = flag->GetBoundingRect();
    from = std::min(from, o.start(r) - kFlagGap);
    to = std::max(to, o.end(r) + kFlagGap);
    byStart.emplace_back(flag->GetStartDate(), flag);
  }
  state.skyline.emplace(from, to);
  for (CGFlagEvent* flag : fixed) {
    state.AddFlag(state.fixedMap, flag, FlagWidened(flag->GetBoundingRect(), kFlagGap), o);
    CTRect<double> leg;
    if (FlagLegLength(flag->GetConnector()) > 1.0 && FlagLegRect(flag->GetConnector(), leg))
      state.axisMap.Add(&flag->GetConnector(), leg);
  }
  fixed = {};
  std::stable_sort(byStart.begin(), byStart.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<CGFlagEvent*> placing(byStart.size());
  for (std::size_t i = 0; i < byStart.size(); ++i) placing[i] = byStart[i].second;
  byStart = {};
  long long budget = kPlacementBudget;
  for (std::size_t i = 0; i < placing.size(); ++i) {
    CGFlagEvent* flag = placing[i];
    const long long share = budget / static_cast<long long>(placing.size() - i);
    const int steps = static_cast<int>(std::clamp<long long>(share, kMinPlacementSteps, kMaxPlacementSteps));
    long long used = 0;
    const FlagPlacement placement = PlaceFlag(*flag, state, steps, used);
    budget -= used;
    BuildConnector(*flag);
    // A flag that found no free place lies on others already: it is no
    // obstacle of its own, so the crowd does not pile up in the index.
    // The leg of one that jumped past a stack runs behind the stack's
    // flags: the few places left free there need not keep off it.
    if (placement != FlagPlacement::Stuck) {
      state.AddFlag(state.placedMap, flag, FlagWidened(flag->GetBoundingRect(), kFlagGap), o);
      CTRect<double> leg;
      if (placement == FlagPlacement::Free && FlagLegRect(flag->GetConnector(), leg))
        state.connectorMap.Add(&flag->GetConnector(), leg);
    }
    flag->SetAutoArrange(false);
  }

  // The legend steps off the placed flags and their connectors, away from
  // the axis.
  if (m_legend.isVisible() && m_legend.Count() > 0 && !m_legend.IsRectEmpty()) {
    CTRect<double> r = FlagWidened(m_legend.bounds(), kFlagGap);
    const bool up = r.top < band.bottom;
    CTRect<double> hit;
    for (int guard = 0; guard < kFlagMaxObstacleMoves; ++guard) {
      if (!state.placedMap.FindNearestOverlap(r, hit) && !state.connectorMap.FindNearestOverlap(r, hit)) break;
      const double dy = up ? hit.top - kFlagGap - r.bottom : hit.bottom + kFlagGap - r.top;
      r.OffsetRect(0, dy);
    }
    OffsetChartObject(m_legend, 0, r.top + kFlagGap - m_legend.top);
  }
  // The title only ever moves up, over every flag and connector in its way.
  if (m_title.isVisible()) {
    CTRect<double> r(-kFlagGap, m_title.top - kFlagGap, kFlagTitleBandRight + kFlagGap, m_title.bottom + kFlagGap);
    CTRect<double> hit;
    for (int guard = 0; guard < kFlagMaxObstacleMoves; ++guard) {
      if (!state.placedMap.FindNearestOverlap(r, hit) && !state.connectorMap.FindNearestOverlap(r, hit)) break;
      r.OffsetRect(0, hit.top - kFlagGap - r.bottom);
    }
    const double dy = r.top + kFlagGap - m_title.top;
    if (dy != 0) {
      OffsetChartObject(m_title, 0, dy);
      m_prevTitleRect = m_title.bounds();
    }
  }
  return true;
}

CTRect<double> CGFlagChart::GetAxisBand() const {
  CTRect<double> band = m_axisBand;
  band.OffsetRect(m_axis.left - m_axisBandOrigin.x, m_axis.top - m_axisBandOrigin.y);
  return band;
}

CGFlagChart::FlagPlacement CGFlagChart::PlaceFlag(CGFlagEvent& flag, PlacementState& state, int maxSteps,
                                                  long long& used) {
  const OrientedRectAccessors o(m_axis.IsVertical());
  const CTRect<double>& band = state.band;
  // The flag's rectangle is taken once and moved with the flag: each edge
  // of the union of its parts moves by the same sum as the part it comes
  // from, so it stays exactly the rectangle the flag would report. A flag
  // without extent reports zeros wherever it lies: it is asked each step.
  CTRect<double> r = flag.GetBoundingRect();
  const bool tracked = !r.IsRectEmpty();
  auto move = [&](double dx, double dy) {
    flag.Offset(dx, dy);
    if (tracked) r.OffsetRect(dx, dy);
  };
  auto moveAcrossTo = [&](double v) {
    const double d = v - o.nearEdge(r);
    move(o.vertical ? d : 0, o.vertical ? 0 : d);
  };
  auto moveAlongTo = [&](double v) {
    const double d = v - o.start(r);
    move(o.vertical ? 0 : d, o.vertical ? d : 0);
  };
  const double extent = o.extentAcross(r);
  double up = o.nearEdge(band) - extent - kFlagClear;
  double down = o.farEdge(band) + kFlagClear;
  moveAcrossTo(up);
  constexpr double kNone = std::numeric_limits<double>::max();
  double anchor = kNone;
  // Past a stack of flags, beyond the farthest flag over the flag's
  // stretch on each side: the side where that is nearer the axis (above
  // on a tie). False when neither side has a place to go.
  auto jump = [&]() {
    double nearReach = 0, farReach = 0;
    if (!state.skyline->Reach(o.start(r), o.end(r), nearReach, farReach)) return true;  // nothing to pass
    up = std::min(up, nearReach - extent - kFlagClear);
    down = std::max(down, farReach + kFlagClear);
    const double above = std::isfinite(up) ? o.nearEdge(band) - (up + extent) : kNone;
    const double below = std::isfinite(down) ? down - o.farEdge(band) : kNone;
    if (above == kNone && below == kNone) return false;
    moveAcrossTo(above <= below ? up : down);
    return true;
  };
  used = 0;
  for (int step = 0, jumps = 0;; ++step, ++used) {
    if (step == maxSteps) {
      if (jumps == kMaxPlacementJumps || !jump()) return FlagPlacement::Stuck;
      ++jumps;
      step = 0;
    }
    const FlagPlacement free = jumps == 0 ? FlagPlacement::Free : FlagPlacement::Jumped;
    if (!tracked) r = flag.GetBoundingRect();
    CTRect<double> hit;
    const bool flagHit = state.fixedMap.FindNearestOverlap(r, hit) || state.placedMap.FindNearestOverlap(r, hit);
    bool axisHit = false;
    if (!flagHit) {
      axisHit = state.axisMap.FindNearestOverlap(r, hit);
      if (!axisHit && !state.connectorMap.FindNearestOverlap(r, hit)) return free;
    }
    if (flagHit) {
      if (o.centreAcross(r) >= o.centreAcross(band)) {
        down = o.farEdge(hit) + kFlagClear;
        ++state.below;
        moveAcrossTo(state.below % 2 == 1 ? down : up);
      } else {
        up = o.nearEdge(hit) - extent - kFlagClear;
        ++state.above;
        moveAcrossTo(state.above % 2 == 1 ? up : down);
      }
    } else if (axisHit && o.extent(hit) != 0) {
      if (FlagSameRect(hit, band) && anchor != kNone) {
        moveAlongTo(anchor);
        anchor = kNone;
      }
      moveAcrossTo(o.farEdge(hit) + kFlagClear);
    } else {
      // A connector's leg: slide along past it, but not further than half
      // the flag past the first leg met.
      const double t = o.end(hit) + kFlagClear;
      if (anchor == kNone) anchor = t;
      if (o.extent(r) * 0.5 + kFlagClear < t - anchor) return free;
      moveAlongTo(t);
    }
  }
}
