#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EventFixture.h"
#include "kvnlib/charts/CGFlagChart.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/UseableEvents.h"
#include "kvnlib/objects/CGEVENT.h"

namespace {

// Charts: the working copy (bar timeline), a bar timeline, a flag chart, a
// project chart.
class Useable : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    cKVNobjectDisableJournal quiet;
    for (int kind : {0, 0, 2, 3}) ASSERT_NE(list_.Charts().Add(kind, -1), nullptr);
  }
  cEVENT& Add(const char* title, const CFuzzyDateTime& start, const CFuzzyDateTime& end = CFuzzyDateTime(),
              const char* category = "") {
    cKVNobjectDisableJournal quiet;
    cEVENT e(&list_.Schema());
    e.Set(4, title);
    e.Set(9, category);
    if (start.HasDate()) e.set_start_date(start, true);
    if (end.HasDate()) e.set_end_date(end, true);
    long at = list_.Insert(e, -1);
    EXPECT_GE(at, 0);
    cEVENT& stored = list_[static_cast<int>(at)];
    for (int chart = 0; chart < stored.GraphicEventSetCount(); ++chart) stored.SetUseable(chart, EV_IS_USEABLE);
    return stored;
  }
  static std::vector<std::string> Titles(UseableEvents& events) {
    std::vector<std::string> titles;
    for (int i = 0; i < events.Length(); ++i) titles.push_back(events[i]->Get(4));
    return titles;
  }
  UseableEvents For(int chart) {
    UseableEvents events;
    events.set_events(&list_);
    events.set_chart_index(chart);
    return events;
  }
  static void Place(cEVENT& event, int chart, double left, double top) {
    CGEVENT* bar = event.GetGraphicEventSet(chart)->BarEv();
    ASSERT_NE(bar, nullptr);
    bar->Node().AbsSize(left, top, left + 1, top + 0.2);
  }

  EVENT_ARRAY list_{10, 10};
};

TEST_F(Useable, OnlyShownDatedForwardEventsAreListedAndTheRestHidden) {
  Add("Span", Date(1985, 6, 1), Date(1990, 3, 3));
  Add("Later", Date(1996, 1, 1));
  cEVENT& undated = Add("Undated", CFuzzyDateTime());
  cEVENT& backwards = Add("Backwards", Date(1990), Date(1980));
  cEVENT& unshown = Add("Unshown", Date(1970));
  unshown.SetUseable(1, EV_NOT_USEABLE);
  ASSERT_TRUE(backwards.HasNegativeDuration());
  undated.GetGraphicEventSet(1)->Gev()->SetVisible(true);

  UseableEvents events = For(1);
  EXPECT_EQ(Titles(events), (std::vector<std::string>{"Span", "Later"}));
  EXPECT_TRUE(list_[0].GetGraphicEventSet(1)->Gev()->isVisible());
  EXPECT_FALSE(undated.GetGraphicEventSet(1)->Gev()->isVisible());
  EXPECT_FALSE(backwards.GetGraphicEventSet(1)->Gev()->isVisible());
  EXPECT_FALSE(unshown.GetGraphicEventSet(1)->Gev()->isVisible());
  // Another chart's objects are left alone.
  EXPECT_FALSE(undated.GetGraphicEventSet(2)->Gev()->isVisible());

  // Another chart index gives that chart's list.
  unshown.SetUseable(2, EV_IS_USEABLE);
  list_[0].SetUseable(2, EV_NOT_USEABLE);
  events.set_chart_index(2);
  EXPECT_EQ(Titles(events), (std::vector<std::string>{"Later", "Unshown"}));

  UseableEvents none;
  EXPECT_EQ(none.Length(), 0);
  EXPECT_TRUE(none.events_by_category().empty());

  // Freeing the list's events drops the built list, copies' too.
  UseableEvents copy(events);
  ASSERT_EQ(copy.Length(), 2);
  {
    cKVNobjectDisableJournal quiet;
    list_.Clear();
  }
  EXPECT_EQ(events.Length(), 0);
  EXPECT_EQ(copy.Length(), 0);
}

