/*
 * Keeps one dispatcher pointer and runs a task directly when none is installed or the caller is
 * already on its thread; otherwise the dispatcher gets it.
 */
#include "platform/win/UiDispatcher.h"

#include <atomic>

namespace kvn {

namespace {

std::atomic<UiDispatcher*> g_dispatcher{nullptr};

}  // namespace

void InstallUiDispatcher(UiDispatcher* dispatcher) { g_dispatcher.store(dispatcher); }

void PostToUiThread(std::function<void()> task) {
  if (!task) return;
  UiDispatcher* dispatcher = g_dispatcher.load();
  if (dispatcher == nullptr || dispatcher->OnUiThread()) {
    task();
    return;
  }
  dispatcher->Post(std::move(task));
}

bool RunOnUiThread(const std::function<void()>& task) {
  if (!task) return true;
  UiDispatcher* dispatcher = g_dispatcher.load();
  // Running directly here also keeps the user-interface thread from waiting for itself.
  if (dispatcher == nullptr || dispatcher->OnUiThread()) {
    task();
    return true;
  }
  return dispatcher->Invoke(task);
}

}  // namespace kvn
