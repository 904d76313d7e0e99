#include "kvnlib/foundation/DateParse.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>

#include "kvnlib/foundation/BIGTIME.h"
#include "kvnlib/foundation/Calendar.h"
#include "kvnlib/foundation/CalendarNames.h"
#include "kvnlib/foundation/DateSettings.h"
#include "platform/win/LocaleSource.h"
#include "platform/win/Utf8.h"

namespace {

constexpr const char* kBeforeCommonEra[] = {"BCE", "B.C.E.", "B.CE", "BC.E", "BCE.", "B.C.E", "BC.E.", "BC",
                                            "B.C.", "B.C",   "BC.",  "BP",   "B.P.", "B.P",   "BP."};
constexpr const char* kCommonEra[] = {"AD", "A.D.", "A.D", "AD.", "CE", "C.E.", "C.E", "CE."};
constexpr const char* kEnglishMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kEnglishWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kTimeMarkers[] = {"AM", "am", "A.M", "A.M.", "a.m", "a.m.",
                                        "PM", "pm", "P.M", "P.M.", "p.m", "p.m."};

constexpr std::size_t kMaxPartLength = 127;   // date part, time part
constexpr std::size_t kMaxCopyLength = 1023;  // working copy of a date part
constexpr int kDefaultTwoDigitYearMax = 2029;

bool IsLetter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || std::isalpha(u) != 0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsWordDelimiter(char c) { return c == ' ' || c == 'T'; }

std::string Cut(std::string_view text, std::size_t limit) {
  return std::string(text.substr(0, kvn::utf8::CutPoint(text, limit)));
}

bool EqualsIgnoringCase(const char* a, const std::string& b) {
  return !b.empty() && strcasecmp(a, b.c_str()) == 0;
}

// Start of the word (delimited by spaces and "T") that holds position pos.
std::size_t WordStart(std::string_view t, std::size_t pos) {
  while (pos > 0 && !IsWordDelimiter(t[pos - 1])) --pos;
  return pos;
}

// Where the first time marker stands in the text: as a word of its own or
// glued to the digits before it, never inside a longer word.
std::size_t FindTimeMarker(std::string_view t) {
  for (const char* marker : kTimeMarkers) {
    const std::size_t len = std::strlen(marker);
    for (std::size_t pos = t.find(marker); pos != std::string_view::npos; pos = t.find(marker, pos + 1)) {
      const bool before = pos == 0 || !IsLetter(t[pos - 1]);
      const bool after = pos + len >= t.size() || !IsLetter(t[pos + len]);
      if (before && after) return pos;
    }
  }
  return std::string_view::npos;
}

struct Slot {
  bool taken = false;
  std::int64_t value = 0;
  int position = 0;    // significant word 1..3
  std::size_t length = 0;  // characters of the word
};

// Exchanges the values and the places in the order of two slots.
void Exchange(Slot& a, Slot& b) {
  std::swap(a.value, b.value);
  std::swap(a.position, b.position);
  std::swap(a.length, b.length);
}

bool ParseDigits(std::string_view digits, std::int64_t& value) {
  value = 0;
  for (char c : digits) {
    const int d = c - '0';
    if (value > (INT64_MAX - d) / 10) return false;
    value = value * 10 + d;
  }
  return true;
}

// A year written with thousands separators ("10,000", "4,540,000,000",
// "1,865"): one to three digits, then groups of exactly three, each after
// the same separator ("," or the locale's own), and nothing else.
bool ReadGroupedYear(std::string_view text, const std::string& localeSeparator, std::int64_t& year) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  std::size_t lead = 0;
  while (lead < text.size() && IsDigit(text[lead])) ++lead;
  if (lead == 0 || lead > 3 || lead == text.size()) return false;
  std::string_view separator;
  for (std::string_view candidate : {std::string_view(","), std::string_view(localeSeparator)}) {
    if (!candidate.empty() && text.substr(lead, candidate.size()) == candidate) {
      separator = candidate;
      break;
    }
  }
  if (separator.empty()) return false;
  std::string digits(text.substr(0, lead));
  for (std::size_t at = lead; at < text.size();) {
    if (text.substr(at, separator.size()) != separator) return false;
    at += separator.size();
    if (text.size() - at < 3) return false;
    for (std::size_t k = 0; k < 3; ++k)
      if (!IsDigit(text[at + k])) return false;
    digits.append(text.substr(at, 3));
    at += 3;
  }
  return ParseDigits(digits, year);
}

}  // namespace

