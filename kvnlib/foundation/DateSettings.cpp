/*
 * Keeps the date settings of the process: plain flags and orders in atomics, the template text
 * behind a mutex. Zero in an order or clock setting means not known yet, and the getter then asks
 * kvn::DateLocale(). The template is built on first request, from the date order in force at that
 * moment. Storing a template replaces the date order too and raises a count by which callers tell
 * whether text derived from the template is stale.
 */
#include "kvnlib/foundation/DateSettings.h"

#include <atomic>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string_view>

#include "kvnlib/foundation/CalendarNames.h"
#include "kvnlib/foundation/DateTemplates.h"
#include "kvnlib/foundation/UnitWords.h"

namespace {

// Set by the host at start-up and read from any thread afterwards.
std::atomic<int> g_dateOrder{0};
std::atomic<unsigned char> g_useBce{0};
std::atomic<unsigned char> g_24Hour{0};
std::atomic<int> g_localeDateOrder{0};
std::atomic<int> g_localeTimeFormat{0};
std::mutex g_templateMutex;
std::optional<std::string> g_dateTemplate;
std::atomic<std::uint64_t> g_dateTemplateVersion{0};

// Position of the first of the codes found in the template, or -1.
long FirstPosition(std::string_view tmpl, std::initializer_list<const char*> codes) {
  // The order of the list decides, not the place in the text: with "%m" listed first, "%B %m"
  // answers 3, not 0.
  for (const char* code : codes) {
    const std::size_t pos = tmpl.find(code);
    if (pos != std::string_view::npos) return static_cast<long>(pos);
  }
  return -1;
}

// A kept non-zero value, else the value read (kept when non-zero).
template <typename Read>
int KeptOrRead(std::atomic<int>& kept, Read read) {
  const int value = kept.load();
  if (value != 0) return value;
  const int fresh = read();
  // An unknown answer is not stored, so the locale is asked again at the next call.
  if (fresh != 0) kept.store(fresh);
  return fresh;
}

}  // namespace

int GetDateOrder() {
  return KeptOrRead(g_dateOrder, [] { return kvn::DateLocale().dateOrder; });
}

void SetDateOrder(int order) { g_dateOrder = order; }

unsigned char GetDllUseBCE() { return g_useBce; }
void SetDllUseBCE(unsigned char useBce) { g_useBce = useBce; }

unsigned char GetDll24HourFlag() { return g_24Hour; }
void SetDll24HourFlag(unsigned char on) { g_24Hour = on; }

std::string GetDllDateFormat() {
  std::lock_guard<std::mutex> lock(g_templateMutex);
  // Once filled, the text no longer follows SetDateOrder. The mutex is not recursive, so nothing
  // called here may come back for the template.
  if (!g_dateTemplate) g_dateTemplate = GetSystemDateTemplate();
  return *g_dateTemplate;
}

std::uint64_t GetDllDateFormatVersion() { return g_dateTemplateVersion.load(); }

void SetDllDateFormatString(const char* tmpl) {
  const std::string_view t(tmpl != nullptr ? tmpl : "");
  {
    std::lock_guard<std::mutex> lock(g_templateMutex);
    g_dateTemplate = std::string(t);
    ++g_dateTemplateVersion;
  }
  const long day = FirstPosition(t, {"%d", "%#d"});
  const long month = FirstPosition(t, {"%m", "%b", "%B"});
  // "%Y-%m-%d" has the day at 6 and the month at 3 and gives 2, never 3.
  SetDateOrder(day < month ? 1 : 2);
}

int GetLocaleDateOrder() {
  return KeptOrRead(g_localeDateOrder, [] { return kvn::DateLocale().dateOrder; });
}

int GetLocaleTimeFormat() {
  return KeptOrRead(g_localeTimeFormat, [] { return kvn::DateLocale().timeFormat; });
}

void InitDateLibrary(const CALENDAR_CYCLE_LENGTHS* lengths, const LanguageModule* languageModule) {
  SetCalendarCycleLengths(lengths);
  InitUnitWords(languageModule != nullptr ? languageModule : &EnglishLanguageModule(), 100, 125, 150, 175, 200);
}
