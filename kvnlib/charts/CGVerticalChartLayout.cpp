// The vertical chart's layout: the axis down the middle of the page, the
// flags in sort order down two columns beside it, the axis stretched over
// the flags, and the objects the chart does not place kept in their
// relation to the events.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "Penrune/ConvertPix.h"
#include "kvnlib/base/TextCompare.h"
#include "kvnlib/charts/CGVerticalChart.h"
#include "kvnlib/charts/ChartObjects.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/objects/CGFlagEvent.h"

namespace {

constexpr double kVerticalLayoutGap = 0.075;
constexpr double kVerticalClear = 0.15;  // between a column and the axis band
// Heights closer than this are one size (far below a pixel, far above the
// rounding of sums of positions).
constexpr double kVerticalSameSize = 1e-6;

bool VerticalSameStart(const CGFlagEvent* a, const CGFlagEvent* b) {
  const cEVENT* ea = a->GetEvent();
  const cEVENT* eb = b->GetEvent();
  if (ea == nullptr || eb == nullptr) return ea == eb;
  return ea->start_date() == eb->start_date();
}

double VerticalCentre(double a, double b) { return a + 0.5 * (b - a); }

// Two instants compared as tagBIGDATETIME::Compare compares them without a
// unit (nothing truncated), without the copies it makes for truncating.
int VerticalCompareInstants(const tagBIGDATETIME& a, const tagBIGDATETIME& b) {
  if (a == b) return 0;
  return a > b ? 1 : -1;
}

// A placed flag's rectangle read back for the next placement, on a grid of
// 1/65,536 inch (far below a pixel). Every placement moves and resizes a
// flag by sums whose last bits depend on where it stood before: read back
// as it stands, a flag would come out a few units in the last place away
// from where the previous layout put it, and those differences would
// build up down the columns, so that laying an unchanged chart out again
// moved flags. On the grid the same flag gives the same rectangle, and the
// same rectangle the same placement.
CTRect<double> VerticalSnapped(const CTRect<double>& r) {
  constexpr double kGrid = 65536.0;
  auto snap = [](double v) { return std::round(v * kGrid) / kGrid; };
  const double left = snap(r.left), top = snap(r.top);
  return CTRect<double>(left, top, left + snap(r.Width()), top + snap(r.Height()));
}

// The union of the usable events' rectangles, as calcEventBoundingRect
// takes it (every rectangle counts, an empty one too; empty without
// events): the placed flags' from the placement, the other events' read
// from them.
CTRect<double> VerticalEventArea(const std::vector<CTRect<double>>& placed,
                                 const std::vector<CGBaseEvent*>& others) {
  const double big = std::numeric_limits<double>::max();
  CTRect<double> r(big, big, -big, -big);
  for (const CTRect<double>& b : placed) r = r.Union(b);
  for (const CGBaseEvent* e : others) r = r.Union(e->bounds());
  if (r.left == big || r.top == big || r.right == -big || r.bottom == -big) return CTRect<double>();
  return r;
}

// The page the placement has reached down the columns: a flag that would
// cross its working bottom starts at the working top of the next page
// that holds it.
struct VerticalPageCursor {
  VerticalPageCursor(double innerHeight, double marginTop, double workingHeight)
      : innerHeight(innerHeight), marginTop(marginTop), workingHeight(workingHeight), top(marginTop),
        bottom(marginTop + workingHeight) {}
  double Fit(double y, double h) {
    while (y + h > bottom) {
      ++page;
      top = page * innerHeight + marginTop;
      bottom = top + workingHeight;
      y = std::max(y, top);
    }
    return y;
  }
  double innerHeight, marginTop, workingHeight;
  int page = 0;
  double top, bottom;
};

}  // namespace

// ---------------------------------------------------------------- create

