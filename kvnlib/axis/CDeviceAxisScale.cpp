// Automatic scale choice: candidate unit sets tried finest first until one
// gives tic spans long enough for the widest label, a computed fallback when
// none fits, automatic breaks over empty stretches, and the length clamp.
#include <algorithm>
#include <cmath>

#include "kvnlib/axis/CDeviceAxis.h"

namespace {

// Indexed by unit number, where a higher number is a finer unit and 0 is no unit. Months and
// quarters are exact fractions of a 365.25-day year: 31557600 / 12 = 2629800.
constexpr std::uint64_t SECONDS_PER[9] = {0, 31557600, 7889400, 2629800, 604800, 86400, 3600, 60, 1};
// The coarser unit paired with each unit, 0 for none. Minutes and seconds pair with units 5 and 6
// here but with 6 and 7 in OnePerUnit, so the two tables are not interchangeable.
constexpr std::uint32_t SECONDARY_OF[9] = {0, 0, 1, 1, 3, 3, 5, 5, 6};

// Each pair is the units per tic span and the minor tic count. The span's seconds are multiplied
// in 64 bits, which the largest year records need; six hours give 6 * 3600 = 21600.
void AddRecords(std::vector<UNITS_PER_TIC>& list, std::uint32_t unit,
                std::initializer_list<std::pair<long long, int>> spans) {
  for (const auto& [k, minor] : spans)
    list.push_back({unit, k, SECONDARY_OF[unit], minor, SECONDS_PER[unit] * static_cast<std::uint64_t>(k)});
}

// Within a unit the spans must grow, because the searches take the first record that fits. A unit
// without a case adds nothing, and callers see an empty list.
void AddUnitRecords(std::vector<UNITS_PER_TIC>& list, int unit) {
  switch (unit) {
    case DTU_SECONDS: AddRecords(list, DTU_SECONDS, {{1, 5}, {2, 5}, {5, 4}, {10, 4}, {20, 4}, {30, 5}}); break;
    case DTU_MINUTES: AddRecords(list, DTU_MINUTES, {{1, 5}, {2, 5}, {5, 4}, {10, 4}, {20, 4}, {30, 5}}); break;
    case DTU_HOURS: AddRecords(list, DTU_HOURS, {{1, 5}, {2, 5}, {4, 3}, {6, 5}, {12, 5}}); break;
    case DTU_DAYS: AddRecords(list, DTU_DAYS, {{1, 5}, {2, 5}, {5, 4}}); break;
    case DTU_WEEKS: AddRecords(list, DTU_WEEKS, {{1, 5}, {2, 4}, {4, 4}}); break;
    case DTU_MONTHS: AddRecords(list, DTU_MONTHS, {{1, 5}, {2, 5}, {3, 5}, {6, 4}}); break;
    case DTU_QUARTERS: AddRecords(list, DTU_QUARTERS, {{1, 3}}); break;
    case DTU_YEARS: {
      AddRecords(list, DTU_YEARS, {{1, 5}, {2, 5}, {4, 3}, {5, 4}, {10, 4}, {20, 4}, {25, 4}, {40, 3}, {50, 4}});
      // The LL suffix and the long long variable are needed: the last span, five billion years,
      // does not fit in 32 bits.
      for (long long k : {100LL, 200LL, 250LL, 500LL, 1000LL, 2000LL, 4000LL, 5000LL, 10000LL, 20000LL, 50000LL,
                          100000LL, 200000LL, 500000LL, 1000000LL, 2000000LL, 5000000LL, 10000000LL, 20000000LL,
                          50000000LL, 100000000LL, 200000000LL, 500000000LL, 1000000000LL, 2000000000LL,
                          5000000000LL})
        AddRecords(list, DTU_YEARS, {{k, 4}});
      break;
    }
    default: break;
  }
}

// Lengths from callers: finite, not negative, and within what a page can hold.
double SaneLength(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1e4) : 0.0; }

}  // namespace

