#pragma once
// How the process's C heap treats the memory it frees. By default the heap
// gives freed memory at its top, and every large block, back to the system
// at once; a program that builds and drops large event lists again and
// again (the main program importing and opening all day) then takes the
// same memory back page by page, each page zero-filled by the system, on
// every import: a fifth of the time of a 100,000-row import.
namespace kvn {

// Keeps freed heap memory in the process for the next use: blocks of up to
// 32 MB come from the heap instead of mappings of their own, and the heap's
// freed top is given back only beyond 256 MB. Call once at start-up, before
// large allocations; false where the C library refuses a setting.
bool KeepFreedHeap();

}  // namespace kvn
