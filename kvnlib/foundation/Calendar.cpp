/*
 * Converts calendar dates between day, month and year, day of year, day of quarter and a
 * continuous day number, and derives weekdays, week numbers, period lengths and names from them.
 * Years are signed and have no year 0 (1 BCE is -1); a 0 in a date field stands for a part that is
 * not given. Day of year is the common step: DayNumber adds it to the days of the completed years,
 * and FromDayNumber strips the years off before splitting the rest into month and day. Both read
 * the shared cycle lengths, so weekdays and week numbers change with them, while the leap-year
 * rule and month tables do not.
 */
#include "kvnlib/foundation/Calendar.h"

#include <algorithm>

#include "kvnlib/foundation/CalendarNames.h"
#include "kvnlib/foundation/DateMath.h"

using namespace kvn::datemath;

namespace {

constexpr int kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Days from 1 January through the end of month m (index m, 0 = before January),
// common year; index 13 is one month past December.
constexpr int kDaysBefore[14] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

CALENDAR_CYCLE_LENGTHS g_lengths;  // Gregorian from the start

// A month outside 1 to 13 is clamped to stay inside the table, so month 0 counts like January.
// March 2024 gives 59 + 1 = 60.
int DaysBeforeMonth(int month, std::int64_t year) {
  if (month < 1) month = 1;
  if (month > 13) month = 13;
  return kDaysBefore[month] + ((month > 2 && IsLeapYear(year)) ? 1 : 0);
}

int DaysInYear(std::int64_t year) { return IsLeapYear(year) ? 366 : 365; }

}  // namespace

void SetCalendarCycleLengths(const CALENDAR_CYCLE_LENGTHS* lengths) {
  if (lengths == nullptr) return;
  // FromDayNumber divides by these lengths, so none may be zero or negative.
  auto atLeastOne = [](std::int32_t v) { return v < 2 ? 1 : v; };
  g_lengths.commonYear = atLeastOne(lengths->commonYear);
  g_lengths.leapYear = atLeastOne(lengths->leapYear);
  g_lengths.fourYears = atLeastOne(lengths->fourYears);
  g_lengths.hundredYears = atLeastOne(lengths->hundredYears);
  g_lengths.fourHundredYears = atLeastOne(lengths->fourHundredYears);
}

const CALENDAR_CYCLE_LENGTHS& GetCalendarCycleLengths() { return g_lengths; }

bool IsLeapYear(std::int64_t year) {
  // Year 0 means no year here; counting it as leap lets 29 February stand without one.
  if (year == 0) return true;
  // Astronomical numbering: 1 BCE is year 0, 5 BCE is -4.
  const std::int64_t a = year < 0 ? year + 1 : year;
  return (a % 4 == 0 && a % 100 != 0) || a % 400 == 0;
}

int GetDaysInMonth(int month, std::int64_t year) {
  if (month < 1 || month > 12) return -1;
  if (month == 2 && IsLeapYear(year)) return 29;
  return kDaysInMonth[month - 1];
}

int GetDayOfYear(int day, int month, std::int64_t year) { return DaysBeforeMonth(month, year) + day; }

// Only the first quarter contains February, so it alone depends on the year.
int GetDaysInQuarter(int quarter, std::int64_t year) {
  switch (quarter) {
    case 1: return IsLeapYear(year) ? 91 : 90;
    case 2: return 91;
    case 3:
    case 4: return 92;
    default: return -1;
  }
}

int GetQuarterOfMonth(int month) {
  if (month < 1) return 1;
  if (month > 12) return 4;
  return (month - 1) / 3 + 1;
}

// Takes the lengths of the earlier quarters off the day of year. 15 May 2023 is day 135; less 90
// for the first quarter, it is day 45 of the second.
int GetDayOfQuarter(int day, int month, std::int64_t year) {
  int n = GetDayOfYear(day, month, year);
  for (int q = 1; q <= 3; ++q) {
    const int len = GetDaysInQuarter(q, year);
    if (n <= len) break;
    n -= len;
  }
  return n;
}

void DayOfYearToMonthDay(int dayOfYear, std::int64_t year, int& month, int& day) {
  // Take floor(n / 32) months as complete, then move on by at most one month.
  int m = std::clamp(dayOfYear / 32, 0, 12);
  // No month has 32 days, so the estimate never lands past the right month. Day 60 of a common
  // year gives m = 1 and rest = 29; February has 28 days, so the result is 1 March. A day past the
  // year's end comes out as month 13, which FromDayNumber handles.
  int rest = dayOfYear - DaysBeforeMonth(m + 1, year);
  month = m + 1;
  if (month <= 12 && rest > GetDaysInMonth(month, year)) {
    rest -= GetDaysInMonth(month, year);
    ++month;
  }
  day = rest;
}

void DayOfQuarterToMonthDay(int dayOfQuarter, int quarter, std::int64_t year, int& month, int& day) {
  // Clamping keeps the -1 that GetDaysInQuarter returns for a bad quarter out of the sum.
  quarter = std::clamp(quarter, 1, 4);
  int n = dayOfQuarter;
  for (int q = 1; q < quarter; ++q) n += GetDaysInQuarter(q, year);
  DayOfYearToMonthDay(n, year, month, day);
}

int GetDayOfWeek(int day, int month, std::int64_t year) {
  // Missing day or month counts as the first. Day number 0, 1 January of year 1, is a Monday, so
  // adding 1 makes 0 Sunday.
  const std::int64_t n = kvn::calendar::DayNumber(day == 0 ? 1 : day, month == 0 ? 1 : month, year);
  return static_cast<int>(FloorMod(SatAdd(n, 1), 7));
}

