#pragma once
// How the process's C heap treats the memory it takes and frees.
//
// By default the heap gives freed memory at its top, and every large block,
// back to the system at once; a program that builds and drops large event
// lists again and again (the main program importing and opening all day)
// then takes the same memory back page by page, each page zero-filled by
// the system, on every import: a fifth of the time of a 100,000-row import.
//
// And the heap grows in pages of 4 KB, each first touch a fault into the
// system: reading or laying out 100,000 events touches some 40,000 pages,
// and on a virtual machine a fault costs about as much as reading an event.
// The C library can ask for huge pages (2 MB) for its heap, one fault where
// there were 512, but only through its tunables, which it reads when the
// program starts: the programs restart themselves once with that tunable
// set, before they do anything else.
#include <optional>
#include <string>
#include <string_view>

namespace kvn {

// Keeps freed heap memory in the process for the next use: blocks of up to
// 32 MB come from the heap instead of mappings of their own, and the heap's
// freed top is given back only beyond 256 MB. Call once at start-up, before
// large allocations; false where the C library refuses a setting.
bool KeepFreedHeap();

// The C library's tunables with huge heap pages asked for, from the ones the
// program started with (nullptr: none), the system's transparent huge page
// setting (the text of /sys/kernel/mm/transparent_hugepage/enabled, the
// chosen one in brackets) and the preloaded libraries (LD_PRELOAD; nullptr:
// none). Nothing when there is nothing to do: the tunable is set already
// (the user's choice, or a restart done), the system gives no huge pages or
// none on request, or a preloaded library (a profiler, another allocator)
// is in charge of the heap.
std::optional<std::string> HugeHeapTunables(const char* tunables, std::string_view hugePageSetting,
                                            const char* preload);

// Runs program with argv in place of this process, with huge heap pages
// asked for (HugeHeapTunables from this process's environment and the
// system's setting). Answers false, the environment as it was, when there
// is nothing to do or the program could not be started; on success it does
// not return.
bool RestartWithHugeHeapPages(const char* program, char* const argv[]);

// The same for the running program with its own arguments (read from the
// system, so that it may be called before main is given them). Call first
// thing in main, before any thread starts.
bool RestartWithHugeHeapPages();

}  // namespace kvn
