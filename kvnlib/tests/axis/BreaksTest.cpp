// Timescale stretches with breaks, the break value, and break editing on
// the axis.
#include <gtest/gtest.h>

#include <limits>

#include <vector>

#include "AxisFixture.h"
#include "kvnlib/axis/Timescale.h"

namespace {

Timescale Root() {
  Timescale t;
  t.Reset(CBigNumber(0), CBigNumber(100), 0, 10, 0.1, false);
  return t;
}

}  // namespace

TEST(Timescale, ABreakTakesItsFixedLengthAndTheRestSharesOneRate) {
  Timescale t = Root();
  t.AddBreakSpan(CBigNumber(40), CBigNumber(60), 0.1, true);
  EXPECT_DOUBLE_EQ(t.EffectiveUnits().ToDouble(), 80);
  EXPECT_DOUBLE_EQ(t.EffectiveLength(), 9.9);
  const struct {
    double units, position;
  } cases[] = {{0, 0}, {40, 40 / (80 / 9.9)}, {50, 5.0}, {60, 5.05}, {100, 10.0}, {20, 20 / (80 / 9.9)}};
  for (const auto& c : cases) {
    EXPECT_NEAR(t.PositionOfUnits(CBigNumber(c.units)), c.position, 1e-9) << c.units;
    EXPECT_NEAR(t.UnitsAtPosition(c.position).ToDouble(), c.units, 1e-6) << c.units;
  }
  EXPECT_NEAR(t.PositionOfUnits(CBigNumber(40)), 4.95, 1e-12);
  EXPECT_NEAR(t.UnitsAtPosition(7).ToDouble(), 60 + (7 - 5.05) * 80 / 9.9, 1e-6);
}

TEST(Timescale, OverlappingAndTouchingBreaksMerge) {
  const struct {
    double a0, a1, b0, b1;
    int spans;
    double start, end;
  } cases[] = {{10, 20, 15, 30, 1, 10, 30}, {10, 20, 20, 30, 1, 10, 30}, {10, 20, 5, 40, 1, 5, 40},
               {10, 20, 25, 30, 2, 10, 20}};
  for (const auto& c : cases) {
    Timescale t = Root();
    t.AddBreakSpan(CBigNumber(c.a0), CBigNumber(c.a1), 0.1, true);
    t.AddBreakSpan(CBigNumber(c.b0), CBigNumber(c.b1), 0.1, true);
    ASSERT_EQ(t.NumBreakSpans(), c.spans);
    EXPECT_DOUBLE_EQ(t.BreakSpans()[0].StartUnits().ToDouble(), c.start);
    EXPECT_DOUBLE_EQ(t.BreakSpans()[0].EndUnits().ToDouble(), c.end);
    // Units and length given back by the merge: one fixed length per break left.
    EXPECT_NEAR(t.EffectiveLength(), 10 - 0.1 * c.spans, 1e-12);
  }
  // Without merging both stay until the next merge.
  Timescale t = Root();
  t.AddBreakSpan(CBigNumber(10), CBigNumber(20), 0.1, false);
  t.AddBreakSpan(CBigNumber(15), CBigNumber(30), 0.1, false);
  EXPECT_EQ(t.NumBreakSpans(), 2);
  EXPECT_TRUE(t.MergeBreakSpans());
  EXPECT_EQ(t.NumBreakSpans(), 1);
}

TEST(Timescale, LookupsAndRemoval) {
  Timescale t = Root();
  t.AddBreakSpan(CBigNumber(40), CBigNumber(60), 0.1, true);
  EXPECT_EQ(t.FindBreakSpanByUnits(CBigNumber(40)), -1);  // the exact start belongs to the gap
  EXPECT_EQ(t.FindBreakSpanByUnits(CBigNumber(60)), 0);
  EXPECT_EQ(t.FindBreakSpanByUnits(CBigNumber(50)), 0);
  EXPECT_EQ(t.FindBreakSpanAtPosition(5.0), 0);
  EXPECT_EQ(t.FindBreakSpanAtPosition(6.0), -1);
  EXPECT_FALSE(t.RemoveBreakSpan(-1));
  EXPECT_FALSE(t.RemoveBreakSpan(1));
  EXPECT_TRUE(t.RemoveBreakSpan(0));
  EXPECT_NEAR(t.PositionOfUnits(CBigNumber(40)), 4.0, 1e-12);

  // The same length changes nothing; a new one places the breaks again.
  t.AddBreakSpan(CBigNumber(40), CBigNumber(60), 0.1, true);
  t.SetLength(10);
  EXPECT_NEAR(t.BreakSpans()[0].StartPosition(), 4.95, 1e-12);
  t.SetLength(20);
  EXPECT_NEAR(t.BreakSpans()[0].StartPosition(), 40 / (80 / 19.9), 1e-12);
}

