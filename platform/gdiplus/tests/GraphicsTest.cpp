/*
 * Checks what Graphics paints: pens and dashes, gradients, clips, scaled images and the mapping
 * taken over from a device context. Nearly every test draws on a white 100 by 100 canvas and reads
 * back pixels on both sides of an expected edge. The dash test instead draws the same line in two
 * ways and compares the whole pictures. Transforms, clips and brush settings stay in force between
 * calls, so the order of steps within a test matters.
 */
#include "platform/gdiplus/Graphics.h"

#include <gtest/gtest.h>

#include "platform/gdiplus/DeviceContext.h"

using namespace kvn::gdi;

namespace {

// Three arguments give an opaque colour. The four-argument form used in the expectations takes
// alpha first.
const Color kWhite(255, 255, 255), kRed(255, 0, 0), kBlue(0, 0, 255), kBlack(0, 0, 0);

struct Canvas {
  Bitmap bmp{100, 100, PixelFormat::RGB32};
  Canvas() { bmp.Clear(kWhite); }
};

bool isWhite(Color c) { return c.GetR() == 255 && c.GetG() == 255 && c.GetB() == 255; }

}  // namespace

TEST(Graphics, ZeroWidthPenDrawsOnePixelLine) {
  Canvas c;
  Graphics g(c.bmp);
  Pen pen(kBlack, 0.0f);
  // y 20.5 is the centre of pixel row 20, so a line one pixel thick covers that row exactly and
  // leaves rows 19 and 21 untouched.
  g.DrawLine(pen, PointF(10, 20.5f), PointF(90, 20.5f));
  EXPECT_EQ(c.bmp.GetPixel(50, 20), Color(255, 0, 0, 0));
  EXPECT_TRUE(isWhite(c.bmp.GetPixel(50, 19)));
  EXPECT_TRUE(isWhite(c.bmp.GetPixel(50, 21)));
}

TEST(Graphics, DashPatternsScaleWithTheWidth) {
  Canvas c;
  Graphics g(c.bmp);
  Pen pen(kBlack, 2.0f);
  pen.SetDashStyle(DashStyle::Dash);  // 6 on, 2 off at width 2
  // The pattern repeats every 8 pixels: 0 to 5 are drawn, 6 and 7 are left out, and the next dash
  // starts at 8.
  g.DrawLine(pen, PointF(0, 11), PointF(100, 11));
  EXPECT_FALSE(isWhite(c.bmp.GetPixel(1, 11)));
  EXPECT_FALSE(isWhite(c.bmp.GetPixel(5, 11)));
  EXPECT_TRUE(isWhite(c.bmp.GetPixel(6, 11)));
  EXPECT_TRUE(isWhite(c.bmp.GetPixel(7, 11)));
  EXPECT_FALSE(isWhite(c.bmp.GetPixel(8, 11)));
}

TEST(Graphics, LongDashedLinesDrawOnlyWhatShowsWithEveryDashInPlace) {
  // A straight dashed line reaching far past the picture is cut to the
  // visible stretch; the same line with a point in its middle is drawn
  // whole. Both must give the same pixels, dash for dash.
  struct Case {
    PointF from, to;
    float width;
    DashStyle dash;
    SmoothingMode smoothing;
  } cases[] = {
      {PointF(20.5f, -5000.3f), PointF(20.5f, 7000), 1, DashStyle::Dash, SmoothingMode::AntiAlias},
      {PointF(-3000.7f, -2960), PointF(4000, 4040.2f), 3, DashStyle::DashDot, SmoothingMode::AntiAlias},
      {PointF(-9000, 40.25f), PointF(60, 40.25f), 2, DashStyle::DashDotDot, SmoothingMode::None},
      {PointF(80, 95), PointF(81, -30000), 1, DashStyle::Dot, SmoothingMode::AntiAlias},
  };
  // The cases cover a vertical, a slanted and a horizontal line and one close to vertical,
  // starting or ending far outside the picture. If the cut dropped the dash phase built up before
  // the visible part, the dashes would shift against the whole line.
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.from.X << "," << k.from.Y << " to " << k.to.X << "," << k.to.Y);
    Pen pen(kBlack, k.width);
    pen.SetDashStyle(k.dash);
    Canvas cut, whole;
    {
      Graphics g(cut.bmp);
      g.SetSmoothingMode(k.smoothing);
      GraphicsPath line;
      line.AddLine(k.from, k.to);
      g.DrawPath(pen, line);
    }
    {
      Graphics g(whole.bmp);
      g.SetSmoothingMode(k.smoothing);
      // The extra point lies on the line itself, so the shape and dash positions stay the same;
      // only the path is no longer a single segment.
      const PointF middle((k.from.X + k.to.X) / 2, (k.from.Y + k.to.Y) / 2);
      const PointF points[] = {k.from, middle, k.to};
      GraphicsPath line;
      line.AddLines(points, 3);
      g.DrawPath(pen, line);
    }
    int differing = 0, drawn = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) {
        const Color a = cut.bmp.GetPixel(x, y), b = whole.bmp.GetPixel(x, y);
        // (The cut line starts at a point rounded to the rasteriser's grid:
        // an edge pixel may shade a level or two apart, as pictures may.)
        differing += std::abs(a.GetR() - b.GetR()) > 2;
        // Counts painted pixels, since two empty pictures would also agree.
        drawn += !isWhite(a);
      }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(drawn, 20);
  }
}

