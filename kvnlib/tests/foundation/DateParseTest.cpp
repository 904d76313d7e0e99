/*
 * Checks how typed text becomes dates and times, with ParseDateTime for both together, ParseDate
 * and ParseTime for one part, and helpers that split text, read month and weekday words, expand
 * short years and supply separators. Many outputs start at -7, so that a value written on failure
 * shows. A time field is stored one higher than typed, and 0 means it was absent or, for minutes
 * and seconds, not given. Results depend on the shared locale source and date order, which several
 * tests set before reading.
 */
#include <gtest/gtest.h>

#include <string>

#include "DateTestSupport.h"
#include "kvnlib/foundation/BIGTIME.h"
#include "kvnlib/foundation/DateParse.h"

namespace {

struct Parsed {
  int bits = -1;
  std::int64_t year = -7;
  int month = -7, day = -7, hour = -7, minute = -7, second = -7;
};

Parsed Parse(const char* text) {
  Parsed p;
  // The output order differs between the parsers: year, month, day, hour, minute, second here, but
  // day, month, year in ParseDate and second, minute, hour in ParseTime.
  p.bits = ParseDateTime(text, &p.year, &p.month, &p.day, &p.hour, &p.minute, &p.second);
  return p;
}

// Day, month and year of a date text, or a failure.
struct DateCase {
  const char* text;
  bool ok;
  int day, month;
  std::int64_t year;
};

void ExpectDates(const DateCase* cases, std::size_t count, const char* context) {
  for (std::size_t i = 0; i < count; ++i) {
    const DateCase& c = cases[i];
    int day = -7, month = -7;
    std::int64_t year = -7;
    // With a null last argument, a fourth word is a failure instead of being handed back.
    const bool ok = ParseDate(c.text, &day, &month, &year, nullptr);
    EXPECT_EQ(ok, c.ok) << context << ": " << c.text;
    // The zeros in rows that expect a failure are fillers and are not compared.
    if (!ok || !c.ok) continue;
    EXPECT_EQ(day, c.day) << context << ": " << c.text;
    EXPECT_EQ(month, c.month) << context << ": " << c.text;
    EXPECT_EQ(year, c.year) << context << ": " << c.text;
  }
}

class DateParse : public DateTest {};

// Words and sizes decide what a number is. "13 1865 4" is 13 April because 13 cannot be a month,
// while in "3 1865 4" either number could be, so it is refused. "12 1865" has one small number
// beside the year, which is taken as the month. The 20-digit number is beyond the 64-bit range.
TEST_F(DateParse, WordsAndNumbersInEveryOrder) {
  const DateCase cases[] = {
      {"12 Mar 1865", true, 12, 3, 1865},
      {"Mar 12 1865", true, 12, 3, 1865},
      {"Mar 12, 1865", true, 12, 3, 1865},
      {"1865 Mar 12", true, 12, 3, 1865},
      {"Tuesday, 12 March 1865", true, 12, 3, 1865},
      {"tues 12 march 1865", true, 12, 3, 1865},
      {"12-Sept-1865", true, 12, 9, 1865},
      {"1865", true, 0, 0, 1865},
      {"Mar 1865", true, 0, 3, 1865},
      {"12 1865", true, 0, 12, 1865},
      {"3 1865 4", false, 0, 0, 0},  // ambiguous
      {"13 1865 4", true, 13, 4, 1865},
      {"Mar 65", true, 65, 3, 0},  // parses; the calendar check rejects it later
      {"12th March 1865", false, 0, 0, 0},
      {"12 de Mayo 1865", false, 0, 0, 0},
      {"12 Mar 1865 1866", false, 0, 0, 0},  // a fourth word without a rest pointer
      {"1865 1866", false, 0, 0, 0},        // two years
      {"Mar Apr 1865", false, 0, 0, 0},     // two months
      {"25 December 1865", true, 25, 12, 1865},
      {"DECEMBER 25 1865", true, 25, 12, 1865},
      {"99999999999999999999", false, 0, 0, 0},  // too long for a year
  };
  ExpectDates(cases, std::size(cases), "order 1");
}

// Order 1 reads the day first, orders 2 and 3 the month, and an unknown order 0 acts like 1. A
// number above 12 overrides this: 25/12 is 25 December even in order 2. After a leading year the
// month comes first, so 1865/3/4 is 4 March in order 1 as well.
TEST_F(DateParse, NumericDatesFollowTheDateOrder) {
  struct Case {
    const char* text;
    int order;
    int day, month;
  } cases[] = {
      {"3/4/1865", 0, 3, 4},   {"3/4/1865", 1, 3, 4},    {"3/4/1865", 2, 4, 3},   {"3/4/1865", 3, 4, 3},
      {"25/12/1865", 1, 25, 12}, {"25/12/1865", 2, 25, 12}, {"12/25/1865", 1, 25, 12}, {"12/25/1865", 2, 25, 12},
      {"12/25/1865", 3, 25, 12}, {"1865/3/4", 1, 4, 3},     {"1865/3/4", 2, 4, 3},     {"1865-03-04", 3, 4, 3},
      {"3.4", 1, 3, 4},        {"3.4", 2, 4, 3},
  };
  // A locale whose order is not known, so that order 0 stays 0.
  kvn::LocaleData data = kvn::EnglishUnitedStatesLocaleData();
  data.dateOrder = 0;
  const kvn::TableLocaleSource unknownOrder(data);
  kvn::SetLocaleSource(&unknownOrder);
  for (const Case& c : cases) {
    SetDateOrder(c.order);
    ASSERT_EQ(GetDateOrder(), c.order);
    int day = 0, month = 0;
    std::int64_t year = 0;
    ASSERT_TRUE(ParseDate(c.text, &day, &month, &year, nullptr)) << c.text << " order " << c.order;
    EXPECT_EQ(day, c.day) << c.text << " order " << c.order;
    EXPECT_EQ(month, c.month) << c.text << " order " << c.order;
  }
}

// The window runs from 1930 to 2029, so 29 becomes 2029 and 30 becomes 1930. It applies to years
// written with one or two digits and no era: "0044" stays 44 because of its four digits, and "65
// BC" gives -65.
TEST_F(DateParse, TwoDigitYearsAndEraWords) {
  const DateCase cases[] = {
      {"65", true, 0, 0, 1965},          {"5", true, 0, 0, 2005},          {"29", true, 0, 0, 2029},
      {"30", true, 0, 0, 1930},          {"00", true, 0, 0, 2000},         {"65/3/12", true, 12, 3, 1965},
      {"12 Mar 65", true, 12, 3, 1965},  {"65 BC", true, 0, 0, -65},       {"100", true, 0, 0, 100},
      {"0044", true, 0, 0, 44},          {"1865 B.C.", true, 0, 0, -1865}, {"1865BC", true, 0, 0, -1865},
      {"1865 bce", true, 0, 0, -1865},   {"44 B.C.E.", true, 0, 0, -44},   {"100 AD", true, 0, 0, 100},
      {"AD 100", true, 0, 0, 100},       {"12 Mar 1865 CE", true, 12, 3, 1865},
      {"15 Mar 44 BC", true, 15, 3, -44}, {"10000 BP", true, 0, 0, -10000},
      {"December 1865 BC", true, 0, 12, -1865},  // the CE inside DECEMBER is no era word
  };
  ExpectDates(cases, std::size(cases), "window 2029");
  EXPECT_EQ(GetTwoDigitYearMax(), 2029);
}

// Years as historians write them: digits grouped by thousands, a leading
// minus for years before the common era, and no year or day 0.
TEST_F(DateParse, GroupedYearsMinusSignsAndNoZero) {
  // A grouped year has one to three digits in front and exactly three in each later group, so
  // "10,000" is a year while "10,12" stays day and month. Years can exceed 32 bits, as
  // 4,540,000,000 does. "00" passes where "0000" fails because two digits go through the window.
  const DateCase cases[] = {
      {"10,000 BC", true, 0, 0, -10000},
      {"4,540,000,000 BC", true, 0, 0, -4540000000},
      {"1,865", true, 0, 0, 1865},
      {"1,865 AD", true, 0, 0, 1865},
      {"AD 1,865", true, 0, 0, 1865},
      {" 12,345 ", true, 0, 0, 12345},
      {"10,000BC", true, 0, 0, -10000},
      {"-10,000", true, 0, 0, -10000},
      // Not a grouped number alone: read as before.
      {"10/12/1865", true, 10, 12, 1865},
      {"Oct 12, 1865", true, 12, 10, 1865},
      {"12 Oct, 1865", true, 12, 10, 1865},
      {"10,12", true, 10, 12, 0},
      {"1,0000", false, 0, 0, 0},  // a group of four digits
      {"1000,000", false, 0, 0, 0},  // a first group of four
      {"1,000,00", false, 0, 0, 0},
      {"99,999,999,999,999,999,999", false, 0, 0, 0},  // too large
      // A leading minus is before the common era, never dropped.
      {"-100", true, 0, 0, -100},
      {"-65", true, 0, 0, -65},  // not a two-digit year of the window
      {"-0044-03-15", true, 15, 3, -44},
      {" -1865", true, 0, 0, -1865},
      {"-100 BC", false, 0, 0, 0},  // contradicts itself
      {"-100 AD", false, 0, 0, 0},
      {"- 100", true, 0, 0, 100},  // a separator, not a sign
      // A minus that begins the year's word, after the day and month.
      {"Jan 1 -100", true, 1, 1, -100},
      {"1 Jan -100", true, 1, 1, -100},
      {"Mar 15, -44", true, 15, 3, -44},
      {"Jan 1 -100 BC", false, 0, 0, 0},
      {"1865-03-12", true, 12, 3, 1865},  // between digits: a separator
      {"12 Mar 1865 - ", true, 12, 3, 1865},
      // No year 0 and no day 0.
      {"0000", false, 0, 0, 0},
      {"12 Mar 0000", false, 0, 0, 0},
      {"0000 BC", false, 0, 0, 0},
      {"0 AD", false, 0, 0, 0},
      {"-0", false, 0, 0, 0},
      {"0,000", false, 0, 0, 0},
      {"Mar 0", false, 0, 0, 0},
      {"0 Mar 1865", false, 0, 0, 0},
      {"00", true, 0, 0, 2000},  // a two-digit year of the window
      {"12 Mar 00", true, 12, 3, 2000},
  };
  ExpectDates(cases, std::size(cases), "grouped");
  for (const char* text : {"10,000 BC", "Mar 0", "-100"}) {
    const Parsed p = Parse(text);
    EXPECT_EQ(p.bits, std::string(text) == "Mar 0" ? 0 : PARSED_DATE) << text;
  }
}

TEST_F(DateParse, TheLocalesThousandsSeparatorGroupsToo) {
  kvn::LocaleData data = kvn::EnglishUnitedStatesLocaleData();
  data.dateSeparator = ".";
  data.thousandsSeparator = ".";
  const kvn::TableLocaleSource dots(data);
  kvn::SetLocaleSource(&dots);
  // The rows for dots are read after this change, so they rely on that source keeping the values
  // it was built with.
  data.thousandsSeparator = "\xE2\x80\xAF";  // a narrow no-break space
  const kvn::TableLocaleSource narrow(data);
  // The dot separates both dates and thousands here, so the digits decide: "10.000" ends in a
  // group of three, "10.12.1865" does not.
  const DateCase dotted[] = {
      {"10.000 BC", true, 0, 0, -10000}, {"1.865", true, 0, 0, 1865}, {"10,000", true, 0, 0, 10000},
      {"10.000,000", false, 0, 0, 0},  // one separator throughout
      {"10.12.1865", true, 10, 12, 1865},
  };
  ExpectDates(dotted, std::size(dotted), "dots");
  kvn::SetLocaleSource(&narrow);
  // The literal is split after \xAF because a hex escape would otherwise take the zeros as further
  // digits.
  const DateCase spaced[] = {{"10\xE2\x80\xAF" "000 BC", true, 0, 0, -10000}, {"1,865", true, 0, 0, 1865}};
  ExpectDates(spaced, std::size(spaced), "narrow space");
}

TEST_F(DateParse, TheWindowComesFromTheLocale) {
  kvn::LocaleData data = kvn::EnglishUnitedStatesLocaleData();
  data.twoDigitYearMax = 2049;
  const kvn::TableLocaleSource window2049(data);
  kvn::SetLocaleSource(&window2049);
  // A maximum of 2049 moves the window to 1950 to 2049, so 49 and 50 fall a century apart.
  EXPECT_EQ(ExpandTwoDigitYear(49), 2049);
  EXPECT_EQ(ExpandTwoDigitYear(50), 1950);
  data.twoDigitYearMax = 0;  // none: years up to 2029
  const kvn::TableLocaleSource none(data);
  kvn::SetLocaleSource(&none);
  EXPECT_EQ(ExpandTwoDigitYear(29), 2029);
  EXPECT_EQ(ExpandTwoDigitYear(30), 1930);
}

// The bits add up: 32 for a date, 16 for a month, 8 for a day and 7 for a time, 63 in full. "10
// PM" is hour 22, stored as 23, with minute 0 because none was typed. Blank text gives 32 with all
// fields 0, so a nonzero result alone does not prove that a date was found.
TEST_F(DateParse, DatesWithTimes) {
  struct Case {
    const char* text;
    int bits;
    std::int64_t year;
    int month, day, hour, minute, second;
  } cases[] = {
      {"12 Mar 1865 10:30", 63, 1865, 3, 12, 11, 31, 0},
      {"1865-03-12T10:30", 63, 1865, 3, 12, 11, 31, 0},
      {"12 Mar 1865 10 PM", 63, 1865, 3, 12, 23, 0, 0},
      {"12 Mar 1865 10pm", 63, 1865, 3, 12, 23, 0, 0},
      {"12 Mar 1865 10", 63, 1865, 3, 12, 11, 0, 0},  // through the fourth word
      {"Mar 1865 9:05:07", 32 | 16 | 7, 1865, 3, 0, 10, 6, 8},
      {"10:30", 7, 0, 0, 0, 11, 31, 0},
      {"1865", 32, 1865, 0, 0, 0, 0, 0},
      {"   ", 32, 0, 0, 0, 0, 0, 0},  // a date part without words
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.text);
    EXPECT_EQ(p.bits, c.bits) << c.text;
    EXPECT_EQ(p.year, c.year) << c.text;
    EXPECT_EQ(p.month, c.month) << c.text;
    EXPECT_EQ(p.day, c.day) << c.text;
    EXPECT_EQ(p.hour, c.hour) << c.text;
    EXPECT_EQ(p.minute, c.minute) << c.text;
    EXPECT_EQ(p.second, c.second) << c.text;
  }
}

