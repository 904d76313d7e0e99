// Chart objects give their look as a style and take it back from one:
// each kind round-trips its own style, ignores the styles of other kinds,
// and the event kinds convert each other's styles; a style applied shows
// in the drawing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Penrune/BmpPainter.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/objects/CConnector.h"
#include "kvnlib/objects/CGAnnotation.h"
#include "kvnlib/objects/CGBackground.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGFlagEvent.h"
#include "kvnlib/objects/CGGridRow.h"
#include "kvnlib/objects/CGLegend.h"
#include "kvnlib/objects/CGProjectEvent.h"
#include "kvnlib/objects/CGTable.h"
#include "kvnlib/objects/CGTodayLine.h"
#include "kvnlib/primitives/CGImage.h"
#include "kvnlib/tests/objects/TableTestSupport.h"
#include "kvnlib/tests/themes/SampleStyles.h"
#include "testsupport/GoldenImage.h"
#include "testsupport/LibraryFixture.h"

namespace {

using themes_test::SampleStyle;
using StylePtr = std::unique_ptr<CGBaseObjectStyle>;

std::string ObjectStyleData(const std::string& name) { return std::string(KVN_TEST_DATA_DIR) + "/" + name; }

StylePtr StyleOf(const CChartObject& object) { return StylePtr(object.GetStyle()); }

unsigned long FillColor(const CDeviceNodePropertiesEx& node) {
  const CFillStyle* fill = node.GetFill();
  return fill ? fill->GetColor1() : 0xFFFFFFFFul;
}

struct Kind {
  const char* name;
  std::function<std::unique_ptr<CChartObject>()> make;
  unsigned own;    // the style type the object takes
  unsigned other;  // a style type it must ignore
};

template <class T>
std::function<std::unique_ptr<CChartObject>()> Maker() {
  return [] { return std::unique_ptr<CChartObject>(new T()); };
}

const Kind kKinds[] = {
    {"text box", Maker<CGAnnotation>(), 2, 6},  {"title", Maker<CGTitle>(), 6, 2},
    {"footer", Maker<CGFooter>(), 7, 6},        {"picture", Maker<CGImage>(), 3, 8},
    {"background", Maker<CGBackground>(), 8, 3}, {"today line", Maker<CGTodayLine>(), 11, 8},
    {"connector", Maker<CConnector>(), 9, 1},   {"legend", Maker<CGLegend>(), 5, 2},
    {"table", Maker<CGTable>(), 12, 2},         {"bar event", Maker<CGEVENT>(), 1, 10},
    {"flag event", Maker<CGFlagEvent>(), 0, 10}, {"project event", Maker<CGProjectEvent>(), 10, 2},
};

// What an object hands back after taking the sample: the sample itself,
// except that a table's boxes carry the table's own pen as their border.
StylePtr Expected(const CChartObject& object, const CGBaseObjectStyle& sample) {
  StylePtr expected(sample.Copy());
  if (auto* table = CGTableStyle::FromStyle(expected.get())) {
    const CPenStyle& pen = dynamic_cast<const CGTable&>(object).GetTablePen();
    table->Get().HeaderNode().SetFgStyle(&pen);
    table->Get().RowNode().SetFgStyle(&pen);
  }
  return expected;
}

class ObjectStyles : public kvn::test::LibraryFixture {};

TEST_F(ObjectStyles, EveryKindRoundTripsItsOwnStyleAndIgnoresOthers) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    auto object = kind.make();
    StylePtr initial = StyleOf(*object);
    ASSERT_TRUE(initial);
    EXPECT_EQ(initial->Type(), kind.own);

    // style -> object -> style
    const StylePtr sample = SampleStyle(kind.own, 0x3366CC);
    object->SetStyle(sample.get());
    const StylePtr taken = StyleOf(*object);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->Compare(Expected(*object, *sample).get()), 0);
    EXPECT_EQ(taken->Compare(initial.get()) == 0, false) << "the sample changes the look";

    // object -> style -> object: a fresh object of the kind takes the look.
    auto copy = kind.make();
    copy->SetStyle(taken.get());
    EXPECT_EQ(StyleOf(*copy)->Compare(taken.get()), 0);

    // Styles of another kind, and no style, change nothing.
    const StylePtr other = SampleStyle(kind.other, 0xCC3333);
    object->SetStyle(other.get());
    object->SetStyle(nullptr);
    EXPECT_EQ(StyleOf(*object)->Compare(taken.get()), 0);
  }
}

