#pragma once
// Work that belongs on the user-interface thread (showing a message box,
// moving a progress bar) reaches it through a dispatcher that the window
// layer installs: a job on a worker thread posts what the windows must
// show, and the windows show it from their own event loop. Without a
// dispatcher (libraries, batch runs, tests) the task runs at once on the
// calling thread.
//
// A worker must not wait for the user-interface thread (RunOnUiThread)
// while it holds the document model's lock: the user-interface thread may
// be waiting for that lock itself. The windows' dispatcher refuses such a
// wait (RunOnUiThread answers false without running the task), so the
// caller goes on instead of hanging.
#include <functional>

namespace kvn {

class UiDispatcher {
 public:
  virtual ~UiDispatcher() = default;
  // Whether the calling thread is the user-interface thread.
  virtual bool OnUiThread() const = 0;
  // Queues the task for the user-interface thread and returns at once.
  // Tasks run in the order they were queued.
  virtual void Post(std::function<void()> task) = 0;
  // Queues the task for the user-interface thread and waits until it ran;
  // false when it did not run: the caller may not wait (it holds what the
  // user-interface thread may be waiting for), or the dispatcher went
  // before it came to the task.
  virtual bool Invoke(const std::function<void()>& task) = 0;
};

// Installs the dispatcher (not owned; null removes it). The window layer
// installs it at start-up, before any worker runs, and removes it after
// the last one ended.
void InstallUiDispatcher(UiDispatcher* dispatcher);

// Runs the task on the user-interface thread: at once when called there
// or without a dispatcher, else queued (PostToUiThread returns at once,
// RunOnUiThread waits for the task to end and answers whether it ran).
void PostToUiThread(std::function<void()> task);
bool RunOnUiThread(const std::function<void()>& task);

}  // namespace kvn
