// Building, copying and playing a vector queue of 100,000 commands, the last
// into a 4000 × 3000 bitmap (about a large chart at screen resolution).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <sstream>

#include "Penrune/ColorCommands.h"
#include "Penrune/DrawStack.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/PenCommands.h"
#include "Penrune/VectorQueue.h"
#include "Penrune/VectorQueueReader.h"
#include "Penrune/VectorQueueWriter.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/DeviceContext.h"

using namespace Penrune;

namespace {

constexpr int kGroups = 10000;  // ten commands each
constexpr int kWidthPx = 4000, kHeightPx = 3000;

// One nested queue per box: outline, fill, border; a 100 × 100 grid of
// boxes covering 4000 × 3000 pixels.
std::shared_ptr<VectorQueue> buildQueue() {
  auto root = std::make_shared<VectorQueue>();
  const double cellW = kWidthPx / 96.0 / 100, cellH = kHeightPx / 96.0 / 100;
  for (int i = 0; i < kGroups; ++i) {
    const double l = (i % 100) * cellW, t = (i / 100) * cellH;
    auto box = std::make_shared<VectorQueue>();
    box->insert(std::make_shared<MoveTo>(l + 0.02, t + 0.02), -1);
    box->insert(std::make_shared<LineTo>(l + cellW - 0.02, t + 0.02), -1);
    box->insert(std::make_shared<LineTo>(l + cellW - 0.02, t + cellH - 0.02), -1);
    box->insert(std::make_shared<LineTo>(l + 0.02, t + cellH - 0.02), -1);
    box->insert(std::make_shared<ClosePath>(), -1);
    box->insert(std::make_shared<SetRGB>((i % 7) / 7.0, (i % 11) / 11.0, (i % 13) / 13.0), -1);
    box->insert(std::make_shared<Fill>(), -1);
    box->insert(std::make_shared<SetRGB>(0.1, 0.1, 0.1), -1);
    box->insert(std::make_shared<Stroke>(), -1);
    box->insert(std::make_shared<ClearPath>(), -1);
    root->insert(box, -1);
  }
  return root;
}

void BM_BuildQueue(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(buildQueue());
  state.SetItemsProcessed(state.iterations() * kGroups * 10);
}
BENCHMARK(BM_BuildQueue)->Unit(benchmark::kMillisecond);

void BM_CopyQueue(benchmark::State& state) {
  auto q = buildQueue();
  for (auto _ : state) benchmark::DoNotOptimize(q->copy());
  state.SetItemsProcessed(state.iterations() * kGroups * 10);
}
BENCHMARK(BM_CopyQueue)->Unit(benchmark::kMillisecond);

void BM_PlayQueue(benchmark::State& state) {
  auto q = buildQueue();
  kvn::gdi::Bitmap bmp(kWidthPx, kHeightPx, kvn::gdi::PixelFormat::RGB32);
  kvn::gdi::DeviceContext dc(&bmp);
  const CTRect<double> b = q->bounds();
  const CTRect<double> page(0, 0, kWidthPx / 96.0, kHeightPx / 96.0);
  for (auto _ : state) {
    bmp.Clear(kvn::gdi::Color(255, 255, 255));
    drawStack(&dc, b, page, *q);
  }
  state.SetItemsProcessed(state.iterations() * kGroups * 10);
}
BENCHMARK(BM_PlayQueue)->Unit(benchmark::kMillisecond);

// The bounds of the whole drawing worked out afresh, as a painter asks for
// them before it draws: every child of every nested queue is visited. Only
// the walk is timed, not the forgetting of the kept bounds before it.
void BM_QueueBounds(benchmark::State& state) {
  auto q = buildQueue();
  for (auto _ : state) {
    for (int i = 0; i < q->num_commands(); ++i) q->command(i)->asQueue()->clearCaches();
    q->clearCaches();
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(q->bounds());
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetItemsProcessed(state.iterations() * kGroups * 10);
}
BENCHMARK(BM_QueueBounds)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_TextRoundTrip(benchmark::State& state) {
  auto q = buildQueue();
  for (auto _ : state) {
    std::ostringstream out;
    VectorQueueWriter w;
    w.init(q.get());
    w.write(out);
    std::istringstream in(out.str());
    VectorQueue back;
    VectorQueueReader r(&back);
    benchmark::DoNotOptimize(r.read(in));
  }
  state.SetItemsProcessed(state.iterations() * kGroups * 10);
}
BENCHMARK(BM_TextRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace
