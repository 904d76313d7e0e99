#include "Folarium/VectorQueuePDFIterator.h"

#include "Folarium/WriterCommands.h"

namespace Folarium {

Penrune::VectorCommandPtr VectorQueuePDFIterator::step(std::deque<Frame>& frames) const {
  Frame& top = frames.back();
  if (top.index >= 0 && top.index < top.queue->num_commands()) {
    const Penrune::VectorCommandPtr& c = top.queue->command(top.index);
    if (Penrune::VectorQueue* nested = c ? c->asQueue() : nullptr) {
      frames.push_back({-1, nested});
      return std::make_shared<Push>();
    }
    return c;
  }
  if (frames.size() > 1) frames.pop_back();
  return std::make_shared<Pop>();
}

Penrune::VectorCommandPtr VectorQueuePDFIterator::operator*() { return step(frames_); }

Penrune::VectorCommandPtr VectorQueuePDFIterator::operator*() const {
  return step(const_cast<std::deque<Frame>&>(frames_));
}

VectorQueuePDFIterator& VectorQueuePDFIterator::operator++() {
  ++frames_.back().index;
  return *this;
}

Penrune::IVectorQueueIterator* VectorQueuePDFIterator::operator++(int) {
  auto* before = new VectorQueuePDFIterator(*this);
  ++*this;
  return before;
}

bool VectorQueuePDFIterator::operator!=(const VectorQueuePDFIterator& o) const {
  return !(frames_.back().index == o.frames_.back().index && frames_.back().queue == o.frames_.back().queue);
}

}  // namespace Folarium
