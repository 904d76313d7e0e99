// Laying out and drawing chronologies of 1,000, 10,000 and 100,000
// generated events on Letter pages: the whole layout (usable events,
// metrics, one row per event with its columns wrapped, rows stacked and
// split at page ends, separators), the chart's vector queue, and a 96 dpi
// picture of its first page. Reports events per second and the peak memory
// per event, and the memory held in the arena's slabs.
//
//   build/bin/bench_chronology_layout
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "bench/ProgramHeap.h"
#include "Penrune/BmpPainter.h"
#include "Penrune/VectorQueue.h"
#include "bench/HeapPeak.h"
#include "bench/LayoutMemory.h"
#include "bench/generated_events.h"
#include "kvnlib/charts/CChronology.h"
#include "kvnlib/foundation/BIGDATE.h"
#include "kvnlib/foundation/DateSettings.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "platform/win/LocaleSource.h"

namespace {

// One document per size, built once: the generated events with notes of one to
// four lines.
EVENT_ARRAY& Document(int n) {
  return GeneratedEventsDocument(n, KvnTypes::KVN_RT_CHRONOLOGY, [](cEVENT& e, int i) {
    std::string notes;
    for (int w = 0; w < 4 + (i % 4) * 6; ++w) notes += "note" + std::to_string(w) + " ";
    e.Set(6, notes.c_str());
  });
}

void BM_ChronologyLayout(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  EVENT_ARRAY& list = Document(n);
  cKVNobjectDisableJournal quiet;
  LayoutMemory memory;
  for (auto _ : state) {
    memory.Start();
    // A fresh chart each time: the first layout of a document.
    CChronology chart;
    chart.SetChartContainer(&list.Charts()[0]);
    chart.SetEventArray(&list, false);
    if (const paper_def* letter = get_paper_def(1)) chart.GetPage().set_paper_def(*letter);
    chart.Init(nullptr, CReportEngine::GetDefaultChartSize(), CReportEngine::GetDefaultChartSize());
    chart.Create(true);
    auto queue = chart.asVector();
    std::unique_ptr<kvn::gdi::Bitmap> bitmap;
    Penrune::BmpPainter painter(*queue);
    const CTSize<double> page = chart.GetPage().inner_page_size();
    painter.draw(bitmap, CTRect<double>(0, 0, page.cx, page.cy));
    benchmark::DoNotOptimize(bitmap.get());
    memory.Mark();
  }
  memory.Report(state, n);
}

}  // namespace

BENCHMARK(BM_ChronologyLayout)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
