#pragma once
// A pen: colour, width in the units of the graphics object it draws on, dash
// style, caps, join and miter limit.
//
// A width below one device pixel (0 included) draws the thinnest line the
// device can draw: one pixel. Dash lengths are multiples of the drawn width:
// dash 3 on 1 off, dot 1 on 1 off, dash-dot 3 1 1 1, dash-dot-dot 3 1 1 1 1 1.
// The miter limit is a multiple of half the width, as in cairo.
#include "platform/gdiplus/GdiTypes.h"

typedef struct _cairo cairo_t;

namespace kvn::gdi {

class Pen {
 public:
  explicit Pen(Color color = Color(), float width = 1.0f) : color_(color), width_(width) {}

  Color GetColor() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  float GetWidth() const { return width_; }
  void SetWidth(float w) { width_ = w; }
  DashStyle GetDashStyle() const { return dash_; }
  void SetDashStyle(DashStyle d) { dash_ = d; }
  LineCap GetStartCap() const { return startCap_; }
  LineCap GetEndCap() const { return endCap_; }
  LineCap GetDashCap() const { return dashCap_; }
  void SetStartCap(LineCap c) { startCap_ = c; }
  void SetEndCap(LineCap c) { endCap_ = c; }
  void SetDashCap(LineCap c) { dashCap_ = c; }
  void SetLineCap(LineCap start, LineCap end, LineCap dash) { startCap_ = start, endCap_ = end, dashCap_ = dash; }
  LineJoin GetLineJoin() const { return join_; }
  void SetLineJoin(LineJoin j) { join_ = j; }
  float GetMiterLimit() const { return miterLimit_; }
  void SetMiterLimit(float m) { miterLimit_ = m; }

  // The dash lengths of a style, in multiples of the width (none for solid).
  static int DashPattern(DashStyle style, const double** lengths);

  // Sets cairo's line state (width, dashes, caps, join, miter limit) and
  // colour for stroking in cr's current user space.
  void ApplyTo(cairo_t* cr) const;

 private:
  Color color_;
  float width_;
  DashStyle dash_ = DashStyle::Solid;
  LineCap startCap_ = LineCap::Flat, endCap_ = LineCap::Flat, dashCap_ = LineCap::Flat;
  LineJoin join_ = LineJoin::Miter;
  float miterLimit_ = 10.0f;
};

}  // namespace kvn::gdi
