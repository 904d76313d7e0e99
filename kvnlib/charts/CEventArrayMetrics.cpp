/*
 * Walks an event list once and keeps what a time axis needs from it: the extreme dates, the events
 * that hold them, the finest precision and every event's start and end. The walk is put off until
 * the first getter needs it, and its results then stay until Gather runs again or CopyFrom
 * replaces them, so a change to the list does not show by itself. The collected dates feed a
 * density map, which is cached for the last range asked for.
 */
#include "kvnlib/charts/CEventArrayMetrics.h"

#include <algorithm>

#include "kvnlib/axis/DateDensityMap.h"
#include "kvnlib/model/CGBaseEvent.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/model/UseableEvents.h"
#include "kvnlib/model/cEVENT.h"

CEventArrayMetrics::CEventArrayMetrics(UseableEvents* events) : m_events(events) {}

// With no event list nothing is gathered, and the getters return the members as they stand.
void CEventArrayMetrics::EnsureGathered() {
  if (!m_gathered && m_events != nullptr) Gather();
}

// Starts from scratch on each call, so it also serves to refresh the results after the list has
// changed. The cached density map goes too, as it was built from the old dates.
void CEventArrayMetrics::Gather() {
  const int n = m_events ? m_events->Length() : 0;
  m_count = n;
  m_datePairs.clear();
  m_densityMap.reset();
  m_generation = 1;
  m_maxPrecision = DTU_YEARS;
  m_earliestStartEvents.clear();
  m_latestEndEvents.clear();
  m_latestStartEvent = nullptr;
  m_anyAutoArranged = false;
  m_earliestStart = m_latestEnd = m_latestStart = tagBIGDATETIME();
  if (n == 0) {
    // An empty list counts as gathered, so later getters do not come back here.
    m_gathered = true;
    return;
  }
  const bool ignoreEnds = m_events->ignore_end_dates();
  const int chart = m_events->chart_index();
  m_datePairs.reserve(2 * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    cEVENT* ev = (*m_events)[i];
    const tagBIGDATETIME& s = ev->start_date();
    // With ends ignored an event is a point: its start fills both halves of its pair and also
    // competes for the latest end.
    const tagBIGDATETIME& e = ignoreEnds ? ev->start_date() : ev->end_date();
    const DATETIME_UNIT_TYPES precision = ev->GetMaxUserPrecision(ignoreEnds);
    if (const CGraphicEvs* set = ev->GetGraphicEventSet(chart))
      if (const CGBaseEvent* gev = set->Gev()) m_anyAutoArranged = m_anyAutoArranged || gev->CanAutoArrange();
    // The first event seeds the extremes, because the default dates set above are no real dates to
    // compare with.
    if (i == 0) {
      m_earliestStartEvents.push_back(ev);
      m_latestEndEvents.push_back(ev);
      m_earliestStart = m_latestStart = s;
      m_latestEnd = e;
      m_latestStartEvent = ev;
      m_maxPrecision = precision;
    } else {
      m_maxPrecision = std::max(m_maxPrecision, precision);
      // A new minimum restarts the list and a tie joins it: starts 5, 3, 3 leave the second and
      // third events. The latest ends below work the same way.
      if (s < m_earliestStart) {
        m_earliestStart = s;
        m_earliestStartEvents.assign(1, ev);
      } else if (s == m_earliestStart) {
        m_earliestStartEvents.push_back(ev);
      }
      if (e > m_latestEnd) {
        m_latestEnd = e;
        m_latestEndEvents.assign(1, ev);
      } else if (e == m_latestEnd) {
        m_latestEndEvents.push_back(ev);
      }
      // Only one event is kept here, and >= lets the last of equals win: starts 3, 7, 7 give the
      // third event.
      if (s >= m_latestStart) {
        m_latestStart = s;
        m_latestStartEvent = ev;
      }
    }
    // Event i owns entries 2i and 2i + 1; CollectDates relies on this layout.
    m_datePairs.push_back(s);
    m_datePairs.push_back(e);
  }
  m_gathered = true;
}

int CEventArrayMetrics::GetCount() {
  EnsureGathered();
  return m_count;
}
const tagBIGDATETIME& CEventArrayMetrics::GetEarliestStart() {
  EnsureGathered();
  return m_earliestStart;
}
const tagBIGDATETIME& CEventArrayMetrics::GetLatestEnd() {
  EnsureGathered();
  return m_latestEnd;
}
const tagBIGDATETIME& CEventArrayMetrics::GetLatestStart() {
  EnsureGathered();
  return m_latestStart;
}
const std::vector<tagBIGDATETIME>& CEventArrayMetrics::GetDatePairs() {
  EnsureGathered();
  return m_datePairs;
}
const std::vector<cEVENT*>& CEventArrayMetrics::GetEarliestStartEvents() {
  EnsureGathered();
  return m_earliestStartEvents;
}
const std::vector<cEVENT*>& CEventArrayMetrics::GetLatestEndEvents() {
  EnsureGathered();
  return m_latestEndEvents;
}
cEVENT* CEventArrayMetrics::GetLatestStartEvent() {
  EnsureGathered();
  return m_latestStartEvent;
}
DATETIME_UNIT_TYPES CEventArrayMetrics::GetMaxPrecision() {
  EnsureGathered();
  return m_maxPrecision;
}
bool CEventArrayMetrics::AnyAutoArranged() {
  EnsureGathered();
  return m_anyAutoArranged;
}