// One bad part holds back the good one: "12 Mar 1865 25:00" leaves year and day at -7 too, so a
// caller keeps its former values when the result is 0.
TEST_F(DateParse, FailuresLeaveTheOutputsUnwritten) {
  for (const char* text :
       {"", "12 Foo 1865", "12 Mar 1865 25:00", "12 Mar 1865 foo 10:30", "10:60", "12 Mar 0000 10:30", "0,000"}) {
    const Parsed p = Parse(text);
    EXPECT_EQ(p.bits, 0) << text;
    EXPECT_EQ(p.year, -7) << text;
    EXPECT_EQ(p.day, -7) << text;
    EXPECT_EQ(p.hour, -7) << text;
  }
  EXPECT_EQ(ParseDateTime(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  // Each output is optional, and the result still tells what was found: 32 + 16 + 8 = 56.
  EXPECT_EQ(ParseDateTime("12 Mar 1865", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 56);
}

// Without separators the digits are read in pairs: "1030" is 10:30, stored as 11 and 31, and
// "101530" is 10:15:30. "12 AM" is hour 0, stored as 1; "24" is stored as 1 too, but is refused
// with PM.
TEST_F(DateParse, Times) {
  struct Case {
    const char* text;
    bool ok;
    int hour, minute, second;  // stored
  } cases[] = {
      {"1030", true, 11, 31, 0},  {"12 AM", true, 1, 0, 0},    {"12 PM", true, 13, 0, 0},
      {"24", true, 1, 0, 0},      {"24 PM", false, 0, 0, 0},   {"10:60", false, 0, 0, 0},
      {"10 p.m.", false, 0, 0, 0}, {"10p", true, 23, 0, 0},    {"10:30:15", true, 11, 31, 16},
      {"9.30", true, 10, 31, 0},  {"9:5", true, 10, 6, 0},     {"101530", true, 11, 16, 31},
      {"10:30 am", true, 11, 31, 0}, {"", false, 0, 0, 0},     {"10AMPM", false, 0, 0, 0},
      {"10:3x", false, 0, 0, 0},  {"25", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    int hour = -7, minute = -7, second = -7;
    EXPECT_EQ(ParseTime(c.text, &second, &minute, &hour), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_EQ(hour, -7) << c.text;
      continue;
    }
    EXPECT_EQ(hour, c.hour) << c.text;
    EXPECT_EQ(minute, c.minute) << c.text;
    EXPECT_EQ(second, c.second) << c.text;
  }
}

// A bare hour goes with the designator after it, so "12 Mar 1865 10 PM" is split before the 10. A
// "T" between date and time ends up in neither part.
TEST_F(DateParse, SplittingDateAndTime) {
  struct Case {
    const char* text;
    const char* date;
    const char* time;
  } cases[] = {
      {"12 Mar 1865 10:30", "12 Mar 1865", "10:30"},
      {"1865-03-12T10:30", "1865-03-12", "10:30"},
      {"12 Mar 1865 10 PM", "12 Mar 1865", "10 PM"},
      {"12 Mar 1865 10pm", "12 Mar 1865", "10pm"},
      {"10 am", "", "10 am"},
      {"12 Mar 1865", "12 Mar 1865", ""},
      {"Samstag 12 1865", "Samstag 12 1865", ""},  // "am" inside a word is no time marker
      {"Amsterdam", "Amsterdam", ""},
  };
  for (const Case& c : cases) {
    std::string date, time;
    SplitDateAndTime(c.text, date, time);
    EXPECT_EQ(date, c.date) << c.text;
    EXPECT_EQ(time, c.time) << c.text;
  }
  // The buffer form cuts each part to its own size less the terminator: 7 characters of date, 3 of
  // time.
  char date[8], time[4];
  SplitDateAndTime("12 Mar 1865 10:30:15", date, sizeof date, time, sizeof time);
  EXPECT_STREQ(date, "12 Mar ");
  EXPECT_STREQ(time, "10:");
}

// No text gives 0 and an unknown word -1, so a missing month can be told from a wrong one. Whole
// words count: "Marz" does not pass as "Mar", though "Sept", "Tues" and "Thurs" are accepted
// besides the usual short forms.
TEST_F(DateParse, MonthAndWeekdayWords) {
  EXPECT_EQ(GetMonthFromName("mar"), 3);
  EXPECT_EQ(GetMonthFromName("MARCH"), 3);
  EXPECT_EQ(GetMonthFromName("Sept"), 9);
  EXPECT_EQ(GetMonthFromName("sep"), 9);
  EXPECT_EQ(GetMonthFromName(""), 0);
  EXPECT_EQ(GetMonthFromName(nullptr), 0);
  EXPECT_EQ(GetMonthFromName("Marz"), -1);
  EXPECT_TRUE(IsWeekdayName("Tues"));
  EXPECT_TRUE(IsWeekdayName("THURS"));
  EXPECT_TRUE(IsWeekdayName("sunday"));
  EXPECT_TRUE(IsWeekdayName("Sun"));
  EXPECT_FALSE(IsWeekdayName("Mar"));
  EXPECT_FALSE(IsWeekdayName(""));
}

TEST_F(DateParse, LocaleNamesWithSeparatorsAreTrimmed) {
  kvn::LocaleData data = kvn::EnglishUnitedStatesLocaleData();
  // Index 4 is May. A dot divides words in this locale, so the typed word arrives as "mai" and can
  // match this abbreviation only once its own dot is trimmed.
  data.monthAbbreviations[4] = "mai.";
  data.monthNames[4] = "mai";
  data.dateSeparator = ".";
  const kvn::TableLocaleSource source(data);
  kvn::SetLocaleSource(&source);
  EXPECT_EQ(GetMonthFromName("MAI"), 5);
  int day = 0, month = 0;
  std::int64_t year = 0;
  ASSERT_TRUE(ParseDate("3. mai. 1865", &day, &month, &year, nullptr));
  EXPECT_EQ(month, 5);
  EXPECT_EQ(day, 3);
}

// A locale of other names reads its own names and the English ones: a file
// reads the same whatever the desktop's language.
TEST_F(DateParse, EnglishNamesReadInEveryLocale) {
  kvn::LocaleData data = kvn::EnglishUnitedStatesLocaleData();
  const char* german[] = {"Jan", "Feb", "M\xC3\xA4r", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
  for (int i = 0; i < 12; ++i) data.monthAbbreviations[static_cast<std::size_t>(i)] = german[i];
  // "March" is gone from the locale's own table after this, as "Monday" is two lines on, so
  // reading them below has to come from the English names.
  data.monthNames[2] = "M\xC3\xA4rz";
  data.monthNames[4] = "Mai";
  data.weekdayNames[1] = "Montag";
  data.weekdayAbbreviations[1] = "Mo";
  const kvn::TableLocaleSource source(data);
  kvn::SetLocaleSource(&source);
  EXPECT_EQ(GetMonthFromName("M\xC3\xA4rz"), 3);
  EXPECT_EQ(GetMonthFromName("march"), 3);
  EXPECT_EQ(GetMonthFromName("Mar"), 3);
  EXPECT_EQ(GetMonthFromName("Dez"), 12);
  EXPECT_EQ(GetMonthFromName("December"), 12);
  // "Ma" begins both "Mar" and "Mai" but is neither, so it stays unknown.
  EXPECT_EQ(GetMonthFromName("Ma"), -1);
  EXPECT_TRUE(IsWeekdayName("Montag"));
  EXPECT_TRUE(IsWeekdayName("Monday"));
  const DateCase cases[] = {
      {"14 March 2024", true, 14, 3, 2024},
      {"14 M\xC3\xA4rz 2024", true, 14, 3, 2024},
      {"Monday 14 March 2022", true, 14, 3, 2022},
      {"Mar 15, 44 BC", true, 15, 3, -44},
  };
  ExpectDates(cases, std::size(cases), "German names");
}

// Complete means that day, month and year are all given, valid that the calendar allows them. "Mar
// 1865" is valid but not complete, "31 Apr 1865" the reverse, and "Mar 65" is invalid because it
// reads as 65 March.
TEST_F(DateParse, DateTextChecks) {
  EXPECT_TRUE(IsCompleteDateText("12 Mar 1865"));
  EXPECT_TRUE(IsValidDateText("12 Mar 1865"));
  EXPECT_FALSE(IsCompleteDateText("Mar 1865"));
  EXPECT_TRUE(IsValidDateText("Mar 1865"));
  EXPECT_FALSE(IsValidDateText("31 Apr 1865"));
  EXPECT_TRUE(IsCompleteDateText("31 Apr 1865"));
  EXPECT_FALSE(IsValidDateText("Mar 65"));
  EXPECT_FALSE(IsValidDateText("12 Mar 1865 10:30"));  // a fourth word is not a date
  EXPECT_FALSE(IsValidDateText(nullptr));
}

TEST_F(DateParse, RestOfADatePart) {
  const char* text = "12 Mar 1865 10 30";
  const char* rest = nullptr;
  int day = 0, month = 0;
  std::int64_t year = 0;
  ASSERT_TRUE(ParseDate(text, &day, &month, &year, &rest));
  EXPECT_STREQ(rest, "10 30");
  // The rest points into the caller's text, not to a copy, so that text must outlive it; "12 Mar
  // 1865 " takes up 12 characters.
  EXPECT_EQ(rest, text + 12);
}

TEST_F(DateParse, BigTimeParse) {
  BIGTIME t;
  // Starting from values other than 0 shows whether a parse changes, keeps or clears the time:
  // blank or null text succeeds and clears it, unreadable text fails and keeps it.
  t.Set(5, 5, 5, 5);
  EXPECT_TRUE(t.Parse("10:30 PM"));
  EXPECT_EQ(t.GetHour(), 23);
  EXPECT_EQ(t.GetMinute(), 31);
  EXPECT_EQ(t.GetSecond(), 0);
  EXPECT_FALSE(t.Parse("abc"));
  EXPECT_EQ(t.GetHour(), 23);  // unchanged
  EXPECT_TRUE(t.Parse("   "));
  EXPECT_TRUE(t.IsEmpty());
  t.Set(5, 5, 5, 5);
  EXPECT_TRUE(t.Parse(nullptr));
  EXPECT_TRUE(t.IsEmpty());
}

TEST_F(DateParse, SeparatorSets) {
  EXPECT_EQ(GetDateSeparators(), ", /.-");
  EXPECT_EQ(GetTimeSeparators(), ":, /.-");
  kvn::LocaleData data = kvn::EnglishUnitedStatesLocaleData();
  // The "|" joins the date set but not the time set, and the ParseDate call below shows that it
  // then divides a date.
  data.dateSeparator = "|";
  data.timeSeparator = "\xE2\x88\xB6";  // a separator that is no single byte is left out
  const kvn::TableLocaleSource source(data);
  kvn::SetLocaleSource(&source);
  EXPECT_EQ(GetDateSeparators(), ", /.-|");
  EXPECT_EQ(GetTimeSeparators(), ":, /.-");
  int day = 0, month = 0;
  std::int64_t year = 0;
  ASSERT_TRUE(ParseDate("12|3|1865", &day, &month, &year, nullptr));
  EXPECT_EQ(year, 1865);
}

}  // namespace
