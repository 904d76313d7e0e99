// Date library throughput: parsing and formatting a million varied date
// texts and dates, day-number conversions across the whole year range, and
// the unit conversions the timescale axis makes for every tic and event.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "kvnlib/foundation/BIGDATE.h"
#include "kvnlib/foundation/CFuzzyDateTime.h"
#include "kvnlib/foundation/Calendar.h"
#include "kvnlib/foundation/DateFormat.h"
#include "kvnlib/foundation/DateParse.h"
#include "kvnlib/foundation/DateSettings.h"
#include "kvnlib/foundation/tagBIGDATETIME.h"
#include "platform/win/LocaleSource.h"

namespace {

// Measures date parsing, formatting and conversion over generated input that is built once and
// shared. One random date generator feeds two cached tables of kCount entries, one of texts for
// the parsing benchmarks and one of date-times for formatting, day numbers and unit conversions;
// the round trip draws its own day numbers instead. Each table is built on first use, so a
// benchmark fetches it before its timed loop. The benchmarks that read or write date text also fix
// the locale first. Each iteration handles one value, so iterations equal items processed.
constexpr std::size_t kCount = 1000000;

// Parsing and formatting can depend on the locale source and date order, so both are pinned here
// to keep runs comparable between machines. The texts are built only once, so each text benchmark
// calls this itself rather than relying on the call made while building them.
void UseFixedLocale() {
  kvn::SetLocaleSource(&kvn::EnglishUnitedStatesLocale());
  SetDateOrder(1);
}

// Draws a kind from 0 to 9, which gives six in ten years from 1 to 2100, two in ten from -5000 to
// -1, and two in ten from the whole supported range. Year 0 is never returned: only the last
// branch can draw it, and it becomes 1.
std::int64_t RandomYear(std::mt19937_64& rng) {
  // Mostly historical years, some far before and after the common era.
  std::uniform_int_distribution<int> kind(0, 9);
  const int k = kind(rng);
  if (k < 6) return std::uniform_int_distribution<std::int64_t>(1, 2100)(rng);
  if (k < 8) return -std::uniform_int_distribution<std::int64_t>(1, 5000)(rng);
  std::int64_t y = std::uniform_int_distribution<std::int64_t>(MIN_DATE_YEAR, MAX_DATE_YEAR)(rng);
  return y == 0 ? 1 : y;
}

// The day is drawn last because its upper limit depends on the month and year already drawn, so 29
// February comes up only when GetDaysInMonth allows it.
BIGDATE RandomDate(std::mt19937_64& rng) {
  const std::int64_t year = RandomYear(rng);
  const int month = std::uniform_int_distribution<int>(1, 12)(rng);
  const int day = std::uniform_int_distribution<int>(1, GetDaysInMonth(month, year))(rng);
  return BIGDATE(year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day));
}

const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = [] {
    UseFixedLocale();
    static const char* const kMonths[] = {"Jan", "February", "Mar", "April", "May", "Jun",
                                          "July", "Aug", "Sept", "October", "Nov", "December"};
    // A fixed seed repeats the same sequence on every run, so timings and the parsed count can be
    // compared.
    std::mt19937_64 rng(1865);
    std::vector<std::string> out;
    out.reserve(kCount);
    char buffer[96];
    for (std::size_t i = 0; i < kCount; ++i) {
      const BIGDATE d = RandomDate(rng);
      // The sign moves out of the number into the era suffix: year -44 is printed as 44 with " BC"
      // after it.
      const long long y = d.year < 0 ? -d.year : d.year;
      const char* era = d.year < 0 ? " BC" : "";
      const int hour = static_cast<int>(i % 24), minute = static_cast<int>(i % 60);
      switch (i % 8) {
        case 0: std::snprintf(buffer, sizeof buffer, "%d %s %lld%s", d.day, kMonths[d.month - 1], y, era); break;
        case 1: std::snprintf(buffer, sizeof buffer, "%s %d, %lld%s", kMonths[d.month - 1], d.day, y, era); break;
        case 2: std::snprintf(buffer, sizeof buffer, "%d/%d/%lld%s", d.day, d.month, y, era); break;
        // This form carries no era, so year -44 gives 0044 here. The weekday form and the
        // two-digit form below drop it too.
        case 3: std::snprintf(buffer, sizeof buffer, "%04lld-%02d-%02dT%02d:%02d", y, d.month, d.day, hour, minute); break;
        case 4: std::snprintf(buffer, sizeof buffer, "%lld%s", y, d.year < 0 ? "BC" : ""); break;
        case 5: std::snprintf(buffer, sizeof buffer, "%s %lld%s", kMonths[d.month - 1], y, era); break;
        case 6:
          // The hour maps to 1 to 12: i = 14 has hour 14 and minute 14, and prints 3:14 PM. The
          // weekday is constant text, not worked out from the date.
          std::snprintf(buffer, sizeof buffer, "Tuesday, %d %s %lld %d:%02d %s", d.day, kMonths[d.month - 1], y,
                        hour % 12 + 1, minute, hour < 12 ? "AM" : "PM");
          break;
        // Only the last two digits of the year are kept, zero padded: 1905 prints as 05.
        default: std::snprintf(buffer, sizeof buffer, "%d.%d.%02lld", d.day, d.month, y % 100); break;
      }
      out.emplace_back(buffer);
    }
    return out;
  }();
  return texts;
}

