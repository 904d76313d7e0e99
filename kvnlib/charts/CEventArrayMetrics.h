#pragma once
// The facts about a chart's usable events that its layout asks for again
// and again, gathered in one pass: how many there are, the earliest start
// and latest end and the events that reach them, the latest start, the
// finest date precision in use, whether any event is auto-arranged, and
// every event's start and end in chart order. An engine keeps the current
// and the previous set, so a layout can tell whether anything changed.
#include <cstdint>
#include <memory>
#include <vector>

#include "kvnlib/foundation/DateUnits.h"
#include "kvnlib/foundation/tagBIGDATETIME.h"

class cEVENT;
class DateDensityMap;
class UseableEvents;

class CEventArrayMetrics {
 public:
  explicit CEventArrayMetrics(UseableEvents* events);
  virtual ~CEventArrayMetrics() = default;

  // Recomputes everything from the usable events (chart index given by
  // the usable-event list).
  void Gather();

  // Each gathers first when nothing has been gathered yet.
  int GetCount();
  const tagBIGDATETIME& GetEarliestStart();
  const tagBIGDATETIME& GetLatestEnd();
  const tagBIGDATETIME& GetLatestStart();
  // Element 2i is usable event i's start, 2i+1 its end (its start when end
  // dates are ignored).
  const std::vector<tagBIGDATETIME>& GetDatePairs();
  const std::vector<cEVENT*>& GetEarliestStartEvents();
  const std::vector<cEVENT*>& GetLatestEndEvents();
  cEVENT* GetLatestStartEvent();
  DATETIME_UNIT_TYPES GetMaxPrecision();
  bool AnyAutoArranged();
  bool IsGathered() const { return m_gathered; }

  // Field by field (never the raw bytes of the object).
  bool Equals(const CEventArrayMetrics& other) const;
  void CopyFrom(const CEventArrayMetrics& other);

  // The range ends, every start at or after rangeStart and every end at or
  // before rangeEnd that differs from its start, sorted.
  void CollectDates(const tagBIGDATETIME& rangeStart, const tagBIGDATETIME& rangeEnd,
                    std::vector<tagBIGDATETIME>& dates);
  // The density map of the range (BuildDensityMap's), kept until the
  // dates are gathered again or another range is asked for: a layout lays
  // its axis out several times over the same range.
  const DateDensityMap& DensityMap(const tagBIGDATETIME& rangeStart, const tagBIGDATETIME& rangeEnd);
  // Lets the kept map go (a finished layout holds no copy of its dates).
  void ForgetDensityMap() { m_densityMap.reset(); }

 private:
  void EnsureGathered();

  UseableEvents* m_events;
  bool m_gathered = false;
  int m_count = 0;
  tagBIGDATETIME m_earliestStart;
  tagBIGDATETIME m_latestEnd;
  tagBIGDATETIME m_latestStart;
  bool m_anyAutoArranged = false;
  std::vector<cEVENT*> m_earliestStartEvents;
  std::vector<cEVENT*> m_latestEndEvents;
  cEVENT* m_latestStartEvent = nullptr;
  std::vector<tagBIGDATETIME> m_datePairs;
  std::int32_t m_generation = 1;
  DATETIME_UNIT_TYPES m_maxPrecision = DTU_SECONDS;
  // The last density map made from m_datePairs, for the range it was made
  // over (null when the dates changed since).
  std::shared_ptr<const DateDensityMap> m_densityMap;
};

// The gaps between the event dates of the metrics inside the range (a copy
// of the metrics' kept map).
std::unique_ptr<DateDensityMap> BuildDensityMap(CEventArrayMetrics& metrics, const tagBIGDATETIME& rangeStart,
                                                const tagBIGDATETIME& rangeEnd);
// The same map made afresh from the metrics' dates.
std::unique_ptr<DateDensityMap> MakeDensityMap(CEventArrayMetrics& metrics, const tagBIGDATETIME& rangeStart,
                                               const tagBIGDATETIME& rangeEnd);
