#pragma once
// How the axis reaches its style class. Styles sit above the axis, so the
// style folder fills in these three makers (when the library is loaded);
// without them an axis has no style to give and takes none.
class CDeviceAxis;
class CGBaseObjectStyle;

struct AxisStyleBridge {
  // A new timescale style holding the axis's look; the caller owns it.
  CGBaseObjectStyle* (*make)(const CDeviceAxis& axis) = nullptr;
  // Gives the axis the look of a timescale style; false, with the axis
  // unchanged, for a style of another type.
  bool (*apply)(CDeviceAxis& axis, const CGBaseObjectStyle& style) = nullptr;
  // The axis's look as a style has every value a timescale needs.
  bool (*complete)(const CDeviceAxis& axis) = nullptr;

  static void Install(const AxisStyleBridge& bridge);
  static const AxisStyleBridge& Get();
};
