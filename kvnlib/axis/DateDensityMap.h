#pragma once
// The dates of a chart's events inside a range, sorted, and the gaps between
// neighbouring dates in seconds, sorted ascending. The axis reads it to
// choose its scale and to place breaks over empty stretches; the chart
// engine fills it from its events.
#include <cstdint>
#include <vector>

#include "kvnlib/foundation/tagBIGDATETIME.h"

class DateDensityMap {
 public:
  DateDensityMap() = default;
  // The range ends and the event dates that fall inside them (starts at or
  // after the range start, ends at or before the range end, as given).
  DateDensityMap(const tagBIGDATETIME& rangeStart, const tagBIGDATETIME& rangeEnd,
                 const std::vector<tagBIGDATETIME>& eventDates);
  virtual ~DateDensityMap() = default;

  const std::vector<tagBIGDATETIME>& Dates() const { return m_dates; }
  const std::vector<std::int64_t>& Gaps() const { return m_gaps; }
  const tagBIGDATETIME& RangeStart() const { return m_rangeStart; }
  const tagBIGDATETIME& RangeEnd() const { return m_rangeEnd; }
  // floor(sum / n) of the gaps without a running total; 0 without gaps.
  std::int64_t Mean() const;
  // A date's second count: day number x 86400 plus its seconds in the day.
  static std::int64_t SecondCount(const tagBIGDATETIME& d);

 private:
  std::vector<tagBIGDATETIME> m_dates;
  std::vector<std::int64_t> m_gaps;
  tagBIGDATETIME m_rangeStart, m_rangeEnd;
};
