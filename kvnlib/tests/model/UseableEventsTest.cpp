/*
 * Checks how the events shown in one chart are picked, ordered and grouped, first on a
 * UseableEvents alone and then through the report engine that owns one. Tests fill a document with
 * journaling disabled, mark events useable per chart, and read the resulting list back as titles.
 * Building a list also sets the visibility of that chart's graphic events, so several tests look
 * at both. Remembered start dates are compared with freshly interpreted ones, and the last test
 * compares a list the engine kept with the same list built again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "EventFixture.h"
#include "kvnlib/charts/CGFlagChart.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/UseableEvents.h"
#include "kvnlib/model/UseableEventsStarts.h"
#include "kvnlib/objects/CGEVENT.h"

namespace {

// Charts: the working copy (bar timeline), a bar timeline, a flag chart, a
// project chart.
class Useable : public EventTest {
 protected:
  // The order of the kinds fixes the chart indexes used throughout: 1 is the bar timeline, 2 the
  // flag chart and 3 the project chart.
  void SetUp() override {
    EventTest::SetUp();
    cKVNobjectDisableJournal quiet;
    for (int kind : {0, 0, 2, 3}) ASSERT_NE(list_.Charts().Add(kind, -1), nullptr);
  }
  // Builds the event apart, inserts it at the end and returns the list's own entry, so that
  // changes made through the result reach the document. A caller that keeps the reference over
  // further Add calls relies on the list not moving its events.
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
    // Useable in every chart from the start, so a test that wants an event left out clears the
    // flag of a single chart.
    for (int chart = 0; chart < stored.GraphicEventSetCount(); ++chart) stored.SetUseable(chart, EV_IS_USEABLE);
    return stored;
  }
  static std::vector<std::string> Titles(UseableEvents& events) {
    std::vector<std::string> titles;
    for (int i = 0; i < events.Length(); ++i) titles.push_back(events[i]->Get(4));
    return titles;
  }
  // Names only the event list and the chart. Frame and order settings made on the result
  // afterwards still count, because the list is worked out when it is asked for.
  UseableEvents For(int chart) {
    UseableEvents events;
    events.set_events(&list_);
    events.set_chart_index(chart);
    return events;
  }
  // Gives the event's bar a box of fixed size, so only left and top decide its place. The chart
  // must be one whose graphic event set has a bar.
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
  // Each of the next three events is left out for a reason of its own: no start, an end ten years
  // before the start, and a cleared flag for chart 1.
  cEVENT& undated = Add("Undated", CFuzzyDateTime());
  cEVENT& backwards = Add("Backwards", Date(1990), Date(1980));
  cEVENT& unshown = Add("Unshown", Date(1970));
  unshown.SetUseable(1, EV_NOT_USEABLE);
  ASSERT_TRUE(backwards.HasNegativeDuration());
  // Made visible first, so the check below proves that building the list hides it, not that it was
  // hidden all along.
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
  // Span is cleared for chart 2 only, which makes the lists of charts 1 and 2 differ in both
  // directions.
  list_[0].SetUseable(2, EV_NOT_USEABLE);
  events.set_chart_index(2);
  // Unshown starts in 1970 yet follows Later of 1996: with no order set, the events come in the
  // document's order.
  EXPECT_EQ(Titles(events), (std::vector<std::string>{"Later", "Unshown"}));

  // With no event list set, the length and the category map are empty and nothing fails.
  UseableEvents none;
  EXPECT_EQ(none.Length(), 0);
  EXPECT_TRUE(none.events_by_category().empty());

  // Freeing the list's events drops the built list, copies' too.
  UseableEvents copy(events);
  // Asking for the length first gives the copy a built list of its own to lose when the events are
  // freed.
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

// A case gives a frame and the titles expected in it, in the document's order.
class Frames : public Useable, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(Frames, LimitTheList) {
  Add("Span", Date(1985, 6, 1), Date(1990, 3, 3));
  Add("After", Date(1996, 1, 1));
  Add("Before", Date(1980), Date(1984));
  Add("Inside", Date(1992, 5, 5));
  const FrameCase& c = GetParam();
  UseableEvents events = For(1);
  CFuzzyDateTime from = Date(c.fromYear), to = Date(c.toYear);
  // An open side is passed as a null pointer, so the date made from year 0 is never used. Both
  // dates are locals that live until the titles have been read.
  events.set_time_frame(c.fromYear ? &from : nullptr, c.toYear ? &to : nullptr);
  events.set_ignore_end_dates(c.ignoreEnds);
  EXPECT_EQ(events.has_time_frame(), c.fromYear != 0 || c.toYear != 0);
  EXPECT_EQ(Titles(events), c.listed);
}

// Span runs from 1985 to 1990 and so reaches a frame from 1990 to 1995; with ends ignored only its
// 1985 start counts and it drops out. Frame edges belong to the frame: Before starts in 1980 and
// is listed for a frame ending in 1980. The case name becomes part of the test name, so it must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Years, Frames,
    ::testing::Values(FrameCase{"Both", 1990, 1995, false, {"Span", "Inside"}},
                      FrameCase{"BothStartsOnly", 1990, 1995, true, {"Inside"}},
                      FrameCase{"StartOnly", 1990, 0, false, {"Span", "After", "Inside"}},
                      FrameCase{"EndOnly", 0, 1984, false, {"Before"}},
                      FrameCase{"Open", 0, 0, false, {"Span", "After", "Before", "Inside"}},
                      FrameCase{"BeforeTheCommonEra", -50, 1980, false, {"Before"}}),
    [](const auto& info) { return info.param.name; });

// A varied start: years far apart and near, absent months and days, times
// whole, partial and absent, with flag bits and day carries.
tagBIGDATETIME VariedStart(int i) {
  // Each field steps through its table at its own pace, and the four choices together repeat after
  // 420. For i = 100 the year is -4713, the month 1, the day 31 and the time 13, 45, 10, 250. Days
  // are not matched to months: i = 30 gives month 2 with day 31.
  static const std::int64_t kYears[] = {-4713, -1, 1, 1582, 1900, 1999, 2000, 2024, 9999, 1000000000000LL};
  static const int kMonths[] = {0, 1, 2, 12};
  static const int kDays[] = {0, 1, 28, 29, 31};
  tagBIGDATETIME t;
  t.date = BIGDATE(kYears[i % 10], static_cast<std::uint8_t>(kMonths[(i / 3) % 4]),
                   static_cast<std::uint8_t>(kDays[(i / 7) % 5]));
  switch ((i / 5) % 6) {
    case 0: break;  // no time
    // A time set to zero, to be told apart from the absent time of case 0.
    case 1: t.time.Set(0, 0, 0, 0); break;
    case 2: t.time.Set(13, 45, 10, 250); break;
    case 3: t.time.SetHour(9); break;  // the hour alone
    case 4:
      t.time.Set(23, 59, 59, 999);
      t.time.SetFlags(static_cast<unsigned>(i % 16));
      break;
    default:
      t.time.SetMinute(30);
      // Gives a carry of -1, 0 or 1, on a time that has a minute but no hour.
      t.time.dayCarry = static_cast<std::int8_t>(i % 3 - 1);
      break;
  }
  return t;
}

// Compares the stored fields, not the result of Compare, so two instants that rank as equal but
// differ in a flag bit still fail. The last argument only labels the message.
void ExpectSameInstant(const tagBIGDATETIME& a, const tagBIGDATETIME& b, int i) {
  EXPECT_EQ(a.date.year, b.date.year) << "start " << i;
  EXPECT_EQ(a.date.month, b.date.month) << "start " << i;
  EXPECT_EQ(a.date.day, b.date.day) << "start " << i;
  EXPECT_EQ(a.time.bits, b.time.bits) << "start " << i;
  EXPECT_EQ(a.time.dayCarry, b.time.dayCarry) << "start " << i;
}

TEST(UseableStarts, RememberedStartsAnswerAsAFuzzyDateMadeOfEach) {
  UseableEventsStarts starts;
  constexpr int kCount = 420;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < kCount; ++i) {
      // 37 shares no factor with 420, so each pass asks for every start from 0 to 419 once, in
      // scattered order. A failure message shows the loop's i, not this argument.
      const tagBIGDATETIME start = VariedStart(i * 37 % kCount);
      ExpectSameInstant(starts.Of(start), UseableEventsStarts::Plain(start), i);
    }
  }
  // Starts repeat in the table, and the second pass found every one.
  EXPECT_LT(starts.Distinct(), static_cast<std::size_t>(kCount));
  // The lower bound of 105 keeps the test from passing on a mere handful of starts.
  EXPECT_GT(starts.Distinct(), static_cast<std::size_t>(kCount / 4));
  // The present is never remembered: it stands for today.
  tagBIGDATETIME present;
  present.date = CFuzzyDate::PresentValue.GetLow();
  const std::size_t before = starts.Distinct();
  ExpectSameInstant(starts.Of(present), UseableEventsStarts::Plain(present), -1);
  EXPECT_EQ(starts.Distinct(), before);
}

TEST_F(Useable, OrderByStartFollowsEachStartsInterpretationAsMadeAfresh) {
  // Three hundred events on a few dozen distinct starts, so that many tie
  // and keep the list's order.
  constexpr int kCount = 300;
  // Holds the starts as the events store them, not as they were passed in, since the list can only
  // sort by what is stored.
  std::vector<tagBIGDATETIME> made;
  for (int i = 0; i < kCount; ++i) {
    // 11 shares no factor with 60, so each of 60 arguments comes up five times in 300 events.
    tagBIGDATETIME start = VariedStart(i * 11 % 60);
    // The remainder keeps its sign, so -4713 becomes 1988 while 1999 becomes 1994.
    start.date.year = 1990 + start.date.year % 7;  // dates the events can hold
    start.time.dayCarry = 0;
    start.time.SetFlags(0);
    // A day of at most 28 fits every month, February included.
    start.date.day = std::min<std::uint8_t>(start.date.day, 28);
    CFuzzyDateTime fuzzy(&start.date, &start.time, nullptr, nullptr);
    cEVENT& e = Add(("E" + std::to_string(i)).c_str(), fuzzy);
    made.push_back(e.start_date());
  }
  for (const bool descending : {false, true}) {
    UseableEvents events = For(1);
    events.resetOrder(UseableEvents::ORDER_BY_EVENT, descending);
    ASSERT_EQ(events.Length(), kCount);
    std::vector<int> expected(kCount);
    std::iota(expected.begin(), expected.end(), 0);
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
      const int c = UseableEventsStarts::Plain(made[static_cast<std::size_t>(a)])
                        .Compare(UseableEventsStarts::Plain(made[static_cast<std::size_t>(b)]), 0);
      // Negating the comparison, unlike reversing the sorted result, leaves ties in the list's
      // order when descending too.
      return (descending ? -c : c) < 0;
    });
    std::vector<std::string> want;
    for (int k : expected) want.push_back("E" + std::to_string(k));
    EXPECT_EQ(Titles(events), want) << (descending ? "descending" : "ascending");
  }
}

TEST_F(Useable, ByCategoryGroupsWithoutCaseAndOrdersGroupsByTheirFirstEvent) {
  Add("beta 1995", Date(1995), CFuzzyDateTime(), "beta");
  Add("Alpha 1990", Date(1990), CFuzzyDateTime(), "Alpha");
  Add("BETA 1980", Date(1980), CFuzzyDateTime(), "BETA");
  UseableEvents events = For(1);
  events.resetOrder(UseableEvents::ORDER_BY_CATEGORY, false);
  // The two spellings of beta form one group, and its first event, of 1980, puts it ahead of
  // Alpha's 1990.
  EXPECT_EQ(Titles(events), (std::vector<std::string>{"BETA 1980", "beta 1995", "Alpha 1990"}));
  // Descending turns the events within the group as well, so it now opens with 1995 and again
  // comes before 1990.
  events.resetOrder(UseableEvents::ORDER_BY_CATEGORY, true);
  EXPECT_EQ(Titles(events), (std::vector<std::string>{"beta 1995", "BETA 1980", "Alpha 1990"}));
  events.resetOrder(UseableEvents::ORDER_BY_EVENT, true);
  EXPECT_EQ(Titles(events), (std::vector<std::string>{"beta 1995", "Alpha 1990", "BETA 1980"}));

  // The category map is by exact name, ordered byte-wise.
  const UseableEvents::CategoryMap& map = events.events_by_category();
  // Three keys where the order above had two groups, since beta and BETA are different names here.
  ASSERT_EQ(map.size(), 3u);
  EXPECT_EQ(map.begin()->first, "Alpha");
  EXPECT_EQ(map.at("BETA").size(), 1u);

  // Without a compare function everything is one group in list order.
  ARRAY<ARRAY<cEVENT*>> groups;
  events.getGrouped(nullptr, groups);
  ASSERT_EQ(groups.Length(), 1);
  EXPECT_EQ(groups[0].Length(), 3);
  // The order meant is the one last set, descending by start, so the event of 1995 leads.
  EXPECT_EQ(groups[0][0]->Get(4), "beta 1995");
  events.getGrouped(
      [](const void* a, const void* b) {
        // The compare function gets pointers to elements that themselves point to cEVENT pointers,
        // so two dereferences are needed to reach the event's address.
        const cEVENT* x = **static_cast<cEVENT* const* const*>(a);
        const cEVENT* y = **static_cast<cEVENT* const* const*>(b);
        return x->Get(9).size() < y->Get(9).size() ? -1 : (x->Get(9).size() > y->Get(9).size() ? 1 : 0);
      },
      groups);
  ASSERT_EQ(groups.Length(), 2);  // "beta" and "BETA" are of one length, "Alpha" of another
  EXPECT_EQ(groups[0].Length(), 2);
}

TEST_F(Useable, CategoryGroupsFollowTheBuiltOrderWhateverTheListWasSortedBy) {
  // Three hundred events in a dozen categories (spellings differing in
  // case, and none), some not shown in the chart or without a date; the
  // groups are asked for only after the list was reordered.
  static const char* const kNames[] = {"Work", "work", "", "Travel", "Home", "HOME", "a", "b", "c", "Z", "z", " "};
  for (int i = 0; i < 300; ++i) {
    // Multiples of 23 have no date and multiples of 11 are not shown. That takes out 14 and 28
    // events, with 0 and 253 in both, and leaves 260. The step of 5 goes through all twelve names.
    cEVENT& e = Add(("E" + std::to_string(i)).c_str(), i % 23 == 0 ? CFuzzyDateTime() : Date(1900 + i * 7 % 120),
                    CFuzzyDateTime(), kNames[i * 5 % 12]);
    if (i % 11 == 0) e.SetUseable(1, EV_NOT_USEABLE);
  }
  for (const int order : {UseableEvents::ORDER_BY_CATEGORY, UseableEvents::ORDER_BY_EVENT}) {
    UseableEvents events = For(1);
    events.resetOrder(order, true);
    // The groups as the list's build makes them: the shown events in the
    // document's order.
    std::vector<cEVENT*> listed(events.framed().begin(), events.framed().end());
    UseableEvents::CategoryMap expected;
    // Walks the document and not the listed events, because those are in sorted order while the
    // groups keep the document's order.
    for (cEVENT& e : list_)
      if (std::find(listed.begin(), listed.end(), &e) != listed.end()) expected[e.Get(9)].push_back(&e);
    EXPECT_EQ(events.events_by_category(), expected) << "order " << order;
    EXPECT_GT(expected.size(), 10u);
    EXPECT_LT(listed.size(), 300u);
    // Asked again after another order: the same groups.
    events.resetOrder(UseableEvents::ORDER_BY_DATES, false);
    EXPECT_EQ(events.events_by_category(), expected) << "order " << order;
  }
}

TEST_F(Useable, EqualDatesGoByPositionAndDatesThenEnds) {
  cEVENT& low = Add("Low", Date(2000), Date(2003));
  cEVENT& high = Add("High", Date(2000), Date(2001));
  cEVENT& left = Add("Left", Date(2000), Date(2002));
  // High and Left share a top of 1 and differ in left, 5 against 0.5, while Low's top is 3.
  // Position goes by top and then by left, giving Left, High, Low.
  Place(low, 1, 1.0, 3.0);
  Place(high, 1, 5.0, 1.0);
  Place(left, 1, 0.5, 1.0);
  UseableEvents events = For(1);
  events.resetOrder(UseableEvents::ORDER_BY_EVENT, false);
  EXPECT_EQ(Titles(events), (std::vector<std::string>{"Left", "High", "Low"}));
  events.resetOrder(UseableEvents::ORDER_BY_EVENT, true);  // position ties are never reversed
  EXPECT_EQ(Titles(events), (std::vector<std::string>{"Left", "High", "Low"}));
  events.resetOrder(UseableEvents::ORDER_BY_DATES, false);
  // The starts tie, so the ends of 2001, 2002 and 2003 decide; unlike position ties, they are
  // reversed when descending.
  EXPECT_EQ(Titles(events), (std::vector<std::string>{"High", "Left", "Low"}));
  events.resetOrder(UseableEvents::ORDER_BY_DATES, true);
  EXPECT_EQ(Titles(events), (std::vector<std::string>{"Low", "Left", "High"}));
  // Ordering by position alone pays no heed to the descending flag.
  events.resetOrder(UseableEvents::ORDER_BY_POSITION, true);
  EXPECT_EQ(Titles(events), (std::vector<std::string>{"Left", "High", "Low"}));
}

TEST_F(Useable, TheEngineBuildsItsListFromItsRequestedDates) {
  Add("Span", Date(1985, 6, 1), Date(1990, 3, 3));
  Add("After", Date(1996, 1, 1));
  Add("Inside", Date(1992, 5, 5));
  // The requested dates limit the list only while their user flags are set, and the reset comes
  // last so that the list is built from all four settings.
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
  // Indexes count the engine's own list: its entry 1 is Inside, entry 2 in the document, because
  // After lies outside the frame. An index past the end gives null.
  EXPECT_EQ(bars.GetBros(1), list_[2].GetGraphicEventSet(1)->Gev());
  EXPECT_EQ(bars.GetBros(2), nullptr);
  bars.SetDescendingEventOrder(true);
  bars.ResetBrosList();
  EXPECT_EQ(bars.GetUseableEvents()[0]->Get(4), "Inside");
  // The requested end stays set but no longer applies, so After of 1996 joins the list.
  bars.SetUserEndDate(false);
  bars.ResetBrosList();
  EXPECT_EQ(bars.BrosLength(), 3);

  // A flag chart without end-date connectors takes each event's start for
  // its end: the span from 1985 no longer reaches into the frame.
  CGFlagChart& flags = *list_.Charts()[2].GetFlagChart();
  frame(flags);
  // Until the connector is switched off, Span still reaches into the frame by its end in 1990.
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

// What an engine's list holds and shows: the listed titles in order, every
// event's shown state in the engine's chart, and the category groups.
struct ListState {
  std::vector<std::string> titles;
  // 1 is visible, 0 hidden, and -1 means the event has no graphic event in this chart.
  std::vector<int> shown;
  // Flattened: each category name is followed by the titles of its events.
  std::vector<std::string> groups;
  bool operator==(const ListState&) const = default;
};

// The list is read before the shown states, because asking for it may build it, and building sets
// those states.
ListState StateOf(CReportEngine& engine, EVENT_ARRAY& list, int chart, bool withGroups) {
  ListState s;
  UseableEvents& bros = engine.GetUseableEvents();
  for (int i = 0; i < bros.Length(); ++i) s.titles.push_back(bros[i]->Get(4));
  for (int i = 0; i < list.Length(); ++i) {
    CGraphicEvs* set = list[i].GetGraphicEventSet(chart);
    s.shown.push_back(set && set->Gev() ? (set->Gev()->isVisible() ? 1 : 0) : -1);
  }
  if (withGroups)
    for (const auto& [name, events] : bros.events_by_category()) {
      s.groups.push_back(name);
      for (cEVENT* e : events) s.groups.push_back(e->Get(4));
    }
  return s;
}

// A list built, something (or nothing) changed, then kept where it still
// stands: the same list, shown states and groups as building it again, over
// 420 documents of varied dates, ties, frames, orders and changes.
TEST_F(Useable, AKeptListIsTheListBuiltAgain) {
  // A fixed seed makes each run draw the same cases. The unsigned product wraps around by design,
  // and the low eight bits are dropped because they vary least in such a generator.
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t mod) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % mod;
  };
  // Counted to show at the end that both ways ran; if nothing were kept, the test would compare
  // two rebuilds.
  int kept = 0, rebuilt = 0;
  for (int c = 0; c < 420; ++c) {
    cKVNobjectDisableJournal quiet;
    EVENT_ARRAY list(10, 10);
    for (int kind : {0, 0, 2, 3}) ASSERT_NE(list.Charts().Add(kind, -1), nullptr);
    // Works like the fixture's Add, but on this case's own list. The number becomes the title, and
    // as the first events use 0 to n - 1, n is free for one added later.
    auto add = [&list](int k, const CFuzzyDateTime& start, const CFuzzyDateTime& end, const char* category) {
      cEVENT e(&list.Schema());
      e.Set(4, ("e" + std::to_string(k)).c_str());
      e.Set(9, category);
      if (start.HasDate()) e.set_start_date(start, true);
      if (end.HasDate()) e.set_end_date(end, true);
      cEVENT& stored = list[static_cast<int>(list.Insert(e, -1))];
      for (int chart = 0; chart < stored.GraphicEventSetCount(); ++chart) stored.SetUseable(chart, EV_IS_USEABLE);
      return &stored;
    };
    static const char* const kCategories[] = {"", "Work", "work", "Travel"};
    auto someDate = [&next] {
      // Six years, three months and two days make only 36 dates, so equal starts are common. A
      // zero leaves the month or day open.
      return Date(1990 + static_cast<int>(next(6)), static_cast<int>(next(3)) * 4, static_cast<int>(next(2)) * 9);
    };
    const int n = 2 + static_cast<int>(next(30));
    for (int k = 0; k < n; ++k) {
      // Shape 0 has no start, and shapes 0 to 3 have no end.
      const std::uint32_t shape = next(10);
      const CFuzzyDateTime start = shape == 0 ? CFuzzyDateTime() : someDate();
      const CFuzzyDateTime end = shape < 4 ? CFuzzyDateTime() : someDate();  // some end before they start
      cEVENT* e = add(k, start, end, kCategories[next(4)]);
      // The cleared chart may be another than the one tested, which must then make no difference.
      if (next(8) == 0) e->SetUseable(1 + static_cast<int>(next(3)), EV_NOT_USEABLE);
    }
    const int chart = 1 + static_cast<int>(next(3));  // bar timeline, flag chart, project chart
    CReportEngine& engine = *list.Charts()[chart].GetActiveChart();
    engine.SetJournalingSuppressed(true);
    // Only the bar timeline gets positions, since Place needs a bar. Three values a side make some
    // events tie in position as well.
    if (chart == 1)
      for (int k = 0; k < n; ++k)
        if (next(2) == 0) Place(list[k], 1, static_cast<double>(next(3)), static_cast<double>(next(3)));
    // The start falls in 1991 to 1993 and the end in 1993 to 1995, so the frame never runs
    // backwards.
    engine.SetReqStartDate(tagBIGDATETIME(BIGDATE(1991 + static_cast<int>(next(3)), 0, 0)));
    engine.SetReqEndDate(tagBIGDATETIME(BIGDATE(1993 + static_cast<int>(next(3)), 0, 0)));
    engine.SetUserStartDate(next(3) == 0);
    engine.SetUserEndDate(next(3) == 0);
    engine.SetDescendingEventOrder(next(2) == 0);
    engine.ResetBrosList();
    // Asking for the groups now gives the change a group map to put out of date; the other cases
    // go without one.
    const bool withGroups = next(3) == 0;
    if (withGroups) engine.GetUseableEvents().events_by_category();

    cEVENT& some = list[static_cast<int>(next(static_cast<std::uint32_t>(n)))];
    auto toggle = [chart](cEVENT& e) { e.SetUseable(chart, e.IsUseable(chart) ? EV_NOT_USEABLE : EV_IS_USEABLE); };
    switch (next(11)) {
      case 0: toggle(some); break;
      // The date drawn may equal the old one or fall after the event's end.
      case 1: some.set_start_date(someDate(), true); break;
      case 2: engine.SetDescendingEventOrder(!engine.IsDescendingEventOrder()); break;
      case 3:
        engine.SetReqStartDate(tagBIGDATETIME(BIGDATE(1992, 6, 1)));
        engine.SetUserStartDate(true);
        break;
      case 4:
        if (chart == 1) Place(some, 1, static_cast<double>(next(3)), static_cast<double>(next(3)));
        break;
      // Alters the shown state without touching the event or the settings; a kept list must still
      // end with the states a build would set.
      case 5: some.GetGraphicEventSet(chart)->Gev()->SetVisible(next(2) == 0); break;
      case 6: add(n, someDate(), CFuzzyDateTime(), "Work"); break;
      // A new category leaves the listed events as they are but moves one to another group.
      case 7: some.Set(9, "Renamed"); break;
      case 8:  // by title, backwards
        // Reorders the built list itself while every event and setting stays the same.
        engine.GetUseableEvents().sort([](const void* a, const void* b) {
          cEVENT* x = **static_cast<cEVENT** const*>(a);
          cEVENT* y = **static_cast<cEVENT** const*>(b);
          return y->Get(4).compare(x->Get(4));
        });
        break;
      case 9:  // one event may leave the list as another joins it
        // The length can come out unchanged, so a count alone would not reveal this change.
        some.SetUseable(chart, EV_NOT_USEABLE);
        add(n, someDate(), CFuzzyDateTime(), "Work");
        break;
      default: break;  // nothing changes
    }
    // A false result means the list no longer stands, and the caller has to rebuild it.
    if (engine.KeepBrosListIfCurrent())
      ++kept;
    else {
      ++rebuilt;
      engine.ResetBrosList();
    }
    // Copied out before the reset, because the second state is read from the same engine once it
    // has built its list again.
    const ListState fast = StateOf(engine, list, chart, withGroups);
    engine.ResetBrosList();
    EXPECT_EQ(fast, StateOf(engine, list, chart, withGroups)) << "case " << c;
  }
  // Both ways are taken often.
  EXPECT_GT(kept, 100);
  EXPECT_GT(rebuilt, 100);
}

}  // namespace
