#include "Penrune/PathCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "Penrune/VectorCanvas.h"
#include "Penrune/VectorQueue.h"
#include "TestSupport.h"

using namespace Penrune;
using kvn::gdi::GraphicsPath;
using kvn::gdi::PointF;

namespace {

int figures(const GraphicsPath& p) {
  int n = 0;
  for (auto t : p.Types()) n += (t & GraphicsPath::kTypeMask) == GraphicsPath::kStart;
  return n;
}

void playOn(VectorCanvas& c, const std::string& text) {
  auto q = penrune_test::queueFromText(text);
  for (int i = 0; i < q->num_commands(); ++i) q->applyStackItemToCanvas(q->command(i).get(), &c);
}

}  // namespace

TEST(PathCommands, MoveToOnlyMovesTheCurrentPoint) {
  VectorCanvas c;
  playOn(c, "MoveTo x 1 y 1 \n");
  EXPECT_TRUE(c.path().IsEmpty());
  EXPECT_EQ(c.current_point(), PointF(96, 96));
}

TEST(PathCommands, MoveToDoesNotBreakAFigure) {
  VectorCanvas c;
  playOn(c, "MoveTo x 0 y 0 \nLineTo x 1 y 0 \nMoveTo x 0 y 1 \nLineTo x 1 y 1 \n");
  EXPECT_EQ(figures(c.path()), 1);
  ASSERT_EQ(c.path().GetPointCount(), 4);
  EXPECT_EQ(c.path().Points()[2], PointF(0, 96));  // joined from (1, 0)

  VectorCanvas closed;
  playOn(closed, "MoveTo x 0 y 0 \nLineTo x 1 y 0 \nClosePath \nMoveTo x 0 y 1 \nLineTo x 1 y 1 \n");
  EXPECT_EQ(figures(closed.path()), 2);
  EXPECT_TRUE(closed.path().Types()[1] & GraphicsPath::kClose);
}

TEST(PathCommands, ClosePathAndClearPathOnEmptyPaths) {
  VectorCanvas c;
  EXPECT_EQ(ClosePath().applyToCanvas(&c), 0);
  EXPECT_EQ(ClearPath().applyToCanvas(&c), 0);
  EXPECT_TRUE(c.path().IsEmpty());
  c.path().SetFillMode(kvn::gdi::FillMode::Winding);
  c.path().AddLine(0, 0, 1, 1);
  ClearPath().applyToCanvas(&c);
  EXPECT_TRUE(c.path().IsEmpty());
  EXPECT_EQ(c.path().GetFillMode(), kvn::gdi::FillMode::Alternate);
}

TEST(PathCommands, DestinationOffsetsEveryDevicePoint) {
  VectorCanvas c;
  const CRect dest(100, 50, 400, 300);
  c.set_dest_rect(&dest);
  playOn(c, "MoveTo x 1 y 1 \nLineTo x 2 y 1 \n");
  EXPECT_EQ(c.path().Points()[0], PointF(196, 146));
  EXPECT_EQ(c.path().Points()[1], PointF(292, 146));
}

