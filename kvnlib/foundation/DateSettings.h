#pragma once
// Process-wide settings of the date library, set by the hosting program at
// start-up (through the library's exported functions) and read without
// locks afterwards: the date order, the era words, the 24-hour flag and the
// library date template.
#include <cstdint>
#include <string>

#include "kvnlib/foundation/Calendar.h"

class LanguageModule;

// 0 not known, 1 day-month-year, 2 month-day-year, 3 year-month-day. While
// it is 0, GetDateOrder reads the locale's order and keeps a non-zero one.
int GetDateOrder();
void SetDateOrder(int order);

// The era-word setting: non-zero writes "BCE"/"CE", zero "BC"/"AD".
unsigned char GetDllUseBCE();
void SetDllUseBCE(unsigned char useBce);

// The library's 24-hour flag (read by GetDllTimeFormat).
unsigned char GetDll24HourFlag();
void SetDll24HourFlag(unsigned char on);

// The library date template; at first it is the default date template of the
// date order. Setting it also sets the date order: 1 when the day code
// ("%d", else "%#d") comes before the month code ("%m", else "%b", else
// "%B"), a missing code counting as before everything; otherwise 2.
std::string GetDllDateFormat();
void SetDllDateFormatString(const char* tmpl);
// Counts the settings of the library date template: what is worked out
// from the template stays true while the count stays.
std::uint64_t GetDllDateFormatVersion();

// The locale's own date order and clock (2 24-hour, 1 12-hour, 0 unknown);
// the first non-zero answer is kept.
int GetLocaleDateOrder();
int GetLocaleTimeFormat();

// The date side of the library's start-up: stores the calendar cycle
// lengths and fills the duration unit words from the language module (the
// compiled-in English table when none is given).
void InitDateLibrary(const CALENDAR_CYCLE_LENGTHS* lengths, const LanguageModule* languageModule = nullptr);
