// Writing a chart of 100,000 commands as PDF: paths (fills and strokes),
// texts, linear gradients and image fills in nested queues, spread over a
// 3 × 2 grid of Letter pages. Reports pages per second and megabytes of
// PDF per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Folarium/PdfPageSettings.h"
#include "Penrune/ColorCommands.h"
#include "Penrune/FontCommands.h"
#include "Penrune/GradientFills.h"
#include "Penrune/ImageFill.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/PenCommands.h"
#include "Penrune/TextCommand.h"
#include "Penrune/VectorQueue.h"
#include "platform/gdiplus/Bitmap.h"

using namespace Penrune;

namespace {

constexpr int kGroups = 10000;  // ten commands each
// A Letter page less its 0.5 margins leaves 7.5 × 10, so 22 × 19 needs three pages across and two
// down.
constexpr double kChartW = 22, kChartH = 19;

// Adds only the closed outline, five of a group's ten commands; the caller adds the paint command
// and the ClearPath.
void box(VectorQueue& q, double l, double t, double w, double h) {
  q.insert(std::make_shared<MoveTo>(l, t), -1);
  q.insert(std::make_shared<LineTo>(l + w, t), -1);
  q.insert(std::make_shared<LineTo>(l + w, t + h), -1);
  q.insert(std::make_shared<LineTo>(l, t + h), -1);
  q.insert(std::make_shared<ClosePath>(), -1);
}

std::shared_ptr<VectorQueue> buildChart() {
  kvn::gdi::Bitmap picture(16, 16, kvn::gdi::PixelFormat::RGB32);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) picture.SetPixel(x, y, kvn::gdi::Color(BYTE(x * 16), BYTE(y * 16), 128));
  auto root = std::make_shared<VectorQueue>();
  // Face and height are set once here, ahead of the groups. The text groups set neither, so they
  // rely on these two commands.
  root->insert(std::make_shared<SetFontFace>("Arial"), -1);
  root->insert(std::make_shared<SetFontHeight>(8), -1);
  const int columns = 100;
  // 100 columns and 100 rows give cells of 0.22 × 0.19. Group 205 falls in column 5, row 2, at l =
  // 1.1, t = 0.38.
  const double cw = kChartW / columns, ch = kChartH / (kGroups / columns);
  for (int i = 0; i < kGroups; ++i) {
    const double l = (i % columns) * cw, t = (i / columns) * ch;
    auto g = std::make_shared<VectorQueue>();
    // The four kinds take turns, 2,500 groups each. As 100 is a multiple of 4, a column holds a
    // single kind from top to bottom. A changed case should keep to ten commands, or the total of
    // 100,000 no longer holds.
    switch (i % 4) {
      case 0:  // a filled box (10)
        box(*g, l, t, cw * 0.8, ch * 0.8);
        g->insert(std::make_shared<SetRGB>((i % 7) / 7.0, (i % 11) / 11.0, (i % 13) / 13.0), -1);
        // Fill and Stroke work on the same outline, so ClearPath comes after both.
        g->insert(std::make_shared<Fill>(), -1);
        g->insert(std::make_shared<SetLineWidth>(0.01), -1);
        g->insert(std::make_shared<Stroke>(), -1);
        g->insert(std::make_shared<ClearPath>(), -1);
        break;
      case 1:  // a text (10)
        g->insert(std::make_shared<SetRGB>(0, 0, 0), -1);
        // Here i % 8 is either 1 or 5, so the texts alternate between weights 700 and 400.
        g->insert(std::make_shared<SetFontWeight>(i % 8 == 1 ? 700 : 400), -1);
        g->insert(std::make_shared<SetFontItalic>(0), -1);
        g->insert(std::make_shared<SetFontUnderline>(0), -1);
        g->insert(std::make_shared<SetFontStrikeOut>(0), -1);
        g->insert(std::make_shared<SetFontWidth>(0), -1);
        g->insert(std::make_shared<SetFontEscapement>(0), -1);
        g->insert(std::make_shared<MoveTo>(l, t), -1);
        g->insert(std::make_shared<Text>((L"Event " + std::to_wstring(i)).c_str()), -1);
        g->insert(std::make_shared<ClearPath>(), -1);
        break;
      case 2:  // a linear gradient (10)
        g->insert(std::make_shared<SetRGB>(1, 1, 1), -1);
        g->insert(std::make_shared<SetRGB>((i % 5) / 5.0, 0.3, 0.6), -1);
        box(*g, l, t, cw * 0.8, ch * 0.8);
        // The gradient's line is given from 0 to the box's width, without l and t, unlike the
        // points of the path.
        g->insert(std::make_shared<LinearGradientFill>(0, 0, cw * 0.8, 0), -1);
        g->insert(std::make_shared<ClearPath>(), -1);
        // Comes after the fill, so nothing in this group is drawn with it; it brings the count to
        // ten. The three pen commands of the image case do the same.
        g->insert(std::make_shared<SetLineStyle>(1), -1);
        break;
      default:  // an image fill (10)
        box(*g, l, t, cw * 0.8, ch * 0.8);
        g->insert(std::make_shared<ImageFill>(picture, CTRect<double>(0, 0, 0, 0), CTSize<double>(0, 0), false), -1);
        g->insert(std::make_shared<ClearPath>(), -1);
        g->insert(std::make_shared<SetLineCap>(1), -1);
        g->insert(std::make_shared<SetLineJoin>(1), -1);
        g->insert(std::make_shared<SetMiterLimit>(4), -1);
        break;
    }
    root->insert(g, -1);
  }
  return root;
}

void BM_PublishPdf(benchmark::State& state) {
  auto chart = buildChart();
  std::shared_ptr<VectorQueue> header;
  // The braces initialise every field, so those not set below do not hold indeterminate values.
  PdfPageSettings s{};
  s.paperId = 1;
  s.leftMargin = s.topMargin = s.rightMargin = s.bottomMargin = 0.5;
  // Must be the size buildChart laid the groups out to, hence the shared constants.
  s.chartWidth = kChartW;
  s.chartHeight = kChartH;
  const std::string out = (std::filesystem::temp_directory_path() / "bench_pdf_writer.pdf").string();
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    if (publishPDF(out.c_str(), &s, chart, header) != PDF_OK) state.SkipWithError("publishPDF failed");
    bytes = std::filesystem::file_size(out);
  }
  // Worked out by hand, not read from the PDF: change it together with the chart size, margins or
  // paper.
  const double pages = 3 * 2;
  // This flag multiplies the value by the iteration count before dividing by time, so it takes the
  // figure of one iteration: 6 pages over three iterations count as 18. For the same reason bytes
  // holds the last file's size, not a sum.
  state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["MB/s"] = benchmark::Counter(double(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["MB"] = double(bytes) / 1e6;
  std::filesystem::remove(out);
}
BENCHMARK(BM_PublishPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
