// Pictures encoded by the five encoders and decoded again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/gdiplus/BmpCodec.h"
#include "platform/gdiplus/GifCodec.h"
#include "platform/gdiplus/ImageCodecs.h"
#include "platform/gdiplus/ImageDecoder.h"
#include "platform/gdiplus/JpegCodec.h"
#include "platform/gdiplus/PngCodec.h"
#include "platform/gdiplus/TiffCodec.h"

using namespace kvn::gdi;

namespace {

// A smooth colour field: thousands of colours, the kind of picture JPEG is
// made for.
std::unique_ptr<Bitmap> gradient(int w, int h) {
  // Both sides must be at least 2, since w - 1 and h - 1 are divisors. The last column and row
  // reach exactly 255.
  auto b = std::make_unique<Bitmap>(w, h, PixelFormat::RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b->SetPixel(x, y, Color(BYTE(x * 255 / (w - 1)), BYTE(y * 255 / (h - 1)), 128));
  return b;
}

// A chart-like picture: few flat colours.
std::unique_ptr<Bitmap> flat(int w, int h) {
  static const Color kColors[] = {Color(255, 255, 255), Color(200, 30, 30), Color(20, 90, 200), Color(0, 0, 0),
                                  Color(250, 200, 0)};
  auto b = std::make_unique<Bitmap>(w, h, PixelFormat::RGB32);
  // The product term breaks up the regular blocks. At (4, 5) the sum is 1 + 1 + 20 % 7 = 8, and 8
  // % 5 picks entry 3, black.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b->SetPixel(x, y, kColors[(x / 3 + y / 5 + x * y % 7) % 5]);
  return b;
}

// Transparent, half transparent and opaque pixels.
std::unique_ptr<Bitmap> translucent(int w, int h) {
  auto b = std::make_unique<Bitmap>(w, h, PixelFormat::ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // For a width of 30, columns 0 to 9 get alpha 0, 10 to 19 get 128 and 20 to 29 get 255.
      const BYTE a = x < w / 3 ? 0 : x < 2 * w / 3 ? 128 : 255;
      // Green falls by 9 a column and wraps at the end: column 29 gives 255 - 261 = -6, stored as
      // 250.
      b->SetPixel(x, y, Color(a, BYTE(40 * y), BYTE(255 - 9 * x), 60));
    }
  return b;
}

// Largest channel difference over all pixels, and the count of pixels that
// differ at all.
struct Diff {
  int maxChannel = 0;
  int pixels = 0;
};

// A size mismatch is reported as a failure, and the loops then cover only the common area, so
// neither bitmap is read past its edge.
Diff compare(const Bitmap& a, const Bitmap& b) {
  Diff d;
  EXPECT_EQ(a.GetWidth(), b.GetWidth());
  EXPECT_EQ(a.GetHeight(), b.GetHeight());
  for (int y = 0; y < std::min(a.GetHeight(), b.GetHeight()); ++y)
    for (int x = 0; x < std::min(a.GetWidth(), b.GetWidth()); ++x) {
      const Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
      const int m = std::max({std::abs(p.GetA() - q.GetA()), std::abs(p.GetR() - q.GetR()),
                              std::abs(p.GetG() - q.GetG()), std::abs(p.GetB() - q.GetB())});
      d.maxChannel = std::max(d.maxChannel, m);
      // Adds one per differing pixel, however many of its channels differ.
      d.pixels += m != 0;
    }
  return d;
}

// Encodes, checks that the bytes carry the signature of the expected format, and decodes them with
// default limits. The result can be null after a failure, so callers assert on it before using it.
std::unique_ptr<Bitmap> roundTrip(const Bitmap& source, const char* mime, ImageFormat expected, int quality = -1) {
  std::vector<std::uint8_t> bytes;
  EncoderParameters params;
  params.quality = quality;
  EXPECT_TRUE(EncodeImage(source, mime, params, bytes)) << mime;
  EXPECT_EQ(SniffImageFormat(bytes.data(), bytes.size()), expected) << mime;
  // Starts as an error, so None afterwards shows that the decoder set it on success.
  ImageError err = ImageError::Malformed;
  auto back = DecodeImage(bytes.data(), bytes.size(), {}, &err);
  EXPECT_EQ(err, ImageError::None) << mime;
  return back;
}

}  // namespace

TEST(PictureRoundTrip, LosslessFormatsGiveBackEveryPixel) {
  // At 61 pixels a row of three-byte pixels takes 183 bytes, not a multiple of four, so a mistake
  // in row padding would shift colours.
  const auto pattern = gradient(61, 37);
  for (auto [mime, format] : {std::pair{"image/png", ImageFormat::Png}, std::pair{"image/bmp", ImageFormat::Bmp},
                              std::pair{"image/tiff", ImageFormat::Tiff}}) {
    auto back = roundTrip(*pattern, mime, format);
    ASSERT_TRUE(back) << mime;
    // An opaque source must not come back with an alpha channel.
    EXPECT_EQ(back->GetPixelFormat(), PixelFormat::RGB32) << mime;
    EXPECT_EQ(compare(*pattern, *back).pixels, 0) << mime;
  }
}

TEST(PictureRoundTrip, TransparencySurvivesThePngBmpAndTiffEncoders) {
  const auto pattern = translucent(30, 6);
  for (auto [mime, format] : {std::pair{"image/png", ImageFormat::Png}, std::pair{"image/bmp", ImageFormat::Bmp},
                              std::pair{"image/tiff", ImageFormat::Tiff}}) {
    auto back = roundTrip(*pattern, mime, format);
    ASSERT_TRUE(back) << mime;
    EXPECT_EQ(back->GetPixelFormat(), PixelFormat::ARGB32) << mime;
    // The stored (premultiplied) pixels are identical.
    EXPECT_EQ(compare(*pattern, *back).maxChannel, 0) << mime;
    // Compares raw memory over all six rows, full strides included, which also requires both
    // bitmaps to have the same stride. It catches differences that GetPixel could round away.
    EXPECT_EQ(std::memcmp(pattern->Bits(), back->Bits(), std::size_t(pattern->Stride()) * 6), 0) << mime;
  }
}

TEST(PictureRoundTrip, GifKeepsUpTo256ColoursExactly) {
  // Five colours fit into a GIF colour table with room to spare, so no pixel may change.
  const auto pattern = flat(45, 33);
  auto back = roundTrip(*pattern, "image/gif", ImageFormat::Gif);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetPixelFormat(), PixelFormat::RGB32);
  EXPECT_EQ(compare(*pattern, *back).pixels, 0);
}

