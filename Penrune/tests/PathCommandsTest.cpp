/*
 * Plays path commands written as text on a canvas and compares the path and current point they
 * leave behind, then checks points, curve sampling, copying, scaling and bounds on the commands
 * themselves. The text becomes a queue whose commands are applied in order to one canvas, so a
 * later command sees the current point and the open figure left by an earlier one. One unit in a
 * command comes out as 96 in the path. The bounds tests hold the segments' own results against the
 * base class's walk over their points.
 */
#include "Penrune/PathCommands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "Penrune/VectorCanvas.h"
#include "TestSupport.h"

using namespace Penrune;
using kvn::gdi::GraphicsPath;
using kvn::gdi::PointF;

namespace {

// Counts the points whose type marks the start of a figure. The mask is needed because the same
// byte also carries flags such as kClose.
int figures(const GraphicsPath& p) {
  int n = 0;
  for (auto t : p.Types()) n += (t & GraphicsPath::kTypeMask) == GraphicsPath::kStart;
  return n;
}

// Applies the commands one at a time to the caller's canvas, so its path and current point can be
// inspected afterwards. The results of the commands are ignored.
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
  // The path holds (0, 0), (96, 0), (0, 96), (96, 96). The second MoveTo meets an open figure, so
  // its point is joined on by a line instead of starting a new figure.
  playOn(c, "MoveTo x 0 y 0 \nLineTo x 1 y 0 \nMoveTo x 0 y 1 \nLineTo x 1 y 1 \n");
  EXPECT_EQ(figures(c.path()), 1);
  ASSERT_EQ(c.path().GetPointCount(), 4);
  EXPECT_EQ(c.path().Points()[2], PointF(0, 96));  // joined from (1, 0)

  VectorCanvas closed;
  // Once the figure is closed the same MoveTo does start a second one. Type 1 belongs to (96, 0),
  // the last point of the first figure, which is where the close flag sits.
  playOn(closed, "MoveTo x 0 y 0 \nLineTo x 1 y 0 \nClosePath \nMoveTo x 0 y 1 \nLineTo x 1 y 1 \n");
  EXPECT_EQ(figures(closed.path()), 2);
  EXPECT_TRUE(closed.path().Types()[1] & GraphicsPath::kClose);
}

TEST(PathCommands, ClosePathAndClearPathOnEmptyPaths) {
  VectorCanvas c;
  EXPECT_EQ(ClosePath().applyToCanvas(&c), 0);
  EXPECT_EQ(ClearPath().applyToCanvas(&c), 0);
  EXPECT_TRUE(c.path().IsEmpty());
  // Winding is set first so that finding Alternate afterwards proves ClearPath resets the fill
  // mode along with the points.
  c.path().SetFillMode(kvn::gdi::FillMode::Winding);
  c.path().AddLine(0, 0, 1, 1);
  ClearPath().applyToCanvas(&c);
  EXPECT_TRUE(c.path().IsEmpty());
  EXPECT_EQ(c.path().GetFillMode(), kvn::gdi::FillMode::Alternate);
}

TEST(PathCommands, DestinationOffsetsEveryDevicePoint) {
  VectorCanvas c;
  // The left and top edges are added after the conversion: 100 + 96 = 196, 50 + 96 = 146 and 100 +
  // 192 = 292. The size of the rectangle does not scale anything.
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
  // firstPoint starts the walk and nextPoint moves it on, giving x 1, 3, 5. Past the end it keeps
  // answering null instead of starting over.
  EXPECT_DOUBLE_EQ(curve.firstPoint()->x, 1);
  EXPECT_DOUBLE_EQ(curve.nextPoint()->x, 3);
  EXPECT_DOUBLE_EQ(curve.nextPoint()->x, 5);
  EXPECT_EQ(curve.nextPoint(), nullptr);
  EXPECT_EQ(curve.nextPoint(), nullptr);

  const CTPoint<double> start(0, 0);
  CurveTo c2(2, 0, 6, 0, 8, 8);
  EXPECT_EQ(c2.sampleCubicBezier(start, 0), start);
  EXPECT_EQ(c2.sampleCubicBezier(start, 1), CTPoint<double>(8, 8));
  // At 0.5 the four points weigh 1, 3, 3 and 1 eighths: x is (0 + 3*2 + 3*6 + 8) / 8 = 4 and y is
  // 8 / 8 = 1.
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
  // A line holds one point, so an array of two is refused whole and x stays 1. With the second
  // entry removed the count fits and (5, 5) is taken.
  line.setPoints(two);
  EXPECT_DOUBLE_EQ(line.firstPoint()->x, 1);
  two.Remove(1);
  line.setPoints(two);
  EXPECT_DOUBLE_EQ(line.firstPoint()->x, 5);
}

TEST(PathCommands, CopyAndScale) {
  MoveTo m(2, 3);
  // Bounds are asked for before copying, so the copy comes from a command that has already
  // answered once and must still give its own correct bounds.
  m.bounds();
  auto copy = std::static_pointer_cast<MoveTo>(m.copy());
  EXPECT_EQ(copy->getValue(), CTPoint<double>(2, 3));
  EXPECT_EQ(copy->bounds(), CTRect<double>(2, 3, 2, 3));
  LineTo line(1, 4);
  line.scale(1, 1);
  line.scale(2, 0.5);
  EXPECT_EQ(*line.firstPoint(), CTPoint<double>(2, 2));
}

