// Unit arithmetic of tagBIGDATETIME: counts of units since the calendar
// origin, moving by units, differences, precision, truncation and calendar
// months. Every conversion is constant-time and allocation-free.
#include <algorithm>
#include <cmath>

#include "kvnlib/foundation/CDateTimeDelta.h"
#include "kvnlib/foundation/Calendar.h"
#include "kvnlib/foundation/DateMath.h"
#include "kvnlib/foundation/WholeUnitCounts.h"
#include "kvnlib/foundation/tagBIGDATETIME.h"

using namespace kvn::datemath;

namespace {

int ValueOf(int stored) { return stored != 0 ? stored - 1 : 0; }

// The value with an absent month read as January and an absent day as the
// first; the year as it stands.
BIGDATE Completed(const BIGDATE& d) {
  BIGDATE c = d;
  if (c.month == 0) c.month = 1;
  if (c.day == 0) c.day = 1;
  return c;
}

std::int64_t RoundHalfUp(double v) { return static_cast<std::int64_t>(std::floor(v + 0.5)); }

// Length in seconds of the period that starts at p.
std::int64_t PeriodSeconds(int unit, const BIGDATE& p) {
  switch (unit) {
    case DTU_YEARS: return GetSecondsInYear(p.year);
    case DTU_QUARTERS: return GetSecondsInQuarter(GetQuarterOfMonth(p.month), p.year);
    case DTU_MONTHS: return GetSecondsInMonth(p.month, p.year);
    case DTU_WEEKS: return SECONDS_PER_WEEK;
    default: return SECONDS_PER_DAY;
  }
}

BIGDATE PeriodStart(int unit, std::int64_t w) {
  switch (unit) {
    case DTU_YEARS: return BIGDATE::FromYearNumber(w);
    case DTU_QUARTERS: return BIGDATE::FromQuarterNumber(w);
    case DTU_MONTHS: return BIGDATE::FromMonthNumber(w);
    case DTU_WEEKS: return BIGDATE::FromWeekNumber(w);
    default: return BIGDATE::FromDayNumber(w);
  }
}

// The whole count of years or months of a value as ToUnits counts it, the
// seconds of that period already passed and the period's length.
void CalendarCountParts(const tagBIGDATETIME& v, int unit, std::int64_t& whole, std::int64_t& elapsed,
                        std::int64_t& length) {
  const BIGDATE d = Completed(v.date);
  const std::int64_t t = ValueOf(v.time.GetHour()) * std::int64_t{3600} + ValueOf(v.time.GetMinute()) * 60 +
                         ValueOf(v.time.GetSecond());
  if (unit == DTU_YEARS) {
    whole = d.GetYearNumber();
    elapsed = (GetDayOfYear(d.day, d.month, d.year) - 1) * SECONDS_PER_DAY + t;
    length = GetSecondsInYear(d.year);
  } else {
    whole = d.GetMonthNumber();
    elapsed = (d.day - 1) * SECONDS_PER_DAY + t;
    length = GetSecondsInMonth(d.month, d.year);
  }
}

}  // namespace

bool kvn::wholeunits::ScaledCountOf(const tagBIGDATETIME& v, int unit, std::int64_t& out) {
  if (unit != DTU_YEARS && unit != DTU_MONTHS) return false;
  if (v.date.year > 100000000 || v.date.year < -100000000) return false;
  std::int64_t whole = 0, elapsed = 0, length = 0;
  CalendarCountParts(v, unit, whole, elapsed, length);
  std::int64_t raw = 0;
  if (length > 0 && elapsed > 0) {
    // The fraction exactly as ToUnits makes it; a part of a period that is
    // not below one whole (a time past the day's end) is left to ToUnits.
    const CBigNumber fraction(static_cast<double>(elapsed) / static_cast<double>(length));
    if (fraction.IsNegative() || fraction.GetMagnitude() != 0) return false;
    raw = fraction.GetRawFraction();
  }
  out = whole * CBigNumber::FRACTION_ONE + raw;
  return true;
}

tagBIGDATETIME::tagBIGDATETIME(DATETIME_UNIT_TYPES unit, const CBigNumber& count) { FromUnits(unit, count); }

tagBIGDATETIME::tagBIGDATETIME(DATETIME_UNIT_TYPES unit, long long count) { FromUnits(unit, CBigNumber(count)); }

std::int64_t tagBIGDATETIME::GetUnitValue(int unit) const {
  switch (unit) {
    case DTU_YEARS: return date.year;
    case DTU_QUARTERS: return GetQuarterOfMonth(date.month);
    case DTU_MONTHS: return date.month;
    case DTU_WEEKS: return GetWeekOfYear(date.day, date.month, date.year);
    case DTU_DAYS: return date.day;
    case DTU_HOURS: return time.GetHour();
    case DTU_MINUTES: return time.GetMinute();
    case DTU_SECONDS: return time.GetSecond();
    default: return -1;
  }
}

