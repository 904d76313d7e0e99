// Measuring and wrapping text with the metric-compatible faces installed:
// widths are the Windows fonts' own advance widths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "InkSupport.h"
#include "Penrune/TextOut.h"
#include "TestSupport.h"
#include "platform/gdiplus/DeviceText.h"

using namespace kvn::gdi;
using penrune_test::Surface;

namespace {

FontPtr font(const char* face, LONG height) {
  LOGFONTA lf;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  lf.lfHeight = height;
  return Font::Create(lf);
}

struct Wrapped {
  int count = 0;
  CTRect<double> rect;
  std::vector<std::wstring> lines;
  std::vector<double> widths;
};

Wrapped wrap(DeviceContext& dc, const char* face, LONG height, std::wstring_view text, double width, bool breakWords,
             bool wrapOn = true, bool trim = true) {
  SelectFont(dc, font(face, height));
  Wrapped w;
  w.rect.left = 5, w.rect.top = 7, w.rect.right = 5 + width, w.rect.bottom = 7;
  TEXTOUT::CLineDescArray lines;
  w.count = TEXTOUT::word_wrapW(&dc, text, w.rect, wrapOn, breakWords, &lines, trim);
  for (int i = 0; i < lines.Length(); ++i) {
    w.lines.emplace_back(text.substr(std::size_t(lines[i].First()), std::size_t(lines[i].Count())));
    w.widths.push_back(lines[i].Width());
  }
  return w;
}

}  // namespace

TEST(WordWrap, WidthsAndLineBreaksOfATableOfTextsAndFonts) {
  struct Case {
    const char* face;
    LONG height;
    const wchar_t* text;
    double width;
    bool breakWords;
    std::vector<std::wstring> lines;
    std::vector<double> widths;  // the advances summed, in 2048ths of the character height
  };
  const Case cases[] = {
      {"Arial", -16, L"Hello", 1000, false, {L"Hello"}, {4667}},
      {"Times New Roman", -16, L"The quick brown fox", 1000, false, {L"The quick brown fox"}, {17233}},
      {"Courier New", -13, L"Timeline", 1000, false, {L"Timeline"}, {8 * 1229}},
      {"Arial",
       -12,
       L"The quick brown fox jumps over the lazy dog",
       100,
       false,
       {L"The quick brown", L"fox jumps over the", L"lazy dog"},
       {15026, 16733, 7628}},
      {"Times New Roman",
       -20,
       L"Project kick-off meeting, first phase",
       120,
       true,
       {L"Project kick-", L"off meeting,", L"first phase"},
       {10521, 10009, 8474}},
      {"Courier New",
       -10,
       L"alpha/beta;gamma,delta?epsilon",
       60,
       false,
       {L"alpha/", L"beta;", L"gamma,", L"delta?", L"epsilon"},
       {6 * 1229, 5 * 1229, 6 * 1229, 6 * 1229, 7 * 1229}},
      // A word wider than the rectangle: kept whole, or cut one character
      // before what fits.
      {"Arial", -11, L"Supercalifragilistic word", 50, false, {L"Supercalifragilistic", L"word"}, {16504, 4439}},
      {"Arial",
       -11,
       L"Supercalifragilistic word",
       50,
       true,
       {L"Supercali", L"fragilistic", L"word"},
       {8538, 7966, 4439}},
      // Line breaks end lines; empty lines are not produced.
      {"Calibri",
       -15,
       L"Line one\r\nLine two\n\nLine three",
       500,
       false,
       {L"Line one", L"Line two", L"Line three"},
       {7064, 7119, 8403}},
      // A hyphen breaks only with word breaking on.
      {"Arial", -12, L"a-b", 12, true, {L"a-", L"b"}, {1821, 1139}},
      {"Arial", -12, L"a-b", 12, false, {L"a-b"}, {2960}},
  };
  Surface s(4, 4);
  for (const Case& c : cases) {
    const Wrapped w = wrap(s.dc, c.face, c.height, c.text, c.width, c.breakWords);
    EXPECT_EQ(w.count, int(c.lines.size())) << c.text;
    EXPECT_EQ(w.lines, c.lines) << c.text;
    ASSERT_EQ(w.widths.size(), c.widths.size()) << c.text;
    double widest = 0;
    for (std::size_t i = 0; i < c.widths.size(); ++i) {
      // Each advance is held to 1/1024 pixel.
      const double tolerance = 0.0005 * double(c.lines[i].size()) + 1e-9;
      EXPECT_NEAR(w.widths[i], c.widths[i] * -c.height / 2048.0, tolerance) << c.text << " line " << i;
      widest = std::max(widest, w.widths[i]);
    }
    EXPECT_NEAR(w.rect.right, 5 + widest, 1e-9) << c.text;
    // Height: lines × the taller of the cell height and the line height.
    const FontPtr f = font(c.face, c.height);
    EXPECT_NEAR(w.rect.bottom - 7, w.count * std::max<double>(f->GetTextMetrics().tmHeight, f->LineHeight()), 1e-9);
  }
}

