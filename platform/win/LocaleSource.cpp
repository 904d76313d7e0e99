/*
 * Turns the environment's glibc locale into a LocaleData table and hands out the source in force
 * through one replaceable pointer. ReadGlibcLocale fetches names, patterns and designators, passes
 * them through ToUtf8 and derives date order, separators and clock form from the two patterns. The
 * pattern functions share two steps: ExpandPattern resolves composite codes, then Fields gives the
 * kind and position of each code. SetLocaleSource swaps the pointer and moves a counter that
 * caches can compare.
 */
#include "platform/win/LocaleSource.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/win/Utf8.h"

namespace kvn {

namespace {

// Null stands for the system source, so nothing has to be installed before the first
// CurrentLocaleSource call.
std::atomic<const LocaleSource*> g_source{nullptr};
std::atomic<unsigned> g_generation{0};

// Expands the composite codes of a strftime pattern into their parts.
std::string ExpandPattern(std::string_view pattern) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%' || i + 1 >= pattern.size()) {
      out += pattern[i];
      continue;
    }
    std::size_t k = i + 1;
    // Flags and modifiers between the % and its code are dropped: "%Ey" becomes "%y" and "%-d"
    // becomes "%d". A pattern that ends before the code loses that unfinished part.
    while (k < pattern.size() && (pattern[k] == 'E' || pattern[k] == 'O' || pattern[k] == '-' ||
                                  pattern[k] == '_' || pattern[k] == '0' || pattern[k] == '^' || pattern[k] == '#'))
      ++k;
    if (k >= pattern.size()) break;
    switch (pattern[k]) {
      case 'D': out += "%m/%d/%y"; break;
      case 'F': out += "%Y-%m-%d"; break;
      case 'T': out += "%H:%M:%S"; break;
      case 'R': out += "%H:%M"; break;
      case 'r': out += "%I:%M:%S %p"; break;
      default:
        out += '%';
        out += pattern[k];
    }
    i = k;
  }
  return out;
}

enum class Field { None, Day, Month, Year, Hour24, Hour12, Minute, Other };

// Month names and numbers count alike, as do the century and week-based year codes for the year:
// callers need a field's position, not its form.
Field FieldOf(char code) {
  switch (code) {
    case 'd': case 'e': return Field::Day;
    case 'm': case 'b': case 'B': case 'h': return Field::Month;
    case 'y': case 'Y': case 'C': case 'G': case 'g': return Field::Year;
    case 'H': case 'k': return Field::Hour24;
    case 'I': case 'l': return Field::Hour12;
    case 'M': return Field::Minute;
    default: return Field::Other;
  }
}

// In "%m/%d/%y" the month spans 0 to 2 and the day 3 to 5, end excluded, which leaves the
// separator at 2.
struct PatternField {
  Field field;
  std::size_t begin, end;  // of the code in the expanded pattern
};

std::vector<PatternField> Fields(const std::string& p) {
  std::vector<PatternField> fields;
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    if (p[i] != '%') continue;
    std::size_t k = i + 1;
    while (k < p.size() && std::strchr("EO-_0^#", p[k]) != nullptr) ++k;
    if (k >= p.size()) break;
    // "%%" is a literal percent sign and no field. Going on after its second % keeps "%%d" from
    // being read as a day code.
    if (p[k] != '%') fields.push_back({FieldOf(p[k]), i, k + 1});
    i = k;
  }
  return fields;
}

// Text in the locale's character set to UTF-8.
std::string ToUtf8(const char* text, const std::string& codeset) {
  if (text == nullptr) return {};
  std::string in(text);
  // Valid UTF-8, plain ASCII included, is kept whatever the codeset says.
  if (codeset == "UTF-8" || codeset == "utf8" || utf8::IsValid(in)) return in;
  iconv_t cd = iconv_open("UTF-8", codeset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return utf8::FromFileText(in);
  // Room for four output bytes per input byte. Should iconv still run out, it reports an error and
  // the fallback below takes the untouched input.
  std::string out(in.size() * 4 + 4, '\0');
  char* src = in.data();
  std::size_t srcLeft = in.size();
  char* dst = out.data();
  std::size_t dstLeft = out.size();
  std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) return utf8::FromFileText(in);
  // iconv lowers dstLeft by what it wrote, so the difference is the length of the result.
  out.resize(out.size() - dstLeft);
  return out;
}

