#pragma once
// The formatter of every date and time the system shows or exports. A
// template of "%" codes, with conditional separators: text in parentheses
// between two codes is kept only when there is something on both sides of
// it, so "%d( )%b( )%Y( )%e" writes "12 Mar 1865", "Mar 1865" or "1865"
// without stray spaces.
//
// Codes: d m b B a A w U u j Q q Y y e E H I M S p P n N; "#" before the
// code drops the zero padding, "^" keeps the first character only; "_"
// marks where the date part ends and the time part begins; z W X c x write
// nothing; any other character is written as it is ("%%" writes "%").
#include <cstddef>
#include <cstdint>

// The part formats of a full axis label: four date codes and eight time
// codes, each a text of up to 9 characters in a 10-byte field.
struct SZDATETIMEFORMAT {
  char date[4][10] = {};
  char time[8][10] = {};
};

// Writes the formatted text into the buffer of size bytes (at most size - 1
// characters, always terminated; nothing at all for size 0). Time fields are
// in the stored form of BIGTIME (value + 1, 0 = absent), date fields as in
// BIGDATE (0 = absent). A piece that does not fit is dropped whole. Always
// true.
bool FormatBigDateTime(const char* tmpl, char* buffer, std::size_t size, std::int64_t year, int month, int day,
                       int hour, int minute, int second);

// "%b( )%d( )%Y( )%e" for date order 2, "%Y( )%b( )%d( )%e" for 3,
// "%d( )%b( )%Y( )%e" otherwise; true.
bool GetDefaultDateTemplate(char* buffer, std::size_t size);
// "%H(:)%M(:)%S" for form 2 (24-hour), else "%#I(:)%M(:)%S( )%p"; true.
bool GetDefaultTimeTemplate(int form, char* buffer, std::size_t size);

// The era word texts of the current setting.
const char* GetEraWordBefore();  // "BCE" or "BC"
const char* GetEraWordCommon();  // "CE" or "AD"
