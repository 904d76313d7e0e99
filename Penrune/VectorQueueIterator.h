#pragma once
// Walks over a queue. Iterators borrow their queue, which must outlive them
// and must not change while they are used.
// - VectorQueueIterator: the direct children of one queue.
// - VectorQueueFlatIterator: depth first through a queue and every nested
//   queue, yielding every command including the nested queues themselves.
// - VectorPathCommandIterator: the direct children that are path commands.
#include <memory>
#include <vector>

#include "Penrune/VectorCommand.h"

namespace Penrune {

class IVectorQueueIterator {
 public:
  virtual ~IVectorQueueIterator() = default;
  virtual VectorCommandPtr operator*() = 0;
  virtual VectorCommandPtr operator*() const = 0;
  // Postfix: a new iterator at the position before the step, owned by the
  // caller; this one advances.
  virtual IVectorQueueIterator* operator++(int) = 0;
  virtual IVectorQueueIterator& operator++() = 0;
};

class VectorQueueIterator : public IVectorQueueIterator {
 public:
  VectorQueueIterator() = default;
  VectorQueueIterator(VectorQueue* queue, int index) : m_queue(queue), m_index(index) {}

  // The child at the position; empty at (or beyond) the end.
  VectorCommandPtr operator*() override;
  VectorCommandPtr operator*() const override;
  IVectorQueueIterator* operator++(int) override;
  VectorQueueIterator& operator++() override;
  bool operator==(const VectorQueueIterator& o) const { return m_queue == o.m_queue && m_index == o.m_index; }
  bool operator!=(const VectorQueueIterator& o) const { return !(*this == o); }
  int index() const { return m_index; }

 private:
  VectorQueue* m_queue = nullptr;
  int m_index = 0;
};

class VectorQueueFlatIterator : public IVectorQueueIterator {
 public:
  VectorQueueFlatIterator(VectorQueue* queue, int index);

  // The command at the position; empty when the position designates none.
  VectorCommandPtr operator*() override;
  VectorCommandPtr operator*() const override;
  IVectorQueueIterator* operator++(int) override;
  // Steps into a nested queue after yielding it, and out of queues whose
  // commands are all done.
  VectorQueueFlatIterator& operator++() override;
  // Compares the innermost positions only.
  bool operator==(const VectorQueueFlatIterator& o) const;
  bool operator!=(const VectorQueueFlatIterator& o) const { return !(*this == o); }
  int depth() const { return int(m_frames.size()) - 1; }

 private:
  struct Frame {
    int index;
    VectorQueue* queue;
  };
  std::vector<Frame> m_frames;
};

class VectorPathCommandIterator {
 public:
  explicit VectorPathCommandIterator(VectorQueue* queue) : m_queue(queue) {}
  // Restarts and answers the first path child (empty when there is none).
  std::shared_ptr<VectorPathCommand> first();
  // The next path child; empty at the end (and it stays there).
  std::shared_ptr<VectorPathCommand> next();

 private:
  VectorQueue* m_queue = nullptr;
  int m_index = -1;
};

}  // namespace Penrune
