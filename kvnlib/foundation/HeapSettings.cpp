#include "kvnlib/foundation/HeapSettings.h"

#include <malloc.h>

namespace {

// The largest block the heap hands out instead of a mapping of its own
// (the C library's own upper limit on 64-bit systems), and the freed top
// the heap keeps.
constexpr int kHeapBlockLimit = 32 << 20;
constexpr int kKeptHeapTop = 256 << 20;

}  // namespace

bool kvn::KeepFreedHeap() {
  // Either setting also stops the heap from adjusting both as it goes.
  const bool mapped = mallopt(M_MMAP_THRESHOLD, kHeapBlockLimit) != 0;
  const bool trimmed = mallopt(M_TRIM_THRESHOLD, kKeptHeapTop) != 0;
  return mapped && trimmed;
}
