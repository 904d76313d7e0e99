#pragma once
// Memory for the many small objects a drawing is made of (its commands,
// their queues' lists, the chart objects they come from). A chart of
// 100,000 events makes millions of them at once; from the general heap each
// is a separate block with its own header, scattered over freshly touched
// pages, and a first drawing in a fresh process spends most of its time on
// page faults. Here objects are handed out one after another from large
// slabs (2 MB, huge pages where the system offers them), so a drawing's
// objects sit together in few pages.
//
// An arena hands out blocks of up to kLargestBlock bytes; a slab goes back
// (kept for reuse, up to a few, else to the system) when its last block is
// released. Space inside a slab is not reused before the whole slab is free:
// objects that live together should come from one arena, and objects that
// stay for a document's life (chart objects) use an arena of their own.
// Blocks may be released on any thread. Under AddressSanitizer every block
// comes from the general heap, so its checks still see each object.
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define PENRUNE_SLABS_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PENRUNE_SLABS_FROM_HEAP 1
#endif
#endif

namespace Penrune {

class SlabArena {
 public:
  static constexpr std::size_t kLargestBlock = 4096;
  enum Kind : int { Commands = 0, ChartObjects = 1, KindCount = 2 };

  // size bytes (at most kLargestBlock, aligned to 16); throws std::bad_alloc
  // when no memory is left.
  static void* allocate(Kind kind, std::size_t size);
  // As allocate, but null when no memory is left.
  static void* tryAllocate(Kind kind, std::size_t size) noexcept;
  // tryAllocate when the thread's slab has no room for the block (or the
  // request is not for a slab block): takes a fresh slab.
  static void* tryAllocateSlow(Kind kind, std::size_t size) noexcept;
  // Releases a block from allocate or tryAllocate (of any arena).
  static void release(void* block) noexcept;
  // Releases a block that came either from an arena or from the general
  // heap's ::operator new, when the caller no longer knows which.
  static void releaseSlabOrHeap(void* block) noexcept;

  // The slabs now held from the system (kept free ones included), for tests
  // and measurements; false from usesSlabs when blocks come from the heap.
  static std::size_t slabsInUse() noexcept;
  // Of those, the free ones kept for reuse.
  static std::size_t slabsKept() noexcept;
  static bool usesSlabs() noexcept;
};

namespace slab_detail {

constexpr std::size_t kSlabSize = std::size_t(2) << 20;  // one huge page
constexpr std::size_t kBlockAlign = 16;

// The slab a thread hands out blocks from, one per arena, and how many of
// the blocks counted live for it are still to be handed out. Plain data
// at a fixed place in the thread's storage, so that handing out a block
// from it is a few instructions in the caller, with no check that it was
// made on this thread and no call to find it.
struct SlabCursor {
  char* slab;
  std::size_t used;
  std::size_t unhanded;
};

extern constinit thread_local SlabCursor t_slabCursors[SlabArena::KindCount]
    __attribute__((tls_model("initial-exec")));

}  // namespace slab_detail

inline void* SlabArena::tryAllocate(Kind kind, std::size_t size) noexcept {
#ifndef PENRUNE_SLABS_FROM_HEAP
  if (size <= kLargestBlock && kind >= 0 && kind < KindCount) {
    const std::size_t rounded = (size + (size == 0) + slab_detail::kBlockAlign - 1) & ~(slab_detail::kBlockAlign - 1);
    slab_detail::SlabCursor& cursor = slab_detail::t_slabCursors[kind];
    if (cursor.slab && cursor.used + rounded <= slab_detail::kSlabSize) {
      --cursor.unhanded;
      void* block = cursor.slab + cursor.used;
      cursor.used += rounded;
      return block;
    }
  }
#endif
  return tryAllocateSlow(kind, size);
}

inline void* SlabArena::allocate(Kind kind, std::size_t size) {
  void* block = tryAllocate(kind, size);
  if (!block) throw std::bad_alloc();
  return block;
}

// An allocator over an arena for standard containers and allocate_shared;
// requests larger than the arena's blocks go to the general heap.
template <class T, SlabArena::Kind K = SlabArena::Commands>
struct SlabAllocator {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = SlabAllocator<U, K>;
  };
  SlabAllocator() noexcept = default;
  template <class U>
  SlabAllocator(const SlabAllocator<U, K>&) noexcept {}

  T* allocate(std::size_t n) {
    static_assert(alignof(T) <= 16, "slab blocks are aligned to 16 bytes");
    if (n > SlabArena::kLargestBlock / sizeof(T)) return static_cast<T*>(::operator new(n * sizeof(T)));
    return static_cast<T*>(SlabArena::allocate(K, n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n > SlabArena::kLargestBlock / sizeof(T))
      ::operator delete(p);
    else
      SlabArena::release(p);
  }
  template <class U>
  bool operator==(const SlabAllocator<U, K>&) const noexcept {
    return true;
  }
};

// A base that makes a class's new and delete use an arena (objects larger
// than its blocks, such as derived classes, come from the general heap).
template <SlabArena::Kind K>
struct SlabAllocated {
  static void* operator new(std::size_t size) {
    return size > SlabArena::kLargestBlock ? ::operator new(size) : SlabArena::allocate(K, size);
  }
  static void operator delete(void* p, std::size_t size) noexcept {
    if (size > SlabArena::kLargestBlock)
      ::operator delete(p);
    else
      SlabArena::release(p);
  }
  // Null when no memory is left.
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return size > SlabArena::kLargestBlock ? ::operator new(size, std::nothrow) : SlabArena::tryAllocate(K, size);
  }
  // Gives the block back when a constructor throws after the no-throw form
  // (the size is not passed then, so the block's origin is looked up).
  static void operator delete(void* p, const std::nothrow_t&) noexcept { SlabArena::releaseSlabOrHeap(p); }
};

// A new command (or queue) held by a shared pointer, its object and count
// together in one arena block.
template <class T, class... Args>
std::shared_ptr<T> makeCommand(Args&&... args) {
  return std::allocate_shared<T>(SlabAllocator<T>{}, std::forward<Args>(args)...);
}

}  // namespace Penrune
