#pragma once
// The memory the layouts of a chart benchmark hold: the most heap memory one
// layout and drawing held at once, per event, and the arena's slabs held
// from the system (2 MB each, kept free ones included) while a chart and
// its drawing were alive, which the heap figure does not count. Include
// after HeapPeak.h, from the one source of a benchmark executable.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>

#include "Penrune/SlabArena.h"
#include "bench/HeapPeak.h"

class LayoutMemory {
 public:
  // Before each layout: the heap counted from here.
  void Start() { HeapPeak::Reset(); }
  // While the layout's chart and drawing are alive.
  void Mark() {
    m_peak = std::max(m_peak, HeapPeak::Peak());
    m_slabs = std::max(m_slabs, Penrune::SlabArena::slabsInUse());
  }
  // The events per second and both figures, for layouts of n events.
  void Report(benchmark::State& state, int n) const {
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["peak_bytes_per_event"] = static_cast<double>(m_peak) / n;
    state.counters["slab_mb"] = 2.0 * static_cast<double>(m_slabs);
  }

 private:
  long long m_peak = 0;
  std::size_t m_slabs = 0;
};
