// Date and duration texts of the kinds users type and damaged files hold,
// taken to their extremes: signs that survive their own text, and day
// numbers at the ends of the 64-bit range that stay within the arithmetic.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "DateTestSupport.h"
#include "kvnlib/foundation/Calendar.h"
#include "kvnlib/foundation/CDateTimeDelta.h"
#include "kvnlib/foundation/tagBIGDATETIME.h"

namespace {

class HostileDateText : public DateTest {};

// A zero count of a coarser unit is written as nothing, so it cannot carry
// the sign of the duration either.
TEST_F(HostileDateText, ZeroCountOfACoarserUnitKeepsTheSign) {
  const struct {
    const char* text;
    const char* written;
  } cases[] = {
      {"-2 secs 0 Q", "-2 secs"},
      {"-0 Q 2 secs", "-2 secs"},
      {"-0 yrs 1.5 days", "-1.5 days"},
      {"0 yrs 3 hrs", "3 hrs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CDateTimeDelta delta;
    ASSERT_TRUE(delta.Parse(c.text, DTU_DAYS, true));
    EXPECT_EQ(delta.IsNegative(), c.written[0] == '-');
    EXPECT_EQ(delta.Format(true), c.written);
    CDateTimeDelta again;
    ASSERT_TRUE(again.Parse(delta.Format(true).c_str(), DTU_DAYS, true));
    EXPECT_EQ(again, delta);
  }
  // Normalizing follows the same sign: minus two days from a date.
  CDateTimeDelta delta;
  ASSERT_TRUE(delta.Parse("-2 days 0 Q", DTU_DAYS, true));
  const tagBIGDATETIME start(BIGDATE(2024, 6, 15), BIGTIME());
  EXPECT_EQ(delta.Normalize(start).Get(DTU_DAYS), CBigNumber(-2));
}

// Day numbers near the ends of the range (a duration of some 10^18 weeks
// reaches them) give a date of the right era with its day and month in
// range.
TEST_F(HostileDateText, DayNumbersAtTheEndsOfTheRange) {
  const std::int64_t cases[] = {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min() + 1,
                                std::numeric_limits<std::int64_t>::max(), -6311106311106311111};
  for (std::int64_t n : cases) {
    SCOPED_TRACE(n);
    int day = 0, month = 0;
    std::int64_t year = 0;
    kvn::calendar::FromDayNumber(n, day, month, year);
    EXPECT_EQ(year < 0, n < 0);
    EXPECT_GE(month, 1);
    EXPECT_LE(month, 12);
    EXPECT_GE(day, 1);
    EXPECT_LE(day, 31);
  }
  // Counts of seconds, minutes and hours at the ends of the range likewise
  // give a date of the right era and an hour of the day.
  for (std::int64_t n : cases) {
    SCOPED_TRACE(n);
    for (const tagBIGDATETIME& v : {tagBIGDATETIME::FromTotalSeconds(n), tagBIGDATETIME::FromTotalMinutes(n),
                                    tagBIGDATETIME::FromTotalHours(n)}) {
      EXPECT_EQ(v.date.year < 0, n < 0);
      EXPECT_GE(v.time.GetHour(), 1);  // stored as the hour + 1
      EXPECT_LE(v.time.GetHour(), 24);
    }
  }
  // The largest count with a fraction moves by a whole count more: held.
  for (const int unit : {DTU_YEARS, DTU_MONTHS, DTU_DAYS, DTU_SECONDS}) {
    SCOPED_TRACE(unit);
    const CDateTimeDelta forward(CBigNumber(std::numeric_limits<std::int64_t>::max(), 0.5),
                                 static_cast<DATETIME_UNIT_TYPES>(unit));
    CDateTimeDelta backward = forward;
    backward.Negate();
    const tagBIGDATETIME start(BIGDATE(2024, 6, 15), BIGTIME());
    EXPECT_GT(tagBIGDATETIME::AddCalendarDelta(start, forward).date.year, 2024);
    EXPECT_LT(tagBIGDATETIME::AddCalendarDelta(start, backward).date.year, 0);
  }
  // Nor does its text carry past the largest whole count.
  const CDateTimeDelta largest(CBigNumber(std::numeric_limits<std::int64_t>::max(), 0.999), DTU_SECONDS);
  EXPECT_EQ(largest.Format(true), "9223372036854775807.99 secs");
  // The texts that found them: counts beyond any calendar, normalized.
  for (const char* text : {"-2 d444444444444444444Q0.5 we", "- 666666SS66666660666666Y"}) {
    SCOPED_TRACE(text);
    CDateTimeDelta delta;
    ASSERT_TRUE(delta.Parse(text, DTU_SECONDS, true));
    EXPECT_TRUE(delta.IsNegative());
    // Far back, held at the start of the range.
    EXPECT_TRUE(delta.Normalize(tagBIGDATETIME()).IsNegative());
  }
}

}  // namespace
