#include "kvnpro/shell/ProcessHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace kvn::shell {

namespace {

// Blocks below the allocator's largest mapping threshold come from the
// heap's own growing region, one after the other.
constexpr std::size_t kHeapBlock = std::size_t(30) << 20;
constexpr std::size_t kLargePage = std::size_t(2) << 20;
// The allocator's trimming threshold is an int: a larger free top would be
// given back to the system at once.
constexpr std::size_t kLargestPreparedHeap = std::size_t(1536) << 20;

}  // namespace

std::size_t PrepareLargePageHeap(std::size_t bytes) {
  bytes = std::min(bytes, kLargestPreparedHeap);
  if (bytes < kHeapBlock) return 0;
  // Blocks up to 32 MB stay in the heap, and freed space at its top stays
  // with the program, so the region prepared here is the one used later.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
  std::vector<char*> blocks;
  blocks.reserve(bytes / kHeapBlock);
  for (std::size_t done = 0; done + kHeapBlock <= bytes; done += kHeapBlock) {
    char* block = static_cast<char*>(std::malloc(kHeapBlock));
    if (!block) break;
    blocks.push_back(block);
  }
  if (blocks.empty()) return 0;
  // The run of blocks that follow one another (only a chunk header apart).
  char* end = blocks.front() + kHeapBlock;
  for (std::size_t i = 1; i < blocks.size() && blocks[i] >= end && blocks[i] - end < 64; ++i)
    end = blocks[i] + kHeapBlock;
  const auto begin = (reinterpret_cast<std::uintptr_t>(blocks.front()) + kLargePage - 1) & ~(kLargePage - 1);
  const auto stop = reinterpret_cast<std::uintptr_t>(end) & ~(kLargePage - 1);
  std::size_t prepared = 0;
#ifdef MADV_HUGEPAGE
  if (stop > begin && ::madvise(reinterpret_cast<void*>(begin), stop - begin, MADV_HUGEPAGE) == 0)
    prepared = stop - begin;
#endif
  for (char* block : blocks) std::free(block);
  return prepared;
}

std::size_t DefaultLargePageHeapSize() {
  const long pages = ::sysconf(_SC_PHYS_PAGES), size = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || size <= 0) return 0;
  return std::min(std::size_t(pages) * std::size_t(size) / 4, kLargestPreparedHeap);
}

}  // namespace kvn::shell
