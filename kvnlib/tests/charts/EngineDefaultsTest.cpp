// The fill-if-unset look the chart engine gives its objects: what is unset
// takes the default, what is set stays, and a second call changes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "FlagChartFixture.h"
#include "kvnlib/model/CKvnOptions.h"
#include "kvnlib/model/FieldPart.h"
#include "kvnlib/objects/CConnector.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGProjectEvent.h"
#include "kvnlib/themes/StyleClasses.h"

namespace {

// Arial 8, weight 400.
void DefaultsExpectFont(const LOGFONTA* font) {
  // A null font ends only this helper, because ASSERT returns from the function it stands in. The
  // calling test records the failure and goes on with its next check.
  ASSERT_NE(font, nullptr);
  EXPECT_STREQ(font->lfFaceName, "Arial");
  EXPECT_EQ(font->lfHeight, 8);
  EXPECT_EQ(font->lfWeight, 400);
}

// The colour comes as a pointer so that null can mean unset, which must fail here before the value
// is read. Values are in the Windows order with red in the low byte: 0x0000FF is red, 0xFF0000 is
// blue and 0 is black.
void DefaultsExpectColor(const unsigned long* color, unsigned long expected) {
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(*color, expected);
}

// Callers give the width in points while the pen holds it in inches, 72 points to the inch: 2
// points are compared as 2/72, about 0.0278.
void DefaultsExpectPen(const CPenStyle* pen, double points) {
  ASSERT_NE(pen, nullptr);
  EXPECT_EQ(pen->Style(), 0u);
  EXPECT_DOUBLE_EQ(pen->Width(), points / 72);
}

// The cast makes GetColor be looked up in the properties base, where it yields a pointer, so
// DefaultsExpectColor can tell an unset colour from black.
const unsigned long* DefaultsTextColor(const CDeviceText& text) {
  return static_cast<const CDeviceTextProperties&>(text).GetColor();
}

// Engine() hands out the bar chart as a plain CReportEngine, so the tests call the setters through
// the base interface. Most objects passed in are locals of the test, which start without a look or
// with exactly the one the test gives them.
class EngineDefaults : public FlagChartTest {
 protected:
  // The engine's operations, as every kind has them.
  CReportEngine& Engine() { return Bar(); }
};

TEST_F(EngineDefaults, LegendGetsItsBoxCapsAndFontOnlyWhereUnset) {
  CGLegend bare;
  Engine().SetLegendDefaults(bare);
  DefaultsExpectPen(bare.Box().GetFgStyle(), 2);
  DefaultsExpectColor(bare.Box().GetFgColor(), 0);
  // The node type is also a pointer, so it is checked before the next line dereferences it.
  ASSERT_NE(bare.Box().GetNodeType(), nullptr);
  EXPECT_EQ(*bare.Box().GetNodeType(), NODE_ROUNDED7);
  EXPECT_EQ(bare.GetLeftCapText(), "Legend:");
  ASSERT_NE(bare.GetLeftCapBackground(), nullptr);
  EXPECT_EQ(bare.GetLeftCapBackground()->GetKind(), CFillStyle::SOLID);
  EXPECT_EQ(bare.GetLeftCapBackground()->GetColor1(), 0xFFFFFFu);
  EXPECT_FALSE(bare.IsRightCapVisible());
  DefaultsExpectFont(bare.GetFont());

  // A legend that has its own look keeps all of it.
  CGLegend own;
  // Every value in this block differs from the matching default, such as 3 points against 2 and
  // Courier New against Arial, so a setter that overwrote one would be caught below.
  const CPenStyle dashed(1, 3.0 / 72);
  const unsigned long red = 0x0000FF;
  const CFillStyle green(0x00FF00ul);
  LOGFONTA font{};
  std::strcpy(font.lfFaceName, "Courier New");
  font.lfHeight = 11;
  own.Box().SetFgStyle(&dashed);
  own.Box().SetFgColor(&red);
  own.Box().SetNodeType(NODE_BOX);
  own.SetLeftCapText("Key");
  own.SetLeftCapBackground(&green);
  own.SetFont(&font);
  // The second pass runs on what the first one left behind, so a setter that behaves differently
  // on an object already filled in would show up here.
  for (int pass = 0; pass < 2; ++pass) {
    Engine().SetLegendDefaults(own);
    EXPECT_EQ(*own.Box().GetFgStyle(), dashed);
    DefaultsExpectColor(own.Box().GetFgColor(), red);
    EXPECT_EQ(*own.Box().GetNodeType(), NODE_BOX);
    EXPECT_EQ(own.GetLeftCapText(), "Key");
    EXPECT_EQ(own.GetLeftCapBackground()->GetColor1(), 0x00FF00u);
    EXPECT_STREQ(own.GetFont()->lfFaceName, "Courier New");
  }
}

TEST_F(EngineDefaults, TimescaleZonesAlwaysSetTheRestOnlyWhereUnset) {
  CDeviceAxis bare;
  // Zones other than the expected one are switched on first, so ZONE_MIDDLE alone can be the
  // result only if the call replaces them rather than adding to them.
  bare.SetVisibleZones(CDeviceAxis::ZONE_OUTER_NEAR | CDeviceAxis::ZONE_TICS_FAR);
  Engine().SetAxisDefaults(bare);
  EXPECT_EQ(bare.GetVisibleZones(), static_cast<unsigned long>(CDeviceAxis::ZONE_MIDDLE));
  DefaultsExpectColor(bare.GetBodyProperties().GetFgColor(), 0);
  DefaultsExpectPen(bare.GetBodyProperties().GetFgStyle(), 1);
  ASSERT_NE(bare.GetBodyProperties().GetNodeType(), nullptr);
  EXPECT_EQ(*bare.GetBodyProperties().GetNodeType(), NODE_BOX);
  DefaultsExpectColor(bare.GetMajorTic().GetFGColor(), 0);
  DefaultsExpectPen(bare.GetMajorTic().GetPenStyle(), 1);
  DefaultsExpectColor(bare.GetMinorTic().GetFGColor(), 0);
  // The minor tic takes half the major pen's width, 0.5/72 inch against 1/72, so the two must be
  // checked separately.
  DefaultsExpectPen(bare.GetMinorTic().GetPenStyle(), 0.5);
  DefaultsExpectFont(bare.GetLesserFont());
  DefaultsExpectFont(bare.GetGreaterFont());
  DefaultsExpectColor(bare.GetLesserFontColor(), 0);
  DefaultsExpectColor(bare.GetGreaterFontColor(), 0);

  // An axis with a look of its own keeps it (a major pen set leaves the
  // minor pen its half-point default); its zones are set again all the
  // same, and the flags above them stay.
  CDeviceAxis own;
  const CPenStyle thick(0, 3.0 / 72);
  const unsigned long blue = 0xFF0000;
  own.GetMajorTic().SetPenStyle(&thick);
  own.GetBodyProperties().SetFgColor(&blue);
  own.SetZoneFlag(CDeviceAxis::FLAG_OUTER_SILENT, true);
  for (int pass = 0; pass < 2; ++pass) {
    // The zones are disturbed again in each pass; otherwise the second call would find ZONE_MIDDLE
    // already in place and prove nothing.
    own.SetVisibleZones(28);
    Engine().SetAxisDefaults(own);
    EXPECT_EQ(own.GetVisibleZones(), static_cast<unsigned long>(CDeviceAxis::ZONE_MIDDLE));
    // GetVisibleZones returned ZONE_MIDDLE alone just above, so it leaves this flag out. The flag
    // has to be asked for by itself to see that it outlived both zone changes.
    EXPECT_TRUE(own.IsZoneFlagSet(CDeviceAxis::FLAG_OUTER_SILENT));
    EXPECT_EQ(*own.GetMajorTic().GetPenStyle(), thick);
    DefaultsExpectPen(own.GetMinorTic().GetPenStyle(), 0.5);
    DefaultsExpectColor(own.GetBodyProperties().GetFgColor(), blue);
  }
}

TEST_F(EngineDefaults, TitleAndFooterTextOnlyForNewEmptyBoxes) {
  CKvnOptions options;
  options.FooterText = "Made with care";
  // A width of 0 stands for a new box and a greater width for one the user has placed. The default
  // text is expected only where the width is 0 and the text is empty, and for a footer only when
  // options are given too.
  struct Case {
    bool footer;
    bool withOptions;
    double width;
    const char* text;
    const char* expected;
  } cases[] = {
      {false, false, 0, "", "Untitled"},        // a new title
      {false, false, 2, "", ""},                // placed by the user: left empty
      {false, false, 0, "Plans", "Plans"},      // has a text
      {true, true, 0, "", "Made with care"},    // a new footer takes the options' text
      {true, false, 0, "", ""},                 // no options: nothing to take
      {true, true, 3, "", ""},                  // placed by the user
      {true, true, 0, "Page", "Page"},          // has a text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.footer ? "footer " : "title ") + c.text + " " + std::to_string(c.width));
    Engine().SetOptions(c.withOptions ? &options : nullptr);
    CGAnnotation box(true, c.footer ? KvnTypes::KVN_FOOTER : KvnTypes::KVN_TITLE);
    // This assigns just the rectangle of the annotation. With width 0 the right edge equals the
    // left at 1, and with width 2 it lies at 3; the height is 0.5 in both cases, so the width
    // alone decides.
    box = CTRect<double>(1, 1, 1 + c.width, 1.5);
    box.Text().SetText(c.text);
    if (c.footer)
      Engine().SetFooterDefaults(box);
    else
      Engine().SetTitleDefaults(box);
    EXPECT_EQ(box.Text().GetText(), c.expected);
    // Shape, font and colour are expected in every case, even where the text is left alone: the
    // rule about new boxes covers the text only.
    ASSERT_NE(box.Node().GetNodeType(), nullptr);
    EXPECT_EQ(*box.Node().GetNodeType(), NODE_BOX);
    DefaultsExpectFont(box.Text().GetFont());
    DefaultsExpectColor(DefaultsTextColor(box.Text()), 0);
  }
  // The last case leaves the engine set to the options, which are a local of this test. Clearing
  // them also lets the title below be tested without any.
  Engine().SetOptions(nullptr);
  // Shape, font and colour of their own stay.
  CGAnnotation title(true, KvnTypes::KVN_TITLE);
  const unsigned long blue = 0xFF0000;
  LOGFONTA big{};
  std::strcpy(big.lfFaceName, "Times New Roman");
  big.lfHeight = 16;
  title.Node().SetNodeType(NODE_ROUNDED14);
  title.Text().SetFont(&big);
  title.Text().SetColor(&blue);
  Engine().SetTitleDefaults(title);
  EXPECT_EQ(*title.Node().GetNodeType(), NODE_ROUNDED14);
  EXPECT_EQ(title.Text().GetFont()->lfHeight, 16);
  DefaultsExpectColor(DefaultsTextColor(title.Text()), blue);
}

TEST_F(EngineDefaults, ConnectorEndsInTheFirstStandardMark) {
  CConnector bare;
  Engine().SetConnectorDefaults(bare);
  ASSERT_NE(bare.GetShape(), nullptr);
  EXPECT_EQ(bare.GetShape()->GetStdShape(), 1);
  CConnector own;
  // Mark 3 differs from the default 1, so it shows whether a shape already set is kept.
  own.SetShape(CConnectorShape::FromSTD_SHAPE(3));
  Engine().SetConnectorDefaults(own);
  EXPECT_EQ(own.GetShape()->GetStdShape(), 3);
}

TEST_F(EngineDefaults, BarShapesFollowWhetherTheEventCanBeAMilestone) {
  cEVENT& range = Add("Build", Date(2024, 2, 12), Date(2024, 4, 30), "Work");
  // Without an end date this event has no duration, which is what lets it keep a milestone shape
  // in the cases below.
  cEVENT& moment = Add("Launch", Date(2024, 6, 3));
  struct Case {
    cEVENT* event;
    bool hasShape;
    NODE_TYPE shape;
    NODE_TYPE expected;
  } cases[] = {
      {&range, false, NODE_BOX, NODE_ROUNDED7},        // unset: the bar shape
      {&moment, false, NODE_BOX, NODE_ROUNDED7},       // unset, whatever the event
      {&moment, true, NODE_STAR, NODE_STAR},           // a milestone may stay one
      {&range, true, NODE_STAR, NODE_ROUNDED7},        // a bar with a duration may not
      {&range, true, NODE_MILESTONE_BOX, NODE_ROUNDED7},
      {&range, true, NODE_TODAY_LINE, NODE_TODAY_LINE},  // not a milestone shape: kept
      {&range, true, NODE_BEVEL_60_90, NODE_BEVEL_60_90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.event->Get(4)) + " shape " + std::to_string(c.shape));
    // Each case builds its own bar on the event, so a shape set in one case cannot carry over into
    // the next.
    CGEVENT bar(c.event);
    if (c.hasShape) bar.SetNodeType(c.shape);
    // The diamond is offered as the milestone shape but is expected in no case: an unset shape
    // becomes the last argument, NODE_ROUNDED7, even for the event without duration.
    Engine().SetEventDefaults(bar, NODE_DIAMOND, NODE_ROUNDED7);
    ASSERT_NE(bar.Node().GetNodeType(), nullptr);
    EXPECT_EQ(*bar.Node().GetNodeType(), c.expected);
    DefaultsExpectFont(bar.Caption().GetFont());
    DefaultsExpectColor(DefaultsTextColor(bar.Caption()), 0);
    DefaultsExpectColor(bar.Node().GetFgColor(), 0);
    DefaultsExpectPen(bar.Node().GetFgStyle(), 1);
  }
  // Captions are built from the event first.
  CGEVENT bar(&range);
  Engine().SetEventDefaults(bar, NODE_DIAMOND, NODE_BOX);
  EXPECT_NE(bar.Caption().GetText().find("Build"), std::string::npos) << bar.Caption().GetText();
  // An outline of its own stays.
  const unsigned long grey = 0x808080;
  // Four points and grey differ from the default one point and black that the first call has just
  // filled in, so the second call below must tell them from unset values.
  const CPenStyle wide(0, 4.0 / 72);
  bar.Node().SetFgColor(&grey);
  bar.Node().SetFgStyle(&wide);
  Engine().SetEventDefaults(bar, NODE_DIAMOND, NODE_BOX);
  DefaultsExpectColor(bar.Node().GetFgColor(), grey);
  DefaultsExpectPen(bar.Node().GetFgStyle(), 4);
}

