// The automatic scale choice and the layout after it, compared with approved
// text dumps (units, tics, label rows, captions, breaks), three of them also
// drawn; and the ranges and lengths that must end quickly with a sensible
// axis.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "AxisFixture.h"
#include "Penrune/BmpPainter.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/axis/AxisDump.h"
#include "testsupport/GoldenImage.h"
#include "testsupport/GoldenText.h"

namespace {

struct ScaleCase {
  const char* name;
  tagBIGDATETIME start, end;
  double length;
  DATETIME_UNIT_TYPES coarsest, finest;
  std::vector<tagBIGDATETIME> events;  // a density map when not empty
  bool autoBreak;
  bool draw;
};

tagBIGDATETIME T(long long y, int m, int d, int h = -1, int mi = -1, int s = -1) {
  tagBIGDATETIME t(BIGDATE(y, static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(d)));
  if (h >= 0) t.time.Set(h + 1, mi + 1, s >= 0 ? s + 1 : 0, 0);
  return t;
}

std::vector<ScaleCase> Cases() {
  return {
      {"bce_centuries", T(-1250, 3, 1), T(-480, 9, 1), 8, DTU_YEARS, DTU_DAYS, {}, false, true},
      {"across_era_boundary", T(-30, 1, 1), T(40, 1, 1), 8, DTU_YEARS, DTU_DAYS, {}, false, false},
      {"seconds_over_minutes", T(2020, 5, 4, 10, 15, 5), T(2020, 5, 4, 10, 21, 40), 9, DTU_YEARS, DTU_SECONDS, {}, false, true},
      {"one_day_by_hours", T(2021, 7, 14, 0, 0, 0), T(2021, 7, 15, 0, 0, 0), 10, DTU_YEARS, DTU_SECONDS, {}, false, false},
      {"one_day_finest_days", T(2021, 7, 14), T(2021, 7, 14), 10, DTU_YEARS, DTU_DAYS, {}, false, false},
      {"a_day_over_decades", T(1950, 6, 1), T(2010, 6, 1), 10, DTU_YEARS, DTU_DAYS, {}, false, false},
      {"billions_of_years", T(-13800000000LL, 1, 1), T(2024, 1, 1), 9, DTU_YEARS, DTU_YEARS, {}, false, false},
      // Dates from the earth's formation to today, broken automatically:
      // measured over the whole range the labels would need billion-year
      // spans, under which no gap is three spans long; measured as the
      // breaks leave the axis, 4,000-year spans cut the five gaps of the
      // deep past and give the last twenty thousand years most of the
      // length (the tic lists hold the unbroken tics only, a dozen of over
      // a million).
      {"billions_with_density",
       T(-4540000000LL, 1, 1),
       T(2024, 1, 1),
       9,
       DTU_YEARS,
       DTU_DAYS,
       {T(-4540000000LL, 1, 1), T(-4400000000LL, 1, 1), T(-2400000000LL, 1, 1), T(-538800000LL, 1, 1),
        T(-66000000LL, 1, 1), T(-17000, 1, 1), T(-3100, 1, 1), T(1969, 7, 20), T(2024, 1, 1)},
       true,
       false},
      {"months_with_density",
       T(2000, 1, 1),
       T(2003, 12, 31),
       10,
       DTU_YEARS,
       DTU_DAYS,
       {T(2000, 1, 10), T(2000, 2, 3), T(2000, 3, 9), T(2000, 4, 20), T(2003, 9, 2), T(2003, 11, 30)},
       true,
       true},
      {"weeks_only_with_density",
       T(2022, 1, 3),
       T(2022, 6, 27),
       9,
       DTU_WEEKS,
       DTU_WEEKS,
       {T(2022, 1, 10), T(2022, 2, 14), T(2022, 3, 21), T(2022, 5, 2)},
       false,
       false},
  };
}

class ScaleChoice : public AxisTest, public ::testing::WithParamInterface<ScaleCase> {};

}  // namespace

TEST_P(ScaleChoice, ChosenUnitsTicsLabelsAndBreaksAsApproved) {
  const ScaleCase& c = GetParam();
  CDeviceAxis axis;
  Place(axis, c.length, ALL_ZONES);
  std::unique_ptr<DateDensityMap> map;
  if (!c.events.empty()) map = std::make_unique<DateDensityMap>(c.start, c.end, c.events);
  ASSERT_TRUE(axis.BuildOptimized(c.start, c.end, map.get(), c.length, c.length, true, c.autoBreak, c.coarsest,
                                  c.finest, false));
  const std::string dump = kvn::axis::DumpAxis(axis);
  EXPECT_TRUE(kvn::test::MatchesGoldenText(dump, Data(std::string("dumps/") + c.name + ".txt")));
  if (!c.draw) return;
  auto q = axis.asVector();
  ASSERT_TRUE(q);
  std::unique_ptr<kvn::gdi::Bitmap> bmp;
  Penrune::BmpPainter painter(*q);
  const CTRect<double> part = axis.extended_bounds();
  ASSERT_EQ(painter.draw(bmp, CTRect<double>(part.left - 0.1, part.top - 0.1, part.right + 0.1, part.bottom + 0.1)), 1);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bmp, Data(std::string("pictures/") + c.name + ".png"), {8, 0.002}));
}