// Breaks that cover the whole span or length leave no unbroken units or
// length: every rate stays finite.
TEST(Timescale, BreaksOverTheWholeSpanKeepTheRatesFinite) {
  Timescale t = Root();
  t.AddBreakSpan(CBigNumber(0), CBigNumber(100), 0.1, true);
  EXPECT_EQ(t.EffectiveUnits().ToDouble(), 0);
  EXPECT_TRUE(std::isfinite(t.InchesPerUnit()));
  EXPECT_TRUE(std::isfinite(t.UnitsPerInch()));
  EXPECT_TRUE(std::isfinite(t.PositionOfUnits(CBigNumber(50))));
  t.SetLength(0.05);  // less than the break's own length
  t.AddBreakSpan(CBigNumber(20), CBigNumber(30), 0.1, true);
  EXPECT_TRUE(std::isfinite(t.UnitsPerInch()));
  EXPECT_TRUE(t.RemoveBreakSpan(0));
  EXPECT_TRUE(std::isfinite(t.InchesPerUnit()));
  EXPECT_TRUE(std::isfinite(t.UnitsAtPosition(0.5).ToDouble()));

  Timescale empty;
  empty.AddBreakSpan(CBigNumber(0), CBigNumber(0), 0, true);
  EXPECT_TRUE(std::isfinite(empty.PositionOfUnits(CBigNumber(3))));
}

// A new range for a stretch with breaks: the breaks that stay inside it
// keep their units and drawn lengths and are placed again, and the rates
// are those of the stretch with them.
TEST(Timescale, ResettingKeepsTheBreaksThatStayPlacedOnTheNewRange) {
  const struct {
    double start, end;     // the new range of units
    int spans;             // breaks left
    double breakStart;     // the first break's start units after the reset
  } cases[] = {{0, 100, 1, 40}, {0, 80, 1, 40}, {0, 50, 0, 0}, {50, 100, 1, 50}, {60, 100, 0, 0}, {45, 100, 1, 45}, {-20, 100, 1, 40}};
  for (const auto& c : cases) {
    Timescale t = Root();
    t.AddBreakSpan(CBigNumber(40), CBigNumber(60), 0.1, true);
    t.Reset(CBigNumber(c.start), CBigNumber(c.end), 0, 10, 0.1, false);
    ASSERT_EQ(t.NumBreakSpans(), c.spans) << c.start << "-" << c.end;
    const double broken = c.spans ? 60 - c.breakStart : 0;
    EXPECT_DOUBLE_EQ(t.EffectiveUnits().ToDouble(), c.end - c.start - broken) << c.start << "-" << c.end;
    EXPECT_NEAR(t.EffectiveLength(), 10 - 0.1 * c.spans, 1e-12);
    // Both ends of the stretch stay where the reset put them, and the
    // positions rise with the units.
    EXPECT_NEAR(t.PositionOfUnits(CBigNumber(c.start)), 0, 1e-9);
    EXPECT_NEAR(t.PositionOfUnits(CBigNumber(c.end)), 10, 1e-9);
    double before = -1;
    for (double u = c.start; u <= c.end; u += 5) {
      const double x = t.PositionOfUnits(CBigNumber(u));
      EXPECT_GE(x, before) << u;
      before = x;
    }
    if (c.spans) {
      const Timescale& b = t.BreakSpans()[0];
      EXPECT_DOUBLE_EQ(b.StartUnits().ToDouble(), c.breakStart);
      EXPECT_NEAR(b.StartPosition(), (c.breakStart - c.start) * t.InchesPerUnit(), 1e-9);
      EXPECT_NEAR(b.EndPosition(), b.StartPosition() + 0.1, 1e-12);
    }
  }
}

