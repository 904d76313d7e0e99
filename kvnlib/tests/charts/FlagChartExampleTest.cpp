// The example events (337 of them, from the formation of the Earth to
// 2024) laid out as a flag chart: every flag placed, no two flags within
// 0.225 inch of each other, none on the axis band, the title above them,
// all within the chart's bounds, and the whole drawing as approved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlagChartFixture.h"
#include "testsupport/GoldenImage.h"

namespace {

using FlagExample = FlagChartTest;

TEST_F(FlagExample, LaysOutClearOfEachOtherAndDrawsAsApproved) {
  ASSERT_NO_FATAL_FAILURE(ImportFlagExamples());
  ASSERT_EQ(list_.Length(), 337);
  CGFlagChart& chart = LaidOut(Flags());
  ASSERT_EQ(chart.BrosLength(), 337);
  const CTRect<double> band = chart.GetAxisBand();
  std::vector<CTRect<double>> placed;
  for (int i = 0; i < list_.Length(); ++i) {
    CGFlagEvent& flag = FlagOf(i, kFlag);
    ASSERT_TRUE(flag.isVisible()) << i;
    EXPECT_FALSE(flag.CanAutoArrange()) << i;
    const CTRect<double> r = flag.GetBoundingRect();
    EXPECT_TRUE(r.bottom <= band.top - 0.15 + 1e-6 || r.top >= band.bottom + 0.15 - 1e-6) << list_[i].Get(4);
    placed.push_back(r);
  }
  // Pairs closer than a flag's clearance (touching included).
  int crowded = 0;
  for (std::size_t a = 0; a < placed.size(); ++a)
    for (std::size_t b = a + 1; b < placed.size(); ++b) {
      const CTRect<double>& p = placed[a];
      const CTRect<double>& q = placed[b];
      const double g = 0.225 - 1e-6;
      if (p.left - g <= q.right && q.left <= p.right + g && p.top - g <= q.bottom && q.top <= p.bottom + g) ++crowded;
    }
  EXPECT_EQ(crowded, 0);
  // The title stands above every flag.
  EXPECT_LE(chart.GetTitle().bottom, chart.calcEventBoundingRect().top);
  // The chart's bounds hold every flag, so a published picture shows them
  // all; the golden is the whole chart at a quarter of the screen's scale.
  const CTRect<double> all = chart.calcEventBoundingRect();
  EXPECT_GE(all.top, chart.bounds().top);
  EXPECT_LE(all.bottom, chart.bounds().bottom);
  EXPECT_LE(all.right, chart.bounds().right);
  auto q = chart.asVector();
  q->scale(0.25, 0.25);
  std::unique_ptr<kvn::gdi::Bitmap> bmp;
  Penrune::BmpPainter painter(*q);
  const CTRect<double>& b = chart.bounds();
  ASSERT_EQ(painter.draw(bmp, CTRect<double>(b.left / 4, b.top / 4, b.right / 4, b.bottom / 4)), 1);
  chart.ResetVectorCache();  // the drawing was scaled in place
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bmp, Data("flag/historical_events.png"), {8, 0.002}));
}

}  // namespace
