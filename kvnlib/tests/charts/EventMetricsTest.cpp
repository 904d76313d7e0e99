// The facts a layout gathers about the usable events, and the gaps between
// their dates that the axis reads.
#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
