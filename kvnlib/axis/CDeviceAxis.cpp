/*
 * Maps dates to positions along an axis and back, by way of counts of the primary unit and tics of
 * k units each. SetUnits lays the range out in whole tic spans on the timescale; conversions that
 * need positions then fetch it through ts(), which first aligns it with the rectangle. Most
 * setters end in MarkStale, whose four flags say which derived data no longer holds. Breaks appear
 * as gaps in a sorted list of unbroken tic runs, which the tic searches read, and as break spans
 * of the timescale, which RecomputeTics subtracts from the visible tics.
 */
#include "kvnlib/axis/CDeviceAxis.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kvnlib/axis/CBaseAxisTic.h"

namespace {

// The remainder of a whole division taken toward minus infinity, so it lies
// in 0..k-1 for a positive k whatever the sign of a: rounding a count
// before the calendar origin down must not move it up.
std::int64_t FloorMod(std::int64_t a, std::int64_t k) {
  // A zero k must not reach the division; the remainder 0 makes the callers keep their rounded
  // count. For a = -7 and k = 5, r is -2 and the result 3.
  if (k == 0) return 0;
  const std::int64_t r = a % k;
  return (r != 0 && ((r < 0) != (k < 0))) ? r + k : r;
}

CBigNumber Ceil(const CBigNumber& v) { return CBigNumber(v.Ceil()); }
CBigNumber Floor(const CBigNumber& v) { return CBigNumber(v.Floor()); }

// The next multiple of k at or above ceil(v).
CBigNumber UpToMultiple(const CBigNumber& v, long long k) {
  // With k = 5, 12.3 gives c = 13, m = 3 and 13 + 2 = 15; -7.5 gives c = -7, m = 3 and -7 + 2 =
  // -5.
  const std::int64_t c = v.Ceil();
  const std::int64_t m = FloorMod(c, k);
  return m == 0 ? CBigNumber(c) : CBigNumber(c) + CBigNumber(k - m);
}
// The multiple of k at or below floor(v).
CBigNumber DownToMultiple(const CBigNumber& v, long long k) {
  // With k = 5, 12.3 gives 12 - 2 = 10, and -7.5 gives -8 - 2 = -10.
  const std::int64_t f = v.Floor();
  return CBigNumber(f) - CBigNumber(FloorMod(f, k));
}

}  // namespace

CDeviceAxis::CDeviceAxis() : CChartObject(KvnTypes::KVN_DEVICE_AXIS) {
  // Clear does not touch the rounding functions, so the constructor picks the default pair itself.
  set_rounding_algorithm(0);
  InitListeners();
  Clear();
}

CDeviceAxis::CDeviceAxis(const CDeviceAxis& other)
    : CChartObject(KvnTypes::KVN_DEVICE_AXIS), BINDING_OBJ(other), CDeviceAxisProperties() {
  set_rounding_algorithm(0);
  // The listeners capture this, so a copy has to register its own and cannot share those of the
  // source.
  InitListeners();
  Clear();
  *this = other;
}

void CDeviceAxis::InitListeners() {
  // The observed flags and the zone flags say the same; SetZoneFlag writes
  // the observed values without notifying, so neither calls the other back.
  IsSilent.AddListener(0, [this](const bool&, const bool& on) { SetZoneFlag(FLAG_SILENT, on); });
  IsOuterSilent.AddListener(0, [this](const bool&, const bool& on) { SetZoneFlag(FLAG_OUTER_SILENT, on); });
}

CDeviceAxis::~CDeviceAxis() = default;

void CDeviceAxis::MarkStale() { m_ticTypesStale = m_ticOutputStale = m_labelsStale = m_shapeStale = true; }