namespace kvn {

std::size_t FindStandaloneWord(const std::string& upperText, const char* word, std::size_t from) {
  const std::size_t len = std::strlen(word);
  if (len == 0) return std::string::npos;
  for (std::size_t pos = upperText.find(word, from); pos != std::string::npos; pos = upperText.find(word, pos + 1)) {
    const bool before = pos == 0 || !IsLetter(upperText[pos - 1]);
    const bool after = pos + len >= upperText.size() || !IsLetter(upperText[pos + len]);
    if (before && after) return pos;
  }
  return std::string::npos;
}

std::size_t FindMinusYear(std::string_view text) {
  for (std::size_t at = text.find('-'); at != std::string_view::npos; at = text.find('-', at + 1)) {
    const bool startsWord = at == 0 || text[at - 1] == ' ' || text[at - 1] == '\t' || text[at - 1] == ',';
    if (!startsWord || at + 1 >= text.size() || !IsDigit(text[at + 1])) continue;
    // Only blanks (and a comma) before it at the start of the text, or a
    // word before it: either way the minus is the year's sign.
    return at;
  }
  return std::string_view::npos;
}

}  // namespace kvn

const std::string& GetDateSeparators() { return kvn::DateLocale().dateSeparators; }

const std::string& GetTimeSeparators() { return kvn::DateLocale().timeSeparators; }

int GetTwoDigitYearMax() {
  const int max = kvn::DateLocale().twoDigitYearMax;
  return max > 0 ? max : kDefaultTwoDigitYearMax;
}

std::int64_t ExpandTwoDigitYear(std::int64_t year) {
  const std::int64_t limit = GetTwoDigitYearMax();
  std::int64_t y = year + (limit / 100) * 100;
  if (y > limit) y -= 100;
  return y;
}

int GetMonthFromName(const char* word) {
  if (word == nullptr || *word == '\0') return 0;
  const CalendarNames& names = GetCalendarNames();
  for (int i = 0; i < 12; ++i) {
    const MonthNameEntry& m = names.months[i];
    if (EqualsIgnoringCase(word, m.abbreviated) || EqualsIgnoringCase(word, m.abbreviatedTrimmed) ||
        EqualsIgnoringCase(word, m.full) || EqualsIgnoringCase(word, m.fullTrimmed))
      return i + 1;
  }
  // English names are read in every locale: files and the program's own
  // texts use them, and a file must read the same whatever the desktop's
  // language.
  for (int i = 0; i < 12; ++i)
    if (strcasecmp(word, kEnglishMonths[i]) == 0 || (strncasecmp(word, kEnglishMonths[i], 3) == 0 && word[3] == '\0'))
      return i + 1;
  if (strcasecmp(word, "Sept") == 0) return 9;
  return -1;
}

bool IsWeekdayName(const char* word) {
  if (word == nullptr || *word == '\0') return false;
  for (const WeekdayNameEntry& w : GetCalendarNames().weekdays) {
    if (EqualsIgnoringCase(word, w.full) || EqualsIgnoringCase(word, w.abbreviated) ||
        EqualsIgnoringCase(word, w.extra))
      return true;
  }
  for (const char* name : kEnglishWeekdays)
    if (strcasecmp(word, name) == 0 || (strncasecmp(word, name, 3) == 0 && word[3] == '\0')) return true;
  for (const char* extra : {"Tues", "Weds", "Thur", "Thurs"})
    if (strcasecmp(word, extra) == 0) return true;
  return false;
}