// Built once on first use and shared by every axis, so the returned reference stays valid. Weeks
// and quarters are left out; they are tried only when asked for by name.
const std::vector<UNITS_PER_TIC>& CDeviceAxis::MainCandidates() {
  static const std::vector<UNITS_PER_TIC> list = [] {
    std::vector<UNITS_PER_TIC> l;
    // The searches rely on this order, finest to coarsest: they skip records that are too fine at
    // the front and stop at the first that is too coarse.
    for (int u : {DTU_SECONDS, DTU_MINUTES, DTU_HOURS, DTU_DAYS, DTU_MONTHS, DTU_YEARS}) AddUnitRecords(l, u);
    return l;
  }();
  return list;
}

std::vector<UNITS_PER_TIC> CDeviceAxis::SingleUnitCandidates(DATETIME_UNIT_TYPES unit) {
  std::vector<UNITS_PER_TIC> l;
  AddUnitRecords(l, unit);
  return l;
}

// A unit outside 0 to 8 gets row 0, whose zero seconds make TestUnitSet report a ratio of 0
// instead of dividing by it.
const UNITS_PER_TIC& CDeviceAxis::OnePerUnit(int unit) {
  static const UNITS_PER_TIC table[9] = {{0, 1, 0, 5, 0},       {1, 1, 0, 5, 31557600}, {2, 1, 1, 3, 7889400},
                                         {3, 1, 1, 5, 2629800}, {4, 1, 3, 5, 604800},   {5, 1, 3, 5, 86400},
                                         {6, 1, 5, 5, 3600},    {7, 1, 6, 5, 60},       {8, 1, 7, 5, 1}};
  return table[(unit >= 0 && unit < 9) ? unit : 0];
}

// Returns 0 for no target, which sends BuildOptimized to the plain search. Otherwise it is the
// mean gap, or in sparse mode about the average of the first gap of at least 2 and the one after
// it.
unsigned long long CDeviceAxis::DensityTarget(const DateDensityMap* map, bool sparse) {
  if (!map || map->Gaps().size() < 3) return 0;
  if (!sparse) return static_cast<unsigned long long>(std::max<std::int64_t>(0, map->Mean()));
  const auto& gaps = map->Gaps();
  auto it = std::find_if(gaps.begin(), gaps.end(), [](std::int64_t g) { return g >= 2; });
  if (it == gaps.end() || it + 1 == gaps.end()) return 0;
  // Each half is taken before adding so the sum cannot overflow. Odd gaps lose their remainder: 5
  // and 9 give 2 + 4 = 6.
  return static_cast<unsigned long long>(*it / 2 + *(it + 1) / 2);
}

// Judges the scale now set on the axis, so SetUnits must have run for this candidate. minSpan is
// written only once the count and length checks have passed; callers that read it must preset it.
bool CDeviceAxis::IsGoodTicSpec(const tagBIGDATETIME& end, long long, double* minSpan) const {
  double t = DateToTic(end);
  // A partial last span counts as a further one, but only when it is at least 0.001 long on the
  // axis, so rounding noise just past a whole tic adds nothing.
  if (GetPosFromTic(t) - GetPosFromTic(std::floor(t)) >= 0.001) t += 1;
  // t already counts tic spans: the bound holds for every units per span.
  if (t < 1 || t > MAX_CANDIDATE_SPANS || GetTicSpanLength() < 0.01) return false;
  const double m = GetMinTicSpanLength(!m_automatic);
  if (minSpan) *minSpan = m;
  // A span exactly as long as the minimum passes on a vertical axis and fails on a horizontal one.
  return IsVertical() ? GetPosFromTic(1) >= GetPosFromTic(0) + m : GetPosFromTic(1) > GetPosFromTic(0) + m;
}

// Applies the candidate to the axis in order to measure it and does not undo this on failure, so
// after a search the axis holds the last set tried.
bool CDeviceAxis::TestUnitSet(const UNITS_PER_TIC& set, const tagBIGDATETIME& start, const tagBIGDATETIME& end,
                              double& ratio, double& spanLength, double& minSpan) {
  ratio = 0;
  const auto unit = static_cast<DATETIME_UNIT_TYPES>(set.unit);
  const long long k = set.unitsPerTicSpan;
  // The range grows outwards to whole multiples of k: with k = 6, hours 7 to 17 become 6 to 18,
  // which is two spans.
  const tagBIGDATETIME s(unit, RoundDown(start.ToUnits(unit), k));
  const tagBIGDATETIME e(unit, RoundUp(end.ToUnits(unit), k));
  SetUnits(unit, static_cast<DATETIME_UNIT_TYPES>(set.secondaryUnit), s, e, k, set.minorTicCount);
  spanLength = GetTicSpanLength();
  minSpan = 0;
  if (!IsGoodTicSpec(e, k, &minSpan) || spanLength < minSpan) return false;
  ratio = set.spanSeconds ? spanLength / static_cast<double>(set.spanSeconds) : 0;
  return true;
}

