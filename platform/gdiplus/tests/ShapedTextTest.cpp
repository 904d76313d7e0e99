#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string_view>
#include <vector>

#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/ShapedText.h"

using namespace kvn::gdi;

namespace {

FontPtr font(const char* face, LONG height, bool underline = false) {
  LOGFONTA lf;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  lf.lfHeight = height;
  lf.lfUnderline = underline;
  return Font::Create(lf);
}

// The columns and rows holding ink (any pixel that is not white).
struct Ink {
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};

Ink inkOf(const Bitmap& b) {
  Ink ink;
  for (int y = 0; y < b.GetHeight(); ++y)
    for (int x = 0; x < b.GetWidth(); ++x)
      if (b.GetPixel(x, y) != Color(255, 255, 255))
        ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x), ink.top = std::min(ink.top, y),
        ink.bottom = std::max(ink.bottom, y);
  return ink;
}

Ink draw(const ShapedText& t, double x, double y, double sx, double sy, int w = 200, int h = 60) {
  Bitmap b(w, h, PixelFormat::RGB32);
  b.Clear(Color(255, 255, 255));
  cairo_t* cr = cairo_create(b.Surface());
  t.Draw(cr, x, y, sx, sy, Color(0, 0, 0));
  cairo_destroy(cr);
  b.MarkDirty();
  return inkOf(b);
}

}  // namespace

TEST(ShapedText, AdvancesAreTheFontsOwn) {
  // Arial's advances: H 1479, e 1139, l 455, o 1139 (of 2048).
  ShapedText t(font("Arial", -16), L"Hello");
  ASSERT_EQ(t.Length(), 5u);
  EXPECT_NEAR(t.Advance(0), 16 * 1479 / 2048.0, 1e-3);
  EXPECT_NEAR(t.Advance(2), 16 * 455 / 2048.0, 1e-3);
  EXPECT_NEAR(t.Width(), 16 * 4667 / 2048.0, 1e-3);
  EXPECT_DOUBLE_EQ(t.X(5), t.Width());
  EXPECT_NEAR(t.Height(), 16 * 2355 / 2048.0, 0.01);
  // The same text measured again gives the same numbers, bit for bit.
  ShapedText again(font("Arial", -16), L"Hello");
  for (std::size_t i = 0; i <= 5; ++i) EXPECT_EQ(again.X(i), t.X(i));
}

TEST(ShapedText, MeasuringWithoutShapingGivesTheShapersAdvances) {
  // Simple text is measured from the font's advances; the shaper, which
  // draws it, must place every character at the same position.
  const wchar_t* texts[] = {L"Hello, World!",    L"Grüße aus Zürich — 2024 € 5", L"AVA Wave fi ffl Toyota",
                            L"Ελληνικά κείμενα", L"Русский текст, «цитата»",     L"tab\tand\nbreak  ",
                            L"x\u00ADy\u0301z"};
  for (const char* face : {"Arial", "Times New Roman", "Courier New", "Calibri", "Cambria"})
    for (LONG height : {-9, -16, 23}) {
      const FontPtr f = font(face, height);
      for (const wchar_t* text : texts) {
        ShapedText fast(f, text), full(f, text, ShapedText::Shaping::Full);
        ASSERT_EQ(fast.Length(), full.Length());
        for (std::size_t i = 0; i <= fast.Length(); ++i)
          EXPECT_EQ(fast.X(i), full.X(i)) << face << " " << height << " " << i;
      }
    }
}

TEST(ShapedText, BlanksAndBreaks) {
  ShapedText t(font("Times New Roman", -20), L"ab cd\u00A0ef\ngh  ");
  EXPECT_TRUE(t.IsBlank(2));
  EXPECT_FALSE(t.IsBlank(5));  // a no-break space is not a blank
  EXPECT_TRUE(t.IsBlank(8));   // a line feed is
  EXPECT_TRUE(t.CanBreakBefore(3));
  EXPECT_FALSE(t.CanBreakBefore(6));
  EXPECT_FALSE(t.CanBreakBefore(1));
  // The line feed is shaped as a blank: as wide as a space.
  EXPECT_NEAR(t.Advance(8), t.Advance(2), 1e-9);
  EXPECT_DOUBLE_EQ(t.WidthOf(0, 13, true), t.X(11));
  EXPECT_DOUBLE_EQ(t.WidthOf(0, 13, false), t.Width());
  EXPECT_EQ(t.WidthOf(4, 2, true), 0);
  ShapedText empty(font("Arial", -12), L"");
  EXPECT_EQ(empty.Width(), 0);
  EXPECT_GT(empty.Height(), 0);
}

