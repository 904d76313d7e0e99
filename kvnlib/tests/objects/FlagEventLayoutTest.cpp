// Shaping flags: the default width, the body hanging into the head, the
// body inside the head, fitted heads, the head aligned and mirrored, and
// pictures of flags of several shapes with their connectors to an axis.
#include <gtest/gtest.h>

#include "GraphicEventBaseFixture.h"
#include "Penrune/ConvertPix.h"
#include "kvnlib/objects/CGFlagEvent.h"

namespace {

class FlagLayout : public GraphicEventTest {
 protected:
  // A flag of an event over the days (a point event without an end day).
  CGFlagEvent& Flag(int shape, const char* title = "Harvest festival in the valley", int from = 3, int to = 9) {
    auto& e = events_.emplace_back(std::make_unique<cEVENT>(&schema_));
    e->set_start_date(Date(2024, 6, from), true);
    if (to > 0) e->set_end_date(Date(2024, 6, to), true);
    e->Set(KvnTypes::EVENT_PROP_TITLE, title);
    auto& flag = flags_.emplace_back(std::make_unique<CGFlagEvent>(e.get()));
    LOGFONTA font{};
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "Arial");
    font.lfHeight = 10;
    font.lfWeight = 400;
    for (CGFlagCell* cell : {&flag->Head(), &flag->Body()}) {
      cell->Text().SetFont(&font);
      cell->Text().SetColor(RGB(0, 0, 0));
      const CFillStyle fill(cell == &flag->Head() ? RGB(250, 220, 120) : RGB(255, 250, 235));
      cell->Node().SetFill(&fill, false);
      const unsigned long outline = RGB(120, 80, 20);
      cell->Node().SetFgColor(&outline);
      const CPenStyle pen(CPenStyle::SOLID, 1.0 / 96);
      cell->Node().SetFgStyle(&pen);
    }
    flag->SetDateFormat("%d( )%b");
    const CFlagEventShape s = CFlagEventShape::FromShape(shape);
    flag->SetShape(&s);
    flag->BuildCaptions();
    return *flag;
  }
  static double Px() { return Penrune::ConvertPix::PixelAsInches().cy; }

  std::vector<std::unique_ptr<cEVENT>> events_;
  std::vector<std::unique_ptr<CGFlagEvent>> flags_;
};

}  // namespace

TEST_F(FlagLayout, AReshapedFlagIsAnInchAndFiveEighthsWide) {
  CGFlagEvent& flag = Flag(0);
  flag.Reshape(nullptr);
  const CTRect<double> b = flag.GetBoundingRect();
  EXPECT_NEAR(b.Width(), 1.625, 1e-9);
  // The body starts one pixel above the head's bottom.
  EXPECT_NEAR(flag.Body().Node().top, flag.Head().Node().bottom - Px(), 1e-9);
  // Heights come from the texts: the body holds its wrapped title.
  EXPECT_GE(flag.Body().Node().Height(), flag.Body().Text().Height());
  EXPECT_GT(flag.Body().Text().GetLines().Length(), 0);
  // With a rectangle the flag takes its place and at least its height.
  const CTRect<double> r(2, 1, 4, 3);
  flag.Reshape(&r);
  EXPECT_NEAR(flag.GetBoundingRect().left, 2, 1e-9);
  EXPECT_NEAR(flag.GetBoundingRect().top, 1, 1e-9);
  EXPECT_NEAR(flag.GetBoundingRect().Height(), 2, 1e-9);
}

TEST_F(FlagLayout, ABodyInsideTheHead) {
  CGFlagEvent& flag = Flag(9);
  flag.Reshape(nullptr);
  // Hidden body: no fill, outline or pen.
  EXPECT_EQ(flag.Body().Node().GetFill(), nullptr);
  EXPECT_EQ(flag.Body().Node().GetFgStyle(), nullptr);
  EXPECT_NEAR(flag.Body().Node().top, flag.Head().Text().bottom + 8 * Px(), 1e-9);
  EXPECT_NEAR(flag.Head().Node().bottom, flag.Body().Node().bottom + 8 * Px(), 1e-9);
  // Back to shape 0: the body takes the head's look.
  const CFlagEventShape plain = CFlagEventShape::FromShape(0);
  flag.SetShape(&plain);
  EXPECT_EQ(flag.Body().Node().GetFill(), flag.Head().Node().GetFill());
  EXPECT_EQ(flag.Body().Node().GetFgStyle(), flag.Head().Node().GetFgStyle());
}

