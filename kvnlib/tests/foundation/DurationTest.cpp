#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "DateTestSupport.h"
#include "kvnlib/foundation/CDateTimeDelta.h"
#include "kvnlib/foundation/DateBytes.h"
#include "kvnlib/foundation/UnitWords.h"
#include "kvnlib/foundation/WholeUnitCounts.h"
#include "kvnlib/foundation/tagBIGDATETIME.h"

namespace {

tagBIGDATETIME At(std::int64_t year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  BIGTIME t;
  t.Set(hour + 1, minute + 1, second + 1, 0);
  return tagBIGDATETIME(BIGDATE(year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day)), t);
}

CDateTimeDelta Delta(double count, DATETIME_UNIT_TYPES unit) { return CDateTimeDelta(CBigNumber(count), unit); }

CDateTimeDelta Parsed(const char* text, int defaultUnit = DTU_DAYS) {
  CDateTimeDelta d;
  EXPECT_TRUE(d.Parse(text, defaultUnit, true)) << text;
  return d;
}

class Duration : public DateTest {};

TEST_F(Duration, ParsingTermsAndUnitWords) {
  struct Case {
    const char* text;
    DATETIME_UNIT_TYPES unit;
    double count;
  } cases[] = {
      {"3", DTU_DAYS, 3},        {"10Y", DTU_YEARS, 10},     {"10 yrs", DTU_YEARS, 10},  {"10yr", DTU_YEARS, 10},
      {"10 years", DTU_YEARS, 10}, {"1.5 weeks", DTU_WEEKS, 1.5}, {"2 days 3 days", DTU_DAYS, 5},
      {"1 m", DTU_MINUTES, 1},   {"1 mo", DTU_MONTHS, 1},    {"1 MONTH", DTU_MONTHS, 1}, {".5 hr", DTU_HOURS, 0.5},
      {"2 Q", DTU_QUARTERS, 2},  {"  4 secs  ", DTU_SECONDS, 4}, {"7 wks", DTU_WEEKS, 7},
  };
  for (const Case& c : cases) {
    const CDateTimeDelta d = Parsed(c.text);
    EXPECT_EQ(d.GetUnitCount(), 1) << c.text;
    EXPECT_EQ(d.Get(c.unit), CBigNumber(c.count)) << c.text;
  }
  const CDateTimeDelta mixed = Parsed("-2 days 3 hours");
  EXPECT_EQ(mixed.Get(DTU_DAYS), CBigNumber(-2));
  EXPECT_EQ(mixed.Get(DTU_HOURS), CBigNumber(-3));
  EXPECT_TRUE(mixed.IsNegative());
  EXPECT_TRUE(Parsed("").IsEmpty());
  EXPECT_TRUE(Parsed("   ").IsEmpty());
}

TEST_F(Duration, TextLeftUnreadFailsAndChangesNothing) {
  struct Case {
    const char* text;
    int defaultUnit;
  } cases[] = {{"3 x", DTU_DAYS},  {"3 days, 2 hours", DTU_DAYS}, {"abc", DTU_DAYS},        {"+3 days", DTU_DAYS},
               {"5", DTU_NONE},    {". days", DTU_DAYS},          {"3 days 4", DTU_NONE},   {"99999999999999999999 days", DTU_DAYS},
               {"3 days.", DTU_DAYS}, {nullptr, DTU_DAYS}};
  for (const Case& c : cases) {
    CDateTimeDelta d(CBigNumber(7), DTU_HOURS);
    EXPECT_FALSE(d.Parse(c.text, c.defaultUnit, true)) << (c.text ? c.text : "(null)");
    EXPECT_EQ(d.GetUnitCount(), 1) << (c.text ? c.text : "(null)");
    EXPECT_EQ(d.Get(DTU_HOURS), CBigNumber(7)) << (c.text ? c.text : "(null)");
  }
}

TEST_F(Duration, Formatting) {
  CDateTimeDelta twoYearsThreeDays = Delta(2, DTU_YEARS);
  twoYearsThreeDays += Delta(3, DTU_DAYS);
  EXPECT_EQ(twoYearsThreeDays.Format(true), "2 yrs 3 days");
  EXPECT_EQ(Delta(1, DTU_DAYS).Format(true), "1 day");
  EXPECT_EQ(Delta(1.5, DTU_DAYS).Format(true), "1.5 days");
  EXPECT_EQ(Delta(1.25, DTU_HOURS).Format(true), "1.25 hrs");
  EXPECT_EQ(Delta(1.05, DTU_DAYS).Format(true), "1.05 days");
  EXPECT_EQ(Delta(-3, DTU_DAYS).Format(true), "-3 days");
  EXPECT_EQ(Delta(-1, DTU_DAYS).Format(true), "-1 day");
  EXPECT_EQ(Delta(0.999, DTU_DAYS).Format(true), "1 day");  // rounds up to a whole day
  EXPECT_EQ(CDateTimeDelta().Format(true), "");
  CDateTimeDelta zero = Delta(2, DTU_DAYS);
  zero += Delta(-2, DTU_DAYS);
  EXPECT_TRUE(zero.Has(DTU_DAYS));
  EXPECT_EQ(zero.Format(true), "");
  EXPECT_EQ(Delta(12, DTU_DAYS).FormatRelative(0, true), "day 12");
  EXPECT_EQ(Delta(-3, DTU_DAYS).FormatRelative(0, true), "");
  EXPECT_EQ(Delta(2, DTU_QUARTERS).Format(false), "2 Q");
}

