#include <gtest/gtest.h>

#include "EventFixture.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnlib/model/CGBaseEvent.h"

namespace {

using EventDates = EventTest;

TEST_F(EventDates, DatesOnlyCountWholeDaysInclusively) {
  cEVENT e(&schema_);
  e.set_start_date(Date(2000, 1, 1), true);
  e.set_end_date(Date(2000, 1, 3), true);
  EXPECT_EQ(e.duration().Format(false), "3 days");
  EXPECT_EQ(Text(e.start_date()), "2000-01-01 00:00:00");
  EXPECT_EQ(Text(e.end_date()), "2000-01-03 23:59:59");
}

TEST_F(EventDates, TimesCountExactly) {
  cEVENT e(&schema_);
  e.set_start_date(DateTime(2000, 1, 1, 10, 0), true);
  e.set_end_date(DateTime(2000, 1, 1, 12, 0), true);
  EXPECT_EQ(e.duration().Format(false), "2 hrs");
  EXPECT_EQ(Text(e.end_date()), "2000-01-01 12:00:00");
}

TEST_F(EventDates, AnEndBeforeTheStartGivesANegativeDuration) {
  cEVENT e(&schema_);
  e.set_start_date(Date(2000, 1, 5), true);
  e.set_end_date(Date(2000, 1, 2), true);
  EXPECT_EQ(e.duration().Format(false), "-2 days");
  EXPECT_TRUE(e.HasNegativeDuration());

  cEVENT f(&schema_);
  f.set_start_date(Date(2000, 1, 3), true);
  f.set_end_date(Date(2000, 1, 2), true);
  EXPECT_EQ(f.duration().Format(false), "-1 hr");
}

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

TEST_F(EventDates, AZeroDurationClearsTheEnd) {
  cEVENT e(&schema_);
  e.set_start_date(Date(2000, 1, 1), true);
  e.set_end_date(Date(2000, 1, 3), true);
  ASSERT_TRUE(e.set_duration(CDateTimeDelta(), true));
  EXPECT_TRUE(e.user_end_date().IsWhollyEmpty());
}

TEST_F(EventDates, NoDatesNoDuration) {
  cEVENT e(&schema_);
  EXPECT_FALSE(e.set_duration(Delta(5, DTU_DAYS), true));
  EXPECT_TRUE(e.duration().IsZero());
  EXPECT_FALSE(e.HasDate());
}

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
    if (*c.duration) {
      EXPECT_EQ(e.duration().Format(false), c.duration);
    }
    EXPECT_FALSE(e.user_start_date().HasDate() && e.user_end_date().HasDate());
  }
}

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

TEST_F(EventDates, BeforeTheCommonEraAndYearOnlyDates) {
  cEVENT e(&schema_);
  ASSERT_TRUE(e.set_start_date("490 BC", true));
  EXPECT_EQ(e.user_start_date().GetLow().year, -490);
  cEVENT f(&schema_);
  f.set_end_date(Date(1990), true);
  EXPECT_EQ(Text(f.end_date()), "1990-12-31 23:59:59");
}

TEST_F(EventDates, ThePreferenceForDurationsStaysOff) {
  EXPECT_FALSE(cEVENT::SetPreferDurationOverDate(true));
  cEVENT e(&schema_);
  e.set_start_date(Date(2000, 1, 1), true);
  e.set_end_date(Date(2000, 1, 3), true);
  e.set_start_date(Date(2000, 1, 2), true);
  EXPECT_EQ(e.duration().Format(false), "2 days");  // the duration follows, not the end
  EXPECT_EQ(e.user_end_date().GetLow(), BIGDATE(2000, 1, 3));
}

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
  EXPECT_EQ(d.GetGraphicEventSet(0)->GetParent(), &d);
  EXPECT_TRUE(d.IsUseable(0));
}

}  // namespace
