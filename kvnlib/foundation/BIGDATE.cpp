/*
 * Converts dates whose day, month or year may be 0, meaning missing, to and from a packed decimal
 * integer, stored bytes, and running numbers of days, weeks, months, quarters and years. Offsets
 * within a period go through those numbers: the date's period number leads back to the period's
 * start, and two numbers in the finer measure are subtracted. Missing parts are filled in to get
 * the earliest or latest date meant, sometimes from today's date, which comes from the system
 * clock or a shared override.
 */
#include "kvnlib/foundation/BIGDATE.h"

#include <ctime>
#include <optional>

#include "kvnlib/foundation/Calendar.h"
#include "kvnlib/foundation/DateBytes.h"
#include "kvnlib/foundation/DateMath.h"

using namespace kvn::datemath;

namespace {

std::optional<BIGDATE> g_fixedToday;

BIGDATE FromParts(int day, int month, std::int64_t year) {
  return BIGDATE(year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day));
}

// Rank of a period for "is the measure finer than the period".
int Rank(int qual) {
  switch (qual) {
    case BIGDATE::DAY: return 0;
    case BIGDATE::WEEK: return 1;
    case BIGDATE::MONTH: return 2;
    case BIGDATE::QUARTER: return 3;
    case BIGDATE::YEAR: return 4;
    default: return -1;
  }
}

// An unknown qual counts as a year here and in StartOf; GetOffsetInPeriod turns such values away
// first, through Rank.
std::int64_t NumberIn(const BIGDATE& d, int qual) {
  switch (qual) {
    case BIGDATE::DAY: return d.GetDayNumber();
    case BIGDATE::WEEK: return d.GetWeekNumber();
    case BIGDATE::MONTH: return d.GetMonthNumber();
    case BIGDATE::QUARTER: return d.GetQuarterNumber();
    default: return d.GetYearNumber();
  }
}

BIGDATE StartOf(std::int64_t number, int qual) {
  switch (qual) {
    case BIGDATE::DAY: return BIGDATE::FromDayNumber(number);
    case BIGDATE::WEEK: return BIGDATE::FromWeekNumber(number);
    case BIGDATE::MONTH: return BIGDATE::FromMonthNumber(number);
    case BIGDATE::QUARTER: return BIGDATE::FromQuarterNumber(number);
    default: return BIGDATE::FromYearNumber(number);
  }
}

}  // namespace

BIGDATE::BIGDATE(std::int32_t packed) { *this = FromPackedInt(packed); }

// The parts become decimal digits: 15 March 2024 gives 20240315, and the same day in year -44
// gives -440315. A date that does not fit yields 0, just like one with no parts.
std::int32_t BIGDATE::ToPackedInt() const {
  const std::uint64_t absYear = UnsignedAbs(year);
  if (absYear > 214748) return 0;
  const std::int64_t body = static_cast<std::int64_t>(absYear) * 10000 + month * 100 + day;
  const std::int64_t packed = year < 0 ? -body : body;
  // Year 214748 passes the first test, but 2147480000 plus an oversized month byte can still
  // exceed INT32_MAX.
  if (packed > INT32_MAX || packed < INT32_MIN) return 0;
  return static_cast<std::int32_t>(packed);
}

// The sign belongs to the year alone: -440315 gives year -44, month 3, day 15. Widening first lets
// INT32_MIN be negated.
BIGDATE BIGDATE::FromPackedInt(std::int32_t packed) {
  const std::int64_t n = packed;
  const std::int64_t a = n < 0 ? -n : n;
  return BIGDATE(n / 10000, static_cast<std::uint8_t>((a % 10000) / 100), static_cast<std::uint8_t>(a % 100));
}

std::int64_t BIGDATE::GetDayNumber() const { return kvn::calendar::DayNumber(day, month, year); }

std::int64_t BIGDATE::GetWeekNumber() const { return FloorDiv(GetDayNumber(), 7); }

std::int64_t BIGDATE::GetMonthNumber() const { return SatAdd(SatMul(GetYearNumber(), 12), month - 1); }

std::int64_t BIGDATE::GetQuarterNumber() const { return FloorDiv(GetMonthNumber(), 3); }

// No year 0 exists, so year 1 is number 0 and year -1 is number -1, without a gap; a missing year
// also gives -1.
std::int64_t BIGDATE::GetYearNumber() const {
  if (year > 0) return year - 1;
  if (year < 0) return year;
  return -1;
}

BIGDATE BIGDATE::FromDayNumber(std::int64_t n) {
  int d = 0, m = 0;
  std::int64_t y = 0;
  kvn::calendar::FromDayNumber(n, d, m, y);
  return FromParts(d, m, y);
}

BIGDATE BIGDATE::FromWeekNumber(std::int64_t n) { return FromDayNumber(SatMul(n, 7)); }

