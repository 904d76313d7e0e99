/*
 * Keeps one process-wide set of locale texts and rebuilds it when the locale source's generation
 * number changes. DateLocale compares that number with the one it last built for and, when they
 * differ, has Build overwrite the whole set under a mutex. GetCalendarNames goes through the same
 * check and hands out the names part. Callers get references into the shared set, so a rebuild
 * shows through references obtained earlier.
 */
#include "kvnlib/foundation/CalendarNames.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>
#include <string_view>

#include "platform/win/LocaleSource.h"
#include "platform/win/Utf8.h"

namespace {

constexpr std::uint8_t kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Running totals of the table above for a common year: 31 + 28 = 59 for February. Neither table
// holds the leap day, so a user of them has to add it.
constexpr std::int32_t kDaysThrough[12] = {31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

std::string Cut(std::string_view text, std::size_t limit) {
  return std::string(text.substr(0, kvn::utf8::CutPoint(text, limit)));
}

std::string FirstCharacter(std::string_view text) {
  if (text.empty()) return {};
  std::size_t n = kvn::utf8::CharLength(static_cast<unsigned char>(text[0]));
  return std::string(text.substr(0, n < text.size() ? n : text.size()));
}

// Works on single bytes, which suits a set of ASCII characters: no byte of a longer UTF-8
// character can match one. With the date separators, "Sept." becomes "Sept"; a text of separators
// alone becomes empty.
std::string Trim(const std::string& text, const std::string& chars) {
  std::size_t b = 0, e = text.size();
  while (b < e && chars.find(text[b]) != std::string::npos) ++b;
  while (e > b && chars.find(text[e - 1]) != std::string::npos) --e;
  return text.substr(b, e - b);
}

std::string AsciiUpper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string AsciiLower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A one-byte ASCII separator of the locale, added to a separator set.
std::string WithLocaleSeparator(const char* base, const std::string& sep) {
  std::string out(base);
  // The set is searched byte by byte, so a separator longer than one byte is left out; one already
  // in the base set is not added twice.
  if (sep.size() == 1 && static_cast<unsigned char>(sep[0]) < 0x80 && sep[0] != '\0' &&
      out.find(sep[0]) == std::string::npos)
    out += sep;
  return out;
}

// Length of the character at s[i], kept within the text.
std::size_t CharAt(const std::string& s, std::size_t i) {
  return std::min(kvn::utf8::CharLength(static_cast<unsigned char>(s[i])), s.size() - i);
}

// Cuts both texts after the first character in which they differ; equal
// texts stay whole.
void ShortForms(const std::string& a, const std::string& b, std::string& shortA, std::string& shortB) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size()) {
    std::size_t na = CharAt(a, i), nb = CharAt(b, i);
    if (a.compare(i, na, b, i, nb) != 0) {
      shortA = a.substr(0, i + na);
      shortB = b.substr(0, i + nb);
      return;
    }
    // The two characters are equal here, so one index serves both texts.
    i += na;
  }
  // One text is the start of the other, or both are equal: "A" and "ABC" give "A" and "AB".
  shortA = i < a.size() ? a.substr(0, i + CharAt(a, i)) : a;
  shortB = i < b.size() ? b.substr(0, i + CharAt(b, i)) : b;
}

// The date separators must be set before the month loop, which trims with them, and the cut
// designators before their short and lower-case forms.
void Build(DateLocaleData& d, const kvn::LocaleData& src) {
  d.dateSeparators = WithLocaleSeparator(", /.-", src.dateSeparator);
  d.timeSeparators = WithLocaleSeparator(":, /.-", src.timeSeparator);
  d.thousandsSeparator = Cut(src.thousandsSeparator, 7);
  d.dateOrder = src.dateOrder;
  d.timeFormat = src.timeFormat;
  d.twoDigitYearMax = src.twoDigitYearMax;

  for (int i = 0; i < 12; ++i) {
    MonthNameEntry& m = d.names.months[i];
    m.abbreviated = Cut(src.monthAbbreviations[i], 127);
    m.full = Cut(src.monthNames[i], 127);
    m.initial = FirstCharacter(m.abbreviated);
    m.abbreviatedTrimmed = Trim(m.abbreviated, d.dateSeparators);
    m.fullTrimmed = Trim(m.full, d.dateSeparators);
    m.days = kDaysInMonth[i];
    m.daysThrough = kDaysThrough[i];
  }
  static const char* const kExtra[7] = {"", "", "Tues", "Weds", "Thur", "Thurs", ""};
  for (int i = 0; i < 7; ++i) {
    WeekdayNameEntry& w = d.names.weekdays[i];
    w.abbreviated = Cut(src.weekdayAbbreviations[i], 127);
    w.full = Cut(src.weekdayNames[i], 127);
    w.initial = FirstCharacter(w.abbreviated);
    w.extra = kExtra[i];
  }

  d.parserAm = Cut(AsciiUpper(src.amDesignator), 9);
  d.parserPm = Cut(AsciiUpper(src.pmDesignator), 9);

  d.am = Cut(src.amDesignator, 31);
  d.pm = Cut(src.pmDesignator, 31);
  ShortForms(d.am, d.pm, d.shortAm, d.shortPm);
  d.lowerAm = AsciiLower(d.am);
  d.lowerPm = AsciiLower(d.pm);
  d.lowerShortAm = AsciiLower(d.shortAm);
  d.lowerShortPm = AsciiLower(d.shortPm);
}

}  // namespace

namespace kvn {

const DateLocaleData& DateLocale() {
  // Built on first use from any thread; rebuilt in place when another locale
  // source is installed (at start-up or in tests, while no date is in use).
  static DateLocaleData data;
  static std::atomic<unsigned> builtFor{~0u};
  static std::mutex buildMutex;
  const unsigned generation = LocaleSourceGeneration();
  // The acquire load pairs with the release store after Build, so a thread that sees its
  // generation number also sees the finished texts. The second test, under the lock, keeps threads
  // that waited from building again.
  if (builtFor.load(std::memory_order_acquire) != generation) {
    std::lock_guard<std::mutex> lock(buildMutex);
    if (builtFor.load(std::memory_order_relaxed) != generation) {
      Build(data, CurrentLocaleSource().Data());
      builtFor.store(generation, std::memory_order_release);
    }
  }
  return data;
}

}  // namespace kvn

const CalendarNames& GetCalendarNames() { return kvn::DateLocale().names; }
