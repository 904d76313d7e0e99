// The tic mark list and the axis's vector output.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "AxisFixture.h"
#include "testsupport/GoldenImage.h"
#include "Penrune/BmpPainter.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/TextCommand.h"
#include "Penrune/VectorQueue.h"
#include "platform/gdiplus/Bitmap.h"

namespace {

// Counts the commands of a queue, nested queues included, that pass a test.
int Count(Penrune::VectorQueue& q, const std::function<bool(Penrune::VectorCommand&)>& test) {
  int n = 0;
  for (int i = 0; i < q.num_commands(); ++i) {
    Penrune::VectorCommand& c = *q.command(i);
    if (auto* sub = c.asQueue()) n += Count(*sub, test);
    else n += test(c) ? 1 : 0;
  }
  return n;
}

int Texts(Penrune::VectorQueue& q) {
  return Count(q, [](Penrune::VectorCommand& c) { return c.commandNameAsStr() == "Text"; });
}
int Fills(Penrune::VectorQueue& q) {
  return Count(q, [](Penrune::VectorCommand& c) { return c.commandNameAsStr() == "Fill"; });
}

}  // namespace

TEST_F(AxisTest, TicMarksMajorAndMinor) {
  CDeviceAxis axis;
  Place(axis, 10, 2 | 4);
  axis.SetUnits(DTU_YEARS, DTU_NONE, D(2000, 1, 1), D(2010, 1, 1), 1, 4);
  ASSERT_TRUE(axis.RebuildTicAndLabelInformation());
  const auto& marks = axis.GetTicInfo();
  ASSERT_EQ(marks.size(), 10u * 5 + 1);
  const double half = CDeviceAxis::PenWidth(axis.GetMajorTic()) / 2;
  EXPECT_NEAR(marks.front().position, axis.min_pos() + half, 1e-12);  // inside the body
  EXPECT_NEAR(marks.back().position, axis.max_pos() - half, 1e-12);
  EXPECT_EQ(marks[1].kind, 1);
  EXPECT_NEAR(marks[1].tic, 0.2, 1e-12);
  for (std::size_t i = 1; i < marks.size(); ++i) EXPECT_LT(marks[i - 1].position, marks[i].position);

  // Inner tics: major marks only.
  axis.SetVisibleZones(4 | CDeviceAxis::ZONE_INNER_TICS);
  ASSERT_TRUE(axis.RebuildTicAndLabelInformation());
  EXPECT_EQ(axis.GetTicInfo().size(), 11u);
}

TEST_F(AxisTest, MinorMarksBeforeABreakStopAtTheNextTicIndex) {
  CDeviceAxis axis;
  Place(axis, 10, 2 | 4);
  axis.SetUnits(DTU_YEARS, DTU_NONE, D(2000, 1, 1), D(2010, 1, 1), 1, 5);
  const tagBIGDATETIME b0 = axis.TicToDate(3.5), b1 = axis.TicToDate(6.5);
  axis.AddBreak(&b0, &b1, true);
  ASSERT_TRUE(axis.RebuildTicAndLabelInformation());
  const double next = axis.GetPosFromTic(4);
  int beforeBreak = 0;
  for (const auto& m : axis.GetTicInfo()) {
    if (m.tic > 3 && m.tic < 4) {
      ++beforeBreak;
      EXPECT_LT(m.position, next);
    }
    EXPECT_FALSE(m.kind == 0 && (m.tic == 4 || m.tic == 5 || m.tic == 6)) << m.tic;
  }
  EXPECT_GT(beforeBreak, 0);
  EXPECT_LE(beforeBreak, 5);
}