bool CGVerticalChart::Create(bool pageAware) {
  // The usable events are listed once: the refresh of the shown events
  // below keeps the list when it changes none of them.
  LayoutPass pass(*this);
  ResetBrosList();
  PreGatherMetrics();
  SetDefaults();
  for (auto& box : Annotations()) BringObjectInChart(*box);
  for (auto& picture : Pictures()) BringObjectInChart(*picture);

  tagBIGDATETIME start, end;
  GetDataDateRange(start, end, true, true);
  m_axis.set_sparse_mode(false);
  m_axis2.set_sparse_mode(false);
  const bool first = m_axis.Width() <= 0 || m_axis.Height() <= 0;
  const bool need = GetRelativeTimescale() != m_axis.IsRelativeTimescale() ||
                    m_axis.ShouldRebuildAxis(start, end, GetActiveMaxPrecision()) || HasAnyAutoArrangeEvents() ||
                    GetAutomaticTimescaleBreaks();
  // The axis's orientation is part of its look, which a theme made for
  // any kind of chart replaces: this chart's axis is vertical whatever
  // the theme says.
  m_axis.SetVertical(true);
  if (first) {
    ClearLayout(m_axis);
    m_axis.SetZoneFlag(CDeviceAxis::FLAG_SILENT, true);
    SetInitialAxisLayout(m_axis);
  }
  m_axis.SetRelativeTimescale(GetRelativeTimescale());
  const int rounding = GetRelativeTimescale() ? 4 : 0;
  const unsigned long zones = CDeviceAxis::ZONE_MIDDLE | CDeviceAxis::ZONE_INNER_TICS |
                              CDeviceAxis::ZONE_START_CAPTION | CDeviceAxis::ZONE_END_CAPTION;
  for (CDeviceAxis* axis : {&m_axis, &m_axis2}) {
    axis->set_rounding_algorithm(rounding);
    axis->SetVisibleZones(zones);
    if (first && !DoEventsHaveAnyUserEnteredDates()) axis->SetZoneFlag(CDeviceAxis::FLAG_OUTER_SILENT, true);
  }
  const bool rebuild = first || need;
  const bool redistribute = need && !first;
  if (redistribute) BuildConnectors(true);
  const double length = first ? 1.0 : m_axis.GetLength();
  if (first && !m_axis.GetAutomaticTimescale()) {
    const bool ok = CanRebuildAxis(m_axis.GetMaxUnitResolution(), start, end, GetRelativeTimescale(), GetUse24Hour(),
                                   length);
    m_axis.SetAutomaticTimescale(!ok);
    SetAutomaticTimescaleBreaks(!ok);
  }
  if (rebuild && m_axis.GetAutomaticTimescale()) {
    m_axis.SetMaxUnitResolution(GetMaxPrecision());
    m_axis.SetMinUnitResolution(DTU_YEARS);
  }
  LayoutTimeline(m_axis, start, end, m_axis.top, length, length, m_axis.GetAutomaticTimescale(),
                 GetAutomaticTimescaleBreaks(), rebuild, redistribute, IsUserStartDate(), IsUserEndDate(), false);
  m_axis2.CopyTimescale(m_axis);
  SetAutomaticTimescaleBreaks(false);
  ShuffleAxis();

  // The axis stands in the middle of the page.
  const double dx = (GetPage().inner_page_size().cx - m_axis.Width()) * 0.5 - m_axis.left;
  if (first) {
    m_axis.Offset(dx, 0);
  } else if (std::fabs(dx) >= 0.01) {
    ObjectList foreground;
    getForegroundChartObjects(foreground);
    for (CChartObject* o : foreground) OffsetChartObject(*o, dx, 0);
  }

  RefreshVisibleEvents();
  SetEventDefaults();
  ShuffleTitle();
  // A first layout starts from an axis of an inch, whose labels (so its
  // thickness, so the columns' width) are seldom those of the length the
  // flags will give it: laid out at that length as judged beforehand, the
  // axis mostly has its final thickness already and the flags are placed
  // once.
  ShuffleEvents(pageAware, first, first);
  // The flags set the axis's length, and the labels it shows there (so its
  // thickness) depend on that length: measured again at it, an axis that
  // changed thickness stays centred and the flags are placed beside it once
  // more, as the next layout would place them; otherwise the first drawing,
  // which measures the axis at its length, would move it and every later
  // layout the flags.
  for (int pass = 0; pass < 3; ++pass) {
    const double before = m_axis.Width(), centre = VerticalCentre(m_axis.left, m_axis.right);
    ShuffleAxis();
    if (std::fabs(m_axis.Width() - before) < 1e-9) break;
    m_axis.Offset(centre - VerticalCentre(m_axis.left, m_axis.right), 0);
    if (pass < 2) ShuffleEvents(pageAware, first);
  }
  ShuffleLegend();
  m_current = m_queued;
  m_current.ClearFlags();
  m_queued.ClearFlags();
  // A new footer is first put at the foot of the working area; the
  // finishing steps then bring it up under the content, where every later
  // layout keeps it, so the first layout already shows it there.
  ShuffleFooter();
  FinishLayout(false);
  return true;
}

