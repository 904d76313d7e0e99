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

void RunOnUiThread(const std::function<void()>& task) {
  if (!task) return;
  UiDispatcher* dispatcher = g_dispatcher.load();
  if (dispatcher == nullptr || dispatcher->OnUiThread()) {
    task();
    return;
  }
  dispatcher->Invoke(task);
}

}  // namespace kvn
