#pragma once
// The heap of a batch run of the program (kvnpro -publish), which ends the
// process: nothing else changes the allocator's settings.
#include <cstddef>

namespace kvn::shell {

// Reading and laying out a timeline of 100,000 events makes millions of
// small allocations, and on this platform every first touch of a small
// page is a fault that costs more than the work done in it (more than half
// of a batch publish). The heap is grown once by about `bytes` of address
// space, marked for large pages and handed back to the allocator, not to
// the system: nothing is committed until it is used, and what is used
// comes in large pages. Returns the bytes so prepared (0 when the heap
// could not grow).
std::size_t PrepareLargePageHeap(std::size_t bytes);

// The size the program prepares: a quarter of the physical memory, at most
// 1.5 GB (also the most PrepareLargePageHeap takes).
std::size_t DefaultLargePageHeapSize();

}  // namespace kvn::shell
