// Pictures saved by extension and decoded again, pixel by pixel.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Penrune/CGdiPlus.h"
#include "platform/gdiplus/FileRangeStream.h"
#include "platform/gdiplus/ImageCodecs.h"
#include "testsupport/ScratchFolder.h"

using namespace Penrune;
using kvn::gdi::Bitmap;
using kvn::gdi::Color;
namespace fs = std::filesystem;

namespace {

// The folder is created on the first call and shared by all later ones, so a file saved in a loop
// can still be read after it.
fs::path scratch(const std::string& name) {
  static const kvn::test::ScratchFolder folder("save-image");
  return folder.file(name);
}

// A chart-like picture of 200 colours or fewer, with a smooth band.
std::unique_ptr<Bitmap> picture() {
  auto b = std::make_unique<Bitmap>(64, 40, kvn::gdi::PixelFormat::RGB32);
  // The upper half has 64 colours, with x * 4 reaching 252 and so fitting a byte, and the lower
  // half has three, with blue at 200, 220 or 240. These 67 fit the 256-colour palette of a GIF,
  // which can therefore be compared without tolerance.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x)
      b->SetPixel(x, y,
                  y < 20 ? Color(BYTE(x * 4), 120, BYTE(255 - x * 4)) : Color(250, 250, BYTE(200 + (x % 3) * 20)));
  return b;
}

// Loops over the size of a, so the sizes must be compared before the call. Alpha is left out of
// the difference.
int largestDifference(const Bitmap& a, const Bitmap& b) {
  int d = 0;
  for (int y = 0; y < a.GetHeight(); ++y)
    for (int x = 0; x < a.GetWidth(); ++x) {
      const Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
      d = std::max({d, std::abs(p.GetR() - q.GetR()), std::abs(p.GetG() - q.GetG()), std::abs(p.GetB() - q.GetB())});
    }
  return d;
}

std::vector<std::uint8_t> bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(SaveImage, EveryFormatDecodesBackToThePicture) {
  const auto source = picture();
  struct Case {
    const char* extension;
    int tolerance;  // largest channel difference allowed
  };
  for (const Case& c : {Case{"png", 0}, Case{"BMP", 0}, Case{"tif", 0}, Case{"gif", 0}, Case{"JPG", 6}}) {
    const fs::path p = scratch(std::string("picture.") + c.extension);
    // Without this, a picture left from before could be decoded in place of the new one.
    fs::remove(p);
    ASSERT_TRUE(CGdiPlus::SaveImage(*source, p.string())) << c.extension;
    auto back = kvn::gdi::DecodeImageFile(p.string(), 0, 0);
    ASSERT_TRUE(back) << c.extension;
    ASSERT_EQ(back->GetWidth(), 64);
    ASSERT_EQ(back->GetHeight(), 40);
    EXPECT_LE(largestDifference(*source, *back), c.tolerance) << c.extension;
  }
  // Saved pictures get the permissions of any new file, not a private
  // temporary file's.
  const mode_t mask = umask(022);
  // umask tells the old mask only by setting a new one, so the old one is put back here. With a
  // mask of 022 the file should have 0666 & ~022 = 0644.
  umask(mask);
  EXPECT_EQ(fs::status(scratch("picture.png")).permissions(), fs::perms(0666 & ~mask));
  // JPEG at quality 100.
  std::vector<std::uint8_t> best;
  kvn::gdi::EncoderParameters q100;
  q100.quality = 100;
  ASSERT_TRUE(kvn::gdi::EncodeImage(*source, "image/jpeg", q100, best));
  // The extension alone must select quality 100: the file saved in the loop has to match this
  // encoding byte for byte.
  EXPECT_EQ(bytesOf(scratch("picture.JPG")), best);
}

TEST(SaveImage, TheFiveFormatsByExtension) {
  const auto source = picture();
  for (const char* name : {"picture.svg", "picture"}) {
    const fs::path p = scratch(name);
    fs::remove(p);
    EXPECT_FALSE(CGdiPlus::SaveImage(*source, p.string())) << name;
    // A refused name must not leave an empty file behind.
    EXPECT_FALSE(fs::exists(p)) << name;
  }
  // Names are accepted in either case and with or without the leading dot.
  for (const char* format : {"gif", ".jpg", "jpeg", "PNG", "bmp", "tif", "TIFF"}) {
    auto bytes = CGdiPlus::SaveImageToMemory(*source, format);
    ASSERT_TRUE(bytes) << format;
    auto back = kvn::gdi::DecodeImage(bytes->data(), bytes->size());
    ASSERT_TRUE(back) << format;
    EXPECT_EQ(back->GetWidth(), 64) << format;
  }
  EXPECT_TRUE(CGdiPlus::SaveImage(*source, scratch("picture.jpeg").string()));
  EXPECT_TRUE(CGdiPlus::SaveImage(*source, scratch("picture.tiff").string()));
}
