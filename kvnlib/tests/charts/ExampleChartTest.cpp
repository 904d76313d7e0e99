// The example events (337 of them, from the formation of the Earth to
// 2024) laid out as a bar timeline with automatic breaks: the empty ages
// are cut out, the events since the first writing spread over the axis,
// nothing overlaps, a second layout moves nothing, and the drawing is as
// approved.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ChartFixture.h"
#include "Penrune/BmpPainter.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/ChartPublishing.h"
#include "kvnlib/charts/EventCollisionIndex.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/objects/CGEVENT.h"
#include "testsupport/GoldenImage.h"

namespace {

class ExampleChart : public ChartTest {};

TEST_F(ExampleChart, LaysOutWithoutOverlapsAndDrawsAsApproved) {
  ASSERT_NO_FATAL_FAILURE(ImportExamples());
  // Automatic breaks asked for: the scale is chosen as the breaks leave the
  // axis, so the empty ages between the earliest events are cut out and
  // the events of the last five thousand years get fine tics and room.
  Bar().SetAutomaticTimescaleBreaks(true);
  auto q = LayoutChartAsVector(list_, 0);
  ASSERT_NE(q, nullptr);
  const CDeviceAxis& axis = Bar().GetMainAxis();

  // No two shown events meet: nodes and captions alike.
  std::vector<EventCollisionIndex::Parts> parts;
  double recentLeft = 1e9, recentRight = -1e9;
  const tagBIGDATETIME writing(BIGDATE(-3200, 1, 1));
  for (int i = 0; i < list_.Length(); ++i) {
    CGEVENT* bar = list_[i].GetGraphicEventSet(0)->BarEv();
    if (!bar->isVisible()) continue;
    parts.push_back({bar->Node(), bar->Caption(), {}});
    if (bar->GetStartDate() < writing) continue;
    recentLeft = std::min(recentLeft, bar->Node().left);
    recentRight = std::max(recentRight, bar->Node().right);
  }
  EXPECT_GT(parts.size(), 300u);
  int meetings = 0;
  for (std::size_t a = 0; a < parts.size(); ++a)
    for (std::size_t b = a + 1; b < parts.size(); ++b)
      for (const CTRect<double>* x : {&parts[a].node, &parts[a].caption})
        for (const CTRect<double>* y : {&parts[b].node, &parts[b].caption})
          if (!EventCollisionIndex::IsEmpty(*x) && !EventCollisionIndex::IsEmpty(*y) &&
              EventCollisionIndex::Meets(*x, *y))
            ++meetings;
  EXPECT_EQ(meetings, 0);

  // The axis breaks between the earliest events, and the events since the
  // first writing spread over most of its length.
  EXPECT_GT(axis.GetNumBreakSpans(), 3);
  EXPECT_GT(recentRight - recentLeft, 0.5 * axis.GetLength());

  // A second layout finds the same scale and breaks and moves nothing.
  const CTRect<double> before = axis.bounds();
  std::vector<CTRect<double>> nodes;
  for (int i = 0; i < list_.Length(); ++i) nodes.push_back(list_[i].GetGraphicEventSet(0)->BarEv()->Node());
  const int breaks = axis.GetNumBreakSpans();
  q = LayoutChartAsVector(list_, 0);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(axis.GetNumBreakSpans(), breaks);
  EXPECT_EQ(axis.left, before.left);
  EXPECT_EQ(axis.right, before.right);
  for (int i = 0; i < list_.Length(); ++i) {
    const CTRect<double>& node = list_[i].GetGraphicEventSet(0)->BarEv()->Node();
    EXPECT_NEAR(node.left, nodes[static_cast<std::size_t>(i)].left, 1e-9) << list_[i].Get(4);
    EXPECT_NEAR(node.top, nodes[static_cast<std::size_t>(i)].top, 1e-9) << list_[i].Get(4);
  }

  // The whole drawing paints; its first page is as approved.
  std::unique_ptr<kvn::gdi::Bitmap> bmp;
  Penrune::BmpPainter painter(*q);
  ASSERT_EQ(painter.draw(bmp, Bar().bounds()), 1);
  std::unique_ptr<kvn::gdi::Bitmap> page;
  ASSERT_EQ(painter.draw(page, CTRect<double>(0, 0, 10, 7.5)), 1);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*page, std::string(KVN_TEST_DATA_DIR) + "/bar/historical_events.png",
                                            {8, 0.002}));
}

}  // namespace
