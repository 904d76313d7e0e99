// Laying out and drawing flag charts of 1,000, 10,000 and 100,000 generated
// events spread over ten years: the whole first layout (usable events,
// metrics, timescale, flags centred on their dates and stacked clear of
// each other, connectors, title, legend, footer), the chart's vector queue
// and a 96 dpi picture of its first 10 × 7.5 inches. Reports events per
// second.
//
//   build/bin/bench_flag_layout
#include <benchmark/benchmark.h>

#include "Penrune/BmpPainter.h"
#include "Penrune/VectorQueue.h"
#include "bench/flag_layout_events.h"
#include "kvnlib/charts/CGFlagChart.h"

namespace {

void BM_FlagChart(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  EVENT_ARRAY& list = FlagBenchDocument(n, KvnTypes::KVN_RT_FLAG_CHART);
  cKVNobjectDisableJournal quiet;
  for (auto _ : state) {
    // A fresh chart each time: the first layout of a document.
    CGFlagChart chart;
    chart.SetChartContainer(&list.Charts()[0]);
    chart.SetEventArray(&list, false);
    chart.ResetEventsAutoArrange();
    chart.Init(nullptr, CReportEngine::GetDefaultChartSize(), CReportEngine::GetDefaultChartSize());
    chart.Create(true);
    auto queue = chart.asVector();
    std::unique_ptr<kvn::gdi::Bitmap> bitmap;
    Penrune::BmpPainter painter(*queue);
    painter.draw(bitmap, CTRect<double>(0, 0, 10, 7.5));
    benchmark::DoNotOptimize(bitmap.get());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_FlagChart)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
