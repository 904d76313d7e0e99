// The automatic scale choice and the layout after it, compared with approved
// text dumps (units, tics, label rows, captions, breaks), three of them also
// drawn; and the ranges and lengths that must end quickly with a sensible
// axis.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "AxisFixture.h"
#include "GoldenStandIn.h"
#include "Penrune/BmpPainter.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/axis/AxisDump.h"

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
