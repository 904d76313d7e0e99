// Decoding pictures written by the format libraries in their many layouts,
// and refusing damaged, oversized and unsupported data cleanly.
#include <gtest/gtest.h>

#include "PictureSamples.h"
#include "platform/gdiplus/ImageCodecs.h"
#include "platform/gdiplus/ImageDecoder.h"

using namespace kvn::gdi;
namespace ps = picture_samples;

namespace {

// Gives each column its own red and each row its own green until the bytes wrap: (18, 19) gives
// 360 and 570, stored as 104 and 58. Columns 0 to 2 have alpha 0, which matters just where the
// sample format writes alpha.
ps::Rgba colorful(int x, int y) {
  return {static_cast<unsigned char>(x * 20), static_cast<unsigned char>(y * 30), 90,
          static_cast<unsigned char>(x < 3 ? 0 : 255)};
}

// Hands the whole buffer to DecodeImage. With no limits given, a value-initialised ImageLimits
// applies, and a null err is passed on as it is.
std::unique_ptr<Bitmap> decode(const ps::Bytes& b, ImageError* err = nullptr, const ImageLimits& limits = {}) {
  return DecodeImage(b.data(), b.size(), limits, err);
}

// The tolerance covers red, green and blue. Alpha must match exactly, so the default of 255 also
// checks that a pixel is opaque.
bool isColor(Color c, int r, int g, int b, int a = 255, int tol = 0) {
  return std::abs(c.GetR() - r) <= tol && std::abs(c.GetG() - g) <= tol && std::abs(c.GetB() - b) <= tol &&
         c.GetA() == a;
}

}  // namespace

