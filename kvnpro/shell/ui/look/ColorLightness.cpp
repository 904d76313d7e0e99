#include "kvnpro/shell/ui/look/ColorLightness.h"

#include "kvnlib/foundation/ColourConversions.h"

namespace kvn::shell {

COLORREF AdjustColorLightness(COLORREF color, double delta) {
  float h = 0, l = 0, s = 0;
  RGBToHLSf(GetRValue(color) / 255.0f, GetGValue(color) / 255.0f, GetBValue(color) / 255.0f, h, l, s);
  const float raised = l + static_cast<float>(delta);
  l = raised > 1.0f ? l - static_cast<float>(delta) : raised;
  float r = 0, g = 0, b = 0;
  HLSToRGBf(h, l, s, r, g, b);
  return RGB(static_cast<BYTE>(r * 255), static_cast<BYTE>(g * 255), static_cast<BYTE>(b * 255));
}

QColor AdjustColorLightness(const QColor& color, double delta) {
  if (!color.isValid()) return color;
  const COLORREF out = AdjustColorLightness(RGB(color.red(), color.green(), color.blue()), delta);
  return QColor(GetRValue(out), GetGValue(out), GetBValue(out), color.alpha());
}

}  // namespace kvn::shell
