#include "platform/gdiplus/Graphics.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>

#include "platform/gdiplus/DeviceContext.h"

namespace kvn::gdi {

namespace {

void setMatrix(cairo_t* cr, const Matrix& m) {
  cairo_matrix_t cm;
  cairo_matrix_init(&cm, m.xx, m.yx, m.xy, m.yy, m.x0, m.y0);
  cairo_set_matrix(cr, &cm);
}

bool finiteRect(const RectF& r) { return std::isfinite(r.X + r.Y + r.Width + r.Height); }

// A dashed straight line far longer than the visible area (a grid line down
// a whole chart): cairo makes every dash of it. When the line reaches well
// beyond the clip, only the stretch over the clip (grown by the pen, so
// caps and joins are untouched) is appended, starting a whole number of
// dash periods from the line's start so that every dash falls where it
// would. False when the path is not such a line (append it whole).
bool appendVisibleDashedLine(cairo_t* cr, const GraphicsPath& path) {
  const auto& points = path.Points();
  const auto& types = path.Types();
  if (points.size() != 2 || (types[0] & GraphicsPath::kTypeMask) != GraphicsPath::kStart ||
      (types[1] & GraphicsPath::kTypeMask) != GraphicsPath::kLine || (types[1] & GraphicsPath::kClose))
    return false;
  const int count = cairo_get_dash_count(cr);
  if (count <= 0 || count > 16) return false;
  double dashes[16], offset = 0, period = 0;
  cairo_get_dash(cr, dashes, &offset);
  for (int i = 0; i < count; ++i) period += dashes[i];
  if (count % 2) period *= 2;  // an odd pattern repeats with on and off swapped
  const double x0 = points[0].X, y0 = points[0].Y, dx = points[1].X - x0, dy = points[1].Y - y0;
  const double length = std::hypot(dx, dy);
  if (!(period > 0) || !(length > 0) || !std::isfinite(length)) return false;
  double l, t, r, b;
  cairo_clip_extents(cr, &l, &t, &r, &b);
  double px = 1, py = 0;
  cairo_device_to_user_distance(cr, &px, &py);
  const double margin = 2 * cairo_get_line_width(cr) + 2 * std::hypot(px, py);
  l -= margin, t -= margin, r += margin, b += margin;
  // The part of the line inside the grown clip (Liang-Barsky).
  double from = 0, to = 1;
  const double p[4] = {-dx, dx, -dy, dy}, q[4] = {x0 - l, r - x0, y0 - t, b - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) from = 1, to = 0;
      continue;
    }
    const double u = q[i] / p[i];
    if (p[i] < 0) from = std::max(from, u);
    else to = std::min(to, u);
  }
  if (from <= 0 && to >= 1) return false;
  if (from >= to) return true;  // nothing of it can show
  const double start = std::floor(from * length / period) * period / length;
  cairo_move_to(cr, x0 + start * dx, y0 + start * dy);
  cairo_line_to(cr, x0 + to * dx, y0 + to * dy);
  return true;
}

}  // namespace

Graphics::Graphics(DeviceContext& dc) : dc_(&dc) {
  surface_ = dc.Surface();
  width_ = dc.Width(), height_ = dc.Height();
  base_ = dc.LogicalToDevice();
  dcClip_ = dc.ClipRegion();
  if (!surface_) {
    status_ = Status::InvalidParameter;
    return;
  }
  cr_ = cairo_create(surface_);
}

Graphics::Graphics(Bitmap& bitmap) {
  surface_ = bitmap.Surface();
  width_ = bitmap.GetWidth(), height_ = bitmap.GetHeight();
  if (!surface_) {
    status_ = Status::InvalidParameter;
    return;
  }
  cr_ = cairo_create(surface_);
}

Graphics::~Graphics() {
  if (cr_) cairo_destroy(cr_);
}

Matrix Graphics::WorldToDevice() const {
  return world_.Then(Matrix::Scaling(pageScale_, pageScale_)).Then(base_);
}

RectF Graphics::toDevice(const RectF& r) const {
  const Matrix m = WorldToDevice();
  double xs[4] = {r.X, r.GetRight(), r.X, r.GetRight()}, ys[4] = {r.Y, r.Y, r.GetBottom(), r.GetBottom()};
  double l = 1e300, t = 1e300, rr = -1e300, b = -1e300;
  for (int i = 0; i < 4; ++i) {
    m.Apply(xs[i], ys[i]);
    l = std::min(l, xs[i]), rr = std::max(rr, xs[i]);
    t = std::min(t, ys[i]), b = std::max(b, ys[i]);
  }
  return RectF(float(l), float(t), float(rr - l), float(b - t));
}

