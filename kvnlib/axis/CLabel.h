#pragma once
// An axis label: its text and its position along the axis in inches,
// measured from the axis start.
#include <string>

struct CLabel {
  std::string text;
  double position = 0;
};

// A laid-out label: the text, the rectangle it occupies in inches, left and
// right along the axis from its start, top and bottom across its band (so on
// a vertical axis a horizontal text's height runs left to right), the zone
// font it uses and its alignment (DIRECTION bits: 1 up, 2 down, 4 left, 8
// right, 16 centre).
struct CAxisText {
  std::string text;
  double left = 0, top = 0, right = 0, bottom = 0;
  bool greaterFont = true;
  int alignment = 16;
  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
  void Offset(double dx, double dy) {
    left += dx, right += dx;
    top += dy, bottom += dy;
  }
};
