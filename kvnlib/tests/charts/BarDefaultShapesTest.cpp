// The shapes a bar timeline gives events without one, and the document
// options' switches a new bar timeline takes over.
#include <gtest/gtest.h>

#include <vector>

#include "ChartFixture.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/model/CKvnOptions.h"
#include "kvnlib/objects/CGEVENT.h"

namespace {

TEST(BarDefaultShapes, TheMostFrequentShapeElseTheThemes) {
  struct Case {
    const char* what;
    std::vector<int> milestones, bars;  // the shapes the events have
    int theme;                          // the theme's most common bar shape
    NODE_TYPE milestone, bar;
  } const cases[] = {
      {"nothing to go by", {}, {}, -1, NODE_DIAMOND, NODE_BOX},
      {"the most frequent", {12, 12, 10}, {4, 4, 3}, -1, NODE_STAR, NODE_ROUNDED7},
      {"ties to the lower shape", {13, 11}, {8, 2}, 1, NODE_UP_TRIANGLE, NODE_DOUBLE_ARROW},
      {"events before the theme", {14}, {5}, 4, NODE_CIRCLE, NODE_BEVEL_60_90},
      {"the theme's rounded bar", {}, {}, 4, NODE_CIRCLE, NODE_ROUNDED7},
      {"the theme's arrow", {}, {}, 1, NODE_DOWN_TRIANGLE, NODE_TRAIL_ARROW},
      // Shape 0 makes no bar: a box; its milestone is a circle.
      {"the theme's shapeless bar", {}, {}, 0, NODE_CIRCLE, NODE_BOX},
      // Only 10 to 14 count among milestones and 1 to 8 among bars.
      {"shapes out of range", {9, 16, 17, 3}, {0, 9, 13, 15}, 8, NODE_CIRCLE, NODE_ROUNDED14},
  };
  for (const Case& c : cases) {
    CGTimeLine::ShapeCounts counts;
    for (int s : c.milestones) ++counts.milestones[s];
    for (int s : c.bars) ++counts.bars[s];
    const CGTimeLine::DefaultShapes shapes = CGTimeLine::PickDefaultShapes(counts, c.theme);
    EXPECT_EQ(shapes.milestone, c.milestone) << c.what;
    EXPECT_EQ(shapes.bar, c.bar) << c.what;
  }
}

class BarDefaults : public ChartTest {
 protected:
  CGEVENT* BarOf(int i) { return list_[i].GetGraphicEventSet(0)->BarEv(); }
};

TEST_F(BarDefaults, EventsWithoutAShapeTakeTheirNeighboursMostFrequentOne) {
  for (int i = 0; i < 5; ++i) Add("Bar", Date(2024, 1 + i, 1), Date(2024, 1 + i, 20));
  for (int i = 0; i < 4; ++i) Add("Milestone", Date(2024, 2 + i, 10));
  // Two bars rounded, one an arrow; two milestones stars, one a circle.
  BarOf(0)->SetNodeType(NODE_ROUNDED14);
  BarOf(1)->SetNodeType(NODE_ROUNDED14);
  BarOf(2)->SetNodeType(NODE_TRAIL_ARROW);
  BarOf(5)->SetNodeType(NODE_STAR);
  BarOf(6)->SetNodeType(NODE_CIRCLE);
  BarOf(7)->SetNodeType(NODE_STAR);
  CGTimeLine& chart = LaidOutBar();
  EXPECT_EQ(chart.GetDefaultShapes().bar, NODE_ROUNDED14);
  EXPECT_EQ(chart.GetDefaultShapes().milestone, NODE_STAR);
  struct Case {
    int event;
    NODE_TYPE shape;
  } const cases[] = {{0, NODE_ROUNDED14}, {2, NODE_TRAIL_ARROW}, {3, NODE_ROUNDED14}, {4, NODE_ROUNDED14},
                     {6, NODE_CIRCLE},    {8, NODE_STAR}};
  for (const Case& c : cases) {
    ASSERT_NE(BarOf(c.event)->GetNodeType(), nullptr) << c.event;
    EXPECT_EQ(*BarOf(c.event)->GetNodeType(), c.shape) << c.event;
  }
}

TEST_F(BarDefaults, ANewChartTakesTheOptionsSwitchesWithoutAnUndoStep) {
  Add("One", Date(2024, 1, 1), Date(2024, 1, 20));
  Add("Two", Date(2024, 3, 1), Date(2024, 4, 20));
  CKvnOptions options;
  options.ShowGridlines = 0;
  options.ShowBorder = 1;
  options.ShowAttachments = 0;
  CGTimeLine& chart = Bar();
  ASSERT_TRUE(*chart.GetGridlines());
  ASSERT_FALSE(chart.GetBorder());
  ASSERT_TRUE(chart.GetShowAttachments());
  chart.SetEventArray(&list_, false);
  chart.Init(&options, CReportEngine::GetDefaultChartSize(), CReportEngine::GetDefaultChartSize());
  const int records = Records();
  chart.Create(true);
  EXPECT_EQ(Records(), records);
  EXPECT_FALSE(*chart.GetGridlines());
  EXPECT_TRUE(chart.GridLines().empty());
  EXPECT_TRUE(chart.GetBorder());
  EXPECT_FALSE(chart.GetShowAttachments());

  // Laid out once, the chart keeps its own switches: the options no
  // longer reach them.
  options.ShowGridlines = 1;
  options.ShowBorder = 0;
  options.ShowAttachments = 1;
  chart.Create(true);
  EXPECT_FALSE(*chart.GetGridlines());
  EXPECT_TRUE(chart.GetBorder());
  EXPECT_FALSE(chart.GetShowAttachments());
}

TEST_F(BarDefaults, WithoutOptionsTheChartKeepsItsSwitches) {
  Add("One", Date(2024, 1, 1), Date(2024, 1, 20));
  CGTimeLine& chart = LaidOutBar();
  EXPECT_TRUE(*chart.GetGridlines());
  EXPECT_FALSE(chart.GridLines().empty());
  EXPECT_FALSE(chart.GetBorder());
  EXPECT_TRUE(chart.GetShowAttachments());
}

}  // namespace
