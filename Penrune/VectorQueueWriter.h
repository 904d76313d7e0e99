#pragma once
// Writes a queue in its text form, one command a line: one tab per level of
// nesting, the command's name, then for a command that is not a queue one
// blank and each parameter as key, blank, value, blank. A nested queue is
// the name "VectorQueue" (with its blend mode and opacity as parameters when
// it blends), its commands following one tab deeper. The queue given is not
// written itself; images are not part of the form.
#include <ostream>
#include <utility>
#include <vector>

#include "Penrune/VectorQueue.h"

namespace Penrune {

class VectorQueueWriter {
 public:
  VectorQueueWriter() = default;
  // 1 for a null queue (nothing changes), else 0.
  int init(VectorQueue* queue);
  // 1 when the stream is not good on entry (nothing written), 2 when it
  // failed while writing, else 0. Afterwards the writer is empty again.
  int write(std::ostream& out);

 private:
  std::vector<std::pair<VectorQueueIterator, VectorQueueIterator>> m_stack;
};

}  // namespace Penrune
