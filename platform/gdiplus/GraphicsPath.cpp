/*
 * Stores a path as two parallel arrays, points and type bytes, and turns them into polygons or a
 * cairo path. The Add methods funnel through beginSegment, which decides whether a segment
 * continues the open figure or starts a new one. That choice rests on newFigure_, which closing,
 * starting a figure or resetting sets and the next segment clears. Flatten and AppendTo then walk
 * the arrays, relying on each figure opening with a kStart point and each curve taking three
 * kBezier points after its start.
 */
#include "platform/gdiplus/GraphicsPath.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kvn::gdi {

namespace {

// Curves are split at most this many times when flattened, whatever their size.
constexpr int kMaxFlattenDepth = 16;

void flattenBezier(PointF p0, PointF p1, PointF p2, PointF p3, float tolerance, int depth,
                   std::vector<PointF>& out) {
  // Flat enough when both control points lie close to the chord.
  const float dx = p3.X - p0.X, dy = p3.Y - p0.Y;
  // The cross product with the chord gives each control point's distance from it times the chord
  // length. Comparing squares below therefore needs neither a square root nor a division. With a
  // chord of 10 and a tolerance of 0.25, dist may reach 2.5, which means the two distances
  // together are at most 0.25.
  const float d1 = std::fabs((p1.X - p3.X) * dy - (p1.Y - p3.Y) * dx);
  const float d2 = std::fabs((p2.X - p3.X) * dy - (p2.Y - p3.Y) * dx);
  const float chord2 = dx * dx + dy * dy;
  const float dist = d1 + d2;
  // When the curve ends where it starts, both cross products are zero and would call a loop flat,
  // so the distances of the control points from that start are used instead.
  const bool flat = chord2 > 0 ? dist * dist <= tolerance * tolerance * chord2
                               : std::hypot(p1.X - p0.X, p1.Y - p0.Y) + std::hypot(p2.X - p0.X, p2.Y - p0.Y) <=
                                     tolerance;
  // Only the end point is stored, because the caller already holds the start. A NaN would never
  // pass the flat test and would split down to the full depth, so a distance that is not finite
  // ends the recursion here.
  if (flat || depth >= kMaxFlattenDepth || !std::isfinite(dist)) {
    out.push_back(p3);
    return;
  }
  // De Casteljau halving: repeated midpoints give the control points of both halves, which meet at
  // m. The first half goes first so that the points come out in path order.
  auto mid = [](PointF a, PointF b) { return PointF((a.X + b.X) / 2, (a.Y + b.Y) / 2); };
  const PointF p01 = mid(p0, p1), p12 = mid(p1, p2), p23 = mid(p2, p3);
  const PointF p012 = mid(p01, p12), p123 = mid(p12, p23);
  const PointF m = mid(p012, p123);
  flattenBezier(p0, p01, p012, m, tolerance, depth + 1, out);
  flattenBezier(m, p123, p23, p3, tolerance, depth + 1, out);
}

}  // namespace

// Leaves the figure ready for a segment from start. An equal last point is shared rather than
// stored twice, while a different one gets a joining line. After (0,0) to (10,0), a segment from
// (10,0) adds no point here, but one from (10,5) adds a line to it.
void GraphicsPath::beginSegment(PointF start) {
  if (newFigure_ || points_.empty()) {
    points_.push_back(start);
    types_.push_back(kStart);
    newFigure_ = false;
  } else if (!(points_.back() == start)) {
    points_.push_back(start);
    types_.push_back(kLine);
  }
}

void GraphicsPath::AddLine(PointF a, PointF b) {
  beginSegment(a);
  points_.push_back(b);
  types_.push_back(kLine);
}

void GraphicsPath::AddLines(const PointF* points, int count) {
  if (!points || count < 2) return;
  beginSegment(points[0]);
  for (int i = 1; i < count; ++i) {
    points_.push_back(points[i]);
    types_.push_back(kLine);
  }
}

void GraphicsPath::AddBezier(PointF start, PointF c1, PointF c2, PointF end) {
  beginSegment(start);
  for (PointF p : {c1, c2, end}) {
    points_.push_back(p);
    types_.push_back(kBezier);
  }
}

void GraphicsPath::AddArc(const RectF& rect, float startAngle, float sweepAngle) {
  if (rect.Width <= 0 || rect.Height <= 0 || !std::isfinite(sweepAngle)) return;
  sweepAngle = std::clamp(sweepAngle, -360.0f, 360.0f);
  const double cx = rect.X + rect.Width / 2.0, cy = rect.Y + rect.Height / 2.0;
  const double rx = rect.Width / 2.0, ry = rect.Height / 2.0;
  // One cubic covers at most 90 degrees: a sweep of 100 becomes two pieces of 50. The small
  // subtraction keeps rounding from adding a piece to an exact multiple of 90, and the minimum of
  // 1 keeps the division below valid for a zero sweep.
  const int segments = std::max(1, int(std::ceil(std::fabs(sweepAngle) / 90.0 - 1e-6)));
  const double step = sweepAngle / segments * std::numbers::pi / 180.0;
  // Handle length as a fraction of the radius, about 0.5523 for a quarter circle. A negative sweep
  // makes step and k negative, which turns the handles to the other side without a separate case.
  const double k = 4.0 / 3.0 * std::tan(step / 4.0);
  double a = startAngle * std::numbers::pi / 180.0;
  auto at = [&](double t) { return PointF(float(cx + rx * std::cos(t)), float(cy + ry * std::sin(t))); };
  for (int i = 0; i < segments; ++i) {
    const double b = a + step;
    const PointF p0 = at(a), p3 = at(b);
    const PointF c1(float(p0.X - k * rx * std::sin(a)), float(p0.Y + k * ry * std::cos(a)));
    const PointF c2(float(p3.X + k * rx * std::sin(b)), float(p3.Y - k * ry * std::cos(b)));
    // Starts where the previous piece ended, so beginSegment shares the point; on the first piece
    // it may instead draw a line from the open figure to the arc.
    AddBezier(p0, c1, c2, p3);
    a = b;
  }
}

