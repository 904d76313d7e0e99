/*
 * Checks the colour conversions between RGB and two other models, and two measures built on
 * colours. The integer HLS functions use a 0..240 scale for all three parts, the float forms use
 * 0..1, and HSV takes hue in degrees with saturation and value in 0..1. Known colours pin each
 * scale, round trips tie the two directions together, and odd inputs show where values are clamped
 * and where hue wraps.
 */
#include "kvnlib/foundation/ColourConversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// Expected parts on the 0..240 scale, where a full turn of hue is 240: green, at 120 of 360
// degrees, gives 80. Greys have no hue of their own and report 160 with saturation 0.
struct HlsCase {
  COLORREF rgb;
  WORD h, l, s;
};

TEST(ColourHls, KnownColours) {
  const HlsCase cases[] = {
      {RGB(255, 255, 255), 160, 240, 0}, {RGB(0, 0, 0), 160, 0, 0},     {RGB(255, 0, 0), 0, 120, 240},
      {RGB(0, 255, 0), 80, 120, 240},    {RGB(0, 0, 255), 160, 120, 240}, {RGB(128, 128, 128), 160, 120, 0},
      {RGB(255, 255, 0), 40, 120, 240},  {RGB(255, 0, 255), 200, 120, 240},
  };
  for (const HlsCase& c : cases) {
    // A COLORREF keeps red in its lowest byte, so the hex trace shows blue first.
    SCOPED_TRACE(testing::Message() << std::hex << c.rgb);
    WORD h, l, s;
    RGBToHLS(c.rgb, h, l, s);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(l, c.l);
    EXPECT_EQ(s, c.s);
  }
  EXPECT_EQ(HLSToRGB(0, 120, 240), RGB(255, 0, 0));
  EXPECT_EQ(HLSToRGB(160, 120, 240), RGB(0, 0, 255));
  // At full lightness without saturation the hue has no effect.
  for (WORD h : {0, 57, 160, 240}) EXPECT_EQ(HLSToRGB(h, 240, 0), RGB(255, 255, 255));
}

TEST(ColourHls, RoundTripsStayClose) {
  // The 0..240 scale is coarser than the channels, so a round trip may move a
  // channel by a few steps, never more.
  const COLORREF colours[] = {RGB(255, 0, 0),   RGB(0, 128, 0),  RGB(12, 34, 56),  RGB(200, 100, 50),
                              RGB(250, 250, 10), RGB(1, 2, 3),   RGB(90, 90, 200), RGB(128, 128, 128),
                              RGB(255, 255, 255), RGB(0, 0, 0),  RGB(17, 240, 199)};
  for (COLORREF c : colours) {
    SCOPED_TRACE(testing::Message() << std::hex << c);
    WORD h, l, s;
    RGBToHLS(c, h, l, s);
    const COLORREF back = HLSToRGB(h, l, s);
    // The channels are promoted to int before the subtraction, so a negative difference reaches
    // abs intact.
    EXPECT_LE(std::abs(GetRValue(back) - GetRValue(c)), 3);
    EXPECT_LE(std::abs(GetGValue(back) - GetGValue(c)), 3);
    EXPECT_LE(std::abs(GetBValue(back) - GetBValue(c)), 3);
  }
}

TEST(ColourHls, OutOfRangeInputsDoNotWrap) {
  // Lightness and saturation are clamped to 240, while hue wraps: 560 - 2 * 240 = 80, -200 + 240 =
  // 40 and 250 - 240 = 10.
  EXPECT_EQ(HLSToRGB(0, 1000, 0), RGB(255, 255, 255));
  EXPECT_EQ(HLSToRGB(0, 240, 1000), RGB(255, 255, 255));
  EXPECT_EQ(HLSToRGB(240 + 0, 120, 240), HLSToRGB(0, 120, 240));
  EXPECT_EQ(HLSToRGB(480 + 80, 120, 240), HLSToRGB(80, 120, 240));
  EXPECT_EQ(HueToRGB(0, 240, -200), HueToRGB(0, 240, 40));
  EXPECT_EQ(HueToRGB(0, 240, 250), HueToRGB(0, 240, 10));
}

