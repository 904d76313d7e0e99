/*
 * Keeps a date that may be partial or a range as a low and a high stored date, plus a kept
 * interpretation: a second object holding the earliest and latest dates the stored pair can mean.
 * The constructors and setters here that change the stored dates remake it, while Reset drops it
 * until GetInterpreted needs it. Comparison and validation work on interpreted dates; reading and
 * writing move only the stored pair, and Format uses the interpretation only for the present.
 */
#include "kvnlib/foundation/CFuzzyDate.h"

#include <cstring>
#include <string_view>

#include "kvnlib/foundation/CFuzzyDateInterpretation.h"
#include "kvnlib/foundation/Calendar.h"
#include "kvnlib/foundation/DateBytes.h"
#include "kvnlib/foundation/DateMath.h"
#include "platform/win/Utf8.h"

// The present is marked by one exact stored pair that no calendar date matches. Its interpretation
// is left out here, since it depends on the day on which it is asked for.
constinit const CFuzzyDate CFuzzyDate::PresentValue(BIGDATE(kvn::datemath::kInt64Max, 255, 255), BIGDATE(),
                                                    CFuzzyDate::NoInterpretation{});

namespace {

constexpr std::size_t kWorkSize = 1024;

// Appends text to a terminated buffer of the given size, cut at a character
// boundary.
void AppendCut(char* buffer, std::size_t size, std::string_view text) {
  // The buffer must already hold a terminated string, because its length decides where the text
  // goes. One byte is kept for the terminator: with size 8 and 5 bytes used, at most 2 more fit.
  const std::size_t len = std::strlen(buffer);
  if (len + 1 >= size) return;
  const std::size_t n = kvn::utf8::CutPoint(text, size - 1 - len);
  std::memcpy(buffer + len, text.data(), n);
  buffer[len + n] = '\0';
}

}  // namespace

// The interpretation is copied deeply, so each object owns its own and remaking one leaves the
// other alone.
CFuzzyDate::CFuzzyDate(const CFuzzyDate& other)
    : low_(other.low_),
      high_(other.high_),
      interpreted_(other.interpreted_ ? std::make_unique<CFuzzyDate>(*other.interpreted_) : nullptr) {}

CFuzzyDate::CFuzzyDate(std::int32_t packedLow, std::int32_t packedHigh)
    : low_(BIGDATE::FromPackedInt(packedLow)), high_(BIGDATE::FromPackedInt(packedHigh)) {
  ReinterpretDates();
}

CFuzzyDate::CFuzzyDate(const BIGDATE* low, const BIGDATE* high) {
  if (low != nullptr) low_ = *low;
  if (high != nullptr) high_ = *high;
  ReinterpretDates();
}

CFuzzyDate::CFuzzyDate(std::uint8_t lowDay, std::uint8_t lowMonth, std::int64_t lowYear, std::uint8_t highDay,
                       std::uint8_t highMonth, std::int64_t highYear)
    : low_(lowYear, lowMonth, lowDay), high_(highYear, highMonth, highDay) {
  ReinterpretDates();
}

CFuzzyDate& CFuzzyDate::operator=(const CFuzzyDate& other) {
  if (this == &other) return *this;
  low_ = other.low_;
  high_ = other.high_;
  if (other.interpreted_)
    interpreted_ = std::make_unique<CFuzzyDate>(*other.interpreted_);
  else
    interpreted_.reset();
  return *this;
}

// Drops any high date, so the value becomes a single date. The result is the packed number, not
// this object.
std::int32_t CFuzzyDate::operator=(std::int32_t packedLow) {
  low_ = BIGDATE::FromPackedInt(packedLow);
  high_.Clear();
  Reinterpret();
  return packedLow;
}

// A null pointer leaves that stored date as it was, so one end can be changed alone.
void CFuzzyDate::SetDates(const BIGDATE* low, const BIGDATE* high) {
  if (low != nullptr) low_ = *low;
  if (high != nullptr) high_ = *high;
  Reinterpret();
}

