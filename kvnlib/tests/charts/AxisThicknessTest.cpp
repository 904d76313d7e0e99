// A chart's layout does not depend on whether its axis has been drawn: after
// an edit that gives the axis another length (a break over a long gap, wider
// spacing between the flags), the axis is as thick, and every flag stands
// where it stood, when the chart is laid out, drawn and laid out again (as
// the screen does after showing it, and as a reopened chart does). The
// vertical chart's axis used to be measured at its length before the flags
// set it, and drawing it then made it thinner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlagChartFixture.h"

namespace {

struct AxisThicknessCase {
  const char* name;
  int chart;
};

class AxisThickness : public FlagChartTest, public ::testing::WithParamInterface<AxisThicknessCase> {
 protected:
  CReportEngine& Chart(int index) {
    if (index == kVertical) return Vertical();
    return Flags();
  }

  struct Snapshot {
    CTRect<double> axis;
    std::vector<CTRect<double>> flags;
  };

  Snapshot Take(CReportEngine& chart, int index) {
    Snapshot s{chart.GetMainAxis().bounds(), {}};
    for (int i = 0; i < list_.Length(); ++i) s.flags.push_back(FlagOf(i, index).GetBoundingRect());
    return s;
  }

  static void ExpectSameRect(const CTRect<double>& a, const CTRect<double>& b, const char* what) {
    constexpr double eps = 1e-6;
    EXPECT_NEAR(a.left, b.left, eps) << what;
    EXPECT_NEAR(a.top, b.top, eps) << what;
    EXPECT_NEAR(a.right, b.right, eps) << what;
    EXPECT_NEAR(a.bottom, b.bottom, eps) << what;
  }
};

TEST_P(AxisThickness, DrawingLeavesTheLayoutAsItWas) {
  const int index = GetParam().chart;
  for (int i = 0; i < 8; ++i) {
    const int year = i < 4 ? 1800 + 12 * i : 1950 + 12 * i;
    Add(("Event " + std::to_string(i)).c_str(), Date(year, 3, 1), i % 2 ? Date(year + 5, 6, 1) : CFuzzyDateTime());
  }
  CReportEngine& chart = index == kVertical ? static_cast<CReportEngine&>(LaidOut(Vertical()))
                                            : static_cast<CReportEngine&>(LaidOut(Flags()));
  ASSERT_NE(Picture(chart), nullptr);
  const tagBIGDATETIME from(BIGDATE(1850, 1, 1)), to(BIGDATE(1990, 1, 1));
  chart.GetMainAxis().AddBreak(&from, &to, true);
  if (index == kVertical) Vertical().SetSpacing(0.0625);
  ASSERT_TRUE(chart.Create(true));
  const Snapshot laidOut = Take(chart, index);
  ASSERT_NE(Picture(chart), nullptr);
  const Snapshot drawn = Take(chart, index);
  ExpectSameRect(drawn.axis, laidOut.axis, "the axis as drawn");
  ASSERT_TRUE(chart.Create(true));
  const Snapshot again = Take(chart, index);
  ExpectSameRect(again.axis, laidOut.axis, "the axis laid out again");
  ASSERT_EQ(again.flags.size(), laidOut.flags.size());
  for (std::size_t i = 0; i < again.flags.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectSameRect(again.flags[i], laidOut.flags[i], "a flag laid out again");
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, AxisThickness,
                         ::testing::Values(AxisThicknessCase{"Flag", 1}, AxisThicknessCase{"Vertical", 2}),
                         [](const ::testing::TestParamInfo<AxisThicknessCase>& info) { return info.param.name; });

}  // namespace