cairo_pattern_t* Graphics::createPattern(const Brush& brush) const {
  // The target's pixels (with a margin for smoothing), in world units.
  Matrix toWorld = WorldToDevice();
  if (width_ <= 0 || height_ <= 0 || !toWorld.Invert()) return brush.CreatePattern();
  constexpr double kMargin = 4;
  double xs[4] = {-kMargin, width_ + kMargin, -kMargin, width_ + kMargin};
  double ys[4] = {-kMargin, -kMargin, height_ + kMargin, height_ + kMargin};
  double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
  for (int i = 0; i < 4; ++i) {
    toWorld.Apply(xs[i], ys[i]);
    l = std::min(l, xs[i]), r = std::max(r, xs[i]);
    t = std::min(t, ys[i]), b = std::max(b, ys[i]);
  }
  const RectF visible(float(l), float(t), float(r - l), float(b - t));
  if (!finiteRect(visible)) return brush.CreatePattern();
  return brush.CreatePatternWithin(visible);
}

void Graphics::SetClip(const Region& region, CombineMode mode) {
  Region r = region;
  r.Transform(WorldToDevice());
  if (mode == CombineMode::Replace) {
    clips_.assign(1, r);
  } else if (mode == CombineMode::Intersect) {
    clips_.push_back(r);
  } else {
    Region cur = deviceClip();
    cur.Combine(r, mode);
    clips_.assign(1, cur);
  }
}

void Graphics::SetClip(const RectF& rect, CombineMode mode) { SetClip(Region(rect), mode); }

void Graphics::SetClip(const GraphicsPath& path, CombineMode mode) { SetClip(Region(path), mode); }

Region Graphics::deviceClip() const {
  Region r;
  for (const Region& c : clips_) r.Intersect(c);
  return r;
}

Region Graphics::GetClip() const {
  Region r = deviceClip();
  Matrix inv = WorldToDevice();
  if (inv.Invert()) r.Transform(inv);
  return r;
}

Status Graphics::Paint(const std::function<void(cairo_t*)>& draw, bool worldSpace, const RectF* deviceBounds) {
  return paintImpl(draw, worldSpace, false, deviceBounds);
}