void CFuzzyDate::Set(std::uint8_t lowDay, std::uint8_t lowMonth, std::int64_t lowYear, std::uint8_t highDay,
                     std::uint8_t highMonth, std::int64_t highYear) {
  low_ = BIGDATE(lowYear, lowMonth, lowDay);
  high_ = BIGDATE(highYear, highMonth, highDay);
  Reinterpret();
}

void CFuzzyDate::ClearDates() {
  low_.Clear();
  high_.Clear();
  Reinterpret();
}

// Unlike ClearDates, this also frees the interpretation, so a reference obtained earlier from
// GetInterpreted no longer holds.
void CFuzzyDate::Reset() {
  low_.Clear();
  high_.Clear();
  interpreted_.reset();
}

namespace {

// Year, month and day all given (and so no greatest value either): the
// date is its own earliest and latest date.
bool IsWholeFuzzyDate(const BIGDATE& d) { return d.year != 0 && d.month >= 1 && d.month <= 12 && d.day != 0; }

}  // namespace

void CFuzzyDate::Reinterpret() { ReinterpretDates(); }

void CFuzzyDate::ReinterpretDates() const {
  // The object is made once and then overwritten in place. The default constructor must not
  // interpret its own dates, or this would recurse without end.
  if (!interpreted_) interpreted_.reset(new CFuzzyDate());
  // Whole dates (never the present) are their own earliest and latest.
  if (IsWholeFuzzyDate(low_) && (high_.IsEmpty() || IsWholeFuzzyDate(high_))) {
    interpreted_->low_ = low_;
    interpreted_->high_ = high_.IsEmpty() ? low_ : high_;
    return;
  }
  // Today is read when the interpretation is made, and a kept one holds that day until it is
  // remade.
  if (IsPresent()) {
    const BIGDATE today = BIGDATE::Today();
    interpreted_->low_ = today;
    interpreted_->high_ = today;
    return;
  }
  // Without a high date both ends come from the low one: a lone 1900 gives its earliest and its
  // latest date. With a high of 1905, the upper end is the latest date of 1905.
  interpreted_->low_ = low_.GetEarliest();
  interpreted_->high_ = high_.IsEmpty() ? low_.GetLatest() : high_.GetLatest();
}

const CFuzzyDate& CFuzzyDate::GetInterpreted() const {
  if (!interpreted_) const_cast<CFuzzyDate*>(this)->Reinterpret();
  return *interpreted_;
}

bool CFuzzyDate::IsPresent() const { return low_ == PresentValue.low_ && high_ == PresentValue.high_; }

bool CFuzzyDate::IsValid() const {
  // Whole dates are their own interpretation, which need not be made.
  if (IsWholeFuzzyDate(low_) && (high_.IsEmpty() || IsWholeFuzzyDate(high_)) && !IsPresent()) {
    // Whole only means that the fields are filled in: 30 February gets this far and is left to
    // IsValidDate to judge.
    const BIGDATE& high = high_.IsEmpty() ? low_ : high_;
    return IsValidDate(low_.day, low_.month, low_.year) && IsValidDate(high.day, high.month, high.year);
  }
  return IsValidByInterpretation();
}

bool CFuzzyDate::IsValidByInterpretation() const {
  const kvn::fuzzy::InterpretedDates i = kvn::fuzzy::InterpretationOf(*this);
  return IsValidDate(i.low.day, i.low.month, i.low.year) && IsValidDate(i.high.day, i.high.month, i.high.year);
}

CFuzzyDate CFuzzyDate::Today() {
  const BIGDATE today = BIGDATE::Today();
  return CFuzzyDate(&today, &today);
}