TEST(Graphics, SquareCapsExtendTheLine) {
  Canvas c;
  Graphics g(c.bmp);
  Pen flat(kBlack, 6.0f), square(kBlack, 6.0f);
  // A square cap adds half the width, 3 pixels, at each end, so this line starts at x 17 and
  // covers pixel 18. The flat one starts at 20.
  square.SetLineCap(LineCap::Square, LineCap::Square, LineCap::Flat);
  g.DrawLine(flat, PointF(20, 20), PointF(40, 20));
  g.DrawLine(square, PointF(20, 60), PointF(40, 60));
  EXPECT_TRUE(isWhite(c.bmp.GetPixel(18, 20)));
  EXPECT_FALSE(isWhite(c.bmp.GetPixel(18, 60)));
}

TEST(Graphics, LinearGradientFlipWrapMirrors) {
  Canvas c;
  Graphics g(c.bmp);
  LinearGradientBrush brush(PointF(0, 0), PointF(40, 0), kRed, kBlue);
  brush.SetWrapMode(WrapMode::TileFlipX);
  // The gradient is 40 wide and the fill 100, so the wrap mode decides the rest: mirrored, x 40 to
  // 80 runs from blue back to red.
  g.FillRectangle(brush, RectF(0, 0, 100, 100));
  EXPECT_GT(c.bmp.GetPixel(0, 50).GetR(), 240);
  EXPECT_GT(c.bmp.GetPixel(39, 50).GetB(), 240);
  EXPECT_GT(c.bmp.GetPixel(79, 50).GetR(), 240);  // mirrored back to red
  // Repeating restarts at red at x 40, so pixel 41 is red where the mirrored fill had blue.
  brush.SetWrapMode(WrapMode::Tile);
  g.FillRectangle(brush, RectF(0, 0, 100, 100));
  EXPECT_GT(c.bmp.GetPixel(41, 50).GetR(), 240);  // repeats from red
}

TEST(Graphics, PathGradientShadesFromCentreToOutline) {
  Canvas c;
  Graphics g(c.bmp);
  GraphicsPath path;
  path.AddRectangle(RectF(0, 0, 100, 100));
  PathGradientBrush brush(path);
  brush.SetCenterPoint(PointF(50, 50));
  brush.SetCenterColor(kRed);
  // The count goes in by pointer; one colour serves the whole outline.
  int n = 1;
  brush.SetSurroundColors(&kBlue, &n);
  g.FillPath(brush, path);
  // x 25 is halfway between the rim at 0 and the centre at 50, so about half of the red, 128, is
  // expected.
  const Color centre = c.bmp.GetPixel(50, 50), rim = c.bmp.GetPixel(1, 50), mid = c.bmp.GetPixel(25, 50);
  EXPECT_GT(centre.GetR(), 240);
  EXPECT_GT(rim.GetB(), 240);
  EXPECT_NEAR(mid.GetR(), 128, 12);

  // The area of pure centre colour now spans x 25 to 75, so pixel 30 is full red. Before, it was
  // only 30/50 of the way there, a red of about 153.
  brush.SetFocusScales(0.5f, 0.5f);  // the middle half takes the centre colour
  g.FillPath(brush, path);
  EXPECT_GT(c.bmp.GetPixel(30, 50).GetR(), 240);
  EXPECT_GT(c.bmp.GetPixel(1, 50).GetB(), 240);
}

TEST(Graphics, SolidFillHonoursMaskedClip) {
  Canvas c;
  Graphics g(c.bmp);
  GraphicsPath hole;
  hole.AddRectangle(RectF(20, 20, 20, 20));
  // A new region covers everything, so excluding the hole leaves all but the hole.
  Region clip;
  clip.Combine(hole, CombineMode::Exclude);
  g.SetClip(clip);
  g.FillRectangle(SolidBrush(kRed), RectF(0, 0, 100, 100));
  EXPECT_EQ(c.bmp.GetPixel(10, 10), Color(255, 255, 0, 0));
  EXPECT_TRUE(isWhite(c.bmp.GetPixel(30, 30)));
  EXPECT_EQ(c.bmp.GetPixel(45, 30), Color(255, 255, 0, 0));
}

