/*
 * Checks how templates of % codes, plain text and separators in parentheses turn a year, month,
 * day and time into text. Fmt runs FormatBigDateTime on a prefilled buffer and returns what it
 * wrote, while other tests go through the BIGDATE and BIGTIME members. Absent parts are passed as
 * 0, and time fields are stored one higher than their value so that midnight differs from no time.
 * Some tests first change shared settings (era words, date order, locale), and their results
 * depend on these.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DateTestSupport.h"
#include "kvnlib/foundation/BIGTIME.h"
#include "kvnlib/foundation/DateFormat.h"
#include "kvnlib/foundation/tagBIGDATETIME.h"

namespace {

constexpr const char* kDateTemplate = "%d( )%b( )%Y( )%e";

// Formats with stored time fields (value + 1, 0 = absent).
std::string Fmt(const char* tmpl, std::int64_t year, int month, int day, int hour = 0, int minute = 0,
                int second = 0, std::size_t size = 256) {
  // The filler bytes make a missing terminator show up as stray characters; the string's own final
  // zero still bounds the read.
  std::string buffer(size, '\x7F');
  FormatBigDateTime(tmpl, buffer.data(), size, year, month, day, hour, minute, second);
  return std::string(buffer.c_str());
}

class DateFormat : public DateTest {};

TEST_F(DateFormat, DefaultTemplateAtEveryPrecision) {
  EXPECT_EQ(Fmt(kDateTemplate, 1865, 3, 12), "12 Mar 1865");
  EXPECT_EQ(Fmt(kDateTemplate, 1865, 3, 0), "Mar 1865");
  EXPECT_EQ(Fmt(kDateTemplate, 1865, 0, 0), "1865");
  EXPECT_EQ(Fmt(kDateTemplate, -65, 3, 12), "12 Mar 0065 BC");
  // Year 0 means no year, so its separator and the era are left out too.
  EXPECT_EQ(Fmt(kDateTemplate, 0, 3, 12), "12 Mar");
  EXPECT_EQ(Fmt(kDateTemplate, 0, 0, 0), "");
  EXPECT_EQ(Fmt(kDateTemplate, 0, 0, 12), "12");
  SetDllUseBCE(1);
  EXPECT_EQ(Fmt(kDateTemplate, -65, 3, 12), "12 Mar 0065 BCE");
}

// A separator in parentheses waits for the next code and is dropped if that code is empty or
// nothing was written before it. In "%Y(a(b)%d" without a day, "a" becomes text at the second "(",
// while "b" waits for a day that is absent, which leaves "1865a".
TEST_F(DateFormat, ConditionalSeparators) {
  struct Case {
    const char* tmpl;
    std::int64_t year;
    int month, day;
    const char* expected;
  } cases[] = {
      {"(x)%d", 1865, 3, 12, "12"},          // nothing before the separator
      {"%Y(x)%d", 1865, 3, 0, "1865"},       // nothing after it
      {"%Y(x)", 1865, 3, 0, "1865x"},        // a template ending with a separator keeps it
      {"%Y(-)%m(-)%d", 1865, 3, 5, "1865-03-05"},
      {"%#Y(-)%#m(-)%#d", 1865, 3, 5, "1865-3-5"},
      {"%Y(-)%_%m", 1865, 3, 5, "1865-03"},  // "_" leaves the separator pending
      {"%Y( )%e", 1865, 0, 0, "1865"},       // an empty code removes the separator
      {"a)b", 1865, 0, 0, "a)b"},            // a ")" without a separator is literal
      {"%Y(a(b)%d", 1865, 3, 0, "1865a"},    // a second "(" keeps the first separator as text
  };
  for (const Case& c : cases) EXPECT_EQ(Fmt(c.tmpl, c.year, c.month, c.day), c.expected) << c.tmpl;
}

// Time rows hold stored values: 14, 6, 10 is 13:05:09, and hour 1 is midnight, so "%I%p" gives
// 12AM. For "%j", 1 March 2000 is 31 + 29 + 1 = 61. With minute 1 and no seconds, "%#I(:)%M(:)%S(
// )%p" drops just the ":" before the seconds and gives "1:00 PM".
TEST_F(DateFormat, Codes) {
  struct Case {
    const char* tmpl;
    std::int64_t year;
    int month, day, hour, minute, second;
    const char* expected;
  } cases[] = {
      {"%^B", 1865, 3, 0, 0, 0, 0, "M"},
      {"%^Y", 1865, 0, 0, 0, 0, 0, "1"},
      {"%y", 1905, 0, 0, 0, 0, 0, "05"},
      {"%y", -65, 0, 0, 0, 0, 0, "65"},
      {"%Y", -65, 0, 0, 0, 0, 0, "0065"},
      {"%Y", -20000000000LL, 0, 0, 0, 0, 0, "20000000000"},
      {"%I%p", 0, 0, 0, 1, 0, 0, "12AM"},
      {"%I%p", 0, 0, 0, 13, 0, 0, "12PM"},
      {"%Y( )%H", 1865, 0, 0, 0, 0, 0, "1865"},
      {"%E", 1865, 0, 0, 0, 0, 0, "AD"},
      {"%E", -1865, 0, 0, 0, 0, 0, "BC"},
      {"%e", 1865, 0, 0, 0, 0, 0, ""},
      {"%j", 2000, 3, 1, 0, 0, 0, "061"},
      {"%Q", 1865, 3, 0, 0, 0, 0, "01"},
      {"%q", 1865, 12, 0, 0, 0, 0, "4"},
      {"%T", 0, 0, 0, 0, 0, 0, "T"},
      {"%%", 0, 0, 0, 0, 0, 0, "%"},
      {"%a %A %w", 2000, 1, 1, 0, 0, 0, "Sat Saturday 6"},
      {"%U %u", 2017, 1, 8, 0, 0, 0, "02 2"},
      {"%B", 1865, 13, 0, 0, 0, 0, ""},
      {"%P %N %n", 0, 0, 0, 15, 0, 0, "P p pm"},
      {"%#I(:)%M(:)%S( )%p", 0, 0, 0, 14, 6, 10, "1:05:09 PM"},
      {"%#I(:)%M(:)%S( )%p", 0, 0, 0, 14, 1, 0, "1:00 PM"},
      {"%H(:)%M(:)%S", 0, 0, 0, 14, 0, 0, "13"},
      {"%H", 0, 0, 0, 0, 0, 0, ""},
      {"%z%W%X%c%x", 1865, 3, 12, 1, 1, 1, ""},
      {"%", 1865, 0, 0, 0, 0, 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Fmt(c.tmpl, c.year, c.month, c.day, c.hour, c.minute, c.second), c.expected) << c.tmpl;
  SetDllUseBCE(1);
  EXPECT_EQ(Fmt("%E", 1865, 0, 0), "CE");
}

// The size includes the terminator. "1865-03" needs 8 bytes, so with 7 the month is left out
// though its separator stays. "September" needs 10, so with 8 just " 1865" remains.
TEST_F(DateFormat, PiecesThatDoNotFitAreDroppedWhole) {
  EXPECT_EQ(Fmt("%Y(-)%m", 1865, 3, 0, 0, 0, 0, 7), "1865-");
  EXPECT_EQ(Fmt("%Y(-)%m", 1865, 3, 0, 0, 0, 0, 5), "1865");
  EXPECT_EQ(Fmt("%Y\xE2\x82\xAC", 1865, 0, 0, 0, 0, 0, 7), "1865");  // € needs three bytes
  EXPECT_EQ(Fmt("%Y\xE2\x82\xAC", 1865, 0, 0, 0, 0, 0, 8), "1865\xE2\x82\xAC");
  EXPECT_EQ(Fmt("%B %Y", 1865, 9, 0, 0, 0, 0, 8), " 1865");  // the name is dropped, scanning goes on
}

TEST_F(DateFormat, ABufferOfNoBytesIsNotTouched) {
  char buffer[4] = {'a', 'b', 'c', '\0'};
  EXPECT_TRUE(FormatBigDateTime("%Y", buffer, 0, 1865, 0, 0, 0, 0, 0));
  EXPECT_STREQ(buffer, "abc");
  EXPECT_TRUE(BIGDATE(1865, 3, 12).Format("%Y", buffer, 0));
  EXPECT_STREQ(buffer, "abc");
  // One byte has room for the terminator alone; a null template also gives an empty text and still
  // returns true.
  EXPECT_TRUE(FormatBigDateTime("%Y", buffer, 1, 1865, 0, 0, 0, 0, 0));
  EXPECT_STREQ(buffer, "");
  EXPECT_TRUE(FormatBigDateTime(nullptr, buffer, sizeof buffer, 1865, 0, 0, 0, 0, 0));
  EXPECT_STREQ(buffer, "");
}

TEST_F(DateFormat, EmptyAmDesignatorWritesNothing) {
  kvn::LocaleData data = kvn::EnglishUnitedStatesLocaleData();
  data.amDesignator = "";
  data.pmDesignator = "";
  const kvn::TableLocaleSource source(data);
  kvn::SetLocaleSource(&source);
  EXPECT_EQ(Fmt("%I( )%p", 0, 0, 0, 10), "09");
  EXPECT_EQ(Fmt("%I( )%P", 0, 0, 0, 15), "02");
}

// Both designators begin with the same three-byte character, so "%P" needs two characters to tell
// them apart; "%^B" must keep both bytes of the accented first letter.
TEST_F(DateFormat, DesignatorsAndNamesAreWholeCharacters) {
  kvn::LocaleData data = kvn::EnglishUnitedStatesLocaleData();
  data.amDesignator = "\xE5\x8D\x88\xE5\x89\x8D";  // 午前
  data.pmDesignator = "\xE5\x8D\x88\xE5\xBE\x8C";  // 午後
  data.monthNames[2] = "\xC3\x89tape";
  const kvn::TableLocaleSource source(data);
  kvn::SetLocaleSource(&source);
  EXPECT_EQ(Fmt("%P", 0, 0, 0, 10), "\xE5\x8D\x88\xE5\x89\x8D");  // cut after the first differing character
  EXPECT_EQ(Fmt("%P", 0, 0, 0, 15), "\xE5\x8D\x88\xE5\xBE\x8C");
  EXPECT_EQ(Fmt("%^B", 1865, 3, 0), "\xC3\x89");
}

TEST_F(DateFormat, DefaultTemplates) {
  char buffer[64];
  const struct {
    int order;
    const char* expected;
  } dates[] = {{1, "%d( )%b( )%Y( )%e"}, {2, "%b( )%d( )%Y( )%e"}, {3, "%Y( )%b( )%d( )%e"}};
  for (const auto& d : dates) {
    SetDateOrder(d.order);
    GetDefaultDateTemplate(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, d.expected);
  }
  GetDefaultTimeTemplate(2, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "%H(:)%M(:)%S");
  GetDefaultTimeTemplate(1, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "%#I(:)%M(:)%S( )%p");
  // Four characters and the terminator fit, so the template is cut even inside a separator.
  GetDefaultTimeTemplate(1, buffer, 5);
  EXPECT_STREQ(buffer, "%#I(");
}

TEST_F(DateFormat, DateAndTimeMembers) {
  char buffer[32];
  EXPECT_TRUE(BIGDATE(1865, 3, 12).Format("%d %B %Y %H", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "12 March 1865 ");
  // This member cuts inside a piece, leaving five characters and the terminator, where
  // FormatBigDateTime would leave out the whole month name.
  EXPECT_TRUE(BIGDATE(1865, 3, 12).Format("%d %B %Y", buffer, 6));
  EXPECT_STREQ(buffer, "12 Ma");
  BIGTIME t;
  // Stored 14 and 6 mean 13:05; the seconds are absent, so the ":" before them is dropped.
  t.Set(14, 6, 0, 0);
  EXPECT_EQ(t.ToString("%#I(:)%M(:)%S( )%p"), "1:05 PM");
  EXPECT_TRUE(t.Format("%Y%H", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "13");

  SZDATETIMEFORMAT parts;
  std::strcpy(parts.date[0], "%e");
  std::strcpy(parts.date[1], "%Y");
  std::strcpy(parts.date[2], "%b");
  std::strcpy(parts.date[3], "%d");
  std::strcpy(parts.time[0], "%p");
  std::strcpy(parts.time[1], "%I");
  // The separator goes before each part, empty ones included, so the missing era still leaves a
  // bar; a date with nothing in it gives no bars at all.
  EXPECT_TRUE(BIGDATE(1865, 3, 12).FormatParts(parts.date, "|", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "||1865|Mar|12");
  EXPECT_TRUE(BIGDATE().FormatParts(parts.date, "|", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "");
  EXPECT_TRUE(t.FormatParts(parts.time, "|", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "|PM|01||||||");
}

}  // namespace
