/*
 * Checks BIGDATE and the calendar functions around it. Full dates convert to and from a day number
 * that is 0 on 1 January of year 1, and weekdays and week numbers follow from that count. Years
 * are written without a year 0: -1 is directly followed by 1, and a 0 in a field means that the
 * part is absent. The cycle lengths and the locale source are shared settings, so a test that
 * changes one puts it back before it ends.
 */
#include <gtest/gtest.h>

#include "DateTestSupport.h"
#include "kvnlib/foundation/BIGDATE.h"
#include "kvnlib/foundation/Calendar.h"

namespace {

// Days from 1 January of year 1 to 1 January of an astronomical year, by the
// textbook count of leap days (an independent reference).
std::int64_t ReferenceNewYear(std::int64_t astronomical) {
  // C++ division rounds toward zero, but leap days before year 1 need rounding down. For
  // astronomical year 0, y is -1 and the sum is -365 - 1 + 1 - 1 = -366, the day number of 1
  // January of year -1.
  auto floorDiv = [](std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0 && a < 0) ? 1 : 0); };
  const std::int64_t y = astronomical - 1;
  return 365 * y + floorDiv(y, 4) - floorDiv(y, 100) + floorDiv(y, 400);
}

// Astronomical years include a year 0, written years don't: 0 becomes -1 and -4 becomes -5.
std::int64_t Written(std::int64_t astronomical) { return astronomical >= 1 ? astronomical : astronomical - 1; }

// The calendar day after d.
BIGDATE NextDay(const BIGDATE& d) {
  BIGDATE n = d;
  if (n.day < GetDaysInMonth(n.month, n.year)) {
    ++n.day;
  } else if (n.month < 12) {
    ++n.month;
    n.day = 1;
  } else {
    // The written year 0 is skipped.
    n.year = n.year == -1 ? 1 : n.year + 1;
    n.month = 1;
    n.day = 1;
  }
  return n;
}

class Calendar : public DateTest {};

TEST_F(Calendar, DayNumbersOfKnownDates) {
  // Without a year the number is 0. An absent month counts as January, but an absent day stays 0
  // in the sum and gives the day before the first: 0 March of year 1 is 58, the number of 28
  // February.
  struct Case {
    BIGDATE date;
    std::int64_t number;
  } cases[] = {
      {{1, 1, 1}, 0},          {{-1, 12, 31}, -1},       {{-1, 1, 1}, -366},     {{2, 1, 1}, 365},
      {{5, 1, 1}, 1461},       {{2000, 1, 1}, 730119},   {{2000, 12, 30}, 730483}, {{1865, 3, 12}, 680882},
      {{1, 3, 0}, 58},         {{2000, 0, 0}, 730118},   {{0, 5, 5}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.date.GetDayNumber(), c.number) << c.date.day << "/" << int(c.date.month) << "/" << c.date.year;
    // FromDayNumber returns full dates, so partial ones can't come back.
    if (c.date.day != 0 && c.date.year != 0) {
      EXPECT_EQ(BIGDATE::FromDayNumber(c.number), c.date);
    }
  }
}

TEST_F(Calendar, WeekdaysFollowTheDayNumber) {
  // Day number 0 is a Monday and weekdays count from Sunday = 0, so the weekday is (number + 1)
  // modulo 7, taken so that it isn't negative.
  EXPECT_EQ(GetDayOfWeek(1, 1, 1), 1);      // Monday
  EXPECT_EQ(GetDayOfWeek(1, 1, 2000), 6);   // Saturday
  EXPECT_EQ(GetDayOfWeek(31, 12, -1), 0);   // Sunday
  EXPECT_EQ(GetDayOfWeek(0, 0, 0), 1);      // no year: day 0
  EXPECT_EQ(GetDayOfWeek(0, 0, 2000), 6);   // absent day and month count as 1
}

