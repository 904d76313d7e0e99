// Freed heap memory stays in the process: a large block freed and taken
// again is not zero-filled by the system page by page a second time.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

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

// When the tunables ask for huge heap pages: only where the system gives
// them on request or everywhere, never over the user's own choice or a
// restart already done, never under a preloaded library; other tunables
// are kept.
TEST(HeapSettings, HugeHeapPagesAreAskedForOnlyWhereTheyCanBeHad) {
  const char* const madvise = "always [madvise] never\n";
  const struct {
    const char* tunables;
    const char* setting;
    const char* preload;
    std::optional<std::string> wanted;
  } cases[] = {
      {nullptr, madvise, nullptr, "glibc.malloc.hugetlb=1"},
      {"", madvise, "", "glibc.malloc.hugetlb=1"},
      {nullptr, "[always] madvise never\n", nullptr, "glibc.malloc.hugetlb=1"},
      {"glibc.malloc.check=3", madvise, nullptr, "glibc.malloc.check=3:glibc.malloc.hugetlb=1"},
      {"glibc.malloc.hugetlb=0", madvise, nullptr, std::nullopt},
      {"glibc.malloc.check=3:glibc.malloc.hugetlb=1", madvise, nullptr, std::nullopt},
      {nullptr, "always madvise [never]\n", nullptr, std::nullopt},
      {nullptr, "", nullptr, std::nullopt},
      {nullptr, madvise, "/usr/lib/valgrind/vgpreload_core-amd64-linux.so", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.tunables ? c.tunables : "(none)") << " | " << c.setting << " | "
                                    << (c.preload ? c.preload : "(none)"));
    EXPECT_EQ(kvn::HugeHeapTunables(c.tunables, c.setting, c.preload), c.wanted);
  }
}

// A restart runs the program given in place of the process, with the
// tunable set and the tunables it had kept, where the system has huge pages
// to give; elsewhere the process carries on as it was.
TEST(HeapSettings, ARestartRunsTheProgramWithHugeHeapPages) {
  std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
  const std::string setting((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const bool restarts = kvn::HugeHeapTunables("glibc.malloc.check=0", setting, nullptr).has_value();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("GLIBC_TUNABLES", "glibc.malloc.check=0", 1);
    unsetenv("LD_PRELOAD");
    char sh[] = "sh", dashC[] = "-c";
    char script[] = "test \"$GLIBC_TUNABLES\" = glibc.malloc.check=0:glibc.malloc.hugetlb=1 && exit 7; exit 3";
    char* argv[] = {sh, dashC, script, nullptr};
    const bool restarted = kvn::RestartWithHugeHeapPages("/bin/sh", argv);
    // Here only when nothing was started: the environment must be as it was.
    const char* now = std::getenv("GLIBC_TUNABLES");
    _exit(!restarted && now != nullptr && std::strcmp(now, "glibc.malloc.check=0") == 0 ? 5 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), restarts ? 7 : 5);
}

// A program that cannot be started leaves the process and its environment
// as they were.
TEST(HeapSettings, ARestartThatCannotStartLeavesTheProcessAsItWas) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    unsetenv("GLIBC_TUNABLES");
    unsetenv("LD_PRELOAD");
    char name[] = "missing";
    char* argv[] = {name, nullptr};
    const bool restarted = kvn::RestartWithHugeHeapPages("/nonexistent/kvn-missing-program", argv);
    _exit(!restarted && std::getenv("GLIBC_TUNABLES") == nullptr ? 5 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 5);
}

}  // namespace
