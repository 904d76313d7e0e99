// BMP files built byte by byte: the header kinds, depths and compressions
// other programs write, and damaged headers.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "platform/gdiplus/BmpCodec.h"

using namespace kvn::gdi;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct BmpBuilder {
  Bytes b;
  void u8(unsigned v) { b.push_back(std::uint8_t(v)); }
  void u16(unsigned v) { u8(v & 0xFF), u8(v >> 8); }
  void u32(std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); }
  void bytes(std::initializer_list<unsigned> v) {
    for (unsigned x : v) u8(x);
  }
  // File header and a 40-byte (or longer) info header; the pixel offset is
  // patched in by pixels().
  void header(std::int32_t w, std::int32_t h, int bits, std::uint32_t compression, std::uint32_t headerSize = 40,
              std::uint32_t colors = 0) {
    bytes({'B', 'M'});
    u32(0), u32(0), u32(0);
    u32(headerSize), u32(std::uint32_t(w)), u32(std::uint32_t(h)), u16(1), u16(unsigned(bits)), u32(compression);
    u32(0), u32(3780), u32(3780), u32(colors), u32(0);  // 3780 per metre = 96 per inch
    while (b.size() < 14 + headerSize) u8(0);
  }
  void pixels() {
    const std::uint32_t at = std::uint32_t(b.size());
    for (int i = 0; i < 4; ++i) b[10 + i] = std::uint8_t(at >> (8 * i));
  }
};

std::unique_ptr<Bitmap> decode(const Bytes& b, ImageError* err = nullptr) {
  return DecodeBmp(b.data(), b.size(), {}, err);
}

bool rgb(Color c, int r, int g, int b, int a = 255) {
  return c.GetR() == r && c.GetG() == g && c.GetB() == b && c.GetA() == a;
}

}  // namespace

TEST(BmpDecoding, PaletteDepthsReadBottomUp) {
  // 1-bit, 3 × 2: rows are stored bottom row first, each padded to 4 bytes.
  BmpBuilder m;
  m.header(3, 2, 1, 0);
  m.bytes({0, 0, 0, 0, 255, 255, 255, 0});  // palette: black, white
  m.pixels();
  m.bytes({0b10100000, 0, 0, 0});  // bottom row: white black white
  m.bytes({0b01000000, 0, 0, 0});  // top row: black white black
  auto bmp = decode(m.b);
  ASSERT_TRUE(bmp);
  EXPECT_EQ(bmp->GetPixelFormat(), PixelFormat::RGB32);
  EXPECT_TRUE(rgb(bmp->GetPixel(0, 0), 0, 0, 0));
  EXPECT_TRUE(rgb(bmp->GetPixel(1, 0), 255, 255, 255));
  EXPECT_TRUE(rgb(bmp->GetPixel(0, 1), 255, 255, 255));
  EXPECT_FLOAT_EQ(bmp->GetHorizontalResolution(), 96.012f);

  // 4-bit with two palette entries used; index 5 lies past the palette: black.
  BmpBuilder f;
  f.header(2, 1, 4, 0, 40, 2);
  f.bytes({10, 20, 30, 0, 40, 50, 60, 0});
  f.pixels();
  f.bytes({0x15, 0, 0, 0});
  bmp = decode(f.b);
  ASSERT_TRUE(bmp);
  EXPECT_TRUE(rgb(bmp->GetPixel(0, 0), 60, 50, 40));
  EXPECT_TRUE(rgb(bmp->GetPixel(1, 0), 0, 0, 0));
}

TEST(BmpDecoding, OldCoreHeaderWithThreeBytePalette) {
  BmpBuilder m;
  m.bytes({'B', 'M'});
  m.u32(0), m.u32(0), m.u32(0);
  m.u32(12), m.u16(2), m.u16(1), m.u16(1), m.u16(8);
  m.bytes({0, 0, 255, 0, 255, 0});  // red, green (blue, green, red order)
  m.pixels();
  m.bytes({1, 0, 0, 0});
  auto bmp = decode(m.b);
  ASSERT_TRUE(bmp);
  EXPECT_TRUE(rgb(bmp->GetPixel(0, 0), 0, 255, 0));
  EXPECT_TRUE(rgb(bmp->GetPixel(1, 0), 255, 0, 0));
}

TEST(BmpDecoding, RunLengthEncoding) {
  // 8-bit: a run, a literal run, end of line, a move, end of picture.
  BmpBuilder m;
  m.header(4, 3, 8, 1);
  m.bytes({0, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0});  // black, red, blue
  m.pixels();
  m.bytes({2, 1, 0, 3, 2, 2, 1, 0});  // row 0 (bottom): red red | blue blue red + pad
  m.bytes({0, 0});                    // end of line (nothing more fits)
  m.bytes({0, 2, 1, 1});              // move right 1, up 1: row 2, x 1
  m.bytes({1, 2, 0, 1});              // one blue, end
  auto bmp = decode(m.b);
  ASSERT_TRUE(bmp);
  EXPECT_TRUE(rgb(bmp->GetPixel(0, 2), 255, 0, 0));
  EXPECT_TRUE(rgb(bmp->GetPixel(3, 2), 0, 0, 255));  // the literal's third pixel falls past the width
  EXPECT_TRUE(rgb(bmp->GetPixel(0, 0), 0, 0, 0));    // skipped: index 0
  EXPECT_TRUE(rgb(bmp->GetPixel(1, 0), 0, 0, 255));

  // 4-bit: nibbles alternate.
  BmpBuilder f;
  f.header(5, 1, 4, 2);
  f.bytes({0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0});  // black, red, green
  f.pixels();
  f.bytes({5, 0x12, 0, 1});
  bmp = decode(f.b);
  ASSERT_TRUE(bmp);
  EXPECT_TRUE(rgb(bmp->GetPixel(0, 0), 255, 0, 0));
  EXPECT_TRUE(rgb(bmp->GetPixel(1, 0), 0, 255, 0));
  EXPECT_TRUE(rgb(bmp->GetPixel(4, 0), 255, 0, 0));
}

