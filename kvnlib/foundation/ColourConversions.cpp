/*
 * Converts colours between RGB, HLS and HSV and derives shades and measures from them. The HLS
 * core is integer arithmetic on a 0..240 scale; the float forms convert their input, call that
 * core and divide the result, so they are no finer than it. AdjustColorLightness takes a colour
 * through the float forms and back, while GetColorDistanceHSV uses the separate HSV path in
 * doubles. The functions share no state.
 */
#include "kvnlib/foundation/ColourConversions.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kHlsMax = 240;  // hue, lightness and saturation
constexpr int kRgbMax = 255;  // channels
constexpr int kGreyHue = kHlsMax * 2 / 3;

// A float channel (0..1) as a byte: times 255, truncated toward zero, low 8
// bits kept. Values that are not numbers count as 0.
int ChannelByte(float value) {
  const double scaled = static_cast<double>(value) * kRgbMax;
  if (!std::isfinite(scaled)) return 0;
  // Without the bound a very large float would not fit the integer cast, which is undefined. The
  // mask then wraps: 1.5 gives 382, which becomes 126.
  const double bounded = std::clamp(scaled, -1e15, 1e15);
  return static_cast<int>(static_cast<long long>(bounded) & 0xFF);
}

// A float on 0..1 onto the 0..240 scale, truncated toward zero and kept in range.
WORD HlsUnit(float value) {
  const double scaled = static_cast<double>(value) * kHlsMax;
  if (!std::isfinite(scaled)) return 0;
  return static_cast<WORD>(std::clamp(std::trunc(scaled), 0.0, static_cast<double>(kHlsMax)));
}

}  // namespace

void RGBToHLS(COLORREF rgb, WORD& hue, WORD& lightness, WORD& saturation) {
  const int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
  const int maxc = std::max({r, g, b});
  const int minc = std::min({r, g, b});
  const int sum = maxc + minc;
  // Half of the largest plus smallest channel, rescaled to 240 and rounded: pure red has sum 255
  // and gives 61455 / 510 = 120.
  const int l = (sum * kHlsMax + kRgbMax) / (2 * kRgbMax);
  int h = kGreyHue;
  int s = 0;
  if (maxc != minc) {
    const int d = maxc - minc;
    // The spread is divided by the widest spread possible at this lightness. As the channels
    // differ, sum lies between 1 and 509, so neither divisor is 0.
    if (l <= kHlsMax / 2)
      s = (d * kHlsMax + sum / 2) / sum;
    else
      s = (d * kHlsMax + (2 * kRgbMax - sum) / 2) / (2 * kRgbMax - sum);
    const int rd = ((maxc - r) * (kHlsMax / 6) + d / 2) / d;
    const int gd = ((maxc - g) * (kHlsMax / 6) + d / 2) / d;
    const int bd = ((maxc - b) * (kHlsMax / 6) + d / 2) / d;
    // Red sits at hue 0, green at 80, blue at 160. For (255, 128, 0) bd is 40 and gd is 20, giving
    // 20; (255, 0, 128) gives -20, which becomes 220.
    if (r == maxc)
      h = bd - gd;
    else if (g == maxc)
      h = kHlsMax / 3 + rd - bd;
    else
      h = 2 * kHlsMax / 3 + gd - rd;
    if (h < 0) h += kHlsMax;
    if (h > kHlsMax) h -= kHlsMax;
  }
  hue = static_cast<WORD>(h);
  lightness = static_cast<WORD>(l);
  saturation = static_cast<WORD>(s);
}