LocaleData ReadGlibcLocale() {
  // LC_TIME gives names and patterns, LC_CTYPE the codeset and LC_NUMERIC the thousands separator.
  // A locale object of its own leaves the process's global locale unchanged.
  constexpr int kMask = LC_TIME_MASK | LC_CTYPE_MASK | LC_NUMERIC_MASK;
  locale_t loc = newlocale(kMask, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) loc = newlocale(kMask, "C.UTF-8", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) loc = newlocale(kMask, "C", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return EnglishUnitedStatesLocaleData();

  const std::string codeset = nl_langinfo_l(CODESET, loc);
  auto text = [&](nl_item item) { return ToUtf8(nl_langinfo_l(item, loc), codeset); };

  LocaleData d;
  static constexpr nl_item kAbMon[12] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4, ABMON_5, ABMON_6,
                                         ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
  static constexpr nl_item kMon[12] = {MON_1, MON_2, MON_3, MON_4, MON_5, MON_6,
                                       MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
  static constexpr nl_item kAbDay[7] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7};
  static constexpr nl_item kDay[7] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
  for (int i = 0; i < 12; ++i) {
    d.monthAbbreviations[i] = text(kAbMon[i]);
    d.monthNames[i] = text(kMon[i]);
  }
  for (int i = 0; i < 7; ++i) {  // glibc counts from Sunday too
    d.weekdayAbbreviations[i] = text(kAbDay[i]);
    d.weekdayNames[i] = text(kDay[i]);
  }
  const std::string dateFormat = text(D_FMT);
  const std::string timeFormat = text(T_FMT);
  d.dateOrder = DateOrderFromPattern(dateFormat);
  d.dateSeparator = SeparatorFromPattern(dateFormat);
  d.timeSeparator = SeparatorFromPattern(timeFormat);
  // A time pattern without a usable one-character separator gets ":", while the date separator may
  // stay empty.
  if (d.timeSeparator.empty()) d.timeSeparator = ":";
  d.amDesignator = text(AM_STR);
  d.pmDesignator = text(PM_STR);
  d.timeFormat = TimeFormatFromPattern(timeFormat);
  d.twoDigitYearMax = 0;  // glibc keeps no two-digit-year window
  d.thousandsSeparator = text(THOUSEP);
  freelocale(loc);
  return d;
}

}  // namespace

// Ranks day, month and year by first appearance; other codes take no rank. "%d.%m.%Y" gives day 0,
// month 1, year 2 and so 1; "%F" expands to "%Y-%m-%d" and gives 3. A missing field or another
// order, such as year-day-month, gives 0.
int DateOrderFromPattern(std::string_view pattern) {
  const std::string p = ExpandPattern(pattern);
  int day = -1, month = -1, year = -1, index = 0;
  for (const PatternField& f : Fields(p)) {
    if (f.field == Field::Day && day < 0) day = index++;
    else if (f.field == Field::Month && month < 0) month = index++;
    else if (f.field == Field::Year && year < 0) year = index++;
  }
  if (day < 0 || month < 0 || year < 0) return 0;
  if (day < month && month < year) return 1;
  if (month < day && day < year) return 2;
  if (year < month && month < day) return 3;
  return 0;
}

std::string SeparatorFromPattern(std::string_view pattern) {
  const std::string p = ExpandPattern(pattern);
  const std::vector<PatternField> fields = Fields(p);
  if (fields.size() < 2) return {};
  std::size_t from = fields[0].end, to = fields[1].begin;
  // Exactly one byte must lie between the fields: "%d. %m. %Y" has two there and "%d%m" none, so
  // both give an empty text.
  if (to != from + 1) return {};
  unsigned char c = static_cast<unsigned char>(p[from]);
  if (c >= 0x80 || !(std::ispunct(c) || c == ' ')) return {};
  return std::string(1, static_cast<char>(c));
}

int TimeFormatFromPattern(std::string_view pattern) {
  const std::string p = ExpandPattern(pattern);
  for (const PatternField& f : Fields(p)) {
    if (f.field == Field::Hour24) return 2;
    if (f.field == Field::Hour12) return 1;
  }
  return 0;
}

LocaleData EnglishUnitedStatesLocaleData() {
  LocaleData d;
  d.monthAbbreviations = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  d.monthNames = {"January", "February", "March",     "April",   "May",      "June",
                  "July",    "August",   "September", "October", "November", "December"};
  d.weekdayAbbreviations = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  d.weekdayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  d.dateSeparator = "/";
  d.timeSeparator = ":";
  d.thousandsSeparator = ",";
  d.dateOrder = 2;
  d.amDesignator = "AM";
  d.pmDesignator = "PM";
  d.timeFormat = 1;
  d.twoDigitYearMax = 2029;
  return d;
}

const LocaleSource& EnglishUnitedStatesLocale() {
  static const TableLocaleSource source(EnglishUnitedStatesLocaleData());
  return source;
}

const LocaleSource& SystemLocaleSource() {
  // Built on the first call and kept, so later changes to the environment have no effect here.
  static const TableLocaleSource source(ReadGlibcLocale());
  return source;
}

void SetLocaleSource(const LocaleSource* source) {
  // The pointer goes first: in the other order, a cache rebuilt between the two steps would pair
  // the new number with the old source and never rebuild.
  g_source.store(source);
  g_generation.fetch_add(1);
}

const LocaleSource& CurrentLocaleSource() {
  const LocaleSource* s = g_source.load();
  return s != nullptr ? *s : SystemLocaleSource();
}

unsigned LocaleSourceGeneration() { return g_generation.load(std::memory_order_relaxed); }

}  // namespace kvn
