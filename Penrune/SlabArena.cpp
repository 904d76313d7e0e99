#include "Penrune/SlabArena.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define PENRUNE_SLABS_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PENRUNE_SLABS_FROM_HEAP 1
#endif
#endif

namespace Penrune {

namespace {

constexpr std::size_t kSlabSize = std::size_t(2) << 20;  // one huge page
constexpr std::size_t kSlabHeader = 64;                  // the count, on a line of its own
constexpr std::size_t kBlockAlign = 16;
constexpr std::size_t kSlabsKept = 64;  // free slabs kept for the next drawing (128 MB at most)

// Every slab starts with the number of blocks handed out and not yet
// released, plus one while a thread still hands out blocks from it.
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

void Drop(void* slab) noexcept {
  if (HeadOf(slab)->live.fetch_sub(1, std::memory_order_acq_rel) == 1) UnmapSlab(slab);
}

// The slab a thread hands out blocks from, one per arena.
struct SlabCursor {
  char* slab = nullptr;
  std::size_t used = 0;
  ~SlabCursor() {
    if (slab) Drop(slab);
  }
};

thread_local SlabCursor t_cursors[SlabArena::KindCount];

}  // namespace

void* SlabArena::tryAllocate(Kind kind, std::size_t size) noexcept {
#ifdef PENRUNE_SLABS_FROM_HEAP
  (void)kind;
  return ::operator new(size, std::nothrow);
#else
  if (size > kLargestBlock || kind < 0 || kind >= KindCount) return nullptr;
  size = (std::max<std::size_t>(size, 1) + kBlockAlign - 1) & ~(kBlockAlign - 1);
  SlabCursor& cursor = t_cursors[kind];
  if (!cursor.slab || cursor.used + size > kSlabSize) {
    void* fresh = MapSlab();
    if (!fresh) return nullptr;
    new (fresh) SlabHead();
    if (cursor.slab) Drop(cursor.slab);
    cursor.slab = static_cast<char*>(fresh);
    cursor.used = kSlabHeader;
  }
  HeadOf(cursor.slab)->live.fetch_add(1, std::memory_order_relaxed);
  void* block = cursor.slab + cursor.used;
  cursor.used += size;
  return block;
#endif
}

void* SlabArena::allocate(Kind kind, std::size_t size) {
  void* block = tryAllocate(kind, size);
  if (!block) throw std::bad_alloc();
  return block;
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

bool SlabArena::usesSlabs() noexcept {
#ifdef PENRUNE_SLABS_FROM_HEAP
  return false;
#else
  return true;
#endif
}

}  // namespace Penrune
