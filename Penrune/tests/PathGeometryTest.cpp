/*
 * Checks how a queue passes geometry operations on to its children: moving, scaling, rotating,
 * mirroring and stretching, setting and walking points, and picking the commands that meet a
 * rectangle. The tests build small queues in code, apply an operation to the queue and read the
 * points back from the children. A queue caches its bounds, so changing a child directly does not
 * show in them until the queue itself is changed. No canvas is involved.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Penrune/GradientFills.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/VectorQueue.h"

using namespace Penrune;

namespace {

// The cast is unchecked, so the command at i must be a path command. It returns a copy of the
// point, and calling firstPoint restarts that command's walk.
CTPoint<double> pointOf(VectorQueue& q, int i) { return *static_cast<VectorPathCommand*>(q.command(i).get())->firstPoint(); }

void expectPoint(const CTPoint<double>& p, double x, double y) {
  EXPECT_DOUBLE_EQ(p.x, x);
  EXPECT_DOUBLE_EQ(p.y, y);
}

}  // namespace

TEST(PathGeometry, NeutralMovesChangeNothingNotEvenCaches) {
  VectorQueue q;
  q.insert(std::make_shared<LineTo>(1, 2), -1);
  const auto second = std::make_shared<LineTo>(3, 4);
  q.insert(second, -1);
  EXPECT_DOUBLE_EQ(q.bounds().right, 3);  // now cached
  second->translate(96, 0);               // behind the queue's back: a marker the cache does not see
  q.translate(0, 0);
  q.scale(1, 1);
  EXPECT_DOUBLE_EQ(q.bounds().right, 3);
  // A real move drops the cached bounds, and the child's hidden shift comes to light: 3 + 96 + 1 =
  // 100. Had a neutral call above dropped them, 99 would have shown there already.
  q.translate(1, 0);
  EXPECT_DOUBLE_EQ(q.bounds().right, 100);
}

TEST(PathGeometry, TransformsSnapToTheNearestTenThousandth) {
  // A point (x, y) and what it should become. A positive quarter turn takes (1, 0) to (0, -1).
  // Mirroring reflects about the given point: x 3 about 1 gives 2*1 - 3 = -1, and y 5 about 2
  // gives 2*2 - 5 = -1. Even the identity rounds to four decimals, so 0.12346 becomes 0.1235.
  struct Case {
    const char* what;
    std::function<void(VectorQueue&)> apply;
    double x, y, ex, ey;
  } cases[] = {
      {"rotate a quarter", [](VectorQueue& q) { q.rotate(std::numbers::pi / 2); }, 1, 0, 0, -1},
      {"rotate about (1,1)", [](VectorQueue& q) { q.rotateAt(std::numbers::pi, CTPoint<double>(1, 1)); }, 2, 1, 0, 1},
      {"mirror x about (1,0)", [](VectorQueue& q) { q.mirrorXPlaneAt(CTPoint<double>(1, 0)); }, 3, 5, -1, 5},
      {"mirror y about (0,2)", [](VectorQueue& q) { q.mirrorYPlaneAt(CTPoint<double>(0, 2)); }, 3, 5, 3, -1},
      {"identity keeps 1.0", [](VectorQueue& q) { q.transformAt(CTPoint<double>(0, 0), 1, 1, 0, 0); }, 1, 0, 1, 0},
      {"identity rounds", [](VectorQueue& q) { q.transformAt(CTPoint<double>(0, 0), 1, 1, 0, 0); }, 0.12346, -0.00016,
       0.1235, -0.0002},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VectorQueue q;
    q.insert(std::make_shared<MoveTo>(c.x, c.y), -1);
    c.apply(q);
    const CTPoint<double> p = pointOf(q, 0);
    // The tolerance is far below one ten-thousandth, so a result that was not rounded, such as
    // 0.12346, would fail.
    EXPECT_NEAR(p.x, c.ex, 1e-12);
    EXPECT_NEAR(p.y, c.ey, 1e-12);
  }
}

TEST(PathGeometry, SetPointsStopsAtTheFirstChildItCannotFill) {
  VectorQueue q;
  q.insert(std::make_shared<MoveTo>(0, 0), -1);
  q.insert(std::make_shared<CurveTo>(1, 1, 2, 2, 3, 3), -1);
  q.insert(std::make_shared<LineTo>(4, 4), -1);
  EXPECT_EQ(q.numPoints(), 5);
  PointArray pts(nullptr, 0, 0, true);
  // Four points for five places: the move takes (10, 20), the curve takes the next three and ends
  // at (13, 23), and the line finds none left and keeps (4, 4).
  for (int i = 0; i < 4; ++i) pts.Insert(CTPoint<double>(10 + i, 20 + i), -1);
  q.setPoints(pts);
  expectPoint(pointOf(q, 0), 10, 20);
  expectPoint(static_cast<CurveTo*>(q.command(1).get())->endPoint(), 13, 23);
  expectPoint(pointOf(q, 2), 4, 4);
}

TEST(PathGeometry, PointWalkCrossesChildrenAndQueues) {
  auto inner = std::make_shared<VectorQueue>();
  inner->insert(std::make_shared<LineTo>(2, 0), -1);
  VectorQueue q;
  q.insert(std::make_shared<MoveTo>(1, 0), -1);
  // The fill has no points and the queue after it is empty. The walk must pass over both and still
  // go down into the last queue, where it finds x = 2.
  q.insert(std::make_shared<Fill>(), -1);
  q.insert(std::make_shared<VectorQueue>(), -1);
  q.insert(inner, -1);
  std::vector<double> xs;
  for (auto* p = q.firstPoint(); p; p = q.nextPoint()) xs.push_back(p->x);
  EXPECT_EQ(xs, (std::vector<double>{1, 2}));
}

TEST(PathGeometry, StretchKeepsLeftAndTopAndSparesFlatAxes) {
  VectorQueue q;  // bounds (0, 0, 2, 1)
  q.insert(std::make_shared<MoveTo>(0, 1), -1);
  q.insert(std::make_shared<LineTo>(1, 0.5), -1);
  q.insert(std::make_shared<LineTo>(2, 0), -1);
  // The arguments are amounts added to the size, not factors. A width of 2 grown by 1 gives the
  // factor 1.5, so x 1 becomes 1.5 and x 2 becomes 3, measured from the left edge.
  q.stretch(1, 0);
  expectPoint(pointOf(q, 1), 1.5, 0.5);
  expectPoint(pointOf(q, 2), 3, 0);

  VectorQueue flat;  // no height: y stays as it is, x still stretches
  flat.insert(std::make_shared<MoveTo>(1, 2), -1);
  flat.insert(std::make_shared<LineTo>(3, 2), -1);
  // The width 2 grows by 2, so x 3 becomes 1 + 2 * 2 = 5. A height of zero has no factor that
  // could make it 5.
  flat.stretch(2, 5);
  expectPoint(pointOf(flat, 0), 1, 2);
  expectPoint(pointOf(flat, 1), 5, 2);
  VectorQueue dot;
  dot.insert(std::make_shared<MoveTo>(1, 2), -1);
  dot.stretch(3, 3);
  expectPoint(pointOf(dot, 0), 1, 2);
}

TEST(PathGeometry, IntersectingCommandsKeepQueuesInPlace) {
  auto inside = std::make_shared<VectorQueue>();
  inside->insert(std::make_shared<MoveTo>(0, 0), -1);
  inside->insert(std::make_shared<LineTo>(1, 1), -1);
  auto outside = std::make_shared<VectorQueue>(ROP_ADD, 0.5f);
  outside->insert(std::make_shared<MoveTo>(8, 8), -1);
  outside->insert(std::make_shared<LineTo>(9, 9), -1);
  VectorQueue q;
  q.insert(inside, -1);
  q.insert(std::make_shared<Fill>(), -1);
  q.insert(outside, -1);

  EXPECT_TRUE(q.getIntersectingCmds(CTRect<double>(20, 20, 30, 30))->isEmpty());
  // This meets the first queue's bounds (0, 0, 1, 1) but not the other's (8, 8, 9, 9). The missed
  // queue leaves an empty one in its place, so the positions still match the source, but without
  // its ROP_ADD.
  auto hit = q.getIntersectingCmds(CTRect<double>(0.5, 0.5, 2, 2));
  ASSERT_EQ(hit->num_commands(), 3);
  EXPECT_EQ(hit->command(0)->asQueue()->num_commands(), 2);
  EXPECT_EQ(hit->command(1), q.command(1));  // shared, not copied
  VectorQueue* missed = hit->command(2)->asQueue();
  ASSERT_NE(missed, nullptr);
  EXPECT_TRUE(missed->isEmpty());
  EXPECT_EQ(missed->getRop(), ROP_COPY);
  auto touching = q.getIntersectingCmds(CTRect<double>(9, 9, 10, 10));  // touching counts
  EXPECT_EQ(touching->command(2)->asQueue()->num_commands(), 2);
}

TEST(PathGeometry, CurveBoundsComeFromItsPointsAndScaleReachesFills) {
  VectorQueue q;
  q.insert(std::make_shared<MoveTo>(0, 0), -1);
  // The top -3 and the right and bottom 4 and 5 come from the control points. The curve itself
  // does not reach them, so these bounds may be larger than the drawn shape.
  q.insert(std::make_shared<CurveTo>(0, -3, 4, 5, 2, 1), -1);
  auto fill = std::make_shared<LinearGradientFill>(1, 2, 3, 4);
  q.insert(fill, -1);
  const CTRect<double> b = q.bounds();
  EXPECT_DOUBLE_EQ(b.top, -3);
  EXPECT_DOUBLE_EQ(b.right, 4);
  EXPECT_DOUBLE_EQ(b.bottom, 5);
  q.translate(5, 5);  // gradient points are relative: they stay
  expectPoint(fill->getStartPoint(), 1, 2);
  q.scale(2, 3);
  expectPoint(fill->getStartPoint(), 2, 6);
  expectPoint(fill->getEndPoint(), 6, 12);
}
