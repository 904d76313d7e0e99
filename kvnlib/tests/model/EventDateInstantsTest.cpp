// The instants of a single date and time worked out directly must be, bit
// for bit, what a date-time value of that low date and time interprets.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "kvnlib/foundation/CFuzzyDateTime.h"
#include "kvnlib/model/EventDateInstants.h"
#include "testsupport/FixedLocale.h"

namespace {

// Writes out each stored field, so equal texts mean equal values, carried day included.
std::string Bits(const tagBIGDATETIME& v) {
  return std::to_string(v.date.year) + "/" + std::to_string(v.date.month) + "/" + std::to_string(v.date.day) + " " +
         std::to_string(v.time.bits) + "+" + std::to_string(v.time.dayCarry);
}

TEST(EventDateInstants, AsTheInterpretedValueOfTheLowDateAndTime) {
  const kvn::test::FixedLocale locale;
  // A fixed seed gives the same dates on every run, so a failure can be repeated.
  std::mt19937 random(42);
  const std::int64_t years[] = {0, 1, -1, 1850, -4004, 2024, 1900, 2000, 99999999};
  int cases = 0;
  // A failing ASSERT leaves only this lambda and the loop goes on; such a case is not counted,
  // which the total at the end also shows.
  auto check = [&cases](const BIGDATE& date, const BIGTIME& time) {
    const tagBIGDATETIME low(date, time);
    const CFuzzyDateTime value(&low, nullptr);
    ASSERT_EQ(Bits(kvn::event_dates::EarliestOfDateAndTime(date, time)), Bits(value.GetInterpretedLow()))
        << Bits(low);
    ASSERT_EQ(Bits(kvn::event_dates::LatestOfDateAndTime(date, time)), Bits(value.GetInterpretedHigh()))
        << Bits(low);
    ++cases;
  };
  for (int i = 0; i < 20000; ++i) {
    BIGDATE date;
    if (random() % 50 == 0) {
      date = CFuzzyDate::PresentValue.GetLow();
    } else {
      date.year = years[random() % std::size(years)];
      // Months run from 0 to 13 and days from 0 to 32, so absent parts and impossible ones both
      // occur.
      date.month = static_cast<std::uint8_t>(random() % 14);
      date.day = static_cast<std::uint8_t>(random() % 33);
    }
    BIGTIME time;
    // One time in three stays blank. The others reach hour 25 and minute 61, past what a clock
    // shows.
    if (random() % 3 != 0) {
      time.SetHour(static_cast<int>(random() % 26));
      time.SetMinute(static_cast<int>(random() % 62));
      time.SetSecond(static_cast<int>(random() % 62));
      if (random() % 4 == 0) time.SetMillisecond(static_cast<int>(random() % 1002));
    }
    if (random() % 5 == 0) time.SetFlags(static_cast<unsigned>(random() % 16));
    if (random() % 7 == 0) time.dayCarry = static_cast<std::int8_t>(random() % 5);
    check(date, time);
  }
  EXPECT_EQ(cases, 20000);
}

}  // namespace