int HueToRGB(int m1, int m2, int hue) {
  if (hue > kHlsMax) hue -= kHlsMax;
  if (hue < 0) hue += kHlsMax;
  // Over one turn a channel climbs from m1 to m2 in 0..39, stays at m2 up to 119, falls back up to
  // 159 and then rests at m1.
  if (hue < kHlsMax / 6) return m1 + ((m2 - m1) * hue + kHlsMax / 12) / (kHlsMax / 6);
  if (hue < kHlsMax / 2) return m2;
  if (hue < 2 * kHlsMax / 3) return m1 + ((m2 - m1) * (2 * kHlsMax / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6);
  return m1;
}

COLORREF HLSToRGB(WORD hue, WORD lightness, WORD saturation) {
  // A hue of exactly 240 stays 240 and gives the same colour as 0. With h in 0..240 the offsets
  // below stay within the single turn that HueToRGB corrects.
  const int h = hue > kHlsMax ? hue % kHlsMax : hue;
  const int l = std::min<int>(lightness, kHlsMax);
  const int s = std::min<int>(saturation, kHlsMax);
  if (s == 0) {
    const int v = l * kRgbMax / kHlsMax;
    return RGB(v, v, v);
  }
  // m2 and m1 are the largest and smallest channel on the 0..240 scale, equally far from l:
  // lightness 120 with saturation 240 gives 240 and 0.
  const int m2 = l <= kHlsMax / 2 ? (l * (kHlsMax + s) + kHlsMax / 2) / kHlsMax : l + s - (l * s + kHlsMax / 2) / kHlsMax;
  const int m1 = 2 * l - m2;
  auto channel = [&](int channelHue) {
    const int v = (HueToRGB(m1, m2, channelHue) * kRgbMax + kHlsMax / 2) / kHlsMax;
    return static_cast<unsigned>(std::clamp(v, 0, kRgbMax));
  };
  return RGB(channel(h + kHlsMax / 3), channel(h), channel(h - kHlsMax / 3));
}

void RGBToHLSf(float red, float green, float blue, float& hue, float& lightness, float& saturation) {
  WORD h, l, s;
  RGBToHLS(RGB(ChannelByte(red), ChannelByte(green), ChannelByte(blue)), h, l, s);
  hue = static_cast<float>(h) / kHlsMax;
  lightness = static_cast<float>(l) / kHlsMax;
  saturation = static_cast<float>(s) / kHlsMax;
}

void HLSToRGBf(float hue, float lightness, float saturation, float& red, float& green, float& blue) {
  const COLORREF rgb = HLSToRGB(HlsUnit(hue), HlsUnit(lightness), HlsUnit(saturation));
  red = static_cast<float>(GetRValue(rgb)) / kRgbMax;
  green = static_cast<float>(GetGValue(rgb)) / kRgbMax;
  blue = static_cast<float>(GetBValue(rgb)) / kRgbMax;
}

float GetLuminance(COLORREF rgb) {
  return (299.0f * GetRValue(rgb) + 587.0f * GetGValue(rgb) + 114.0f * GetBValue(rgb)) / 1000.0f;
}

void RGBtoHSV(double red, double green, double blue, double& hue, double& saturation, double& value) {
  const double maxc = std::max({red, green, blue});
  const double minc = std::min({red, green, blue});
  value = maxc;
  // Covers black, where d / maxc would divide by zero, and greys, where d is 0 and there is no
  // hue.
  if (maxc == 0 || maxc == minc) {
    saturation = 0;
    hue = -1;
    return;
  }
  const double d = maxc - minc;
  saturation = d / maxc;
  double h;
  if (red == maxc)
    h = (green - blue) / d;
  else if (green == maxc)
    h = 2 + (blue - red) / d;
  else
    h = 4 + (red - green) / d;
  h *= 60;
  if (h < 0) h += 360;
  hue = h;
}

void HSVtoRGB(double hue, double saturation, double value, double& red, double& green, double& blue) {
  // Tested before the hue is used, since RGBtoHSV reports -1 for a grey.
  if (saturation == 0) {
    red = green = blue = value;
    return;
  }
  // The hue goes round: 360 is red again, as is 0.
  double h = std::isfinite(hue) ? std::fmod(hue, 360.0) : 0.0;
  if (h < 0) h += 360.0;
  if (h >= 360.0) h = 0.0;  // a tiny negative hue can round up to 360
  const double sector = h / 60.0;
  const int i = std::min(static_cast<int>(std::floor(sector)), 5);
  const double f = sector - i;
  // p is the lowest channel, q falls and t rises within the sector. Hue 90 at full saturation and
  // value has i = 1 and f = 0.5, giving (0.5, 1, 0).
  const double p = value * (1 - saturation);
  const double q = value * (1 - saturation * f);
  const double t = value * (1 - saturation * (1 - f));
  switch (i) {
    case 0: red = value, green = t, blue = p; break;
    case 1: red = q, green = value, blue = p; break;
    case 2: red = p, green = value, blue = t; break;
    case 3: red = p, green = q, blue = value; break;
    case 4: red = t, green = p, blue = value; break;
    default: red = value, green = p, blue = q; break;
  }
}

double GetColorDistanceHSV(COLORREF a, COLORREF b) {
  double h1, s1, v1, h2, s2, v2;
  RGBtoHSV(GetRValue(a) / 255.0, GetGValue(a) / 255.0, GetBValue(a) / 255.0, h1, s1, v1);
  RGBtoHSV(GetRValue(b) / 255.0, GetGValue(b) / 255.0, GetBValue(b) / 255.0, h2, s2, v2);
  return std::sqrt((h1 - h2) * (h1 - h2) + (s1 - s2) * (s1 - s2) + (v1 - v2) * (v1 - v2));
}

COLORREF AdjustColorLightness(COLORREF colour, float delta) {
  float h = 0, l = 0, s = 0;
  RGBToHLSf(GetRValue(colour) / 255.0f, GetGValue(colour) / 255.0f, GetBValue(colour) / 255.0f, h, l, s);
  const float raised = l + delta;
  // Lightness 0.9 with delta 0.2 would reach 1.1, so 0.7 is used. A result below 0 becomes 0 in
  // HlsUnit.
  const float lightness = raised > 1.0f ? l - delta : raised;
  float r = 0, g = 0, b = 0;
  HLSToRGBf(h, lightness, s, r, g, b);
  // The channels come back as byte / 255; rounding gives the byte exactly
  // (a float product may fall just short of it).
  auto byte = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)) & 0xFF; };
  return RGB(byte(r), byte(g), byte(b));
}