TEST_F(EngineDefaults, ProjectTasksTakeTheBarDefaultsOnTheirBar) {
  {
    // The guard lasts only to the closing brace, so it covers adding the chart but not the events
    // added after it.
    cKVNobjectDisableJournal quiet;
    ASSERT_NE(list_.Charts().Add(KvnTypes::KVN_RT_PROJECT_CHART, -1), nullptr);
  }
  Add("Build", Date(2024, 2, 12), Date(2024, 4, 30), "Work");
  Add("Launch", Date(2024, 6, 3));
  // The index of the project chart in the list of charts, by which each event's graphics for that
  // chart are fetched.
  const int project = 3;
  for (int i = 0; i < 2; ++i) {
    // The cast gives null if the event's graphic for this chart is of another kind, which would
    // mean that the index above no longer points at the project chart.
    auto* task = dynamic_cast<CGProjectEvent*>(list_[i].GetGraphicEventSet(project)->Gev());
    ASSERT_NE(task, nullptr);
    // Clearing must come before setting the star. It takes away any outline the task already had,
    // so the colour and pen checked below come from the call.
    task->bar().Node().ClearNode();
    task->bar().SetNodeType(NODE_STAR);
    Engine().SetEventDefaults(*task, NODE_DIAMOND, NODE_BEVEL_60_90);
    // The task of the milestone keeps its star; the other takes the bar.
    EXPECT_EQ(*task->bar().Node().GetNodeType(), i == 1 ? NODE_STAR : NODE_BEVEL_60_90) << i;
    DefaultsExpectColor(task->bar().Node().GetFgColor(), 0);
    DefaultsExpectPen(task->bar().Node().GetFgStyle(), 1);
    DefaultsExpectFont(task->bar().Caption().GetFont());
  }
}