TEST_F(Calendar, NewYearsDaysMatchTheLeapDayCountOnBothSidesOfTheEra) {
  for (std::int64_t a = -4000; a <= 4000; ++a) {
    const std::int64_t year = Written(a);
    ASSERT_EQ(BIGDATE(year, 1, 1).GetDayNumber(), ReferenceNewYear(a)) << "year " << year;
  }
  // Samples close to the limits of 20000000000 years on either side, where the products need 64
  // bits.
  for (std::int64_t a : {-19999999999LL, -1234567890LL, 987654321LL, 19999999999LL}) {
    EXPECT_EQ(BIGDATE(Written(a), 1, 1).GetDayNumber(), ReferenceNewYear(a)) << a;
  }
}

TEST_F(Calendar, EveryDayNumberRoundTripsAndDaysFollowEachOther) {
  // Checks each number in both directions and that its date directly follows the one before. An
  // ASSERT that fails leaves only this lambda, so the later walks still run.
  auto walk = [](std::int64_t from, std::int64_t count) {
    BIGDATE previous = BIGDATE::FromDayNumber(from - 1);
    for (std::int64_t n = from; n < from + count; ++n) {
      const BIGDATE d = BIGDATE::FromDayNumber(n);
      ASSERT_EQ(d.GetDayNumber(), n);
      ASSERT_EQ(d, NextDay(previous)) << "day number " << n;
      previous = d;
    }
  };
  walk(-800000, 1600000);  // about 2200 years each side, every century and 400-year boundary
  // The walk begins by converting the number before its start, a day that lies just below the
  // smallest year.
  walk(BIGDATE(MIN_DATE_YEAR, 1, 1).GetDayNumber(), 3000);
  walk(BIGDATE(MAX_DATE_YEAR, 12, 31).GetDayNumber() - 3000, 3000);
  // The walk above stops one day short of the last date, so that date is checked here.
  EXPECT_EQ(BIGDATE::FromDayNumber(BIGDATE(MAX_DATE_YEAR, 12, 31).GetDayNumber()), BIGDATE(MAX_DATE_YEAR, 12, 31));
  EXPECT_EQ(BIGDATE::FromDayNumber(BIGDATE(MIN_DATE_YEAR, 1, 1).GetDayNumber()), BIGDATE(MIN_DATE_YEAR, 1, 1));
}

TEST_F(Calendar, LeapYears) {
  // Negative years are tested by their astronomical value: -1 is 0, -5 is -4 and -401 is -400, all
  // leap, while -101 is -100 and isn't. The absent year 0 counts as leap.
  struct Case {
    std::int64_t year;
    bool leap;
  } cases[] = {{2000, true}, {1900, false}, {-1, true},   {-5, true},   {-401, true},
               {-101, false}, {0, true},    {2024, true}, {2023, false}, {-2, false}};
  for (const Case& c : cases) EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
}

TEST_F(Calendar, ValidDates) {
  // With a year given, the day may be missing, or both day and month, but a day without a month is
  // refused.
  struct Case {
    int day, month;
    std::int64_t year;
    bool valid;
  } cases[] = {
      {29, 2, 0, true},         {29, 2, 1900, false},    {0, 0, 2000, true},         {12, 3, 0, false},
      {1, 1, 20000000001, false}, {0, 3, 2000, true},    {12, 0, 2000, false},       {31, 4, 2000, false},
      {30, 4, 2000, true},      {1, 13, 2000, false},    {1, 1, -20000000000, true}, {29, 2, -1, true},
      {29, 2, 20000000004, false},  // a leap year out of range
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsValidDate(c.day, c.month, c.year), c.valid) << c.day << "/" << c.month << "/" << c.year;
  EXPECT_TRUE(IsCompleteDate(1, 1, -5));
  EXPECT_FALSE(IsCompleteDate(0, 1, 5));
}

