// The outline shapes of device nodes: the commands each shape appends, the
// pen rounding modes, the outline a node builds for its type and line
// count, and the maps between bar and milestone shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PrimitivesSupport.h"
#include "kvnlib/primitives/CDeviceNode.h"
#include "kvnlib/primitives/DeviceNodeShapes.h"
#include "testsupport/LibraryFixture.h"

using namespace DeviceNodeShapes;
using prims_test::Names;
using prims_test::NewQueue;
using prims_test::Points;

namespace {

// Tests node outlines on three levels: the shape objects made for a node type, the free functions
// that adjust a rectangle or map one type to another, and CDeviceNode::BuildPath, which combines
// type, line count and pen. Shapes append to a queue, and the tests read that queue back as
// command names, points or text. Coordinates grow downwards, so a rectangle's top is its smaller
// y. The constant is the pixel size, 1/96, in which corner radii and some pen offsets are
// expected.
constexpr double kShapePixel = 1.0 / 96;

// The caller of CreateNodeShape owns the shape, hence the unique_ptr. A type without a shape gives
// an empty queue, so callers that take the first or last command must pass a type that has one.
std::shared_ptr<Penrune::VectorQueue> Outline(NODE_TYPE type, const CTRect<double>& r) {
  auto q = NewQueue();
  std::unique_ptr<DeviceNodeShape> shape(CreateNodeShape(type));
  if (shape) shape->AppendPath(r, q);
  return q;
}

// Looking up a name that was never appended gives 0 through the map's operator[], which is what
// the shapes without curves rely on.
std::map<std::string, int> Counts(const Penrune::VectorQueue& q) {
  std::map<std::string, int> counts;
  for (const std::string& n : Names(q)) ++counts[n];
  return counts;
}

// The size check returns from this helper before the loop could index past the shorter list. It
// does not end the calling test, so the cases after it still run.
void ExpectPoints(const std::vector<CTPoint<double>>& actual, const std::vector<CTPoint<double>>& expected,
                  const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << what << " point " << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << what << " point " << i;
  }
}

}  // namespace

TEST(NodeShapesTest, EveryShapeAppendsItsCommandsAndEndsWhereItStarted) {
  // The line count includes the closing one: a triangle has 3 and a box 4. The MoveTo is counted
  // apart.
  struct Case {
    NODE_TYPE type;
    int lines, curves;
  };
  const Case cases[] = {
      {NODE_TRAIL_ARROW, 7, 0}, {NODE_DOUBLE_ARROW, 10, 0}, {NODE_BOX, 4, 0},          {NODE_ROUNDED7, 4, 4},
      {NODE_BEVEL_60_90, 4, 0}, {NODE_BEVEL_90_75_ROUND7, 4, 2}, {NODE_BEVEL_90_90_ROUND14, 4, 2},
      {NODE_ROUNDED14, 4, 4},   {NODE_SQUARE, 4, 0},       {NODE_DOWN_TRIANGLE, 3, 0}, {NODE_UP_TRIANGLE, 3, 0},
      {NODE_STAR, 10, 0},       {NODE_DIAMOND, 4, 0},      {NODE_CIRCLE, 31, 0},       {NODE_TODAY_LINE, 4, 0},
      {NODE_MILESTONE_BOX, 4, 0}, {NODE_MILESTONE_ROUNDED7, 4, 4},
  };
  const CTRect<double> r(1, 1, 3, 2);
  for (const Case& c : cases) {
    auto q = Outline(c.type, r);
    auto counts = Counts(*q);
    EXPECT_EQ(Names(*q).front(), "MoveTo") << c.type;
    EXPECT_EQ(counts["MoveTo"], 1) << c.type;
    EXPECT_EQ(counts["LineTo"], c.lines) << c.type;
    EXPECT_EQ(counts["CurveTo"], c.curves) << c.type;
    EXPECT_EQ(Names(*q).back(), "LineTo") << c.type;
    const auto p = Points(*q);
    EXPECT_NEAR(p.front().x, p.back().x, 1e-6) << c.type;  // the circle's angle steps are not exact
    EXPECT_NEAR(p.front().y, p.back().y, 1e-6) << c.type;
  }
}

TEST(NodeShapesTest, CircleIsOneMoveToAnd31LineTosOnItsRim) {
  auto q = Outline(NODE_CIRCLE, CTRect<double>(0, 0, 5, 2));  // only the left 2 x 2 square
  EXPECT_EQ(q->num_commands(), 32);
  const auto p = Points(*q);
  // The square from (0, 0) to (2, 2) has its centre at (1, 1) and radius 1; the rest of the 5 wide
  // rectangle stays unused.
  for (const auto& pt : p) EXPECT_NEAR(std::hypot(pt.x - 1, pt.y - 1), 1.0, 1e-6);
  EXPECT_NEAR(p[1].x, p[0].x, 1e-9);  // angle 0 is the MoveTo point
  EXPECT_NEAR(p[31].x, p[0].x, 1e-6);
  EXPECT_NEAR(p[31].y, p[0].y, 1e-6);
  // Point k lies at (k - 1) * 12 degrees, because point 0 is the MoveTo and point 1 repeats it.
  // Point 8 is therefore at 84 degrees and point 31 at 360, back at the start.
  EXPECT_NEAR(p[8].x, 1 + std::cos(84 * 0.0174532925), 1e-6);  // 12 degrees a step
}