INSTANTIATE_TEST_SUITE_P(Cases, ScaleChoice, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ScaleCase>& i) { return std::string(i.param.name); });

// Whatever the range and length, the choice ends with a usable axis: a date
// unit, at least one tic, no more spans than a candidate may hold (or the
// fallback's count), a finite length, and a layout that rebuilds.
TEST_F(AxisTest, DegenerateRangesAndLengthsEndWithASensibleAxis) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    tagBIGDATETIME start, end;
    double minLength, maxLength;
    DATETIME_UNIT_TYPES finest;
  } cases[] = {
      {D(2000, 1, 1), D(2000, 1, 1), 5, 5, DTU_DAYS},                               // zero length range
      {D(2000, 1, 1, 5, 5, 5), D(2000, 1, 1, 5, 5, 5), 5, 5, DTU_SECONDS},          // one instant
      {D(2010, 1, 1), D(1990, 1, 1), 6, 6, DTU_DAYS},                               // reversed
      {D(-5000000000LL, 1, 1), D(5000000000LL, 1, 1), 2, 2, DTU_SECONDS},           // ten billion years
      {D(-9000000000LL, 1, 1), D(9000000000LL, 1, 1), 200, 200, DTU_YEARS},
      {D(2000, 1, 1), D(2000, 1, 2), 0, 0, DTU_SECONDS},                            // no length at all
      {D(2000, 1, 1), D(2001, 1, 1), -4, -4, DTU_DAYS},                             // negative lengths
      {D(2000, 1, 1), D(2001, 1, 1), 1e12, 1e12, DTU_DAYS},                         // huge length
      {D(2000, 1, 1), D(2001, 1, 1), std::nan(""), inf, DTU_DAYS},
      {D(1, 1, 1, 0, 0, 0), D(1, 1, 1, 0, 0, 1), 2, 200, DTU_SECONDS},              // one second
  };
  for (const auto& c : cases) {
    CDeviceAxis axis;
    Place(axis, 5, ALL_ZONES);
    EXPECT_TRUE(axis.BuildOptimized(c.start, c.end, nullptr, c.minLength, c.maxLength, true, false, DTU_YEARS,
                                    c.finest, false));
    EXPECT_TRUE(IsDateUnit(axis.GetPrimaryUnitType()));
    EXPECT_GE(axis.GetNumTics(), 1u);
    EXPECT_LE(axis.GetNumTics(), 2048u);
    EXPECT_TRUE(std::isfinite(axis.GetLength()));
    EXPECT_GE(axis.GetLength(), 0);
    EXPECT_LE(axis.GetLength(), 1e4);
    EXPECT_LE(axis.DateToTic(std::min(c.start, c.end)), 1e-9);
    EXPECT_TRUE(axis.RebuildTicAndLabelInformation());
  }
  CDeviceAxis untouched;
  Place(untouched, 5);
  EXPECT_FALSE(untouched.BuildOptimized(D(2000, 1, 1), D(2001, 1, 1), nullptr, 5, 5, true, false, DTU_YEARS,
                                        DTU_NONE, false));
  EXPECT_EQ(untouched.GetPrimaryUnitType(), DTU_NONE);
}

// The 2,048-span bound counts tic spans once: a candidate of two days a span
// over 2,500 spans no longer passes, so a vertical axis (where the first
// allowed candidate otherwise wins) takes five days a span.
TEST_F(AxisTest, CandidatesNeverLayOutMoreThan2048Spans) {
  CDeviceAxis axis;
  ApplyLook(axis);
  axis.SetVertical(true);
  axis.SetTopLeft(CTPoint<double>(1, 1));
  axis.SetSize(0.5, 0, false);
  axis.SetLength(200);
  axis.SetVisibleZones(4);
  const tagBIGDATETIME start = D(2000, 1, 1), end = start.Offset(DTU_DAYS, 5000);
  ASSERT_TRUE(axis.BuildOptimized(start, end, nullptr, 200, 200, true, false, DTU_DAYS, DTU_DAYS, false));
  EXPECT_EQ(axis.GetPrimaryUnitType(), DTU_DAYS);
  EXPECT_EQ(axis.GetUnitsPerTicSpan(), 5);
  EXPECT_LE(axis.GetNumTics(), 2048u);
}