// Takes the first record that fits, between finest and coarsest. At least one record is tested
// whenever the list is not empty, so the axis gets units even when the result is false.
bool CDeviceAxis::ApproximateDateScale(const std::vector<UNITS_PER_TIC>& list, const tagBIGDATETIME& start,
                                       const tagBIGDATETIME& end, DATETIME_UNIT_TYPES finest,
                                       DATETIME_UNIT_TYPES coarsest) {
  if (list.empty()) return false;
  const std::size_t last = list.size();
  const auto fin = static_cast<std::uint32_t>(finest), coa = static_cast<std::uint32_t>(coarsest);
  std::size_t p = 0;
  while (p != last && list[p].unit > fin) ++p;
  // The list may hold nothing between the two limits. With both set to weeks, the main list stops
  // at one month, already too coarse; stepping back tries five days, and the loop then ends after
  // that one test.
  if (p != last && list[p].unit < coa && p > 0) --p;
  // Every record is finer than asked for, so the search starts from the front.
  if (p == last) p = 0;
  bool passed = false;
  do {
    double ratio = 0, span = 0, minSpan = 0;
    passed = TestUnitSet(list[p], start, end, ratio, span, minSpan);
    ++p;
  } while (p != last && !passed && !(list[p].unit < coa));
  return passed;
}

bool CDeviceAxis::ApproximateDateScale(const tagBIGDATETIME& start, const tagBIGDATETIME& end,
                                       DATETIME_UNIT_TYPES finest, DATETIME_UNIT_TYPES coarsest) {
  if (ApproximateDateScale(MainCandidates(), start, end, finest, coarsest)) return true;
  // Runs after the failed search, so it starts from the primary and secondary units that search
  // left on the axis.
  return ApproximateDateScale_Dumb(start, end, m_primary, m_secondary);
}

bool CDeviceAxis::ApproximateDateScale2(const tagBIGDATETIME& start, const tagBIGDATETIME& end, unsigned long long,
                                        DATETIME_UNIT_TYPES finest, DATETIME_UNIT_TYPES coarsest) {
  // A single fixed unit has no computed fallback: if none of its multiples fits, the result is
  // false and the axis keeps the last one tried.
  if (finest == coarsest && finest != DTU_NONE)
    return ApproximateDateScale(SingleUnitCandidates(finest), start, end, finest, coarsest);
  if (ApproximateDateScale(MainCandidates(), start, end, finest, coarsest)) return true;
  return ApproximateDateScale_Dumb(start, end, m_primary, m_secondary);
}

// Tests exactly one record, one unit per tic span. On false the units are still set, and
// BuildOptimized then makes the axis long enough for them.
bool CDeviceAxis::ApproximateDateScale3(const tagBIGDATETIME& start, const tagBIGDATETIME& end,
                                        DATETIME_UNIT_TYPES unit) {
  const std::vector<UNITS_PER_TIC> one{OnePerUnit(unit)};
  if (!IsDateUnit(unit)) return false;
  return ApproximateDateScale(one, start, end, unit, unit);
}

