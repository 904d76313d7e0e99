/*
 * Checks VectorQueue as a container and as a source of bounds. Random drawings from fixed seeds
 * compare bounds kept during a painting, also when several threads fill them in, with bounds
 * worked out by a plain walk. A BandPlayback object marks a painting: while one lives, a queue may
 * keep even empty bounds, and a change to that queue drops them. The other tests cover indexes,
 * sharing and moving of children, refusal of cycles, blend state, deep copies, and the release of
 * very deep trees. Many compare a shortcut with the plain way on the same input.
 */
#include "Penrune/VectorQueue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "Penrune/BandPlayback.h"
#include "Penrune/ColorCommands.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"

using namespace Penrune;

namespace {

CTRect<double> boundsOf(VectorQueue& q) { return q.bounds(); }

// Compares to within a few units in the last place, in the order left, top, right, bottom. Tests
// that need equal values use EXPECT_EQ or sameBits instead.
void expectRect(const CTRect<double>& r, double l, double t, double rr, double b) {
  EXPECT_DOUBLE_EQ(r.left, l);
  EXPECT_DOUBLE_EQ(r.top, t);
  EXPECT_DOUBLE_EQ(r.right, rr);
  EXPECT_DOUBLE_EQ(r.bottom, b);
}

// Appends in list order and stores the pointers as given, so a command the caller still holds is
// the same object as the child.
std::shared_ptr<VectorQueue> queueOf(std::initializer_list<VectorCommandPtr> cmds) {
  auto q = std::make_shared<VectorQueue>();
  for (const auto& c : cmds) q->insert(c, -1);
  return q;
}

// A drawing of nested queues, some without any path, some with points only
// at the origin, some with a single point (bounds without area).
std::shared_ptr<VectorQueue> randomDrawing(std::mt19937& rng, int depth) {
  // Draws 0 to 5 children with coordinates from 0 to 4 in steps of 0.5. The sequence of mt19937 is
  // fixed by the standard, so a given seed yields the same drawings on each run.
  auto q = std::make_shared<VectorQueue>();
  const int children = int(rng() % 6);
  for (int i = 0; i < children; ++i) {
    const double x = double(rng() % 9) / 2, y = double(rng() % 9) / 2;
    switch (rng() % 6) {
      case 0:
        q->insert(std::make_shared<SetRGB>(0.1, 0.2, 0.3), -1);
        break;
      case 1:
        q->insert(std::make_shared<LineTo>(0, 0), -1);
        break;
      case 2:
        q->insert(std::make_shared<MoveTo>(x, y), -1);
        break;
      case 3:
        q->insert(std::make_shared<LineTo>(x, y), -1);
        break;
      default:
        // Two of the six values land here, so about a third of the draws ask for a nested queue;
        // at depth 0 they add nothing, which ends the recursion.
        if (depth > 0) q->insert(randomDrawing(rng, depth - 1), -1);
        break;
    }
  }
  return q;
}

}  // namespace

TEST(VectorQueue, BoundsWithinAPaintingAreThoseOfTheWalk) {
  std::mt19937 rng(25);
  int empty = 0;
  for (int i = 0; i < 400; ++i) {
    const auto plain = randomDrawing(rng, 4);
    // Copied before plain is asked for its bounds, so the copy cannot bring along a result already
    // worked out.
    const auto painted = std::make_shared<VectorQueue>(*plain);
    // Taken before the BandPlayback below exists, which makes it the answer of a walk outside a
    // painting.
    const CTRect<double> expected = plain->bounds();
    if (expected.left == 0 && expected.top == 0 && expected.right == 0 && expected.bottom == 0) ++empty;
    BandPlayback painting;
    // The first round works the bounds out, the later ones may answer from what was kept; the
    // three must agree.
    for (int round = 0; round < 3; ++round) {
      const CTRect<double> got = painted->bounds();
      EXPECT_EQ(got.left, expected.left) << i;
      EXPECT_EQ(got.top, expected.top) << i;
      EXPECT_EQ(got.right, expected.right) << i;
      EXPECT_EQ(got.bottom, expected.bottom) << i;
    }
  }
  EXPECT_GT(empty, 40);  // the table has many drawings without area
}

namespace {

// The queues of a drawing, the drawing first, in the order of a walk.
void nestedQueuesOf(VectorQueue& q, std::vector<VectorQueue*>& out) {
  out.push_back(&q);
  for (int i = 0; i < q.num_commands(); ++i) {
    // A null child is stepped over. The queue itself goes in before its children, so equal trees
    // give lists that match index by index.
    const VectorCommandPtr& c = q.command(i);
    if (VectorQueue* child = c ? c->asQueue() : nullptr) nestedQueuesOf(*child, out);
  }
}

}  // namespace