TEST_F(EngineDefaults, FlagsGetShapeCaptionsTextsAndOutlines) {
  cEVENT& event = Add("Trip to Lyon", Date(2024, 3, 4), Date(2024, 3, 15), "Travel");
  CGFlagEvent flag(&event);
  // A new flag already has a head caption, as the second half of this test relies on, so both
  // captions are emptied here to make the call supply its own.
  flag.SetHeadCaption({});
  flag.SetBodyCaption({});
  Engine().SetEventDefaults(flag);
  ASSERT_NE(flag.GetShape(), nullptr);
  EXPECT_EQ(flag.GetShape()->AsShape(), 8);
  ASSERT_EQ(flag.GetHeadCaption().size(), 1u);
  // The head is expected to take field 14, the start date, and the body field 4, the event's
  // title.
  EXPECT_TRUE(flag.GetHeadCaption()[0] == FieldPart(" - ", 14, 0));
  ASSERT_EQ(flag.GetBodyCaption().size(), 1u);
  EXPECT_TRUE(flag.GetBodyCaption()[0] == FieldPart(" - ", 4, 0));
  for (CGFlagCell* cell : {&flag.Head(), &flag.Body()}) {
    DefaultsExpectFont(cell->Text().GetFont());
    DefaultsExpectColor(DefaultsTextColor(cell->Text()), 0);
    DefaultsExpectColor(cell->Node().GetFgColor(), 0);
    DefaultsExpectPen(cell->Node().GetFgStyle(), 1);
  }

  // Captions, shape and head text of its own stay.
  CGFlagEvent own(&event);
  // This is a copy taken before the call, so it keeps the old caption for comparison even if the
  // call changes the flag's own.
  const std::vector<FieldPart> head = own.GetHeadCaption();
  ASSERT_FALSE(head.empty());
  // Shape 0 is a real choice that must not be mistaken for an unset one; if it were, the call
  // would turn it into the default 8.
  const CFlagEventShape shape = CFlagEventShape::FromShape(FLAG_SHAPE{0});
  own.SetShape(&shape);
  const unsigned long blue = 0xFF0000;
  own.Head().Text().SetColor(&blue);
  Engine().SetEventDefaults(own);
  EXPECT_EQ(own.GetShape()->AsShape(), 0);
  EXPECT_EQ(own.GetHeadCaption().size(), head.size());
  DefaultsExpectColor(DefaultsTextColor(own.Head().Text()), blue);
}

