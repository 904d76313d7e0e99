/*
 * Sorts the range ends and the events between them, then derives the gaps in seconds between
 * neighbouring dates, and their mean.
 */
#include "kvnlib/axis/DateDensityMap.h"

#include <algorithm>

DateDensityMap::DateDensityMap(const tagBIGDATETIME& rangeStart, const tagBIGDATETIME& rangeEnd,
                               const std::vector<tagBIGDATETIME>& eventDates)
    : m_rangeStart(rangeStart), m_rangeEnd(rangeEnd) {
  m_dates.reserve(eventDates.size() + 2);
  m_dates.push_back(rangeStart);
  m_dates.push_back(rangeEnd);
  // Both bounds are inclusive, so an event lying on a range end adds a gap of 0.
  for (const tagBIGDATETIME& d : eventDates)
    if (d >= rangeStart && d <= rangeEnd) m_dates.push_back(d);
  std::sort(m_dates.begin(), m_dates.end());
  if (m_dates.size() < 2) return;
  m_gaps.reserve(m_dates.size() - 1);
  for (std::size_t i = 1; i < m_dates.size(); ++i)
    m_gaps.push_back(SecondCount(m_dates[i]) - SecondCount(m_dates[i - 1]));
  std::sort(m_gaps.begin(), m_gaps.end());
}

std::int64_t DateDensityMap::SecondCount(const tagBIGDATETIME& d) {
  const std::int64_t day = d.date.GetDayNumber();
  constexpr std::int64_t lim = INT64_MAX / 86400 - 1;
  // Stopping one day below the largest quotient leaves room to add the seconds of the day.
  const std::int64_t clamped = std::clamp<std::int64_t>(day, -lim, lim);
  return clamped * 86400 + d.time.GetTotalSeconds();
}

std::int64_t DateDensityMap::Mean() const {
  const auto n = static_cast<std::int64_t>(m_gaps.size());
  if (n == 0) return 0;
  // Gaps 5, 5, 7: quotients 1, 1, 2 make 4 and remainders 2, 2, 1 carry one more, giving 5, the
  // floor of 17 / 3.
  std::int64_t sum = 0, carry = 0;
  for (std::int64_t g : m_gaps) {
    // Floored division keeps every remainder in 0..n-1.
    std::int64_t q = g / n, r = g % n;
    if (r < 0) r += n, --q;
    carry += r;
    sum += q;
    if (carry >= n) ++sum, carry -= n;
  }
  return sum;
}
