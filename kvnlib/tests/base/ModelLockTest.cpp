#include "kvnlib/base/ModelLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(ModelLock, IsRecursiveAndKnowsItsHolder) {
  EXPECT_FALSE(kvn::ModelLock::HeldByThisThread());
  {
    kvn::ModelLockGuard outer;
    {
      kvn::ModelLockGuard inner;  // a request made of requests
      EXPECT_TRUE(kvn::ModelLock::HeldByThisThread());
    }
    EXPECT_TRUE(kvn::ModelLock::HeldByThisThread());
    bool otherHeld = true, otherTook = true;
    std::thread other([&] {
      otherHeld = kvn::ModelLock::HeldByThisThread();
      otherTook = kvn::ModelLock::TryLock();
      if (otherTook) kvn::ModelLock::Unlock();
    });
    other.join();
    EXPECT_FALSE(otherHeld);
    EXPECT_FALSE(otherTook);
  }
  EXPECT_FALSE(kvn::ModelLock::HeldByThisThread());
  bool took = false;
  std::thread other([&] {
    took = kvn::ModelLock::TryLock();
    if (took) kvn::ModelLock::Unlock();
  });
  other.join();
  EXPECT_TRUE(took);
}

}  // namespace

#if defined(KVN_CHECK_MODEL_LOCK) && KVN_CHECK_MODEL_LOCK

#include "kvnlib/base/ModelLockCheck.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/styles/CPools.h"

namespace {

// The check of the rule, compiled into the sanitizer builds: a worker that
// touches the journal or a process-wide pool without the model's lock is
// stopped with a report; the main thread may go without it while no
// worker holds it, never while one does.
TEST(ModelLockCheckDeathTest, AWorkerWithoutTheLockIsStopped) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto onWorker = [](auto body) {
    std::thread worker(body);
    worker.join();
  };
  EXPECT_DEATH(onWorker([] { kvn::CheckModelHeld("the test's state"); }), "the test's state changed on thread");
  EXPECT_DEATH(onWorker([] { GetPools()->colors.Add(0x123456); }), "a process-wide attribute pool");
  EXPECT_DEATH(onWorker([] { cKVNobject::jstartTransactionStatic(); }), "the undo journal");
  const auto mainWhileAWorkerHolds = [] {
    std::atomic<bool> held{false};
    std::atomic<bool> done{false};
    std::thread worker([&] {
      kvn::ModelLockGuard model;
      held = true;
      while (!done) std::this_thread::yield();
    });
    while (!held) std::this_thread::yield();
    kvn::CheckModelHeld("the main thread's state");
    done = true;
    worker.join();
  };
  EXPECT_DEATH(mainWhileAWorkerHolds(), "another thread holds it");
  // Held, or on the main thread with no other holder: no report.
  onWorker([] {
    kvn::ModelLockGuard model;
    kvn::CheckModelHeld("the test's state");
    CAttributeID<unsigned long> id = GetPools()->colors.Add(0x123456);
  });
  kvn::CheckModelHeld("the test's state");
}

}  // namespace

#endif