// Resets units, tic marks and derived data but leaves the true start and end, the rectangle and
// the rounding functions as they were. The timescale loses its break spans and keeps its unit
// range.
void CDeviceAxis::Clear() {
  m_unitsPerTicSpan = 1;
  m_minorTicCount = 0;
  m_primary = m_secondary = DTU_NONE;
  m_finest = m_coarsest = DTU_NONE;
  m_majorTic.Clear();
  m_minorTic.Clear();
  m_timescale.RemoveAllBreakSpans();
  m_minCap = {CAP_TYPE_NONE, CAP_STYLE_NONE};
  m_maxCap = {CAP_TYPE_NONE, CAP_STYLE_OPEN};
  m_bodyNode.Clear();
  m_zoneWord = 0;
  // The zone word is already 0, so the observed flags follow it without a notification.
  IsSilent.Set(false, false);
  IsOuterSilent.Set(false, false);
  SetBorderVisibility(0);
  SetShadow(nullptr);
  m_ticRuns.clear();
  // Makes the tic prototypes available before an axis asks for one; a repeat adds nothing.
  CBaseAxisTic::RegisterAll();
  MarkStale();
  m_relative = false;
  m_swapEndLabels = false;
  m_majorLabels.clear();
  m_minorLabels.clear();
  m_middleTexts.clear();
  m_outerTexts.clear();
  m_startCaption = m_endCaption = CAxisText{};
  m_ticOutput.clear();
  m_captionPlacement = m_canMove = m_automatic = true;
  std::fill(std::begin(m_labelAreaHeights), std::end(m_labelAreaHeights), 0.0);
  m_lastAutomaticLength = 0;
}

CDeviceAxis& CDeviceAxis::operator=(const CDeviceAxis& other) {
  // Clear below would wipe the source of a self-assignment.
  if (&other == this) return *this;
  // The tic type list is copied only onto an axis that had one of the same
  // size.
  const bool hadTicTypes = !m_ticRuns.empty();
  // Taken before Clear, which sets the units per span to 1 and so changes the count.
  const std::uint64_t oldTics = GetTicCount();
  Clear();
  BINDING_OBJ::operator=(other);
  CDeviceAxisProperties::operator=(other);
  m_automatic = other.m_automatic;
  m_lastAutomaticLength = other.m_lastAutomaticLength;
  CChartObject::operator=(other);
  m_roundUp = other.m_roundUp;
  m_roundDown = other.m_roundDown;
  m_roundingAlgorithm = other.m_roundingAlgorithm;
  m_autoShrink = other.m_autoShrink;
  m_sparse = other.m_sparse;
  m_24Hour = other.m_24Hour;
  m_relative = other.m_relative;
  m_swapEndLabels = other.m_swapEndLabels;
  m_bodyNode = other.m_bodyNode;
  m_zoneWord = other.m_zoneWord;
  m_majorTic = other.m_majorTic;
  m_minorTic = other.m_minorTic;
  m_minCap = other.m_minCap;
  m_maxCap = other.m_maxCap;
  m_secondary = other.m_secondary;
  m_primary = other.m_primary;
  m_minorTicCount = other.m_minorTicCount;
  m_trueStart = other.m_trueStart;
  m_trueEnd = other.m_trueEnd;
  m_unitsPerTicSpan = other.m_unitsPerTicSpan;
  m_timescale = other.m_timescale;
  m_numVisibleTics = other.m_numVisibleTics;
  // The stale flags come across before the lists, since they decide which derived data is worth
  // copying.
  m_ticTypesStale = other.m_ticTypesStale;
  m_ticOutputStale = other.m_ticOutputStale;
  m_labelsStale = other.m_labelsStale;
  m_shapeStale = other.m_shapeStale;
  m_fontsBuilt = other.m_fontsBuilt;
  m_greaterAtLastBuild = other.m_greaterAtLastBuild;
  m_lesserAtLastBuild = other.m_lesserAtLastBuild;
  // The timescale and the span are copied by now, so GetTicCount gives the new count. The tic list
  // and tic output can carry over only if this axis had a list, the source has one, and both
  // counts match and are above zero; otherwise they stay empty from Clear and are marked stale.
  if (!hadTicTypes || other.m_ticRuns.empty() || GetTicCount() == 0 || oldTics != other.GetTicCount()) {
    m_ticTypesStale = m_ticOutputStale = true;
  }
  if (!m_ticTypesStale) m_ticRuns = other.m_ticRuns;
  // Labels of a stale source are left out; Clear has already emptied this axis's own.
  if (!m_labelsStale) {
    m_majorLabels = other.m_majorLabels;
    m_minorLabels = other.m_minorLabels;
    m_middleTexts = other.m_middleTexts;
    m_outerTexts = other.m_outerTexts;
    m_startCaption = other.m_startCaption;
    m_endCaption = other.m_endCaption;
  }
  m_captionPlacement = other.m_captionPlacement;
  std::copy(std::begin(other.m_labelAreaHeights), std::end(other.m_labelAreaHeights), m_labelAreaHeights);
  std::copy(std::begin(other.m_zoneRects), std::end(other.m_zoneRects), m_zoneRects);
  if (!m_ticOutputStale) m_ticOutput = other.m_ticOutput;
  m_coarsest = other.m_coarsest;
  m_finest = other.m_finest;
  m_canMove = other.m_canMove;
  return *this;
}