TEST(VectorQueue, KeptBoundsAreThoseOfTheWalkForEveryPart) {
  std::mt19937 rng(2510);
  int nested = 0;
  for (int i = 0; i < 400; ++i) {
    const auto plain = randomDrawing(rng, 4);
    const auto kept = std::make_shared<VectorQueue>(*plain);
    // parts is 1 to 6 and part runs from 0 to parts + 1, so it can lie past the last share: with
    // parts 3, the values 3 and 4 occur. Such a call must not spoil the bounds either.
    const std::size_t parts = 1 + rng() % 6, part = rng() % (parts + 2);
    std::vector<VectorQueue*> plainQueues, keptQueues;
    nestedQueuesOf(*plain, plainQueues);
    nestedQueuesOf(*kept, keptQueues);
    // The pairs below are matched by index, so lists of different length would make the loop read
    // out of range.
    ASSERT_EQ(plainQueues.size(), keptQueues.size());
    // The first entry is the drawing itself and is not counted as nested.
    nested += int(plainQueues.size()) - 1;
    BandPlayback painting;
    // Works on one share only. Queues outside that share must still give the right answer when
    // asked below.
    kept->keepBounds(part, parts);
    for (std::size_t k = 0; k < plainQueues.size(); ++k) {
      const CTRect<double> expected = plainQueues[k]->bounds(), got = keptQueues[k]->bounds();
      EXPECT_EQ(got.left, expected.left) << i << " " << k;
      EXPECT_EQ(got.top, expected.top) << i << " " << k;
      EXPECT_EQ(got.right, expected.right) << i << " " << k;
      EXPECT_EQ(got.bottom, expected.bottom) << i << " " << k;
    }
  }
  EXPECT_GT(nested, 400);  // the table nests queues
}

TEST(VectorQueue, BoundsKeptByThreadsAtOnceAreThoseOfTheWalk) {
  std::mt19937 rng(2511);
  for (int i = 0; i < 40; ++i) {
    auto wide = std::make_shared<VectorQueue>();
    // Fifty children give the four shares something to divide; many of them are queues with trees
    // of their own.
    for (int k = 0; k < 50; ++k) wide->insert(randomDrawing(rng, 3), -1);
    const auto kept = std::make_shared<VectorQueue>(*wide);
    // Worked out on the source before a thread starts, so the expected value does not depend on
    // the threads.
    const CTRect<double> expected = wide->bounds();
    // One number for the painting, so the playbacks opened in the threads and the one opened after
    // them belong together and can use the same kept bounds.
    const unsigned painting = BandPlayback::NewPainting();
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < 4; ++t) {
      // t is captured by value because the loop changes it while threads run. The captures by
      // reference hold because the threads are joined before this pass of the outer loop ends.
      threads.emplace_back([&, t] {
        BandPlayback playback(painting);
        kept->keepBounds(t, 4);
      });
    }
    // Joining comes before the read below, so what the threads kept is complete and visible to
    // this thread.
    for (std::thread& t : threads) t.join();
    BandPlayback playback(painting);
    const CTRect<double> got = kept->bounds();
    EXPECT_EQ(got.left, expected.left) << i;
    EXPECT_EQ(got.top, expected.top) << i;
    EXPECT_EQ(got.right, expected.right) << i;
    EXPECT_EQ(got.bottom, expected.bottom) << i;
  }
}

TEST(VectorQueue, EmptyBoundsAreKeptForOnePaintingOnly) {
  // Outside a painting, empty bounds are worked out again: a nested queue
  // filled later is seen.
  auto inner = queueOf({std::make_shared<SetRGB>(0.1, 0.2, 0.3)});
  auto outer = queueOf({inner});
  // A colour has no points, so neither queue has bounds yet.
  expectRect(outer->bounds(), 0, 0, 0, 0);
  inner->insert(std::make_shared<MoveTo>(1, 1), -1);
  inner->insert(std::make_shared<LineTo>(3, 2), -1);
  expectRect(outer->bounds(), 1, 1, 3, 2);

  auto inner2 = queueOf({std::make_shared<SetRGB>(0.1, 0.2, 0.3)});
  auto outer2 = queueOf({inner2});
  {
    BandPlayback painting;
    expectRect(outer2->bounds(), 0, 0, 0, 0);
    // The drawing does not change while it is painted: what was found
    // empty is not walked again (a change seen here proves it).
    inner2->insert(std::make_shared<MoveTo>(1, 1), -1);
    inner2->insert(std::make_shared<LineTo>(3, 2), -1);
    expectRect(outer2->bounds(), 0, 0, 0, 0);
    // A change to the queue itself forgets it.
    outer2->insert(std::make_shared<SetRGB>(0.1, 0.2, 0.3), -1);
    // The colour adds no bounds itself, but inserting it makes outer2 walk its children again, and
    // the points put into inner2 above now show.
    expectRect(outer2->bounds(), 1, 1, 3, 2);
  }
  auto inner3 = queueOf({std::make_shared<SetRGB>(0.1, 0.2, 0.3)});
  auto outer3 = queueOf({inner3});
  {
    BandPlayback painting;
    // The empty answer is kept here, then the painting ends at the brace before inner3 changes.
    expectRect(outer3->bounds(), 0, 0, 0, 0);
  }
  inner3->insert(std::make_shared<MoveTo>(1, 1), -1);
  inner3->insert(std::make_shared<LineTo>(3, 2), -1);
  // After the painting, and in the next one, the bounds are walked again.
  BandPlayback next;
  expectRect(outer3->bounds(), 1, 1, 3, 2);
}

