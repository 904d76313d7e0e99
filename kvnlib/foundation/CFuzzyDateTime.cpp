/*
 * Adds a low and a high time to the inherited dates and works out the span of moments the pair
 * covers. The setters change the entered fields and then either rebuild the cached interpretation
 * at once or drop it, so that it never describes older fields. Comparison and validation work on
 * interpreted ends, which are computed directly except for the present, whose day only the cache
 * knows. Formatting starts from the entered fields instead. Dates must be interpreted before
 * times, because a lone time is treated differently when the span is a single day.
 */
#include "kvnlib/foundation/CFuzzyDateTime.h"

#include <cstring>
#include <string_view>

#include "kvnlib/foundation/CFuzzyDateInterpretation.h"
#include "kvnlib/foundation/DateBytes.h"
#include "kvnlib/foundation/DateParse.h"
#include "kvnlib/foundation/DateTemplates.h"
#include "platform/win/Utf8.h"

namespace {

constexpr std::size_t kWorkSize = 1024;
constexpr std::size_t kStringSize = 256;

// Appends text to a terminated buffer of the given size, cut at a character
// boundary.
void AppendCut(char* buffer, std::size_t size, std::string_view text) {
  const std::size_t len = std::strlen(buffer);
  // A full buffer is left as it is. This test also keeps the subtraction below from wrapping: with
  // size 8 and "TODAY" already in place, 8 - 1 - 5 leaves 2 bytes for text.
  if (len + 1 >= size) return;
  const std::size_t n = kvn::utf8::CutPoint(text, size - 1 - len);
  std::memcpy(buffer + len, text.data(), n);
  buffer[len + n] = '\0';
}

void SetTimeFields(BIGTIME& t, int hour, int minute, int second) {
  t.SetHour(hour);
  t.SetMinute(minute);
  t.SetSecond(second);
}

void FormatValue(const char* tmpl, char* buffer, std::size_t size, const BIGDATE& d, const BIGTIME& t) {
  FormatBigDateTime(tmpl, buffer, size, d.year, d.month, d.day, t.GetHour(), t.GetMinute(), t.GetSecond());
}

// Reads a time stored in 9 bytes, keeping every bit that was read.
void AssignStored(BIGTIME& target, const BIGTIME& read) {
  target.bits = read.bits;
  target.dayCarry = read.dayCarry;
}

}  // namespace

// The cached interpretation is cloned, not shared, as each value owns its own. The cloning
// recurses through this constructor and stops at a copy that holds no interpretation itself.
CFuzzyDateTime::CFuzzyDateTime(const CFuzzyDateTime& other)
    : CFuzzyDate(other),
      lowTime_(other.lowTime_),
      highTime_(other.highTime_),
      interpretedDT_(other.interpretedDT_ ? std::make_unique<CFuzzyDateTime>(*other.interpretedDT_) : nullptr) {}

CFuzzyDateTime::CFuzzyDateTime(const CFuzzyDate& dates) : CFuzzyDate(dates) { Reinterpret(); }

CFuzzyDateTime::CFuzzyDateTime(const tagBIGDATETIME* low, const tagBIGDATETIME* high) { Set(low, high); }

CFuzzyDateTime::CFuzzyDateTime(const BIGDATE* lowDate, const BIGTIME* lowTime, const BIGDATE* highDate,
                               const BIGTIME* highTime) {
  // The fields start out empty, so here a null date pointer gives an empty date, while the same
  // call on a filled value would keep the old one.
  Set(lowDate, lowTime, highDate, highTime);
}

CFuzzyDateTime::CFuzzyDateTime(const char* text, const char* endText) { Parse(text, endText); }

CFuzzyDateTime& CFuzzyDateTime::operator=(const CFuzzyDateTime& other) {
  if (this == &other) return *this;
  CFuzzyDate::operator=(other);
  lowTime_ = other.lowTime_;
  highTime_ = other.highTime_;
  // The cache follows the source in both cases. Keeping the old one when the source has none would
  // let GetInterpreted answer for the previous value.
  if (other.interpretedDT_)
    interpretedDT_ = std::make_unique<CFuzzyDateTime>(*other.interpretedDT_);
  else
    interpretedDT_.reset();
  return *this;
}