// ---------------------------------------------------------------- title, legend, axis

void CGVerticalChart::ShuffleTitle() {
  CGFlagChart::ShuffleTitle();
  if (!m_title.isVisible()) return;
  const CTRect<double> extended = m_axis.extended_bounds();
  if (m_title.bottom >= extended.top) {
    // The axis and everything below it make room under the title.
    const double dy = m_title.bottom - extended.top + kVerticalClear;
    m_axis.Offset(0, dy);
    OffsetLowerChartObjects(m_title.bottom, dy);
  }
}

void CGVerticalChart::ShuffleLegend() {
  if (!m_legend.isVisible()) return;
  const bool placing = m_legend.Count() == 0 || m_legend.Width() <= 0 || m_legend.Height() <= 0 ||
                       m_legend.Width() >= 280 || m_legend.bottom >= 280 || m_legend.right >= 280;
  CGFlagChart::ShuffleLegend();
  if (m_legend.Count() == 0) return;
  if (placing) {
    const double top = std::max(calcEventBoundingRect().bottom, m_axis.extended_bounds().bottom) + kVerticalLayoutGap;
    OffsetChartObject(m_legend, 0, top - m_legend.top);
  }
  if (BringObjectInChart(m_legend)) m_legend.ShuffleItems();
  if (placing) {
    const double centre = VerticalCentre(m_axis.left, m_axis.right);
    OffsetChartObject(m_legend, centre - VerticalCentre(m_legend.left, m_legend.right), 0);
  }
}

void CGVerticalChart::ShuffleAxis() { FitAxisAcross(m_axis); }

// ---------------------------------------------------------------- order and gaps

double CGVerticalChart::GapOf(const CGFlagEvent& flag) const {
  const LOGFONTA* font = flag.Head().Text().GetFont();
  const double height = font != nullptr ? Penrune::ConvertPix::PointToInch(std::abs(font->lfHeight))
                                        : Penrune::ConvertPix::PixToInch(20, Penrune::AXIS_Y);
  return height + std::max(0.0, m_spacing);
}

bool CGVerticalChart::EventGoesBefore(const CGBaseEvent* p, const CGBaseEvent* q) const {
  const auto* a = dynamic_cast<const CGFlagEvent*>(p);
  const auto* b = dynamic_cast<const CGFlagEvent*>(q);
  if (a == nullptr || b == nullptr) return a == nullptr && b != nullptr;
  return FlagGoesBefore(*a, *b, IsDescendingEventOrder());
}

bool CGVerticalChart::FlagGoesBefore(const CGFlagEvent& a, const CGFlagEvent& b, bool descending) const {
  const cEVENT* ea = a.GetEvent();
  const cEVENT* eb = b.GetEvent();
  if (ea != nullptr && eb != nullptr) {
    const int c = ea->Compare(*eb, m_sortField, 0);
    if (c != 0) return descending ? c > 0 : c < 0;
  }
  const int t = kvn::styles::CompareNoCase(a.Body().Text().GetText(), b.Body().Text().GetText());
  if (t != 0) return t < 0;
  return a.CanAutoArrange() && !b.CanAutoArrange();
}

