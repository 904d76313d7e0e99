// Importing and exporting 100,000 events: delimited text and XML event
// files read into an event list, the whole import into a document of two
// charts, the duplicate filter against a document of the same size, and the
// event list written back out in both forms. The imports report the peak
// heap bytes per event beside the rate (peak_B_per_event), the bytes per
// event of the source file (source_B_per_event) for comparison, and the
// page faults of the last iteration (page_faults): memory given back to the
// system and taken again shows there, not in the peak. The heap keeps freed
// memory as the main program's does (kvn::KeepFreedHeap).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench/ProgramHeap.h"
#include "kvnlib/foundation/DateSettings.h"
#include "kvnlib/foundation/HeapSettings.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/exchange/EventExporter.h"
#include "kvnlib/exchange/EventImporter.h"
#include "platform/win/LocaleSource.h"
#include "platform/win/TempFolder.h"
#include "bench/HeapPeak.h"

namespace {

// Set before the first event is made, as the main program sets it.
const bool g_heapKept = kvn::KeepFreedHeap();

constexpr int kRows = 100000;
const int kColumns[] = {4, 14, 15, 9, 5, 6, 7};
constexpr int kColumnCount = 7;

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kCategories[] = {"Politics", "War", "Science", "Art", "Sport", "Religion", "Space", "Économie"};

// A start of one of the precisions: year, month, day, minute, second; some
// before the common era.
std::string Start(int i) {
  const int year = 1 + (i * 7919) % 2024;
  const char* month = kMonths[i % 12];
  const int day = 1 + i % 28;
  switch (i % 6) {
    case 0: return std::to_string(year) + " BC";
    case 1: return std::to_string(1000 + year / 2);
    case 2: return std::string(month) + " " + std::to_string(1000 + year / 2);
    case 3: return std::to_string(day) + " " + month + " " + std::to_string(1000 + year / 2);
    case 4: return std::to_string(day) + " " + month + " " + std::to_string(1000 + year / 2) + " 10:30 AM";
    default: return std::to_string(day) + " " + month + " " + std::to_string(1000 + year / 2) + " 9:15:42 PM";
  }
}

std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

struct Files {
  std::string delimited;
  std::string xml;
  std::string errors;
};

// The two source files, made once.
const Files& SourceFiles() {
  static const Files files = [] {
    kvn::SetLocaleSource(&kvn::EnglishUnitedStatesLocale());
    SetDateOrder(1);
    SetDllUseBCE(0);
    SetDll24HourFlag(0);
    SetDllDateFormatString("%d( )%b( )%Y( )%e");
    Files f;
    const std::string folder = kvn::PrivateTempFolder();
    f.delimited = folder + "/bench_events.csv";
    f.xml = folder + "/bench_events.xml";
    f.errors = folder + "/bench_errors.txt";
    std::ofstream csv(f.delimited, std::ios::binary);
    for (int i = 0; i < kRows; ++i) {
      const std::string title = "Event " + std::to_string(i) + (i % 5 == 0 ? ", with a comma" : "");
      const std::string notes = (i % 3 == 0) ? "Notes with \"quotes\", commas\nand a second line" : "Plain notes";
      const std::string end = (i % 4 == 0) ? "" : Start(i + 6);
      csv << (i % 5 == 0 ? Quote(title) : title) << ',' << Start(i) << ',' << end << ',' << kCategories[i % 8] << ','
          << "Place " << (i % 1000) << ',' << (i % 3 == 0 ? Quote(notes) : notes) << ",Source\n";
    }
    csv.close();
    // The XML file is the delimited file as the exporter writes it.
    EVENT_ARRAY list(kRows, 1000);
    EventImporter(f.delimited.c_str(), f.errors.c_str()).import(kColumns, kColumnCount, &list);
    std::ofstream xml(f.xml, std::ios::binary);
    EventExporter exporter(0, kColumns, kColumnCount);
    EventExporter::WriteXmlHeader("bench_events.csv", xml);
    for (cEVENT& event : list) exporter.ExportEventXml(&event, xml);
    return f;
  }();
  return files;
}

// The process's page faults so far.
long long PageFaults() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return use.ru_minflt + use.ru_majflt;
}

// The peak heap bytes of the last iteration and the source's bytes, per
// event, and the last iteration's page faults.
void MemoryCounters(benchmark::State& state, long long peak, const std::string& source, long long faults) {
  state.counters["peak_B_per_event"] = static_cast<double>(peak) / kRows;
  state.counters["source_B_per_event"] = static_cast<double>(std::filesystem::file_size(source)) / kRows;
  state.counters["page_faults"] = static_cast<double>(faults);
}