void SplitDateAndTime(const char* text, std::string& datePart, std::string& timePart) {
  datePart.clear();
  timePart.clear();
  if (text == nullptr) return;
  const std::string_view t(text);
  std::size_t timeStart = std::string_view::npos;
  const std::size_t colon = t.find(':');
  if (colon != std::string_view::npos) {
    timeStart = WordStart(t, colon);
  } else {
    const std::size_t marker = FindTimeMarker(t);
    if (marker != std::string_view::npos) {
      timeStart = WordStart(t, marker);
      // A marker standing alone ("10 PM") takes the word before it along.
      if (timeStart > 0 && std::strchr("aApP", t[timeStart]) != nullptr) {
        std::size_t p = timeStart;
        while (p > 0 && IsWordDelimiter(t[p - 1])) --p;
        timeStart = WordStart(t, p);
      }
    }
  }
  if (timeStart == std::string_view::npos) {
    datePart = Cut(t, kMaxPartLength);
    return;
  }
  timePart = Cut(t.substr(timeStart), kMaxPartLength);
  std::size_t end = timeStart;
  while (end > 0 && IsWordDelimiter(t[end - 1])) --end;
  datePart = Cut(t.substr(0, end), kMaxPartLength);
}

void SplitDateAndTime(const char* text, char* dateBuffer, std::size_t dateSize, char* timeBuffer,
                      std::size_t timeSize) {
  std::string d, t;
  SplitDateAndTime(text, d, t);
  auto copy = [](const std::string& s, char* out, std::size_t size) {
    if (out == nullptr || size == 0) return;
    const std::size_t n = kvn::utf8::CutPoint(s, size - 1);
    std::memcpy(out, s.data(), n);
    out[n] = '\0';
  };
  copy(d, dateBuffer, dateSize);
  copy(t, timeBuffer, timeSize);
}