// Icons sit at the bottom of the body in a row 1.5 times the body font's
// size high: 0.25 inch for 12 points, where two icons need 0.5625 inch.
TEST_F(FlagLayout, TheIconRowSitsAtTheBottomOfTheBody) {
  CGFlagEvent& flag = Flag(0);
  LOGFONTA font = *flag.Body().Text().GetFont();
  font.lfHeight = 12;
  flag.Body().Text().SetFont(&font);
  flag.gattachments().SetVisible(CGDocList::DOC_PICTURE, true);
  flag.gattachments().SetVisible(CGDocList::DOC_URL, true);
  flag.Reshape(nullptr);
  const CGDocList& icons = flag.gattachments();
  // 0.25 inch, raised to what the icons need with their margins.
  EXPECT_NEAR(icons.Height(), icons.GetMinHeight(0.25), 1e-9);
  EXPECT_GT(icons.Height(), 0.25);
  EXPECT_NEAR(icons.GetMinWidth(0.25), 0.5625, 1e-9);
  const CTRect<double> area = flag.GetInnerBodyTextArea();
  EXPECT_NEAR(icons.bottom, area.bottom, 1e-9);
  EXPECT_LE(flag.Body().Text().bottom, icons.top + 1e-9);
  EXPECT_NEAR(flag.GetBoundingRect().Width(), 1.625, 1e-9);
}

TEST_F(FlagLayout, FittedHeadsShrinkToTheirText) {
  CGFlagEvent& box = Flag(1);
  box.Reshape(nullptr);
  EXPECT_LT(box.Head().Node().Width(), box.Body().Node().Width());
  EXPECT_NEAR(box.Head().Node().left, box.Body().Node().left, 1e-9);
  CGFlagEvent& bevel = Flag(7);
  bevel.Reshape(nullptr);
  EXPECT_LT(bevel.Head().Node().Width(), bevel.Body().Node().Width());
  EXPECT_NEAR(bevel.Head().Node().right, bevel.Body().Node().right, 1e-9);  // shrunk from the left
}

TEST_F(FlagLayout, AligningTheHeadMirrorsBevelsThatWouldPointInward) {
  struct Case {
    int shape, flags;
    bool mirrored, moved;
  } cases[] = {{3, 8, true, true}, {3, 4, false, true}, {3, 1, false, false}, {7, 4, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shape << " " << c.flags);
    CGFlagEvent& flag = Flag(c.shape);
    flag.Reshape(nullptr);
    const CTRect<double> before = flag.Head().Node();
    flag.AlignHead(c.flags);
    EXPECT_EQ(flag.Head().Node().IsMirrored(), c.mirrored);
    EXPECT_EQ(flag.GetLayoutState(), c.moved ? c.flags : 0);
    if (c.flags == 8) {
      EXPECT_NEAR(flag.Head().Node().right, flag.Body().GetBoundingRect().right, 1e-9);
    }
    if (!c.moved) {
      EXPECT_EQ(CTRect<double>(flag.Head().Node()), before);
    }
  }
}

TEST_F(FlagLayout, FlagsWithConnectorsAsApproved) {
  CDeviceAxis axis;
  PlaceAxis(axis, Day(2024, 6, 1), Day(2024, 6, 30));
  auto all = std::make_shared<Penrune::VectorQueue>();
  if (auto a = axis.asVector()) all->insert(a, -1);
  all->insert(Outline(axis.bounds()), -1);
  const struct {
    int shape, from, to;
    const char* title;
  } flags[] = {{0, 2, 6, "Harvest festival in the valley"},
               {1, 10, 12, "Fair"},
               {7, 17, 0, "A point event with a long title that wraps"},
               {9, 22, 28, "Body inside the head"}};
  std::string text;
  for (int i = 0; i < 4; ++i) {
    CGFlagEvent& flag = Flag(flags[i].shape, flags[i].title, flags[i].from, flags[i].to);
    const CTRect<double> r(0.6 + i * 1.8, 0.5, 0.6 + i * 1.8 + 1.625, 0.5);
    flag.Reshape(nullptr);
    flag.Offset(r.left - flag.GetBoundingRect().left, r.top - flag.GetBoundingRect().top);
    CConnector& con = flag.GetConnector();
    const CPenStyle outer(CPenStyle::SOLID, 0.015), inner(CPenStyle::SOLID, 0.01);
    const unsigned long oc = RGB(120, 80, 20), ic = RGB(250, 220, 120);
    con.SetOuterPenStyle(&outer);
    con.SetInnerPenStyle(&inner);
    con.SetOuterPenColor(&oc);
    con.SetInnerPenColor(&ic);
    con.SetShape(CConnectorShape::FromSTD_SHAPE(6));
    con.Build(axis, flag, false);
    auto q = flag.asVector();
    text += Text(*q) + "----\n";
    all->insert(con.asVector(), -1);
    all->insert(q, -1);
  }
  EXPECT_TRUE(kvn::test::MatchesGoldenText(text, Data("flags.txt")));
  auto bmp = Picture(*all, CTRect<double>(0.4, 0.3, 7.8, 3.6));
  ASSERT_TRUE(bmp);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bmp, Data("flags.png"), {8, 0.002}));
}

