// Message boxes asked for on a worker are shown on the user-interface
// thread, the worker waiting for the answer; without a dispatcher they are
// shown where they are asked for.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/win/MessageBoxService.h"
#include "testsupport/QueuedDispatcher.h"

namespace {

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
  kvn::test::QueuedDispatcher ui;
  kvn::InstallUiDispatcher(&ui);
  std::atomic<int> answer{0};
  std::thread worker([&] { answer = kvn::ShowMessageBox("Go on?", "kvn", MB_YESNO); });
  while (ui.RunPosted() == 0) std::this_thread::yield();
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

// A dispatcher that refuses every wait, as the windows' one refuses a
// worker holding the model: what is posted waits for RunPosted.
class RefusingDispatcher final : public kvn::UiDispatcher {
 public:
  bool OnUiThread() const override { return std::this_thread::get_id() == ui; }
  void Post(std::function<void()> task) override {
    std::lock_guard<std::mutex> lock(mutex);
    posted.push_back(std::move(task));
  }
  bool Invoke(const std::function<void()>&) override { return false; }
  void RunPosted() {
    std::vector<std::function<void()>> tasks;
    {
      std::lock_guard<std::mutex> lock(mutex);
      tasks.swap(posted);
    }
    for (auto& task : tasks) task();
  }
  const std::thread::id ui = std::this_thread::get_id();
  std::mutex mutex;
  std::vector<std::function<void()>> posted;
};

TEST(MessageBoxService, AWorkerThatMayNotWaitGoesOnAndItsBoxIsShownLater) {
  RecordingBoxes boxes;
  kvn::SetMessageBoxService(&boxes);
  RefusingDispatcher ui;
  kvn::InstallUiDispatcher(&ui);
  // The worker is not kept: the default answer (Yes), no box yet.
  int answer = 0;
  std::thread worker([&] { answer = kvn::ShowMessageBox("Replace it?", "kvn", MB_YESNO); });
  worker.join();
  EXPECT_EQ(answer, IDYES);
  EXPECT_EQ(boxes.shownOn, std::thread::id());
  // The box comes up when the user-interface thread runs what was posted.
  ui.RunPosted();
  EXPECT_EQ(boxes.shownOn, std::this_thread::get_id());
  kvn::InstallUiDispatcher(nullptr);
  kvn::SetMessageBoxService(nullptr);
}

}  // namespace