void tagBIGDATETIME::SetUnitValue(int unit, std::int64_t value) {
  switch (unit) {
    case DTU_YEARS: date.year = value; break;
    case DTU_QUARTERS:
    case DTU_MONTHS: date.month = static_cast<std::uint8_t>(value & 0xFF); break;
    case DTU_WEEKS:
    case DTU_DAYS: date.day = static_cast<std::uint8_t>(value & 0xFF); break;
    case DTU_HOURS: time.SetHour(static_cast<int>(value & 0x1F)); break;
    case DTU_MINUTES: time.SetMinute(static_cast<int>(value & 0x3F)); break;
    case DTU_SECONDS:
      time.SetSecond(static_cast<int>(value & 0x3F));
      time.ClearSubSeconds();
      break;
    default: break;
  }
}

DATETIME_UNIT_TYPES tagBIGDATETIME::GetPrecision() const {
  // The walk from seconds to ever coarser units passes seconds, minutes,
  // hours, days, months and years, never weeks or quarters: the finest of
  // their fields that is set answers, read straight from the fields (every
  // event's duration text asks for two precisions).
  if (time.GetSecond() != 0) return DTU_SECONDS;
  if (time.GetMinute() != 0) return DTU_MINUTES;
  if (time.GetHour() != 0) return DTU_HOURS;
  if (date.day != 0) return DTU_DAYS;
  if (date.month != 0) return DTU_MONTHS;
  if (date.year != 0) return DTU_YEARS;
  return DTU_NONE;
}

CBigNumber tagBIGDATETIME::ToUnits(int unit) const {
  if (!IsDateUnit(unit)) return CBigNumber();
  const tagBIGDATETIME c(Completed(date), time);
  const std::int64_t h = ValueOf(time.GetHour()), m = ValueOf(time.GetMinute()), s = ValueOf(time.GetSecond());
  const std::int64_t t = h * 3600 + m * 60 + s;
  const BIGDATE& d = c.date;
  std::int64_t whole = 0, elapsed = 0, length = 0;
  switch (unit) {
    case DTU_YEARS:
    case DTU_MONTHS:
      CalendarCountParts(*this, unit, whole, elapsed, length);
      break;
    case DTU_QUARTERS:
      whole = d.GetQuarterNumber();
      elapsed = (GetDayOfQuarter(d.day, d.month, d.year) - 1) * SECONDS_PER_DAY + t;
      length = GetSecondsInQuarter(GetQuarterOfMonth(d.month), d.year);
      break;
    case DTU_WEEKS: {
      whole = d.GetWeekNumber();
      elapsed = SatAdd(SatMul(SatSub(d.GetDayNumber(), SatMul(whole, 7)), SECONDS_PER_DAY), t);
      length = SECONDS_PER_WEEK;
      break;
    }
    case DTU_DAYS:
      whole = d.GetDayNumber();
      elapsed = t;
      length = SECONDS_PER_DAY;
      break;
    case DTU_HOURS:
      whole = c.GetTotalHours();
      elapsed = m * 60 + s;
      length = 3600;
      break;
    case DTU_MINUTES:
      whole = c.GetTotalMinutes();
      elapsed = s;
      length = 60;
      break;
    default:
      return CBigNumber(c.GetTotalSeconds());
  }
  CBigNumber count(whole);
  if (length > 0 && elapsed > 0) count += CBigNumber(static_cast<double>(elapsed) / static_cast<double>(length));
  return count;
}

