#pragma once
// A user date with times: CFuzzyDate plus a low and a high time. Its
// interpreted copy fills the low end to the earliest moment and the high
// end to the latest: the year 1865 alone means 1 January 1865 00:00:00.000
// to 31 December 1865 23:59:59.999.
//
// Stored form: the 20 bytes of CFuzzyDate, then the low and the high time,
// 9 bytes each (38 bytes).
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "kvnlib/foundation/BIGTIME.h"
#include "kvnlib/foundation/CDateTimeDelta.h"
#include "kvnlib/foundation/CFuzzyDate.h"
#include "kvnlib/foundation/DateFormat.h"
#include "kvnlib/foundation/tagBIGDATETIME.h"

class CFuzzyDateTime : public CFuzzyDate {
 public:
  CFuzzyDateTime() = default;
  CFuzzyDateTime(const CFuzzyDateTime& other);
  // The dates of a CFuzzyDate, no times.
  explicit CFuzzyDateTime(const CFuzzyDate& dates);
  // Low and high values; a null pointer leaves that end empty.
  CFuzzyDateTime(const tagBIGDATETIME* low, const tagBIGDATETIME* high);
  CFuzzyDateTime(const BIGDATE* lowDate, const BIGTIME* lowTime, const BIGDATE* highDate, const BIGTIME* highTime);
  // An empty value on which Parse (text, endText) runs; its result is not
  // reported.
  CFuzzyDateTime(const char* text, const char* endText);
  ~CFuzzyDateTime() override = default;

  CFuzzyDateTime& operator=(const CFuzzyDateTime& other);

  const BIGTIME& GetLowTime() const { return lowTime_; }
  const BIGTIME& GetHighTime() const { return highTime_; }
  tagBIGDATETIME GetLowValue() const { return tagBIGDATETIME(low_, lowTime_); }
  tagBIGDATETIME GetHighValue() const { return tagBIGDATETIME(high_, highTime_); }
  bool HasTime() const { return !lowTime_.IsEmpty() || !highTime_.IsEmpty(); }
  // Both dates and both times empty.
  bool IsWhollyEmpty() const { return !HasDate() && !HasTime(); }

  // A null pointer leaves that date unchanged.
  void SetDates(const BIGDATE* low, const BIGDATE* high);
  // Both times cleared, then each given time set.
  void SetTimes(const BIGTIME* low, const BIGTIME* high);
  void Set(const BIGDATE* lowDate, const BIGTIME* lowTime, const BIGDATE* highDate, const BIGTIME* highTime);
  void Set(const tagBIGDATETIME* low, const tagBIGDATETIME* high);
  // All four values, as Set gives them, with both interpretations dropped
  // until first use: a value read from a file by the million is mostly
  // copied or compared, which needs no cached copy.
  void SetUninterpreted(const BIGDATE& lowDate, const BIGTIME& lowTime, const BIGDATE& highDate,
                        const BIGTIME& highTime);
  // ClearDates is the date part's: it reinterprets the times too.
  void ClearTimes();
  void Clear();
  // Dates and times empty; both interpretations dropped until first use.
  void Reset();
  void DropInterpretation() const {
    CFuzzyDate::DropInterpretation();
    interpretedDT_.reset();
  }
  void Reinterpret() override;

  const CFuzzyDateTime& GetInterpreted() const;
  // The interpreted low / high end as one value.
  tagBIGDATETIME GetInterpretedLow() const;
  tagBIGDATETIME GetInterpretedHigh() const;

  // Dates as CFuzzyDate, times (hour, minute, second) on equal dates.
  bool operator==(const CFuzzyDateTime& other) const;
  bool operator!=(const CFuzzyDateTime& other) const { return !(*this == other); }
  bool operator>(const CFuzzyDateTime& other) const;
  bool operator<(const CFuzzyDateTime& other) const;
  bool operator>=(const CFuzzyDateTime& other) const { return *this == other || *this > other; }
  bool operator<=(const CFuzzyDateTime& other) const { return *this == other || *this < other; }

  // This value is the start.
  DATE_ERRORS Validate(const CFuzzyDateTime& end, bool required, bool checkOrder) const;

  // Reads a date text (and an end text, or null). "TODAY" or "PRESENT" as a
  // word gives the present with the time that follows. A text that does not
  // parse leaves the value unchanged and gives false.
  bool Parse(const char* text, const char* endText);

  bool Format(const char* tmpl, char* buffer, std::size_t size, bool presentAsWord) const;
  std::string FormatString(const char* tmpl, bool presentAsWord) const;
  bool FormatTime(const char* tmpl, char* buffer, std::size_t size) const;
  std::string FormatTimeString(const char* tmpl) const;
  bool FormatParts(const SZDATETIMEFORMAT& parts, const char* separator, char* buffer, std::size_t size) const;
  std::string FormatPartsString(const SZDATETIMEFORMAT& parts, const char* separator) const;
  // By the default date template and the library time template.
  std::string ToDefaultString(bool presentAsWord, bool allow24Hour) const;
  // The display text: "" for a wholly empty value; relative to a reference
  // ("day 12") when asked; with absent minutes (and, at seconds precision,
  // seconds) shown as 00 when fillMinutes is set.
  std::string BuildDisplayString(const char* tmpl, bool useHighEnd = false, bool relative = false,
                                 const tagBIGDATETIME* reference = nullptr, int unit = DTU_NONE,
                                 bool fillMinutes = false, int precision = DTU_NONE) const;
  // The interpreted low (or high) end minus the reference in the unit, plus
  // one: the reference's own day is day 1.
  CDateTimeDelta GetRelativeDelta(const tagBIGDATETIME& reference, int unit, bool useHighEnd) const;

  // 0 on success, else the stream's error indicator (-1 at the end of the
  // stream). A failed read leaves the value unchanged.
  int Write(std::FILE* stream) const;
  int Read(std::FILE* stream);
  static std::size_t GetStoredSize() { return CFuzzyDate::GetStoredSize() + 2 * BIGTIME::STORED_SIZE; }

 private:
  void ReinterpretTimes() const;

  BIGTIME lowTime_;
  BIGTIME highTime_;
  mutable std::unique_ptr<CFuzzyDateTime> interpretedDT_;
};

// Validates a start and an end text: 1 or 2 for a text that does not parse
// or parses to nothing, else CFuzzyDateTime::Validate of the parsed values.
DATE_ERRORS ValidateDateTimeTexts(const char* startText, const char* endText, bool required, bool checkOrder);
