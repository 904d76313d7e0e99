// The bar event's shape, caption placement and drawing on a real axis:
// pictures and queue text of bars inside, past the chart's end and before
// its start, and milestones, all approved after looking at them.
#include <gtest/gtest.h>

#include "GraphicEventBaseFixture.h"
#include "kvnlib/objects/CGEVENT.h"

namespace {

// Bar makes an event and its graphic, and Place then lays the graphic out on an axis: first the
// node from the dates, then the caption around the node. Shape and text position have to be set
// between the two calls, because placing uses them. Tests that need the object in between keep the
// reference that Bar returns.
class BarPlacement : public GraphicEventTest {
 protected:
  // A bar of an event over the days (a point event when the same), a box
  // node 0.2 inch high at y, filled, with a 9-point caption.
  CGEVENT& Bar(const tagBIGDATETIME& from, const tagBIGDATETIME& to, const char* title, double y = 2) {
    auto& e = events_.emplace_back(std::make_unique<cEVENT>(&schema_));
    e->set_start_date(CFuzzyDateTime(&from, nullptr), true);
    if (!(from == to)) e->set_end_date(CFuzzyDateTime(&to, nullptr), true);
    e->Set(KvnTypes::EVENT_PROP_TITLE, title);
    auto& bar = bars_.emplace_back(std::make_unique<CGEVENT>(e.get()));
    // Left and right are both 0 because the x extent comes later from HorizontallyPlaceNode. Only
    // top and height last: y 2 gives a node from 2 to 2.2.
    bar->Node().SetRect(0, y, 0, y + 0.2);
    bar->SetNodeType(NODE_TYPE(3));
    const CFillStyle fill(RGB(120, 170, 230));
    bar->Node().SetFill(&fill, false);
    const unsigned long outline = RGB(30, 60, 120);
    bar->Node().SetFgColor(&outline);
    // The property test reads this 1/96 inch back after changing only the line style, so change
    // both together.
    const CPenStyle pen(CPenStyle::SOLID, 1.0 / 96);
    bar->Node().SetFgStyle(&pen);
    LOGFONTA font{};
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "Arial");
    font.lfHeight = 9;
    font.lfWeight = 400;
    bar->Caption().SetFont(&font);
    bar->Caption().SetColor(RGB(0, 0, 0));
    bar->BuildCaptions();
    // The reference stays valid when later calls grow bars_, since the vector moves the pointers
    // and not the bars.
    return *bar;
  }

  void Place(CGEVENT& bar, const CDeviceAxis& axis, double minWidth = 0.05, bool milestone = false) {
    tagBIGDATETIME s, e;
    axis.GetUnitRange(&s, &e);
    bar.HorizontallyPlaceNode(axis, s, e, minWidth, milestone);
    // The axis runs from x 1 to 7, so this room leaves a caption 0.5 inch before it and 1 inch
    // after it.
    bar.OptimizeTextPlacement(CTRect<double>(0.5, 0, 8, 6), true);
  }

  // Each bar is built on a raw pointer to its event. Members are destroyed in reverse order, so
  // events_ must stay declared before bars_ to outlive them.
  std::vector<std::unique_ptr<cEVENT>> events_;
  std::vector<std::unique_ptr<CGEVENT>> bars_;
};

}  // namespace

TEST_F(BarPlacement, AMilestoneShapeMakesAMilestoneAndOtherShapesUndoIt) {
  CGEVENT& bar = Bar(Day(2024, 6, 15), Day(2024, 6, 15), "Launch");
  bar.SetNodeType(NODE_TYPE(13));
  EXPECT_TRUE(bar.IsMilestone());
  CDeviceAxis axis;
  PlaceAxis(axis, Day(2024, 6, 1), Day(2024, 6, 30));
  // At 0.2 inch a day from x 1, 15 June lies at 1 + 14 * 0.2 = 3.8, so the node runs from 3.7 to
  // 3.9.
  Place(bar, axis, 0.2, true);
  EXPECT_NEAR(bar.Node().Width(), 0.2, 1e-9);
  EXPECT_NEAR((bar.Node().left + bar.Node().right) / 2, axis.GetPosFromDate(Day(2024, 6, 15)), 1e-9);
  bar.SetNodeType(NODE_TYPE(3));
  EXPECT_FALSE(bar.IsMilestone());
}

