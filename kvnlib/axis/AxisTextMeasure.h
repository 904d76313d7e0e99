#pragma once
// Measures one line of label text in an axis font, in inches, on the
// shared screen context (fonts are made once per face, size and weight).
#include <string_view>

#include "platform/win/WinTypes.h"

namespace kvn::axis {

struct TextSize {
  double width = 0, height = 0;
};

// Width and height of the text's first line; the height of the font's line
// for an empty text with measureEmpty, else 0 for an empty text.
// The font's height is in points (as the style pools hold fonts).
TextSize MeasureLabel(const LOGFONTA& font, std::string_view text, bool measureEmpty = false);
// The font's size in points as labels use it: its height taken as points,
// never more than kMaxLabelPoints (fonts come from files).
constexpr double kMaxLabelPoints = 1000;
double LabelPoints(const LOGFONTA& font);
// The font at the screen resolution: its height in pixels (negative: the
// character height).
LOGFONTA ToScreenFont(const LOGFONTA& font);

}  // namespace kvn::axis