TEST_F(ObjectStyles, PartsLandWhereTheyBelong) {
  // A text box: shadow, box and text.
  CGAnnotation box;
  const StylePtr boxStyle = SampleStyle(2, 0x11AA22);
  const CShadow shadow = CShadow::GetStandardShadow(DIR_BOTTOM | DIR_RIGHT);
  CGAnnotationStyle::FromStyle(boxStyle.get())->Get().Annotation().SetShadow(&shadow);
  box.SetStyle(boxStyle.get());
  EXPECT_EQ(FillColor(box.Node()), 0x11AA22u);
  ASSERT_TRUE(box.Text().GetFont());
  EXPECT_STREQ(box.Text().GetFont()->lfFaceName, "Liberation Sans");
  ASSERT_TRUE(box.GetShadow());
  EXPECT_TRUE(*box.GetShadow() == shadow);

  // A picture keeps its picture and takes the frame, white level and bevel.
  CGImage picture;
  const StylePtr pictureStyle = SampleStyle(3, 0x000040);
  picture.SetStyle(pictureStyle.get());
  ASSERT_TRUE(picture.Node().GetFill());
  EXPECT_EQ(picture.Node().GetFill()->GetKind(), CFillStyle::IMAGE);
  EXPECT_EQ(picture.Node().GetFill()->GetWhiteLevel(), 0x40);
  ASSERT_TRUE(picture.Node().GetFgColor());
  EXPECT_EQ(*picture.Node().GetFgColor(), 0x000040u);

  // A table's rows lose their border pens: the table draws the lines.
  CGTable table;
  const StylePtr tableStyle = SampleStyle(12, 0x223344);
  CGTableStyle::FromStyle(tableStyle.get())->Get().SetRowLines(false);
  table.SetStyle(tableStyle.get());
  EXPECT_EQ(table.HeaderRow().Look().node.GetFgStyle(), nullptr);
  EXPECT_EQ(table.BodyRow().Look().node.GetFgStyle(), nullptr);
  EXPECT_EQ(FillColor(table.BodyRow().Look().node), 0x223344u);
  EXPECT_FALSE(table.GetHorizontalLines());

  // A flag takes its connector's look with the rest; the flag set's
  // comparison leaves the connector out, so check it here.
  CGFlagEvent flag;
  const StylePtr flagStyle = SampleStyle(0, 0x884400);
  flag.SetStyle(flagStyle.get());
  EXPECT_TRUE(static_cast<const CConnectorProperties&>(flag.GetConnector()) ==
              CGFlagEventStyle::FromStyle(flagStyle.get())->Get().Connector());
  EXPECT_EQ(FillColor(flag.Head().Node()), 0x884400u);
  ASSERT_TRUE(flag.GetShape());

  // A connector takes the connector a flag style carries.
  CConnector connector;
  connector.SetStyle(flagStyle.get());
  EXPECT_TRUE(static_cast<const CConnectorProperties&>(connector) ==
              CGFlagEventStyle::FromStyle(flagStyle.get())->Get().Connector());
}

TEST_F(ObjectStyles, EventsConvertTheStylesOfOtherEventKinds) {
  const StylePtr flagStyle = SampleStyle(0, 0x0000AA);
  const StylePtr barStyle = SampleStyle(1, 0x00AA00);
  const StylePtr taskStyle = SampleStyle(10, 0xAA0000);
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CGBaseEvent>()> make;
    const CGBaseObjectStyle* style;
    unsigned long fill;  // the fill the event's main box gets
    std::function<const CDeviceNodePropertiesEx&(CGBaseEvent&)> box;
  };
  auto barBox = [](CGBaseEvent& e) -> const CDeviceNodePropertiesEx& { return static_cast<CGEVENT&>(e).Node(); };
  auto flagBox = [](CGBaseEvent& e) -> const CDeviceNodePropertiesEx& {
    return static_cast<CGFlagEvent&>(e).Head().Node();
  };
  auto taskBox = [](CGBaseEvent& e) -> const CDeviceNodePropertiesEx& {
    return static_cast<CGProjectEvent&>(e).bar().Node();
  };
  auto bar = [] { return std::unique_ptr<CGBaseEvent>(new CGEVENT()); };
  auto flag = [] { return std::unique_ptr<CGBaseEvent>(new CGFlagEvent()); };
  auto task = [] { return std::unique_ptr<CGBaseEvent>(new CGProjectEvent()); };
  const Case cases[] = {
      {"bar takes a flag style", bar, flagStyle.get(), 0x0000AA, barBox},
      {"bar ignores a task style", bar, taskStyle.get(), 0xFFFFFFFF, barBox},
      {"flag takes a bar style", flag, barStyle.get(), 0x00AA00, flagBox},
      {"flag ignores a task style", flag, taskStyle.get(), 0xFFFFFFFF, flagBox},
      {"task takes a bar style", task, barStyle.get(), 0x00AA00, taskBox},
      {"task takes a flag style", task, flagStyle.get(), 0x0000AA, taskBox},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto event = c.make();
    event->SetStyle(c.style);
    EXPECT_EQ(FillColor(c.box(*event)), c.fill);
  }

  // The bar caption takes the flag's body font (the head text otherwise).
  CGEVENT event;
  event.SetStyle(flagStyle.get());
  ASSERT_TRUE(event.Caption().GetFont());
  EXPECT_STREQ(event.Caption().GetFont()->lfFaceName, "Liberation Sans");
}

