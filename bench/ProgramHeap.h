#pragma once
// A benchmark that stands for one of the programs starts as they do: the
// process restarts itself once with the heap in huge pages (see
// kvnlib/foundation/HeapSettings.h), so that its figures are the
// programs'. Not under a profiler that preloads itself, which keeps the
// heap as it is.
#include "kvnlib/foundation/HeapSettings.h"

inline const bool g_programHeap = kvn::RestartWithHugeHeapPages();
