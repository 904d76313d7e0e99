/*
 * Turns drawings into closed outlines, joins several outlines into one hull, and grows outlines by
 * given margins. For a union, curves are first cut into lines, then gather picks out the finished
 * figures, the collection splits them at each ClosePath, and findHull drops the contained ones and
 * walks round the rest. The geometry helpers at the top rest on the sign of clockwiseOrder, where
 * y grows downward. The inflate methods work on a queue's points directly and do not pass through
 * these steps.
 */
#include "Penrune/VectorPolygon.h"

#include <algorithm>
#include <cmath>

#include "Penrune/PaintCommands.h"

namespace Penrune {

namespace {

// A curve is never cut into more steps than this, whatever its size.
constexpr int kMaxCurveSteps = 4096;
// Points closer than this to the centroid on an axis do not move on it.
constexpr double kDeadZone = 0.01042;

PointArray newPoints() { return PointArray(nullptr, 0, 0, true); }

}  // namespace

// A cross product whose sign tells the turn from a over b to c: negative is clockwise on the page,
// positive counterclockwise, zero a straight line. For (0, 0), (1, 0), (0, 1) it is -1, as going
// right and then down turns clockwise.
double clockwiseOrder(const CTPoint<double>& a, const CTPoint<double>& b, const CTPoint<double>& c) {
  return (b.y - a.y) * (c.x - a.x) - (c.y - a.y) * (b.x - a.x);
}

// Answers true for a vertical line, which has no slope; slope and intercept are then left
// untouched.
bool calcLinear(const CTPoint<double>& p1, const CTPoint<double>& p2, double& slope, double& intercept) {
  if (p1.x == p2.x) return true;
  slope = (p2.y - p1.y) / (p2.x - p1.x);
  intercept = p1.y - slope * p1.x;
  return false;
}

bool intersect(const CTPoint<double>& a1, const CTPoint<double>& a2, const CTPoint<double>& b1,
               const CTPoint<double>& b2, CTPoint<double>& out) {
  double sa = 0, ia = 0, sb = 0, ib = 0;
  const bool va = calcLinear(a1, a2, sa, ia);
  const bool vb = calcLinear(b1, b2, sb, ib);
  return intersect(a1, a2, sa, ia, va, b1, b2, sb, ib, vb, out);
}

// Treats both lines as endless, so a caller interested in segments must check the range of the
// result. Parallel lines answer false, even when they coincide. For y = x and y = -x + 2, x is (2
// - 0) / (1 + 1) = 1 and the point is (1, 1).
bool intersect(const CTPoint<double>& a1, const CTPoint<double>&, double slopeA, double interceptA, bool verticalA,
               const CTPoint<double>& b1, const CTPoint<double>&, double slopeB, double interceptB, bool verticalB,
               CTPoint<double>& out) {
  if (verticalA && verticalB) return false;
  if (verticalA) {
    out = CTPoint<double>(a1.x, slopeB * a1.x + interceptB);
  } else if (verticalB) {
    out = CTPoint<double>(b1.x, slopeA * b1.x + interceptA);
  } else {
    if (slopeA == slopeB) return false;
    const double x = (interceptB - interceptA) / (slopeA - slopeB);
    out = CTPoint<double>(x, slopeA * x + interceptA);
  }
  return true;
}

double lineLength(const CTPoint<double>& a, const CTPoint<double>& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The area is signed: positive for points running clockwise on the page, negative for the other
// way. The index wraps round, so the first point need not be repeated at the end, and repeating it
// adds nothing.
double polygonArea(const PointArray& p) {
  const int n = p.Length();
  if (n < 2) return 0;
  double sum = 0;
  for (int k = 0; k < n; ++k) {
    const CTPoint<double>& a = p[k];
    const CTPoint<double>& b = p[(k + 1) % n];
    sum += a.x * b.y - a.y * b.x;
  }
  return sum / 2;
}

CTPoint<double> polygonCentroid(const PointArray& p) {
  const int n = p.Length();
  if (n == 0) return CTPoint<double>(0, 0);
  const double area = polygonArea(p);
  double cx = 0, cy = 0;
  // Dividing by the signed area cancels the direction of the points. Without a usable area, as for
  // points on one line, the mean of the points is the answer: (0, 0) and (2, 0) give (1, 0).
  if (area != 0 && std::isfinite(area)) {
    for (int k = 0; k < n; ++k) {
      const CTPoint<double>& a = p[k];
      const CTPoint<double>& b = p[(k + 1) % n];
      const double cross = a.x * b.y - b.x * a.y;
      cx += (a.x + b.x) * cross;
      cy += (a.y + b.y) * cross;
    }
    cx /= 6 * area, cy /= 6 * area;
    if (std::isfinite(cx) && std::isfinite(cy)) return CTPoint<double>(cx, cy);
  }
  cx = cy = 0;
  for (int k = 0; k < n; ++k) cx += p[k].x, cy += p[k].y;
  return CTPoint<double>(cx / n, cy / n);
}

bool isInsidePolygon(const PointArray& points, const CTPoint<double>& p) {
  const int n = points.Length();
  if (n < 3) return false;
  // Counts the edges crossed by a horizontal ray to the right; an odd count means inside. In a
  // square from 0 to 2, the ray from (1, 1) meets the right side at x = 2, while the left side at
  // x = 0 lies behind it, so the count is 1.
  const CTPoint<double> far(p.x + 9999, p.y);
  int crossings = 0;
  for (int k = 0; k < n; ++k) {
    const CTPoint<double>& a = points[k];
    const CTPoint<double>& b = points[(k + 1) % n];
    CTPoint<double> x;
    if (!intersect(a, b, p, far, x)) continue;
    // intersect works on endless lines, so a hit has to be within both the edge and the ray.
    const bool onEdge = x.x >= std::min(a.x, b.x) && x.x <= std::max(a.x, b.x) && x.y >= std::min(a.y, b.y) &&
                        x.y <= std::max(a.y, b.y);
    const bool onRay = x.x >= p.x && x.x <= far.x;
    const bool isEnd = (x.x == a.x && x.y == a.y) || (x.x == b.x && x.y == b.y);
    if (onEdge && onRay && !isEnd) ++crossings;
  }
  return crossings % 2 == 1;
}

void findVisibleSegments(const CTPoint<double>& p, const PointArray& points, ARRAY<int>& indexes) {
  indexes.Clear();
  const int n = points.Length();
  for (int k = 0; k < n; ++k) {
    const int end = (k + 1) % n;
    const double o = clockwiseOrder(points[k], points[end], p);
    if (o == 0) indexes.Insert(k, -1);
    else if (o > 0) indexes.Insert(end, -1);
  }
}

// A point on the line through a and b counts as a match too.
int findFirstNonClockwisePoint(const CTPoint<double>& a, const CTPoint<double>& b, const PointArray& points) {
  for (int i = 0; i < points.Length(); ++i) {
    if (clockwiseOrder(a, b, points[i]) >= 0) return i;
  }
  return -1;
}

void flattenCurve(const CTPoint<double>& start, const CurveTo& curve, PointArray& out) {
  const CTRect<double> b = const_cast<CurveTo&>(curve).bounds();
  const double side = std::max(b.right - b.left, b.bottom - b.top) * 96.0;
  // About one step per 1/96 inch of the longer side: half an inch gives 48. The clamp comes before
  // the cast because a huge double does not fit an int. A size below one step, or one that is not
  // finite, gives 0 and adds just the start.
  const int n = std::isfinite(side) ? int(std::clamp(side, 0.0, double(kMaxCurveSteps))) : 0;
  auto add = [&](const CTPoint<double>& p) {
    if (out.Length() == 0) {
      out.Insert(p, -1);
      return;
    }
    const CTPoint<double>& last = out[out.Length() - 1];
    // A sample is dropped when it is within 0.01 of the last kept point on both axes. If out
    // already holds points, the first sample is compared with them as well.
    if (std::fabs(p.x - last.x) > 0.01 || std::fabs(p.y - last.y) > 0.01) out.Insert(p, -1);
  };
  if (n == 0) {
    add(start);
    return;
  }
  const double step = 1.0 / n;
  double t = 0;
  for (int i = 0; i <= n + 1 && t <= 1; ++i, t += step) add(curve.sampleCubicBezier(start, t));
}

// Builds out from new objects and leaves in unchanged. Nesting is kept, but a nested queue is made
// anew in copy mode at full opacity.
void flattenCurves(VectorQueue& in, VectorQueue& out) {
  VectorCommand* previous = nullptr;
  for (int i = 0; i < in.num_commands(); ++i) {
    VectorCommandPtr c = in.command(i);
    if (!c) continue;
    if (VectorQueue* q = c->asQueue()) {
      auto flat = std::make_shared<VectorQueue>(ROP_COPY, 1.0f);
      flattenCurves(*q, *flat);
      out.insert(flat, -1);
    } else if (auto* curve = dynamic_cast<CurveTo*>(c.get())) {
      // A curve does not hold its start, which is the last point of the command before it in the
      // same queue. Without such a point the curve adds nothing.
      VectorPathCommand* before = previous ? previous->asPathCommand() : nullptr;
      if (before) {
        PointArray pts = newPoints();
        before->getPoints(pts);
        if (pts.Length() > 0) {
          PointArray samples = newPoints();
          flattenCurve(pts[pts.Length() - 1], *curve, samples);
          for (int k = 0; k < samples.Length(); ++k) out.insert(std::make_shared<LineTo>(samples[k]), -1);
        }
      }
    } else {
      out.insert(c->copy(), -1);
    }
    // Refers to the original command, not the flattened one, so a curve after a curve starts at
    // the true end of the first.
    previous = c.get();
  }
}

VectorPolygon::VectorPolygon() : m_polygon(std::make_shared<VectorQueue>(ROP_COPY, 1.0f)) {}

VectorPolygon::VectorPolygon(VectorQueue& queue) : VectorPolygon() { fromVectorQueue(queue); }

// Delegating first gives the copy its own queue, so clearing or refilling one polygon leaves the
// other's queue alone.
VectorPolygon::VectorPolygon(const VectorPolygon& other) : VectorPolygon() { *m_polygon = *other.m_polygon; }

VectorPolygon& VectorPolygon::operator=(const VectorPolygon& other) {
  if (this != &other) *m_polygon = *other.m_polygon;
  return *this;
}

// The clearing is kept out of gather, which calls itself for nested queues and must add to what
// was found so far.
void VectorPolygon::fromVectorQueue(VectorQueue& queue) {
  m_polygon->clear();
  gather(queue);
}

// Collects the figure under way in work and adds it to the polygon once it is closed or painted.
// Each nested queue has its own work list, so a figure does not continue across queue levels.
void VectorPolygon::gather(VectorQueue& queue) {
  std::vector<VectorCommandPtr> work;
  auto flush = [&] {
    // A figure needs at least four commands, such as a MoveTo and three LineTo; shorter ones are
    // discarded.
    if (work.size() > 3) {
      for (auto& w : work) m_polygon->insert(w->copy(), -1);
      m_polygon->insert(std::make_shared<ClosePath>(), -1);
    }
    work.clear();
  };
  for (int i = 0; i < queue.num_commands(); ++i) {
    VectorCommandPtr c = queue.command(i);
    if (!c) continue;
    if (VectorQueue* q = c->asQueue()) {
      gather(*q);
    } else if (dynamic_cast<MoveTo*>(c.get())) {
      // A new start drops a figure that was neither closed nor painted.
      work.clear();
      work.push_back(c);
    } else if (dynamic_cast<Clip*>(c.get())) {
      work.clear();
    } else if (dynamic_cast<LineTo*>(c.get()) || dynamic_cast<CurveTo*>(c.get())) {
      work.push_back(c);
    } else if (dynamic_cast<ClosePath*>(c.get()) || c->asOutputCommand()) {
      flush();
    }
  }
}

void VectorPolygon::asPoints(PointArray& points) const { m_polygon->getPoints(points); }

// True when other lies within this polygon, not the reverse. It compares bounding rectangles
// alone, and shared edges count as inside.
bool VectorPolygon::isInside(const VectorPolygon& other) const {
  const CTRect<double> a = m_polygon->bounds(), b = other.m_polygon->bounds();
  return b.left >= a.left && b.right <= a.right && b.top >= a.top && b.bottom <= a.bottom;
}

// Commands after the last ClosePath are not taken over. The commands are shared with the source
// polygon, not copied.
void VectorPolygonCollection::fromVectorPolygon(const VectorPolygon& polygon) {
  destroy();
  VectorPolygon working;
  VectorQueue& src = *polygon.polygon();
  for (int i = 0; i < src.num_commands(); ++i) {
    VectorCommandPtr c = src.command(i);
    if (!c) continue;
    working.polygon()->insert(c, -1);
    if (dynamic_cast<ClosePath*>(c.get())) {
      Insert(working, -1);
      // The same working polygon serves the next figure, which relies on the collection holding
      // its own copy with its own queue.
      working.polygon()->clear();
    }
  }
}

void VectorPolygonCollection::getPoints(PointArray& points) const {
  points.Clear();
  for (int i = 0; i < Length(); ++i) (*this)[i].asPoints(points);
}

int VectorPolygonCollection::isInside(const VectorPolygon& polygon) const {
  for (int i = 0; i < Length(); ++i) {
    const VectorPolygon& other = (*this)[i];
    // Self is recognised by address, so a polygon of this collection must be passed by reference
    // to the element itself, or it will be found inside itself.
    if (&other != &polygon && other.isInside(polygon)) return i;
  }
  return -1;
}

void VectorPolygonCollection::removeInteriorPolygons() {
  // Running backwards, a removal shifts only elements already tested. Of two polygons with equal
  // bounds the later one goes, after which nothing contains the earlier, so one of them stays.
  for (int i = Length() - 1; i >= 0; --i) {
    if (isInside((*this)[i]) >= 0) Remove(i);
  }
}

// Removes contained polygons from the collection itself. If one is left, out shares its queue, so
// a change to the result also changes the collection. On false, out is left alone.
bool VectorPolygonCollection::findHull(std::shared_ptr<VectorQueue>& out) {
  if (Length() == 0) return false;
  removeInteriorPolygons();
  if (Length() == 1) {
    out = (*this)[0].polygon();
    return true;
  }
  std::vector<PointArray> lists;
  for (int i = 0; i < Length(); ++i) {
    lists.push_back(newPoints());
    (*this)[i].asPoints(lists.back());
  }
  PointArray hull = newPoints();
  // The walk compares against the last two hull points, so it starts with up to three points of
  // the first polygon.
  for (int k = 0; k < 3 && lists[0].Length() > 0; ++k) {
    hull.Insert(lists[0][0], -1);
    lists[0].Remove(0);
  }
  std::size_t current = 0;
  int index = 0;
  // Each pass that does not stop moves one point from a list to the hull, so the loop must end.
  while (lists[current].Length() > 0 && hull.Length() >= 2) {
    const CTPoint<double>& last = hull[hull.Length() - 1];
    bool stop = false, switched = false;
    for (std::size_t j = 0; j < lists.size() && !switched; ++j) {
      if (j == current || lists[j].Length() == 0) continue;
      // Another polygon takes over when its first remaining point lies on the counterclockwise
      // side of the line from the last hull point to the current list's first point.
      if (clockwiseOrder(last, lists[current][0], lists[j][0]) > 0) {
        current = j;
        index = findFirstNonClockwisePoint(hull[hull.Length() - 2], last, lists[j]);
        // No point of the new list fits the last hull edge, so the walk ends and the hull is
        // closed with what it has.
        if (index == -1) stop = true;
        switched = true;
      }
    }
    if (stop) break;
    if (!switched && index >= lists[current].Length()) index = 0;
    // Removing a point puts its successor at the same index, so index normally stays. Past the end
    // it wraps: taking index 4 of five points leaves four, and the walk goes on at 0.
    if (index < 0 || index >= lists[current].Length()) index = 0;
    hull.Insert(lists[current][index], -1);
    lists[current].Remove(index);
  }
  auto q = std::make_shared<VectorQueue>(ROP_COPY, 1.0f);
  if (hull.Length() == 0) return false;
  q->insert(std::make_shared<MoveTo>(hull[0]), -1);
  for (int i = 1; i < hull.Length(); ++i) q->insert(std::make_shared<LineTo>(hull[i]), -1);
  q->insert(std::make_shared<LineTo>(hull[0]), -1);
  q->insert(std::make_shared<ClosePath>(), -1);
  out = q;
  return true;
}

bool findPolygonUnion(VectorQueue& in, std::shared_ptr<VectorQueue>& out) {
  VectorQueue flat(ROP_COPY, 1.0f);
  flattenCurves(in, flat);
  VectorPolygon outline(flat);
  // gather adds at least five commands for a figure, counting its ClosePath, so so few mean that
  // none was found.
  if (outline.polygon()->num_commands() <= 3) return false;
  VectorPolygonCollection figures;
  figures.fromVectorPolygon(outline);
  return figures.findHull(out);
}

// Pushes the points away from the centroid by the margin of their side. A square from 0 to 2 with
// margins of 0.5 becomes -0.5 to 2.5. Points almost level with the centroid on an axis keep that
// coordinate, as they belong to neither side.
void VectorQueue::inflateConvex(double left, double top, double right, double bottom) {
  PointArray pts = newPoints();
  getPoints(pts);
  if (pts.Length() == 0) return;
  const CTPoint<double> c = polygonCentroid(pts);
  for (int i = 0; i < pts.Length(); ++i) {
    CTPoint<double>& p = pts[i];
    if (std::fabs(p.x - c.x) > kDeadZone) p.x += p.x < c.x ? -left : right;
    if (std::fabs(p.y - c.y) > kDeadZone) p.y += p.y < c.y ? -top : bottom;
  }
  setPoints(pts);
  clearCaches();
}

void VectorQueue::inflateConcave(double left, double top, double right, double bottom) {
  PointArray pts = newPoints();
  getPoints(pts);
  const int n = pts.Length();
  if (n == 0) return;
  // A clockwise turn at the first three points selects the plain outward move.
  if (n > 2 && clockwiseOrder(pts[0], pts[1], pts[2]) < 0) {
    inflateConvex(left, top, right, bottom);
    return;
  }
  const CTPoint<double> c = polygonCentroid(pts);
  std::vector<int> flags(std::size_t(n), 0);
  int flag = 0;
  double previousX = 0;
  // The extra pass returns to the first point and overwrites its flag, now with the true previous
  // x and the flag carried over from the last point.
  for (int i = 0; i <= n; ++i) {
    const CTPoint<double>& a = pts[i % n];
    const CTPoint<double>& b = pts[(i + 1) % n];
    // A repeated point, such as one closing the outline, has no direction and keeps the flag of
    // the point before it.
    if (!(a.x == b.x && a.y == b.y)) {
      if (clockwiseOrder(a, b, c) < 0) {
        if (a.x != previousX) flag = 1;
      } else {
        flag = 0;
      }
    }
    previousX = a.x;
    flags[std::size_t(i % n)] = flag;
  }
  for (int i = 0; i < n; ++i) {
    CTPoint<double>& p = pts[i];
    // Flagged points move away from the centroid in x, the others towards it. With the centroid at
    // 5 and margins of 1, an x of 2 becomes 1 when flagged and 3 when not. In y both kinds move
    // outward.
    if (flags[std::size_t(i)]) p.x += p.x < c.x ? -left : right;
    else p.x += p.x > c.x ? -left : right;
    if (std::fabs(p.y - c.y) > kDeadZone) p.y += p.y < c.y ? -top : bottom;
  }
  setPoints(pts);
  clearCaches();
}

// Treats the points of the whole queue, curve control points included, as one polygon.
CTPoint<double> VectorQueue::centroid() {
  PointArray pts = newPoints();
  getPoints(pts);
  return polygonCentroid(pts);
}

}  // namespace Penrune
