#include "kvnlib/foundation/DateTemplates.h"

#include <cctype>
#include <cstdint>
#include <cstring>

#include "kvnlib/foundation/DateFormat.h"
#include "kvnlib/foundation/DateParse.h"
#include "kvnlib/foundation/DateSettings.h"

namespace {

std::string Upper(const char* text) {
  std::string s(text != nullptr ? text : "");
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Whether the text holds a "t" of either case or a byte of 0x80 and above
// (which a locale could upper-case to one), eight bytes at a time.
bool MayHoldPresentWord(const char* text) {
  const std::size_t n = std::strlen(text);
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + i, 8);
    if ((word & kHighBits) != 0) return true;
    // Setting bit 5 makes "T" a "t" and no other byte one; a byte equal to
    // "t" is then a zero byte of the difference.
    const std::uint64_t x = (word | 0x20 * kOnes) ^ ('t' * kOnes);
    if (((x - kOnes) & ~x & kHighBits) != 0) return true;
  }
  for (; i < n; ++i) {
    const char c = text[i];
    if (c == 't' || c == 'T' || static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

}  // namespace

std::string GetDllTimeFormat(bool allow24Hour) {
  return (allow24Hour && GetDll24HourFlag() != 0) ? TIME_TEMPLATE_24_HOUR : TIME_TEMPLATE_12_HOUR;
}

std::string GetDllDateTimeFormat(bool allow24Hour) {
  // Every caption made starts from this template: joined once per setting
  // of the date template (and per time template), not once per caption.
  struct Joined {
    std::uint64_t version = 0;
    const char* time = nullptr;
    std::string text;
  };
  thread_local Joined joined[2];
  const char* time = (allow24Hour && GetDll24HourFlag() != 0) ? TIME_TEMPLATE_24_HOUR : TIME_TEMPLATE_12_HOUR;
  Joined& kept = joined[time == TIME_TEMPLATE_24_HOUR ? 1 : 0];
  // The count is read before the template: a setting in between is seen
  // at the next call.
  const std::uint64_t version = GetDllDateFormatVersion();
  if (kept.time == nullptr || kept.version != version) {
    kept.text = JoinDateTimeTemplates(GetDllDateFormat(), time);
    kept.version = version;
    kept.time = time;
  }
  return kept.text;
}

std::string GetSystemDateTemplate() {
  char buffer[64];
  GetDefaultDateTemplate(buffer, sizeof buffer);
  return buffer;
}

std::string JoinDateTimeTemplates(const std::string& dateTemplate, const std::string& timeTemplate) {
  if (TemplateEndsWith(dateTemplate, DATE_TIME_JOIN_MARK) || TemplateStartsWith(timeTemplate, DATE_TIME_JOIN_MARK))
    return dateTemplate + timeTemplate;
  return dateTemplate + DATE_TIME_JOIN_MARK + timeTemplate;
}

void SplitDateTimeTemplate(const std::string& tmpl, std::string& datePart, std::string& timePart) {
  const std::size_t pos = tmpl.find("%_");
  if (pos == std::string::npos) {
    datePart.clear();
    timePart.clear();
    return;
  }
  datePart = tmpl.substr(0, pos + 2);
  timePart = tmpl.substr(pos + 2);
}

bool TemplateHas24HourCode(const std::string& tmpl) {
  return tmpl.find("%H") != std::string::npos || tmpl.find("%#H") != std::string::npos;
}

bool TemplateHasHourCode(const std::string& tmpl) {
  return TemplateHas24HourCode(tmpl) || tmpl.find("%I") != std::string::npos ||
         tmpl.find("%#I") != std::string::npos;
}

bool TemplateEndsWith(const std::string& text, const std::string& affix) {
  return !affix.empty() && affix.size() <= text.size() &&
         text.compare(text.size() - affix.size(), affix.size(), affix) == 0;
}

bool TemplateStartsWith(const std::string& text, const std::string& affix) {
  return !affix.empty() && affix.size() <= text.size() && text.compare(0, affix.size(), affix) == 0;
}

bool IsPresentWord(const char* text) {
  // Both words hold a "T": a text without one (or any byte that a locale
  // could upper-case to one) holds neither, which most dates show at once.
  if (text == nullptr || !MayHoldPresentWord(text)) return false;
  const std::string upper = Upper(text);
  return kvn::FindStandaloneWord(upper, PRESENT_WORD_TODAY) != std::string::npos ||
         kvn::FindStandaloneWord(upper, PRESENT_WORD_PRESENT) != std::string::npos;
}

std::string RemovePresentWords(const char* text) {
  std::string upper = Upper(text);
  for (const char* word : {PRESENT_WORD_TODAY, PRESENT_WORD_PRESENT}) {
    const std::size_t len = std::strlen(word);
    for (std::size_t pos = kvn::FindStandaloneWord(upper, word); pos != std::string::npos;
         pos = kvn::FindStandaloneWord(upper, word, pos))
      upper.erase(pos, len);
  }
  return upper;
}
