// Break editing on the axis: adding, removing, listing and looking up the
// break stretches of the timescale, trimming the axis at a date, and
// counting the breaks or broken-out units before a tic or a position.
#include <algorithm>
#include <cmath>

#include "kvnlib/axis/CDeviceAxis.h"

// ---- CBreak ----

void CBreak::Clear() {
  m_start = m_end = tagBIGDATETIME();
  m_axis = nullptr;
  m_startCapType = m_endCapType = CAP_TYPE_NONE;
  m_startCapStyle = m_endCapStyle = CAP_STYLE_NONE;
}

// Stores the ends as dates, not tics, so the break keeps its place in time if the axis later
// changes its tic span; GetRange converts back with the axis as it then stands. Without an axis
// the old range stays.
void CBreak::SetRange(double startTic, double endTic) {
  if (!m_axis) return;
  m_start = m_axis->TicToDate(startTic);
  m_end = m_axis->TicToDate(endTic);
}

// Without an axis the two outputs are left untouched, so a caller must initialise them first, as
// CompareRange does.
void CBreak::GetRange(double& startTic, double& endTic) const {
  if (!m_axis) return;
  startTic = m_axis->DateToTic(m_start);
  endTic = m_axis->DateToTic(m_end);
}

// Shrinks the range to half-tic positions inside it: 2.3 to 7.8 becomes 3.5 to 6.5. A short range
// can come out reversed, as 2.3 to 3.1 gives 3.5 and 2.5, so pass the result through
// IsValidBreakSpan before using it.
void CBreak::GetRangeAsWhole(double& startTic, double& endTic) const {
  if (!m_axis) return;
  startTic = std::ceil(m_axis->DateToTic(m_start)) + 0.5;
  endTic = std::floor(m_axis->DateToTic(m_end)) - 0.5;
}

// Orders by start, then by end. A result of 0 can also mean that one of the breaks has no axis, so
// it does not prove that the ranges are equal.
int CBreak::CompareRange(const CBreak& a, const CBreak& b) {
  if (!a.m_axis || !b.m_axis) return 0;
  double as = 0, ae = 0, bs = 0, be = 0;
  a.GetRange(as, ae);
  b.GetRange(bs, be);
  if (as != bs) return as < bs ? -1 : 1;
  if (ae != be) return ae < be ? -1 : 1;
  return 0;
}

// Both ends must lie between 0.5 and numTics - 0.5, and the span must be longer than one tic. With
// 10 tics, 3.5 to 5.5 passes while 3.5 to 4.5 is refused. The negated comparison also refuses NaN.
bool CBreak::IsValidBreakSpan(const double& startTic, const double& endTic, const double& numTics) {
  if (!(startTic < endTic)) return false;
  if (startTic < 0.5 || endTic < 0.5) return false;
  if (startTic > numTics - 0.5 || endTic > numTics - 0.5) return false;
  return endTic - startTic > 1;
}

// Appends a closed outline to points without clearing them. The two zigzag edges run parallel:
// from far to near, the start edge goes s, s+h, s, s+h and the end edge e-h, e, e-h, e. The
// coordinates are along and across the axis, and o.point turns them into page points for either
// orientation.
void CBreak::BuildPolyPoints(const CTRect<double>& rect, double zigDepth, double, std::vector<CTPoint<double>>& points,
                             bool vertical) {
  const OrientedRectAccessors o(vertical);
  const double s = o.start(rect), e = o.end(rect), n = o.nearEdge(rect), f = o.farEdge(rect);
  const double c = n + (f - n) / 2, h = zigDepth / 2, q = zigDepth / 4;
  const double pts[9][2] = {{s, f},     {s + h, c + q}, {s, c - q},     {s + h, n}, {e, n},
                            {e - h, c - q}, {e, c + q}, {e - h, f}, {s, f}};
  for (const auto& p : pts) points.push_back(o.point(p[0], p[1]));
}

// ---- adding and removing ----

const char* CDeviceAxis::BreakFitReason(BreakFit fit) {
  switch (fit) {
    case BreakFit::Inside:
      return "";
    case BreakFit::Clipped:
      return "the break reached past the timescale's range and was cut at its edge";
    case BreakFit::OutsideRange:
      return "the break lies outside the timescale's range";
    case BreakFit::CoversRange:
      return "the break would cut out the whole timescale";
  }
  return "";
}

