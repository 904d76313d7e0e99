// Laying out and drawing project charts of 1,000, 10,000 and 100,000
// generated events with ids: the whole layout (usable events, metrics,
// columns, header, axis, sorting by id, one table row and one bar per
// event, fitted column widths, today, grid and section lines), the chart's
// vector queue, and a 96 dpi picture of its first 10 × 7.5 inches.
// Reports events per second.
//
//   build/bin/bench_project_layout
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "Penrune/BmpPainter.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/CProjectChart.h"
#include "kvnlib/foundation/BIGDATE.h"
#include "kvnlib/foundation/DateSettings.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "platform/win/LocaleSource.h"

namespace {

CFuzzyDateTime Day(std::int64_t year, int month, int day) {
  BIGDATE d(year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day));
  return CFuzzyDateTime(&d, nullptr, nullptr, nullptr);
}

// One document per size, built once: events with ids over ten years, a
// tenth without duration.
EVENT_ARRAY& Document(int n) {
  static std::map<int, std::unique_ptr<EVENT_ARRAY>> made;
  auto& slot = made[n];
  if (slot) return *slot;
  kvn::SetLocaleSource(&kvn::EnglishUnitedStatesLocale());
  SetDllDateFormatString("%d( )%b( )%Y( )%e");
  slot = std::make_unique<EVENT_ARRAY>(10, 10);
  cKVNobjectDisableJournal quiet;
  slot->Categories().Init();
  slot->Charts().Add(KvnTypes::KVN_RT_PROJECT_CHART, -1);
  cEVENT e(&slot->Schema());
  for (int i = 0; i < n; ++i) {
    const int offset = static_cast<int>((static_cast<long long>(i) * 7919) % 3650);
    const int year = 2000 + offset / 365, dayOfYear = offset % 365;
    const int month = 1 + dayOfYear / 31 % 12, day = 1 + dayOfYear % 28;
    e.Set(4, ("Event " + std::to_string(i)).c_str());
    e.Set(9, ("Category " + std::to_string(i % 5)).c_str());
    e.Set(19, std::to_string(i + 1).c_str());
    e.set_start_date(Day(year, month, day), true);
    e.set_end_date(i % 10 != 0 ? Day(year, month, std::min(28, day + 1 + i % 9)) : CFuzzyDateTime(), true);
    const long at = slot->Insert(e, -1);
    (*slot)[static_cast<int>(at)].SetUseable(0, EV_IS_USEABLE);
  }
  return *slot;
}

void BM_ProjectLayout(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  EVENT_ARRAY& list = Document(n);
  cKVNobjectDisableJournal quiet;
  for (auto _ : state) {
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
  }
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_ProjectLayout)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