TEST(PathCommands, CurvePointsInOrder) {
  CurveTo curve(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(curve.numPoints(), 3);
  PointArray pts(nullptr, 0, 0, true);
  curve.getPoints(pts);
  ASSERT_EQ(pts.Length(), 3);
  EXPECT_DOUBLE_EQ(pts[0].x, 1);
  EXPECT_DOUBLE_EQ(pts[2].y, 6);
  EXPECT_DOUBLE_EQ(curve.firstPoint()->x, 1);
  EXPECT_DOUBLE_EQ(curve.nextPoint()->x, 3);
  EXPECT_DOUBLE_EQ(curve.nextPoint()->x, 5);
  EXPECT_EQ(curve.nextPoint(), nullptr);
  EXPECT_EQ(curve.nextPoint(), nullptr);

  const CTPoint<double> start(0, 0);
  CurveTo c2(2, 0, 6, 0, 8, 8);
  EXPECT_EQ(c2.sampleCubicBezier(start, 0), start);
  EXPECT_EQ(c2.sampleCubicBezier(start, 1), CTPoint<double>(8, 8));
  EXPECT_EQ(c2.sampleCubicBezier(start, 0.5), CTPoint<double>((0 + 6 + 18 + 8) / 8.0, 1));

  VectorCanvas c;  // control points on the chord: a straight segment
  playOn(c, "MoveTo x 0 y 0 \nCurveTo x1 0 y1 0 x2 1 y2 0 x3 1 y3 0 \n");
  EXPECT_EQ(c.path().GetPointCount(), 4);
  EXPECT_EQ(c.current_point(), PointF(96, 0));
}

TEST(PathCommands, SetPointsNeedsTheExactCount) {
  LineTo line(1, 1);
  PointArray two(nullptr, 0, 0, true);
  two.Insert(CTPoint<double>(5, 5), -1);
  two.Insert(CTPoint<double>(6, 6), -1);
  line.setPoints(two);
  EXPECT_DOUBLE_EQ(line.firstPoint()->x, 1);
  two.Remove(1);
  line.setPoints(two);
  EXPECT_DOUBLE_EQ(line.firstPoint()->x, 5);
}

TEST(PathCommands, CopyAndScale) {
  MoveTo m(2, 3);
  m.bounds();
  auto copy = std::static_pointer_cast<MoveTo>(m.copy());
  EXPECT_EQ(copy->getValue(), CTPoint<double>(2, 3));
  EXPECT_EQ(copy->bounds(), CTRect<double>(2, 3, 2, 3));
  LineTo line(1, 4);
  line.scale(1, 1);
  line.scale(2, 0.5);
  EXPECT_EQ(*line.firstPoint(), CTPoint<double>(2, 2));
}

// MoveTo, LineTo and CurveTo read their box from their points; over a table
// of points (ordinary, equal, negative, huge, infinite and not a number)
// it is the box of the walk over the points.
TEST(PathCommandBounds, EqualTheWalkOverThePoints) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const double values[] = {0, 1, -1, 0.5, 2.25, -3.75, 1e300, -1e300, 7, inf, -inf, nan, 0.0001, 123.456};
  const int n = static_cast<int>(std::size(values));
  auto same = [](const CTRect<double>& a, const CTRect<double>& b) {
    auto eq = [](double x, double y) { return (std::isnan(x) && std::isnan(y)) || x == y; };
    return eq(a.left, b.left) && eq(a.top, b.top) && eq(a.right, b.right) && eq(a.bottom, b.bottom);
  };
  int cases = 0;
  for (int i = 0; i < 300; ++i) {
    const double v[6] = {values[i % n],           values[(i * 7 + 3) % n], values[(i * 5 + 1) % n],
                         values[(i * 3 + 2) % n], values[(i * 11 + 5) % n], values[(i / n + i) % n]};
    MoveTo m(v[0], v[1]), mPlain(v[0], v[1]);
    LineTo l(v[2], v[3]), lPlain(v[2], v[3]);
    CurveTo c(v[0], v[1], v[2], v[3], v[4], v[5]), cPlain(v[0], v[1], v[2], v[3], v[4], v[5]);
    EXPECT_TRUE(same(m.bounds(), mPlain.VectorPathCommand::bounds())) << i;
    EXPECT_TRUE(same(l.bounds(), lPlain.VectorPathCommand::bounds())) << i;
    EXPECT_TRUE(same(c.bounds(), cPlain.VectorPathCommand::bounds())) << i;
    ++cases;
  }
  EXPECT_EQ(cases, 300);
  // A drawing's box is the same either way.
  VectorQueue q;
  for (int i = 0; i < 40; ++i) {
    q.insert(std::make_shared<MoveTo>(i * 0.1, 5 - i * 0.2), -1);
    q.insert(std::make_shared<CurveTo>(i * 0.3, -i * 0.1, 2.0, i * 0.05, -1.5 + i, 3.0), -1);
    q.insert(std::make_shared<LineTo>(-i * 0.25, i * 0.4), -1);
  }
  CTRect<double> walked(0, 0, 0, 0);
  bool any = false;
  for (int i = 0; i < q.num_commands(); ++i) {
    const CTRect<double> b = q.command(i)->asPathCommand()->VectorPathCommand::bounds();
    if (b.left == 0 && b.top == 0 && b.right == 0 && b.bottom == 0) continue;  // as the queue skips them
    walked = any ? CTRect<double>(std::min(walked.left, b.left), std::min(walked.top, b.top),
                                  std::max(walked.right, b.right), std::max(walked.bottom, b.bottom))
                 : b;
    any = true;
  }
  EXPECT_TRUE(same(q.bounds(), walked));
}