// A union is (0, 0, 0, 0) until bounds other than those are added; the
// first are taken as they are, later ones widen them edge by edge, and an
// edge that is not a number stays so.
TEST(PathCommands, BoundsUnionTakesTheFirstAndWidensByTheRest) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  BoundsUnion u;
  u.add(CTRect<double>(0, 0, 0, 0));
  // Negative zeros compare equal to zero, so this counts as empty too. The sign check below shows
  // that they did not replace the positive zeros either.
  u.add(CTRect<double>(-0.0, 0, 0, -0.0));
  EXPECT_FALSE(u.any);
  EXPECT_EQ(u.rect, CTRect<double>(0, 0, 0, 0));
  EXPECT_FALSE(std::signbit(u.rect.left));
  u.add(CTRect<double>(nan, 2, 3, 4));
  EXPECT_TRUE(u.any);
  // Widening (nan, 2, 3, 4) by (1, 1, 5, 3) takes the smaller top, 1, and the larger right, 5, and
  // keeps the bottom at 4.
  u.add(CTRect<double>(1, 1, 5, 3));
  EXPECT_TRUE(std::isnan(u.rect.left));
  EXPECT_EQ(u.rect.top, 1);
  EXPECT_EQ(u.rect.right, 5);
  EXPECT_EQ(u.rect.bottom, 4);
  u.add(CTRect<double>(0, 0, 0, 0));  // nothing to add, even to a union
  EXPECT_EQ(u.rect.top, 1);
  u.add(CTRect<double>(0, 0.5, nan, 4));  // a later edge not a number is passed over
  EXPECT_TRUE(std::isnan(u.rect.left));
  EXPECT_EQ(u.rect.top, 0.5);
  EXPECT_EQ(u.rect.right, 5);
}

// The segments give their bounds without walking their points: the same
// rectangles, bit for bit, as the walk over the points gives, for a table of
// ordinary, tiny, huge, largest finite, infinite and not-a-number coordinates.
TEST(PathCommands, BoundsAreThoseOfTheWalkOverThePoints) {
  const double values[] = {0.0, -0.0, 1.5, -2.25, 1e300, -1e300, std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), 7.0,
                           std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::denorm_min(), -1e-300};
  const int n = int(std::size(values));
  // Compares the bytes because == would call 0.0 and -0.0 equal and would find a not-a-number edge
  // different from itself.
  const auto same = [](const CTRect<double>& a, const CTRect<double>& b) {
    return std::memcmp(&a.left, &b.left, sizeof(double)) == 0 && std::memcmp(&a.top, &b.top, sizeof(double)) == 0 &&
           std::memcmp(&a.right, &b.right, sizeof(double)) == 0 &&
           std::memcmp(&a.bottom, &b.bottom, sizeof(double)) == 0;
  };
  int cases = 0;
  for (int i = 0; i < n * n; ++i) {
    // The remainder and the quotient together run through all ordered pairs of the 14 values: i =
    // 17 gives index 3 for x and 1 for y, that is -2.25 and -0.0.
    const double x = values[i % n], y = values[i / n];
    MoveTo m(x, y);
    LineTo l(x, y);
    // Naming the base class in the call bypasses the override, so the general walk over the points
    // runs on the same object.
    EXPECT_TRUE(same(m.bounds(), m.VectorPathCommand::bounds())) << x << ", " << y;
    EXPECT_TRUE(same(l.bounds(), l.VectorPathCommand::bounds())) << x << ", " << y;
    // What a segment adds to a queue's union, onto nothing and onto bounds
    // already there, is what adding the walk's bounds gives.
    const auto addsAsTheWalk = [&](VectorPathCommand& segment) {
      for (const bool onto : {false, true}) {
        BoundsUnion got, expected;
        if (onto) got.add(CTRect<double>(-1, 0.5, 2, 3)), expected.add(CTRect<double>(-1, 0.5, 2, 3));
        segment.addBoundsTo(got);
        expected.add(segment.VectorPathCommand::bounds());
        if (got.any != expected.any || !same(got.rect, expected.rect)) return false;
      }
      return true;
    };
    EXPECT_TRUE(addsAsTheWalk(m)) << x << ", " << y;
    EXPECT_TRUE(addsAsTheWalk(l)) << x << ", " << y;
    for (int k = 0; k < 4; ++k, ++cases) {
      // The different strides through the table vary which values meet in one curve, with the
      // remainder keeping the indexes in range.
      const double a = values[(i + k) % n], b = values[(i * 3 + k) % n], c = values[(i * 7 + 2 * k) % n];
      CurveTo curve(x, a, b, y, c, values[(i + 5 * k) % n]);
      EXPECT_TRUE(same(curve.bounds(), curve.VectorPathCommand::bounds())) << i << ", " << k;
      EXPECT_TRUE(addsAsTheWalk(curve)) << i << ", " << k;
    }
  }
  // Guards against loops that silently do nothing: 14 * 14 pairs with 4 curves for a pair make
  // 784.
  EXPECT_EQ(cases, 4 * n * n);
}
