/*
 * Maps logical coordinates onto device pixels and draws lines, shapes, solid fills and stretched
 * bitmaps through cairo. Output goes to the selected bitmap, or to the referenced surface while no
 * bitmap is selected. Lines and rectangle-based shapes are first converted with LogicalToDevice
 * and then painted in pixels by a function handed to Graphics::Paint; polygons and bitmaps pass
 * their logical coordinates on. The mapping, pen and brush are read at the moment of each call, so
 * they must be set before drawing. Their setters return the previous value, which lets a caller
 * put it back afterwards.
 */
#include "platform/gdiplus/DeviceContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gdiplus/Graphics.h"

namespace kvn::gdi {

namespace {

void setSource(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Dash lengths of the thin device pens, in pixels.
int cosmeticDashes(PenStyle style, const double** out) {
  // Entries alternate drawn and skipped pixels, so Dash draws 18 and skips 6. Static storage keeps
  // the pointer handed out valid after the function returns.
  static const double dash[] = {18, 6}, dot[] = {3, 3}, dashDot[] = {9, 6, 3, 6}, dashDotDot[] = {9, 3, 3, 3, 3, 3};
  switch (style) {
    case PenStyle::Dash: *out = dash; return 2;
    case PenStyle::Dot: *out = dot; return 2;
    case PenStyle::DashDot: *out = dashDot; return 4;
    case PenStyle::DashDotDot: *out = dashDotDot; return 6;
    // Solid and Null both end here; a count of 0 makes cairo_set_dash draw an unbroken line.
    // Callers have to rule out the Null pen themselves.
    default: *out = nullptr; return 0;
  }
}

int sanitizeDpi(int v) { return v > 0 ? v : 96; }

}  // namespace

DeviceContext::DeviceContext(Bitmap* bitmap, int dpiX, int dpiY)
    : bitmap_(bitmap), dpiX_(sanitizeDpi(dpiX)), dpiY_(sanitizeDpi(dpiY)) {}

// Takes its own reference, given back in the destructor, so the caller may drop theirs. A null
// surface is accepted, and negative sizes become 0.
DeviceContext::DeviceContext(cairo_surface_t* surface, int width, int height, int dpiX, int dpiY)
    : surface_(surface ? cairo_surface_reference(surface) : nullptr),
      surfaceWidth_(std::max(0, width)),
      surfaceHeight_(std::max(0, height)),
      dpiX_(sanitizeDpi(dpiX)),
      dpiY_(sanitizeDpi(dpiY)) {}

DeviceContext::~DeviceContext() {
  if (surface_) cairo_surface_destroy(surface_);
}

// Deferred boxes belong to the bitmap they were drawn on, so they are painted before the pointer
// changes; afterwards they would land on the new bitmap. Neither the old nor the new bitmap is
// freed here.
Bitmap* DeviceContext::SelectBitmap(Bitmap* bitmap) {
  FlushBoxes();
  Bitmap* old = bitmap_;
  bitmap_ = bitmap;
  return old;
}

// A selected bitmap takes precedence over the surface given at construction. Width and Height make
// the same choice, so the three stay consistent.
cairo_surface_t* DeviceContext::Surface() const { return bitmap_ ? bitmap_->Surface() : surface_; }

int DeviceContext::Width() const { return bitmap_ ? bitmap_->GetWidth() : surfaceWidth_; }

int DeviceContext::Height() const { return bitmap_ ? bitmap_->GetHeight() : surfaceHeight_; }

// Only image surfaces with 32-bit pixels qualify; vector surfaces such as PDF, and masks of 8 bits
// per pixel, answer false, as does a context without any output.
bool DeviceContext::IsReadable() const {
  cairo_surface_t* s = Surface();
  if (!s || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  const cairo_format_t f = cairo_image_surface_get_format(s);
  return f == CAIRO_FORMAT_ARGB32 || f == CAIRO_FORMAT_RGB24;
}

void DeviceContext::SetLogPixels(int x, int y) { dpiX_ = sanitizeDpi(x), dpiY_ = sanitizeDpi(y); }

// A negative value makes the matching getter fall back: resolution to the surface size, physical
// size to the resolution.
void DeviceContext::SetPageMetrics(int horzRes, int vertRes, int physicalWidth, int physicalHeight) {
  horzRes_ = horzRes, vertRes_ = vertRes, physWidth_ = physicalWidth, physHeight_ = physicalHeight;
}

MapMode DeviceContext::SetMapMode(MapMode m) {
  const MapMode old = mapMode_;
  mapMode_ = m;
  return old;
}

CPoint DeviceContext::SetWindowOrg(int x, int y) {
  const CPoint old = windowOrg_;
  windowOrg_ = CPoint(x, y);
  return old;
}

// A zero in either extent leaves both unchanged. LogicalToDevice divides by the window extent and
// relies on it never being 0.
CSize DeviceContext::SetWindowExt(int cx, int cy) {
  const CSize old = windowExt_;
  if (cx != 0 && cy != 0) windowExt_ = CSize(cx, cy);
  return old;
}

CPoint DeviceContext::SetViewportOrg(int x, int y) {
  const CPoint old = viewportOrg_;
  viewportOrg_ = CPoint(x, y);
  return old;
}

// Zero is refused here too: a zero viewport extent would give a scale of 0, which cannot be
// inverted for DPtoLP.
CSize DeviceContext::SetViewportExt(int cx, int cy) {
  const CSize old = viewportExt_;
  if (cx != 0 && cy != 0) viewportExt_ = CSize(cx, cy);
  return old;
}

// Text mode ignores the extents but still applies both origins. Otherwise, with window extent
// 1000, viewport extent 500, window origin 100 and viewport origin 20, the scale is 0.5 and the
// offset 20 − 100 × 0.5 = −30, so logical 100 lands on pixel 20.
Matrix DeviceContext::LogicalToDevice() const {
  double sx = 1, sy = 1;
  if (mapMode_ != MapMode::Text) {
    sx = double(viewportExt_.cx) / windowExt_.cx;
    sy = double(viewportExt_.cy) / windowExt_.cy;
    if (mapMode_ == MapMode::Isotropic) {
      // Both axes take the smaller magnitude and keep their own sign, so a flipped axis stays
      // flipped: scales 2 and −3 become 2 and −2.
      const double s = std::min(std::fabs(sx), std::fabs(sy));
      sx = std::copysign(s, sx), sy = std::copysign(s, sy);
    }
  }
  return {sx, 0, 0, sy, viewportOrg_.x - windowOrg_.x * sx, viewportOrg_.y - windowOrg_.y * sy};
}

void DeviceContext::LPtoDP(POINT* points, int count) const {
  const Matrix m = LogicalToDevice();
  for (int i = 0; i < count; ++i) {
    double x = points[i].x, y = points[i].y;
    m.Apply(x, y);
    points[i].x = LONG(std::lround(x)), points[i].y = LONG(std::lround(y));
  }
}

// Treats the rectangle as its two corner points, left-top and right-bottom. A negative scale
// therefore leaves the corners swapped; callers that need order normalize afterwards.
void DeviceContext::LPtoDP(RECT* rect) const { LPtoDP(reinterpret_cast<POINT*>(rect), 2); }

void DeviceContext::DPtoLP(POINT* points, int count) const {
  Matrix m = LogicalToDevice();
  // Without an inverse the points are left as they were, still in device pixels.
  if (!m.Invert()) return;
  for (int i = 0; i < count; ++i) {
    double x = points[i].x, y = points[i].y;
    m.Apply(x, y);
    points[i].x = LONG(std::lround(x)), points[i].y = LONG(std::lround(y));
  }
}

void DeviceContext::DPtoLP(RECT* rect) const { DPtoLP(reinterpret_cast<POINT*>(rect), 2); }

RegionKind DeviceContext::GetClipBox(RECT* logical) const {
  CRect box(0, 0, Width(), Height());
  RegionKind kind = RegionKind::Simple;
  if (clip_ && !clip_->IsInfinite()) {
    RectF b;
    if (clip_->IsEmpty()) {
      box.SetRectEmpty();
    } else if (clip_->IsSimple() && clip_->GetBounds(&b)) {
      // Rounds outwards so that partly covered pixels count: an extent from 1.2 to 3.5 becomes 1
      // to 4.
      const CRect rb(LONG(std::floor(b.X)), LONG(std::floor(b.Y)), LONG(std::ceil(b.GetRight())),
                     LONG(std::ceil(b.GetBottom())));
      box.IntersectRect(box, rb);
      // The box is still only the bounds here; Complex tells the caller that the clip does not
      // fill it.
      if (!clip_->IsRectangular()) kind = RegionKind::Complex;
    } else {
      // Find the covered pixels in the region's mask.
      kind = RegionKind::Complex;
      cairo_surface_t* mask = box.IsRectEmpty() ? nullptr : clip_->Mask(Width(), Height(), Matrix());
      if (mask) {
        // Cairo requires a flush before the pixels of a surface are read directly.
        cairo_surface_flush(mask);
        const unsigned char* data = cairo_image_surface_get_data(mask);
        const int stride = cairo_image_surface_get_stride(mask);
        // Starts inside out, so the first covered pixel sets all four edges and a mask with none
        // leaves the box empty, answered below as Null. Right and bottom are exclusive: a lone
        // pixel at (4, 7) gives 4, 7, 5, 8.
        CRect found(Width(), Height(), 0, 0);
        for (int y = 0; y < Height(); ++y) {
          const unsigned char* row = data + std::size_t(y) * stride;
          for (int x = 0; x < Width(); ++x) {
            if (row[x] == 0) continue;
            found.left = std::min<LONG>(found.left, x), found.right = std::max<LONG>(found.right, x + 1);
            found.top = std::min<LONG>(found.top, y), found.bottom = std::max<LONG>(found.bottom, y + 1);
          }
        }
        box = found;
      }
    }
  }
  if (box.IsRectEmpty()) {
    if (logical) *logical = CRect();
    return RegionKind::Null;
  }
  if (logical) {
    *logical = box;
    DPtoLP(logical);
    CRect n(*logical);
    // A negative scale swaps the edges on the way back to logical units, so they are put in order
    // again.
    n.NormalizeRect();
    *logical = n;
  }
  return kind;
}

RegionKind DeviceContext::SelectClipRgn(const Region* deviceRegion) {
  return ExtSelectClipRgn(deviceRegion, ClipCombine::Copy);
}

// Combines in device pixels and ignores the mapping. A null region is valid only with Copy, where
// it removes the clip; with another mode the result is Error and the clip stays as it was.
RegionKind DeviceContext::ExtSelectClipRgn(const Region* deviceRegion, ClipCombine mode) {
  if (!deviceRegion) {
    if (mode != ClipCombine::Copy) return RegionKind::Error;
    clip_.reset();
  } else if (mode == ClipCombine::Copy) {
    clip_ = *deviceRegion;
  } else {
    // Works on a copy of the clip, or on a default-constructed Region when there is none, and
    // stores the result at the end.
    Region r = clip_ ? *clip_ : Region();
    switch (mode) {
      case ClipCombine::And: r.Intersect(*deviceRegion); break;
      case ClipCombine::Or: r.Combine(*deviceRegion, CombineMode::Union); break;
      case ClipCombine::Xor: r.Combine(*deviceRegion, CombineMode::Xor); break;
      case ClipCombine::Diff: r.Combine(*deviceRegion, CombineMode::Exclude); break;
      default: break;
    }
    clip_ = r;
  }
  // The answer describes the clip cut to the surface, so a region lying wholly outside it is
  // stored but reported as Null.
  return GetClipBox(nullptr);
}

// Passing null for out just asks whether a clip is set.
int DeviceContext::GetClipRgn(Region* out) const {
  if (!clip_) return 0;
  if (out) *out = *clip_;
  return 1;
}

LogPen DeviceContext::SelectPen(const LogPen& pen) {
  const LogPen old = pen_;
  pen_ = pen;
  return old;
}

LogBrush DeviceContext::SelectBrush(const LogBrush& brush) {
  const LogBrush old = brush_;
  brush_ = brush;
  return old;
}

COLORREF DeviceContext::SetBkColor(COLORREF c) {
  const COLORREF old = bkColor_;
  bkColor_ = c;
  return old;
}

void DeviceContext::strokeLine(cairo_t* cr, double x1, double y1, double x2, double y2) const {
  double dx1 = x1, dy1 = y1, dx2 = x2, dy2 = y2;
  const Matrix m = LogicalToDevice();
  m.Apply(dx1, dy1), m.Apply(dx2, dy2);
  // The pen has one width for both axes, so the larger of the two scales decides it.
  const double scale = std::max(std::fabs(m.xx), std::fabs(m.yy));
  const double width = pen_.width * scale;
  setSource(cr, pen_.color);
  // Pens up to one device pixel wide, including width 0, are snapped to whole pixels and may be
  // dashed. Wider ones keep fractional ends, are drawn solid whatever their style, and get round
  // caps.
  if (width <= 1.0) {
    dx1 = std::round(dx1), dy1 = std::round(dy1), dx2 = std::round(dx2), dy2 = std::round(dy2);
    const double* dashes = nullptr;
    const int n = cosmeticDashes(pen_.style, &dashes);
    if (n == 0 && (dy1 == dy2 || dx1 == dx2)) {
      // Straight along a pixel row or column, the last pixel left out.
      if (dy1 == dy2 && dx1 != dx2) {
        // The end point is left out in either direction: from 2 to 10 fills pixels 2 to 9, from 10
        // to 2 fills pixels 3 to 10. A line of zero length adds no rectangle, so nothing is
        // painted.
        const double l = dx1 < dx2 ? dx1 : dx2 + 1, r = dx1 < dx2 ? dx2 : dx1 + 1;
        cairo_rectangle(cr, l, dy1, r - l, 1);
      } else if (dx1 == dx2 && dy1 != dy2) {
        const double t = dy1 < dy2 ? dy1 : dy2 + 1, b = dy1 < dy2 ? dy2 : dy1 + 1;
        cairo_rectangle(cr, dx1, t, 1, b - t);
      }
      cairo_fill(cr);
      return;
    }
    // The half pixel moves the line onto pixel centres, where a stroke of width 1 covers one pixel
    // instead of straddling two.
    cairo_move_to(cr, dx1 + 0.5, dy1 + 0.5);
    cairo_line_to(cr, dx2 + 0.5, dy2 + 0.5);
    cairo_set_line_width(cr, 1);
    cairo_set_dash(cr, dashes, n, 0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_stroke(cr);
    return;
  }
  cairo_move_to(cr, dx1, dy1);
  cairo_line_to(cr, dx2, dy2);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

CPoint DeviceContext::MoveTo(int x, int y) {
  const CPoint old = current_;
  current_ = CPoint(x, y);
  return old;
}

bool DeviceContext::LineTo(int x, int y) {
  const CPoint from = current_;
  // The position moves before anything can fail, so it advances even with a Null pen or when false
  // is returned.
  current_ = CPoint(x, y);
  if (pen_.style == PenStyle::Null) return true;
  Graphics g(*this);
  if (g.GetLastStatus() != Status::Ok) return false;
  g.Paint([&](cairo_t* cr) { strokeLine(cr, from.x, from.y, x, y); }, false, nullptr);
  return true;
}

void DeviceContext::outlineShape(cairo_t* cr) const {
  const Matrix m = LogicalToDevice();
  const double width = std::max(1.0, pen_.width * std::max(std::fabs(m.xx), std::fabs(m.yy)));
  const double* dashes = nullptr;
  // Dashes apply only when the outline is one pixel wide; thicker outlines are solid.
  const int n = width <= 1.0 ? cosmeticDashes(pen_.style, &dashes) : 0;
  cairo_set_dash(cr, dashes, n, 0);
  cairo_set_line_width(cr, width);
  setSource(cr, pen_.color);
  cairo_stroke(cr);
}

CRect DeviceContext::deviceRect(int left, int top, int right, int bottom) const {
  RECT r{left, top, right, bottom};
  LPtoDP(&r);
  CRect d(r);
  d.NormalizeRect();
  return d;
}

// The shape is built twice because cairo_fill consumes the path, and because the outline needs its
// own inset.
void DeviceContext::fillAndOutline(Graphics& g, const std::function<void(cairo_t*, double)>& shape, bool outline) {
  g.Paint(
      [&](cairo_t* cr) {
        if (!brush_.hollow) {
          setSource(cr, brush_.color);
          shape(cr, 0);
          cairo_fill(cr);
        }
        if (outline && pen_.style != PenStyle::Null) {
          shape(cr, 0.5);
          outlineShape(cr);
        }
      },
      false, nullptr);
}

bool DeviceContext::Rectangle(int left, int top, int right, int bottom) {
  Graphics g(*this);
  if (g.GetLastStatus() != Status::Ok) return false;
  const CRect d = deviceRect(left, top, right, bottom);
  auto shape = [&](cairo_t* cr, double inset) {
    // For edges 0 and 10 the inset outline runs from 0.5 to 9.5, so a one-pixel pen covers exactly
    // pixels 0 to 9.
    cairo_rectangle(cr, d.left + inset, d.top + inset, d.Width() - 2 * inset, d.Height() - 2 * inset);
  };
  // An empty rectangle gets no outline, since the inset would turn its size negative.
  fillAndOutline(g, shape, d.Width() > 0 && d.Height() > 0);
  return true;
}

bool DeviceContext::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
  Graphics g(*this);
  if (g.GetLastStatus() != Status::Ok) return false;
  const CRect d = deviceRect(left, top, right, bottom);
  const Matrix m = LogicalToDevice();
  // Radii are half the corner ellipse in device pixels, limited to half the side: an ellipse 40
  // wide on a rectangle 30 wide gives 15, not 20.
  const double rx = std::min(std::fabs(ellipseWidth * m.xx) / 2, d.Width() / 2.0);
  const double ry = std::min(std::fabs(ellipseHeight * m.yy) / 2, d.Height() / 2.0);
  auto shape = [&](cairo_t* cr, double inset) {
    const double l = d.left + inset, t = d.top + inset, rr = d.right - inset, b = d.bottom - inset;
    if (rx <= 0 || ry <= 0) {
      cairo_rectangle(cr, l, t, rr - l, b - t);
      return;
    }
    cairo_new_sub_path(cr);
    // Draws a quarter of a unit circle in a scaled frame to get an elliptical corner. The frame is
    // restored before stroking, so the pen keeps an even width. Cairo joins each arc to the
    // previous one with a line, which makes the straight sides; the corners must therefore run in
    // order, clockwise from the top right.
    auto corner = [&](double cx, double cy, double a0) {
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      cairo_scale(cr, rx, ry);
      cairo_arc(cr, 0, 0, 1, a0, a0 + std::numbers::pi / 2);
      cairo_restore(cr);
    };
    corner(rr - rx, t + ry, -std::numbers::pi / 2);
    corner(rr - rx, b - ry, 0);
    corner(l + rx, b - ry, std::numbers::pi / 2);
    corner(l + rx, t + ry, std::numbers::pi);
    cairo_close_path(cr);
  };
  fillAndOutline(g, shape, true);
  return true;
}

bool DeviceContext::Ellipse(int left, int top, int right, int bottom) {
  Graphics g(*this);
  if (g.GetLastStatus() != Status::Ok) return false;
  const CRect d = deviceRect(left, top, right, bottom);
  if (d.IsRectEmpty()) return true;
  auto shape = [&](cairo_t* cr, double inset) {
    cairo_save(cr);
    cairo_translate(cr, (d.left + d.right) / 2.0, (d.top + d.bottom) / 2.0);
    // A one-pixel side with the 0.5 inset would give a radius of 0, and cairo goes into an error
    // state on a zero scale; the floor of 0.01 prevents that.
    cairo_scale(cr, std::max(0.01, d.Width() / 2.0 - inset), std::max(0.01, d.Height() / 2.0 - inset));
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_restore(cr);
  };
  fillAndOutline(g, shape, true);
  return true;
}

bool DeviceContext::FillPolygon(const POINT* points, int count) {
  // A hollow brush counts as failure here, unlike in the other shapes, because there is no outline
  // left to draw.
  if (!points || count < 3 || brush_.hollow) return false;
  Graphics g(*this);
  if (g.GetLastStatus() != Status::Ok) return false;
  g.Paint(
      [&](cairo_t* cr) {
        // The points stay in logical units, and Paint is called with true where the calls that map
        // for themselves pass false.
        cairo_move_to(cr, points[0].x, points[0].y);
        for (int i = 1; i < count; ++i) cairo_line_to(cr, points[i].x, points[i].y);
        cairo_close_path(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        setSource(cr, brush_.color);
        cairo_fill(cr);
      },
      true, nullptr);
  return true;
}

// Uses the given colour and leaves the selected brush and pen out of it. Reversed corners are put
// in order after mapping, so a flipped axis still fills.
void DeviceContext::FillSolidRect(const RECT& rect, COLORREF color) {
  Graphics g(*this);
  if (g.GetLastStatus() != Status::Ok) return;
  RECT r = rect;
  LPtoDP(&r);
  CRect d(r);
  d.NormalizeRect();
  g.SetCompositingMode(CompositingMode::SourceCopy);
  g.Paint(
      [&](cairo_t* cr) {
        setSource(cr, color);
        cairo_rectangle(cr, d.left, d.top, d.Width(), d.Height());
        cairo_fill(cr);
      },
      false, nullptr);
}

bool DeviceContext::StretchBitmap(const RECT& dest, const Bitmap& source, const RECT& sourceRect, bool smooth) {
  Graphics g(*this);
  if (g.GetLastStatus() != Status::Ok || !source.Surface()) return false;
  const CRect s(sourceRect);
  // An empty source part has nothing to scale and is reported as failure.
  if (s.Width() == 0 || s.Height() == 0) return false;
  g.SetInterpolationMode(smooth ? InterpolationMode::HighQualityBicubic : InterpolationMode::NearestNeighbor);
  const CRect d(dest);
  return g.DrawImage(source, RectF(float(d.left), float(d.top), float(d.Width()), float(d.Height())),
                     RectF(float(s.left), float(s.top), float(s.Width()), float(s.Height()))) == Status::Ok;
}

}  // namespace kvn::gdi
