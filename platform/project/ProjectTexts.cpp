/*
 * Turns the date and duration texts stored in a project into the forms shown to its readers.
 * IsoDateText checks a date and writes it in one fixed form, DurationMinutes reads a "P...T..."
 * duration into working minutes, and DurationWords puts minutes into words. The two duration
 * functions must be given the same minutesPerDay, or a day read by one will not come out as a day
 * from the other.
 */
#include "platform/project/ProjectTexts.h"

#include <cmath>
#include <cstdio>

namespace kvn::project {

namespace {

// Exactly n digits at pos, read into value; pos moves past them.
bool ProjectDigits(std::string_view text, std::size_t& pos, int n, int& value) {
  // Checked before any digit is read; on failure pos stays where it was, though value may already
  // have changed.
  if (pos + static_cast<std::size_t>(n) > text.size()) return false;
  value = 0;
  for (int i = 0; i < n; ++i) {
    const char c = text[pos + static_cast<std::size_t>(i)];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  pos += static_cast<std::size_t>(n);
  return true;
}

bool ProjectLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int ProjectDaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12, since it indexes the table; IsoDateText tests that before calling.
  return month == 2 && ProjectLeapYear(year) ? 29 : kDays[month - 1];
}

// "N unit" or "N units", N without trailing zeros.
std::string ProjectCount(double n, const char* unit) {
  char number[64];
  std::snprintf(number, sizeof number, "%.2f", n);
  std::string text = number;
  while (!text.empty() && text.back() == '0') text.pop_back();
  // The two decimals guarantee a point, which stops the removal of zeros: "10.00" becomes "10."
  // and then "10", not "1".
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A negative zero, as from "-PT0S", prints as "-0.00" and would otherwise read "-0 days".
  if (text == "-0") text = "0";
  return text + " " + unit + (text == "1" || text == "-1" ? "" : "s");
}

}  // namespace

std::string_view TrimmedProjectText(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::optional<std::string> IsoDateText(std::string_view stored) {
  stored = TrimmedProjectText(stored);
  std::size_t pos = 0;
  int year = 0, month = 0, day = 0;
  // Each separator is read after a bounds test, and pos++ steps over it in the same condition, so
  // the order of the terms matters.
  if (!ProjectDigits(stored, pos, 4, year) || pos >= stored.size() || stored[pos++] != '-' ||
      !ProjectDigits(stored, pos, 2, month) || pos >= stored.size() || stored[pos++] != '-' ||
      !ProjectDigits(stored, pos, 2, day))
    return std::nullopt;
  // The month is tested before the day because the day's limit is looked up by month.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > ProjectDaysInMonth(year, month)) return std::nullopt;
  char text[96];
  if (pos == stored.size()) {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return std::string(text);
  }
  if (stored[pos] != 'T' && stored[pos] != ' ') return std::nullopt;
  ++pos;
  int hour = 0, minute = 0, second = 0;
  if (!ProjectDigits(stored, pos, 2, hour) || pos >= stored.size() || stored[pos++] != ':' ||
      !ProjectDigits(stored, pos, 2, minute))
    return std::nullopt;
  if (pos < stored.size() && stored[pos] == ':') {
    ++pos;
    if (!ProjectDigits(stored, pos, 2, second)) return std::nullopt;
    if (pos < stored.size() && stored[pos] == '.') {
      ++pos;
      const std::size_t digits = pos;
      while (pos < stored.size() && stored[pos] >= '0' && stored[pos] <= '9') ++pos;
      // A point needs at least one digit after it; the fraction itself is dropped from the result.
      if (pos == digits) return std::nullopt;
    }
  }
  // A zone: Z or +HH:MM / -HH:MM; the time stays as written.
  if (pos < stored.size()) {
    if (stored[pos] == 'Z' && pos + 1 == stored.size()) {
      ++pos;
    } else if (stored[pos] == '+' || stored[pos] == '-') {
      ++pos;
      int zh = 0, zm = 0;
      if (!ProjectDigits(stored, pos, 2, zh) || pos >= stored.size() || stored[pos++] != ':' ||
          !ProjectDigits(stored, pos, 2, zm) || zh > 14 || zm > 59)
        return std::nullopt;
    }
  }
  // Hour 24 is accepted for exactly 24:00:00 and is written as it stands, without moving to the
  // next day.
  if (pos != stored.size() || hour > 24 || minute > 59 || second > 59 ||
      (hour == 24 && (minute != 0 || second != 0)))
    return std::nullopt;
  // Missing seconds become 00 and a zone is left off: "2024-03-01T08:00+02:00" gives
  // "2024-03-01T08:00:00".
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
  return std::string(text);
}

std::optional<double> DurationMinutes(std::string_view stored, int minutesPerDay) {
  stored = TrimmedProjectText(stored);
  bool negative = false;
  if (!stored.empty() && stored.front() == '-') {
    negative = true;
    stored.remove_prefix(1);
  }
  if (stored.empty() || stored.front() != 'P') return std::nullopt;
  stored.remove_prefix(1);
  // A day length of zero or less falls back to 480 minutes, which also keeps DurationWords from
  // dividing by zero.
  const double day = minutesPerDay > 0 ? minutesPerDay : 480;
  double minutes = 0;
  bool inTime = false;
  bool any = false;
  while (!stored.empty()) {
    if (stored.front() == 'T') {
      if (inTime) return std::nullopt;
      inTime = true;
      stored.remove_prefix(1);
      continue;
    }
    std::size_t n = 0;
    double value = 0;
    while (n < stored.size() && stored[n] >= '0' && stored[n] <= '9') value = value * 10 + (stored[n++] - '0');
    // Counts digits on both sides of the point, so "1." and ".5" pass while a lone "." is refused.
    std::size_t digits = n;
    if (n < stored.size() && (stored[n] == '.' || stored[n] == ',')) {
      ++n;
      double scale = 0.1;
      while (n < stored.size() && stored[n] >= '0' && stored[n] <= '9') {
        value += (stored[n++] - '0') * scale;
        scale /= 10;
        ++digits;
      }
    }
    if (digits == 0 || n >= stored.size() || value > 1e12) return std::nullopt;
    const char unit = stored[n];
    stored.remove_prefix(n + 1);
    any = true;
    // M means months before the T and minutes after it: with a 480 minute day, "P1M" is 20 * 480 =
    // 9600 and "PT1M" is 1.
    if (!inTime) {
      switch (unit) {
        case 'Y': minutes += value * 12 * 20 * day; break;
        case 'M': minutes += value * 20 * day; break;
        case 'W': minutes += value * 5 * day; break;
        case 'D': minutes += value * day; break;
        default: return std::nullopt;
      }
    } else {
      switch (unit) {
        case 'H': minutes += value * 60; break;
        case 'M': minutes += value; break;
        case 'S': minutes += value / 60; break;
        default: return std::nullopt;
      }
    }
  }
  // "P" and "PT" name no amount and are refused, unlike "PT0S", which is 0.
  if (!any) return std::nullopt;
  return negative ? -minutes : minutes;
}

std::string DurationWords(double minutes, int minutesPerDay) {
  const double day = minutesPerDay > 0 ? minutesPerDay : 480;
  const double days = minutes / day;
  // Takes the largest unit that comes out whole, within a small tolerance for rounding. With a 480
  // minute day, 480 gives "1 day", 720 is 1.5 days and gives "12 hours", and 90 gives "90
  // minutes".
  if (std::fabs(days - std::round(days)) < 1e-9) return ProjectCount(std::round(days), "day");
  const double hours = minutes / 60;
  if (std::fabs(hours - std::round(hours)) < 1e-9) return ProjectCount(std::round(hours), "hour");
  return ProjectCount(minutes, "minute");
}

}  // namespace kvn::project
