// Laying out and drawing project charts of 1,000, 10,000 and 100,000
// generated events with ids: the whole layout (usable events, metrics,
// columns, header, axis, sorting by id, one table row and one bar per
// event, fitted column widths, today, grid and section lines), the chart's
// vector queue, and a 96 dpi picture of its first 10 × 7.5 inches.
// Reports events per second, the peak memory per event and the memory
// held in the arena's slabs.
//
//   build/bin/bench_project_layout
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "bench/ProgramHeap.h"
#include "Penrune/BmpPainter.h"
#include "Penrune/SlabArena.h"
#include "Penrune/VectorQueue.h"
#include "bench/HeapPeak.h"
#include "bench/generated_events.h"
#include "kvnlib/charts/CProjectChart.h"
#include "kvnlib/foundation/BIGDATE.h"
#include "kvnlib/foundation/DateSettings.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "platform/win/LocaleSource.h"

namespace {

// One document per size, built once: the generated events with their ids.
EVENT_ARRAY& Document(int n) {
  return GeneratedEventsDocument(n, KvnTypes::KVN_RT_PROJECT_CHART, [](cEVENT& e, int i) {
    e.Set(19, std::to_string(i + 1).c_str());
  });
}

void BM_ProjectLayout(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  EVENT_ARRAY& list = Document(n);
  cKVNobjectDisableJournal quiet;
  long long peak = 0;
  std::size_t slabs = 0;
  for (auto _ : state) {
    HeapPeak::Reset();
    // A fresh chart each time: the first layout of a document.
    CProjectChart chart;
    chart.SetChartContainer(&list.Charts()[0]);
    chart.SetEventArray(&list, false);
    chart.Init(nullptr, CReportEngine::GetDefaultChartSize(), CReportEngine::GetDefaultChartSize());
    chart.Create(true);
    auto queue = chart.asVector();
    std::unique_ptr<kvn::gdi::Bitmap> bitmap;
    Penrune::BmpPainter painter(*queue);
    painter.draw(bitmap, CTRect<double>(0, 0, 10, 7.5));
    benchmark::DoNotOptimize(bitmap.get());
    peak = std::max(peak, HeapPeak::Peak());
    slabs = std::max(slabs, Penrune::SlabArena::slabsInUse());
  }
  state.SetItemsProcessed(state.iterations() * n);
  // The most memory one layout and drawing held at once, per event.
  state.counters["peak_bytes_per_event"] = static_cast<double>(peak) / n;
  // The arena's slabs held from the system (2 MB each, kept free ones
  // included) while the chart and its drawing were alive: memory the heap
  // figure does not count.
  state.counters["slab_mb"] = 2.0 * static_cast<double>(slabs);
}

}  // namespace

BENCHMARK(BM_ProjectLayout)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
