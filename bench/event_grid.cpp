// The event grid's floors at 100,000 events in eight columns (the check
// box, the clip, title, start, end, duration, category, notes): loading
// into the grid, scrolling a page and jumping to the last row (each with
// its repaint), sorting by a text and a date column and undoing the sort,
// committing a typed cell, pasting 10,000 tab-separated rows, copying
// 100,000 rows, and the grid's own memory per row.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QImage>
#include <QMimeData>

#include <memory>
#include <random>
#include <string>

#include "bench/BenchLibrary.h"
#include "bench/ProgramHeap.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/datafile/KvnLibInterface.h"
#include "kvnlib/foundation/DateSettings.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnpro/editing/grid/MyCug.h"
#include "kvnpro/shell/ui/CVelmarDocument.h"
#include "kvnpro/views/eventlist/CVelmarView.h"
#include "kvnpro/views/eventlist/EventListClipboard.h"
#include "platform/win/LocaleSource.h"

// Under callgrind (--collect-atstart=no) only the timed parts of the commit
// benchmark are counted.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define KVN_BENCH_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define KVN_BENCH_TOGGLE_COLLECT() \
  do {                             \
  } while (false)
#endif

namespace {

constexpr int kGridEvents = 100000;

struct GridBench {
  std::unique_ptr<QApplication> app;
  std::unique_ptr<kvn::shell::CVelmarDocument> document;
  std::unique_ptr<kvn::views::CVelmarView> view;
  std::size_t gridBytes = 0;

  GridBench() {
    static int argc = 1;
    static char name[] = "bench_event_grid";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QApplication>(argc, argv);
    kvn::bench::StartBenchLibrary("bench_event_grid.kvj");
    document = std::make_unique<kvn::shell::CVelmarDocument>();
    kvn::shell::CVelmarDoc& doc = document->Doc();
    doc.OnNewDocument();
    {
      cKVNobjectDisableJournal quiet;
      std::mt19937 random(47);
      const char* categories[] = {"Work", "Home", "Travel", "Health", "Study"};
      cEVENT e(&doc.Events().Schema(), doc.Events().Charts());
      for (int i = 0; i < kGridEvents; ++i) {
        const int year = 1900 + static_cast<int>(random() % 120);
        e.Set(4, ("Event " + std::to_string(random() % 1000000)).c_str());
        e.Set(14, (std::to_string(1 + random() % 28) + " Mar " + std::to_string(year)).c_str());
        if (i % 10) e.Set(15, (std::to_string(1 + random() % 28) + " Jun " + std::to_string(year + 1)).c_str());
        doc.Events().FromString(e, 9, categories[i % 5]);
        e.Set(6, "A note of a few words about the event.");
        (void)doc.AddEvent(e);
      }
    }
    cKVNobject::ResetStack();
    view = std::make_unique<kvn::views::CVelmarView>(*document);
    view->resize(1200, 800);
    view->show();
    const std::size_t before = mallinfo2().uordblks;
    view->Load();
    gridBytes = mallinfo2().uordblks - before;
    Paint();
  }
  // Paints the visible cells as an expose would.
  void Paint() {
    QWidget* cells = view->Grid()->CellWindow();
    if (canvas.size() != cells->size()) canvas = QImage(cells->size(), QImage::Format_ARGB32_Premultiplied);
    cells->render(&canvas);
  }
  // Paints what the grid asked to have repainted, and whatever else waits
  // in the event loop, as the next turn of the loop would.
  void PaintPending() { QCoreApplication::processEvents(); }
  QImage canvas;
  kvn::editing::MyCug& Grid() { return *view->Grid(); }
  kvn::shell::CVelmarDoc& Doc() { return document->Doc(); }
};

GridBench& Bench() {
  static GridBench bench;
  return bench;
}

void BM_LoadAndJumpToLastRow(benchmark::State& state) {
  GridBench& b = Bench();
  for (auto _ : state) {
    b.view->Load();
    b.Grid().GotoRow(b.Grid().GetNumberRows() - 1);
    b.Paint();
  }
  state.counters["grid_bytes_per_row"] = static_cast<double>(b.gridBytes) / kGridEvents;
}
BENCHMARK(BM_LoadAndJumpToLastRow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScrollOnePage(benchmark::State& state) {
  GridBench& b = Bench();
  b.Grid().SetTopRow(0);
  long top = 0;
  for (auto _ : state) {
    const long page = b.Grid().GetBottomRow() - b.Grid().GetTopRow();
    top = top + page < kGridEvents - page ? top + page : 0;
    b.Grid().SetTopRow(top);
    b.Paint();
  }
}
BENCHMARK(BM_ScrollOnePage)->Unit(benchmark::kMillisecond);

void BM_JumpToLastRow(benchmark::State& state) {
  GridBench& b = Bench();
  for (auto _ : state) {
    state.PauseTiming();
    b.Grid().GotoCell(b.Grid().GetFirstDataColumn(), 0);
    b.Paint();
    state.ResumeTiming();
    b.Grid().GotoRow(b.Grid().GetNumberRows() - 1);
    b.Paint();
  }
}
BENCHMARK(BM_JumpToLastRow)->Unit(benchmark::kMillisecond);

// A sort by a column's heading (one undo step), then its undo.
void SortBenchmark(benchmark::State& state, int field, bool undo) {
  GridBench& b = Bench();
  const int col = b.Grid().ColumnOfField(field);
  for (auto _ : state) {
    if (undo) state.PauseTiming();
    b.Grid().SortByColumnJournaled(col, field, false);
    if (undo) {
      state.ResumeTiming();
      (void)b.Doc().Undo();
    }
  }
}
void BM_SortByTitle(benchmark::State& state) { SortBenchmark(state, 4, false); }
void BM_SortByStart(benchmark::State& state) { SortBenchmark(state, 14, false); }
void BM_UndoSortByTitle(benchmark::State& state) { SortBenchmark(state, 4, true); }
BENCHMARK(BM_SortByTitle)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SortByStart)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UndoSortByTitle)->Unit(benchmark::kMillisecond)->Iterations(5);

