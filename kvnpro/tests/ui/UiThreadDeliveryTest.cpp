// Work on other threads reaches the windows through the dispatcher the
// application installs: a worker's message boxes and progress arrive on
// the user-interface thread in the order they were asked for; a call made
// on that thread never waits for itself; a worker holding the model never
// waits for that thread, which may be waiting for the model.
#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "kvnlib/base/ModelLock.h"
#include "kvnlib/foundation/WorkProgress.h"
#include "kvnpro/shell/ui/CVelmarApp.h"
#include "kvnpro/tests/ui/UiFixture.h"
#include "platform/afx/QtMessageBox.h"
#include "platform/win/UiDispatcher.h"

namespace {

using namespace std::chrono_literals;

class UiThreadDelivery : public kvn::test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    app = std::make_unique<kvn::shell::CVelmarApp>();
    kvn::SetMessageBoxService(&boxes);
  }
  void TearDown() override {
    kvn::SetMessageBoxService(&messages);
    app.reset();
    UiFixture::TearDown();
  }
  // Answers the next message box with the button of that text, noting its
  // text and whether it was made on this (the user-interface) thread.
  void AnswerNextBox(const QString& button) {
    WhenModal([this, button](QWidget& modal) {
      auto* box = qobject_cast<QMessageBox*>(&modal);
      if (!box) return;
      seen.push_back("box " + box->text().toStdString());
      boxOnUi = boxOnUi && box->thread() == QThread::currentThread() && QThread::currentThread() == qApp->thread();
      for (QAbstractButton* b : box->buttons())
        if (b->text() == button) b->click();
    });
  }

  std::unique_ptr<kvn::shell::CVelmarApp> app;
  afx::QtMessageBoxService boxes{"Kavelin Pro v4"};
  std::vector<std::string> seen;
  bool boxOnUi = true;
};

TEST_F(UiThreadDelivery, AWorkersBoxAndProgressArriveOnTheUserInterfaceThreadInOrder) {
  bool sinkOnUi = true;
  std::vector<double> told;
  const kvn::WorkProgress job = kvn::WorkProgress::Start([&](double f) {
    sinkOnUi = sinkOnUi && QThread::currentThread() == qApp->thread();
    told.push_back(f);
    seen.push_back("progress " + std::to_string(int(f * 100 + 0.5)));
  });
  AnswerNextBox("&No");
  std::atomic<bool> done{false};
  int answer = 0;
  std::thread worker([&]() {
    for (int i = 1; i <= 5; ++i) job.Report(i / 10.0);
    answer = kvn::ShowMessageBox("Replace the picture?", "", MB_YESNO);
    for (int i = 6; i <= 10; ++i) job.Report(i / 10.0);
    done = true;
  });
  ASSERT_TRUE(QTest::qWaitFor([&]() { return done.load() && !told.empty() && told.back() == 1.0; }, 20000));
  worker.join();
  EXPECT_EQ(answer, IDNO);
  EXPECT_TRUE(sinkOnUi);
  EXPECT_TRUE(boxOnUi);
  // Never backwards; what the worker reported before it asked is told
  // before the box comes up, the rest after.
  EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
  const auto box = std::find(seen.begin(), seen.end(), "box Replace the picture?");
  ASSERT_NE(box, seen.end());
  ASSERT_NE(box, seen.begin());
  EXPECT_EQ(*(box - 1), "progress 50");
  EXPECT_EQ(seen.back(), "progress 100");
}

TEST_F(UiThreadDelivery, ABoxAskedForOnTheUserInterfaceThreadIsShownThereAtOnce) {
  // From a handler, and from a task the dispatcher runs: neither waits for
  // the queue it is running from.
  AnswerNextBox("&Yes");
  EXPECT_EQ(kvn::ShowMessageBox("Save changes?", "", MB_YESNOCANCEL), IDYES);
  std::atomic<int> fromTask{0};
  AnswerNextBox("Cancel");
  std::thread worker([&]() {
    kvn::PostToUiThread([&]() { fromTask = kvn::ShowMessageBox("Save changes again?", "", MB_YESNOCANCEL); });
  });
  worker.join();
  EXPECT_TRUE(QTest::qWaitFor([&]() { return fromTask.load() != 0; }, 10000));
  EXPECT_EQ(fromTask.load(), IDCANCEL);
  EXPECT_EQ(seen, (std::vector<std::string>{"box Save changes?", "box Save changes again?"}));
  EXPECT_TRUE(boxOnUi);
}

TEST_F(UiThreadDelivery, AWorkerHoldingTheModelNeverWaitsForTheUserInterfaceThread) {
  // The worker takes the model and asks a question; the user-interface
  // thread meanwhile waits for the model and runs no event loop. Were the
  // worker to wait for an answer, neither would go on.
  std::atomic<bool> holding{false};
  std::atomic<bool> release{false};
  int answer = 0;
  std::thread worker([&]() {
    kvn::ModelLockGuard model;
    holding = true;
    while (!release.load()) std::this_thread::yield();
    answer = kvn::ShowMessageBox("The file was damaged; open what could be read?", "", MB_YESNO | MB_DEFBUTTON2);
  });
  while (!holding.load()) std::this_thread::yield();
  release = true;
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  bool took = false;
  while (!(took = kvn::ModelLock::TryLock()) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  if (took) kvn::ModelLock::Unlock();
  // (A worker stuck in a wait is let go by the event loop before the join.)
  AnswerNextBox("&Yes");
  QTest::qWait(50);
  worker.join();
  EXPECT_TRUE(took) << "the worker waited for the user-interface thread while it held the model";
  // It went on with the default answer; the box was shown afterwards, on
  // the user-interface thread.
  EXPECT_EQ(answer, IDNO);
  EXPECT_TRUE(QTest::qWaitFor([&]() { return !seen.empty(); }, 5000));
  EXPECT_EQ(seen, (std::vector<std::string>{"box The file was damaged; open what could be read?"}));
  EXPECT_TRUE(boxOnUi);
}

}  // namespace
