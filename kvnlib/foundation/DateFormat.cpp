/*
 * Writes dates and times as text by walking a template of percent codes. FormatBigDateTime is the
 * core: it copies plain text, replaces codes with fields and takes back a bracketed separator when
 * the field after it is absent. The Format methods run it into a work buffer, and CopyOut cuts the
 * result to the caller's buffer; FormatParts first builds a template from separate codes. The bool
 * results are always true, so a shortened text is not reported.
 */
#include "kvnlib/foundation/DateFormat.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "kvnlib/foundation/BIGDATE.h"
#include "kvnlib/foundation/BIGTIME.h"
#include "kvnlib/foundation/Calendar.h"
#include "kvnlib/foundation/CalendarNames.h"
#include "kvnlib/foundation/DateMath.h"
#include "kvnlib/foundation/DateSettings.h"
#include "platform/win/Utf8.h"

namespace {

constexpr std::size_t kWorkSize = 1024;

// Length of the character starting at p, never past the end of the text.
std::size_t CharAt(const char* p) {
  const std::size_t n = kvn::utf8::CharLength(static_cast<unsigned char>(*p));
  std::size_t k = 1;
  while (k < n && p[k] != '\0') ++k;
  return k;
}

// Decimal digits of v, zero-padded to width.
std::string_view Number(char (&out)[32], std::uint64_t v, int width) {
  // The result points into out, so it lasts only as long as that buffer. 24 bytes hold the 20
  // digits of the largest value; padding never shortens, so 12345 at width 4 stays whole.
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
  (void)ec;
  const auto n = static_cast<std::size_t>(end - digits);
  std::size_t pad = width > 0 && static_cast<std::size_t>(width) > n ? static_cast<std::size_t>(width) - n : 0;
  std::memset(out, '0', pad);
  std::memcpy(out + pad, digits, n);
  return std::string_view(out, pad + n);
}

// Output buffer of FormatBigDateTime: the text may take size - 1 bytes.
class Output {
 public:
  // The size must be at least 1, or size - 1 wraps round. FormatBigDateTime returns early for 0
  // and clears the buffer first, so the spare byte ends the text.
  Output(char* buffer, std::size_t size) : buffer_(buffer), capacity_(size - 1) {}
  std::size_t Length() const { return length_; }
  bool Full() const { return length_ >= capacity_; }
  // A piece that does not fit is dropped whole.
  void Append(std::string_view piece) {
    if (piece.size() > capacity_ - length_) return;
    std::memcpy(buffer_ + length_, piece.data(), piece.size());
    length_ += piece.size();
  }
  void CutBack(std::size_t to) {
    if (to >= length_) return;
    // Clearing the removed bytes keeps the text terminated at its new length.
    std::memset(buffer_ + to, 0, length_ - to);
    length_ = to;
  }

 private:
  char* buffer_;
  std::size_t capacity_;
  std::size_t length_ = 0;
};

std::string_view FirstCharacter(std::string_view text) {
  if (text.empty()) return text;
  const std::size_t n = kvn::utf8::CharLength(static_cast<unsigned char>(text[0]));
  return text.substr(0, n < text.size() ? n : text.size());
}

bool CopyOut(const char* work, char* buffer, std::size_t size) {
  if (buffer == nullptr || size == 0) return true;
  std::memset(buffer, 0, size);
  const std::string_view w(work);
  // The buffer is already zero and the copy takes at most size - 1 bytes, so a terminator remains.
  std::memcpy(buffer, w.data(), kvn::utf8::CutPoint(w, size - 1));
  return true;
}

std::string PartsTemplate(const char (*codes)[10], int count, const char* separator) {
  std::string tmpl;
  const char* sep = separator != nullptr ? separator : "";
  for (int i = 0; i < count; ++i) {
    // The separator comes before the first code too. With "( )" as separator the leading one is
    // dropped by FormatBigDateTime, as nothing precedes it.
    tmpl += sep;
    tmpl.append(codes[i], strnlen(codes[i], 10));
  }
  return tmpl;
}

}  // namespace