// Division must round down: month number -1 has to give year -1 and month 12.
BIGDATE BIGDATE::FromMonthNumber(std::int64_t n) {
  BIGDATE d = FromYearNumber(FloorDiv(n, 12));
  d.month = static_cast<std::uint8_t>(FloorMod(n, 12) + 1);
  return d;
}

BIGDATE BIGDATE::FromQuarterNumber(std::int64_t n) { return FromMonthNumber(SatMul(n, 3)); }

BIGDATE BIGDATE::FromYearNumber(std::int64_t n) { return BIGDATE(n >= 0 ? SatAdd(n, 1) : n, 0, 0); }

BIGDATE BIGDATE::Today() {
  if (g_fixedToday) return *g_fixedToday;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return FromParts(local.tm_mday, local.tm_mon + 1, static_cast<std::int64_t>(local.tm_year) + 1900);
}

void BIGDATE::SetFixedToday(const BIGDATE* date) {
  if (date != nullptr)
    g_fixedToday = *date;
  else
    g_fixedToday.reset();
}

const BIGDATE& BIGDATE::GetMaxValue() {
  static constexpr BIGDATE kMax(kInt64Max, 255, 255);
  return kMax;
}

bool BIGDATE::IsMaxValue() const { return *this == GetMaxValue(); }

namespace {

// The date with its missing parts filled to the first (or last) date it can
// mean. A day without a year means that day of the current year (and of the
// current month when the month is missing too); a month without a year stays
// yearless, so that February without a year keeps its 29th.
BIGDATE Filled(const BIGDATE& d, bool latest) {
  // Must come first: the maximum has no zero part, so the steps below would return it unchanged.
  if (d.IsMaxValue()) return BIGDATE::Today();
  BIGDATE r = d;
  const BIGDATE today = d.day != 0 && (d.year == 0 || d.month == 0) ? BIGDATE::Today() : BIGDATE();
  if (d.year == 0 && d.day != 0) r.year = today.year;
  if (d.month == 0) r.month = d.day != 0 ? today.month : (latest ? 12 : 1);
  if (d.day == 0) {
    // Month and year are settled by now, so for the latest date, 2024 alone gives 31 December and
    // February 2024 gives the 29th.
    const int days = latest ? GetDaysInMonth(r.month, r.year) : 1;
    r.day = static_cast<std::uint8_t>(days > 0 ? days : 31);
  }
  return r;
}

}  // namespace

BIGDATE BIGDATE::GetEarliest() const { return Filled(*this, false); }

BIGDATE BIGDATE::GetLatest() const { return Filled(*this, true); }

// A day past the month's end, such as 31 April, counts too.
bool BIGDATE::IsLastDayOfMonth() const { return day >= GetDaysInMonth(month, year); }

std::int64_t BIGDATE::GetOffsetInPeriod(int measure, int period) const {
  const int rm = Rank(measure), rp = Rank(period);
  if (rm < 0 || rp < 0 || rm >= rp) return 0;
  // A year's start has month 0, numbered one below January, so months and quarters within a year
  // count from 1: March 2024 gives 24278 - 24275 = 3. Months within a quarter count from 0.
  const BIGDATE start = StartOf(NumberIn(*this, period), period);
  return SatSub(NumberIn(*this, measure), NumberIn(start, measure));
}

std::int64_t BIGDATE::GetDaysInPeriod(int period) const {
  switch (period) {
    case DAY: return 1;
    case MONTH: return GetDaysInMonth(month, year);
    case YEAR: return IsLeapYear(year) ? 366 : 365;
    case QUARTER: return GetDaysInQuarter(static_cast<int>(GetOffsetInPeriod(QUARTER, YEAR)), year);
    case WEEK: return 7;
    default: return 0;
  }
}

void BIGDATE::ToBytes(unsigned char out[STORED_SIZE]) const {
  out[0] = day;
  out[1] = month;
  kvn::datebytes::PutI64(out + 2, year);
}

BIGDATE BIGDATE::FromBytes(const unsigned char in[STORED_SIZE]) {
  return BIGDATE(kvn::datebytes::GetI64(in + 2), in[1], in[0]);
}

bool BIGDATE::Write(std::FILE* stream) const {
  unsigned char bytes[STORED_SIZE];
  ToBytes(bytes);
  return kvn::datebytes::WriteAll(stream, bytes, STORED_SIZE);
}

bool BIGDATE::Read(std::FILE* stream) {
  unsigned char bytes[STORED_SIZE];
  // Reading into a local buffer leaves this date unchanged when the read fails.
  if (!kvn::datebytes::ReadAll(stream, bytes, STORED_SIZE)) return false;
  *this = FromBytes(bytes);
  return true;
}
