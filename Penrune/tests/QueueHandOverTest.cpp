// Drawings built by handing new commands over (moved in) against the same
// drawings built by sharing every command, and drawings released in place
// against the same drawings released without recursion: a few hundred
// varied nested drawings each, with shared children, queues taken over,
// insertions at every place and cycles refused; and the point walk of
// those drawings against the points they list.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Penrune/ColorCommands.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/PenCommands.h"
#include "Penrune/VectorQueue.h"
#include "TestSupport.h"

using namespace Penrune;

namespace {

// One drawing's recipe, played either way: what each step answered, and
// the commands a refused hand-over left with the caller.
struct HandOverBuild {
  bool moved = false;
  std::mt19937 rng;
  std::vector<VectorCommandPtr> pool;  // commands several queues share
  std::vector<int> answers;
  int refusedKept = 0;
  int refusedLost = 0;

  HandOverBuild(unsigned seed, bool handOver) : moved(handOver), rng(seed) {
    for (int i = 0; i < 4; ++i) pool.push_back(std::make_shared<LineTo>(double(rng() % 7), double(rng() % 5) / 4));
    pool.push_back(std::make_shared<SetRGB>(0.5, 0.25, 0.125));
    pool.push_back(std::make_shared<ClearPath>());
  }

  VectorCommandPtr leaf() {
    const double x = double(rng() % 41) / 8 - 1, y = double(rng() % 33) / 8 - 2;
    switch (rng() % 5) {
      case 0:
        return makeCommand<MoveTo>(x, y);
      case 1:
        return makeCommand<CurveTo>(x, y, y, x, x + 1, y - 1);
      case 2:
        return std::make_shared<SetLineWidth>(double(rng() % 4) / 2);
      default:
        return makeCommand<LineTo>(x, y);
    }
  }

  // Inserts command either way and notes the answer; a refused hand-over
  // must leave the command with the caller.
  void put(VectorQueue& q, VectorCommandPtr command, int position) {
    int answer;
    if (moved) {
      answer = q.insert(std::move(command), position);
      if (answer < 0) (command ? refusedKept : refusedLost) += 1;
    } else {
      const VectorCommandPtr& shared = command;
      answer = q.insert(shared, position);
    }
    answers.push_back(answer);
  }

  int position(const VectorQueue& q) {
    switch (rng() % 6) {
      case 0:
        return int(rng() % unsigned(q.num_commands() + 1));  // anywhere, the end included
      case 1:
        return q.num_commands() + 1 + int(rng() % 3);  // beyond the end: refused
      default:
        return -1;
    }
  }

