// The windows' dispatcher: what workers post and invoke runs on the
// user-interface thread in the order it was queued; the user-interface
// thread never waits for itself; a caller that must not wait is turned
// away without anything being queued.
#include "platform/afx/QtUiDispatcher.h"

#include <QCoreApplication>
#include <QTest>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/qt/QtTestApp.h"

namespace {

using afx::QtUiDispatcher;
using kvn::test::QtWidgetTest;

// What ran, and whether each ran on the user-interface thread.
struct Journal {
  std::vector<std::string> ran;
  bool allOnUi = true;
  void Note(const std::string& what, const QtUiDispatcher& ui) {
    ran.push_back(what);
    allOnUi = allOnUi && ui.OnUiThread();
  }
};

TEST_F(QtWidgetTest, AWorkersTasksRunOnTheUserInterfaceThreadInOrder) {
  QtUiDispatcher ui;
  kvn::InstallUiDispatcher(&ui);
  Journal journal;
  std::atomic<bool> done{false};
  bool invoked = false;
  std::thread worker([&]() {
    for (int i = 0; i < 3; ++i) kvn::PostToUiThread([&journal, &ui, i]() { journal.Note("post " + std::to_string(i), ui); });
    // Waits for the posts before it: one queue.
    invoked = kvn::RunOnUiThread([&]() { journal.Note("invoke", ui); });
    kvn::PostToUiThread([&]() { journal.Note("post 3", ui); });
    done = true;
  });
  EXPECT_TRUE(QTest::qWaitFor([&]() { return done.load(); }, 10000));
  worker.join();
  QCoreApplication::processEvents();  // the last post
  kvn::InstallUiDispatcher(nullptr);
  EXPECT_TRUE(invoked);
  EXPECT_EQ(journal.ran, (std::vector<std::string>{"post 0", "post 1", "post 2", "invoke", "post 3"}));
  EXPECT_TRUE(journal.allOnUi);
}

TEST_F(QtWidgetTest, ACallFromTheUserInterfaceThreadRunsAtOnce) {
  QtUiDispatcher ui;
  kvn::InstallUiDispatcher(&ui);
  EXPECT_TRUE(ui.OnUiThread());
  Journal journal;
  // No event loop runs: a wait for the queue would never end.
  EXPECT_TRUE(ui.Invoke([&]() { journal.Note("invoke", ui); }));
  EXPECT_TRUE(kvn::RunOnUiThread([&]() { journal.Note("run", ui); }));
  kvn::PostToUiThread([&]() { journal.Note("post", ui); });
  EXPECT_EQ(journal.ran, (std::vector<std::string>{"invoke", "run", "post"}));
  // Nor does a task that is itself running from the queue wait for it.
  bool nestedRan = false;
  ui.Post([&]() { nestedRan = kvn::RunOnUiThread([&]() { journal.Note("nested", ui); }); });
  EXPECT_TRUE(QTest::qWaitFor([&]() { return nestedRan; }, 5000));
  EXPECT_EQ(journal.ran.back(), "nested");
  EXPECT_TRUE(journal.allOnUi);
  kvn::InstallUiDispatcher(nullptr);
}

TEST_F(QtWidgetTest, ACallerThatMustNotWaitIsTurnedAwayAndNothingIsQueued) {
  std::atomic<bool> refuse{true};
  QtUiDispatcher ui([&]() { return refuse.load(); });
  bool ran = false;
  bool answered = true;
  std::thread worker([&]() { answered = ui.Invoke([&]() { ran = true; }); });
  // The user-interface thread runs no event loop meanwhile.
  worker.join();
  EXPECT_FALSE(answered);
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran);
  // The same caller allowed to wait is served.
  refuse = false;
  std::atomic<bool> done{false};
  std::thread allowed([&]() {
    answered = ui.Invoke([&]() { ran = true; });
    done = true;
  });
  EXPECT_TRUE(QTest::qWaitFor([&]() { return done.load(); }, 10000));
  allowed.join();
  EXPECT_TRUE(answered);
  EXPECT_TRUE(ran);
}

}  // namespace
