#pragma once
// A date and a time of day, each part of which may be absent, and the unit
// arithmetic built on them: a value as a count of units since the calendar
// origin (CBigNumber) and back, moving by units, differences, precision,
// truncation, and calendar month arithmetic.
//
// Stored form: the 10 bytes of the date followed by the 9 of the time.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "kvnlib/foundation/BIGDATE.h"
#include "kvnlib/foundation/BIGTIME.h"
#include "kvnlib/foundation/CBigNumber.h"
#include "kvnlib/foundation/DateUnits.h"

class CDateTimeDelta;

struct tagBIGDATETIME {
  BIGDATE date;
  BIGTIME time;

  static constexpr std::size_t STORED_SIZE = BIGDATE::STORED_SIZE + BIGTIME::STORED_SIZE;  // 19

  constexpr tagBIGDATETIME() = default;
  tagBIGDATETIME(const tagBIGDATETIME&) = default;
  explicit tagBIGDATETIME(const BIGDATE& d) : date(d) {}
  tagBIGDATETIME(const BIGDATE& d, const BIGTIME& t) : date(d), time(t) {}
  // The value of a count of units; empty for a unit outside 1..8.
  tagBIGDATETIME(DATETIME_UNIT_TYPES unit, const CBigNumber& count);
  tagBIGDATETIME(DATETIME_UNIT_TYPES unit, long long count);

  // Copies the date and assigns the time (the time keeps its flag bits).
  tagBIGDATETIME& operator=(const tagBIGDATETIME& o) {
    date = o.date;
    time = o.time;
    return *this;
  }
  void Set(const BIGDATE& d, const BIGTIME& t) {
    date = d;
    time = t;
  }
  void SetDate(const BIGDATE& d) { date = d; }

  // Equal dates and equal hour, minute and second.
  bool operator==(const tagBIGDATETIME& o) const { return date == o.date && time == o.time; }
  bool operator!=(const tagBIGDATETIME& o) const { return !(*this == o); }
  bool operator>=(const tagBIGDATETIME& o) const { return date > o.date || (date == o.date && time >= o.time); }
  bool operator<=(const tagBIGDATETIME& o) const { return date < o.date || (date == o.date && time <= o.time); }
  bool operator>(const tagBIGDATETIME& o) const { return !(*this <= o); }
  bool operator<(const tagBIGDATETIME& o) const { return !(*this >= o); }

  // Day number x 86400 (1440, 24) plus the time's total in that unit.
  std::int64_t GetTotalSeconds() const;
  std::int64_t GetTotalMinutes() const;
  std::int64_t GetTotalHours() const;
  // The value of a total: the date of its day and the time within the day
  // (finer fields absent, millisecond absent, day carry 0).
  static tagBIGDATETIME FromTotalSeconds(std::int64_t n);
  static tagBIGDATETIME FromTotalMinutes(std::int64_t n);
  static tagBIGDATETIME FromTotalHours(std::int64_t n);

  bool IsEndOfMonth() const { return time.IsEndOfDay() && date.IsLastDayOfMonth(); }
  tagBIGDATETIME GetEarliest() const { return tagBIGDATETIME(date.GetEarliest(), time.GetEarliest()); }
  tagBIGDATETIME GetLatest() const { return tagBIGDATETIME(date.GetLatest(), time.GetLatest()); }

  // --- Units ---

  // none -1; years the year; quarters the quarter of the month; months the
  // month; weeks the week of the year; days the day; hours, minutes and
  // seconds the stored field; -1 for a unit above 8.
  std::int64_t GetUnitValue(int unit) const;
  // Stores a value into the field of a unit (low 8 bits for month and day;
  // the stored field for hours, minutes, seconds). Setting the second also
  // clears the sub-second fields. Nothing for unit 0 or above 8.
  void SetUnitValue(int unit, std::int64_t value);
  static void SetUnitValue(tagBIGDATETIME& value, int unit, std::int64_t v) { value.SetUnitValue(unit, v); }

  // The finest of seconds, minutes, hours, days, months, years that has a
  // value; 0 for an empty value.
  DATETIME_UNIT_TYPES GetPrecision() const;

  // The count of units since the calendar origin: the unit's number of the
  // value plus the fraction of the current unit that has passed. 0 for a
  // unit outside 1..8.
  CBigNumber ToUnits(int unit) const;
  static CBigNumber ToUnits(const tagBIGDATETIME& value, int unit) { return value.ToUnits(unit); }
  // Sets the value from a count; complete down to the second.
  void FromUnits(int unit, const CBigNumber& count);
  // Moves the value by a count of one unit.
  void AddUnits(const CBigNumber& count, int unit);

  // This minus other in one unit (fractions included).
  CDateTimeDelta Difference(const tagBIGDATETIME& other, int unit) const;
  // Difference plus one unit: a day measured against itself in days is 1.
  CDateTimeDelta InclusiveDifference(const tagBIGDATETIME& other, int unit) const;
  // Difference in the finer of the two values' precisions.
  CDateTimeDelta DifferenceAtFinerPrecision(const tagBIGDATETIME& other) const;
  static CDateTimeDelta DifferenceAtFinerPrecision(const tagBIGDATETIME& a, const tagBIGDATETIME& b);

  // 1 later, -1 earlier, 0 equal, after truncating both to the unit (every
  // unit numbered above it cleared) when the unit is not 0.
  int Compare(const tagBIGDATETIME& other, int unit) const;
  static int Compare(const tagBIGDATETIME& a, const tagBIGDATETIME& b, int unit) { return a.Compare(b, unit); }

  // Copies the source's values from years down to the unit.
  void CopyUnits(const tagBIGDATETIME& source, int unit);
  // Every unit finer than the unit absent / first (a quarter keeps its month,
  // a week its day).
  void ClearFinerUnits(int unit);
  void ResetFinerUnits(int unit);

  // Applies a duration unit by unit, years first.
  tagBIGDATETIME& operator+=(const CDateTimeDelta& delta);
  tagBIGDATETIME& operator-=(const CDateTimeDelta& delta);
  tagBIGDATETIME operator+(const CDateTimeDelta& delta) const;
  tagBIGDATETIME operator-(const CDateTimeDelta& delta) const;
  // A copy moved by a whole count of one unit.
  tagBIGDATETIME Offset(int unit, long long count) const;

  // Calendar months with the day clamped to the target month; a value at the
  // end of its month moved backwards lands at the end of the target month.
  void AddMonths(long long n);
  void AddQuarters(long long n);
  void AddYears(long long n);

  // A duration applied with calendar rules: years, quarters and months as
  // calendar months, a fraction carried into finer units (see CDateTimeDelta).
  static tagBIGDATETIME AddCalendarDelta(const tagBIGDATETIME& start, const CDateTimeDelta& delta);

  // --- Stored form ---
  void ToBytes(unsigned char out[STORED_SIZE]) const;
  static tagBIGDATETIME FromBytes(const unsigned char in[STORED_SIZE]);
  bool Write(std::FILE* stream) const;
  // A failed read leaves the value unchanged.
  bool Read(std::FILE* stream);
};

using BIGDATETIME = tagBIGDATETIME;
