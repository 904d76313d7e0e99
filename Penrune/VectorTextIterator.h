#pragma once
// Walks every Text command of a queue, depth first through nested queues,
// together with the latest command of every other class met before it (the
// font, colour and path commands that set it up). The walk keeps its place
// in the queues themselves: one walk at a time per queue, and the queue
// must outlive the walk and stay unchanged during it.
#include <memory>

#include "Penrune/TextCommand.h"
#include "Penrune/UniqueVectorCommands.h"
#include "Penrune/VectorQueue.h"

namespace Penrune {

class VectorTextIterator {
 public:
  struct VectorTextIteration {
    std::shared_ptr<Text> text;
    // The last command of every class met so far, in walk order.
    UniqueVectorCommands commands;
  };

  explicit VectorTextIterator(VectorQueue* queue) : m_queue(queue) {}
  virtual ~VectorTextIterator() = default;
  VectorTextIterator(const VectorTextIterator&) = default;
  VectorTextIterator& operator=(const VectorTextIterator&) = default;

  // Starts over: the first text with its commands, or null.
  VectorTextIteration* first();
  // The next text, or null at the end.
  VectorTextIteration* next();
  // The current item; null once the walk is finished.
  VectorTextIteration* current();
  bool isFinished() const;

 private:
  VectorTextIteration* advance(VectorCommandPtr c);

  VectorQueue* m_queue;
  VectorTextIteration m_item;
};

}  // namespace Penrune