void CDeviceAxis::SetVertical(bool vertical) {
  // An unchanged direction keeps the built tics and labels valid.
  if (vertical == IsVertical()) return;
  CDeviceAxisProperties::SetVertical(vertical);
  MarkStale();
}

void CDeviceAxis::SetFill(const CFillStyle* fill) {
  m_bodyNode.SetFill(fill);
  MarkStale();
}

void CDeviceAxis::GetColors(ARRAY<unsigned long>& colors) const {
  CDeviceAxisProperties::GetColors(colors);
  m_minorTic.GetColors(colors);
  m_majorTic.GetColors(colors);
  m_bodyNode.CDeviceNodePropertiesEx::GetColors(colors);
}

// Takes colours back in the order GetColors gives them: shared properties, minor tics, major tics,
// body. Each step hands its index on to the next, so the two methods must change together.
int CDeviceAxis::SetColors(const ARRAY<unsigned long>& colors, int index) {
  index = CDeviceAxisProperties::SetColors(colors, index);
  index = m_minorTic.SetColors(colors, index);
  index = m_majorTic.SetColors(colors, index);
  index = m_bodyNode.CDeviceNodePropertiesEx::SetColors(colors, index);
  MarkStale();
  return index;
}

// ---- geometry ----

void CDeviceAxis::SetLength(double length) {
  if (!(length > 0)) length = 0;  // negative and NaN lengths
  if (IsVertical()) bottom = top + length;
  else right = left + length;
  ts().SetLength(length);
  MarkStale();
}

void CDeviceAxis::SetTopLeft(const CTPoint<double>& p) {
  // Width and height are read before the edges move, so the rectangle shifts without changing
  // size.
  const double w = right - left, h = bottom - top;
  left = p.x, top = p.y, right = p.x + w, bottom = p.y + h;
  MarkStale();
}

void CDeviceAxis::Offset(const double& dx, const double& dy) {
  left += dx, right += dx, top += dy, bottom += dy;
  MarkStale();
}

void CDeviceAxis::SetSize(const double& width, const double& height, bool reshuffle) {
  const double oldHeight = bottom - top;
  right = left + width;
  bottom = top + height;
  // Zones are laid out again only on request and when the height differs. The timescale is not
  // touched here, as ts() aligns it at its next use.
  if (reshuffle && oldHeight != height) ShuffleZones();
}

// Aligns the timescale with the axis's start and length on each fetch, because Offset and SetSize
// change just the rectangle's edges. Code that needs positions must come through here; unit counts
// can be read from m_timescale directly.
Timescale& CDeviceAxis::ts() const {
  if (m_timescale.StartPosition() != min_pos()) m_timescale.Offset(min_pos() - m_timescale.StartPosition());
  if (m_timescale.Length() != GetLength()) m_timescale.SetLength(GetLength());
  return m_timescale;
}

const Timescale& CDeviceAxis::timescale() const { return ts(); }

// ---- units ----

tagBIGDATETIME CDeviceAxis::DateOfUnits(const CBigNumber& u) const {
  // Without a date unit as primary there is nothing to count in, so the answer is an empty date.
  if (!IsDateUnit(m_primary)) return {};
  return tagBIGDATETIME(m_primary, u);
}