// The text of a delta spelled out term by term, the plain way: each count
// with its hundredths (halves up, 0.995 and above carrying, except for the
// largest count), its unit word (plural unless exactly one), the sign of
// the delta in front.
std::string SpelledOut(const CDateTimeDelta& d, bool builtInWords) {
  std::string text;
  for (int u = DTU_YEARS; u <= DTU_SECONDS; ++u) {
    if (!d.Has(u) || d.Get(u).IsZeroValue()) continue;
    const CBigNumber& c = d.Get(u);
    std::int64_t whole = c.GetMagnitude();
    std::string decimals;
    if (c.HasFraction()) {
      const auto hundredths = static_cast<std::int64_t>(std::floor(c.GetFraction(100.0) + 0.5));
      if (hundredths >= 100 && whole == std::numeric_limits<std::int64_t>::max()) {
        decimals = ".99";
      } else if (hundredths >= 100) {
        ++whole;
      } else {
        decimals = "." + std::to_string(hundredths / 10);
        if (hundredths % 10 != 0) decimals += std::to_string(hundredths % 10);
      }
    }
    const bool plural = whole > 1 || !decimals.empty();
    if (!text.empty()) text += ' ';
    text += std::to_string(whole) + decimals + ' ' + GetShortUnitWords(builtInWords, plural)[u];
  }
  if (!text.empty() && d.IsNegative()) text.insert(text.begin(), '-');
  return text;
}

// Format and AppendFormat give the spelled-out text, over deltas of every
// unit and sign, zero and negative zero counts, fractions on either side
// of each rounding step (0.995 and above carry; the largest count cannot)
// and counts up to the largest, with both word sets; appending keeps what
// the string held.
TEST_F(Duration, FormattedTextSpellsOutEveryTerm) {
  std::mt19937_64 random(20261218);
  constexpr std::int64_t kOne = CBigNumber::FRACTION_ONE;
  // Raw fractions whose hundredths lie just below and at a half, and at the
  // carry into the whole part.
  const std::int64_t fractions[] = {0, 1, kOne / 2, kOne / 200, kOne / 200 + 1, kOne / 200 - 1, kOne * 995 / 1000,
                                    kOne * 995 / 1000 + 1, kOne - 1, kOne / 4, kOne * 3 / 100 + 1};
  const std::int64_t magnitudes[] = {0, 1, 2, 9, 10, 99, 1000000007, std::numeric_limits<std::int64_t>::max() - 1,
                                     std::numeric_limits<std::int64_t>::max()};
  auto pick = [&](const auto& list) { return list[random() % std::size(list)]; };
  std::vector<CDateTimeDelta> deltas(3);  // empty, a zero count, a negative zero count
  deltas[1].Set(DTU_DAYS, CBigNumber(0));
  deltas[2].Set(DTU_HOURS, -CBigNumber(0));
  for (int n = 0; n < 6000; ++n) {
    CDateTimeDelta d;
    const unsigned units = static_cast<unsigned>(random() % 256);
    for (int u = DTU_YEARS; u <= DTU_SECONDS; ++u) {
      if ((units & (1u << (u - 1))) == 0) continue;
      const std::int64_t magnitude =
          random() % 3 == 0 ? static_cast<std::int64_t>(random() >> (random() % 63 + 1)) : pick(magnitudes);
      const std::int64_t fraction = random() % 3 == 0 ? static_cast<std::int64_t>(random() % kOne) : pick(fractions);
      const CBigNumber count(magnitude, fraction);
      d.Set(u, random() % 2 ? -count : count);
    }
    deltas.push_back(d);
  }
  for (const bool builtIn : {true, false}) {
    for (const CDateTimeDelta& d : deltas) {
      const std::string expected = SpelledOut(d, builtIn);
      ASSERT_EQ(d.Format(builtIn), expected) << builtIn;
      std::string text = "before ";
      d.AppendFormat(text, builtIn);
      ASSERT_EQ(text, "before " + expected) << builtIn;
    }
  }
  // The edges by their texts.
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  CDateTimeDelta largest, carried, twoTerms;
  largest.Set(DTU_DAYS, CBigNumber(kMost, kOne - 1));
  carried.Set(DTU_HOURS, CBigNumber(9, kOne * 996 / 1000));
  twoTerms.Set(DTU_YEARS, -CBigNumber(1));
  twoTerms.Set(DTU_MINUTES, CBigNumber(12, kOne / 2));
  EXPECT_EQ(largest.Format(true), "9223372036854775807.99 days");
  EXPECT_EQ(carried.Format(true), "10 hrs");
  EXPECT_EQ(twoTerms.Format(true), "-1 yr 12.5 mins");
  std::string text;
  Delta(-1.5, DTU_DAYS).AppendFormat(text, true);
  EXPECT_EQ(text, "-1.5 days");
}

