#include "kvnlib/base/ModelLock.h"

namespace kvn {

namespace {
std::recursive_mutex& ModelMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}
thread_local int t_modelDepth = 0;
}  // namespace

void ModelLock::Lock() {
  ModelMutex().lock();
  ++t_modelDepth;
}

bool ModelLock::TryLock() {
  if (!ModelMutex().try_lock()) return false;
  ++t_modelDepth;
  return true;
}

void ModelLock::Unlock() {
  --t_modelDepth;
  ModelMutex().unlock();
}

bool ModelLock::HeldByThisThread() { return t_modelDepth > 0; }

}  // namespace kvn
