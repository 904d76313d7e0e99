// Laying out and drawing flag charts of 1,000, 10,000 and 100,000 generated
// events spread over ten years: the whole first layout (usable events,
// metrics, timescale, flags centred on their dates and stacked clear of
// each other, connectors, title, legend, footer), the chart's vector queue
// and a 96 dpi picture of its first 10 × 7.5 inches. Reports events per
// second.
//
// RegionMapBuild: the flag chart's obstacle map built from n flag-sized
// rectangles in a few rows, arriving by left edge, against it or at
// random, with a search after each addition (as a placement makes them).
//
//   build/bin/bench_flag_layout
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/ProgramHeap.h"
#include "bench/generated_events.h"
#include "kvnlib/charts/CGFlagChart.h"
#include "kvnlib/charts/FlagChartRegionMap.h"

namespace {

void BM_FlagChart(benchmark::State& state) {
  LayOutAndDraw<CGFlagChart>(state, KvnTypes::KVN_RT_FLAG_CHART, CTRect<double>(0, 0, 10, 7.5));
}

// The same work split into its three phases (counters in seconds per
// iteration): where the time of a size goes.
void BM_FlagChartPhases(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  EVENT_ARRAY& list = GeneratedEventsDocument(n, KvnTypes::KVN_RT_FLAG_CHART);
  cKVNobjectDisableJournal quiet;
  using Clock = std::chrono::steady_clock;
  double layout = 0, queue = 0, picture = 0;
  for (auto _ : state) {
    CGFlagChart chart;
    chart.SetChartContainer(&list.Charts()[0]);
    chart.SetEventArray(&list, false);
    chart.ResetEventsAutoArrange();
    chart.Init(nullptr, CReportEngine::GetDefaultChartSize(), CReportEngine::GetDefaultChartSize());
    const auto t0 = Clock::now();
    chart.Create(true);
    const auto t1 = Clock::now();
    auto q = chart.asVector();
    const auto t2 = Clock::now();
    std::unique_ptr<kvn::gdi::Bitmap> bitmap;
    Penrune::BmpPainter painter(*q);
    painter.draw(bitmap, CTRect<double>(0, 0, 10, 7.5));
    const auto t3 = Clock::now();
    layout += std::chrono::duration<double>(t1 - t0).count();
    queue += std::chrono::duration<double>(t2 - t1).count();
    picture += std::chrono::duration<double>(t3 - t2).count();
  }
  const double k = static_cast<double>(state.iterations());
  state.counters["layout_s"] = layout / k;
  state.counters["queue_s"] = queue / k;
  state.counters["picture_s"] = picture / k;
}

void BM_RegionMapBuild(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int order = static_cast<int>(state.range(1));  // 0 rising, 1 falling, 2 random
  std::vector<CTRect<double>> rects;
  rects.reserve(static_cast<std::size_t>(n));
  unsigned seed = 77;
  for (int i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    const double x = order == 0 ? i * 0.01 : order == 1 ? (n - i) * 0.01 : static_cast<double>(seed >> 8 & 0xFFFFF) * 1e-3;
    const double y = (i % 8) * 0.75;
    rects.emplace_back(x, y, x + 1.5, y + 0.6);
  }
  for (auto _ : state) {
    ChartObjectRegionMap map(0.75);
    CTRect<double> hit;
    int found = 0;
    for (const CTRect<double>& r : rects) {
      found += map.FindNearestOverlap(r, hit);
      map.Add(nullptr, r);
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetLabel(order == 0 ? "rising" : order == 1 ? "falling" : "random");
}

}  // namespace

BENCHMARK(BM_RegionMapBuild)
    ->ArgsProduct({{10000, 100000}, {0, 1, 2}})
    ->ArgNames({"rects", "order"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlagChart)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlagChartPhases)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
