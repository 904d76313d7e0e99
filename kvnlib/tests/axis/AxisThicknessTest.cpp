// The zones across an axis are sized from the labels it shows at its present
// length, units and fonts: an edit after the axis was last measured (a new
// length, a bigger font, other zones) gives the same zones when the zones are
// shuffled as when the axis is drawn, never the label heights of the build
// before the edit.
#include <gtest/gtest.h>

#include <functional>

#include "AxisFixture.h"
#include "kvnlib/axis/OrientedRectAccessors.h"

namespace {

struct AxisEditCase {
  const char* name;
  std::function<void(CDeviceAxis&)> edit;
};

class AxisZonesAfterEdit : public AxisTest, public ::testing::WithParamInterface<AxisEditCase> {};

TEST_P(AxisZonesAfterEdit, ShuffledAsDrawn) {
  for (const bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    CDeviceAxis axis;
    axis.SetVertical(vertical);
    Place(axis, 6.0, 1 | 2 | 4);
    axis.SetUnits(DTU_MONTHS, DTU_YEARS, D(2000, 1, 1), D(2003, 1, 1), 1, 0);
    const OrientedRectAccessors o(vertical);
    // Measured once, as a layout does, then edited.
    if (vertical) axis.right = axis.left;
    else axis.bottom = axis.top;
    ASSERT_GT(axis.GetWidth(), 0);
    GetParam().edit(axis);
    if (vertical) axis.right = axis.left;
    else axis.bottom = axis.top;
    axis.ShuffleZones();
    const unsigned long zones[] = {CDeviceAxis::ZONE_OUTER_NEAR, CDeviceAxis::ZONE_TICS_NEAR, CDeviceAxis::ZONE_MIDDLE};
    double shuffled[3];
    for (int i = 0; i < 3; ++i) shuffled[i] = o.extentAcross(axis.GetZoneRect(zones[i]));
    ASSERT_GT(shuffled[2], 0);
    ASSERT_NE(axis.asVector(), nullptr);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(zones[i]);
      EXPECT_NEAR(shuffled[i], o.extentAcross(axis.GetZoneRect(zones[i])), 1e-9);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edits, AxisZonesAfterEdit,
    ::testing::Values(AxisEditCase{"BiggerFonts",
                                   [](CDeviceAxis& a) {
                                     const tagLOGFONTA big = AxisHelpers::Font("Arial", 20, 700);
                                     const tagLOGFONTA lesser = AxisHelpers::Font("Arial", 16, 400);
                                     a.SetGreaterFont(&big);
                                     a.SetLesserFont(&lesser);
                                   }},
                      AxisEditCase{"ShorterLength", [](CDeviceAxis& a) { a.SetLength(1.0); }},
                      AxisEditCase{"OtherUnits",
                                   [](CDeviceAxis& a) {
                                     a.SetUnits(DTU_YEARS, DTU_NONE, AxisHelpers::D(1800, 1, 1),
                                                AxisHelpers::D(2000, 1, 1), 20, 0);
                                   }}),
    [](const ::testing::TestParamInfo<AxisEditCase>& info) { return info.param.name; });

}  // namespace