void tagBIGDATETIME::FromUnits(int unit, const CBigNumber& v) {
  if (!IsDateUnit(unit)) return;
  const std::int64_t w = v.Floor();
  // The part of the unit past W, in [0, 1).
  const std::int64_t raw =
      (v.IsNegative() && v.HasFraction()) ? CBigNumber::FRACTION_ONE - v.GetRawFraction() : v.GetRawFraction();
  const double f = static_cast<double>(raw) / static_cast<double>(CBigNumber::FRACTION_ONE);

  if (unit >= DTU_HOURS) {
    const std::int64_t perUnit = unit == DTU_HOURS ? 3600 : unit == DTU_MINUTES ? 60 : 1;
    const std::int64_t e = RoundHalfUp(f * static_cast<double>(perUnit));
    if (e >= perUnit && perUnit > 1) {
      FromUnits(unit, CBigNumber(SatAdd(w, 1)));
      return;
    }
    // Seconds of the whole count, then the fraction's seconds within the unit.
    const std::int64_t seconds = SatAdd(SatMul(w, perUnit), perUnit > 1 ? e : 0);
    const tagBIGDATETIME r = FromTotalSeconds(seconds);
    date = r.date;
    time.Set(r.time.GetHour(), r.time.GetMinute(), r.time.GetSecond(), 0);
    return;
  }

  const BIGDATE p = PeriodStart(unit, w);
  const std::int64_t length = PeriodSeconds(unit, p);
  const std::int64_t e = RoundHalfUp(f * static_cast<double>(length));
  if (e >= length) {
    FromUnits(unit, CBigNumber(SatAdd(w, 1)));
    return;
  }
  const int dayIndex = static_cast<int>(e / SECONDS_PER_DAY);
  const std::int64_t tod = e % SECONDS_PER_DAY;
  int month = 0, day = 0;
  switch (unit) {
    case DTU_YEARS:
      DayOfYearToMonthDay(dayIndex + 1, p.year, month, day);
      date = BIGDATE(p.year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day));
      break;
    case DTU_QUARTERS:
      DayOfQuarterToMonthDay(dayIndex + 1, GetQuarterOfMonth(p.month), p.year, month, day);
      date = BIGDATE(p.year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day));
      break;
    case DTU_MONTHS:
      date = BIGDATE(p.year, p.month, static_cast<std::uint8_t>(dayIndex + 1));
      break;
    default:  // weeks and days start on a complete day
      date = BIGDATE::FromDayNumber(SatAdd(unit == DTU_DAYS ? w : SatMul(w, 7), dayIndex));
      break;
  }
  time.Set(static_cast<int>(tod / 3600) + 1, static_cast<int>(tod / 60 % 60) + 1, static_cast<int>(tod % 60) + 1, 0);
}

namespace {

// One second forward or back from a complete time of a real date, within
// its year, under the Gregorian cycle: the date moves by at most one day
// and the day-number round trip of the whole-count path would only give
// back what the date's own fields say. Such a step is how an event's end
// instant is made from the instant after it. False (nothing changed) for
// any value or step the whole-count path has to take.
bool StepOneSecondInYear(tagBIGDATETIME& v, const CBigNumber& count) {
  if (count.HasFraction()) return false;
  const std::int64_t step = count.Trunc();
  if (step != 1 && step != -1) return false;
  const CALENDAR_CYCLE_LENGTHS& lengths = GetCalendarCycleLengths();
  const CALENDAR_CYCLE_LENGTHS gregorian;
  if (lengths.commonYear != gregorian.commonYear || lengths.leapYear != gregorian.leapYear ||
      lengths.fourYears != gregorian.fourYears || lengths.hundredYears != gregorian.hundredYears ||
      lengths.fourHundredYears != gregorian.fourHundredYears)
    return false;
  BIGTIME& t = v.time;
  BIGDATE& d = v.date;
  const int h = t.GetHour(), m = t.GetMinute(), s = t.GetSecond();
  if (t.dayCarry != 0 || h < 1 || h > 24 || m < 1 || m > 60 || s < 1 || s > 60) return false;
  if (d.year == 0 || d.year > 100000000 || d.year < -100000000 || d.month < 1 || d.month > 12) return false;
  const int daysInMonth = GetDaysInMonth(d.month, d.year);
  if (d.day < 1 || d.day > daysInMonth) return false;
  std::int64_t tod = (h - 1) * 3600 + (m - 1) * 60 + (s - 1) + step;
  if (tod < 0) {
    if (d.day == 1 && d.month == 1) return false;
    if (d.day > 1) {
      --d.day;
    } else {
      --d.month;
      d.day = static_cast<std::uint8_t>(GetDaysInMonth(d.month, d.year));
    }
    tod += 86400;
  } else if (tod >= 86400) {
    if (d.day == daysInMonth && d.month == 12) return false;
    if (d.day < daysInMonth) {
      ++d.day;
    } else {
      ++d.month;
      d.day = 1;
    }
    tod -= 86400;
  }
  t.Set(static_cast<int>(tod / 3600) + 1, static_cast<int>(tod / 60 % 60) + 1, static_cast<int>(tod % 60) + 1, 0);
  return true;
}

}  // namespace

void tagBIGDATETIME::AddUnits(const CBigNumber& count, int unit) {
  if (!IsDateUnit(unit)) return;
  if (unit == DTU_SECONDS && StepOneSecondInYear(*this, count)) return;
  // A whole count of days or finer units moves most values in whole
  // numbers, to exactly what the fixed-point round trip below gives; a
  // count kept far below the 64-bit range keeps every product exact.
  constexpr std::int64_t kMaxWholeStep = 1000000000;
  kvn::wholeunits::Count whole;
  if (unit >= DTU_DAYS && !count.HasFraction() && count.GetMagnitude() <= kMaxWholeStep &&
      kvn::wholeunits::CountOf(*this, unit, whole)) {
    kvn::wholeunits::Add(*this, whole, unit, count.Trunc());
    return;
  }
  FromUnits(unit, ToUnits(unit) + count);
}

