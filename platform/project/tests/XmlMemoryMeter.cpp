/*
 * Counts the usable bytes of live heap blocks by replacing global operator new and delete and
 * giving libxml2 the same malloc-based hooks. Allocations through them raise one shared live total
 * and, when it is exceeded, a shared peak; releases lower the total. A meter notes the live total
 * when made and reports the peak relative to it.
 */
#include "platform/project/tests/XmlMemoryMeter.h"

#include <libxml/xmlmemory.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Constant-initialized, so both counters are ready before a dynamic initializer calls operator
// new.
std::atomic<long long> g_meterLive{0};
std::atomic<long long> g_meterPeak{0};

void MeterAdd(void* p) {
  if (p == nullptr) return;
  // fetch_add returns the total before the addition: with 100 live and a usable size of 24, it
  // gives 100 and now becomes 124.
  const long long now = g_meterLive.fetch_add(static_cast<long long>(malloc_usable_size(p))) +
                        static_cast<long long>(malloc_usable_size(p));
  long long peak = g_meterPeak.load();
  while (now > peak && !g_meterPeak.compare_exchange_weak(peak, now)) {
  }
}

void MeterRemove(void* p) {
  if (p != nullptr) g_meterLive.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
}

void* MeterMalloc(std::size_t n) {
  void* p = std::malloc(n);
  MeterAdd(p);
  return p;
}

void MeterFree(void* p) {
  MeterRemove(p);
  std::free(p);
}

void* MeterRealloc(void* p, std::size_t n) {
  // Must come before realloc, which may free p and leave its size unreadable.
  MeterRemove(p);
  void* q = std::realloc(p, n);
  // A failed reallocation keeps the old block.
  MeterAdd(q != nullptr ? q : p);
  return q;
}

char* MeterStrdup(const char* s) {
  const std::size_t n = std::strlen(s) + 1;
  char* p = static_cast<char*>(MeterMalloc(n));
  if (p != nullptr) std::memcpy(p, s, n);
  return p;
}

const bool g_meterInstalled = [] {
  xmlMemSetup(MeterFree, MeterMalloc, MeterRealloc, MeterStrdup);
  return true;
}();

}  // namespace

void* operator new(std::size_t n) {
  // malloc(0) may return null, which would be taken for failure below.
  void* p = MeterMalloc(n ? n : 1);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
// The forms without exceptions end in the same deletes: they are replaced too.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return MeterMalloc(n ? n : 1); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return MeterMalloc(n ? n : 1); }
void operator delete(void* p, const std::nothrow_t&) noexcept { MeterFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { MeterFree(p); }
void operator delete(void* p) noexcept { MeterFree(p); }
void operator delete[](void* p) noexcept { MeterFree(p); }
void operator delete(void* p, std::size_t) noexcept { MeterFree(p); }
void operator delete[](void* p, std::size_t) noexcept { MeterFree(p); }

namespace kvn::test {

XmlMemoryMeter::XmlMemoryMeter() : m_base(g_meterLive.load()) {
  (void)g_meterInstalled;
  // The peak is shared, so making a meter restarts it for earlier meters too.
  g_meterPeak = m_base;
}

long long XmlMemoryMeter::Peak() const { return g_meterPeak.load() - m_base; }

}  // namespace kvn::test
