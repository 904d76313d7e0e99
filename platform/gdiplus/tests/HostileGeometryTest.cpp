// Geometry far larger than the target, as a damaged or hostile drawing
// gives it: a path gradient shades only what the target shows, in parts
// that paint exactly what the whole shading would.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gdiplus/Graphics.h"

using namespace kvn::gdi;

namespace {

const Color kWhite(255, 255, 255), kRed(255, 0, 0), kBlue(0, 0, 255);

PathGradientBrush RedToBlue(const GraphicsPath& path, PointF centre) {
  PathGradientBrush brush(path);
  brush.SetCenterPoint(centre);
  brush.SetCenterColor(kRed);
  int n = 1;
  brush.SetSurroundColors(&kBlue, &n);
  brush.SetGammaCorrection(true);
  return brush;
}

int PatchCount(cairo_pattern_t* pattern) {
  unsigned count = 0;
  if (pattern == nullptr || cairo_mesh_pattern_get_patch_count(pattern, &count) != CAIRO_STATUS_SUCCESS) return -1;
  return static_cast<int>(count);
}

// A triangle a thousand times the size of the target: its patches are cut
// into parts, and the picture is the one the uncut shading paints.
TEST(HostileGeometry, PathGradientPartsPaintWhatTheWholeWould) {
  GraphicsPath path;
  const PointF corners[] = {PointF(-30000, -15000), PointF(90000, 1200), PointF(900, 90000)};
  path.AddPolygon(corners, 3);
  const PathGradientBrush brush = RedToBlue(path, PointF(45, 55));

  Bitmap cut(100, 100, PixelFormat::RGB32), whole(100, 100, PixelFormat::RGB32);
  cut.Clear(kWhite);
  whole.Clear(kWhite);
  {
    Graphics g(cut);
    g.SetSmoothingMode(SmoothingMode::AntiAlias);
    ASSERT_EQ(g.FillPath(brush, path), Status::Ok);
  }
  {
    Graphics g(whole);
    g.SetSmoothingMode(SmoothingMode::AntiAlias);
    cairo_pattern_t* pattern = brush.CreatePattern();
    ASSERT_NE(pattern, nullptr);
    g.Paint(
        [&](cairo_t* cr) {
          path.AppendTo(cr);
          cairo_set_source(cr, pattern);
          cairo_fill(cr);
        },
        true, nullptr);
    cairo_pattern_destroy(pattern);
  }
  int worst = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      const Color a = cut.GetPixel(x, y), b = whole.GetPixel(x, y);
      worst = std::max({worst, std::abs(a.GetR() - b.GetR()), std::abs(a.GetG() - b.GetG()),
                        std::abs(a.GetB() - b.GetB())});
    }
  }
  EXPECT_LE(worst, 2);
  EXPECT_GT(cut.GetPixel(45, 55).GetR(), 200);  // the centre is red
}

// An outline a million inches long (a curve of a fuzzed queue text): the
// shading seen through a small target is a bounded number of patches,
// and nothing for a target it does not reach.
TEST(HostileGeometry, HugePathGradientStaysSmallForASmallTarget) {
  GraphicsPath path;
  path.AddBezier(PointF(0, 0), PointF(39.7f, 268.8f), PointF(1.056e8f, 238.7f), PointF(9.6f, 201.6f));
  path.CloseFigure();
  const PathGradientBrush brush = RedToBlue(path, PointF(67.2f, 67.2f));

  cairo_pattern_t* seen = brush.CreatePatternWithin(RectF(-4, -4, 200, 200));
  const int patches = PatchCount(seen);
  EXPECT_GT(patches, 0);
  EXPECT_LT(patches, 20000);
  cairo_pattern_destroy(seen);

  cairo_pattern_t* elsewhere = brush.CreatePatternWithin(RectF(-5000, -5000, 100, 100));
  ASSERT_NE(elsewhere, nullptr);
  EXPECT_EQ(cairo_pattern_get_type(elsewhere), CAIRO_PATTERN_TYPE_SOLID);  // nothing shows
  cairo_pattern_destroy(elsewhere);

  Bitmap target(200, 200, PixelFormat::RGB32);
  target.Clear(kWhite);
  Graphics g(target);
  EXPECT_EQ(g.FillPath(brush, path), Status::Ok);
  EXPECT_GT(target.GetPixel(67, 67).GetR(), 200);
}

}  // namespace