TEST_F(AxisTest, WeeksOnlyWithATargetUnlessThePlainSearchIsAskedFor) {
  const tagBIGDATETIME start = D(2022, 1, 3), end = D(2022, 6, 27);
  const DateDensityMap map(start, end, {D(2022, 1, 10), D(2022, 2, 14), D(2022, 3, 21), D(2022, 5, 2)});
  CDeviceAxis weeks, plain;
  Place(weeks, 30);
  Place(plain, 30);
  weeks.BuildOptimized(start, end, &map, 30, 30, true, false, DTU_WEEKS, DTU_WEEKS, false, false);
  EXPECT_EQ(weeks.GetPrimaryUnitType(), DTU_WEEKS);
  // The main list has no weeks: the search steps back to five days a span.
  plain.BuildOptimized(start, end, &map, 30, 30, true, false, DTU_WEEKS, DTU_WEEKS, false, true);
  EXPECT_EQ(plain.GetPrimaryUnitType(), DTU_DAYS);
  EXPECT_EQ(plain.GetUnitsPerTicSpan(), 5);
}

TEST_F(AxisTest, TheFallbackPicksWholeMultiplesAndAlwaysEnds) {
  const struct {
    DATETIME_UNIT_TYPES unit;
    long long multiple;
  } cases[] = {{DTU_MONTHS, 12}, {DTU_QUARTERS, 4}, {DTU_WEEKS, 5}, {DTU_DAYS, 3}, {DTU_HOURS, 6}, {DTU_YEARS, 6}};
  for (const auto& c : cases) {
    for (double length : {0.0, 0.3, 4.0}) {
      CDeviceAxis axis;
      Place(axis, length);
      ASSERT_TRUE(axis.ApproximateDateScale_Dumb(D(1000, 1, 1), D(1900, 1, 1), c.unit, DTU_NONE));
      EXPECT_EQ(axis.GetPrimaryUnitType(), c.unit);
      EXPECT_EQ(axis.GetUnitsPerTicSpan() % c.multiple, 0) << c.unit << " " << length;
      EXPECT_GE(axis.GetNumTics(), 1u);
    }
  }
  CDeviceAxis reversed;
  Place(reversed, 3);
  ASSERT_TRUE(reversed.ApproximateDateScale_Dumb(D(1900, 1, 1), D(1000, 1, 1), DTU_YEARS, DTU_NONE));
  EXPECT_LE(reversed.DateToTic(D(1000, 1, 1)), 0);
}

TEST_F(AxisTest, TheLengthIsClampedToWhatTheLabelsNeed) {
  CDeviceAxis axis;
  Place(axis, 30, 4);
  ASSERT_TRUE(axis.BuildOptimized(D(2000, 1, 1), D(2010, 1, 1), nullptr, 1, 30, true, false, DTU_YEARS, DTU_YEARS,
                                  false));
  const double r = axis.GetMinTicSpanLength(false);
  const double spans = axis.GetNumTics();
  EXPECT_GE(axis.GetLength(), r * spans - 1e-9);
  EXPECT_LE(axis.GetLength(), 1.25 * r * spans + 1e-9);
}

// A vertical axis: texts run across it, so its rows are as thick as the
// widest label; drawn and looked at like the horizontal ones.
TEST_F(AxisTest, VerticalAxisAsApproved) {
  CDeviceAxis axis;
  ApplyLook(axis);
  axis.SetVertical(true);
  axis.SetTopLeft(CTPoint<double>(1, 1));
  axis.SetSize(0.5, 0, false);
  axis.SetLength(6);
  axis.SetVisibleZones(ALL_ZONES);
  ASSERT_TRUE(axis.BuildOptimized(D(1914, 7, 28), D(1918, 11, 11), nullptr, 6, 6, true, false, DTU_YEARS, DTU_DAYS,
                                  false));
  auto q = axis.asVector();
  ASSERT_TRUE(q);
  const double widest = axis.GetZoneRect(4).right - axis.GetZoneRect(4).left;
  for (const CAxisText& t : axis.getLabels(4)) EXPECT_LE(t.Width(), widest);
  EXPECT_TRUE(kvn::test::MatchesGoldenText(kvn::axis::DumpAxis(axis), Data("dumps/vertical_months.txt")));
  std::unique_ptr<kvn::gdi::Bitmap> bmp;
  Penrune::BmpPainter painter(*q);
  const CTRect<double> part = axis.extended_bounds();
  ASSERT_EQ(painter.draw(bmp, CTRect<double>(part.left - 0.6, part.top - 0.3, part.right + 0.6, part.bottom + 0.3)), 1);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bmp, Data("pictures/vertical_months.png"), {8, 0.002}));
}