// A connector style restyles every connector of a flag or vertical chart;
// a style of another type, or none, changes nothing; the connector style
// type governs the connectors, the picture and background types their
// objects.
TEST_F(EngineDefaults, AConnectorStyleRestylesEveryConnectorAndNoOtherStyleDoes) {
  SmallDocument(Flags());
  // The casts give both list entries the same pointer type, without which the loop could not
  // deduce one from the braces.
  for (CReportEngine* chart : {static_cast<CReportEngine*>(&Flags()), static_cast<CReportEngine*>(&Vertical())}) {
    SCOPED_TRACE(chart == &Flags() ? "flag chart" : "vertical chart");
    chart->SetEventArray(&list_, false);
    chart->Init(nullptr, CTSize<double>(12, 8), CTSize<double>(12, 8));
    // The events and sizes have to be set before this call, and the connectors are collected only
    // after it, from the finished layout.
    chart->Create(true);
    std::vector<CConnector*> connectors;
    chart->GetConnectors(connectors);
    ASSERT_EQ(connectors.size(), 9u);
    CReportEngine::ObjectList governed;
    chart->GetChartObjectsByStyleType(9, governed);
    EXPECT_EQ(governed.size(), connectors.size());
    CReportEngine::ObjectList background;
    chart->GetChartObjectsByStyleType(8, background);
    ASSERT_EQ(background.size(), 1u);
    // The address is compared, not the look: the list must hold the chart's own background object
    // and not a copy.
    EXPECT_EQ(background[0], &chart->GetBackground());

    const unsigned long red = RGB(200, 0, 0);
    CConnectorStyle style;
    style.Get().Connector().SetOuterPenColor(&red);
    CGTitleStyle title;
    // Both calls must leave the connectors alone, and the loop after them checks their joint
    // effect. It also shows that no connector was red beforehand, so the red found after the real
    // style must come from that style.
    chart->SetConnectorStyle(&title);
    chart->SetConnectorStyle(nullptr);
    for (CConnector* c : connectors) {
      ASSERT_NE(c->GetOuterPenColor(), nullptr);
      EXPECT_NE(*c->GetOuterPenColor(), red) << "another type of style changes nothing";
    }
    chart->SetConnectorStyle(&style);
    for (CConnector* c : connectors) {
      ASSERT_NE(c->GetOuterPenColor(), nullptr);
      EXPECT_EQ(*c->GetOuterPenColor(), red);
    }
  }
  // A bar chart has no connectors: nothing to restyle, nothing governed.
  std::vector<CConnector*> none;
  Engine().GetConnectors(none);
  EXPECT_TRUE(none.empty());
}

}  // namespace
