#pragma once
// The look of an axis: tic marks, label fonts and colours, the body box and
// the observed silent flags. Plain default values held in one place; this is
// where the axis's property mixins (tic-mark properties and the axis
// properties) plug in once they exist, field for field.
#include <cstdint>
#include <cstring>

#include "platform/win/WinTypes.h"

struct AxisTicLook {
  double height = 0.125;              // inches
  double penWidth = 1.0 / 72.0;       // inches; 0: no pen
  std::uint32_t penStyle = 0;         // solid
  COLORREF color = RGB(64, 64, 64);   // CLR_NONE_VALUE: no colour
  bool visible = true;
  bool operator==(const AxisTicLook&) const = default;
};

struct AxisFontLook {
  const char* face = "Arial";
  double points = 9;
  int weight = 400;
  COLORREF color = RGB(0, 0, 0);
  // Faces compare as text.
  bool operator==(const AxisFontLook& o) const {
    return std::strcmp(face ? face : "", o.face ? o.face : "") == 0 && points == o.points && weight == o.weight &&
           color == o.color;
  }
};

struct AxisLook {
  AxisTicLook majorTic;
  AxisTicLook minorTic{0.125, 1.0 / 96.0, 0, RGB(96, 96, 96), true};
  AxisFontLook greaterFont{"Arial", 9, 700, RGB(0, 0, 0)};
  AxisFontLook lesserFont{"Arial", 8, 400, RGB(32, 32, 32)};
  // Body box of the middle label row: node type 0 draws no box.
  int bodyNodeType = 1;
  COLORREF bodyFill = RGB(226, 232, 240);
  COLORREF bodyLine = RGB(80, 96, 120);
  double bodyPenWidth = 1.0 / 72.0;
  // Inner text padding of the body box, above and below (inches).
  double innerTextPadding = 0.03;
  bool operator==(const AxisLook&) const = default;
};