// Expects s <= e, and changes them only when the answer is Clipped. On a range of 100 to 200, a
// break of 50 to 150 is cut to 100 to 150, 200 to 250 is OutsideRange because touching an edge is
// not overlap, and 100 to 200 is CoversRange. An empty timescale has nothing to fit against, so
// the break passes unchanged.
CDeviceAxis::BreakFit CDeviceAxis::FitBreakToRange(CBigNumber& s, CBigNumber& e) const {
  const CBigNumber& first = ts().StartUnits();
  const CBigNumber& last = ts().EndUnits();
  if (!(first < last)) return BreakFit::Inside;
  if (!(s < last) || !(first < e)) return BreakFit::OutsideRange;
  if (!(first < s) && !(e < last)) return BreakFit::CoversRange;
  if (!(s < first) && !(last < e)) return BreakFit::Inside;
  if (s < first) s = first;
  if (last < e) e = last;
  return BreakFit::Clipped;
}

// Returns the length given to the break. A result of 0 may be a refusal or a real zero-length
// break, and fit tells a range refusal from the latter. A negative length selects the axis's own
// fixed length.
double CDeviceAxis::AddBreak(const tagBIGDATETIME* start, const tagBIGDATETIME* end, bool merge, double length,
                             BreakFit* fit) {
  if (fit) *fit = BreakFit::Inside;
  if (!start || !end) return 0;
  CBigNumber s = UnitsOf(*start), e = UnitsOf(*end);
  // Dates may arrive in either order, but FitBreakToRange relies on s not being after e.
  if (e < s) std::swap(s, e);
  // A break before the start would put the first tic before the axis, one
  // across the end would leave the tics out of order, and one over the
  // whole range would squeeze the axis to the break's own length.
  const BreakFit where = FitBreakToRange(s, e);
  if (fit) *fit = where;
  if (where == BreakFit::OutsideRange || where == BreakFit::CoversRange) return 0;
  // A length read from a file is outside input: only a finite length
  // within the page is taken, else the axis's own.
  const double fixed = std::isfinite(length) && length >= 0 && length <= MAX_COORDINATE ? length : ts().FixedLength();
  m_timescale.AddBreakSpan(s, e, fixed, merge);
  RecomputeTics();
  return fixed;
}

// Returns the page length the removed break took up, which DeleteBreak needs to resize the axis.
// The length is read before the removal, while the span at that index still exists.
double CDeviceAxis::RemoveBreak(int index) {
  if (index < 0 || index >= ts().NumBreakSpans()) return 0;
  const double fixed = m_timescale.BreakSpans()[static_cast<std::size_t>(index)].FixedLength();
  if (!m_timescale.RemoveBreakSpan(index)) return 0;
  RecomputeTics();
  return fixed;
}

bool CDeviceAxis::DeleteBreak(const tagBIGDATETIME& date, bool giveBackLength) {
  const int i = GetBreakFromDate(date);
  if (i < 0) return false;
  double s = 0, e = 0;
  // The break's tics and the tic length have to be read before RemoveBreak, which takes the span
  // away and recomputes the tics.
  GetBreakSpan(i, s, e);
  const double span = GetTicSpanLength();
  const double removed = RemoveBreak(i);
  // Swaps the break's drawn length for the full width of its tics, so the other tics keep their
  // size. With a tic span of 0.25, a break of 8 tics drawn 0.5 long takes a length of 10 to 10 -
  // 0.5 + 2 = 11.5.
  if (giveBackLength) SetLength(GetLength() - removed + span * (e - s));
  return true;
}

// Trims by covering the stretch from the start to the date with a zero-length break; the
// timescale's own start and end are not moved. HasStartingCompression recognises such a break. The
// result is 0 whether or not anything was trimmed.
int CDeviceAxis::TrimTo(const tagBIGDATETIME* date) {
  if (!date) return 0;
  const tagBIGDATETIME d = date->GetEarliest();
  const tagBIGDATETIME start = GetStartDate();
  // A date at or past the end would cut out the whole axis: outside the
  // range, trimming changes nothing.
  if (d > start && UnitsOf(d) < ts().EndUnits()) {
    ts().AddBreakSpan(UnitsOf(start), UnitsOf(d), 0, true);
    RecomputeTics();
  }
  return 0;
}

