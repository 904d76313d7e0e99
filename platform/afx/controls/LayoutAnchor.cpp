/*
 * Places an edge between a container's two edges, by a formula chosen from the anchor's kind.
 */
#include "platform/afx/controls/LayoutAnchor.h"

#include <limits>

namespace afx {

std::int32_t LayoutAnchor::AnchorFlags() const { return kind == Flags ? flags : 0; }

double LayoutAnchor::AnchorOffset() const {
  // min() is the smallest positive normal value, not the most negative, so an offset of 0 stays
  // distinct from it.
  return kind == Offset ? offset : std::numeric_limits<double>::min();
}

float LayoutAnchor::AnchorFactor() const {
  return kind == Proportional ? factor : std::numeric_limits<float>::min();
}

bool LayoutAnchor::AnchorIsFarSide() const { return flags == kFar || flags == kFarAlt; }

double LayoutAnchor::AnchorPosition(double nearEdge, double farEdge) const {
  const double span = farEdge - nearEdge;
  switch (kind) {
    case Flags:
      if (flags == kNear || flags == kNearAlt) return nearEdge;
      if (flags == kFar || flags == kFarAlt) return farEdge;
      if (flags == kMiddle) return nearEdge + span / 2;
      // Flags are compared whole, so a combination such as 1 | 2 matches nothing and gives 0, not
      // nearEdge.
      return 0;
    case Proportional:
      // Between 100 and 300 a factor of 0.25 gives 150 from the near side and 250 from the far.
      return AnchorIsFarSide() ? farEdge - span * factor : nearEdge + span * factor;
    case Offset:
      return AnchorIsFarSide() ? farEdge - offset : nearEdge + offset;
    default:
      return 0;
  }
}

}  // namespace afx
