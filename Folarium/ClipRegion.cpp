/*
 * Turns rectangles and polygons into cairo pixel regions and combines them. A rectangle is clamped
 * and handed to cairo directly, while a polygon goes through a sweep over edges sorted by their
 * top, sampling rows at their centres. An object owns one region handle, checked for failure on
 * creation; combine edits that region in place or, for Replace, swaps in a copy. Moving from an
 * object leaves it a null handle, fit only for destruction or assignment.
 */
#include "Folarium/ClipRegion.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace Folarium {

namespace {

// Non-finite values must be filtered out before this call: clamp passes NaN through, and
// converting it to long later would be undefined.
double heldCoordinate(double v) {
  const double limit = double(ClipRegion::kLimit);
  return std::clamp(v, -limit, limit);
}

// With both sides clamped, a width or height is at most 2^30, so the casts to int in the callers
// hold.
long heldRow(long v) { return std::clamp(v, -ClipRegion::kLimit, ClipRegion::kLimit); }

// The first pixel row (or column) whose centre lies at or beyond v.
long firstCentreAtOrAfter(double v) { return long(std::ceil(v - 0.5)); }

// Cairo reports a failed allocation through an error object, not a null pointer, so the status has
// to be asked.
cairo_region_t* checked(cairo_region_t* r) {
  if (cairo_region_status(r) != CAIRO_STATUS_SUCCESS) {
    cairo_region_destroy(r);
    throw std::bad_alloc();
  }
  return r;
}

// One non-horizontal edge of a polygon, top to bottom.
struct ScanEdge {
  double top, bottom;  // y
  double xTop;         // x at top
  double slope;        // dx / dy
  double xAt(double y) const { return xTop + (y - top) * slope; }
};

}  // namespace

ClipRegion::ClipRegion() : region_(checked(cairo_region_create())) {}

ClipRegion::ClipRegion(const ClipRegion& other) : region_(checked(cairo_region_copy(other.region_))) {}

ClipRegion::ClipRegion(ClipRegion&& other) noexcept : region_(other.region_) { other.region_ = nullptr; }

// The by-value parameter has done its copying before the swap, so a throwing copy leaves this
// region unchanged and self-assignment works; the old handle is released with the parameter.
ClipRegion& ClipRegion::operator=(ClipRegion other) noexcept {
  std::swap(region_, other.region_);
  return *this;
}

ClipRegion::~ClipRegion() {
  if (region_) cairo_region_destroy(region_);
}

ClipRegion ClipRegion::FromRect(const PixelRect& r) {
  const long l = heldRow(r.left), t = heldRow(r.top), rt = heldRow(r.right), b = heldRow(r.bottom);
  if (l >= rt || t >= b) return ClipRegion();
  const cairo_rectangle_int_t rect{int(l), int(t), int(rt - l), int(b - t)};
  return ClipRegion(checked(cairo_region_create_rectangle(&rect)));
}

