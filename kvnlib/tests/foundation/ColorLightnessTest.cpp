#include <gtest/gtest.h>

#include "kvnlib/foundation/ColourConversions.h"

namespace {

TEST(ColorLightness, ConversionsOnThe240Scale) {
  struct Case {
    COLORREF colour;
    WORD hue, lightness, saturation;
  };
  for (const Case& c : {Case{RGB(255, 0, 0), 0, 120, 240}, Case{RGB(0, 255, 0), 80, 120, 240},
                        Case{RGB(0, 0, 255), 160, 120, 240}, Case{RGB(128, 128, 128), 160, 120, 0},
                        Case{RGB(0, 0, 0), 160, 0, 0}, Case{RGB(255, 255, 255), 160, 240, 0}}) {
    WORD h = 0, l = 0, s = 0;
    RGBToHLS(c.colour, h, l, s);
    EXPECT_EQ(h, c.hue) << std::hex << c.colour;
    EXPECT_EQ(l, c.lightness) << std::hex << c.colour;
    EXPECT_EQ(s, c.saturation) << std::hex << c.colour;
  }
}

TEST(ColorLightness, LightnessMovesUpOrTurnsBackDown) {
  struct Case {
    const char* what;
    COLORREF colour;
    float delta;
    COLORREF expected;
  };
  for (const Case& c : {
           // A grey keeps hue and saturation: only its lightness moves.
           Case{"grey lighter", RGB(128, 128, 128), 0.25f, RGB(191, 191, 191)},
           // Pure red at lightness 120/240 raised by a quarter.
           Case{"red lighter", RGB(255, 0, 0), 0.25f, RGB(255, 128, 128)},
           // Past full lightness the colour darkens by the same amount:
           // 226/240 - 0.25 on the 240 scale is 165, a grey of 175.
           Case{"near white darker", RGB(240, 240, 240), 0.25f, RGB(175, 175, 175)},
           Case{"white darker", RGB(255, 255, 255), 0.15f, RGB(216, 216, 216)},
       }) {
    EXPECT_EQ(AdjustColorLightness(c.colour, c.delta), c.expected) << c.what;
  }
  // Whatever the change, a grey stays a grey (hue 160, saturation 0).
  WORD h = 0, l = 0, s = 0;
  RGBToHLS(AdjustColorLightness(RGB(90, 90, 90), 0.3f), h, l, s);
  EXPECT_EQ(h, 160);
  EXPECT_EQ(s, 0);
}

}  // namespace