TEST_F(Duration, QueriesAndEquality) {
  CDateTimeDelta d = Delta(-1.5, DTU_MONTHS);
  d += Delta(4, DTU_MINUTES);
  EXPECT_TRUE(d.IsNegative());
  EXPECT_FALSE(d.IsZero());
  EXPECT_EQ(d.GetFinestUnit(), DTU_MINUTES);
  CDateTimeDelta wholeParts = Delta(-1, DTU_MONTHS);
  wholeParts += Delta(4.75, DTU_MINUTES);
  EXPECT_EQ(d, wholeParts);  // compared by whole parts
  EXPECT_TRUE(d.IsNonZero());
  EXPECT_FALSE(Delta(0.5, DTU_DAYS).IsNonZero());
  EXPECT_TRUE(CDateTimeDelta(CBigNumber(0), DTU_DAYS).IsEmpty());
  EXPECT_TRUE(CDateTimeDelta(CBigNumber(3), DTU_NONE).IsEmpty());
  d.Negate();
  EXPECT_FALSE(d.IsNegative());
  EXPECT_EQ(d.Get(DTU_MINUTES), CBigNumber(-4));
  d.DropFractions();
  EXPECT_EQ(d.Get(DTU_MONTHS), CBigNumber(1));
  d.Clear();
  EXPECT_TRUE(d.IsZero());
  EXPECT_EQ(d.GetFinestUnit(), DTU_NONE);
}

TEST_F(Duration, CalendarApplication) {
  EXPECT_EQ(tagBIGDATETIME::AddCalendarDelta(At(2021, 1, 31), Delta(1, DTU_MONTHS)), At(2021, 2, 28));
  EXPECT_EQ(tagBIGDATETIME::AddCalendarDelta(At(2020, 1, 31), Delta(1, DTU_MONTHS)), At(2020, 2, 29));
  EXPECT_EQ(tagBIGDATETIME::AddCalendarDelta(At(2000, 3, 15), Delta(2, DTU_YEARS)), At(2002, 3, 15));

  // 1.5 years: two years forward, then six months back by unit arithmetic.
  tagBIGDATETIME expected = At(2002, 3, 15);
  expected.AddUnits(CBigNumber(-6), DTU_MONTHS);
  const tagBIGDATETIME forward = tagBIGDATETIME::AddCalendarDelta(At(2000, 3, 15), Delta(1.5, DTU_YEARS));
  EXPECT_EQ(forward, expected);
  EXPECT_EQ(forward.date.year, 2001);
  EXPECT_EQ(forward.date.month, 9);

  // -1.5 years moves as far back as 1.5 years moves forward.
  const tagBIGDATETIME back = tagBIGDATETIME::AddCalendarDelta(At(2000, 3, 15), Delta(-1.5, DTU_YEARS));
  EXPECT_EQ(back.date.year, 1998);
  EXPECT_EQ(back.date.month, 9);
  const tagBIGDATETIME backDays = tagBIGDATETIME::AddCalendarDelta(At(2000, 3, 15), Delta(-1.5, DTU_DAYS));
  EXPECT_EQ(backDays, At(2000, 3, 13, 12));
  const tagBIGDATETIME forwardDays = tagBIGDATETIME::AddCalendarDelta(At(2000, 3, 15), Delta(1.5, DTU_DAYS));
  EXPECT_EQ(forwardDays, At(2000, 3, 16, 12));

  // 1.5 quarters: a quarter and a half, carried through months and days.
  const tagBIGDATETIME quarters = tagBIGDATETIME::AddCalendarDelta(At(2021, 1, 1), Delta(1.5, DTU_QUARTERS));
  EXPECT_EQ(quarters.date.year, 2021);
  EXPECT_EQ(quarters.date.month, 5);
}

TEST_F(Duration, CompareByWhereTheyLead) {
  EXPECT_EQ(CDateTimeDelta::Compare(Delta(24, DTU_HOURS), Delta(1, DTU_DAYS)), 0);
  EXPECT_EQ(CDateTimeDelta::Compare(Delta(1, DTU_YEARS), Delta(11, DTU_MONTHS)), 1);
  EXPECT_EQ(CDateTimeDelta::Compare(Delta(-1, DTU_DAYS), CDateTimeDelta()), -1);
}