TEST_F(Calendar, WeeksQuartersAndDaysOfTheYear) {
  EXPECT_EQ(GetWeekOfYear(1, 1, 2017), 1);
  // Weeks here begin on Sunday and week 1 begins on 1 January, however short it is: in 2022 it
  // holds one Saturday.
  EXPECT_EQ(GetWeekOfYear(8, 1, 2017), 2);   // 1 January 2017 is a Sunday
  EXPECT_EQ(GetWeekOfYear(1, 1, 2022), 1);
  EXPECT_EQ(GetWeekOfYear(2, 1, 2022), 2);   // 1 January 2022 is a Saturday
  EXPECT_EQ(GetQuarterOfMonth(3), 1);
  EXPECT_EQ(GetQuarterOfMonth(4), 2);
  EXPECT_EQ(GetQuarterOfMonth(12), 4);
  EXPECT_EQ(GetQuarterOfMonth(0), 1);
  // 31 + 29 + 31 in a leap year. Quarters and months out of range give -1.
  EXPECT_EQ(GetDaysInQuarter(1, 2000), 91);
  EXPECT_EQ(GetDaysInQuarter(1, 2001), 90);
  EXPECT_EQ(GetDaysInQuarter(5, 2001), -1);
  EXPECT_EQ(GetDaysInMonth(2, -1), 29);
  EXPECT_EQ(GetDaysInMonth(13, 2000), -1);
  EXPECT_EQ(GetDayOfQuarter(1, 4, 2001), 1);
  EXPECT_EQ(GetDayOfQuarter(31, 12, 2001), 92);
  EXPECT_EQ(GetDayOfYear(1, 3, 2000), 61);
  EXPECT_EQ(GetDayOfYear(1, 0, 2000), 1);  // an absent month counts as January
}

TEST_F(Calendar, DayOfYearConversionStaysInsideItsTable) {
  int month = 0, day = 0;
  DayOfYearToMonthDay(60, 2000, month, day);
  EXPECT_EQ(month, 2);
  EXPECT_EQ(day, 29);
  // The surplus day is reported as the first of month 13, not moved into the next year.
  DayOfYearToMonthDay(366, 2001, month, day);  // one day past a common year
  EXPECT_EQ(month, 13);
  EXPECT_EQ(day, 1);
  DayOfQuarterToMonthDay(92, 4, 2001, month, day);
  EXPECT_EQ(month, 12);
  EXPECT_EQ(day, 31);
  // Month 13 (and beyond) counts as the month after December.
  EXPECT_EQ(GetDayOfYear(1, 13, 2001), 366);
  // Month 200 is treated as 13: 366 days of the leap year 2000, plus 1.
  EXPECT_EQ(GetDayOfYear(1, 200, 2000), 367);
}

TEST_F(Calendar, CycleLengthsStartGregorianAndSmallValuesBecomeOne) {
  const CALENDAR_CYCLE_LENGTHS& now = GetCalendarCycleLengths();
  EXPECT_EQ(now.commonYear, 365);
  EXPECT_EQ(now.leapYear, 366);
  EXPECT_EQ(now.fourYears, 1461);
  EXPECT_EQ(now.hundredYears, 36524);
  EXPECT_EQ(now.fourHundredYears, 146097);

  // Values below 1 are raised to 1, while 2 and 3 are kept. A length of 0 would otherwise be a
  // divisor of zero in the conversion from day numbers.
  const CALENDAR_CYCLE_LENGTHS odd{0, 1, -5, 2, 3};
  SetCalendarCycleLengths(&odd);
  EXPECT_EQ(GetCalendarCycleLengths().commonYear, 1);
  EXPECT_EQ(GetCalendarCycleLengths().fourYears, 1);
  EXPECT_EQ(GetCalendarCycleLengths().hundredYears, 2);
  // Odd lengths give odd dates, but always a date inside its fields.
  for (std::int64_t n : {-1000000LL, -1LL, 0LL, 12345LL, 99999999LL}) {
    const BIGDATE d = BIGDATE::FromDayNumber(n);
    EXPECT_GE(d.month, 1);
    EXPECT_LE(d.month, 12);
    EXPECT_GE(d.day, 1);
    EXPECT_LE(d.day, 31);
  }
  SetCalendarCycleLengths(nullptr);  // ignored
  // A default-constructed set holds the Gregorian lengths, and setting it brings real dates back.
  const CALENDAR_CYCLE_LENGTHS gregorian;
  SetCalendarCycleLengths(&gregorian);
  EXPECT_EQ(BIGDATE::FromDayNumber(730119), BIGDATE(2000, 1, 1));
}

