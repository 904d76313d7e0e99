/*
 * Checks the double instantiations of the rectangle, point and size templates against hand-worked
 * coordinates. ExpectRect does the comparing for nearly every rectangle result, while points and
 * sizes are compared with their own equality operators. The tests build on one another's ideas:
 * construction and queries first, then moving, combining and fitting, then alignment driven by
 * direction bits, and last point arithmetic and plotting. Several tests keep changing one object,
 * so a later expectation there depends on the steps before it and reordering them changes the
 * numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kvnlib/foundation/CTRect.h"

namespace {

using Rect = CTRect<double>;
using Point = CTPoint<double>;
using Size = CTSize<double>;

// The four checks are non-fatal, so one wrong edge still lets the others be reported. A failure is
// located inside this helper, which is why the table-driven callers add SCOPED_TRACE to show the
// case.
void ExpectRect(const Rect& r, double left, double top, double right, double bottom) {
  EXPECT_DOUBLE_EQ(r.left, left);
  EXPECT_DOUBLE_EQ(r.top, top);
  EXPECT_DOUBLE_EQ(r.right, right);
  EXPECT_DOUBLE_EQ(r.bottom, bottom);
}

TEST(GeometryRect, ConstructionAndQueries) {
  ExpectRect(Rect(), 0, 0, 0, 0);
  // The second argument's type decides its meaning: a size is added to the corner (1+3, 2+4),
  // while a point is taken as the opposite corner itself.
  ExpectRect(Rect(TPOINT<double>{1, 2}, TSIZE<double>{3, 4}), 1, 2, 4, 6);
  ExpectRect(Rect(TPOINT<double>{1, 2}, TPOINT<double>{5, 7}), 1, 2, 5, 7);
  const TRECT<double> plain{1, 2, 3, 4};
  ExpectRect(Rect(&plain), 1, 2, 3, 4);
  // The cast gives the null a pointer type for overload resolution; a null source must yield the
  // all-zero rectangle.
  ExpectRect(Rect(static_cast<const TRECT<double>*>(nullptr)), 0, 0, 0, 0);

  const Rect r(1, 2, 5, 4);
  EXPECT_DOUBLE_EQ(r.Width(), 4);
  EXPECT_DOUBLE_EQ(r.Height(), 2);
  EXPECT_EQ(r.Size(), Size(4, 2));
  EXPECT_DOUBLE_EQ(r.Area(), 8);
  EXPECT_DOUBLE_EQ(Rect(0, 0, -2, 3).Area(), -6);  // inverted on one axis
  EXPECT_EQ(r.CenterPoint(), Point(3, 3));
  EXPECT_EQ(r.TopRight(), Point(5, 2));
  EXPECT_EQ(r.CenterLeft(), Point(1, 3));
  EXPECT_EQ(r.TopLeft(), Point(1, 2));
  EXPECT_EQ(r.BottomRight(), Point(5, 4));

  Rect s(1, 1, 2, 2);
  ExpectRect(s.SetSize(TSIZE<double>{3, 5}), 1, 1, 4, 6);
  ExpectRect(s.SetWidth(1).SetHeight(2), 1, 1, 2, 3);
  s.SetRectEmpty();
  EXPECT_TRUE(s.IsRectNull());
}

TEST(GeometryRect, EmptinessAndEquality) {
  struct Case {
    Rect r;
    bool empty;
  };
  // Zero extent on a single axis does not make a rectangle empty; 0 by 0 does, and so does one
  // inverted on both axes.
  const Case cases[] = {
      {Rect(0, 0, 0, 5), false}, {Rect(0, 0, 5, 0), false}, {Rect(0, 0, 0, 0), true},
      {Rect(3, 3, 1, 1), true},  {Rect(0, 0, 1, 1), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.r.IsRectEmpty() != 0, c.empty) << c.r.left << "," << c.r.top;

  const Rect a(1, 2, 3, 4);
  EXPECT_TRUE(a == Rect(1, 2, 3, 4));
  EXPECT_TRUE(a != Rect(1, 2, 3, 5));
  const TRECT<double> same{1, 2, 3, 4};
  EXPECT_TRUE(a.EqualRect(&same));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Rect withNan(nan, 2, 3, 4);
  // Equality follows floating-point comparison, so a NaN edge makes a rectangle unequal even to
  // itself.
  EXPECT_FALSE(withNan == withNan);
  // The left and top edges belong to the rectangle, the right edge does not: x = 3 fails although
  // y = 3 lies between 2 and 4.
  EXPECT_TRUE(a.PtInRect(TPOINT<double>{1, 2}));
  EXPECT_FALSE(a.PtInRect(TPOINT<double>{3, 3}));
}

TEST(GeometryRect, MovingAndSizing) {
  Rect r(1, 1, 3, 4);
  ExpectRect(r.OffsetRect(1, -1), 2, 0, 4, 3);
  r += TSIZE<double>{1, 1};
  ExpectRect(r, 3, 1, 5, 4);
  r -= TPOINT<double>{3, 1};
  ExpectRect(r, 0, 0, 2, 3);
  ExpectRect(r + TSIZE<double>{1, 2}, 1, 2, 3, 5);

  const TRECT<double> margins{1, 2, 3, 4};
  // Each margin moves its own side outwards: 10-1, 10-2, 20+3, 20+4. The two-value forms below
  // apply one amount to left and right and the other to top and bottom.
  ExpectRect(Rect(10, 10, 20, 20).InflateRect(&margins), 9, 8, 23, 24);
  ExpectRect(Rect(10, 10, 20, 20).DeflateRect(&margins), 11, 12, 17, 16);
  ExpectRect(Rect(10, 10, 20, 20) + &margins, 9, 8, 23, 24);
  ExpectRect(Rect(10, 10, 20, 20) - &margins, 11, 12, 17, 16);
  ExpectRect(Rect(10, 10, 20, 20).InflateRect(TSIZE<double>{1, 2}), 9, 8, 21, 22);
  ExpectRect(Rect(10, 10, 20, 20).DeflateRect(TSIZE<double>{1, 2}), 11, 12, 19, 18);
  ExpectRect(Rect(10, 10, 20, 20).InflateRect(1, 2, 3, 4), 9, 8, 23, 24);
  ExpectRect(Rect(10, 10, 20, 20).DeflateRect(1, 2, 3, 4), 11, 12, 17, 16);
  ExpectRect(Rect(10, 10, 20, 20).DeflateRect(1, 2), 11, 12, 19, 18);

  // The top-left corner stays put and only the extents scale: width 2*2 = 4 and height 4*0.5 = 2.
  ExpectRect(Rect(1, 1, 3, 5).Scale(2, 0.5), 1, 1, 5, 3);
  Rect inverted(3, 5, 1, 1);
  // AbsSize and both flips return a new rectangle, since each following line still starts from 3,
  // 5, 1, 1. NormalizeRect and SwapLeftRight change the object in place.
  ExpectRect(inverted.AbsSize(), 1, 1, 3, 5);
  ExpectRect(inverted.FlipHorizontally(), 1, 5, 3, 1);
  ExpectRect(inverted.FlipVertically(), 3, 1, 1, 5);
  inverted.NormalizeRect();
  ExpectRect(inverted, 1, 1, 3, 5);
  inverted.SwapLeftRight();
  ExpectRect(inverted, 3, 1, 1, 5);
}

TEST(GeometryRect, IntersectionAndUnion) {
  // Rectangles that share an edge meet in a strip of zero width, which still counts as non-empty;
  // truly disjoint ones give all zeros.
  ExpectRect(Rect(0, 0, 2, 2).Intersect(Rect(2, 0, 4, 2)), 2, 0, 2, 2);
  EXPECT_FALSE(Rect(0, 0, 2, 2).Intersect(Rect(2, 0, 4, 2)).IsRectEmpty());
  ExpectRect(Rect(0, 0, 1, 1).Intersect(Rect(2, 2, 3, 3)), 0, 0, 0, 0);
  ExpectRect(Rect(0, 0, 1, 1).Union(Rect(2, 2, 3, 3)), 0, 0, 3, 3);
  ExpectRect(Rect(1, 1, 1, 1).Union(Rect(2, 2, 3, 3)), 1, 1, 3, 3);  // no special case for empty

  const TRECT<double> a{0, 0, 2, 2}, b{1, 1, 3, 3}, far{5, 5, 6, 6};
  Rect out;
  // The two calls report in opposite senses: IntersectRect is non-zero when there is an overlap,
  // UnionRect is non-zero when the union is empty.
  EXPECT_NE(out.IntersectRect(&a, &b), 0);
  ExpectRect(out, 1, 1, 2, 2);
  EXPECT_EQ(out.IntersectRect(&a, &far), 0);
  EXPECT_EQ(out.UnionRect(&a, &b), 0);  // non-empty union: 0
  ExpectRect(out, 0, 0, 3, 3);
  const TRECT<double> dot{1, 1, 1, 1};
  EXPECT_NE(out.UnionRect(&dot, &dot), 0);

  Rect r(0, 0, 2, 2);
  r &= b;
  ExpectRect(r, 1, 1, 2, 2);
  r |= far;
  ExpectRect(r, 1, 1, 6, 6);
  ExpectRect(Rect(0, 0, 2, 2) & b, 1, 1, 2, 2);
  ExpectRect(Rect(0, 0, 2, 2) | b, 0, 0, 3, 3);
}

TEST(GeometryRect, OverlapContainmentAndFit) {
  EXPECT_TRUE(Rect(0, 0, 2, 2).Intersects(Rect(2, 2, 3, 3)));  // touching counts
  EXPECT_FALSE(Rect(0, 0, 2, 2).Intersects(Rect(2.1, 0, 3, 3)));
  // The overlap is 2 - 1.95 = 0.05 wide, so it is ignored at a tolerance of 0.1 and counted at
  // 0.01.
  EXPECT_FALSE(Rect(0, 0, 2, 2).IntersectsImprecise(Rect(1.95, 0, 4, 2), 0.1));
  EXPECT_TRUE(Rect(0, 0, 2, 2).IntersectsImprecise(Rect(1.95, 0, 4, 2), 0.01));

  const Rect outer(0, 0, 10, 10);
  EXPECT_TRUE(outer.InRect(Rect(0, 0, 10, 10)));
  EXPECT_FALSE(outer.InRect(Rect(1, 1, 11, 2)));
  EXPECT_TRUE(Rect(1, 1, 2, 2).IsInside(outer));

  const Rect wide(0, 0, 5.05, 1), five(0, 0, 5, 1), narrow(0, 0, 4, 1);
  // The tolerance loosens the limit: 5.05 fits within 5 + 0.1 but not within 5 + 0.01.
  EXPECT_TRUE(wide.CanFitInsideWidth(five, 0.1));
  EXPECT_FALSE(wide.CanFitInsideWidth(five, 0.01));
  EXPECT_TRUE(narrow.CanFitInsideWidth(five, 0));
  EXPECT_TRUE(Rect(0, 0, 1, 5.05).CanFitInsideHeight(Rect(0, 0, 1, 5), 0.1));
  EXPECT_FALSE(Rect(0, 0, 1, 5.05).CanFitInside(Rect(0, 0, 1, 5), 0.01));
}

// ---- alignment -------------------------------------------------------------------

struct MoveCase {
  // The vertical test reuses the fields after this one as top and bottom.
  int dir;
  double left, right;
};

TEST(GeometryAlign, HorizontalMoveToEdge) {
  // The unit-wide rectangle goes outside the range 5 to 8: 4 ends it at 5, 8 starts it at 8, and
  // 16 centres it on 6.5. With several bits set, 4 wins over 8 and 8 over 16; without any of them
  // it stays put.
  const MoveCase cases[] = {{4, 4, 5}, {8, 8, 9}, {16, 6, 7}, {4 | 8, 4, 5}, {8 | 16, 8, 9}, {1, 0, 1}};
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.dir);
    Rect r(0, 0, 1, 1);
    r.HorzMoveToEdge(5.0, 8.0, c.dir);
    ExpectRect(r, c.left, 0, c.right, 1);
    Rect viaRect(0, 0, 1, 1);
    viaRect.HorzMoveToEdge(Rect(5, 20, 8, 30), c.dir);
    ExpectRect(viaRect, c.left, 0, c.right, 1);
  }
}

TEST(GeometryAlign, VerticalMoveToEdge) {
  const MoveCase cases[] = {{1, 4, 5}, {2, 8, 9}, {16, 6, 7}, {1 | 2, 4, 5}, {4, 0, 1}};
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.dir);
    Rect r(0, 0, 1, 1);
    r.VertMoveToEdge(Rect(20, 5, 30, 8), c.dir);
    ExpectRect(r, 0, c.left, 1, c.right);
  }
}

struct AlignCase {
  int own;
  int target;
  double left;
};

TEST(GeometryAlign, EdgeToEdgeByBits) {
  // A rectangle 2 wide aligned to the range [10, 20].
  const AlignCase cases[] = {
      {4, 4, 10},       {4, 8, 20},  {4, 16, 15}, {8, 4, 8},  {8, 8, 18},   {16, 16, 14},
      {4 | 8, 8, 20},   {8 | 16, 4, 8}, {0, 4, 10},  {4, 0, 100}, {4, 1 | 2, 100}, {4, 8 | 16, 20},
  };
  for (const AlignCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.own << " to " << c.target);
    Rect r(100, 3, 102, 4);
    // The own bits pick the anchor on r and the target bits pick the coordinate it lands on. For 8
    // to 4 the right edge goes to 10, so left is 8; for 16 to 16 the centre goes to 15, so left is
    // 14. No own bit acts like 4, but no target bit leaves r at 100.
    r.HorzAlignEdgeTo(10.0, 20.0, c.own, c.target);
    ExpectRect(r, c.left, 3, c.left + 2, 4);
    // The same vertically, with 1 and 2 in place of 4 and 8.
    auto vertical = [](int bits) { return (bits & 16) | ((bits & 4) ? 1 : 0) | ((bits & 8) ? 2 : 0); };
    Rect v(3, 100, 4, 102);
    // The mapping drops bits 1 and 2, so the horizontal case with target 1 | 2 becomes target 0
    // here and also expects no move.
    v.VertAlignEdgeTo(10.0, 20.0, vertical(c.own), vertical(c.target));
    ExpectRect(v, 3, c.left, 4, c.left + 2);
  }
  // 17 anchors and targets the top edge.
  Rect r(0, 0, 1, 2);
  r.VertAlignEdgeTo(10.0, 20.0, 17, 17);
  ExpectRect(r, 0, 10, 1, 12);
}

TEST(GeometryAlign, AlignToAndMoveTo) {
  const Rect target(10, 10, 20, 14);
  Rect r(0, 0, 2, 2);
  // AlignTo makes matching edges coincide, leaving r inside the target: 20-2 = 18 and 14-2 = 12.
  // MoveTo below instead places the rectangle outside, touching the target's corner.
  r.AlignTo(target, DIR_RIGHT | DIR_BOTTOM);
  ExpectRect(r, 18, 12, 20, 14);
  r.AlignTo(target, DIR_CENTER);
  ExpectRect(r, 14, 11, 16, 13);

  Rect m(0, 0, 2, 2);
  m.MoveTo(target, DIR_LEFT | DIR_TOP);
  ExpectRect(m, 8, 8, 10, 10);
  m.MoveTo(target, DIR_RIGHT | DIR_BOTTOM);
  ExpectRect(m, 20, 14, 22, 16);
  m.MoveTo(target, DIR_CENTER);
  ExpectRect(m, 14, 11, 16, 13);
}

TEST(GeometryAlign, MoveAlignOffset) {
  const Rect target(2, 2, 6, 4);
  Rect centred(0, 0, 1, 1);
  // The target's centre is (4, 3), so the unit square starts at (3.5, 2.5) before the offset;
  // DIR_BOTTOM has no effect once the alignment is DIR_CENTER.
  centred.MoveAlignOffset(target, DIR_BOTTOM, DIR_CENTER, Size(0.5, 0.25));
  ExpectRect(centred, 4.0, 2.75, 5.0, 3.75);  // centred on both axes, then offset

  Rect above(0, 0, 1, 1);
  // The bottom edge first meets the target's top at 2, giving a top of 1, and the offset then
  // lifts it to 0.5.
  above.MoveAlignOffset(target, DIR_TOP, DIR_LEFT, Size(0, -0.5));
  ExpectRect(above, 2, 0.5, 3, 1.5);

  Rect besideTop(0, 0, 1, 1);
  besideTop.MoveAlignOffset(target, DIR_RIGHT, DIR_TOP, Size(0.1, 0));
  ExpectRect(besideTop, 6.1, 2, 7.1, 3);
}

// ---- points ----------------------------------------------------------------------

TEST(GeometryPoint, Arithmetic) {
  Point p(1, 2);
  p += TSIZE<double>{1, 1};
  EXPECT_EQ(p, Point(2, 3));
  p -= TPOINT<double>{2, 2};
  EXPECT_EQ(p, Point(0, 1));
  p.Offset(3, 3);
  EXPECT_EQ(p, Point(3, 4));
  EXPECT_EQ((p + TPOINT<double>{1, 1}), Point(4, 5));
  EXPECT_EQ((p - TSIZE<double>{1, 1}), Point(2, 3));
  EXPECT_EQ(-p, Point(-3, -4));
  EXPECT_EQ(p - Point(1, 1), (Size(2, 3)));
  EXPECT_EQ((Point(TSIZE<double>{5, 6})), (Point(5, 6)));
}

TEST(GeometryPoint, LinearPlot) {
  ARRAY<Point> out;
  // The start point is left out and the end point included: two steps towards (2, 4) give (1, 2)
  // and (2, 4).
  Point(0, 0).LinearPlot(TPOINT<double>{2, 4}, 2, out);
  ASSERT_EQ(out.Length(), 2);
  EXPECT_EQ(out[0], Point(1, 2));
  EXPECT_EQ(out[1], Point(2, 4));

  Point(0, 0).LinearPlot(TPOINT<double>{0, 3}, 3, out);  // appends, never clears
  ASSERT_EQ(out.Length(), 5);
  EXPECT_EQ(out[2], Point(0, 1));
  EXPECT_EQ(out[3], Point(0, 2));
  EXPECT_EQ(out[4], Point(0, 3));

  // A zero or negative count appends nothing, so the length stays 5.
  Point(1, 1).LinearPlot(TPOINT<double>{5, 5}, 0, out);
  Point(1, 1).LinearPlot(TPOINT<double>{5, 5}, -2, out);
  EXPECT_EQ(out.Length(), 5);

  ARRAY<Point> diagonal;
  // Each of the three steps is (1, -2), which covers a coordinate that falls and crosses zero.
  Point(1, 3).LinearPlot(TPOINT<double>{4, -3}, 3, diagonal);
  ASSERT_EQ(diagonal.Length(), 3);
  EXPECT_DOUBLE_EQ(diagonal[0].x, 2);
  EXPECT_DOUBLE_EQ(diagonal[0].y, 1);
  EXPECT_DOUBLE_EQ(diagonal[2].x, 4);
  EXPECT_NEAR(diagonal[2].y, -3, 1e-12);
}

}  // namespace
