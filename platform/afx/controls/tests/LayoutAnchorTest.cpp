/*
 * Checks how a LayoutAnchor's kind, flags, factor and offset become a position between two
 * container edges, and what its accessors return for a kind they do not serve. Small builders make
 * one anchor of each kind, and a table sends them through one call with the edges 100 and 300.
 */
#include "platform/afx/controls/LayoutAnchor.h"

#include <gtest/gtest.h>

#include <limits>

using afx::LayoutAnchor;

namespace {

struct AnchorCase {
  const char* name;
  LayoutAnchor anchor;
  double expected;  // between 100 and 300
};

LayoutAnchor Flags(int f) {
  LayoutAnchor a;
  a.kind = LayoutAnchor::Flags;
  a.flags = f;
  return a;
}
LayoutAnchor Factor(float factor, int f = 0) {
  LayoutAnchor a;
  a.kind = LayoutAnchor::Proportional;
  a.factor = factor;
  a.flags = f;
  return a;
}
LayoutAnchor Offset(double offset, int f = 0) {
  LayoutAnchor a;
  a.kind = LayoutAnchor::Offset;
  a.offset = offset;
  a.flags = f;
  return a;
}

}  // namespace

TEST(LayoutAnchorTest, PositionsAnEdgeBetweenTheContainersEdges) {
  LayoutAnchor unknown;
  unknown.kind = 7;
  // The span is 200, so a factor of 0.25 gives 100 + 50 = 150 from the near edge and 300 - 50 =
  // 250 from the far one. Flags 3 names both sides at once and, like an unknown kind, yields 0.
  const AnchorCase cases[] = {
      {"near", Flags(1), 100},
      {"near alternative", Flags(4), 100},
      {"far", Flags(2), 300},
      {"far alternative", Flags(8), 300},
      {"middle", Flags(16), 200},
      {"no side", Flags(3), 0},
      {"a quarter from the near side", Factor(0.25f), 150},
      {"a quarter from the far side", Factor(0.25f, 2), 250},
      {"offset from the near side", Offset(12.5), 112.5},
      {"offset from the far side", Offset(12.5, 8), 287.5},
      {"unknown kind", unknown, 0},
  };
  for (const AnchorCase& c : cases) EXPECT_DOUBLE_EQ(c.anchor.AnchorPosition(100, 300), c.expected) << c.name;
}

TEST(LayoutAnchorTest, AccessorsAnswerOnlyForTheirKind) {
  EXPECT_EQ(Flags(16).AnchorFlags(), 16);
  EXPECT_EQ(Offset(3, 16).AnchorFlags(), 0);
  EXPECT_DOUBLE_EQ(Offset(3).AnchorOffset(), 3);
  // min() of a floating type is the smallest positive normal value, not the most negative one.
  EXPECT_DOUBLE_EQ(Flags(1).AnchorOffset(), std::numeric_limits<double>::min());
  EXPECT_FLOAT_EQ(Factor(0.5f).AnchorFactor(), 0.5f);
  EXPECT_FLOAT_EQ(Offset(3).AnchorFactor(), std::numeric_limits<float>::min());
  EXPECT_TRUE(Factor(0.5f, 8).AnchorIsFarSide());
  EXPECT_FALSE(Factor(0.5f, 16).AnchorIsFarSide());
}