TEST(NodeShapesTest, ExactOutlines) {
  const CTRect<double> wide(1, 1, 4, 2);  // H = 1, wider than high
  struct Case {
    NODE_TYPE type;
    std::vector<CTPoint<double>> points;
  };
  // Start and direction are part of the expectation: the box starts at its bottom left and goes
  // up, the today line starts at its top left and goes down. Those two fill the whole width to x =
  // 4, while the square, the triangles and the diamond keep to the left H by H square, x from 1 to
  // 2.
  const Case cases[] = {
      {NODE_BOX, {{1, 2}, {1, 1}, {4, 1}, {4, 2}, {1, 2}}},
      {NODE_TODAY_LINE, {{1, 1}, {1, 2}, {4, 2}, {4, 1}, {1, 1}}},
      {NODE_SQUARE, {{1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}}},
      {NODE_DOWN_TRIANGLE, {{1, 1}, {2, 1}, {1.5, 2}, {1, 1}}},
      {NODE_UP_TRIANGLE, {{1, 2}, {2, 2}, {1.5, 1}, {1, 2}}},
      {NODE_DIAMOND, {{1.5, 1}, {2, 1.5}, {1.5, 2}, {1, 1.5}, {1.5, 1}}},
  };
  for (const Case& c : cases) ExpectPoints(Points(*Outline(c.type, wide)), c.points, std::to_string(c.type));

  // The arrow: head length m = sqrt(2) / 4, shaft H / 7 thick.
  const double m = std::sqrt(2.0) / 4, a = 3.0 / 7, k = (1 - std::sqrt(0.5)) / 2;
  // The shaft runs from 1 + 3/7 to 2 - 3/7, so it is 1/7 thick and centred on 1.5. The head's
  // corners lie at about 1.146 and 1.854, each 0.354 from the middle, which equals m, so its
  // slopes are at 45 degrees.
  ExpectPoints(Points(*Outline(NODE_TRAIL_ARROW, wide)),
               {{1, 1 + a}, {4 - m, 1 + a}, {4 - m, 1 + k}, {4, 1.5}, {4 - m, 2 - k}, {4 - m, 2 - a}, {1, 2 - a},
                {1, 1 + a}},
               "trail arrow");
}

TEST(NodeShapesTest, RoundedCornersAreHeldToHalfTheShorterSide) {
  for (NODE_TYPE type : {NODE_ROUNDED7, NODE_ROUNDED14}) {
    // Half the height is 0.025, below both 7/96 (about 0.073) and 14/96 (about 0.146), so both
    // types end up with the same radius.
    auto q = Outline(type, CTRect<double>(0, 0, 1, 0.05));
    EXPECT_NEAR(Points(*q).front().x, 0.025, 1e-12) << type;  // MoveTo(L + r, B)
  }
  // Here half the shorter side is 0.5, so the full radius is used; with the left edge at 0, the
  // first x is the radius itself.
  auto big = Outline(NODE_ROUNDED14, CTRect<double>(0, 0, 2, 1));
  EXPECT_NEAR(Points(*big).front().x, 14 * kShapePixel, 1e-12);
  auto small = Outline(NODE_ROUNDED7, CTRect<double>(0, 0, 2, 1));
  EXPECT_NEAR(Points(*small).front().x, 7 * kShapePixel, 1e-12);
}

TEST(NodeShapesTest, BevelledBoxKeepsItsTopCornersApartFromTheMiddle) {
  // A narrow left-slanted box: the top-left point stops at the middle.
  auto narrow = Outline(NODE_BEVEL_60_90, CTRect<double>(0, 0, 0.2, 1));
  const auto p = Points(*narrow);
  EXPECT_NEAR(p[1].x, 0.1, 1e-12);
  EXPECT_NEAR(p[1].y, 0.0, 1e-12);
  // A box without width: no top edge, so the outline runs straight through
  // the top without curves.
  auto flat = Outline(NODE_BEVEL_90_90_ROUND14, CTRect<double>(1, 0, 1, 1));
  EXPECT_EQ(Names(*flat), (std::vector<std::string>{"MoveTo", "LineTo", "LineTo", "LineTo", "LineTo", "LineTo"}));
  // The regular case: left side upright up to the curve, top edge, curve.
  auto regular = Outline(NODE_BEVEL_90_90_ROUND14, CTRect<double>(0, 0, 2, 1));
  EXPECT_EQ(Names(*regular), (std::vector<std::string>{"MoveTo", "LineTo", "CurveTo", "LineTo", "CurveTo",
                                                        "LineTo", "LineTo"}));
  // Only the points before the first curve are looked at, so the number of points a curve
  // contributes does not matter. Point 1 ends the left side 14 pixels below the top, where the
  // curve begins.
  const auto q = Points(*regular);
  EXPECT_NEAR(q[1].x, 0, 1e-6);
  EXPECT_NEAR(q[1].y, 14 * kShapePixel, 1e-9);
}

