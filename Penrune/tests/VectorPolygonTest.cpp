/*
 * Checks the geometry that turns vector drawings into polygons: line and orientation helpers, area
 * and centroid, curve flattening, outlines, hulls and inflation. Small figures come from point
 * lists or from command text parsed by queueFromText. The hull test runs the chain step by step:
 * flattenCurves gives a queue of straight lines, VectorPolygon takes its outline, and a collection
 * splits that into figures and answers the hull as a new queue. Coordinates have y growing
 * downward, so the edge at y 0 is the top one.
 */
#include "Penrune/VectorPolygon.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

using namespace Penrune;

namespace {

// Index -1 appends, so the points keep the order of the list; the sign of the area and the
// orientation depend on that order.
PointArray points(std::initializer_list<std::pair<double, double>> list) {
  PointArray out(nullptr, 0, 0, true);
  for (auto [x, y] : list) out.Insert(CTPoint<double>(x, y), -1);
  return out;
}

const char* kRect =
    "MoveTo x 0 y 0 \nLineTo x 2 y 0 \nLineTo x 2 y 1 \nLineTo x 0 y 1 \nLineTo x 0 y 0 \nFill \n";

}  // namespace

TEST(PolygonGeometry, LinesAndOrientation) {
  CTPoint<double> x;
  // The lines x = 1 and y = 2 meet at (1, 2). The next two pairs are parallel, one vertical and
  // one with slope 1, and have no crossing.
  EXPECT_TRUE(intersect({1, -5}, {1, 5}, {-3, 2}, {4, 2}, x));
  EXPECT_EQ(x, CTPoint<double>(1, 2));
  EXPECT_FALSE(intersect({1, 0}, {1, 1}, {2, 0}, {2, 1}, x));
  EXPECT_FALSE(intersect({0, 0}, {1, 1}, {0, 1}, {1, 2}, x));
  EXPECT_TRUE(intersect({0, 0}, {2, 2}, {0, 2}, {2, 0}, x));
  EXPECT_EQ(x, CTPoint<double>(1, 1));
  double slope = 0, icpt = 0;
  // True means the line is vertical and has no slope, so slope and icpt are read after the false
  // answer: (5 - 1) / (2 - 0) = 2, and y is 1 at x = 0.
  EXPECT_TRUE(calcLinear({3, 0}, {3, 9}, slope, icpt));
  EXPECT_FALSE(calcLinear({0, 1}, {2, 5}, slope, icpt));
  EXPECT_DOUBLE_EQ(slope, 2);
  EXPECT_DOUBLE_EQ(icpt, 1);
  EXPECT_EQ(clockwiseOrder({0, 0}, {1, 0}, {2, 0}), 0);
  EXPECT_GT(clockwiseOrder({0, 0}, {1, 0}, {0, -1}), 0);
  EXPECT_DOUBLE_EQ(lineLength({0, 0}, {3, 4}), 5);
}