// Compares meaning, not storage: a whole date with no high equals the same date stored as both low
// and high.
bool CFuzzyDate::operator==(const CFuzzyDate& other) const {
  const kvn::fuzzy::InterpretedDates a = kvn::fuzzy::InterpretationOf(*this);
  const kvn::fuzzy::InterpretedDates b = kvn::fuzzy::InterpretationOf(other);
  return a.low == b.low && a.high == b.high;
}

// Ranges that overlap can be both greater and less: 1900 to 1910 against 1903 to 1905 satisfies
// both operators. Do not use them as a sort order.
bool CFuzzyDate::operator>(const CFuzzyDate& other) const {
  const kvn::fuzzy::InterpretedDates a = kvn::fuzzy::InterpretationOf(*this);
  const kvn::fuzzy::InterpretedDates b = kvn::fuzzy::InterpretationOf(other);
  return a.low > b.low || a.high > b.low;
}

bool CFuzzyDate::operator<(const CFuzzyDate& other) const {
  const kvn::fuzzy::InterpretedDates a = kvn::fuzzy::InterpretationOf(*this);
  const kvn::fuzzy::InterpretedDates b = kvn::fuzzy::InterpretationOf(other);
  return a.high < b.high || a.low < b.high;
}

DATE_ERRORS CFuzzyDate::Validate(const CFuzzyDate& start, const CFuzzyDate& end, bool required, bool checkOrder) {
  if (required && !start.HasDate()) return DATE_START_MISSING;
  if (required && !end.HasDate()) return DATE_END_MISSING;
  if (start.HasDate() && !start.IsValid()) return DATE_START_INVALID;
  if (end.HasDate() && !end.IsValid()) return DATE_END_INVALID;
  // Fails only when even the latest end falls before the earliest start. A start of 1 to 9 May
  // with an end of 3 May of that year passes.
  if (checkOrder && start.HasDate() && end.HasDate() &&
      kvn::fuzzy::InterpretationOf(end).high < kvn::fuzzy::InterpretationOf(start).low)
    return DATE_END_BEFORE_START;
  return DATE_OK;
}

bool CFuzzyDate::Format(const char* tmpl, char* buffer, std::size_t size, bool presentAsWord) const {
  if (buffer == nullptr || size == 0) return true;
  const bool present = IsPresent();
  // For the present, the stored low date is only a marker, so today's date is formatted instead.
  const CFuzzyDate& value = present ? GetInterpreted() : *this;
  char work[kWorkSize];
  if (!value.low_.Format(tmpl, work, sizeof work)) return false;
  if (present && presentAsWord) {
    std::strcpy(work, PRESENT_TEXT);
  } else if (high_ != low_ && high_.year != 0 && sizeof work - std::strlen(work) >= 5) {
    char high[kWorkSize];
    if (!high_.Format(tmpl, high, sizeof high)) return false;
    AppendCut(work, sizeof work, " - ");
    AppendCut(work, sizeof work, high);
  }
  // The caller's buffer is touched only after all formatting has succeeded, and must be zeroed
  // first because AppendCut looks for a terminator.
  std::memset(buffer, 0, size);
  AppendCut(buffer, size, work);
  return true;
}

std::string CFuzzyDate::FormatString(const char* tmpl, bool presentAsWord) const {
  char buffer[kWorkSize];
  if (!Format(tmpl, buffer, sizeof buffer, presentAsWord)) return {};
  return buffer;
}

int CFuzzyDate::Write(std::FILE* stream) const {
  if (!low_.Write(stream) || !high_.Write(stream)) return kvn::datebytes::FailureStatus(stream);
  return 0;
}

int CFuzzyDate::Read(std::FILE* stream) {
  // Both dates are read into locals, so a failure on the second cannot leave a new low beside an
  // old high.
  BIGDATE low, high;
  if (!low.Read(stream) || !high.Read(stream)) {
    Reinterpret();
    return kvn::datebytes::FailureStatus(stream);
  }
  low_ = low;
  high_ = high;
  Reinterpret();
  return 0;
}
