#pragma once
// The live and peak bytes that operator new has handed out, counted by
// replacing the global allocation functions (which the shared libraries
// use too). Include from exactly one source of a benchmark executable.
// HeapPeak::Reset() starts a measurement at the bytes live now; Peak() is
// the largest number of bytes live at once beyond those since.
#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace HeapPeak {

#ifdef HEAP_PEAK_LIVE_ONLY
// Live bytes alone, counted in slots of their own cache lines that the
// threads share out: a benchmark that paints on several threads is not
// slowed by every allocation writing one shared counter. No peak.
struct alignas(64) Slot {
  std::atomic<long long> bytes{0};
};
inline Slot g_slots[64];
inline std::atomic<long long> g_base{0};
inline std::atomic<unsigned> g_nextSlot{0};
inline Slot& Mine() {
  thread_local Slot* slot = &g_slots[g_nextSlot.fetch_add(1, std::memory_order_relaxed) % 64];
  return *slot;
}
inline long long Sum() {
  long long sum = 0;
  for (const Slot& s : g_slots) sum += s.bytes.load(std::memory_order_relaxed);
  return sum;
}
inline void Reset() { g_base = Sum(); }
inline long long Live() { return Sum() - g_base.load(); }

inline void* Take(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  Mine().bytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  return p;
}
inline void Give(void* p) {
  if (!p) return;
  Mine().bytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}
#else
inline std::atomic<long long> g_live{0};
inline std::atomic<long long> g_peak{0};
inline std::atomic<long long> g_base{0};

inline void Reset() {
  g_base = g_live.load();
  g_peak = g_live.load();
}
inline long long Peak() { return g_peak.load() - g_base.load(); }
inline long long Live() { return g_live.load() - g_base.load(); }

inline void* Take(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  const long long now = g_live.fetch_add(static_cast<long long>(malloc_usable_size(p))) +
                        static_cast<long long>(malloc_usable_size(p));
  long long peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
  return p;
}
inline void Give(void* p) {
  if (!p) return;
  g_live.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
  std::free(p);
}

#endif

}  // namespace HeapPeak

void* operator new(std::size_t n) { return HeapPeak::Take(n); }
void* operator new[](std::size_t n) { return HeapPeak::Take(n); }
void operator delete(void* p) noexcept { HeapPeak::Give(p); }
void operator delete[](void* p) noexcept { HeapPeak::Give(p); }
void operator delete(void* p, std::size_t) noexcept { HeapPeak::Give(p); }
void operator delete[](void* p, std::size_t) noexcept { HeapPeak::Give(p); }
