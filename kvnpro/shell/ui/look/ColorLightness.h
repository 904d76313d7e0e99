#pragma once
// Lighter and darker shades of a colour for the windows' look: the colour's
// lightness in hue, lightness and saturation raised by delta (lowered by
// delta when the sum would pass 1).
#include <QColor>

#include "platform/win/WinTypes.h"

namespace kvn::shell {

COLORREF AdjustColorLightness(COLORREF color, double delta);
QColor AdjustColorLightness(const QColor& color, double delta);

}  // namespace kvn::shell
