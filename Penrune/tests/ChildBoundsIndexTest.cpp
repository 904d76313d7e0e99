// The index of where a queue's children lie: which children a rectangle
// finds, and that a clipped playback through it paints what playing every
// child paints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Penrune/ChildBoundsIndex.h"
#include "Penrune/DrawStack.h"
#include "Penrune/PathCommands.h"
#include "Penrune/tests/TestSupport.h"

namespace {

using Penrune::ChildBoundsIndex;
using Penrune::VectorQueue;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

ChildBoundsIndex::Child Bounded(int number, double l, double t, double r, double b) {
  return ChildBoundsIndex::Child{number, true, CTRect<double>(l, t, r, b)};
}

// A small fixture with a child of every kind, then a grid of 40 × 40 unit
// squares from (100, 100) on, enough for a tree of several levels.
std::vector<ChildBoundsIndex::Child> IndexFixture() {
  std::vector<ChildBoundsIndex::Child> c;
  c.push_back(ChildBoundsIndex::Child{0, false, {}});  // a state command: no bounds
  c.push_back(Bounded(1, 0, 0, 1, 1));
  c.push_back(Bounded(2, 5, 5, 6, 6));
  c.push_back(Bounded(3, -10, -10, -9, -9));             // negative coordinates
  c.push_back(ChildBoundsIndex::Child{4, false, {}});  // a clip or transform command
  c.push_back(Bounded(5, -1e300, -1e300, 1e300, 1e300));  // beyond single precision
  c.push_back(Bounded(6, 3, 3, 3, 3));                 // a point
  c.push_back(Bounded(7, kNaN, 0, 1, 1));              // not a number: always played
  c.push_back(Bounded(8, 1e-9, 0, 2, 1e-9));           // a hair inside (0, 0, 1, 1)'s edge
  c.push_back(Bounded(9, 8, 8, 7, 7));                 // edges the wrong way round
  c.push_back(Bounded(10, 0, 0, kInf, 1));             // infinite: always played
  for (int i = 0; i < 1600; ++i) c.push_back(Bounded(11 + i, 100 + i % 40, 100 + i / 40, 101 + i % 40, 101 + i / 40));
  return c;
}

// What the index must find: every unbounded child and every bounded one
// that meets r, edges included.
std::vector<int> Expected(const std::vector<ChildBoundsIndex::Child>& children, const CTRect<double>& r) {
  std::vector<int> out;
  for (const auto& c : children) {
    const CTRect<double>& b = c.bounds;
    const bool finite =
        std::isfinite(b.left) && std::isfinite(b.top) && std::isfinite(b.right) && std::isfinite(b.bottom);
    if (!c.bounded || !finite) {
      out.push_back(c.number);
      continue;
    }
    const double l = std::min(b.left, b.right), rr = std::max(b.left, b.right);
    const double t = std::min(b.top, b.bottom), bb = std::max(b.top, b.bottom);
    if (!(l > r.right || rr < r.left || t > r.bottom || bb < r.top)) out.push_back(c.number);
  }
  return out;
}

TEST(ChildBoundsIndex, FindsWhatMeetsTheRectangleInQueueOrder) {
  const std::vector<ChildBoundsIndex::Child> children = IndexFixture();
  const ChildBoundsIndex index(children);
  EXPECT_EQ(index.unboundedCount(), 4);  // 0, 4, 7, 10
  struct Case {
    const char* what;
    CTRect<double> r;
    std::vector<int> mustHave, mustLack;
  };
  const Case cases[] = {
      {"empty rectangle at a corner of 1", CTRect<double>(1, 1, 1, 1), {0, 1, 4, 5, 7, 10}, {2, 3, 6}},
      {"between the children", CTRect<double>(1.5, 1.5, 2.5, 2.5), {0, 4, 5, 7, 10}, {1, 2, 3, 6, 8}},
      {"negative coordinates", CTRect<double>(-9.5, -9.5, -9.4, -9.4), {3, 5}, {1, 2, 6}},
      {"the point", CTRect<double>(2.9, 2.9, 3.1, 3.1), {6}, {1, 2}},
      {"edges the wrong way round", CTRect<double>(7.5, 7.5, 7.6, 7.6), {9}, {2}},
      {"touching an edge", CTRect<double>(-1, 1e-9, 1e-9, 1e-9), {1, 8}, {2}},
      {"one square of the grid", CTRect<double>(110.2, 120.2, 110.8, 120.8), {11 + 20 * 40 + 10}, {11, 12}},
      {"huge: everything", CTRect<double>(-1e308, -1e308, 1e308, 1e308), {1, 2, 3, 6, 11, 1610}, {}},
      {"infinite: everything", CTRect<double>(-kInf, -kInf, kInf, kInf), {1, 11, 1610}, {}},
      {"far away", CTRect<double>(1e6, 1e6, 1e6 + 1, 1e6 + 1), {0, 4, 5, 7, 10}, {1, 11}},
  };
  std::vector<int> found;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    index.query(c.r, found);
    EXPECT_EQ(found, Expected(children, c.r));
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
    for (int n : c.mustHave) EXPECT_NE(std::find(found.begin(), found.end(), n), found.end()) << n;
    for (int n : c.mustLack) EXPECT_EQ(std::find(found.begin(), found.end(), n), found.end()) << n;
  }
  // A rectangle with an edge that is not a number finds only what is
  // always played.
  index.query(CTRect<double>(kNaN, 0, 1, 1), found);
  EXPECT_EQ(found, (std::vector<int>{0, 4, 7, 10}));
}

