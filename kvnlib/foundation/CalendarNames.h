#pragma once
// The locale's calendar texts as the date library uses them: the names table
// (month and weekday names), the separator sets of the parser, the AM and PM
// designators of parser and formatter, the two-digit-year window and the
// locale's date order. Built from the installed locale source on first use
// and rebuilt in place when another source is installed.
#include <array>
#include <cstdint>
#include <string>

struct MonthNameEntry {
  std::string initial;              // first whole character of the abbreviation
  std::string abbreviated;          // up to 127 bytes each
  std::string full;
  std::string abbreviatedTrimmed;   // date separator characters trimmed from both ends
  std::string fullTrimmed;
  std::uint8_t days = 0;            // in a common year
  std::int32_t daysThrough = 0;     // from 1 January through the month's end
};

struct WeekdayNameEntry {
  std::string initial;
  std::string abbreviated;
  std::string full;
  std::string extra;  // one more word that names the day in date texts ("Tues")
};

struct CalendarNames {
  std::array<MonthNameEntry, 12> months;     // January first
  std::array<WeekdayNameEntry, 7> weekdays;  // Sunday first
};

struct DateLocaleData {
  CalendarNames names;
  std::string dateSeparators;  // ", /.-" and the locale's date separator
  std::string timeSeparators;  // ":, /.-" and the locale's time separator
  std::string thousandsSeparator;  // the locale's digit-group separator, may be empty
  std::string parserAm;        // upper-cased, up to 9 bytes
  std::string parserPm;
  // Formatter designators, up to 31 bytes each: as given, short (cut after
  // the first character in which AM and PM differ), and lower-case forms.
  std::string am, pm, shortAm, shortPm, lowerAm, lowerPm, lowerShortAm, lowerShortPm;
  int twoDigitYearMax = 0;  // 0 when the locale keeps none
  int dateOrder = 0;        // 0 unknown, 1 DMY, 2 MDY, 3 YMD
  int timeFormat = 0;       // 0 unknown, 1 12-hour, 2 24-hour
};

namespace kvn {

// The current locale texts. The reference stays valid for the process; its
// contents change only when another locale source is installed.
const DateLocaleData& DateLocale();

}  // namespace kvn

// The names table of the current locale.
const CalendarNames& GetCalendarNames();