const char* GetEraWordBefore() { return GetDllUseBCE() != 0 ? "BCE" : "BC"; }

const char* GetEraWordCommon() { return GetDllUseBCE() != 0 ? "CE" : "AD"; }

bool FormatBigDateTime(const char* tmpl, char* buffer, std::size_t size, std::int64_t year, int month, int day,
                       int hour, int minute, int second) {
  if (buffer == nullptr || size == 0) return true;
  std::memset(buffer, 0, size);
  if (tmpl == nullptr) return true;
  const DateLocaleData& locale = kvn::DateLocale();
  // Stored time fields are value + 1 with 0 for absent, so stored hour 1 is midnight, and from
  // here on -1 stands for absent.
  const int h = hour != 0 ? hour - 1 : -1;
  const int mi = minute != 0 ? minute - 1 : -1;
  const int s = second != 0 ? second - 1 : -1;

  Output out(buffer, size);
  long pending = -1;  // start of a pending conditional separator
  const char* p = tmpl;
  while (*p != '\0' && !out.Full()) {
    // An opening bracket is not written; it marks where the separator starts. The text after it is
    // written at once and cut back later if its field is absent. A template prints the bracket
    // itself with %(.
    if (*p == '(') {
      pending = static_cast<long>(out.Length());
      ++p;
      continue;
    }
    if (*p == ')' && pending >= 0) {
      ++p;
      continue;
    }
    if (*p != '%') {
      const std::size_t n = CharAt(p);
      out.Append(std::string_view(p, n));
      p += n;
      continue;
    }

    ++p;
    bool noPadding = false, firstOnly = false;
    while (*p == '#' || *p == '^') {
      (*p == '#' ? noPadding : firstOnly) = true;
      ++p;
    }
    if (*p == '\0') break;
    const char code = *p;
    const std::size_t codeLength = CharAt(p);
    p += codeLength;

    char digits[32];
    std::string_view text;
    bool present = true;
    auto number = [&](std::uint64_t v, int width) { text = Number(digits, v, noPadding ? 0 : width); };
    switch (code) {
      case 'd': present = day != 0; if (present) number(day, 2); break;
      case 'm': present = month != 0; if (present) number(month, 2); break;
      case 'b':
      case 'B':
        present = month >= 1 && month <= 12;
        if (present) {
          const MonthNameEntry& m = locale.names.months[month - 1];
          text = code == 'b' ? m.abbreviated : m.full;
        }
        break;
      case 'a':
      case 'A':
        present = day != 0;
        if (present) {
          const WeekdayNameEntry& w = locale.names.weekdays[GetDayOfWeek(day, month, year)];
          text = code == 'a' ? w.abbreviated : w.full;
        }
        break;
      case 'w': present = day != 0; if (present) number(GetDayOfWeek(day, month, year), 0); break;
      case 'U':
      case 'u': present = day != 0; if (present) number(GetWeekOfYear(day, month, year), code == 'U' ? 2 : 0); break;
      case 'j': present = day != 0 && month != 0; if (present) number(GetDayOfYear(day, month, year), 3); break;
      case 'Q':
      case 'q': present = month != 0; if (present) number(GetQuarterOfMonth(month), code == 'Q' ? 2 : 0); break;
      // The year is written without its sign, which e and E express: -44 gives 0044.
      case 'Y': present = year != 0; if (present) number(kvn::datemath::UnsignedAbs(year), 4); break;
      case 'y': present = year != 0; if (present) number(kvn::datemath::UnsignedAbs(year) % 100, 2); break;
      case 'e': present = year < 0; if (present) text = GetEraWordBefore(); break;
      case 'E':
        present = year != 0;
        if (present) text = year < 0 ? GetEraWordBefore() : GetEraWordCommon();
        break;
      case 'H': present = h >= 0; if (present) number(h, 2); break;
      // Midnight, h 0, becomes 12, and 13 becomes 1.
      case 'I': present = h >= 0; if (present) number(h == 0 ? 12 : h > 12 ? h - 12 : h, 2); break;
      case 'M': present = mi >= 0; if (present) number(mi, 2); break;
      case 'S': present = s >= 0; if (present) number(s, 2); break;
      case 'p': present = h >= 0; if (present) text = h < 12 ? locale.am : locale.pm; break;
      case 'P': present = h >= 0; if (present) text = h < 12 ? locale.shortAm : locale.shortPm; break;
      case 'n': present = h >= 0; if (present) text = h < 12 ? locale.lowerAm : locale.lowerPm; break;
      case 'N': present = h >= 0; if (present) text = h < 12 ? locale.lowerShortAm : locale.lowerShortPm; break;
      case '_': case 'z': case 'W': case 'X': case 'c': case 'x':
        continue;  // nothing written; a pending separator stays pending
      default:
        // An unlisted code stands for its own character, so %% writes a percent sign.
        text = std::string_view(p - codeLength, codeLength);
        break;
    }
    // An empty locale text counts as absent. For year 2015, "%Y( )%e" writes the space and removes
    // it again, leaving 2015.
    if (!present || text.empty()) {
      if (pending >= 0) out.CutBack(static_cast<std::size_t>(pending));
      pending = -1;
      continue;
    }
    if (firstOnly) text = FirstCharacter(text);
    // When the day is absent, "%d( )%b" starts its separator at 0, so the month replaces the
    // space.
    if (pending == 0) out.CutBack(0);  // nothing before the separator
    pending = -1;
    out.Append(text);
  }
  return true;
}

