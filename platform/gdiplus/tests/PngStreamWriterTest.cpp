// The streaming PNG writer: what it writes is a PNG file that another
// reader (libpng) decodes to the same pixels, whatever the number of
// threads and however the rows arrive; and it fails cleanly.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/gdiplus/ImageDecoder.h"
#include "platform/gdiplus/PngStreamWriter.h"

using namespace kvn::gdi;

namespace {

// Many colours in a pattern that repeats badly, so that each run of rows
// deflates to a different length; alpha (for ARGB) from opaque to clear.
std::unique_ptr<Bitmap> Pattern(int w, int h, PixelFormat format) {
  auto b = std::make_unique<Bitmap>(w, h, format);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const BYTE a = format == PixelFormat::ARGB32 ? BYTE((x * 7 + y) % 256) : 255;
      b->SetPixel(x, y, Color(a, BYTE(x * 31 + y), BYTE(y * 13 + x / 3), BYTE((x ^ y) * 5)));
    }
  return b;
}

struct Written {
  std::vector<std::uint8_t> bytes;
  bool added = false, finished = false;
};

// The bitmap written in pieces of `chunk` rows (0: all at once).
Written Encode(const Bitmap& b, bool alpha, int threads, int chunk) {
  Written out;
  PngStreamWriter writer(
      b.GetWidth(), b.GetHeight(), alpha, 96, 96,
      [&](const std::uint8_t* data, std::size_t size) {
        out.bytes.insert(out.bytes.end(), data, data + size);
        return true;
      },
      threads);
  out.added = true;
  const int step = chunk > 0 ? chunk : b.GetHeight();
  for (int y = 0; y < b.GetHeight(); y += step) out.added &= writer.AddRows(b, y, std::min(step, b.GetHeight() - y));
  out.finished = writer.Finish();
  return out;
}

// Each chunk's type, in order, with its stored CRC checked.
std::vector<std::string> ChunkTypes(const std::vector<std::uint8_t>& png) {
  std::vector<std::string> types;
  std::size_t pos = 8;
  while (pos + 12 <= png.size()) {
    const std::uint32_t n = std::uint32_t(png[pos]) << 24 | png[pos + 1] << 16 | png[pos + 2] << 8 | png[pos + 3];
    if (pos + 12 + n > png.size()) break;
    const uLong crc = crc32(0, png.data() + pos + 4, uInt(n + 4));
    const std::uint8_t* c = png.data() + pos + 8 + n;
    const std::uint32_t stored = std::uint32_t(c[0]) << 24 | c[1] << 16 | c[2] << 8 | c[3];
    types.emplace_back(reinterpret_cast<const char*>(png.data() + pos + 4), 4);
    if (crc != stored) types.back() += "(bad crc)";
    pos += 12 + n;
  }
  if (pos != png.size()) types.emplace_back("(trailing bytes)");
  return types;
}

bool SamePixels(const Bitmap& a, const Bitmap& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (int y = 0; y < a.GetHeight(); ++y)
    for (int x = 0; x < a.GetWidth(); ++x)
      if (a.GetPixel(x, y).GetValue() != b.GetPixel(x, y).GetValue()) return false;
  return true;
}

}  // namespace

