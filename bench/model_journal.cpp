// The document model under the undo journal at the size of a large
// timeline: 100,000 events added, edited and removed, each as one
// transaction, then the three transactions undone and redone.
//
//   build/bin/bench_model_journal
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "kvnlib/foundation/BIGDATE.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/model/UndoRedoDriver.h"
#include "platform/win/TempFolder.h"

namespace {

constexpr int kEvents = 100000;

class Journal {
 public:
  Journal() : path_(kvn::PrivateTempFolder() + "/bench-journal.tmp") {
    cKVNobject::jopen(path_.c_str());
    cKVNobject::SetMaxUndoDepth(20);
    cKVNobject::ResetStack();
    cKVNobject::setCursor();
  }
  ~Journal() {
    cKVNobject::jclose();
    std::filesystem::remove(path_);
  }

 private:
  std::string path_;
};

std::unique_ptr<EVENT_ARRAY> NewDocument() {
  auto list = std::make_unique<EVENT_ARRAY>(10, 10);
  cKVNobjectDisableJournal quiet;
  list->Categories().Init();
  list->Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1);
  list->Charts().Add(KvnTypes::KVN_RT_FLAG_CHART, -1);
  return list;
}

// One transaction: every event added and written as one ADD record.
void AddAll(EVENT_ARRAY& list) {
  list.jstartTransaction();
  cEVENT e(&list.Schema());
  for (int i = 0; i < kEvents; ++i) {
    e.Set(4, ("Event " + std::to_string(i)).c_str());
    BIGDATE start(1800 + i % 200, static_cast<std::uint8_t>(1 + i % 12), static_cast<std::uint8_t>(1 + i % 28));
    e.set_start_date(CFuzzyDateTime(&start, nullptr, nullptr, nullptr), true);
    e.Set(9, (i % 2) ? "War" : "Peace");
    list.Insert(e, -1);
  }
  // Marked only now: the category records that insertion writes must not
  // carry the new events.
  list.SetAllDirty(true);
  list.jwrite(JOURNAL_OPERATIONS::Add);
  list.ClearDirty();
}

// One transaction: every event's place and end changed between a before-
// and an after-image.
void EditAll(EVENT_ARRAY& list) {
  list.jstartTransaction();
  list.SetAllDirty(true);
  list.jwrite(JOURNAL_OPERATIONS::ChangeBefore);
  for (int i = 0; i < list.Length(); ++i) {
    cEVENT& e = list[i];
    e.Set(5, "Somewhere");
    BIGDATE end(2000, 1, 1);
    e.set_end_date(CFuzzyDateTime(&end, nullptr, nullptr, nullptr), true);
  }
  list.jwrite(JOURNAL_OPERATIONS::ChangeAfter);
  list.ClearDirty();
}

// One transaction: every event removed after a DELETE record.
void RemoveAll(EVENT_ARRAY& list) {
  list.jstartTransaction();
  list.SetAllDirty(true);
  list.jwrite(JOURNAL_OPERATIONS::Delete);
  for (int i = list.Length() - 1; i >= 0; --i) list.Remove(i);
}

// Times step on a new document of kEvents events, after the journaled
// steps in before (untimed) have been applied to it.
template <class... Before>
void TimeStep(benchmark::State& state, void (*step)(EVENT_ARRAY&), Before... before) {
  Journal journal;
  for (auto _ : state) {
    state.PauseTiming();
    auto list = NewDocument();
    cKVNobject::ResetStack();
    (before(*list), ...);
    state.ResumeTiming();
    step(*list);
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}

void BM_AddEvents(benchmark::State& state) { TimeStep(state, AddAll); }
void BM_EditEvents(benchmark::State& state) { TimeStep(state, EditAll, AddAll); }
void BM_RemoveEvents(benchmark::State& state) { TimeStep(state, RemoveAll, AddAll); }

// Undo of remove, edit and add, then redo of all three: six passes over
// 100,000 events.
void BM_UndoRedo(benchmark::State& state) {
  Journal journal;
  for (auto _ : state) {
    state.PauseTiming();
    auto list = NewDocument();
    CColumnMap columns;
    cKVNobject::ResetStack();
    cKVNobject::setCursor();
    AddAll(*list);
    EditAll(*list);
    RemoveAll(*list);
    UndoRedoDriver driver(*list, &columns, nullptr);
    state.ResumeTiming();
    bool ok = driver.Undo();  // the removal
    const int restored = list->Length();
    for (int i = 0; i < 2; ++i) ok = driver.Undo() && ok;  // the edit, the addition
    const int emptied = list->Length();
    for (int i = 0; i < 3; ++i) ok = driver.Redo() && ok;
    state.PauseTiming();
    ok = ok && restored == kEvents && emptied == 0 && list->Length() == 0;
    list.reset();
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("undo or redo did not restore the document");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kEvents * 6);
}

BENCHMARK(BM_AddEvents)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EditEvents)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RemoveEvents)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UndoRedo)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