  std::shared_ptr<VectorQueue> queue(int depth, std::vector<std::shared_ptr<VectorQueue>>& made) {
    auto q = rng() % 2 ? makeCommand<VectorQueue>() : std::make_shared<VectorQueue>(ROP_COPY, 1.0f);
    made.push_back(q);
    const int steps = int(rng() % 9);
    for (int s = 0; s < steps; ++s) {
      switch (rng() % 10) {
        case 0:
          put(*q, pool[rng() % pool.size()], position(*q));
          break;
        case 1:
          if (depth > 0) put(*q, queue(depth - 1, made), position(*q));
          break;
        case 2: {
          // A queue made earlier, which may hold this one: a cycle is refused.
          auto earlier = made[rng() % made.size()];
          put(*q, earlier, -1);
          break;
        }
        case 3: {
          // A scratch list whose children are taken over.
          VectorQueue scratch;
          const int n = int(rng() % 4);
          for (int i = 0; i < n; ++i) scratch.insert(leaf(), -1);
          if (depth > 0 && rng() % 2) scratch.insert(queue(depth - 1, made), -1);
          answers.push_back(q->takeChildren(scratch));
          answers.push_back(scratch.num_commands());
          break;
        }
        case 4: {
          // A queue held nowhere else, its children given whole.
          auto given = std::make_shared<VectorQueue>();
          const int n = int(rng() % 4);
          for (int i = 0; i < n; ++i) given->insert(leaf(), -1);
          answers.push_back(q->insertChildren(std::move(given), rng() % 2 ? -1 : 0));
          break;
        }
        default:
          put(*q, leaf(), position(*q));
          break;
      }
    }
    return q;
  }
};

struct BuiltDrawing {
  std::shared_ptr<VectorQueue> root;
  std::vector<std::shared_ptr<VectorQueue>> made;
  HandOverBuild build;
  BuiltDrawing(unsigned seed, bool moved) : build(seed, moved) { root = build.queue(3 + int(seed % 3), made); }
};

// Every command of a drawing once, as a weak pointer, in the order of a walk.
void collectReleaseWatch(VectorQueue& q, std::vector<std::weak_ptr<VectorCommand>>& out, int depth = 0) {
  if (depth > 200) return;
  for (int i = 0; i < q.num_commands(); ++i) {
    const VectorCommandPtr& c = static_cast<const VectorQueue&>(q).command(i);
    out.push_back(c);
    if (c && c->asQueue()) collectReleaseWatch(*c->asQueue(), out, depth + 1);
  }
}

// A drawing of nested queues for the release tests, some children held
// outside it as well (they and their own children must survive it).
std::shared_ptr<VectorQueue> releaseDrawing(std::mt19937& rng, int depth,
                                            std::vector<VectorCommandPtr>& outside) {
  auto q = makeCommand<VectorQueue>();
  const int n = 1 + int(rng() % 5);
  for (int i = 0; i < n; ++i) {
    const unsigned kind = rng() % 8;
    if (kind < 3 && depth > 0) {
      auto nested = releaseDrawing(rng, depth - 1, outside);
      if (rng() % 5 == 0) outside.push_back(nested);
      q->insert(nested, -1);
    } else if (kind == 3 && !outside.empty()) {
      q->insert(outside[rng() % outside.size()], -1);  // shared with the outside and maybe other queues
    } else {
      VectorCommandPtr c = makeCommand<LineTo>(double(rng() % 10), double(rng() % 10));
      if (rng() % 6 == 0) outside.push_back(c);
      q->insert(std::move(c), -1);
    }
  }
  return q;
}

std::vector<bool> expiredOf(const std::vector<std::weak_ptr<VectorCommand>>& watch) {
  std::vector<bool> out;
  for (const auto& w : watch) out.push_back(w.expired());
  return out;
}

std::vector<std::string> textsOf(const std::vector<VectorCommandPtr>& outside) {
  std::vector<std::string> out;
  for (const auto& c : outside) out.push_back(c->asQueue() ? penrune_test::textOf(*c->asQueue()) : c->commandNameAsStr());
  return out;
}

}  // namespace

TEST(QueueHandOver, MovedInCommandsBuildWhatSharedOnesBuild) {
  int refused = 0, negativeAnswers = 0;
  for (unsigned seed = 1; seed <= 320; ++seed) {
    BuiltDrawing shared(seed, false), moved(seed, true);
    ASSERT_EQ(moved.build.answers, shared.build.answers) << "seed " << seed;
    EXPECT_EQ(penrune_test::textOf(*moved.root), penrune_test::textOf(*shared.root)) << "seed " << seed;
    const CTRect<double> a = moved.root->bounds(), b = shared.root->bounds();
    EXPECT_EQ(a.left, b.left) << "seed " << seed;
    EXPECT_EQ(a.top, b.top) << "seed " << seed;
    EXPECT_EQ(a.right, b.right) << "seed " << seed;
    EXPECT_EQ(a.bottom, b.bottom) << "seed " << seed;
    EXPECT_EQ(moved.root->hasChildWithComplexRop(), shared.root->hasChildWithComplexRop());
    EXPECT_EQ(moved.build.refusedLost, 0) << "seed " << seed;
    refused += moved.build.refusedKept;
    for (int answer : shared.build.answers) negativeAnswers += answer < 0;
  }
  // The table reaches refusals (beyond the end and cycles) often, and every
  // refused hand-over is one of the answers both ways share.
  EXPECT_GT(refused, 100);
  EXPECT_GE(negativeAnswers, refused);
}

