// Lines deferred as boxes must leave exactly the pixels that painting them
// at once leaves, whatever else is painted between them.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/gdiplus/DeviceContext.h"
#include "platform/gdiplus/Graphics.h"

using namespace kvn::gdi;

namespace {

// One way of drawing the random scene. viewportExt is set against a window extent of 4, so 4 gives
// one pixel per unit, 5 gives 1.25 and 7 gives 1.75; at the last two, line edges often land
// between pixels and the rounding must agree as well.
struct BoxScene {
  const char* name;
  int viewportExt;   // device pixels per 4 logical units
  bool clipped;      // a clip rectangle on the context
  bool extraPaints;  // fills, smoothed and translucent lines between the lines
};

// Draws the same random scene of horizontal and vertical polylines.
void DrawBoxScene(DeviceContext& dc, const BoxScene& scene, unsigned seed) {
  // Seeded afresh on each call, so two calls with the same scene and seed draw exactly the same
  // items. The comparison rests on this: nothing here may depend on whether the context is
  // batching.
  std::mt19937 rng(seed);
  // Quarter steps, which a float holds exactly: coord(120) yields 0, 0.25 and so on up to 120. The
  // largest values lie beyond the 100-pixel bitmaps, so some lines are partly or wholly outside.
  auto coord = [&](int range) { return float(std::uniform_int_distribution<int>(0, range * 4)(rng)) / 4.0f; };
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const float widths[] = {0.0f, 1.0f, 2.0f, 3.0f, 2.5f, 0.5f};
  for (int item = 0; item < 300; ++item) {
    Graphics g(dc);
    g.SetSmoothingMode(SmoothingMode::HighSpeed);
    const Color colour(255, std::uint8_t(pick(256)), std::uint8_t(pick(256)), std::uint8_t(pick(256)));
    // Items 3, 10, 17 and so on become triangles, and the continue below means they draw no line.
    if (scene.extraPaints && item % 7 == 3) {
      // A smoothed triangle somewhere.
      g.SetSmoothingMode(SmoothingMode::AntiAlias);
      GraphicsPath p;
      const float x = coord(110), y = coord(110);
      p.AddLine(PointF(x, y), PointF(x + 9.3f, y + 2.1f));
      p.AddLine(PointF(x + 9.3f, y + 2.1f), PointF(x + 3.7f, y + 8.6f));
      p.CloseFigure();
      g.FillPath(SolidBrush(colour), p);
      continue;
    }
    // Half-transparent lines mix with what lies beneath them, so they come out differently if a
    // waiting line is painted in the wrong order.
    Pen pen(scene.extraPaints && item % 11 == 5 ? Color(128, colour.GetR(), colour.GetG(), colour.GetB()) : colour,
            widths[pick(6)]);
    if (item % 13 == 0) pen.SetLineCap(LineCap::Square, LineCap::Square, LineCap::Flat);
    GraphicsPath p;
    PointF at(coord(120), coord(120));
    const int runs = 1 + pick(4);
    for (int r = 0; r < runs; ++r) {
      PointF to = at;
      // Only one coordinate changes per run, which keeps every run horizontal or vertical.
      if (pick(2)) to.X = coord(120);
      else to.Y = coord(120);
      if (item % 17 == 0) to = at;  // a run of no length
      p.AddLine(at, to);
      at = to;
    }
    g.DrawPath(pen, p);
  }
}

// Both contexts must go through this before drawing. A logical x lands at x * viewportExt / 4 + 3.
void SetUpBoxScene(DeviceContext& dc, const BoxScene& scene) {
  dc.SetMapMode(MapMode::Anisotropic);
  dc.SetWindowExt(4, 4);
  dc.SetViewportExt(scene.viewportExt, scene.viewportExt);
  dc.SetViewportOrg(3, 2);
  if (scene.clipped) {
    Region clip(RectF(17, 9, 61, 70));
    dc.SelectClipRgn(&clip);
  }
}

}  // namespace