// Sizes that make one run, several runs with a short last one, and rows
// wider than a run; rows arriving one by one, in odd pieces or all at
// once; with and without threads. Every file decodes to the pixels given
// and is byte for byte the file written without threads.
TEST(PngStreamWriter, WritesWhatLibpngReadsBackTheSameWithAnyThreadsAndPieces) {
  struct Case {
    int w, h;
    PixelFormat format;
  } cases[] = {{1, 1, PixelFormat::RGB32},      {37, 5, PixelFormat::ARGB32},   {300, 2000, PixelFormat::RGB32},
               {301, 999, PixelFormat::ARGB32}, {30000, 3, PixelFormat::RGB32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    const auto picture = Pattern(c.w, c.h, c.format);
    const bool alpha = c.format == PixelFormat::ARGB32;
    const Written plain = Encode(*picture, alpha, 0, 0);
    ASSERT_TRUE(plain.added && plain.finished);
    const auto types = ChunkTypes(plain.bytes);
    ASSERT_GE(types.size(), 4u);
    EXPECT_EQ(types.front(), "IHDR");
    EXPECT_EQ(types[1], "pHYs");
    EXPECT_EQ(types.back(), "IEND");
    for (std::size_t i = 2; i + 1 < types.size(); ++i) EXPECT_EQ(types[i], "IDAT");
    ImageError error = ImageError::None;
    const auto decoded = DecodeImage(plain.bytes.data(), plain.bytes.size(), {}, &error);
    ASSERT_TRUE(decoded) << int(error);
    EXPECT_EQ(decoded->GetPixelFormat(), c.format);
    EXPECT_TRUE(SamePixels(*decoded, *picture));
    EXPECT_NEAR(decoded->GetHorizontalResolution(), 96, 0.02);  // 3,780 per metre
    for (auto [threads, chunk] : {std::pair{1, 1}, std::pair{3, 0}, std::pair{3, 7}, std::pair{2, 64}}) {
      const Written again = Encode(*picture, alpha, threads, chunk);
      EXPECT_TRUE(again.added && again.finished);
      EXPECT_EQ(again.bytes, plain.bytes) << threads << " threads, rows by " << chunk;
    }
  }
}

// Opaque rows are packed four pixels at a time, the rest one by one: every
// width from 1 to 300, with random colours (and random unused fourth
// bytes), decodes to exactly the colours given.
TEST(PngStreamWriter, OpaqueRowsOfAnyWidthKeepTheirColours) {
  std::mt19937 rng(25);
  for (int w = 1; w <= 300; ++w) {
    SCOPED_TRACE(w);
    const int h = 1 + int(rng() % 3);
    Bitmap picture(w, h, PixelFormat::RGB32);
    for (int y = 0; y < h; ++y) {
      std::uint8_t* row = picture.Bits() + std::size_t(y) * std::size_t(picture.Stride());
      for (int x = 0; x < w; ++x) {
        const std::uint32_t v = std::uint32_t(rng());
        std::memcpy(row + std::size_t(x) * 4, &v, 4);
      }
    }
    picture.MarkDirty();
    const Written plain = Encode(picture, false, 0, 0);
    ASSERT_TRUE(plain.added && plain.finished);
    const auto decoded = DecodeImage(plain.bytes.data(), plain.bytes.size(), {}, nullptr);
    ASSERT_TRUE(decoded);
    int differing = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        std::uint32_t v;
        std::memcpy(&v, picture.Bits() + std::size_t(y) * std::size_t(picture.Stride()) + std::size_t(x) * 4, 4);
        differing += (decoded->GetPixel(x, y).GetValue() & 0xFFFFFFu) != (v & 0xFFFFFFu);
      }
    EXPECT_EQ(differing, 0);
  }
}

// The IHDR size and the inflated image data of a PNG file (the rows with
// their filter bytes), read without libpng, whose reader here stops at the
// sides a picture drawn from may have.
bool RawRows(const std::vector<std::uint8_t>& png, std::uint32_t& width, std::uint32_t& height,
             std::vector<std::uint8_t>& raw) {
  const auto word = [&](std::size_t at) {
    return std::uint32_t(png[at]) << 24 | std::uint32_t(png[at + 1]) << 16 | std::uint32_t(png[at + 2]) << 8 | png[at + 3];
  };
  std::vector<std::uint8_t> packed;
  for (std::size_t pos = 8; pos + 12 <= png.size();) {
    const std::uint32_t n = word(pos);
    const std::string type(reinterpret_cast<const char*>(png.data() + pos + 4), 4);
    if (type == "IHDR") width = word(pos + 8), height = word(pos + 12);
    if (type == "IDAT") packed.insert(packed.end(), png.begin() + long(pos) + 8, png.begin() + long(pos + 8 + n));
    pos += 12 + n;
  }
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = packed.data();
  z.avail_in = uInt(packed.size());
  std::uint8_t chunk[1 << 16];
  int result = Z_OK;
  while (result == Z_OK) {
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    result = inflate(&z, Z_NO_FLUSH);
    raw.insert(raw.end(), chunk, chunk + (sizeof chunk - z.avail_out));
  }
  inflateEnd(&z);
  return result == Z_STREAM_END;
}

// Bands arrive in one bitmap, rows from its top, however tall the picture:
// a picture taller than any bitmap that can be drawn on is written whole.
TEST(PngStreamWriter, TakesBandsFromTheTopOfOneBitmapForAPictureOfAnyHeight) {
  const int width = 3, height = Bitmap::kMaxSide + 5000, bandRows = 1000;
  std::vector<std::uint8_t> bytes;
  PngStreamWriter writer(width, height, false, 96, 96, [&](const std::uint8_t* data, std::size_t size) {
    bytes.insert(bytes.end(), data, data + size);
    return true;
  }, 2);
  Bitmap band(width, bandRows, PixelFormat::RGB32);
  // Row y is grey y mod 251 in its first pixel and red y / 251 in its last.
  const auto rowColour = [](int y, int x) {
    return x == 0 ? Color(255, BYTE(y % 251), BYTE(y % 251), BYTE(y % 251)) : Color(255, BYTE(y / 251 % 256), 0, 0);
  };
  for (int top = 0; top < height; top += bandRows) {
    const int rows = std::min(bandRows, height - top);
    band.Clear(Color(255, 255, 255));
    for (int y = 0; y < rows; ++y) {
      band.SetPixel(0, y, rowColour(top + y, 0));
      band.SetPixel(width - 1, y, rowColour(top + y, width - 1));
    }
    ASSERT_TRUE(writer.AddRows(band, 0, rows)) << top;
  }
  ASSERT_TRUE(writer.Finish());
  std::uint32_t w = 0, h = 0;
  std::vector<std::uint8_t> raw;
  ASSERT_TRUE(RawRows(bytes, w, h, raw));
  EXPECT_EQ(w, std::uint32_t(width));
  ASSERT_EQ(h, std::uint32_t(height));
  const std::size_t rowBytes = 1 + 3 * width;
  ASSERT_EQ(raw.size(), rowBytes * std::size_t(height));
  int differing = 0;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = raw.data() + std::size_t(y) * rowBytes;
    for (int x : {0, width - 1}) {
      const Color c = rowColour(y, x);
      differing += row[0] != 0 || row[1 + 3 * x] != c.GetR() || row[2 + 3 * x] != c.GetG() || row[3 + 3 * x] != c.GetB();
    }
  }
  EXPECT_EQ(differing, 0);
}

