#pragma once
// An amount of calendar time such as 2 months and 3 days: one signed count
// (CBigNumber) per date unit, iterated from years to seconds. Months and
// years have no fixed length, so the amount is applied to a date with
// calendar rules (tagBIGDATETIME::AddCalendarDelta).
//
// Stored form: int32 count n of units present, then n times, in ascending
// unit order: int32 unit and the 17-byte CBigNumber; little-endian.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "kvnlib/foundation/CBigNumber.h"
#include "kvnlib/foundation/DateUnits.h"

struct tagBIGDATETIME;

class CDateTimeDelta {
 public:
  CDateTimeDelta() = default;
  // Empty when the unit is not 1..8 or the count is zero.
  CDateTimeDelta(const CBigNumber& count, DATETIME_UNIT_TYPES unit);
  CDateTimeDelta(const CDateTimeDelta&) = default;
  CDateTimeDelta& operator=(const CDateTimeDelta&) = default;
  ~CDateTimeDelta() = default;

  // Adds each count of the other delta to this delta's count of its unit.
  CDateTimeDelta& operator+=(const CDateTimeDelta& other);
  CDateTimeDelta operator+(const CDateTimeDelta& other) const;
  void Negate();
  void Clear();
  void DropFractions();

  // Units present (possibly with a zero count after adding opposite counts).
  bool Has(int unit) const { return IsDateUnit(unit) && (present_ & (1u << unit)) != 0; }
  // The count of a unit; zero when absent.
  const CBigNumber& Get(int unit) const { return Has(unit) ? Count(unit) : CBigNumber::Zero; }
  // Sets a unit's count (present from then on); nothing for a unit outside 1..8.
  void Set(int unit, const CBigNumber& count);
  int GetUnitCount() const;
  bool IsEmpty() const { return present_ == 0; }

  // Every count present is exactly zero (an empty delta is zero).
  bool IsZero() const;
  // The sign of the coarsest unit present with a count other than zero.
  bool IsNegative() const;
  // The largest unit number present; 0 when empty.
  DATETIME_UNIT_TYPES GetFinestUnit() const;
  // Whole counts with sign equal for every unit, a missing unit counting as 0.
  bool operator==(const CDateTimeDelta& other) const;
  bool operator!=(const CDateTimeDelta& other) const { return !(*this == other); }
  bool IsNonZero() const { return *this != CDateTimeDelta(); }
  // 1, -1 or 0 by where the two deltas lead from 1 January of year 1, 00:00:01.
  static int Compare(const CDateTimeDelta& a, const CDateTimeDelta& b);

  // The delta rewritten in whole units of years, months, days, hours,
  // minutes and seconds from the start (unchanged when its finest unit is
  // quarters or weeks).
  CDateTimeDelta Normalize(const tagBIGDATETIME& start) const;
  // The same with every unit's count taken through tagBIGDATETIME::ToUnits
  // (Normalize counts days and finer units in whole numbers where that
  // gives the same); kept to check the two agree.
  CDateTimeDelta NormalizeByUnitCounts(const tagBIGDATETIME& start) const;
  // Normalize into out, also giving where the normalized delta leads from
  // the start (what AddCalendarDelta(start, out) gives) when that comes
  // for free: a delta not in quarters or weeks that is not negative, or
  // that normalizing leaves as it is. False, and reached left alone,
  // otherwise.
  bool Normalize(const tagBIGDATETIME& start, CDateTimeDelta& out, tagBIGDATETIME& reached) const;
  // The same always walking the units one by one, without the shortcut for
  // whole years from the first instant of a year; kept to check the two
  // agree.
  bool NormalizeStepwise(const tagBIGDATETIME& start, CDateTimeDelta& out, tagBIGDATETIME& reached) const;

  // "2 yrs 3 days", "1.5 days", "-3 days": short unit words.
  std::string Format(bool builtInWords = false) const;
  // Appends what Format gives to out, without a string made per unit (a
  // save formats the duration of every event in the record's own text).
  void AppendFormat(std::string& out, bool builtInWords = false) const;
  // "day 12": long singular words with the signed whole counts not below the
  // minimum.
  std::string FormatRelative(std::int64_t minimum, bool builtInWords = false) const;
  // Reads "3", "10 yrs", "1.5 weeks", "-2 days 3 hours". A bare number takes
  // the default unit. The whole text must be read: anything left that is
  // not blank fails. On failure the delta is unchanged.
  bool Parse(const char* text, int defaultUnit, bool builtInWords = false);
  // Reads one term into out; the characters consumed, 0 at the end of the
  // terms, -1 on an error.
  static int ParseTerm(const char* text, int defaultUnit, bool builtInWords, CDateTimeDelta& out);

  std::size_t GetStoredSize() const { return 4 + static_cast<std::size_t>(GetUnitCount()) * 21; }
  // Bytes written, stopping at the first part that failed.
  std::size_t Write(std::FILE* stream) const;
  // Bytes read. The count, the units (1..8, ascending, no repeats) and the
  // numbers are checked; on any failure the delta is unchanged.
  std::size_t Read(std::FILE* stream);
  // As Read, answering whether the whole stored delta was read and sound.
  bool ReadChecked(std::FILE* stream, std::size_t* bytesRead = nullptr);

  // Journal record of the delta on the undo journal stream: true when no
  // journal is open (null stream), else whether the whole record moved.
  bool jwrite(int operation, std::FILE* journal) const;
  bool jread(int& operation, std::FILE* journal);

 private:
  // The same units present, each with exactly the same count.
  bool SameCounts(const CDateTimeDelta& other) const;
  CDateTimeDelta Normalize(const tagBIGDATETIME& start, bool wholeCounts, tagBIGDATETIME* reached,
                           bool* reachedKnown = nullptr, bool yearShortcut = true) const;
  // Whole years, and nothing else, from the first instant of a year: the
  // instant the delta leads from (before) and to (after), when counting
  // whole years between them gives the delta's own count back exactly.
  bool WholeYearsFromYearStart(const tagBIGDATETIME& start, bool negative, tagBIGDATETIME& before,
                               tagBIGDATETIME& after) const;
  // The count of a unit 1..8 (no slot for the absent unit 0: every event
  // holds a delta).
  CBigNumber& Count(int unit) { return counts_[unit - 1]; }
  const CBigNumber& Count(int unit) const { return counts_[unit - 1]; }

  CBigNumber counts_[DATETIME_UNIT_COUNT - 1];
  std::uint16_t present_ = 0;  // bit u set when unit u is present
};

// The number of finer units in the coarser unit that contains the date:
// (quarters, months) 3, (weeks, days) 7, (years, months) 12, (months, days)
// the days of the date's month, (days, hours) 24, (hours, minutes) and
// (minutes, seconds) 60; 0 for any other pair.
int GetSubUnitCount(const tagBIGDATETIME& date, int coarser, int finer);
