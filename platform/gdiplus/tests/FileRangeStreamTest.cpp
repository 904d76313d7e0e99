/*
 * Checks streams that present a byte range of a file or a block of memory, and the decoding of
 * pictures through them. Most file tests write a file whose bytes follow from their positions,
 * open a range with Create and compare what Read and Seek report. Create returns 0 and fills the
 * stream on success; otherwise it returns 1 and gives the reason through an optional error. Other
 * tests hand it paths that are not regular files, or cut a file short after it was opened.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/gdiplus/FileRangeStream.h"
#include "platform/gdiplus/ImageCodecs.h"
#include "testsupport/ScratchFolder.h"

using namespace kvn::gdi;
namespace fs = std::filesystem;

namespace {

// The folder is made on the first call and shared by the tests here, so files of the same name
// replace each other. An empty name stands for the folder itself.
fs::path scratch(const char* name) {
  static const kvn::test::ScratchFolder folder("file-range-stream");
  return folder.file(name);
}

// A file of n bytes, byte i holding i mod 251.
fs::path numbered(const char* name, std::size_t n) {
  // The file is closed on return, so its bytes are written out before the caller opens it. As 251
  // is not a power of two, a read that is off by 256 or 512 bytes shows up as wrong values.
  const fs::path p = scratch(name);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  for (std::size_t i = 0; i < n; ++i) out.put(char(i % 251));
  return p;
}

}  // namespace

TEST(FileRangeStream, PresentsExactlyItsRange) {
  const fs::path p = numbered("range.bin", 2000);
  std::unique_ptr<FileRangeStream> s;
  // Stream position 0 is file byte 1000, so the first byte should be 1000 % 251 = 247 and the last
  // 1499 % 251 = 244.
  ASSERT_EQ(FileRangeStream::Create(p, 1000, 500, s), 0);
  EXPECT_EQ(s->Size(), 500u);
  std::vector<std::uint8_t> buf(600, 0);
  std::uint32_t got = 0;
  // Reading past the end gives the rest and the short answer.
  EXPECT_EQ(s->Read(buf.data(), 600, &got), kStreamShort);
  EXPECT_EQ(got, 500u);
  EXPECT_EQ(buf[0], 1000 % 251);
  EXPECT_EQ(buf[499], 1499 % 251);
  EXPECT_EQ(s->Read(buf.data(), 1, &got), kStreamShort);
  EXPECT_EQ(got, 0u);

  std::uint64_t pos = 0;
  // The second argument picks the base: 0 the start, 1 the current position, 2 the end. Ten back
  // from 500 is 490.
  EXPECT_EQ(s->Seek(-10, 2, &pos), 0u);
  EXPECT_EQ(pos, 490u);
  EXPECT_EQ(s->Read(buf.data(), 10, &got), kStreamOk);
  EXPECT_EQ(buf[0], 1490 % 251);
  // 500 - 5000 is before the start: the call reports a bad seek yet still moves, to the nearest
  // end of the range. The next one stops at 500 in the same way.
  EXPECT_EQ(s->Seek(-5000, 1, &pos), kStreamBadSeek);
  EXPECT_EQ(pos, 0u);
  EXPECT_EQ(s->Seek(501, 0, &pos), kStreamBadSeek);
  EXPECT_EQ(pos, 500u);
  // An unknown base is refused and leaves the position where it was.
  EXPECT_EQ(s->Seek(3, 7, &pos), kStreamBadSeek);
  EXPECT_EQ(s->Position(), 500u);
  EXPECT_EQ(s->Read(buf.data(), 0, &got), kStreamShort);

  // A clone starts where the stream stands and then moves on its own.
  s->Seek(4, 0, nullptr);
  auto c = s->Clone();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Position(), 4u);
  c->Seek(0, 0, nullptr);
  EXPECT_EQ(c->Read(buf.data(), 2, &got), kStreamOk);
  EXPECT_EQ(buf[0], 1000 % 251);
  EXPECT_EQ(s->Position(), 4u);

  // Length 0: to the end of the file.
  ASSERT_EQ(FileRangeStream::Create(p, 1500, 0, s), 0);
  EXPECT_EQ(s->Size(), 500u);
}

TEST(FileRangeStream, RangesOutsideTheFileAreRefused) {
  const fs::path p = numbered("small.bin", 100);
  const fs::path empty = numbered("empty.bin", 0);
  struct Case {
    const char* what;
    fs::path path;
    std::int64_t offset, length;
    ImageError error;
  };
  // With 100 bytes in the file, 50 + 51 ends one byte too far, and offset 100 leaves nothing to
  // read. For the overflowing sum, adding 10 to INT64_MAX would wrap, so the range has to be
  // refused without relying on that sum.
  const Case cases[] = {
      {"past the end", p, 50, 51, ImageError::BadRange},
      {"offset at the end", p, 100, 0, ImageError::BadRange},
      {"negative offset", p, -1, 10, ImageError::BadRange},
      {"negative length", p, 0, -1, ImageError::BadRange},
      {"overflowing sum", p, 10, INT64_MAX, ImageError::BadRange},
      {"empty file", empty, 0, 0, ImageError::BadRange},
      {"missing file", scratch("missing.bin"), 0, 0, ImageError::Io},
      {"empty path", "", 0, 0, ImageError::Io},
  };
  for (const Case& c : cases) {
    std::unique_ptr<FileRangeStream> s;
    ImageError err = ImageError::None;
    EXPECT_EQ(FileRangeStream::Create(c.path, c.offset, c.length, s, {}, &err), 1) << c.what;
    EXPECT_FALSE(s) << c.what;
    EXPECT_EQ(err, c.error) << c.what;
  }
  std::unique_ptr<FileRangeStream> s;
  ImageError err = ImageError::None;
  // The range itself is valid, but its 100 bytes exceed the first limit of 99.
  EXPECT_EQ(FileRangeStream::Create(p, 0, 100, s, ImageLimits{99, 1000}, &err), 1);
  EXPECT_EQ(err, ImageError::TooLarge);
}

TEST(FileRangeStream, OnlyRegularFilesAreRead) {
  const fs::path fifo = scratch("pipe");
  // mkfifo fails if the name already exists, so a pipe left behind by an earlier run has to go
  // first.
  fs::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Neither a FIFO without a writer (opening would wait), nor a folder, nor
  // a device.
  for (const fs::path& p : {fifo, scratch(""), fs::path("/dev/zero"), fs::path("/dev/null")}) {
    std::unique_ptr<FileRangeStream> s;
    ImageError err = ImageError::None;
    EXPECT_EQ(FileRangeStream::Create(p, 0, 0, s, {}, &err), 1) << p;
    EXPECT_EQ(err, ImageError::NotRegularFile) << p;
    EXPECT_EQ(DecodeImageFile(p, 0, 0), nullptr);
  }
  fs::remove(fifo);
}

TEST(FileRangeStream, AFileThatShrinksGivesAReadErrorNotACrash) {
  Bitmap bmp(64, 64, PixelFormat::RGB32);
  bmp.Clear(Color(10, 20, 30));
  std::vector<std::uint8_t> png;
  ASSERT_TRUE(EncodeImage(bmp, "image/png", {}, png));
  const fs::path p = scratch("shrinks.png");
  ASSERT_TRUE(WriteFileAtomically(p, png));

  std::unique_ptr<FileRangeStream> s;
  ASSERT_EQ(FileRangeStream::Create(p, 0, 0, s), 0);
  // The stream was opened on the whole file and still expects its full size, so decoding runs into
  // bytes that are gone. That must surface as Io, not as a damaged picture.
  ASSERT_EQ(truncate(p.c_str(), 10), 0);
  ImageError err = ImageError::None;
  EXPECT_FALSE(DecodeImage(*s, {}, &err));
  EXPECT_EQ(err, ImageError::Io);

  // Whole and in a range of a bigger file, as themes embed pictures.
  ASSERT_TRUE(WriteFileAtomically(p, png));
  auto whole = DecodeImageFile(p, 0, 0);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->GetPixel(5, 5), Color(10, 20, 30));
  std::vector<std::uint8_t> wrapped(300, 0xAB);
  // The file is now 100 filler bytes, the PNG, then 200 filler bytes. Starting at 99 puts a filler
  // byte ahead of the PNG signature, so decoding fails.
  wrapped.insert(wrapped.begin() + 100, png.begin(), png.end());
  ASSERT_TRUE(WriteFileAtomically(p, wrapped));
  EXPECT_TRUE(DecodeImageFile(p, 100, std::int64_t(png.size())));
  EXPECT_FALSE(DecodeImageFile(p, 99, std::int64_t(png.size())));
}

TEST(MemoryStream, SharesItsBytesWithClones) {
  const std::uint8_t data[] = {1, 2, 3, 4, 5};
  auto s = MemoryStream::Copy(data, sizeof data);
  ASSERT_TRUE(s);
  std::uint8_t buf[8];
  std::uint32_t got = 0;
  EXPECT_EQ(s->Read(buf, 3, &got), kStreamOk);
  auto c = s->Clone();
  EXPECT_EQ(c->Position(), 3u);
  // The stream stands at 3 of 5, so only the bytes 4 and 5 are left. The clone keeps its own
  // position and can still read all five.
  EXPECT_EQ(s->Read(buf, 8, &got), kStreamShort);
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(buf[0], 4);
  c->Seek(0, 0, nullptr);
  EXPECT_EQ(c->Read(buf, 5, &got), kStreamOk);
  EXPECT_EQ(buf[4], 5);
  EXPECT_EQ(s->Position(), 5u);
}