void CGVerticalChart::OrderFlags(std::vector<CGFlagEvent*>& flags) const {
  const bool descending = IsDescendingEventOrder();
  const int field = m_sortField;
  const bool byStart = field == KvnTypes::EVENT_PROP_START || field == KvnTypes::EVENT_PROP_START_DATE ||
                       field == KvnTypes::EVENT_PROP_START_TIME;
  const bool byEnd = field == KvnTypes::EVENT_PROP_END || field == KvnTypes::EVENT_PROP_END_DATE ||
                     field == KvnTypes::EVENT_PROP_END_TIME;
  if (!byStart && !byEnd) {
    std::stable_sort(flags.begin(), flags.end(), [this, descending](const CGFlagEvent* a, const CGFlagEvent* b) {
      return FlagGoesBefore(*a, *b, descending);
    });
    return;
  }
  // By date, the event's two instants (the sort field's first), the body
  // text and whether the flag is arranged automatically read once per flag
  // and kept side by side with it: a long chart's sort reads one array
  // instead of every flag, its event and its text at each comparison. The
  // same order as FlagGoesBefore, whose event comparison compares the same
  // instants (Compare without a unit: equal, or later).
  struct Keyed {
    tagBIGDATETIME first, second;
    std::string_view text;
    CGFlagEvent* flag;
    bool dated, automatic;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(flags.size());
  for (CGFlagEvent* f : flags) {
    const std::string_view text = f->Body().Text().GetText();
    const cEVENT* e = f->GetEvent();
    if (e == nullptr) {
      keyed.push_back({tagBIGDATETIME(), tagBIGDATETIME(), text, f, false, f->CanAutoArrange()});
      continue;
    }
    keyed.push_back({byStart ? e->start_date() : e->end_date(), byStart ? e->end_date() : e->start_date(), text, f,
                     true, f->CanAutoArrange()});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [descending](const Keyed& a, const Keyed& b) {
    if (a.dated && b.dated) {
      int c = VerticalCompareInstants(a.first, b.first);
      if (c == 0) c = VerticalCompareInstants(a.second, b.second);
      if (c != 0) return descending ? c > 0 : c < 0;
    }
    const int t = kvn::styles::CompareNoCase(a.text, b.text);
    if (t != 0) return t < 0;
    return a.automatic && !b.automatic;
  });
  for (std::size_t i = 0; i < keyed.size(); ++i) flags[i] = keyed[i].flag;
}

// ---------------------------------------------------------------- placing the flags

void CGVerticalChart::GatherVisibleFlags(std::vector<CGFlagEvent*>& flags, bool& onlyFlags,
                                         std::vector<CGBaseEvent*>* others) {
  std::vector<CGBaseEvent*> events;
  GetGraphicEvents(events);
  flags.clear();
  flags.reserve(events.size());
  onlyFlags = true;
  for (CGBaseEvent* e : events) {
    auto* f = e->isVisible() ? dynamic_cast<CGFlagEvent*>(e) : nullptr;
    if (f != nullptr)
      flags.push_back(f);
    else if (others != nullptr)
      others->push_back(e);
    if (f == nullptr && e->isVisible()) onlyFlags = false;
  }
}

double CGVerticalChart::ColumnWidthBeside() {
  // A page too narrow for two columns beside the axis still gets columns
  // a flag can be drawn in.
  return std::max(kMinColumnWidth, (GetWorkingPageArea().cx - m_axis.GetWidth() - 1.0) * 0.5);
}

CGVerticalChart::FlagTextSettings CGVerticalChart::CurrentFlagTextSettings() const {
  FlagTextSettings settings;
  settings.use24Hour = GetUse24Hour();
  settings.finest = std::max(m_axis.GetMaxUnitResolution(), DTU_MINUTES);
  settings.relative = GetRelativeEvents();
  settings.reference = m_axis.GetStartDate();
  settings.primary = m_axis.GetPrimaryUnitType();
  return settings;
}

void CGVerticalChart::PrepareFlagText(CGFlagEvent& flag, const FlagTextSettings& settings) {
  flag.SetMilitaryTimeMode(settings.use24Hour, settings.finest);
  flag.SetRelativeDateMode(settings.relative, settings.reference, settings.primary);
  flag.BuildCaptions();
  flag.Body().Text().set_allow_break_word(true);
}

double CGVerticalChart::EstimateFlagsLength(const std::vector<CGFlagEvent*>& flags, bool pageAware) {
  // A few automatically arranged flags shaped at the column width give a
  // flag's height: the placement shapes them afresh from the column
  // anyway, so shaping them here leaves no trace.
  constexpr std::size_t kSamples = 32;
  const std::size_t n = flags.size(), samples = std::min(n, kSamples);
  const CTRect<double> column(0, 0, ColumnWidthBeside(), 0);
  double heights = 0, heads = 0, smallest = 0;
  int shaped = 0;
  const FlagTextSettings text = CurrentFlagTextSettings();
  for (std::size_t k = 0; k < samples; ++k) {
    CGFlagEvent* f = flags[k * n / samples];
    if (!f->CanAutoArrange()) continue;
    PrepareFlagText(*f, text);
    f->Reshape(&column);
    const double h = f->GetBoundingRect().Height();
    heights += h;
    heads += f->GetHeadHeight();
    if (h > 0 && (smallest == 0 || h < smallest)) smallest = h;
    ++shaped;
  }
  if (shaped == 0) return 0;
  const double h = heights / shaped, m = smallest > 0 ? smallest : 1.0;
  // The placement's own steps with every flag of that height: down the
  // column that ends higher, staggered against the other column, same
  // starts side by side, kept off page breaks.
  const CTSize<double> area = GetWorkingPageArea();
  const double innerHeight = GetPage().inner_page_size().cy;
  VerticalPageCursor pages(innerHeight, GetOuterMargins().top, area.cy);
  struct VerticalEnd {
    const CGFlagEvent* flag = nullptr;
    double top = 0;
    bool aligned = false;
  } left, right;
  double firstTop = 0, lastTop = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const CGFlagEvent* f = flags[i];
    const double g = GapOf(*f);
    const double lb = left.flag == nullptr ? pages.top : left.top + h;
    const double rb = right.flag == nullptr ? pages.top : right.top + h;
    const bool toRight = !(lb <= rb);
    VerticalEnd& same = toRight ? right : left;
    VerticalEnd& other = toRight ? left : right;
    double y = m_axis.top;
    const bool sameStart = other.flag != nullptr && VerticalSameStart(other.flag, f);
    if (other.flag != nullptr) {
      y = std::max(y, other.top);
      if (!sameStart) y += (g + m) * 0.5;
    }
    if (same.flag != nullptr) y = std::max(y, same.top + h + g);
    if (pageAware && h < area.cy && innerHeight > 0) y = pages.Fit(y, h);
    bool aligned = false;
    if (sameStart && !other.aligned) {
      if (other.flag == flags.front()) firstTop = y;
      other.top = y;
      other.aligned = aligned = true;
    }
    same = VerticalEnd{f, y, aligned};
    if (i == 0) firstTop = y;
    lastTop = y;
  }
  return std::max(1.0, lastTop + heads / shaped - firstTop);
}

