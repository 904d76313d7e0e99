#include "Penrune/BmpPainter.h"
#include "Penrune/ConvertPix.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

using namespace Penrune;
using kvn::gdi::Bitmap;
using kvn::gdi::Color;

namespace {

const Color kWhite(255, 255, 255, 255), kRed(255, 255, 0, 0);

std::shared_ptr<VectorQueue> drawing() {
  // A 2 × 1 inch frame with a red square at (0.5, 0.25)–(1, 0.75).
  return penrune_test::queueFromText(
      "MoveTo x 0 y 0 \nLineTo x 2 y 0 \nLineTo x 2 y 1 \nLineTo x 0 y 1 \nClearPath \n"
      "MoveTo x 0.5 y 0.25 \nLineTo x 1 y 0.25 \nLineTo x 1 y 0.75 \nLineTo x 0.5 y 0.75 \n"
      "SetRGB r 1 g 0 b 0 \nFill \n");
}

}  // namespace

TEST(BmpPainter, DrawsTheWholeDrawingOrAPart) {
  auto q = drawing();
  BmpPainter painter(*q);
  std::unique_ptr<Bitmap> bmp;
  ASSERT_EQ(painter.draw(bmp, CTRect<double>()), 1);
  ASSERT_TRUE(bmp);
  EXPECT_EQ(bmp->GetWidth(), 192);
  EXPECT_EQ(bmp->GetHeight(), 96);
  EXPECT_EQ(bmp->GetPixel(5, 5), kWhite);
  EXPECT_EQ(bmp->GetPixel(60, 48), kRed);

  ASSERT_EQ(painter.draw(bmp, CTRect<double>(0.5, 0.25, 1.5, 0.75)), 1);
  EXPECT_EQ(bmp->GetWidth(), 96);
  EXPECT_EQ(bmp->GetHeight(), 48);
  EXPECT_EQ(bmp->GetPixel(0, 0), kRed);  // the part's corner at the bitmap's corner
  EXPECT_EQ(bmp->GetPixel(60, 20), kWhite);

  VectorQueue empty;
  BmpPainter nothing(empty);
  EXPECT_EQ(nothing.draw(bmp, CTRect<double>()), -1);
  EXPECT_EQ(bmp, nullptr);
}

// A picture of more pixels than the painter allows is refused before any
// memory is taken for it, even when each side alone would fit.
TEST(BmpPainter, APictureTooBigToPublishIsRefused) {
  auto q = drawing();
  BmpPainter painter(*q);
  const double inch = ConvertPix::ScreenDpiX();
  struct Case {
    double widthPx, heightPx;
    int result;
  } cases[] = {
      {20000, 20000, BmpPainter::kTooBig},  // 400 million pixels, each side under the largest
      {10001, 10000, BmpPainter::kTooBig},  // just over the limit
      {40000, 10, -1},                      // few pixels, but a side past the largest
  };
  for (const Case& c : cases) {
    std::unique_ptr<Bitmap> bmp = std::make_unique<Bitmap>(1, 1, kvn::gdi::PixelFormat::RGB32);
    EXPECT_EQ(painter.draw(bmp, CTRect<double>(0, 0, c.widthPx / inch, c.heightPx / ConvertPix::ScreenDpiY())),
              c.result)
        << c.widthPx << " x " << c.heightPx;
    EXPECT_FALSE(bmp);
  }
  // The whole drawing scaled far up: the thumbnail that needs it fails too.
  q->scale(400, 400);
  Bitmap thumb(64, 32, kvn::gdi::PixelFormat::RGB32);
  EXPECT_FALSE(painter.drawThumbnail(thumb, CSize(64, 32), 1e9, 1e9, 0));
}

TEST(BmpPainter, ThumbnailsScaleOrCentre) {
  auto q = drawing();
  BmpPainter painter(*q);
  // 192 × 96 pixels into 48 × 48: a quarter size, 48 × 24, centred vertically.
  Bitmap fit(48, 48, kvn::gdi::PixelFormat::RGB32);
  ASSERT_TRUE(painter.drawThumbnail(fit, CSize(48, 48), 10, 10, 0));
  EXPECT_EQ(fit.GetPixel(24, 5), kWhite);
  EXPECT_TRUE(penrune_test::near(fit.GetPixel(18, 24), 255, 0, 0, 10));
  EXPECT_EQ(fit.GetPixel(18, 40), kWhite);

  Bitmap natural(400, 200, kvn::gdi::PixelFormat::RGB32);
  ASSERT_TRUE(painter.drawThumbnail(natural, CSize(400, 200), 10, 10, 1));
  // 192 × 96 centred: offsets 104 and 52.
  EXPECT_EQ(natural.GetPixel(104 + 60, 52 + 48), kRed);
  EXPECT_EQ(natural.GetPixel(104 + 40, 52 + 48), kWhite);
}

TEST(VectorQueue, ThumbnailsAreKeptUntilTheQueueChanges) {
  auto q = drawing();
  auto a = q->thumbnail(64, 48, 10, 10);
  ASSERT_TRUE(a);
  EXPECT_EQ(q->thumbnail(64, 48, 10, 10), a);
  auto b = q->thumbnail(64, 64, 10, 10);
  ASSERT_TRUE(b);
  EXPECT_NE(b, a);
  EXPECT_EQ(q->thumbnail(64, 64, 10, 10), b);
  q->translate(1, 0);  // a change forgets it
  EXPECT_NE(q->thumbnail(64, 64, 10, 10), b);
  q->clearThumbnail();
  EXPECT_EQ(q->thumbnail(0, 10, 10, 10), nullptr);
}