// Rows that repeat the row above them are written as its difference (all
// zeros, filter 2); the others as they are (filter 0). libpng reads back
// every pixel, whatever the threads and however the rows arrive.
TEST(PngStreamWriter, RowsThatRepeatTheRowAboveGoAsTheirDifference) {
  const int w = 70, h = 400;
  Bitmap picture(w, h, PixelFormat::RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) picture.SetPixel(x, y, Color(255, BYTE(y / 10 * 3), BYTE(x * 3), BYTE((x ^ (y / 10)) * 5)));
  for (auto [threads, chunk] : {std::pair{0, 0}, std::pair{3, 7}}) {
    SCOPED_TRACE(threads);
    const Written written = Encode(picture, false, threads, chunk);
    ASSERT_TRUE(written.added && written.finished);
    const auto decoded = DecodeImage(written.bytes.data(), written.bytes.size());
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(SamePixels(*decoded, picture));
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> raw;
    ASSERT_TRUE(RawRows(written.bytes, width, height, raw));
    ASSERT_EQ(raw.size(), std::size_t(h) * (1 + 3 * std::size_t(w)));
    int repeated = 0;
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* row = raw.data() + std::size_t(y) * (1 + 3 * std::size_t(w));
      const bool repeats = y % 10 != 0;
      EXPECT_EQ(row[0], repeats ? 2 : 0) << y;
      if (repeats) repeated += std::all_of(row + 1, row + 1 + 3 * w, [](std::uint8_t b) { return b == 0; });
    }
    EXPECT_EQ(repeated, h - h / 10);
  }
}

// A refusing sink, too many rows, too few rows at the end, a bitmap of
// another width and an impossible size all fail, and the writer stays
// failed.
TEST(PngStreamWriter, FailsCleanly) {
  const auto picture = Pattern(40, 600, PixelFormat::RGB32);
  const PngStreamWriter::Sink keep = [](const std::uint8_t*, std::size_t) { return true; };
  for (int threads : {0, 2}) {
    SCOPED_TRACE(threads);
    std::size_t budget = 2000;  // the sink refuses once this much is written
    PngStreamWriter refused(
        40, 600, false, 96, 96,
        [&](const std::uint8_t*, std::size_t size) {
          if (size > budget) return false;
          budget -= size;
          return true;
        },
        threads);
    const bool added = refused.AddRows(*picture, 0, 600);
    EXPECT_FALSE(added && refused.Finish());

    PngStreamWriter tooMany(40, 500, false, 96, 96, keep, threads);
    EXPECT_FALSE(tooMany.AddRows(*picture, 0, 501));
    EXPECT_FALSE(tooMany.Finish());

    PngStreamWriter tooFew(40, 600, false, 96, 96, keep, threads);
    EXPECT_TRUE(tooFew.AddRows(*picture, 0, 599));
    EXPECT_FALSE(tooFew.Finish());

    PngStreamWriter otherWidth(41, 600, false, 96, 96, keep, threads);
    EXPECT_FALSE(otherWidth.AddRows(*picture, 0, 10));
    EXPECT_FALSE(otherWidth.AddRows(*picture, 0, 0));  // failed for good

    PngStreamWriter outOfBitmap(40, 600, false, 96, 96, keep, threads);
    EXPECT_FALSE(outOfBitmap.AddRows(*picture, 590, 20));
  }
  PngStreamWriter noSize(0, 10, false, 96, 96, keep);
  EXPECT_FALSE(noSize.AddRows(*picture, 0, 1));
  EXPECT_FALSE(noSize.Finish());
  PngStreamWriter negative(40, -1, false, 96, 96, keep);
  EXPECT_FALSE(negative.Finish());
}