void ImportDelimited(benchmark::State& state) {
  const Files& files = SourceFiles();
  long long peak = 0;
  long long faults = 0;
  for (auto _ : state) {
    HeapPeak::Reset();
    const long long faultsBefore = PageFaults();
    {
      EVENT_ARRAY list(kRows, 1000);
      EventImporter importer(files.delimited.c_str(), files.errors.c_str());
      benchmark::DoNotOptimize(importer.import(kColumns, kColumnCount, &list));
      if (list.Length() != kRows) state.SkipWithError("not every row was imported");
      peak = HeapPeak::Peak();
    }
    faults = PageFaults() - faultsBefore;
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  MemoryCounters(state, peak, files.delimited, faults);
}
BENCHMARK(ImportDelimited)->Unit(benchmark::kMillisecond);

void ImportXml(benchmark::State& state) {
  const Files& files = SourceFiles();
  long long peak = 0;
  long long faults = 0;
  for (auto _ : state) {
    HeapPeak::Reset();
    const long long faultsBefore = PageFaults();
    {
      EVENT_ARRAY list(kRows, 1000);
      EventImporter importer(files.xml.c_str(), files.errors.c_str());
      benchmark::DoNotOptimize(importer.import(nullptr, 0, &list));
      if (list.Length() != kRows) state.SkipWithError("not every entry was imported");
      peak = HeapPeak::Peak();
    }
    faults = PageFaults() - faultsBefore;
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  MemoryCounters(state, peak, files.xml, faults);
}
BENCHMARK(ImportXml)->Unit(benchmark::kMillisecond);

// The delimited file imported into a new document of two bar charts as one
// undo step (what a conversion or the main program's import does).
void ImportIntoDocument(benchmark::State& state) {
  const Files& files = SourceFiles();
  long long peak = 0;
  long long faults = 0;
  for (auto _ : state) {
    HeapPeak::Reset();
    const long long faultsBefore = PageFaults();
    {
      EVENT_ARRAY document;
      document.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1);
      document.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1);
      document.Categories().Init();
      EventImporter importer(files.delimited.c_str(), files.errors.c_str());
      benchmark::DoNotOptimize(importer.importIntoDocument(document, kColumns, kColumnCount, nullptr));
      if (document.Length() != kRows) state.SkipWithError("not every row was imported");
      peak = HeapPeak::Peak();
      state.PauseTiming();
    }
    faults = PageFaults() - faultsBefore;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  MemoryCounters(state, peak, files.delimited, faults);
}
BENCHMARK(ImportIntoDocument)->Unit(benchmark::kMillisecond);

// The imported events against a document that holds every other one.
void FilterDuplicates(benchmark::State& state) {
  const Files& files = SourceFiles();
  EVENT_ARRAY source(kRows, 1000);
  EventImporter(files.delimited.c_str(), files.errors.c_str()).import(kColumns, kColumnCount, &source);
  EVENT_ARRAY document(kRows, 1000);
  for (int i = 0; i < source.Length(); i += 2) document.Insert(source[i], -1);
  for (auto _ : state) {
    state.PauseTiming();
    EVENT_ARRAY imported(kRows, 1000);
    imported.copy(source);
    EventImporter importer(files.delimited.c_str(), files.errors.c_str());
    state.ResumeTiming();
    importer.filterDuplicates(&document, &imported);
    if (imported.Length() != kRows / 2) state.SkipWithError("wrong number of duplicates");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(FilterDuplicates)->Unit(benchmark::kMillisecond);

void Export(benchmark::State& state, bool xml) {
  const Files& files = SourceFiles();
  EVENT_ARRAY list(kRows, 1000);
  EventImporter(files.delimited.c_str(), files.errors.c_str()).import(kColumns, kColumnCount, &list);
  const EventExporter exporter(',', kColumns, kColumnCount);
  for (auto _ : state) {
    std::ostringstream out;
    for (cEVENT& event : list) {
      if (xml)
        exporter.ExportEventXml(&event, out);
      else
        exporter.ExportEvent(&event, out);
    }
    benchmark::DoNotOptimize(out.str().size());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
void ExportDelimited(benchmark::State& state) { Export(state, false); }
void ExportXml(benchmark::State& state) { Export(state, true); }
BENCHMARK(ExportDelimited)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportXml)->Unit(benchmark::kMillisecond);

}  // namespace
