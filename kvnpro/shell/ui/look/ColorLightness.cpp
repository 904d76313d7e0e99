#include "kvnpro/shell/ui/look/ColorLightness.h"

#include "kvnlib/foundation/ColourConversions.h"

#include <algorithm>
#include <cmath>

namespace kvn::shell {

COLORREF AdjustColorLightness(COLORREF color, double delta) {
  float h = 0, l = 0, s = 0;
  RGBToHLSf(GetRValue(color) / 255.0f, GetGValue(color) / 255.0f, GetBValue(color) / 255.0f, h, l, s);
  const float raised = l + static_cast<float>(delta);
  l = raised > 1.0f ? l - static_cast<float>(delta) : raised;
  float r = 0, g = 0, b = 0;
  HLSToRGBf(h, l, s, r, g, b);
  // Rounded: a channel that came back as n / 255 must not lose a step.
  auto channel = [](float f) { return static_cast<BYTE>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
  return RGB(channel(r), channel(g), channel(b));
}

QColor AdjustColorLightness(const QColor& color, double delta) {
  if (!color.isValid()) return color;
  const COLORREF out = AdjustColorLightness(RGB(color.red(), color.green(), color.blue()), delta);
  return QColor(GetRValue(out), GetGValue(out), GetBValue(out), color.alpha());
}

}  // namespace kvn::shell
