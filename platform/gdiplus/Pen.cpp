/*
 * Translates a pen's settings into the line state of a cairo context. ApplyTo settles the drawn
 * width first, because the dash lengths from DashPattern are multiplied by it. The width depends
 * on the context's transformation at the time of the call, so a later change of scale needs a new
 * ApplyTo.
 */
#include "platform/gdiplus/Pen.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace kvn::gdi {

namespace {

cairo_line_cap_t capOf(LineCap c) {
  switch (c) {
    case LineCap::Square: return CAIRO_LINE_CAP_SQUARE;
    case LineCap::Round: return CAIRO_LINE_CAP_ROUND;
    default: return CAIRO_LINE_CAP_BUTT;
  }
}

}  // namespace

int Pen::DashPattern(DashStyle style, const double** lengths) {
  static const double dash[] = {3, 1}, dot[] = {1, 1}, dashDot[] = {3, 1, 1, 1}, dashDotDot[] = {3, 1, 1, 1, 1, 1};
  switch (style) {
    case DashStyle::Dash: *lengths = dash; return 2;
    case DashStyle::Dot: *lengths = dot; return 2;
    case DashStyle::DashDot: *lengths = dashDot; return 4;
    case DashStyle::DashDotDot: *lengths = dashDotDot; return 6;
    default: *lengths = nullptr; return 0;
  }
}

void Pen::ApplyTo(cairo_t* cr) const {
  // The drawn width in user units, at least one device pixel.
  double ux = 1, uy = 0;
  cairo_device_to_user_distance(cr, &ux, &uy);
  const double onePixel = std::hypot(ux, uy);
  double w = std::isfinite(width_) ? std::fabs(double(width_)) : 0.0;
  double dx = w, dy = 0;
  cairo_user_to_device_distance(cr, &dx, &dy);
  // Written as a negated comparison so that a NaN length also takes this branch. At scale 0.5 a
  // width of 1 covers half a device pixel, so w becomes 2 and a 3, 1 dash becomes 6, 2.
  if (!(std::hypot(dx, dy) >= 1.0)) w = std::isfinite(onePixel) && onePixel > 0 ? onePixel : 1.0;
  cairo_set_line_width(cr, w);

  const double* pattern = nullptr;
  const int n = DashPattern(dash_, &pattern);
  if (n > 0) {
    double scaled[6];
    for (int i = 0; i < n; ++i) scaled[i] = pattern[i] * w;
    cairo_set_dash(cr, scaled, n, 0);
    cairo_set_line_cap(cr, capOf(dashCap_));
  } else {
    // cairo keeps its dash setting between strokes, so a solid pen has to clear what an earlier
    // pen left.
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_set_line_cap(cr, capOf(startCap_));
  }
  switch (join_) {
    case LineJoin::Round: cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND); break;
    case LineJoin::Bevel: cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL); break;
    default: cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER); break;
  }
  const double limit = std::isfinite(miterLimit_) ? std::max(1.0, double(miterLimit_)) : 10.0;
  cairo_set_miter_limit(cr, limit);
  cairo_set_source_rgba(cr, color_.GetR() / 255.0, color_.GetG() / 255.0, color_.GetB() / 255.0,
                        color_.GetA() / 255.0);
}

}  // namespace kvn::gdi
