#pragma once
// Lighter and darker shades of a Qt colour for the windows' look, by the
// foundations' AdjustColorLightness (the alpha is kept).
#include <QColor>

#include "platform/win/WinTypes.h"

namespace kvn::shell {

QColor AdjustColorLightness(const QColor& color, double delta);

}  // namespace kvn::shell