TEST_F(Duration, NormalizeInWholeUnits) {
  for (const tagBIGDATETIME& start : {At(2000, 1, 1), At(2021, 2, 28, 13, 5, 9), At(-44, 12, 31, 23, 0, 0)}) {
    const CDateTimeDelta n = Delta(1.5, DTU_DAYS).Normalize(start);
    EXPECT_EQ(n.Format(true), "1 day 12 hrs") << start.date.year;
    const CDateTimeDelta negative = Delta(-1.5, DTU_DAYS).Normalize(start);
    EXPECT_EQ(negative.Format(true), "-1 day 12 hrs") << start.date.year;
    EXPECT_EQ(negative.Get(DTU_HOURS), CBigNumber(-12));
  }
  const CDateTimeDelta weeks = Delta(2.5, DTU_WEEKS);
  const CDateTimeDelta same = weeks.Normalize(At(2000, 1, 1));
  EXPECT_EQ(same.Get(DTU_WEEKS), CBigNumber(2.5));
}

// The general steps of normalising: a one-unit delta of the difference's
// whole part added with AddCalendarDelta, unit by unit.
CDateTimeDelta NormalizeByDeltas(const CDateTimeDelta& delta, const tagBIGDATETIME& start) {
  const DATETIME_UNIT_TYPES finest = delta.GetFinestUnit();
  if (finest == DTU_QUARTERS || finest == DTU_WEEKS) return delta;
  const bool negative = delta.IsNegative();
  tagBIGDATETIME a = start, b = start;
  if (negative)
    a = tagBIGDATETIME::AddCalendarDelta(start, delta);
  else
    b = tagBIGDATETIME::AddCalendarDelta(start, delta);
  CDateTimeDelta result;
  for (int unit : {DTU_YEARS, DTU_MONTHS, DTU_DAYS, DTU_HOURS, DTU_MINUTES, DTU_SECONDS}) {
    if (!(a < b)) break;
    CDateTimeDelta d = b.Difference(a, unit);
    d.DropFractions();
    if (d.Get(unit).Trunc() > 0) {
      a = tagBIGDATETIME::AddCalendarDelta(a, d);
      result += d;
    }
  }
  if (negative) result.Negate();
  return result;
}

TEST_F(Duration, NormalizeGivesWhatTheGeneralStepsGive) {
  // Starts of every shape (month ends, leap days, before the common era,
  // with and without times) and deltas of every unit, whole, fractional,
  // negative and mixed, as events' durations come out.
  std::vector<tagBIGDATETIME> starts = {At(2000, 1, 1),          At(2000, 2, 29),        At(1999, 1, 31, 23, 59, 59),
                                        At(-44, 3, 15, 12, 0, 0), At(1, 1, 1),            At(1600, 12, 31),
                                        At(2023, 10, 29, 1, 30, 0), At(-4000, 2, 28, 0, 0, 1)};
  for (int i = 0; i < 40; ++i)
    starts.push_back(At(-3000 + i * 157, 1 + i % 12, 1 + (i * 7) % 31 % 28, i % 24, (i * 13) % 60, (i * 29) % 60));
  // Values as entered: a year or a month alone, no time or part of one, the
  // end of a day, a day past the month's end, a time with a day carry.
  for (int i = 0; i < 12; ++i) {
    tagBIGDATETIME partial(BIGDATE(-700 + i * 251, static_cast<std::uint8_t>(i % 3 ? 1 + i : 0),
                                   static_cast<std::uint8_t>(i % 4 ? 1 + i * 2 : 0)));
    if (i % 3 == 1) partial.time.SetHour(1 + i);
    if (i % 5 == 2) partial.time.Set(24, 60, 60, 0);
    if (i % 6 == 5) partial.time.dayCarry = 2;
    starts.push_back(partial);
  }
  std::vector<CDateTimeDelta> deltas;
  for (DATETIME_UNIT_TYPES unit : {DTU_YEARS, DTU_MONTHS, DTU_DAYS, DTU_HOURS, DTU_MINUTES, DTU_SECONDS})
    for (double count : {1.0, 2.5, 11.0, 13.0, 29.0, 59.75, 365.0, 1461.0, 100000.0, -1.0, -2.5, -400.0, -99999.0})
      deltas.push_back(Delta(count, unit));
  CDateTimeDelta mixed = Delta(3, DTU_YEARS);
  mixed += Delta(14, DTU_MONTHS);
  mixed += Delta(45.5, DTU_DAYS);
  mixed += Delta(30, DTU_HOURS);
  deltas.push_back(mixed);
  mixed.Negate();
  deltas.push_back(mixed);
  for (const tagBIGDATETIME& start : starts) {
    // A duration as an event's dates make it: the span of the two at day
    // and at second precision.
    const tagBIGDATETIME end = tagBIGDATETIME::AddCalendarDelta(start, Delta(1234.25, DTU_DAYS));
    deltas.push_back(end.Difference(start, DTU_DAYS));
    deltas.push_back(end.Difference(start, DTU_SECONDS));
  }
  for (const tagBIGDATETIME& start : starts) {
    for (const CDateTimeDelta& delta : deltas) {
      const CDateTimeDelta fast = delta.Normalize(start);
      const CDateTimeDelta general = NormalizeByDeltas(delta, start);
      const CDateTimeDelta byUnitCounts = delta.NormalizeByUnitCounts(start);
      for (int unit = DTU_YEARS; unit <= DTU_SECONDS; ++unit) {
        ASSERT_EQ(fast.Has(unit), general.Has(unit)) << delta.Format() << " from year " << start.date.year;
        ASSERT_EQ(fast.Get(unit), general.Get(unit)) << delta.Format() << " from year " << start.date.year;
        ASSERT_EQ(fast.Has(unit), byUnitCounts.Has(unit)) << delta.Format() << " from year " << start.date.year;
        ASSERT_EQ(fast.Get(unit), byUnitCounts.Get(unit)) << delta.Format() << " from year " << start.date.year;
      }
    }
  }
}

