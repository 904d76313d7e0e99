#include "kvnpro/views/ColorLightness.h"

#include <cmath>

#include "kvnlib/foundation/ColourConversions.h"

namespace kvn::views {

COLORREF AdjustColorLightness(COLORREF colour, float delta) {
  float h = 0, l = 0, s = 0;
  RGBToHLSf(GetRValue(colour) / 255.0f, GetGValue(colour) / 255.0f, GetBValue(colour) / 255.0f, h, l, s);
  const float raised = l + delta;
  const float lightness = raised > 1.0f ? l - delta : raised;
  float r = 0, g = 0, b = 0;
  HLSToRGBf(h, lightness, s, r, g, b);
  // The channels come back as byte / 255; rounding gives the byte exactly
  // (a float product may fall just short of it).
  auto byte = [](float v) { return static_cast<unsigned>(std::lround(v * 255.0f)) & 0xFF; };
  return RGB(byte(r), byte(g), byte(b));
}

}  // namespace kvn::views