// Paints each scene twice on equal white bitmaps, at once and inside a batch, for three seeds. The
// inner blocks end each context before the pixels are compared.
TEST(DeviceContextBoxes, DeferredLinesPaintTheSamePixelsAsPaintingAtOnce) {
  const BoxScene scenes[] = {
      {"one to one", 4, false, false},
      {"scaled, clipped", 5, true, false},
      {"between other paintings", 4, false, true},
      {"scaled, clipped, between other paintings", 7, true, true},
  };
  for (const BoxScene& scene : scenes) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(::testing::Message() << scene.name << ", seed " << seed);
      Bitmap direct(100, 100, PixelFormat::RGB32), batched(100, 100, PixelFormat::RGB32);
      direct.Clear(Color(255, 255, 255));
      batched.Clear(Color(255, 255, 255));
      {
        DeviceContext dc(&direct);
        SetUpBoxScene(dc, scene);
        DrawBoxScene(dc, scene, seed);
      }
      {
        DeviceContext dc(&batched);
        SetUpBoxScene(dc, scene);
        dc.BeginBoxBatch();
        DrawBoxScene(dc, scene, seed);
        dc.EndBoxBatch();
      }
      // Counted rather than checked pixel by pixel, so a failure reports one number instead of
      // thousands of lines.
      int differing = 0;
      for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
          const Color a = direct.GetPixel(x, y), b = batched.GetPixel(x, y);
          if (a.GetR() != b.GetR() || a.GetG() != b.GetG() || a.GetB() != b.GetB()) ++differing;
        }
      EXPECT_EQ(differing, 0);
    }
  }
}

TEST(DeviceContextBoxes, LinesWaitUntilTheBatchEndsOrSomethingIsPaintedOverThem) {
  Bitmap bmp(60, 60, PixelFormat::RGB32);
  bmp.Clear(Color(255, 255, 255));
  DeviceContext dc(&bmp);
  dc.BeginBoxBatch();
  {
    Graphics g(dc);
    g.SetSmoothingMode(SmoothingMode::HighSpeed);
    g.DrawLine(Pen(Color(255, 255, 0, 0), 3.0f), PointF(10, 5), PointF(10, 50));
    g.DrawLine(Pen(Color(255, 0, 0, 255), 1.0f), PointF(40, 5), PointF(40, 50));
  }
  // GetPixel reads the bitmap directly and does not make the context paint its waiting lines.
  EXPECT_EQ(bmp.GetPixel(10, 20), Color(255, 255, 255, 255));  // deferred
  {
    // A fill over the middle of the red line paints the red beneath it
    // first, and only there.
    Graphics g(dc);
    // Covers x 5 to 14 and y 20 to 29, across the red line but well away from the blue one at x
    // 40.
    g.FillRectangle(SolidBrush(Color(255, 0, 128, 0)), RectF(5, 20, 10, 10));
  }
  EXPECT_EQ(bmp.GetPixel(10, 25), Color(255, 0, 128, 0));
  // The same red line below the fill: still waiting, because only the part under the fill was
  // painted.
  EXPECT_EQ(bmp.GetPixel(11, 35), Color(255, 255, 255, 255));
  EXPECT_EQ(bmp.GetPixel(40, 35), Color(255, 255, 255, 255));
  dc.EndBoxBatch();
  EXPECT_EQ(bmp.GetPixel(11, 35), Color(255, 255, 0, 0));
  EXPECT_EQ(bmp.GetPixel(9, 10), Color(255, 255, 0, 0));
  EXPECT_EQ(bmp.GetPixel(40, 35), Color(255, 0, 0, 255));
  // The rest of the red line must not come out over the later fill, so this pixel stays green.
  EXPECT_EQ(bmp.GetPixel(10, 25), Color(255, 0, 128, 0));
  EXPECT_EQ(bmp.GetPixel(13, 35), Color(255, 255, 255, 255));
}