void CFuzzyDateTime::SetDates(const BIGDATE* low, const BIGDATE* high) {
  if (low != nullptr) low_ = *low;
  if (high != nullptr) high_ = *high;
  // New dates can change the interpreted times as well, since a lone time counts as the end time
  // only when both interpreted dates are equal.
  Reinterpret();
}

void CFuzzyDateTime::SetTimes(const BIGTIME* low, const BIGTIME* high) {
  // Clearing first means a null pointer empties that time, unlike SetDates, where null keeps the
  // date. The pointers must not refer to this value's own times, which are already cleared when
  // they are read.
  lowTime_.Clear();
  highTime_.Clear();
  if (low != nullptr) lowTime_ = *low;
  if (high != nullptr) highTime_ = *high;
  Reinterpret();
}

void CFuzzyDateTime::Set(const BIGDATE* lowDate, const BIGTIME* lowTime, const BIGDATE* highDate,
                         const BIGTIME* highTime) {
  // The dates are stored without interpreting them; SetTimes ends with the one rebuild that covers
  // all four fields.
  if (lowDate != nullptr) low_ = *lowDate;
  if (highDate != nullptr) high_ = *highDate;
  SetTimes(lowTime, highTime);
}

void CFuzzyDateTime::Set(const tagBIGDATETIME* low, const tagBIGDATETIME* high) {
  // A null end keeps its date but loses its time, following the rules of the two setters beneath.
  Set(low != nullptr ? &low->date : nullptr, low != nullptr ? &low->time : nullptr,
      high != nullptr ? &high->date : nullptr, high != nullptr ? &high->time : nullptr);
}

void CFuzzyDateTime::SetUninterpreted(const BIGDATE& lowDate, const BIGTIME& lowTime, const BIGDATE& highDate,
                                      const BIGTIME& highTime) {
  low_ = lowDate;
  high_ = highDate;
  lowTime_ = lowTime;
  highTime_ = highTime;
  DropInterpretation();
}

void CFuzzyDateTime::ClearTimes() {
  lowTime_.Clear();
  highTime_.Clear();
  Reinterpret();
}

void CFuzzyDateTime::Clear() {
  low_.Clear();
  high_.Clear();
  lowTime_.Clear();
  highTime_.Clear();
  // Clear rebuilds the interpretation immediately, whereas Reset leaves it absent until somebody
  // asks for it.
  Reinterpret();
}

void CFuzzyDateTime::Reset() {
  CFuzzyDate::Reset();
  lowTime_.Clear();
  highTime_.Clear();
  interpretedDT_.reset();
}

void CFuzzyDateTime::Reinterpret() {
  // The order matters: the times step dereferences interpreted_ and takes its dates from there.
  ReinterpretDates();
  ReinterpretTimes();
}

void CFuzzyDateTime::ReinterpretTimes() const {
  // The copy is created once and refilled on later calls. Its fields are written directly, because
  // a setter would interpret the copy in turn and so on without end.
  if (!interpretedDT_) interpretedDT_.reset(new CFuzzyDateTime());
  CFuzzyDateTime& i = *interpretedDT_;
  i.low_ = interpreted_->GetLow();
  i.high_ = interpreted_->GetHigh();
  i.lowTime_ = lowTime_.GetEarliest();
  // A single time on a single day covers that minute (or second) to its end.
  const BIGTIME& high = !highTime_.IsEmpty() ? highTime_ : (i.low_ == i.high_ ? lowTime_ : highTime_);
  // For 10:30 on 5 March 1865 both interpreted dates are equal, so the span ends with the end of
  // 10:30. For 10:30 with the year 1865 alone they differ, and the empty high time gives the end
  // of the day, 23:59:59.999.
  i.highTime_ = high.GetLatest();
}

