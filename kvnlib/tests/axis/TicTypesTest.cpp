// Tic unit types: the registry, the span grid, conversions per unit and the
// tic record.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "AxisFixture.h"
#include "kvnlib/axis/CBaseAxisTic.h"

namespace {

// Returns an owned tic of the given unit, set up at the start date with k units to a span, or null
// when the unit is not registered. Registering on every call is harmless, because a repeated
// RegisterAll leaves the count alone.
std::unique_ptr<CBaseAxisTic> Tic(int unit, const tagBIGDATETIME& start, long long k = 1) {
  CBaseAxisTic::RegisterAll();
  auto t = CBaseAxisTic::GetRegisteredCopy(static_cast<unsigned long>(unit));
  if (t) t->Setup(&start, k);
  return t;
}

// Time fields are held one higher than their value, so hour 0 is set as 1, and the seconds
// argument 1 means second 0. The default h of -1 leaves the time as the date constructor made it,
// which differs from asking for midnight with h = 0.
tagBIGDATETIME Day(long long y, int m, int d, int h = -1, int mi = 0) {
  tagBIGDATETIME t(BIGDATE(y, static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(d)));
  if (h >= 0) t.time.Set(h + 1, mi + 1, 1, 1);
  return t;
}

}  // namespace

TEST(TicTypes, RegistryHoldsOnePrototypePerUnit) {
  CBaseAxisTic::RegisterAll();
  CBaseAxisTic::RegisterAll();
  CYearAxisTic::Register();
  EXPECT_EQ(CBaseAxisTic::RegisteredCount(), 8u);
  // Units run from 1 to 8, so 0 and 9 are the nearest values on either side and must give no copy.
  EXPECT_EQ(CBaseAxisTic::GetRegisteredCopy(0), nullptr);
  EXPECT_EQ(CBaseAxisTic::GetRegisteredCopy(9), nullptr);
  for (unsigned u = 1; u <= 8; ++u) {
    auto t = CBaseAxisTic::GetRegisteredCopy(u);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetUnitType(), u);
    EXPECT_EQ(t->GetSizeUnit(), 19u);
    ASSERT_NE(t->GetTrueStartUnit(), nullptr);
  }
  // A fresh instance has no start-unit buffer: it converts nothing.
  std::unique_ptr<CBaseAxisTic> bare(CYearAxisTic().New());
  double tic = 0;
  const tagBIGDATETIME d = Day(2000, 1, 1);
  EXPECT_FALSE(bare->UnitToTic(&d, tic));
  EXPECT_FALSE(bare->UnitToTic(nullptr, tic));
}

// Years count the given day itself: 1 January 2000 is 1/366 and 31 December is 366/366. Months run
// from 0 on the first day to 1 on the last, so 31 March is 2 + 30/30 = 3. The smaller units count
// elapsed time: 2 January 06:00 is 24 + 6 = 30 hours, and 18 January is 17/7 weeks.
TEST(TicTypes, ConversionsOfTheSpanGrid) {
  const struct {
    int unit;
    tagBIGDATETIME date;
    double tic;
  } cases[] = {
      {DTU_YEARS, Day(2000, 1, 1), 1.0 / 366},  {DTU_YEARS, Day(2000, 12, 31), 1.0},
      {DTU_MONTHS, Day(2000, 3, 1), 2.0},        {DTU_MONTHS, Day(2000, 3, 31), 3.0},
      {DTU_DAYS, Day(2000, 1, 3, 12), 2.5},      {DTU_HOURS, Day(2000, 1, 2, 6), 30.0},
      {DTU_MINUTES, Day(2000, 1, 1, 1, 30), 90}, {DTU_WEEKS, Day(2000, 1, 15), 2.0},
      {DTU_WEEKS, Day(2000, 1, 18), 17.0 / 7},
  };
  for (const auto& c : cases) {
    auto t = Tic(c.unit, Day(2000, 1, 1, 0, 0));
    double tic = -1;
    ASSERT_TRUE(t->UnitToTic(&c.date, tic));
    EXPECT_NEAR(tic, c.tic, 1e-9) << "unit " << c.unit;
  }
}

// A week value counts its days into the week once: a day three days past a
// week's start lies 3/7 of a span on.
TEST(TicTypes, WeeksCountTheDaysIntoTheWeekOnce) {
  auto t = Tic(DTU_WEEKS, Day(2024, 1, 1));
  for (int d = 0; d < 21; ++d) {
    const tagBIGDATETIME date(BIGDATE::FromDayNumber(Day(2024, 1, 1).date.GetDayNumber() + d));
    double tic = 0;
    ASSERT_TRUE(t->UnitToTic(&date, tic));
    EXPECT_NEAR(tic, d / 7.0, 1e-12) << d;
    tagBIGDATETIME back;
    ASSERT_TRUE(t->TicToUnit(tic, &back));
    EXPECT_EQ(back.date, date.date);
  }
}

