/*
 * A recursive mutex built on first use guards the model, while a per-thread depth and one shared
 * flag answer who holds it without touching the mutex.
 */
#include "kvnlib/base/ModelLock.h"

#include <atomic>

namespace kvn {

namespace {
std::recursive_mutex& ModelMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}
thread_local int t_modelDepth = 0;
// Whether some thread holds the model: relaxed on purpose, see
// HeldByAnotherThread.
std::atomic<bool> g_modelHeld{false};

void Took() {
  if (t_modelDepth++ == 0) g_modelHeld.store(true, std::memory_order_relaxed);
}
}  // namespace

void ModelLock::Lock() {
  ModelMutex().lock();
  Took();
}

bool ModelLock::TryLock() {
  if (!ModelMutex().try_lock()) return false;
  Took();
  return true;
}

void ModelLock::Unlock() {
  // Cleared before the mutex is released: cleared afterwards, it could wipe out the true just
  // stored by the next holder.
  if (--t_modelDepth == 0) g_modelHeld.store(false, std::memory_order_relaxed);
  ModelMutex().unlock();
}

bool ModelLock::HeldByThisThread() { return t_modelDepth > 0; }

bool ModelLock::HeldByAnotherThread() { return t_modelDepth == 0 && g_modelHeld.load(std::memory_order_relaxed); }

}  // namespace kvn