int GetWeekOfYear(int day, int month, std::int64_t year) {
  // Weeks begin on Sunday and week 1 is the one holding 1 January. In 2023, which began on a
  // Sunday, 7 January gives w = 6, week 1, and 8 January gives w = 7, week 2.
  const int w = GetDayOfYear(day, month, year) + GetDayOfWeek(1, 1, year) - 1;
  return w > 0 ? w / 7 + 1 : 1;
}

bool IsValidDate(int day, int month, std::int64_t year) {
  if (month < 0 || month > 12 || day < 0) return false;
  const bool yearInRange = year >= MIN_DATE_YEAR && year <= MAX_DATE_YEAR;
  // February of a leap year, and 29 February without a year.
  if (month == 2 && IsLeapYear(year)) return day <= 29 && yearInRange;
  // Without a month there can be no day, but a year alone passes.
  if (month == 0) {
    if (day != 0) return false;
  } else if (day > GetDaysInMonth(month, year)) {
    return false;
  }
  return year != 0 && yearInRange;
}

bool IsCompleteDate(int day, int month, std::int64_t year) { return day != 0 && month != 0 && year != 0; }

bool IsValidTime(int hour, int minute, int second) {
  if (hour < 1 || hour > 24) return false;
  if (minute < 0 || minute > 60 || second < 0 || second > 60) return false;
  if (second != 0 && minute == 0) return false;
  return true;
}

std::string GetWeekdayAbbreviation(int index) {
  return (index >= 0 && index < 7) ? GetCalendarNames().weekdays[index].abbreviated : std::string();
}

std::string GetWeekdayName(int index) {
  return (index >= 0 && index < 7) ? GetCalendarNames().weekdays[index].full : std::string();
}

std::string GetWeekdayInitial(int index) {
  return (index >= 0 && index < 7) ? GetCalendarNames().weekdays[index].initial : std::string();
}

std::string GetMonthAbbreviation(int month) {
  return (month >= 1 && month <= 12) ? GetCalendarNames().months[month - 1].abbreviated : std::string();
}

std::string GetMonthName(int month) {
  return (month >= 1 && month <= 12) ? GetCalendarNames().months[month - 1].full : std::string();
}

std::string GetMonthInitial(int month) {
  return (month >= 1 && month <= 12) ? GetCalendarNames().months[month - 1].initial : std::string();
}

std::int64_t GetSecondsInMonth(int month, std::int64_t year) {
  return static_cast<std::int64_t>(GetDaysInMonth(month, year)) * SECONDS_PER_DAY;
}
std::int64_t GetSecondsInQuarter(int quarter, std::int64_t year) {
  return static_cast<std::int64_t>(GetDaysInQuarter(quarter, year)) * SECONDS_PER_DAY;
}
std::int64_t GetSecondsInYear(std::int64_t year) { return DaysInYear(year) * SECONDS_PER_DAY; }
double GetSecondsInMonthD(int month, std::int64_t year) { return static_cast<double>(GetSecondsInMonth(month, year)); }
double GetSecondsInQuarterD(int quarter, std::int64_t year) {
  return static_cast<double>(GetSecondsInQuarter(quarter, year));
}
double GetSecondsInYearD(std::int64_t year) { return static_cast<double>(GetSecondsInYear(year)); }

namespace kvn::calendar {

std::int64_t DayNumber(int day, int month, std::int64_t year) {
  if (year == 0) return 0;
  const CALENDAR_CYCLE_LENGTHS& L = g_lengths;
  // y = astronomical year - 1, which fits 64 bits for every year (1 BCE is
  // astronomical 0).
  const std::int64_t y = year < 0 ? year : year - 1;
  const std::int64_t q = FloorDiv(y, 400);
  const std::int64_t r = FloorMod(y, 400);
  // With Gregorian lengths, 1 January 2024 has y = 2023, q = 5 and r = 23: five 4-year groups and
  // three common years, 7305 + 1095 days on top of 5 * 146097, give 738885.
  const std::int64_t within = (r / 100) * L.hundredYears + ((r % 100) / 4) * L.fourYears + (r % 4) * L.commonYear +
                              GetDayOfYear(day, month, year) - 1;
  return Saturate(static_cast<__int128>(q) * L.fourHundredYears + within);
}

void FromDayNumber(std::int64_t n, int& day, int& month, std::int64_t& year) {
  const CALENDAR_CYCLE_LENGTHS& L = g_lengths;
  const std::int64_t q = FloorDiv(n, L.fourHundredYears);
  // Not n - q * length: near the ends of the range that product overflows.
  std::int64_t r = FloorMod(n, L.fourHundredYears);
  // The last century of a 400-year cycle is one day longer than the others. On that day the
  // quotient would be 4, so it is held at 3; the same holds below for the last day of a leap year.
  const std::int64_t c = std::min<std::int64_t>(r / L.hundredYears, 3);
  r -= c * L.hundredYears;
  const std::int64_t f = r / L.fourYears;
  r -= f * L.fourYears;
  const std::int64_t k = std::min<std::int64_t>(r / L.commonYear, 3);
  r -= k * L.commonYear;
  const __int128 a = static_cast<__int128>(q) * 400 + 100 * c + 4 * static_cast<__int128>(f) + k + 1;
  // Astronomical year 0 becomes -1, the reverse of the shift in DayNumber.
  year = Saturate(a >= 1 ? a : a - 1);
  // Beyond the checks above, odd cycle lengths could leave a day of year
  // outside the year; keep it within the day field.
  const int dayOfYear = static_cast<int>(std::clamp<std::int64_t>(r + 1, 1, 400));
  DayOfYearToMonthDay(dayOfYear, year, month, day);
  if (month > 12) {
    month = 12;
    day = 31;
  }
  day = std::clamp(day, 1, 31);
}

}  // namespace kvn::calendar