TEST(PictureDecoding, PngInEveryLayout) {
  struct Case {
    const char* name;
    int colorType, depth;
    bool interlaced, alpha;
  };
  const Case cases[] = {
      {"rgb", PNG_COLOR_TYPE_RGB, 8, false, false},
      {"rgb interlaced", PNG_COLOR_TYPE_RGB, 8, true, false},
      {"rgba 16-bit", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, true},
      {"rgba interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, true},
  };
  for (const Case& c : cases) {
    // The 16-bit case expects the same 8-bit colours as the others, since the sample writer puts
    // each value into both bytes: 140 becomes 0x8C8C.
    auto bmp = decode(ps::png(11, 9, c.colorType, c.depth, c.interlaced, colorful));
    ASSERT_TRUE(bmp) << c.name;
    EXPECT_EQ(bmp->GetWidth(), 11);
    EXPECT_EQ(bmp->GetPixelFormat(), c.alpha ? PixelFormat::ARGB32 : PixelFormat::RGB32) << c.name;
    EXPECT_TRUE(isColor(bmp->GetPixel(7, 5), 140, 150, 90)) << c.name;
    // The source has alpha 0 in column 1. The RGB layouts store three channels and drop it, so
    // there the pixel must read back as 255.
    EXPECT_EQ(bmp->GetPixel(1, 5).GetA(), c.alpha ? 0 : 255) << c.name;
  }
  // Grey, and a palette whose entry 0 is transparent.
  auto grey = decode(ps::png(4, 4, PNG_COLOR_TYPE_GRAY, 8, false, [](int x, int) {
    // Red alone reaches a grey PNG, so column 2 gives 120, which must come back in all three
    // channels.
    return ps::Rgba{static_cast<unsigned char>(x * 60), 0, 0, 255};
  }));
  ASSERT_TRUE(grey);
  EXPECT_TRUE(isColor(grey->GetPixel(2, 1), 120, 120, 120));
  auto palette = decode(ps::png(4, 4, PNG_COLOR_TYPE_PALETTE, 8, false, [](int x, int) {
    // The red value is a palette index here. Width 4 keeps it within 0..3, the four entries that
    // the sample palette has.
    return ps::Rgba{static_cast<unsigned char>(x), 0, 0, 255};
  }));
  ASSERT_TRUE(palette);
  // One transparent palette entry is enough to require an alpha format, though the other three
  // entries are opaque.
  EXPECT_EQ(palette->GetPixelFormat(), PixelFormat::ARGB32);
  EXPECT_EQ(palette->GetPixel(0, 0).GetA(), 0);
  EXPECT_TRUE(isColor(palette->GetPixel(3, 2), 0, 0, 255));
}

TEST(PictureDecoding, JpegGreyAndProgressive) {
  for (bool gray : {false, true})
    for (bool progressive : {false, true}) {
      // One flat colour leaves JPEG little to lose, so a tolerance of 3 is enough. In the grey
      // case only the red value, 200, is written.
      auto bmp = decode(ps::jpeg(24, 16, gray, progressive, [](int, int) { return ps::Rgba{200, 100, 50, 255}; }));
      ASSERT_TRUE(bmp) << gray << progressive;
      EXPECT_EQ(bmp->GetHeight(), 16);
      if (gray)
        EXPECT_TRUE(isColor(bmp->GetPixel(5, 5), 200, 200, 200, 255, 3));
      else
        EXPECT_TRUE(isColor(bmp->GetPixel(5, 5), 200, 100, 50, 255, 3));
    }
}

TEST(PictureDecoding, GifFramesSitOnTheirScreen) {
  // The coordinates are those of the frame, not of the screen. Diagonal stripes make a row stored
  // in the wrong place show up as a wrong colour: (0, 7) has index 7 % 4 = 3, blue.
  auto index = [](int x, int y) { return ps::Rgba{static_cast<unsigned char>((x + y) % 4), 0, 0, 0}; };
  // An interlaced frame covering the screen, without transparency: opaque.
  auto full = decode(ps::gif(10, 12, 0, 0, 10, 12, true, false, index));
  ASSERT_TRUE(full);
  EXPECT_EQ(full->GetPixelFormat(), PixelFormat::RGB32);
  EXPECT_TRUE(isColor(full->GetPixel(0, 0), 255, 255, 255));
  EXPECT_TRUE(isColor(full->GetPixel(1, 0), 255, 0, 0));
  EXPECT_TRUE(isColor(full->GetPixel(0, 7), 0, 0, 255));  // row 7: fourth pass
  // A smaller frame with a transparent index: the rest of the screen and
  // that index are transparent.
  auto part = decode(ps::gif(10, 10, 2, 3, 4, 4, false, true, index));
  ASSERT_TRUE(part);
  // The frame has no pixels for most of the screen, so the result needs alpha even before the
  // transparent index is considered.
  EXPECT_EQ(part->GetPixelFormat(), PixelFormat::ARGB32);
  EXPECT_EQ(part->GetPixel(0, 0).GetA(), 0);
  EXPECT_TRUE(isColor(part->GetPixel(3, 3), 255, 0, 0));  // frame (1, 0): index 1
  EXPECT_EQ(part->GetPixel(2 + 3, 3).GetA(), 0);          // frame (3, 0): index 3
}

TEST(PictureDecoding, TiffStripsTilesGreyAndAlpha) {
  auto grey = decode(ps::tiff(20, 20, 1, false, colorful));
  ASSERT_TRUE(grey);
  EXPECT_TRUE(isColor(grey->GetPixel(4, 0), 80, 80, 80));
  auto tiled = decode(ps::tiff(20, 20, 3, true, colorful));  // tiles overhang the picture
  ASSERT_TRUE(tiled);
  EXPECT_EQ(tiled->GetPixelFormat(), PixelFormat::RGB32);
  EXPECT_TRUE(isColor(tiled->GetPixel(7, 5), 140, 150, 90));
  // With tiles of 16 this pixel lies in the last tile, at (2, 3) within it, where both sides
  // overhang the 20 × 20 picture. The expected 104 and 58 are 18 * 20 and 19 * 30 reduced to a
  // byte.
  EXPECT_TRUE(isColor(tiled->GetPixel(18, 19), 104, 58, 90));
  auto alpha = decode(ps::tiff(8, 4, 4, false, [](int x, int) {
    // Columns 0 to 3 are transparent, 4 and 5 half transparent, 6 and 7 opaque.
    return ps::Rgba{200, 100, 50, static_cast<unsigned char>(x < 4 ? 0 : x < 6 ? 128 : 255)};
  }));
  ASSERT_TRUE(alpha);
  EXPECT_EQ(alpha->GetPixelFormat(), PixelFormat::ARGB32);
  EXPECT_EQ(alpha->GetPixel(0, 0).GetA(), 0);
  // Bitmaps hold premultiplied colour, so half-transparent values may be rounded on the way in and
  // out: 200 at alpha 128 is kept as about 100 and reads back as 199. Hence the tolerance of 2 on
  // colour; alpha stays exact.
  EXPECT_TRUE(isColor(alpha->GetPixel(4, 1), 200, 100, 50, 128, 2));
  EXPECT_TRUE(isColor(alpha->GetPixel(7, 1), 200, 100, 50, 255));
}

TEST(PictureDecoding, DamagedDataIsRefused) {
  // JPEG is not in this list because a shortened one may still decode; it has its own checks
  // below.
  const ps::Bytes good[] = {
      ps::png(16, 16, PNG_COLOR_TYPE_RGB, 8, false, colorful),
      ps::gif(16, 16, 0, 0, 16, 16, false, false,
              [](int, int) {
                return ps::Rgba{1, 0, 0, 0};
              }),
      ps::tiff(16, 16, 3, false, colorful),
  };
  for (const ps::Bytes& b : good) {
    // Even the shortest cut, 20 bytes, keeps the signature, so the expected error is Malformed and
    // not UnknownFormat.
    for (std::size_t cut : {b.size() / 3, b.size() / 2, std::size_t(20)}) {
      ps::Bytes shorter(b.begin(), b.begin() + std::ptrdiff_t(cut));
      // Starts as None, so the check below passes only if the decoder reports the error itself.
      ImageError err = ImageError::None;
      EXPECT_FALSE(decode(shorter, &err)) << cut;
      EXPECT_EQ(err, ImageError::Malformed) << cut;
    }
  }
  // A JPEG cut short still shows what arrived (the rest grey), as viewers do.
  ps::Bytes jpeg = ps::jpeg(32, 32, false, false, colorful);
  jpeg.resize(jpeg.size() * 2 / 3);
  EXPECT_TRUE(decode(jpeg));
  jpeg.resize(30);  // inside the headers
  EXPECT_FALSE(decode(jpeg));
}

TEST(PictureDecoding, HugePicturesAreRefusedBeforeDecoding) {
  // The first number limits the encoded bytes, the second the pixels. At 200 × 100 the samples
  // have 20000 pixels against 10000 allowed, while their encoded size stays far below 1 << 20
  // bytes.
  const ImageLimits small{1 << 20, 100 * 100};
  const auto check = [&](const ps::Bytes& b, const char* what) {
    ImageError err = ImageError::None;
    EXPECT_FALSE(decode(b, &err, small)) << what;
    EXPECT_EQ(err, ImageError::TooLarge) << what;
  };
  auto fill = [](int, int) { return ps::Rgba{1, 2, 3, 255}; };
  check(ps::png(200, 100, PNG_COLOR_TYPE_RGB, 8, false, fill), "png");
  check(ps::jpeg(200, 100, false, false, fill), "jpeg");
  check(ps::gif(200, 100, 0, 0, 200, 100, false, false, [](int, int) { return ps::Rgba{0, 0, 0, 0}; }), "gif");
  check(ps::tiff(200, 100, 3, false, fill), "tiff");
  // A GIF screen that claims 65535 × 65535 for a one-pixel frame.
  check(ps::gif(65535, 65535, 0, 0, 1, 1, false, false, [](int, int) { return ps::Rgba{0, 0, 0, 0}; }), "screen");
  // More encoded bytes than allowed.
  const ps::Bytes png = ps::png(10, 10, PNG_COLOR_TYPE_RGB, 8, false, fill);
  ImageError err = ImageError::None;
  // The picture has 100 pixels of the 1000 allowed, so here the refusal must come from the limit
  // of 64 encoded bytes.
  EXPECT_FALSE(DecodeImage(png.data(), png.size(), ImageLimits{64, 1000}, &err));
  EXPECT_EQ(err, ImageError::TooLarge);
}

TEST(PictureDecoding, FormatsAreRecognisedBySignature) {
  struct Case {
    ps::Bytes bytes;
    ImageFormat format;
    ImageError error;
  };
  // An EMF is told by record type 1 at the start and by the mark at offset 40; the other bytes
  // stay zero. A recognised metafile is still refused, with an error of its own.
  ps::Bytes emf(88, 0);
  emf[0] = 1, std::memcpy(emf.data() + 40, " EMF", 4);
  const Case cases[] = {
      {{0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0}, ImageFormat::Wmf, ImageError::Metafile},
      {{1, 0, 9, 0, 0, 3, 0, 0, 0, 0}, ImageFormat::Wmf, ImageError::Metafile},
      {emf, ImageFormat::Emf, ImageError::Metafile},
      {{'%', 'P', 'D', 'F'}, ImageFormat::Unknown, ImageError::UnknownFormat},
      {{}, ImageFormat::Unknown, ImageError::UnknownFormat},
      {{'B', 'M'}, ImageFormat::Bmp, ImageError::Malformed},
  };
  // Recognition and decoding are checked apart: "BM" alone is enough to be named Bmp, yet decoding
  // it is Malformed. The empty case passes size 0, for which data() may be null.
  for (const Case& c : cases) {
    EXPECT_EQ(SniffImageFormat(c.bytes.data(), c.bytes.size()), c.format);
    ImageError err = ImageError::None;
    EXPECT_FALSE(DecodeImage(c.bytes.data(), c.bytes.size(), {}, &err));
    EXPECT_EQ(err, c.error);
    EXPECT_STRNE(ImageErrorText(err), "");
  }
}