void CDeviceAxis::SetUnits(DATETIME_UNIT_TYPES primary, DATETIME_UNIT_TYPES secondary, const tagBIGDATETIME& start,
                           const tagBIGDATETIME& end, long long unitsPerTicSpan, int minorCount) {
  m_secondary = secondary;
  m_primary = primary;
  // At least 1, since the tic count and the conversions divide by it.
  const long long k = std::max(1LL, unitsPerTicSpan);
  CBigNumber a = start.ToUnits(primary), b = end.ToUnits(primary);
  // An end before the start: the range runs the other way.
  if (b < a) std::swap(a, b);
  // Rounds the range up to whole spans: 30 days at 7 per span give ceil(4.29) = 5 spans, so the
  // timescale covers 35 days. Equal dates give 0 spans.
  double n = std::ceil((b - a).ToDouble() / static_cast<double>(k));
  n = std::clamp(n, 0.0, static_cast<double>(MAX_TOTAL_TICS));
  const auto whole = static_cast<std::int64_t>(n);
  // Overflow is tested by division before the product is formed, and a span too large is held at
  // the 64-bit maximum. The test on whole keeps that division from dividing by zero.
  const CBigNumber span = whole != 0 && k > std::numeric_limits<std::int64_t>::max() / whole
                              ? CBigNumber(std::numeric_limits<std::int64_t>::max())
                              : CBigNumber(whole * k);
  m_timescale.Reset(a, a + span, min_pos(), max_pos(), GetBreakWidth(), false);
  MarkStale();
  m_minorTicCount = std::max(0, minorCount);
  // Keeps the dates as given, in order, while the end of the timescale may lie beyond them after
  // the rounding. ShouldRebuildAxis compares against these.
  m_trueStart = start <= end ? start : end;
  m_trueEnd = start <= end ? end : start;
  m_unitsPerTicSpan = k;
  // Has to come after the span is set, because the tic count divides by it.
  RecomputeTics();
}

tagBIGDATETIME CDeviceAxis::GetStartDate() const { return DateOfUnits(m_timescale.StartUnits()); }
tagBIGDATETIME CDeviceAxis::GetEndDate() const { return DateOfUnits(m_timescale.EndUnits()); }

bool CDeviceAxis::GetUnitRange(tagBIGDATETIME* start, tagBIGDATETIME* end) const {
  if (start) *start = GetStartDate();
  if (end) *end = GetEndDate();
  return true;
}

std::uint64_t CDeviceAxis::GetTicCount() const {
  const double n = (m_timescale.EndUnits() - m_timescale.StartUnits()).ToDouble() /
                   static_cast<double>(m_unitsPerTicSpan);
  // Catches NaN as well as an empty range. The result counts spans, so tics run from 0 up to and
  // including it.
  if (!(n > 0)) return 0;
  return static_cast<std::uint64_t>(std::min(n, static_cast<double>(MAX_TOTAL_TICS)));
}

unsigned CDeviceAxis::GetNumTics() const {
  return static_cast<unsigned>(std::min<std::uint64_t>(GetTicCount(), std::numeric_limits<unsigned>::max()));
}

void CDeviceAxis::RecomputeTics() {
  // Starts from the full count and takes off each break's width in tics: 10 spans of 7 units with
  // a break of 14 units leave 8.
  m_numVisibleTics = static_cast<double>(GetTicCount());
  m_majorLabels.clear();
  m_minorLabels.clear();
  MarkStale();
  for (const Timescale& b : m_timescale.BreakSpans())
    m_numVisibleTics -= UnitToTic(b.EndUnits()) - UnitToTic(b.StartUnits());
}

void CDeviceAxis::SetAutomaticTimescale(bool on) {
  // Remembers the length at the switch from on to off; a repeated off leaves the remembered value
  // alone.
  if (m_automatic && !on) m_lastAutomaticLength = GetLength();
  m_automatic = on;
}

// ---- flags ----

