#pragma once
// The rule by which a resizable dialog places one edge of a control between
// the two edges of its container: pinned to the near or far side, kept in
// the middle, at a proportion of the span, or at a fixed offset from one
// side. Plain values and functions; the dialogs apply the results.
#include <cstdint>

namespace afx {

struct LayoutAnchor {
  enum Kind : std::int32_t { Flags = 0, Proportional = 1, Offset = 2 };
  // Side flags (kind Flags; for the other kinds they pick the side measured from).
  static constexpr std::int32_t kNear = 1, kNearAlt = 4, kFar = 2, kFarAlt = 8, kMiddle = 16;

  std::int32_t kind = Flags;
  std::int32_t flags = 0;
  float factor = 0.0f;  // kind Proportional
  double offset = 0.0;  // kind Offset, in the container's units

  // The flags for kind Flags, else 0.
  std::int32_t AnchorFlags() const;
  // The offset for kind Offset, else the smallest positive double.
  double AnchorOffset() const;
  // The factor for kind Proportional, else the smallest positive float.
  float AnchorFactor() const;
  // Flags 2 or 8: measured from the far side.
  bool AnchorIsFarSide() const;
  // The edge's position between near and far.
  double AnchorPosition(double nearEdge, double farEdge) const;
};

}  // namespace afx