CDateTimeDelta tagBIGDATETIME::Difference(const tagBIGDATETIME& other, int unit) const {
  if (!IsDateUnit(unit)) return CDateTimeDelta();
  return CDateTimeDelta(ToUnits(unit) - other.ToUnits(unit), static_cast<DATETIME_UNIT_TYPES>(unit));
}

CDateTimeDelta tagBIGDATETIME::InclusiveDifference(const tagBIGDATETIME& other, int unit) const {
  CDateTimeDelta d = Difference(other, unit);
  if (IsDateUnit(unit)) d += CDateTimeDelta(CBigNumber(1), static_cast<DATETIME_UNIT_TYPES>(unit));
  return d;
}

CDateTimeDelta tagBIGDATETIME::DifferenceAtFinerPrecision(const tagBIGDATETIME& other) const {
  return Difference(other, std::max(GetPrecision(), other.GetPrecision()));
}

CDateTimeDelta tagBIGDATETIME::DifferenceAtFinerPrecision(const tagBIGDATETIME& a, const tagBIGDATETIME& b) {
  return a.DifferenceAtFinerPrecision(b);
}

int tagBIGDATETIME::Compare(const tagBIGDATETIME& other, int unit) const {
  tagBIGDATETIME a = *this, b = other;
  if (unit > 0) {
    for (int u = unit + 1; u <= DTU_SECONDS; ++u) {
      a.SetUnitValue(u, 0);
      b.SetUnitValue(u, 0);
    }
  }
  if (a == b) return 0;
  return a > b ? 1 : -1;
}

void tagBIGDATETIME::CopyUnits(const tagBIGDATETIME& source, int unit) {
  if (unit <= 0) return;
  for (int u = DTU_YEARS; u != DTU_NONE && u <= unit; u = GetFinerUnit(u)) SetUnitValue(u, source.GetUnitValue(u));
}

namespace {

// The units finer than `unit` that truncation sets; a quarter keeps its
// month and a week its day.
template <typename Fn>
void ForFinerUnits(int unit, Fn fn) {
  for (int u = std::max(unit, 0) + 1; u <= DTU_SECONDS; ++u) {
    if (unit == DTU_QUARTERS && u == DTU_MONTHS) continue;
    if (unit == DTU_WEEKS && u == DTU_DAYS) continue;
    fn(u);
  }
}

}  // namespace

void tagBIGDATETIME::ClearFinerUnits(int unit) {
  ForFinerUnits(unit, [this](int u) { SetUnitValue(u, 0); });
}

void tagBIGDATETIME::ResetFinerUnits(int unit) {
  ForFinerUnits(unit, [this](int u) { SetUnitValue(u, 1); });
}

tagBIGDATETIME& tagBIGDATETIME::operator+=(const CDateTimeDelta& delta) {
  for (int u = DTU_YEARS; u <= DTU_SECONDS; ++u)
    if (delta.Has(u)) AddUnits(delta.Get(u), u);
  return *this;
}

tagBIGDATETIME& tagBIGDATETIME::operator-=(const CDateTimeDelta& delta) {
  for (int u = DTU_YEARS; u <= DTU_SECONDS; ++u)
    if (delta.Has(u)) AddUnits(-delta.Get(u), u);
  return *this;
}

tagBIGDATETIME tagBIGDATETIME::operator+(const CDateTimeDelta& delta) const {
  tagBIGDATETIME r = *this;
  return r += delta;
}

tagBIGDATETIME tagBIGDATETIME::operator-(const CDateTimeDelta& delta) const {
  tagBIGDATETIME r = *this;
  return r -= delta;
}

tagBIGDATETIME tagBIGDATETIME::Offset(int unit, long long count) const {
  if (!IsDateUnit(unit)) return *this;
  return *this + CDateTimeDelta(CBigNumber(static_cast<std::int64_t>(count)), static_cast<DATETIME_UNIT_TYPES>(unit));
}

void tagBIGDATETIME::AddMonths(long long n) {
  const BIGDATE target = BIGDATE::FromMonthNumber(SatAdd(date.GetMonthNumber(), n));
  const int days = GetDaysInMonth(target.month, target.year);
  if (IsEndOfMonth() && n < 0) {
    // The end of a month stays the end of a month: 23:59:59 on the last day.
    date = BIGDATE(target.year, target.month, static_cast<std::uint8_t>(days));
    time.Set(24, 60, 60, 0);
    return;
  }
  std::uint8_t day = date.day;
  if (day != 0 && day > days) day = static_cast<std::uint8_t>(days);
  date = BIGDATE(target.year, target.month, day);
}

void tagBIGDATETIME::AddQuarters(long long n) { AddMonths(SatMul(n, 3)); }

void tagBIGDATETIME::AddYears(long long n) { AddMonths(SatMul(n, 12)); }
