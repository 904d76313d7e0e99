#pragma once
// Where the children of one queue lie, so that a playback clipped to a
// small part of a large drawing visits only the children that can reach
// it: a chart with 100,000 events puts them all in one queue, and a window
// shows a few hundred of them.
//
// Children with bounds are kept in a packed R-tree (sorted in slices,
// grouped sixteen to a node), made once in n log n. Children that carry no
// area of their own (state, colour and clip commands, and queues whose
// bounds are empty or not numbers) are listed apart and always come back:
// they must be played whatever is visible. A query answers child numbers
// in queue order, so that the drawing order is the queue's.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "kvnlib/foundation/CTRect.h"

namespace Penrune {

class ChildBoundsIndex {
 public:
  // One child: its number in the queue, and its bounds when it has any.
  struct Child {
    int number = 0;
    bool bounded = false;
    CTRect<double> bounds;
  };

  ChildBoundsIndex() = default;
  // The children in any order; a bounded child whose edges are not all
  // finite numbers counts as unbounded.
  explicit ChildBoundsIndex(const std::vector<Child>& children);

  // Every child whose bounds meet r (edges included), and every unbounded
  // child, in increasing number; out is replaced. A rectangle with an edge
  // that is not a number meets nothing bounded.
  void query(const CTRect<double>& r, std::vector<int>& out) const;

  int unboundedCount() const { return int(m_always.size()); }

  // What the playback keeps beside it: the count of changes to indexed
  // children when it was made (see VectorQueue).
  std::uint64_t madeAt = 0;
  // Its holders: the queue, and each playback using it. An index replaced
  // while a thread still plays with it goes when that thread is done.
  mutable std::atomic<int> holders{1};

 private:
  // Single precision, rounded outward: half the memory, never a child
  // missed.
  struct Box {
    float l, t, r, b;
    bool meets(const Box& q) const { return !(l > q.r || r < q.l || t > q.b || b < q.t); }
  };
  static Box outward(const CTRect<double>& r);

  std::vector<Box> m_leafBoxes;
  std::vector<int> m_leafNumbers;
  // m_levels[0] groups the leaves, each further level the nodes below;
  // the last level has one node.
  std::vector<std::vector<Box>> m_levels;
  std::vector<int> m_always;  // increasing
};

// Lets one hold of an index go (the last one deletes it).
struct ChildBoundsIndexRelease {
  void operator()(const ChildBoundsIndex* index) const {
    if (index && index->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete index;
  }
};
using HeldChildBoundsIndex = std::unique_ptr<const ChildBoundsIndex, ChildBoundsIndexRelease>;

}  // namespace Penrune