void CDeviceAxis::set_rounding_algorithm(int n) {
  // Numbers outside 1..6 select the default pair. The results noted at the cases are for v = 12.3
  // and k = 5, end first and start second.
  if (n < 1 || n > 6) n = 0;
  m_roundingAlgorithm = n;
  switch (n) {
    case 1:
      // Outward to multiples of k: 15 and 10.
      m_roundUp = UpToMultiple;
      m_roundDown = DownToMultiple;
      break;
    case 2:
      // One multiple further out on both sides: 20 and 5, so a date already on a multiple still
      // gains a span.
      m_roundUp = [](const CBigNumber& v, long long k) { return UpToMultiple(v, k) + CBigNumber(k); };
      m_roundDown = [](const CBigNumber& v, long long k) { return DownToMultiple(v, k) - CBigNumber(k); };
      break;
    case 3:
      // A whole span added on both sides without rounding: 17.3 and 7.3.
      m_roundUp = [](const CBigNumber& v, long long k) { return v + CBigNumber(k); };
      m_roundDown = [](const CBigNumber& v, long long k) { return v - CBigNumber(k); };
      break;
    case 4:
      m_roundUp = m_roundDown = [](const CBigNumber& v, long long) { return v; };
      break;
    case 5:
      // Room at the end alone: 17.3, with the start left at 12.3.
      m_roundUp = [](const CBigNumber& v, long long k) { return v + CBigNumber(k); };
      m_roundDown = [](const CBigNumber& v, long long) { return v; };
      break;
    case 6:
      // The multiple strictly above the ceiling: 13 gives 15, while a ceiling of 15 would give 20.
      // The start goes down to 12.
      m_roundUp = [](const CBigNumber& v, long long k) {
        const std::int64_t c = v.Ceil();
        return CBigNumber(c) + CBigNumber(k - FloorMod(c, k));
      };
      m_roundDown = [](const CBigNumber& v, long long) { return Floor(v); };
      break;
    default:
      // Whole units, whatever k is: 13 and 12.
      m_roundUp = [](const CBigNumber& v, long long) { return Ceil(v); };
      m_roundDown = [](const CBigNumber& v, long long) { return Floor(v); };
      break;
  }
}

bool CDeviceAxis::IsChangedFonts() const {
  // Reports a change until SetFontsUnChanged has run, because there are no earlier fonts to
  // compare with.
  return !m_fontsBuilt || !(LabelFont(ZONE_MIDDLE) == m_greaterAtLastBuild) ||
         !(LabelFont(ZONE_OUTER_NEAR) == m_lesserAtLastBuild);
}

void CDeviceAxis::SetFontsUnChanged() {
  m_greaterAtLastBuild = LabelFont(ZONE_MIDDLE);
  m_lesserAtLastBuild = LabelFont(ZONE_OUTER_NEAR);
  m_fontsBuilt = true;
}

void CDeviceAxis::RoundDate(tagBIGDATETIME& d, DATETIME_UNIT_TYPES unit, int direction) {
  // Shifts the date by way of a count of seconds; direction 1 goes later and -1 earlier.
  auto shiftMs = [&](double ms) {
    const CBigNumber s = d.ToUnits(DTU_SECONDS) + CBigNumber(ms * direction / 1000.0);
    d.FromUnits(DTU_SECONDS, s);
  };
  switch (unit) {
    case DTU_YEARS: {
      // 2024 alone with direction 1 starts from 1 January, moves six months and drops the day and
      // time, which leaves July 2024.
      tagBIGDATETIME r(d.date.GetEarliest());
      r.AddMonths(6LL * direction);
      r.date.day = 0;
      r.time.Clear();
      d = r;
      break;
    }
    case DTU_MONTHS: {
      const std::int64_t half = d.date.GetDaysInPeriod(BIGDATE::YEAR) / 2;
      d.date = BIGDATE::FromDayNumber(d.date.GetEarliest().GetDayNumber() + half * direction);
      break;
    }
    case DTU_DAYS: shiftMs(12 * 3600000.0); break;
    case DTU_HOURS: shiftMs(30 * 60000.0); break;
    case DTU_MINUTES: shiftMs(30000.0); break;
    case DTU_SECONDS: shiftMs(5.0); break;
    // Units without a case, such as quarters and weeks, leave the date as it was.
    default: break;
  }
}

// ---- zones ----

void CDeviceAxis::SetVisibleZones(unsigned long zones) {
  // Replaces the low 16 bits but takes just 8 from the argument, so bits 8 to 15 end up clear; the
  // higher bits of the word are kept.
  m_zoneWord = (m_zoneWord & ~0xffffUL) | (zones & 0xff);
  MarkStale();
}