// Computes the units per span from the room available instead of a list. Each way out returns
// true, and the last scale set may not have passed IsGoodTicSpec.
bool CDeviceAxis::ApproximateDateScale_Dumb(const tagBIGDATETIME& startIn, const tagBIGDATETIME& endIn,
                                            DATETIME_UNIT_TYPES unit, DATETIME_UNIT_TYPES secondaryUnit) {
  if (!IsDateUnit(unit)) unit = DTU_YEARS;
  tagBIGDATETIME start = startIn, end = endIn;
  if (end < start) std::swap(start, end);
  // The minor tic count. Spans are rounded to multiples of b + 1, so b tics inside a span cut it
  // into whole units: 30 months become 36, cut by 11 tics into steps of three.
  long long b = 5;
  switch (unit) {
    case DTU_QUARTERS: b = 3; break;
    case DTU_MONTHS: b = 11; break;
    case DTU_WEEKS: b = 4; break;
    case DTU_DAYS: b = 2; break;
    default: break;
  }
  end = end.GetLatest();
  // At least 1, so an empty range still gives a positive span.
  const double d = std::max(1.0, std::ceil((end.ToUnits(unit) - start.ToUnits(unit)).ToDouble()));
  const bool compact = !m_automatic;
  auto spansThatFit = [&](double w) {
    const double n = std::floor(GetLength() / std::max(w, 0.01));
    // More spans than a candidate may hold never pass the tic test.
    return std::clamp(n, 1.0, MAX_CANDIDATE_SPANS);
  };
  // For 100 years in 13 spans, 100 / 13 rounds up to 8 and then to the next multiple of 6, giving
  // 12. The cap keeps the conversion to long long in range and the value exact as a double.
  auto spanUnits = [&](double n) {
    const double raw = std::ceil(d / n), step = static_cast<double>(b + 1);
    return static_cast<long long>(std::min(std::ceil(raw / step) * step, 9.0e15));
  };
  double n = spansThatFit(GetMinTicSpanLength(compact));
  long long k = spanUnits(n);
  for (;;) {
    const tagBIGDATETIME s(unit, RoundDown(start.ToUnits(unit), k));
    const tagBIGDATETIME e(unit, RoundUp(end.ToUnits(unit), k));
    SetUnits(unit, secondaryUnit, s, e, k, static_cast<int>(b));
    // Gives up testing once a single span is left or one span covers the whole range, since
    // coarser units could not help.
    if (n <= 1 || static_cast<double>(k) >= d || IsGoodTicSpec(e, k, nullptr)) return true;
    // The label width is measured again for the new units, but n drops by at least one each round,
    // so the loop must end.
    n = std::min(n - 1, spansThatFit(GetMinTicSpanLength(compact)));
    k = spanUnits(n);
  }
}

