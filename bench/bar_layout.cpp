// Laying out and drawing bar timelines of 1,000, 10,000 and 100,000
// generated events, spread over ten years and over one month, stacked
// compactly and as a staircase: the whole layout (usable events, metrics,
// axis, captions, stacking, legend, footer), the chart's vector queue, and
// a 96 dpi picture of its first 10 × 7.5 inches. Reports events per second
// and the page faults per run (fresh memory touched, which dominates a
// first run in a fresh process).
//
//   build/bin/bench_bar_layout
//   build/bin/bench_bar_layout --benchmark_filter='/10000$' --benchmark_min_time=0.000001
//     (one run each: the first layout of a fresh process; run one filter per
//     process to see every case's first run)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include <sys/resource.h>

#include "bench/ProgramHeap.h"
#include "Penrune/BmpPainter.h"
#include "Penrune/SlabArena.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/foundation/BIGDATE.h"
#include "kvnlib/foundation/DateSettings.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/objects/CGEVENT.h"
#include "platform/win/LocaleSource.h"

namespace {

CFuzzyDateTime Day(std::int64_t year, int month, int day) {
  BIGDATE d(year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day));
  return CFuzzyDateTime(&d, nullptr, nullptr, nullptr);
}

// One document per size and spread, built once.
EVENT_ARRAY& Document(int n, bool tenYears) {
  static std::map<std::pair<int, bool>, std::unique_ptr<EVENT_ARRAY>> made;
  auto& slot = made[{n, tenYears}];
  if (slot) return *slot;
  kvn::SetLocaleSource(&kvn::EnglishUnitedStatesLocale());
  SetDllDateFormatString("%d( )%b( )%Y( )%e");
  slot = std::make_unique<EVENT_ARRAY>(10, 10);
  cKVNobjectDisableJournal quiet;
  slot->Categories().Init();
  slot->Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1);
  cEVENT e(&slot->Schema());
  for (int i = 0; i < n; ++i) {
    // A scattered order of days in the span; a tenth are milestones.
    const int spanDays = tenYears ? 3650 : 30;
    const int offset = static_cast<int>((static_cast<long long>(i) * 7919) % spanDays);
    const int year = 2000 + offset / 365, dayOfYear = offset % 365;
    const int month = 1 + dayOfYear / 31 % 12, day = 1 + dayOfYear % 28;
    e.Set(4, ("Event " + std::to_string(i)).c_str());
    e.Set(9, ("Category " + std::to_string(i % 5)).c_str());
    e.set_start_date(Day(tenYears ? year : 2000, tenYears ? month : 1, tenYears ? day : 1 + offset % 28), true);
    if (i % 10 != 0) {
      const int length = 1 + i % 20;
      e.set_end_date(Day(tenYears ? year : 2000, tenYears ? month : 1,
                         std::min(28, (tenYears ? day : 1 + offset % 28) + length % 10)),
                     true);
    } else {
      e.set_end_date(CFuzzyDateTime(), true);
    }
    const long at = slot->Insert(e, -1);
    (*slot)[static_cast<int>(at)].SetUseable(0, EV_IS_USEABLE);
  }
  return *slot;
}

// stage: 0 the layout alone, 1 layout and queue, 2 layout, queue and picture.
void Layout(benchmark::State& state, bool tenYears, POSITION_EVENT_TYPE positioning, int stage = 2) {
  const int n = static_cast<int>(state.range(0));
  EVENT_ARRAY& list = Document(n, tenYears);
  cKVNobjectDisableJournal quiet;
  const auto faults = [] {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return static_cast<double>(use.ru_minflt + use.ru_majflt);
  };
  const double faultsBefore = faults();
  std::size_t slabs = 0;
  for (auto _ : state) {
    // A fresh chart each time: the first layout of a document.
    CGTimeLine chart(nullptr, nullptr);
    chart.SetChartContainer(&list.Charts()[0]);
    chart.SetEventArray(&list, false);
    CGTimeLineOptions options;
    options.SetPositioning(positioning, true);
    chart.QueueOptions(options);
    chart.ApplyOptions();
    for (int i = 0; i < list.Length(); ++i)
      if (CGBaseEvent* gev = chart.Gev(i)) gev->SetAutoArrange(true);
    chart.Init(nullptr, CReportEngine::GetDefaultChartSize(), CReportEngine::GetDefaultChartSize());
    chart.Create(true);
    if (stage == 0) continue;
    auto queue = chart.asVector();
    if (stage == 1) continue;
    std::unique_ptr<kvn::gdi::Bitmap> bitmap;
    Penrune::BmpPainter painter(*queue);
    painter.draw(bitmap, CTRect<double>(0, 0, 10, 7.5));
    benchmark::DoNotOptimize(bitmap.get());
    slabs = std::max(slabs, Penrune::SlabArena::slabsInUse());
  }
  state.SetItemsProcessed(state.iterations() * n);
  // 2 MB slabs held from the system at the end of a drawing (arena memory).
  state.counters["slabs"] = static_cast<double>(slabs);
  state.counters["faults"] = benchmark::Counter((faults() - faultsBefore) / static_cast<double>(state.iterations()));
}

void BM_TenYearsStaircase(benchmark::State& s) { Layout(s, true, POSITION_STAIRCASE); }
void BM_TenYearsCompact(benchmark::State& s) { Layout(s, true, POSITION_COMPACT); }
void BM_OneMonthStaircase(benchmark::State& s) { Layout(s, false, POSITION_STAIRCASE); }
void BM_OneMonthCompact(benchmark::State& s) { Layout(s, false, POSITION_COMPACT); }
// The stages apart, to see where the time goes.
void BM_TenYearsStaircaseLayoutOnly(benchmark::State& s) { Layout(s, true, POSITION_STAIRCASE, 0); }
void BM_TenYearsStaircaseLayoutAndQueue(benchmark::State& s) { Layout(s, true, POSITION_STAIRCASE, 1); }

}  // namespace

BENCHMARK(BM_TenYearsStaircase)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenYearsCompact)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneMonthStaircase)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneMonthCompact)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenYearsStaircaseLayoutOnly)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenYearsStaircaseLayoutAndQueue)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
