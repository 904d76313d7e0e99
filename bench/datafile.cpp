// Writing and reading a timeline data file of 100,000 events, each with
// user field values and two attachments, through the library's exported
// file functions. Reports events per second and bytes per second, the peak
// heap bytes per event of a write (beyond the document) and of a read (the
// document read included), and the bytes of the events' texts per event.
// Saves go to a new file (as "Save As" does) and, separately, over the file
// of the previous save.
// The same for a document of 100,000 events shown in four charts (bar,
// flag, project, chronology) besides the working chart, not laid out, so
// that every event has graphic events of four kinds to save and read.
// BM_DiskFloor writes as many bytes as the two-chart save makes, in blocks
// of the save's buffer size, syncs and renames them the way a save does:
// what the disk alone costs for a file of that size, beside which the
// saves' real times can be read.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/ProgramHeap.h"
#include "kvnlib/datafile/DocumentFileParts.h"
#include "kvnlib/datafile/KvnLibInterface.h"
#include "bench/HeapPeak.h"

namespace {

constexpr int kEvents = 100000;

using Document = DocumentFileParts;

std::string BenchPath() { return (std::filesystem::temp_directory_path() / "kvn_bench_datafile.kvn4").string(); }

std::string ChartsBenchPath() {
  return (std::filesystem::temp_directory_path() / "kvn_bench_datafile_four_charts.kvn4").string();
}

// A document of the benchmark: the working chart and the given charts,
// every event shown in each when `shown`.
std::unique_ptr<Document> MakeSource(std::initializer_list<std::pair<KvnTypes::KVN_REPORT_TYPES, const char*>> charts,
                                     bool shown) {
  auto d = std::make_unique<Document>();
  EVENT_ARRAY& events = d->events;
  events.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1);
  for (const auto& [kind, name] : charts) events.Charts().Add(kind, -1)->SetName(name);
  {
    events.Categories().Init();
    events.Schema().Add(CEventFieldDesc("Cost", 256));
    events.Schema().Add(CEventFieldDesc("Owner", 257));
    for (const char* name : {"Politics", "War", "Science", "Art"}) events.AddCategory(name);
    const char* categories[] = {"Politics", "War", "Science", "Art"};
    for (int i = 0; i < kEvents; ++i) {
      cEVENT event(&events.Schema());
      const BIGDATE start(-5000 + i / 20, static_cast<std::uint8_t>(1 + i % 12), static_cast<std::uint8_t>(1 + i % 28));
      const BIGDATE end(-5000 + i / 20 + 1 + i % 3, 6, 15);
      event.set_start_date(CFuzzyDateTime(&start, nullptr, nullptr, nullptr), true);
      if (i % 4 != 0) event.set_end_date(CFuzzyDateTime(&end, nullptr, nullptr, nullptr), true);
      event.Set(4, ("Event number " + std::to_string(i)).c_str());
      event.Set(5, "Somewhere");
      event.Set(6, "Notes of moderate length that describe what happened and why.");
      CAttachment a, b;
      a.SetPath(("/home/user/documents/event" + std::to_string(i) + ".pdf").c_str());
      a.SetNickname("Document");
      b.SetPath("https://example.org/history");
      b.SetNickname("Link");
      b.SetDocType(CGDocList::DOC_URL);
      event.Attachments().Insert(a, -1);
      event.Attachments().Insert(b, -1);
      const long at = events.Insert(event, -1);
      events.SetCategory(events[static_cast<int>(at)], categories[i % 4]);
      events[static_cast<int>(at)].Fields().SetValue(256, std::to_string(i * 7).c_str());
      events[static_cast<int>(at)].Fields().SetValue(257, "Team A");
      for (int c = 1; shown && c < events[static_cast<int>(at)].GraphicEventSetCount(); ++c)
        events[static_cast<int>(at)].SetUseable(c, EV_IS_USEABLE);
    }
  }
  return d;
}

// The documents of the benchmarks, each built once.
Document& Source() {
  static std::unique_ptr<Document> document =
      MakeSource({{KvnTypes::KVN_RT_TIMELINE, "Timeline"}, {KvnTypes::KVN_RT_FLAG_CHART, "Flags"}}, false);
  return *document;
}
Document& FourChartsSource() {
  static std::unique_ptr<Document> document =
      MakeSource({{KvnTypes::KVN_RT_TIMELINE, "Timeline"},
                  {KvnTypes::KVN_RT_FLAG_CHART, "Flags"},
                  {KvnTypes::KVN_RT_PROJECT_CHART, "Project"},
                  {KvnTypes::KVN_RT_CHRONOLOGY, "Chronology"}},
                 true);
  return *document;
}