const CFuzzyDateTime& CFuzzyDateTime::GetInterpreted() const {
  // Either cache may be missing alone, because dropping through the base class releases just the
  // date part. The cast is needed since Reinterpret is not const, although it changes only mutable
  // members. A present value keeps the day it was interpreted on until it is interpreted again.
  if (!interpretedDT_ || !interpreted_) const_cast<CFuzzyDateTime*>(this)->Reinterpret();
  return *interpretedDT_;
}

tagBIGDATETIME CFuzzyDateTime::GetInterpretedLow() const {
  // The low end alone, as the interpretation has it: working out the high
  // end too costs as much again, and events ask for the low end most.
  if (IsPresent()) return kvn::fuzzy::InterpretationOf(*this).low;
  return tagBIGDATETIME(low_.GetEarliest(), lowTime_.GetEarliest());
}

tagBIGDATETIME CFuzzyDateTime::GetInterpretedHigh() const { return kvn::fuzzy::InterpretationOf(*this).high; }

bool CFuzzyDateTime::operator==(const CFuzzyDateTime& other) const {
  const kvn::fuzzy::InterpretedInstants a = kvn::fuzzy::InterpretationOf(*this);
  const kvn::fuzzy::InterpretedInstants b = kvn::fuzzy::InterpretationOf(other);
  // Values entered differently are equal when they cover the same span: the year 1865 equals the
  // range 1 January 1865 to 31 December 1865.
  return CFuzzyDate::operator==(other) && a.low.time == b.low.time && a.high.time == b.high.time;
}

bool CFuzzyDateTime::operator>(const CFuzzyDateTime& other) const {
  // Times decide only when the interpreted dates agree at both ends.
  if (!CFuzzyDate::operator==(other)) return CFuzzyDate::operator>(other);
  const kvn::fuzzy::InterpretedInstants a = kvn::fuzzy::InterpretationOf(*this);
  const kvn::fuzzy::InterpretedInstants b = kvn::fuzzy::InterpretationOf(other);
  // Overlapping times satisfy both operators. On one day, 10:00 to 12:00 is greater than 11:00 to
  // 13:00 because 12:00 lies after 11:00, and also less because 10:00 lies before 13:00. Neither
  // operator can therefore serve as a sort order.
  return a.low.time > b.low.time || a.high.time > b.low.time;
}

bool CFuzzyDateTime::operator<(const CFuzzyDateTime& other) const {
  if (!CFuzzyDate::operator==(other)) return CFuzzyDate::operator<(other);
  const kvn::fuzzy::InterpretedInstants a = kvn::fuzzy::InterpretationOf(*this);
  const kvn::fuzzy::InterpretedInstants b = kvn::fuzzy::InterpretationOf(other);
  return a.high.time < b.high.time || a.low.time < b.high.time;
}

