// The tic mark list and the axis's vector output.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "AxisFixture.h"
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

TEST_F(AxisTest, TheBodyIsDrawnOncePerUnbrokenStretch) {
  CDeviceAxis axis;
  Place(axis, 10, 4);
  axis.SetUnits(DTU_YEARS, DTU_NONE, D(2000, 1, 1), D(2020, 1, 1), 1, 0);
  for (double t : {3.5, 12.5}) {
    const tagBIGDATETIME a = axis.TicToDate(t), b = axis.TicToDate(t + 3);
    axis.AddBreak(&a, &b, true);
  }
  auto q = axis.asVector();
  ASSERT_TRUE(q);
  EXPECT_EQ(Fills(*q), 3);
  std::vector<std::shared_ptr<Penrune::VectorQueue>> hulls;
  axis.buildShadowHulls(hulls);
  ASSERT_EQ(hulls.size(), 3u);
  // The stretches meet the breaks' zig-zag edges: 4 + 4 points in the middle one.
  EXPECT_EQ(hulls[1]->numPoints(), 8);
  const CTRect<double> bounds = axis.extended_bounds();
  EXPECT_LE(bounds.left, axis.left);
  EXPECT_GT(axis.bottom, axis.top);  // the fitted thickness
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

int ClipsOfMode(Penrune::VectorQueue& q, double mode) {
  return Count(q, [mode](Penrune::VectorCommand& c) {
    auto* clip = dynamic_cast<Penrune::Clip*>(&c);
    return clip && clip->getClipMode() == mode;
  });
}

}  // namespace

// The tic rows are clipped to leave out the body (mode 4, exclude); inner
// tics are clipped to the body drawn in by the major tic pen (mode 1,
// intersect). Neither clip is made where its part is not drawn.
TEST_F(AxisTest, TicRowsAvoidTheBodyAndInnerTicsStayInIt) {
  const struct {
    unsigned long zones;
    bool silent;
    int excludes, intersects;
  } cases[] = {
      {2 | 4 | 8, false, 1, 0},
      {2 | 8, false, 0, 0},
      {1 | 4 | 16 | CDeviceAxis::ZONE_INNER_TICS, false, 1, 1},
      {1 | 4 | 16 | CDeviceAxis::ZONE_INNER_TICS, true, 1, 0},  // silent: no inner tics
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
  axis.GetBodyProperties().SetFgStyle(nullptr);
  axis.IsSilent.Set(true, true);  // no labels over the probes
  axis.SetUnits(DTU_YEARS, DTU_NONE, D(2000, 1, 1), D(2004, 1, 1), 1, 0);
  auto q = axis.asVector();
  ASSERT_TRUE(q);
  std::unique_ptr<kvn::gdi::Bitmap> bmp;
  Penrune::BmpPainter painter(*q);
  ASSERT_EQ(painter.draw(bmp, CTRect<double>(0, 0, 6, 3)), 1);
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
