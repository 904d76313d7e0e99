// Laying out and drawing vertical charts of 1,000, 10,000 and 100,000 generated
// events spread over ten years: the whole first layout (usable events,
// metrics, flags in sort order down the two columns kept off page breaks,
// the axis over them, connectors, title, legend, footer), the vector queue
// and a 96 dpi picture of its first page (7.5 × 10 inches). Reports events per
// second, the peak heap memory per event and the memory held in the arena's
// slabs.
//
//   build/bin/bench_vertical_layout
#include <benchmark/benchmark.h>

#include "bench/ProgramHeap.h"
#include "bench/HeapPeak.h"
#include "bench/LayoutMemory.h"
#include "bench/generated_events.h"
#include "kvnlib/charts/CGVerticalChart.h"

namespace {

void BM_VerticalChart(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  EVENT_ARRAY& list = GeneratedEventsDocument(n, KvnTypes::KVN_RT_VERTICAL_CHART);
  cKVNobjectDisableJournal quiet;
  LayoutMemory memory;
  for (auto _ : state) {
    memory.Start();
    LayOutAndDrawOnce<CGVerticalChart>(list, CTRect<double>(0, 0, 7.5, 10), [&] { memory.Mark(); });
  }
  memory.Report(state, n);
}

}  // namespace

BENCHMARK(BM_VerticalChart)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
