#pragma once
// The proleptic Gregorian calendar of the date library, for every year before
// and after the common era. Years are numbered as people write them: -1 is
// 1 BCE and there is no year 0 (0 means "no year"). A day, month and year are
// passed as in BIGDATE: 0 means absent.
#include <cstdint>
#include <string>

// Day counts of the calendar cycles, as the host hands them to the library.
struct CALENDAR_CYCLE_LENGTHS {
  std::int32_t commonYear = 365;
  std::int32_t leapYear = 366;
  std::int32_t fourYears = 1461;
  std::int32_t hundredYears = 36524;
  std::int32_t fourHundredYears = 146097;
};

// Stores the cycle lengths used by the day-number conversions; a value below
// 2 is stored as 1. The lengths start as the Gregorian ones, so conversions
// are sound before any host call. A null record changes nothing.
void SetCalendarCycleLengths(const CALENDAR_CYCLE_LENGTHS* lengths);
const CALENDAR_CYCLE_LENGTHS& GetCalendarCycleLengths();

// The valid year range of dates.
constexpr std::int64_t MAX_DATE_YEAR = 20000000000LL;
constexpr std::int64_t MIN_DATE_YEAR = -20000000000LL;

// An absent year counts as a leap year, so that 29 February without a year
// is a valid date.
bool IsLeapYear(std::int64_t year);
// 28..31; -1 for a month outside 1..12.
int GetDaysInMonth(int month, std::int64_t year);
// Days through the end of the previous month plus the day; an absent month
// counts as January, a month above 12 as the month after December.
int GetDayOfYear(int day, int month, std::int64_t year);
// 90 (91 in a leap year), 91, 92, 92; -1 for a quarter outside 1..4.
int GetDaysInQuarter(int quarter, std::int64_t year);
// 1..4; 1 for an absent month.
int GetQuarterOfMonth(int month);
int GetDayOfQuarter(int day, int month, std::int64_t year);
// Inverse of GetDayOfYear. One day beyond the year's end gives month 13,
// day 1, which callers carry into the next year.
void DayOfYearToMonthDay(int dayOfYear, std::int64_t year, int& month, int& day);
void DayOfQuarterToMonthDay(int dayOfQuarter, int quarter, std::int64_t year, int& month, int& day);
// 0 Sunday .. 6 Saturday; an absent day or month counts as 1.
int GetDayOfWeek(int day, int month, std::int64_t year);
// Weeks start on Sunday; week 1 holds 1 January.
int GetWeekOfYear(int day, int month, std::int64_t year);

bool IsValidDate(int day, int month, std::int64_t year);
bool IsCompleteDate(int day, int month, std::int64_t year);
// On stored time fields (value + 1, 0 = absent): the hour must be present,
// minute and second absent or 00..59, and no second without a minute.
bool IsValidTime(int hour, int minute, int second);

// Weekday names of the locale for 0 (Sunday) .. 6; empty for other indexes.
std::string GetWeekdayAbbreviation(int index);
std::string GetWeekdayName(int index);
// Month names and initials of the locale for 1..12; empty for other months.
// An initial is the first whole character of the abbreviated name.
std::string GetMonthAbbreviation(int month);
std::string GetMonthName(int month);
std::string GetMonthInitial(int month);
std::string GetWeekdayInitial(int index);

constexpr std::int64_t SECONDS_PER_MINUTE = 60;
constexpr std::int64_t SECONDS_PER_HOUR = 3600;
constexpr std::int64_t SECONDS_PER_DAY = 86400;
constexpr std::int64_t SECONDS_PER_WEEK = 604800;

std::int64_t GetSecondsInMonth(int month, std::int64_t year);
std::int64_t GetSecondsInQuarter(int quarter, std::int64_t year);
std::int64_t GetSecondsInYear(std::int64_t year);
double GetSecondsInMonthD(int month, std::int64_t year);
double GetSecondsInQuarterD(int quarter, std::int64_t year);
double GetSecondsInYearD(std::int64_t year);

namespace kvn::calendar {

// Day number of a date (day 0 is 1 January of year 1); an absent day counts
// as 0, so that (0, m, y) is the last day before month m. An absent year
// gives 0. Saturates for years far outside the valid range.
std::int64_t DayNumber(int day, int month, std::int64_t year);
// The complete date of a day number.
void FromDayNumber(std::int64_t n, int& day, int& month, std::int64_t& year);

}  // namespace kvn::calendar