// Position 31 and a caption that fits: inside, centred. Position 2 and too
// little room on the right: still right (the last place tried). Position 1:
// left, 0.075 inch before the node.
TEST_F(BarPlacement, TheCaptionGoesWhereItsPositionAndTheRoomAllow) {
  CDeviceAxis axis;
  PlaceAxis(axis, Day(2024, 6, 1), Day(2024, 6, 30));
  CGEVENT& inside = Bar(Day(2024, 6, 5), Day(2024, 6, 20), "Fits");
  Place(inside, axis);
  EXPECT_TRUE(inside.TextIsInNode());
  EXPECT_NEAR((inside.Caption().left + inside.Caption().right) / 2,
              (inside.Node().GetInnerTextArea().left + inside.Node().GetInnerTextArea().right) / 2, 1e-6);

  // The node ends at x 6.4 or later, which leaves at most 1.6 inch before the room's edge at 8.
  CGEVENT& right = Bar(Day(2024, 6, 25), Day(2024, 6, 28), "A caption much too long for the room on the right");
  right.SetTextPos(2);
  Place(right, axis);
  EXPECT_TRUE(right.IsTextRightOfEvent());
  EXPECT_NEAR(right.Caption().left, right.Node().right + 0.075, 1e-9);

  CGEVENT& left = Bar(Day(2024, 6, 20), Day(2024, 6, 22), "Left");
  left.SetTextPos(1);
  Place(left, axis);
  EXPECT_NEAR(left.Caption().right, left.Node().left - 0.075, 1e-6);
}

// A caption left of its node with two icons ends 0.075 inch plus the
// icons' width before the node; the icons sit between caption and node.
TEST_F(BarPlacement, IconsGoBetweenACaptionOnTheLeftAndItsNode) {
  CDeviceAxis axis;
  PlaceAxis(axis, Day(2024, 6, 1), Day(2024, 6, 30));
  CGEVENT& bar = Bar(Day(2024, 6, 20), Day(2024, 6, 22), "Left");
  bar.SetTextPos(1);
  bar.gattachments().SetVisible(CGDocList::DOC_MAIL, true);
  bar.gattachments().SetVisible(CGDocList::DOC_SOUND, true);
  // These are the steps of Place written out, because AdjustIcons has to run between them: the
  // caption can only keep clear of the icons once their width is known.
  tagBIGDATETIME s, e;
  axis.GetUnitRange(&s, &e);
  bar.HorizontallyPlaceNode(axis, s, e, 0.05, false);
  const CTRect<double> room(0.5, 0, 8, 6);
  bar.AdjustIcons(room);
  const double iconWidth = bar.gattachments().Width();
  // 0.2 is the node height that Bar sets.
  EXPECT_NEAR(iconWidth, bar.gattachments().GetMinWidth(0.2), 1e-9);
  bar.OptimizeTextPlacement(room, true);
  EXPECT_NEAR(bar.Caption().right, bar.Node().left - 0.075 - iconWidth, 1e-6);
  // The icons begin where the caption ends, so the 0.075 inch gap falls between the icons and the
  // node.
  EXPECT_NEAR(bar.gattachments().left, bar.Caption().right, 1e-9);
  EXPECT_LE(bar.gattachments().right, bar.Node().left);
}