bool GetDefaultDateTemplate(char* buffer, std::size_t size) {
  if (buffer == nullptr || size == 0) return true;
  // Order 1 and an unknown order both put the day first. The era comes last and shows only for
  // years before the common era.
  const int order = GetDateOrder();
  const char* tmpl = order == 2 ? "%b( )%d( )%Y( )%e" : order == 3 ? "%Y( )%b( )%d( )%e" : "%d( )%b( )%Y( )%e";
  const std::size_t n = std::min(std::strlen(tmpl), size - 1);
  std::memcpy(buffer, tmpl, n);
  buffer[n] = '\0';
  return true;
}

bool GetDefaultTimeTemplate(int form, char* buffer, std::size_t size) {
  if (buffer == nullptr || size == 0) return true;
  // Absent seconds vanish with their colon: five past seven in the morning gives 7:05 and the AM
  // text.
  const char* tmpl = form == 2 ? "%H(:)%M(:)%S" : "%#I(:)%M(:)%S( )%p";
  const std::size_t n = std::min(std::strlen(tmpl), size - 1);
  std::memcpy(buffer, tmpl, n);
  buffer[n] = '\0';
  return true;
}

bool BIGDATE::Format(const char* tmpl, char* buffer, std::size_t size) const {
  char work[kWorkSize];
  // The time fields are passed as absent. Formatting into the large buffer first lets a small one
  // receive the start of the text; written directly, a piece that did not fit would be dropped
  // whole.
  FormatBigDateTime(tmpl, work, sizeof work, year, month, day, 0, 0, 0);
  return CopyOut(work, buffer, size);
}

bool BIGDATE::FormatParts(const char partCodes[4][10], const char* separator, char* buffer, std::size_t size) const {
  // A plain separator such as "/" would otherwise be written four times for an empty date.
  if (IsEmpty()) return CopyOut("", buffer, size);
  return Format(PartsTemplate(partCodes, 4, separator).c_str(), buffer, size);
}

bool BIGTIME::Format(const char* tmpl, char* buffer, std::size_t size) const {
  char work[kWorkSize];
  // With the date fields absent, a date code writes nothing and takes its pending separator with
  // it.
  FormatBigDateTime(tmpl, work, sizeof work, 0, 0, 0, GetHour(), GetMinute(), GetSecond());
  return CopyOut(work, buffer, size);
}

bool BIGTIME::FormatParts(const char partCodes[8][10], const char* separator, char* buffer, std::size_t size) const {
  if (IsEmpty()) return CopyOut("", buffer, size);
  return Format(PartsTemplate(partCodes, 8, separator).c_str(), buffer, size);
}
