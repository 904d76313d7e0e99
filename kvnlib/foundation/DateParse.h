#pragma once
// Reading the dates and times people type: a year alone, a month and a year,
// a day with a month name in either order, numeric dates with slashes, dots,
// dashes or spaces, a weekday word (ignored), an era word (BC, B.C., BCE,
// AD, CE ...), two-digit years, and a time with a colon or an AM/PM marker,
// also glued to the date with "T". Numeric dates whose day and month could be
// swapped follow the date order (GetDateOrder); two-digit years the locale's
// two-digit-year window.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Result bits of ParseDateTime.
constexpr int PARSED_DATE = 32;
constexpr int PARSED_MONTH = 16;
constexpr int PARSED_DAY = 8;
constexpr int PARSED_TIME = 7;

// 0 when the text is null, empty or does not parse; otherwise the bits
// above. The time outputs are in the stored form of BIGTIME (value + 1,
// 0 = absent). Outputs may be null and are written only on success.
int ParseDateTime(const char* text, std::int64_t* year, int* month, int* day, int* hour, int* minute, int* second);
// The same by the general reader alone, without the direct reading of the
// common forms ("1850", "12 Mar 1850", "1850-03-12", "1850 BC", with a
// time); both give the same answer for every text.
int ParseDateTimeGenerally(const char* text, std::int64_t* year, int* month, int* day, int* hour, int* minute,
                           int* second);

// Splits a text into its date part and its time part, each cut to its
// buffer (size - 1 bytes, at a character boundary).
void SplitDateAndTime(const char* text, char* dateBuffer, std::size_t dateSize, char* timeBuffer, std::size_t timeSize);
void SplitDateAndTime(const char* text, std::string& datePart, std::string& timePart);

// Reads a date part. With a rest pointer, a fourth word and what follows it
// are handed back (pointing into text) instead of failing. Outputs are
// written only on success.
bool ParseDate(const char* text, int* day, int* month, std::int64_t* year, const char** rest);
// Reads a time part; stored outputs, the hour always present on success.
bool ParseTime(const char* text, int* second, int* minute, int* hour);

// ParseDate succeeds (no rest) and gives a day, a month and a year.
bool IsCompleteDateText(const char* text);
// ParseDate succeeds (no rest) and the result is a valid date.
bool IsValidDateText(const char* text);

// 1..12 for a month word of the locale (any letter case, also "Sept"), -1
// for another word, 0 for an empty word.
int GetMonthFromName(const char* word);
// A weekday word of the locale (full, abbreviated, or an extra word such as
// "Tues").
bool IsWeekdayName(const char* word);
// The year of the two-digit-year window that a one- or two-digit year stands
// for. Without a window from the locale, years up to 2029 are used.
std::int64_t ExpandTwoDigitYear(std::int64_t year);
// The two-digit-year window's last year in use.
int GetTwoDigitYearMax();

// ", /.-" and the locale's date separator; ":, /.-" and its time separator.
const std::string& GetDateSeparators();
const std::string& GetTimeSeparators();

namespace kvn {

// Finds a word of the list in the upper-cased text as a word of its own: not
// preceded or followed by a letter (digits may touch it, as in 1865BC).
// Answers the position, or npos.
std::size_t FindStandaloneWord(const std::string& upperText, const char* word, std::size_t from = 0);
// Where a date text writes its year with a minus, the sign of a year before
// the common era: a minus that begins a word (at the start, or after a
// blank or a comma) right before a digit ("-100", "Jan 1 -100"); npos when
// there is none.
std::size_t FindMinusYear(std::string_view text);

}  // namespace kvn
