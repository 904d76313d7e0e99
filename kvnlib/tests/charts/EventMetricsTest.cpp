// The facts a layout gathers about the usable events, and the gaps between
// their dates that the axis reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ChartFixture.h"
#include "kvnlib/axis/DateDensityMap.h"
#include "kvnlib/charts/CEventArrayMetrics.h"

namespace {

class EventMetrics : public ChartTest {
 protected:
  UseableEvents& Bros() {
    Bar().ResetBrosList();
    return Bar().GetUseableEvents();
  }
};

TEST_F(EventMetrics, NoEventsGatherNothing) {
  CEventArrayMetrics m(&Bros());
  m.Gather();
  EXPECT_EQ(m.GetCount(), 0);
  EXPECT_EQ(m.GetEarliestStart(), tagBIGDATETIME());
  EXPECT_EQ(m.GetLatestEnd(), tagBIGDATETIME());
  EXPECT_TRUE(m.GetDatePairs().empty());
  EXPECT_TRUE(m.GetEarliestStartEvents().empty());
  EXPECT_TRUE(m.GetLatestEndEvents().empty());
  EXPECT_EQ(m.GetLatestStartEvent(), nullptr);
}

TEST_F(EventMetrics, ExtremesTheirEventsAndDatePairsInChartOrder) {
  cEVENT& a = Add("A", Date(1900, 1, 1), Date(1905, 1, 1));
  cEVENT& b = Add("B", Date(1900, 1, 1), Date(1950, 6, 1));
  cEVENT& c = Add("C", Date(1900, 1, 1));
  cEVENT& d = Add("D", Date(1940, 3, 4), Date(1950, 6, 1));
  CEventArrayMetrics m(&Bros());
  EXPECT_EQ(m.GetCount(), 4);  // gathers on first request
  EXPECT_EQ(m.GetEarliestStart(), a.start_date());
  EXPECT_EQ(m.GetLatestEnd(), b.end_date());
  EXPECT_EQ(m.GetEarliestStartEvents().size(), 3u);
  EXPECT_EQ(m.GetLatestEndEvents(), (std::vector<cEVENT*>{&b, &d}));
  EXPECT_EQ(m.GetLatestStartEvent(), &d);
  EXPECT_EQ(m.GetMaxPrecision(), DTU_DAYS);
  ASSERT_EQ(m.GetDatePairs().size(), 8u);
  (void)c;
  for (int i = 0; i < 4; ++i) {
    cEVENT* ev = Bar().GetUseableEvents()[i];
    EXPECT_EQ(m.GetDatePairs()[2 * i], ev->start_date());
    EXPECT_EQ(m.GetDatePairs()[2 * i + 1], ev->end_date());
  }
}

TEST_F(EventMetrics, EqualUntilAnEndDateMovesComparedFieldByField) {
  Add("A", Date(1900, 1, 1), Date(1905, 1, 1));
  cEVENT& b = Add("B", Date(1910), Date(1920));
  CEventArrayMetrics first(&Bros()), second(&Bros());
  first.Gather();
  second.Gather();
  EXPECT_TRUE(first.Equals(second));
  CEventArrayMetrics copy(nullptr);
  copy.CopyFrom(first);
  EXPECT_TRUE(copy.Equals(first));
  b.set_end_date(Date(1921), true);
  CEventArrayMetrics third(&Bros());
  third.Gather();
  EXPECT_FALSE(third.Equals(first));
}

TEST_F(EventMetrics, DensityMapGapsAndMean) {
  const tagBIGDATETIME s(BIGDATE(2000, 1, 1)), e(BIGDATE(2000, 1, 11));
  {
    // No event dates inside: one gap, the range's length in seconds.
    CEventArrayMetrics m(&Bros());
    auto map = BuildDensityMap(m, s, e);
    EXPECT_EQ(map->Gaps(), (std::vector<std::int64_t>{10 * 86400}));
  }
  cEVENT& a = Add("A", Date(2000, 1, 2), Date(2000, 1, 4));
  cEVENT& b = Add("B", Date(2000, 1, 4));
  CEventArrayMetrics m(&Bros());
  auto map = BuildDensityMap(m, s, e);
  // The range ends and every event date, sorted; a date equal to its start
  // counts once.
  std::vector<std::int64_t> seconds = {DateDensityMap::SecondCount(s), DateDensityMap::SecondCount(e),
                                       DateDensityMap::SecondCount(a.start_date()),
                                       DateDensityMap::SecondCount(a.end_date()),
                                       DateDensityMap::SecondCount(b.start_date())};
  if (!(b.end_date() == b.start_date())) seconds.push_back(DateDensityMap::SecondCount(b.end_date()));
  std::sort(seconds.begin(), seconds.end());
  std::vector<std::int64_t> gaps;
  for (std::size_t i = 1; i < seconds.size(); ++i) gaps.push_back(seconds[i] - seconds[i - 1]);
  std::sort(gaps.begin(), gaps.end());
  EXPECT_EQ(map->Gaps(), gaps);
  EXPECT_EQ(map->Mean(), 10 * 86400 / static_cast<std::int64_t>(gaps.size()));
}


// The map a metrics object keeps for its range is the one made afresh from
// its dates: three hundred events of varied dates and times (same days,
// no ends, ends before starts), three hundred ranges asked for in a
// scattered order with repeats, ranges equal to the last but for their
// milliseconds, and the dates gathered again after events moved.
TEST_F(EventMetrics, AKeptDensityMapIsTheOneMadeAfresh) {
  auto instant = [](std::int64_t year, int month, int day, int hour, int minute, int ms) {
    BIGTIME t;
    if (hour >= 0) t.Set(hour + 1, minute + 1, 1, ms > 0 ? ms + 1 : 0);
    return tagBIGDATETIME(BIGDATE(year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day)), t);
  };
  std::vector<cEVENT*> events;
  for (int i = 0; i < 300; ++i) {
    const unsigned h = static_cast<unsigned>(i) * 2654435761u;
    const std::int64_t year = 1990 + (h >> 4) % 30;
    const int month = 1 + static_cast<int>((h >> 9) % 12), day = 1 + static_cast<int>((h >> 13) % 28);
    cEVENT& e = Add(("E" + std::to_string(i)).c_str(), Date(year, month, day));
    if (i % 4 != 0) {
      const tagBIGDATETIME start = instant(year, month, day, i % 3 == 0 ? static_cast<int>(h % 24) : -1, 5, 0);
      e.set_start_date(CFuzzyDateTime(&start, &start), true);
    }
    if (i % 5 != 0) {
      const int days = static_cast<int>((h >> 17) % 400) - (i % 11 == 0 ? 30 : 0);
      const int months = month - 1 + days / 28 + 12, days28 = day - 1 + days % 28 + 28;
      e.set_end_date(Date(year + days / 365, 1 + months % 12, 1 + days28 % 28), true);
    }
    events.push_back(&e);
  }
  CEventArrayMetrics m(&Bros());
  auto same = [](const tagBIGDATETIME& a, const tagBIGDATETIME& b) {
    return a.date == b.date && a.time.bits == b.time.bits && a.time.dayCarry == b.time.dayCarry;
  };
  auto check = [&](const tagBIGDATETIME& s, const tagBIGDATETIME& e, int k) {
    const DateDensityMap& kept = m.DensityMap(s, e);
    const std::unique_ptr<DateDensityMap> fresh = MakeDensityMap(m, s, e);
    const std::unique_ptr<DateDensityMap> copy = BuildDensityMap(m, s, e);
    EXPECT_TRUE(same(kept.RangeStart(), s) && same(kept.RangeEnd(), e)) << k;
    EXPECT_TRUE(kept.Dates() == fresh->Dates()) << k;
    EXPECT_EQ(kept.Gaps(), fresh->Gaps()) << k;
    EXPECT_EQ(kept.Mean(), fresh->Mean()) << k;
    EXPECT_TRUE(copy->Dates() == fresh->Dates() && copy->Gaps() == fresh->Gaps()) << k;
  };
  std::vector<std::pair<tagBIGDATETIME, tagBIGDATETIME>> ranges;
  for (int k = 0; k < 300; ++k) {
    const unsigned h = static_cast<unsigned>(k) * 40503u + 17u;
    const std::int64_t first = 1985 + h % 40, last = first + (h >> 6) % 20 - 2;
    ranges.push_back({instant(first, 1 + (h >> 3) % 12, 1 + (h >> 7) % 28, k % 2 ? -1 : static_cast<int>(h % 24), 0, 0),
                      instant(last, 1 + (h >> 11) % 12, 1 + (h >> 5) % 28, k % 3 ? -1 : 12, 30, 0)});
  }
  for (int round = 0; round < 2; ++round) {
    for (int k = 0; k < 300; ++k) {
      const auto& [s, e] = ranges[static_cast<std::size_t>((k * 37 + round) % 300)];
      check(s, e, k);
      check(s, e, k);  // kept
      if (k % 10 == 0) {
        // Equal to the comparisons, not to the last bit: made again for it.
        tagBIGDATETIME later = s;
        later.time.SetMillisecond(1 + k % 900);
        ASSERT_TRUE(later == s);
        check(later, e, k);
        check(s, e, k);
      }
    }
    // Events moved and the dates gathered again: the map of the range
    // asked for last follows them.
    const tagBIGDATETIME s = instant(1980, 1, 1, -1, 0, 0), e = instant(2040, 1, 1, -1, 0, 0);
    const std::vector<std::int64_t> before = m.DensityMap(s, e).Gaps();
    for (int i = round; i < 300; i += 3) events[static_cast<std::size_t>(i)]->set_start_date(Date(2001, 2, 3), true);
    m.Gather();
    check(s, e, -1);
    EXPECT_NE(m.DensityMap(s, e).Gaps(), before);
    // Let go, the map is made again, the same.
    const std::vector<std::int64_t> now = m.DensityMap(s, e).Gaps();
    m.ForgetDensityMap();
    check(s, e, -2);
    EXPECT_EQ(m.DensityMap(s, e).Gaps(), now);
  }
}

}  // namespace
