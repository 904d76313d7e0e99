// The chart views' floors on generated timelines of 10,000 and 100,000
// events over ten years (a staircase bar timeline, a compact one, a flag
// chart), in a 1600 × 1000 viewport on the offscreen platform:
//   Repaint         a repaint from the cached drawing after a scroll step
//                   or a zoom step, at 96 dpi (ratio 1) and 192 dpi
//                   (ratio 2: a back buffer of 3200 × 2000 pixels);
//                   strip_paints counts the scrolls that moved the kept
//                   pixels (a step of the bars over a drawing wider than
//                   the bars' range can hold moves farther than the
//                   viewport and is drawn whole);
//   PaintContent    the drawing played into the back buffer alone, and
//                   for comparison on one thread, with and without the
//                   index of where the drawing's children lie;
//   TabSwitch       choosing the other of two chart tabs (bar, flag),
//                   until its view has painted; both were shown before,
//                   so a switch lays nothing out ("layouts" counts any);
//   EditToPicture   an event's title or date edited until the view painted
//                   the new picture, and the longest stall of the
//                   user-interface thread's event loop meanwhile (the
//                   layout runs on that thread, in one piece). Every
//                   allocation is counted for Memory (HeapPeak.h, live
//                   bytes in per-thread slots), a small part of these times;
//   Memory          the heap of the open timeline with its chart view
//                   shown over the heap of the timeline alone;
//   Examples        the examples' timeline: each chart's tab chosen, then
//                   a scroll step and a zoom step repainted.
//
//   build/bin/bench_chart_views
//   build/bin/bench_chart_views --benchmark_filter=Repaint
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "bench/BenchLibrary.h"
// Live bytes only, in per-thread slots: the banded repaint allocates on
// several threads, and one shared counter would slow it.
#define HEAP_PEAK_LIVE_ONLY
#include "bench/HeapPeak.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/datafile/KvnLibInterface.h"
#include "kvnlib/foundation/BIGDATE.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnlib/model/CGBaseEvent.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/shell/ui/CKvnTabStrip.h"
#include "kvnpro/shell/ui/CKvnTabView.h"
#include "kvnpro/views/CFlagChartView.h"
#include "kvnpro/views/CTimeLineView.h"
#include "kvnpro/views/TimelineDocument.h"
#include "kvnpro/views/ViewHost.h"
#include "platform/afx/FrameWnd.h"
#include "platform/win/LocaleSource.h"
#include "platform/win/TempFolder.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_chart_views";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    kvn::bench::StartBenchLibrary("undo.kvj");
    return new QApplication(argc, argv);
  }();
  return *app;
}

class BenchDocument final : public kvn::views::CTimelineDocument {
 public:
  BenchDocument() : m_doc(std::make_unique<kvn::shell::CVelmarDoc>()) {
    m_doc->OnNewDocument();
    m_connection = m_doc->Changes().Connect([this](const kvn::shell::DocumentChange& change) {
      kvn::views::DocumentChangeHint hint(change);
      UpdateAllViews(nullptr, change.hint, &hint);
    });
  }
  ~BenchDocument() override { m_doc->Changes().Disconnect(m_connection); }
  kvn::shell::CVelmarDoc& Doc() override { return *m_doc; }
  const kvn::shell::CVelmarDoc& Doc() const override { return *m_doc; }
  bool IsModified() const override { return false; }
  std::string GetTitle() const override { return "bench"; }

 private:
  std::unique_ptr<kvn::shell::CVelmarDoc> m_doc;
  std::int64_t m_connection = -1;
};

class BenchHost final : public kvn::views::ViewHost {
 public:
  afx::CFrameWnd* Frame() override { return &frame; }
  afx::CFrameWnd frame;
};

CFuzzyDateTime Day(std::int64_t year, int month, int day) {
  BIGDATE d(year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day));
  return CFuzzyDateTime(&d, nullptr, nullptr, nullptr);
}

