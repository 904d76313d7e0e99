/*
 * Sends a Qt colour through the foundations' lightness step as a COLORREF, which holds no alpha,
 * so the input's alpha is put back afterwards.
 */
#include "kvnpro/shell/ui/look/ColorLightness.h"

#include "kvnlib/foundation/ColourConversions.h"

namespace kvn::shell {

QColor AdjustColorLightness(const QColor& color, double delta) {
  if (!color.isValid()) return color;
  const COLORREF out = ::AdjustColorLightness(RGB(color.red(), color.green(), color.blue()), static_cast<float>(delta));
  return QColor(GetRValue(out), GetGValue(out), GetBValue(out), color.alpha());
}

}  // namespace kvn::shell
