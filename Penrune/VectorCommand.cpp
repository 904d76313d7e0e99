/*
 * Moves, scales, turns and measures commands made of points, and converts numeric parameters to
 * and from text. The changes read a copy of the points with getPoints, alter it and hand it back
 * through setPoints in the same order, while bounds walks the points in place. Rotation and
 * mirroring are matrices passed to transformAt.
 */
#include "Penrune/VectorCommand.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace Penrune {

namespace {

// Beyond this magnitude a double has no room for a fraction of 0.0001.
constexpr double kSnapLimit = 1e11;

}  // namespace

double VectorPathCommand::snap(double v) {
  if (!std::isfinite(v) || std::fabs(v) >= kSnapLimit) return v;
  // 1.23456 becomes 12345.6, rounds to 12346 and gives 1.2346.
  const double r = std::round(v * 10000.0) / 10000.0;
  return r == 0 ? 0.0 : r;  // no negative zero
}

CTRect<double> VectorPathCommand::bounds() {
  CTPoint<double>* p = firstPoint();
  if (!p) return CTRect<double>(0, 0, 0, 0);
  double l = DBL_MAX, t = DBL_MAX, r = -DBL_MAX, b = -DBL_MAX;
  for (; p; p = nextPoint()) {
    // A coordinate that is not a number fails the comparison inside std::min and std::max, so it
    // leaves the edges as they were.
    l = std::min(l, p->x), t = std::min(t, p->y);
    r = std::max(r, p->x), b = std::max(b, p->y);
  }
  return CTRect<double>(l, t, r, b);
}

CTPoint<double> VectorPathCommand::offset() {
  const CTRect<double> b = bounds();
  return CTPoint<double>(b.left, b.top);
}

void VectorPathCommand::translate(double dx, double dy) {
  if (dx == 0 && dy == 0) return;
  PointArray pts(nullptr, 0, std::max(numPoints(), 1), false);  // one block of the size needed
  getPoints(pts);
  for (int i = 0; i < pts.Length(); ++i) pts[i].x += dx, pts[i].y += dy;
  setPoints(pts);
}

void VectorPathCommand::scale(double sx, double sy) {
  if (sx == 1 && sy == 1) return;
  PointArray pts(nullptr, 0, std::max(numPoints(), 1), false);  // one block of the size needed
  getPoints(pts);
  for (int i = 0; i < pts.Length(); ++i) pts[i].x *= sx, pts[i].y *= sy;
  setPoints(pts);
}

void VectorPathCommand::transformAt(const CTPoint<double>& pivot, double a, double b, double c, double d) {
  // The offset is the pivot minus its own image, which keeps the pivot in place. A quarter turn
  // about (1, 0) has a = b = 0, c = 1, d = -1, so tx = 1 and ty = 1, and the point (2, 0) goes to
  // (1, -1), above the pivot.
  const double tx = pivot.x - snap(a * pivot.x + c * pivot.y);
  const double ty = pivot.y - snap(d * pivot.x + b * pivot.y);
  PointArray pts(nullptr, 0, std::max(numPoints(), 1), false);  // one block of the size needed
  getPoints(pts);
  for (int i = 0; i < pts.Length(); ++i) {
    const double x = pts[i].x, y = pts[i].y;
    pts[i].x = snap(a * x + c * y + tx);
    pts[i].y = snap(d * x + b * y + ty);
  }
  setPoints(pts);
}

void VectorPathCommand::rotateAt(double angle, const CTPoint<double>& pivot) {
  // The two diagonal factors come first in the argument list, then c and d.
  transformAt(pivot, std::cos(angle), std::cos(angle), std::sin(angle), -std::sin(angle));
}

void VectorPathCommand::rotate(double angle) { rotateAt(angle, CTPoint<double>(0, 0)); }

// Reverses x and keeps y: with the pivot at x = 2, tx is 4 and a point at 5 goes to -1.
void VectorPathCommand::mirrorXPlaneAt(const CTPoint<double>& pivot) { transformAt(pivot, -1, 1, 0, 0); }

void VectorPathCommand::mirrorYPlaneAt(const CTPoint<double>& pivot) { transformAt(pivot, 1, -1, 0, 0); }

int readNumberParams(const ParamMap& params, std::initializer_list<NumberParam> keys) {
  // The count is checked before the names, so x and z given for x and y answer 5, not 1 or 4.
  if (params.size() > keys.size()) return 1;
  if (params.size() < keys.size()) return 4;
  std::vector<double> values;
  values.reserve(keys.size());
  for (const NumberParam& k : keys) {
    auto it = params.find(k.key);
    if (it == params.end()) return 5;
    double v = 0;
    if (ParamTuple::extractValue(it->second.value, &v) != 0) return 3;
    values.push_back(v);
  }
  std::size_t i = 0;
  // The keys are walked in the same order as above, so values[i] belongs to the key at hand.
  for (const NumberParam& k : keys) *k.target = values[i++];
  return 0;
}

void writeNumberParams(ParamList& out, std::initializer_list<std::pair<const char*, double>> values) {
  for (const auto& [key, value] : values) out.emplace_back(key, ParamTuple::doubleToStr(value));
}

}  // namespace Penrune