void CGVerticalChart::FitAxisToFlagsLength(const std::vector<CGFlagEvent*>& flags, bool pageAware) {
  const double length = EstimateFlagsLength(flags, pageAware);
  if (length <= 0) return;
  tagBIGDATETIME start, end;
  GetDataDateRange(start, end, true, true);
  const double centre = VerticalCentre(m_axis.left, m_axis.right);
  LayoutTimeline(m_axis, start, end, m_axis.top, length, length, m_axis.GetAutomaticTimescale(),
                 GetAutomaticTimescaleBreaks(), true, false, IsUserStartDate(), IsUserEndDate(), false);
  ShuffleAxis();
  m_axis.Offset(centre - VerticalCentre(m_axis.left, m_axis.right), 0);
}

bool CGVerticalChart::ShuffleEvents(bool pageAware, bool first, bool fitAxis) {
  // The objects the chart does not place keep their relation to the events
  // (on a first layout they have none yet: no need to gather them).
  ObjectList fixed;
  if (!first) getUnplacedChartObjects(fixed);
  ObjectList background;
  getBackgroundChartObjects(background);
  fixed.erase(std::remove_if(fixed.begin(), fixed.end(),
                             [&](CChartObject* o) {
                               return o == &m_axis || o == &m_title ||
                                      std::find(background.begin(), background.end(), o) != background.end();
                             }),
              fixed.end());
  std::vector<CTRect<double>> remembered;
  for (CChartObject* o : fixed) remembered.push_back(o->bounds());

  // The visible flags in EventGoesBefore's order (which puts every other
  // event before the flags, where the columns leave them out), each cast
  // once instead of at every comparison.
  std::vector<CGFlagEvent*> flags;
  bool onlyFlags = true;
  std::vector<CGBaseEvent*> unplaced;
  GatherVisibleFlags(flags, onlyFlags, &unplaced);
  OrderFlags(flags);
  if (fitAxis && !flags.empty() && onlyFlags) FitAxisToFlagsLength(flags, pageAware);

  CTRect<double> band = m_axis.bounds();
  band.left -= 1.0 / 6;
  band.right += 1.0 / 6;
  const CTSize<double> area = GetWorkingPageArea();
  const double w = ColumnWidthBeside();

  const double bandCentre = VerticalCentre(band.left, band.right);
  // A flag the chart shaped itself (the column's width and the height its
  // text takes there) is shaped afresh from the same rectangle at the
  // origin every time and then moved into its column, as an automatically
  // arranged flag is: shaping it where it stands would carry the last bits
  // of its previous position into the new one. Only a flag of another size
  // keeps its rectangle. Per flag: its side when it is not arranged
  // automatically (right when true), and whether it was shaped afresh.
  std::vector<char> keptRight(flags.size(), 0), fresh(flags.size(), 0);
  double m = 0;
  const FlagTextSettings text = CurrentFlagTextSettings();
  for (std::size_t i = 0; i < flags.size(); ++i) {
    CGFlagEvent* f = flags[i];
    PrepareFlagText(*f, text);
    const bool automatic = f->CanAutoArrange();
    const CTRect<double> b = f->GetBoundingRect();
    const CTRect<double> column(0, 0, w, 0);
    if (automatic || b.Width() >= w - 0.005) {
      f->Reshape(&column);
      fresh[i] = automatic || b.Height() <= f->GetBoundingRect().Height() + kVerticalSameSize;
      keptRight[i] = VerticalCentre(b.left, b.right) >= bandCentre;
    }
    if (!fresh[i]) {
      // Read back on a grid, so that the same flag gives the same rectangle.
      const CTRect<double> kept = VerticalSnapped(b);
      CTRect<double> r = kept;
      if (r.Width() >= w - 0.005) r.right = r.left + w;
      if (kept.left < band.left) r.OffsetRect(kept.right - r.right, 0);  // a left flag keeps its right edge
      f->Reshape(&r);
      const CTRect<double> now = f->GetBoundingRect();
      keptRight[i] = VerticalCentre(now.left, now.right) >= bandCentre;
    }
    const double h = f->GetBoundingRect().Height();
    if (h > 0 && (m == 0 || h < m)) m = h;
  }
  if (m == 0) m = 1.0;

  m_left.clear();
  m_right.clear();
  const double xl = band.left - w - kVerticalClear, rl = band.left - kVerticalClear;
  const double xr = band.right + kVerticalClear;
  const double innerHeight = GetPage().inner_page_size().cy;
  VerticalPageCursor pages(innerHeight, GetOuterMargins().top, area.cy);
  // The last flag of each column, its rectangle as it stands (refreshed
  // whenever that flag moves) and whether it was already aligned beside
  // a flag of the same start.
  struct ColumnEnd {
    CTRect<double> rect;
    bool aligned = false;
    std::size_t index = 0;  // in flags
  };
  // Every flag's rectangle as placed (and as moved when aligned later):
  // the events' area is taken from these instead of from every flag again.
  std::vector<CTRect<double>> placed(flags.size());
  ColumnEnd leftEnd, rightEnd;
  auto endOf = [&](const std::vector<CGFlagEvent*>& column) -> ColumnEnd& {
    return &column == &m_left ? leftEnd : rightEnd;
  };

  for (std::size_t i = 0; i < flags.size(); ++i) {
    CGFlagEvent* f = flags[i];
    const double g = GapOf(*f);
    CTRect<double> r = f->GetBoundingRect();
    bool right;
    if (!f->CanAutoArrange() && !fresh[i]) {
      right = keptRight[i] != 0;
      double d = 0;
      if (right) {
        if (r.left < xr) d = xr - r.left;
        else if (r.right > xr + w) d = xr + w - r.right;
      } else {
        if (r.left < xl) d = xl - r.left;
        else if (r.right > rl) d = rl - r.right;
      }
      f->Offset(d, 0);
    } else {
      if (!f->CanAutoArrange()) {
        right = keptRight[i] != 0;
      } else {
        const double lb = m_left.empty() ? pages.top : leftEnd.rect.bottom;
        const double rb = m_right.empty() ? pages.top : rightEnd.rect.bottom;
        right = !(lb <= rb);
        if (m_left.empty() && i + 1 < flags.size() && !flags[i + 1]->CanAutoArrange()) right = keptRight[i + 1] == 0;
      }
      f->Offset(right ? xr - r.left : rl - r.right, 0);
    }
    f->AlignHead(right ? 4 : 8);

    double y = m_axis.top;
    std::vector<CGFlagEvent*>& same = right ? m_right : m_left;
    std::vector<CGFlagEvent*>& other = right ? m_left : m_right;
    CGFlagEvent* o = other.empty() ? nullptr : other.back();
    const bool sameStart = o != nullptr && VerticalSameStart(o, f);
    if (o != nullptr) {
      y = std::max(y, endOf(other).rect.top);
      if (!sameStart) y += (g + m) * 0.5;
    }
    if (!same.empty()) y = std::max(y, endOf(same).rect.bottom + g);
    r = f->GetBoundingRect();
    const double h = r.Height();
    if (pageAware && h < area.cy && innerHeight > 0) y = pages.Fit(y, h);
    f->Offset(0, y - r.top);
    r = f->GetBoundingRect();
    bool aligned = false;
    placed[i] = r;
    if (sameStart && !endOf(other).aligned) {
      ColumnEnd& end = endOf(other);
      o->Offset(0, r.top - end.rect.top);
      end.rect = o->GetBoundingRect();
      placed[end.index] = end.rect;
      end.aligned = aligned = true;
    }
    f->SetAutoArrange(false);
    std::vector<CGFlagEvent*>& column = r.left < band.left ? m_left : m_right;
    column.push_back(f);
    endOf(column) = ColumnEnd{r, aligned, i};
  }

  // The axis spans the flags.
  double length = 1.0;
  if (!flags.empty() && onlyFlags) {
    length = flags.back()->GetBoundingRect().top + flags.back()->GetHeadHeight() - flags.front()->GetBoundingRect().top;
  }
  tagBIGDATETIME start, end;
  GetDataDateRange(start, end, true, true);
  LayoutTimeline(m_axis, start, end, m_axis.top, length, length, m_axis.GetAutomaticTimescale(),
                 GetAutomaticTimescaleBreaks(), true, false, IsUserStartDate(), IsUserEndDate(), false);
  const double bl = m_left.empty() ? 0 : m_left.back()->GetBoundingRect().bottom;
  const double br = m_right.empty() ? 0 : m_right.back()->GetBoundingRect().bottom;
  const double e = m_axis.bottom;
  if (br > e && bl > e)
    m_axis.SetVisibleZones(m_axis.GetVisibleZones() & ~static_cast<unsigned long>(CDeviceAxis::ZONE_END_CAPTION));
  else
    m_axis.SetEndCaptionLeftAligned(e > br);
  m_columnWidth = w;

  // Objects the chart does not place keep the relation to the events that
  // moves them least: top to top, top below the events, or centre to centre.
  const CTRect<double> n = VerticalEventArea(placed, unplaced);
  const CTRect<double>& p = m_prevEventArea;
  // An empty previous area (a chart read from a file that does not keep
  // it) gives nothing to measure the move against: the objects stay.
  const bool known = p.left < p.right || p.top < p.bottom;
  if (!first && known && std::fabs(n.bottom - p.bottom) > 0.01) {
    for (std::size_t k = 0; k < fixed.size() && k < remembered.size(); ++k) {
      const CTRect<double>& R = remembered[k];
      const double topToTop = R.top - p.top, topBelow = R.top - p.bottom;
      const double centres = VerticalCentre(R.top, R.bottom) - VerticalCentre(p.top, p.bottom);
      const CTRect<double> now = fixed[k]->bounds();
      double target;
      if (std::fabs(topToTop) <= std::fabs(topBelow) && std::fabs(topToTop) <= std::fabs(centres))
        target = n.top + topToTop;
      else if (std::fabs(topBelow) <= std::fabs(centres))
        target = n.bottom + topBelow;
      else
        target = VerticalCentre(n.top, n.bottom) + centres - 0.5 * now.Height();
      OffsetChartObject(*fixed[k], 0, target - now.top);
    }
  }
  m_prevEventArea = n;
  return true;
}
