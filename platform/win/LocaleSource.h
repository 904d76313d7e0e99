#pragma once
// Calendar conventions of the user's locale: month and weekday names, the
// date and time separators, the order of day, month and year, the AM and PM
// designators, the clock form and the two-digit-year window.
//
// The program reads them through one replaceable source. The system source
// reads the POSIX locale of the environment (LC_ALL, LC_TIME, LANG) through
// glibc, once per process; tests and batch runs install a fixed table so that
// results do not depend on the machine.
#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace kvn {

// One snapshot of the locale's calendar conventions. Texts are UTF-8.
struct LocaleData {
  std::array<std::string, 12> monthAbbreviations;  // January first
  std::array<std::string, 12> monthNames;
  std::array<std::string, 7> weekdayAbbreviations;  // Sunday first
  std::array<std::string, 7> weekdayNames;
  std::string dateSeparator;  // as the short date form writes it ("/", ".")
  std::string timeSeparator;  // ":"
  std::string thousandsSeparator;  // between digit groups of numbers (",", ".", a space); may be empty
  int dateOrder = 0;          // 0 unknown, 1 day-month-year, 2 month-day-year, 3 year-month-day
  std::string amDesignator;   // may be empty (many 24-hour locales)
  std::string pmDesignator;
  int timeFormat = 0;        // 0 unknown, 1 12-hour clock, 2 24-hour clock
  int twoDigitYearMax = 0;   // largest year a two-digit year may stand for; 0 unknown
};

class LocaleSource {
 public:
  virtual ~LocaleSource() = default;
  virtual const LocaleData& Data() const = 0;
};

// A source that serves a table given at construction.
class TableLocaleSource final : public LocaleSource {
 public:
  explicit TableLocaleSource(LocaleData data) : data_(std::move(data)) {}
  const LocaleData& Data() const override { return data_; }

 private:
  LocaleData data_;
};

// The locale of the environment, read through glibc on first use. A locale
// that is not installed falls back to the C locale (English names).
const LocaleSource& SystemLocaleSource();

// A fixed English (United States) table: Jan..Dec, Sun..Sat, "/" and ":",
// month-day-year, "AM"/"PM", 12-hour clock, two-digit years up to 2029.
LocaleData EnglishUnitedStatesLocaleData();
const LocaleSource& EnglishUnitedStatesLocale();

// Installs a source (not owned; it must outlive its use). Null restores the
// system source. Every call changes LocaleSourceGeneration(), so that caches
// built from the locale know to rebuild.
void SetLocaleSource(const LocaleSource* source);
const LocaleSource& CurrentLocaleSource();
unsigned LocaleSourceGeneration();

// Reading a strftime-style date or time pattern ("%m/%d/%Y", "%H:%M:%S").
// The order of the day, month and year codes: 1, 2, 3 as in LocaleData, 0
// when it cannot be told.
int DateOrderFromPattern(std::string_view pattern);
// The separator written between the first two fields of a pattern, when it
// is one ASCII punctuation or space character; else empty.
std::string SeparatorFromPattern(std::string_view pattern);
// 2 for a pattern on the 24-hour clock, 1 for the 12-hour clock, 0 unknown.
int TimeFormatFromPattern(std::string_view pattern);

}  // namespace kvn
