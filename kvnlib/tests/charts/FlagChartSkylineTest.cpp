// The skyline that flags jump past: over any stretch it reaches at least as
// far as every obstacle overlapping the stretch, and no further than the
// obstacles within one bin of it, exactly as far as the obstacles that
// share a bin with it; odd input (not a number, beyond the bins' range)
// neither breaks it nor is lost.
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

// The skyline answers exactly as a look at every obstacle that shares a bin
// with the stretch: the least near edge and the greatest far edge among
// them. Ranges of one bin and of all, obstacles narrower than a bin and
// wider than the range, on bin boundaries, beyond either end, inverted,
// equal, negative and zero, asked for after each of several hundred adds.
TEST(FlagChartSkyline, AnswersExactlyAsTheObstaclesSharingItsBins) {
  struct Range {
    double from, to;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Range ranges[] = {{-2, 14}, {0, 1}, {-1000, 3000}, {5, 5}, {7, 3}, {0, inf}, {1e-9, 2e-9}};
  unsigned seed = 4242;
  auto next = [&seed](double lo, double hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + (hi - lo) * static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0;
  };
  int compared = 0, found = 0;
  for (const Range& range : ranges) {
    // The bins as the skyline cuts them.
    const bool many = std::isfinite(range.from) && std::isfinite(range.to) && range.to > range.from;
    const int bins = many ? CGFlagChartSkyline::kBins : 1;
    double width = many ? (range.to - range.from) / bins : 1;
    if (!(width > 0) || !std::isfinite(width)) width = 1;
    const double origin = std::isfinite(range.from) ? range.from : 0;
    auto bin = [&](double v) {
      return static_cast<int>(std::clamp(std::floor((v - origin) / width), 0.0, static_cast<double>(bins - 1)));
    };
    const double span = many ? range.to - range.from : 10;
    const double lo = many ? range.from : 0;
    // An along position: inside, on a bin boundary, or beyond either end.
    auto along = [&]() {
      switch (static_cast<int>(next(0, 5.999))) {
        case 0: return lo + width * std::floor(next(0, bins));
        case 1: return lo - next(0, span);
        case 2: return lo + span + next(0, span);
        default: return lo + next(0, span);
      }
    };
    CGFlagChartSkyline sky(range.from, range.to);
    std::vector<SkylineObstacle> all;
    for (int i = 0; i < 300; ++i) {
      const double a = along();
      double a1 = a;
      switch (i % 4) {
        case 0: a1 = a + next(0, width); break;        // within a bin or two
        case 1: a1 = a + next(0, span * 0.3); break;   // a stretch of bins
        case 2: a1 = a - next(0, span * 0.2); break;   // inverted
        default: a1 = a + next(0, span * 2); break;    // past the range
      }
      const double across = i % 7 == 0 ? 0.0 : std::floor(next(-40, 40)) * 0.25;  // ties and zeros
      const double depth = i % 5 == 0 ? -next(0, 2) : next(0, 2);                // near and far swapped
      all.push_back({a, a1, across, across + depth});
      sky.Add(a, a1, across, across + depth);
      for (int q = 0; q < 3; ++q) {
        const double q0 = along(), q1 = q == 2 ? q0 - next(0, span * 0.1) : q0 + next(0, span * (q == 0 ? 0.01 : 0.4));
        const int f = bin(std::min(q0, q1)), l = bin(std::max(q0, q1));
        double nearEdge = inf, farEdge = -inf;
        for (const SkylineObstacle& o : all) {
          if (bin(std::max(o.a0, o.a1)) < f || bin(std::min(o.a0, o.a1)) > l) continue;
          nearEdge = std::min(nearEdge, std::min(o.nearEdge, o.farEdge));
          farEdge = std::max(farEdge, std::max(o.nearEdge, o.farEdge));
        }
        double gotNear = 0, gotFar = 0;
        const bool any = sky.Reach(q0, q1, gotNear, gotFar);
        ASSERT_EQ(any, nearEdge != inf) << range.from << " " << i << " " << q;
        ++compared;
        if (!any) continue;
        ++found;
        ASSERT_EQ(gotNear, nearEdge) << range.from << " " << i << " " << q;
        ASSERT_EQ(gotFar, farEdge) << range.from << " " << i << " " << q;
      }
    }
  }
  // Both answers were met often.
  EXPECT_GT(found, compared / 4);
  EXPECT_LT(found, compared);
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