// Values of every shape for the year and month counts: both eras, leap
// and common years, every month with absent parts, month ends, times at
// the ends of a day, past its end, and with a day carry.
std::vector<tagBIGDATETIME> CountedValues() {
  std::vector<tagBIGDATETIME> values;
  const std::int64_t years[] = {-100000001, -99999999, -4713, -401, -400, -101, -5, -4, -1, 1,
                                4,          100,       1582,  1600, 1899, 1900, 2000, 2023, 2024, 99999999,
                                100000001};
  const int days[] = {0, 1, 15, 28, 29, 30, 31};
  for (std::int64_t year : years) {
    for (int month = 0; month <= 12; ++month) {
      for (int day : days) {
        tagBIGDATETIME v(BIGDATE(year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day)));
        values.push_back(v);
        v.time.Set(1, 1, 1, 0);  // 00:00:00
        values.push_back(v);
        v.time.Set(24, 60, 60, 0);  // 23:59:59
        values.push_back(v);
        v.time.Set(13, 31, 0, 0);  // 12:30, no second
        values.push_back(v);
        v.time.Set(31, 60, 60, 0);  // past the day's end
        values.push_back(v);
        v.time.Set(10, 0, 0, 0);
        v.time.dayCarry = 3;
        values.push_back(v);
      }
    }
  }
  return values;
}

// The scaled year and month counts are ToUnits's fixed-point counts as
// integers, wherever they are given.
TEST_F(Duration, ScaledCountsAreTheFixedPointCounts) {
  int given = 0, refused = 0;
  for (const tagBIGDATETIME& v : CountedValues()) {
    for (int unit : {DTU_YEARS, DTU_MONTHS}) {
      std::int64_t scaled = 0;
      if (!kvn::wholeunits::ScaledCountOf(v, unit, scaled)) {
        ++refused;
        continue;
      }
      ++given;
      const CBigNumber count = v.ToUnits(unit);
      const std::int64_t expected = (count.IsNegative() ? -1 : 1) *
                                    (count.GetMagnitude() * CBigNumber::FRACTION_ONE + count.GetRawFraction());
      ASSERT_EQ(scaled, expected) << "year " << v.date.year << " month " << int(v.date.month) << " day "
                                  << int(v.date.day) << " hour " << v.time.GetHour() << " unit " << unit;
    }
  }
  // Most values are counted; the far years and the times past a year's or
  // month's end are left to the fixed-point sums.
  EXPECT_GT(given, 5 * refused);
  EXPECT_GT(refused, 0);
  std::int64_t scaled = 0;
  EXPECT_FALSE(kvn::wholeunits::ScaledCountOf(At(100000001, 1, 1), DTU_YEARS, scaled));
  EXPECT_FALSE(kvn::wholeunits::ScaledCountOf(At(2000, 1, 1), DTU_DAYS, scaled));
  EXPECT_FALSE(kvn::wholeunits::ScaledCountOf(At(2000, 1, 1), DTU_QUARTERS, scaled));
}