bool CDeviceAxis::IsZoneVisible(unsigned long zones) const {
  // The outer rows need a secondary unit. A mask that mixes outer and other zones falls under this
  // rule as a whole.
  if (zones & (ZONE_OUTER_NEAR | ZONE_OUTER_FAR)) return (zones & GetVisibleZones()) != 0 && m_secondary > 0;
  return (zones & GetVisibleZones()) != 0;
}

void CDeviceAxis::SetZoneFlag(unsigned long flag, bool on) {
  if (on) m_zoneWord |= flag;
  else m_zoneWord &= ~flag;
  // Both observed flags are read back from the word, whichever bit changed, so the word stays the
  // one source.
  IsOuterSilent.Set((m_zoneWord & FLAG_OUTER_SILENT) != 0, false);
  IsSilent.Set((m_zoneWord & FLAG_SILENT) != 0, false);
  MarkStale();
}

int CDeviceAxis::ZoneTypeToTextZone(unsigned long zone) {
  if (zone == ZONE_OUTER_NEAR) return TEXT_NEAR;
  if (zone == ZONE_OUTER_FAR) return TEXT_FAR;
  return TEXT_MIDDLE;
}

void CDeviceAxis::SetLabelAreaHeight(double height, unsigned long zone) {
  // Negative and NaN heights become 0. Zones other than the two outer ones share the middle entry.
  m_labelAreaHeights[ZoneTypeToTextZone(zone)] = height > 0 ? height : 0;
}

const CTRect<double>& CDeviceAxis::GetZoneRect(unsigned long zone) const {
  switch (zone) {
    case ZONE_OUTER_NEAR: return m_zoneRects[0];
    case ZONE_TICS_NEAR: return m_zoneRects[1];
    case ZONE_TICS_FAR: return m_zoneRects[3];
    case ZONE_OUTER_FAR: return m_zoneRects[4];
    default: return m_zoneRects[2];
  }
}

// ---- tics ----

double CDeviceAxis::GetTicWidth(double tic) const {
  // A negative or too large index has no tic.
  if (!(tic >= 0) || tic > static_cast<double>(GetTicCount())) return 0;
  // The index is cut to a whole tic, so 3.7 has the width of tic 3. The end tic, equal to the
  // count, is included.
  return PenWidth(Tics(TicType(static_cast<std::uint64_t>(tic))));
}

// The list holds unbroken tics only (type 1), so a tic is visible exactly
// when it is unbroken and the major tic marks show.
int CDeviceAxis::GetNextVisibleTic(int i) const {
  if (!Tics(TIC_MAJOR).GetVisibility()) return -1;
  const std::uint64_t n = GetTicCount();
  // A negative i makes tic 0 itself the first candidate, so a walk can begin with -1 and feed each
  // result back in.
  const std::uint64_t from = i < 0 ? 0 : static_cast<std::uint64_t>(i) + 1;
  if (from > n) return -1;
  // NextUnbrokenTic looks past the tic it is given, so from has to be tested on its own first.
  const std::uint64_t j = TicType(from) != TIC_NONE ? from : NextUnbrokenTic(from);
  return j > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? -1 : static_cast<int>(j);
}

int CDeviceAxis::GetPreviousVisibleTic(int i) const {
  if (!Tics(TIC_MAJOR).GetVisibility() || i <= 0) return -1;
  // An i beyond the end is pulled back to the last tic.
  std::uint64_t j = std::min<std::uint64_t>(static_cast<std::uint64_t>(i) - 1, GetTicCount());
  if (TicType(j) != TIC_NONE) return static_cast<int>(j);
  // The last tic of the run before j.
  const auto after = std::upper_bound(m_ticRuns.begin(), m_ticRuns.end(), j,
                                      [](std::uint64_t t, const auto& run) { return t < run.first; });
  // No run starts at or before j, so no unbroken tic precedes i.
  if (after == m_ticRuns.begin()) return -1;
  // With runs 0-4 and 10-20 and i = 8, j = 7 lies in the gap, after points to 10-20, and the run
  // before it ends at 4.
  return static_cast<int>(std::prev(after)->second);
}

