// The example events (337 of them, from the formation of the Earth to
// 2024) laid out as a bar timeline: nothing overlaps and the drawing is as
// approved.
#include <gtest/gtest.h>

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
  // Automatic breaks asked for: the axis breaks only gaps of three whole
  // tics or more, and at the billion-year tics this range needs no gap is
  // that long, so the layout is the plain one.
  Bar().SetAutomaticTimescaleBreaks(true);
  auto q = LayoutChartAsVector(list_, 0);
  ASSERT_NE(q, nullptr);

  // No two shown events meet: nodes and captions alike.
  std::vector<EventCollisionIndex::Parts> parts;
  for (int i = 0; i < list_.Length(); ++i) {
    CGEVENT* bar = list_[i].GetGraphicEventSet(0)->BarEv();
    if (!bar->isVisible()) continue;
    parts.push_back({bar->Node(), bar->Caption(), {}});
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

  EXPECT_EQ(Bar().GetMainAxis().GetNumBreakSpans(), 0);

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
