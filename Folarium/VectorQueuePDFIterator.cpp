/*
 * Walks a tree of command queues with its own stack of frames instead of recursion. Reading the
 * current command is what descends and climbs: step() pushes a frame when it meets a nested queue
 * or a placed drawing and drops the finished one when it hands out a Pop, while operator++ only
 * moves whichever frame is then on top. Each position must therefore be read exactly once before
 * the walk moves on.
 */
#include "Folarium/VectorQueuePDFIterator.h"

#include "Folarium/WriterCommands.h"

namespace Folarium {

Penrune::VectorCommandPtr VectorQueuePDFIterator::step(std::deque<Frame>& frames) const {
  Frame& top = frames.back();
  if (top.index == -1 && top.prefix) return top.prefix;
  if (top.index >= 0 && top.index < top.queue->num_commands()) {
    const Penrune::VectorCommandPtr& c = top.queue->command(top.index);
    if (!c) return c;
    if (Penrune::VectorQueue* nested = c->asQueue()) {
      // Index -1 is the place before the first command, so the ++ after the Push lands on command
      // 0, or on the first listed position.
      frames.push_back({-1, nested, nullptr, visits_ ? visits_(c) : nullptr, 0});
      return PushCommand();
    }
    if (typeid(*c) == typeid(PlacedDrawing)) {
      const auto& placed = static_cast<const PlacedDrawing&>(*c);
      if (!placed.drawing()) return nullptr;  // nothing placed
      frames.push_back({-2, placed.drawing().get(), placed.placement(), nullptr, 0});
      return PushCommand();
    }
    return c;
  }
  // The outermost frame stays, which keeps back() valid at the end. The parent still stands at the
  // nested queue, and the next ++ moves it past.
  if (frames.size() > 1) frames.pop_back();
  return PopCommand();
}

Penrune::VectorCommandPtr VectorQueuePDFIterator::operator*() { return step(frames_); }

Penrune::VectorCommandPtr VectorQueuePDFIterator::operator*() const {
  return step(const_cast<std::deque<Frame>&>(frames_));
}

void VectorQueuePDFIterator::advance(Frame& f) {
  // A placed drawing's frame starts before its placement.
  if (f.index < -1 || !f.visit) {
    ++f.index;
    return;
  }
  f.index = f.next < f.visit->size() ? (*f.visit)[f.next] : f.queue->num_commands();
  ++f.next;
}

void VectorQueuePDFIterator::settle() {
  if (!shows_) return;
  Frame& top = frames_.back();
  while (top.index >= 0 && top.index < top.queue->num_commands()) {
    const Penrune::VectorCommandPtr& c = top.queue->command(top.index);
    Penrune::VectorQueue* nested = c ? c->asQueue() : nullptr;
    if (!nested || shows_(*nested)) return;
    advance(top);
  }
}

VectorQueuePDFIterator& VectorQueuePDFIterator::operator++() {
  advance(frames_.back());
  settle();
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
