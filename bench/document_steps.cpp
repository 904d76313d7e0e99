// The steps a user makes in a document of 10,000 and 100,000 events, as the
// windows make them (each one request of the document), with the bytes
// each step adds to the undo journal and the time of the step, of its undo
// and of its redo, and of the one layout that follows an edit:
//   zoom, rename a chart, a chart setting (its border), a date edit inside
//   the chart's axis and one outside it, a title edit, a category change,
//   switching the active chart.
// The document holds two bar timelines (the active one is laid out) over n
// events spread over ten years in five categories.
//
//   build/bin/bench_document_steps
//   build/bin/bench_document_steps --benchmark_filter=100000
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchLibrary.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/datafile/KvnLibInterface.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "platform/win/LocaleSource.h"
#include "platform/win/TempFolder.h"

namespace {

using kvn::shell::CVelmarDoc;

// A document of n events with two bar timelines, the first active and laid
// out; made once per size, with its own settings folder and journal.
CVelmarDoc& Document(int n) {
  static bool started = false;
  if (!started) {
    started = true;
    kvn::bench::StartBenchLibrary("bench-steps.kvj");
  }
  static std::map<int, std::unique_ptr<CVelmarDoc>> made;
  auto& doc = made[n];
  if (doc) return *doc;
  doc = std::make_unique<CVelmarDoc>();
  doc->OnNewDocument();
  std::vector<cEVENT> events;
  events.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const int offset = static_cast<int>((static_cast<long long>(i) * 7919) % 3650);
    const int year = 2000 + offset / 365, day = offset % 365;
    const int month = 1 + day / 31 % 12, d = 1 + day % 28;
    cEVENT e(&doc->Events().Schema(), doc->Events().Charts());
    e.Set(4, ("Event " + std::to_string(i)).c_str());
    e.Set(9, ("Category " + std::to_string(i % 5)).c_str());
    e.Set(14, (std::to_string(d) + "/" + std::to_string(month) + "/" + std::to_string(year)).c_str());
    if (i % 10 != 0)
      e.Set(15, (std::to_string(std::min(28, d + 1 + i % 9)) + "/" + std::to_string(month) + "/" + std::to_string(year))
                    .c_str());
    events.push_back(std::move(e));
  }
  {
    // The events as a file brings them: no undo step of their own.
    cKVNobjectDisableJournal quiet;
    if (!doc->AddEvents(events) || doc->AddChart(KvnTypes::KVN_RT_TIMELINE) != 1 ||
        doc->AddChart(KvnTypes::KVN_RT_TIMELINE) != 2)
      std::abort();
  }
  doc->ActivateChart(1);
  doc->LayOutIfNeeded();
  return *doc;
}

// One step of the user's, made alternately one way and the other (zoom in
// and out, a name and another...) so that every run changes something.
struct Step {
  const char* name;
  std::function<bool(CVelmarDoc&, bool)> run;
  bool undoable = true;
};

long Middle(CVelmarDoc& doc) { return doc.Events().Length() / 2; }

const std::vector<Step>& Steps() {
  static const std::vector<Step> steps = {
      {"zoom", [](CVelmarDoc& doc, bool odd) { return doc.SetActiveChartZoom(false, odd ? 1.5f : 2.0f, true); }},
      {"rename_chart", [](CVelmarDoc& doc, bool odd) { return doc.RenameChart(1, odd ? "Overview" : "Details"); }},
      {"chart_settings",
       [](CVelmarDoc& doc, bool odd) {
         return doc.EditChartSettings([odd](CReportEngine& engine) {
           engine.ShowBorder(odd);
           return true;
         });
       }},
      {"date_inside_axis",
       [](CVelmarDoc& doc, bool odd) { return doc.SetEventField(Middle(doc), 14, odd ? "3/3/2004" : "4/4/2004"); }},
      {"date_outside_axis",
       [](CVelmarDoc& doc, bool odd) { return doc.SetEventField(Middle(doc), 14, odd ? "1/1/1500" : "1/1/1400"); }},
      {"title_edit",
       [](CVelmarDoc& doc, bool odd) { return doc.SetEventField(Middle(doc), 4, odd ? "Renamed" : "Named again"); }},
      {"category_change",
       [](CVelmarDoc& doc, bool odd) { return doc.SetEventField(Middle(doc), 9, odd ? "Category 3" : "Category 4"); }},
      {"switch_active_chart", [](CVelmarDoc& doc, bool odd) { return doc.ActivateChart(odd ? 2 : 1); }, false},
  };
  return steps;
}

