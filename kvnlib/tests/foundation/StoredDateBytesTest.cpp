// Stored dates and times are decoded from their bytes by whole-word loads;
// the values they give must be those of assembling each word byte by byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "DateTestSupport.h"
#include "kvnlib/foundation/BIGTIME.h"
#include "kvnlib/foundation/CFuzzyDate.h"
#include "kvnlib/foundation/DateBytes.h"
#include "kvnlib/foundation/tagBIGDATETIME.h"

namespace {

// The stored words assembled byte by byte, lowest byte first.
std::uint64_t ByteWiseU64(const unsigned char* in) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(in[i]) << (8 * i);
  return v;
}
std::int32_t ByteWiseI32(const unsigned char* in) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in[i]) << (8 * i);
  return static_cast<std::int32_t>(v);
}

// Years of every kind: BCE and CE, near year 1, large, the extremes.
std::vector<std::int64_t> StoredYears() {
  return {0,
          1,
          -1,
          2,
          -2,
          99,
          1582,
          1865,
          -1865,
          1999,
          2000,
          2024,
          -4713,
          -5000,
          10000,
          -250000,
          214748,
          -214749,
          4000000000LL,
          -20000000000LL,
          std::numeric_limits<std::int64_t>::max(),
          std::numeric_limits<std::int64_t>::min(),
          std::numeric_limits<std::int64_t>::max() - 1,
          std::numeric_limits<std::int64_t>::min() + 1};
}

// Dates of every precision: year alone, month of a year, whole days, a day
// and month without year, a day without month, the greatest value and
// out-of-range parts a damaged file may hold.
std::vector<BIGDATE> StoredDates() {
  std::vector<BIGDATE> dates;
  const std::uint8_t months[] = {0, 1, 2, 6, 12, 13, 255};
  const std::uint8_t days[] = {0, 1, 15, 28, 29, 31, 32, 255};
  for (const std::int64_t year : StoredYears())
    for (const std::uint8_t month : months)
      for (const std::uint8_t day : days)
        if ((static_cast<std::uint64_t>(year) + month + day) % 3 != 1 || month == 0 || day == 0)
          dates.emplace_back(year, month, day);
  dates.push_back(BIGDATE::GetMaxValue());
  dates.push_back(CFuzzyDate::PresentValue.GetLow());
  return dates;
}

// Times with each field present or absent, sub-second bits, holder flags
// and day carries of both signs.
std::vector<BIGTIME> StoredTimes() {
  std::vector<BIGTIME> times;
  const int hours[] = {0, 1, 13, 24, 31};
  const int minutes[] = {0, 1, 31, 60, 63};
  const int seconds[] = {0, 1, 60};
  const int millis[] = {0, 1, 251, 1000, 1023};
  int k = 0;
  for (const int hour : hours)
    for (const int minute : minutes)
      for (const int second : seconds)
        for (const int milli : millis) {
          BIGTIME t;
          t.Set(hour, minute, second, milli);
          if (k % 7 == 3) t.SetFlags(static_cast<unsigned>(k % 16));
          if (k % 11 == 5) t.bits |= 1ull << (27 + k % 30);
          t.dayCarry = static_cast<std::int8_t>(k % 5 == 0 ? 0 : (k * 37) % 256 - 128);
          times.push_back(t);
          ++k;
        }
  return times;
}

TEST(StoredDateBytes, WordsLoadAsAssembledByteByByte) {
  // Every alignment of every byte pattern of a table of words.
  std::vector<std::uint64_t> words = {0, 1, 0xFF, 0x8000000000000000ull, 0xFFFFFFFFFFFFFFFFull, 0x0123456789ABCDEFull};
  for (std::uint64_t x = 0x9E3779B97F4A7C15ull, i = 0; i < 200; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    words.push_back(x);
  }
  for (const std::uint64_t word : words) {
    for (std::size_t at = 0; at < 8; ++at) {
      unsigned char bytes[16] = {};
      for (int b = 0; b < 8; ++b) bytes[at + b] = static_cast<unsigned char>(word >> (8 * b));
      EXPECT_EQ(kvn::datebytes::GetU64(bytes + at), ByteWiseU64(bytes + at)) << word << " at " << at;
      EXPECT_EQ(kvn::datebytes::GetU64(bytes + at), word);
      EXPECT_EQ(kvn::datebytes::GetI64(bytes + at), static_cast<std::int64_t>(word));
      EXPECT_EQ(kvn::datebytes::GetI32(bytes + at), ByteWiseI32(bytes + at)) << word << " at " << at;
      unsigned char back[8];
      kvn::datebytes::PutU64(back, kvn::datebytes::GetU64(bytes + at));
      EXPECT_EQ(std::vector<unsigned char>(back, back + 8), std::vector<unsigned char>(bytes + at, bytes + at + 8));
    }
  }
}

TEST(StoredDateBytes, DatesDecodeAsTheirBytesSay) {
  const std::vector<BIGDATE> dates = StoredDates();
  ASSERT_GT(dates.size(), 300u);
  for (const BIGDATE& date : dates) {
    unsigned char bytes[BIGDATE::STORED_SIZE];
    date.ToBytes(bytes);
    EXPECT_EQ(static_cast<std::int64_t>(ByteWiseU64(bytes + 2)), date.year);
    const BIGDATE back = BIGDATE::FromBytes(bytes);
    EXPECT_EQ(back.year, static_cast<std::int64_t>(ByteWiseU64(bytes + 2)));
    EXPECT_EQ(back.month, bytes[1]);
    EXPECT_EQ(back.day, bytes[0]);
    EXPECT_EQ(back, date);
  }
}

TEST(StoredDateBytes, TimesDecodeAsTheirBytesSayFlagsAndCarryIncluded) {
  const std::vector<BIGTIME> times = StoredTimes();
  ASSERT_GT(times.size(), 300u);
  for (const BIGTIME& time : times) {
    unsigned char bytes[BIGTIME::STORED_SIZE];
    time.ToBytes(bytes);
    const BIGTIME back = BIGTIME::FromBytes(bytes);
    EXPECT_EQ(back.bits, ByteWiseU64(bytes));
    EXPECT_EQ(back.bits, time.bits);
    EXPECT_EQ(back.dayCarry, time.dayCarry);
  }
}

TEST(StoredDateBytes, DateTimeValuesRoundTripWhole) {
  const std::vector<BIGDATE> dates = StoredDates();
  const std::vector<BIGTIME> times = StoredTimes();
  for (std::size_t k = 0; k < dates.size(); ++k) {
    const tagBIGDATETIME value(dates[k], times[(k * 7) % times.size()]);
    unsigned char bytes[tagBIGDATETIME::STORED_SIZE];
    value.ToBytes(bytes);
    const tagBIGDATETIME back = tagBIGDATETIME::FromBytes(bytes);
    EXPECT_EQ(back.date, value.date);
    EXPECT_EQ(back.time.bits, value.time.bits);
    EXPECT_EQ(back.time.dayCarry, value.time.dayCarry);
  }
}

}  // namespace
