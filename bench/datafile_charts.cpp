// Writing and reading a timeline data file whose events are shown in one
// laid-out chart of each kind (bar, flag, vertical, project, chronology)
// besides the working chart, so that every chart record and every event's
// graphic events of four kinds are saved and read: 1,000 and 10,000 events.
// Reports events per second, the file's size per event, the peak heap
// bytes per event of a read (the document read included), the bytes the
// document read holds afterwards, and the page
// faults per event of a read. A first read of a size takes its memory
// fresh from the system, and on a machine whose page faults are slow that
// alone makes a larger document read more slowly per event than a small
// one whose later iterations reuse the memory of the first: compare the
// page faults before judging the growth.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/ProgramHeap.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/charts/ChartPublishing.h"
#include "kvnlib/datafile/DocumentFileParts.h"
#include "kvnlib/datafile/KvnLibInterface.h"
#include "kvnlib/foundation/BIGDATE.h"
#include "bench/HeapPeak.h"

namespace {

using Document = DocumentFileParts;

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

constexpr KvnTypes::KVN_REPORT_TYPES kChartKinds[] = {KvnTypes::KVN_RT_TIMELINE, KvnTypes::KVN_RT_FLAG_CHART,
                                                      KvnTypes::KVN_RT_VERTICAL_CHART, KvnTypes::KVN_RT_PROJECT_CHART,
                                                      KvnTypes::KVN_RT_CHRONOLOGY};

std::string ChartsBenchPath(int n) {
  return (std::filesystem::temp_directory_path() / ("kvn_bench_datafile_charts_" + std::to_string(n) + ".kvn4"))
      .string();
}

// n events over a century in four categories, each shown in every chart;
// every chart laid out once. Built once per size.
Document& ChartsSource(int n) {
  static std::map<int, std::unique_ptr<Document>> made;
  auto& slot = made[n];
  if (slot) return *slot;
  slot = std::make_unique<Document>();
  EVENT_ARRAY& events = slot->events;
  events.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1);
  for (KvnTypes::KVN_REPORT_TYPES kind : kChartKinds) events.Charts().Add(kind, -1);
  events.Categories().Init();
  const char* categories[] = {"Politics", "War", "Science", "Art"};
  for (const char* name : categories) events.AddCategory(name);
  for (int i = 0; i < n; ++i) {
    cEVENT event(&events.Schema());
    const BIGDATE start(1900 + (i * 37) % 100, static_cast<std::uint8_t>(1 + i % 12),
                        static_cast<std::uint8_t>(1 + i % 28));
    const BIGDATE end(1900 + (i * 37) % 100 + 1 + i % 3, 6, 15);
    event.set_start_date(CFuzzyDateTime(&start, nullptr, nullptr, nullptr), true);
    if (i % 4 != 0) event.set_end_date(CFuzzyDateTime(&end, nullptr, nullptr, nullptr), true);
    event.Set(4, ("Event number " + std::to_string(i)).c_str());
    const long at = events.Insert(event, -1);
    cEVENT& inserted = events[static_cast<int>(at)];
    events.SetCategory(inserted, categories[i % 4]);
    for (int c = 0; c < inserted.GraphicEventSetCount(); ++c) inserted.SetUseable(c, EV_IS_USEABLE);
  }
  for (int c = 1; c < events.Charts().Length(); ++c) LayoutChartAsVector(events, c);
  return *slot;
}

void BM_WriteChartsDocument(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Document& d = ChartsSource(n);
  StartUp("");
  const std::string path = ChartsBenchPath(n);
  for (auto _ : state)
    if (d.Write(path) != 0) state.SkipWithError("the write failed");
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["file_B_per_event"] = static_cast<double>(std::filesystem::file_size(path)) / n;
  ShutDown();
}
BENCHMARK(BM_WriteChartsDocument)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadChartsDocument(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Document& source = ChartsSource(n);
  StartUp("");
  const std::string path = ChartsBenchPath(n);
  if (source.Write(path) != 0) state.SkipWithError("the write failed");
  long long peak = 0, live = 0;
  long faults = 0;
  for (auto _ : state) {
    state.PauseTiming();
    HeapPeak::Reset();
    auto d = std::make_unique<Document>();
    const long before = MinorFaults();
    state.ResumeTiming();
    if (d->Read(path) != 0 || d->events.Length() != n || d->events.Charts().Length() != 6)
      state.SkipWithError("the read failed");
    state.PauseTiming();
    faults += MinorFaults() - before;
    peak = HeapPeak::Peak();
    live = HeapPeak::Live();
    d.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["peak_B_per_event"] = static_cast<double>(peak) / n;
  state.counters["document_B_per_event"] = static_cast<double>(live) / n;
  state.counters["faults_per_event"] = static_cast<double>(faults) / static_cast<double>(state.iterations()) / n;
  ShutDown();
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadChartsDocument)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
