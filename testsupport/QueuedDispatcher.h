#pragma once
// A dispatcher for tests whose own thread stands for the user-interface
// thread: what other threads post waits in a queue until the test runs it
// (RunPosted); Invoke waits until then, or, where waits are refused (as
// the windows refuse a worker holding the model), answers false at once.
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/win/UiDispatcher.h"

namespace kvn::test {

class QueuedDispatcher final : public kvn::UiDispatcher {
 public:
  bool OnUiThread() const override { return std::this_thread::get_id() == m_ui; }
  void Post(std::function<void()> task) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.push_back(std::move(task));
  }
  bool Invoke(const std::function<void()>& task) override {
    if (refuseWaits) return false;
    std::atomic<bool> done{false};
    Post([&] {
      task();
      done = true;
    });
    while (!done.load()) std::this_thread::yield();
    return true;
  }
  // Runs what is queued on the calling thread; how many tasks ran.
  int RunPosted() {
    std::deque<std::function<void()>> tasks;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      tasks.swap(m_tasks);
    }
    for (auto& task : tasks) task();
    return int(tasks.size());
  }

  // Set: every wait is refused.
  std::atomic<bool> refuseWaits{false};

 private:
  const std::thread::id m_ui = std::this_thread::get_id();
  std::mutex m_mutex;
  std::deque<std::function<void()>> m_tasks;
};

}  // namespace kvn::test