Status Graphics::paintImpl(const std::function<void(cairo_t*)>& draw, bool worldSpace, bool geometry,
                           const RectF* deviceBounds) {
  if (!cr_) return status_;
  if (dc_ && dc_->BatchingBoxes()) {
    // Deferred lines beneath this painting are painted first.
    if (deviceBounds && finiteRect(*deviceBounds) && std::fabs(deviceBounds->X) < 1e9 &&
        std::fabs(deviceBounds->Y) < 1e9 && std::fabs(deviceBounds->GetRight()) < 1e9 &&
        std::fabs(deviceBounds->GetBottom()) < 1e9) {
      dc_->FlushBoxes(int(std::floor(deviceBounds->X)) - 1, int(std::floor(deviceBounds->Y)) - 1,
                      int(std::ceil(deviceBounds->GetRight())) + 1, int(std::ceil(deviceBounds->GetBottom())) + 1);
    } else {
      dc_->FlushBoxes();
    }
  }
  std::vector<const Region*> masks;
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  cairo_new_path(cr_);
  auto useClip = [&](const Region& r) {
    if (r.IsInfinite()) return true;
    if (r.IsEmpty()) return false;
    if (r.IsSimple()) r.ClipTo(cr_, Matrix());
    else masks.push_back(&r);
    return true;
  };
  bool visible = !dcClip_ || useClip(*dcClip_);
  for (const Region& c : clips_) visible = visible && useClip(c);
  if (!visible) {
    cairo_restore(cr_);
    return Status::Ok;
  }
  cairo_identity_matrix(cr_);
  cairo_new_path(cr_);
  const cairo_operator_t op =
      compositing_ == CompositingMode::SourceCopy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER;
  // Drawing over what is there changes no pixel outside the drawing's own
  // bounds, so it needs no clip to them (a clip per call is much of the
  // cost of a small shape); copying replaces everything it reaches and a
  // mask is made only as large as the clip, so those keep it.
  if (deviceBounds && finiteRect(*deviceBounds) && (op != CAIRO_OPERATOR_OVER || !masks.empty())) {
    const double l = std::floor(deviceBounds->X) - 1, t = std::floor(deviceBounds->Y) - 1;
    const double r = std::ceil(deviceBounds->GetRight()) + 1, b = std::ceil(deviceBounds->GetBottom()) + 1;
    cairo_rectangle(cr_, l, t, std::max(0.0, r - l), std::max(0.0, b - t));
    cairo_clip(cr_);
  }
  const bool aa = smoothing_ == SmoothingMode::AntiAlias || smoothing_ == SmoothingMode::HighQuality;
  cairo_set_antialias(cr_, aa ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);

  // Shapes drawn without anti-aliasing take coordinates as pixel centres: a
  // one-pixel line at y = 10 covers the pixel row 10, and whole-pixel
  // rectangles keep their pixels.
  Matrix world = WorldToDevice();
  if (!aa && geometry) world = world.Then(Matrix::Translation(0.5, 0.5));
  if (masks.empty()) {
    cairo_set_operator(cr_, op);
    if (worldSpace) setMatrix(cr_, world);
    draw(cr_);
  } else {
    // The mask covers only the pixels this call can reach: the target
    // within the clips set so far and the drawing's bounds.
    double l = 0, t = 0, r = 0, b = 0;
    cairo_clip_extents(cr_, &l, &t, &r, &b);
    const int x0 = int(std::max(0.0, std::floor(l))), y0 = int(std::max(0.0, std::floor(t)));
    const int x1 = int(std::min(double(width_), std::ceil(r))), y1 = int(std::min(double(height_), std::ceil(b)));
    if (x1 <= x0 || y1 <= y0) {
      cairo_restore(cr_);
      return Status::Ok;
    }
    std::optional<Region> combined;
    cairo_surface_t* mask = nullptr;
    if (masks.size() == 1) {
      mask = masks[0]->Mask(x0, y0, x1 - x0, y1 - y0, Matrix());
    } else {
      combined.emplace();
      for (const Region* m : masks) combined->Intersect(*m);
      mask = combined->Mask(x0, y0, x1 - x0, y1 - y0, Matrix());
    }
    if (mask) {
      cairo_push_group(cr_);
      cairo_set_operator(cr_, op);
      if (worldSpace) setMatrix(cr_, world);
      draw(cr_);
      cairo_pop_group_to_source(cr_);
      cairo_identity_matrix(cr_);
      cairo_set_operator(cr_, op);
      cairo_mask_surface(cr_, mask, x0, y0);
    }
  }
  cairo_restore(cr_);
  return cairo_status(cr_) == CAIRO_STATUS_SUCCESS ? Status::Ok : Status::GenericError;
}

Status Graphics::Clear(Color c) {
  const CompositingMode saved = compositing_;
  compositing_ = CompositingMode::SourceCopy;
  const Status s = Paint(
      [&](cairo_t* cr) {
        cairo_set_source_rgba(cr, c.GetR() / 255.0, c.GetG() / 255.0, c.GetB() / 255.0, c.GetA() / 255.0);
        cairo_paint(cr);
      },
      false, nullptr);
  compositing_ = saved;
  return s;
}

