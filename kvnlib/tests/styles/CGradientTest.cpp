/*
 * Checks how a gradient turns a rectangle, two colours and a direction number into start and end
 * colours and points, and how those then become queue commands, brushes or painted pixels. Build
 * must come first, since addFill, GetBrush and PaintBitmap work from what it stored. One object is
 * often built several times over, which also shows that a later Build replaces the earlier result.
 */
#include "kvnlib/styles/CGradient.h"

#include <gtest/gtest.h>

#include "Penrune/ConvertPix.h"
#include "Penrune/PathCommands.h"
#include "Penrune/VectorQueue.h"
#include "QueueText.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/Brush.h"
#include "testsupport/GoldenImage.h"

using namespace styles_test;

namespace {

// Red is in the low byte: kA is pure red, while kB has no red, green 128 and blue 255. That is why
// kB appears below as 0, 0.501961 (128 / 255) and 1.
constexpr unsigned long kA = 0x0000FF, kB = 0xFF8000;

TEST(CGradient, BuildTable) {
  const CRect rect(10, 20, 110, 70);
  struct Case {
    int direction;
    unsigned long from, to;
    CPoint start, end;
  };
  // Linear points keep the rectangle's position, but radial ones do not: for this 100 by 50
  // rectangle the start is half its size, (50, 25), and the end its full size, (100, 50).
  // Directions 2, 8, 10, 6 and 32 exchange the colours of 1, 4, 5, 9 and 16. Direction 0 uses the
  // first colour at both ends.
  const Case cases[] = {
      {1, kA, kB, {10, 20}, {10, 70}},  {2, kB, kA, {10, 20}, {10, 70}},  {4, kA, kB, {10, 20}, {110, 20}},
      {8, kB, kA, {10, 20}, {110, 20}}, {5, kA, kB, {10, 20}, {110, 70}}, {10, kB, kA, {10, 20}, {110, 70}},
      {9, kA, kB, {110, 20}, {10, 70}}, {6, kB, kA, {110, 20}, {10, 70}}, {0, kA, kA, {10, 20}, {110, 20}},
      {16, kA, kB, {50, 25}, {100, 50}}, {32, kB, kA, {50, 25}, {100, 50}},
  };
  for (const Case& c : cases) {
    CGradient g;
    g.Build(rect, kA, kB, c.direction);
    EXPECT_EQ(g.GetStartColor(), c.from) << c.direction;
    EXPECT_EQ(g.GetEndColor(), c.to) << c.direction;
    EXPECT_EQ(g.GetStartPoint(), c.start) << c.direction;
    EXPECT_EQ(g.GetEndPoint(), c.end) << c.direction;
    EXPECT_EQ(g.IsRadial(), c.direction >= 16) << c.direction;
    EXPECT_EQ(g.GetDirection(), c.direction);
  }
  // Mirrored directions are the same gradient with the colours exchanged.
  CGradient down, up;
  // Direction 2 exchanges kA and kB, so both gradients run from kB at the top to kA at the bottom.
  down.Build(rect, kA, kB, 2);
  up.Build(rect, kB, kA, 1);
  EXPECT_EQ(down.GetStartColor(), up.GetStartColor());
  EXPECT_EQ(down.GetEndColor(), up.GetEndColor());
  EXPECT_EQ(down.GetStartPoint(), up.GetStartPoint());
  EXPECT_EQ(down.GetEndPoint(), up.GetEndPoint());
}

// A direction the table does not know paints plain colour 1 instead of
// keeping what an earlier Build left.
TEST(CGradient, UnknownDirectionIsAPlainFirstColourFill) {
  CGradient g;
  // Starting from a radial gradient makes a leftover radial flag or end point visible in the
  // checks that follow.
  g.Build(CRect(0, 0, 50, 50), kA, kB, 16);
  ASSERT_TRUE(g.IsRadial());
  for (int direction : {3, 7, 64, -1}) {
    g.Build(CRect(0, 0, 40, 30), kB, kA, direction);
    EXPECT_EQ(g.GetStartColor(), kB);
    EXPECT_EQ(g.GetEndColor(), kB);
    EXPECT_FALSE(g.IsRadial());
    // The unknown number is not kept: the gradient reports 0 and has the end point of direction 0,
    // at the right end of the top edge.
    EXPECT_EQ(g.GetDirection(), 0);
    EXPECT_EQ(g.GetEndPoint(), CPoint(40, 0));
    Penrune::VectorQueue q;
    g.addFill(q);
    EXPECT_EQ(TextOf(q), "SetRGB r 0.000000 g 0.501961 b 1.000000 \nFill \n");
  }
}

TEST(CGradient, AddFillCommands) {
  Penrune::VectorQueue plain;
  CGradient g;
  g.Build(CRect(0, 0, 96, 48), kA, kB, 0);
  g.addFill(plain);
  EXPECT_EQ(TextOf(plain), "SetRGB r 1.000000 g 0.000000 b 0.000000 \nFill \n");

  Penrune::VectorQueue linear;
  g.Build(CRect(0, 0, 96, 48), kA, kB, 1);
  g.addFill(linear);
  // Points are converted from pixels to inches, so the height of 48 pixels becomes 0.5. Both
  // colours precede the fill command that uses them.
  EXPECT_EQ(TextOf(linear),
            "SetRGB r 1.000000 g 0.000000 b 0.000000 \nSetRGB r 0.000000 g 0.501961 b 1.000000 \n"
            "LinearGradientFill x1 0.000000 y1 0.000000 x2 0.000000 y2 0.500000 \n");

  // Radial: centred at (50, 25) pixels from the corner of the path's bounds.
  Penrune::VectorQueue radial;
  // The rectangle starts at (10, 10), yet the expected centre stays at (50, 25), because radial
  // points do not include its position.
  g.Build(CRect(10, 10, 110, 60), kA, kB, 16);
  g.addFill(radial);
  const double cx = Penrune::ConvertPix::PixToInch(50.0, Penrune::AXIS_X);
  const double cy = Penrune::ConvertPix::PixToInch(25.0, Penrune::AXIS_Y);
  char expected[256];
  std::snprintf(expected, sizeof expected,
                "SetRGB r 1.000000 g 0.000000 b 0.000000 \nSetRGB r 0.000000 g 0.501961 b 1.000000 \n"
                "RadialGradientFill center-x %f center-y %f focus-x 0.000000 focus-y 0.000000 \n",
                cx, cy);
  EXPECT_EQ(TextOf(radial), expected);
}

TEST(CGradient, Brushes) {
  CGradient g;
  const CRect rect(0, 0, 40, 20);
  g.Build(rect, kA, kB, 0);
  // A plain fill gives a solid brush whatever rectangle is passed, here one unlike that given to
  // Build.
  auto solid = std::dynamic_pointer_cast<kvn::gdi::SolidBrush>(g.GetBrush(CRect(5, 5, 500, 500)));
  ASSERT_NE(solid, nullptr);
  EXPECT_EQ(solid->GetColor().GetValue(), 0xFFFF0000u);  // opaque red
  g.Build(rect, kA, kB, 4);
  auto linear = std::dynamic_pointer_cast<kvn::gdi::LinearGradientBrush>(g.GetBrush(rect));
  ASSERT_NE(linear, nullptr);
  EXPECT_EQ(linear->GetEndPoint().X, 40.0f);
  EXPECT_EQ(linear->GetStartColor().GetValue(), 0xFFFF0000u);
  EXPECT_EQ(linear->GetEndColor().GetValue(), 0xFF0080FFu);
  EXPECT_EQ(linear->GetWrapMode(), kvn::gdi::WrapMode::Tile);
  g.Build(rect, kA, kB, 32);
  auto radial = std::dynamic_pointer_cast<kvn::gdi::PathGradientBrush>(g.GetBrush(rect));
  ASSERT_NE(radial, nullptr);
  // Direction 32 exchanges the colours, so the second one, kB, is at the centre and the first
  // surrounds it.
  EXPECT_EQ(radial->GetCenterColor().GetValue(), 0xFF0080FFu);
  EXPECT_EQ(radial->GetSurroundColor().GetValue(), 0xFFFF0000u);
  EXPECT_EQ(radial->GetCenterPoint().X, 20.0f);
}

// The gradient gallery: every direction painted into one bitmap.
TEST(CGradient, PaintedDirectionsMatchTheGolden) {
  kvn::gdi::Bitmap bitmap(4 * 70 + 10, 3 * 50 + 10, kvn::gdi::PixelFormat::RGB32);
  bitmap.Clear(kvn::gdi::Color(255, 255, 255));
  const int directions[] = {0, 1, 2, 4, 8, 5, 10, 9, 6, 16, 32, 3};
  for (int i = 0; i < 12; ++i) {
    // Cells are 60 by 40 pixels, four to a row, with gaps of 10. For i = 5 the column and row are
    // both 1, which gives (80, 60) to (140, 100).
    const CRect cell(10 + (i % 4) * 70, 10 + (i / 4) * 50, 70 + (i % 4) * 70, 50 + (i / 4) * 50);
    CGradient g;
    // Built at the origin: a gradient's points are taken from the corner of
    // the path it fills.
    g.Build(CRect(0, 0, cell.Width(), cell.Height()), 0x0000C0, 0xFFE0A0, directions[i]);
    g.PaintBitmap(&bitmap, cell);
  }
  EXPECT_TRUE(
      kvn::test::MatchesGoldenImage(bitmap, std::string(KVN_TEST_DATA_DIR) + "/gradient_directions.png", {3, 0.002}));
  CGradient g;
  g.PaintBitmap(nullptr, CRect(0, 0, 10, 10));  // nothing to paint on
}

}  // namespace
