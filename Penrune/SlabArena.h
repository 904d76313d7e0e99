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
  // Releases a block from allocate or tryAllocate (of any arena).
  static void release(void* block) noexcept;
  // Releases a block that came either from an arena or from the general
  // heap's ::operator new, when the caller no longer knows which.
  static void releaseSlabOrHeap(void* block) noexcept;

  // The slabs now held from the system (kept free ones included), for tests
  // and measurements; false from usesSlabs when blocks come from the heap.
  static std::size_t slabsInUse() noexcept;
  static bool usesSlabs() noexcept;
};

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