// Durations as the dates of events make them (the span of two values at
// each unit, and one unit more, whole or not, forward and back), normalized
// by the scaled counts and by the fixed-point sums alone.
TEST_F(Duration, NormalizeOfEventSpansByCountsAndBySums) {
  const std::vector<tagBIGDATETIME> all = CountedValues();
  std::vector<tagBIGDATETIME> values;
  for (std::size_t i = 0; i < all.size(); i += 7) values.push_back(all[i]);
  int compared = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const tagBIGDATETIME& start = values[i];
    // Partners near and far: the next values and some from elsewhere.
    for (std::size_t k : {i + 1, i + 2, i + 13, i + 97, values.size() - 1 - i}) {
      const tagBIGDATETIME& end = values[k % values.size()];
      for (int unit : {DTU_YEARS, DTU_MONTHS, DTU_DAYS, DTU_SECONDS}) {
        CDateTimeDelta span = end.Difference(start, unit);
        CDateTimeDelta whole = span;
        whole.DropFractions();
        whole += Delta(1, static_cast<DATETIME_UNIT_TYPES>(unit));
        for (const CDateTimeDelta& delta : {span, whole}) {
          const CDateTimeDelta byCounts = delta.Normalize(start);
          const CDateTimeDelta bySums = delta.NormalizeByUnitCounts(start);
          for (int u = DTU_YEARS; u <= DTU_SECONDS; ++u) {
            ASSERT_EQ(byCounts.Has(u), bySums.Has(u)) << delta.Format() << " from year " << start.date.year;
            ASSERT_EQ(byCounts.Get(u), bySums.Get(u)) << delta.Format() << " from year " << start.date.year;
          }
          ++compared;
        }
      }
    }
  }
  EXPECT_GT(compared, 10000);
}

// Where a normalized duration leads from its start, as Normalize gives it
// on the way, against adding the normalized duration to the start.
TEST_F(Duration, NormalizeGivesWhereTheDurationLeads) {
  const std::vector<tagBIGDATETIME> all = CountedValues();
  std::vector<tagBIGDATETIME> values;
  for (std::size_t i = 0; i < all.size(); i += 11) values.push_back(all[i]);
  int given = 0, givenBack = 0, withheld = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const tagBIGDATETIME& start = values[i];
    for (std::size_t k : {i + 1, i + 5, i + 31, values.size() - 1 - i}) {
      const tagBIGDATETIME& end = values[k % values.size()];
      for (int unit : {DTU_YEARS, DTU_MONTHS, DTU_DAYS, DTU_HOURS, DTU_SECONDS}) {
        CDateTimeDelta whole = end.Difference(start, unit);
        whole.DropFractions();
        whole += Delta(1, static_cast<DATETIME_UNIT_TYPES>(unit));
        for (const CDateTimeDelta& delta : {end.Difference(start, unit), whole}) {
          CDateTimeDelta normalized;
          tagBIGDATETIME reached;
          const bool known = delta.Normalize(start, normalized, reached);
          const CDateTimeDelta plain = delta.Normalize(start);
          for (int u = DTU_YEARS; u <= DTU_SECONDS; ++u) {
            ASSERT_EQ(normalized.Has(u), plain.Has(u)) << delta.Format() << " from year " << start.date.year;
            ASSERT_EQ(normalized.Get(u), plain.Get(u)) << delta.Format() << " from year " << start.date.year;
          }
          if (!known) {
            EXPECT_TRUE(delta.IsNegative()) << delta.Format() << " from year " << start.date.year;
            ++withheld;
            continue;
          }
          const tagBIGDATETIME sum = tagBIGDATETIME::AddCalendarDelta(start, normalized);
          ASSERT_TRUE(reached == sum) << delta.Format() << " from year " << start.date.year;
          ++given;
          if (delta.IsNegative()) ++givenBack;
        }
      }
    }
  }
  EXPECT_GT(given, 1000);
  // Spans back in time are given where normalizing leaves them as they are.
  EXPECT_GT(givenBack, 50);
  EXPECT_GT(withheld, 100);
}

TEST_F(Duration, SubUnitCounts) {
  const tagBIGDATETIME feb = At(2000, 2, 10);
  EXPECT_EQ(GetSubUnitCount(feb, DTU_QUARTERS, DTU_MONTHS), 3);
  EXPECT_EQ(GetSubUnitCount(feb, DTU_WEEKS, DTU_DAYS), 7);
  EXPECT_EQ(GetSubUnitCount(feb, DTU_YEARS, DTU_MONTHS), 12);
  EXPECT_EQ(GetSubUnitCount(feb, DTU_MONTHS, DTU_DAYS), 29);
  EXPECT_EQ(GetSubUnitCount(feb, DTU_DAYS, DTU_HOURS), 24);
  EXPECT_EQ(GetSubUnitCount(feb, DTU_HOURS, DTU_MINUTES), 60);
  EXPECT_EQ(GetSubUnitCount(feb, DTU_MINUTES, DTU_SECONDS), 60);
  EXPECT_EQ(GetSubUnitCount(feb, DTU_YEARS, DTU_DAYS), 0);
  EXPECT_EQ(GetSubUnitCount(feb, 0, 9), 0);
}