TEST(PolygonGeometry, AreaCentroidAndInside) {
  const PointArray square = points({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  EXPECT_DOUBLE_EQ(polygonArea(square), 1);
  // The same square walked the other way round: the area keeps its size and changes sign.
  EXPECT_DOUBLE_EQ(polygonArea(points({{0, 0}, {0, 1}, {1, 1}, {1, 0}})), -1);
  EXPECT_DOUBLE_EQ(polygonArea(points({{5, 5}})), 0);
  EXPECT_EQ(polygonCentroid(square), CTPoint<double>(0.5, 0.5));
  // No area: the mean of the points instead of a division by zero.
  EXPECT_EQ(polygonCentroid(points({{0, 0}, {2, 0}, {4, 0}})), CTPoint<double>(2, 0));
  EXPECT_EQ(polygonCentroid(points({})), CTPoint<double>(0, 0));
  EXPECT_TRUE(isInsidePolygon(square, {0.5, 0.5}));
  EXPECT_FALSE(isInsidePolygon(square, {-0.5, 0.5}));
  EXPECT_FALSE(isInsidePolygon(square, {1.5, 0.5}));
  // Two points enclose nothing, even though (0.5, 0.5) lies on the segment between them.
  EXPECT_FALSE(isInsidePolygon(points({{0, 0}, {1, 1}}), {0.5, 0.5}));
  ARRAY<int> visible;
  findVisibleSegments({0.5, -1}, square, visible);  // only the top edge faces the point
  ASSERT_EQ(visible.Length(), 1);
  // The edge from point 0 to point 1 is answered by the index of its end point.
  EXPECT_EQ(visible[0], 1);
  // (5, -1) is on the side where clockwiseOrder is positive and (0, 1) on the other, so the answer
  // is index 1; -1 means no such point.
  EXPECT_EQ(findFirstNonClockwisePoint({0, 0}, {1, 0}, points({{0, 1}, {5, -1}})), 1);
  EXPECT_EQ(findFirstNonClockwisePoint({0, 0}, {1, 0}, points({})), -1);
}

TEST(PolygonGeometry, CurvesFlattenIntoBoundedSamples) {
  CurveTo curve(0.3, 0.5, 0.7, 0.5, 1, 0);
  PointArray out(nullptr, 0, 0, true);
  flattenCurve({0, 0}, curve, out);
  EXPECT_LE(out.Length(), 97);
  EXPECT_GT(out.Length(), 40);
  for (int i = 1; i < out.Length(); ++i) {
    // Neighbours must differ by more than 0.01 in x or in y; being close in one coordinate alone
    // is allowed.
    const bool apart = std::fabs(out[i].x - out[i - 1].x) > 0.01 || std::fabs(out[i].y - out[i - 1].y) > 0.01;
    EXPECT_TRUE(apart);
  }
  CurveTo tiny(0.001, 0, 0.002, 0, 0.003, 0);
  PointArray one(nullptr, 0, 0, true);
  flattenCurve({0, 0}, tiny, one);
  // The whole curve spans 0.003, under the 0.01 spacing, yet one point must remain.
  EXPECT_EQ(one.Length(), 1);
  CurveTo huge(1e12, 0, 2e12, 0, 3e12, 0);  // the step count is capped
  PointArray capped(nullptr, 0, 0, true);
  flattenCurve({0, 0}, huge, capped);
  EXPECT_LE(capped.Length(), 4098);

  auto q = penrune_test::queueFromText("MoveTo x 0 y 0 \nCurveTo x1 0 y1 1 x2 1 y2 1 x3 1 y3 0 \nFill \nCurveTo x1 0 y1 1 x2 1 y2 1 x3 1 y3 0 \n");
  VectorQueue flat;
  flattenCurves(*q, flat);
  EXPECT_EQ(flat.command(0)->commandNameAsStr(), "MoveTo");
  EXPECT_EQ(flat.command(1)->commandNameAsStr(), "LineTo");
  EXPECT_EQ(flat.command(flat.num_commands() - 1)->commandNameAsStr(), "Fill");  // the curve after Fill is dropped
}

TEST(PolygonGeometry, OutlinesNeedFourCommandsAFigure) {
  auto three = penrune_test::queueFromText("MoveTo x 0 y 0 \nLineTo x 1 y 0 \nLineTo x 1 y 1 \nFill \n");
  VectorPolygon poly(*three);
  // A MoveTo and two LineTo are too few: the triangle gives no figure, and so no union either.
  EXPECT_TRUE(poly.polygon()->isEmpty());
  std::shared_ptr<VectorQueue> hull;
  EXPECT_FALSE(findPolygonUnion(*three, hull));

  auto rect = penrune_test::queueFromText(kRect);
  ASSERT_TRUE(findPolygonUnion(*rect, hull));
  EXPECT_EQ(hull->bounds(), CTRect<double>(0, 0, 2, 1));
  // The hull ends in ClosePath although its source ended in Fill.
  EXPECT_EQ(hull->command(hull->num_commands() - 1)->commandNameAsStr(), "ClosePath");
}

TEST(PolygonGeometry, HullDropsFiguresInsideOthers) {
  auto q = penrune_test::queueFromText(std::string(kRect) +
                                       "MoveTo x 0.5 y 0.2 \nLineTo x 1 y 0.2 \nLineTo x 1 y 0.8 \nLineTo x 0.5 y 0.8 \nClosePath \n");
  VectorQueue flat;
  flattenCurves(*q, flat);
  VectorPolygon outline(flat);
  VectorPolygonCollection figures;
  figures.fromVectorPolygon(outline);
  // Count and nesting are checked before findHull, because that call removes the enclosed figure
  // from the collection itself.
  ASSERT_EQ(figures.Length(), 2);
  EXPECT_EQ(figures.isInside(figures[1]), 0);  // the small one lies in the first
  EXPECT_EQ(figures.isInside(figures[0]), -1);
  std::shared_ptr<VectorQueue> hull;
  ASSERT_TRUE(figures.findHull(hull));
  EXPECT_EQ(figures.Length(), 1);
  EXPECT_EQ(hull->bounds(), CTRect<double>(0, 0, 2, 1));
  VectorPolygonCollection none;
  EXPECT_FALSE(none.findHull(hull));
}

TEST(PolygonGeometry, InflationPushesPointsAwayFromTheCentroid) {
  // The unit square with a point on its top edge 0.01 inch from the
  // centroid's x: that point keeps its x.
  auto q = penrune_test::queueFromText(
      "MoveTo x 0 y 0 \nLineTo x 0.51 y 0 \nLineTo x 1 y 0 \nLineTo x 1 y 1 \nLineTo x 0 y 1 \n");
  q->inflateConvex(0.1, 0.1, 0.1, 0.1);
  PointArray pts(nullptr, 0, 0, true);
  q->getPoints(pts);
  const double expect[5][2] = {{-0.1, -0.1}, {0.51, -0.1}, {1.1, -0.1}, {1.1, 1.1}, {-0.1, 1.1}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(pts[i].x, expect[i][0], 1e-12) << i;
    EXPECT_NEAR(pts[i].y, expect[i][1], 1e-12) << i;
  }

  // A first turn that is negative is inflated as convex.
  auto convex = penrune_test::queueFromText("MoveTo x 0 y 0 \nLineTo x 1 y 0 \nLineTo x 1 y 1 \nLineTo x 0 y 1 \n");
  convex->inflateConcave(0.1, 0.1, 0.1, 0.1);
  EXPECT_EQ(convex->bounds(), CTRect<double>(-0.1, -0.1, 1.1, 1.1));
  // Otherwise the edge rule decides horizontally: here no edge is flagged,
  // so points move toward the centroid's side; vertically as convex.
  auto other = penrune_test::queueFromText("MoveTo x 0 y 0 \nLineTo x 0 y 1 \nLineTo x 1 y 1 \nLineTo x 1 y 0 \n");
  other->inflateConcave(0.1, 0.1, 0.1, 0.1);
  // x shrinks from 0..1 to 0.1..0.9 while y grows to -0.1..1.1.
  EXPECT_EQ(other->bounds(), CTRect<double>(0.1, -0.1, 0.9, 1.1));
  VectorQueue none;
  // An empty queue has no first turn to look at; the call must leave it usable, with centroid (0,
  // 0).
  none.inflateConcave(1, 1, 1, 1);
  EXPECT_EQ(none.centroid(), CTPoint<double>(0, 0));
}
