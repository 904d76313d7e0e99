// GEDCOM date values: every form the standard has, years before the common
// era, dual years, the Julian calendar converted, the calendars kept to
// their year, and text that holds no date.
#include <gtest/gtest.h>

#include "platform/genealogy/GedcomDate.h"

#include <string_view>

namespace {

using kvn::gedcom::GedcomDate;
using kvn::gedcom::GedcomDay;
using kvn::gedcom::ParseGedcomDate;
using Form = GedcomDate::Form;

TEST(GedcomDate, FormsBoundsAndCalendars) {
  struct Case {
    const char* text;
    Form form;
    GedcomDay first;
    GedcomDay second;
    bool approximate;
  } cases[] = {
      {"12 MAR 1850", Form::Exact, {1850, 3, 12}, {}, false},
      {"MAR 1850", Form::Exact, {1850, 3, 0}, {}, false},
      {"1850", Form::Exact, {1850, 0, 0}, {}, false},
      {"  12   mar 1850 ", Form::Exact, {1850, 3, 12}, {}, false},
      {"ABT 1850", Form::About, {1850, 0, 0}, {}, true},
      {"CAL 1850", Form::About, {1850, 0, 0}, {}, true},
      {"EST DEC 1850", Form::About, {1850, 12, 0}, {}, true},
      {"BEF 1 JAN 1900", Form::Before, {1900, 1, 1}, {}, true},
      {"AFT 1900", Form::After, {1900, 0, 0}, {}, true},
      {"BET 1850 AND JUN 1860", Form::Between, {1850, 0, 0}, {1860, 6, 0}, true},
      {"BET 1850", Form::After, {1850, 0, 0}, {}, true},
      {"FROM 1850 TO 3 MAY 1860", Form::FromTo, {1850, 0, 0}, {1860, 5, 3}, false},
      {"FROM 1850", Form::From, {1850, 0, 0}, {}, false},
      {"TO 1860", Form::To, {1860, 0, 0}, {}, false},
      {"INT 1850 (when the war ended)", Form::Interpreted, {1850, 0, 0}, {}, true},
      {"44 B.C.", Form::Exact, {-44, 0, 0}, {}, false},
      {"15 MAR 44 BC", Form::Exact, {-44, 3, 15}, {}, false},
      {"ABT 120 BCE", Form::About, {-120, 0, 0}, {}, true},
      {"BET 58 B.C. AND 55 B.C.", Form::Between, {-58, 0, 0}, {-55, 0, 0}, true},
      {"FROM 10 B.C. TO 14", Form::FromTo, {-10, 0, 0}, {14, 0, 0}, false},
      {"11 FEB 1699/00", Form::Exact, {1700, 2, 11}, {}, false},
      {"@#DGREGORIAN@ 2 SEP 1752", Form::Exact, {1752, 9, 2}, {}, false},
      // Julian dates become the Gregorian day they were.
      {"@#DJULIAN@ 15 MAR 44 B.C.", Form::Exact, {-44, 3, 13}, {}, false},
      {"@#DJULIAN@ 2 SEP 1752", Form::Exact, {1752, 9, 13}, {}, false},
      {"@#DJULIAN@ 1 JAN 1", Form::Exact, {-1, 12, 30}, {}, false},
      {"@#DJULIAN@ 1700", Form::Exact, {1700, 0, 0}, {}, false},
      // Calendars whose days are not converted keep the Gregorian year.
      {"@#DHEBREW@ 1 TSH 5785", Form::Exact, {2024, 0, 0}, {}, true},
      {"@#DHEBREW@ 5 NSN 5785", Form::Exact, {2025, 0, 0}, {}, true},
      {"@#DFRENCH R@ 1 VEND 1", Form::Exact, {1792, 0, 0}, {}, true},
      {"ABT @#DFRENCH R@ 18 BRUM 8", Form::About, {1799, 0, 0}, {}, true},
      {"@#DFRENCH R@ 20 PLUV 3", Form::Exact, {1795, 0, 0}, {}, true},
      // No date that can be placed.
      {"", Form::None, {}, {}, false},
      {"(stillborn)", Form::None, {}, {}, false},
      {"UNKNOWN", Form::None, {}, {}, false},
      {"0", Form::None, {}, {}, false},
      {"12 MAR", Form::None, {}, {}, false},
      {"ABT", Form::None, {}, {}, false},
      {"BET AND 1850", Form::None, {}, {}, false},
      {"@#DROMAN@ 753", Form::None, {}, {}, false},
      {"@#DUNKNOWN@ 1850", Form::None, {}, {}, false},
      {"1234567890", Form::None, {}, {}, false},
      {"1850/123", Form::None, {}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const GedcomDate d = ParseGedcomDate(c.text);
    EXPECT_EQ(d.form, c.form);
    if (c.form == Form::None) continue;
    EXPECT_EQ(d.first, c.first) << d.first.year << "-" << d.first.month << "-" << d.first.day;
    EXPECT_EQ(d.second, c.second) << d.second.year << "-" << d.second.month << "-" << d.second.day;
    EXPECT_EQ(d.approximate, c.approximate);
    EXPECT_EQ(d.converted, std::string_view(c.text).find("@#D") != std::string_view::npos &&
                               std::string_view(c.text).find("@#DGREGORIAN@") == std::string_view::npos);
  }
}

// Day and month numbers as written pass on, valid or not: the importer
// judges them and says which event's date it refused.
TEST(GedcomDate, DaysAreGivenAsWritten) {
  EXPECT_EQ(ParseGedcomDate("31 FEB 1850").first, (GedcomDay{1850, 2, 31}));
  EXPECT_EQ(ParseGedcomDate("99 JAN 1850").first, (GedcomDay{1850, 1, 99}));
  // Three digits are no day: the date is read from the month on.
  EXPECT_EQ(ParseGedcomDate("123 JAN 1850").form, Form::None);
}

}  // namespace