bool ParseDate(const char* text, int* dayOut, int* monthOut, std::int64_t* yearOut, const char** rest) {
  if (text == nullptr) return false;
  std::string copy = Cut(text, kMaxCopyLength);
  for (char& c : copy) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  // Era words, as words of their own or glued to digits: "1865 BC", "1865BC",
  // but not the "CE" inside "DECEMBER".
  const std::string& separators = GetDateSeparators();
  bool beforeCommonEra = false, eraWord = false;
  std::string withoutEra = copy;  // the era word blanked out
  auto takeEra = [&](const char* const* words, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t pos = kvn::FindStandaloneWord(copy, words[i]);
      if (pos == std::string::npos) continue;
      const std::size_t length = std::strlen(words[i]);
      std::fill_n(copy.begin() + static_cast<std::ptrdiff_t>(pos), length, separators[0]);
      std::fill_n(withoutEra.begin() + static_cast<std::ptrdiff_t>(pos), length, ' ');
      return true;
    }
    return false;
  };
  if (takeEra(kBeforeCommonEra, std::size(kBeforeCommonEra))) {
    beforeCommonEra = true;
    eraWord = true;
  } else if (takeEra(kCommonEra, std::size(kCommonEra))) {
    eraWord = true;
  }
  // A minus that begins a word and stands right before digits writes a
  // year before the common era: "-100" and "Jan 1 -100" are 100 BC (a minus
  // between digits, as in "2000-01-02", separates). With an era word as
  // well the text contradicts itself.
  if (const std::size_t minus = kvn::FindMinusYear(copy); minus != std::string::npos) {
    if (eraWord) return false;
    beforeCommonEra = true;
    eraWord = true;
    copy[minus] = ' ';
    withoutEra[minus] = ' ';
  }
  // There is no year 0: a written 0 is refused rather than read as a
  // missing year.
  std::int64_t grouped = 0;
  if (ReadGroupedYear(withoutEra, kvn::DateLocale().thousandsSeparator, grouped)) {
    if (grouped == 0) return false;
    if (dayOut != nullptr) *dayOut = 0;
    if (monthOut != nullptr) *monthOut = 0;
    if (yearOut != nullptr) *yearOut = beforeCommonEra ? -grouped : grouped;
    if (rest != nullptr) *rest = nullptr;
    return true;
  }

  Slot day, month, year;
  bool numericMonth = false;
  std::string monthWord;
  int significant = 0;
  const char* restAt = nullptr;

  std::size_t i = 0;
  while (i < copy.size()) {
    if (separators.find(copy[i]) != std::string::npos) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < copy.size() && separators.find(copy[i]) == std::string::npos) ++i;
    const std::string word = copy.substr(start, i - start);
    bool allDigits = true, anyDigit = false;
    for (char c : word) {
      allDigits = allDigits && IsDigit(c);
      anyDigit = anyDigit || IsDigit(c);
    }
    const bool letterWord = word.size() >= 3 && !anyDigit;
    if (letterWord && IsWeekdayName(word.c_str())) continue;
    if (++significant > 3) {
      if (rest == nullptr) return false;
      restAt = text + start;
      break;
    }
    if (allDigits && word.size() <= 2) {
      Slot* slot = !month.taken ? &month : !day.taken ? &day : !year.taken ? &year : nullptr;
      if (slot == nullptr) return false;
      if (slot == &month) numericMonth = true;
      slot->taken = true;
      ParseDigits(word, slot->value);
      slot->position = significant;
      slot->length = word.size();
    } else if (allDigits) {
      if (year.taken) return false;
      if (!ParseDigits(word, year.value)) return false;
      year.taken = true;
      year.position = significant;
      year.length = word.size();
    } else if (letterWord) {
      if (month.taken && !(numericMonth && !day.taken)) return false;
      if (month.taken) {  // the number taken as a month was the day
        day = month;
        numericMonth = false;
      }
      month.taken = true;
      month.value = 0;
      month.position = significant;
      month.length = word.size();
      monthWord = word;
    } else {
      return false;  // one or two letters, or letters mixed with digits
    }
  }

  // A number alone is a year.
  if (month.taken && numericMonth && !day.taken && !year.taken) {
    year = month;
    month = Slot();
    numericMonth = false;
  }
  if (month.taken && !numericMonth) {
    month.value = GetMonthFromName(monthWord.c_str());
    if (month.value < 1 || month.value > 12) return false;
  }

  auto inMonthRange = [](std::int64_t v) { return v >= 1 && v <= 12; };
  const bool ambiguous = numericMonth && month.taken && day.taken && year.taken && year.position == 2 &&
                         inMonthRange(month.value) && inMonthRange(day.value);
  if (!year.taken || year.length >= 3 || eraWord) {
    if (ambiguous) return false;
  } else {
    if (ambiguous) return false;
    if (month.taken && (month.value == 0 || month.value > 12)) {
      // Written year first (65/3/12): rotate the values into place.
      Exchange(month, year);
      if (day.taken) Exchange(day, month);
    }
    const std::int64_t expanded = ExpandTwoDigitYear(year.value);
    if (!day.taken || (day.value != 0 && day.value <= GetDaysInMonth(static_cast<int>(month.value), expanded))) {
      year.value = expanded;
    } else {
      if (numericMonth && month.taken && inMonthRange(month.value) && inMonthRange(year.value)) return false;
      Exchange(day, year);
      year.value = ExpandTwoDigitYear(year.value);
    }
  }
  // There is neither a year 0 nor a day 0: a 0 written for either would
  // otherwise read as a missing year or day.
  if ((year.taken && year.value == 0) || (day.taken && day.value == 0)) return false;
  if (beforeCommonEra) year.value = -year.value;

  // A missing year counts as coming last, so that "3/4" reads like "3/4/yyyy".
  const int yearPosition = year.taken ? year.position : 4;
  if (numericMonth && month.taken && day.taken && month.position < day.position && day.position < yearPosition) {
    Exchange(month, day);  // a/b/yyyy is first read as day a, month b
  }
  if (month.taken && day.taken) {
    if (month.value > 12 && day.value <= 12) {
      Exchange(month, day);
    } else if (numericMonth && inMonthRange(month.value) && inMonthRange(day.value) &&
               month.position < yearPosition && day.position < yearPosition) {
      const int order = GetDateOrder();
      if (order == 2 || order == 3) std::swap(month.value, day.value);
    }
  }

  if (dayOut != nullptr) *dayOut = static_cast<int>(day.value);
  if (monthOut != nullptr) *monthOut = static_cast<int>(month.value);
  if (yearOut != nullptr) *yearOut = year.value;
  if (rest != nullptr) *rest = restAt;
  return true;
}

