#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/ShapedText.h"

using namespace kvn::gdi;

namespace {

LOGFONTA logfont(const char* face, LONG height, LONG weight = 0, bool italic = false, LONG width = 0) {
  LOGFONTA lf;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfWidth = width;
  return lf;
}

}  // namespace

TEST(Font, WindowsFaceNamesLandOnMetricCompatibleFaces) {
  const std::pair<const char*, const char*> cases[] = {
      {"Arial", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
      {"Calibri", "Carlito"},
      {"Cambria", "Caladea"},
      {"@Arial", "Liberation Sans"},
  };
  for (auto [face, resolved] : cases) {
    auto f = Font::Create(logfont(face, -16));
    ASSERT_TRUE(f) << face;
    EXPECT_EQ(f->ResolvedFamily(), resolved) << face;
    EXPECT_TRUE(f->IsScalable());
    EXPECT_EQ(f->GetTextMetrics().tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_VECTOR), TMPF_TRUETYPE | TMPF_VECTOR);
  }
  // An empty name gives the default face rather than nothing.
  EXPECT_TRUE(Font::Create(logfont("", -12)));
}

TEST(Font, HeightsFollowTheWindowsRules) {
  // Negative: character height. Arial's cell is 2288/2048 of it.
  auto chars = Font::Create(logfont("Arial", -16));
  ASSERT_TRUE(chars);
  EXPECT_DOUBLE_EQ(chars->EmPixels(), 16);
  const TEXTMETRICA& tm = chars->GetTextMetrics();
  EXPECT_EQ(tm.tmHeight, 18);
  EXPECT_EQ(tm.tmAscent, 14);
  EXPECT_EQ(tm.tmDescent, 4);
  EXPECT_EQ(tm.tmInternalLeading, 2);
  EXPECT_EQ(tm.tmAveCharWidth, 7);  // 904/2048 of 16, as Arial's
  EXPECT_EQ(tm.tmWeight, 400);
  EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, TMPF_FIXED_PITCH);  // set: variable pitch
  // The line height adds the font's line gap: 2355/2048 of the em.
  EXPECT_NEAR(chars->LineHeight(), 16 * 2355.0 / 2048, 0.01);

  // Positive: cell height.
  auto cell = Font::Create(logfont("Arial", 18));
  ASSERT_TRUE(cell);
  EXPECT_NEAR(cell->Ascent() + cell->Descent(), 18, 0.01);
  EXPECT_NEAR(cell->EmPixels(), 18 * 2048 / 2288.0, 0.01);

  // Zero: the default height.
  EXPECT_DOUBLE_EQ(Font::Create(logfont("Arial", 0))->EmPixels(), 16);
  // Out of range.
  EXPECT_FALSE(Font::Create(logfont("Arial", -20000)));
  auto mono = Font::Create(logfont("Courier New", -10));
  EXPECT_EQ(mono->GetTextMetrics().tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
}

TEST(Font, WidthStretchesTheGlyphs) {
  auto natural = Font::Create(logfont("Courier New", -20));
  auto wide = Font::Create(logfont("Courier New", -20, 0, false, 24));  // average width 12 → 24
  ASSERT_TRUE(natural && wide);
  EXPECT_NEAR(wide->HorizontalScale(), 2.0, 0.01);
  EXPECT_EQ(wide->GetTextMetrics().tmAveCharWidth, 24);
  // Every character of a fixed-pitch face has the average width.
  ShapedText a(natural, L"abc"), b(wide, L"abc");
  EXPECT_NEAR(a.Width(), 3 * 20 * 1229 / 2048.0, 0.01);
  EXPECT_NEAR(b.Width(), 3 * 24, 0.01);
}

TEST(Font, FontsAreSharedByDescription) {
  auto a = Font::Create(logfont("Arial", -13, 700));
  auto b = Font::Create(logfont("Arial", -13, 700));
  auto c = Font::Create(logfont("Arial", -13, 400));
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(a->GetLogFont().lfWeight, 700);
}

TEST(Font, EachDescriptionAskedAgainGetsTheFontItGotBefore) {
  // Fifteen faces and sizes, each plain and with one field of the key
  // changed (a face name's bytes after its end are not part of it); four
  // hundred requests ask them in pairs of one group, so that a request
  // often follows one differing in a single field. A description gets the
  // font it got before, and descriptions of different keys get fonts of
  // their own.
  constexpr int kVariants = 10;
  std::vector<LOGFONTA> described;
  for (int g = 0; g < 15; ++g) {
    for (int k = 0; k < kVariants; ++k) {
      LOGFONTA lf{};
      std::strncpy(lf.lfFaceName, g % 3 == 0 ? "Arial" : g % 3 == 1 ? "Times New Roman" : "Courier New",
                   LF_FACESIZE - 1);
      lf.lfHeight = -(8 + g % 5);
      switch (k) {
        case 0: break;
        case 1: lf.lfWeight = 700; break;
        case 2: lf.lfItalic = 1; break;
        case 3: lf.lfUnderline = 1; break;
        case 4: lf.lfStrikeOut = 1; break;
        case 5: lf.lfWidth = 5; break;
        case 6: lf.lfEscapement = 900; break;
        case 7: lf.lfQuality = 4; break;
        case 8: lf.lfPitchAndFamily = 2; break;
        default: lf.lfOrientation = 450; break;
      }
      described.push_back(lf);
    }
  }
  std::vector<std::shared_ptr<const Font>> got(described.size());
  for (int r = 0; r < 400; ++r) {
    const int g = r * 7 % 15;
    const int k = (r / 15) % kVariants;
    const std::size_t i = static_cast<std::size_t>(g * kVariants + (r % 2 == 0 ? 0 : k));
    const std::size_t j = static_cast<std::size_t>(g * kVariants + (r % 2 == 0 ? k : 0));
    for (const std::size_t d : {i, j}) {
      LOGFONTA asked = described[d];
      // Bytes past the end of the name differ from request to request.
      const std::size_t end = std::strlen(asked.lfFaceName);
      if (end + 1 < LF_FACESIZE) asked.lfFaceName[end + 1] = static_cast<char>('a' + r % 26);
      auto font = Font::Create(asked);
      ASSERT_TRUE(font) << "request " << r << ", description " << d;
      if (got[d]) {
        EXPECT_EQ(font, got[d]) << "request " << r << ", description " << d;
      }
      got[d] = font;
    }
  }
  for (std::size_t i = 0; i < described.size(); ++i) {
    for (std::size_t j = i + 1; j < described.size(); ++j) {
      ASSERT_TRUE(got[i] && got[j]) << i << " and " << j;
      EXPECT_NE(got[i], got[j]) << i << " and " << j;
    }
  }
}
