// Units, rounding rules, zones, tics and the conversions between dates,
// units, tics and positions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AxisFixture.h"

TEST_F(AxisTest, SetUnitsTakesTheCeilingOfTheRangeInTicSpans) {
  CDeviceAxis axis;
  Place(axis, 6);
  axis.SetUnits(DTU_MONTHS, DTU_YEARS, D(2000, 1, 15), D(2000, 3, 10), 1, 0);
  // The start keeps its fraction of January; the end lies two whole months on.
  EXPECT_EQ(axis.GetStartDate().date, BIGDATE(2000, 1, 15));
  EXPECT_EQ(axis.GetNumTics(), 2u);
  EXPECT_EQ(axis.GetEndDate().date.month, 3);
  EXPECT_DOUBLE_EQ(axis.DateToTic(axis.GetEndDate()), 2.0);
  EXPECT_EQ(*axis.GetTrueStartUnit(), D(2000, 1, 15));

  // Zero units per span would leave nothing to divide the range by, so the axis takes 1 instead.
  axis.SetUnits(DTU_MONTHS, DTU_YEARS, D(2000, 1, 1), D(2000, 12, 1), 0, 3);
  EXPECT_EQ(axis.GetUnitsPerTicSpan(), 1);
  axis.SetLength(-3);
  EXPECT_EQ(axis.GetLength(), 0);
  // NaN fails every ordered comparison, so a plain "less than 0" test would let it through; it has
  // to end as 0 just as a negative length does.
  axis.SetLength(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(axis.GetLength(), 0);
}

TEST_F(AxisTest, AnEndBeforeTheStartGivesTheSameAxisAsTheRightOrder) {
  CDeviceAxis forward, reversed;
  Place(forward, 5);
  Place(reversed, 5);
  forward.SetUnits(DTU_YEARS, DTU_NONE, D(1900, 1, 1), D(2000, 1, 1), 10, 4);
  reversed.SetUnits(DTU_YEARS, DTU_NONE, D(2000, 1, 1), D(1900, 1, 1), 10, 4);
  EXPECT_EQ(reversed.GetNumTics(), 10u);
  EXPECT_EQ(reversed.GetStartDate(), forward.GetStartDate());
  EXPECT_EQ(reversed.GetEndDate(), forward.GetEndDate());
  EXPECT_EQ(*reversed.GetTrueStartUnit(), D(1900, 1, 1));
  // The century in ten-year spans makes 10 tics over 5 inches, so 0.5 inch each; a range left
  // reversed would show here as a wrong count or sign.
  EXPECT_DOUBLE_EQ(reversed.GetTicSpanLength(), 0.5);
}

TEST_F(AxisTest, HugeTicCountsAreCappedNotWrapped) {
  CDeviceAxis axis;
  Place(axis, 4);
  // Ten billion years in one-year spans: the whole range is kept (the count
  // files store saturates at 32 bits), and no tic list is built over it.
  axis.SetUnits(DTU_YEARS, DTU_NONE, D(-5000000000LL, 1, 1), D(5000000000LL, 1, 1), 1, 0);
  EXPECT_EQ(axis.GetTicCount(), 9999999999ULL);  // no year 0
  // Cut to 32 bits without saturation, 9999999999 would read as 1410065407, a believable but wrong
  // count.
  EXPECT_EQ(axis.GetNumTics(), 0xffffffffu);
  // The end must come from the full 64-bit count; worked out from the saturated one it would fall
  // billions of years short.
  EXPECT_EQ(axis.GetEndDate().date.year, 5000000000LL);
  EXPECT_FALSE(axis.RebuildTicAndLabelInformation());  // far more tics than a 4 inch axis shows
  EXPECT_EQ(axis.asVector(), nullptr);
  // A range past what tic values hold exactly is capped, not wrapped.
  CDeviceAxis seconds;
  Place(seconds, 4);
  seconds.SetUnits(DTU_SECONDS, DTU_NONE, D(-5000000000LL, 1, 1), D(5000000000LL, 1, 1), 1, 0);
  // Ten billion years are roughly 3.2e17 seconds, beyond 2^53, up to which a double holds every
  // whole number.
  EXPECT_EQ(seconds.GetTicCount(), CDeviceAxis::MAX_TOTAL_TICS);
  EXPECT_FALSE(seconds.RebuildTicAndLabelInformation());
}

TEST_F(AxisTest, RoundingRulePairsWithFiveUnitsPerSpanIncludingCountsBeforeTheOrigin) {
  // One input with its expected results from RoundUp and RoundDown at 5 units per span. Rule 1
  // goes to the enclosing multiples of 5 (11.2 gives 15 and 10), rule 2 one span further out (20
  // and 5). Rule 3 moves 5 each way without rounding, rule 4 changes nothing, and rule 5 adds 5
  // upwards only. Rule 6 goes up to the next multiple strictly above, so 15 becomes 20, and down
  // to the whole unit.
  struct Case {
    int algorithm;
    double value;
    double up, down;
  };
  // Counts below 0 (before the calendar origin) round down to the multiple
  // below them, never up: the first event must stay on the axis.
  const Case cases[] = {
      {1, 11.2, 15, 10},    {1, 15, 15, 15},     {1, 11.8, 15, 10},   {1, -11.2, -10, -15}, {1, -15, -15, -15},
      {1, -0.5, 0, -5},     {2, 11.2, 20, 5},    {2, 11.8, 20, 5},    {2, -11.2, -5, -20},  {3, 11.2, 16.2, 6.2},
      {4, -7.5, -7.5, -7.5}, {5, 11.2, 16.2, 11.2}, {6, 11.2, 15, 11}, {6, 15, 20, 15},     {6, -11.2, -10, -12},
      {0, -11.2, -11, -12}, {9, 11.2, 12, 11},
  };
  CDeviceAxis axis;
  for (const Case& c : cases) {
    axis.set_rounding_algorithm(c.algorithm);
    // Numbers outside 1 to 6 are stored as 0, which rounds to whole units, so the case with 9
    // expects 12 and 11 for 11.2.
    EXPECT_EQ(axis.get_rounding_algorithm(), c.algorithm >= 1 && c.algorithm <= 6 ? c.algorithm : 0);
    EXPECT_NEAR(axis.RoundUp(CBigNumber(c.value), 5).ToDouble(), c.up, 1e-6) << c.algorithm << " " << c.value;
    EXPECT_NEAR(axis.RoundDown(CBigNumber(c.value), 5).ToDouble(), c.down, 1e-6) << c.algorithm << " " << c.value;
  }
}

TEST_F(AxisTest, AnAxisBeforeTheCommonEraStartsAtOrBeforeItsFirstEvent) {
  CDeviceAxis axis;
  Place(axis, 8);
  axis.set_rounding_algorithm(1);
  const tagBIGDATETIME first = D(-1234, 6, 1), last = D(-1001, 1, 1);
  // The first event's count rounds down to -1250 and the last one's up to -1000, five spans of 50.
  // Rounding towards zero would start the axis at -1200, after the first event.
  const tagBIGDATETIME s(DTU_YEARS, axis.RoundDown(first.ToUnits(DTU_YEARS), 50));
  const tagBIGDATETIME e(DTU_YEARS, axis.RoundUp(last.ToUnits(DTU_YEARS), 50));
  axis.SetUnits(DTU_YEARS, DTU_NONE, s, e, 50, 4);
  EXPECT_LE(axis.GetStartDate(), first);
  EXPECT_GE(axis.GetEndDate(), last);
  // The first event lies about 16 years into the first span, near tic 0.3; a negative value would
  // put it off the axis.
  EXPECT_LE(axis.DateToTic(first), 1.0);
  EXPECT_GE(axis.DateToTic(first), 0.0);
}

TEST_F(AxisTest, ZonesAndFlags) {
  CDeviceAxis axis;
  axis.SetVisibleZones(0x1ff);
  // Nine bits go in and only the low eight count as zones.
  EXPECT_EQ(axis.GetVisibleZones(), 0xffu);
  axis.SetZoneFlag(CDeviceAxis::FLAG_CENTER_OVER_TIC, true);
  axis.SetVisibleZones(1 | 4);
  // Setting the visible zones replaces the zone bits but must leave flags set earlier in place.
  EXPECT_TRUE(axis.IsZoneFlagSet(CDeviceAxis::FLAG_CENTER_OVER_TIC));
  EXPECT_FALSE(axis.IsZoneVisible(1));  // the outer rows need a secondary unit
  EXPECT_TRUE(axis.IsZoneVisible(4));
  EXPECT_FALSE(axis.IsZoneVisible(8));
  axis.SetUnits(DTU_MONTHS, DTU_YEARS, D(2000, 1, 1), D(2001, 1, 1), 1, 0);
  // No zone call is needed in between: bit 1 was set all along, and the secondary unit given to
  // SetUnits is what makes the row count as visible.
  EXPECT_TRUE(axis.IsZoneVisible(1));

  // The observed flags of the properties and the zone flags follow each
  // other both ways.
  axis.IsSilent.Set(true, true);
  EXPECT_TRUE(axis.IsZoneFlagSet(CDeviceAxis::FLAG_SILENT));
  axis.SetZoneFlag(CDeviceAxis::FLAG_OUTER_SILENT, true);
  EXPECT_TRUE(axis.IsOuterSilent.Get());
  axis.SetZoneFlag(CDeviceAxis::FLAG_SILENT, false);
  EXPECT_FALSE(axis.IsSilent.Get());
  axis.IsOuterSilent.Set(false, true);
  EXPECT_FALSE(axis.IsZoneFlagSet(CDeviceAxis::FLAG_OUTER_SILENT));
  // Without notification the zone word is left alone.
  axis.IsSilent.Set(true, false);
  EXPECT_FALSE(axis.IsZoneFlagSet(CDeviceAxis::FLAG_SILENT));
}

TEST_F(AxisTest, TicWidthIsZeroOutsideTheTics) {
  CDeviceAxis axis;
  Place(axis, 5);
  axis.SetUnits(DTU_YEARS, DTU_NONE, D(2000, 1, 1), D(2010, 1, 1), 1, 0);
  ASSERT_TRUE(axis.RebuildTicAndLabelInformation());
  EXPECT_DOUBLE_EQ(axis.GetTicWidth(0), 1.0 / 72);
  // Ten spans have eleven marks, 0 to 10, so index 10 is the closing mark and 11 is the first
  // outside. The width is the major tic pen's from ApplyLook.
  EXPECT_DOUBLE_EQ(axis.GetTicWidth(10), 1.0 / 72);
  EXPECT_EQ(axis.GetTicWidth(11), 0);
  EXPECT_EQ(axis.GetTicWidth(-1), 0);
  // Converting a double this large, or NaN, to an integer is undefined in C++, so the range has to
  // be checked before the tic is used as an index.
  EXPECT_EQ(axis.GetTicWidth(-1e300), 0);
  EXPECT_EQ(axis.GetTicWidth(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST_F(AxisTest, MaxTargetLengthKeepsTheAxisWithin240Inches) {
  CDeviceAxis axis;
  Place(axis, 5);  // left edge at 1
  const CTRect<double> margins(0, 0, 1, 0);
  // 240 inches less the left edge at 1 and the right margin of 1 leaves 238.
  EXPECT_EQ(axis.MaxTargetLength(300, margins, false), 238);
  EXPECT_EQ(axis.MaxTargetLength(100, margins, false), 100);
  EXPECT_EQ(axis.MaxTargetLength(100, margins, true), 100);
  axis.set_sparse_mode(true);
  // Only sparse mode together with the last argument stretches the result to the full room; the
  // same call without sparse mode returned the 100 asked for.
  EXPECT_EQ(axis.MaxTargetLength(100, margins, true), 238);
}

TEST_F(AxisTest, ConversionsAgreeWithEachOther) {
  CDeviceAxis axis;
  Place(axis, 10);
  axis.SetUnits(DTU_DAYS, DTU_MONTHS, D(2020, 1, 1), D(2020, 1, 11), 2, 1);
  // Ten days in two-day spans give 5 tics over 10 inches: 2 inches a tic, 1 inch a day, from the
  // left edge at 1. So 4 January, three days in, lies at 1 + 3 = 4 inches and at tic 1.5.
  EXPECT_EQ(axis.GetNumTics(), 5u);
  EXPECT_DOUBLE_EQ(axis.GetTicSpanLength(), 2.0);
  EXPECT_DOUBLE_EQ(axis.GetPosFromTic(0), 1.0);
  EXPECT_DOUBLE_EQ(axis.GetPosFromDate(D(2020, 1, 4)), 4.0);
  EXPECT_DOUBLE_EQ(axis.DateToTic(D(2020, 1, 4)), 1.5);
  EXPECT_EQ(axis.TicToDate(1.5).date, BIGDATE(2020, 1, 4));
  EXPECT_DOUBLE_EQ(axis.GetTicFromPos(4.0), 1.5);
  // Position 4.5 is noon of 4 January; the date still belongs to that day, as positions inside a
  // unit do not round up to the next.
  EXPECT_EQ(axis.GetDateFromPos(4.5).date, BIGDATE(2020, 1, 4));
  EXPECT_EQ(axis.GetUnitFromPos(4.5), D(2020, 1, 4).ToUnits(DTU_DAYS).Trunc());
  EXPECT_DOUBLE_EQ(axis.ComputeAxisLengthOnDates(D(2020, 1, 1), D(2020, 1, 5)), 4.0);
  EXPECT_FALSE(axis.ShouldRebuildAxis(D(2020, 1, 1), D(2020, 1, 11), DTU_DAYS));
  EXPECT_TRUE(axis.ShouldRebuildAxis(D(2020, 1, 1), D(2020, 1, 12), DTU_DAYS));
}

// Date -> position -> date gives back the date to the axis's unit, before,
// at and after the common era boundary, for every unit.
TEST_F(AxisTest, DatesRoundTripThroughPositionsAcrossTheEraBoundary) {
  struct Case {
    DATETIME_UNIT_TYPES unit;
    tagBIGDATETIME start, end;
    long long k;
  };
  const Case cases[] = {
      {DTU_YEARS, D(-40, 1, 1), D(40, 1, 1), 5},
      {DTU_MONTHS, D(-3, 1, 1), D(3, 1, 1), 2},
      {DTU_DAYS, D(-1, 11, 1), D(1, 3, 1), 7},
      {DTU_HOURS, D(-1, 12, 30, 0, 0, 0), D(1, 1, 2, 0, 0, 0), 6},
      {DTU_MINUTES, D(-1, 12, 31, 23, 0, 0), D(1, 1, 1, 1, 0, 0), 10},
      {DTU_SECONDS, D(-1, 12, 31, 23, 59, 0), D(1, 1, 1, 0, 1, 0), 5},
  };
  for (const Case& c : cases) {
    CDeviceAxis axis;
    Place(axis, 12);
    axis.SetUnits(c.unit, DTU_NONE, c.start, c.end, c.k, 0);
    const CBigNumber first = c.start.ToUnits(c.unit), last = c.end.ToUnits(c.unit);
    // Samples long ranges instead of walking each unit: 79 years give a step of 2, 72 hours a step
    // of 1. The lower bound of 1 keeps the loop moving when a range has fewer than 37 units.
    const std::int64_t step = std::max<std::int64_t>(1, (last - first).Trunc() / 37);
    for (std::int64_t u = first.Trunc(); u <= last.Trunc(); u += step) {
      const tagBIGDATETIME d(c.unit, CBigNumber(u));
      const double x = axis.GetPosFromDate(d);
      // The middle of the unit maps back to the unit.
      const double mid = (x + axis.GetPosFromDate(tagBIGDATETIME(c.unit, CBigNumber(u + 1)))) / 2;
      EXPECT_EQ(axis.GetDateFromPos(mid).ToUnits(c.unit).Trunc(), u) << c.unit << " at unit " << u;
      // The slow conversion has to agree with the fast one to the axis's unit.
      EXPECT_EQ(axis.GetDateFromPosSlow(mid).Compare(d, c.unit), 0) << c.unit << " at unit " << u;
      EXPECT_NEAR(axis.GetTicFromPos(x), axis.DateToTic(d), 1e-6);
    }
  }
}

TEST_F(AxisTest, CopiesKeepUnitsBreaksAndLook) {
  CDeviceAxis axis;
  Place(axis, 8);
  axis.SetUnits(DTU_YEARS, DTU_NONE, D(1900, 1, 1), D(2000, 1, 1), 10, 4);
  const tagBIGDATETIME b0 = D(1925, 6, 1), b1 = D(1955, 6, 1);
  axis.AddBreak(&b0, &b1, true);
  const CFillStyle fill(RGB(1, 2, 3));
  axis.SetFill(&fill);
  ASSERT_TRUE(axis.RebuildTicAndLabelInformation());

  CDeviceAxis copy(axis);
  EXPECT_EQ(copy.GetNumTics(), axis.GetNumTics());
  EXPECT_EQ(copy.GetNumBreakSpans(), 1);
  EXPECT_TRUE(SameLook(copy, axis));
  EXPECT_EQ(copy.GetFill()->GetColor1(), RGB(1, 2, 3));
  // 1970 comes after the break, so equal positions show that the break was copied along with the
  // range.
  EXPECT_DOUBLE_EQ(copy.GetPosFromDate(D(1970, 1, 1)), axis.GetPosFromDate(D(1970, 1, 1)));

  CDeviceAxis other;
  Place(other, 8);
  other.SetUnits(DTU_YEARS, DTU_NONE, D(1900, 1, 1), D(1950, 1, 1), 10, 4);
  ASSERT_TRUE(other.RebuildTicAndLabelInformation());
  other = axis;  // five tics before, ten after: the tic types are rebuilt
  EXPECT_EQ(other.GetNumTics(), 10u);
  // With a different tic count the old list no longer fits, so assignment leaves it empty until
  // the next rebuild.
  EXPECT_TRUE(other.GetTicTypes().empty());
  ASSERT_TRUE(other.RebuildTicAndLabelInformation());
  EXPECT_EQ(other.GetTicTypes(), axis.GetTicTypes());
  CDeviceAxis same(axis);
  ASSERT_TRUE(same.RebuildTicAndLabelInformation());
  same = axis;  // same tic count: the list is copied
  EXPECT_EQ(same.GetTicTypes(), axis.GetTicTypes());

  CDeviceAxis second;
  // The target was never placed or given units, so its length and break can only come from the
  // copied timescale.
  second.CopyTimescale(axis);
  EXPECT_DOUBLE_EQ(second.GetLength(), axis.GetLength());
  EXPECT_EQ(second.GetNumBreakSpans(), 1);
}

TEST_F(AxisTest, AutomaticTimescaleRemembersTheLastAutomaticLength) {
  CDeviceAxis axis;
  Place(axis, 7.5);
  axis.SetAutomaticTimescale(false);
  EXPECT_EQ(axis.GetLastAutomaticLength(), 7.5);
  axis.SetLength(3);
  // The timescale is already manual here, so this second call must not overwrite the remembered
  // 7.5 with the current 3.
  axis.SetAutomaticTimescale(false);
  EXPECT_EQ(axis.GetLastAutomaticLength(), 7.5);
}

TEST_F(AxisTest, HaveBuiltAxisNeedsAQuarterInchAndAnOverlappingRange) {
  CDeviceAxis axis;
  Place(axis, 0.25);
  axis.SetUnits(DTU_YEARS, DTU_NONE, D(2000, 1, 1), D(2010, 1, 1), 1, 0);
  // Exactly a quarter inch is still too short; the length has to exceed it, as 0.26 does below.
  EXPECT_FALSE(axis.HaveBuiltAxis(D(2001, 1, 1), D(2002, 1, 1)));
  axis.SetLength(0.26);
  EXPECT_TRUE(axis.HaveBuiltAxis(D(2001, 1, 1), D(2002, 1, 1)));
  // The axis ends at 2010, so a range starting in 2011 has no overlap even though the length is
  // now sufficient.
  EXPECT_FALSE(axis.HaveBuiltAxis(D(2011, 1, 1), D(2012, 1, 1)));
}
