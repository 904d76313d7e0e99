// Message boxes asked for on a worker are shown on the user-interface
// thread, the worker waiting for the answer; without a dispatcher they are
// shown where they are asked for.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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

TEST(MessageBoxService, AWorkerThatMayNotWaitGoesOnAndItsBoxIsShownLater) {
  RecordingBoxes boxes;
  kvn::SetMessageBoxService(&boxes);
  kvn::test::QueuedDispatcher ui;
  ui.refuseWaits = true;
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