int CDeviceAxis::TrimFrom(const tagBIGDATETIME* date) {
  if (!date) return 0;
  const tagBIGDATETIME d = date->GetLatest();
  const tagBIGDATETIME end = GetEndDate();
  // Mirrors TrimTo: the date must fall strictly inside the range, or the zero-length break would
  // be empty or cover the whole axis.
  if (d < end && ts().StartUnits() < UnitsOf(d)) {
    ts().AddBreakSpan(UnitsOf(d), UnitsOf(end), 0, true);
    RecomputeTics();
  }
  return 0;
}

// ---- listing ----

double CDeviceAxis::GetBreaks(std::vector<CBreak>* out) const {
  // Clears the list first, so it holds just this axis's breaks; pass null to get the sum alone.
  // The sum is the length the broken-out tics would fill at the normal tic length, not the length
  // the breaks are drawn at.
  if (out) out->clear();
  double sum = 0;
  const double span = GetTicSpanLength();
  for (const Timescale& b : ts().BreakSpans()) {
    CBreak br(this, DateOfUnits(b.StartUnits()), DateOfUnits(b.EndUnits()));
    sum += (UnitToTic(b.EndUnits()) - UnitToTic(b.StartUnits())) * span;
    if (out) out->push_back(br);
  }
  return sum;
}

namespace {
// A tic value moved to the middle of its span (a value already there stays).
double SnapToMiddle(double v) {
  const double f = std::fmod(v, 1.0);
  // fmod keeps the sign of its argument, so -0.3 is turned into 0.7 to give the distance above the
  // next lower whole number.
  const double frac = f < 0 ? f + 1 : f;
  if (frac > 0.5) return std::ceil(v) - 0.5;
  if (frac < 0.5) return std::ceil(v) + 0.5;
  return v;
}
bool IsHalf(double v) {
  const double f = std::fmod(v, 1.0);
  return std::fabs(f) == 0.5;
}
}  // namespace

// Adds the breaks shortened so that they keep clear of the dates in the map, and drops those left
// too short. Breaks already on the axis are not cleared first, and an empty list changes nothing.
void CDeviceAxis::SetBreaks(const std::vector<CBreak>& breaks, const DateDensityMap* map) {
  if (breaks.empty()) return;
  std::vector<double> density;
  if (map) {
    density.reserve(map->Dates().size());
    for (const tagBIGDATETIME& d : map->Dates()) density.push_back(DateToTic(d));
  }
  const double n = static_cast<double>(GetTicCount());
  for (const CBreak& br : breaks) {
    // The incoming break may belong to another axis, so its dates are copied into one bound to
    // this axis and the tics are measured here.
    CBreak own(this);
    tagBIGDATETIME ds, de;
    br.GetRange(ds, de);
    own.SetRange(ds, de);
    double s = 0, e = 0;
    own.GetRange(s, e);
    s = SnapToMiddle(s);
    e = SnapToMiddle(e);
    double a = IsHalf(s - 0.5) ? s - 0.5 : std::floor(s - 0.5) - 0.5;
    double b = IsHalf(e + 0.5) ? e + 0.5 : std::ceil(e + 0.5) + 0.5;
    // The binary search needs the tics ascending, so the map must hand out its dates in ascending
    // order.
    auto it = std::lower_bound(density.begin(), density.end(), a);
    for (; it != density.end() && *it <= b; ++it) {
      const double q = *it;
      if (q < a) continue;
      // A date inside the window pulls in the nearer edge. In a window of 2.5 to 9.5, a date at
      // tic 4.0 moves a to 4.5, and one at 8.2 moves b to 7.5, which also ends the loop for later
      // dates.
      if (b - q > q - a) a = std::ceil(q) + 0.5;
      else b = std::floor(q) - 0.5;
    }
    s = std::max(s, a);
    e = std::min(e, b);
    if (CBreak::IsValidBreakSpan(s, e, n)) {
      const tagBIGDATETIME from = TicToDate(s), to = TicToDate(e);
      AddBreak(&from, &to, false);
    }
  }
  // Merging waits until the whole list is in; the spans are then placed, and the tics are
  // recomputed last because they depend on where the breaks lie.
  ts().MergeBreakSpans();
  ts().PlaceBreakSpans();
  RecomputeTics();
}

