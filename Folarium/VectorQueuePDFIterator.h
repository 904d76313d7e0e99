#pragma once
// A depth-first walk over a queue that turns every nested queue into a
// Push, its commands and a Pop, so that the walk yields a flat list.
#include <deque>
#include <functional>
#include <vector>

#include "Penrune/VectorQueue.h"

namespace Folarium {

class VectorQueuePDFIterator : public Penrune::IVectorQueueIterator {
 public:
  // Whether a nested queue is walked at all; one it declines is passed
  // over whole, as though it were not there.
  using Shows = std::function<bool(Penrune::VectorQueue&)>;
  // The positions of a nested queue that may show anything, in order, when
  // it holds so many commands that looking at each would cost more; null:
  // every position. The list lives as long as the queue is walked.
  using Visits = std::function<const std::vector<int>*(const Penrune::VectorCommandPtr&)>;
  VectorQueuePDFIterator(Penrune::VectorQueue* queue, int index, Shows shows = {}, Visits visits = {})
      : shows_(std::move(shows)), visits_(std::move(visits)) {
    frames_.push_back({index, queue, nullptr, nullptr, 0});
    settle();
  }
  // The command at the position: a new Push on entering a nested queue (a
  // placed drawing is one, whose first command is its placement), a new
  // Pop when a nested queue is done, else the command itself.
  Penrune::VectorCommandPtr operator*() override;
  Penrune::VectorCommandPtr operator*() const override;
  IVectorQueueIterator* operator++(int) override;
  VectorQueuePDFIterator& operator++() override;
  bool operator!=(const VectorQueuePDFIterator& o) const;
  std::size_t depth() const { return frames_.size(); }

 private:
  struct Frame {
    int index;
    Penrune::VectorQueue* queue;
    // A placed drawing's placement, at index -1.
    Penrune::VectorCommandPtr prefix;
    // The positions to walk (null: all of them), and the next of them.
    const std::vector<int>* visit;
    std::size_t next;
  };
  // Moves the top frame to its next position.
  static void advance(Frame& f);
  Penrune::VectorCommandPtr step(std::deque<Frame>& frames) const;
  // Moves past the nested queues at the position that are not walked.
  void settle();
  std::deque<Frame> frames_;
  Shows shows_;
  Visits visits_;
};

}  // namespace Folarium
