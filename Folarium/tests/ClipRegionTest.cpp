// Pixel regions of clips: polygons by the alternate rule, the five ways of
// combining, the decomposition into bands of rectangles, and regions far
// from the page's corner.
#include <gtest/gtest.h>

#include <limits>

#include "Folarium/ClipRegion.h"

using namespace Folarium;

namespace {

const PixelRect kWide{-100000000, -100000000, 100000000, 100000000};

ClipRegion rect(double l, double t, double r, double b, const PixelRect& window = kWide) {
  return ClipRegion::FromPolygon({{{l, t}, {r, t}, {r, b}, {l, b}}}, window);
}

std::string rects(const ClipRegion& region) {
  std::string s;
  for (const PixelRect& r : region.rectangles())
    s += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
  return s;
}

}  // namespace

TEST(ClipRegion, PolygonsAndCombinations) {
  EXPECT_EQ(rects(rect(0, 0, 10, 5)), "(0,0,10,5)");
  EXPECT_EQ(rects(rect(-96, -96, 1920, 1920)), "(-96,-96,1920,1920)");
  struct Case {
    ClipRegion::Mode mode;
    const char* expected;
  };
  const Case cases[] = {
      {ClipRegion::Mode::Intersect, "(5,5,10,10)"},
      {ClipRegion::Mode::Union, "(0,0,10,5)(0,5,15,10)(5,10,15,15)"},
      {ClipRegion::Mode::Xor, "(0,0,10,5)(0,5,5,10)(10,5,15,10)(5,10,15,15)"},
      {ClipRegion::Mode::Exclude, "(0,0,10,5)(0,5,5,10)"},
      {ClipRegion::Mode::Replace, "(5,5,15,15)"},
  };
  for (const Case& c : cases) {
    ClipRegion r = rect(0, 0, 10, 10);
    r.combine(rect(5, 5, 15, 15), c.mode);
    EXPECT_EQ(rects(r), c.expected) << int(c.mode);
  }
  // Two rings fill by the alternate rule: a frame.
  const ClipRegion frame =
      ClipRegion::FromPolygon({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{2, 2}, {8, 2}, {8, 8}, {2, 8}}}, kWide);
  EXPECT_EQ(rects(frame), "(0,0,10,2)(0,2,2,8)(8,2,10,8)(0,8,10,10)");
  ClipRegion none = rect(0, 0, 5, 5);
  none.combine(rect(6, 6, 9, 9), ClipRegion::Mode::Intersect);
  EXPECT_TRUE(none.empty());
  // A copy is a value of its own.
  ClipRegion a = rect(0, 0, 4, 4);
  ClipRegion b = a;
  b.combine(rect(2, 2, 6, 6), ClipRegion::Mode::Union);
  EXPECT_EQ(rects(a), "(0,0,4,4)");
}

TEST(ClipRegion, PixelsWhoseCentresLieInside) {
  // Edges on half pixels: only the centres decide, a centre on the top or
  // left edge inside, one on the bottom or right edge outside.
  EXPECT_EQ(rects(rect(0.5, 0.5, 3.5, 2.5)), "(0,0,3,2)");
  EXPECT_EQ(rects(rect(0.49, 0.49, 3.51, 2.51)), "(0,0,4,3)");
  // A slanted edge gives one band per row: a right triangle 4 pixels high
  // (its first row's only centre lies on the edge).
  const ClipRegion triangle = ClipRegion::FromPolygon({{{0, 0}, {4, 4}, {0, 4}}}, kWide);
  EXPECT_EQ(rects(triangle), "(0,1,1,2)(0,2,2,3)(0,3,3,4)");
  // Points that are not numbers are left out of their ring.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(rects(ClipRegion::FromPolygon({{{0, 0}, {nan, 3}, {10, 0}, {10, 5}, {0, 5}}}, kWide)), "(0,0,10,5)");
  EXPECT_TRUE(ClipRegion::FromPolygon({{{0, 0}, {10, 0}}}, kWide).empty());
  EXPECT_TRUE(ClipRegion::FromPolygon({}, kWide).empty());
}

TEST(ClipRegion, FarFromTheCornerAndOnlyInsideTheWindow) {
  // A chart's labels 10,000 inches down (960,000 pixels at 96 per inch)
  // keep their clips.
  EXPECT_EQ(rects(rect(100, 960000, 300, 960020)), "(100,960000,300,960020)");
  // A rectangle millions of rows high is one band, not a row each.
  EXPECT_EQ(rect(0, 0, 50, 40000000).rectangles().size(), 1u);
  // Only the window is converted.
  const PixelRect page{0, 0, 816, 1056};
  EXPECT_EQ(rects(rect(-500, -500, 400, 5000000, page)), "(0,0,400,1056)");
  const ClipRegion slanted = ClipRegion::FromPolygon({{{0, 0}, {1e7, 1e7}, {0, 1e7}}}, page);
  // One band a row until the edge leaves the window at its right side, one
  // band below.
  EXPECT_EQ(slanted.rectangles().size(), 816u);
  EXPECT_TRUE(rect(0, 2000, 10, 3000, page).empty());
  // Coordinates beyond the region type's range are held at its edge.
  EXPECT_EQ(rects(rect(-1e300, 0, 1e300, 2, PixelRect{-10, 0, 10, 10})), "(-10,0,10,2)");
  EXPECT_EQ(rects(ClipRegion::FromRect({0, 0, 4, 2})), "(0,0,4,2)");
  EXPECT_TRUE(ClipRegion::FromRect({4, 0, 0, 2}).empty());
}