bool CDeviceAxis::GetBreakSpan(int index, double& startTic, double& endTic) const {
  if (index < 0 || index >= ts().NumBreakSpans()) return false;
  const Timescale& b = m_timescale.BreakSpans()[static_cast<std::size_t>(index)];
  startTic = GetTicFromPos(b.StartPosition());
  endTic = GetTicFromPos(b.EndPosition());
  return true;
}

bool CDeviceAxis::FindExistingBreakSpan(double position, double& startPosition, double& endPosition) const {
  const int i = ts().FindBreakSpanAtPosition(position);
  if (i < 0) return false;
  const Timescale& b = m_timescale.BreakSpans()[static_cast<std::size_t>(i)];
  startPosition = b.StartPosition();
  endPosition = b.EndPosition();
  return true;
}

// ---- lookup ----

int CDeviceAxis::GetBreakFromDate(const tagBIGDATETIME& d) const { return ts().FindBreakSpanByUnits(UnitsOf(d)); }
int CDeviceAxis::GetBreakFromTic(const double& tic) const { return ts().FindBreakSpanByUnits(TicToUnit(tic)); }
int CDeviceAxis::GetBreakFromPos(double position) const { return GetBreakFromDate(GetDateFromPos(position)); }

// Made for a run of ascending positions: hint carries the place reached and does not move back, so
// start a new run with hint 0. With breaks at 2 to 3 and 6 to 7, position 4 moves hint from 0 to 1
// and returns -1, and 6.5 then returns 1 at once.
int CDeviceAxis::GetBreak_Loop(double position, int& hint) const {
  const auto& spans = ts().BreakSpans();
  const int n = static_cast<int>(spans.size());
  if (hint < 0) hint = 0;
  if (hint >= n || spans[static_cast<std::size_t>(hint)].StartPosition() > position) return -1;
  if (position < spans[static_cast<std::size_t>(hint)].EndPosition()) return hint;
  int i = hint;
  while (i < n && spans[static_cast<std::size_t>(i)].EndPosition() < position) ++i;
  if (i == n) {
    hint = n;
    return -1;
  }
  hint = i;
  return spans[static_cast<std::size_t>(i)].StartPosition() > position ? -1 : i;
}

// ---- counting ----
// Unit counts here are measured from the calendar origin like every other
// conversion of the axis: a tic's units include the axis's start units.

double CDeviceAxis::GetNumBreaks(double tic) const {
  // Counts the breaks wholly before the tic plus the passed fraction of the one it falls in. With
  // breaks over units 10 to 20 and 40 to 60, unit 45 gives 1 + 5/20 = 1.25. Stopping at the first
  // break not yet passed relies on the spans being in ascending order.
  const auto& spans = ts().BreakSpans();
  if (tic < 0) return static_cast<double>(spans.size());
  const CBigNumber u = TicToUnit(tic);
  double count = 0;
  for (const Timescale& b : spans) {
    if (b.EndUnits() < u) {
      count += 1;
      continue;
    }
    if (u > b.StartUnits()) {
      const double span = b.SpanUnits().ToDouble();
      if (span > 0) count += (u - b.StartUnits()).ToDouble() / span;
    }
    return count;
  }
  return count;
}

double CDeviceAxis::GetNumBreaksFromPos(double position) const {
  const auto& spans = ts().BreakSpans();
  if (position >= 4294967295.0) return static_cast<double>(spans.size());
  double count = 0;
  for (const Timescale& b : spans) {
    if (b.EndPosition() < position) {
      // Breaks that end before position 0 are passed over without being counted.
      if (b.EndPosition() >= 0) count += 1;
      continue;
    }
    if (position > b.StartPosition() && b.Length() > 0) count += (position - b.StartPosition()) / b.Length();
    return count;
  }
  return count;
}