// Property 30 to 9 hides the body (its fill, outline and pen go); back to
// 0 the body takes the head's. Body line properties then act on the head.
TEST_F(FlagLayout, TheShapePropertyHidesAndRestoresTheBody) {
  CGFlagEvent& flag = Flag(0);
  EXPECT_EQ(*flag.GetProperty(PROP_SHAPE).AsInt(), 0);
  flag.SetProperty(PROP_SHAPE, PropertyType::Int(9));
  EXPECT_EQ(*flag.GetProperty(PROP_SHAPE).AsInt(), 9);
  EXPECT_EQ(flag.Body().Node().GetFill(), nullptr);
  EXPECT_EQ(flag.Body().Node().GetFgColor(), nullptr);
  EXPECT_EQ(flag.Body().Node().GetFgStyle(), nullptr);
  flag.SetProperty(PROP_BODY_LINE_WIDTH, PropertyType::Double(0.04));
  EXPECT_DOUBLE_EQ(flag.Head().Node().GetFgStyle()->StoredWidth(), 0.04);
  EXPECT_EQ(flag.Body().Node().GetFgStyle(), nullptr);
  flag.SetProperty(PROP_SHAPE, PropertyType::Int(0));
  EXPECT_EQ(flag.Body().Node().GetFill(), flag.Head().Node().GetFill());
  EXPECT_EQ(flag.Body().Node().GetFgStyle(), flag.Head().Node().GetFgStyle());
  // Both pens at once, the head's only, and shapes matching no row.
  flag.SetProperty(PROP_LINE_STYLE, PropertyType::Int(CPenStyle::DOT));
  EXPECT_EQ(flag.Body().Node().GetFgStyle()->Style(), CPenStyle::DOT);
  flag.SetProperty(PROP_HEAD_LINE_STYLE, PropertyType::Int(CPenStyle::DASH));
  EXPECT_EQ(flag.Body().Node().GetFgStyle()->Style(), CPenStyle::DOT);
  // A node type of the head changes the head, not the flag's shape.
  flag.SetProperty(PROP_HEAD_SHAPE, PropertyType::Int(4));
  EXPECT_EQ(*flag.GetProperty(PROP_HEAD_SHAPE).AsInt(), 4);
  EXPECT_EQ(*flag.GetProperty(PROP_SHAPE).AsInt(), 0);
  flag.SetProperty(PROP_SHAPE, PropertyType::Int(42));
  EXPECT_EQ(*flag.GetProperty(PROP_SHAPE).AsInt(), -1);  // the empty shape matches no row
  for (int p : {19, 20, 21, 30}) EXPECT_FALSE(flag.HasProperty(PROPERTY_TYPE(p))) << p;
  for (int p : {0, 9, 14, 18, 23, 28, 31, 32, 35, 38}) EXPECT_TRUE(flag.HasProperty(PROPERTY_TYPE(p))) << p;
}

TEST_F(FlagLayout, ReformattingFitsTheFlagToARectangle) {
  CGFlagEvent& flag = Flag(0);
  flag.Reshape(nullptr);
  const double headTop = flag.Head().Node().top;
  flag.ReformatLayout(CTRect<double>(0, 0, 2.5, 1.5));
  const double headHeight = flag.Head().Node().Height();
  EXPECT_NEAR(flag.Head().Node().Width(), 2.5, 1e-9);
  EXPECT_NEAR(flag.Head().Node().top, headTop, 1e-9) << "the head keeps its corner";
  EXPECT_NEAR(flag.Body().Node().Width(), 2.5, 1e-9);
  // The body hangs a pixel into the head and takes the height left.
  EXPECT_NEAR(flag.Body().Node().top, flag.Head().Node().bottom - Px(), 1e-9);
  EXPECT_NEAR(flag.Body().Node().Height(), 1.5 - headHeight, 1e-9);
  EXPECT_LE(flag.Body().Text().right, flag.Body().Node().right + 1e-9);
  EXPECT_GT(flag.Body().Text().GetLines().Length(), 0);

  // A rectangle lower than the head leaves the body without height,
  // wherever the rectangle lies on the page.
  flag.ResetLayout(CTRect<double>(3, 4, 5.5, 4 + headHeight / 2));
  EXPECT_NEAR(flag.Body().Node().Height(), 0, 1e-12);
  EXPECT_NEAR(flag.Body().Text().Height(), 0, 1e-12);
  EXPECT_NEAR(flag.Body().Node().Width(), 2.5, 1e-9);
}