TEST(BreakValue, ValidSpansNeedMoreThanOneSpanAndHalfASpanInside) {
  const struct {
    double s, e, n;
    bool valid;
  } cases[] = {{1.5, 2.5, 10, false}, {1.5, 2.6, 10, true}, {0.4, 5, 10, false}, {2, 9.6, 10, false},
               {2, 9.5, 10, true},   {5, 3, 10, false},    {0.5, 1.6, 2, false}, {0.5, 1.6, 2.1, true}};
  for (const auto& c : cases) EXPECT_EQ(CBreak::IsValidBreakSpan(c.s, c.e, c.n), c.valid) << c.s << " " << c.e;
}

TEST(BreakValue, OutlineOfTheGap) {
  std::vector<CTPoint<double>> h, v;
  CBreak::BuildPolyPoints(CTRect<double>(0, 0, 1, 1), 0.2, 123, h, false);
  CBreak::BuildPolyPoints(CTRect<double>(0, 0, 1, 1), 0.2, 0, v, true);
  const double expected[9][2] = {{0, 1},    {0.1, 0.55}, {0, 0.45}, {0.1, 0}, {1, 0},
                                 {0.9, 0.45}, {1, 0.55}, {0.9, 1},  {0, 1}};
  ASSERT_EQ(h.size(), 9u);
  ASSERT_EQ(v.size(), 9u);
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(h[i].x, expected[i][0], 1e-12);
    EXPECT_NEAR(h[i].y, expected[i][1], 1e-12);
    EXPECT_NEAR(v[i].y, expected[i][0], 1e-12);
    EXPECT_NEAR(v[i].x, expected[i][1], 1e-12);
  }
}

TEST_F(AxisTest, BreakRangesInTicsThroughTheirAxis) {
  CDeviceAxis axis;
  Place(axis, 10);
  axis.SetUnits(DTU_DAYS, DTU_MONTHS, D(2020, 1, 1), D(2020, 1, 11), 1, 0);
  const struct {
    double s, e, ws, we;
  } cases[] = {{3.2, 7.8, 4.5, 6.5}, {3.0, 7.0, 3.5, 6.5}};
  for (const auto& c : cases) {
    CBreak b(&axis);
    b.SetRange(c.s, c.e);
    double s = 0, e = 0;
    b.GetRangeAsWhole(s, e);
    EXPECT_DOUBLE_EQ(s, c.ws);
    EXPECT_DOUBLE_EQ(e, c.we);
  }
  CBreak loose;
  double s = 7, e = 9;
  loose.GetRange(s, e);
  loose.GetRangeAsWhole(s, e);
  EXPECT_EQ(s, 7);
  EXPECT_EQ(e, 9);
  CBreak a(&axis, D(2020, 1, 2), D(2020, 1, 4)), later(&axis, D(2020, 1, 3), D(2020, 1, 4));
  EXPECT_EQ(CBreak::CompareRange(a, later), -1);
  EXPECT_EQ(CBreak::CompareRange(later, a), 1);
  EXPECT_EQ(CBreak::CompareRange(a, a), 0);
  EXPECT_EQ(CBreak::CompareRange(a, loose), 0);
}