TEST_F(Calendar, MaximumDateSaturatesInsteadOfOverflowing) {
  const BIGDATE& max = BIGDATE::GetMaxValue();
  EXPECT_TRUE(max.IsMaxValue());
  EXPECT_EQ(max.day, 255);
  EXPECT_EQ(max.month, 255);
  EXPECT_EQ(max.GetDayNumber(), INT64_MAX);
  // The day number is already INT64_MAX, so adding even 1 for the weekday would overflow.
  EXPECT_GE(GetDayOfWeek(max.day, max.month, max.year), 0);
  EXPECT_EQ(BIGDATE(INT64_MIN, 1, 1).GetDayNumber(), INT64_MIN);
  // Both ends of the maximum date resolve to the current date.
  EXPECT_EQ(max.GetEarliest(), kToday);
  EXPECT_EQ(max.GetLatest(), kToday);
}

TEST_F(Calendar, EarliestAndLatestFillMissingParts) {
  EXPECT_EQ(BIGDATE(1865, 3, 0).GetEarliest(), BIGDATE(1865, 3, 1));
  EXPECT_EQ(BIGDATE(1865, 3, 0).GetLatest(), BIGDATE(1865, 3, 31));
  EXPECT_EQ(BIGDATE(1865, 0, 0).GetEarliest(), BIGDATE(1865, 1, 1));
  EXPECT_EQ(BIGDATE(1865, 0, 0).GetLatest(), BIGDATE(1865, 12, 31));
  EXPECT_EQ(BIGDATE(0, 2, 0).GetLatest(), BIGDATE(0, 2, 29));      // February without a year
  // With a day but no year, the missing parts come from the current date; with neither, as for the
  // empty date below, the year stays 0.
  EXPECT_EQ(BIGDATE(0, 0, 12).GetEarliest(), BIGDATE(2024, 6, 12));  // the 12th of this month
  EXPECT_EQ(BIGDATE(0, 3, 12).GetLatest(), BIGDATE(2024, 3, 12));
  EXPECT_EQ(BIGDATE().GetEarliest(), BIGDATE(0, 1, 1));
  EXPECT_EQ(BIGDATE(1900, 2, 0).GetLatest(), BIGDATE(1900, 2, 28));
}

TEST_F(Calendar, OrderPutsAnAbsentYearBetweenTheEras) {
  EXPECT_LT(BIGDATE(-5, 1, 1), BIGDATE(0, 1, 1));
  EXPECT_LT(BIGDATE(0, 12, 31), BIGDATE(1, 1, 1));
  // An absent day is stored as 0, so it sorts before the first of its month.
  EXPECT_LT(BIGDATE(1865, 3, 0), BIGDATE(1865, 3, 1));
  EXPECT_GT(BIGDATE(-1, 1, 2), BIGDATE(-1, 1, 1));
  EXPECT_GE(BIGDATE(7, 7, 7), BIGDATE(7, 7, 7));
}

TEST_F(Calendar, PackedIntegers) {
  // year * 10000 + month * 100 + day, with the sign applied to the whole: 18650000 + 312.
  EXPECT_EQ(BIGDATE(1865, 3, 12).ToPackedInt(), 18650312);
  EXPECT_EQ(BIGDATE(-1865, 3, 12).ToPackedInt(), -18650312);
  EXPECT_EQ(BIGDATE::FromPackedInt(-18650312), BIGDATE(-1865, 3, 12));
  EXPECT_EQ(BIGDATE(18650312), BIGDATE(1865, 3, 12));
  EXPECT_EQ(BIGDATE(0, 3, 12).ToPackedInt(), 312);
  EXPECT_EQ(BIGDATE(214749, 1, 1).ToPackedInt(), 0);
  // The largest year that fits: 2147480000 + 1231 is below 2147483647, whereas month and day 99
  // would give 2147489999 and yield 0.
  EXPECT_EQ(BIGDATE(214748, 12, 31).ToPackedInt(), 2147481231);
  EXPECT_EQ(BIGDATE(-214748, 12, 31).ToPackedInt(), -2147481231);
  EXPECT_EQ(BIGDATE(214748, 99, 99).ToPackedInt(), 0);  // would not fit 32 bits
  // INT32_MIN can't be negated in 32 bits, so its digits have to be split without doing that.
  EXPECT_EQ(BIGDATE::FromPackedInt(INT32_MIN).year, -214748);
}

