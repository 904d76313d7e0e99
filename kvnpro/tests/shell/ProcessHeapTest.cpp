#include "kvnpro/shell/ProcessHeap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// The process's resident memory in kB (VmRSS).
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

}  // namespace

TEST(ProcessHeap, PreparingCommitsNothingAndLeavesTheAllocatorWorking) {
  const long before = ResidentKb();
  ASSERT_GT(before, 0);
  const std::size_t asked = std::size_t(1) << 30;
  const std::size_t prepared = kvn::shell::PrepareLargePageHeap(asked);
  EXPECT_LE(prepared, asked);
  // A gigabyte of address space, not of memory.
  EXPECT_LT(ResidentKb() - before, 256 * 1024);
  // Blocks of every size still come and go, the prepared space among them.
  for (std::size_t size : {std::size_t(24), std::size_t(5000), std::size_t(20) << 20}) {
    auto* p = static_cast<char*>(std::malloc(size));
    ASSERT_NE(p, nullptr) << size;
    std::memset(p, 0x5A, size);
    EXPECT_EQ(p[size - 1], 0x5A);
    std::free(p);
  }
  EXPECT_EQ(kvn::shell::PrepareLargePageHeap(1000), 0u);  // too small to be worth it
}
