#include "Penrune/PathCommands.h"

#include <algorithm>
#include <cfloat>
#include <cstddef>

#include "Penrune/VectorCanvas.h"

namespace Penrune {

namespace {

// The bounds of the points as the general walk makes them (a coordinate
// that is not a number is passed over the same way). The count is fixed per
// segment, so each segment's bounds compile to a few comparisons in place:
// playback asks every segment of a drawing for them.
template <std::size_t N>
inline CTRect<double> PathPointBounds(const CTPoint<double>* const (&points)[N]) {
  double l = DBL_MAX, t = DBL_MAX, r = -DBL_MAX, b = -DBL_MAX;
  for (const CTPoint<double>* p : points) {
    l = std::min(l, p->x), t = std::min(t, p->y);
    r = std::max(r, p->x), b = std::max(b, p->y);
  }
  return CTRect<double>(l, t, r, b);
}

// Adds a single point's bounds to u. They are all zero exactly when the
// point is the origin (a coordinate that is not a number gives an edge of
// DBL_MAX), which is asked first: most points are not.
inline void AddPointBounds(const CTPoint<double>& p, BoundsUnion& u) {
  if (p.x != 0 || p.y != 0) u.addNonZero(PathPointBounds({&p}));
}

}  // namespace

int MoveTo::applyToCanvas(VectorCanvas* canvas) {
  if (canvas) canvas->current_point() = canvas->devicePoint(m_point);
  return 0;
}

void MoveTo::paramsAsStr(ParamList& out) const { writeNumberParams(out, {{"x", m_point.x}, {"y", m_point.y}}); }

int MoveTo::paramsFromStr(const ParamMap& params) {
  return readNumberParams(params, {{"x", &m_point.x}, {"y", &m_point.y}});
}

void MoveTo::getPoints(PointArray& points) { points.Insert(m_point, -1); }

void MoveTo::setPoints(const PointArray& points) {
  if (points.Length() == 1) m_point = points[0];
}

// A single point is the whole walk: the first point is the only one, and
// no place in the walk is kept (a drawing holds millions of these).
CTPoint<double>* MoveTo::firstPoint() { return &m_point; }

CTPoint<double>* MoveTo::nextPoint() { return nullptr; }

// The bounds of the points, as the point walk gives them, but read
// without moving the walk's cursor: a drawing may be played on several
// threads at once, and playback asks for bounds.
CTRect<double> MoveTo::bounds() { return PathPointBounds({&m_point}); }

void MoveTo::addBoundsTo(BoundsUnion& u) { AddPointBounds(m_point, u); }

int LineTo::applyToCanvas(VectorCanvas* canvas) {
  if (!canvas) return 0;
  const kvn::gdi::PointF p = canvas->devicePoint(m_point);
  canvas->path().AddLine(canvas->current_point(), p);
  canvas->current_point() = p;
  return 0;
}

void LineTo::paramsAsStr(ParamList& out) const { writeNumberParams(out, {{"x", m_point.x}, {"y", m_point.y}}); }

int LineTo::paramsFromStr(const ParamMap& params) {
  return readNumberParams(params, {{"x", &m_point.x}, {"y", &m_point.y}});
}

void LineTo::getPoints(PointArray& points) { points.Insert(m_point, -1); }

void LineTo::setPoints(const PointArray& points) {
  if (points.Length() == 1) m_point = points[0];
}

// A single point is the whole walk: the first point is the only one, and
// no place in the walk is kept (a drawing holds millions of these).
CTPoint<double>* LineTo::firstPoint() { return &m_point; }

CTPoint<double>* LineTo::nextPoint() { return nullptr; }

CTRect<double> LineTo::bounds() { return PathPointBounds({&m_point}); }

void LineTo::addBoundsTo(BoundsUnion& u) { AddPointBounds(m_point, u); }

int CurveTo::applyToCanvas(VectorCanvas* canvas) {
  if (!canvas) return 0;
  const kvn::gdi::PointF end = canvas->devicePoint(m_end);
  canvas->path().AddBezier(canvas->current_point(), canvas->devicePoint(m_c1), canvas->devicePoint(m_c2), end);
  canvas->current_point() = end;
  return 0;
}

void CurveTo::paramsAsStr(ParamList& out) const {
  writeNumberParams(out, {{"x1", m_c1.x}, {"y1", m_c1.y}, {"x2", m_c2.x}, {"y2", m_c2.y}, {"x3", m_end.x},
                          {"y3", m_end.y}});
}

int CurveTo::paramsFromStr(const ParamMap& params) {
  return readNumberParams(params, {{"x1", &m_c1.x}, {"y1", &m_c1.y}, {"x2", &m_c2.x}, {"y2", &m_c2.y},
                                   {"x3", &m_end.x}, {"y3", &m_end.y}});
}

void CurveTo::getPoints(PointArray& points) {
  points.Insert(m_c1, -1);
  points.Insert(m_c2, -1);
  points.Insert(m_end, -1);
}

void CurveTo::setPoints(const PointArray& points) {
  if (points.Length() != 3) return;
  m_c1 = points[0], m_c2 = points[1], m_end = points[2];
}

CTPoint<double>* CurveTo::firstPoint() {
  m_cursor = -1;
  return nextPoint();
}

CTPoint<double>* CurveTo::nextPoint() {
  CTPoint<double>* p = m_cursor == -1 ? &m_c1 : m_cursor == 0 ? &m_c2 : m_cursor == 1 ? &m_end : nullptr;
  ++m_cursor;
  if (m_cursor > 2) m_cursor = 2;  // stays past the end
  return p;
}

CTRect<double> CurveTo::bounds() { return PathPointBounds({&m_c1, &m_c2, &m_end}); }

void CurveTo::addBoundsTo(BoundsUnion& u) { u.add(PathPointBounds({&m_c1, &m_c2, &m_end})); }

CTPoint<double> CurveTo::sampleCubicBezier(const CTPoint<double>& start, double t) const {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return CTPoint<double>(a * start.x + b * m_c1.x + c * m_c2.x + d * m_end.x,
                         a * start.y + b * m_c1.y + c * m_c2.y + d * m_end.y);
}

int ClosePath::applyToCanvas(VectorCanvas* canvas) {
  if (canvas) canvas->path().CloseFigure();
  return 0;
}

int ClearPath::applyToCanvas(VectorCanvas* canvas) {
  if (canvas) canvas->path().Reset();
  return 0;
}

}  // namespace Penrune