TEST(ShapedText, DrawingStaysInsideTheMeasuredBox) {
  ShapedText t(font("Arial", -20), L"Hillo");
  const Ink ink = draw(t, 10, 5, 1, 1);
  // H starts at its left bearing and o ends before its advance ends.
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.left, 13);
  EXPECT_LE(ink.right, 10 + t.Width());
  EXPECT_GE(ink.right, 10 + t.Width() - 3);
  EXPECT_GE(ink.top, 5);
  EXPECT_LE(ink.bottom, 5 + t.Height());

  // Scaled horizontally by 2: every character starts at twice its distance
  // (the glyphs keep the vertical scale's size), and the height stays.
  const Ink wide = draw(t, 10, 5, 2, 1);
  EXPECT_NEAR(wide.right - (10 + 2 * t.X(4)), ink.right - (10 + t.X(4)), 1);
  EXPECT_EQ(wide.bottom, ink.bottom);
  // Scaled by one half both ways.
  const Ink small = draw(t, 10, 5, 0.5, 0.5);
  EXPECT_NEAR(small.right - 10, (ink.right - 10) / 2.0, 2);
  EXPECT_NEAR(small.bottom - 5, (ink.bottom - 5) / 2.0, 2);
}

TEST(ShapedText, UnderlineRunsBelowTheBaseline) {
  auto plain = font("Arial", -20);
  auto underlined = font("Arial", -20, true);
  ShapedText a(plain, L"ace"), b(underlined, L"ace");  // no descenders
  EXPECT_EQ(a.Width(), b.Width());
  const Ink p = draw(a, 4, 4, 1, 1), u = draw(b, 4, 4, 1, 1);
  const double baseline = 4 + plain->Ascent();
  EXPECT_LE(p.bottom, baseline + 1);
  EXPECT_GT(u.bottom, baseline + 0.5);
  EXPECT_LE(u.bottom, baseline + plain->Descent());
  EXPECT_LE(u.left, 5);
}

namespace {

// The pixels of a line drawn into a fresh white picture under a world
// transform (scale, then a fractional offset), as the painter draws it.
std::vector<std::uint32_t> pixelsOf(const ShapedText& t, double world, double x, double y, double sx, double sy) {
  Bitmap b(240, 80, PixelFormat::RGB32);
  b.Clear(Color(255, 255, 255));
  cairo_t* cr = cairo_create(b.Surface());
  cairo_translate(cr, 0.37, 0.61);
  cairo_scale(cr, world, world);
  t.Draw(cr, x, y, sx, sy, Color(20, 40, 200));
  cairo_destroy(cr);
  b.MarkDirty();
  std::vector<std::uint32_t> pixels;
  for (int row = 0; row < b.GetHeight(); ++row)
    for (int col = 0; col < b.GetWidth(); ++col) pixels.push_back(b.GetPixel(col, row).GetValue());
  return pixels;
}

}  // namespace