TEST(TicTypes, TicsBackToDates) {
  auto months = Tic(DTU_MONTHS, Day(2000, 1, 1));
  tagBIGDATETIME d;
  // Two whole months lead to 1 March; half of the 30 steps to 31 March adds 15 days, giving the
  // 16th.
  ASSERT_TRUE(months->TicToUnit(2.5, &d));
  EXPECT_EQ(d.date, BIGDATE(2000, 3, 16));
  auto hours = Tic(DTU_HOURS, Day(2000, 1, 1, 0, 0));
  ASSERT_TRUE(hours->TicToUnit(-1.5, &d));  // before the start: the day before
  EXPECT_EQ(d.date, BIGDATE(1999, 12, 31));
  EXPECT_EQ(d.time.GetHour() - 1, 22);
  EXPECT_EQ(d.time.GetMinute() - 1, 30);
  EXPECT_FALSE(hours->TicToUnit(1, nullptr));
  // Plain addition gives -5 + 10 = 5; stepping over the missing year makes it 6.
  auto years = Tic(DTU_YEARS, Day(-5, 6, 1), 10);
  ASSERT_TRUE(years->TicToUnit(1, &d));
  EXPECT_EQ(d.date.year, 6);  // no year 0 between 1 BC and AD 1
}

// The start is cut down to its unit: the hour unit keeps 10 and drops the 30 minutes, while the
// others drop the time. Quarters start at the month of the given date, not at January, and weeks
// keep the given day instead of moving to a fixed weekday.
TEST(TicTypes, StartAndEndOfTheGrid) {
  const tagBIGDATETIME s = Day(2000, 3, 15, 10, 30);
  const struct {
    int unit;
    BIGDATE date;
    int hour;
  } cases[] = {{DTU_YEARS, {2000, 1, 1}, 0},   {DTU_MONTHS, {2000, 3, 1}, 0}, {DTU_QUARTERS, {2000, 3, 1}, 0},
               {DTU_DAYS, {2000, 3, 15}, 0},  {DTU_WEEKS, {2000, 3, 15}, 0}, {DTU_HOURS, {2000, 3, 15}, 10}};
  for (const auto& c : cases) {
    auto t = Tic(c.unit, s);
    tagBIGDATETIME g;
    ASSERT_TRUE(t->GetStartUnit(g));
    EXPECT_EQ(g.date, c.date) << c.unit;
    EXPECT_EQ(g.time.GetHour() - 1, c.hour) << c.unit;
    EXPECT_EQ(g.time.GetMinute() - 1, 0) << c.unit;
  }
  auto years = Tic(DTU_YEARS, Day(1990, 1, 1));
  tagBIGDATETIME end;
  // Span 3 covers 1990 + 3 = 1993, and its end is the last second inside that year, not the first
  // moment of 1994.
  ASSERT_TRUE(years->GetEndUnit(3, end));
  EXPECT_EQ(end.date, BIGDATE(1993, 12, 31));
  EXPECT_EQ(end.time.GetHour() - 1, 23);
  EXPECT_EQ(end.time.GetSecond() - 1, 59);
}

TEST(TicTypes, TicRecordRoundTripAndRejections) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  auto t = Tic(DTU_MONTHS, Day(1999, 7, 4), 3);
  ASSERT_EQ(t->Write(f), t.get());
  std::rewind(f);
  auto back = CBaseAxisTic::Read(f);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetUnitType(), 3u);
  EXPECT_EQ(back->GetUnitsPerTicSpan(), 3);
  double a = 0, b = 0;
  const tagBIGDATETIME probe = Day(2001, 2, 3);
  t->UnitToTic(&probe, a);
  back->UnitToTic(&probe, b);
  EXPECT_EQ(a, b);

  // Byte 0 carries the unit and byte 4 the unit size. The first row pairs a good unit with a wrong
  // size; the other two pair the right size, 19, with units outside 1 to 8.
  const struct {
    unsigned char unit, size;
  } bad[] = {{3, 4}, {9, 19}, {0, 19}};
  for (const auto& c : bad) {
    std::rewind(f);
    unsigned char rec[35] = {c.unit, 0, 0, 0, c.size, 0, 0, 0, 1};
    std::fwrite(rec, 1, sizeof rec, f);
    std::rewind(f);
    EXPECT_EQ(CBaseAxisTic::Read(f), nullptr) << int(c.unit) << " " << int(c.size);
  }
  std::rewind(f);
  unsigned char shortRec[20] = {3, 0, 0, 0, 19, 0, 0, 0, 1};
  // A second file is needed because the first still holds longer records, whose leftover bytes
  // would complete this 20-byte one. Its unit and size are valid, so only the early end of the
  // file can make the read fail.
  std::FILE* g = std::tmpfile();
  std::fwrite(shortRec, 1, sizeof shortRec, g);
  std::rewind(g);
  EXPECT_EQ(CBaseAxisTic::Read(g), nullptr);
  std::fclose(g);
  std::fclose(f);
}