// Storing a typed title: the document's request with its undo step, the
// grid's record, the notice followed and the repaint the grid asks for
// (painted as the window system's next expose paints it). Moving to the
// cell and painting that are not part of the commit.
void BM_CommitTypedCell(benchmark::State& state) {
  GridBench& b = Bench();
  const int title = b.Grid().ColumnOfField(4);
  long row = 50000;
  int n = 0;
  b.PaintPending();
  for (auto _ : state) {
    state.PauseTiming();
    b.Grid().GotoCell(title, row);
    b.PaintPending();
    state.ResumeTiming();
    KVN_BENCH_TOGGLE_COLLECT();
    b.Grid().SetCellValue(row, 4, "Typed " + std::to_string(++n));
    b.PaintPending();
    KVN_BENCH_TOGGLE_COLLECT();
    row = (row + 7) % kGridEvents;
  }
}
BENCHMARK(BM_CommitTypedCell)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_Paste10000Rows(benchmark::State& state) {
  GridBench& b = Bench();
  std::string text;
  for (int i = 0; i < 10000; ++i) text += "Pasted " + std::to_string(i) + "\t12 Apr 1950\t3 May 1951\r\n";
  QMimeData data;
  data.setText(QString::fromStdString(text));
  const int title = b.Grid().ColumnOfField(4);
  for (auto _ : state) {
    const long blank = b.Grid().FirstBlankRow();
    b.Grid().GotoCell(title, blank);
    b.Grid().ClearSelections();
    b.Grid().SelectRange(title, blank, title, blank);
    const auto outcome = b.view->PasteData(data);
    state.PauseTiming();
    if (outcome.rows != 10000) state.SkipWithError("the paste did not take every row");
    (void)b.Doc().Undo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Paste10000Rows)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Copy100000Rows(benchmark::State& state) {
  GridBench& b = Bench();
  b.Grid().ClearSelections();
  b.Grid().SelectRange(0, 0, b.Grid().GetNumberCols() - 1, kGridEvents - 1);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const kvn::views::CopiedEvents copied = kvn::views::CopySelectedEvents(b.Grid());
    bytes = copied.text.size() + copied.xml.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Copy100000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
