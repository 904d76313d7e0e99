// The vertical chart's short lists of the objects its layout does not
// place (the axis, the legend, pictures and text boxes) against the
// engine's lists, which list every object and take the placed ones out:
// the same objects in the same order, over hundreds of charts of varied
// objects, shown and hidden, laid out or not, and many heights.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "FlagChartFixture.h"
#include "kvnlib/primitives/CGImage.h"

namespace {

class VerticalObjectLists : public FlagChartTest {
 protected:
  using ObjectList = CReportEngine::ObjectList;
};

// The tops of the pictures and text boxes of a case: some equal (the
// order of equal tops is the order the lists give them in), some far down.
double VerticalListsTop(int c, int k) {
  const double tops[] = {0.5, 1.25, 1.25, 3.0, 7.5, 7.5, 12.0, 40.0};
  return tops[(c * 3 + k * 5) % 8];
}

TEST_F(VerticalObjectLists, TheShortListsAreTheEnginesLists) {
  CGVerticalChart& chart = Vertical();
  chart.SetEventArray(&list_, false);
  chart.Init(nullptr, CReportEngine::GetDefaultChartSize(), CReportEngine::GetDefaultChartSize());
  const int eventCounts[] = {0, 3, 12};
  int cases = 0, listed = 0, lowerListed = 0, heights = 0;
  for (int e = 0; e < 3; ++e) {
    while (list_.Length() < eventCounts[e]) {
      const int i = list_.Length();
      Add(("Event " + std::to_string(i)).c_str(), Date(2020 + i % 4, 1 + i % 12, 1 + i % 5), Date(2020 + i % 4, 1 + i % 12, 9),
          i % 2 == 0 ? "Work" : "Travel");
    }
    for (int c = 0; c < 128; ++c) {
      SCOPED_TRACE(testing::Message() << "events " << list_.Length() << ", case " << c);
      ++cases;
      // Objects of every kind, some hidden: none, one, two or three
      // pictures and text boxes.
      chart.Pictures().clear();
      chart.Annotations().clear();
      const int pictures = c % 4, boxes = (c / 4) % 4;
      for (int k = 0; k < pictures; ++k) {
        CGImage picture;
        const double top = VerticalListsTop(c, k);
        picture.SetRect(1, top, 2, top + 0.5);
        picture.Show((c + k) % 3 != 0);
        chart.AddPicture(picture);
      }
      for (int k = 0; k < boxes; ++k) {
        CGAnnotation box;
        box.Text().SetText("Note");
        const double top = VerticalListsTop(c + 1, k);
        box.SetRect(2, top, 4, top + 0.75);
        box.Show((c + 2 * k) % 5 != 1);
        chart.AddAnnotation(box);
      }
      chart.GetMainAxis().Show(((c / 16) & 1) == 0);
      chart.GetLegend().Show(((c / 32) & 1) == 0);
      chart.GetTitle().Show(c % 3 != 2);
      chart.GetFooter().Show(c % 5 != 3);
      if (((c / 64) & 1) != 0) chart.Create(true);

      ObjectList plain, shortList;
      chart.getVerticallyNonAutomatedChartObjects(plain);
      chart.getUnplacedChartObjects(shortList);
      ASSERT_EQ(shortList, plain);
      listed += static_cast<int>(plain.size());

      // Lower than heights above, between, on and below the objects' tops.
      const double ys[] = {-std::numeric_limits<double>::max(), 0, 1.25, 2.0, 7.5, 11.9, 40.0, 1e9};
      for (const double y : ys) {
        ObjectList excluded{&chart.GetMainAxis(), &chart.GetFooter()};
        chart.getBackgroundChartObjects(excluded);
        ObjectList plainLower, shortLower;
        chart.getVerticallyLowerNonAutomatedChartObjects(y, excluded, plainLower);
        chart.getLowerUnplacedChartObjects(y, shortLower);
        EXPECT_EQ(shortLower, plainLower) << "below " << y;
        lowerListed += static_cast<int>(plainLower.size());
        ++heights;
      }
    }
  }
  EXPECT_EQ(cases, 384);
  EXPECT_EQ(heights, 384 * 8);
  EXPECT_GT(listed, cases * 2);
  EXPECT_GT(lowerListed, heights);
}

// Moving the lower objects moves exactly the listed ones, by the distance.
TEST_F(VerticalObjectLists, OffsettingTheLowerObjectsMovesTheListedOnes) {
  SmallDocument(Vertical());
  CGVerticalChart& chart = LaidOut(Vertical());
  for (int k = 0; k < 4; ++k) {
    CGAnnotation box;
    box.Text().SetText("Note");
    box.SetRect(1, 2.0 + 3 * k, 3, 2.5 + 3 * k);
    chart.AddAnnotation(box);
  }
  ObjectList lower;
  chart.getLowerUnplacedChartObjects(6.0, lower);
  ASSERT_EQ(lower.size(), 2u);
  std::vector<double> tops;
  for (auto& box : chart.Annotations()) tops.push_back(box->top);
  const double axisTop = chart.GetMainAxis().top;
  chart.OffsetLowerChartObjects(6.0, 0.25);
  for (std::size_t k = 0; k < tops.size(); ++k) {
    const CGAnnotation& box = *chart.Annotations()[k];
    const bool listed = std::find(lower.begin(), lower.end(), &box) != lower.end();
    EXPECT_EQ(box.top, listed ? tops[k] + 0.25 : tops[k]) << k;
  }
  EXPECT_EQ(chart.GetMainAxis().top, axisTop);
}

}  // namespace