// The bytes of the texts of the source's events (field values and
// attachment paths and names), per event.
double TextBytesPerEvent(const Document& source) {
  const EVENT_ARRAY& events = source.events;
  double total = 0;
  for (const cEVENT& event : events) {
    for (const CEventFieldValue& value : event.Fields()) total += static_cast<double>(value.Value().size());
    for (int i = 0; i < event.Attachments().Length(); ++i)
      total += static_cast<double>(event.Attachments()[i].Path().size() + event.Attachments()[i].Nickname().size());
  }
  return total / kEvents;
}

// A save to a new file, as "Save As" makes one, or (overwrite) over the
// file of the last save, which adds the release of the old file's blocks
// to the final rename and sync.
void WriteDocument(benchmark::State& state, Document& d, const std::string& path, bool overwrite = false) {
  StartUp("");
  long long peak = 0;
  if (overwrite && d.Write(path) != 0) state.SkipWithError("the write failed");
  for (auto _ : state) {
    if (!overwrite) {
      state.PauseTiming();
      std::filesystem::remove(path);
      state.ResumeTiming();
    }
    HeapPeak::Reset();
    if (d.Write(path) != 0) state.SkipWithError("the write failed");
    peak = HeapPeak::Peak();
  }
  const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
  state.SetItemsProcessed(state.iterations() * kEvents);
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["file_MB"] = static_cast<double>(size) / 1e6;
  state.counters["peak_B_per_event"] = static_cast<double>(peak) / kEvents;
  state.counters["text_B_per_event"] = TextBytesPerEvent(d);
  ShutDown();
}

void ReadDocument(benchmark::State& state, Document& source, const std::string& path) {
  StartUp("");
  if (source.Write(path) != 0) state.SkipWithError("the write failed");
  const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
  const int charts = source.events.Charts().Length();
  long long peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    HeapPeak::Reset();
    auto d = std::make_unique<Document>();
    state.ResumeTiming();
    if (d->Read(path) != 0 || d->events.Length() != kEvents || d->events.Charts().Length() != charts)
      state.SkipWithError("the read failed");
    state.PauseTiming();
    peak = HeapPeak::Peak();
    d.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["peak_B_per_event"] = static_cast<double>(peak) / kEvents;
  state.counters["text_B_per_event"] = TextBytesPerEvent(source);
  ShutDown();
  std::filesystem::remove(path);
}

void BM_WriteDocument(benchmark::State& state) { WriteDocument(state, Source(), BenchPath()); }
BENCHMARK(BM_WriteDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OverwriteDocument(benchmark::State& state) { WriteDocument(state, Source(), BenchPath(), true); }
BENCHMARK(BM_OverwriteDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DiskFloor(benchmark::State& state) {
  // The size of the two-chart save, measured once.
  static const std::uint64_t size = [] {
    StartUp("");
    const std::string probe = BenchPath();
    const bool written = Source().Write(probe) == 0;
    const std::uint64_t bytes = written ? std::filesystem::file_size(probe) : 0;
    std::filesystem::remove(probe);
    ShutDown();
    return bytes;
  }();
  if (size == 0) {
    state.SkipWithError("the document could not be written");
    return;
  }
  const std::string path = BenchPath() + ".floor", beside = path + ".new";
  std::vector<unsigned char> block(0x40000);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<unsigned char>(i * 131);
  for (auto _ : state) {
    const int fd = ::open(beside.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool ok = fd >= 0;
    for (std::uint64_t done = 0; ok && done < size;) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), size - done));
      ok = ::write(fd, block.data(), n) == static_cast<ssize_t>(n);
      done += n;
    }
    ok = ok && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    ok = ok && std::rename(beside.c_str(), path.c_str()) == 0;
    if (!ok) state.SkipWithError("the bytes could not be written");
  }
  std::filesystem::remove(path);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
  state.counters["file_MB"] = static_cast<double>(size) / 1e6;
}
BENCHMARK(BM_DiskFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadDocument(benchmark::State& state) { ReadDocument(state, Source(), BenchPath()); }
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteFourChartsDocument(benchmark::State& state) {
  WriteDocument(state, FourChartsSource(), ChartsBenchPath());
}
BENCHMARK(BM_WriteFourChartsDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadFourChartsDocument(benchmark::State& state) {
  ReadDocument(state, FourChartsSource(), ChartsBenchPath());
}
BENCHMARK(BM_ReadFourChartsDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
