// The skyline that flags jump past: over any stretch it reaches at least as
// far as every obstacle overlapping the stretch, and no further than the
// obstacles within one bin of it; odd input (not a number, beyond the
// bins' range) neither breaks it nor is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "kvnlib/charts/CGFlagChartSkyline.h"

namespace {

struct SkylineObstacle {
  double a0, a1, nearEdge, farEdge;
};

TEST(FlagChartSkyline, ReachesAsFarAsTheObstaclesOverEachStretch) {
  const double from = -2, to = 14;
  CGFlagChartSkyline sky(from, to);
  const double bin = (to - from) / CGFlagChartSkyline::kBins;
  unsigned seed = 777;
  auto next = [&seed](double lo, double hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + (hi - lo) * static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0;
  };
  std::vector<SkylineObstacle> all;
  for (int i = 0; i < 500; ++i) {
    const double a = next(-1, 13), across = next(-300, 300);
    all.push_back({a, a + next(0.1, 2), across, across + next(0.3, 1)});
    sky.Add(all.back().a0, all.back().a1, all.back().nearEdge, all.back().farEdge);
  }
  const double inf = std::numeric_limits<double>::infinity();
  for (int i = 0; i < 2000; ++i) {
    const double a0 = next(-1, 13), a1 = a0 + next(0, 2);
    double nearOver = inf, farOver = -inf, nearWithin = inf, farWithin = -inf;
    for (const SkylineObstacle& o : all) {
      if (o.a0 <= a1 && a0 <= o.a1) nearOver = std::min(nearOver, o.nearEdge), farOver = std::max(farOver, o.farEdge);
      if (o.a0 <= a1 + bin && a0 - bin <= o.a1)
        nearWithin = std::min(nearWithin, o.nearEdge), farWithin = std::max(farWithin, o.farEdge);
    }
    double nearEdge = 0, farEdge = 0;
    const bool any = sky.Reach(a0, a1, nearEdge, farEdge);
    if (nearOver != inf) {
      ASSERT_TRUE(any) << i;
      EXPECT_LE(nearEdge, nearOver) << i;
      EXPECT_GE(farEdge, farOver) << i;
    }
    if (any) {
      EXPECT_GE(nearEdge, nearWithin) << i;
      EXPECT_LE(farEdge, farWithin) << i;
    }
  }
}

TEST(FlagChartSkyline, OddInput) {
  const double nan = std::nan("");
  struct Case {
    const char* what;
    double from, to;
    SkylineObstacle added;
    double a0, a1;
    bool found;
    double nearEdge, farEdge;
  };
  const Case cases[] = {
      {"nothing added", 0, 10, {nan, nan, nan, nan}, 0, 10, false, 0, 0},
      {"an obstacle beyond the range counts for the end bin", 0, 10, {20, 21, -3, -2}, 9.999, 10, true, -3, -2},
      {"and for no bin short of it", 0, 10, {20, 21, -3, -2}, 0, 9.9, false, 0, 0},
      {"an inverted obstacle", 0, 10, {5, 4, 2, 1}, 4.5, 4.5, true, 1, 2},
      {"an inverted stretch", 0, 10, {4, 5, 1, 2}, 6, 3, true, 1, 2},
      {"a stretch that is not a number", 0, 10, {4, 5, 1, 2}, nan, 3, false, 0, 0},
      {"a range that is not a number keeps one bin", nan, 10, {4, 5, 1, 2}, 100, 101, true, 1, 2},
      {"an empty range keeps one bin", 3, 3, {4, 5, 1, 2}, -50, -49, true, 1, 2},
  };
  for (const Case& k : cases) {
    CGFlagChartSkyline sky(k.from, k.to);
    sky.Add(k.added.a0, k.added.a1, k.added.nearEdge, k.added.farEdge);
    double nearEdge = 0, farEdge = 0;
    ASSERT_EQ(sky.Reach(k.a0, k.a1, nearEdge, farEdge), k.found) << k.what;
    if (!k.found) continue;
    EXPECT_EQ(nearEdge, k.nearEdge) << k.what;
    EXPECT_EQ(farEdge, k.farEdge) << k.what;
  }
}

}  // namespace