// Whole years from the first instant of a year skip the unit walk: every
// value at a year's start (with and without parts and times, with a day
// carry, with parts of a second), a sample of the others, and whole,
// fractional and mixed years both ways normalize, and reach, as the walk
// does.
TEST_F(Duration, WholeYearsFromAYearStartAsTheWalk) {
  std::vector<tagBIGDATETIME> starts;
  const std::vector<tagBIGDATETIME> all = CountedValues();
  for (std::size_t i = 0; i < all.size(); ++i)
    if ((all[i].date.month <= 1 && all[i].date.day <= 1) || i % 97 == 0) starts.push_back(all[i]);
  for (std::int64_t year : {-100000000LL, -2LL, -1LL, 0LL, 1LL, 2LL, 1582LL, 100000000LL}) {
    tagBIGDATETIME v(BIGDATE(year, 1, 1));
    starts.push_back(v);
    v.time.dayCarry = 1;
    starts.push_back(v);
    v.time.Set(1, 1, 1, 50);
    starts.push_back(v);
  }
  ASSERT_GE(starts.size(), 300u);
  std::vector<CDateTimeDelta> deltas;
  for (double count : {1.0, 2.0, 3.0, 4.0, 100.0, 400.0, 2023.0, 4713.0, 99999999.0, 100000000.0, 100000001.0,
                       1.5, -1.0, -2.0, -5.0, -2000.0, -100000000.0, -0.5, 0.0})
    deltas.push_back(Delta(count, DTU_YEARS));
  CDateTimeDelta yearsAndDays = Delta(2, DTU_YEARS);
  yearsAndDays += Delta(3, DTU_DAYS);
  deltas.push_back(yearsAndDays);
  CDateTimeDelta yearsAndNoMonths = Delta(5, DTU_YEARS);
  yearsAndNoMonths += Delta(0, DTU_MONTHS);
  deltas.push_back(yearsAndNoMonths);
  deltas.push_back(Delta(12, DTU_MONTHS));
  int shortcuts = 0;
  for (const tagBIGDATETIME& start : starts) {
    for (const CDateTimeDelta& delta : deltas) {
      CDateTimeDelta fast, walked;
      tagBIGDATETIME fastReached(BIGDATE(7, 7, 7)), walkedReached(BIGDATE(7, 7, 7));
      const bool fastKnown = delta.Normalize(start, fast, fastReached);
      const bool walkedKnown = delta.NormalizeStepwise(start, walked, walkedReached);
      const std::string where = delta.Format() + " from year " + std::to_string(start.date.year) + " month " +
                                std::to_string(start.date.month) + " day " + std::to_string(start.date.day) +
                                " hour " + std::to_string(start.time.GetHour());
      for (int unit = DTU_YEARS; unit <= DTU_SECONDS; ++unit) {
        ASSERT_EQ(fast.Has(unit), walked.Has(unit)) << where;
        ASSERT_EQ(fast.Get(unit), walked.Get(unit)) << where;
        ASSERT_EQ(fast.Get(unit).IsNegative(), walked.Get(unit).IsNegative()) << where;
      }
      ASSERT_EQ(fastKnown, walkedKnown) << where;
      ASSERT_TRUE(fastReached == walkedReached) << where;
      ASSERT_EQ(fastReached.date.year, walkedReached.date.year) << where;
      ASSERT_EQ(fastReached.time.dayCarry, walkedReached.time.dayCarry) << where;
      const bool atYearStart = start.date.month <= 1 && start.date.day <= 1 && start.time.GetHour() <= 1 &&
                               start.time.GetMinute() <= 1 && start.time.GetSecond() <= 1;
      if (atYearStart && delta.GetUnitCount() == 1 && delta.Has(DTU_YEARS) && !delta.Get(DTU_YEARS).HasFraction() &&
          delta.Get(DTU_YEARS).GetMagnitude() >= 1 && delta.Get(DTU_YEARS).GetMagnitude() <= 1000)
        ++shortcuts;
    }
  }
  // Most whole-year cases from a year start are ones the shortcut takes.
  EXPECT_GT(shortcuts, 1000);
}

TEST_F(Duration, StoredFormRoundTrips) {
  CDateTimeDelta d = Delta(-1.5, DTU_YEARS);
  d += Delta(2.25, DTU_DAYS);
  d += Delta(7, DTU_SECONDS);
  EXPECT_EQ(d.GetStoredSize(), 67u);
  TempStream stream;
  EXPECT_EQ(d.Write(stream.get()), 67u);
  const std::vector<unsigned char> bytes = stream.Bytes();
  ASSERT_EQ(bytes.size(), 67u);
  EXPECT_EQ(kvn::datebytes::GetI32(bytes.data()), 3);
  EXPECT_EQ(kvn::datebytes::GetI32(bytes.data() + 4), DTU_YEARS);
  EXPECT_EQ(bytes[4 + 20], 1);  // negative
  stream.Rewind();
  CDateTimeDelta read;
  EXPECT_EQ(read.Read(stream.get()), 67u);
  for (int u = DTU_YEARS; u <= DTU_SECONDS; ++u) EXPECT_EQ(read.Get(u), d.Get(u)) << u;
  EXPECT_EQ(read.GetUnitCount(), 3);
  EXPECT_EQ(CDateTimeDelta().GetStoredSize(), 4u);
}

