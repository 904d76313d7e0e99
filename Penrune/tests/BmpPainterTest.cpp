#include "Penrune/BmpPainter.h"
#include "Penrune/BandPlayback.h"
#include "Penrune/ConvertPix.h"

#include <gtest/gtest.h>

#include "BandPainting.h"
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

// A picture of more pixels than the painter paints whole is refused before
// any memory is taken for it, even when each side alone would fit, and so
// is one wider than a drawing surface may be.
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
      {40000, 10, BmpPainter::kTooBig},     // few pixels, but wider than a surface
  };
  for (const Case& c : cases) {
    std::unique_ptr<Bitmap> bmp = std::make_unique<Bitmap>(1, 1, kvn::gdi::PixelFormat::RGB32);
    EXPECT_EQ(painter.draw(bmp, CTRect<double>(0, 0, c.widthPx / inch, c.heightPx / ConvertPix::ScreenDpiY())),
              c.result)
        << c.widthPx << " x " << c.heightPx;
    EXPECT_FALSE(bmp);
  }
  // In bands: more pixels than a band painting takes, or more rows than
  // the drawing library's coordinates reach, is refused before anything
  // is painted.
  const struct {
    double widthPx, heightPx;
  } banded[] = {{1000, 1'000'001}, {100, 8'000'001}, {40000, 10}};
  for (const auto& c : banded) {
    int bands = 0;
    EXPECT_EQ(painter.drawBands(CTRect<double>(0, 0, c.widthPx / inch, c.heightPx / ConvertPix::ScreenDpiY()), 64,
                                [&](const Bitmap&, int, int) { return ++bands > 0; }),
              BmpPainter::kTooBig)
        << c.widthPx << " x " << c.heightPx;
    EXPECT_EQ(bands, 0);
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

// A queue of many child queues, painted in bands: each band plays only the
// children that reach it, from a table made once, and the commands after a
// child that was passed over see it as the previous command, as in plain
// playback (here a colour after a child starts a new colour list, so a
// gradient after it has one colour, not two).
TEST(BmpPainter, BandsPassOverFarChildrenAndPaintTheSame) {
  std::string text = "MoveTo x 0 y 0 \nLineTo x 2 y 0 \nLineTo x 2 y 25 \nLineTo x 0 y 25 \nClearPath \n";
  for (int i = 0; i < 100; ++i) {
    const std::string y = std::to_string(0.2 * i), y2 = std::to_string(0.2 * i + 0.15);
    const std::string far = std::to_string(20 + 0.04 * i), far2 = std::to_string(20.5 + 0.04 * i);
    text += "SetRGB r 0.9 g 0.1 b " + std::to_string(i / 100.0) + " \n";
    text += "VectorQueue rop 0 opacity 1 \n\tMoveTo x 0.1 y " + far + " \n\tLineTo x 1.9 y " + far +
            " \n\tLineTo x 1.9 y " + far2 + " \n\tClosePath \n\tSetRGB r 0 g 0.5 b 0 \n\tStroke \n\tClearPath \n";
    text += "SetRGB r 0.1 g 0.2 b 0.8 \nMoveTo x 0.2 y " + y + " \nLineTo x 1.8 y " + y + " \nLineTo x 1.8 y " + y2 +
            " \nLineTo x 0.2 y " + y2 + " \nClosePath \nLinearGradientFill x1 0 y1 0 x2 1.6 y2 0 \nClearPath \n";
  }
  auto q = penrune_test::queueFromText(text);
  {
    // Through the index of the children's bounds, made once.
    BandPlayback outer;
    penrune_test::ExpectBandsPaintAsWhole(*q);
    EXPECT_TRUE(q->hasChildIndex());
    EXPECT_EQ(outer.Tables(), 0);
    EXPECT_EQ(outer.AreaDependentFills(), 0);
  }
  {
    // Without it, from a table of the children's extents kept from band to
    // band.
    VectorQueue::setChildIndexUse(false);
    BandPlayback outer;
    penrune_test::ExpectBandsPaintAsWhole(*q);
    EXPECT_EQ(outer.Tables(), 1);
    VectorQueue::setChildIndexUse(true);
  }
  // The gradient boxes have their one colour (blue), not red to blue.
  std::unique_ptr<Bitmap> bmp;
  ASSERT_EQ(BmpPainter(*q).draw(bmp, CTRect<double>()), 1);
  const Color left = bmp->GetPixel(22, 7), right = bmp->GetPixel(170, 7);
  EXPECT_EQ(left, right);
  EXPECT_LT(left.GetR(), 60);
}