TEST_F(AxisTest, AddingRemovingAndDeletingBreaks) {
  CDeviceAxis axis;
  Place(axis, 5);
  axis.SetUnits(DTU_DAYS, DTU_MONTHS, D(2020, 1, 1), D(2020, 1, 11), 1, 0);
  EXPECT_EQ(axis.AddBreak(nullptr, nullptr, true), 0);
  const tagBIGDATETIME s = D(2020, 1, 4), e = D(2020, 1, 7);
  EXPECT_EQ(axis.AddBreak(&s, nullptr, true), 0);
  EXPECT_EQ(axis.GetNumBreakSpans(), 0);
  EXPECT_EQ(axis.AddBreak(&s, &e, true), 0.1);
  EXPECT_EQ(axis.GetNumBreakSpans(), 1);
  EXPECT_EQ(axis.RemoveBreak(-1), 0);
  EXPECT_EQ(axis.RemoveBreak(1), 0);
  EXPECT_EQ(axis.GetNumBreakSpans(), 1);
  EXPECT_EQ(axis.GetBreakFromDate(D(2020, 1, 5)), 0);
  EXPECT_EQ(axis.GetBreakFromDate(D(2020, 1, 9)), -1);
  EXPECT_DOUBLE_EQ(axis.GetNumVisibleTics(), 7);

  // A break over tics 3.5 to 6.5 at half an inch a span: deleting it with
  // its length given back lengthens the axis by 1.5 - 0.1 inches.
  CDeviceAxis half;
  Place(half, 5);
  half.SetUnits(DTU_DAYS, DTU_MONTHS, D(2020, 1, 1), D(2020, 1, 11), 1, 0);
  const tagBIGDATETIME b0 = half.TicToDate(3.5), b1 = half.TicToDate(6.5);
  half.AddBreak(&b0, &b1, true);
  const double before = half.GetLength();
  EXPECT_NEAR(half.GetTicSpanLength(), (5 - 0.1) / 7, 1e-12);
  half.SetLength(before);
  const double span = half.GetTicSpanLength();
  EXPECT_TRUE(half.DeleteBreak(half.TicToDate(5), true));
  EXPECT_NEAR(half.GetLength(), before - 0.1 + 3 * span, 1e-9);
  EXPECT_FALSE(half.DeleteBreak(half.TicToDate(5), true));
}

// A break may bring its own length (as stored in a file); a length that is
// not a finite length on a page gives way to the axis's own.
TEST_F(AxisTest, BreaksWithTheirOwnLength) {
  const struct {
    double asked, taken;
  } cases[] = {{0.3, 0.3}, {0, 0}, {-1, 0.1}, {1e9, 0.1}, {std::numeric_limits<double>::quiet_NaN(), 0.1}};
  for (const auto& c : cases) {
    CDeviceAxis axis;
    Place(axis, 5);
    axis.SetUnits(DTU_DAYS, DTU_MONTHS, D(2020, 1, 1), D(2020, 1, 11), 1, 0);
    const tagBIGDATETIME s = axis.TicToDate(3), e = axis.TicToDate(6);
    EXPECT_EQ(axis.AddBreak(&s, &e, true, c.asked), c.taken) << c.asked;
    // The stretches beside the break share what the break leaves.
    EXPECT_NEAR(axis.GetPosFromTic(6) - axis.GetPosFromTic(3), c.taken, 1e-9) << c.asked;
    EXPECT_EQ(axis.RemoveBreak(0), c.taken);
  }
}

TEST_F(AxisTest, TrimmingAddsZeroLengthBreaksAtTheEnds) {
  CDeviceAxis axis;
  Place(axis, 10);
  axis.SetUnits(DTU_DAYS, DTU_MONTHS, D(2020, 1, 1), D(2020, 1, 11), 1, 0);
  EXPECT_EQ(axis.TrimTo(nullptr), 0);
  EXPECT_EQ(axis.TrimFrom(nullptr), 0);
  const tagBIGDATETIME before = D(2019, 12, 1), inside = D(2020, 1, 3), late = D(2020, 1, 9);
  axis.TrimTo(&before);
  EXPECT_EQ(axis.GetNumBreakSpans(), 0);
  axis.TrimTo(&inside);
  ASSERT_EQ(axis.GetNumBreakSpans(), 1);
  EXPECT_TRUE(axis.HasStartingCompression());
  EXPECT_FALSE(axis.HasEndingCompression());
  axis.TrimFrom(&late);
  EXPECT_TRUE(axis.HasEndingCompression());
  EXPECT_NEAR(axis.GetPosFromDate(D(2020, 1, 3)), 1.0, 1e-9);
}