TEST(NodeShapesTest, ShapesExistOnlyForTypesOneToSeventeen) {
  for (int t : {0, -1, 18, 100}) EXPECT_EQ(CreateNodeShape(static_cast<NODE_TYPE>(t)), nullptr) << t;
  for (int t = 1; t <= 17; ++t) {
    std::unique_ptr<DeviceNodeShape> shape(CreateNodeShape(static_cast<NODE_TYPE>(t)));
    EXPECT_NE(shape, nullptr) << t;
  }
}

TEST(NodeShapesTest, PenRoundingModes) {
  struct Case {
    PEN_ROUNDING_MODE mode;
    double pen;
    CTRect<double> expected;
  };
  // Half of three pixels is 1.5, which tells the modes apart: rounded down it is 1, rounded up 2,
  // and unrounded 1.5. With an even number of pixels the three would agree.
  const double p3 = 3 * kShapePixel;  // a pen of 3 whole pixels
  // On a unit square the expected edges show the offsets directly. With a pen of 0.02, the first
  // mode takes the pen off right and bottom only, and PEN_ROUND_HALF takes 0.01 off each side.
  // PEN_ROUND_UP_LEFT shifts the rectangle without resizing it, by half the pen at 0.02 but by the
  // whole pen at 0.003.
  const Case cases[] = {
      {PEN_ROUND_INSIDE, 0.02, {0, 0, 0.98, 0.98}},
      {PEN_ROUND_UP_LEFT, 0.02, {-0.01, -0.01, 0.99, 0.99}},
      {PEN_ROUND_UP_LEFT, 0.003, {-0.003, -0.003, 0.997, 0.997}},
      {PEN_ROUND_NONE, 0.02, {0, 0, 1, 1}},
      {PEN_ROUND_HALF, 0.02, {0.01, 0.01, 0.99, 0.99}},
      {PEN_ROUND_GROW, 0.02, {-0.02, -0.02, 1.02, 1.02}},
      {PEN_ROUND_HALF_FLOOR, p3, {kShapePixel, kShapePixel, 1 - kShapePixel, 1 - kShapePixel}},
      {PEN_ROUND_HALF_CEIL, p3, {2 * kShapePixel, 2 * kShapePixel, 1 - 2 * kShapePixel, 1 - 2 * kShapePixel}},
      {PEN_ROUND_GROW_CEIL, p3, {-2 * kShapePixel, -2 * kShapePixel, 1 + 2 * kShapePixel, 1 + 2 * kShapePixel}},
      {PEN_ROUND_GROW_HALF, p3, {-1.5 * kShapePixel, -1.5 * kShapePixel, 1 + 1.5 * kShapePixel, 1 + 1.5 * kShapePixel}},
      {PEN_ROUND_HALF_PIXELS, p3, {1.5 * kShapePixel, 1.5 * kShapePixel, 1 - 1.5 * kShapePixel, 1 - 1.5 * kShapePixel}},
  };
  for (const Case& c : cases) {
    const CTRect<double> r = ApplyPenRounding(CTRect<double>(0, 0, 1, 1), c.mode, c.pen);
    EXPECT_NEAR(r.left, c.expected.left, 1e-12) << c.mode << " " << c.pen;
    EXPECT_NEAR(r.top, c.expected.top, 1e-12) << c.mode << " " << c.pen;
    EXPECT_NEAR(r.right, c.expected.right, 1e-12) << c.mode << " " << c.pen;
    EXPECT_NEAR(r.bottom, c.expected.bottom, 1e-12) << c.mode << " " << c.pen;
  }
}

TEST(NodeShapesTest, MilestoneAndBarShapeMaps) {
  const std::pair<int, int> milestone[] = {{0, 14}, {1, 10}, {4, 14}, {6, 10}, {8, 14}, {12, 12}, {17, 17},
                                           {40, 10}, {-1, 10}};
  // Values far outside the range fall back to 10 here and to 4 in the map below. The two maps do
  // not undo each other: bar 1 gives node 10, and node 10 gives bar 3.
  for (auto [bar, expected] : milestone) EXPECT_EQ(MilestoneNodeTypeFromBarNodeType(bar), expected) << bar;
  const std::pair<int, int> bar[] = {{9, 18}, {10, 3}, {11, 4}, {14, 0}, {17, 0}, {5, 5}, {0, 0}, {99, 4}, {-3, 4}};
  for (auto [node, expected] : bar) EXPECT_EQ(BarNodeTypeFromNodeType(node), expected) << node;
}