TEST(VectorQueue, BoundsComeFromPathChildrenOnly) {
  VectorQueue empty;
  expectRect(empty.bounds(), 0, 0, 0, 0);
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_EQ(empty.num_commands(), 0);

  auto origin = queueOf({std::make_shared<LineTo>(0, 0)});
  expectRect(origin->bounds(), 0, 0, 0, 0);  // a child all zero is skipped
  auto fromOrigin = queueOf({std::make_shared<MoveTo>(0, 0), std::make_shared<LineTo>(2, 1)});
  // The MoveTo at the origin has bounds (0, 0, 0, 0) and is passed over, so the result is the
  // single point (2, 1) and not the rectangle from 0, 0 to 2, 1.
  expectRect(fromOrigin->bounds(), 2, 1, 2, 1);

  auto paint = queueOf({std::make_shared<SetRGB>(1, 0, 0), std::make_shared<Fill>()});
  expectRect(paint->bounds(), 0, 0, 0, 0);

  auto inner = queueOf({std::make_shared<MoveTo>(5, 6), std::make_shared<LineTo>(7, 2)});
  auto outer = queueOf({std::make_shared<MoveTo>(1, 1), std::make_shared<VectorQueue>(), std::make_shared<Fill>()});
  outer->insert(inner, -1);
  // The inner queue spans 5, 2 to 7, 6; joined with the point (1, 1) this gives 1, 1 to 7, 6. The
  // empty queue and the Fill do not pull the corner to the origin.
  expectRect(outer->bounds(), 1, 1, 7, 6);
}

namespace {

// A command made of points that has only the general point walk: two
// points, read through firstPoint/nextPoint.
class TwoPoints : public VectorPathCommand {
 public:
  TwoPoints(double x1, double y1, double x2, double y2) : m_points{{x1, y1}, {x2, y2}} {}
  int applyToCanvas(VectorCanvas*) override { return 0; }
  VectorCommandPtr copy() const override { return std::make_shared<TwoPoints>(*this); }
  std::string commandNameAsStr() const override { return "TwoPoints"; }
  void paramsAsStr(ParamList&) const override {}
  int paramsFromStr(const ParamMap&) override { return 0; }
  // Appends to what the array already holds, without clearing it.
  void getPoints(PointArray& points) override {
    for (const auto& p : m_points) points.Insert(p, -1);
  }
  void setPoints(const PointArray&) override {}
  int numPoints() override { return 2; }
  // Resets the walk and answers a pointer into this object, valid while the object lives. Call it
  // before nextPoint, since both share m_next.
  CTPoint<double>* firstPoint() override { return &m_points[m_next = 0]; }
  // Steps first, then tests: after firstPoint, the first call answers index 1, and later ones
  // answer null.
  CTPoint<double>* nextPoint() override { return ++m_next < 2 ? &m_points[m_next] : nullptr; }

