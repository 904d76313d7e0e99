/*
 * Checks that a font and its colour survive being written as one comma-separated text and read
 * back, and that reading copes with text that stops early or carries an overlong face.
 */
#include "kvnpro/shell/FontText.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/win/LogFont.h"

using namespace kvn::shell;

TEST(FontText, RoundTripsHeightFaceWeightAndColour) {
  LOGFONTA font;
  font.lfHeight = 10;
  font.lfWeight = FW_BOLD;
  font.lfPitchAndFamily = 32;
  SetLogFontFaceName(font, "Arial");
  const std::string text = FormatFontText(font, 255);
  EXPECT_EQ(text, "10,Arial,0,700,0,32,255");
  LOGFONTA back;
  COLORREF colour = 0;
  ParseFontText(back, text, colour);
  EXPECT_EQ(back, font);
  EXPECT_EQ(colour, 255u);
}

TEST(FontText, PartialTextChangesOnlyItsFields) {
  LOGFONTA font;
  font.lfWeight = 400;
  font.lfItalic = 1;
  COLORREF colour = 77;
  ParseFontText(font, "14,Courier New", colour);
  EXPECT_EQ(font.lfHeight, 14);
  EXPECT_STREQ(font.lfFaceName, "Courier New");
  EXPECT_EQ(font.lfWeight, 400);
  EXPECT_EQ(font.lfItalic, 1);
  EXPECT_EQ(colour, 77u);
}

TEST(FontText, LongFaceIsCutOnACharacterBoundaryAndTerminated) {
  LOGFONTA font;
  COLORREF colour = 0;
  // 30 ASCII bytes then a two-byte character that would straddle byte 31.
  std::string face(30, 'a');
  face += "\xc3\xa9tail";
  ParseFontText(font, "9," + face + ",0,400,0,0,1", colour);
  // The bounded scan makes a missing terminator fail the assertion below rather than run past the
  // array.
  const std::size_t len = strnlen(font.lfFaceName, LF_FACESIZE);
  ASSERT_LT(len, static_cast<std::size_t>(LF_FACESIZE));
  EXPECT_EQ(std::string(font.lfFaceName), std::string(30, 'a'));
  // Cutting the face must not disturb what follows it: the weight and colour are still read from
  // their own fields.
  EXPECT_EQ(font.lfWeight, 400);
  EXPECT_EQ(colour, 1u);
}
