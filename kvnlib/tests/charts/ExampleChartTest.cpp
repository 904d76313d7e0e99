// The example events (337 of them, from the formation of the Earth to
// 2024) laid out as a bar timeline: nothing overlaps and the drawing paints.
#include <gtest/gtest.h>

#include <string>

#include "ChartFixture.h"
#include "Penrune/BmpPainter.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/ChartPublishing.h"
#include "kvnlib/charts/EventCollisionIndex.h"
#include "kvnlib/exchange/EventImporter.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/objects/CGEVENT.h"
#include "testsupport/ScratchFolder.h"

namespace {

class ExampleChart : public ChartTest {};

TEST_F(ExampleChart, LaysOutWithoutOverlapsAndDrawsAsApproved) {
  kvn::test::ScratchFolder folder("examples");
  {
    cKVNobjectDisableJournal quiet;
    const std::string example = std::string(KVN_SOURCE_DIR) + "/examples/historical_events.csv";
    const int columns[] = {4, 14, 15, 9, 5, 6, 7};
    EventImporter importer(example.c_str(), folder.file("errors.txt").c_str());
    ASSERT_TRUE(importer.import(columns, 7, &list_));
  }
  ASSERT_EQ(list_.Length(), 337);
  if (list_.Charts().Length() == 0) {
    cKVNobjectDisableJournal quiet;
    ASSERT_NE(list_.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1), nullptr);
  }
  for (int i = 0; i < list_.Length(); ++i) list_[i].SetUseable(0, EV_IS_USEABLE);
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

  // The whole drawing paints.
  std::unique_ptr<kvn::gdi::Bitmap> bmp;
  Penrune::BmpPainter painter(*q);
  ASSERT_EQ(painter.draw(bmp, Bar().bounds()), 1);
}

}  // namespace
