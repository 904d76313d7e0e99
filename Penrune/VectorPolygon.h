#pragma once
// Polygon geometry on points in inches: line intersection, orientation,
// area, centroid, an inside test, the flattening of curves into straight
// segments, and the outline ("hull") of a drawing gathered from a queue.
#include <memory>

#include "Penrune/PathCommands.h"
#include "Penrune/VectorQueue.h"

namespace Penrune {

// (b.y − a.y)(c.x − a.x) − (c.y − a.y)(b.x − a.x): 0 when collinear; its
// sign tells on which side of the line a→b the point c lies.
double clockwiseOrder(const CTPoint<double>& a, const CTPoint<double>& b, const CTPoint<double>& c);
// True (nothing stored) when the line through the points is vertical; else
// its slope and intercept.
bool calcLinear(const CTPoint<double>& p1, const CTPoint<double>& p2, double& slope, double& intercept);
// The crossing of the infinite lines a1–a2 and b1–b2; false when parallel.
bool intersect(const CTPoint<double>& a1, const CTPoint<double>& a2, const CTPoint<double>& b1,
               const CTPoint<double>& b2, CTPoint<double>& out);
bool intersect(const CTPoint<double>& a1, const CTPoint<double>& a2, double slopeA, double interceptA,
               bool verticalA, const CTPoint<double>& b1, const CTPoint<double>& b2, double slopeB,
               double interceptB, bool verticalB, CTPoint<double>& out);
double lineLength(const CTPoint<double>& a, const CTPoint<double>& b);
// Signed area by the shoelace formula (closing edge included).
double polygonArea(const PointArray& points);
// The area centroid; for a polygon without area, the mean of its points.
CTPoint<double> polygonCentroid(const PointArray& points);
// Ray test to the right: an odd number of crossings is inside.
bool isInsidePolygon(const PointArray& points, const CTPoint<double>& p);
void findVisibleSegments(const CTPoint<double>& p, const PointArray& points, ARRAY<int>& indexes);
int findFirstNonClockwisePoint(const CTPoint<double>& a, const CTPoint<double>& b, const PointArray& points);
// Samples a curve into points about 1/96 inch apart (at most a bounded
// number), dropping samples within 0.01 inch of the previous one.
void flattenCurve(const CTPoint<double>& start, const CurveTo& curve, PointArray& out);
// A copy of a queue with its curves replaced by straight segments.
void flattenCurves(VectorQueue& in, VectorQueue& out);

// One outline as a queue of MoveTo, LineTo, CurveTo and ClosePath commands.
class VectorPolygon {
 public:
  VectorPolygon();
  explicit VectorPolygon(VectorQueue& queue);
  VectorPolygon(const VectorPolygon& other);
  VectorPolygon& operator=(const VectorPolygon& other);

  // Gathers the closed figures of a queue (at least four path commands a
  // figure) into the outline.
  void fromVectorQueue(VectorQueue& queue);
  void asPoints(PointArray& points) const;
  // The other polygon's bounds lie within this one's (edges inclusive).
  bool isInside(const VectorPolygon& other) const;
  const std::shared_ptr<VectorQueue>& polygon() const { return m_polygon; }

 private:
  void gather(VectorQueue& queue);
  std::shared_ptr<VectorQueue> m_polygon;
};

// One polygon per closed figure.
class VectorPolygonCollection : public ARRAY<VectorPolygon> {
 public:
  VectorPolygonCollection() = default;
  VectorPolygonCollection(const VectorPolygonCollection& other) : ARRAY<VectorPolygon>(other) {}
  VectorPolygonCollection& operator=(const VectorPolygonCollection& other) {
    ARRAY<VectorPolygon>::operator=(other);
    return *this;
  }

  void fromVectorPolygon(const VectorPolygon& polygon);
  void getPoints(PointArray& points) const;
  // The index of the first other polygon that holds the polygon; -1.
  int isInside(const VectorPolygon& polygon) const;
  void removeInteriorPolygons();
  // Merges the polygons into one closed outline; false when there is none.
  bool findHull(std::shared_ptr<VectorQueue>& out);
};

// The outline of a drawing: curves flattened, figures gathered and merged.
bool findPolygonUnion(VectorQueue& in, std::shared_ptr<VectorQueue>& out);

}  // namespace Penrune