bool ParseTime(const char* text, int* secondOut, int* minuteOut, int* hourOut) {
  if (text == nullptr) return false;
  std::string s;
  for (const char* p = text; *p != '\0'; ++p)
    if (!std::isspace(static_cast<unsigned char>(*p))) s += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  if (s.empty()) return false;

  // AM / PM: the designator, or failing that its first letter, at the end.
  const DateLocaleData& locale = kvn::DateLocale();
  struct Found {
    bool found = false;
    std::size_t pos = 0, length = 0;
  };
  auto find = [&s](const std::string& designator) {
    Found f;
    if (designator.empty()) return f;
    if (designator.size() >= 2) {
      const std::size_t pos = s.find(designator);
      if (pos != std::string::npos) return Found{true, pos, designator.size()};
    }
    const std::size_t n = kvn::utf8::CharLength(static_cast<unsigned char>(designator[0]));
    const std::size_t pos = s.rfind(designator.substr(0, n));
    if (pos != std::string::npos) return Found{true, pos, std::min(n, designator.size())};
    return f;
  };
  const Found am = find(locale.parserAm), pm = find(locale.parserPm);
  if (am.found && pm.found) return false;
  const Found& marker = am.found ? am : pm;
  if (marker.found) {
    if (marker.pos + marker.length != s.size()) return false;
    s.erase(marker.pos);
  }

  // Rebuild from the right, two characters to a group: "1030" -> "10:30".
  const std::string& separators = GetTimeSeparators();
  std::string reversed;
  int group = 0;
  for (std::size_t i = s.size(); i-- > 0;) {
    const char c = s[i];
    if (separators.find(c) != std::string::npos) {
      reversed += ':';
      group = 0;
      continue;
    }
    if (group == 2) {
      reversed += ':';
      group = 0;
    }
    reversed += c;
    ++group;
  }
  const std::string normal(reversed.rbegin(), reversed.rend());

  int fields[3] = {0, 0, 0};
  int fieldCount = 1;
  for (char c : normal) {
    if (c == ':') {
      ++fieldCount;
    } else if (IsDigit(c)) {
      if (fieldCount <= 3) fields[fieldCount - 1] = fields[fieldCount - 1] * 10 + (c - '0');
    } else {
      return false;
    }
  }
  int hour = fields[0];
  if (pm.found && hour < 12)
    hour += 12;
  else if (am.found && hour == 12)
    hour = 0;
  else if (!am.found && !pm.found && hour == 24)
    hour = 0;
  if (hour < 0 || hour > 23) return false;
  const bool hasMinute = fieldCount >= 2, hasSecond = fieldCount >= 3;
  if (hasMinute && fields[1] > 59) return false;
  if (hasSecond && fields[2] > 59) return false;

  if (hourOut != nullptr) *hourOut = hour + 1;
  if (minuteOut != nullptr) *minuteOut = hasMinute ? fields[1] + 1 : 0;
  if (secondOut != nullptr) *secondOut = hasSecond ? fields[2] + 1 : 0;
  return true;
}

namespace {

// ---- the common forms, read directly ----
//
// Nearly every date a file holds is written in one of a few plain forms:
// "1850", "1850 BC", "Mar 1850", "12 Mar 1850", "1850-03-12", each with an
// optional "10:30", "10:30 AM" or "9:15:42 PM". The general reader copies,
// upper-cases and searches the text many times over; these forms are read
// here in one pass, to exactly the values the general reader gives. Any
// text that strays from them, and any locale whose separators or
// designators would let the general reader see them otherwise, is left to
// the general reader (kNotCommonForm).

constexpr int kNotCommonForm = -1;
constexpr std::size_t kMaxCommonFormLength = 64;
constexpr std::size_t kMaxCommonYearDigits = 18;  // no overflow

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool HasAsciiLetterOrDigit(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return IsAsciiLetter(c) || IsDigit(c); });
}