std::int32_t CDeviceAxis::TicType(std::uint64_t tic) const {
  // An empty list stands for an axis without gaps, so each tic is major.
  if (m_ticRuns.empty()) return TIC_MAJOR;
  // The one run that can hold the tic is the last that starts at or before it, which needs the
  // runs sorted and disjoint. Both ends belong to a run.
  const auto after = std::upper_bound(m_ticRuns.begin(), m_ticRuns.end(), tic,
                                      [](std::uint64_t t, const auto& run) { return t < run.first; });
  return after != m_ticRuns.begin() && tic <= std::prev(after)->second ? TIC_MAJOR : TIC_NONE;
}

std::uint64_t CDeviceAxis::NextUnbrokenTic(std::uint64_t tic) const {
  const std::uint64_t n = GetTicCount();
  if (tic >= n) return n;
  if (m_ticRuns.empty()) return tic + 1;
  // Searches for tic + 1. With runs 0-4 and 10-20, tic 12 gives 13, while tic 4 gives 10, the
  // start of the next run; past the last run the answer is n.
  const auto after = std::upper_bound(m_ticRuns.begin(), m_ticRuns.end(), tic + 1,
                                      [](std::uint64_t t, const auto& run) { return t < run.first; });
  if (after != m_ticRuns.begin() && tic + 1 <= std::prev(after)->second) return tic + 1;
  return after == m_ticRuns.end() ? n : std::min(after->first, n);
}

std::vector<std::int32_t> CDeviceAxis::GetTicTypes() const {
  const std::uint64_t n = GetTicCount();
  // The expanded list has one entry per tic, so MAX_TICS bounds its memory. An empty result means
  // either no run list or too many tics.
  if (m_ticRuns.empty() || n >= MAX_TICS) return {};
  std::vector<std::int32_t> types(static_cast<std::size_t>(n) + 1, TIC_NONE);
  for (const auto& [first, last] : m_ticRuns)
    for (std::uint64_t i = first; i <= last && i <= n; ++i) types[static_cast<std::size_t>(i)] = TIC_MAJOR;
  return types;
}

// ---- conversions ----

double CDeviceAxis::UnitToTic(const CBigNumber& u) const {
  // Subtracts as CBigNumber first, so the double has to hold just the distance from the start.
  // With start 100 and 7 units per span, 121 is tic 3.
  return (u - m_timescale.StartUnits()).ToDouble() / static_cast<double>(m_unitsPerTicSpan);
}

CBigNumber CDeviceAxis::TicToUnit(const double& t) const {
  // Reverses UnitToTic: 7 * 3 + 100 = 121. A fraction of a tic can give a fraction of a unit.
  return CBigNumber(static_cast<double>(m_unitsPerTicSpan) * t) + m_timescale.StartUnits();
}

double CDeviceAxis::DateToTic(const tagBIGDATETIME& d) const { return UnitToTic(UnitsOf(d)); }
tagBIGDATETIME CDeviceAxis::TicToDate(const double& t) const { return DateOfUnits(TicToUnit(t)); }
double CDeviceAxis::GetPosFromTic(double t) const { return ts().PositionOfUnits(TicToUnit(t)); }

double CDeviceAxis::GetTicFromPos(double x) const {
  return (ts().UnitsAtPosition(x) - m_timescale.StartUnits()).ToDouble() / static_cast<double>(m_unitsPerTicSpan);
}

double CDeviceAxis::GetPosFromDate(const tagBIGDATETIME& d) const { return ts().PositionOfUnits(UnitsOf(d)); }
tagBIGDATETIME CDeviceAxis::GetDateFromPosSlow(double x) const { return DateOfUnits(ts().UnitsAtPosition(x)); }
// The whole unit that holds the position: rounded toward minus infinity, so
// that a position inside a unit before the calendar origin names that unit
// and not the one after it (the same as truncation for later units).
long long CDeviceAxis::GetUnitFromPos(double x) const { return ts().UnitsAtPosition(x).Floor(); }
// Drops the part of a unit that GetDateFromPosSlow keeps.
tagBIGDATETIME CDeviceAxis::GetDateFromPos(double x) const { return DateOfUnits(CBigNumber(GetUnitFromPos(x))); }
// Measured on the span just before the start, which lies outside the axis's own range.
double CDeviceAxis::GetTicSpanLength() const { return GetPosFromTic(0) - GetPosFromTic(-1); }

