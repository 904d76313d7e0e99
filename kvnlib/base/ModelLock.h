#pragma once
// The one lock of the document model.
//
// Documents, the attribute pools, the undo journal and the other
// process-wide state of the core library are shared by every document of
// the process, so they are guarded by one lock rather than one per object:
// whoever reads or changes model objects holds it, the UI thread included
// (every document request, undo and redo, layout), and so does a worker
// that builds or reads model objects (reading a data file, applying an
// import). Work that needs no model object (parsing a file into plain rows,
// painting or encoding a finished drawing) runs without it.
//
// The lock is recursive: a request made of other requests takes it again.
#include <mutex>

namespace kvn {

class ModelLock {
 public:
  // Blocks until this thread holds the model.
  static void Lock();
  // Takes the model when no other thread holds it; false otherwise.
  static bool TryLock();
  static void Unlock();
  // True when the calling thread holds the model (for checks of the rule).
  static bool HeldByThisThread();
  // True when a thread other than the caller holds the model. Read without
  // synchronising with it (the checks must not hide a race from
  // ThreadSanitizer): right when it matters, at worst stale.
  static bool HeldByAnotherThread();
};

// Holds the model for a scope.
class ModelLockGuard {
 public:
  ModelLockGuard() { ModelLock::Lock(); }
  ~ModelLockGuard() { ModelLock::Unlock(); }
  ModelLockGuard(const ModelLockGuard&) = delete;
  ModelLockGuard& operator=(const ModelLockGuard&) = delete;
};

}  // namespace kvn
