// Changing the bar timeline's timescale in place: automatic breaks over the
// empty stretch between two clusters of events, a break inserted and
// deleted by date, and a longer axis; every event stays on its dates and
// each change is one undo step.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ChartFixture.h"
#include "Penrune/BmpPainter.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/objects/CGEVENT.h"
#include "testsupport/GoldenImage.h"

namespace {

class BarBreaks : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    // Two clusters two centuries apart.
    for (int i = 0; i < 4; ++i) {
      Add(("Early " + std::to_string(i)).c_str(), Date(1800 + i, 3, 1), Date(1800 + i, 9, 1));
      Add(("Late " + std::to_string(i)).c_str(), Date(2000 + i, 3, 1), Date(2000 + i, 9, 1));
    }
    CGTimeLine& chart = Bar();
    chart.SetEventArray(&list_, false);
    chart.Init(nullptr, CReportEngine::GetDefaultChartSize(), CReportEngine::GetDefaultChartSize());
    chart.Create(true);
  }

  // Every bar's node starts where the axis puts its start date (or at the
  // axis's start when clipped).
  void ExpectBarsOnTheirDates() {
    const CDeviceAxis& axis = Bar().GetMainAxis();
    for (int i = 0; i < list_.Length(); ++i) {
      CGEVENT* bar = list_[i].GetGraphicEventSet(0)->BarEv();
      const double x = std::max(axis.min_pos(), axis.GetPosFromDate(bar->GetStartDate()));
      EXPECT_NEAR(bar->Node().left, x, 1e-6) << list_[i].Get(4);
    }
  }
};

TEST_F(BarBreaks, AutomaticBreaksCutTheEmptyCenturiesAndKeepEveryBarOnItsDates) {
  CGTimeLine& chart = Bar();
  ASSERT_EQ(chart.GetMainAxis().GetNumBreakSpans(), 0);
  const CDeviceAxis& axis = chart.GetMainAxis();
  auto at = [&](int year) { return axis.GetPosFromDate(tagBIGDATETIME(BIGDATE(year, 1, 1))); };
  const double length = axis.GetLength(), cluster = at(1803) - at(1800), across = at(2000) - at(1800);
  chart.AutoBreak();
  EXPECT_EQ(Records(), 2) << "one before- and one after-image";
  EXPECT_GE(axis.GetNumBreakSpans(), 1);
  // The chart keeps its width: the empty centuries give their room to the
  // years that hold events.
  EXPECT_NEAR(axis.GetLength(), length, 1e-9);
  EXPECT_GT(at(1803) - at(1800), 2 * cluster);
  EXPECT_LT(at(2000) - at(1800), across);
  // The bottom axis carries the same timescale.
  EXPECT_EQ(chart.GetSecondAxis().GetNumBreakSpans(), chart.GetMainAxis().GetNumBreakSpans());
  EXPECT_NEAR(chart.GetSecondAxis().right, chart.GetMainAxis().right, 1e-9);
  ExpectBarsOnTheirDates();

  auto q = chart.asVector();
  std::unique_ptr<kvn::gdi::Bitmap> bmp;
  Penrune::BmpPainter painter(*q);
  ASSERT_EQ(painter.draw(bmp, chart.bounds()), 1);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bmp, std::string(KVN_TEST_DATA_DIR) + "/bar/automatic_breaks.png",
                                            {8, 0.002}));
}

TEST_F(BarBreaks, ABreakGoesInOnlyOverAnEmptyGapAndComesOutAgain) {
  CGTimeLine& chart = Bar();
  const tagBIGDATETIME inGap(BIGDATE(1900, 6, 1)), onEvent(BIGDATE(2001, 6, 1));
  const int start = Records();
  EXPECT_FALSE(chart.InsertBreak(onEvent, true, false));
  EXPECT_EQ(Records(), start) << "a refused break journals nothing";
  EXPECT_EQ(chart.GetMainAxis().GetNumBreakSpans(), 0);
  EXPECT_TRUE(chart.InsertBreak(inGap, true, true)) << "a quiet insertion works as well";
  EXPECT_EQ(chart.GetMainAxis().GetNumBreakSpans(), 1);
  EXPECT_TRUE(chart.DeleteBreak(inGap, true, false));
  EXPECT_EQ(chart.GetMainAxis().GetNumBreakSpans(), 0);
  EXPECT_TRUE(chart.InsertBreak(inGap, true, false));
  EXPECT_EQ(chart.GetSecondAxis().GetNumBreakSpans(), 1);
  ExpectBarsOnTheirDates();
  EXPECT_FALSE(chart.DeleteBreak(onEvent, true, false));
}

TEST_F(BarBreaks, ExpandingLengthensTheAxisAndTheBarsFollow) {
  CGTimeLine& chart = Bar();
  const double before = chart.GetMainAxis().GetLength();
  chart.Expand(2.0);
  EXPECT_GT(chart.GetMainAxis().GetLength(), before + 1.0);
  EXPECT_NEAR(chart.GetSecondAxis().GetLength(), chart.GetMainAxis().GetLength(), 1e-9);
  ExpectBarsOnTheirDates();
}

}  // namespace