TEST(ShapedText, SimpleTextDrawsExactlyAsItsLayout) {
  // Simple text is drawn from the font's glyphs without a layout; the
  // pixels must be those of the laid-out line (Full shaping keeps the
  // layout path), whatever the scales, offsets, stretch and decorations.
  struct Case {
    const char* face;
    LONG height, width, weight;
    bool italic, underline, strike;
    const wchar_t* text;
    double world, x, y, sx, sy;
  };
  const Case cases[] = {
      {"Arial", -13, 0, 400, false, false, false, L"Event 26795", 1.0, 3.0, 2.0, 1.0, 1.0},
      {"Arial", -13, 0, 400, false, false, false, L"Feb 15 1800", 1.0, 3.25, 2.7, 1.0, 1.0},
      {"Arial", -16, 0, 700, false, true, false, L"Caf\u00e9 \u2013 \u20ac12,50 \u201cquoted\u201d", 0.75, 1.3, 4.1, 1.0, 1.0},
      {"Times New Roman", -20, 0, 400, true, false, true, L"Wexmoor & Sons (1901)", 1.0, 0.5, 0.5, 1.2, 1.0},
      {"Courier New", -11, 0, 400, false, false, false, L"a  b\u00a0c", 1.5, 2.0, 1.0, 1.0, 1.3},
      {"Calibri", -14, 9, 400, false, false, false, L"Stretched text", 1.0, 1.0, 1.0, 0.8, 1.1},
      // Not simple: drawn from the layout either way.
      {"Arial", -13, 0, 400, false, false, false, L"\u0391\u03b8\u03ae\u03bd\u03b1 \u4e2d", 1.0, 2.0, 2.0, 1.0, 1.0},
      {"Arial", -13, 0, 400, false, false, false, L"e\u0301t\u00e9", 1.0, 2.0, 2.0, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    LOGFONTA lf;
    std::strncpy(lf.lfFaceName, c.face, LF_FACESIZE - 1);
    lf.lfHeight = c.height, lf.lfWidth = c.width, lf.lfWeight = c.weight;
    lf.lfItalic = c.italic, lf.lfUnderline = c.underline, lf.lfStrikeOut = c.strike;
    const FontPtr f = Font::Create(lf);
    ASSERT_TRUE(f) << c.face;
    const ShapedText direct(f, c.text), laidOut(f, c.text, ShapedText::Shaping::Full);
    const auto want = pixelsOf(laidOut, c.world, c.x, c.y, c.sx, c.sy);
    const auto got = pixelsOf(direct, c.world, c.x, c.y, c.sx, c.sy);
    EXPECT_NE(std::count(want.begin(), want.end(), 0xFFFFFFFFu), std::ptrdiff_t(want.size())) << c.face;
    EXPECT_TRUE(got == want) << c.face << " " << c.height << ": the direct drawing differs from the layout's";
  }
}

namespace {

// pixelsOf for a line drawn without being measured: DrawSimple, or the
// shaped line where it refuses.
std::vector<std::uint32_t> unmeasuredPixelsOf(const FontPtr& f, std::wstring_view text, double world, double x,
                                              double y, double sx, double sy, Color color, bool& simple) {
  Bitmap b(240, 80, PixelFormat::RGB32);
  b.Clear(Color(255, 255, 255));
  cairo_t* cr = cairo_create(b.Surface());
  cairo_translate(cr, 0.37, 0.61);
  cairo_scale(cr, world, world);
  simple = ShapedText::DrawSimple(cr, f, text, x, y, sx, sy, color);
  if (!simple) ShapedText(f, text).Draw(cr, x, y, sx, sy, color);
  cairo_destroy(cr);
  b.MarkDirty();
  std::vector<std::uint32_t> pixels;
  for (int row = 0; row < b.GetHeight(); ++row)
    for (int col = 0; col < b.GetWidth(); ++col) pixels.push_back(b.GetPixel(col, row).GetValue());
  return pixels;
}

std::vector<std::uint32_t> measuredPixelsOf(const FontPtr& f, std::wstring_view text, double world, double x,
                                            double y, double sx, double sy, Color color) {
  Bitmap b(240, 80, PixelFormat::RGB32);
  b.Clear(Color(255, 255, 255));
  cairo_t* cr = cairo_create(b.Surface());
  cairo_translate(cr, 0.37, 0.61);
  cairo_scale(cr, world, world);
  ShapedText(f, text).Draw(cr, x, y, sx, sy, color);
  cairo_destroy(cr);
  b.MarkDirty();
  std::vector<std::uint32_t> pixels;
  for (int row = 0; row < b.GetHeight(); ++row)
    for (int col = 0; col < b.GetWidth(); ++col) pixels.push_back(b.GetPixel(col, row).GetValue());
  return pixels;
}

}  // namespace

TEST(ShapedText, DrawingWithoutMeasuringGivesTheMeasuredLinesPixels) {
  const char* faces[] = {"Arial", "Times New Roman", "Courier New", "Calibri", "No Such Face"};
  const LONG heights[] = {-8, -11, -13, -16, -24, 15};
  const wchar_t* texts[] = {
      L"Event 26795",
      L"Feb 15 1800 \u2013 Mar 2",
      L"Caf\u00e9 \u20ac12,50 \u201cquoted\u201d",
      L"a\tb  c\u00a0d",
      L"line\nbreak\rand\u2028separator",
      L"I",
      L" ",
      L"",
      L"\u0391\u03b8\u03ae\u03bd\u03b1 \u4e2d\u6587",
      L"e\u0301t\u00e9",
      L"\u05e9\u05dc\u05d5\u05dd abc",
      L"ffi fl Wa To",
      L"\U0001F600 smile",
  };
  const double worlds[] = {0.5, 0.75, 1.0, 1.5};
  const double scales[] = {1.0, 1.0, 0.8, 1.25, 0.5};
  std::mt19937 rng(2512);
  int simple = 0, shaped = 0, inked = 0;
  for (int i = 0; i < 320; ++i) {
    LOGFONTA lf;
    std::strncpy(lf.lfFaceName, faces[rng() % std::size(faces)], LF_FACESIZE - 1);
    lf.lfHeight = heights[rng() % std::size(heights)];
    lf.lfWidth = rng() % 4 == 0 ? LONG(5 + rng() % 8) : 0;
    lf.lfWeight = rng() % 3 == 0 ? 700 : 400;
    lf.lfItalic = rng() % 4 == 0, lf.lfUnderline = rng() % 4 == 0, lf.lfStrikeOut = rng() % 5 == 0;
    const FontPtr f = Font::Create(lf);
    ASSERT_TRUE(f) << i;
    const std::wstring_view text = texts[rng() % std::size(texts)];
    const double world = worlds[rng() % std::size(worlds)];
    const double x = double(rng() % 400) / 37, y = double(rng() % 300) / 41;
    const double sx = scales[rng() % std::size(scales)], sy = scales[rng() % std::size(scales)];
    const Color color(255, std::uint8_t(rng() % 256), std::uint8_t(rng() % 256), std::uint8_t(rng() % 256));
    bool wasSimple = false;
    const auto got = unmeasuredPixelsOf(f, text, world, x, y, sx, sy, color, wasSimple);
    const auto want = measuredPixelsOf(f, text, world, x, y, sx, sy, color);
    ++(wasSimple ? simple : shaped);
    if (std::count(want.begin(), want.end(), 0xFFFFFFFFu) != std::ptrdiff_t(want.size())) ++inked;
    EXPECT_TRUE(got == want) << i << " " << lf.lfFaceName << " " << lf.lfHeight << " text " << (text.size());
  }
  // The table takes both ways, and draws something most of the time.
  EXPECT_GT(simple, 100);
  EXPECT_GT(shaped, 60);
  EXPECT_GT(inked, 200);
}