// n events over ten years in a scattered order, five categories, a tenth
// without an end.
void FillEvents(kvn::shell::CVelmarDoc& doc, int n) {
  cKVNobjectDisableJournal quiet;
  EVENT_ARRAY& events = doc.Events();
  cEVENT e(&events.Schema(), events.Charts());
  for (int i = 0; i < n; ++i) {
    const int offset = static_cast<int>((static_cast<long long>(i) * 7919) % 3650);
    const int year = 2000 + offset / 365, dayOfYear = offset % 365;
    const int month = 1 + dayOfYear / 31 % 12, d = 1 + dayOfYear % 28;
    e.Set(4, ("Event " + std::to_string(i)).c_str());
    e.Set(9, ("Category " + std::to_string(i % 5)).c_str());
    e.set_start_date(Day(year, month, d), true);
    e.set_end_date(i % 10 != 0 ? Day(year, month, std::min(28, d + 1 + i % 9)) : CFuzzyDateTime(), true);
    events.Insert(e, -1);
  }
}

enum Chart { kStaircase = 0, kCompact = 1, kFlag = 2 };

// A timeline of n events with one chart of the kind, working, in a view of
// the kind shown at 1600 × 1000.
struct Shown {
  BenchHost host;
  BenchDocument document;
  std::unique_ptr<kvn::views::CBaseChartView> view;
  int chart = -1;
};

std::unique_ptr<Shown> Show(int n, Chart kind) {
  App();
  auto s = std::make_unique<Shown>();
  kvn::views::SetViewHost(&s->host);
  kvn::shell::CVelmarDoc& doc = s->document.Doc();
  FillEvents(doc, n);
  s->chart = doc.AddChart(kind == kFlag ? KvnTypes::KVN_RT_FLAG_CHART : KvnTypes::KVN_RT_TIMELINE);
  if (kind == kCompact) {
    CGTimeLine* bar = doc.Events().Charts()[s->chart].GetBarChart();
    bar->SetCustomLayout(false);
    for (int i = 0; i < bar->GevLength(); ++i) {
      if (CGBaseEvent* gev = bar->Gev(i)) gev->SetAutoArrange(true);
    }
    bar->SetPositionEventType(POSITION_COMPACT);
    bar->ApplyOptions();
  }
  doc.ActivateChart(s->chart);
  if (kind == kFlag)
    s->view = std::make_unique<kvn::views::CFlagChartView>();
  else
    s->view = std::make_unique<kvn::views::CTimeLineView>();
  s->document.AddView(s->view.get());
  s->view->resize(1600, 1000);
  s->view->show();
  App().processEvents();
  s->host.frame.SetActiveView(s->view.get());
  s->view->RefreshChart();
  return s;
}

const char* KindName(int kind) { return kind == kStaircase ? "staircase" : kind == kCompact ? "compact" : "flag"; }

void Repaint(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto kind = static_cast<Chart>(state.range(1));
  const double ratio = static_cast<double>(state.range(2));
  const bool zoom = state.range(3) != 0;
  auto s = Show(n, kind);
  kvn::views::CBaseChartView& view = *s->view;
  view.SetPixelRatio(ratio);
  view.SetZoomPercent(1.0, false);
  view.viewport()->repaint();
  int step = 0;
  for (auto _ : state) {
    // A step of the scroll bars (or of the zoom), then the repaint it asks for.
    if (zoom) {
      view.SetZoomPercent(step % 2 ? 1.0 : 1.25, false);
    } else {
      view.ScrollBy(step % 2 ? -40 : 40, step % 4 < 2 ? 20 : -20, true);
    }
    ++step;
    view.viewport()->repaint();
  }
  state.SetLabel(std::string(KindName(kind)) + (zoom ? " zoom" : " scroll"));
  state.counters["content_paints"] = static_cast<double>(view.ContentPaints());
  state.counters["strip_paints"] = static_cast<double>(view.PartialContentPaints());
  kvn::views::SetViewHost(nullptr);
}
BENCHMARK(Repaint)
    ->ArgsProduct({{10000, 100000}, {kStaircase, kCompact, kFlag}, {1, 2}, {0, 1}})
    ->ArgNames({"events", "chart", "ratio", "zoom"})
    ->Unit(benchmark::kMillisecond);

