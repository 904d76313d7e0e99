#pragma once
// A depth-first walk over a queue that turns every nested queue into a
// Push, its commands and a Pop, so that the walk yields a flat list.
#include <deque>

#include "Penrune/VectorQueue.h"

namespace Folarium {

class VectorQueuePDFIterator : public Penrune::IVectorQueueIterator {
 public:
  VectorQueuePDFIterator(Penrune::VectorQueue* queue, int index) { frames_.push_back({index, queue}); }
  // The command at the position: a new Push on entering a nested queue, a
  // new Pop when a nested queue is done, else the command itself.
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
  };
  Penrune::VectorCommandPtr step(std::deque<Frame>& frames) const;
  std::deque<Frame> frames_;
};

}  // namespace Folarium