TEST(QueueHandOver, RefusedHandOverLeavesTheCommandWithTheCaller) {
  auto outer = std::make_shared<VectorQueue>();
  auto inner = std::make_shared<VectorQueue>();
  outer->insert(inner, -1);
  VectorCommandPtr cycle = outer;
  EXPECT_EQ(inner->insert(std::move(cycle), -1), -1);
  EXPECT_EQ(cycle.get(), outer.get());
  VectorCommandPtr line = std::make_shared<LineTo>(1, 2);
  EXPECT_EQ(inner->insert(std::move(line), 5), -1);
  ASSERT_TRUE(line);
  EXPECT_EQ(line.use_count(), 1);
  EXPECT_EQ(inner->insert(std::move(line), 0), 0);
  EXPECT_FALSE(line);
  EXPECT_EQ(inner->command(0).use_count(), 1);
}

TEST(QueueHandOver, DrawingsReleasedInPlaceLeaveWhatReleasingWithoutRecursionLeaves) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    std::vector<std::vector<bool>> expired;
    std::vector<std::vector<std::string>> survivors;
    // The same drawing released from the top (in place) and from below a
    // chain of single queues deeper than the in-place release goes.
    for (int wrap : {0, 60}) {
      std::mt19937 rng(seed);
      std::vector<VectorCommandPtr> outside;
      auto drawing = releaseDrawing(rng, 2 + int(seed % 4), outside);
      std::vector<std::weak_ptr<VectorCommand>> watch;
      collectReleaseWatch(*drawing, watch);
      const std::vector<std::string> before = textsOf(outside);
      std::shared_ptr<VectorQueue> top = drawing;
      for (int i = 0; i < wrap; ++i) {
        auto around = makeCommand<VectorQueue>();
        around->insert(top, -1);
        top = around;
      }
      drawing.reset();
      top.reset();
      EXPECT_EQ(textsOf(outside), before) << "seed " << seed << " wrap " << wrap;
      // What survived is exactly what the outside still reaches.
      std::vector<std::weak_ptr<VectorCommand>> reached;
      for (const auto& c : outside) {
        reached.push_back(c);
        if (c->asQueue()) collectReleaseWatch(*c->asQueue(), reached);
      }
      std::set<const VectorCommand*> reachable;
      for (const auto& w : reached) reachable.insert(w.lock().get());
      std::vector<bool> gone = expiredOf(watch);
      for (std::size_t i = 0; i < watch.size(); ++i)
        EXPECT_EQ(gone[i], reachable.count(watch[i].lock().get()) == 0) << "seed " << seed << " at " << i;
      expired.push_back(gone);
      survivors.push_back(textsOf(outside));
      // Everything the outside did not keep is gone once it lets go too.
      outside.clear();
      for (const auto& w : watch) EXPECT_TRUE(w.expired()) << "seed " << seed << " wrap " << wrap;
    }
    EXPECT_EQ(expired[0], expired[1]) << "seed " << seed;
    EXPECT_EQ(survivors[0], survivors[1]) << "seed " << seed;
  }
}

// Segments of one point keep no place in the point walk: walking the
// drawings of the table (shared segments included, met several times in
// one walk) gives exactly the points the drawing lists, walk after walk.
TEST(QueueHandOver, PointWalkGivesTheListedPoints) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    BuiltDrawing drawing(seed, true);
    VectorQueue& q = *drawing.root;
    PointArray listed(nullptr, 0, 1, false);
    q.getPoints(listed);
    ASSERT_EQ(q.numPoints(), listed.Length()) << "seed " << seed;
    for (int round = 0; round < 2; ++round) {
      int at = 0;
      for (CTPoint<double>* p = q.firstPoint(); p; p = q.nextPoint(), ++at) {
        ASSERT_LT(at, listed.Length()) << "seed " << seed;
        EXPECT_EQ(p->x, listed[at].x) << "seed " << seed << " point " << at;
        EXPECT_EQ(p->y, listed[at].y) << "seed " << seed << " point " << at;
      }
      EXPECT_EQ(at, listed.Length()) << "seed " << seed << " round " << round;
    }
  }
  LineTo line(3, 4);
  MoveTo move(5, 6);
  for (int round = 0; round < 2; ++round) {
    ASSERT_NE(line.firstPoint(), nullptr);
    EXPECT_EQ(line.firstPoint()->y, 4);
    EXPECT_EQ(line.nextPoint(), nullptr);
    EXPECT_EQ(move.firstPoint()->x, 5);
    EXPECT_EQ(move.nextPoint(), nullptr);
  }
}