DATE_ERRORS CFuzzyDateTime::Validate(const CFuzzyDateTime& end, bool required, bool checkOrder) const {
  // Date errors take precedence; the times are looked at only when the dates pass.
  const DATE_ERRORS dates = CFuzzyDate::Validate(*this, end, required, checkOrder);
  if (dates != DATE_OK) return dates;
  if (required && !HasTime()) return DATE_START_TIME_MISSING;
  if (required && !end.HasTime()) return DATE_END_TIME_MISSING;
  // Without a time on either side no time check can fail: each side's
  // interpreted times then span its whole day, from midnight to the last
  // second, so no start time lies after an end time.
  if (!HasTime() && !end.HasTime()) return DATE_OK;

  // A side without a date borrows the other side's dates for the time checks.
  CFuzzyDateTime a, b;
  if (!end.HasDate()) {
    a = GetInterpreted();
    CFuzzyDateTime e = end;
    // Setting the borrowed dates interprets the end anew. If the start is 5 March 1865 10:00 and
    // the end just 09:00, the end becomes 09:00 on that same day, and the order check below can
    // report it as too early.
    e.SetDates(&a.low_, &a.high_);
    b = e.GetInterpreted();
  } else if (!HasDate()) {
    b = end.GetInterpreted();
    CFuzzyDateTime s = *this;
    s.SetDates(&b.low_, &b.high_);
    a = s.GetInterpreted();
  } else {
    // Both sides have dates: their interpretations need no cached copies.
    const kvn::fuzzy::InterpretedInstants start = kvn::fuzzy::InterpretationOf(*this);
    const kvn::fuzzy::InterpretedInstants finish = kvn::fuzzy::InterpretationOf(end);
    a.low_ = start.low.date;
    a.lowTime_ = start.low.time;
    a.high_ = start.high.date;
    a.highTime_ = start.high.time;
    b.low_ = finish.low.date;
    b.lowTime_ = finish.low.time;
    b.high_ = finish.high.date;
    b.highTime_ = finish.high.time;
  }
  // A side is tested only if it has a time of its own, so an error never names a side where none
  // was entered.
  if (HasTime() && (!a.lowTime_.IsValid() || !a.highTime_.IsValid())) return DATE_START_TIME_INVALID;
  if (end.HasTime() && (!b.lowTime_.IsValid() || !b.highTime_.IsValid())) return DATE_END_TIME_INVALID;
  // Times need comparing only when the span starts and ends on the same day. The start's earliest
  // moment is set against the end's latest, so 10:30 to 10:30 passes. A wholly empty side has
  // nothing to be ordered.
  if (checkOrder && !IsWhollyEmpty() && !end.IsWhollyEmpty() && a.low_ == b.high_ && a.lowTime_ > b.highTime_)
    return DATE_END_TIME_BEFORE_START_TIME;
  return DATE_OK;
}

DATE_ERRORS ValidateDateTimeTexts(const char* startText, const char* endText, bool required, bool checkOrder) {
  CFuzzyDateTime start, end;
  // A null or empty text is not parsed; its value stays empty and Validate decides whether that
  // counts as missing. A text that was given but yields nothing is invalid.
  if (startText != nullptr && *startText != '\0' && (!start.Parse(startText, nullptr) || start.IsWhollyEmpty()))
    return DATE_START_INVALID;
  if (endText != nullptr && *endText != '\0' && (!end.Parse(endText, nullptr) || end.IsWhollyEmpty()))
    return DATE_END_INVALID;
  return start.Validate(end, required, checkOrder);
}

bool CFuzzyDateTime::Parse(const char* text, const char* endText) {
  if (IsPresentWord(text)) {
    std::string rest = RemovePresentWords(text);
    // Separators left in front of the time are skipped: a remainder of ", 10:30" has its first
    // other character at index 2 and becomes "10:30".
    const std::size_t begin = rest.find_first_not_of(" ,");
    rest = begin == std::string::npos ? std::string() : rest.substr(begin);
    BIGTIME time;
    if (!time.Parse(rest.c_str())) return false;
    // Nothing has been changed up to here, so a time that does not parse leaves the old value
    // whole.
    low_ = PresentValue.GetLow();
    high_ = PresentValue.GetHigh();
    lowTime_.Clear();
    highTime_.Clear();
    SetTimeFields(lowTime_, time.GetHour(), time.GetMinute(), time.GetSecond());
    // The present is interpreted at once, which ties its cached dates to the day of parsing.
    Reinterpret();
    return true;
  }
  std::int64_t year = 0, endYear = 0;
  int month = 0, day = 0, hour = 0, minute = 0, second = 0;
  int endMonth = 0, endDay = 0, endHour = 0, endMinute = 0, endSecond = 0;
  if (ParseDateTime(text, &year, &month, &day, &hour, &minute, &second) == 0) return false;
  // Both texts are parsed into locals before any field is assigned, so a bad end text cannot leave
  // a half-changed value.
  if (endText != nullptr &&
      ParseDateTime(endText, &endYear, &endMonth, &endDay, &endHour, &endMinute, &endSecond) == 0)
    return false;
  low_ = BIGDATE(year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day));
  SetTimeFields(lowTime_, hour, minute, second);
  if (endText != nullptr) {
    high_ = BIGDATE(endYear, static_cast<std::uint8_t>(endMonth), static_cast<std::uint8_t>(endDay));
    SetTimeFields(highTime_, endHour, endMinute, endSecond);
  } else {
    high_.Clear();
    // A single value carries its time at both ends; Format and FormatTime recognise the equal
    // times and do not print a range.
    SetTimeFields(highTime_, hour, minute, second);
  }
  // Interpreted again when first asked for: most readers of a parsed value
  // work its interpretation out without the cached copies.
  interpreted_.reset();
  interpretedDT_.reset();
  return true;
}

