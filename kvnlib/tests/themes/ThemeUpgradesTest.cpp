/*
 * Runs CTheme's style conversions and clean-ups on small hand-made themes and checks what lands in
 * which numbered pool. Each test fills a fresh CTheme with sample styles whose colour numbers act
 * as markers, so that a result can be traced back to its source. The calls inside a test build on
 * the pools left by the calls before them, so their order matters. Results are read by casting a
 * pool's base style to its concrete type with FromStyle.
 */
#include <gtest/gtest.h>

#include "kvnlib/tests/themes/SampleStyles.h"
#include "testsupport/LibraryFixture.h"

using namespace themes_test;

namespace {

class ThemeUpgradesTest : public kvn::test::LibraryFixture {
 protected:
  static std::unique_ptr<CGBaseObjectStyle> BarWithShape(NODE_TYPE shape, unsigned long color = 1) {
    auto style = SampleStyle(1, color);
    CGEventStyle::FromStyle(style.get())->Get().Node().SetNodeType(shape);
    return style;
  }
  // Tries one concrete type after another and gives -1, cast to NODE_TYPE, when none fits. The
  // node type is dereferenced unchecked, so the style must have a shape set.
  static NODE_TYPE ShapeOf(const CGBaseObjectStyle* style) {
    if (auto* m = CGMilestoneStyle::FromStyle(style)) return *m->Get().Node().GetNodeType();
    if (auto* p = CGProjectEventStyle::FromStyle(style)) return *p->Get().Node().GetNodeType();
    if (auto* b = CGEventStyle::FromStyle(style)) return *b->Get().Node().GetNodeType();
    return static_cast<NODE_TYPE>(-1);
  }
};

TEST_F(ThemeUpgradesTest, MilestonesTakeTheirShapeFromTheBar) {
  struct Case {
    NODE_TYPE bar, milestone;
  };
  // Rounded bars and bars without a shape give circles, the double arrow and the box give a down
  // triangle, and the star and today line keep their own shape.
  const Case cases[] = {{NODE_ROUNDED7, NODE_CIRCLE}, {NODE_NONE, NODE_CIRCLE},       {NODE_ROUNDED14, NODE_CIRCLE},
                        {NODE_DOUBLE_ARROW, NODE_DOWN_TRIANGLE}, {NODE_BOX, NODE_DOWN_TRIANGLE},
                        {NODE_STAR, NODE_STAR}, {NODE_TODAY_LINE, NODE_TODAY_LINE}};
  for (const Case& c : cases) {
    CTheme theme;
    auto bar = BarWithShape(c.bar);
    // Locked so that the check on pool 13 can tell that the lock carries over to the milestone.
    bar->SetLock(true);
    theme.Pool(1).Add(bar.get());
    theme.BuildMilestoneStylesFromBarStyles();
    theme.BuildPrjMilestoneStylesFromBarStyles();
    // Guards the At(0) calls below; a failure ends the whole test, so later cases are not run.
    ASSERT_EQ(theme.Pool(13).Length(), 1);
    EXPECT_EQ(ShapeOf(theme.Pool(13).At(0)), c.milestone) << c.bar;
    EXPECT_TRUE(theme.Pool(13).At(0)->IsLocked());
    ASSERT_EQ(theme.Pool(14).Length(), 1);
    // ShapeOf has no branch for CGPrjMilestoneStyle, so the shape is read directly.
    EXPECT_EQ(*CGPrjMilestoneStyle::FromStyle(theme.Pool(14).At(0))->Get().Node().GetNodeType(), c.milestone);
  }
}

TEST_F(ThemeUpgradesTest, ConversionsBetweenPools) {
  CTheme theme;
  // The sample is destroyed at the end of this statement while the pool is read later, so the test
  // relies on Add not holding on to the pointer.
  theme.Pool(10).Add(SampleStyle(10, 5).get());
  theme.BuildBarStylesFromProjectStyles();
  EXPECT_EQ(theme.Pool(1).Length(), 0);  // no table style to take the text from
  // With a table style present the same call now succeeds: the fill colour 5 comes from pool 10,
  // the text from the table's row text.
  theme.Pool(12).Add(SampleStyle(12, 6).get());
  theme.BuildBarStylesFromProjectStyles();
  ASSERT_EQ(theme.Pool(1).Length(), 1);
  const auto& bar = CGEventStyle::FromStyle(theme.Pool(1).At(0))->Get();
  EXPECT_EQ(bar.Node().GetFill()->GetColor1(), 5u);
  EXPECT_EQ(bar.Text(), CGTableStyle::FromStyle(theme.Pool(12).At(0))->Get().RowText());
  EXPECT_NE(bar.Event().GetShadow(), nullptr);
  theme.BuildFlagStylesFromProjectStyles();
  ASSERT_EQ(theme.Pool(0).Length(), 1);
  const auto& flag = CGFlagEventStyle::FromStyle(theme.Pool(0).At(0))->Get();
  EXPECT_EQ(flag.BodyNode().GetFill()->GetColor1(), 0xFFFFFFu);
  EXPECT_EQ(flag.HeadNode().GetFill()->GetColor1(), 5u);
  // Going round between flags, bars and project styles must not pile up styles. Pool 10 still
  // shows 5, the flag's head colour, and not the white of its body.
  theme.BuildFlagStylesFromBarStyles();
  theme.BuildBarStylesFromFlagStyles();
  theme.BuildProjectStylesFromFlagStyles();
  EXPECT_EQ(theme.Pool(0).Length(), 1);
  EXPECT_EQ(theme.Pool(1).Length(), 1);
  EXPECT_EQ(CGProjectEventStyle::FromStyle(theme.Pool(10).At(0))->Get().Node().GetFill()->GetColor1(), 5u);
}

TEST_F(ThemeUpgradesTest, ConnectorStylesAndFlags) {
  CTheme theme;
  const unsigned long colors[] = {0xA, 0xB, 0xC};
  for (int i = 0; i < 3; ++i) {
    auto connector = SampleStyle(9, colors[i]);
    // Locks 0xA and 0xC, leaving 0xB as the only unlocked connector; that is the one both calls
    // below are expected to pick.
    connector->SetLock(i != 1);
    theme.Pool(9).Add(connector.get());
  }
  theme.Pool(0).Add(SampleStyle(0, 1).get());
  theme.Pool(0).Add(SampleStyle(0, 2).get());
  theme.MoveConnectorStylesToFlags();
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(*CGFlagEventStyle::FromStyle(theme.Pool(0).At(i))->Get().Connector().GetOuterPenColor(), 0xBu);
  theme.FixConnectorStyles();
  ASSERT_EQ(theme.Pool(9).Length(), 1);
  // The surviving connector went in unlocked and comes out locked and default.
  EXPECT_TRUE(theme.Pool(9).At(0)->IsDefault() && theme.Pool(9).At(0)->IsLocked());
  EXPECT_EQ(*CConnectorStyle::FromStyle(theme.Pool(9).At(0))->Get().Connector().GetOuterPenColor(), 0xBu);
}

TEST_F(ThemeUpgradesTest, DefaultsLocksAndTimescales) {
  CTheme theme;
  for (unsigned t : {2u, 3u, 4u}) {
    for (unsigned long c : {1ul, 2ul, 3ul}) theme.Pool(t).Add(SampleStyle(t, c).get());
    theme.Pool(t).SetDefault(theme.Pool(t)[0]);
  }
  // Only pool 4 loses its default here; pools 2 and 3 keep theirs.
  theme.TurnOffNonApplicableDefaults();
  EXPECT_TRUE(theme.Pool(2).At(0)->IsDefault());
  EXPECT_TRUE(theme.Pool(3).At(0)->IsDefault());
  EXPECT_FALSE(theme.Pool(4).At(0)->IsDefault());
  // With three styles in the pool, the default goes from index 0 to index 2.
  theme.MoveDefaultsToLastSlot();
  EXPECT_TRUE(theme.Pool(2).At(2)->IsDefault());
  theme.LockAllStyles(true);
  EXPECT_TRUE(theme.Pool(4).At(1)->IsLocked());
  theme.FixForChart(KvnTypes::KVN_RT_VERTICAL_CHART);
  const auto& axis = CDeviceAxisStyle::FromStyle(theme.Pool(4).At(0))->Get();
  EXPECT_TRUE(axis.Axis().IsVertical() && axis.Axis().IsSilent);
  theme.FixForChart(KvnTypes::KVN_RT_PROJECT_CHART);
  // The style is fetched from the pool again, so the check does not depend on the earlier
  // reference outliving the second FixForChart.
  EXPECT_FALSE(CDeviceAxisStyle::FromStyle(theme.Pool(4).At(0))->Get().Axis().IsVertical());
  EXPECT_EQ(*CDeviceAxisStyle::FromStyle(theme.Pool(4).At(0))->Get().Body().GetNodeType(), NODE_BOX);
  // Pool 2 is cut to its default, which sat in the last slot, while pool 4, whose default was
  // turned off above, still keeps one style.
  theme.Simplify();
  EXPECT_EQ(theme.Pool(2).Length(), 1);
  EXPECT_TRUE(theme.Pool(2).At(0)->IsDefault());
  EXPECT_EQ(theme.Pool(4).Length(), 1);
  theme.PurgeStyles({2}, {});
  EXPECT_EQ(theme.Pool(2).Length(), 0);
}

TEST_F(ThemeUpgradesTest, CollectingAThemeFromChartStyles) {
  CTheme theme;
  theme.Pool(2).Add(SampleStyle(2, 1).get());
  theme.Pool(2).Add(SampleStyle(2, 2).get());
  auto milestoneBar = BarWithShape(NODE_DIAMOND, 9);
  auto used = SampleStyle(2, 2);
  // Two event styles and a null pointer are passed in, yet pool 1 must end up with a single style.
  CGEventStyle incomplete;
  theme.FreshenFromChartStyles({milestoneBar.get(), used.get(), &incomplete, nullptr});
  ASSERT_EQ(theme.Pool(1).Length(), 1);
  EXPECT_EQ(ShapeOf(theme.Pool(1).At(0)), NODE_BOX);  // pool 10 is empty: a box
  ASSERT_EQ(theme.Pool(2).Length(), 1);  // the unused text box style went
  // used is a separate object, so equality here is by content and shows that colour 2 stayed and
  // colour 1 went.
  EXPECT_EQ(theme.Pool(2).At(0)->Compare(used.get()), 0);

  CStylePool tasks(10);
  for (NODE_TYPE shape : {NODE_ROUNDED7, NODE_ROUNDED7, NODE_BOX, NODE_STAR}) {
    // The length is read before Add, giving colours 1 to 4, so the two rounded tasks are not
    // identical styles.
    auto task = SampleStyle(10, static_cast<unsigned long>(tasks.Length() + 1));
    CGProjectEventStyle::FromStyle(task.get())->Get().Node().SetNodeType(shape);
    tasks.Add(task.get());
  }
  EXPECT_EQ(CTheme::GetMostCommonBarShape(&tasks), NODE_ROUNDED7);
  // The star occurs once and NODE_ROUNDED7 twice, so the milestone result cannot be a plain count
  // over all shapes.
  EXPECT_EQ(CTheme::GetMostCommonMilestoneShape(&tasks), NODE_STAR);
  EXPECT_EQ(CTheme::GetMostCommonBarShape(nullptr), -1);
}

}  // namespace