// Trimming at a date outside the axis's range changes nothing, also where
// the date lies beyond the other end (which would cut out the whole axis).
TEST_F(AxisTest, TrimmingOutsideTheRangeChangesNothing) {
  const tagBIGDATETIME before = D(2019, 12, 1), after = D(2020, 2, 1), end = D(2020, 1, 11);
  const struct {
    const char* what;
    bool to;
    const tagBIGDATETIME* date;
  } cases[] = {{"TrimTo past the end", true, &after},    {"TrimTo at the end", true, &end},
               {"TrimFrom before the start", false, &before}, {"TrimTo before the start", true, &before},
               {"TrimFrom past the end", false, &after}};
  for (const auto& c : cases) {
    CDeviceAxis axis;
    Place(axis, 10);
    axis.SetUnits(DTU_DAYS, DTU_MONTHS, D(2020, 1, 1), D(2020, 1, 11), 1, 0);
    const double last = axis.GetPosFromTic(10);
    EXPECT_EQ(c.to ? axis.TrimTo(c.date) : axis.TrimFrom(c.date), 0);
    EXPECT_EQ(axis.GetNumBreakSpans(), 0) << c.what;
    EXPECT_DOUBLE_EQ(axis.GetPosFromTic(10), last) << c.what;
    EXPECT_NEAR(axis.GetPosFromTic(5), 6, 1e-9) << c.what;
  }
}

// SetUnits again on an axis that keeps its breaks: the mapping of dates to
// positions is the one it had (a years axis over 1 to 11 inches, with a
// break from mid-1921 to mid-1950).
TEST_F(AxisTest, SettingTheSameUnitsAgainKeepsTheMapping) {
  CDeviceAxis axis;
  Place(axis, 10);
  axis.SetUnits(DTU_YEARS, DTU_NONE, D(1900), D(2000), 1, 0);
  const tagBIGDATETIME b0 = D(1921, 7, 2), b1 = D(1950, 7, 2);
  ASSERT_EQ(axis.AddBreak(&b0, &b1, true), 0.1);
  std::vector<double> before;
  for (long long y = 1900; y <= 2000; y += 10) before.push_back(axis.GetPosFromDate(D(y)));
  EXPECT_NEAR(before.back(), 11.0, 1e-9);
  for (int again = 0; again < 2; ++again) {
    axis.SetUnits(DTU_YEARS, DTU_NONE, D(1900), D(2000), 1, 0);
    ASSERT_EQ(axis.GetNumBreakSpans(), 1);
    for (long long y = 1900, i = 0; y <= 2000; y += 10, ++i)
      EXPECT_NEAR(axis.GetPosFromDate(D(y)), before[std::size_t(i)], 1e-9) << y;
    EXPECT_NEAR(axis.GetNumVisibleTics(), 100 - 29, 1e-6);
  }
}

// Breaks handed in from outside (a file) that reach beyond the axis's
// range are cut at its edge; one wholly outside it or over all of it is not
// taken, and says why.
TEST_F(AxisTest, BreaksOutsideTheRangeAreCutOrRefused) {
  using Fit = CDeviceAxis::BreakFit;
  const struct {
    const char* what;
    double from, to;  // tics of the asked break
    Fit fit;
    int spans;
  } cases[] = {{"inside", 3, 6, Fit::Inside, 1},          {"before the start", -8, -2, Fit::OutsideRange, 0},
               {"into the start", -5, 4, Fit::Clipped, 1},  {"across the end", 6, 14, Fit::Clipped, 1},
               {"after the end", 11, 12, Fit::OutsideRange, 0}, {"over everything", -3, 13, Fit::CoversRange, 0},
               {"exactly the range", 0, 10, Fit::CoversRange, 0}};
  for (const auto& c : cases) {
    CDeviceAxis axis;
    Place(axis, 10);
    axis.SetUnits(DTU_DAYS, DTU_MONTHS, D(2020, 1, 1), D(2020, 1, 11), 1, 0);
    const tagBIGDATETIME s = axis.TicToDate(c.from), e = axis.TicToDate(c.to);
    Fit fit = Fit::Inside;
    const double taken = axis.AddBreak(&s, &e, false, -1, &fit);
    EXPECT_EQ(fit, c.fit) << c.what;
    EXPECT_EQ(taken, c.spans ? 0.1 : 0.0) << c.what;
    EXPECT_EQ(axis.GetNumBreakSpans(), c.spans) << c.what;
    EXPECT_EQ(std::string(CDeviceAxis::BreakFitReason(fit)).empty(), c.fit == Fit::Inside) << c.what;
    // The ends of the axis stay where they are, and the tics in order.
    EXPECT_NEAR(axis.GetPosFromTic(0), 1, 1e-9) << c.what;
    EXPECT_NEAR(axis.GetPosFromTic(10), 11, 1e-9) << c.what;
    for (int t = 1; t <= 10; ++t) EXPECT_LE(axis.GetPosFromTic(t - 1), axis.GetPosFromTic(t)) << c.what << " " << t;
  }
}