TEST(WordWrap, MeasuringTwiceGivesTheSameLayout) {
  Surface s(4, 4);
  const wchar_t* text = L"Quarterly review of the regional sales figures and forecasts";
  const Wrapped a = wrap(s.dc, "Times New Roman", -14, text, 90, false);
  const Wrapped b = wrap(s.dc, "Times New Roman", -14, text, 90, false);
  EXPECT_EQ(a.lines, b.lines);
  EXPECT_EQ(a.widths, b.widths);
  EXPECT_EQ(a.rect.right, b.rect.right);
  EXPECT_EQ(a.rect.bottom, b.rect.bottom);
}

TEST(WordWrap, AWordThatDoesNotFitWidensAndLaysOutAgain) {
  Surface s(4, 4);
  // "aa bb" fits 40 pixels, "cccccccccccc" does not: the rectangle grows to
  // it and the text is laid out again from the start, now two words a line.
  const Wrapped w = wrap(s.dc, "Courier New", -10, L"aa bb cc cccccccccccc dd", 40, false);
  EXPECT_NEAR(w.rect.right - w.rect.left, 12 * 10 * 1229 / 2048.0, 0.01);  // twelve characters
  EXPECT_EQ(w.lines, (std::vector<std::wstring>{L"aa bb cc", L"cccccccccccc", L"dd"}));
}

TEST(WordWrap, EverLongerWordsEndInOneBoundedLayout) {
  // Each word is longer than the one before, so every word forces a wider
  // layout; the engine stops restarting and takes the widest word at once.
  std::wstring text;
  for (int n = 1; n <= 300; ++n) text += (n > 1 ? L" " : L"") + std::wstring(std::size_t(n), L'x');
  Surface s(4, 4);
  const Wrapped w = wrap(s.dc, "Courier New", -10, text, 20, false);
  const double widest = 300 * 10 * 1229 / 2048.0;
  EXPECT_NEAR(w.rect.right - w.rect.left, widest, 0.2);
  // Every word is there, in order, on lines no wider than the widest word.
  std::wstring joined;
  for (std::size_t i = 0; i < w.lines.size(); ++i) {
    joined += (i ? L" " : L"") + w.lines[i];
    EXPECT_LE(w.widths[i], w.rect.right - w.rect.left + 1e-9);
  }
  EXPECT_TRUE(joined == text);
  EXPECT_TRUE(w.lines.back() == std::wstring(300, L'x'));
  EXPECT_EQ(w.count, int(w.lines.size()));
}

TEST(WordWrap, NothingToLayOutAnswersNoLines) {
  Surface s(4, 4);
  SelectFont(s.dc, font("Arial", -12));
  TEXTOUT::CLineDescArray lines;
  TEXTOUT::CLineDesc stale;
  const auto check = [&](int n, const CTRect<double>& r, const char* what) {
    EXPECT_EQ(n, 0) << what;
    EXPECT_EQ(lines.Length(), 0) << what;
    EXPECT_EQ(r.right, r.left) << what;
    EXPECT_EQ(r.bottom, r.top) << what;
  };
  CTRect<double> r(1, 2, 50, 9);
  lines.Insert(stale, -1);
  check(TEXTOUT::word_wrap(&s.dc, "abc", 0, r, true, false, &lines, true), r, "no bytes");
  r = CTRect<double>(1, 2, 50, 9);
  lines.Insert(stale, -1);
  check(TEXTOUT::word_wrapW(&s.dc, L"", r, true, false, &lines, true), r, "empty text");
  r = CTRect<double>(1, 2, 50, 9);
  check(TEXTOUT::word_wrapW(&s.dc, L"  \r\n ", r, true, false, &lines, true), r, "blanks only");
  // No font selected: nothing can be measured.
  SelectFont(s.dc, nullptr);
  r = CTRect<double>(1, 2, 50, 9);
  lines.Insert(stale, -1);
  check(TEXTOUT::word_wrapW(&s.dc, L"text", r, true, false, &lines, true), r, "no font");
  r = CTRect<double>(1, 2, 50, 9);
  check(TEXTOUT::word_wrapW(nullptr, L"text", r, true, false, &lines, true), r, "no context");
}