bool CFuzzyDateTime::Format(const char* tmpl, char* buffer, std::size_t size, bool presentAsWord) const {
  if (buffer == nullptr || size == 0) return true;
  // AppendCut measures the existing text, so the buffer must be terminated before the first
  // append.
  std::memset(buffer, 0, size);
  BIGDATE lowDate = low_, highDate = high_;
  BIGTIME highTime = highTime_;
  if (IsPresent()) {
    if (presentAsWord) {
      AppendCut(buffer, size, PRESENT_TEXT);
      if (lowTime_.GetHour() != 0) {
        std::string datePart, timePart;
        // Only the time part of the template is used, as the word already stands for the date.
        SplitDateTimeTemplate(tmpl != nullptr ? tmpl : "", datePart, timePart);
        char time[kWorkSize];
        FormatValue(timePart.c_str(), time, sizeof time, BIGDATE(), lowTime_);
        if (time[0] != '\0') {
          AppendCut(buffer, size, " ");
          AppendCut(buffer, size, time);
        }
      }
      return true;
    }
    // The day is read from the clock now, not from the cached interpretation, so the two can
    // differ once midnight has passed. Clearing the high end keeps the result a single value.
    lowDate = BIGDATE::Today();
    highDate.Clear();
    highTime.Clear();
  }
  FormatValue(tmpl, buffer, size, lowDate, lowTime_);
  // The high end, unless it only repeats the low end (a single value keeps
  // its time in both times).
  const bool highDateShown = highDate.year != 0 && highDate != lowDate;
  const bool highTimeShown = highTime.GetHour() != 0 && highTime != lowTime_;
  if (highDateShown || highTimeShown) {
    char high[kWorkSize];
    // The whole template is applied to the high end even if only its time differs from the low
    // end, with whatever date that end holds.
    FormatValue(tmpl, high, sizeof high, highDate, highTime);
    AppendCut(buffer, size, " - ");
    AppendCut(buffer, size, high);
  }
  return true;
}

std::string CFuzzyDateTime::FormatString(const char* tmpl, bool presentAsWord) const {
  // The result holds at most 255 bytes, one byte being taken by the terminator.
  char buffer[kStringSize];
  if (!Format(tmpl, buffer, sizeof buffer, presentAsWord)) return {};
  return buffer;
}

bool CFuzzyDateTime::FormatTime(const char* tmpl, char* buffer, std::size_t size) const {
  if (buffer == nullptr || size == 0) return true;
  // The full text is put together here first, so the caller's buffer size matters only for the
  // single cut at the end.
  char work[kWorkSize];
  lowTime_.Format(tmpl, work, sizeof work);
  if (highTime_ != lowTime_ && highTime_.GetHour() != 0) {
    char high[kWorkSize];
    highTime_.Format(tmpl, high, sizeof high);
    AppendCut(work, sizeof work, " - ");
    AppendCut(work, sizeof work, high);
  }
  std::memset(buffer, 0, size);
  AppendCut(buffer, size, work);
  return true;
}

std::string CFuzzyDateTime::FormatTimeString(const char* tmpl) const {
  char buffer[kWorkSize];
  if (!FormatTime(tmpl, buffer, sizeof buffer)) return {};
  return buffer;
}