// Counts of breaks and broken-out spans before a tic use the same unit
// origin as every conversion: an axis starting far from the calendar origin
// gives the same answers as one starting near it.
TEST_F(AxisTest, BreakCountsBeforeATicOnAnAxisAwayFromTheOrigin) {
  for (long long year : {2000LL, -3000LL, 1LL}) {
    CDeviceAxis axis;
    Place(axis, 10);
    axis.SetUnits(DTU_YEARS, DTU_NONE, D(year, 1, 1), D(year + 20, 1, 1), 1, 0);
    const tagBIGDATETIME b0 = axis.TicToDate(4.5), b1 = axis.TicToDate(8.5);
    axis.AddBreak(&b0, &b1, true);
    const tagBIGDATETIME c0 = axis.TicToDate(12.5), c1 = axis.TicToDate(14.5);
    axis.AddBreak(&c0, &c1, true);
    const struct {
      double tic, breaks, broken;
    } cases[] = {{2, 0, 0}, {6.5, 0.5, 2}, {10, 1, 4}, {13.5, 1.5, 5}, {18, 2, 6}};
    for (const auto& c : cases) {
      EXPECT_NEAR(axis.GetNumBreaks(c.tic), c.breaks, 1e-9) << year << " tic " << c.tic;
      EXPECT_NEAR(axis.GetNumBreakTics(c.tic), c.broken, 1e-9) << year << " tic " << c.tic;
    }
    EXPECT_EQ(axis.GetNumBreaks(-1), 2);
    EXPECT_EQ(axis.GetNumBreaksFromPos(4294967295.0), axis.GetNumBreaks(-1));
    const double inFirst = axis.GetPosFromTic(6.5);
    EXPECT_NEAR(axis.GetNumBreaksFromPos(inFirst), 0.5, 1e-9);
    EXPECT_EQ(axis.GetNumBreakUnitsFromPos(axis.GetPosFromTic(18)), 6);
    int first = -1, last = -1;
    EXPECT_TRUE(axis.GetBreakIntersection(3, 13, first, last));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 0);
    EXPECT_FALSE(axis.GetBreakIntersection(15, 18, first, last));
  }
}

TEST_F(AxisTest, ForwardBreakSearchForIncreasingPositions) {
  CDeviceAxis axis;
  Place(axis, 10);
  axis.SetUnits(DTU_YEARS, DTU_NONE, D(2000, 1, 1), D(2020, 1, 1), 1, 0);
  for (double t : {4.5, 12.5}) {
    const tagBIGDATETIME a = axis.TicToDate(t), b = axis.TicToDate(t + 3);
    axis.AddBreak(&a, &b, true);
  }
  const auto& spans = axis.timescale().BreakSpans();
  int hint = -3;
  EXPECT_EQ(axis.GetBreak_Loop(axis.min_pos(), hint), -1);
  EXPECT_EQ(hint, 0);
  EXPECT_EQ(axis.GetBreak_Loop(spans[0].StartPosition() + 0.01, hint), 0);
  EXPECT_EQ(axis.GetBreak_Loop(spans[0].EndPosition() + 0.5, hint), -1);
  EXPECT_EQ(hint, 1);
  EXPECT_EQ(axis.GetBreak_Loop(spans[1].StartPosition() + 0.01, hint), 1);
  EXPECT_EQ(axis.GetBreak_Loop(axis.max_pos(), hint), -1);
  EXPECT_EQ(hint, 2);
}

