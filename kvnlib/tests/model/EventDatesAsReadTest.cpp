// A reader sets an event's dates in one call: the start, the duration it
// read (or a text that did not parse), the end. The event must end exactly
// as setting the start ahead of the end, the duration without
// recomputing, then the end (recomputing the duration when none was
// taken) and dropping the interpretations leave it, whatever dates it held
// before: every getter, before and after the interpretations are asked
// for.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "EventDateShapes.h"
#include "EventFixture.h"

namespace {

using EventDatesAsRead = EventTest;
using namespace kvntest;

TEST_F(EventDatesAsRead, EveryDateShapeEndsAsTheCallsOneByOne) {
  const auto dates = EventDateShapes();
  const auto durations = DurationShapes();
  // What the event held before: nothing (a new event), a start, a start
  // and an end.
  const std::size_t formers[][2] = {{0, 0}, {3, 0}, {7, 4}, {0, 10}};
  int checked = 0, withInstants = 0, recounted = 0;
  for (const auto& former : formers)
    for (const auto& [startName, start] : dates)
      for (const auto& [durationName, duration] : durations)
        for (const auto& [endName, end] : dates) {
          const std::string what = "former " + std::to_string(former[0]) + "/" + std::to_string(former[1]) +
                                   ", read " + startName + " / " + durationName + " / " + endName;
          cEVENT calls(&schema_), once(&schema_);
          for (cEVENT* event : {&calls, &once}) {
            if (former[0] != 0) event->set_start_date(dates[former[0]].second, true);
            if (former[1] != 0) event->set_end_date(dates[former[1]].second, true);
          }
          calls.set_start_date_before_end(start);
          if (duration)
            calls.set_duration(*duration, false);
          else
            calls.set_duration("no such duration", false, true);
          calls.set_end_date(end, calls.duration().IsZero());
          calls.DropDateInterpretations();

          ASSERT_EQ(once.DurationTextUnitWithStart(start), [&] {
            cEVENT probe(once);
            probe.set_start_date_before_end(start);
            return probe.DurationTextUnit();
          }()) << what;
          once.SetDatesAsRead(start, duration ? &*duration : nullptr, end);

          EXPECT_EQ(EventDatesTranscript(once), EventDatesTranscript(calls)) << what;
          EXPECT_EQ(once.IsLesserDate(calls), calls.IsLesserDate(once)) << what;
          EXPECT_EQ(once.IsGreaterDate(calls), calls.IsGreaterDate(once)) << what;
          ++checked;
          withInstants += calls.HasDate();
          recounted += (!duration || duration->IsZero()) && !calls.duration().IsZero();
        }
  // Both the events with instants and those without, and durations
  // counted from the dates, came through.
  EXPECT_GT(withInstants, checked / 2);
  EXPECT_LT(withInstants, checked);
  EXPECT_GT(recounted, 100);
}

// The instants a read gives, worked out by hand: a dated start counts from
// its first moment and a duration ends a second before it runs out unless
// the start has a time; without a start the end's own day spans them.
TEST_F(EventDatesAsRead, TheInstantsOfCommonReads) {
  struct Case {
    CFuzzyDateTime start;
    const char* duration;
    CFuzzyDateTime end;
    const char* first;
    const char* last;
  };
  const BIGTIME none;
  const Case cases[] = {
      {EnteredDate(BIGDATE(2000, 1, 1), none), "3 days", EnteredDate(BIGDATE(2000, 1, 3), none),
       "2000-01-01 00:00:00", "2000-01-03 23:59:59"},
      {EnteredDate(BIGDATE(2000, 1, 1), ClockTime(12, 0)), "6 hours", CFuzzyDateTime(), "2000-01-01 12:00:00",
       "2000-01-01 18:00:00"},
      {EnteredDate(BIGDATE(-4999, 3, 17), none), "", CFuzzyDateTime(), "-4999-03-17 00:00:00",
       "-4999-03-17 00:00:00"},
      {CFuzzyDateTime(), "3 days", EnteredDate(BIGDATE(2000, 1, 10), none), "2000-01-10 00:00:00",
       "2000-01-10 23:59:59"},
  };
  for (const Case& c : cases) {
    cEVENT event(&schema_);
    CDateTimeDelta parsed;
    const bool ok = parsed.Parse(c.duration, event.DurationTextUnitWithStart(c.start), true);
    event.SetDatesAsRead(c.start, ok ? &parsed : nullptr, c.end);
    EXPECT_EQ(Text(event.start_date()), c.first) << c.duration;
    EXPECT_EQ(Text(event.end_date()), c.last) << c.duration;
  }
}

}  // namespace
