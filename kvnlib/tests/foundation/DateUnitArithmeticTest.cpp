/*
 * Checks how date-times are converted to unit counts, moved, subtracted, compared and truncated.
 * Clock fields are stored one higher than they read, so 0 can mean absent; At builds values from
 * clock readings, while StepStart takes the stored form directly. The early tests use hand-worked
 * results. The later sweeps compare AddUnits with a reference, either the round trip through
 * ToUnits and FromUnits or the subtraction of a delta, and demand equality in every field. The
 * calendar cycle lengths are shared state, so the test that changes them sets them back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DateTestSupport.h"
#include "kvnlib/foundation/CDateTimeDelta.h"
#include "kvnlib/foundation/Calendar.h"
#include "kvnlib/foundation/tagBIGDATETIME.h"

namespace {

// Takes clock readings and shifts each by one into the stored form: midnight becomes 1, 1, 1 and
// stays distinct from an absent time of 0, 0, 0, and 23:59:59 becomes 24, 60, 60.
BIGTIME Time(int hour, int minute, int second) {
  BIGTIME t;
  t.Set(hour + 1, minute + 1, second + 1, 0);
  return t;
}

// Without time arguments the result is an explicit midnight, not an absent time. A month or day of
// 0 is passed on unshifted and means absent, as dates are stored as they read.
tagBIGDATETIME At(std::int64_t year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return tagBIGDATETIME(BIGDATE(year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day)),
                        Time(hour, minute, second));
}

class UnitArithmetic : public DateTest {};

TEST_F(UnitArithmetic, UnitTablesAndNames) {
  EXPECT_EQ(GetCoarserUnit(DTU_SECONDS), DTU_MINUTES);
  EXPECT_EQ(GetCoarserUnit(DTU_DAYS), DTU_MONTHS);
  // The main walk runs over years, months, days, hours, minutes and seconds. Weeks and quarters
  // lie beside it: they lead back into it, but a step from a neighbouring unit does not land on
  // them.
  EXPECT_EQ(GetCoarserUnit(DTU_WEEKS), DTU_MONTHS);
  EXPECT_EQ(GetCoarserUnit(DTU_QUARTERS), DTU_YEARS);
  EXPECT_EQ(GetCoarserUnit(DTU_YEARS), DTU_NONE);
  EXPECT_EQ(GetFinerUnit(DTU_YEARS), DTU_MONTHS);
  EXPECT_EQ(GetFinerUnit(DTU_QUARTERS), DTU_DAYS);
  EXPECT_EQ(GetFinerUnit(DTU_WEEKS), DTU_HOURS);
  EXPECT_EQ(GetFinerUnit(DTU_SECONDS), DTU_NONE);
  EXPECT_EQ(GetFinerUnit(42), DTU_NONE);
  EXPECT_STREQ(GetUnitDisplayName(DTU_QUARTERS), "Quarters");
  EXPECT_STREQ(GetUnitDisplayName(0), "Unknown");
  EXPECT_STREQ(GetUnitDisplayName(99), "Unknown");
}

TEST_F(UnitArithmetic, DaysAroundTheOrigin) {
  // Day counts start at 0 at midnight on 1 January of year 1, so noon that day is 0.5. Year -1
  // comes directly before year 1, which puts 18:00 on its last day a quarter day below zero.
  const CBigNumber noon = At(1, 1, 1, 12).ToUnits(DTU_DAYS);
  EXPECT_DOUBLE_EQ(noon.ToDouble(), 0.5);
  const tagBIGDATETIME evening = At(-1, 12, 31, 18);
  const CBigNumber count = evening.ToUnits(DTU_DAYS);
  EXPECT_DOUBLE_EQ(count.ToDouble(), -0.25);
  tagBIGDATETIME back;
  back.FromUnits(DTU_DAYS, count);
  EXPECT_EQ(back, evening);
  // Stored second 1 is clock second 0: FromUnits fills in the whole time instead of leaving zero
  // parts absent.
  EXPECT_EQ(back.time.GetSecond(), 1);  // complete down to the second
}

TEST_F(UnitArithmetic, MonthsCountTheFractionOfTheirOwnLength) {
  // At the start of 16 February, 15 of the month's 28 days have passed. The tolerance is one step
  // of the fixed-point fraction, since 15/28 has no exact binary form.
  const CBigNumber n = At(2021, 2, 16).ToUnits(DTU_MONTHS);
  EXPECT_EQ(n.Trunc(), BIGDATE(2021, 2, 0).GetMonthNumber());
  EXPECT_NEAR(n.GetFraction(), 15.0 / 28.0, 1.0 / CBigNumber::FRACTION_ONE);
  // 1864 whole years lie before 1865, and the absent month and day add nothing to them.
  EXPECT_EQ(At(1865, 0, 0).ToUnits(DTU_MONTHS), CBigNumber(1864 * 12));  // absent parts count as first
  EXPECT_EQ(At(1865, 3, 12).ToUnits(0), CBigNumber::Zero);
  EXPECT_EQ(At(1865, 3, 12).ToUnits(9), CBigNumber::Zero);
}

TEST_F(UnitArithmetic, EveryUnitRoundTrips) {
  const tagBIGDATETIME values[] = {
      At(1, 1, 1),          At(-1, 12, 31, 23, 59, 59), At(2000, 2, 29, 13, 5, 9), At(1865, 3, 12, 10, 30),
      At(-44, 3, 15, 9),    At(19999999999LL, 12, 31, 23, 59, 59),              At(-20000000000LL, 1, 1, 0, 0, 1),
      At(2021, 12, 31, 12), At(-1234567, 7, 4, 4, 4, 4)};
  for (const tagBIGDATETIME& v : values) {
    for (int unit = DTU_YEARS; unit <= DTU_SECONDS; ++unit) {
      tagBIGDATETIME back;
      back.FromUnits(unit, v.ToUnits(unit));
      // The fraction is cut off downwards, so the value that comes back may be up to a second
      // early but not late; hence the error is checked for its sign too.
      const std::int64_t error = v.GetTotalSeconds() - back.GetTotalSeconds();
      if (unit >= DTU_WEEKS)
        EXPECT_EQ(error, 0) << "unit " << unit << " year " << v.date.year;
      else  // years, quarters and months resolve to about a second
        EXPECT_TRUE(error >= 0 && error <= 1) << "unit " << unit << " year " << v.date.year << " error " << error;
    }
  }
}

TEST_F(UnitArithmetic, AddingUnits) {
  // A week is seven days from wherever the date stands, not a move to the start of a week; the
  // second case also crosses a month end.
  tagBIGDATETIME sunday = At(2019, 2, 3);
  sunday.AddUnits(CBigNumber(1), DTU_WEEKS);
  EXPECT_EQ(sunday, At(2019, 2, 10));
  tagBIGDATETIME wednesday = At(2019, 1, 30);
  wednesday.AddUnits(CBigNumber(1), DTU_WEEKS);
  EXPECT_EQ(wednesday, At(2019, 2, 6));

  // Adding months as a unit keeps the fraction of the month. 31 January is 30/31 through its
  // month; 30/31 of 28 days is about 27.1 days, which falls on 28 February some two hours after
  // midnight.
  tagBIGDATETIME proportional = At(2021, 1, 31);
  proportional.AddUnits(CBigNumber(1), DTU_MONTHS);
  EXPECT_EQ(proportional.date, BIGDATE(2021, 2, 28));
  EXPECT_GT(proportional.time, Time(0, 0, 0));  // lands late in the day

  // AddMonths works on the calendar fields instead: the day is cut to the length of the new month
  // and the time stays as it was.
  tagBIGDATETIME calendar = At(2021, 1, 31);
  calendar.AddMonths(1);
  EXPECT_EQ(calendar, At(2021, 2, 28));

  // These two cross the origin in both directions, from year 1 straight to year -1 and back, with
  // no year 0 between.
  tagBIGDATETIME early = At(1, 1, 1, 0, 30);
  early.AddUnits(CBigNumber(-1), DTU_HOURS);
  EXPECT_EQ(early, At(-1, 12, 31, 23, 30));

  tagBIGDATETIME seconds = At(-1, 12, 31, 23, 59, 59);
  seconds.AddUnits(CBigNumber(1), DTU_SECONDS);
  EXPECT_EQ(seconds, At(1, 1, 1, 0, 0, 0));

  // Unit 0 names no unit, so the count of 5 is ignored.
  tagBIGDATETIME same = At(1865, 3, 12);
  same.AddUnits(CBigNumber(5), 0);
  EXPECT_EQ(same, At(1865, 3, 12));
  EXPECT_EQ(At(1865, 3, 12).Offset(DTU_DAYS, 0), At(1865, 3, 12));
  EXPECT_EQ(At(1865, 3, 12).Offset(DTU_DAYS, -12), At(1865, 2, 28));
}

TEST_F(UnitArithmetic, CalendarMonthsClampTheDay) {
  // The last second of a month stays the last second after the move, so 30 April becomes 31 March.
  // At noon the same date keeps its day number and becomes 30 March.
  tagBIGDATETIME endOfApril = At(2021, 4, 30, 23, 59, 59);
  endOfApril.AddMonths(-1);
  EXPECT_EQ(endOfApril, At(2021, 3, 31, 23, 59, 59));
  tagBIGDATETIME aprilNoon = At(2021, 4, 30, 12);
  aprilNoon.AddMonths(-1);
  EXPECT_EQ(aprilNoon, At(2021, 3, 30, 12));
  tagBIGDATETIME leap = At(2000, 2, 29);
  leap.AddYears(1);
  EXPECT_EQ(leap, At(2001, 2, 28));
  // Three months on from November of year -1 is February of year 1, as the count skips year 0; day
  // 30 is then cut to 28.
  tagBIGDATETIME quarter = At(-1, 11, 30);
  quarter.AddQuarters(1);
  EXPECT_EQ(quarter, At(1, 2, 28));
  tagBIGDATETIME noDay(BIGDATE(1865, 1, 0));
  noDay.AddMonths(13);
  EXPECT_EQ(noDay.date, BIGDATE(1866, 2, 0));  // an absent day stays absent
}

TEST_F(UnitArithmetic, DifferencesAndPrecision) {
  const tagBIGDATETIME tenth(BIGDATE(1865, 3, 10)), first(BIGDATE(1865, 3, 1));
  EXPECT_EQ(tenth.Difference(first, DTU_DAYS).Get(DTU_DAYS).Trunc(), 9);
  // The inclusive form counts both end dates, so 1 to 10 March is 10 days and a date against
  // itself is 1.
  EXPECT_EQ(tenth.InclusiveDifference(first, DTU_DAYS).Get(DTU_DAYS).Trunc(), 10);
  EXPECT_EQ(first.InclusiveDifference(first, DTU_DAYS).Get(DTU_DAYS).Trunc(), 1);
  EXPECT_TRUE(tenth.Difference(first, 0).IsEmpty());
  EXPECT_TRUE(tenth.Difference(tenth, DTU_DAYS).IsEmpty());  // a zero count is dropped

  EXPECT_EQ(tagBIGDATETIME(BIGDATE(1865, 3, 0)).GetPrecision(), DTU_MONTHS);
  EXPECT_EQ(tagBIGDATETIME(BIGDATE(1865, 0, 0)).GetPrecision(), DTU_YEARS);
  EXPECT_EQ(tagBIGDATETIME().GetPrecision(), DTU_NONE);
  tagBIGDATETIME minutes(BIGDATE(1865, 3, 12));
  // Set takes the stored form, so this is 10:30 with the seconds absent, which makes minutes the
  // finest unit present.
  minutes.time.Set(11, 31, 0, 0);
  EXPECT_EQ(minutes.GetPrecision(), DTU_MINUTES);

  // The finer precision of the two wins, here minutes against days, and the absent time of the
  // other date counts as midnight. Two days and 10:30 give 2880 + 630 = 3510 minutes.
  const CDateTimeDelta d = tagBIGDATETIME::DifferenceAtFinerPrecision(minutes, tenth);
  EXPECT_EQ(d.GetFinestUnit(), DTU_MINUTES);
  EXPECT_EQ(d.Get(DTU_MINUTES).Trunc(), 2 * 1440 + 10 * 60 + 30);
}

// The precision is the first unit with a value on the walk from seconds to
// ever coarser units: every combination of set and absent fields (weeks
// and quarters, which the walk passes over, take their values from the
// date), with flag and sub-second bits that are not units.
TEST_F(UnitArithmetic, PrecisionIsTheFinestUnitOnTheWalkToYears) {
  // The reference: starts at seconds and steps coarser while the field is 0, that is absent. An
  // empty value ends at DTU_NONE.
  auto walked = [](const tagBIGDATETIME& v) {
    DATETIME_UNIT_TYPES u = DTU_SECONDS;
    while (u != DTU_NONE && v.GetUnitValue(u) == 0) u = GetCoarserUnit(u);
    return u;
  };
  int seen[DATETIME_UNIT_COUNT] = {};
  // Each of the six bits switches one field on, so 64 values cover all combinations of present and
  // absent fields.
  for (int fields = 0; fields < 64; ++fields) {
    for (const std::int64_t year : {-4999LL, -1LL, 1LL, 2024LL}) {
      tagBIGDATETIME v;
      if (fields & 1) v.date.year = year;
      if (fields & 2) v.date.month = 2;
      if (fields & 4) v.date.day = 29;
      if (fields & 8) v.time.SetHour(24);
      if (fields & 16) v.time.SetMinute(1);
      if (fields & 32) v.time.SetSecond(60);
      // Must come after SetSecond, because setting the second clears the sub-seconds.
      v.time.SetMillisecond(fields % 3 == 0 ? 0 : 500);
      v.time.SetFlags(static_cast<unsigned>(fields % 16));
      EXPECT_EQ(v.GetPrecision(), walked(v)) << fields << ' ' << year;
      ++seen[v.GetPrecision()];
    }
  }
  // Guards the sweep itself: each precision the walk can end on has to turn up at least once.
  // Weeks and quarters are left out, as the walk does not stop there.
  for (int u : {DTU_NONE, DTU_YEARS, DTU_MONTHS, DTU_DAYS, DTU_HOURS, DTU_MINUTES, DTU_SECONDS})
    EXPECT_GT(seen[u], 0) << u;
}

TEST_F(UnitArithmetic, CompareAfterTruncation) {
  const tagBIGDATETIME morning = At(1865, 5, 5, 10), evening = At(1865, 5, 5, 18);
  // Both sides are truncated to the unit before comparing, so two times on one day are equal by
  // days. Unit 0 compares without truncating.
  EXPECT_EQ(morning.Compare(evening, DTU_DAYS), 0);
  EXPECT_EQ(morning.Compare(evening, 0), -1);
  EXPECT_EQ(tagBIGDATETIME::Compare(evening, morning, DTU_HOURS), 1);
  // Truncating to quarters clears the month too.
  EXPECT_EQ(At(1865, 5, 5).Compare(At(1865, 6, 30), DTU_QUARTERS), 0);
  EXPECT_EQ(At(1865, 5, 5).Compare(At(1866, 1, 1), DTU_YEARS), -1);
}

TEST_F(UnitArithmetic, UnitValuesAndTruncation) {
  tagBIGDATETIME v = At(1865, 5, 17, 14, 20, 5);
  v.time.SetMillisecond(400);
  EXPECT_EQ(v.GetUnitValue(DTU_YEARS), 1865);
  EXPECT_EQ(v.GetUnitValue(DTU_QUARTERS), 2);
  EXPECT_EQ(v.GetUnitValue(DTU_WEEKS), GetWeekOfYear(17, 5, 1865));
  EXPECT_EQ(v.GetUnitValue(DTU_HOURS), 15);  // stored form
  // -1 marks a number that is no unit and so stays apart from 0, the value of an absent field.
  EXPECT_EQ(v.GetUnitValue(0), -1);
  EXPECT_EQ(v.GetUnitValue(9), -1);

  // Reset sets the finer fields to their first value, 1 or midnight, while Clear makes them
  // absent. With quarters, Reset keeps the month, so 17 May goes to 1 May and not to 1 April.
  tagBIGDATETIME reset = v;
  reset.ResetFinerUnits(DTU_QUARTERS);
  EXPECT_EQ(reset, At(1865, 5, 1, 0, 0, 0));  // keeps May
  EXPECT_EQ(reset.time.GetMillisecond(), 0);  // setting the second clears the sub-seconds

  tagBIGDATETIME cleared = v;
  cleared.ClearFinerUnits(DTU_MONTHS);
  EXPECT_EQ(cleared.date, BIGDATE(1865, 5, 0));
  EXPECT_TRUE(cleared.time.IsEmpty());

  tagBIGDATETIME week = v;
  week.ClearFinerUnits(DTU_WEEKS);
  EXPECT_EQ(week.date, BIGDATE(1865, 5, 17));  // a week keeps its day
  EXPECT_TRUE(week.time.IsEmpty());

  // Only the fields down to the hour are copied into the empty value, so the minute stays absent.
  tagBIGDATETIME copy;
  copy.CopyUnits(v, DTU_HOURS);
  EXPECT_EQ(copy.date, v.date);
  EXPECT_EQ(copy.time.GetHour(), 15);
  EXPECT_EQ(copy.time.GetMinute(), 0);
}

TEST_F(UnitArithmetic, ApplyingADurationUnitByUnit) {
  // The year goes in before the days: 1 January 1999 becomes 1 January 2000, then 3 January.
  CDateTimeDelta delta(CBigNumber(1), DTU_YEARS);
  delta += CDateTimeDelta(CBigNumber(2), DTU_DAYS);
  EXPECT_EQ(At(1999, 1, 1) + delta, At(2000, 1, 3));

  // Subtracting applies each count negated, years first.
  tagBIGDATETIME expected = At(1999, 3, 3);
  expected.AddUnits(CBigNumber(-1), DTU_YEARS);
  expected.AddUnits(CBigNumber(-2), DTU_DAYS);
  tagBIGDATETIME v = At(1999, 3, 3);
  v -= delta;
  EXPECT_EQ(v, expected);
  // A negative count moves back: 36 hours before midnight on 1 March is noon on 27 February, as
  // 1999 has no leap day.
  EXPECT_EQ(At(1999, 3, 1) + CDateTimeDelta(CBigNumber(-36), DTU_HOURS), At(1999, 2, 27, 12));
}

}  // namespace

namespace {

// The fixed-point round trip that moving by units is defined by.
tagBIGDATETIME MovedByUnitCounts(tagBIGDATETIME v, const CBigNumber& count, int unit) {
  // The value is taken as a copy, so the caller can run the step under test from the same start.
  v.FromUnits(unit, v.ToUnits(unit) + count);
  return v;
}

// One row of the time tables. The values go to BIGTIME unshifted, so {11, 31, 0, 0} is 10:30 with
// no seconds, and an hour of 25 lies past the last clock hour, 24.
struct UnitStepTime {
  int hour, minute, second, millisecond;  // stored form, 0 = absent
  std::int8_t dayCarry;
};

// The instant a step starts from: the date and the time in their stored form.
tagBIGDATETIME StepStart(std::int64_t year, int month, int day, const UnitStepTime& t) {
  tagBIGDATETIME v(BIGDATE(year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day)), BIGTIME());
  v.time.Set(t.hour, t.minute, t.second, t.millisecond);
  // Set has no argument for the day carry, so it is stored separately.
  v.time.dayCarry = t.dayCarry;
  return v;
}

// Two instants are the same in every field, milliseconds and day carry alike.
testing::AssertionResult SameInstant(const tagBIGDATETIME& got, const tagBIGDATETIME& expected) {
  // Compares the packed time bits as a whole, so a difference in milliseconds fails even where the
  // clock reading agrees.
  if (got.date.year == expected.date.year && got.date.month == expected.date.month &&
      got.date.day == expected.date.day && got.time.bits == expected.time.bits &&
      got.time.dayCarry == expected.time.dayCarry)
    return testing::AssertionSuccess();
  const auto text = [](const tagBIGDATETIME& v) {
    // Month, day and carry are one-byte types, which a stream would print as characters without
    // the widening to int.
    return testing::Message() << v.date.year << '-' << int{v.date.month} << '-' << int{v.date.day} << " time bits "
                              << v.time.bits << " carry " << int{v.time.dayCarry};
  };
  return testing::AssertionFailure() << "got " << text(got) << ", expected " << text(expected);
}

}  // namespace

// Moving by a whole count of days or finer units takes a whole-number way
// for most values; every unit, count and value below must land exactly
// where the fixed-point round trip lands, fields, milliseconds and day
// carry alike.
TEST_F(UnitArithmetic, MovingByUnitsEqualsTheUnitCountRoundTrip) {
  // The years stand on both sides of the origin and of plus and minus 100000000, with leap and
  // common century years among them.
  const std::int64_t years[] = {-100000001, -100000000, -4713, -1001, -1, 1, 4, 1582, 1600, 1900, 2000, 2024, 9999,
                                100000000, 100000001};
  // Absent parts and days that do not exist, such as 30 February, belong here on purpose: whatever
  // the round trip makes of them, AddUnits has to make as well.
  const std::pair<int, int> monthDays[] = {{0, 0}, {1, 0}, {1, 1}, {2, 28}, {2, 29}, {2, 30}, {6, 15}, {12, 31}};
  const UnitStepTime times[] = {{0, 0, 0, 0, 0},    {1, 1, 1, 0, 0},    {11, 0, 0, 0, 0},  {11, 31, 0, 0, 0},
                                {24, 60, 60, 0, 0}, {13, 16, 43, 501, 0}, {1, 1, 1, 0, 1}, {25, 1, 1, 0, 0}};
  // Zero in both signs, counts on either side of 1000000000, and fractions, which cannot be moved
  // by whole numbers.
  const CBigNumber counts[] = {CBigNumber(0),         -CBigNumber(0),          CBigNumber(1),
                               CBigNumber(-1),        CBigNumber(59),          CBigNumber(-61),
                               CBigNumber(1440),      CBigNumber(-86401),      CBigNumber(1000000000),
                               CBigNumber(-1000000000), CBigNumber(1000000001), CBigNumber(1.5),
                               CBigNumber(-0.25),     CBigNumber(3000000000000LL)};
  int compared = 0, whole = 0;
  for (std::int64_t year : years)
    for (const auto& [month, day] : monthDays)
      for (const UnitStepTime& t : times)
        for (const CBigNumber& count : counts)
          for (int unit = DTU_YEARS; unit <= DTU_SECONDS; ++unit) {
            const tagBIGDATETIME v = StepStart(year, month, day, t);
            const tagBIGDATETIME expected = MovedByUnitCounts(v, count, unit);
            tagBIGDATETIME moved = v;
            moved.AddUnits(count, unit);
            SCOPED_TRACE(testing::Message() << year << '-' << month << '-' << day << ' ' << t.hour << ':' << t.minute
                                            << ':' << t.second << '.' << t.millisecond << " carry "
                                            << int{t.dayCarry} << " + " << count.Trunc() << " (fraction "
                                            << count.GetRawFraction() << ") of unit " << unit);
            ASSERT_TRUE(SameInstant(moved, expected));
            ++compared;
            // Counts the cases that meet the conditions for whole-number moving as this test
            // states them; it does not see which way AddUnits took. 120 dates, 6 times, 12 counts
            // and 4 units give 34560, well over the bound below.
            if (unit >= DTU_DAYS && !count.HasFraction() && t.dayCarry == 0 && t.hour <= 24) ++whole;
          }
  // The factors are years, dates, times, counts and units, so changing a table means changing its
  // factor here.
  EXPECT_EQ(compared, 15 * 8 * 8 * 14 * 8);
  EXPECT_GT(whole, 10000);  // the whole-number way is well exercised
}

// One second forward or back from a complete time takes a shortcut that
// moves the date by its own fields; around every day, month and year end,
// leap days, the first years either side of the origin and under a changed
// calendar cycle it must land where the fixed-point round trip lands.
TEST_F(UnitArithmetic, OneSecondStepsEqualTheUnitCountRoundTrip) {
  const std::int64_t years[] = {-100000001, -100000000, -401, -5, -1, 1, 2, 4, 100, 1582, 1900, 2000, 2023, 2024,
                                100000000, 100000001};
  const std::pair<int, int> monthDays[] = {{1, 1},  {1, 2},  {1, 31}, {2, 1},  {2, 28}, {2, 29}, {3, 1},
                                           {4, 30}, {4, 31}, {6, 15}, {11, 30}, {12, 1}, {12, 30}, {12, 31}};
  // Has starts that stay within the minute, that roll over into the next minute, hour or day, and
  // that lack an hour, minute or second. A missing part makes the time incomplete, so the step has
  // to agree with the round trip there too.
  const UnitStepTime times[] = {{1, 1, 1, 0, 0},    {1, 1, 2, 0, 0},    {1, 1, 60, 0, 0},  {1, 2, 1, 0, 0},
                                {13, 1, 1, 777, 0}, {24, 60, 59, 0, 0}, {24, 60, 60, 0, 0}, {24, 60, 60, 5, 0},
                                {1, 1, 1, 0, 1},    {0, 1, 1, 0, 0},    {1, 0, 1, 0, 0},    {1, 1, 0, 0, 0},
                                {25, 1, 1, 0, 0}};
  // Only 1 and -1 are single seconds; the counts of two and the fractions check that nothing near
  // them is treated as one.
  const CBigNumber counts[] = {CBigNumber(1), CBigNumber(-1), CBigNumber(2), CBigNumber(-2), CBigNumber(0.5),
                               -CBigNumber(1.5)};
  // Just the common year differs from the default lengths, enough to make day counting disagree
  // with the usual month table.
  CALENDAR_CYCLE_LENGTHS odd;
  odd.commonYear = 300;
  int compared = 0;
  for (const bool changed : {false, true}) {
    const CALENDAR_CYCLE_LENGTHS gregorian;
    // Set before both results are worked out, so the step and its reference run under the same
    // calendar.
    SetCalendarCycleLengths(changed ? &odd : &gregorian);
    for (std::int64_t year : years)
      for (const auto& [month, day] : monthDays)
        for (const UnitStepTime& t : times)
          for (const CBigNumber& count : counts) {
            const tagBIGDATETIME v = StepStart(year, month, day, t);
            const tagBIGDATETIME expected = MovedByUnitCounts(v, count, DTU_SECONDS);
            tagBIGDATETIME moved = v;
            moved.AddUnits(count, DTU_SECONDS);
            SCOPED_TRACE(testing::Message() << year << '-' << month << '-' << day << ' ' << t.hour << ':' << t.minute
                                            << ':' << t.second << '.' << t.millisecond << " carry "
                                            << int{t.dayCarry} << " + " << count.Trunc() << " changed calendar "
                                            << changed);
            ASSERT_TRUE(SameInstant(moved, expected));
            ++compared;
          }
  }
  // Puts the default lengths back, since they outlast this test and later date arithmetic depends
  // on them.
  const CALENDAR_CYCLE_LENGTHS gregorian;
  SetCalendarCycleLengths(&gregorian);
  EXPECT_EQ(compared, 2 * 16 * 14 * 13 * 6);
}

// An event's end instant is one second before the instant its duration
// reaches, stepped straight by the unit instead of through a delta: over
// whole and partial dates and times, at the ends of days, months and years,
// both ways must give the same instant.
TEST_F(UnitArithmetic, OneSecondBackByUnitEqualsTakingAwayAOneSecondDelta) {
  const std::int64_t years[] = {-100000001, -401, -1, 1, 4, 1900, 2000, 2023, 2024, 100000001};
  const std::pair<int, int> monthDays[] = {{0, 0}, {1, 0}, {1, 1}, {1, 31}, {2, 29}, {3, 1}, {12, 31}};
  const UnitStepTime times[] = {{0, 0, 0, 0, 0},    {1, 1, 1, 0, 0},  {1, 1, 2, 0, 0},  {13, 0, 0, 0, 0},
                                {13, 31, 0, 0, 0},  {24, 60, 60, 0, 0}, {1, 1, 1, 0, 1}, {12, 30, 30, 500, 0}};
  const CDateTimeDelta oneSecond(CBigNumber(1), DTU_SECONDS);
  int compared = 0;
  for (std::int64_t year : years)
    for (const auto& [month, day] : monthDays)
      for (const UnitStepTime& t : times) {
        const tagBIGDATETIME v = StepStart(year, month, day, t);
        // Subtracting the delta negates its single count and applies it as seconds, so the
        // reference reaches the same instant by way of the delta.
        const tagBIGDATETIME expected = v - oneSecond;
        tagBIGDATETIME stepped = v;
        stepped.AddUnits(CBigNumber(static_cast<std::int64_t>(-1)), DTU_SECONDS);
        SCOPED_TRACE(testing::Message() << year << '-' << month << '-' << day << ' ' << t.hour << ':' << t.minute
                                        << ':' << t.second << '.' << t.millisecond << " carry " << int{t.dayCarry});
        ASSERT_TRUE(SameInstant(stepped, expected));
        ++compared;
      }
  // 10 years, 7 dates and 8 times make 560 starts, each stepped once.
  EXPECT_EQ(compared, 10 * 7 * 8);
}