TEST(BmpDecoding, DirectColourDepthsAndBitFields) {
  // 24-bit top-down (negative height).
  BmpBuilder t;
  t.header(1, -2, 24, 0);
  t.pixels();
  t.bytes({1, 2, 3, 0, 4, 5, 6, 0});
  auto bmp = decode(t.b);
  ASSERT_TRUE(bmp);
  EXPECT_TRUE(rgb(bmp->GetPixel(0, 0), 3, 2, 1));
  EXPECT_TRUE(rgb(bmp->GetPixel(0, 1), 6, 5, 4));

  // 16-bit 5-6-5 through bit fields after a 40-byte header.
  BmpBuilder s;
  s.header(2, 1, 16, 3);
  s.u32(0xF800), s.u32(0x07E0), s.u32(0x001F);
  s.pixels();
  s.u16(0xF800), s.u16(0x07E0);
  bmp = decode(s.b);
  ASSERT_TRUE(bmp);
  EXPECT_TRUE(rgb(bmp->GetPixel(0, 0), 255, 0, 0));
  EXPECT_TRUE(rgb(bmp->GetPixel(1, 0), 0, 255, 0));

  // 32-bit with an alpha mask in a version 5 header.
  BmpBuilder a;
  a.header(2, 1, 32, 3, 124);
  for (auto [at, mask] : {std::pair{54, 0x00FF0000u}, {58, 0x0000FF00u}, {62, 0x000000FFu}, {66, 0xFF000000u}})
    for (int i = 0; i < 4; ++i) a.b[std::size_t(at + i)] = std::uint8_t(mask >> (8 * i));
  a.pixels();
  a.u32(0x80FF0000), a.u32(0xFF00FF00);
  bmp = decode(a.b);
  ASSERT_TRUE(bmp);
  EXPECT_EQ(bmp->GetPixelFormat(), PixelFormat::ARGB32);
  EXPECT_TRUE(rgb(bmp->GetPixel(0, 0), 255, 0, 0, 128));
  EXPECT_TRUE(rgb(bmp->GetPixel(1, 0), 0, 255, 0, 255));

  // The same with every alpha 0: the writer filled the mask, not the
  // channel. Opaque.
  a.b.resize(a.b.size() - 8);
  a.u32(0x00FF0000), a.u32(0x0000FF00);
  bmp = decode(a.b);
  ASSERT_TRUE(bmp);
  EXPECT_EQ(bmp->GetPixelFormat(), PixelFormat::RGB32);
  EXPECT_TRUE(rgb(bmp->GetPixel(0, 0), 255, 0, 0));
}

TEST(BmpDecoding, DamagedHeadersAreRefused) {
  struct Case {
    const char* what;
    std::int32_t w, h;
    int bits;
    std::uint32_t compression, headerSize;
    std::size_t pixelBytes;
    ImageError error;
  };
  const Case cases[] = {
      {"zero width", 0, 1, 24, 0, 40, 4, ImageError::Malformed},
      {"odd depth", 1, 1, 7, 0, 40, 4, ImageError::Malformed},
      {"pixels cut short", 4, 4, 24, 0, 40, 40, ImageError::Malformed},
      {"jpeg inside", 1, 1, 24, 4, 40, 4, ImageError::Malformed},
      {"rle top-down", 1, -1, 8, 1, 40, 4, ImageError::Malformed},
      {"rle8 on 24 bits", 1, 1, 24, 1, 40, 4, ImageError::Malformed},
      {"header longer than file", 1, 1, 24, 0, 4000, 4, ImageError::Malformed},
      {"huge", 2000000000, 2000000000, 24, 0, 40, 4, ImageError::TooLarge},
      {"most negative height", 1, INT32_MIN, 24, 0, 40, 4, ImageError::TooLarge},
  };
  for (const Case& c : cases) {
    BmpBuilder m;
    m.header(c.w, c.h, c.bits, c.compression, c.headerSize == 4000 ? 40 : c.headerSize);
    if (c.headerSize == 4000) m.b[14] = 0xA0, m.b[15] = 0x0F;
    m.pixels();
    m.b.resize(m.b.size() + c.pixelBytes, 0);
    ImageError err = ImageError::None;
    EXPECT_FALSE(decode(m.b, &err)) << c.what;
    EXPECT_EQ(err, c.error) << c.what;
  }
  // A pixel offset past the end.
  BmpBuilder m;
  m.header(1, 1, 24, 0);
  m.pixels();
  m.bytes({1, 2, 3, 0});
  m.b[10] = 0xFF;
  EXPECT_FALSE(decode(m.b));
}