TEST(PictureRoundTrip, GifQuantisesRicherPicturesCloseToTheOriginal) {
  const auto pattern = gradient(256, 64);  // 16384 colours
  auto back = roundTrip(*pattern, "image/gif", ImageFormat::Gif);
  ASSERT_TRUE(back);
  const Diff d = compare(*pattern, *back);
  // No palette of 256 entries can hold 16384 colours, so some pixels must differ. The upper bound
  // keeps every channel of every pixel within 24 of the source.
  EXPECT_LE(d.maxChannel, 24);
  EXPECT_GT(d.pixels, 0);
}

TEST(PictureRoundTrip, GifTurnsMostlyTransparentPixelsTransparent) {
  // GIF pixels are either transparent or opaque, so alpha has to be cut at some level; 128 must
  // fall on the opaque side.
  const auto pattern = translucent(30, 2);
  auto back = roundTrip(*pattern, "image/gif", ImageFormat::Gif);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->GetPixelFormat(), PixelFormat::ARGB32);
  EXPECT_EQ(back->GetPixel(0, 0).GetA(), 0);     // alpha 0
  EXPECT_EQ(back->GetPixel(15, 1).GetA(), 255);  // alpha 128: kept, opaque
  // The opaque and half-transparent columns hold at most 40 colours, so an opaque pixel needs no
  // quantising and must be exact.
  EXPECT_EQ(back->GetPixel(29, 1), pattern->GetPixel(29, 1));
}

TEST(PictureRoundTrip, JpegAtQuality100StaysWithinTolerance) {
  const auto pattern = gradient(64, 48);
  auto back = roundTrip(*pattern, "image/jpeg", ImageFormat::Jpeg, 100);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetPixelFormat(), PixelFormat::RGB32);
  // Even at quality 100 JPEG rounds in its colour conversion and transform, so a small difference
  // is allowed.
  EXPECT_LE(compare(*pattern, *back).maxChannel, 4);
  // The unused fourth byte of a decoded pixel is 0xFF, as in every opaque
  // bitmap.
  std::uint32_t raw;
  // Copies the first pixel as one 32-bit value; on a little-endian machine its top byte is the
  // fourth in memory.
  std::memcpy(&raw, back->Bits(), 4);
  EXPECT_EQ(raw >> 24, 0xFFu);
}

TEST(PictureRoundTrip, ResolutionIsRecorded) {
  auto pattern = flat(8, 8);
  // The two values differ so that a swap of the axes would show.
  pattern->SetResolution(300, 150);
  for (auto [mime, format] : {std::pair{"image/png", ImageFormat::Png}, std::pair{"image/bmp", ImageFormat::Bmp},
                              std::pair{"image/tiff", ImageFormat::Tiff}, std::pair{"image/jpeg", ImageFormat::Jpeg}}) {
    auto back = roundTrip(*pattern, mime, format);
    ASSERT_TRUE(back) << mime;
    // PNG and BMP store whole pixels per metre: 300 per inch becomes 11811, which reads back as
    // 299.9994. An exact comparison would fail.
    EXPECT_NEAR(back->GetHorizontalResolution(), 300, 0.5) << mime;
    EXPECT_NEAR(back->GetVerticalResolution(), 150, 0.5) << mime;
  }
}
