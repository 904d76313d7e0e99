/*
 * Checks how a path turns added shapes into points with a type each, and how those types mark
 * where figures start and close. The tests add lines, curves and closed shapes, then look at the
 * point count and at the types of single points. Two more compare the bounds with the control
 * points and the flattened outline of a circle with its radius.
 */
#include "platform/gdiplus/GraphicsPath.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kvn::gdi;

namespace {

int figures(const GraphicsPath& p) {
  int n = 0;
  // The mask strips the close flag, so only the kind of point is compared.
  for (auto t : p.Types()) n += (t & GraphicsPath::kTypeMask) == GraphicsPath::kStart;
  return n;
}

}  // namespace

TEST(GraphicsPath, SegmentsJoinIntoOneFigureUntilClosed) {
  GraphicsPath p;
  p.AddLine(0, 0, 10, 0);
  p.AddLine(0, 10, 10, 10);  // gap from (10, 0) to (0, 10) is joined
  EXPECT_EQ(figures(p), 1);
  ASSERT_EQ(p.GetPointCount(), 4);
  EXPECT_EQ(p.Points()[2], PointF(0, 10));
  EXPECT_EQ(p.Types()[2], GraphicsPath::kLine);

  p.AddLine(10, 10, 20, 10);  // continues at its own end: no extra point
  EXPECT_EQ(p.GetPointCount(), 5);

  p.CloseFigure();
  // Closing adds no point; it sets a flag on the figure's last one, index 4. The curve therefore
  // starts a new figure at index 5.
  EXPECT_TRUE(p.Types()[4] & GraphicsPath::kClose);
  p.AddBezier(PointF(50, 50), PointF(60, 50), PointF(70, 50), PointF(80, 50));
  EXPECT_EQ(figures(p), 2);
  EXPECT_EQ(p.Types()[5], GraphicsPath::kStart);
}

TEST(GraphicsPath, ClosedShapesFormFiguresOfTheirOwn) {
  GraphicsPath p;
  p.AddLine(0, 0, 5, 5);
  p.AddRectangle(RectF(10, 10, 5, 5));
  p.AddLine(20, 20, 30, 30);
  EXPECT_EQ(figures(p), 3);
  // The line holds points 0 and 1 and the rectangle 2 to 5. Adding the rectangle ends the line's
  // figure but does not close it.
  EXPECT_FALSE(p.Types()[1] & GraphicsPath::kClose);
  EXPECT_TRUE(p.Types()[5] & GraphicsPath::kClose);
}

TEST(GraphicsPath, CloseAllFiguresAndResetRestoresAlternateMode) {
  GraphicsPath p(FillMode::Winding);
  p.AddLine(0, 0, 5, 0);
  // Without this the second line would be joined to the first and there would be only one figure
  // to close.
  p.StartFigure();
  p.AddLine(0, 5, 5, 5);
  p.CloseAllFigures();
  EXPECT_TRUE(p.Types()[1] & GraphicsPath::kClose);
  EXPECT_TRUE(p.Types()[3] & GraphicsPath::kClose);
  p.Reset();
  EXPECT_TRUE(p.IsEmpty());
  EXPECT_EQ(p.GetFillMode(), FillMode::Alternate);
  p.CloseFigure();  // on an empty path: nothing to close
  EXPECT_TRUE(p.IsEmpty());
}

TEST(GraphicsPath, BoundsCoverControlPoints) {
  GraphicsPath p;
  EXPECT_EQ(p.GetBounds().Width, 0);
  // The control points reach from y -4 to 6, hence a height of 10, although the curve itself stays
  // inside that range.
  p.AddBezier(PointF(0, 0), PointF(2, -4), PointF(8, 6), PointF(10, 0));
  const RectF b = p.GetBounds();
  EXPECT_FLOAT_EQ(b.X, 0);
  EXPECT_FLOAT_EQ(b.Y, -4);
  EXPECT_FLOAT_EQ(b.Width, 10);
  EXPECT_FLOAT_EQ(b.Height, 10);
}

TEST(GraphicsPath, FlattenFollowsCurvesWithinTolerance) {
  GraphicsPath p;
  p.AddEllipse(RectF(0, 0, 100, 100));
  std::vector<std::vector<PointF>> polys;
  std::vector<bool> closed;
  p.Flatten(polys, &closed, 0.25f);
  ASSERT_EQ(polys.size(), 1u);
  EXPECT_TRUE(closed[0]);
  EXPECT_GT(polys[0].size(), 16u);
  // Each point must lie about 50 from the centre; 0.5 leaves some room above the tolerance of 0.25
  // asked for.
  for (const PointF& q : polys[0]) EXPECT_NEAR(std::hypot(q.X - 50, q.Y - 50), 50, 0.5);
}
