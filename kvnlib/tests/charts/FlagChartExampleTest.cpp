// The example events (337 of them, from the formation of the Earth to
// 2024) laid out as a flag chart: every flag placed, no two flags within
// 0.225 inch of each other, none on the axis band, the title above them,
// and the drawing around the axis as approved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlagChartFixture.h"
#include "kvnlib/exchange/EventImporter.h"
#include "testsupport/GoldenImage.h"
#include "testsupport/ScratchFolder.h"

namespace {

class FlagExample : public FlagChartTest {
 protected:
  void Import() {
    kvn::test::ScratchFolder folder("examples");
    cKVNobjectDisableJournal quiet;
    const std::string example = std::string(KVN_SOURCE_DIR) + "/examples/historical_events.csv";
    const int columns[] = {4, 14, 15, 9, 5, 6, 7};
    EventImporter importer(example.c_str(), folder.file("errors.txt").c_str());
    ASSERT_TRUE(importer.import(columns, 7, &list_));
    // Importing into a document starts its charts afresh.
    if (list_.Charts().Length() == 0) {
      for (auto kind : {KvnTypes::KVN_RT_TIMELINE, KvnTypes::KVN_RT_FLAG_CHART, KvnTypes::KVN_RT_VERTICAL_CHART})
        ASSERT_NE(list_.Charts().Add(kind, -1), nullptr);
    }
    ASSERT_EQ(list_.Charts().Length(), 3);
    for (int i = 0; i < list_.Length(); ++i) list_[i].SetUseable(kFlag, EV_IS_USEABLE);
  }
};

TEST_F(FlagExample, LaysOutClearOfEachOtherAndDrawsAsApproved) {
  Import();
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
  // The picture of the chart's width, four inches above and below the axis.
  const CDeviceAxis& axis = chart.GetMainAxis();
  auto q = chart.asVector();
  std::unique_ptr<kvn::gdi::Bitmap> bmp;
  Penrune::BmpPainter painter(*q);
  ASSERT_EQ(painter.draw(bmp, CTRect<double>(0, axis.top - 4, chart.bounds().right, axis.bottom + 4)), 1);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bmp, Data("flag/historical_events.png"), {8, 0.002}));
}

}  // namespace