TEST(Graphics, MaskedClipHoldsForFillsAnywhere) {
  // One clip with a hole, then fills in different places: each fill is
  // masked under its own bounds, never with the mask of another place.
  Canvas c;
  Graphics g(c.bmp);
  GraphicsPath hole;
  hole.AddRectangle(RectF(20, 20, 60, 60));
  Region clip;
  clip.Combine(hole, CombineMode::Exclude);
  g.SetClip(clip);
  // The fill spans 10 to 30 and the hole begins at 20, so (25, 15) above the hole is painted and
  // (25, 25) inside it is not.
  g.FillRectangle(SolidBrush(kRed), RectF(10, 10, 20, 20));   // across the hole's top left corner
  // Spans 70 to 90 with the hole ending at 80, so here the top left quarter is masked. A mask kept
  // from the first fill would have the same size but hide the wrong quarter.
  g.FillRectangle(SolidBrush(kBlue), RectF(70, 70, 20, 20));  // the same size, across its bottom right corner
  g.FillRectangle(SolidBrush(kRed), RectF(40, 40, 10, 10));   // inside it: nothing
  EXPECT_EQ(c.bmp.GetPixel(15, 15), Color(255, 255, 0, 0));
  EXPECT_EQ(c.bmp.GetPixel(25, 15), Color(255, 255, 0, 0));
  EXPECT_TRUE(isWhite(c.bmp.GetPixel(25, 25)));
  EXPECT_EQ(c.bmp.GetPixel(85, 75), Color(255, 0, 0, 255));
  EXPECT_EQ(c.bmp.GetPixel(75, 85), Color(255, 0, 0, 255));
  EXPECT_TRUE(isWhite(c.bmp.GetPixel(75, 75)));
  EXPECT_TRUE(isWhite(c.bmp.GetPixel(45, 45)));
  // Outside the hole but under none of the fills.
  EXPECT_TRUE(isWhite(c.bmp.GetPixel(60, 15)));
}

TEST(Graphics, ClipsFollowTheTransformAndCombine) {
  Canvas c;
  Graphics g(c.bmp);
  g.TranslateTransform(50, 0);
  g.SetClip(RectF(0, 0, 10, 10));  // device (50,0)-(60,10)
  // The first clip was fixed in device pixels when it was set, so resetting the transform does not
  // move it. The second then joins it at the origin.
  g.ResetTransform();
  g.SetClip(RectF(0, 0, 10, 10), CombineMode::Union);
  g.FillRectangle(SolidBrush(kBlue), RectF(0, 0, 100, 100));
  EXPECT_EQ(c.bmp.GetPixel(55, 5), Color(255, 0, 0, 255));
  EXPECT_EQ(c.bmp.GetPixel(5, 5), Color(255, 0, 0, 255));
  EXPECT_TRUE(isWhite(c.bmp.GetPixel(30, 5)));
  const Region r = g.GetClip();
  EXPECT_TRUE(r.IsVisible(PointF(55, 5)));
  EXPECT_FALSE(r.IsVisible(PointF(30, 5)));
}

TEST(Graphics, DrawImageScalesTheSourcePart) {
  Bitmap src(2, 1, PixelFormat::RGB32);
  src.SetPixel(0, 0, kRed);
  src.SetPixel(1, 0, kBlue);
  Canvas c;
  Graphics g(c.bmp);
  g.SetInterpolationMode(InterpolationMode::NearestNeighbor);
  // Two source pixels stretched over 40 give 20 each: red on x 0 to 19, blue on 20 to 39, with no
  // blending under nearest neighbour.
  g.DrawImage(src, RectF(0, 0, 40, 10), RectF(0, 0, 2, 1));
  EXPECT_EQ(c.bmp.GetPixel(5, 5), Color(255, 255, 0, 0));
  EXPECT_EQ(c.bmp.GetPixel(35, 5), Color(255, 0, 0, 255));
  EXPECT_TRUE(isWhite(c.bmp.GetPixel(45, 5)));
}

TEST(Graphics, DeviceMappingAndClipApply) {
  Canvas c;
  DeviceContext dc(&c.bmp);
  dc.SetMapMode(MapMode::Anisotropic);
  dc.SetWindowExt(1, 1);
  dc.SetViewportExt(2, 2);
  dc.SetViewportOrg(10, 0);
  // The clip is in device pixels and not scaled by the mapping. If it were, it would end at 30 * 2
  // + 10 = 70 and pixel (35, 5) would be painted.
  Region clip(RectF(0, 0, 30, 100));
  dc.SelectClipRgn(&clip);
  Graphics g(dc);
  g.FillRectangle(SolidBrush(kRed), RectF(0, 0, 20, 20));  // device (10,0)-(50,40), clipped at x 30
  EXPECT_TRUE(isWhite(c.bmp.GetPixel(5, 5)));
  EXPECT_EQ(c.bmp.GetPixel(20, 30), Color(255, 255, 0, 0));
  EXPECT_TRUE(isWhite(c.bmp.GetPixel(35, 5)));
  EXPECT_TRUE(isWhite(c.bmp.GetPixel(20, 45)));
}