TEST_F(Calendar, PeriodNumbers) {
  // Period numbers start at 0 with year 1 and run on without a gap: year -1 is number -1. An
  // absent year also gives -1, so that number alone doesn't tell the two apart.
  EXPECT_EQ(BIGDATE(1, 1, 1).GetYearNumber(), 0);
  EXPECT_EQ(BIGDATE(-1, 1, 1).GetYearNumber(), -1);
  EXPECT_EQ(BIGDATE().GetYearNumber(), -1);
  EXPECT_EQ(BIGDATE(1, 1, 1).GetMonthNumber(), 0);
  EXPECT_EQ(BIGDATE(-1, 12, 1).GetMonthNumber(), -1);
  EXPECT_EQ(BIGDATE(-1, 10, 1).GetQuarterNumber(), -1);
  // September is in the third quarter, one before the last of year -1.
  EXPECT_EQ(BIGDATE(-1, 9, 30).GetQuarterNumber(), -2);
  EXPECT_EQ(BIGDATE(-1, 12, 31).GetWeekNumber(), -1);
  EXPECT_EQ(BIGDATE::FromYearNumber(0), BIGDATE(1, 0, 0));
  EXPECT_EQ(BIGDATE::FromYearNumber(-1), BIGDATE(-1, 0, 0));
  EXPECT_EQ(BIGDATE::FromMonthNumber(-1), BIGDATE(-1, 12, 0));
  EXPECT_EQ(BIGDATE::FromQuarterNumber(-1), BIGDATE(-1, 10, 0));
  // These weeks run from Monday to Sunday, unlike those of GetWeekOfYear. Week -1 covers day
  // numbers -7 to -1, which is 25 to 31 December.
  EXPECT_EQ(BIGDATE::FromWeekNumber(-1), BIGDATE(-1, 12, 25));  // a Monday
  EXPECT_EQ(GetDayOfWeek(25, 12, -1), 1);
  BIGDATE d;
  // Months count from 0 within the year, so 1864 full years plus 2 is March 1865.
  d.AssignMonthNumber(12 * 1864 + 2);
  EXPECT_EQ(d, BIGDATE(1865, 3, 0));
}