class NodeOutlineTest : public kvn::test::LibraryFixture {};

TEST_F(NodeOutlineTest, BuildPathAppliesLinesAndPenToTheRectangle) {
  CDeviceNode node;
  auto none = NewQueue();
  node.BuildPath(CTRect<double>(0, 0, 1, 1), none, PEN_ROUND_INSIDE, 0);
  EXPECT_TRUE(none->isEmpty());  // no node type, no outline

  // Arrows of several lines get a band whole inches thinner at each side.
  node.SetNodeType(NODE_TRAIL_ARROW);
  struct Case {
    double height;
    int lines;
    double top;
  };
  for (const Case& c : {Case{5, 2, 1}, Case{3, 2, 0}, Case{5, 1, 0}}) {
    auto q = NewQueue();
    node.BuildPath(CTRect<double>(0, 0, 10, c.height), q, PEN_ROUND_NONE, c.lines);
    const double h = c.height - 2 * c.top;
    // The arrow's first point is the upper edge of its shaft, 3/7 down the height that is left.
    // For height 5 with 2 lines the band is 1, so h = 3 and y = 1 + 9/7, about 2.286; with 1 line
    // it is 15/7, about 2.143.
    EXPECT_NEAR(Points(*q).front().y, c.top + h / 7 * 3, 1e-12) << c.height << " " << c.lines;
  }

  // The pen moves the outline only when the mode asks for it.
  node.SetNodeType(NODE_BOX);
  const CPenStyle pen(0, 0.02);
  node.SetFgStyle(&pen);
  auto inside = NewQueue();
  node.BuildPath(CTRect<double>(0, 0, 1, 1), inside, PEN_ROUND_INSIDE, 0);
  ExpectPoints(Points(*inside), {{0, 0.98}, {0, 0}, {0.98, 0}, {0.98, 0.98}, {0, 0.98}}, "mode 8");
  auto plain = NewQueue();
  node.BuildPath(CTRect<double>(0, 0, 1, 1), plain, PEN_ROUND_NONE, 0);
  // Point 2 is the top right corner. The node still has its 0.02 pen, yet the right edge stays at
  // 1.
  EXPECT_NEAR(Points(*plain)[2].x, 1.0, 1e-12);
}

TEST(NodeShapesTest, AShapeMadeOnTheStackAppendsWhatTheMadeShapeAppends) {
  // Every type (and some that have no shape) over rectangles of every kind:
  // wide, tall, tiny, empty, turned round, far out and at fractions of a
  // pixel.
  std::vector<CTRect<double>> rects;
  const double edges[] = {0, 1.0 / 96, 0.013, 0.25, 0.5, 1, 1.625, 3.7, 250};
  for (double w : edges)
    for (double h : edges) rects.emplace_back(0.3, 0.7, 0.3 + w, 0.7 + h);
  // Widths run from -0.8 to 1.66 and heights from -0.3 to 0.86, so some rectangles have right
  // before left or bottom above top.
  for (int i = 0; i < 40; ++i) {
    const double l = -5 + i * 0.731, t = 3 - i * 0.377;
    rects.emplace_back(l, t, l + (i % 7) * 0.41 - 0.8, t + (i % 5) * 0.29 - 0.3);
  }
  int compared = 0;
  for (int t = -1; t <= 19; ++t) {
    const auto type = static_cast<NODE_TYPE>(t);
    for (const CTRect<double>& r : rects) {
      auto plain = NewQueue();
      std::unique_ptr<DeviceNodeShape> shape(CreateNodeShape(type));
      if (shape) shape->AppendPath(r, plain);
      auto fast = NewQueue();
      // The return value tells whether the type has a shape; without one, both queues must stay
      // empty.
      EXPECT_EQ(AppendNodeShapePath(type, r, fast), shape != nullptr) << t;
      ASSERT_EQ(prims_test::TextOf(*fast), prims_test::TextOf(*plain))
          << "type " << t << " rect " << r.left << " " << r.top << " " << r.right << " " << r.bottom;
      // Two empty queues are equal as well, so the outlines really drawn are counted. The total of
      // 17 types times 121 rectangles, 2057, also shows that a rectangle without width or height
      // still gets an outline.
      compared += plain->isEmpty() ? 0 : 1;
    }
  }
  EXPECT_EQ(compared, 17 * static_cast<int>(rects.size()));
}
