/*
 * Pins how an event keeps its two entered ends, the instants derived from them and its duration in
 * step, whichever of these a caller sets. What was entered is read back through user_start_date
 * and user_end_date, the derived instants through start_date and end_date. Each setter works from
 * what the event already holds, so the order of calls in a test is part of what it checks. Further
 * tests cover range queries, clearing, copying and the sets an event holds per chart. The last
 * test runs a reader's order of calls, start, duration, end, over a small table of values.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "EventFixture.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnlib/model/CGBaseEvent.h"

namespace {

using EventDates = EventTest;

// A date without a time covers its whole day: the start counts from midnight and the end to
// 23:59:59. So 1 to 3 Jan is 3 days, where plain subtraction of the dates would give 2.
TEST_F(EventDates, DatesOnlyCountWholeDaysInclusively) {
  cEVENT e(&schema_);
  e.set_start_date(Date(2000, 1, 1), true);
  e.set_end_date(Date(2000, 1, 3), true);
  EXPECT_EQ(e.duration().Format(false), "3 days");
  EXPECT_EQ(Text(e.start_date()), "2000-01-01 00:00:00");
  EXPECT_EQ(Text(e.end_date()), "2000-01-03 23:59:59");
}

// With times at both ends nothing is rounded out to whole days: 10:00 to 12:00 is 2 hours and the
// end instant stays at 12:00:00.
TEST_F(EventDates, TimesCountExactly) {
  cEVENT e(&schema_);
  e.set_start_date(DateTime(2000, 1, 1, 10, 0), true);
  e.set_end_date(DateTime(2000, 1, 1, 12, 0), true);
  EXPECT_EQ(e.duration().Format(false), "2 hrs");
  EXPECT_EQ(Text(e.end_date()), "2000-01-01 12:00:00");
}

// The whole-day rule holds for reversed ends too. From 5 Jan 00:00:00 back to 2 Jan 23:59:59 is
// two days and a second, hence -2 days and not -3.
TEST_F(EventDates, AnEndBeforeTheStartGivesANegativeDuration) {
  cEVENT e(&schema_);
  e.set_start_date(Date(2000, 1, 5), true);
  e.set_end_date(Date(2000, 1, 2), true);
  EXPECT_EQ(e.duration().Format(false), "-2 days");
  EXPECT_TRUE(e.HasNegativeDuration());

  // On neighbouring days the two instants lie only a second apart, and the duration must still
  // come out negative, not zero; its text is then -1 hr.
  cEVENT f(&schema_);
  f.set_start_date(Date(2000, 1, 3), true);
  f.set_end_date(Date(2000, 1, 2), true);
  EXPECT_EQ(f.duration().Format(false), "-1 hr");
}

// Forwards the start day is counted, so 1 Jan and 5 days give 5 Jan, and the end is filled in
// without a time. Backwards the days are taken off in full: 10 Jan less 5 days gives 5 Jan.
TEST_F(EventDates, ADurationGivesTheMissingEnd) {
  cEVENT e(&schema_);
  e.set_start_date(Date(2000, 1, 1), true);
  ASSERT_TRUE(e.set_duration(Delta(5, DTU_DAYS), true));
  EXPECT_EQ(e.user_end_date().GetLow(), BIGDATE(2000, 1, 5));
  EXPECT_TRUE(e.user_end_date().GetLowTime().IsEmpty());
  EXPECT_EQ(Text(e.end_date()), "2000-01-05 23:59:59");

  cEVENT f(&schema_);
  f.set_end_date(Date(2000, 1, 10), true);
  ASSERT_TRUE(f.set_duration(Delta(5, DTU_DAYS), true));
  EXPECT_EQ(f.user_start_date().GetLow(), BIGDATE(2000, 1, 5));
}

// A zero duration removes an end that was entered, instead of moving it onto the start.
TEST_F(EventDates, AZeroDurationClearsTheEnd) {
  cEVENT e(&schema_);
  e.set_start_date(Date(2000, 1, 1), true);
  e.set_end_date(Date(2000, 1, 3), true);
  ASSERT_TRUE(e.set_duration(CDateTimeDelta(), true));
  EXPECT_TRUE(e.user_end_date().IsWhollyEmpty());
}

// With no end to count from, the duration is refused and not stored, so the event does not hold a
// length without a date.
TEST_F(EventDates, NoDatesNoDuration) {
  cEVENT e(&schema_);
  EXPECT_FALSE(e.set_duration(Delta(5, DTU_DAYS), true));
  EXPECT_TRUE(e.duration().IsZero());
  EXPECT_FALSE(e.HasDate());
}

// The expected day is a literal, so this relies on today being 15 June 2024 for the code under
// test.
TEST_F(EventDates, TimesWithoutDatesBelongToToday) {
  cEVENT e(&schema_);
  e.set_start_date(TimeOnly(10, 0), true);
  e.set_end_date(TimeOnly(14, 0), true);
  EXPECT_EQ(e.duration().Format(false), "4 hrs");
  EXPECT_EQ(Text(e.start_date()), "2024-06-15 10:00:00");
}

// A time entered without a date takes the other end's day; the entered
// ends themselves stay as they were entered.
TEST_F(EventDates, ATimeWithoutADateTakesTheOtherEndsDay) {
  struct Case {
    const char* name;
    CFuzzyDateTime start, end;
    const char* first;
    const char* last;
    const char* duration;
  };
  // In the last case the whole-day end, paired with a time, runs to 23:59:00 and not to 23:59:59.
  const Case cases[] = {
      {"end as a time", DateTime(2000, 3, 1, 9, 0), TimeOnly(17, 30), "2000-03-01 09:00:00", "2000-03-01 17:30:00",
       "8 hrs 30 mins"},
      {"start as a time", TimeOnly(8, 0), DateTime(1999, 12, 31, 20, 0), "1999-12-31 08:00:00", "1999-12-31 20:00:00",
       "12 hrs"},
      {"start as a time, end a whole day", TimeOnly(8, 0), Date(2001, 7, 4), "2001-07-04 08:00:00",
       "2001-07-04 23:59:00", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cEVENT e(&schema_);
    e.set_start_date(c.start, true);
    e.set_end_date(c.end, true);
    EXPECT_EQ(Text(e.start_date()), c.first);
    EXPECT_EQ(Text(e.end_date()), c.last);
    // An empty text means the case makes no claim about the duration.
    if (*c.duration) {
      EXPECT_EQ(e.duration().Format(false), c.duration);
    }
    // Each case enters just one date, so finding one at both ends would mean the borrowed day had
    // been written into the entered value.
    EXPECT_FALSE(e.user_start_date().HasDate() && e.user_end_date().HasDate());
  }
}

// Empty text counts as parsed and clears the start. Text that fails to parse returns false but
// clears it as well, so a caller cannot expect the former date to survive; 1865 is set first to
// make that visible.
TEST_F(EventDates, TextSettersReportWhatDidNotParse) {
  cEVENT e(&schema_);
  EXPECT_TRUE(e.set_start_date("12 Mar 1865", true));
  EXPECT_EQ(e.user_start_date().GetLow(), BIGDATE(1865, 3, 12));
  EXPECT_TRUE(e.set_start_date("", true));
  EXPECT_TRUE(e.user_start_date().IsWhollyEmpty());
  e.set_start_date(Date(1865), true);
  EXPECT_FALSE(e.set_start_date("not a date", true));
  EXPECT_TRUE(e.user_start_date().IsWhollyEmpty());
}

// The year is stored as -490, with no shift for the absent year zero. A year alone used as an end
// reaches the last second of its December.
TEST_F(EventDates, BeforeTheCommonEraAndYearOnlyDates) {
  cEVENT e(&schema_);
  ASSERT_TRUE(e.set_start_date("490 BC", true));
  EXPECT_EQ(e.user_start_date().GetLow().year, -490);
  cEVENT f(&schema_);
  f.set_end_date(Date(1990), true);
  EXPECT_EQ(Text(f.end_date()), "1990-12-31 23:59:59");
}

// Moving the start from 1 to 2 Jan shortens the event from 3 days to 2. Had the duration been
// kept, the end would have moved to 4 Jan.
TEST_F(EventDates, ThePreferenceForDurationsStaysOff) {
  EXPECT_FALSE(cEVENT::SetPreferDurationOverDate(true));
  cEVENT e(&schema_);
  e.set_start_date(Date(2000, 1, 1), true);
  e.set_end_date(Date(2000, 1, 3), true);
  e.set_start_date(Date(2000, 1, 2), true);
  EXPECT_EQ(e.duration().Format(false), "2 days");  // the duration follows, not the end
  EXPECT_EQ(e.user_end_date().GetLow(), BIGDATE(2000, 1, 3));
}

// Partial overlap is enough, and a bound given as a year takes in days of that year, so a start on
// 1 Jan 2000 meets 1999 to 2000. An event without dates meets no range, however wide.
TEST_F(EventDates, IntersectionsWithARange) {
  cEVENT e(&schema_);
  e.set_start_date(Date(2000, 1, 1), true);
  e.set_end_date(Date(2000, 1, 10), true);
  EXPECT_TRUE(e.Intersects(Date(2000, 1, 5), Date(2000, 2, 1), true));
  EXPECT_FALSE(e.Intersects(Date(2000, 2, 1), Date(2000, 3, 1), true));
  EXPECT_TRUE(e.StartDateIntersects(Date(1999), Date(2000), true));
  cEVENT none(&schema_);
  EXPECT_FALSE(none.Intersects(Date(1), Date(3000), true));
}

// After destroy the duration stands without any dates, so a duration that is not zero does not
// prove that the event has a date.
TEST_F(EventDates, DestroyKeepsAttachmentsAndDuration) {
  cEVENT e(&schema_);
  e.set_start_date(Date(2000, 1, 1), true);
  e.set_end_date(Date(2000, 1, 3), true);
  e.Attachments().Insert(CAttachment(), -1);
  e.Set(4, "Title");
  e.SetSelected(true);
  e.destroy();
  EXPECT_FALSE(e.HasDate());
  EXPECT_EQ(e.Attachments().Length(), 1);
  EXPECT_EQ(e.duration().Format(false), "3 days");
  EXPECT_EQ(e.Get(4), "");
  EXPECT_EQ(e.GetState(), 0u);
}

// Adding at -1 or past the end appends and returns the index taken, so 9 becomes 1. Removing a bad
// index returns -1 and changes nothing, and asking for one gives false. Removing a set moves the
// later ones down, so indexes held by a caller go stale.
TEST_F(EventDates, GraphicEventSetsFollowTheCharts) {
  cEVENT e(&schema_);
  EXPECT_EQ(e.AddGraphicEventSet(KvnTypes::KVN_RT_TIMELINE, -1), 0);
  EXPECT_EQ(e.AddGraphicEventSet(KvnTypes::KVN_RT_FLAG_CHART, 9), 1);
  EXPECT_EQ(e.GetGraphicEventSet(1)->GetParent(), &e);
  EXPECT_EQ(e.RemoveGraphicEventSet(2), -1);
  EXPECT_EQ(e.RemoveGraphicEventSet(-1), -1);
  EXPECT_EQ(e.GraphicEventSetCount(), 2);
  e.SetUseable(1, EV_IS_USEABLE);
  EXPECT_TRUE(e.IsUseable(1));
  EXPECT_FALSE(e.IsUseable(5));
  e.SetVisible(1, true);
  EXPECT_TRUE(e.GetGraphicEventSet(1)->Gev()->isVisible());
  EXPECT_EQ(e.RemoveGraphicEventSet(0), 0);
  EXPECT_EQ(e.GetGraphicEventSet(0)->GetReportType(), KvnTypes::KVN_RT_FLAG_CHART);
}

// Usability is kept by chart index, so copyEventData carries it over only when both events have
// equally many sets; with one against two, c keeps its own.
TEST_F(EventDates, CopyingCopiesUsabilityOnlyBetweenEqualChartCounts) {
  cEVENT a(&schema_), b(&schema_), c(&schema_);
  a.AddGraphicEventSet(KvnTypes::KVN_RT_TIMELINE, -1);
  a.SetUseable(0, EV_IS_USEABLE);
  b.AddGraphicEventSet(KvnTypes::KVN_RT_TIMELINE, -1);
  b.copyEventData(a);
  EXPECT_TRUE(b.IsUseable(0));
  c.AddGraphicEventSet(KvnTypes::KVN_RT_TIMELINE, -1);
  c.AddGraphicEventSet(KvnTypes::KVN_RT_TIMELINE, -1);
  c.copyEventData(a);
  EXPECT_FALSE(c.IsUseable(0));
  cEVENT d(a);  // a full copy carries its own sets
  ASSERT_EQ(d.GraphicEventSetCount(), 1);
  // The copied set must point to its new owner; a parent still naming a would tie d to another
  // event's lifetime.
  EXPECT_EQ(d.GetGraphicEventSet(0)->GetParent(), &d);
  EXPECT_TRUE(d.IsUseable(0));
}

// A reader sets the start, the duration and then the end; a start set ahead
// of the end leaves the instants to the end's setting. Whatever dates the
// event held before, it must end as setting the start the usual way leaves
// it, to the time of each instant.
TEST_F(EventDates, AStartSetAheadOfTheEndEndsAsTheUsualStart) {
  // The failure text names these by index, so their order matters when reading it: "former 2/0,
  // read 3/3 days/1" held 3 Jan 2000 with no end, then read noon on 1 Jan 2000, 3 days and 1850.
  const CFuzzyDateTime values[] = {CFuzzyDateTime(),
                                   Date(1850),
                                   Date(2000, 1, 3),
                                   DateTime(2000, 1, 1, 12, 0),
                                   TimeOnly(9, 30),
                                   CFuzzyDateTime(CFuzzyDate::PresentValue)};
  const CDateTimeDelta durations[] = {CDateTimeDelta(), Delta(3, DTU_DAYS), Delta(-2, DTU_HOURS)};
  // Both bounds are compared, since a fuzzy value can agree in its low date and differ in its high
  // one.
  auto expectSame = [](const CFuzzyDateTime& a, const CFuzzyDateTime& b, const std::string& what) {
    EXPECT_EQ(a.GetLow(), b.GetLow()) << what;
    EXPECT_EQ(a.GetHigh(), b.GetHigh()) << what;
    EXPECT_EQ(a.GetLowTime().bits, b.GetLowTime().bits) << what;
    EXPECT_EQ(a.GetHighTime().bits, b.GetHighTime().bits) << what;
  };
  int formerEnds = 0;
  const int n = static_cast<int>(std::size(values));
  for (int fs = 0; fs < n; ++fs)
    for (int fe = 0; fe < n; ++fe)
      for (int s = 0; s < n; ++s)
        for (const CDateTimeDelta& duration : durations)
          for (int e = 0; e < n; ++e) {
            const std::string what = "former " + std::to_string(fs) + "/" + std::to_string(fe) + ", read " +
                                     std::to_string(s) + "/" + duration.Format(false) + "/" + std::to_string(e);
            cEVENT usual(&schema_), ahead(&schema_);
            for (cEVENT* event : {&usual, &ahead}) {
              event->set_start_date(values[fs], true);
              event->set_end_date(values[fe], true);
            }
            formerEnds += !usual.user_end_date().IsWhollyEmpty();
            // The one step in which the two events differ; neither call is to work out the
            // duration, which the reader supplies next.
            usual.set_start_date(values[s], false);
            ahead.set_start_date_before_end(values[s]);
            for (cEVENT* event : {&usual, &ahead}) {
              event->set_duration(duration, false);
              // The end recounts the duration only when none was read, so a duration that was read
              // is not overwritten by one counted from the dates.
              event->set_end_date(values[e], event->duration().IsZero());
            }
            expectSame(ahead.user_start_date(), usual.user_start_date(), what);
            expectSame(ahead.user_end_date(), usual.user_end_date(), what);
            EXPECT_EQ(ahead.start_date().date, usual.start_date().date) << what;
            EXPECT_EQ(ahead.start_date().time.bits, usual.start_date().time.bits) << what;
            EXPECT_EQ(ahead.end_date().date, usual.end_date().date) << what;
            EXPECT_EQ(ahead.end_date().time.bits, usual.end_date().time.bits) << what;
            EXPECT_EQ(ahead.duration().Format(false), usual.duration().Format(false)) << what;
          }
  // Both ways through: events that held an end before, and events that
  // held none.
  EXPECT_GT(formerEnds, 0);
  // The product is the number of combinations, 6 * 6 * 6 * 6 * 3 = 3888; staying below it proves
  // that some events began without an end.
  EXPECT_LT(formerEnds, n * n * n * n * static_cast<int>(std::size(durations)));
}

}  // namespace
