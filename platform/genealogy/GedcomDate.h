#pragma once
// GEDCOM date values: a date ("12 MAR 1850", "MAR 1850", "1850", "44 B.C.",
// "1699/00") in the Gregorian or Julian calendar, approximated (ABT, CAL,
// EST), bounded (BEF, AFT, BET ... AND ...), a period (FROM ... TO ...), or
// interpreted from a phrase (INT ... (phrase)). Julian dates are converted to
// the Gregorian calendar the timeline uses; Hebrew and French republican
// dates keep their Gregorian year only, marked approximate.
#include <cstdint>
#include <string>
#include <string_view>

namespace kvn::gedcom {

// A day of the Gregorian calendar; month and day 0 when not given, year 0
// when there is no date (years before the common era are negative, and
// there is no year 0).
struct GedcomDay {
  std::int64_t year = 0;
  int month = 0;
  int day = 0;
  bool IsEmpty() const { return year == 0; }
  friend bool operator==(const GedcomDay&, const GedcomDay&) = default;
};

struct GedcomDate {
  enum class Form { None, Exact, About, Before, After, Between, From, To, FromTo, Interpreted };
  Form form = Form::None;
  GedcomDay first;   // the date, or the range's or period's first
  GedcomDay second;  // the range's or period's second
  // Not known to the day as written: approximated, bounded, interpreted, or
  // from a calendar whose dates are kept to the year.
  bool approximate = false;
  // Written in another calendar than the Gregorian and converted.
  bool converted = false;
};

// Reads a DATE line's value (any case, blanks as they come). Form::None
// when it holds no date that can be placed (a phrase alone, a calendar the
// reader cannot place at all, text that is no date).
GedcomDate ParseGedcomDate(std::string_view text);

}  // namespace kvn::gedcom
