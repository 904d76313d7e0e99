// Message boxes asked for on a worker are shown on the user-interface
// thread, the worker waiting for the answer; without a dispatcher they are
// shown where they are asked for.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/win/MessageBoxService.h"
#include "platform/win/UiDispatcher.h"

namespace {

// The test's thread stands for the user-interface thread: it runs what
// workers queue while it pumps.
class PumpedDispatcher final : public kvn::UiDispatcher {
 public:
  bool OnUiThread() const override { return std::this_thread::get_id() == m_ui; }
  void Post(std::function<void()> task) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_task = std::move(task);
  }
  void Invoke(const std::function<void()>& task) override {
    std::atomic<bool> done{false};
    Post([&] {
      task();
      done = true;
    });
    while (!done.load()) std::this_thread::yield();
  }
  bool PumpOne() {
    std::function<void()> task;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      task.swap(m_task);
    }
    if (task) task();
    return bool(task);
  }

 private:
  std::thread::id m_ui = std::this_thread::get_id();
  std::mutex m_mutex;
  std::function<void()> m_task;
};

class RecordingBoxes final : public kvn::MessageBoxService {
 public:
  int Show(const std::string&, const std::string&, unsigned) override {
    shownOn = std::this_thread::get_id();
    return IDNO;
  }
  std::thread::id shownOn;
};

TEST(MessageBoxService, AWorkersBoxIsShownOnTheUserInterfaceThread) {
  RecordingBoxes boxes;
  kvn::SetMessageBoxService(&boxes);
  PumpedDispatcher ui;
  kvn::InstallUiDispatcher(&ui);
  std::atomic<int> answer{0};
  std::thread worker([&] { answer = kvn::ShowMessageBox("Go on?", "kvn", MB_YESNO); });
  while (!ui.PumpOne()) std::this_thread::yield();
  worker.join();
  EXPECT_EQ(answer.load(), IDNO);
  EXPECT_EQ(boxes.shownOn, std::this_thread::get_id());

  // Without a dispatcher a box is shown on the thread that asks.
  kvn::InstallUiDispatcher(nullptr);
  std::thread direct([&] { answer = kvn::ShowMessageBox("Go on?", "kvn", MB_YESNO); });
  const std::thread::id directId = direct.get_id();
  direct.join();
  EXPECT_EQ(boxes.shownOn, directId);
  kvn::SetMessageBoxService(nullptr);
}

}  // namespace
