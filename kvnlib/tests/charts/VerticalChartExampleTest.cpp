// The example events (337 of them) laid out as a vertical chart over many
// Letter pages: every flag placed in its column in order, none on a page
// break, none meeting another, and the first page drawn as approved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "FlagChartFixture.h"
#include "testsupport/GoldenImage.h"

namespace {

using VerticalExample = FlagChartTest;

TEST_F(VerticalExample, FillsPagesWithoutOverlapsAndDrawsAsApproved) {
  ASSERT_NO_FATAL_FAILURE(ImportFlagExamples());
  ASSERT_EQ(list_.Length(), 337);
  CGVerticalChart& chart = LaidOut(Vertical());
  ASSERT_EQ(chart.BrosLength(), 337);
  EXPECT_EQ(chart.LeftColumn().size() + chart.RightColumn().size(), 337u);
  const double inner = chart.GetPage().inner_page_size().cy;
  const double top = chart.GetOuterMargins().top, area = chart.GetWorkingPageArea().cy;
  // Each column runs down without overlaps, and no flag crosses a page's
  // working bottom.
  for (const auto* column : {&chart.LeftColumn(), &chart.RightColumn()}) {
    double previousBottom = -1e9;
    for (const CGFlagEvent* flag : *column) {
      const CTRect<double> r = flag->GetBoundingRect();
      EXPECT_GT(r.top, previousBottom);
      previousBottom = r.bottom;
      const int page = static_cast<int>(std::floor((r.top - top) / inner));
      EXPECT_LE(r.bottom, page * inner + top + area + 1e-6);
    }
  }
  EXPECT_GT(chart.calcEventBoundingRect().bottom, 5 * inner);
  // The first page.
  auto q = chart.asVector();
  std::unique_ptr<kvn::gdi::Bitmap> bmp;
  Penrune::BmpPainter painter(*q);
  ASSERT_EQ(painter.draw(bmp, CTRect<double>(0, 0, chart.GetPage().inner_page_size().cx, inner)), 1);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bmp, Data("vertical/historical_events_page1.png"), {8, 0.002}));
}

}  // namespace
