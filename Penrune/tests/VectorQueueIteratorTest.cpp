/*
 * Checks the ways to walk a queue of commands. The flat iterator goes depth first and yields a
 * nested queue before its children, the walk built into VectorQueue yields leaves only,
 * VectorQueueIterator stays with direct children, and the path iterator passes over paint
 * commands. Most drawings are small trees whose leaves carry a number, so a walk can be compared
 * as a list of ids.
 */
#include "Penrune/VectorQueueIterator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/VectorQueue.h"

using namespace Penrune;

namespace {

// Commands told apart by the x of a MoveTo.
VectorCommandPtr leaf(double id) { return std::make_shared<MoveTo>(id, 0); }

// Null gives -1 and a queue gives 100 plus its child count, so leaf ids have to stay from 0 to 99
// to be told apart. The cast is unchecked: a leaf that is not a MoveTo must not be passed.
double idOf(const VectorCommandPtr& c) {
  if (!c) return -1;
  if (c->asQueue()) return 100 + c->asQueue()->num_commands();
  return static_cast<MoveTo*>(c.get())->getValue().x;
}

std::vector<double> flatWalk(VectorQueue& q) {
  std::vector<double> seen;
  VectorQueueFlatIterator it(&q, 0), end(&q, q.num_commands());
  // The guard stops after 100 steps, so a walk that misses its end fails the comparison instead of
  // hanging.
  for (int guard = 0; it != end && guard < 100; ++guard, ++it) seen.push_back(idOf(*it));
  return seen;
}

}  // namespace

TEST(VectorQueueFlatIterator, WalksDepthFirstYieldingQueues) {
  VectorQueue empty;
  EXPECT_TRUE(VectorQueueFlatIterator(&empty, 0) == VectorQueueFlatIterator(&empty, 0));
  EXPECT_TRUE(flatWalk(empty).empty());

  // A, Q(B, C), D
  auto q = std::make_shared<VectorQueue>();
  q->insert(leaf(2), -1);
  q->insert(leaf(3), -1);
  VectorQueue root;
  root.insert(leaf(1), -1);
  root.insert(q, -1);
  root.insert(leaf(4), -1);
  EXPECT_EQ(flatWalk(root), (std::vector<double>{1, 102, 2, 3, 4}));

  // Q1(Q2(B)), C
  auto q2 = std::make_shared<VectorQueue>();
  q2->insert(leaf(2), -1);
  auto q1 = std::make_shared<VectorQueue>();
  q1->insert(q2, -1);
  VectorQueue nested;
  nested.insert(q1, -1);
  nested.insert(leaf(3), -1);
  // Each of the two queues holds one child, hence 101 twice.
  EXPECT_EQ(flatWalk(nested), (std::vector<double>{101, 101, 2, 3}));

  // A, E(), D
  VectorQueue withEmpty;
  withEmpty.insert(leaf(1), -1);
  withEmpty.insert(std::make_shared<VectorQueue>(), -1);
  withEmpty.insert(leaf(4), -1);
  EXPECT_EQ(flatWalk(withEmpty), (std::vector<double>{1, 100, 4}));

  // begin and end hand out heap objects that the caller owns, hence the unique_ptr and the double
  // dereference below.
  std::unique_ptr<VectorQueueFlatIterator> b(root.begin()), e(root.end());
  EXPECT_EQ(idOf(**b), 1);
  // The postfix step allocates too: it answers an iterator at the old place while b moves on to
  // the queue of two.
  std::unique_ptr<IVectorQueueIterator> before((*b)++);
  EXPECT_EQ(idOf(**before), 1);
  EXPECT_EQ(idOf(**b), 102);
}

TEST(VectorQueue, BuiltInWalkAnswersLeavesOnly) {
  auto q = std::make_shared<VectorQueue>();
  q->insert(leaf(2), -1);
  q->insert(leaf(3), -1);
  VectorQueue root;
  root.insert(leaf(1), -1);
  root.insert(std::make_shared<VectorQueue>(), -1);
  root.insert(q, -1);
  root.insert(leaf(4), -1);
  std::vector<double> seen;
  // The position is kept in the queue itself, so a second walk would disturb this one. Null ends
  // the loop.
  for (auto c = root.iteratorFirst(); c; c = root.iteratorNext()) seen.push_back(idOf(c));
  EXPECT_EQ(seen, (std::vector<double>{1, 2, 3, 4}));
  EXPECT_TRUE(root.iteratorFinished());
  EXPECT_EQ(root.iteratorValue(), nullptr);
  EXPECT_EQ(idOf(root.iteratorFirst()), 1);  // restarts, nested queues too
  EXPECT_EQ(idOf(root.iteratorNext()), 2);
}

TEST(VectorQueueIterator, WalksDirectChildren) {
  VectorQueue root;
  root.insert(leaf(1), -1);
  root.insert(leaf(2), -1);
  VectorQueueIterator it(&root, 0), end(&root, 2);
  EXPECT_EQ(idOf(*it), 1);
  ++it;
  EXPECT_EQ(idOf(*it), 2);
  ++it;
  EXPECT_TRUE(it == end);
  // Reading at the end answers null.
  EXPECT_EQ(*it, nullptr);
}

TEST(VectorPathCommandIterator, SkipsOtherCommands) {
  VectorQueue root;
  root.insert(std::make_shared<Fill>(), -1);
  root.insert(leaf(1), -1);
  root.insert(std::make_shared<Stroke>(), -1);
  root.insert(std::make_shared<LineTo>(5, 5), -1);
  VectorPathCommandIterator it(&root);
  auto a = it.first();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->numPoints(), 1);
  auto b = it.next();
  ASSERT_TRUE(b);
  EXPECT_DOUBLE_EQ(b->firstPoint()->x, 5);
  EXPECT_EQ(it.next(), nullptr);
  EXPECT_EQ(it.next(), nullptr);
}