// Mixes three shapes in equal turns by i % 3: a plain date, a date with its day cleared to 0, and
// a date with a time. Code reading this table must therefore accept a day of 0.
const std::vector<tagBIGDATETIME>& Dates() {
  static const std::vector<tagBIGDATETIME> dates = [] {
    std::mt19937_64 rng(1492);
    std::vector<tagBIGDATETIME> out;
    out.reserve(kCount);
    for (std::size_t i = 0; i < kCount; ++i) {
      tagBIGDATETIME v(RandomDate(rng));
      if (i % 3 == 1) v.date.day = 0;  // a month of a year
      // Adding 1 keeps the hour and minute arguments above 0: i = 2 passes 3 and 3, and i = 59
      // passes 12 and 60.
      if (i % 3 == 2) v.time.Set(static_cast<int>(i % 24) + 1, static_cast<int>(i % 60) + 1, 0, 0);
      out.push_back(v);
    }
    return out;
  }();
  return dates;
}

void BM_ParseDateTexts(benchmark::State& state) {
  const std::vector<std::string>& texts = Texts();
  UseFixedLocale();
  std::size_t i = 0, parsed = 0;
  for (auto _ : state) {
    std::int64_t year = 0;
    int month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Counts the texts for which the parser returns nonzero. The fields are reset on each pass, so
    // no result carries over from the text before.
    parsed += ParseDateTime(texts[i].c_str(), &year, &month, &day, &hour, &minute, &second) != 0;
    benchmark::DoNotOptimize(year);
    if (++i == texts.size()) i = 0;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.counters["parsed"] = static_cast<double>(parsed);
}
// With exactly kCount iterations each text is parsed once, so the parsed counter reads directly as
// a number out of 1,000,000.
BENCHMARK(BM_ParseDateTexts)->Iterations(kCount);

void BM_ParseUserDates(benchmark::State& state) {
  const std::vector<std::string>& texts = Texts();
  UseFixedLocale();
  std::size_t i = 0;
  // One value object is reused for every text, so its construction stays outside the timing.
  CFuzzyDateTime value;
  for (auto _ : state) {
    benchmark::DoNotOptimize(value.Parse(texts[i].c_str(), nullptr));
    if (++i == texts.size()) i = 0;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_ParseUserDates)->Iterations(kCount);

void BM_FormatDates(benchmark::State& state) {
  const std::vector<tagBIGDATETIME>& dates = Dates();
  UseFixedLocale();
  const char* tmpl = "%d( )%b( )%Y( )%e( )%_%#I(:)%M(:)%S( )%p";
  char buffer[64];
  std::size_t i = 0;
  for (auto _ : state) {
    const tagBIGDATETIME& v = dates[i];
    FormatBigDateTime(tmpl, buffer, sizeof buffer, v.date.year, v.date.month, v.date.day, v.time.GetHour(),
                      v.time.GetMinute(), v.time.GetSecond());
    benchmark::DoNotOptimize(buffer);
    if (++i == dates.size()) i = 0;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_FormatDates)->Iterations(kCount);

void BM_DayNumberRoundTrip(benchmark::State& state) {
  std::mt19937_64 rng(7);
  // The first day of the lowest year and the last day of the highest bound the draw, so every
  // number stands for a date within the supported years.
  const std::int64_t lo = BIGDATE(MIN_DATE_YEAR, 1, 1).GetDayNumber();
  const std::int64_t hi = BIGDATE(MAX_DATE_YEAR, 12, 31).GetDayNumber();
  std::vector<std::int64_t> numbers(4096);
  for (std::int64_t& n : numbers) n = std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
  std::size_t i = 0;
  std::int64_t mismatches = 0;
  for (auto _ : state) {
    // The mask wraps the index without a branch, which works because the table size, 4096, is a
    // power of two: i = 4096 reads entry 0 again.
    const std::int64_t n = numbers[i++ & 4095];
    const BIGDATE d = BIGDATE::FromDayNumber(n);
    // Converting a number to a date and back should give the same number, so the counter stays at
    // 0 when the two conversions are inverses. A failing number counts again each time the table
    // wraps.
    mismatches += d.GetDayNumber() != n;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.counters["mismatches"] = static_cast<double>(mismatches);
}
BENCHMARK(BM_DayNumberRoundTrip);

void BM_DayNumberOfDate(benchmark::State& state) {
  const std::vector<tagBIGDATETIME>& dates = Dates();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(dates[i].date.GetDayNumber());
    if (++i == dates.size()) i = 0;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_DayNumberOfDate);

void BM_UnitConversions(benchmark::State& state) {
  const std::vector<tagBIGDATETIME>& dates = Dates();
  std::size_t i = 0;
  const int unit = static_cast<int>(state.range(0));
  tagBIGDATETIME back;
  for (auto _ : state) {
    // Times both directions together. The result is not compared with the input, because a coarse
    // unit such as years need not bring back the exact date.
    back.FromUnits(unit, dates[i].ToUnits(unit));
    benchmark::DoNotOptimize(back);
    if (++i == dates.size()) i = 0;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.SetLabel(GetUnitDisplayName(unit));
}
BENCHMARK(BM_UnitConversions)->Arg(DTU_YEARS)->Arg(DTU_MONTHS)->Arg(DTU_DAYS)->Arg(DTU_SECONDS);

}  // namespace