TEST_F(Duration, StoredCountsAndUnitsAreChecked) {
  auto entry = [](std::vector<unsigned char>& out, int unit, std::int64_t whole, std::int64_t fraction, int sign) {
    unsigned char b[21];
    kvn::datebytes::PutI32(b, unit);
    kvn::datebytes::PutI64(b + 4, whole);
    kvn::datebytes::PutI64(b + 12, fraction);
    b[20] = static_cast<unsigned char>(sign);
    out.insert(out.end(), b, b + 21);
  };
  auto stored = [](int count) {
    std::vector<unsigned char> out(4);
    kvn::datebytes::PutI32(out.data(), count);
    return out;
  };
  std::vector<std::vector<unsigned char>> bad;
  bad.push_back(stored(9));                                        // more units than there are
  bad.push_back(stored(-1));
  { auto b = stored(1); entry(b, 0, 1, 0, 0); bad.push_back(b); }  // unit 0
  { auto b = stored(1); entry(b, 9, 1, 0, 0); bad.push_back(b); }  // unit 9
  { auto b = stored(2); entry(b, 5, 1, 0, 0); entry(b, 3, 1, 0, 0); bad.push_back(b); }  // not ascending
  { auto b = stored(2); entry(b, 5, 1, 0, 0); entry(b, 5, 1, 0, 0); bad.push_back(b); }  // repeated
  { auto b = stored(1); entry(b, 5, -1, 0, 0); bad.push_back(b); }                       // negative magnitude
  { auto b = stored(1); entry(b, 5, 1, 1LL << 25, 0); bad.push_back(b); }                // fraction too large
  { auto b = stored(1); entry(b, 5, 1, 0, 2); bad.push_back(b); }                        // sign byte
  { auto b = stored(2); entry(b, 5, 1, 0, 0); bad.push_back(b); }                        // ends early
  bad.push_back(std::vector<unsigned char>{1, 0});                                      // no count
  for (std::size_t i = 0; i < bad.size(); ++i) {
    TempStream stream;
    stream.Write(bad[i]);
    CDateTimeDelta d = Delta(7, DTU_HOURS);
    EXPECT_FALSE(d.ReadChecked(stream.get())) << "case " << i;
    EXPECT_EQ(d.Get(DTU_HOURS), CBigNumber(7)) << "case " << i;
    EXPECT_EQ(d.GetUnitCount(), 1) << "case " << i;
  }
  // The journal read answers false for the same damage.
  TempStream journal;
  journal.Write(bad[4]);
  CDateTimeDelta d;
  int operation = 0;
  EXPECT_FALSE(d.jread(operation, journal.get()));
}

TEST_F(Duration, JournalRecords) {
  const CDateTimeDelta d = Delta(2.5, DTU_HOURS);
  int operation = 1;
  EXPECT_TRUE(d.jwrite(operation, nullptr));  // journaling off
  TempStream journal;
  EXPECT_TRUE(d.jwrite(operation, journal.get()));
  journal.Rewind();
  CDateTimeDelta read;
  EXPECT_TRUE(read.jread(operation, journal.get()));
  EXPECT_EQ(read.Get(DTU_HOURS), CBigNumber(2.5));
  EXPECT_FALSE(read.jread(operation, journal.get()));  // nothing left
}

TEST_F(Duration, WordTables) {
  std::string word;
  EXPECT_TRUE(EnglishLanguageModule().LoadString(100, word));
  EXPECT_EQ(word, "year");
  EXPECT_TRUE(EnglishLanguageModule().LoadString(207, word));
  EXPECT_EQ(word, "secs");
  EXPECT_TRUE(EnglishLanguageModule().LoadString(151, word));
  EXPECT_EQ(word, "q");
  EXPECT_FALSE(EnglishLanguageModule().LoadString(99, word));
  EXPECT_FALSE(EnglishLanguageModule().LoadString(108, word));

  EXPECT_EQ(FindUnitWord("Hours", GetLongUnitWords(true, false)), DTU_HOURS);
  EXPECT_EQ(FindUnitWord("x", GetShortestUnitWords(true, true)), DTU_NONE);
  EXPECT_EQ(FindUnitWord(nullptr, GetShortestUnitWords(true, true)), DTU_NONE);
  EXPECT_EQ(GetShortUnitWords(true, true)[DTU_MONTHS], "mos");
  EXPECT_EQ(GetShortestUnitWords(true, true)[DTU_DAYS], "d");
  EXPECT_EQ(GetLongUnitWords(true, false)[0], "");

  // Once the localized words are in use, a later start-up does not replace them.
  class German final : public LanguageModule {
   public:
    bool LoadString(unsigned, std::string& text) const override {
      text = "Jahr";
      return true;
    }
  } german;
  (void)GetLongUnitWords(false, false);
  InitUnitWords(&german, 100, 125, 150, 175, 200);
  EXPECT_EQ(GetLongUnitWords(false, false)[DTU_YEARS], "year");
}

}  // namespace
