#include "kvnlib/base/ModelLock.h"

#include <gtest/gtest.h>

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
