#include "Folarium/ClipRegion.h"

#include <algorithm>
#include <cmath>

namespace Folarium {

namespace {

long held(long v) { return std::clamp(v, -ClipRegion::kLimit, ClipRegion::kLimit); }

}  // namespace

ClipRegion ClipRegion::FromRect(const PixelRect& r) {
  ClipRegion out;
  const long l = held(r.left), rt = held(r.right), t = held(r.top), b = held(r.bottom);
  if (l >= rt || t >= b) return out;
  for (long y = t; y < b; ++y) out.rows_[y] = {{l, rt}};
  return out;
}

ClipRegion ClipRegion::FromPolygon(const std::vector<std::vector<PixelPoint>>& rings) {
  ClipRegion out;
  long top = kLimit, bottom = -kLimit;
  for (const auto& ring : rings)
    for (const PixelPoint& p : ring) {
      top = std::min(top, held(p.y));
      bottom = std::max(bottom, held(p.y));
    }
  std::vector<double> xs;
  for (long y = top; y < bottom; ++y) {
    // Crossings of the closed outline with the row's centre line.
    const double cy = y + 0.5;
    xs.clear();
    for (const auto& pts : rings) {
      for (std::size_t i = 0; i < pts.size(); ++i) {
        const PixelPoint& a = pts[i];
        const PixelPoint& b = pts[(i + 1) % pts.size()];
        const double ay = double(held(a.y)), by = double(held(b.y));
        if ((ay <= cy) == (by <= cy)) continue;
        const double ax = double(held(a.x)), bx = double(held(b.x));
        xs.push_back(ax + (cy - ay) * (bx - ax) / (by - ay));
      }
    }
    std::sort(xs.begin(), xs.end());
    Runs runs;
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
      // Pixels whose centre x + 0.5 lies in [xs[i], xs[i + 1]).
      const long begin = long(std::ceil(xs[i] - 0.5));
      const long end = long(std::ceil(xs[i + 1] - 0.5));
      if (begin < end) {
        if (!runs.empty() && runs.back().second >= begin)
          runs.back().second = std::max(runs.back().second, end);
        else
          runs.emplace_back(begin, end);
      }
    }
    if (!runs.empty()) out.rows_[y] = std::move(runs);
  }
  return out;
}

ClipRegion::Runs ClipRegion::merge(const Runs& a, const Runs& b, Mode mode) {
  // Walk the boundaries of both run lists, keeping the columns where the
  // mode's truth holds.
  std::vector<long> edges;
  for (const auto& r : a) edges.insert(edges.end(), {r.first, r.second});
  for (const auto& r : b) edges.insert(edges.end(), {r.first, r.second});
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  const auto inside = [](const Runs& runs, long x) {
    auto it = std::upper_bound(runs.begin(), runs.end(), x, [](long v, const std::pair<long, long>& r) { return v < r.first; });
    return it != runs.begin() && x < std::prev(it)->second;
  };
  Runs out;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const long x = edges[i];
    const bool ina = inside(a, x), inb = inside(b, x);
    bool keep = false;
    switch (mode) {
      case Mode::Intersect: keep = ina && inb; break;
      case Mode::Union: keep = ina || inb; break;
      case Mode::Xor: keep = ina != inb; break;
      case Mode::Exclude: keep = ina && !inb; break;
      case Mode::Replace: keep = inb; break;
    }
    if (!keep) continue;
    if (!out.empty() && out.back().second == x)
      out.back().second = edges[i + 1];
    else
      out.emplace_back(x, edges[i + 1]);
  }
  return out;
}

void ClipRegion::combine(const ClipRegion& other, Mode mode) {
  if (mode == Mode::Replace) {
    rows_ = other.rows_;
    return;
  }
  std::map<long, Runs> result;
  const Runs none;
  auto ia = rows_.begin();
  auto ib = other.rows_.begin();
  while (ia != rows_.end() || ib != other.rows_.end()) {
    long y;
    const Runs* ra = &none;
    const Runs* rb = &none;
    if (ib == other.rows_.end() || (ia != rows_.end() && ia->first < ib->first)) {
      y = ia->first, ra = &ia->second, ++ia;
    } else if (ia == rows_.end() || ib->first < ia->first) {
      y = ib->first, rb = &ib->second, ++ib;
    } else {
      y = ia->first, ra = &ia->second, rb = &ib->second, ++ia, ++ib;
    }
    Runs runs = merge(*ra, *rb, mode);
    if (!runs.empty()) result[y] = std::move(runs);
  }
  rows_ = std::move(result);
}

std::vector<PixelRect> ClipRegion::rectangles() const {
  std::vector<PixelRect> out;
  auto it = rows_.begin();
  while (it != rows_.end()) {
    // A band: consecutive rows with the same runs.
    auto end = std::next(it);
    long bottom = it->first + 1;
    while (end != rows_.end() && end->first == bottom && end->second == it->second) ++end, ++bottom;
    for (const auto& r : it->second) out.push_back({r.first, it->first, r.second, bottom});
    it = end;
  }
  return out;
}

}  // namespace Folarium
