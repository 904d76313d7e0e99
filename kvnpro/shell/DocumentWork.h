#pragma once
// The progress of the document's file work (reading and writing timeline
// files) for the length of one call: the document's slot holds it and the
// reads and writes hand it to the library.
#include <utility>

#include "kvnlib/foundation/WorkProgress.h"

namespace kvn::shell {

class DocumentWork {
 public:
  DocumentWork(WorkProgress& slot, WorkProgress progress) : m_slot(slot), m_saved(std::exchange(slot, progress)) {}
  ~DocumentWork() { m_slot = std::move(m_saved); }
  DocumentWork(const DocumentWork&) = delete;
  DocumentWork& operator=(const DocumentWork&) = delete;

 private:
  WorkProgress& m_slot;
  WorkProgress m_saved;
};

}  // namespace kvn::shell
