/*
 * Checks a region as a set of points: which points each way of combining keeps, when bounds exist,
 * and that copies do not affect each other. The last test renders regions to cairo masks and
 * compares masks of small areas, pixel by pixel, with the same places in the full mask. The tests
 * share only the helper that builds a square path.
 */
#include "platform/gdiplus/Region.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>

using namespace kvn::gdi;

namespace {

GraphicsPath square(float x, float y, float side) {
  GraphicsPath p;
  p.AddRectangle(RectF(x, y, side, side));
  return p;
}

}  // namespace

TEST(Region, StartsInfinite) {
  Region r;
  EXPECT_TRUE(r.IsInfinite());
  EXPECT_TRUE(r.IsVisible(PointF(-1e6f, 1e6f)));
  // An infinite region has no bounds to report, so the call must answer false, here without a
  // place to write them.
  EXPECT_FALSE(r.GetBounds(nullptr));
}

TEST(Region, CombineModesDecideWhatIsInside) {
  // Start from the square (0,0)-(10,10), combine with (5,5)-(15,15); probe a
  // point only in the first, one in both, one only in the second, one in none.
  const PointF onlyA(2, 2), both(7, 7), onlyB(12, 12), none(20, 20);
  // The flags are the answers expected for onlyA, both, onlyB and none, in that order.
  struct Case {
    CombineMode mode;
    bool a, ab, b, n;
  } cases[] = {
      {CombineMode::Intersect, false, true, false, false},
      {CombineMode::Union, true, true, true, false},
      {CombineMode::Xor, true, false, true, false},
      {CombineMode::Exclude, true, false, false, false},
      {CombineMode::Replace, false, true, true, false},
      {CombineMode::Complement, false, false, true, false},
  };
  for (const auto& c : cases) {
    Region r(square(0, 0, 10));
    r.Combine(square(5, 5, 10), c.mode);
    SCOPED_TRACE(int(c.mode));
    EXPECT_EQ(r.IsVisible(onlyA), c.a);
    EXPECT_EQ(r.IsVisible(both), c.ab);
    EXPECT_EQ(r.IsVisible(onlyB), c.b);
    EXPECT_EQ(r.IsVisible(none), c.n);
  }
}

TEST(Region, ExcludeFromInfiniteKeepsEverythingButThePath) {
  Region r;
  r.Combine(square(0, 0, 10), CombineMode::Exclude);
  EXPECT_FALSE(r.IsSimple());
  EXPECT_FALSE(r.IsVisible(PointF(5, 5)));
  EXPECT_TRUE(r.IsVisible(PointF(-50, 5)));
}

TEST(Region, IntersectionsStaySimpleAndBounded) {
  Region r;
  r.Intersect(square(0, 0, 10));
  // This spans x from 5 to 25; cut with 0 to 10 it leaves 5 to 10, the bounds checked below.
  r.Intersect(RectF(5, 0, 20, 20));
  EXPECT_TRUE(r.IsSimple());
  RectF b;
  ASSERT_TRUE(r.GetBounds(&b));
  EXPECT_FLOAT_EQ(b.X, 5);
  EXPECT_FLOAT_EQ(b.GetRight(), 10);
  // A rectangle of no width covers nothing, so the intersection must be empty and not left as it
  // was.
  r.Intersect(RectF(0, 0, 0, 5));
  EXPECT_TRUE(r.IsEmpty());
}

TEST(Region, CopiesAreIndependentValues) {
  Region a(square(0, 0, 10));
  Region b = a;
  b.Combine(square(20, 20, 5), CombineMode::Union);
  EXPECT_FALSE(a.IsVisible(PointF(22, 22)));
  EXPECT_TRUE(b.IsVisible(PointF(22, 22)));
  b.Translate(100, 0);
  // The old point (5,5) has moved to (105,5), so it must be found there and no longer at its old
  // place.
  EXPECT_TRUE(b.IsVisible(PointF(105, 5)));
  EXPECT_FALSE(b.IsVisible(PointF(5, 5)));
}

TEST(Region, MaskOfPartOfThePictureMatchesTheWholeMask) {
  // A circle cut out of the plane: anti-aliased edges, unbounded region.
  GraphicsPath circle;
  circle.AddEllipse(RectF(10.3f, 12.7f, 40, 31));
  Region r;
  r.Combine(circle, CombineMode::Exclude);
  // The half pixel moves the circle's left edge from 10.3 to 13.8, so a partial mask must keep the
  // same subpixel position to match.
  const Matrix shift = Matrix::Translation(3.5, -2);
  const int kWidth = 64, kHeight = 48;
  // Holds the rows without the surface's row padding: pixel (x, y) is at y * kWidth + x.
  std::vector<unsigned char> whole(std::size_t(kWidth) * kHeight);
  {
    cairo_surface_t* m = r.Mask(kWidth, kHeight, shift);
    ASSERT_NE(m, nullptr);
    cairo_surface_flush(m);
    for (int y = 0; y < kHeight; ++y)
      std::memcpy(&whole[std::size_t(y) * kWidth], cairo_image_surface_get_data(m) + y * cairo_image_surface_get_stride(m),
                  kWidth);
  }
  struct Area {
    int x, y, w, h;
  };
  // Over the edge, inside the hole, outside it, one pixel, the whole.
  for (const Area a : {Area{5, 9, 30, 20}, Area{25, 25, 6, 4}, Area{0, 0, 7, 5}, Area{40, 30, 1, 1},
                       Area{0, 0, kWidth, kHeight}}) {
    SCOPED_TRACE(testing::Message() << a.x << "," << a.y << " " << a.w << "x" << a.h);
    cairo_surface_t* m = r.Mask(a.x, a.y, a.w, a.h, shift);
    ASSERT_NE(m, nullptr);
    cairo_surface_flush(m);
    const unsigned char* data = cairo_image_surface_get_data(m);
    const int stride = cairo_image_surface_get_stride(m);
    int differing = 0;
    // Pixel (0,0) of the part is pixel (a.x, a.y) of the whole: for the first area that is index 9
    // * 64 + 5 = 581.
    for (int y = 0; y < a.h; ++y)
      for (int x = 0; x < a.w; ++x) differing += data[y * stride + x] != whole[std::size_t(a.y + y) * kWidth + a.x + x];
    EXPECT_EQ(differing, 0);
  }
}