TEST(WordWrap, WithoutWrappingOnlyTheFirstLine) {
  Surface s(4, 4);
  const Wrapped w = wrap(s.dc, "Arial", -12, L"  first line is long\nsecond", 10, false, false);
  EXPECT_EQ(w.count, 1);
  EXPECT_EQ(w.lines, std::vector<std::wstring>{L"first line is long"});
  EXPECT_NEAR(w.rect.right - w.rect.left, w.widths[0], 1e-9);
  // Without trimming, the leading blanks are part of the line.
  const Wrapped kept = wrap(s.dc, "Arial", -12, L"  a b", 1000, false, true, false);
  EXPECT_EQ(kept.lines, std::vector<std::wstring>{L"  a b"});
}

TEST(DrawText, AlignsLinesAndFollowsTheContextsMapping) {
  // Two lines drawn right-aligned, then the same through a mapping that
  // doubles every logical unit.
  const auto inkAt = [](double scale, int alignment) {
    Surface s(400, 200);
    SelectFont(s.dc, font("Arial", -16));
    SetTextColor(s.dc, RGB(0, 0, 0));
    const std::wstring text = L"Wide first line\nshort";
    CTRect<double> r(10, 10, 160, 10);
    TEXTOUT::CLineDescArray lines;
    EXPECT_EQ(TEXTOUT::word_wrapW(&s.dc, text, r, true, false, &lines, true), 2);
    r.right = 160;
    if (scale != 1) {
      s.dc.SetMapMode(MapMode::Anisotropic);
      s.dc.SetWindowExt(100, 100);
      s.dc.SetViewportExt(int(100 * scale), int(100 * scale));
    }
    const CSize viewport = s.dc.GetViewportExt();
    const CPoint origin = s.dc.GetWindowOrg();
    TEXTOUT::DrawTextA(s.dc, text, r, nullptr, alignment, lines);
    EXPECT_EQ(s.dc.GetViewportExt(), viewport);  // the mapping is restored
    EXPECT_EQ(s.dc.GetWindowOrg(), origin);
    return ink_support::inkOf(s.bmp);
  };
  const auto right = inkAt(1, DIR_TOP | DIR_RIGHT);
  EXPECT_LE(right.right, 160);
  EXPECT_GE(right.right, 157);
  const auto left = inkAt(1, DIR_TOP | DIR_LEFT);
  EXPECT_GE(left.left, 10);
  EXPECT_LE(left.left, 13);
  const auto doubled = inkAt(2, DIR_TOP | DIR_LEFT);
  EXPECT_NEAR(doubled.left, 2 * left.left, 3);
  EXPECT_NEAR(doubled.right, 2 * left.right, 4);
  EXPECT_NEAR(doubled.bottom, 2 * left.bottom, 4);
}

TEST(FitOneLine, CountsCharactersAndSkipsBlanks) {
  Surface s(4, 4);
  SelectFont(s.dc, font("Courier New", -10));  // 6.0 pixels a character
  long pos = 0;
  CTSize<double> size;
  const char* text = "  abc def";
  EXPECT_EQ(TEXTOUT::fit_one_line(&s.dc, text, 9, pos, 40, &size, false, true), 3);
  EXPECT_EQ(pos, 2);
  EXPECT_NEAR(size.cx, 3 * 10 * 1229 / 2048.0, 1e-3);
  pos = 5;
  EXPECT_EQ(TEXTOUT::fit_one_line(&s.dc, text, 9, pos, 40, &size, false, true), 3);
  EXPECT_EQ(pos, 6);
  const char* blanks = "ab   ";
  pos = 2;
  EXPECT_EQ(TEXTOUT::fit_one_line(&s.dc, blanks, 5, pos, 40, &size, false, true), -3);
  EXPECT_EQ(pos, 2);
  SelectFont(s.dc, nullptr);
  EXPECT_EQ(TEXTOUT::fit_one_line(&s.dc, text, 9, pos, 40, &size, false, true), 0);
}