TEST_F(BarPlacement, BarsOnAnAxisAsApproved) {
  CDeviceAxis axis;
  PlaceAxis(axis, Day(2024, 6, 1), Day(2024, 6, 30));
  // The bars stand 0.4 inch apart and are 0.2 high, so no node touches the next.
  Place(Bar(Day(2024, 6, 3), Day(2024, 6, 12), "Inside the bar", 1.0), axis);
  Place(Bar(Day(2024, 6, 20), Day(2024, 7, 10), "Runs past the end", 1.4), axis);
  Place(Bar(Day(2024, 5, 10), Day(2024, 6, 4), "Started before", 1.8), axis);
  CGEVENT& m = Bar(Day(2024, 6, 16), Day(2024, 6, 16), "Milestone", 2.2);
  m.SetNodeType(NODE_TYPE(13));
  Place(m, axis, 0.2, true);
  CGEVENT& arrow = Bar(Day(2024, 6, 8), Day(2024, 6, 24), "Arrow", 2.6);
  arrow.SetNodeType(NODE_TYPE(1));
  Place(arrow, axis);

  auto all = std::make_shared<Penrune::VectorQueue>();
  std::string text;
  for (auto& bar : bars_) {
    auto q = bar->asVector();
    // The approved text follows the order in which the bars were made, so reordering the calls
    // above changes it.
    text += Text(*q) + "----\n";
    all->insert(q, -1);
  }
  // The axis and its outline go into the picture only; the text covers just the bars.
  if (auto a = axis.asVector()) all->insert(a, -1);
  all->insert(Outline(axis.bounds()), -1);
  EXPECT_TRUE(kvn::test::MatchesGoldenText(text, Data("bars_on_axis.txt")));
  auto bmp = Picture(*all, CTRect<double>(0.3, 0.7, 7.8, 3.6));
  ASSERT_TRUE(bmp);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bmp, Data("bars_on_axis.png"), {8, 0.002}));
}

TEST_F(BarPlacement, PropertiesShapesAndTheArrowsShadow) {
  CGEVENT& bar = Bar(Day(2024, 6, 3), Day(2024, 6, 9), "Props");
  EXPECT_FALSE(bar.HasProperty(PROPERTY_TYPE(-1)));
  // Having a property and having a value for it are separate: the mark is supported here but still
  // unset.
  EXPECT_TRUE(bar.HasProperty(PROP_MARK));
  EXPECT_FALSE(bar.GetProperty(PROP_MARK).IsSet());
  EXPECT_FALSE(bar.HasProperty(PROP_HEAD_FILL));
  // Shape 14 counts as a milestone as 13 does, and setting it as a property has the same effect as
  // SetNodeType.
  bar.SetProperty(PROP_SHAPE, PropertyType::Int(14));
  EXPECT_TRUE(bar.IsMilestone());
  EXPECT_EQ(*bar.GetProperty(PROP_SHAPE).AsInt(), 14);
  bar.SetProperty(PROP_LINE_STYLE, PropertyType::Int(CPenStyle::DASH));
  EXPECT_DOUBLE_EQ(*bar.GetProperty(PROP_LINE_WIDTH).AsDouble(), 1.0 / 96);
  bar.SetProperty(PROP_TEXT_POSITION, PropertyType::Int(16));
  EXPECT_EQ(bar.GetTextPos(), 16);

  CShadow shadow = CShadow::GetStandardShadow(2);
  shadow.SetSoftness(8);
  bar.SetShadow(&shadow);
  // For this shape getShadow hands out the stored shadow itself. For the arrow below it gives a
  // concave one with less softness.
  EXPECT_EQ(bar.getShadow(), bar.GetShadow());
  bar.SetNodeType(NODE_TYPE(1));
  const CShadow* arrow = bar.getShadow();
  ASSERT_NE(arrow, nullptr);
  EXPECT_TRUE(arrow->IsConcave());
  EXPECT_EQ(arrow->GetSoftness(), 3);  // 8 / 3 rounded
  // The property still reports the direction of the shadow that was set, also while the arrow
  // shape is in use.
  EXPECT_EQ(*bar.GetProperty(PROP_SHADOW_DIRECTION).AsInt(), shadow.GetDirection());
}