// Sums the broken-out units before the tic, including the passed part of a break it falls in, then
// converts to tics. With 7 units per tic and a break over units 14 to 42, unit 28 gives 14 / 7 =
// 2.
double CDeviceAxis::GetNumBreakTics(double tic) const {
  const CBigNumber u = TicToUnit(tic);
  CBigNumber sum;
  for (const Timescale& b : ts().BreakSpans()) {
    if (b.EndUnits() < u) {
      sum += b.SpanUnits();
      continue;
    }
    if (b.StartUnits() < u) sum += u - b.StartUnits();
    break;
  }
  return sum.ToDouble() / static_cast<double>(m_unitsPerTicSpan);
}

long long CDeviceAxis::GetNumBreakUnitsFromPos(double position) const {
  CBigNumber sum;
  for (const Timescale& b : ts().BreakSpans()) {
    if (b.StartPosition() > position) break;
    if (b.EndPosition() < position) {
      sum += b.SpanUnits();
      continue;
    }
    // Inside a break the units are shared out evenly over its drawn length and cut to whole units:
    // 0.2 into a 28-unit break drawn 0.5 long gives 11. The length test avoids dividing by zero
    // for trimmed stretches.
    if (b.Length() > 0)
      sum += CBigNumber(CBigNumber(b.SpanUnits().ToDouble() * (position - b.StartPosition()) / b.Length()).Trunc());
  }
  return sum.Trunc();
}

bool CDeviceAxis::FindBreakSpan(std::vector<tagBIGDATETIME>& dates, const tagBIGDATETIME& date, tagBIGDATETIME& low,
                                tagBIGDATETIME& high) const {
  const double n = static_cast<double>(GetTicCount());
  // Sorts the caller's own vector in place, which the binary searches below require.
  std::sort(dates.begin(), dates.end());
  if (std::binary_search(dates.begin(), dates.end(), date)) return false;
  const auto after = std::upper_bound(dates.begin(), dates.end(), date);
  // A date before the first or after the last entry has no neighbour on one side, so there is no
  // gap to break.
  if (after == dates.begin() || after == dates.end()) return false;
  const tagBIGDATETIME lo = *(after - 1), hi = *after;
  if (!(lo < hi)) return false;
  const CBreak br(this, lo, hi);
  double s = 0, e = 0;
  br.GetRangeAsWhole(s, e);
  if (!CBreak::IsValidBreakSpan(s, e, n)) return false;
  const CBigNumber us = TicToUnit(s), ue = TicToUnit(e);
  // Refuses a gap that overlaps or even touches an existing break. On success low and high get the
  // neighbouring dates themselves, not the narrower whole-tic range tested here.
  for (const Timescale& b : ts().BreakSpans())
    if (!(us > b.EndUnits()) && !(ue < b.StartUnits())) return false;
  low = lo;
  high = hi;
  return true;
}

bool CDeviceAxis::HasStartingCompression() const {
  const auto& spans = ts().BreakSpans();
  return !spans.empty() && spans.front().StartUnits() == m_timescale.StartUnits() && spans.front().Length() <= 0;
}

// Matches the zero-length break that TrimFrom leaves at the end; a break there with a drawn length
// does not count.
bool CDeviceAxis::HasEndingCompression() const {
  const auto& spans = ts().BreakSpans();
  return !spans.empty() && spans.back().EndUnits() == m_timescale.EndUnits() && spans.back().Length() <= 0;
}

bool CDeviceAxis::GetBreakIntersection(double fromTic, double toTic, int& first, int& last) const {
  const CBigNumber from = TicToUnit(fromTic), to = TicToUnit(toTic);
  const auto& spans = ts().BreakSpans();
  first = last = -1;
  for (int i = 0; i < static_cast<int>(spans.size()); ++i) {
    const Timescale& b = spans[static_cast<std::size_t>(i)];
    if (!(b.StartUnits() < from) && !(b.StartUnits() > to)) first = i;
    if (!(b.EndUnits() < from) && !(b.EndUnits() > to)) last = i;
  }
  if (first < 0) first = last;
  if (last < 0) last = first;
  return first >= 0;
}
