/*
 * Lets a holder pass on its own thread's depth, then tells the main thread by its kernel id and
 * consults the shared flag before it prints and aborts.
 */
#include "kvnlib/base/ModelLockCheck.h"

#if defined(KVN_CHECK_MODEL_LOCK) && KVN_CHECK_MODEL_LOCK

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "kvnlib/base/ModelLock.h"

namespace kvn {

void CheckModelHeld(const char* what) {
  if (ModelLock::HeldByThisThread()) return;
  const long thread = ::syscall(SYS_gettid);
  // On Linux the main thread's id equals the process id.
  const bool mainThread = thread == ::getpid();
  if (mainThread && !ModelLock::HeldByAnotherThread()) return;
  std::fprintf(stderr,
               "kvn: %s changed on thread %ld without the model's lock (%s); see ARCHITECTURE.md, \"Threads\"\n",
               what ? what : "the model", thread,
               mainThread ? "another thread holds it" : "a worker must hold it");
  std::abort();
}

}  // namespace kvn

#endif
