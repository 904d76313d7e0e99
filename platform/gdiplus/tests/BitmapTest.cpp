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

// A picture taller than a drawing surface holds its pixels without a
// surface; views of its rows draw on those pixels, and only within them.
TEST(Bitmap, PicturesTallerThanASurfaceAreDrawnThroughViewsOfTheirRows) {
  EXPECT_NE(Bitmap(10, Bitmap::kMaxSide + 1, PixelFormat::RGB32).GetLastStatus(), Status::Ok)
      << "a bitmap to draw on keeps the surface's limit";
  const std::unique_ptr<Bitmap> small = Bitmap::PixelsOnly(10, 20, PixelFormat::RGB32);
  ASSERT_EQ(small->GetLastStatus(), Status::Ok);
  EXPECT_NE(small->Surface(), nullptr) << "a bitmap that fits a surface gets one";
  EXPECT_NE(Bitmap::PixelsOnly(10, Bitmap::kMaxPixelSide + 1, PixelFormat::RGB32)->GetLastStatus(), Status::Ok);

  const int h = Bitmap::kMaxSide + 100;
  const std::unique_ptr<Bitmap> tall = Bitmap::PixelsOnly(7, h, PixelFormat::RGB32);
  ASSERT_EQ(tall->GetLastStatus(), Status::Ok);
  EXPECT_EQ(tall->Surface(), nullptr);
  EXPECT_EQ(tall->Stride(), 28);
  tall->Clear(Color(255, 255, 255));
  tall->SetPixel(3, h - 1, Color(255, 1, 2, 3));
  EXPECT_EQ(tall->GetPixel(3, h - 1), Color(255, 1, 2, 3));

  // A view of rows near the bottom: its row 0 is the picture's row h - 50.
  std::unique_ptr<Bitmap> view = tall->RowsView(h - 50, 40);
  ASSERT_TRUE(view);
  ASSERT_NE(view->Surface(), nullptr);
  EXPECT_EQ(view->GetHeight(), 40);
  EXPECT_EQ(view->GetPixel(3, 0), Color(255, 255, 255, 255));
  view->Clear(Color(255, 200, 0, 0));
  EXPECT_EQ(tall->GetPixel(0, h - 50), Color(255, 200, 0, 0));
  EXPECT_EQ(tall->GetPixel(6, h - 11), Color(255, 200, 0, 0));
  EXPECT_EQ(tall->GetPixel(0, h - 51), Color(255, 255, 255, 255)) << "above the view";
  EXPECT_EQ(tall->GetPixel(0, h - 10), Color(255, 255, 255, 255)) << "below the view";
  EXPECT_EQ(tall->GetPixel(3, h - 1), Color(255, 1, 2, 3));

  // Rows outside the picture, or more than a surface holds, make no view.
  EXPECT_FALSE(tall->RowsView(h - 10, 11));
  EXPECT_FALSE(tall->RowsView(-1, 5));
  EXPECT_FALSE(tall->RowsView(0, Bitmap::kMaxSide + 1));
  const std::unique_ptr<Bitmap> copy = tall->Clone();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetPixel(6, h - 11), Color(255, 200, 0, 0));
  EXPECT_EQ(copy->GetPixel(3, h - 1), Color(255, 1, 2, 3));
}