TEST(ChildBoundsIndex, EmptyAndUnboundedOnly) {
  std::vector<int> found{42};
  ChildBoundsIndex().query(CTRect<double>(0, 0, 1, 1), found);
  EXPECT_TRUE(found.empty());
  const ChildBoundsIndex states({ChildBoundsIndex::Child{3, false, {}}, ChildBoundsIndex::Child{1, false, {}}});
  states.query(CTRect<double>(0, 0, 1, 1), found);
  EXPECT_EQ(found, (std::vector<int>{1, 3}));
}

// ---- playback ---------------------------------------------------------------

// 300 small boxes in child queues over 30 × 6 inches, with colour commands
// between them (a colour after a queue starts a new colour list, so what a
// passed-over queue leaves as the previous command shows), a clip of the
// whole drawing and a nested queue of many children of its own.
std::string PlaybackFixture() {
  std::string t = "MoveTo x 0 y 0 \nLineTo x 30 y 0 \nLineTo x 30 y 6 \nLineTo x 0 y 6 \nClosePath \nClip clip_mode 1 \nClearPath \n";
  auto box = [](double x, double y, double w, double h) {
    const std::string l = std::to_string(x), r = std::to_string(x + w), tp = std::to_string(y),
                      b = std::to_string(y + h);
    return "MoveTo x " + l + " y " + tp + " \nLineTo x " + r + " y " + tp + " \nLineTo x " + r + " y " + b +
           " \nLineTo x " + l + " y " + b + " \nClosePath \n";
  };
  for (int i = 0; i < 300; ++i) {
    const double x = (i * 37 % 290) / 10.0, y = (i * 11 % 55) / 10.0;
    t += "SetRGB r " + std::to_string((i % 7) / 7.0) + " g 0.3 b 0.6 \n";
    t += "VectorQueue \n";
    std::string inner = box(x, y, 0.6, 0.35) + "SetRGB r 0.2 g " + std::to_string((i % 5) / 5.0) +
                        " b 0.1 \nFill \nSetRGB r 0 g 0 b 0 \nStroke \nClearPath \n";
    for (std::size_t p = 0; p < inner.size();) {
      const std::size_t e = inner.find('\n', p);
      t += "\t" + inner.substr(p, e - p + 1);
      p = e + 1;
    }
    t += "SetRGB r 0.1 g 0.2 b 0.9 \n" + box(x + 0.1, y + 0.1, 0.2, 0.1) + "Fill \nClearPath \n";
  }
  t += "VectorQueue \n";
  for (int i = 0; i < 80; ++i) {
    std::string inner = box(i * 0.35, 5.5, 0.3, 0.3) + "SetRGB r 0.9 g 0.6 b 0 \nFill \nClearPath \n";
    t += "\tVectorQueue \n";
    for (std::size_t p = 0; p < inner.size();) {
      const std::size_t e = inner.find('\n', p);
      t += "\t\t" + inner.substr(p, e - p + 1);
      p = e + 1;
    }
  }
  return t;
}