Status Graphics::FillPath(const Brush& brush, const GraphicsPath& path) {
  if (path.IsEmpty()) return Status::Ok;
  cairo_pattern_t* pattern = createPattern(brush);
  if (!pattern) return brush.GetLastStatus() == Status::Ok ? Status::InvalidParameter : brush.GetLastStatus();
  const RectF bounds = toDevice(path.GetBounds());
  const Status s = paintImpl(
      [&](cairo_t* cr) {
        path.AppendTo(cr);
        cairo_set_fill_rule(cr, path.GetFillMode() == FillMode::Winding ? CAIRO_FILL_RULE_WINDING
                                                                        : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_set_source(cr, pattern);
        cairo_fill(cr);
      },
      true, true, &bounds);
  cairo_pattern_destroy(pattern);
  return s;
}

Status Graphics::DrawPath(const Pen& pen, const GraphicsPath& path) {
  if (path.IsEmpty()) return Status::Ok;
  if (batchLines(pen, path)) return Status::Ok;
  RectF bounds = toDevice(path.GetBounds());
  // Room for the pen's width, its miters and square caps.
  const Matrix m = WorldToDevice();
  const double scale = std::max(std::hypot(m.xx, m.yx), std::hypot(m.xy, m.yy));
  double w = std::isfinite(pen.GetWidth()) ? std::fabs(pen.GetWidth()) * scale : 0;
  w = std::max(w, 1.0) * std::max({1.0, double(pen.GetMiterLimit()), 1.5}) / 2 + 2;
  if (std::isfinite(w)) {
    bounds = RectF(float(bounds.X - w), float(bounds.Y - w), float(bounds.Width + 2 * w),
                   float(bounds.Height + 2 * w));
  }
  return paintImpl(
      [&](cairo_t* cr) {
        pen.ApplyTo(cr);
        if (!appendVisibleDashedLine(cr, path)) path.AppendTo(cr);
        cairo_stroke(cr);
      },
      true, true, std::isfinite(w) ? &bounds : nullptr);
}

namespace {

// A coordinate in the 24.8 fixed point that cairo rasterises in (nearest,
// halves to even), and the pixel edge that unsmoothed rasterising rounds it
// to (nearest, halves down).
std::int64_t GraphicsFixed(double v) { return std::int64_t(std::nearbyint(v * 256.0)); }
int GraphicsPixelEdge(std::int64_t fixed) { return int((fixed + 127) >> 8); }

// The whole-pixel rectangle a clip leaves, intersected into box (left, top,
// right, bottom); false when the clip is not such a rectangle.
bool GraphicsClipBox(const Region& r, std::int64_t box[4]) {
  if (r.IsInfinite()) return true;
  if (r.IsEmpty()) {
    box[2] = box[0], box[3] = box[1];
    return true;
  }
  RectF b;
  if (!r.IsRectangular() || !r.GetBounds(&b)) return false;
  const double edges[4] = {b.X, b.Y, b.GetRight(), b.GetBottom()};
  for (double e : edges)
    if (!(std::fabs(e) < 1e9) || std::floor(e) != e) return false;
  box[0] = std::max(box[0], std::int64_t(edges[0])), box[1] = std::max(box[1], std::int64_t(edges[1]));
  box[2] = std::min(box[2], std::int64_t(edges[2])), box[3] = std::min(box[3], std::int64_t(edges[3]));
  return true;
}

struct GraphicsSegment {
  std::int64_t ax, ay, bx, by;
  bool horizontal;
};

}  // namespace

bool Graphics::batchLines(const Pen& pen, const GraphicsPath& path) {
  if (!dc_ || !dc_->BatchingBoxes() || !cr_) return false;
  if (smoothing_ == SmoothingMode::AntiAlias || smoothing_ == SmoothingMode::HighQuality) return false;
  const Color c = pen.GetColor();
  if (c.GetA() != 255 || pen.GetDashStyle() != DashStyle::Solid || pen.GetStartCap() == LineCap::Round) return false;
  if (pen.GetLineJoin() != LineJoin::Miter || !(pen.GetMiterLimit() >= 1.5f)) return false;
  const auto& points = path.Points();
  const auto& types = path.Types();
  if (points.size() < 2 || (types[0] & GraphicsPath::kTypeMask) != GraphicsPath::kStart) return false;
  for (std::size_t i = 1; i < types.size(); ++i)
    if ((types[i] & GraphicsPath::kTypeMask) != GraphicsPath::kLine || (types[i] & GraphicsPath::kClose)) return false;
  // Unsmoothed shapes take coordinates as pixel centres (paintImpl).
  const Matrix m = WorldToDevice().Then(Matrix::Translation(0.5, 0.5));
  if (m.xy != 0 || m.yx != 0 || !(m.xx != 0) || !(m.yy != 0)) return false;
  // The width as the pen gives it to cairo: at least one device pixel.
  double w = std::isfinite(pen.GetWidth()) ? std::fabs(double(pen.GetWidth())) : 0.0;
  if (!(w * std::fabs(m.xx) >= 1.0)) w = 1.0 / std::fabs(m.xx);
  const double hx = std::fabs(m.xx) * w / 2.0, hy = std::fabs(m.yy) * w / 2.0;
  if (!(hx < 1e6) || !(hy < 1e6)) return false;
  const std::int64_t halfX = GraphicsFixed(hx), halfY = GraphicsFixed(hy);

  // The segments in device fixed point; points that repeat are dropped.
  std::vector<GraphicsSegment> segments;
  std::int64_t px = 0, py = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    double x = points[i].X, y = points[i].Y;
    m.Apply(x, y);
    if (!(std::fabs(x) < 1e9) || !(std::fabs(y) < 1e9)) return false;
    const std::int64_t fx = GraphicsFixed(x), fy = GraphicsFixed(y);
    if (i > 0 && (fx != px || fy != py)) {
      if (fx != px && fy != py) return false;  // slanted
      segments.push_back({px, py, fx, fy, fy == py});
    }
    px = fx, py = fy;
  }
  if (segments.empty()) return false;

  // Each segment a box half the width to either side; an end where the
  // path turns is lengthened by half the width to fill the corner, as is a
  // square-capped end of the path.
  const bool capped = pen.GetStartCap() == LineCap::Square;
  const std::uint32_t argb = 0xFF000000u | std::uint32_t(c.GetR()) << 16 | std::uint32_t(c.GetG()) << 8 | c.GetB();
  std::int64_t clip[4] = {INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};
  if (dcClip_ && !GraphicsClipBox(*dcClip_, clip)) return false;
  for (const Region& r : clips_)
    if (!GraphicsClipBox(r, clip)) return false;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    GraphicsSegment s = segments[i];
    const bool first = i == 0, last = i + 1 == segments.size();
    const bool lengthenStart = first ? capped : segments[i - 1].horizontal != s.horizontal;
    const bool lengthenEnd = last ? capped : segments[i + 1].horizontal != s.horizontal;
    if (s.horizontal) {
      const std::int64_t d = s.ax < s.bx ? halfX : -halfX;
      if (lengthenStart) s.ax -= d;
      if (lengthenEnd) s.bx += d;
      s.ay -= halfY, s.by += halfY;
    } else {
      const std::int64_t d = s.ay < s.by ? halfY : -halfY;
      if (lengthenStart) s.ay -= d;
      if (lengthenEnd) s.by += d;
      s.ax -= halfX, s.bx += halfX;
    }
    std::int64_t box[4] = {GraphicsPixelEdge(std::min(s.ax, s.bx)), GraphicsPixelEdge(std::min(s.ay, s.by)),
                           GraphicsPixelEdge(std::max(s.ax, s.bx)), GraphicsPixelEdge(std::max(s.ay, s.by))};
    box[0] = std::max(box[0], clip[0]), box[1] = std::max(box[1], clip[1]);
    box[2] = std::min(box[2], clip[2]), box[3] = std::min(box[3], clip[3]);
    if (box[0] < box[2] && box[1] < box[3]) dc_->AddBox(int(box[0]), int(box[1]), int(box[2]), int(box[3]), argb);
  }
  return true;
}