TEST_F(ObjectStyles, MilestonesKeepTheirShapeAndTemplatesChooseTheSource) {
  const StylePtr barStyle = SampleStyle(1, 0x00AA00);
  const StylePtr milestoneStyle = SampleStyle(13, 0xAA00AA);

  // A milestone stays a milestone under a bar style with a box.
  CGEVENT milestone;
  milestone.SetNodeType(NODE_STAR);
  ASSERT_TRUE(milestone.IsMilestone());
  milestone.SetStyle(barStyle.get());
  EXPECT_EQ(*milestone.GetNodeType(), NODE_STAR);
  EXPECT_TRUE(milestone.IsMilestone());
  EXPECT_EQ(FillColor(milestone.Node()), 0x00AA00u);

  // A milestone style alone is not a bar style; against a milestone
  // template it is taken as it is; without a template nothing happens.
  CGEVENT bar;
  bar.SetStyle(milestoneStyle.get());
  EXPECT_EQ(bar.Node().GetFill(), nullptr);
  bar.SetStyle(milestoneStyle.get(), nullptr);
  EXPECT_EQ(bar.Node().GetFill(), nullptr);
  bar.SetStyle(milestoneStyle.get(), milestoneStyle.get());
  EXPECT_EQ(FillColor(bar.Node()), 0xAA00AAu);
  EXPECT_TRUE(bar.IsMilestone()) << "the diamond of the milestone style makes a milestone";

  // A project milestone template takes the box but leaves the shadow.
  CGProjectEvent task;
  const CShadow shadow = CShadow::GetStandardShadow(DIR_BOTTOM | DIR_RIGHT);
  static_cast<CGEventProperties&>(task.bar()).SetShadow(&shadow);
  const StylePtr taskMilestone = SampleStyle(14, 0x445566);
  task.SetStyle(taskMilestone.get(), taskMilestone.get());
  EXPECT_EQ(FillColor(task.bar().Node()), 0x445566u);
  ASSERT_TRUE(task.bar().GetShadow());
  EXPECT_TRUE(*task.bar().GetShadow() == shadow);
  // The one-argument form takes the task style's shadow too.
  const StylePtr taskStyle = SampleStyle(10, 0x778899);
  task.SetStyle(taskStyle.get());
  ASSERT_TRUE(task.bar().GetShadow());
  EXPECT_TRUE(*task.bar().GetShadow() == *CGProjectEventStyle::FromStyle(taskStyle.get())->Get().Event().GetShadow());
}

TEST_F(ObjectStyles, AGridRowHandsTheStyleToEveryCell) {
  CGGridRow row;
  EXPECT_EQ(StyleOf(row), nullptr) << "no cells, no style";
  row.Build({{4, "Event", 1.2, 1, 0}, {14, "Start", 0.9, 1, 0}});
  ASSERT_EQ(row.annotations().Length(), 2);
  const StylePtr style = SampleStyle(2, 0x5599DD);
  row.SetStyle(style.get());
  for (int i = 0; i < row.annotations().Length(); ++i) {
    EXPECT_EQ(StyleOf(row.annotations()[i])->Compare(style.get()), 0);
  }
  EXPECT_EQ(StyleOf(row)->Compare(style.get()), 0);
}

TEST_F(ObjectStyles, AStyleAppliedShowsInTheDrawing) {
  // Two text boxes and two bars, each pair dressed by two styles of its
  // kind that differ in colour only.
  auto page = std::make_shared<Penrune::VectorQueue>();
  const unsigned long colors[] = {0x3366CC, 0x22AA66};
  std::string forms[2];
  for (int i = 0; i < 2; ++i) {
    CGAnnotation box;
    box.SetRect(0.2 + 2.2 * i, 0.2, 2.2 + 2.2 * i, 0.9);
    box.Text().SetText("Styled box");
    const StylePtr boxStyle = SampleStyle(2, colors[i]);
    box.SetStyle(boxStyle.get());
    box.WrapText();
    auto boxQueue = box.asVector();
    forms[i] = kvn::test::tables::QueueText(*boxQueue);
    page->insert(boxQueue, -1);

    CGEVENT bar;
    bar.Node().SetRect(0.2 + 2.2 * i, 1.2, 2.2 + 2.2 * i, 1.6);
    bar.Caption().SetText("Styled bar");
    const StylePtr barStyle = SampleStyle(1, colors[i]);
    bar.SetStyle(barStyle.get());
    bar.OptimizeTextPlacement(CTRect<double>(0, 0, 4.6, 2), true);
    page->insert(bar.asVector(), -1);
  }
  EXPECT_NE(forms[0], forms[1]);
  page->clearCaches();
  std::unique_ptr<kvn::gdi::Bitmap> bmp;
  Penrune::BmpPainter painter(*page);
  ASSERT_EQ(painter.draw(bmp, CTRect<double>(0, 0, 4.6, 1.9)), 1);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bmp, ObjectStyleData("styled_objects.png"), {8, 0.004}));
}

}  // namespace
