// The ribbon's floors, on the offscreen platform at 96 dots per inch:
//   building the whole ribbon at start-up (its table, set-up, palettes)
//     <= 150 ms,
//   the update pass over the active category and the quick-access commands
//     <= 2 ms on one core,
//   switching categories, laid out and painted <= 30 ms.
// The target decides every element enabled, as update handlers would.
// Run: build/bin/bench_ribbon (wall time on a shared machine is noisy:
// valgrind --tool=callgrind build/bin/bench_ribbon --benchmark_filter=...
// counts instructions).
#include <QApplication>
#include <QStyleFactory>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "kvnpro/shell/ui/look/CKVNVisualManager.h"
#include "kvnpro/shell/ui/ribbon/CKvnRibbonBar.h"
#include "kvnpro/shell/ui/ribbon/RibbonContentHelper.h"
#include "kvnpro/shell/ui/ribbon/RibbonIcons.h"
#include "kvnpro/shell/ui/ribbon/RibbonLoader.h"
#include "kvnpro/shell/ui/ribbon/RibbonPalettes.h"
#include "kvnpro/shell/ui/ribbon/RibbonTable.h"
#include "platform/afx/CommandRouting.h"
#include "platform/afx/ribbon/RibbonPanelArea.h"

namespace {

QApplication& BenchApp() {
  static QApplication* app = []() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    setenv("QT_FONT_DPI", "96", 1);
    static int argc = 1;
    static char name[] = "bench_ribbon";
    static char* argv[] = {name, nullptr};
    auto* a = new QApplication(argc, argv);
    QApplication::setStyle(new kvn::shell::CKVNVisualManager());
    kvn::shell::UseRibbonIconTheme();
    return a;
  }();
  return *app;
}

// Decides every element enabled, checked for a few.
class EnableAll : public afx::CCmdTarget {
 public:
  EnableAll() {
    Commands().OnCommandRange(1, 0xFFFFFFFFu, [](afx::CommandId) {});
    Commands().OnUpdateRange(1, 0xFFFFFFFFu, [](afx::CCmdUI& ui) {
      ui.Enable(true);
      ui.SetCheck(ui.Id() % 7 == 0 ? 1 : 0);
    });
  }
};

struct Ribbon {
  Ribbon() {
    kvn::shell::LoadRibbon(bar, kvn::shell::RibbonRows());
    bar.SetIconSource(&kvn::shell::RibbonIcon);
    bar.SetRouter(&router);
    kvn::shell::RibbonContentHelper::SetUpRibbon(&bar, kvn::shell::RibbonSetUp{});
    bar.resize(1280, bar.sizeHint().height());
    bar.show();
    QApplication::processEvents();
  }
  // The application comes before the bar, whichever benchmark runs first.
  struct App {
    App() { BenchApp(); }
  } app;
  kvn::shell::CKvnRibbonBar bar;
  EnableAll target;
  afx::CommandRouter router{[this](std::vector<afx::CCmdTarget*>& chain) { chain.push_back(&target); }};
};

void BuildOnce() {
  kvn::shell::CKvnRibbonBar bar;
  kvn::shell::LoadRibbon(bar, kvn::shell::RibbonRows());
  bar.SetIconSource(&kvn::shell::RibbonIcon);
  kvn::shell::RibbonContentHelper::SetUpRibbon(&bar, kvn::shell::RibbonSetUp{});
  bar.resize(1280, bar.sizeHint().height());
  bar.show();
  QApplication::processEvents();
  benchmark::DoNotOptimize(bar.CategoryCount());
}

// The program's start-up: the first ribbon of the process, which also
// draws the galleries' pictures and loads the icons (registered first, so
// that it runs before anything has drawn or loaded them).
void BM_FirstBuildOfTheProcess(benchmark::State& state) {
  BenchApp();
  for (auto _ : state) BuildOnce();
}
BENCHMARK(BM_FirstBuildOfTheProcess)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BuildWholeRibbon(benchmark::State& state) {
  BenchApp();
  for (auto _ : state) BuildOnce();
}
BENCHMARK(BM_BuildWholeRibbon)->Unit(benchmark::kMillisecond);

// What the start-up adds once per process: the galleries' pictures.
void BM_DrawAllPalettes(benchmark::State& state) {
  BenchApp();
  for (auto _ : state)
    for (int palette : {506, 526, 527, 528, 533, 534, 535, 536, 537})
      benchmark::DoNotOptimize(kvn::shell::DrawPalette(palette).size());
}
BENCHMARK(BM_DrawAllPalettes)->Unit(benchmark::kMillisecond);

void BM_UpdatePass(benchmark::State& state) {
  Ribbon r;
  const int category = static_cast<int>(state.range(0));
  const afx::RibbonCategory* c = r.bar.Category(category);
  if (c->ContextId()) r.bar.ShowContext(c->ContextId(), true);
  r.bar.SetActiveCategory(category);
  QApplication::processEvents();
  for (auto _ : state) r.bar.UpdateCommandElements(r.router);
  state.counters["elements"] = r.bar.LastPassSize();
}
// HOME, CHART (the most elements of the standing tabs), FLAG FORMAT.
BENCHMARK(BM_UpdatePass)->Arg(1)->Arg(3)->Arg(13)->Unit(benchmark::kMicrosecond);

void BM_SwitchCategory(benchmark::State& state) {
  Ribbon r;
  const bool cold = state.range(0) != 0;
  r.bar.ShowContext(14044, true);
  int next = 3;
  for (auto _ : state) {
    // Cold: every category laid out again, as after a change of wording.
    if (cold) r.bar.RecalcLayout();
    r.bar.SetActiveCategory(next);
    r.bar.repaint();
    r.bar.PanelArea()->repaint();
    next = next == 3 ? 13 : 3;
  }
}
BENCHMARK(BM_SwitchCategory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