void GraphicsPath::AddRectangle(const RectF& r) {
  const PointF pts[4] = {{r.X, r.Y}, {r.GetRight(), r.Y}, {r.GetRight(), r.GetBottom()}, {r.X, r.GetBottom()}};
  AddPolygon(pts, 4);
}

void GraphicsPath::AddEllipse(const RectF& rect) {
  newFigure_ = true;
  // An empty rectangle adds nothing here, leaving newFigure_ set, so the CloseFigure that follows
  // does not mark the figure before it.
  AddArc(rect, 0, 360);
  CloseFigure();
}

void GraphicsPath::AddPolygon(const PointF* points, int count) {
  if (!points || count < 2) return;
  newFigure_ = true;
  AddLines(points, count);
  CloseFigure();
}

void GraphicsPath::CloseFigure() {
  // The close mark is a flag beside the point kind, so readers must mask with kTypeMask before
  // comparing kinds.
  if (!points_.empty() && !newFigure_) types_.back() |= kClose;
  newFigure_ = true;
}

void GraphicsPath::CloseAllFigures() {
  for (std::size_t i = 0; i < types_.size(); ++i) {
    // A figure ends at the last point of the path or just before the next kStart.
    const bool last = i + 1 == types_.size() || (types_[i + 1] & kTypeMask) == kStart;
    if (last) types_[i] |= kClose;
  }
  newFigure_ = true;
}

void GraphicsPath::Reset() {
  points_.clear();
  types_.clear();
  fillMode_ = FillMode::Alternate;
  newFigure_ = true;
}

bool GraphicsPath::GetLastPoint(PointF* out) const {
  if (points_.empty()) return false;
  if (out) *out = points_.back();
  return true;
}

RectF GraphicsPath::GetBounds() const {
  if (points_.empty()) return RectF();
  float l = points_[0].X, t = points_[0].Y, r = l, b = t;
  for (const PointF& p : points_) {
    l = std::min(l, p.X), r = std::max(r, p.X);
    t = std::min(t, p.Y), b = std::max(b, p.Y);
  }
  return RectF(l, t, r - l, b - t);
}

void GraphicsPath::Translate(float dx, float dy) {
  for (PointF& p : points_) p.X += dx, p.Y += dy;
}

void GraphicsPath::Scale(float sx, float sy, PointF about) {
  for (PointF& p : points_) {
    p.X = about.X + (p.X - about.X) * sx;
    p.Y = about.Y + (p.Y - about.Y) * sy;
  }
}

void GraphicsPath::Flatten(std::vector<std::vector<PointF>>& polygons, std::vector<bool>* closed,
                           float tolerance) const {
  // Written as a negation so that NaN also falls back to the default, as zero and negative values
  // do.
  if (!(tolerance > 0)) tolerance = 0.25f;
  for (std::size_t i = 0; i < points_.size();) {
    std::vector<PointF> poly{points_[i]};
    bool isClosed = (types_[i] & kClose) != 0;
    std::size_t j = i + 1;
    while (j < points_.size() && (types_[j] & kTypeMask) != kStart) {
      if ((types_[j] & kTypeMask) == kBezier && j + 2 < points_.size()) {
        // poly is both the source of the start point and the output. This works because
        // flattenBezier takes its points by value, so growth of the vector cannot disturb them.
        flattenBezier(poly.back(), points_[j], points_[j + 1], points_[j + 2], tolerance, 0, poly);
        isClosed = isClosed || (types_[j + 2] & kClose);
        j += 3;
      } else {
        poly.push_back(points_[j]);
        isClosed = isClosed || (types_[j] & kClose);
        ++j;
      }
    }
    polygons.push_back(std::move(poly));
    if (closed) closed->push_back(isClosed);
    i = j;
  }
}

void GraphicsPath::AppendTo(cairo_t* cr) const {
  for (std::size_t i = 0; i < points_.size();) {
    const std::uint8_t kind = types_[i] & kTypeMask;
    if (kind == kStart) {
      cairo_move_to(cr, points_[i].X, points_[i].Y);
      ++i;
    } else if (kind == kBezier && i + 2 < points_.size()) {
      cairo_curve_to(cr, points_[i].X, points_[i].Y, points_[i + 1].X, points_[i + 1].Y, points_[i + 2].X,
                     points_[i + 2].Y);
      // Moves to the curve's last point, the one that carries the close mark, before testing it.
      // The shared test at the bottom of the loop is skipped so the figure is not closed twice.
      i += 2;
      if (types_[i] & kClose) cairo_close_path(cr);
      ++i;
      continue;
    } else {
      cairo_line_to(cr, points_[i].X, points_[i].Y);
      ++i;
    }
    if (types_[i - 1] & kClose) cairo_close_path(cr);
  }
}

}  // namespace kvn::gdi
