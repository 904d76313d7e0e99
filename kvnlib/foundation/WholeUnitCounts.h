#pragma once
// Counts of days, hours, minutes or seconds in whole numbers, for the
// values where they equal tagBIGDATETIME::ToUnits's fixed-point counts
// exactly. Moving by a whole count this way gives what AddUnits's
// fixed-point round trip gives, without the sums.
#include <cstdint>

#include "kvnlib/foundation/BIGDATE.h"
#include "kvnlib/foundation/BIGTIME.h"
#include "kvnlib/foundation/DateUnits.h"
#include "kvnlib/foundation/tagBIGDATETIME.h"

namespace kvn::wholeunits {

// A value's count of days, hours, minutes or seconds as ToUnits reads it:
// the whole count, and the seconds of the next unit already passed (which
// give the fraction, each second a different one).
struct Count {
  std::int64_t whole = 0;
  std::int64_t elapsed = 0;
};

// The days-to-seconds counts in whole numbers, for the values where they
// equal ToUnits's exactly: fields within a day, no day carry, years far
// from the ends of the range (no sum saturates). False for any other.
inline bool CountOf(const tagBIGDATETIME& v, int unit, Count& out) {
  const BIGTIME& t = v.time;
  if (t.dayCarry != 0 || t.GetHour() > 24 || t.GetMinute() > 60 || t.GetSecond() > 60) return false;
  if (v.date.year > 100000000 || v.date.year < -100000000) return false;
  BIGDATE c = v.date;
  if (c.month == 0) c.month = 1;
  if (c.day == 0) c.day = 1;
  const std::int64_t day = c.GetDayNumber();
  const std::int64_t h = t.GetHour() != 0 ? t.GetHour() - 1 : 0;
  const std::int64_t m = t.GetMinute() != 0 ? t.GetMinute() - 1 : 0;
  const std::int64_t sec = t.GetSecond() != 0 ? t.GetSecond() - 1 : 0;
  switch (unit) {
    case DTU_DAYS: out = {day, h * 3600 + m * 60 + sec}; return true;
    case DTU_HOURS: out = {day * 24 + h, m * 60 + sec}; return true;
    case DTU_MINUTES: out = {day * 1440 + h * 60 + m, sec}; return true;
    case DTU_SECONDS: out = {day * 86400 + h * 3600 + m * 60 + sec, 0}; return true;
    default: return false;
  }
}

// A value's count of years or months as ToUnits reads it, as one exact
// integer in units of 2^-25: the whole count times 2^25 plus ToUnits's raw
// fraction. ToUnits's fixed-point sums and differences of such counts are
// exact, so the whole part of b's count minus a's is (b - a) / 2^25,
// truncated toward zero. False for other units, for years beyond a hundred
// million either way (no product nears the 64-bit range), and where the
// fraction would not lie below one.
bool ScaledCountOf(const tagBIGDATETIME& v, int unit, std::int64_t& out);

// The whole part, toward zero, of b's count minus a's: their whole counts'
// difference corrected by the fractions' order.
inline std::int64_t WholeDifference(const Count& a, const Count& b) {
  const std::int64_t n = b.whole - a.whole;
  const int fraction = b.elapsed > a.elapsed ? 1 : (b.elapsed < a.elapsed ? -1 : 0);
  if (n > 0 || (n == 0 && fraction >= 0)) return fraction < 0 ? n - 1 : n;
  return fraction > 0 ? n + 1 : n;
}

// a moved by a whole count of days, hours, minutes or seconds as AddUnits
// moves it (complete down to the second, no milliseconds).
inline void Add(tagBIGDATETIME& a, const Count& count, int unit, std::int64_t n) {
  if (unit == DTU_DAYS) {
    const std::int64_t seconds = count.elapsed;
    a.date = BIGDATE::FromDayNumber(count.whole + n);
    a.time.Set(static_cast<int>(seconds / 3600) + 1, static_cast<int>(seconds / 60 % 60) + 1,
               static_cast<int>(seconds % 60) + 1, 0);
    return;
  }
  const std::int64_t perUnit = unit == DTU_HOURS ? 3600 : unit == DTU_MINUTES ? 60 : 1;
  const tagBIGDATETIME r = tagBIGDATETIME::FromTotalSeconds((count.whole + n) * perUnit + count.elapsed);
  a.date = r.date;
  a.time.Set(r.time.GetHour(), r.time.GetMinute(), r.time.GetSecond(), 0);
}

}  // namespace kvn::wholeunits