Status Graphics::FillRegion(const Brush& brush, const Region& region) {
  if (region.IsEmpty()) return Status::Ok;
  cairo_pattern_t* pattern = createPattern(brush);
  if (!pattern) return Status::InvalidParameter;
  // The region becomes an extra clip for the duration of the fill.
  Region device = region;
  device.Transform(WorldToDevice());
  clips_.push_back(device);
  RectF b;
  const bool bounded = device.GetBounds(&b);
  const Status s = Paint(
      [&](cairo_t* cr) {
        cairo_set_source(cr, pattern);
        cairo_paint(cr);
      },
      true, bounded ? &b : nullptr);
  clips_.pop_back();
  cairo_pattern_destroy(pattern);
  return s;
}

Status Graphics::FillRectangle(const Brush& brush, const RectF& rect) {
  GraphicsPath p;
  p.AddRectangle(rect);
  return FillPath(brush, p);
}

Status Graphics::FillEllipse(const Brush& brush, const RectF& rect) {
  GraphicsPath p;
  p.AddEllipse(rect);
  return FillPath(brush, p);
}

Status Graphics::DrawLine(const Pen& pen, PointF a, PointF b) {
  GraphicsPath p;
  p.AddLine(a, b);
  return DrawPath(pen, p);
}

Status Graphics::DrawImage(const Bitmap& bitmap, const RectF& dest, const RectF& source) {
  if (!bitmap.Surface() || dest.Width == 0 || dest.Height == 0 || source.Width <= 0 || source.Height <= 0)
    return Status::InvalidParameter;
  const RectF bounds = toDevice(dest);
  return Paint(
      [&](cairo_t* cr) {
        cairo_rectangle(cr, dest.X, dest.Y, dest.Width, dest.Height);
        cairo_translate(cr, dest.X, dest.Y);
        cairo_scale(cr, dest.Width / source.Width, dest.Height / source.Height);
        cairo_translate(cr, -source.X, -source.Y);
        cairo_set_source_surface(cr, bitmap.Surface(), 0, 0);
        cairo_pattern_t* p = cairo_get_source(cr);
        cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
        switch (interpolation_) {
          case InterpolationMode::NearestNeighbor: cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST); break;
          case InterpolationMode::HighQuality:
          case InterpolationMode::HighQualityBicubic:
          case InterpolationMode::HighQualityBilinear:
          case InterpolationMode::Bicubic: cairo_pattern_set_filter(p, CAIRO_FILTER_BEST); break;
          default: cairo_pattern_set_filter(p, CAIRO_FILTER_GOOD); break;
        }
        cairo_fill(cr);
      },
      true, &bounds);
}

}  // namespace kvn::gdi