// Predicts for each candidate the breaks AutoBreak would make, without adding any, and judges the
// labels on the length left over. minSpan is written only on success; on failure the axis is left
// on a rejected candidate.
bool CDeviceAxis::ApproximateBrokenScale(const tagBIGDATETIME& start, const tagBIGDATETIME& end,
                                         const DateDensityMap& map, DATETIME_UNIT_TYPES finest,
                                         DATETIME_UNIT_TYPES coarsest, double& minSpan) {
  const auto& dates = map.Dates();
  if (dates.size() < 2 || IsVertical()) return false;
  const std::vector<UNITS_PER_TIC> single =
      finest == coarsest && finest != DTU_NONE ? SingleUnitCandidates(finest) : std::vector<UNITS_PER_TIC>{};
  // Binds to the shared list or to the local one without copying, so single has to stay alive
  // through the loop.
  const std::vector<UNITS_PER_TIC>& list = single.empty() ? MainCandidates() : single;
  const auto fin = static_cast<std::uint32_t>(finest), coa = static_cast<std::uint32_t>(coarsest);
  const double length = GetLength(), fixed = ts().FixedLength();
  // More kept spans than this can never pass, whatever the labels need.
  const double limit = std::min(MAX_CANDIDATE_SPANS, length / 0.01);
  for (const UNITS_PER_TIC& set : list) {
    if (set.unit > fin) continue;
    if (set.unit < coa) break;
    const auto unit = static_cast<DATETIME_UNIT_TYPES>(set.unit);
    const long long k = set.unitsPerTicSpan;
    const tagBIGDATETIME s(unit, RoundDown(start.ToUnits(unit), k));
    const tagBIGDATETIME e(unit, RoundUp(end.ToUnits(unit), k));
    SetUnits(unit, static_cast<DATETIME_UNIT_TYPES>(set.secondaryUnit), s, e, k, set.minorTicCount);
    const double n = static_cast<double>(GetTicCount());
    if (n < 1) continue;
    // The gaps AutoBreak would cut, walked in order: the spans they remove,
    // and the longest stretch they leave (its first and last tic).
    double removed = 0, stretchFrom = 0, longestFrom = 0, longestTo = 0;
    int breaks = 0;
    bool tooMany = false;
    double previous = DateToTic(dates[0]);
    for (std::size_t i = 1; i < dates.size(); ++i) {
      const double next = DateToTic(dates[i]);
      // A break keeps half a span clear of the whole tics around its dates. Dates at tics 2.3 and
      // 9.8 give 3.5 to 8.5, removing five spans.
      const double lo = std::ceil(previous) + 0.5, hi = std::floor(next) - 0.5;
      previous = next;
      // Must stay in step with the test in AutoBreak; otherwise the scale is chosen for breaks
      // that are not the ones made.
      if (hi - lo >= 3 && CBreak::IsValidBreakSpan(lo, hi, n)) {
        ++breaks;
        removed += hi - lo;
        // Both assignments belong to the if. The stretch ends where this break begins, and the
        // next one starts at its far side.
        if (lo - stretchFrom > longestTo - longestFrom) longestFrom = stretchFrom, longestTo = lo;
        stretchFrom = hi;
      }
      // The spans kept up to here only grow: a fine unit over many dates
      // is given up after a few of them.
      if (next - removed > limit) {
        tooMany = true;
        break;
      }
    }
    if (tooMany) continue;
    // Without a break the plain choice holds from here on.
    if (breaks == 0) return false;
    // A scale that cuts most gaps between the dates shows every date on its
    // own and nothing of the time between them: a coarser one is wanted.
    if (2 * static_cast<std::size_t>(breaks) > dates.size() - 1) continue;
    // The loop closes a stretch only at a break, so the one running to the end of the axis is
    // compared here.
    if (n - stretchFrom > longestTo - longestFrom) longestFrom = stretchFrom, longestTo = n;
    const double kept = n - removed;
    // The breaks take their fixed length first and the kept spans share the rest: 100 spans less
    // 60 removed, on length 10 with two breaks of 0.2, give 9.6 / 40 = 0.24.
    const double span = (length - breaks * fixed) / kept;
    // Written as a negation so that a span that is not a number is refused too.
    if (kept > limit || !(span >= 0.01)) continue;
    // The stretch's tics, whole: from the tic before its start to the tic
    // after its end.
    const double m = MinTicSpanForLabels(std::floor(longestFrom), std::ceil(longestTo), !m_automatic);
    // A label may take up to BROKEN_LABEL_STEP spans here, so the minimum handed back is for one
    // span, and BuildOptimized uses it in place of the usual one.
    if (span * BROKEN_LABEL_STEP < m) continue;
    minSpan = m / BROKEN_LABEL_STEP;
    return true;
  }
  return false;
}