// A span of no length gives no endless run of minor marks.
TEST_F(AxisTest, MinorMarksOfAZeroLengthAxisEnd) {
  CDeviceAxis axis;
  Place(axis, 0, 2 | 4);
  axis.SetUnits(DTU_YEARS, DTU_NONE, D(2000, 1, 1), D(2010, 1, 1), 1, 5);
  const tagBIGDATETIME b0 = axis.TicToDate(3.5), b1 = axis.TicToDate(6.5);
  axis.AddBreak(&b0, &b1, true);
  ASSERT_TRUE(axis.RebuildTicAndLabelInformation());
  EXPECT_LE(axis.GetTicInfo().size(), 11u * 6);
  EXPECT_TRUE(axis.asVector());
}

TEST_F(AxisTest, SilentFlagsAndHiddenZonesLeaveTheirTextsOut) {
  const struct {
    unsigned long zones;
    bool silent, outerSilent;
    bool middle, outer, captions, body;
  } cases[] = {
      {1 | 2 | 4 | 16 | 64 | 128, false, false, true, true, true, true},
      {1 | 2 | 4 | 16 | 64 | 128, true, false, false, true, true, true},
      {1 | 2 | 4 | 16 | 64 | 128, false, true, true, false, false, true},
      {64 | 128, false, false, false, false, true, false},
      {0, false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    CDeviceAxis axis;
    Place(axis, 8, c.zones);
    axis.SetMinUnitResolution(DTU_YEARS);
    axis.SetMaxUnitResolution(DTU_DAYS);
    axis.SetUnits(DTU_MONTHS, DTU_YEARS, D(2000, 1, 1), D(2001, 7, 1), 3, 2);
    axis.IsSilent.Set(c.silent, true);
    axis.IsOuterSilent.Set(c.outerSilent, true);
    auto q = axis.asVector();
    ASSERT_TRUE(q);
    ASSERT_TRUE(axis.RebuildTicAndLabelInformation());
    const int middle = static_cast<int>(axis.getLabels(4).size());
    const int outer = static_cast<int>(axis.getLabels(1).size());
    ASSERT_GT(middle, 0);
    ASSERT_GT(outer, 0);
    int expected = 0;
    if (c.middle) expected += middle;
    if (c.outer) expected += outer * ((c.zones & 1 ? 1 : 0) + (c.zones & 16 ? 1 : 0));
    if (c.captions) expected += 2;
    EXPECT_EQ(Texts(*q), expected) << c.zones << " " << c.silent << " " << c.outerSilent;
    EXPECT_EQ(Fills(*q) > 0, c.body);
  }
}

namespace {

int Named(Penrune::VectorQueue& q, const std::string& name) {
  return Count(q, [&](Penrune::VectorCommand& c) { return c.commandNameAsStr() == name; });
}

// Every point of a queue's path commands, nested queues included.
std::vector<CTPoint<double>> PointsOf(Penrune::VectorQueue& q) {
  std::vector<CTPoint<double>> out;
  Count(q, [&](Penrune::VectorCommand& c) {
    if (auto* p = c.asPathCommand()) {
      Penrune::PointArray pts;
      p->getPoints(pts);
      for (int i = 0; i < pts.Length(); ++i) out.push_back(pts[i]);
    }
    return false;
  });
  return out;
}

bool HasPoint(const std::vector<CTPoint<double>>& pts, const CTPoint<double>& p) {
  for (const auto& q : pts)
    if (std::fabs(q.x - p.x) < 1e-6 && std::fabs(q.y - p.y) < 1e-6) return true;
  return false;
}

// The body of an axis over four years without border or labels (none over
// the probes), painted at 96 dpi over (0, 0, 6, 3) inches; null on failure.
std::unique_ptr<kvn::gdi::Bitmap> PaintBorderless(CDeviceAxis& axis) {
  axis.GetBodyProperties().SetFgStyle(nullptr);
  axis.IsSilent.Set(true, true);
  axis.SetUnits(DTU_YEARS, DTU_NONE, AxisTest::D(2000, 1, 1), AxisTest::D(2004, 1, 1), 1, 0);
  std::unique_ptr<kvn::gdi::Bitmap> bmp;
  auto q = axis.asVector();
  if (!q) return nullptr;
  Penrune::BmpPainter painter(*q);
  if (painter.draw(bmp, CTRect<double>(0, 0, 6, 3)) != 1) return nullptr;
  return bmp;
}

}  // namespace

// The body is drawn once, by its node, under a clip made of one outline per
// unbroken stretch; each break gets its two zig-zag edges in the border pen.
TEST_F(AxisTest, TheBodyIsCutIntoItsUnbrokenStretches) {
  CDeviceAxis axis;
  Place(axis, 10, 4);
  axis.SetUnits(DTU_YEARS, DTU_NONE, D(2000, 1, 1), D(2020, 1, 1), 1, 0);
  for (double t : {3.5, 12.5}) {
    const tagBIGDATETIME a = axis.TicToDate(t), b = axis.TicToDate(t + 3);
    axis.AddBreak(&a, &b, true);
  }
  auto q = axis.asVector();
  ASSERT_TRUE(q);
  EXPECT_EQ(Fills(*q), 1);
  std::shared_ptr<Penrune::VectorQueue> background;
  axis.getHull(background);
  ASSERT_TRUE(background);
  // The clip: three closed stretch outlines; the edges: 2 breaks x 2 runs.
  EXPECT_EQ(Named(*background, "ClosePath"), 3);
  EXPECT_EQ(Named(*background, "Stroke"), 1 + 4);
  std::vector<std::shared_ptr<Penrune::VectorQueue>> hulls;
  axis.buildShadowHulls(hulls);
  ASSERT_EQ(hulls.size(), 3u);
  // The stretches meet the breaks' zig-zag edges: 4 + 4 points in the middle one.
  EXPECT_EQ(hulls[1]->numPoints(), 8);
  const CTRect<double> bounds = axis.extended_bounds();
  EXPECT_LE(bounds.left, axis.left);
  EXPECT_GT(axis.bottom, axis.top);  // the fitted thickness
}

// The ends of the body's outline are cut from the body's own shape: an
// unbroken body's outline is the shape itself (less its closing segment),
// on a vertical axis too; a broken body keeps the shape's ends (the curves
// of rounded corners) at the axis ends only.
TEST_F(AxisTest, CapsFollowTheBodyShape) {
  const struct {
    NODE_TYPE type;
    bool vertical;
    int curves;  // curves at each end
  } cases[] = {
      {NODE_BOX, false, 0},       {NODE_ROUNDED7, false, 2}, {NODE_ROUNDED14, false, 2},
      {NODE_BEVEL_60_90, false, 0}, {NODE_BEVEL_90_90_ROUND14, false, 1},
      {NODE_BOX, true, 0},        {NODE_ROUNDED7, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + (c.vertical ? " vertical" : " horizontal"));
    CDeviceAxis axis;
    Place(axis, 6, 4);
    if (c.vertical) axis.SetVertical(true);
    axis.GetBodyProperties().SetNodeType(c.type);
    axis.SetUnits(DTU_YEARS, DTU_NONE, D(2000, 1, 1), D(2012, 1, 1), 1, 0);
    std::vector<std::shared_ptr<Penrune::VectorQueue>> hulls;
    axis.buildShadowHulls(hulls);
    ASSERT_EQ(hulls.size(), 1u);
    // The node's own outline over the same rectangle.
    const CTRect<double> r = hulls[0]->bounds();
    auto node = std::make_shared<Penrune::VectorQueue>();
    axis.GetBodyNode().BuildPath(r, node, PEN_ROUND_NONE, 0);
    const auto mine = PointsOf(*hulls[0]), theirs = PointsOf(*node);
    EXPECT_EQ(mine.size() + 1, theirs.size());
    for (const auto& p : theirs) EXPECT_TRUE(HasPoint(mine, p)) << p.x << "," << p.y;
    EXPECT_EQ(Named(*hulls[0], "CurveTo"), 2 * c.curves);

    // With a break in the middle each stretch keeps the curves of its axis end.
    const tagBIGDATETIME a = axis.TicToDate(4.5), b = axis.TicToDate(7.5);
    axis.AddBreak(&a, &b, true);
    hulls.clear();
    axis.buildShadowHulls(hulls);
    ASSERT_EQ(hulls.size(), 2u);
    EXPECT_EQ(Named(*hulls[0], "CurveTo"), c.curves);
    EXPECT_EQ(Named(*hulls[1], "CurveTo"), c.curves);
    EXPECT_EQ(Named(*hulls[0], "MoveTo"), 1);
    EXPECT_EQ(Named(*hulls[1], "MoveTo"), 1);
  }
}

// A body without a shape, or with one whose outline does not run from the
// start end along the near edge to the far edge (a diamond, a circle, a
// star, an arrow, a today line), gets square ends: the outline is the
// body's rectangle, and no cap is taken from indexes outside the path.
TEST_F(AxisTest, ShapesThatCannotBeCutGiveSquareEnds) {
  for (NODE_TYPE type : {NODE_NONE, NODE_DIAMOND, NODE_CIRCLE, NODE_STAR, NODE_TRAIL_ARROW, NODE_TODAY_LINE}) {
    SCOPED_TRACE(std::to_string(type));
    CDeviceAxis axis;
    Place(axis, 6, 4);
    axis.GetBodyProperties().SetNodeType(type);
    axis.SetUnits(DTU_YEARS, DTU_NONE, D(2000, 1, 1), D(2012, 1, 1), 1, 0);
    std::vector<std::shared_ptr<Penrune::VectorQueue>> hulls;
    axis.buildShadowHulls(hulls);
    ASSERT_EQ(hulls.size(), 1u);
    const CTRect<double> r = hulls[0]->bounds();
    const auto pts = PointsOf(*hulls[0]);
    EXPECT_EQ(pts.size(), 4u);
    for (const CTPoint<double>& corner : {CTPoint<double>(r.left, r.top), CTPoint<double>(r.right, r.top),
                                          CTPoint<double>(r.right, r.bottom), CTPoint<double>(r.left, r.bottom)})
      EXPECT_TRUE(HasPoint(pts, corner)) << corner.x << "," << corner.y;
    EXPECT_EQ(Named(*hulls[0], "CurveTo"), 0);
    EXPECT_NEAR(r.right - r.left, axis.GetLength(), 0.02);
  }
}

// A rounded, gradient-filled body cut by a break, on both orientations: the
// rounded ends come from the body's shape, the break's edges are zig-zags in
// the border pen, and the body's border is whole on every side.
TEST_F(AxisTest, RoundedBrokenBodyAsApproved) {
  for (bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    CDeviceAxis axis;
    Place(axis, 5, 2 | 4 | 8);
    if (vertical) {
      axis.SetVertical(true);
      axis.SetSize(0.5, 0, false);
      axis.SetLength(5);
    }
    axis.GetBodyProperties().SetNodeType(NODE_ROUNDED14);
    CFillStyle fill(RGB(250, 230, 160));
    fill.SetKind(CFillStyle::GRADIENT);
    fill.SetColor2(RGB(150, 190, 240));
    fill.SetGradientDirection(vertical ? 4 : 1);
    axis.GetBodyProperties().SetFill(&fill);
    axis.SetUnits(DTU_YEARS, DTU_NONE, D(2000, 1, 1), D(2010, 1, 1), 1, 4);
    const tagBIGDATETIME a = axis.TicToDate(3.5), b = axis.TicToDate(6.5);
    axis.AddBreak(&a, &b, true);
    auto q = axis.asVector();
    ASSERT_TRUE(q);
    std::unique_ptr<kvn::gdi::Bitmap> bmp;
    Penrune::BmpPainter painter(*q);
    const CTRect<double> part = axis.extended_bounds();
    ASSERT_EQ(painter.draw(bmp, CTRect<double>(part.left - 0.2, part.top - 0.2, part.right + 0.2, part.bottom + 0.2)),
              1);
    EXPECT_TRUE(kvn::test::MatchesGoldenImage(
        *bmp, Data(std::string("pictures/rounded_break_") + (vertical ? "vertical" : "horizontal") + ".png"),
        {8, 0.002}));
  }
}

// Labels are drawn as device texts: each in its own queue with its font and
// its clip, placed inside its row.
TEST_F(AxisTest, LabelsAreDeviceTextsInsideTheirRow) {
  CDeviceAxis axis;
  Place(axis, 8, 4);
  axis.SetUnits(DTU_MONTHS, DTU_YEARS, D(2000, 1, 1), D(2001, 7, 1), 3, 2);
  auto q = axis.asVector();
  ASSERT_TRUE(q);
  const CTRect<double> mid = axis.GetZoneRect(4);
  int texts = 0;
  std::function<void(Penrune::VectorQueue&)> walk = [&](Penrune::VectorQueue& sub) {
    CTPoint<double> at;
    bool clipped = false, sized = false;
    for (int i = 0; i < sub.num_commands(); ++i) {
      Penrune::VectorCommand& c = *sub.command(i);
      const std::string name = c.commandNameAsStr();
      if (auto* inner = c.asQueue()) walk(*inner);
      else if (name == "Clip") clipped = true;
      else if (name == "SetFontHeight") sized = true;
      else if (name == "MoveTo") {
        Penrune::PointArray pts;
        c.asPathCommand()->getPoints(pts);
        at = pts[0];
      }
      else if (name == "Text") {
        ++texts;
        EXPECT_TRUE(clipped && sized);
        EXPECT_GE(at.x, mid.left - 1e-9);
        EXPECT_LE(at.x, mid.right);
        EXPECT_GE(at.y, mid.top - 1e-9);
        EXPECT_LE(at.y, mid.bottom);
      }
    }
  };
  walk(*q);
  EXPECT_GT(texts, 0);
  EXPECT_EQ(texts, static_cast<int>(axis.getLabels(4).size()));
}

// A gradient body is drawn as a gradient: its two ends across the body
// take the fill's two colours.
TEST_F(AxisTest, GradientBodyDrawsAsAGradient) {
  CDeviceAxis axis;
  Place(axis, 4, 4);
  CFillStyle fill(RGB(255, 0, 0));
  fill.SetKind(CFillStyle::GRADIENT);
  fill.SetColor2(RGB(0, 0, 255));
  fill.SetGradientDirection(1);  // top to bottom
  axis.GetBodyProperties().SetFill(&fill);
  const auto bmp = PaintBorderless(axis);
  ASSERT_TRUE(bmp);
  const CTRect<double> mid = axis.GetZoneRect(4);
  std::set<std::uint32_t> seen;
  for (double f : {0.1, 0.5, 0.9}) {
    for (double g : {0.1, 0.5, 0.9}) {
      const auto p = bmp->GetPixel(static_cast<int>((mid.left + f * (mid.right - mid.left)) * 96),
                                   static_cast<int>((mid.top + g * (mid.bottom - mid.top)) * 96));
      seen.insert((p.GetR() << 16) | (p.GetG() << 8) | p.GetB());
    }
  }
  // More than one colour, none of them the old flat first colour.
  EXPECT_GT(seen.size(), 1u);
  bool blueish = false;
  for (auto c : seen) blueish |= (c & 0xFF) > ((c >> 16) & 0xFF);
  EXPECT_TRUE(blueish);
}

TEST_F(AxisTest, ColoursOfTheLookInOrder) {
  CDeviceAxis axis;
  ApplyLook(axis);
  ARRAY<unsigned long> colors;
  colors.Insert(7ul, -1);
  axis.GetColors(colors);
  // Lesser and greater label colours, minor and major tics, body outline
  // and the fill's two colours, after what the array held.
  ASSERT_EQ(colors.Length(), 8);
  EXPECT_EQ(colors[1], RGB(32, 32, 32));
  EXPECT_EQ(colors[2], RGB(0, 0, 0));
  EXPECT_EQ(colors[3], RGB(96, 96, 96));
  EXPECT_EQ(colors[4], RGB(64, 64, 64));
  EXPECT_EQ(colors[5], RGB(80, 96, 120));
  EXPECT_EQ(colors[6], RGB(226, 232, 240));
  EXPECT_EQ(colors[7], CFillStyle::kNoColor);
  ARRAY<unsigned long> mine;
  for (unsigned long c : {9ul, 1ul, 2ul, 3ul, 4ul, 5ul, 6ul, 7ul}) mine.Insert(c, -1);
  EXPECT_EQ(axis.SetColors(mine, 1), 8);
  EXPECT_EQ(*axis.GetLesserFontColor(), 1u);
  EXPECT_EQ(*axis.GetGreaterFontColor(), 2u);
  EXPECT_EQ(*axis.GetMinorTic().GetFGColor(), 3u);
  EXPECT_EQ(*axis.GetMajorTic().GetFGColor(), 4u);
  EXPECT_EQ(*axis.GetBodyProperties().GetFgColor(), 5u);
  ASSERT_NE(axis.GetFill(), nullptr);
  EXPECT_EQ(axis.GetFill()->GetKind(), CFillStyle::SOLID);  // the fill keeps its kind
  EXPECT_EQ(axis.GetFill()->GetColor1(), 6u);
  EXPECT_EQ(axis.GetFill()->GetColor2(), 7u);
}

TEST_F(AxisTest, HullsFollowTheMiddleRow) {
  CDeviceAxis axis;
  Place(axis, 6, 4);
  axis.SetUnits(DTU_YEARS, DTU_NONE, D(2000, 1, 1), D(2006, 1, 1), 1, 0);
  std::shared_ptr<Penrune::VectorQueue> hull, simple;
  axis.getHull(hull);
  axis.getSimpleHull(simple, 0.02);
  ASSERT_TRUE(hull);
  ASSERT_TRUE(simple);
  const CTRect<double>& mid = axis.GetZoneRect(4);
  const CTRect<double> b = simple->bounds();
  EXPECT_NEAR(b.left, mid.left + 0.02, 1e-9);
  EXPECT_NEAR(b.right, mid.right - 0.02, 1e-9);
  EXPECT_NEAR(b.top, mid.top + 0.01, 1e-9);
  EXPECT_NEAR(b.bottom, mid.bottom + 1.0 / 96, 1e-9);
  axis.SetVisibleZones(1);
  axis.getHull(hull);
  EXPECT_FALSE(hull);
}

namespace {

// Clips of a mode outside the texts (each text clips itself in its own queue).
int ClipsOfMode(Penrune::VectorQueue& q, double mode) {
  for (int i = 0; i < q.num_commands(); ++i)
    if (q.command(i)->commandNameAsStr() == "Text") return 0;
  int n = 0;
  for (int i = 0; i < q.num_commands(); ++i) {
    Penrune::VectorCommand& c = *q.command(i);
    if (auto* sub = c.asQueue()) n += ClipsOfMode(*sub, mode);
    else if (auto* clip = dynamic_cast<Penrune::Clip*>(&c)) n += clip->getClipMode() == mode ? 1 : 0;
  }
  return n;
}

}  // namespace

// The tic rows are clipped to leave out the body (mode 4, exclude); the
// body is drawn inside its unbroken stretches and inner tics inside the
// body drawn in by the major tic pen (mode 1, intersect each). No clip is
// made where its part is not drawn.
TEST_F(AxisTest, TicRowsAvoidTheBodyAndInnerTicsStayInIt) {
  const struct {
    unsigned long zones;
    bool silent;
    int excludes, intersects;
  } cases[] = {
      {2 | 4 | 8, false, 1, 1},
      {2 | 8, false, 0, 0},
      {1 | 4 | 16 | CDeviceAxis::ZONE_INNER_TICS, false, 1, 2},
      {1 | 4 | 16 | CDeviceAxis::ZONE_INNER_TICS, true, 1, 1},  // silent: no inner tics
  };
  for (const auto& c : cases) {
    CDeviceAxis axis;
    Place(axis, 6, c.zones);
    axis.SetUnits(DTU_MONTHS, DTU_YEARS, D(2000, 1, 1), D(2001, 7, 1), 3, 2);
    axis.IsSilent.Set(c.silent, true);
    auto q = axis.asVector();
    ASSERT_TRUE(q);
    EXPECT_EQ(ClipsOfMode(*q, 4), c.excludes) << c.zones << " " << c.silent;
    EXPECT_EQ(ClipsOfMode(*q, 1), c.intersects) << c.zones << " " << c.silent;
  }
}

// Over a body without fill, a major tic that reaches into the middle row is
// cut at the body's edge; above the body it shows.
TEST_F(AxisTest, TicStopsAtAnUnfilledBody) {
  CDeviceAxis axis;
  Place(axis, 4, 2 | 4);
  axis.GetBodyProperties().SetFill(nullptr);
  const auto bmp = PaintBorderless(axis);
  ASSERT_TRUE(bmp);
  const CTRect<double> mid = axis.GetZoneRect(4);
  const double x = axis.GetPosFromTic(2), h = mid.bottom - mid.top;
  auto dark = [&](double yInches) {
    const auto p = bmp->GetPixel(static_cast<int>(x * 96), static_cast<int>(yInches * 96));
    return p.GetA() > 0 && p.GetR() < 160;
  };
  EXPECT_TRUE(dark(mid.top - 0.05));      // the tic row
  EXPECT_FALSE(dark(mid.top + h / 4));    // inside the body, where the tic used to reach
}

// On a vertical axis the start caption sits above it and the end caption
// below it, a tenth of the start caption's height away; the end caption is
// left-aligned with the axis unless asked otherwise, the start caption
// centred when no end caption shows.
TEST_F(AxisTest, VerticalCaptionsPlacement) {
  for (bool leftAligned : {true, false}) {
    for (bool endShown : {true, false}) {
      CDeviceAxis axis;
      ApplyLook(axis);
      axis.SetVertical(true);
      axis.SetTopLeft(CTPoint<double>(1, 1));
      axis.SetSize(0.5, 0, false);
      axis.SetLength(5);
      axis.SetVisibleZones(2 | 4 | 64 | (endShown ? 128 : 0));
      axis.SetEndCaptionLeftAligned(leftAligned);
      axis.SetUnits(DTU_YEARS, DTU_NONE, D(2000, 1, 1), D(2010, 1, 1), 1, 0);
      ASSERT_TRUE(axis.updateShape());
      const CTRect<double> s = axis.GetCaptionRect(true), e = axis.GetCaptionRect(false);
      const double g = (s.bottom - s.top) / 10;
      ASSERT_GT(g, 0);
      EXPECT_NEAR(s.bottom, axis.top - g, 1e-9);
      EXPECT_NEAR(e.top, axis.bottom + g, 1e-9);
      if (endShown) EXPECT_NEAR(s.left, axis.left, 1e-9);
      else EXPECT_NEAR((s.left + s.right) / 2, (axis.left + axis.right) / 2, 1e-9);
      if (leftAligned) EXPECT_NEAR(e.left, axis.left, 1e-9);
      else EXPECT_NEAR(e.right, axis.right, 1e-9);
      const CTRect<double> all = axis.extended_bounds();
      EXPECT_NEAR(all.top, s.top, 1e-9);
      EXPECT_NEAR(all.bottom, endShown ? e.bottom : axis.bottom, 1e-9);
    }
  }
}
