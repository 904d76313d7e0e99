#include "kvnpro/editing/grid/GridColours.h"

#include <algorithm>
#include <cmath>

#include "kvnlib/foundation/ColourConversions.h"

namespace kvn::editing {

QColor ShadeColour(const QColor& colour, float delta) {
  float h = 0, l = 0, s = 0;
  RGBToHLSf(colour.redF(), colour.greenF(), colour.blueF(), h, l, s);
  const float raised = l + delta;
  // Past either end of the scale the shade goes the other way.
  const float lightness = (raised > 1.0f || raised < 0.0f) ? l - delta : raised;
  float r = 0, g = 0, b = 0;
  HLSToRGBf(h, lightness, s, r, g, b);
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return QColor(byte(r), byte(g), byte(b));
}

}  // namespace kvn::editing