struct FrameCase {
  const char* name;
  int fromYear, toYear;  // 0: open
  bool ignoreEnds;
  std::vector<std::string> listed;
};

class Frames : public Useable, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(Frames, LimitTheList) {
  Add("Span", Date(1985, 6, 1), Date(1990, 3, 3));
  Add("After", Date(1996, 1, 1));
  Add("Before", Date(1980), Date(1984));
  Add("Inside", Date(1992, 5, 5));
  const FrameCase& c = GetParam();
  UseableEvents events = For(1);
  CFuzzyDateTime from = Date(c.fromYear), to = Date(c.toYear);
  events.set_time_frame(c.fromYear ? &from : nullptr, c.toYear ? &to : nullptr);
  events.set_ignore_end_dates(c.ignoreEnds);
  EXPECT_EQ(events.has_time_frame(), c.fromYear != 0 || c.toYear != 0);
  EXPECT_EQ(Titles(events), c.listed);
}

INSTANTIATE_TEST_SUITE_P(
    Years, Frames,
    ::testing::Values(FrameCase{"Both", 1990, 1995, false, {"Span", "Inside"}},
                      FrameCase{"BothStartsOnly", 1990, 1995, true, {"Inside"}},
                      FrameCase{"StartOnly", 1990, 0, false, {"Span", "After", "Inside"}},
                      FrameCase{"EndOnly", 0, 1984, false, {"Before"}},
                      FrameCase{"Open", 0, 0, false, {"Span", "After", "Before", "Inside"}},
                      FrameCase{"BeforeTheCommonEra", -50, 1980, false, {"Before"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(Useable, ByCategoryGroupsWithoutCaseAndOrdersGroupsByTheirFirstEvent) {
  Add("beta 1995", Date(1995), CFuzzyDateTime(), "beta");
  Add("Alpha 1990", Date(1990), CFuzzyDateTime(), "Alpha");
  Add("BETA 1980", Date(1980), CFuzzyDateTime(), "BETA");
  UseableEvents events = For(1);
  events.resetOrder(UseableEvents::ORDER_BY_CATEGORY, false);
  EXPECT_EQ(Titles(events), (std::vector<std::string>{"BETA 1980", "beta 1995", "Alpha 1990"}));
  events.resetOrder(UseableEvents::ORDER_BY_CATEGORY, true);
  EXPECT_EQ(Titles(events), (std::vector<std::string>{"beta 1995", "BETA 1980", "Alpha 1990"}));
  events.resetOrder(UseableEvents::ORDER_BY_EVENT, true);
  EXPECT_EQ(Titles(events), (std::vector<std::string>{"beta 1995", "Alpha 1990", "BETA 1980"}));

  // The category map is by exact name, ordered byte-wise.
  const UseableEvents::CategoryMap& map = events.events_by_category();
  ASSERT_EQ(map.size(), 3u);
  EXPECT_EQ(map.begin()->first, "Alpha");
  EXPECT_EQ(map.at("BETA").size(), 1u);

  // Without a compare function everything is one group in list order.
  ARRAY<ARRAY<cEVENT*>> groups;
  events.getGrouped(nullptr, groups);
  ASSERT_EQ(groups.Length(), 1);
  EXPECT_EQ(groups[0].Length(), 3);
  EXPECT_EQ(groups[0][0]->Get(4), "beta 1995");
  events.getGrouped(
      [](const void* a, const void* b) {
        const cEVENT* x = **static_cast<cEVENT* const* const*>(a);
        const cEVENT* y = **static_cast<cEVENT* const* const*>(b);
        return x->Get(9).size() < y->Get(9).size() ? -1 : (x->Get(9).size() > y->Get(9).size() ? 1 : 0);
      },
      groups);
  ASSERT_EQ(groups.Length(), 2);  // "beta" and "BETA" are of one length, "Alpha" of another
  EXPECT_EQ(groups[0].Length(), 2);
}

TEST_F(Useable, EqualDatesGoByPositionAndDatesThenEnds) {
  cEVENT& low = Add("Low", Date(2000), Date(2003));
  cEVENT& high = Add("High", Date(2000), Date(2001));
  cEVENT& left = Add("Left", Date(2000), Date(2002));
  Place(low, 1, 1.0, 3.0);
  Place(high, 1, 5.0, 1.0);
  Place(left, 1, 0.5, 1.0);
  UseableEvents events = For(1);
  events.resetOrder(UseableEvents::ORDER_BY_EVENT, false);
  EXPECT_EQ(Titles(events), (std::vector<std::string>{"Left", "High", "Low"}));
  events.resetOrder(UseableEvents::ORDER_BY_EVENT, true);  // position ties are never reversed
  EXPECT_EQ(Titles(events), (std::vector<std::string>{"Left", "High", "Low"}));
  events.resetOrder(UseableEvents::ORDER_BY_DATES, false);
  EXPECT_EQ(Titles(events), (std::vector<std::string>{"High", "Left", "Low"}));
  events.resetOrder(UseableEvents::ORDER_BY_DATES, true);
  EXPECT_EQ(Titles(events), (std::vector<std::string>{"Low", "Left", "High"}));
  events.resetOrder(UseableEvents::ORDER_BY_POSITION, true);
  EXPECT_EQ(Titles(events), (std::vector<std::string>{"Left", "High", "Low"}));
}

TEST_F(Useable, TheEngineBuildsItsListFromItsRequestedDates) {
  Add("Span", Date(1985, 6, 1), Date(1990, 3, 3));
  Add("After", Date(1996, 1, 1));
  Add("Inside", Date(1992, 5, 5));
  auto frame = [](CReportEngine& engine) {
    tagBIGDATETIME from(BIGDATE(1990, 0, 0)), to(BIGDATE(1995, 0, 0));
    engine.SetReqStartDate(from);
    engine.SetReqEndDate(to);
    engine.SetUserStartDate(true);
    engine.SetUserEndDate(true);
    engine.ResetBrosList();
  };
  CReportEngine& bars = *list_.Charts()[1].GetActiveChart();
  frame(bars);
  ASSERT_EQ(bars.BrosLength(), 2);
  EXPECT_EQ(bars.GetUseableEvents()[0]->Get(4), "Span");
  EXPECT_EQ(bars.GetBros(1), list_[2].GetGraphicEventSet(1)->Gev());
  EXPECT_EQ(bars.GetBros(2), nullptr);
  bars.SetDescendingEventOrder(true);
  bars.ResetBrosList();
  EXPECT_EQ(bars.GetUseableEvents()[0]->Get(4), "Inside");
  bars.SetUserEndDate(false);
  bars.ResetBrosList();
  EXPECT_EQ(bars.BrosLength(), 3);

  // A flag chart without end-date connectors takes each event's start for
  // its end: the span from 1985 no longer reaches into the frame.
  CGFlagChart& flags = *list_.Charts()[2].GetFlagChart();
  frame(flags);
  EXPECT_EQ(flags.BrosLength(), 2);
  flags.SetJournalingSuppressed(true);
  flags.ShowEndDateConnector(false);
  flags.ResetBrosList();
  ASSERT_EQ(flags.BrosLength(), 1);
  EXPECT_EQ(flags.GetUseableEvents()[0]->Get(4), "Inside");

  // Project charts order by start, then end; setting the event list
  // rebuilds the list.
  CReportEngine& plan = *list_.Charts()[3].GetActiveChart();
  plan.SetEventArray(&list_, true);
  EXPECT_EQ(plan.BrosLength(), 3);
  EXPECT_EQ(plan.GetUseableEvents().chart_index(), 3);
}

}  // namespace
