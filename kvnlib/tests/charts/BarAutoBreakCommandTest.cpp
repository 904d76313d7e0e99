// The one-off automatic-break command on a bar timeline: it cuts at the
// scale its breaks leave, as the automatic-breaks setting does, so a range
// of billions of years with crowded recent events is broken where the
// setting would break it, as one undo step, and the breaks stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ChartFixture.h"
#include "kvnlib/charts/ChartPublishing.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/objects/CGEVENT.h"

namespace {

class BarAutoBreakCommand : public ChartTest {
 protected:
  // The spread of the events since the first writing over the axis.
  double RecentSpread() {
    const tagBIGDATETIME writing(BIGDATE(-3200, 1, 1));
    double left = 1e9, right = -1e9;
    for (int i = 0; i < list_.Length(); ++i) {
      CGEVENT* bar = list_[i].GetGraphicEventSet(0)->BarEv();
      if (!bar->isVisible() || bar->GetStartDate() < writing) continue;
      left = std::min(left, bar->Node().left);
      right = std::max(right, bar->Node().right);
    }
    return right - left;
  }
};

TEST_F(BarAutoBreakCommand, CutsWhereTheSettingWouldAndKeepsTheBreaks) {
  ASSERT_NO_FATAL_FAILURE(ImportExamples());
  {
    cKVNobjectDisableJournal quiet;
    ASSERT_NE(list_.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1), nullptr);
  }
  ASSERT_EQ(list_.Charts().Length(), 2);
  for (int i = 0; i < list_.Length(); ++i) {
    ASSERT_EQ(list_[i].GraphicEventSetCount(), 2);
    list_[i].SetUseable(1, EV_IS_USEABLE);
  }
  // A second bar timeline with the setting on, for comparison.
  CGTimeLine& withSetting = *list_.Charts()[1].GetBarChart();
  withSetting.SetAutomaticTimescaleBreaks(true);
  ASSERT_NE(LayoutChartAsVector(list_, 1), nullptr);
  const int settingBreaks = withSetting.GetMainAxis().GetNumBreakSpans();
  ASSERT_GT(settingBreaks, 3);

  // Without the setting the axis is plain and the recent events crowd.
  ASSERT_NE(LayoutChartAsVector(list_, 0), nullptr);
  CGTimeLine& chart = Bar();
  const CDeviceAxis& axis = chart.GetMainAxis();
  ASSERT_EQ(axis.GetNumBreakSpans(), 0);
  const double length = axis.GetLength(), crowded = RecentSpread();
  ASSERT_LT(crowded, 0.1 * length);

  const int records = Records();
  chart.AutoBreak();
  EXPECT_EQ(Records(), records + 2) << "one before- and one after-image";
  // Cut at the scale the breaks leave: as many breaks as the setting
  // makes, the chart's width kept, the recent events spread out.
  EXPECT_EQ(axis.GetNumBreakSpans(), settingBreaks);
  EXPECT_NEAR(axis.GetLength(), length, 1e-6);
  EXPECT_GT(RecentSpread(), 0.5 * length);
  EXPECT_EQ(chart.GetSecondAxis().GetNumBreakSpans(), axis.GetNumBreakSpans());
  for (int i = 0; i < list_.Length(); ++i) {
    CGEVENT* bar = list_[i].GetGraphicEventSet(0)->BarEv();
    if (!bar->isVisible()) continue;
    // A bar starts on its start date; a milestone is centred on it, or
    // stands wholly on the axis at its ends.
    double x = std::max(axis.min_pos(), axis.GetPosFromDate(bar->GetStartDate()));
    const double half = 0.5 * (bar->Node().right - bar->Node().left);
    if (bar->CanBeMilestone()) x = std::clamp(x, axis.min_pos() + half, axis.max_pos() - half);
    const double at = bar->CanBeMilestone() ? 0.5 * (bar->Node().left + bar->Node().right) : bar->Node().left;
    EXPECT_NEAR(at, x, 1e-6) << list_[i].Get(4);
  }

  // The breaks stay through the next layout.
  const int breaks = axis.GetNumBreakSpans();
  chart.Create(true);
  EXPECT_EQ(axis.GetNumBreakSpans(), breaks);
  EXPECT_GT(RecentSpread(), 0.5 * length);
}

}  // namespace