TEST_F(Calendar, OffsetsAndLengthsOfPeriods) {
  const BIGDATE march12(2001, 3, 12);
  EXPECT_EQ(march12.GetOffsetInPeriod(BIGDATE::DAY, BIGDATE::MONTH), 12);
  // 31 + 28 + 12 = 71.
  EXPECT_EQ(march12.GetOffsetInPeriod(BIGDATE::DAY, BIGDATE::YEAR), 71);
  EXPECT_EQ(BIGDATE(2000, 3, 12).GetOffsetInPeriod(BIGDATE::DAY, BIGDATE::YEAR), 72);
  EXPECT_EQ(march12.GetOffsetInPeriod(BIGDATE::DAY, BIGDATE::QUARTER), 71);
  EXPECT_EQ(march12.GetOffsetInPeriod(BIGDATE::MONTH, BIGDATE::YEAR), 3);
  EXPECT_EQ(march12.GetOffsetInPeriod(BIGDATE::QUARTER, BIGDATE::YEAR), 1);
  // The base depends on the pair: a month counts from 1 within a year but from 0 within a quarter,
  // and a day counts from 0 within a week.
  EXPECT_EQ(march12.GetOffsetInPeriod(BIGDATE::MONTH, BIGDATE::QUARTER), 2);
  EXPECT_EQ(BIGDATE(2001, 1, 1).GetOffsetInPeriod(BIGDATE::DAY, BIGDATE::WEEK), 0);  // a Monday
  EXPECT_EQ(BIGDATE(2001, 1, 7).GetOffsetInPeriod(BIGDATE::DAY, BIGDATE::WEEK), 6);  // a Sunday
  EXPECT_EQ(march12.GetOffsetInPeriod(BIGDATE::DAY, BIGDATE::DAY), 0);
  // A unit larger than its period, or an unknown one, gives 0.
  EXPECT_EQ(march12.GetOffsetInPeriod(BIGDATE::YEAR, BIGDATE::MONTH), 0);
  EXPECT_EQ(march12.GetOffsetInPeriod(9, BIGDATE::YEAR), 0);
  EXPECT_EQ(BIGDATE::GetOffsetInPeriod(BIGDATE(-1, 12, 31), BIGDATE::DAY, BIGDATE::YEAR), 366);

  EXPECT_EQ(BIGDATE(2001, 5, 3).GetDaysInPeriod(BIGDATE::QUARTER), 91);
  EXPECT_EQ(BIGDATE(2001, 2, 3).GetDaysInPeriod(BIGDATE::QUARTER), 90);
  EXPECT_EQ(BIGDATE(2000, 2, 3).GetDaysInPeriod(BIGDATE::QUARTER), 91);
  EXPECT_EQ(BIGDATE(2000, 2, 3).GetDaysInPeriod(BIGDATE::MONTH), 29);
  EXPECT_EQ(BIGDATE(2000, 2, 3).GetDaysInPeriod(BIGDATE::YEAR), 366);
  EXPECT_EQ(march12.GetDaysInPeriod(BIGDATE::WEEK), 7);
  EXPECT_EQ(march12.GetDaysInPeriod(BIGDATE::DAY), 1);
  EXPECT_EQ(march12.GetDaysInPeriod(17), 0);
  EXPECT_TRUE(BIGDATE(2000, 2, 29).IsLastDayOfMonth());
  EXPECT_FALSE(BIGDATE(2000, 2, 28).IsLastDayOfMonth());
}

TEST_F(Calendar, NamesComeFromTheLocale) {
  EXPECT_EQ(GetWeekdayName(0), "Sunday");
  EXPECT_EQ(GetWeekdayAbbreviation(6), "Sat");
  // Weekdays run from 0 to 6 and months from 1 to 12; an index outside gives an empty name.
  EXPECT_EQ(GetWeekdayName(7), "");
  EXPECT_EQ(GetWeekdayAbbreviation(-1), "");
  EXPECT_EQ(GetMonthName(12), "December");
  EXPECT_EQ(GetMonthAbbreviation(0), "");
  EXPECT_EQ(GetMonthInitial(3), "M");
  EXPECT_EQ(GetWeekdayInitial(4), "T");
}

TEST_F(Calendar, InitialsAreWholeCharacters) {
  // An initial is the first UTF-8 character, not the first byte: two bytes here, three for the
  // weekday below.
  kvn::LocaleData data = kvn::EnglishUnitedStatesLocaleData();
  data.monthAbbreviations[0] = "\xC3\x89ne";          // Éne
  data.weekdayAbbreviations[0] = "\xE6\x97\xA5";     // 日
  const kvn::TableLocaleSource source(data);
  kvn::SetLocaleSource(&source);
  EXPECT_EQ(GetMonthInitial(1), "\xC3\x89");
  EXPECT_EQ(GetWeekdayInitial(0), "\xE6\x97\xA5");
  // The setting holds a pointer to the local source above, so it must be replaced before that
  // object goes out of scope.
  kvn::SetLocaleSource(&kvn::EnglishUnitedStatesLocale());
  EXPECT_EQ(GetMonthInitial(1), "J");
}

TEST_F(Calendar, SecondsPerPeriod) {
  EXPECT_EQ(GetSecondsInMonth(2, 2000), 29 * 86400);
  // July to September: 31 + 31 + 30 = 92 days.
  EXPECT_EQ(GetSecondsInQuarter(3, 2001), 92 * 86400);
  EXPECT_EQ(GetSecondsInYear(-1), 366 * 86400);
  EXPECT_DOUBLE_EQ(GetSecondsInYearD(2001), 365.0 * 86400);
  EXPECT_EQ(SECONDS_PER_WEEK, 7 * SECONDS_PER_DAY);
}

}  // namespace
