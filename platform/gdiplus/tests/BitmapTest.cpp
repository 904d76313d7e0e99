#include "platform/gdiplus/Bitmap.h"

#include <gtest/gtest.h>

using namespace kvn::gdi;

namespace {

// Small pictures come from cairo; those of 4 MB and more from a mapping of
// their own (1100 × 1000 × 4 bytes is past that).
struct BitmapCase {
  int width, height;
  PixelFormat format;
};

const BitmapCase kBitmapCases[] = {
    {3, 2, PixelFormat::RGB32},
    {3, 2, PixelFormat::ARGB32},
    {1100, 1000, PixelFormat::RGB32},
    {1100, 1000, PixelFormat::ARGB32},
};

// Corners, the middle and the last pixel of each row's end.
std::vector<std::pair<int, int>> probes(const Bitmap& b) {
  const int w = b.GetWidth(), h = b.GetHeight();
  return {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, h / 2}, {w - 1, h / 2}};
}

}  // namespace

TEST(Bitmap, NewPicturesAreZeroAndClearReachesEveryPixel) {
  for (const BitmapCase& c : kBitmapCases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.format == PixelFormat::ARGB32 ? " ARGB" : " RGB"));
    Bitmap b(c.width, c.height, c.format);
    ASSERT_EQ(b.GetLastStatus(), Status::Ok);
    const Color zero = c.format == PixelFormat::ARGB32 ? Color() : Color(255, 0, 0, 0);
    for (auto [x, y] : probes(b)) EXPECT_EQ(b.GetPixel(x, y), zero) << x << "," << y;

    const Color fill = c.format == PixelFormat::ARGB32 ? Color(128, 200, 100, 0) : Color(255, 10, 20, 30);
    b.Clear(fill);
    for (auto [x, y] : probes(b)) {
      const Color got = b.GetPixel(x, y);
      EXPECT_EQ(got.GetA(), fill.GetA());
      // Premultiplied storage rounds translucent channels by at most one.
      EXPECT_NEAR(got.GetR(), fill.GetR(), 1);
      EXPECT_NEAR(got.GetG(), fill.GetG(), 1);
      EXPECT_NEAR(got.GetB(), fill.GetB(), 1);
    }
    // Clear stores what SetPixel stores.
    Bitmap one(1, 1, c.format);
    one.SetPixel(0, 0, fill);
    EXPECT_EQ(b.GetPixel(c.width - 1, c.height - 1), one.GetPixel(0, 0));

    // Drawing after a clear sees the cleared pixels, and a copy holds them.
    b.SetPixel(1, 1, Color(255, 1, 2, 3));
    auto copy = b.Clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetPixel(1, 1), Color(255, 1, 2, 3));
    EXPECT_EQ(copy->GetPixel(c.width - 1, c.height - 1), b.GetPixel(c.width - 1, c.height - 1));
  }
}