TEST(LineDesc, AdvancesCopiesAndTheClosingZero) {
  Surface s(4, 4);
  SelectFont(s.dc, font("Arial", -16));
  const std::wstring text = L"xHello";
  TEXTOUT::CLineDesc line;
  line.Calculate(GetCurrentFont(s.dc), text, 1, 5, 100, 96);
  EXPECT_EQ(line.Count(), 5);
  EXPECT_EQ(line.Dpi(), 96);
  EXPECT_EQ(line.Sizes(), nullptr);
  line.LazyLoadSizes(&s.dc, text);
  ASSERT_NE(line.Sizes(), nullptr);
  double sum = 0;
  for (int i = 0; i < 5; ++i) sum += line.Sizes()[i];
  EXPECT_NEAR(sum, line.Width(), 1e-9);
  EXPECT_NEAR(line.Sizes()[0], 16 * 1479 / 2048.0, 1e-3);  // H
  EXPECT_EQ(line.Sizes()[5], 0.0);

  TEXTOUT::CLineDesc copy(line), assigned;
  assigned = line;
  for (const TEXTOUT::CLineDesc* c : {&copy, &assigned}) {
    ASSERT_NE(c->Sizes(), nullptr);
    EXPECT_NE(c->Sizes(), line.Sizes());
    for (int i = 0; i <= 5; ++i) EXPECT_EQ(c->Sizes()[i], line.Sizes()[i]);
    EXPECT_EQ(c->Width(), line.Width());
  }
  // A new measurement drops them.
  line.Calculate(GetCurrentFont(s.dc), text, 0, 0, 100, 96);
  EXPECT_EQ(line.Sizes(), nullptr);
}

TEST(CodePage, Utf8AndWindows1252) {
  EXPECT_EQ(TEXTOUT::Char2WChar("Gr\xC3\xBC\xC3\x9F"
                                "e",
                                -1),
            L"Grüße");
  EXPECT_EQ(TEXTOUT::Char2WChar("caf\xE9", -1), L"café");  // not UTF-8: Windows-1252
  EXPECT_EQ(TEXTOUT::Char2WChar("\xE2\x82\xAC", 2), L"");  // a count that cuts the euro sign
  EXPECT_EQ(TEXTOUT::Char2WChar("ab\xE2\x82\xAC", 4), L"ab");
  EXPECT_EQ(TEXTOUT::Char2WChar(nullptr, 3), L"");
  EXPECT_EQ(TEXTOUT::WChar2Char(L"Grüße €", -1),
            "Gr\xC3\xBC\xC3\x9F"
            "e \xE2\x82\xAC");
  const wchar_t bad[] = {L'a', wchar_t(0xD800), wchar_t(0x110000), 0};
  EXPECT_EQ(TEXTOUT::WChar2Char(bad, -1), "a??");
  EXPECT_EQ(TEXTOUT::WChar2Char(L"abc", 2), "ab");
}

// Plain ASCII text reads byte for byte as its characters, whatever bytes
// and counts (control characters, zero bytes within a count, cuts), and a
// text with one byte above ASCII anywhere is still read by the UTF-8 and
// Windows-1252 rules: 400 varied texts.
TEST(CodePage, AsciiTextsReadByteForByteAndOthersByTheirRules) {
  std::mt19937 rng(4231);
  for (int i = 0; i < 400; ++i) {
    std::string text;
    const std::size_t length = rng() % 40;
    for (std::size_t k = 0; k < length; ++k) {
      const unsigned r = rng() % 10;
      text += static_cast<char>(r == 0 ? rng() % 0x20 : r == 1 ? 0x7F : 0x20 + rng() % 0x5F);
    }
    const long count = text.empty() || rng() % 3 == 0 ? long(text.size()) : long(rng() % (text.size() + 1));
    const std::wstring expected(text.begin(), text.begin() + count);
    ASSERT_EQ(TEXTOUT::Char2WChar(text.data(), count), expected) << i;
    if (text.find('\0') == std::string::npos && count == long(text.size())) {
      ASSERT_EQ(TEXTOUT::Char2WChar(text.c_str(), -1), expected) << i;
    }
    // One character above ASCII at the start, within or at the end: as
    // UTF-8 (é, €) or, not being UTF-8, as Windows-1252 (é, €).
    const std::size_t at = rng() % (text.size() + 1);
    const std::string head = text.substr(0, at), tail = text.substr(at);
    const std::wstring wideHead(head.begin(), head.end()), wideTail(tail.begin(), tail.end());
    const struct {
      const char* bytes;
      const wchar_t* wide;
    } marks[] = {{"\xC3\xA9", L"\u00e9"}, {"\xE2\x82\xAC", L"\u20ac"}, {"\xE9", L"\u00e9"}, {"\x80", L"\u20ac"}};
    const auto& mark = marks[rng() % std::size(marks)];
    const std::string mixed = head + mark.bytes + tail;
    ASSERT_EQ(TEXTOUT::Char2WChar(mixed.data(), long(mixed.size())), wideHead + mark.wide + wideTail) << i;
  }
}