bool CFuzzyDateTime::FormatParts(const SZDATETIMEFORMAT& parts, const char* separator, char* buffer,
                                 std::size_t size) const {
  if (buffer == nullptr || size == 0) return true;
  std::memset(buffer, 0, size);
  char piece[kWorkSize];
  auto add = [&](bool ok) {
    // A piece is appended only when its formatter reports success; otherwise the working buffer is
    // ignored. Nothing is inserted between the four pieces.
    if (ok) AppendCut(buffer, size, piece);
  };
  add(low_.FormatParts(parts.date, separator, piece, sizeof piece));
  add(lowTime_.FormatParts(parts.time, separator, piece, sizeof piece));
  add(high_.FormatParts(parts.date, separator, piece, sizeof piece));
  add(highTime_.FormatParts(parts.time, separator, piece, sizeof piece));
  return true;
}

std::string CFuzzyDateTime::FormatPartsString(const SZDATETIMEFORMAT& parts, const char* separator) const {
  char buffer[kWorkSize];
  if (!FormatParts(parts, separator, buffer, sizeof buffer)) return {};
  return buffer;
}

std::string CFuzzyDateTime::ToDefaultString(bool presentAsWord, bool allow24Hour) const {
  const std::string tmpl = JoinDateTimeTemplates(GetSystemDateTemplate(), GetDllTimeFormat(allow24Hour));
  return FormatString(tmpl.c_str(), presentAsWord);
}

std::string CFuzzyDateTime::BuildDisplayString(const char* tmpl, bool useHighEnd, bool relative,
                                               const tagBIGDATETIME* reference, int unit, bool fillMinutes,
                                               int precision) const {
  if (IsWhollyEmpty()) return {};
  if (relative && reference != nullptr) {
    const tagBIGDATETIME point = useHighEnd ? GetInterpretedHigh() : GetInterpretedLow();
    // A point before the reference has no relative text. A relative request without a reference
    // falls through to the ordinary forms below.
    if (point < *reference) return {};
    return GetRelativeDelta(*reference, unit, useHighEnd).FormatRelative(0, false);
  }
  if (fillMinutes && lowTime_.GetHour() != 0) {
    CFuzzyDateTime copy = *this;
    BIGTIME low = lowTime_;
    // A minute field of 0 means absent, while 1 is shown as 00. An hour entered alone thus gains
    // ":00" in a template with minutes, and seconds follow the same rule. The change is made on a
    // copy, whose high time SetTimes empties.
    if (low.GetMinute() == 0) low.SetMinute(1);
    if (precision == DTU_SECONDS && low.GetSecond() == 0) low.SetSecond(1);
    copy.SetTimes(&low, nullptr);
    return copy.FormatString(tmpl, false);
  }
  return FormatString(tmpl, false);
}

CDateTimeDelta CFuzzyDateTime::GetRelativeDelta(const tagBIGDATETIME& reference, int unit, bool useHighEnd) const {
  const tagBIGDATETIME point = useHighEnd ? GetInterpretedHigh() : GetInterpretedLow();
  return point.InclusiveDifference(reference, unit);
}

int CFuzzyDateTime::Write(std::FILE* stream) const {
  // The dates come first and the two times after them, the order in which Read expects them.
  // Writing stops at the first failure.
  const int dates = CFuzzyDate::Write(stream);
  if (dates != 0) return dates;
  if (!lowTime_.Write(stream) || !highTime_.Write(stream)) return kvn::datebytes::FailureStatus(stream);
  return 0;
}

int CFuzzyDateTime::Read(std::FILE* stream) {
  BIGDATE low, high;
  BIGTIME lowTime, highTime;
  if (!low.Read(stream) || !high.Read(stream) || !lowTime.Read(stream) || !highTime.Read(stream)) {
    // The entered fields are still untouched here; only the interpretation is refreshed, which for
    // the present means today's date.
    Reinterpret();
    return kvn::datebytes::FailureStatus(stream);
  }
  low_ = low;
  high_ = high;
  AssignStored(lowTime_, lowTime);
  AssignStored(highTime_, highTime);
  Reinterpret();
  return 0;
}