// Events are compared as pointers, not by content. Nothing is gathered first, so a gathered object
// differs from one that is not.
bool CEventArrayMetrics::Equals(const CEventArrayMetrics& o) const {
  // Field by field: the dates' padding bytes carry nothing.
  return m_gathered == o.m_gathered && m_count == o.m_count && m_earliestStart == o.m_earliestStart &&
         m_latestEnd == o.m_latestEnd && m_latestStart == o.m_latestStart &&
         m_earliestStartEvents == o.m_earliestStartEvents && m_latestEndEvents == o.m_latestEndEvents &&
         m_latestStartEvent == o.m_latestStartEvent && m_generation == o.m_generation &&
         m_maxPrecision == o.m_maxPrecision && m_datePairs == o.m_datePairs;
}

void CEventArrayMetrics::CopyFrom(const CEventArrayMetrics& o) {
  if (&o == this) return;
  m_events = o.m_events;
  m_gathered = o.m_gathered;
  m_count = o.m_count;
  m_earliestStart = o.m_earliestStart;
  m_latestEnd = o.m_latestEnd;
  m_latestStart = o.m_latestStart;
  m_anyAutoArranged = o.m_anyAutoArranged;
  m_earliestStartEvents = o.m_earliestStartEvents;
  m_latestEndEvents = o.m_latestEndEvents;
  m_latestStartEvent = o.m_latestStartEvent;
  m_datePairs = o.m_datePairs;
  // The map is not copied; the next DensityMap call builds it anew from the copied dates.
  m_densityMap.reset();
  m_generation = o.m_generation;
  m_maxPrecision = o.m_maxPrecision;
}

// Returns both range ends plus the event dates, sorted and with duplicates kept. For the range 10
// to 20, events 5–15, 12–12 and 15–25 give 10, 12, 15, 15, 20.
void CEventArrayMetrics::CollectDates(const tagBIGDATETIME& rangeStart, const tagBIGDATETIME& rangeEnd,
                                      std::vector<tagBIGDATETIME>& dates) {
  EnsureGathered();
  dates.clear();
  dates.reserve(m_datePairs.size() + 2);
  dates.push_back(rangeStart);
  dates.push_back(rangeEnd);
  for (std::size_t i = 0; i + 1 < m_datePairs.size(); i += 2) {
    const tagBIGDATETIME& s = m_datePairs[i];
    const tagBIGDATETIME& e = m_datePairs[i + 1];
    if (s >= rangeStart) dates.push_back(s);
    // A point event is counted once, through its start.
    if (e <= rangeEnd && !(e == s)) dates.push_back(e);
  }
  std::sort(dates.begin(), dates.end());
}

namespace {

// The same range to the last bit: the comparison operators leave out the
// milliseconds, the day carry and the flags, which the map keeps.
bool MetricsSameRangeEnd(const tagBIGDATETIME& a, const tagBIGDATETIME& b) {
  return a.date == b.date && a.time.bits == b.time.bits && a.time.dayCarry == b.time.dayCarry;
}

}  // namespace

// The reference lasts only until a call with another range, a new Gather or a CopyFrom replaces
// the map.
const DateDensityMap& CEventArrayMetrics::DensityMap(const tagBIGDATETIME& rangeStart,
                                                     const tagBIGDATETIME& rangeEnd) {
  EnsureGathered();
  if (!m_densityMap || !MetricsSameRangeEnd(m_densityMap->RangeStart(), rangeStart) ||
      !MetricsSameRangeEnd(m_densityMap->RangeEnd(), rangeEnd))
    m_densityMap = MakeDensityMap(*this, rangeStart, rangeEnd);
  return *m_densityMap;
}

// Gives the caller its own copy, which outlives the cache; the call also leaves the cache set to
// this range.
std::unique_ptr<DateDensityMap> BuildDensityMap(CEventArrayMetrics& metrics, const tagBIGDATETIME& rangeStart,
                                                const tagBIGDATETIME& rangeEnd) {
  return std::make_unique<DateDensityMap>(metrics.DensityMap(rangeStart, rangeEnd));
}

std::unique_ptr<DateDensityMap> MakeDensityMap(CEventArrayMetrics& metrics, const tagBIGDATETIME& rangeStart,
                                               const tagBIGDATETIME& rangeEnd) {
  std::vector<tagBIGDATETIME> dates;
  metrics.CollectDates(rangeStart, rangeEnd, dates);
  // The map adds the range ends itself and keeps the dates inside the range.
  std::vector<tagBIGDATETIME> inner(dates.begin(), dates.end());
  // Removes one match only, so an event date that falls on a range end still counts: 10, 10, 15,
  // 20 becomes 10, 15.
  auto drop = [&](const tagBIGDATETIME& d) {
    auto it = std::find(inner.begin(), inner.end(), d);
    if (it != inner.end()) inner.erase(it);
  };
  drop(rangeStart);
  drop(rangeEnd);
  return std::make_unique<DateDensityMap>(rangeStart, rangeEnd, inner);
}
