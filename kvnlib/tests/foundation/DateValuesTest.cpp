/*
 * Checks the date, time and combined date-time values through their stored bytes, streams, totals,
 * ordering and filling of absent parts. Time fields are held plus one so that 0 can mean absent:
 * Time(11, 31, 1) is 10:30:00, while Time(11, 0, 0) knows only the hour. Totals are computed from
 * the real clock values and turned back into fields, with whole days going to a signed day carry
 * in a plain time and into the date in a combined value. Equality of times leaves out milliseconds
 * and flags, so tests that depend on those check them separately.
 */
#include <gtest/gtest.h>

#include <vector>

#include "DateTestSupport.h"
#include "kvnlib/foundation/BIGTIME.h"
#include "kvnlib/foundation/Calendar.h"
#include "kvnlib/foundation/tagBIGDATETIME.h"

namespace {

using Bytes = std::vector<unsigned char>;

BIGTIME Time(int hour, int minute, int second, int millisecond = 0) {
  BIGTIME t;
  t.Set(hour, minute, second, millisecond);
  return t;
}

class DateValues : public DateTest {};

TEST_F(DateValues, StoredFormsAreLittleEndianFieldByField) {
  unsigned char date[BIGDATE::STORED_SIZE];
  BIGDATE(1865, 3, 12).ToBytes(date);
  // Day and month take one byte each, then the year takes eight, low byte first: 1865 is 0x0749,
  // hence 0x49, 0x07.
  EXPECT_EQ(Bytes(date, date + 10), (Bytes{12, 3, 0x49, 0x07, 0, 0, 0, 0, 0, 0}));
  BIGDATE(-1865, 3, 12).ToBytes(date);
  // A negative year is stored in two's complement, so the sign fills the upper bytes with 0xFF.
  EXPECT_EQ(Bytes(date, date + 10), (Bytes{12, 3, 0xB7, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));

  unsigned char time[BIGTIME::STORED_SIZE];
  Time(11, 31, 1).ToBytes(time);  // 10:30:00
  // The fields are packed into bits: hour from bit 0, minute from bit 5, second from bit 11. 11 +
  // 31 * 32 + 1 * 2048 = 3051 = 0x0BEB. Changing a field's width would make existing stored data
  // unreadable.
  EXPECT_EQ(Bytes(time, time + 9), (Bytes{0xEB, 0x0B, 0, 0, 0, 0, 0, 0, 0}));
  BIGTIME carried = BIGTIME::FromTotalHours(-24);  // day carry -1
  carried.ToBytes(time);
  EXPECT_EQ(time[8], 0xFF);

  // The millisecond starts at bit 17: 14 + 6 * 32 + 10 * 2048 = 0x50CE, and 251 << 17 adds
  // 0x01F60000, giving CE 50 F6 01 after the ten date bytes.
  const tagBIGDATETIME value(BIGDATE(1865, 3, 12), Time(14, 6, 10, 251));  // 13:05:09.250
  unsigned char both[tagBIGDATETIME::STORED_SIZE];
  value.ToBytes(both);
  EXPECT_EQ(Bytes(both, both + 19),
            (Bytes{12, 3, 0x49, 0x07, 0, 0, 0, 0, 0, 0, 0xCE, 0x50, 0xF6, 0x01, 0, 0, 0, 0, 0}));
  const tagBIGDATETIME back = tagBIGDATETIME::FromBytes(both);
  EXPECT_EQ(back, value);
  // Needed besides the comparison above, which would pass even if the millisecond were lost.
  EXPECT_EQ(back.time.GetMillisecond(), 251);
}

TEST_F(DateValues, StreamsRoundTripAndAShortReadChangesNothing) {
  TempStream stream;
  // A year beyond 32 bits and the highest value of every time field, 23:59:59.999, so a field
  // stored too narrowly would show.
  const tagBIGDATETIME value(BIGDATE(-20000000000LL, 12, 31), Time(24, 60, 60, 1000));
  ASSERT_TRUE(value.Write(stream.get()));
  ASSERT_TRUE(BIGDATE(7, 7, 7).Write(stream.get()));
  // 19 bytes for the date-time plus 10 for the date, with no padding or header between them.
  ASSERT_EQ(stream.Bytes().size(), 29u);
  stream.Rewind();
  tagBIGDATETIME read;
  ASSERT_TRUE(read.Read(stream.get()));
  EXPECT_EQ(read, value);
  EXPECT_EQ(read.time.GetMillisecond(), 1000);
  BIGDATE date;
  ASSERT_TRUE(date.Read(stream.get()));
  EXPECT_EQ(date, BIGDATE(7, 7, 7));
  // At the end of the data: failure, value unchanged.
  EXPECT_FALSE(date.Read(stream.get()));
  EXPECT_EQ(date, BIGDATE(7, 7, 7));
  BIGTIME time = Time(5, 5, 5);
  EXPECT_FALSE(time.Read(stream.get()));
  EXPECT_EQ(time, Time(5, 5, 5));
  EXPECT_FALSE(read.Read(stream.get()));
  EXPECT_EQ(read, value);
}

TEST_F(DateValues, FieldsAreStoredPlusOne) {
  BIGTIME t = Time(11, 31, 16, 251);
  EXPECT_EQ(t.GetHour(), 11);
  EXPECT_EQ(t.GetMinute(), 31);
  EXPECT_EQ(t.GetSecond(), 16);
  EXPECT_EQ(t.GetMillisecond(), 251);
  EXPECT_EQ(t.GetTotalSeconds(), 10 * 3600 + 30 * 60 + 15);
  EXPECT_EQ(t.GetTotalMilliseconds(), (10 * 3600 + 30 * 60 + 15) * 1000LL + 250);
  EXPECT_FALSE(t.IsEmpty());
  EXPECT_TRUE(BIGTIME().IsEmpty());
  EXPECT_TRUE(Time(0, 0, 0, 5).IsEmpty());  // the millisecond is not looked at
}

TEST_F(DateValues, FlagBitsBelongToTheHolder) {
  BIGTIME target;
  target.SetFlags(0xA);
  BIGTIME source = Time(3, 4, 5);
  source.SetFlags(0x5);
  target = source;
  EXPECT_EQ(target.GetFlags(), 0xAu);  // assignment keeps the target's flags
  // Equal although the flags are 0xA and 0x5: flags take no part in comparison.
  EXPECT_EQ(target, source);
  target.Clear();
  EXPECT_EQ(target.GetFlags(), 0xAu);
  EXPECT_TRUE(target.IsEmpty());
  const BIGTIME copy(source);
  EXPECT_EQ(copy.GetFlags(), 0x5u);    // a copy is whole
  target.Set(1, 1, 1, 1);
  EXPECT_EQ(target.GetFlags(), 0xAu);
}

TEST_F(DateValues, TotalsAndTheDayCarry) {
  // 1500 minutes are one day (1440) and 60 minutes, so the carry is 1 and the time 01:00, held as
  // hour 2 and minute 1.
  const BIGTIME t = BIGTIME::FromTotalMinutes(1500);
  EXPECT_EQ(t.GetHour(), 2);  // 01:00
  EXPECT_EQ(t.GetMinute(), 1);
  EXPECT_EQ(t.GetSecond(), 0);  // finer fields stay absent
  EXPECT_EQ(t.dayCarry, 1);
  EXPECT_EQ(t.GetTotalMinutes(), 1500);
  EXPECT_EQ(BIGTIME::FromTotalMilliseconds(3723004).GetTotalMilliseconds(), 3723004);

  // The carry is a signed byte: it saturates instead of wrapping around.
  EXPECT_EQ(BIGTIME::FromTotalHours(24 * 127).dayCarry, 127);
  EXPECT_EQ(BIGTIME::FromTotalHours(24 * 128).dayCarry, 127);
  EXPECT_EQ(BIGTIME::FromTotalSeconds(86400LL * 100000).dayCarry, 127);
  EXPECT_EQ(BIGTIME::FromTotalHours(-24 * 500).dayCarry, -128);
}

TEST_F(DateValues, EarliestLatestValidAndEndOfDay) {
  const BIGTIME t = Time(11, 0, 0);
  EXPECT_EQ(t.GetEarliest().GetTotalMilliseconds(), 10 * 3600 * 1000LL);
  // Absent finer fields are filled with their highest values, so an hour alone becomes
  // 10:59:59.999.
  const BIGTIME latest = t.GetLatest();
  EXPECT_EQ(latest.GetMinute(), 60);
  EXPECT_EQ(latest.GetSecond(), 60);
  EXPECT_EQ(latest.GetMillisecond(), 1000);
  EXPECT_TRUE(BIGTIME().GetLatest().IsEndOfDay());
  EXPECT_FALSE(Time(24, 60, 59).IsEndOfDay());

  // Besides the ranges, a finer field may be present only if the coarser ones are: {0, 1, 1} lacks
  // the hour and {11, 0, 5} the minute.
  struct Case {
    int h, m, s;
    bool valid;
  } cases[] = {{1, 0, 0, true},   {24, 60, 60, true}, {0, 1, 1, false},
               {25, 0, 0, false}, {11, 61, 0, false}, {11, 0, 5, false}};
  for (const Case& c : cases) EXPECT_EQ(IsValidTime(c.h, c.m, c.s), c.valid) << c.h << ":" << c.m << ":" << c.s;
}

TEST_F(DateValues, TimesOrderByHourMinuteSecond) {
  EXPECT_LT(Time(11, 31, 0), Time(11, 31, 1));
  // An absent hour is held as 0 and so sorts before midnight, held as 1.
  EXPECT_LT(Time(0, 0, 0), Time(1, 0, 0));
  EXPECT_EQ(Time(11, 31, 5, 1), Time(11, 31, 5, 999));  // milliseconds are not compared
  EXPECT_GE(Time(12, 0, 0), Time(11, 59, 59));
}

TEST_F(DateValues, DateTimesOrderByDateThenTime) {
  const tagBIGDATETIME morning(BIGDATE(1865, 5, 5), Time(11, 1, 1));
  const tagBIGDATETIME evening(BIGDATE(1865, 5, 5), Time(19, 1, 1));
  // Midnight is earlier in the day than the evening value, so this order holds only if the date is
  // compared first.
  const tagBIGDATETIME nextDay(BIGDATE(1865, 5, 6), Time(1, 1, 1));
  EXPECT_LT(morning, evening);
  EXPECT_LT(evening, nextDay);
  EXPECT_GT(nextDay, morning);
  EXPECT_LE(morning, morning);
  EXPECT_GE(morning, morning);
  EXPECT_FALSE(morning < morning);
  EXPECT_NE(morning, evening);
}

TEST_F(DateValues, TotalsOfDateTimes) {
  // Total 0 is the start of 1 January of year 1. There is no year 0, so one second earlier falls
  // on 31 December of year -1.
  const tagBIGDATETIME v = tagBIGDATETIME::FromTotalSeconds(-1);
  EXPECT_EQ(v.date, BIGDATE(-1, 12, 31));
  EXPECT_EQ(v.time, Time(24, 60, 60));
  EXPECT_EQ(v.time.GetMillisecond(), 0);
  EXPECT_EQ(v.GetTotalSeconds(), -1);

  const tagBIGDATETIME h = tagBIGDATETIME::FromTotalHours(-1);
  EXPECT_EQ(h.date, BIGDATE(-1, 12, 31));
  EXPECT_EQ(h.time.GetHour(), 24);
  EXPECT_EQ(h.time.GetMinute(), 0);
  const tagBIGDATETIME m = tagBIGDATETIME::FromTotalMinutes(1441);
  EXPECT_EQ(m.date, BIGDATE(1, 1, 2));
  EXPECT_EQ(m.time.GetHour(), 1);
  EXPECT_EQ(m.time.GetMinute(), 2);
  EXPECT_EQ(m.GetTotalMinutes(), 1441);

  // Seconds of the outermost valid years fit 64 bits.
  const tagBIGDATETIME last(BIGDATE(MAX_DATE_YEAR, 12, 31), Time(24, 60, 60));
  EXPECT_EQ(tagBIGDATETIME::FromTotalSeconds(last.GetTotalSeconds()), last);
  const tagBIGDATETIME first(BIGDATE(MIN_DATE_YEAR, 1, 1), Time(1, 1, 1));
  EXPECT_EQ(tagBIGDATETIME::FromTotalSeconds(first.GetTotalSeconds()), first);
  // Far beyond, totals saturate.
  EXPECT_EQ(tagBIGDATETIME(BIGDATE::GetMaxValue()).GetTotalSeconds(), INT64_MAX);
}

TEST_F(DateValues, EndOfMonthAndFilling) {
  EXPECT_TRUE(tagBIGDATETIME(BIGDATE(2000, 2, 29), Time(24, 60, 60)).IsEndOfMonth());
  EXPECT_FALSE(tagBIGDATETIME(BIGDATE(2000, 2, 29), Time(24, 60, 59)).IsEndOfMonth());
  // Month and day are absent, so the latest date is the year's last day. The day carry of 3 is
  // dropped and doesn't push the result into 1866.
  tagBIGDATETIME v(BIGDATE(1865, 0, 0), Time(11, 0, 0));
  v.time.dayCarry = 3;
  const tagBIGDATETIME late = v.GetLatest();
  EXPECT_EQ(late.date, BIGDATE(1865, 12, 31));
  EXPECT_EQ(late.time.GetMinute(), 60);
  EXPECT_EQ(late.time.dayCarry, 0);
}

}  // namespace
