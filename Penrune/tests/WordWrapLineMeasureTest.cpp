// A wrap measures its lines from the shaping it fits them with when that
// gives the very numbers: every line it answers must measure as the line
// described on its own (CLineDesc::Calculate) does, to the last bit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Penrune/TextOut.h"
#include "TestSupport.h"
#include "platform/gdiplus/DeviceText.h"

namespace {

kvn::gdi::FontPtr lineMeasureFont(const char *face, LONG height, LONG width) {
  LOGFONTA lf{};
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  lf.lfHeight = height;
  lf.lfWidth = width;
  return kvn::gdi::Font::Create(lf);
}

}  // namespace

TEST(WordWrapLineMeasure, EveryLineMeasuresAsTheLineDescribedAlone) {
  const char *faces[] = {"Arial", "Times New Roman", "Courier New"};
  struct Size {
    LONG height, width;
  };
  // A width of its own stretches the font: advances that are no longer
  // whole 1024ths of a pixel, where the order of adding shows.
  const Size sizes[] = {{-9, 0}, {-13, 0}, {-20, 7}, {-15, 11}};
  const double widths[] = {0, 18, 45, 97.5, 260, 1e6};
  const std::wstring texts[] = {
      L"Hello",
      L"The quick brown fox jumps over the lazy dog",
      L"  leading and trailing blanks   ",
      L"first line\r\nsecond line\nthird\r\rfourth",
      L"tabs\tbetween\twords\t\tand more",
      L"Supercalifragilisticexpialidocious antidisestablishmentarianism",
      L"kick-off, wrap-up; what?/why\\how-to well-known",
      L"Caf\u00e9 na\u00efve r\u00e9sum\u00e9 \u00c5ngstr\u00f6m "
      L"\u0141\u00f3d\u017a \u0416\u0443\u043a",
      L"e\u0301te\u0301 a\u0300 la\u0302 combining marks o\u0308ver",
      L"\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd and English "
      L"\u05e2\u05d1\u05e8\u05d9\u05ea",
      L"\u0645\u0631\u062d\u0628\u0627 "
      L"\u0628\u0627\u0644\u0639\u0627\u0644\u0645 mixed text",
      L"\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8\u3068 Latin",
      L"no\u00a0break\u00a0spaces here\u2009thin\u2014dash \u20ac12,50 "
      L"\u201cquoted\u201d",
      L"a b c d e f g h i j k l m n o p q r s t u v w x y z",
      L"x",
      L"Milestone 12 \u2013 phase II \u2022 review (final)",
  };
  penrune_test::Surface surface(4, 4);
  kvn::gdi::DeviceContext &dc = surface.dc;
  const int dpi = dc.LogPixelsX();
  int cases = 0, linesChecked = 0, wrappedTexts = 0;
  for (const char *face : faces)
    for (const Size &size : sizes) {
      const kvn::gdi::FontPtr f = lineMeasureFont(face, size.height, size.width);
      ASSERT_TRUE(f) << face;
      kvn::gdi::SelectFont(dc, f);
      for (const double width : widths)
        for (const std::wstring &text : texts) {
          ++cases;
          const bool breakWords = cases % 2 == 0, trim = cases % 3 != 0, wrapOn = cases % 11 != 0;
          CTRect<double> rect(3, 5, 3 + width, 5);
          TEXTOUT::CLineDescArray lines;
          const int count = TEXTOUT::word_wrapW(&dc, text, rect, wrapOn, breakWords, &lines, trim);
          const std::string where = std::string(face) + " " + std::to_string(size.height) + "/" +
                                    std::to_string(size.width) + " width " + std::to_string(width) + " case " +
                                    std::to_string(cases);
          ASSERT_EQ(count, lines.Length()) << where;
          ASSERT_GT(count, 0) << where;
          if (count > 1) ++wrappedTexts;
          for (int i = 0; i < lines.Length(); ++i) {
            const TEXTOUT::CLineDesc &line = lines[i];
            TEXTOUT::CLineDesc alone;
            alone.Calculate(f, text, line.First(), line.Last(), width, dpi);
            // Exact: pictures and stored layouts take these numbers as they
            // are.
            EXPECT_EQ(line.Width(), alone.Width()) << where << " line " << i;
            EXPECT_EQ(line.Height(), alone.Height()) << where << " line " << i;
            EXPECT_EQ(line.Dpi(), alone.Dpi()) << where << " line " << i;
            EXPECT_EQ(line.Sizes(), nullptr) << where << " line " << i;
            EXPECT_LE(line.Width(), rect.right - rect.left + 1e-9) << where << " line " << i;
            ++linesChecked;
          }
        }
    }
  // The table holds wraps of many lines, not only single lines.
  EXPECT_GT(wrappedTexts, cases / 3);
  EXPECT_GT(linesChecked, 2 * cases);
}
