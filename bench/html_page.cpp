// A chart of 10,000 events published as an HTML page: the tiles rendered
// and written as JPEG, and every event's label as a styled text block.
// Reported as tiles and text blocks per second.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Pagefern/HTMLDocument.h"
#include "Penrune/ColorCommands.h"
#include "Penrune/FontCommands.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/TextCommand.h"
#include "Penrune/VectorQueue.h"

using namespace Penrune;

namespace {

constexpr int kEvents = 10000;
constexpr int kColumns = 100;
constexpr double kCellW = 1.6, kCellH = 0.45;  // inches: a chart of 160 x 45 inches

// Every event a nested queue: its box and its label, in one of five styles.
std::shared_ptr<VectorQueue> BuildChart() {
  auto chart = std::make_shared<VectorQueue>();
  const char* faces[] = {"Liberation Sans", "Liberation Serif", "DejaVu Sans", "Carlito", "Caladea"};
  for (int i = 0; i < kEvents; ++i) {
    const double l = (i % kColumns) * kCellW, t = (i / kColumns) * kCellH;
    auto event = std::make_shared<VectorQueue>();
    event->insert(std::make_shared<MoveTo>(l + 0.05, t + 0.05), -1);
    event->insert(std::make_shared<LineTo>(l + kCellW - 0.05, t + 0.05), -1);
    event->insert(std::make_shared<LineTo>(l + kCellW - 0.05, t + kCellH - 0.05), -1);
    event->insert(std::make_shared<LineTo>(l + 0.05, t + kCellH - 0.05), -1);
    event->insert(std::make_shared<ClosePath>(), -1);
    event->insert(std::make_shared<SetRGB>((i % 7) / 7.0, 0.8, (i % 13) / 13.0), -1);
    event->insert(std::make_shared<Fill>(), -1);
    event->insert(std::make_shared<ClearPath>(), -1);
    event->insert(std::make_shared<SetFontFace>(faces[i % 5]), -1);
    event->insert(std::make_shared<SetFontHeight>(i % 2 ? 10.0 : 12.0), -1);
    event->insert(std::make_shared<SetRGB>(0ul), -1);
    event->insert(std::make_shared<MoveTo>(l + 0.1, t + 0.1), -1);
    const std::wstring label = L"Event " + std::to_wstring(i) + L" & co";
    event->insert(std::make_shared<Text>(label.c_str()), -1);
    event->insert(std::make_shared<ClearPath>(), -1);
    chart->insert(event, -1);
  }
  return chart;
}

void BM_HtmlPage(benchmark::State& state) {
  auto chart = BuildChart();
  char templ[] = "/tmp/kvn-bench-html-XXXXXX";
  const std::string dir = mkdtemp(templ);
  std::size_t tiles = 0, texts = 0;
  for (auto _ : state) {
    Pagefern::Path path((dir + "/chart.html").c_str());
    Pagefern::HTMLDocument doc(path, "10,000 events", chart.get());
    if (doc.save("jpg") != 1) state.SkipWithError("the page was not written");
    tiles += doc.tiles().tileCount();
    texts += doc.page() ? doc.page()->texts().size() : 0;
  }
  state.counters["tiles/s"] = benchmark::Counter(double(tiles), benchmark::Counter::kIsRate);
  state.counters["text blocks/s"] = benchmark::Counter(double(texts), benchmark::Counter::kIsRate);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HtmlPage)->Unit(benchmark::kMillisecond)->Iterations(3);

// The page text alone (no tiles): styles, classes and escaped blocks.
void BM_HtmlPageText(benchmark::State& state) {
  auto chart = BuildChart();
  std::size_t texts = 0;
  for (auto _ : state) {
    Pagefern::HTMLChart page(Pagefern::Path("/tmp/x.html"), "t", *chart);
    page.build();
    benchmark::DoNotOptimize(page.getHTML());
    texts += page.texts().size();
  }
  state.counters["text blocks/s"] = benchmark::Counter(double(texts), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HtmlPageText)->Unit(benchmark::kMillisecond);

}  // namespace