 private:
  CTPoint<double> m_points[2];
  int m_next = 0;
};

// The bounds of a queue as every child's own bounds give them: children
// not made of points and bounds (0, 0, 0, 0) passed over, the first others
// taken, later ones widening them edge by edge.
CTRect<double> boundsByEachChild(VectorQueue& q) {
  CTRect<double> r(0, 0, 0, 0);
  bool any = false;
  for (int i = 0; i < q.num_commands(); ++i) {
    // A null child and a child not made of points both end up null here and are skipped.
    VectorPathCommand* p = q.command(i) ? q.command(i)->asPathCommand() : nullptr;
    if (!p) continue;
    // Goes down into nested queues itself instead of asking them, so the expected value does not
    // lean on the queue code under test.
    const CTRect<double> b = p->asQueue() ? boundsByEachChild(*p->asQueue()) : p->bounds();
    // -0.0 equals 0 and is passed over as well, while NaN equals nothing, so bounds with a NaN
    // edge are kept.
    if (b.left == 0 && b.top == 0 && b.right == 0 && b.bottom == 0) continue;
    // A flag is needed because the starting rectangle of zeros must not take part in the union:
    // bounds 2, 1, 3, 5 alone must not become 0, 0, 3, 5.
    if (!any) {
      r = b, any = true;
      continue;
    }
    // The order of the arguments matters. min and max answer their first argument when neither is
    // smaller or when one is NaN, so a NaN already in r stays, a NaN in b is ignored, and of 0.0
    // and -0.0 the one met first remains.
    r.left = std::min(r.left, b.left), r.top = std::min(r.top, b.top);
    r.right = std::max(r.right, b.right), r.bottom = std::max(r.bottom, b.bottom);
  }
  return r;
}

// Compares bytes, since == would take 0.0 and -0.0 as equal and would never accept a NaN as equal
// to itself.
bool sameBits(const CTRect<double>& a, const CTRect<double>& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// Every kind of child, with coordinates ordinary, zero of either sign,
// infinite, huge and not a number: the queue's bounds, bit for bit, are
// those its children give one by one.
TEST(VectorQueue, BoundsAreTheUnionOfEachChildsBounds) {
  // Both zeros test the rule that skips all-zero bounds, and NaN and the infinities test how edges
  // are joined.
  const double values[] = {0.0, -0.0, 1.5, -2.25, 4.0, 1e300, std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::max()};
  std::mt19937 rng(2512);
  const auto value = [&] { return values[rng() % std::size(values)]; };
  // Held in a std::function and captured by reference so that the lambda can call itself.
  std::function<std::shared_ptr<VectorQueue>(int)> drawing = [&](int depth) {
    auto q = std::make_shared<VectorQueue>();
    const int children = int(rng() % 7);
    for (int i = 0; i < children; ++i) {
      switch (rng() % 8) {
        case 0:
          q->insert(std::make_shared<SetRGB>(0.1, 0.2, 0.3), -1);
          break;
        case 1:
          q->insert(std::make_shared<Fill>(), -1);
          break;
        case 2:
          q->insert(std::make_shared<MoveTo>(value(), value()), -1);
          break;
        case 3:
          q->insert(std::make_shared<LineTo>(value(), value()), -1);
          break;
        case 4:
          // The order in which arguments are evaluated is up to the compiler, so the same seed may
          // build other drawings elsewhere. That does no harm, as both results come from the same
          // queue.
          q->insert(std::make_shared<CurveTo>(value(), value(), value(), value(), value(), value()), -1);
          break;
        case 5:
          q->insert(std::make_shared<TwoPoints>(value(), value(), value(), value()), -1);
          break;
        default:
          // Values 6 and 7 nest another queue until the depth is used up.
          if (depth > 0) q->insert(drawing(depth - 1), -1);
          break;
      }
    }
    return q;
  };
  int withBounds = 0;
  for (int i = 0; i < 600; ++i) {
    const auto q = drawing(3);
    const CTRect<double> expected = boundsByEachChild(*q);
    // Bounds with a NaN edge count as present, because a comparison with NaN is false.
    withBounds += !(expected.left == 0 && expected.top == 0 && expected.right == 0 && expected.bottom == 0);
    EXPECT_TRUE(sameBits(q->bounds(), expected)) << i;
  }
  EXPECT_GT(withBounds, 300);  // the table is not mostly empty drawings
}

// A child made of points that has only the general walk adds the bounds
// of that walk; children not made of points add nothing.
TEST(VectorQueue, ChildrenAddTheirOwnBoundsOnly) {
  auto q = queueOf({std::make_shared<SetRGB>(1, 0, 0), std::make_shared<TwoPoints>(3, 1, 2, 5),
                    std::make_shared<Fill>(), std::make_shared<ClosePath>()});
  // The points (3, 1) and (2, 5) are joined edge by edge: left 2, top 1, right 3, bottom 5.
  expectRect(q->bounds(), 2, 1, 3, 5);
  BoundsUnion u;
  // None of these may set the flag, not even the last: it has points, but its bounds are all zero
  // and so count as none.
  for (const VectorCommandPtr& c : {VectorCommandPtr(std::make_shared<SetRGB>(1, 0, 0)),
                                    VectorCommandPtr(std::make_shared<Fill>()),
                                    VectorCommandPtr(std::make_shared<ClosePath>()),
                                    VectorCommandPtr(std::make_shared<VectorQueue>()),
                                    VectorCommandPtr(std::make_shared<TwoPoints>(0, 0, 0, 0))}) {
    c->addBoundsTo(u);
  }
  EXPECT_FALSE(u.any);
  // Added to the same u, which shows that the children before it left no zero rectangle behind to
  // widen the result.
  q->addBoundsTo(u);
  EXPECT_TRUE(u.any);
  expectRect(u.rect, 2, 1, 3, 5);
}

TEST(VectorQueue, InsertPlacesAndAnswersIndexes) {
  auto q = queueOf({std::make_shared<Fill>(), std::make_shared<Stroke>(), std::make_shared<ClosePath>()});
  q->bounds();
  // A null command is refused even though index 0 is valid.
  EXPECT_EQ(q->insert(VectorCommandPtr(), 0), -1);
  auto a = std::make_shared<ClearPath>();
  // -1 appends, and the answer is the index the command got: 3 after three others.
  EXPECT_EQ(q->insert(a, -1), 3);
  auto b = std::make_shared<MoveTo>(1, 1);
  // Placing at 0 shifts the others up by one, so Fill is found at index 1 afterwards.
  EXPECT_EQ(q->insert(b, 0), 0);
  EXPECT_EQ(q->command(0), b);
  EXPECT_EQ(q->command(1)->commandNameAsStr(), "Fill");
  EXPECT_EQ(q->findCommand(b, 0, -1), -1);
}

TEST(VectorQueue, OutOfRangeIndexesAreRefused) {
  auto q = queueOf({std::make_shared<Fill>(), std::make_shared<Stroke>()});
  // Index 3 would leave a gap after the two commands, so the insert is refused and the list stays
  // as it was.
  EXPECT_EQ(q->insert(std::make_shared<ClosePath>(), 3), -1);
  EXPECT_EQ(q->insertChildren(queueOf({std::make_shared<Fill>()}), 5), -1);
  EXPECT_EQ(q->num_commands(), 2);
  // An index equal to the count differs from one further out: it answers the count, while 7 gives
  // -1.
  EXPECT_EQ(q->remove(2), 2);  // the count: nothing removed
  EXPECT_EQ(q->remove(-1), -1);
  EXPECT_EQ(q->remove(7), -1);
  EXPECT_EQ(q->num_commands(), 2);
  EXPECT_EQ(q->command(2), nullptr);
  EXPECT_EQ(q->command(-1), nullptr);
  // The reference answered for a bad index is not an element of the list, so writing to it adds
  // nothing.
  q->command(9) = std::make_shared<Fill>();  // harmless
  EXPECT_EQ(q->num_commands(), 2);
  EXPECT_EQ(q->remove(0), 0);
  EXPECT_EQ(q->command(0)->commandNameAsStr(), "Stroke");
}

TEST(VectorQueue, CyclesAreRefused) {
  auto a = std::make_shared<VectorQueue>();
  auto b = std::make_shared<VectorQueue>();
  auto c = std::make_shared<VectorQueue>();
  // A queue may not hold itself. Ownership is by shared_ptr, so a cycle would never be released.
  EXPECT_EQ(a->insert(a, -1), -1);
  EXPECT_EQ(a->insert(b, -1), 0);
  EXPECT_EQ(b->insert(c, -1), 0);
  // The check has to look through b to find c inside a; comparing direct children would miss it.
  EXPECT_EQ(c->insert(a, -1), -1);  // a holds b holds c
  auto holder = queueOf({});
  holder->insert(a, -1);
  // The children that would come in are what counts here: holder itself would not become part of
  // c, but its child a would.
  EXPECT_EQ(c->insertChildren(holder, -1), -1);  // would put a inside c
  EXPECT_EQ(c->num_commands(), 0);
  // Sharing without a cycle stays allowed.
  EXPECT_EQ(c->insert(std::make_shared<VectorQueue>(), -1), 0);
  // b now sits in holder directly and through a. Two paths to one queue are no cycle.
  EXPECT_EQ(holder->insert(b, -1), 1);
}

TEST(VectorQueue, InsertChildrenSharesTheChildren) {
  VectorCommandPtr x = std::make_shared<Fill>(), y = std::make_shared<Stroke>();
  VectorCommandPtr a = std::make_shared<MoveTo>(1, 1), b = std::make_shared<LineTo>(2, 2);
  auto target = queueOf({x, y});
  auto source = queueOf({a, b});
  // The answer is the index of the last child put in: 1 + 2 - 1 = 2, with the list now x, a, b, y.
  EXPECT_EQ(target->insertChildren(source, 1), 2);
  ASSERT_EQ(target->num_commands(), 4);
  EXPECT_EQ(target->command(1), a);
  EXPECT_EQ(target->command(2), b);
  EXPECT_EQ(target->command(3), y);
  EXPECT_EQ(source->num_commands(), 2);
  // The same rule with no children: 3 + 0 - 1 = 2, and nothing changes.
  EXPECT_EQ(target->insertChildren(std::make_shared<VectorQueue>(), 3), 2);
  // Appending to four commands puts the two at 4 and 5, so the answer is 5. The source still has
  // its children and can be used again.
  EXPECT_EQ(target->insertChildren(source, -1), 5);
  EXPECT_EQ(target->insertChildren(std::shared_ptr<VectorQueue>(), 0), -1);
}

// A queue held nowhere else hands its list to an empty queue instead of
// having it copied: the same children, answers and refusals as the copy,
// over a table of queues of every size and kind, blending or not.
TEST(VectorQueue, InsertChildrenTakesOverTheListOfAQueueHeldNowhereElse) {
  // nested makes each child at index 1, 4, 7 and so on a queue, blending gives those a blend mode
  // and half opacity, sharedElsewhere keeps a second owner of the source, and targetFull starts
  // the target with one command.
  struct Case {
    int size;
    bool nested, blending, sharedElsewhere, targetFull;
    int position;
  };
  std::vector<Case> cases;
  for (int size : {0, 1, 2, 3, 7, 20})
    for (int bits = 0; bits < 16; ++bits)
      for (int position : {-1, 0, 1})
        cases.push_back({size, (bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0, position});
  // 6 sizes, 16 flag sets and 3 positions give 288 cases; the check guards against a table cut
  // short by mistake.
  ASSERT_GT(cases.size(), 250u);
  for (const Case& c : cases) {
    auto make = [&](std::vector<VectorCommandPtr>& children) {
      auto q = std::make_shared<VectorQueue>();
      for (int i = 0; i < c.size; ++i) {
        VectorCommandPtr child;
        if (c.nested && i % 3 == 1)
          child = std::make_shared<VectorQueue>(c.blending ? ROP_MULTIPLY : ROP_COPY, c.blending ? 0.5f : 1.0f);
        else
          child = std::make_shared<MoveTo>(double(i), double(i * 2));
        children.push_back(child);
        q->insert(child, -1);
      }
      return q;
    };
    std::vector<VectorCommandPtr> children;
    auto source = make(children);
    auto copied = std::make_shared<VectorQueue>(), moved = std::make_shared<VectorQueue>();
    if (c.targetFull) {
      const VectorCommandPtr fill = std::make_shared<Fill>();
      // Both targets get the same Fill object, because the children are compared by pointer
      // further down.
      for (auto& t : {copied, moved}) t->insert(fill, -1);
    }
    // source stays held by the local variable during this call, so its list must be copied. This
    // has to run first, as the second call gives source away.
    const int expected = copied->insertChildren(source, c.position);
    // With a second owner, the move below must not empty the queue, since keeper would see its
    // children vanish.
    std::shared_ptr<VectorQueue> keeper = c.sharedElsewhere ? source : nullptr;
    const int answer = moved->insertChildren(std::move(source), c.position);
    SCOPED_TRACE(testing::Message() << "size " << c.size << " nested " << c.nested << " blending " << c.blending
                                    << " shared " << c.sharedElsewhere << " full " << c.targetFull << " at "
                                    << c.position);
    EXPECT_EQ(answer, expected);
    ASSERT_EQ(moved->num_commands(), copied->num_commands());
    // Compares pointers: taking over must pass on the very same commands, not equal ones.
    for (int i = 0; i < moved->num_commands(); ++i) EXPECT_EQ(moved->command(i), copied->command(i));
    // The blend state has to come along with the list, though no child was inserted singly.
    EXPECT_EQ(moved->hasChildWithComplexRop(), copied->hasChildWithComplexRop());
    const CTRect<double> a = moved->bounds(), b = copied->bounds();
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
    // A queue still held elsewhere keeps its children.
    if (keeper) {
      EXPECT_EQ(keeper->num_commands(), c.size);
    }
  }
}

TEST(VectorQueue, InsertChildrenTakingOverStillRefusesCycles) {
  auto outer = std::make_shared<VectorQueue>();
  auto target = std::make_shared<VectorQueue>();
  outer->insert(target, -1);
  auto source = std::make_shared<VectorQueue>();
  source->insert(outer, -1);  // target inside outer inside source's children
  VectorQueue* given = source.get();
  // The cycle has to be found before the list changes hands, so that target is still empty after
  // the refusal.
  EXPECT_EQ(target->insertChildren(std::move(source), -1), -1);
  EXPECT_EQ(target->num_commands(), 0);
  EXPECT_EQ(given->num_commands(), 1);
}

// Moving the children of a reused queue into another gives the same
// children, in the same order, with the same answers as sharing them; the
// reused queue is left empty with its room kept.
TEST(VectorQueue, TakeChildrenGivesWhatInsertingThemGives) {
  // reserved is the room asked for in the reused source before it is filled, from none to more
  // than the largest size of 40.
  struct Case {
    int size;
    bool nested, blending, targetFull;
    int reserved;
  };
  std::vector<Case> cases;
  for (int size : {0, 1, 2, 3, 5, 8, 13, 40})
    for (int bits = 0; bits < 8; ++bits)
      for (int reserved : {0, 4, 64}) cases.push_back({size, (bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, reserved});
  // 8 sizes, 8 flag sets and 3 amounts of room give 192 cases.
  ASSERT_GT(cases.size(), 150u);
  std::mt19937 rng(23);
  auto source = std::make_shared<VectorQueue>();  // reused for every case, as a scratch list is
  // In the second round the source still has the room it gained in the first, so small cases also
  // run with a large empty list.
  for (int round = 0; round < 2; ++round)
    for (const Case& c : cases) {
      source->reserve(c.reserved);
      for (int i = 0; i < c.size; ++i) {
        VectorCommandPtr child;
        // Tested before the Fill rule, so index 7, which fits both, becomes a queue when nested is
        // set.
        if (c.nested && i % 3 == 1) {
          auto inner = std::make_shared<VectorQueue>(c.blending ? ROP_MULTIPLY : ROP_COPY, c.blending ? 0.5f : 1.0f);
          inner->insert(std::make_shared<MoveTo>(double(rng() % 50), double(rng() % 50)), -1);
          child = inner;
        } else if (i % 4 == 3) {
          child = std::make_shared<Fill>();
        } else {
          child = std::make_shared<MoveTo>(double(rng() % 100) / 4, double(rng() % 100) / 4);
        }
        source->insert(child, -1);
      }
      auto shared = std::make_shared<VectorQueue>(), moved = std::make_shared<VectorQueue>();
      if (c.targetFull) {
        const VectorCommandPtr line = std::make_shared<LineTo>(1.5, 2.5);
        for (auto& t : {shared, moved}) t->insert(line, -1);
      }
      // Sharing leaves the source as it was, so it runs first; takeChildren then empties the same
      // source.
      const int expected = shared->insertChildren(source, -1);
      const int answer = moved->takeChildren(*source);
      SCOPED_TRACE(testing::Message() << "size " << c.size << " nested " << c.nested << " blending " << c.blending
                                      << " full " << c.targetFull << " reserved " << c.reserved);
      EXPECT_EQ(answer, expected);
      ASSERT_EQ(moved->num_commands(), shared->num_commands());
      for (int i = 0; i < moved->num_commands(); ++i) EXPECT_EQ(moved->command(i), shared->command(i));
      EXPECT_EQ(moved->hasChildWithComplexRop(), shared->hasChildWithComplexRop());
      const CTRect<double> a = moved->bounds(), b = shared->bounds();
      EXPECT_EQ(a.left, b.left);
      EXPECT_EQ(a.top, b.top);
      EXPECT_EQ(a.right, b.right);
      EXPECT_EQ(a.bottom, b.bottom);
      // Needed by the next case too: children left behind would be added to its own.
      EXPECT_EQ(source->num_commands(), 0);
    }
}

TEST(VectorQueue, TakeChildrenRefusesItselfAndCycles) {
  auto self = queueOf({std::make_shared<Fill>()});
  // Emptying the source into itself would lose the children, so the call is refused and the one
  // child stays.
  EXPECT_EQ(self->takeChildren(*self), -1);
  EXPECT_EQ(self->num_commands(), 1);

  auto outer = std::make_shared<VectorQueue>();
  auto target = std::make_shared<VectorQueue>();
  outer->insert(target, -1);
  // takeChildren works on a reference, so a queue on the stack will do; the queue itself is not
  // held afterwards, only its children.
  VectorQueue source;
  source.insert(outer, -1);  // target inside outer inside source's children
  EXPECT_EQ(target->takeChildren(source), -1);
  EXPECT_EQ(target->num_commands(), 0);
  // A refused call moves nothing, so the source still has its child.
  EXPECT_EQ(source.num_commands(), 1);
}

// However a queue came to hold another (directly or one level down), the
// one held cannot take in the holder: each way of putting a queue in is
// followed by each way of closing the cycle.
TEST(VectorQueue, CyclesAreRefusedWhicheverWayAQueueCameIn) {
  using QueuePtr = std::shared_ptr<VectorQueue>;
  // Each puts q into `into` one way and answers the queue now held (a copy
  // holds a copy of q).
  using Put = std::function<QueuePtr(const QueuePtr& into, const QueuePtr& q)>;
  auto fill = [] { return std::make_shared<Fill>(); };
  // Each lambda puts q in and then, through the comma operator, answers the queue to test. The
  // name in front is shown when a check fails.
  const std::pair<const char*, Put> puts[] = {
      {"appended", [](auto& into, auto& q) { return into->insert(q, -1), q; }},
      {"placed first", [](auto& into, auto& q) { return into->insert(q, 0), q; }},
      {"moved in", [](auto& into, auto& q) { return into->insert(VectorCommandPtr(q), 1), q; }},
      {"children shared", [](auto& into, auto& q) { return into->insertChildren(queueOf({q}), -1), q; }},
      {"children taken over",
       [&](auto& into, auto& q) {
         // Cleared first because a list is taken over by an empty queue. The temporary source has
         // no other owner, so its list can be handed on.
         into->clear();
         return into->insertChildren(queueOf({q, fill()}), 0), q;
       }},
      {"children taken", [](auto& into, auto& q) { return into->takeChildren(*queueOf({q})), q; }},
      {"copied",
       [&](auto& into, auto& q) {
         *into = *queueOf({fill(), q});
         // Reads through a const reference, so the copy is looked at without asking for a writable
         // element. Index 1 is the copy of q, behind the Fill.
         const VectorQueue& held = *into;
         return std::static_pointer_cast<VectorQueue>(held.command(1));
       }},
      {"written in place", [](auto& into, auto& q) { return into->command(0) = q, q; }},
      {"one level down",
       [&](auto& into, auto& q) {
         // q replaces the Fill through the writable reference before mid goes into the other
         // queue, so no insert call has ever seen q.
         auto mid = queueOf({fill()});
         mid->command(0) = q;
         return into->insert(mid, -1), q;
       }},
  };
  for (const auto& [how, put] : puts) {
    SCOPED_TRACE(how);
    // 0 closes the cycle with insert, 1 by sharing children and 2 by taking them. Both queues are
    // built anew each time, so one attempt cannot affect the next.
    for (int close = 0; close < 3; ++close) {
      // One child is there from the start, so index 0 can be overwritten and index 1 is a valid
      // place to insert.
      auto outer = queueOf({std::make_shared<MoveTo>(3, 4)});
      const QueuePtr inner = put(outer, queueOf({std::make_shared<MoveTo>(1, 2)}));
      ASSERT_TRUE(inner && inner->asQueue());
      // holds has to look below direct children, or the last way of putting q in would fail here.
      ASSERT_TRUE(outer->holds(inner.get()));
      const int before = inner->num_commands();
      if (close == 0) {
        EXPECT_EQ(inner->insert(outer, -1), -1);
      } else if (close == 1) {
        EXPECT_EQ(inner->insertChildren(queueOf({outer}), -1), -1);
      } else {
        EXPECT_EQ(inner->takeChildren(*queueOf({outer})), -1);
      }
      // The refusal must leave the list as it was, not half changed.
      EXPECT_EQ(inner->num_commands(), before);
      EXPECT_FALSE(inner->holds(outer.get()));
    }
  }
  // A queue that holds no queue holds nothing, and none once cleared.
  auto plain = queueOf({fill()});
  auto other = queueOf({});
  EXPECT_FALSE(plain->holds(other.get()));
  // The first queue put into plain: the earlier answer that it holds none must not stick.
  plain->insert(other, -1);
  EXPECT_TRUE(plain->holds(other.get()));
  plain->clear();
  EXPECT_FALSE(plain->holds(other.get()));
  // plain was cleared, so the direction can be turned round without a cycle.
  EXPECT_EQ(other->insert(plain, -1), 0);
}

TEST(VectorQueue, ComplexBlendStateFollowsInsertsAndRemovals) {
  auto q = std::make_shared<VectorQueue>();
  EXPECT_FALSE(q->hasChildWithComplexRop());
  // A blend mode other than copy counts even at full opacity.
  q->insert(std::make_shared<VectorQueue>(ROP_ADD, 1.0f), -1);
  EXPECT_TRUE(q->hasChildWithComplexRop());
  q->remove(0);
  // The only blending child is gone, so the state must fall back and not stay set from the insert.
  EXPECT_FALSE(q->hasChildWithComplexRop());
  q->insert(std::make_shared<VectorQueue>(ROP_COPY, 0.5f), -1);  // translucent counts
  EXPECT_TRUE(q->hasChildWithComplexRop());
  q->clear();
  EXPECT_FALSE(q->hasChildWithComplexRop());
  // The blending queue is a grandchild of q, inside a plain queue.
  auto nested = queueOf({std::make_shared<VectorQueue>(ROP_MULTIPLY, 1.0f)});
  q->insert(nested, -1);
  EXPECT_FALSE(q->hasChildWithComplexRop());  // direct children only
}

TEST(VectorQueue, CopyDuplicatesEveryCommand) {
  auto inner = queueOf({std::make_shared<MoveTo>(1, 2)});
  auto src = std::make_shared<VectorQueue>(ROP_SUBTRACT, 0.25f);
  src->insert(std::make_shared<LineTo>(3, 4), -1);
  // The nested queue shows below whether the copy goes deeper than the first level.
  src->insert(inner, -1);
  VectorQueue copy(*src);
  EXPECT_EQ(copy.getRop(), ROP_SUBTRACT);
  EXPECT_FLOAT_EQ(copy.getOpacity(), 0.25f);
  ASSERT_EQ(copy.num_commands(), 2);
  // Different pointers: the copy has commands of its own, so changing one drawing leaves the other
  // alone.
  EXPECT_NE(copy.command(0), src->command(0));
  EXPECT_NE(copy.command(1), src->command(1));
  // The left edge 1 comes from the nested MoveTo. It becomes 11 in the copy and stays 1 in the
  // source, so nested commands were duplicated too.
  copy.translate(10, 0);
  expectRect(src->bounds(), 1, 2, 3, 4);
  expectRect(copy.bounds(), 11, 2, 13, 4);
  copy = copy;  // self-assignment keeps it
  EXPECT_EQ(copy.num_commands(), 2);
  auto viaCopy = std::static_pointer_cast<VectorQueue>(src->copy());
  EXPECT_EQ(viaCopy->num_commands(), 2);
}

TEST(VectorQueue, SetBoundsMovesThenStretches) {
  auto q = queueOf({std::make_shared<MoveTo>(1, 1), std::make_shared<LineTo>(2, 1), std::make_shared<LineTo>(2, 2),
                    std::make_shared<LineTo>(1, 2)});
  // The square from 1, 1 to 2, 2 moves to the origin, then is stretched by 4 across and by 2 down.
  q->setBounds(CTRect<double>(0, 0, 4, 2));
  expectRect(boundsOf(*q), 0, 0, 4, 2);
  q->translate(3, 5);
  // After the move the drawing spans 3, 5 to 7, 7; this call brings it back to the rectangle set
  // before.
  q->refreshBounds();
  expectRect(boundsOf(*q), 0, 0, 4, 2);
}

TEST(VectorQueue, DeepNestingIsReleasedWithoutRecursion) {
  auto root = std::make_shared<VectorQueue>();
  std::shared_ptr<VectorQueue> cur = root;
  // A chain 200000 queues deep: a release that calls itself once per level would run out of stack.
  for (int i = 0; i < 200000; ++i) {
    auto next = std::make_shared<VectorQueue>();
    cur->insert(next, -1);
    cur = next;
  }
  // Watches the deepest queue without owning it, so expired tells whether the release reached the
  // end of the chain.
  std::weak_ptr<VectorQueue> leaf = cur;
  // Dropped first, since cur holds the deepest queue and would keep it alive after root is gone.
  cur.reset();
  root.reset();  // must not overflow the stack
  EXPECT_TRUE(leaf.expired());
}
