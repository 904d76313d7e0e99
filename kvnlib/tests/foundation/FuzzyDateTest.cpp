/*
 * Pins down fuzzy dates and times: values whose parts may be missing and which stand for a span
 * from an earliest to a latest moment. The tests parse short texts or set fields, check that span,
 * and go on to comparison, validation, formatting and the stored bytes. The last three compare a
 * shorter way to an answer with a plainer computation over large tables of values. Date parts are
 * 0 when missing, years BC are negative, and the tests' today is 15 Jun 2024. Some tests switch
 * settings that lie outside the values, and these affect the formatting that follows.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DateTestSupport.h"
#include "kvnlib/foundation/CFuzzyDateInterpretation.h"
#include "kvnlib/foundation/Calendar.h"
#include "kvnlib/foundation/CFuzzyDateTime.h"
#include "kvnlib/foundation/DateTemplates.h"

namespace {

// Text in parentheses is a separator that goes away with a missing neighbour: 1860 without day and
// month prints as "1860", and "10 PM" without minutes has no colon. %e prints the era and stays
// empty for positive years.
constexpr const char* kDateTemplate = "%d( )%b( )%Y( )%e";
constexpr const char* kDateTimeTemplate = "%d( )%b( )%Y( )%e( )%_%#I(:)%M(:)%S( )%p";

CFuzzyDateTime Parsed(const char* text) {
  CFuzzyDateTime v;
  EXPECT_TRUE(v.Parse(text, nullptr)) << text;
  return v;
}

BIGTIME Time(int hour, int minute, int second, int millisecond) {
  BIGTIME t;
  // Each part is stored one above its value so that 0 can mean missing: Time(10, 30, 0, 0) stores
  // 11, 31, 1, 1. An argument of -1 therefore leaves that part out, as in Time(13, 0, 0, -1).
  t.Set(hour + 1, minute + 1, second + 1, millisecond + 1);
  return t;
}

void ExpectMoment(const tagBIGDATETIME& v, const BIGDATE& date, const BIGTIME& time) {
  EXPECT_EQ(v.date, date);
  EXPECT_EQ(v.time, time);
  EXPECT_EQ(v.time.GetMillisecond(), time.GetMillisecond());
}

class FuzzyDate : public DateTest {};

TEST_F(FuzzyDate, MissingPartsAreInterpretedToTheEarliestAndLatestMoment) {
  // Missing parts take their lowest value at the low end and their highest at the high end. The
  // last day depends on month and year, so February 2000 ends on the 29th.
  const CFuzzyDateTime year = Parsed("1865");
  ExpectMoment(year.GetInterpretedLow(), BIGDATE(1865, 1, 1), Time(0, 0, 0, 0));
  ExpectMoment(year.GetInterpretedHigh(), BIGDATE(1865, 12, 31), Time(23, 59, 59, 999));

  const CFuzzyDateTime month = Parsed("Feb 2000");
  ExpectMoment(month.GetInterpretedLow(), BIGDATE(2000, 2, 1), Time(0, 0, 0, 0));
  ExpectMoment(month.GetInterpretedHigh(), BIGDATE(2000, 2, 29), Time(23, 59, 59, 999));

  const CFuzzyDateTime minute = Parsed("12 Mar 1865 10:30");
  ExpectMoment(minute.GetInterpretedLow(), BIGDATE(1865, 3, 12), Time(10, 30, 0, 0));
  ExpectMoment(minute.GetInterpretedHigh(), BIGDATE(1865, 3, 12), Time(10, 30, 59, 999));

  const CFuzzyDateTime noYear = Parsed("12 Mar");
  EXPECT_EQ(noYear.GetInterpretedLow().date, BIGDATE(2024, 3, 12));  // the current year

  const CFuzzyDateTime bce = Parsed("44 BC");
  ExpectMoment(bce.GetInterpretedLow(), BIGDATE(-44, 1, 1), Time(0, 0, 0, 0));
  EXPECT_TRUE(bce.IsValid());
}

TEST_F(FuzzyDate, PresentWordsGiveTheMarkerWithATime) {
  for (const char* text : {"TODAY 10:30", "present 10:30", "Today, 10:30"}) {
    CFuzzyDateTime v;
    ASSERT_TRUE(v.Parse(text, nullptr)) << text;
    EXPECT_TRUE(v.IsPresent()) << text;
    EXPECT_EQ(v.GetLowTime().GetHour(), 11) << text;
    EXPECT_EQ(v.GetLowTime().GetMinute(), 31) << text;
    ExpectMoment(v.GetInterpretedLow(), kToday, Time(10, 30, 0, 0));
    ExpectMoment(v.GetInterpretedHigh(), kToday, Time(10, 30, 59, 999));
  }
  CFuzzyDateTime today = Parsed("today");
  ExpectMoment(today.GetInterpretedHigh(), kToday, Time(23, 59, 59, 999));
  EXPECT_EQ(today.GetLow(), BIGDATE::GetMaxValue());
}

TEST_F(FuzzyDate, AFailedParseLeavesTheValueUnchanged) {
  const CFuzzyDateTime original = Parsed("12 Mar 1865 10:30");
  // The words "today" and "present" must stand alone, so "REPRESENT" does not count. "TODAY 25:00"
  // and "Dec 1865 13:75" have a good date before the bad time, which catches a parser that stores
  // the date before it has read the whole text.
  for (const char* text : {"REPRESENT", "representing 10:30", "12 Foo 1865", "TODAY 25:00", "", "Dec 1865 13:75"}) {
    CFuzzyDateTime v = original;
    EXPECT_FALSE(v.Parse(text, nullptr)) << text;
    EXPECT_EQ(v.GetLow(), original.GetLow()) << text;
    EXPECT_EQ(v.GetLowTime(), original.GetLowTime()) << text;
    EXPECT_FALSE(v.IsPresent()) << text;
  }
  CFuzzyDateTime v = original;
  // The first text alone would parse; the second one fails, and then the whole call must store
  // nothing.
  EXPECT_FALSE(v.Parse("12 Mar 1866", "junk text"));
  EXPECT_EQ(v.GetLow(), original.GetLow());
}

TEST_F(FuzzyDate, InterpretationWithoutTheCachedCopyIsTheCachedOne) {
  // Values of every shape, parsed (which leaves no cached copy) and set
  // (which builds one): the interpretation worked out from the fields is
  // the one the cached copy holds, and so are the comparisons built on it.
  std::vector<CFuzzyDateTime> values;
  for (const char* text : {"1850", "Mar 1850", "12 Mar 1850", "12 Mar 1850 10:30 AM", "12 Mar 1850 9:15:42 PM",
                           "1850 BC", "29 Feb 2000", "10:30", "today", "today 10:30 PM", "Dec 31 -4000"})
    values.push_back(Parsed(text));
  const BIGDATE low(1700, 2, 0), high(1700, 3, 0);
  const BIGTIME lowTime = Time(10, 0, 0, 0), highTime = Time(11, 30, 0, 0);
  values.emplace_back(&low, &lowTime, &high, &highTime);
  values.emplace_back(&low, nullptr, &high, &highTime);
  values.emplace_back(&low, &lowTime, &low, nullptr);
  values.emplace_back(nullptr, nullptr, nullptr, &highTime);
  values.emplace_back();
  for (const CFuzzyDateTime& value : values) {
    // GetInterpreted is asked of a copy so that this call builds nothing in value, whose own
    // answers are then compared with those of the copy.
    CFuzzyDateTime cached = value;
    const CFuzzyDateTime& copy = cached.GetInterpreted();
    const kvn::fuzzy::InterpretedInstants direct = kvn::fuzzy::InterpretationOf(value);
    const std::string name = value.ToDefaultString(true, false);
    EXPECT_EQ(direct.low, tagBIGDATETIME(copy.GetLow(), copy.GetLowTime())) << name;
    EXPECT_EQ(direct.high, tagBIGDATETIME(copy.GetHigh(), copy.GetHighTime())) << name;
    EXPECT_EQ(value.GetInterpretedLow(), direct.low) << name;
    EXPECT_EQ(value.GetInterpretedHigh(), direct.high) << name;
    EXPECT_EQ(value.IsValid(), cached.IsValid()) << name;
    for (const CFuzzyDateTime& other : values) {
      EXPECT_EQ(value == other, cached == other) << name;
      EXPECT_EQ(value < other, cached < other) << name;
      EXPECT_EQ(value > other, cached > other) << name;
      EXPECT_EQ(value.Validate(other, false, true), cached.Validate(other, false, true)) << name;
    }
  }
}

TEST_F(FuzzyDate, DecemberDatesParse) {
  const CFuzzyDateTime v = Parsed("25 December 1865");
  EXPECT_EQ(v.GetLow(), BIGDATE(1865, 12, 25));
}

TEST_F(FuzzyDate, OverlappingRangesAreEachGreaterThanTheOther) {
  // Arguments are day, month and year of the low end, then of the high end. The span 1860 to 1870
  // has moments both before and after 1865, so > holds in both directions. That is no strict weak
  // ordering, so do not give it to std::sort or a std::map where ranges may overlap.
  const CFuzzyDate range(0, 0, 1860, 0, 0, 1870);
  const CFuzzyDate year(0, 0, 1865, 0, 0, 0);
  EXPECT_TRUE(range > year);
  EXPECT_TRUE(year > range);
  EXPECT_TRUE(range < year);
  EXPECT_FALSE(range == year);
  EXPECT_TRUE(year == CFuzzyDate(1, 1, 1865, 31, 12, 1865));  // equal interpreted ends

  const CFuzzyDateTime morning = Parsed("12 Mar 1865 9:00"), evening = Parsed("12 Mar 1865 18:00");
  EXPECT_TRUE(evening > morning);
  EXPECT_FALSE(morning > evening);
  EXPECT_TRUE(morning < evening);
  EXPECT_TRUE(morning <= morning);
  EXPECT_TRUE(morning >= morning);
  EXPECT_NE(morning, evening);
}

TEST_F(FuzzyDate, ValidatingDates) {
  const CFuzzyDate y1864(0, 0, 1864, 0, 0, 0), y1865(0, 0, 1865, 0, 0, 0), dec1865(0, 12, 1865, 0, 0, 0);
  // The third argument demands both ends and the fourth turns on the order check, which is why the
  // same pair passes in the next line.
  EXPECT_EQ(CFuzzyDate::Validate(y1865, y1864, false, true), DATE_END_BEFORE_START);
  EXPECT_EQ(CFuzzyDate::Validate(y1865, y1864, false, false), DATE_OK);
  EXPECT_EQ(CFuzzyDate::Validate(dec1865, y1865, false, true), DATE_OK);
  EXPECT_EQ(CFuzzyDate::Validate(CFuzzyDate(), y1865, true, true), DATE_START_MISSING);
  EXPECT_EQ(CFuzzyDate::Validate(y1865, CFuzzyDate(), true, true), DATE_END_MISSING);
  EXPECT_EQ(CFuzzyDate::Validate(CFuzzyDate(31, 4, 1865, 0, 0, 0), y1865, false, true), DATE_START_INVALID);
  EXPECT_EQ(CFuzzyDate::Validate(y1865, CFuzzyDate(65, 3, 0, 0, 0, 0), false, true), DATE_END_INVALID);
}

TEST_F(FuzzyDate, ValidatingTimes) {
  const CFuzzyDateTime start = Parsed("12 Mar 1865 14:00");
  EXPECT_EQ(start.Validate(Parsed("12 Mar 1865 10:00"), false, true), DATE_END_TIME_BEFORE_START_TIME);
  EXPECT_EQ(start.Validate(Parsed("13 Mar 1865 10:00"), false, true), DATE_OK);
  EXPECT_EQ(start.Validate(Parsed("10:00"), false, true), DATE_END_TIME_BEFORE_START_TIME);  // borrows the date
  EXPECT_EQ(start.Validate(Parsed("16:00"), false, true), DATE_OK);
  EXPECT_EQ(Parsed("12 Mar 1865").Validate(Parsed("13 Mar 1865"), true, true), DATE_START_TIME_MISSING);
  EXPECT_EQ(start.Validate(Parsed("13 Mar 1865"), true, true), DATE_END_TIME_MISSING);
  EXPECT_EQ(start.Validate(CFuzzyDateTime(), false, true), DATE_OK);

  CFuzzyDateTime badTime;
  const BIGDATE day(1865, 3, 12);
  BIGTIME t;
  t.SetHour(30);  // hour 29: not a time
  badTime.Set(&day, &t, nullptr, nullptr);
  EXPECT_EQ(badTime.Validate(CFuzzyDateTime(), false, true), DATE_START_TIME_INVALID);
  EXPECT_EQ(start.Validate(badTime, false, false), DATE_END_TIME_INVALID);
}

TEST_F(FuzzyDate, ValidatingTexts) {
  // Null and "" both mean a missing end, which is an error when both ends are required. Text that
  // is there but gives no date is invalid instead, even when nothing is required.
  EXPECT_EQ(ValidateDateTimeTexts("12 Mar 1865", "1866", false, true), DATE_OK);
  EXPECT_EQ(ValidateDateTimeTexts("1866", "12 Mar 1865", false, true), DATE_END_BEFORE_START);
  EXPECT_EQ(ValidateDateTimeTexts("foo", "1866", false, true), DATE_START_INVALID);
  EXPECT_EQ(ValidateDateTimeTexts("   ", nullptr, false, true), DATE_START_INVALID);  // parses to nothing
  EXPECT_EQ(ValidateDateTimeTexts("1865", "bar", false, true), DATE_END_INVALID);
  EXPECT_EQ(ValidateDateTimeTexts("", "", false, true), DATE_OK);
  EXPECT_EQ(ValidateDateTimeTexts(nullptr, nullptr, true, true), DATE_START_MISSING);
  EXPECT_EQ(ValidateDateTimeTexts("31 Apr 1865", nullptr, false, true), DATE_START_INVALID);
}

TEST_F(FuzzyDate, Formatting) {
  EXPECT_EQ(Parsed("12 Mar 1865 10:30").FormatString(kDateTimeTemplate, false), "12 Mar 1865 10:30 AM");
  // A range prints both ends. The next two print one, since a high end without a year is left out
  // and equal ends are not repeated.
  EXPECT_EQ(CFuzzyDate(0, 0, 1860, 0, 0, 1870).FormatString(kDateTemplate, false), "1860 - 1870");
  EXPECT_EQ(CFuzzyDate(12, 3, 1865, 14, 3, 0).FormatString(kDateTemplate, false), "12 Mar 1865");  // no high year
  EXPECT_EQ(CFuzzyDate(12, 3, 1865, 12, 3, 1865).FormatString(kDateTemplate, false), "12 Mar 1865");

  CFuzzyDateTime highTime;
  const BIGDATE day(1865, 3, 12);
  BIGTIME nine, five;
  nine.Set(10, 1, 0, 0);
  five.Set(18, 1, 0, 0);
  // A high time without a high date: the second half of the text is then the time alone.
  highTime.Set(&day, &nine, nullptr, &five);
  EXPECT_EQ(highTime.FormatString(kDateTimeTemplate, false), "12 Mar 1865 9:00 AM - 5:00 PM");
  EXPECT_EQ(highTime.FormatTimeString("%H(:)%M"), "09:00 - 17:00");

  const CFuzzyDateTime present = Parsed("today 10:30");
  EXPECT_EQ(present.FormatString(kDateTimeTemplate, true), "TODAY 10:30 AM");
  EXPECT_EQ(present.FormatString(kDateTimeTemplate, false), "15 Jun 2024 10:30 AM");
  EXPECT_EQ(Parsed("present").FormatString(kDateTimeTemplate, true), "TODAY");
  EXPECT_EQ(CFuzzyDate::PresentValue.FormatString(kDateTemplate, true), "TODAY");
  EXPECT_EQ(CFuzzyDate::PresentValue.FormatString(kDateTemplate, false), "15 Jun 2024");
  EXPECT_TRUE(CFuzzyDate::PresentValue.IsPresent());

  char small[8];
  // Seven characters and the NUL fill the 8 bytes. Cut text still counts as success here.
  EXPECT_TRUE(Parsed("12 Mar 1865").Format(kDateTemplate, small, sizeof small, false));
  EXPECT_STREQ(small, "12 Mar ");
}

TEST_F(FuzzyDate, DefaultAndDisplayStrings) {
  const CFuzzyDateTime v = Parsed("12 Mar 1865 10:30");
  EXPECT_EQ(v.ToDefaultString(true, true), "12 Mar 1865 10:30 AM");
  // A setting outside the value: the same v now prints without AM or PM. It is put back because
  // the lines below expect the 12 hour form.
  SetDll24HourFlag(1);
  EXPECT_EQ(v.ToDefaultString(true, true), "12 Mar 1865 10:30");
  SetDll24HourFlag(0);

  EXPECT_EQ(CFuzzyDateTime().BuildDisplayString(kDateTimeTemplate), "");
  // The last argument is the smallest unit to show, filled with zeros when the value lacks it: "10
  // PM" becomes 10:00 or, with seconds, 10:00:00. Without it the missing minutes stay out.
  EXPECT_EQ(Parsed("12 Mar 1865 10 PM").BuildDisplayString(kDateTimeTemplate, false, false, nullptr, 0, true,
                                                           DTU_MINUTES),
            "12 Mar 1865 10:00 PM");
  EXPECT_EQ(Parsed("12 Mar 1865 10 PM").BuildDisplayString(kDateTimeTemplate, false, false, nullptr, 0, true,
                                                           DTU_SECONDS),
            "12 Mar 1865 10:00:00 PM");
  EXPECT_EQ(Parsed("12 Mar 1865 10 PM").BuildDisplayString(kDateTimeTemplate), "12 Mar 1865 10 PM");

  const tagBIGDATETIME reference(BIGDATE(1865, 3, 10));
  // Days count from 1 at the reference: 12 - 10 + 1 = 3, and the reference itself is day 1. A date
  // before it gives an empty string.
  EXPECT_EQ(Parsed("12 Mar 1865").BuildDisplayString(kDateTemplate, false, true, &reference, DTU_DAYS), "day 3");
  EXPECT_EQ(Parsed("10 Mar 1865").BuildDisplayString(kDateTemplate, false, true, &reference, DTU_DAYS), "day 1");
  EXPECT_EQ(Parsed("9 Mar 1865").BuildDisplayString(kDateTemplate, false, true, &reference, DTU_DAYS), "");
  EXPECT_EQ(Parsed("1866").GetRelativeDelta(tagBIGDATETIME(BIGDATE(1865, 1, 1)), DTU_YEARS, true).Get(DTU_YEARS).Trunc(),
            2);
}

TEST_F(FuzzyDate, FormattingParts) {
  SZDATETIMEFORMAT parts;
  std::strcpy(parts.date[0], "%e");
  std::strcpy(parts.date[1], "%Y");
  std::strcpy(parts.date[2], "%b");
  std::strcpy(parts.date[3], "%d");
  std::strcpy(parts.time[0], "%p");
  std::strcpy(parts.time[1], "%I");
  // The axis labels a single moment: a low value and no high value.
  const tagBIGDATETIME moment(BIGDATE(1865, 3, 12), Time(13, 0, 0, -1));
  const CFuzzyDateTime v(&moment, nullptr);
  // The literal is split where a digit follows \xFF, since a hex escape takes in all the hex
  // digits after it and "\xFF1865" would be one oversized character. 13:00 prints as "01" under
  // %I, with PM in a field of its own.
  EXPECT_EQ(v.FormatPartsString(parts, "\xFF"), "\xFF\xFF" "1865\xFFMar\xFF" "12\xFFPM\xFF" "01\xFF\xFF\xFF\xFF\xFF\xFF");
  // Missing parts leave empty fields but keep their separators, so a reader can go by position.
  // Without a time no time fields follow.
  EXPECT_EQ(Parsed("1865").FormatPartsString(parts, "|"), "||1865||");
}

TEST_F(FuzzyDate, FarBeforeTheCommonEraFormatsAndParsesBack) {
  // The years reach down to -20000000000, past what 32 bits hold, so one squeezed into an int
  // would not come back. Each is tried with full dates, with the day missing and as a bare year.
  const std::int64_t years[] = {-1, -44, -101, -401, -1865, -99999, -123456789, -20000000000LL, 5, 100, 1865};
  for (std::int64_t year : years) {
    for (const BIGDATE& date : {BIGDATE(year, 2, 28), BIGDATE(year, 12, 31), BIGDATE(year, 7, 0), BIGDATE(year, 0, 0)}) {
      const CFuzzyDate original(&date, nullptr);
      const std::string text = original.FormatString(kDateTemplate, false);
      CFuzzyDateTime back;
      ASSERT_TRUE(back.Parse(text.c_str(), nullptr)) << text;
      EXPECT_EQ(back.GetLow(), date) << text;
    }
  }
  SetDllUseBCE(1);
  // There is no year 0 between -1 and 1, so -5 counts as -4 in the leap rule and has a 29
  // February.
  const BIGDATE leapDay(-5, 2, 29);
  const std::string text = CFuzzyDate(&leapDay, nullptr).FormatString(kDateTemplate, false);
  EXPECT_EQ(text, "29 Feb 0005 BCE");
  EXPECT_EQ(Parsed(text.c_str()).GetLow(), leapDay);
}

TEST_F(FuzzyDate, CopiesAreDeep) {
  CFuzzyDateTime a = Parsed("12 Mar 1865 10:30");
  const CFuzzyDateTime b = a;
  // If the two shared one cached interpretation, this parse would change what b answers.
  a.Parse("1900", nullptr);
  EXPECT_EQ(b.GetInterpretedLow().date, BIGDATE(1865, 3, 12));
  CFuzzyDateTime c;
  c = b;
  EXPECT_EQ(c.GetInterpretedHigh().time, Time(10, 30, 59, 999));
  CFuzzyDateTime fresh;
  fresh.Reset();
  c = fresh;  // a source without interpretation: built again on first use
  // A wholly empty value keeps year 0 while month and day are filled, unlike "12 Mar", which takes
  // the current year.
  EXPECT_EQ(c.GetInterpretedLow().date, BIGDATE(0, 1, 1));
}

TEST_F(FuzzyDate, ConstructorsAndSetters) {
  // Packed as year, month and day in decimal: 18650312 is 12 March 1865. In a negative number the
  // sign belongs to the year alone, so -440315 is 15 March of year -44.
  const CFuzzyDate packed(18650312, 18660101);
  EXPECT_EQ(packed.GetLow(), BIGDATE(1865, 3, 12));
  EXPECT_EQ(packed.GetHigh(), BIGDATE(1866, 1, 1));
  CFuzzyDate assigned;
  EXPECT_EQ(assigned = -440315, -440315);
  EXPECT_EQ(assigned.GetLow(), BIGDATE(-44, 3, 15));
  EXPECT_TRUE(assigned.GetHigh().IsEmpty());

  const tagBIGDATETIME low(BIGDATE(1865, 3, 12), Time(10, 0, 0, -1));
  CFuzzyDateTime v(&low, nullptr);
  EXPECT_EQ(v.GetLowValue(), low);
  EXPECT_TRUE(v.GetHigh().IsEmpty());
  v.ClearTimes();
  EXPECT_FALSE(v.HasTime());
  v.ClearDates();
  EXPECT_TRUE(v.IsWhollyEmpty());

  const CFuzzyDateTime search("12 Mar 1865", "10:30");
  EXPECT_EQ(search.GetLow(), BIGDATE(1865, 3, 12));
  EXPECT_EQ(search.GetHighTime().GetHour(), 11);

  const CFuzzyDate today = CFuzzyDate::Today();
  EXPECT_EQ(today.GetLow(), kToday);
  EXPECT_EQ(today.GetHigh(), kToday);
  const CFuzzyDateTime fromDates(today);
  EXPECT_EQ(fromDates.GetInterpretedLow().date, kToday);
  // Two dates of 10 bytes (day, month, eight byte year) make 20; two times of 9 bytes add 18.
  EXPECT_EQ(CFuzzyDate::GetStoredSize(), 20u);
  EXPECT_EQ(CFuzzyDateTime::GetStoredSize(), 38u);
}

TEST_F(FuzzyDate, StreamsWriteThirtyEightBytesAndAShortReadFails) {
  const CFuzzyDateTime value = Parsed("12 Mar 1865 10:30");
  TempStream stream;
  ASSERT_EQ(value.Write(stream.get()), 0);
  const std::vector<unsigned char> bytes = stream.Bytes();
  ASSERT_EQ(bytes.size(), 38u);
  EXPECT_EQ(bytes[0], 12);
  EXPECT_EQ(bytes[1], 3);
  EXPECT_EQ(bytes[2], 0x49);
  EXPECT_EQ(bytes[20], 0xEB);  // low time 10:30
  EXPECT_EQ(bytes[29], 0xEB);  // high time, the same
  stream.Rewind();
  CFuzzyDateTime read;
  ASSERT_EQ(read.Read(stream.get()), 0);
  EXPECT_EQ(read, value);

  // At the end of the data: a failure, and the value as it was.
  EXPECT_NE(read.Read(stream.get()), 0);
  EXPECT_EQ(read, value);

  TempStream partial;
  // 25 bytes hold both dates and five of the nine bytes of the low time. The dates could be read,
  // yet the value must stay at 1900, so nothing may be stored before the whole record is in.
  partial.Write(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 25));
  CFuzzyDateTime other = Parsed("1900");
  EXPECT_NE(other.Read(partial.get()), 0);
  EXPECT_EQ(other.GetLow(), BIGDATE(1900, 0, 0));

  TempStream presentStream;
  ASSERT_EQ(CFuzzyDate::PresentValue.Write(presentStream.get()), 0);
  const auto presentBytes = presentStream.Bytes();
  // The marker is day and month 255 with the largest 64 bit year, low byte first; the high date is
  // empty.
  EXPECT_EQ(presentBytes, (std::vector<unsigned char>{255, 255, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F,
                                                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  presentStream.Rewind();
  CFuzzyDate present;
  ASSERT_EQ(present.Read(presentStream.get()), 0);
  EXPECT_TRUE(present.IsPresent());
}

// Every time check of a start against an end, made through both sides'
// cached interpretations, with no shortcut.
DATE_ERRORS ValidatedWithEveryTimeCheck(const CFuzzyDateTime& start, const CFuzzyDateTime& end, bool required,
                                        bool checkOrder) {
  const DATE_ERRORS dates = CFuzzyDate::Validate(start, end, required, checkOrder);
  if (dates != DATE_OK) return dates;
  if (required && !start.HasTime()) return DATE_START_TIME_MISSING;
  if (required && !end.HasTime()) return DATE_END_TIME_MISSING;
  CFuzzyDateTime a, b;
  // A side without a date borrows the other side's interpreted dates before its own
  // interpretation. For 12 Mar 1850 10:30 against a bare 0:00:01 both then lie on 12 March, and
  // with the order check on the answer is DATE_END_TIME_BEFORE_START_TIME.
  if (!end.HasDate()) {
    a = start.GetInterpreted();
    CFuzzyDateTime e = end;
    e.SetDates(&a.GetLow(), &a.GetHigh());
    b = e.GetInterpreted();
  } else if (!start.HasDate()) {
    b = end.GetInterpreted();
    CFuzzyDateTime s = start;
    s.SetDates(&b.GetLow(), &b.GetHigh());
    a = s.GetInterpreted();
  } else {
    a = start.GetInterpreted();
    b = end.GetInterpreted();
  }
  if (start.HasTime() && (!a.GetLowTime().IsValid() || !a.GetHighTime().IsValid())) return DATE_START_TIME_INVALID;
  if (end.HasTime() && (!b.GetLowTime().IsValid() || !b.GetHighTime().IsValid())) return DATE_END_TIME_INVALID;
  // Times decide the order when the start's first day is the end's last day: 14:00 against 10:00
  // compares 14:00:00 with 10:00:59.999. On different days the date check above has settled it.
  if (checkOrder && !start.IsWhollyEmpty() && !end.IsWhollyEmpty() && a.GetLow() == b.GetHigh() &&
      a.GetLowTime() > b.GetHighTime())
    return DATE_END_TIME_BEFORE_START_TIME;
  return DATE_OK;
}

// Validation leaves out the time checks when neither side has a time; on
// every pair below, with and without times, it must answer as the full
// checks answer.
TEST_F(FuzzyDate, ValidationAnswersAsEveryTimeCheckDoes) {
  const char* const texts[] = {"",
                               "1850",
                               "1850 BC",
                               "44 BC",
                               "5 AD",
                               "Mar 1850",
                               "March 1850",
                               "12 Mar 1850",
                               "12 Mar 1850 BC",
                               "1850-03-12",
                               "12/03/1850",
                               "12 Mar 99",
                               "1 Jan 05",
                               "29 Feb 2000",
                               "31 Dec 1849",
                               "12 Mar 1850 10:30",
                               "12 Mar 1850 10:30 AM",
                               "12 Mar 1850 9:15:42 PM",
                               "12 Mar 1850 0:00",
                               "12 Mar 1850 23:59:59",
                               "1850 10:30",
                               "Mar 1850 10:30 PM",
                               "10:30",
                               "11:00 PM",
                               "0:00:01",
                               "today",
                               "present",
                               "today 10:30",
                               "Tuesday 12 Mar 1850",
                               "1 Jan 1"};
  std::vector<CFuzzyDateTime> values;
  for (const char* text : texts) {
    CFuzzyDateTime value;
    // The empty text stands for a default value; it skips Parse, which refuses "".
    if (*text != '\0') {
      ASSERT_TRUE(value.Parse(text, nullptr)) << text;
    }
    values.push_back(value);
  }
  // Counted so that the test cannot pass on too little: the end demands 30 * 30 * 4 = 3600
  // comparisons, many pairs without times and many refusals.
  int compared = 0, timeless = 0, refused = 0;
  for (std::size_t i = 0; i < values.size(); ++i)
    for (std::size_t j = 0; j < values.size(); ++j)
      for (bool required : {false, true})
        for (bool checkOrder : {false, true}) {
          const DATE_ERRORS expected = ValidatedWithEveryTimeCheck(values[i], values[j], required, checkOrder);
          EXPECT_EQ(values[i].Validate(values[j], required, checkOrder), expected)
              << '"' << texts[i] << "\" to \"" << texts[j] << "\" required " << required << " order " << checkOrder;
          ++compared;
          if (!values[i].HasTime() && !values[j].HasTime()) ++timeless;
          if (expected != DATE_OK) ++refused;
        }
  EXPECT_EQ(compared, 30 * 30 * 4);
  EXPECT_GT(timeless, 1000);  // the pairs the time checks are left out for
  EXPECT_GT(refused, 500);    // and answers other than DATE_OK are compared too
}

// A whole date answers validity from its own parts; every other value
// through its interpretation. Both must agree over dates of every shape:
// each part missing or out of range, leap days, both eras, the year range's
// ends, ranges of two dates, and the present.
TEST_F(FuzzyDate, ValidityOfWholeDatesAsThroughTheInterpretation) {
  // 17 years, 8 months and 8 days give 1088 dates. The 255s and the largest 64 bit year are the
  // parts of the present marker, here also mixed with ordinary ones.
  const std::int64_t years[] = {0, 1, -1, 4, -4, 100, 1582, 1900, 2000, 2023, 2024, -4713,
                                MAX_DATE_YEAR, MAX_DATE_YEAR + 1, MIN_DATE_YEAR, MIN_DATE_YEAR - 1,
                                9223372036854775807LL};
  const int months[] = {0, 1, 2, 4, 9, 12, 13, 255};
  const int days[] = {0, 1, 28, 29, 30, 31, 32, 255};
  std::vector<BIGDATE> dates;
  for (std::int64_t year : years)
    for (int month : months)
      for (int day : days)
        dates.emplace_back(year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day));
  ASSERT_GE(dates.size(), 300u);
  int whole = 0, valid = 0, compared = 0;
  // The ASSERT inside leaves the lambda, not the test, so a mismatch is reported and the next
  // value still runs.
  auto compare = [&](const CFuzzyDate& value) {
    ++compared;
    const bool fast = value.IsValid();
    ASSERT_EQ(fast, value.IsValidByInterpretation())
        << value.GetLow().year << "-" << int(value.GetLow().month) << "-" << int(value.GetLow().day) << " to "
        << value.GetHigh().year << "-" << int(value.GetHigh().month) << "-" << int(value.GetHigh().day);
    if (fast) ++valid;
  };
  const BIGDATE empty;
  for (const BIGDATE& low : dates) {
    // Whole means that the three parts are given and the month is a real one. The day may still be
    // out of range, such as 32, so a whole date can be invalid.
    if (low.year != 0 && low.month >= 1 && low.month <= 12 && low.day != 0) ++whole;
    compare(CFuzzyDate(&low, &empty));
  }
  // Ranges: each date with a later, an earlier and a partial second date.
  for (std::size_t i = 0; i < dates.size(); i += 3) {
    const BIGDATE& low = dates[i];
    // The index (i * 7 + 11) modulo 1088 picks scattered but repeatable partners, dates[11] for i
    // = 0. 29 Feb 2023 does not exist, and the last two lack parts.
    for (const BIGDATE& high : {dates[(i * 7 + 11) % dates.size()], BIGDATE(2024, 2, 29), BIGDATE(2023, 2, 29),
                                BIGDATE(1999, 0, 0), BIGDATE(0, 3, 0)})
      compare(CFuzzyDate(&low, &high));
  }
  compare(CFuzzyDate::PresentValue);
  compare(CFuzzyDate::Today());
  EXPECT_GT(whole, 300);
  EXPECT_GT(valid, 300);
  // More than 300 values must be invalid too, or agreement would show little.
  EXPECT_GT(compared, valid + 300);
}

// The cached interpretation is made from whole dates without filling them;
// it must be what filling each date to its earliest and latest gives
// (InterpretationOf works it out that way) over dates of every shape: each
// part missing or out of range, both eras, the year range's ends, ranges of
// two dates, with and without times, and the present.
TEST_F(FuzzyDate, CachedInterpretationIsEachDateFilled) {
  const std::int64_t years[] = {0, 1, -1, 4, -4, 100, 1582, 1900, 2000, 2024, -4713, -250000,
                                MAX_DATE_YEAR, MIN_DATE_YEAR, 9223372036854775807LL};
  const int months[] = {0, 1, 2, 9, 12, 13, 255};
  const int days[] = {0, 1, 28, 29, 31, 32, 255};
  std::vector<BIGDATE> dates;
  for (std::int64_t year : years)
    for (int month : months)
      for (int day : days)
        dates.emplace_back(year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day));
  dates.push_back(BIGDATE::GetMaxValue());
  ASSERT_GE(dates.size(), 300u);
  // No time, a time of day, the last millisecond of the day, and hour 0 with the smaller parts
  // missing.
  const BIGTIME times[] = {BIGTIME(), Time(9, 30, 0, 0), Time(23, 59, 59, 999), Time(0, -1, -1, -1)};
  int compared = 0, whole = 0;
  // One object serves all the cases, so a copy cached for the case before and not discarded would
  // give wrong answers here.
  CFuzzyDateTime read;
  auto compare = [&](const BIGDATE& low, const BIGDATE& high, const BIGTIME& lowTime, const BIGTIME& highTime) {
    CFuzzyDateTime value;
    value.Set(&low, &lowTime, &high, &highTime);
    const kvn::fuzzy::InterpretedInstants filled = kvn::fuzzy::InterpretationOf(value);
    const CFuzzyDateTime& cached = value.GetInterpreted();
    const std::string what = std::to_string(low.year) + "-" + std::to_string(low.month) + "-" +
                             std::to_string(low.day) + " to " + std::to_string(high.year) + "-" +
                             std::to_string(high.month) + "-" + std::to_string(high.day);
    EXPECT_EQ(cached.GetLow(), filled.low.date) << what;
    EXPECT_EQ(cached.GetHigh(), filled.high.date) << what;
    EXPECT_EQ(cached.GetLowTime().bits, filled.low.time.bits) << what;
    EXPECT_EQ(cached.GetHighTime().bits, filled.high.time.bits) << what;
    // The dates alone, through the date part's own cached copy.
    const CFuzzyDate& dates = value.CFuzzyDate::GetInterpreted();
    // The cast picks the overload for dates; value itself would choose the one that returns
    // instants.
    const kvn::fuzzy::InterpretedDates datesFilled = kvn::fuzzy::InterpretationOf(static_cast<const CFuzzyDate&>(value));
    EXPECT_EQ(dates.GetLow(), datesFilled.low) << what;
    EXPECT_EQ(dates.GetHigh(), datesFilled.high) << what;
    // A second expected value, straight from the calendar functions. The present is left out
    // because its marker becomes today's date instead of being filled. An empty high end takes the
    // latest day of the low one: Feb 2000 ends on 29 Feb 2000.
    if (!value.IsPresent()) {
      EXPECT_EQ(dates.GetLow(), low.GetEarliest()) << what;
      EXPECT_EQ(dates.GetHigh(), high.IsEmpty() ? low.GetLatest() : high.GetLatest()) << what;
    }
    // The low end asked for alone.
    EXPECT_EQ(value.GetInterpretedLow(), filled.low) << what;
    EXPECT_EQ(value.GetInterpretedLow().time.bits, filled.low.time.bits) << what;
    // The same values set as a file read sets them, over the values (and
    // cached copies) of the case before: equal values, and the same copies
    // once asked for.
    read.SetUninterpreted(low, lowTime, high, highTime);
    EXPECT_EQ(read.GetLow(), value.GetLow()) << what;
    EXPECT_EQ(read.GetHigh(), value.GetHigh()) << what;
    EXPECT_EQ(read.GetLowTime().bits, value.GetLowTime().bits) << what;
    EXPECT_EQ(read.GetHighTime().bits, value.GetHighTime().bits) << what;
    EXPECT_EQ(read.GetInterpretedLow(), filled.low) << what;
    EXPECT_EQ(read.GetInterpretedHigh(), filled.high) << what;
    const CFuzzyDateTime& readCopy = read.GetInterpreted();
    EXPECT_EQ(readCopy.GetLow(), cached.GetLow()) << what;
    EXPECT_EQ(readCopy.GetHigh(), cached.GetHigh()) << what;
    EXPECT_EQ(readCopy.GetLowTime().bits, cached.GetLowTime().bits) << what;
    EXPECT_EQ(readCopy.GetHighTime().bits, cached.GetHighTime().bits) << what;
    EXPECT_EQ(read.CFuzzyDate::GetInterpreted().GetLow(), dates.GetLow()) << what;
    EXPECT_EQ(read.CFuzzyDate::GetInterpreted().GetHigh(), dates.GetHigh()) << what;
    ++compared;
    whole += low.year != 0 && low.month >= 1 && low.month <= 12 && low.day != 0;
  };
  const BIGDATE empty;
  for (std::size_t i = 0; i < dates.size(); ++i) {
    // The two indexes run through the 16 pairs of low and high time in each run of 16 dates.
    compare(dates[i], empty, times[i % 4], times[(i / 4) % 4]);
    // Dates at even positions also get five high ends. i / 2 and i / 8 give the 16 time pairs
    // again, now over 32 dates; i % 4 would reach just times 0 and 2 here.
    if (i % 2 == 0)
      for (const BIGDATE& high : {dates[(i * 7 + 11) % dates.size()], BIGDATE(2024, 2, 29), BIGDATE(-44, 3, 15),
                                  BIGDATE(1999, 0, 0), BIGDATE(0, 3, 0)})
        compare(dates[i], high, times[(i / 2) % 4], times[(i / 8) % 4]);
  }
  // The real present value with a time added: its today must be the same in the cached copies as
  // in the direct computation.
  compare(CFuzzyDate::PresentValue.GetLow(), CFuzzyDate::PresentValue.GetHigh(), times[1], BIGTIME());
  EXPECT_GT(compared, 1000);
  EXPECT_GT(whole, 300);
}

}  // namespace
