// Freed heap memory stays in the process: a large block freed and taken
// again is not zero-filled by the system page by page a second time.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>

#include "kvnlib/foundation/HeapSettings.h"

namespace {

long HeapSettingsPageFaults() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return use.ru_minflt + use.ru_majflt;
}

// Takes a block of the given size, writes every byte and frees it; answers
// the page faults that took.
long HeapSettingsFaultsOfBlock(std::size_t size) {
  const long before = HeapSettingsPageFaults();
  char* block = static_cast<char*>(std::malloc(size));
  if (block == nullptr) return -1;
  std::memset(block, 1, size);
  // Read back, so that the writes cannot be left out.
  volatile char last = block[size - 1];
  (void)last;
  std::free(block);
  return HeapSettingsPageFaults() - before;
}

TEST(HeapSettings, ALargeBlockFreedAndTakenAgainIsNotFaultedAgain) {
  if (!kvn::KeepFreedHeap()) GTEST_SKIP() << "the C library refuses heap settings (a sanitizer's allocator)";
  constexpr std::size_t kBlock = 8u << 20;  // 2,048 pages, far above the default mapping threshold
  ASSERT_GE(HeapSettingsFaultsOfBlock(kBlock), 0);
  // The same size again comes from the kept memory: a few faults at most
  // (the bookkeeping's), not one per page.
  const long again = HeapSettingsFaultsOfBlock(kBlock);
  ASSERT_GE(again, 0);
  EXPECT_LT(again, 64);
}

}  // namespace