// The content alone: the drawing played into the back buffer after a
// scroll step, without the copy to the screen. way:0 as the views paint,
// way:1 through the index of where the children lie on one thread, way:2
// every child of the drawing played on one thread, for comparison; run
// ways 1 and 2 under callgrind with --toggle-collect='*PaintedContent*' for
// instruction counts that a busy machine does not blur (helper threads do
// not enter it: way 0 is not counted whole).
void PaintContent(benchmark::State& state) {
  auto s = Show(static_cast<int>(state.range(0)), static_cast<Chart>(state.range(1)));
  const int way = static_cast<int>(state.range(2));
  const bool plain = way == 2;
  Penrune::VectorQueue::setChildIndexUse(!plain);
  kvn::views::DoubleBufferView::SetBandedRepaint(way == 0);
  kvn::views::CBaseChartView& view = *s->view;
  view.SetZoomPercent(1.0, false);
  int step = 0;
  for (auto _ : state) {
    // A tall chart may fit the width: the vertical step always moves.
    view.ScrollBy(step % 2 ? -40 : 40, step % 2 ? -40 : 40, true);
    ++step;
    benchmark::DoNotOptimize(view.PaintedContent());
  }
  state.SetLabel(std::string(KindName(static_cast<int>(state.range(1)))) +
                 (way == 0 ? "" : way == 1 ? " indexed, one thread" : " every child, one thread"));
  state.counters["content_paints"] = static_cast<double>(view.ContentPaints());
  state.counters["strip_paints"] = static_cast<double>(view.PartialContentPaints());
  Penrune::VectorQueue::setChildIndexUse(true);
  kvn::views::DoubleBufferView::SetBandedRepaint(true);
  kvn::views::SetViewHost(nullptr);
}
BENCHMARK(PaintContent)
    ->ArgsProduct({{10000, 100000}, {kStaircase, kCompact, kFlag}, {0, 1, 2}})
    ->ArgNames({"events", "chart", "way"})
    ->Unit(benchmark::kMillisecond);

void TabSwitch(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  App();
  BenchHost host;
  kvn::views::SetViewHost(&host);
  BenchDocument document;
  kvn::shell::CVelmarDoc& doc = document.Doc();
  FillEvents(doc, n);
  if (doc.AddChart(KvnTypes::KVN_RT_TIMELINE) < 0 || doc.AddChart(KvnTypes::KVN_RT_FLAG_CHART) < 0) {
    state.SkipWithError("no charts");
    return;
  }
  auto tabs = std::make_unique<kvn::shell::CKvnTabView>(document, host.frame);
  tabs->resize(1600, 1040);
  tabs->show();
  tabs->RebuildTabs();
  tabs->SelectTab(0);
  tabs->SelectTab(1);
  App().processEvents();
  // Both charts were shown once: a switch lays nothing out.
  auto layouts = [&tabs]() { return tabs->GetBarView()->RebuildCount() + tabs->GetFlagView()->RebuildCount(); };
  const int before = layouts();
  int tab = 0;
  for (auto _ : state) {
    tabs->SelectTab(tab);
    tabs->GetCurrentViewWidget()->repaint();
    tab = 1 - tab;
  }
  state.counters["layouts"] = static_cast<double>(layouts() - before);
  tabs.reset();
  kvn::views::SetViewHost(nullptr);
}
BENCHMARK(TabSwitch)->Arg(10000)->Arg(100000)->ArgName("events")->Unit(benchmark::kMillisecond)->Iterations(6);

// The longest time the user-interface thread's event loop did not come
// round, as a timer of 1 ms that runs there sees it.
class LoopGaps {
 public:
  LoopGaps() {
    m_timer.setInterval(1);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this]() { Tick(); });
  }
  void Start() {
    m_since.start();
    m_timer.start();
  }
  // The gap up to now counts too.
  void Stop() {
    Tick();
    m_timer.stop();
  }
  double LongestMs() const { return m_longestMs; }

 private:
  void Tick() {
    m_longestMs = std::max(m_longestMs, static_cast<double>(m_since.nsecsElapsed()) / 1e6);
    m_since.restart();
  }
  QTimer m_timer;
  QElapsedTimer m_since;
  double m_longestMs = 0;
};