// The drawing painted into a w × h picture whose top-left is the chart
// point origin (inches), with the index used or not.
std::vector<std::uint32_t> PaintPart(VectorQueue& q, CTPoint<double> origin, int w, int h, bool indexed) {
  VectorQueue::setChildIndexUse(indexed);
  penrune_test::Surface s(w, h);
  const CTRect<double> clip(origin.x, origin.y, origin.x + w / 96.0, origin.y + h / 96.0);
  Penrune::drawStack(&s.dc, q.bounds(), clip, q);
  VectorQueue::setChildIndexUse(true);
  std::vector<std::uint32_t> px(std::size_t(w) * std::size_t(h));
  for (int y = 0; y < h; ++y) std::memcpy(&px[std::size_t(y) * w], s.bmp.Bits() + std::size_t(y) * s.bmp.Stride(), 4u * w);
  for (auto& p : px) p &= 0xFFFFFFu;
  return px;
}

TEST(ChildBoundsIndex, ClippedPlaybackPaintsAsPlayingEveryChild) {
  auto q = penrune_test::queueFromText(PlaybackFixture());
  const CTPoint<double> origins[] = {{0, 0}, {3.3, 1.1}, {12.71, 2.05}, {27.5, 4.5}, {-1, -1}, {29.9, 5.9}};
  for (const CTPoint<double>& o : origins) {
    SCOPED_TRACE(testing::Message() << "origin " << o.x << ", " << o.y);
    const auto plain = PaintPart(*q, o, 200, 120, false);
    const auto indexed = PaintPart(*q, o, 200, 120, true);
    EXPECT_EQ(indexed, plain);
  }
  EXPECT_TRUE(q->hasChildIndex());
  // Something was drawn at all: the fixture is not a blank picture.
  const auto some = PaintPart(*q, CTPoint<double>(3.3, 1.1), 200, 120, true);
  EXPECT_NE(std::count(some.begin(), some.end(), 0xFFFFFFu), std::ptrdiff_t(some.size()));
}

TEST(ChildBoundsIndex, FollowsChangesOfTheQueueAndOfItsChildren) {
  auto q = penrune_test::queueFromText(PlaybackFixture());
  const CTPoint<double> corner(0.5, 0.5);
  (void)PaintPart(*q, corner, 150, 100, true);
  ASSERT_TRUE(q->hasChildIndex());
  // A child queue moved into the corner after the index was made is
  // painted there.
  VectorQueue* far = nullptr;
  for (int i = 0; i < q->num_commands() && !far; ++i) {
    VectorQueue* c = q->command(i) ? q->command(i)->asQueue() : nullptr;
    if (c && c->bounds().left > 20) far = c;
  }
  ASSERT_NE(far, nullptr);
  const CTRect<double> b = far->bounds();
  far->translate(corner.x + 0.2 - b.left, corner.y + 0.2 - b.top);
  EXPECT_EQ(PaintPart(*q, corner, 150, 100, true), PaintPart(*q, corner, 150, 100, false));
  // A change of the queue itself lets its index go.
  q->insert(std::make_shared<VectorQueue>(), -1);
  EXPECT_FALSE(q->hasChildIndex());
  EXPECT_EQ(PaintPart(*q, corner, 150, 100, true), PaintPart(*q, corner, 150, 100, false));
  // Made ahead of the first paint, for the queue and the queue inside it.
  auto fresh = penrune_test::queueFromText(PlaybackFixture());
  fresh->prepareChildIndexes();
  EXPECT_TRUE(fresh->hasChildIndex());
  VectorQueue* nested = fresh->command(fresh->num_commands() - 1)->asQueue();
  ASSERT_NE(nested, nullptr);
  EXPECT_TRUE(nested->hasChildIndex());
}

}  // namespace