// What the locale lets the common forms be read for. The locale's date
// data change only with the locale source's generation, so the verdicts
// are worked out once for each.
struct CommonFormLocale {
  unsigned generation = ~0u;
  bool dates = false;        // a space among the date separators; no letter or digit among them
  bool dashedDates = false;  // the hyphen a date separator too
  bool times = false;        // "AM" and "PM" designators, the colon a time separator
};

const CommonFormLocale& CommonFormsOfLocale() {
  thread_local CommonFormLocale verdict;
  const unsigned generation = kvn::LocaleSourceGeneration();
  if (verdict.generation == generation) return verdict;
  const DateLocaleData& locale = kvn::DateLocale();
  const std::string& separators = locale.dateSeparators;
  verdict.dates = separators.find(' ') != std::string::npos && !HasAsciiLetterOrDigit(separators) &&
                  !HasAsciiLetterOrDigit(locale.thousandsSeparator);
  verdict.dashedDates = separators.find('-') != std::string::npos;
  verdict.times = locale.parserAm == "AM" && locale.parserPm == "PM" &&
                  locale.timeSeparators.find(':') != std::string::npos;
  verdict.generation = generation;
  return verdict;
}

// A run of 1..maxDigits digits as a number; false for anything else.
bool CommonNumber(std::string_view digits, std::size_t maxDigits, std::int64_t& value) {
  if (digits.empty() || digits.size() > maxDigits) return false;
  value = 0;
  for (char c : digits) {
    if (!IsDigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// "H:MM", "H:MM:SS", each group one or two digits, with an optional " AM"
// or " PM" (either letter case), into the stored time values.
bool CommonTime(std::string_view t, int& hourOut, int& minuteOut, int& secondOut) {
  if (!CommonFormsOfLocale().times) return false;
  bool am = false, pm = false;
  if (t.size() > 3 && t[t.size() - 3] == ' ') {
    const std::string_view marker = t.substr(t.size() - 2);
    am = marker == "AM" || marker == "am";
    pm = marker == "PM" || marker == "pm";
    if (!am && !pm) return false;
    t.remove_suffix(3);
  }
  std::int64_t fields[3] = {0, 0, 0};
  int count = 0;
  for (;;) {
    const std::size_t colon = t.find(':');
    if (count == 3 || !CommonNumber(t.substr(0, colon), 2, fields[count])) return false;
    ++count;
    if (colon == std::string_view::npos) break;
    t.remove_prefix(colon + 1);
  }
  if (count < 2) return false;
  std::int64_t hour = fields[0];
  if (pm && hour < 12)
    hour += 12;
  else if (am && hour == 12)
    hour = 0;
  else if (!am && !pm && hour == 24)
    hour = 0;
  if (hour > 23 || fields[1] > 59 || fields[2] > 59) return false;
  hourOut = static_cast<int>(hour) + 1;
  minuteOut = static_cast<int>(fields[1]) + 1;
  secondOut = count == 3 ? static_cast<int>(fields[2]) + 1 : 0;
  return true;
}

// The month of an ASCII month word of the locale that is no weekday and no
// era word, else 0.
int CommonMonth(std::string_view word) {
  if (word.size() < 3 || word.size() > 15) return 0;
  char upper[16];
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (!IsAsciiLetter(word[i])) return 0;
    upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[i])));
  }
  upper[word.size()] = '\0';
  // A file repeats a few month words many times: the last answers for each
  // are kept, for as long as the locale stays the same.
  struct Remembered {
    unsigned generation = ~0u;
    char word[16] = {};
    int month = 0;
  };
  thread_local Remembered remembered[16];
  const unsigned generation = kvn::LocaleSourceGeneration();
  Remembered& slot = remembered[(static_cast<unsigned char>(upper[0]) * 7u + static_cast<unsigned char>(upper[1]) * 3u +
                                 static_cast<unsigned char>(upper[2]) + word.size()) % std::size(remembered)];
  if (slot.generation == generation && std::strcmp(slot.word, upper) == 0) return slot.month;
  int month = std::strcmp(upper, "BCE") == 0 ? 0 : GetMonthFromName(upper);
  if (month < 1 || month > 12 || IsWeekdayName(upper)) month = 0;
  slot.generation = generation;
  std::memcpy(slot.word, upper, word.size() + 1);
  slot.month = month;
  return month;
}

