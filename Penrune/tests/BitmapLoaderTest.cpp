/*
 * Loads small one-colour pictures through BitmapLoader and checks the size that comes back or the
 * error that lastError() keeps. The pictures are made in memory and then saved to a scratch
 * folder, encoded to bytes or handed over as bitmaps, so the sources a loader accepts are tried
 * against known contents. The refusals cover bad ranges, things that are not regular files,
 * metafiles, and sizes over the limits.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "Penrune/BitmapLoader.h"
#include "Penrune/CGdiPlus.h"
#include "platform/gdiplus/ImageCodecs.h"
#include "testsupport/ScratchFolder.h"

using namespace Penrune;
using kvn::gdi::Bitmap;
using kvn::gdi::Color;
using kvn::gdi::ImageError;
namespace fs = std::filesystem;

namespace {

// The folder is a static local, made on the first call and shared by the tests of this process, so
// each test needs file names of its own.
fs::path scratch(const std::string& name) {
  static const kvn::test::ScratchFolder folder("bitmap-loader");
  return folder.file(name);
}

std::unique_ptr<Bitmap> picture(int w, int h) {
  auto b = std::make_unique<Bitmap>(w, h, kvn::gdi::PixelFormat::RGB32);
  b->Clear(Color(30, 60, 90));
  return b;
}

}  // namespace

TEST(BitmapLoader, OwnSizeOrExactlyTheTargetSize) {
  const auto source = picture(30, 10);
  // Only sizes are compared, since JPEG need not keep colours exactly. The source is 3 to 1, so 16
  // × 16 shows that a target size is met by stretching, not by keeping the proportions.
  for (const char* ext : {"png", "jpg", "gif", "bmp", "tif"}) {
    const fs::path p = scratch(std::string("picture.") + ext);
    ASSERT_TRUE(CGdiPlus::SaveImage(*source, p.string())) << ext;
    auto own = BitmapLoader().load(p.string());
    ASSERT_TRUE(own) << ext;
    EXPECT_EQ(own->GetWidth(), 30);
    EXPECT_EQ(own->GetHeight(), 10);
    auto square = BitmapLoader(16, 16).load(p.string());
    ASSERT_TRUE(square) << ext;
    EXPECT_EQ(square->GetWidth(), 16);
    EXPECT_EQ(square->GetHeight(), 16);
  }
  // From memory and as a copy of another picture.
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(kvn::gdi::EncodeImage(*source, "image/png", {}, bytes));
  auto fromMemory = BitmapLoader(5, 7).load(bytes.data(), bytes.size());
  ASSERT_TRUE(fromMemory);
  EXPECT_EQ(fromMemory->GetHeight(), 7);
  auto copy = BitmapLoader(60, 20).load(*source);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetWidth(), 60);
  EXPECT_EQ(copy->GetPixel(59, 19), Color(30, 60, 90));
  // A picture of 192 pixels per inch shows at half its pixel size.
  source->SetResolution(192, 192);
  auto natural = BitmapLoader().load(*source);
  ASSERT_TRUE(natural);
  EXPECT_EQ(natural->GetWidth(), 15);
}

TEST(BitmapLoader, RangesOfFiles) {
  const auto source = picture(8, 8);
  std::vector<std::uint8_t> png;
  ASSERT_TRUE(kvn::gdi::EncodeImage(*source, "image/png", {}, png));
  std::vector<std::uint8_t> file(1000, 0x55);
  // std::copy does not grow the file, so the encoded picture must fit in the 700 bytes after
  // offset 300. A range of 1000 bytes from there would end at 1300, past the 1000 that exist.
  std::copy(png.begin(), png.end(), file.begin() + 300);
  const fs::path p = scratch("embedded.bin");
  ASSERT_TRUE(kvn::gdi::WriteFileAtomically(p, file));
  BitmapLoader loader;
  EXPECT_TRUE(loader.load(p.string(), 300, std::int64_t(png.size())));
  EXPECT_FALSE(loader.load(p.string(), 300, 1000));  // beyond the end
  EXPECT_EQ(loader.lastError(), ImageError::BadRange);
  EXPECT_FALSE(loader.load(p.string(), 0, 100));  // not a picture
  EXPECT_EQ(loader.lastError(), ImageError::UnknownFormat);
}

TEST(BitmapLoader, RefusesWhatItCannotOrShouldNotRead) {
  BitmapLoader loader;
  struct Case {
    std::string path;
    ImageError error;
  };
  const fs::path fifo = scratch("fifo");
  // mkfifo fails if the name already exists, so a leftover has to go first.
  fs::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::vector<std::uint8_t> emf(100, 0);
  ASSERT_TRUE(kvn::gdi::WriteFileAtomically(scratch("drawing.EMF"), emf));
  // Opening a pipe without a writer can block and /dev/zero has no end, so both must be refused by
  // their kind, not by reading. The metafiles are told by extension in either case: the EMF holds
  // just zeros, and the WMF is never created here, yet neither gives Io.
  const Case cases[] = {
      {"", ImageError::Io},
      {scratch("missing.png").string(), ImageError::Io},
      {fifo.string(), ImageError::NotRegularFile},
      {scratch("").string(), ImageError::NotRegularFile},
      {"/dev/zero", ImageError::NotRegularFile},
      {scratch("drawing.EMF").string(), ImageError::Metafile},
      {"x/picture.wmf", ImageError::Metafile},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(loader.load(c.path)) << c.path;
    EXPECT_EQ(loader.lastError(), c.error) << c.path;
  }
  fs::remove(fifo);
  EXPECT_FALSE(loader.load(std::unique_ptr<kvn::gdi::ImageStream>()));
  EXPECT_EQ(loader.lastError(), ImageError::Io);

  // Limits: the encoded size, the decoded size and the requested size.
  const auto source = picture(100, 100);
  const fs::path p = scratch("big.png");
  ASSERT_TRUE(CGdiPlus::SaveImage(*source, p.string()));
  BitmapLoader small;
  // One limit is tight at a time: first 100 × 100 = 10000 pixels against 2500 allowed, then a file
  // longer than 10 bytes with ample room for its pixels.
  small.setLimits(kvn::gdi::ImageLimits{1 << 20, 50 * 50});
  EXPECT_FALSE(small.load(p.string()));
  EXPECT_EQ(small.lastError(), ImageError::TooLarge);
  small.setLimits(kvn::gdi::ImageLimits{10, 1 << 20});
  EXPECT_FALSE(small.load(p.string()));
  EXPECT_EQ(small.lastError(), ImageError::TooLarge);
  // Here the file is small and the limits are the defaults; the requested 900 million pixels alone
  // cause the refusal, from a file and from a bitmap alike.
  BitmapLoader huge(30000, 30000);
  EXPECT_FALSE(huge.load(p.string()));
  EXPECT_EQ(huge.lastError(), ImageError::TooLarge);
  EXPECT_FALSE(huge.load(*source));
}
