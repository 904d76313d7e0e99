/*
 * Checks a thread that runs a given sync function when asked, folds the asks made during a running
 * sync into one more, and keeps the first failure for Failure and Finish. HeldSync plays the sync:
 * a test sets hold, waits in WaitInside until the thread has entered the call, and lets it go with
 * Release. Overlaps are thus arranged and not left to timing.
 */
#include "kvnlib/foundation/SyncBehindThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// A sync that can be held inside its call until released, counting its
// calls and answering a chosen result.
struct HeldSync {
  std::mutex mutex;
  std::condition_variable changed;
  bool hold = false;
  bool inside = false;
  int calls = 0;
  int result = 0;

  // The function keeps a pointer to this object, so the object must outlive the thread that calls
  // it; the tests declare it first for that reason.
  std::function<int()> Function() {
    return [this] {
      std::unique_lock lock(mutex);
      ++calls;
      inside = true;
      changed.notify_all();
      // Waiting gives up the mutex, so WaitInside and Release can take it while the call is held.
      changed.wait(lock, [&] { return !hold; });
      inside = false;
      return result;
    };
  }
  void WaitInside() {
    std::unique_lock lock(mutex);
    // Use this only with hold set. Otherwise the sync may set inside and clear it again before the
    // waiter wakes, and the wait would never end.
    changed.wait(lock, [&] { return inside; });
  }
  void Release() {
    std::lock_guard lock(mutex);
    hold = false;
    changed.notify_all();
  }
  int Calls() {
    std::lock_guard lock(mutex);
    return calls;
  }
};

TEST(SyncBehindThread, AsksMadeDuringASyncAreAnsweredByOneMore) {
  HeldSync sync;
  sync.hold = true;
  kvn::SyncBehindThread thread(sync.Function());
  thread.Ask();
  sync.WaitInside();
  for (int i = 0; i < 10; ++i) thread.Ask();
  sync.Release();
  // The ten asks made while the first sync ran are answered by one sync
  // more, at the latest when the thread is finished.
  EXPECT_EQ(thread.Finish(), 0);
  EXPECT_EQ(sync.Calls(), 2);
}

TEST(SyncBehindThread, AnAskNotAnsweredYetIsAnsweredByFinish) {
  HeldSync sync;
  kvn::SyncBehindThread thread(sync.Function());
  thread.Ask();
  EXPECT_EQ(thread.Finish(), 0);
  EXPECT_EQ(sync.Calls(), 1);
}

TEST(SyncBehindThread, NoAskNoSync) {
  HeldSync sync;
  {
    kvn::SyncBehindThread thread(sync.Function());
    EXPECT_EQ(thread.Failure(), 0);
  }
  EXPECT_EQ(sync.Calls(), 0);
}

TEST(SyncBehindThread, TheFirstFailureIsKeptAndNothingMoreIsSynced) {
  HeldSync sync;
  sync.result = EIO;
  kvn::SyncBehindThread thread(sync.Function());
  thread.Ask();
  // The failure appears on the other thread, so it is polled for; the bound of 5000 waits turns a
  // lost failure into a failed test and not a hang.
  for (int waits = 0; thread.Failure() == 0 && waits < 5000; ++waits)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(thread.Failure(), EIO);
  // A sync run from here on would succeed, so the EIO that Finish returns can only be the one
  // kept.
  sync.result = 0;
  for (int i = 0; i < 5; ++i) thread.Ask();
  EXPECT_EQ(thread.Finish(), EIO);
  EXPECT_EQ(sync.Calls(), 1);
  thread.Ask();  // after the end: ignored
  EXPECT_EQ(thread.Finish(), EIO);
}

TEST(SyncBehindThread, FinishWaitsForTheSyncUnderWay) {
  HeldSync sync;
  sync.hold = true;
  kvn::SyncBehindThread thread(sync.Function());
  thread.Ask();
  sync.WaitInside();
  std::atomic<bool> finished{false};
  std::thread finisher([&] {
    thread.Finish();
    finished = true;
  });
  // Gives a Finish that does not wait the time to return. A slow start of the finisher cannot make
  // the next check fail wrongly.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(finished.load());
  sync.Release();
  finisher.join();
  EXPECT_TRUE(finished.load());
  EXPECT_EQ(sync.Calls(), 1);
}

}  // namespace