// "YYYY-MM-DD" (a year of four digits or more), "YYYY", "Mon YYYY" and
// "D Mon YYYY" (years of three digits or more), the last three also with a
// final " BC" (then a year alone may have one or two digits).
bool CommonDate(std::string_view t, std::int64_t& year, int& month, int& day) {
  const CommonFormLocale& locale = CommonFormsOfLocale();
  if (!locale.dates) return false;
  if (t.empty() || !(IsDigit(t[0]) || IsAsciiLetter(t[0]))) return false;
  month = 0;
  day = 0;
  if (t.find(' ') == std::string_view::npos && t.find('-') != std::string_view::npos) {
    if (!locale.dashedDates) return false;
    const std::size_t first = t.find('-'), second = t.find('-', first + 1);
    if (second == std::string_view::npos || t.find('-', second + 1) != std::string_view::npos) return false;
    std::int64_t m = 0, d = 0;
    if (first < 4 || !CommonNumber(t.substr(0, first), kMaxCommonYearDigits, year) ||
        !CommonNumber(t.substr(first + 1, second - first - 1), 2, m) || !CommonNumber(t.substr(second + 1), 2, d))
      return false;
    if (year == 0 || m < 1 || m > 12 || d < 1) return false;
    month = static_cast<int>(m);
    day = static_cast<int>(d);
    return true;
  }
  const bool beforeCommonEra = t.size() > 3 && t.substr(t.size() - 3) == " BC";
  if (beforeCommonEra) t.remove_suffix(3);
  std::string_view words[3];
  std::size_t count = 0;
  for (std::size_t at = 0;;) {
    const std::size_t space = t.find(' ', at);
    if (count == 3) return false;
    words[count++] = t.substr(at, space == std::string_view::npos ? std::string_view::npos : space - at);
    if (space == std::string_view::npos) break;
    at = space + 1;
  }
  const std::string_view yearWord = words[count - 1];
  const std::size_t minYearDigits = count == 1 && beforeCommonEra ? 1 : 3;
  if (yearWord.size() < minYearDigits || !CommonNumber(yearWord, kMaxCommonYearDigits, year) || year == 0)
    return false;
  if (count >= 2 && (month = CommonMonth(words[count - 2])) == 0) return false;
  if (count == 3) {
    std::int64_t d = 0;
    if (!CommonNumber(words[0], 2, d) || d == 0) return false;
    day = static_cast<int>(d);
  }
  if (beforeCommonEra) year = -year;
  return true;
}

// Hands a successful reading to the outputs that were asked for.
void WriteParsedDateTime(std::int64_t year, int month, int day, int hour, int minute, int second,
                         std::int64_t* yearOut, int* monthOut, int* dayOut, int* hourOut, int* minuteOut,
                         int* secondOut) {
  if (yearOut != nullptr) *yearOut = year;
  if (monthOut != nullptr) *monthOut = month;
  if (dayOut != nullptr) *dayOut = day;
  if (hourOut != nullptr) *hourOut = hour;
  if (minuteOut != nullptr) *minuteOut = minute;
  if (secondOut != nullptr) *secondOut = second;
}

