#pragma once
// Lighter and darker shades of a colour for grid rows, highlighted cells
// and the tab strips: the colour's lightness on the 240 scale of the colour
// pickers moved by a fraction (the conversions are the foundations').
#include "platform/win/WinTypes.h"

namespace kvn::views {

// The colour with its lightness raised by delta (a fraction of the whole
// scale); when that would pass full lightness the colour is darkened by
// delta instead, so a shade always differs from a near-white colour.
COLORREF AdjustColorLightness(COLORREF colour, float delta);

}  // namespace kvn::views
