/*
 * Turns the text of a DATE value into a form, one or two Gregorian days and two flags. The value
 * is cut into upper-case words, the leading word selects the form, and the dates are read from the
 * words behind it. Each reading hands back the index after its last word, which is how a range
 * finds its AND or TO; 0 can mean failure because a date that was read ends at index 1 or later.
 * The calendar escape belongs to a single date, so both ends of a range may name their own.
 */
#include "platform/genealogy/GedcomDate.h"

#include <array>
#include <vector>

namespace kvn::gedcom {

namespace {

// Unplaced covers every escape ReadDay does not recognise, so that such a date is refused instead
// of being taken as Gregorian.
enum class Calendar { Gregorian, Julian, Hebrew, French, Unplaced };

constexpr std::array<std::string_view, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
// The order matters here and in the Hebrew table: the position gives the month number, and ReadDay
// uses months 1 to 3 to choose between two Gregorian years.
constexpr std::array<std::string_view, 13> kFrenchMonths = {"VEND", "BRUM", "FRIM", "NIVO", "PLUV", "VENT", "GERM",
                                                            "FLOR", "PRAI", "MESS", "THER", "FRUC", "COMP"};
constexpr std::array<std::string_view, 13> kHebrewMonths = {"TSH", "CSH", "KSL", "TVT", "SHV", "ADR", "ADS",
                                                            "NSN", "IYR", "SVN", "TMZ", "AAV", "ELL"};

// The position counted from one, so that 0 can mean "no month" as it does in GedcomDay. The
// comparison is exact and relies on DateWords having put the token in capitals.
template <std::size_t N>
int MonthIndex(const std::array<std::string_view, N>& names, std::string_view token) {
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == token) return static_cast<int>(i) + 1;
  return 0;
}

// The value's words in capitals; a calendar escape ("@#DFRENCH R@") is one
// word, and so is a parenthesised phrase.
std::vector<std::string> DateWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= text.size()) break;
    std::size_t end = i;
    if (text[i] == '(') {
      // An unclosed phrase or escape takes the rest of the text, so the index still moves forward
      // and the loop ends.
      end = text.find(')', i);
      end = end == std::string_view::npos ? text.size() : end + 1;
    } else if (text.substr(i, 2) == "@#") {
      end = text.find('@', i + 2);
      end = end == std::string_view::npos ? text.size() : end + 1;
    } else {
      while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    }
    std::string word(text.substr(i, end - i));
    for (char& c : word)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    words.push_back(std::move(word));
    i = end;
  }
  return words;
}

// The bracketed spelling can match because DateWords keeps a parenthesised phrase together as one
// word.
bool IsEra(std::string_view w) { return w == "B.C." || w == "BC" || w == "BCE" || w == "B.C.E." || w == "(B.C.)"; }

