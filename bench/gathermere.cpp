// The import wizard on a delimited file of 100,000 rows: the preview of its
// first 100 rows (the reading alone, and the mapping page opening on the
// file, which previews its first 15), the XML event file written for all
// rows, and the main program importing that file into a document as one
// undo step (and the importer's reading of it alone, for comparison).
// Floors: preview 150 ms, writing 1 s, importing 1 s.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchLibrary.h"
#include "Gathermere/core/CImportJob.h"
#include "Gathermere/ui/CGathermereSheet.h"
#include "Gathermere/ui/CMapPage.h"
#include "bench/ProgramHeap.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/exchange/EventImporter.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/datafile/KvnLibInterface.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/shell/EventWizardRun.h"
#include "platform/win/LocaleSource.h"
#include "platform/win/TempFolder.h"

namespace {

// The benchmarks share two files, each made on first use and kept in the private temp folder:
// WizardSource writes the delimited text, and WizardResult runs a whole job over it to get the
// XML. WizardJob joins the source path to a field map; the preview and the writing benchmark run
// such a job, while the mapping page is given only the path. The two importing benchmarks begin at
// WizardResult, fetched before their timed loops. A pass that reads or imports the wrong number of
// rows is reported as an error instead of a time.
constexpr int kWizardRows = 100000;

const char* const kWizardMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The source, made once: title, start date, start time, category, place,
// notes (some quoted with a comma), source.
const std::string& WizardSource() {
  // The lambda runs once, when the static is first initialised; later calls only return the stored
  // path.
  static const std::string path = [] {
    const std::string p = kvn::PrivateTempFolder() + "/launches.csv";
    std::ofstream out(p, std::ios::binary);
    for (int i = 0; i < kWizardRows; ++i) {
      // Row 1 reads: Event 1,2 Feb 1001,2:11 AM,Category 1,Place 1,"Notes, with a comma",Source 1.
      // Days stop at 28, so they exist in every month, and minutes run from 10 to 59, so they need
      // no padding.
      out << "Event " << i << ',' << 1 + i % 28 << ' ' << kWizardMonths[i % 12] << ' ' << 1000 + i % 1000 << ','
          << 1 + i % 12 << ':' << 10 + i % 50 << (i % 2 ? " AM" : " PM") << ",Category " << i % 8 << ",Place "
          << i % 97 << ',' << (i % 3 ? "\"Notes, with a comma\"" : "Plain notes") << ",Source " << i % 13 << '\n';
    }
    // The stream is closed as the lambda returns, so the rows are flushed before a caller can see
    // the path.
    return p;
  }();
  return path;
}

gathermere::CImportJob WizardJob() {
  gathermere::CImportJob job;
  job.sourcePath = WizardSource();
  job.sourceKind = gathermere::kDelimitedSource;
  // Columns count from 0. Start joins columns 1 and 2, the date and the time; the quotes around
  // notes with a comma keep Source at column 6.
  job.fieldMap = {{"Event", {0}}, {"Start", {1, 2}}, {"Category", {3}}, {"Place", {4}}, {"Notes", {5}},
                  {"Source", {6}}};
  return job;
}

const std::string& WizardResult() {
  static const std::string path = [] {
    gathermere::CImportJob job = WizardJob();
    job.outputPath = kvn::PrivateTempFolder() + "/result.xml";
    std::filesystem::remove(job.outputPath);
    // Without this file neither importing benchmark has any input, so the program stops here.
    if (!job.WriteResultFile()) std::abort();
    return job.outputPath;
  }();
  return path;
}

void WizardPreviewsTheFirst100Rows(benchmark::State& state) {
  gathermere::CImportJob job = WizardJob();
  for (auto _ : state) {
    long rows = 0;
    const gathermere::JobOutcome read = job.ReadRows(100, [&rows](gathermere::CImportJob::Row&) {
      ++rows;
      return true;
    });
    if (!read || rows != 100) state.SkipWithError("the preview failed");
  }
}
BENCHMARK(WizardPreviewsTheFirst100Rows)->Unit(benchmark::kMillisecond);

void MappingPageOpensOnTheFile(benchmark::State& state) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  // Qt allows one application object per process and keeps references to argc and argv, hence the
  // statics: the benchmark library may call this function several times.
  static QApplication* application = new QApplication(argc, argv);
  (void)application;
  for (auto _ : state) {
    gathermere::CGathermereSheet sheet(gathermere::ReadFieldTable({"3", "4:Event", "14:Start", "9:Category"}));
    sheet.Page().SelectSource(QString::fromStdString(WizardSource()));
    // Seven is the number of fields in each row WizardSource writes.
    if (sheet.Page().FieldBoxes().size() != 7) state.SkipWithError("the grid was not built");
  }
}
BENCHMARK(MappingPageOpensOnTheFile)->Unit(benchmark::kMillisecond);

void WizardWritesTheXmlEventFile(benchmark::State& state) {
  gathermere::CImportJob job = WizardJob();
  job.outputPath = kvn::PrivateTempFolder() + "/written.xml";
  for (auto _ : state) {
    // The removal is timed too, and makes every pass create the file anew.
    std::filesystem::remove(job.outputPath);
    if (!job.WriteResultFile()) state.SkipWithError("the result was not written");
  }
  state.SetItemsProcessed(state.iterations() * kWizardRows);
  state.counters["result_MB"] = static_cast<double>(std::filesystem::file_size(job.outputPath)) / (1 << 20);
}
BENCHMARK(WizardWritesTheXmlEventFile)->Unit(benchmark::kMillisecond);

void MainProgramImportsTheResult(benchmark::State& state) {
  kvn::bench::StartBenchLibrary("undo.kvj");
  const std::string& result = WizardResult();
  for (auto _ : state) {
    // Making the new document and copying the file are not timed. The import gets the copy, so the
    // shared result file is never handed to it.
    state.PauseTiming();
    auto doc = std::make_unique<kvn::shell::CVelmarDoc>();
    doc->OnNewDocument();
    const std::string copy = kvn::PrivateTempFolder() + "/import.xml";
    std::filesystem::copy_file(result, copy, std::filesystem::copy_options::overwrite_existing);
    state.ResumeTiming();
    if (!kvn::shell::ImportEventWizardResult(*doc, copy) || doc->Events().Length() != kWizardRows)
      state.SkipWithError("not every entry was imported");
    // Destroying a document of 100,000 events is also kept out of the time.
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kWizardRows);
  cKVNobject::jclose();
  ShutDown();
}
// The fixed count bounds the untimed work as well, which the library would not consider when
// choosing a number of passes from the measured time.
BENCHMARK(MainProgramImportsTheResult)->Unit(benchmark::kMillisecond)->Iterations(5);

// The importer's reading of the file alone, without the document's undo
// step: how much of the import is reading.
void ImporterReadsTheResult(benchmark::State& state) {
  kvn::SetLocaleSource(&kvn::EnglishUnitedStatesLocale());
  const std::string& result = WizardResult();
  for (auto _ : state) {
    EVENT_ARRAY list(1, 10);
    cKVNobjectDisableJournal quiet;
    EventImporter importer(result.c_str(), "");
    if (!importer.import(nullptr, 0, &list) || list.Length() != kWizardRows)
      state.SkipWithError("not every entry was read");
    // Only the emptying of the list is untimed; the destructors at the end of the pass run with
    // the clock on.
    state.PauseTiming();
    list.Clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kWizardRows);
}
BENCHMARK(ImporterReadsTheResult)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