// One event's title (edit 0) or start date (edit 1) changed, until the view
// painted the new picture; the iteration's time is the time to the new
// picture, stall_ms the longest the event loop stood still meanwhile.
void EditToPicture(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool date = state.range(1) != 0;
  auto s = Show(n, kStaircase);
  kvn::shell::CVelmarDoc& doc = s->document.Doc();
  LoopGaps gaps;
  int edit = 0;
  for (auto _ : state) {
    cEVENT value = doc.Events()[n / 2];
    if (date)
      value.set_start_date(Day(2004, 1 + edit % 2 * 5, 3), true);
    else
      value.Set(4, ("Edited " + std::to_string(edit)).c_str());
    ++edit;
    const int before = s->view->RebuildCount();
    gaps.Start();
    if (!doc.UpdateEvent(value, n / 2, true)) {
      state.SkipWithError("the edit was refused");
      break;
    }
    // The notice's layout runs on a later turn of the event loop.
    while (s->view->RebuildCount() == before) App().processEvents();
    s->view->viewport()->repaint();
    gaps.Stop();
  }
  state.SetLabel(date ? "date" : "title");
  state.counters["stall_ms"] = gaps.LongestMs();
  kvn::views::SetViewHost(nullptr);
}
BENCHMARK(EditToPicture)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->ArgNames({"events", "edit"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void Memory(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    App();
    HeapPeak::Reset();
    BenchHost host;
    kvn::views::SetViewHost(&host);
    auto document = std::make_unique<BenchDocument>();
    kvn::shell::CVelmarDoc& doc = document->Doc();
    FillEvents(doc, n);
    const int chart = doc.AddChart(KvnTypes::KVN_RT_TIMELINE);
    doc.ActivateChart(chart);
    doc.LayOutWorkingChart();
    const long long alone = HeapPeak::Live();
    auto view = std::make_unique<kvn::views::CTimeLineView>();
    document->AddView(view.get());
    view->resize(1600, 1000);
    view->show();
    App().processEvents();
    host.frame.SetActiveView(view.get());
    view->RefreshChart();
    view->viewport()->repaint();
    const long long shown = HeapPeak::Live();
    state.counters["document_MB"] = static_cast<double>(alone) / (1 << 20);
    state.counters["with_view_MB"] = static_cast<double>(shown) / (1 << 20);
    state.counters["ratio"] = static_cast<double>(shown) / static_cast<double>(std::max(1LL, alone));
    view.reset();
    document.reset();
    kvn::views::SetViewHost(nullptr);
  }
}
BENCHMARK(Memory)->Arg(100000)->ArgName("events")->Unit(benchmark::kMillisecond)->Iterations(1);

// The examples' timeline in a tab view: every chart with a view, one after
// the other (arg: the chart tab), chosen from another tab, then scrolled and
// zoomed.
void Examples(benchmark::State& state) {
  const int tab = static_cast<int>(state.range(0));
  const int step = static_cast<int>(state.range(1));  // 0 tab switch, 1 scroll, 2 zoom
  App();
  BenchHost host;
  kvn::views::SetViewHost(&host);
  BenchDocument document;
  if (document.Doc().OnOpenDocument(std::string(KVN_EXAMPLES_DIR) + "/historical_events.kvn4") != 1) {
    state.SkipWithError("the examples' timeline did not open");
    return;
  }
  auto tabs = std::make_unique<kvn::shell::CKvnTabView>(document, host.frame);
  tabs->resize(1600, 1040);
  tabs->show();
  tabs->RebuildTabs();
  const int charts = tabs->ChartStrip().count() - 1;  // without "+ New Chart"
  if (tab >= charts) {
    state.SkipWithError("the examples have fewer charts");
    return;
  }
  const int other = tab == 0 ? std::min(1, charts - 1) : 0;
  tabs->SelectTab(tab);
  App().processEvents();
  auto* view = dynamic_cast<kvn::views::CBaseChartView*>(tabs->GetCurrentViewWidget());
  if (!view) {
    state.SkipWithError("no chart view");
    return;
  }
  int n = 0;
  for (auto _ : state) {
    if (step == 0) {
      tabs->SelectTab(n % 2 ? tab : other);
      tabs->GetCurrentViewWidget()->repaint();
    } else {
      if (step == 1)
        view->ScrollBy(n % 2 ? -40 : 40, n % 2 ? -20 : 20, true);
      else
        view->SetZoomPercent(n % 2 ? 1.0 : 1.25, false);
      view->viewport()->repaint();
    }
    ++n;
  }
  state.SetLabel(step == 0 ? "tab switch" : step == 1 ? "scroll" : "zoom");
  tabs.reset();
  kvn::views::SetViewHost(nullptr);
}
BENCHMARK(Examples)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->ArgNames({"tab", "step"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
