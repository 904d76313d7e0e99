#pragma once
// A calendar date of any precision: a year alone, a month of a year, or a
// day. Each part may be absent (0). Years are 64-bit, negative before the
// common era (-1 is 1 BCE), with no year 0.
//
// Stored form (data files, undo journal): 10 bytes, little-endian: day
// (uint8), month (uint8), year (int64). Read and write it with the members
// below, never by copying the struct.
#include <cstddef>
#include <cstdint>
#include <cstdio>

struct BIGDATE {
  std::uint8_t day = 0;    // 1..31; 0 = absent
  std::uint8_t month = 0;  // 1..12; 0 = absent
  std::int64_t year = 0;   // 0 = absent

  // The periods of GetOffsetInPeriod and GetDaysInPeriod.
  enum DATE_QUAL : int { DAY = 0, MONTH = 1, YEAR = 2, QUARTER = 3, WEEK = 4 };

  static constexpr std::size_t STORED_SIZE = 10;

  constexpr BIGDATE() = default;
  constexpr BIGDATE(std::int64_t y, std::uint8_t m, std::uint8_t d) : day(d), month(m), year(y) {}
  // From a packed YYYYMMDD integer (FromPackedInt).
  explicit BIGDATE(std::int32_t packed);

  void Clear() { *this = BIGDATE(); }
  bool IsEmpty() const { return day == 0 && month == 0 && year == 0; }
  void Set(std::int64_t y, std::uint8_t m, std::uint8_t d) {
    year = y;
    month = m;
    day = d;
  }

  bool operator==(const BIGDATE& o) const { return year == o.year && month == o.month && day == o.day; }
  bool operator!=(const BIGDATE& o) const { return !(*this == o); }
  // Signed year, then month, then day; absent parts (0) sort first.
  bool operator<(const BIGDATE& o) const {
    if (year != o.year) return year < o.year;
    if (month != o.month) return month < o.month;
    return day < o.day;
  }
  bool operator>(const BIGDATE& o) const { return o < *this; }
  bool operator<=(const BIGDATE& o) const { return !(o < *this); }
  bool operator>=(const BIGDATE& o) const { return !(*this < o); }

  // Packed YYYYMMDD: sign(year) x (|year| x 10000 + month x 100 + day); 0
  // when |year| > 214748 or the result does not fit 32 bits.
  std::int32_t ToPackedInt() const;
  static BIGDATE FromPackedInt(std::int32_t packed);

  // Day number: day 0 is 1 January of year 1 (a Monday); earlier days are
  // negative. An absent day counts as 0 (the day before the month's first).
  std::int64_t GetDayNumber() const;
  // Weeks of seven days counted from day 0, so they start on Monday.
  std::int64_t GetWeekNumber() const;
  // Year number x 12 + month - 1.
  std::int64_t GetMonthNumber() const;
  std::int64_t GetQuarterNumber() const;
  // year - 1 in the common era, the year itself before it; -1 when absent.
  std::int64_t GetYearNumber() const;

  // The date that starts the numbered period; months, quarters and years
  // leave the finer parts absent, days and weeks are complete.
  static BIGDATE FromDayNumber(std::int64_t n);
  static BIGDATE FromWeekNumber(std::int64_t n);
  static BIGDATE FromMonthNumber(std::int64_t n);
  static BIGDATE FromQuarterNumber(std::int64_t n);
  static BIGDATE FromYearNumber(std::int64_t n);
  BIGDATE& AssignDayNumber(std::int64_t n) { return *this = FromDayNumber(n); }
  BIGDATE& AssignWeekNumber(std::int64_t n) { return *this = FromWeekNumber(n); }
  BIGDATE& AssignMonthNumber(std::int64_t n) { return *this = FromMonthNumber(n); }
  BIGDATE& AssignQuarterNumber(std::int64_t n) { return *this = FromQuarterNumber(n); }
  BIGDATE& AssignYearNumber(std::int64_t n) { return *this = FromYearNumber(n); }

  // Today's date on the local clock.
  static BIGDATE Today();
  // Replaces the local clock's date (tests, reproducible batch runs); null
  // restores the clock.
  static void SetFixedToday(const BIGDATE* date);

  // The marker date: day 255, month 255, the largest 64-bit year.
  static const BIGDATE& GetMaxValue();
  bool IsMaxValue() const;

  // A copy with the missing parts filled to the earliest / latest date the
  // value can mean; the maximum date gives today.
  BIGDATE GetEarliest() const;
  BIGDATE GetLatest() const;
  bool IsLastDayOfMonth() const;

  // The date's number in the measure's unit minus that of its period's start.
  std::int64_t GetOffsetInPeriod(int measure, int period) const;
  std::int64_t GetDaysInPeriod(int period) const;
  static std::int64_t GetOffsetInPeriod(const BIGDATE& date, int measure, int period) {
    return date.GetOffsetInPeriod(measure, period);
  }
  static std::int64_t GetDaysInPeriod(const BIGDATE& date, int period) { return date.GetDaysInPeriod(period); }

  // Formatting of the date alone by a "%" template (see DateFormat.h).
  bool Format(const char* tmpl, char* buffer, std::size_t size) const;
  bool FormatParts(const char partCodes[4][10], const char* separator, char* buffer, std::size_t size) const;

  // Stored form.
  void ToBytes(unsigned char out[STORED_SIZE]) const;
  static BIGDATE FromBytes(const unsigned char in[STORED_SIZE]);
  // True when all 10 bytes were written / read; a failed read leaves the
  // date unchanged.
  bool Write(std::FILE* stream) const;
  bool Read(std::FILE* stream);
};