TEST(ColourHls, FloatForms) {
  float h, l, s;
  RGBToHLSf(1, 1, 1, h, l, s);
  // The same hue for greys as in the integer form: 160 / 240.
  EXPECT_FLOAT_EQ(h, 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(l, 1);
  EXPECT_FLOAT_EQ(s, 0);
  RGBToHLSf(1, 0, 0, h, l, s);
  EXPECT_FLOAT_EQ(h, 0);
  EXPECT_FLOAT_EQ(l, 0.5f);
  EXPECT_FLOAT_EQ(s, 1);

  float r, g, b;
  HLSToRGBf(0, 0.5f, 1, r, g, b);
  EXPECT_FLOAT_EQ(r, 1);
  EXPECT_FLOAT_EQ(g, 0);
  EXPECT_FLOAT_EQ(b, 0);
  HLSToRGBf(NAN, -3, 7, r, g, b);  // out of range: clamped, never undefined
  EXPECT_FLOAT_EQ(r, 0);
  RGBToHLSf(INFINITY, NAN, -1, h, l, s);
  // The comparison is false for NaN too, so this also proves that the hue is a number.
  EXPECT_GE(h, 0);
}

TEST(ColourMeasure, Luminance) {
  // White keeps the full 255, so the channel weights add up to 1; green's share is 149.685 / 255 =
  // 0.587.
  EXPECT_FLOAT_EQ(GetLuminance(RGB(255, 255, 255)), 255);
  EXPECT_FLOAT_EQ(GetLuminance(RGB(0, 255, 0)), 149.685f);
  EXPECT_FLOAT_EQ(GetLuminance(RGB(0, 0, 0)), 0);
}

// Hue is -1 for greys. For 0.2, 0.4, 0.3 the largest part is 0.4 and the spread 0.2, so saturation
// is 0.2 / 0.4 = 0.5 and hue is 60 * (2 + 0.1 / 0.2) = 150.
struct HsvCase {
  double r, g, b;
  double h, s, v;
};

TEST(ColourHsv, KnownColoursAndRoundTrips) {
  const HsvCase cases[] = {
      {1, 0, 0, 0, 1, 1},          {0, 0, 1, 240, 1, 1},      {0, 1, 0, 120, 1, 1},
      {1, 0, 1, 300, 1, 1},        {1, 1, 0, 60, 1, 1},       {0, 1, 1, 180, 1, 1},
      {0.5, 0.5, 0.5, -1, 0, 0.5}, {0, 0, 0, -1, 0, 0},       {1, 0.5, 0, 30, 1, 1},
      {0.2, 0.4, 0.3, 150, 0.5, 0.4}, {0.6, 0.3, 0.45, 330, 0.5, 0.6},
  };
  for (const HsvCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
    double h, s, v;
    RGBtoHSV(c.r, c.g, c.b, h, s, v);
    EXPECT_NEAR(h, c.h, 1e-9);
    EXPECT_NEAR(s, c.s, 1e-9);
    EXPECT_NEAR(v, c.v, 1e-9);
    double r, g, b;
    // Takes the computed parts as they are, so a grey's hue of -1 must be accepted here.
    HSVtoRGB(h, s, v, r, g, b);
    EXPECT_NEAR(r, c.r, 1e-9);
    EXPECT_NEAR(g, c.g, 1e-9);
    EXPECT_NEAR(b, c.b, 1e-9);
  }
}

TEST(ColourHsv, HueGoesRound) {
  struct Case {
    double hue;
    double r, g, b;
  };
  // The tiny negative hue is the hard one: adding 360 to it rounds to exactly 360, which must
  // still land on red. NaN is treated as hue 0.
  const Case cases[] = {
      {360, 1, 0, 0}, {720, 1, 0, 0}, {-120, 0, 0, 1}, {420, 1, 1, 0}, {-1e-18, 1, 0, 0}, {NAN, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hue);
    double r, g, b;
    HSVtoRGB(c.hue, 1, 1, r, g, b);
    EXPECT_NEAR(r, c.r, 1e-9);
    EXPECT_NEAR(g, c.g, 1e-9);
    EXPECT_NEAR(b, c.b, 1e-9);
  }
  double r, g, b;
  HSVtoRGB(360, 0.5, 0.8, r, g, b);
  EXPECT_NEAR(r, 0.8, 1e-12);
  // The lower channels are value * (1 - saturation) = 0.8 * 0.5.
  EXPECT_NEAR(g, 0.4, 1e-12);
  EXPECT_NEAR(b, 0.4, 1e-12);
  HSVtoRGB(-1, 0, 0.3, r, g, b);  // a grey
  EXPECT_DOUBLE_EQ(r, 0.3);
  EXPECT_DOUBLE_EQ(g, 0.3);
  EXPECT_DOUBLE_EQ(b, 0.3);
}

TEST(ColourMeasure, DistanceInHsv) {
  EXPECT_DOUBLE_EQ(GetColorDistanceHSV(RGB(12, 200, 99), RGB(12, 200, 99)), 0);
  // Only the hues differ, 0 against 240, and the difference is not shortened to 120 by going round
  // the circle.
  EXPECT_DOUBLE_EQ(GetColorDistanceHSV(RGB(255, 0, 0), RGB(0, 0, 255)), 240);
  // A grey (hue -1) is far from a saturated colour even of similar value.
  EXPECT_GT(GetColorDistanceHSV(RGB(128, 128, 128), RGB(128, 0, 0)), 1);
}

}  // namespace
