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

#include <algorithm>

#include "Penrune/SlabArena.h"
#include "bench/HeapPeak.h"
#include "bench/generated_events.h"
#include "kvnlib/charts/CGVerticalChart.h"

namespace {

void BM_VerticalChart(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  EVENT_ARRAY& list = GeneratedEventsDocument(n, KvnTypes::KVN_RT_VERTICAL_CHART);
  cKVNobjectDisableJournal quiet;
  long long peak = 0;
  std::size_t slabs = 0;
  for (auto _ : state) {
    HeapPeak::Reset();
    // A fresh chart each time: the first layout of a document.
    CGVerticalChart chart;
    chart.SetChartContainer(&list.Charts()[0]);
    chart.SetEventArray(&list, false);
    chart.ResetEventsAutoArrange();
    chart.Init(nullptr, CReportEngine::GetDefaultChartSize(), CReportEngine::GetDefaultChartSize());
    chart.Create(true);
    auto queue = chart.asVector();
    std::unique_ptr<kvn::gdi::Bitmap> bitmap;
    Penrune::BmpPainter painter(*queue);
    painter.draw(bitmap, CTRect<double>(0, 0, 7.5, 10));
    benchmark::DoNotOptimize(bitmap.get());
    peak = std::max(peak, HeapPeak::Peak());
    slabs = std::max(slabs, Penrune::SlabArena::slabsInUse());
  }
  state.SetItemsProcessed(state.iterations() * n);
  // The most heap memory one layout and drawing held at once, per event.
  state.counters["peak_bytes_per_event"] = static_cast<double>(peak) / n;
  // The arena's slabs held from the system (2 MB each, kept free ones
  // included) while the chart and its drawing were alive.
  state.counters["slab_mb"] = 2.0 * static_cast<double>(slabs);
}

}  // namespace

BENCHMARK(BM_VerticalChart)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
