// Pixel regions of clips: polygons by the alternate rule, the five ways of
// combining, and the decomposition into bands of rectangles.
#include <gtest/gtest.h>

#include "Folarium/ClipRegion.h"

using namespace Folarium;

namespace {

ClipRegion rect(long l, long t, long r, long b) { return ClipRegion::FromPolygon({{{l, t}, {r, t}, {r, b}, {l, b}}}); }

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
  EXPECT_EQ(rects(rect(-96, -96, 1920, 1920)).substr(0, 18), "(-96,-96,1920,1920");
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
  ClipRegion big = rect(-96, -96, 1920, 1920);
  big.combine(rect(0, 0, 816, 1056), ClipRegion::Mode::Intersect);
  EXPECT_EQ(rects(big), "(0,0,816,1056)");
  // Two rings fill by the alternate rule: a frame.
  const ClipRegion frame = ClipRegion::FromPolygon({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{2, 2}, {8, 2}, {8, 8}, {2, 8}}});
  EXPECT_EQ(rects(frame), "(0,0,10,2)(0,2,2,8)(8,2,10,8)(0,8,10,10)");
  ClipRegion none = rect(0, 0, 5, 5);
  none.combine(rect(6, 6, 9, 9), ClipRegion::Mode::Intersect);
  EXPECT_TRUE(none.empty());
}
