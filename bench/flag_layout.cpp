// Laying out and drawing flag charts of 1,000, 10,000 and 100,000 generated
// events spread over ten years: the whole first layout (usable events,
// metrics, timescale, flags centred on their dates and stacked clear of
// each other, connectors, title, legend, footer), the chart's vector queue
// and a 96 dpi picture of its first 10 × 7.5 inches. Reports events per
// second.
//
//   build/bin/bench_flag_layout
#include <benchmark/benchmark.h>

#include "bench/generated_events.h"
#include "kvnlib/charts/CGFlagChart.h"

namespace {

void BM_FlagChart(benchmark::State& state) {
  LayOutAndDraw<CGFlagChart>(state, KvnTypes::KVN_RT_FLAG_CHART, CTRect<double>(0, 0, 10, 7.5));
}

}  // namespace

BENCHMARK(BM_FlagChart)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