TEST_F(AxisTest, EmptyStretchAroundADate) {
  CDeviceAxis axis;
  Place(axis, 10);
  axis.SetUnits(DTU_YEARS, DTU_NONE, D(2000, 1, 1), D(2010, 1, 1), 1, 0);
  std::vector<tagBIGDATETIME> dates{axis.TicToDate(8.7), axis.TicToDate(2.2), axis.TicToDate(0.1)};
  tagBIGDATETIME low, high;
  ASSERT_TRUE(axis.FindBreakSpan(dates, axis.TicToDate(5), low, high));
  CBreak b(&axis, low, high);
  double s = 0, e = 0;
  b.GetRangeAsWhole(s, e);
  EXPECT_DOUBLE_EQ(s, 3.5);
  EXPECT_DOUBLE_EQ(e, 7.5);
  EXPECT_FALSE(axis.FindBreakSpan(dates, dates[1], low, high));  // a date of the list itself
  const tagBIGDATETIME x0 = axis.TicToDate(6.5), x1 = axis.TicToDate(6.9);
  axis.AddBreak(&x0, &x1, true);
  EXPECT_FALSE(axis.FindBreakSpan(dates, axis.TicToDate(5), low, high));
}

TEST_F(AxisTest, SetBreaksShrinksABreakAwayFromAnEvent) {
  CDeviceAxis axis;
  Place(axis, 10);
  axis.SetUnits(DTU_YEARS, DTU_NONE, D(2000, 1, 1), D(2012, 1, 1), 1, 0);
  const std::vector<CBreak> list{CBreak(&axis, axis.TicToDate(3.5), axis.TicToDate(9.5))};
  const DateDensityMap map(axis.GetStartDate(), axis.GetEndDate(), {axis.TicToDate(5.2)});
  axis.SetBreaks(list, &map);
  ASSERT_EQ(axis.GetNumBreakSpans(), 1);
  const Timescale& b = axis.timescale().BreakSpans()[0];
  EXPECT_NEAR(axis.UnitToTic(b.StartUnits()), 6.5, 1e-6);
  EXPECT_NEAR(axis.UnitToTic(b.EndUnits()), 9.5, 1e-6);
}

TEST_F(AxisTest, AutomaticBreaksOverGapsOfThreeWholeTicsOrMore) {
  CDeviceAxis axis;
  Place(axis, 20);
  axis.SetUnits(DTU_YEARS, DTU_NONE, D(2000, 1, 1), D(2040, 1, 1), 1, 0);
  // Events 10 tics apart, then two that leave a gap of 2 whole tics.
  std::vector<tagBIGDATETIME> events;
  for (double t : {0.2, 10.2, 20.2, 30.2, 33.2}) events.push_back(axis.TicToDate(t));
  const DateDensityMap map(axis.TicToDate(0.2), axis.TicToDate(33.2), events);
  EXPECT_EQ(axis.AutoBreak(map, true), 3);
  EXPECT_EQ(axis.GetNumBreakSpans(), 3);
  std::vector<CBreak> breaks;
  const double covered = axis.GetBreaks(&breaks);
  ASSERT_EQ(breaks.size(), 3u);
  EXPECT_NEAR(covered, 3 * 8 * axis.GetTicSpanLength(), 1e-9);
  // Running it again replaces the breaks rather than adding to them.
  EXPECT_EQ(axis.AutoBreak(map, true), 3);
  EXPECT_EQ(axis.GetNumBreakSpans(), 3);
}

TEST(DensityMap, GapsMeanAndTargets) {
  const auto day = [](int d) { return tagBIGDATETIME(BIGDATE(2020, 1, static_cast<std::uint8_t>(d))); };
  const DateDensityMap map(day(1), day(10), {day(3), day(4), day(4), day(12)});
  // 1, 3, 4, 4, 10: gaps 0, 1, 2, 6 days.
  ASSERT_EQ(map.Gaps().size(), 4u);
  EXPECT_EQ(map.Gaps()[0], 0);
  EXPECT_EQ(map.Gaps()[3], 6 * 86400);
  EXPECT_EQ(map.Mean(), 9 * 86400 / 4);
  EXPECT_EQ(CDeviceAxis::DensityTarget(&map, false), static_cast<unsigned long long>(9 * 86400 / 4));
  EXPECT_EQ(CDeviceAxis::DensityTarget(&map, true), static_cast<unsigned long long>(86400 / 2 + 2 * 86400 / 2));
  const DateDensityMap none(day(1), day(10), {});
  EXPECT_EQ(none.Gaps().size(), 1u);
  EXPECT_EQ(CDeviceAxis::DensityTarget(&none, false), 0u);
  EXPECT_EQ(CDeviceAxis::DensityTarget(nullptr, false), 0u);
}