void Check(benchmark::State& state, bool ok) {
  if (!ok) state.SkipWithError("the step failed");
}

// The step itself; its undo (not timed) puts the document back.
void BM_Step(benchmark::State& state, const Step* step) {
  CVelmarDoc& doc = Document(static_cast<int>(state.range(0)));
  bool odd = true;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    // A step writes from the journal's position on (over the redo records
    // of the undo before it).
    const std::int64_t journal = cKVNobject::GetPosition();
    Check(state, step->run(doc, odd));
    bytes = cKVNobject::GetPosition() - journal;
    state.PauseTiming();
    if (step->undoable) Check(state, doc.Undo());
    doc.LayOutIfNeeded();
    odd = !odd;
    state.ResumeTiming();
  }
  state.counters["journal_bytes"] = static_cast<double>(bytes);
}

void BM_Undo(benchmark::State& state, const Step* step) {
  CVelmarDoc& doc = Document(static_cast<int>(state.range(0)));
  bool odd = true;
  for (auto _ : state) {
    state.PauseTiming();
    Check(state, step->run(doc, odd));
    doc.LayOutIfNeeded();
    odd = !odd;
    state.ResumeTiming();
    Check(state, doc.Undo());
    state.PauseTiming();
    doc.LayOutIfNeeded();
    state.ResumeTiming();
  }
}

void BM_Redo(benchmark::State& state, const Step* step) {
  CVelmarDoc& doc = Document(static_cast<int>(state.range(0)));
  bool odd = true;
  for (auto _ : state) {
    state.PauseTiming();
    Check(state, step->run(doc, odd));
    Check(state, doc.Undo());
    doc.LayOutIfNeeded();
    odd = !odd;
    state.ResumeTiming();
    Check(state, doc.Redo());
    state.PauseTiming();
    Check(state, doc.Undo());
    doc.LayOutIfNeeded();
    state.ResumeTiming();
  }
}

// The one layout that follows the step (the windows lay out once per turn
// of their event loop, whatever number of notices came).
void BM_LayoutAfter(benchmark::State& state, const Step* step) {
  CVelmarDoc& doc = Document(static_cast<int>(state.range(0)));
  bool odd = true;
  for (auto _ : state) {
    state.PauseTiming();
    Check(state, step->run(doc, odd));
    odd = !odd;
    state.ResumeTiming();
    benchmark::DoNotOptimize(doc.LayOutIfNeeded());
    state.PauseTiming();
    if (step->undoable) Check(state, doc.Undo());
    doc.LayOutIfNeeded();
    state.ResumeTiming();
  }
}

const bool kRegistered = [] {
  for (const Step& step : Steps()) {
    for (const auto& [kind, run] :
         {std::pair{"step", &BM_Step}, std::pair{"undo", &BM_Undo}, std::pair{"redo", &BM_Redo},
          std::pair{"layout_after", &BM_LayoutAfter}}) {
      if (!step.undoable && std::string(kind) != "step" && std::string(kind) != "layout_after") continue;
      benchmark::RegisterBenchmark((std::string(step.name) + "/" + kind).c_str(), run, &step)
          ->Arg(10000)
          ->Arg(100000)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(6);
    }
  }
  return true;
}();

}  // namespace