// A number of at most nine digits; -1 when the word is not one.
long long Number(std::string_view w) {
  // The length limit keeps the later day arithmetic far from overflow.
  if (w.empty() || w.size() > 9) return -1;
  long long n = 0;
  for (char c : w) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// A year, with the dual form of the change of the year's first day
// ("1699/00" is 1700 as the year is counted now).
long long Year(std::string_view w) {
  const std::size_t slash = w.find('/');
  if (slash == std::string_view::npos) return Number(w);
  const long long year = Number(w.substr(0, slash));
  const long long alt = Number(w.substr(slash + 1));
  // What follows the slash must be a number of one or two digits; its value does not enter the
  // result, which is the first year plus one: "1731/32" gives 1732.
  if (year < 0 || alt < 0 || slash + 1 == w.size() || w.size() - slash - 1 > 2) return -1;
  return year + 1;
}

// Days from a fixed origin of the proleptic Julian and Gregorian calendars
// (astronomical years: 1 BC is year 0).
long long JulianDayNumber(long long y, int m, int d) {
  // January and February count as months 10 and 11 of the year before, which puts the leap day at
  // the end of the counted year. 11 February 1732 gives a = 1, yy = 6531, mm = 11 and the day
  // number 2353712.
  const long long a = (14 - m) / 12, yy = y + 4800 - a, mm = m + 12 * a - 3;
  return d + (153 * mm + 2) / 5 + 365 * yy + (yy >= 0 ? yy / 4 : (yy - 3) / 4) - 32083;
}

// Takes the day number apart into centuries (b), years (d), days (e) and months counted from March
// (m). The number 2353712 gives b = 65, d = 31, e = 358, m = 11, which is 22 February 1732.
GedcomDay GregorianOf(long long jdn) {
  const long long a = jdn + 32044;
  const long long b = (4 * a + 3) >= 0 ? (4 * a + 3) / 146097 : (4 * a + 3 - 146096) / 146097;
  const long long c = a - 146097 * b / 4 - (146097 * b % 4 < 0 ? 1 : 0);
  const long long d = (4 * c + 3) / 1461, e = c - 1461 * d / 4, m = (5 * e + 2) / 153;
  GedcomDay out;
  out.day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
  out.month = static_cast<int>(m + 3 - 12 * (m / 10));
  const long long astronomical = 100 * b + d - 4800 + m / 10;
  // Astronomical year 0 is written as -1 and -43 as -44, since GedcomDay has no year 0.
  out.year = astronomical <= 0 ? astronomical - 1 : astronomical;
  return out;
}

// One date from words[i...]; the index after it, or 0 when there is none.
std::size_t ReadDay(const std::vector<std::string>& words, std::size_t i, GedcomDay& out, GedcomDate& date) {
  bool& approximate = date.approximate;
  Calendar calendar = Calendar::Gregorian;
  if (i < words.size() && words[i].rfind("@#D", 0) == 0) {
    const std::string& escape = words[i];
    if (escape == "@#DGREGORIAN@") calendar = Calendar::Gregorian;
    else if (escape == "@#DJULIAN@") calendar = Calendar::Julian;
    else if (escape == "@#DHEBREW@") calendar = Calendar::Hebrew;
    else if (escape == "@#DFRENCH R@") calendar = Calendar::French;
    else calendar = Calendar::Unplaced;
    ++i;
  }
  // [day] [month] year [era]
  std::size_t k = i;
  long long day = 0;
  int month = 0;
  auto monthOf = [&](std::string_view w) {
    return calendar == Calendar::French   ? MonthIndex(kFrenchMonths, w)
           : calendar == Calendar::Hebrew ? MonthIndex(kHebrewMonths, w)
                                          : MonthIndex(kMonths, w);
  };
  // A number is a day only when a month of the chosen calendar follows it; a lone "1850" passes
  // both branches and is read as the year below.
  if (k + 1 < words.size() && Number(words[k]) >= 0 && monthOf(words[k + 1]) > 0) {
    // A number before a month is its day, of one or two digits.
    if (words[k].size() > 2) return 0;
    day = Number(words[k]);
    month = monthOf(words[k + 1]);
    k += 2;
  } else if (k < words.size() && monthOf(words[k]) > 0) {
    month = monthOf(words[k]);
    ++k;
  }
  if (k >= words.size()) return 0;
  long long year = Year(words[k]);
  // Refuses an unreadable year (-1) and also 0, which GedcomDay reserves for "no date".
  if (year <= 0) return 0;
  ++k;
  const bool beforeEra = k < words.size() && IsEra(words[k]);
  if (beforeEra) ++k;
  if (calendar != Calendar::Gregorian) date.converted = true;
  switch (calendar) {
    case Calendar::Unplaced:
      return 0;
    case Calendar::Hebrew:
      // The year begins in the autumn: its first months lie in the
      // Gregorian year before.
      out = {year - (month >= 1 && month <= 3 ? 3761 : 3760), 0, 0};
      approximate = true;
      return k;
    case Calendar::French:
      // Year I began on 22 September 1792.
      out = {1791 + year + (month >= 1 && month <= 3 ? 0 : 1), 0, 0};
      approximate = true;
      return k;
    case Calendar::Julian:
      if (day > 0 && month > 0) {
        // Years before the era go in as astronomical ones, 44 B.C. as -43. Without both day and
        // month there is no single day to convert, and the year and month stay as written.
        out = GregorianOf(JulianDayNumber(beforeEra ? 1 - year : year, month, static_cast<int>(day)));
        return k;
      }
      break;
    case Calendar::Gregorian:
      break;
  }
  out = {beforeEra ? -year : year, month, static_cast<int>(day)};
  return k;
}

}  // namespace

GedcomDate ParseGedcomDate(std::string_view text) {
  const std::vector<std::string> words = DateWords(text);
  GedcomDate out;
  if (words.empty()) return out;
  const std::string& lead = words[0];
  using Form = GedcomDate::Form;
  auto single = [&](Form form, std::size_t at, bool approximate) {
    // Set before the reading, because ReadDay may raise the flag for a Hebrew or French date and
    // that must not be overwritten.
    out.approximate = approximate;
    if (ReadDay(words, at, out.first, out) != 0) out.form = form;
    return out;
  };
  if (lead == "ABT" || lead == "CAL" || lead == "EST") return single(Form::About, 1, true);
  if (lead == "BEF") return single(Form::Before, 1, true);
  if (lead == "AFT") return single(Form::After, 1, true);
  if (lead == "TO") return single(Form::To, 1, false);
  if (lead == "INT") return single(Form::Interpreted, 1, true);
  if (lead == "BET" || lead == "FROM") {
    const bool between = lead == "BET";
    const std::size_t next = ReadDay(words, 1, out.first, out);
    if (next == 0) return GedcomDate{};
    out.approximate = out.approximate || between;
    // ReadDay writes its day only when it succeeds, so an unreadable second date leaves second
    // empty and the value falls back to an open form.
    if (next < words.size() && words[next] == (between ? "AND" : "TO") &&
        ReadDay(words, next + 1, out.second, out) != 0) {
      out.form = between ? Form::Between : Form::FromTo;
    } else if (between) {
      out.form = Form::After;  // a range without its end: after its start
    } else {
      out.form = Form::From;
    }
    return out;
  }
  if (lead.front() == '(') return out;  // a phrase alone
  return single(Form::Exact, 0, false);
}

}  // namespace kvn::gedcom
