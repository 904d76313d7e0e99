#include "Penrune/SlabArena.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Penrune {

namespace slab_detail {

constinit thread_local SlabCursor t_slabCursors[SlabArena::KindCount] __attribute__((tls_model("initial-exec"))) = {};

}  // namespace slab_detail

namespace {

using slab_detail::kBlockAlign;
using slab_detail::kSlabSize;
using slab_detail::SlabCursor;
constexpr std::size_t kSlabHeader = 64;  // the count, on a line of its own
constexpr std::size_t kSlabsKept = 64;  // free slabs kept for the next drawing (128 MB at most)

// Every slab starts with the number of blocks not yet released, plus one
// while a thread still hands out blocks from it. The thread that takes a
// slab counts every block the slab could ever hand out as live at once and
// gives back those it did not hand out when it leaves the slab: handing out
// a block then touches no shared counter.
struct SlabHead {
  std::atomic<std::size_t> live{1};
};

struct SlabStore {
  std::mutex lock;
  std::vector<void*> free;
  std::vector<void*> mapped;  // every slab held from the system, free ones too
  std::atomic<std::size_t> inUse{0};
};

// Never destroyed: blocks may be released while the process ends.
SlabStore& Store() {
  static SlabStore* store = new SlabStore;
  return *store;
}

#ifndef PENRUNE_SLABS_FROM_HEAP
void* MapSlab() noexcept {
  SlabStore& store = Store();
  {
    std::lock_guard<std::mutex> hold(store.lock);
    if (!store.free.empty()) {
      void* slab = store.free.back();
      store.free.pop_back();
      return slab;
    }
  }
  // Twice the size, then the ends trimmed, for a slab aligned to its size.
  void* raw = mmap(nullptr, 2 * kSlabSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kSlabSize - 1) & ~(kSlabSize - 1);
  if (aligned > start) munmap(raw, aligned - start);
  if (const std::uintptr_t tail = start + 2 * kSlabSize - (aligned + kSlabSize))
    munmap(reinterpret_cast<void*>(aligned + kSlabSize), tail);
  void* slab = reinterpret_cast<void*>(aligned);
  madvise(slab, kSlabSize, MADV_HUGEPAGE);  // a hint: fewer, larger page faults
  {
    std::lock_guard<std::mutex> hold(store.lock);
    store.mapped.push_back(slab);
  }
  store.inUse.fetch_add(1, std::memory_order_relaxed);
  return slab;
}
#endif

void UnmapSlab(void* slab) noexcept {
  SlabStore& store = Store();
  {
    std::lock_guard<std::mutex> hold(store.lock);
    if (store.free.size() < kSlabsKept) {
      store.free.push_back(slab);
      return;
    }
    store.mapped.erase(std::find(store.mapped.begin(), store.mapped.end(), slab));
  }
  munmap(slab, kSlabSize);
  store.inUse.fetch_sub(1, std::memory_order_relaxed);
}

SlabHead* HeadOf(void* slab) { return static_cast<SlabHead*>(slab); }

void Drop(void* slab, std::size_t count = 1) noexcept {
  if (HeadOf(slab)->live.fetch_sub(count, std::memory_order_acq_rel) == count) UnmapSlab(slab);
}

// The most blocks one slab hands out (all of the smallest size).
constexpr std::size_t kBlocksPerSlab = (kSlabSize - kSlabHeader) / kBlockAlign;

// The thread's hold on its slabs and the blocks it did not hand out, given
// back when the thread ends (the cursors outlive it: they are plain data).
void LeaveSlab(SlabCursor& cursor) noexcept {
  if (!cursor.slab) return;
  Drop(cursor.slab, 1 + cursor.unhanded);
  cursor.slab = nullptr;
  cursor.used = 0;
  cursor.unhanded = 0;
}

struct SlabCursorsRelease {
  bool armed = false;
  ~SlabCursorsRelease() {
    for (SlabCursor& cursor : slab_detail::t_slabCursors) LeaveSlab(cursor);
  }
};

// Reached only when a thread takes a slab, which makes it release them.
thread_local SlabCursorsRelease t_cursorsRelease;

#ifndef PENRUNE_SLABS_FROM_HEAP
// The cursor moved to a fresh slab; false when no memory is left. Apart
// from the handing out of blocks, which it keeps short.
[[gnu::noinline]] bool TakeSlab(SlabCursor& cursor) noexcept {
  void* fresh = MapSlab();
  if (!fresh) return false;
  new (fresh) SlabHead();
  HeadOf(fresh)->live.store(1 + kBlocksPerSlab, std::memory_order_relaxed);
  t_cursorsRelease.armed = true;
  LeaveSlab(cursor);
  cursor.slab = static_cast<char*>(fresh);
  cursor.used = kSlabHeader;
  cursor.unhanded = kBlocksPerSlab;
  return true;
}
#endif

}  // namespace

void* SlabArena::tryAllocateSlow(Kind kind, std::size_t size) noexcept {
#ifdef PENRUNE_SLABS_FROM_HEAP
  (void)kind;
  return ::operator new(size, std::nothrow);
#else
  if (size > kLargestBlock || kind < 0 || kind >= KindCount) return nullptr;
  size = (std::max<std::size_t>(size, 1) + kBlockAlign - 1) & ~(kBlockAlign - 1);
  SlabCursor& cursor = slab_detail::t_slabCursors[kind];
  if ((!cursor.slab || cursor.used + size > kSlabSize) && !TakeSlab(cursor)) return nullptr;
  --cursor.unhanded;
  void* block = cursor.slab + cursor.used;
  cursor.used += size;
  return block;
#endif
}

void SlabArena::release(void* block) noexcept {
  if (!block) return;
#ifdef PENRUNE_SLABS_FROM_HEAP
  ::operator delete(block);
#else
  Drop(reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(block) & ~(kSlabSize - 1)));
#endif
}

void SlabArena::releaseSlabOrHeap(void* block) noexcept {
  if (!block) return;
#ifndef PENRUNE_SLABS_FROM_HEAP
  void* slab = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(block) & ~(kSlabSize - 1));
  bool fromSlab = false;
  {
    SlabStore& store = Store();
    std::lock_guard<std::mutex> hold(store.lock);
    fromSlab = std::find(store.mapped.begin(), store.mapped.end(), slab) != store.mapped.end();
  }
  if (fromSlab) {
    release(block);
    return;
  }
#endif
  ::operator delete(block);
}

std::size_t SlabArena::slabsInUse() noexcept { return Store().inUse.load(std::memory_order_relaxed); }

std::size_t SlabArena::slabsKept() noexcept {
  SlabStore& store = Store();
  std::lock_guard<std::mutex> hold(store.lock);
  return store.free.size();
}

bool SlabArena::usesSlabs() noexcept {
#ifdef PENRUNE_SLABS_FROM_HEAP
  return false;
#else
  return true;
#endif
}

}  // namespace Penrune