// ---- length planning ----

double CDeviceAxis::ComputeAxisLengthOnDates(const tagBIGDATETIME& start, const tagBIGDATETIME& end) const {
  const long long k = m_unitsPerTicSpan;
  // The rounded count passes through a date and back, so the length is planned on values that a
  // date can hold.
  const CBigNumber u0 = DateOfUnits(RoundDown(UnitsOf(start), k)).ToUnits(m_primary);
  const CBigNumber u1 = DateOfUnits(RoundUp(UnitsOf(end), k)).ToUnits(m_primary);
  const double n = std::ceil((u1 - u0).ToDouble() / static_cast<double>(k));
  // The end is rebuilt as whole spans from u0: 3 to 20 at 7 per span gives n = 3 and an end of 24.
  // The length follows the current scale.
  return ts().PositionOfUnits(CBigNumber(u0.ToDouble() + n * static_cast<double>(k))) - ts().PositionOfUnits(u0);
}

double CDeviceAxis::MaxTargetLength(double target, const CTRect<double>& margins, bool fitAll) const {
  const double limit = 240 - min_pos() - (IsVertical() ? margins.bottom : margins.right);
  // With fitAll, a sparse axis takes the whole limit and ignores the target. Otherwise the target
  // is capped: a start at 10 and a far margin of 5 leave at most 225.
  if (fitAll && m_sparse) return limit;
  return target < limit ? target : limit;
}

double CDeviceAxis::GetMinWidth() const {
  double w = GetLabelAreaWidth(ZONE_OUTER_NEAR) + GetLabelAreaWidth(ZONE_MIDDLE) + GetLabelAreaWidth(ZONE_OUTER_FAR);
  // Each visible tic row adds its own height, so tics on both sides count twice.
  if (IsZoneVisible(ZONE_TICS_NEAR)) w += GetMaxTicHeight();
  if (IsZoneVisible(ZONE_TICS_FAR)) w += GetMaxTicHeight();
  return w;
}

bool CDeviceAxis::ShouldRebuildAxis(const tagBIGDATETIME& start, const tagBIGDATETIME& end,
                                    DATETIME_UNIT_TYPES precision) const {
  const long long k = m_unitsPerTicSpan;
  // Rounds the wanted range with the axis's own functions and compares it with the dates last
  // given to SetUnits. A difference at either end, at the given precision, is enough.
  const tagBIGDATETIME d0 = DateOfUnits(RoundDown(UnitsOf(start), k));
  const tagBIGDATETIME d1 = DateOfUnits(RoundUp(UnitsOf(end), k));
  return d0.Compare(m_trueStart, precision) != 0 || d1.Compare(m_trueEnd, precision) != 0;
}

// ---- chart object ----

void CDeviceAxis::CopyTimescale(const CDeviceAxis& other) {
  // The edges come first, because SetUnits lays the timescale out between min_pos() and max_pos().
  left = other.left;
  right = other.right;
  m_swapEndLabels = other.m_swapEndLabels;
  m_automatic = other.m_automatic;
  SetUnits(other.m_primary, other.m_secondary, other.m_trueStart, other.m_trueEnd, other.m_unitsPerTicSpan,
           other.m_minorTicCount);
  SetLength(other.GetLength());
  // Takes over the other axis's timescale with its break spans. RecomputeTics has to follow, since
  // it subtracts those breaks from the visible tics.
  m_timescale = other.timescale();
  RecomputeTics();
}

bool CDeviceAxis::HaveBuiltAxis(const tagBIGDATETIME& start, const tagBIGDATETIME& end) const {
  const double h = bottom - top, w = right - left;
  // The negated comparisons also reject NaN sizes.
  if (!(h > 0) || !(h < 280) || !(w > 0.25)) return false;
  if (left >= 280 || right >= 280 || top >= 280 || bottom >= 280) return false;
  if (m_primary == 0x7fffffff) return false;
  // Asks for overlap and not containment: ranges that touch at a single date still pass.
  return !(end < GetStartDate()) && !(start > GetEndDate());
}