// The order matters: old breaks come off, the scale is chosen on the unbroken length, breaks go
// back on in that scale's tics, and only then is the length clamped.
bool CDeviceAxis::BuildOptimized(const tagBIGDATETIME& startIn, const tagBIGDATETIME& endIn,
                                 const DateDensityMap* map, double minLength, double maxLength, bool bounded,
                                 bool autoBreak, DATETIME_UNIT_TYPES coarsest, DATETIME_UNIT_TYPES finest,
                                 bool unitPerTic, bool forcePlainSearch) {
  if (finest == DTU_NONE || !IsDateUnit(finest)) return false;
  if (!IsDateUnit(coarsest)) coarsest = DTU_YEARS;
  minLength = SaneLength(minLength);
  maxLength = SaneLength(maxLength);
  tagBIGDATETIME start = startIn, end = endIn;
  if (end < start) std::swap(start, end);
  // A range of a single moment is widened by one finest unit so that there is something to scale.
  if (start == end) end.AddUnits(CBigNumber(1), finest);

  std::vector<CBreak> saved;
  // The breaks and their lengths have to be read before RemoveAllBreakSpans discards them.
  const double covered = GetBreaks(&saved);
  const unsigned long long target = DensityTarget(map, m_sparse);
  const double drawn = ts().TotalBreakLength();
  m_timescale.RemoveAllBreakSpans();
  // The length the axis would have without its breaks: if they hide 6 and are drawn as 0.4, a
  // maximum of 10 becomes 15.6.
  SetLength(SaneLength(covered + maxLength - drawn));

  // A horizontal axis that breaks by the events' dates is scaled as its
  // breaks leave it, on the length asked for: measured over the whole range,
  // a range of billions of years gets billion-year tics, no gap is three
  // of them long, and every recent event shares one tic. Flag charts
  // (sparse mode) keep the page's plain scale, so that only stretches long
  // against the whole range become breaks.
  double brokenMinSpan = 0;
  bool broken = false;
  if (map && autoBreak && !m_sparse && !IsVertical() && (bounded || !unitPerTic)) {
    const double plainLength = GetLength();
    SetLength(maxLength);
    broken = ApproximateBrokenScale(start, end, *map, finest, coarsest, brokenMinSpan);
    if (!broken) SetLength(plainLength);
  }

  bool result = true;
  if (broken) {
    // The units of the broken choice are set.
  } else if (!bounded && unitPerTic) result = ApproximateDateScale3(start, end, finest);
  else if (target != 0 && !forcePlainSearch) result = ApproximateDateScale2(start, end, target, finest, coarsest);
  else result = ApproximateDateScale(start, end, finest, coarsest);

  if (map && autoBreak) AutoBreak(*map, false);
  else SetBreaks(saved, map);

  const double span = GetTicSpanLength();
  const double breaks = ts().TotalBreakLength();
  const double spans = span > 0 ? ts().EffectiveLength() / span : GetNumVisibleTics();
  const double r = broken ? brokenMinSpan : GetMinTicSpanLength(!m_automatic);
  // With a minimum span of 0.5, 20 spans and breaks of 0.4, the length may lie between 10.4 and
  // 1.25 * 10 + 0.4 = 12.9.
  const double lower = std::max(minLength, r * spans + breaks);
  double upper = std::max(minLength, 1.25 * r * spans + breaks);
  // One unit per tic without bounds may exceed maxLength. The lower limit is tested first, so an
  // axis too short for its labels is lengthened even past maxLength.
  if (bounded || !unitPerTic) upper = std::min(upper, maxLength);
  if (lower > GetLength()) SetLength(SaneLength(lower));
  else if (GetLength() > upper) SetLength(SaneLength(upper));
  return result;
}

// Replaces all breaks with ones over the long gaps between neighbouring dates and returns how many
// gaps qualified. BuildOptimized passes false for adjustLength because it clamps the length
// itself.
int CDeviceAxis::AutoBreak(const DateDensityMap& map, bool adjustLength) {
  const double covered = GetBreaks(nullptr);
  // Existing breaks are undone first and their hidden length restored, so gaps are measured on an
  // unbroken axis.
  if (covered != 0) {
    const double drawn = ts().TotalBreakLength();
    m_timescale.RemoveAllBreakSpans();
    SetLength(GetLength() + covered - drawn);
  }
  const auto& dates = map.Dates();
  const double span = GetTicSpanLength();
  const double n = static_cast<double>(GetTicCount());
  // Gaps are gathered as dates before any break is added, so each is measured on the same unbroken
  // scale.
  std::vector<std::pair<tagBIGDATETIME, tagBIGDATETIME>> found;
  double removed = 0;
  for (std::size_t i = 1; i < dates.size(); ++i) {
    const CBreak br(this, dates[i - 1], dates[i]);
    double lo = 0, hi = 0;
    br.GetRangeAsWhole(lo, hi);
    if (hi - lo >= 3 && CBreak::IsValidBreakSpan(lo, hi, n)) {
      found.emplace_back(TicToDate(lo), TicToDate(hi));
      removed += (hi - lo) * span;
    }
  }
  double added = 0;
  for (const auto& [from, to] : found) added += AddBreak(&from, &to, false);
  // Five spans of 0.3 cut out and a break of 0.2 put in shorten the axis by 1.3.
  if (adjustLength) SetLength(GetLength() - removed + added);
  ts().PlaceBreakSpans();
  RecomputeTics();
  return static_cast<int>(found.size());
}