ClipRegion ClipRegion::FromPolygon(const std::vector<std::vector<PixelPoint>>& rings, const PixelRect& window) {
  const long wl = heldRow(window.left), wt = heldRow(window.top), wr = heldRow(window.right),
             wb = heldRow(window.bottom);
  if (wl >= wr || wt >= wb) return ClipRegion();

  std::vector<ScanEdge> edges;
  for (const auto& ring : rings) {
    std::vector<PixelPoint> pts;
    pts.reserve(ring.size());
    for (const PixelPoint& p : ring)
      if (std::isfinite(p.x) && std::isfinite(p.y)) pts.push_back({heldCoordinate(p.x), heldCoordinate(p.y)});
    // A two-point ring passes, but its two edges coincide and enclose no pixel.
    if (pts.size() < 2) continue;
    // Each ring is closed back to its first point.
    for (std::size_t i = 0; i < pts.size(); ++i) {
      PixelPoint a = pts[i], b = pts[(i + 1) % pts.size()];
      // Horizontal edges never cross a row centre, and skipping them keeps the slope's divisor
      // from being zero.
      if (a.y == b.y) continue;
      if (a.y > b.y) std::swap(a, b);
      edges.push_back({a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y)});
    }
  }
  if (edges.empty()) return ClipRegion();
  std::sort(edges.begin(), edges.end(), [](const ScanEdge& a, const ScanEdge& b) { return a.top < b.top; });
  double lowest = edges.front().bottom;
  for (const ScanEdge& e : edges) lowest = std::max(lowest, e.bottom);
  const long rowEnd = std::min(wb, firstCentreAtOrAfter(lowest));

  std::vector<cairo_rectangle_int_t> rects;
  std::vector<const ScanEdge*> active;
  std::vector<double> xs;
  std::size_t next = 0;
  long row = std::max(wt, firstCentreAtOrAfter(edges.front().top));
  while (row < rowEnd) {
    const double cy = double(row) + 0.5;
    // An edge counts for a row when top <= cy < bottom. The half-open range makes a vertex shared
    // by two stacked edges count once, which keeps the number of crossings even. Edges that fit
    // between two row centres are passed over.
    for (; next < edges.size() && edges[next].top <= cy; ++next)
      if (edges[next].bottom > cy) active.push_back(&edges[next]);
    active.erase(std::remove_if(active.begin(), active.end(), [cy](const ScanEdge* e) { return e->bottom <= cy; }),
                 active.end());
    if (active.empty()) {
      if (next == edges.size()) break;
      // Nothing crosses this row, so the sweep jumps over the gap to the first row the next edge
      // can reach.
      row = std::max(row + 1, firstCentreAtOrAfter(edges[next].top));
      continue;
    }
    // The crossings stay the same down to the next change of the active
    // edges when every active edge is vertical: one band for those rows.
    long change = rowEnd;
    if (next < edges.size()) change = std::min(change, firstCentreAtOrAfter(edges[next].top));
    bool vertical = true;
    for (const ScanEdge* e : active) {
      change = std::min(change, firstCentreAtOrAfter(e->bottom));
      vertical = vertical && e->slope == 0;
    }
    // For a rectangle from (1,1) to (4,5) the first row is 1 and change is 5, so the single band
    // is x 1, y 1, width 3, height 4. A slanted edge limits the band to one row, because its
    // crossing moves with y.
    const long bandEnd = vertical ? std::max(change, row + 1) : row + 1;
    xs.clear();
    for (const ScanEdge* e : active) xs.push_back(e->xAt(cy));
    std::sort(xs.begin(), xs.end());
    // By the even-odd rule the sorted crossings pair up as entry and exit; spans narrower than the
    // gap between two pixel centres may come out empty and are dropped.
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
      // Pixels whose centre lies in [xs[i], xs[i + 1]).
      const long begin = std::max(wl, firstCentreAtOrAfter(xs[i]));
      const long end = std::min(wr, firstCentreAtOrAfter(xs[i + 1]));
      if (begin < end) rects.push_back({int(begin), int(row), int(end - begin), int(bandEnd - row)});
    }
    row = bandEnd;
  }
  if (rects.empty()) return ClipRegion();
  return ClipRegion(checked(cairo_region_create_rectangles(rects.data(), int(rects.size()))));
}

void ClipRegion::combine(const ClipRegion& other, Mode mode) {
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  switch (mode) {
    case Mode::Intersect: status = cairo_region_intersect(region_, other.region_); break;
    case Mode::Union: status = cairo_region_union(region_, other.region_); break;
    case Mode::Xor: status = cairo_region_xor(region_, other.region_); break;
    case Mode::Exclude: status = cairo_region_subtract(region_, other.region_); break;
    // Assignment makes its own copy of the other region, so the two objects never share a handle.
    case Mode::Replace: *this = other; break;
  }
  if (status != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
}

bool ClipRegion::empty() const { return cairo_region_is_empty(region_); }

std::vector<PixelRect> ClipRegion::rectangles() const {
  const int n = cairo_region_num_rectangles(region_);
  std::vector<PixelRect> out;
  out.reserve(std::size_t(std::max(n, 0)));
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(region_, i, &r);
    // Cairo gives an origin and a size; right and bottom are the first column and row past the
    // rectangle.
    out.push_back({long(r.x), long(r.y), long(r.x) + r.width, long(r.y) + r.height});
  }
  return out;
}

}  // namespace Folarium