TEST(DrawText, OneLineDrawnFromItsDescriptionIsDrawnAsTheLineOfAList) {
  // DrawTextLine reads the caller's line where DrawTextA copies lines into
  // a list: the same pixels for any text, font, alignment, mapping and box,
  // and the line is left without advances.
  const char* faces[] = {"Arial", "Times New Roman", "Courier New", "Calibri"};
  const std::wstring texts[] = {L"Event 4711", L"  padded  ", L"Caf\u00e9 \u2013 \u20ac5", L"\u0391\u03b8\u03ae\u03bd\u03b1",
                                L"two\nlines", L"x"};
  const int alignments[] = {DIR_LEFT | DIR_TOP, DIR_RIGHT | DIR_BOTTOM, 0, DIR_LEFT, DIR_TOP};
  const double scales[] = {1.0, 0.5, 0.75, 2.0};
  std::mt19937 rng(2513);
  int inked = 0;
  for (int i = 0; i < 240; ++i) {
    const char* face = faces[rng() % std::size(faces)];
    const LONG height = -LONG(8 + rng() % 20);
    const std::wstring& text = texts[rng() % std::size(texts)];
    const int alignment = alignments[rng() % std::size(alignments)];
    const double scale = scales[rng() % std::size(scales)];
    const double left = double(rng() % 50) / 3, top = double(rng() % 40) / 7;
    const double width = 40 + double(rng() % 200), height2 = 10 + double(rng() % 60);
    const COLORREF colour = RGB(rng() % 256, rng() % 256, rng() % 256);
    const auto paint = [&](bool single, bool& sized) {
      Surface s(320, 160);
      SelectFont(s.dc, font(face, height));
      SetTextColor(s.dc, colour);
      if (scale != 1) {
        s.dc.SetMapMode(MapMode::Anisotropic);
        s.dc.SetWindowExt(100, 100);
        s.dc.SetViewportExt(int(100 * scale), int(100 * scale));
      }
      CTRect<double> r(left, top, left + width, top);
      TEXTOUT::CLineDescArray lines;
      TEXTOUT::word_wrapW(&s.dc, text, r, false, false, &lines, true);
      r.right = left + width, r.bottom = top + height2;
      if (lines.Length() > 0) {
        if (single) {
          TEXTOUT::DrawTextLine(s.dc, text, r, nullptr, alignment, lines[0]);
        } else {
          TEXTOUT::CLineDescArray first;
          first.Insert(lines[0], -1);
          TEXTOUT::DrawTextA(s.dc, text, r, nullptr, alignment, first);
        }
        sized = lines[0].Sizes() != nullptr;
      }
      std::vector<std::uint32_t> pixels;
      for (int y = 0; y < s.bmp.GetHeight(); ++y)
        for (int x = 0; x < s.bmp.GetWidth(); ++x) pixels.push_back(s.at(x, y).GetValue());
      return pixels;
    };
    bool sizedPlain = false, sizedSingle = false;
    const auto want = paint(false, sizedPlain), got = paint(true, sizedSingle);
    EXPECT_TRUE(got == want) << i << " " << face << " " << height << " alignment " << alignment << " scale " << scale;
    EXPECT_FALSE(sizedSingle) << i;
    if (std::count(want.begin(), want.end(), 0xFFFFFFFFu) != std::ptrdiff_t(want.size())) ++inked;
  }
  EXPECT_GT(inked, 180);
}