int ParseCommonDateTime(const char* text, std::int64_t* yearOut, int* monthOut, int* dayOut, int* hourOut,
                        int* minuteOut, int* secondOut) {
  const std::string_view t(text);
  if (t.size() > kMaxCommonFormLength) return kNotCommonForm;
  std::string_view datePart = t, timePart;
  const std::size_t colon = t.find(':');
  if (colon != std::string_view::npos) {
    std::size_t start = colon;
    while (start > 0 && IsDigit(t[start - 1])) --start;
    if (start > 0) {
      // The time word follows one space; the date part must not end in a
      // word delimiter of its own.
      if (t[start - 1] != ' ' || start < 2 || t[start - 2] == ' ' || t[start - 2] == 'T') return kNotCommonForm;
      datePart = t.substr(0, start - 1);
    } else {
      datePart = std::string_view();
    }
    timePart = t.substr(start);
  }
  int result = 0, day = 0, month = 0, hour = 0, minute = 0, second = 0;
  std::int64_t year = 0;
  if (!datePart.empty()) {
    if (!CommonDate(datePart, year, month, day)) return kNotCommonForm;
    result |= PARSED_DATE;
    if (month != 0) result |= PARSED_MONTH;
    if (day != 0) result |= PARSED_DAY;
  }
  if (!timePart.empty()) {
    if (!CommonTime(timePart, hour, minute, second)) return kNotCommonForm;
    result |= PARSED_TIME;
  }
  if (result == 0) return kNotCommonForm;
  WriteParsedDateTime(year, month, day, hour, minute, second, yearOut, monthOut, dayOut, hourOut, minuteOut,
                      secondOut);
  return result;
}

}  // namespace

int ParseDateTime(const char* text, std::int64_t* yearOut, int* monthOut, int* dayOut, int* hourOut, int* minuteOut,
                  int* secondOut) {
  if (text == nullptr || *text == '\0') return 0;
  const int common = ParseCommonDateTime(text, yearOut, monthOut, dayOut, hourOut, minuteOut, secondOut);
  if (common != kNotCommonForm) return common;
  return ParseDateTimeGenerally(text, yearOut, monthOut, dayOut, hourOut, minuteOut, secondOut);
}

int ParseDateTimeGenerally(const char* text, std::int64_t* yearOut, int* monthOut, int* dayOut, int* hourOut,
                           int* minuteOut, int* secondOut) {
  if (text == nullptr || *text == '\0') return 0;
  std::string datePart, timePart;
  SplitDateAndTime(text, datePart, timePart);

  int result = 0, day = 0, month = 0, hour = 0, minute = 0, second = 0;
  std::int64_t year = 0;
  const char* rest = nullptr;
  if (!datePart.empty()) {
    if (!ParseDate(datePart.c_str(), &day, &month, &year, &rest)) return 0;
    result |= PARSED_DATE;
    if (month != 0) result |= PARSED_MONTH;
    if (day != 0) result |= PARSED_DAY;
  }
  // A fourth word of the date part is the time, unless a time part was found
  // elsewhere: then the words would be left unread.
  if (rest != nullptr && !timePart.empty()) return 0;
  const std::string timeText = rest != nullptr ? std::string(rest) : timePart;
  if (!timeText.empty()) {
    if (!ParseTime(timeText.c_str(), &second, &minute, &hour)) return 0;
    result |= PARSED_TIME;
  }
  WriteParsedDateTime(year, month, day, hour, minute, second, yearOut, monthOut, dayOut, hourOut, minuteOut,
                      secondOut);
  return result;
}

bool IsCompleteDateText(const char* text) {
  int day = 0, month = 0;
  std::int64_t year = 0;
  return ParseDate(text, &day, &month, &year, nullptr) && IsCompleteDate(day, month, year);
}

bool IsValidDateText(const char* text) {
  int day = 0, month = 0;
  std::int64_t year = 0;
  return ParseDate(text, &day, &month, &year, nullptr) && IsValidDate(day, month, year);
}

bool BIGTIME::Parse(const char* text) {
  std::string_view t(text != nullptr ? text : "");
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  if (t.empty()) {
    Clear();
    return true;
  }
  int hour = 0, minute = 0, second = 0;
  if (!ParseTime(std::string(t).c_str(), &second, &minute, &hour)) return false;
  Clear();
  SetHour(hour);
  SetMinute(minute);
  SetSecond(second);
  return true;
}
