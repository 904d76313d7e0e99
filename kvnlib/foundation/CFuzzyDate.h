#pragma once
// A date as the user entered it: a low and a high date whose day, month or
// year may be missing (the high date empty for a single value), or the
// present. Beside the entered value it keeps an interpreted copy in which the
// low end is filled to the earliest date it can mean and the high end to the
// latest; comparisons, validation and measuring work on that copy.
//
// Stored form: low date then high date, 10 bytes each (20 bytes).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "kvnlib/foundation/BIGDATE.h"

// Results of validating a start and an end.
enum DATE_ERRORS : int {
  DATE_OK = 0,
  DATE_START_INVALID = 1,
  DATE_END_INVALID = 2,
  DATE_END_BEFORE_START = 3,
  DATE_START_MISSING = 6,
  DATE_END_MISSING = 7,
  DATE_START_TIME_INVALID = 8,
  DATE_END_TIME_INVALID = 9,
  DATE_START_TIME_MISSING = 10,
  DATE_END_TIME_MISSING = 11,
  DATE_END_TIME_BEFORE_START_TIME = 12,
};

class CFuzzyDate {
 public:
  // Both dates empty; the interpretation is built on first use.
  CFuzzyDate() = default;
  CFuzzyDate(const CFuzzyDate& other);
  // From packed YYYYMMDD integers.
  CFuzzyDate(std::int32_t packedLow, std::int32_t packedHigh);
  // A null pointer leaves that date empty.
  CFuzzyDate(const BIGDATE* low, const BIGDATE* high);
  CFuzzyDate(std::uint8_t lowDay, std::uint8_t lowMonth, std::int64_t lowYear, std::uint8_t highDay,
             std::uint8_t highMonth, std::int64_t highYear);
  virtual ~CFuzzyDate() = default;

  CFuzzyDate& operator=(const CFuzzyDate& other);
  // A packed YYYYMMDD low date with an empty high date.
  std::int32_t operator=(std::int32_t packedLow);

  // The present marker: low date day 255, month 255, the largest 64-bit
  // year; high date empty. Written "TODAY" on request.
  static const CFuzzyDate PresentValue;

  const BIGDATE& GetLow() const { return low_; }
  const BIGDATE& GetHigh() const { return high_; }
  bool HasDate() const { return !low_.IsEmpty() || !high_.IsEmpty(); }

  // A null pointer leaves that date unchanged.
  void SetDates(const BIGDATE* low, const BIGDATE* high);
  void Set(std::uint8_t lowDay, std::uint8_t lowMonth, std::int64_t lowYear, std::uint8_t highDay,
           std::uint8_t highMonth, std::int64_t highYear);
  void ClearDates();
  // Both dates empty; the interpretation is dropped, rebuilt on first use.
  void Reset();
  // Lets the interpreted copy go (it is made again when next asked for):
  // a value kept in a long list need not carry it.
  void DropInterpretation() const { interpreted_.reset(); }
  // Rebuilds the interpreted copy (reads the local clock).
  virtual void Reinterpret();

  // The interpreted copy, built when absent.
  const CFuzzyDate& GetInterpreted() const;

  bool IsPresent() const;
  // Both interpreted dates are valid dates.
  bool IsValid() const;
  // The same always through the interpretation; kept to check the two
  // agree.
  bool IsValidByInterpretation() const;
  // Low and high dates today's local date.
  static CFuzzyDate Today();
  static std::size_t GetStoredSize() { return 2 * BIGDATE::STORED_SIZE; }

  // On the interpreted copies. > and < hold for overlapping ranges both ways.
  bool operator==(const CFuzzyDate& other) const;
  bool operator!=(const CFuzzyDate& other) const { return !(*this == other); }
  bool operator>(const CFuzzyDate& other) const;
  bool operator<(const CFuzzyDate& other) const;

  static DATE_ERRORS Validate(const CFuzzyDate& start, const CFuzzyDate& end, bool required, bool checkOrder);

  // The low date formatted by the template, " - " and the high date when it
  // differs and has a year; "TODAY" for the present when presentAsWord.
  bool Format(const char* tmpl, char* buffer, std::size_t size, bool presentAsWord) const;
  std::string FormatString(const char* tmpl, bool presentAsWord) const;
  std::string ToString(const char* tmpl, bool presentAsWord) const { return FormatString(tmpl, presentAsWord); }

  // 0 on success, otherwise the stream's error indicator (-1 when the stream
  // merely ended). A failed read leaves the value unchanged.
  int Write(std::FILE* stream) const;
  int Read(std::FILE* stream);

 protected:
  struct NoInterpretation {};
  // The dates as given, not interpreted yet.
  constexpr CFuzzyDate(const BIGDATE& low, const BIGDATE& high, NoInterpretation) : low_(low), high_(high) {}
  void ReinterpretDates() const;

  BIGDATE low_;
  BIGDATE high_;
  mutable std::unique_ptr<CFuzzyDate> interpreted_;
};

// The word shown for the present.
constexpr const char* PRESENT_TEXT = "TODAY";
