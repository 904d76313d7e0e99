// Text layout throughput: measuring and word-wrapping 100,000 captions of
// mixed length (one word to a short paragraph) in the fonts charts use, as
// the chart objects lay out their event captions.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Penrune/TextOut.h"
#include "platform/gdiplus/DeviceText.h"

namespace {

constexpr std::size_t kCaptions = 100000;

const std::vector<std::wstring>& captions() {
  static const std::vector<std::wstring> all = [] {
    static const wchar_t* kWords[] = {
        L"Project",  L"kick-off", L"review",   L"of",        L"the",        L"quarterly", L"sales",  L"figures",
        L"Phase",    L"1",        L"complete", L"Launch",    L"2024-05-17", L"meeting",   L"with",   L"regional",
        L"partners", L"and",      L"budget",   L"approval",  L"Über",       L"Zürich",    L"office", L"opening",
        L"Deadline", L"(final)",  L"a",        L"milestone", L"reached",    L"—",         L"Q3",     L"results"};
    std::mt19937 rng(20240517);
    // Mostly short captions, some long ones.
    std::discrete_distribution<int> length({30, 30, 20, 12, 6, 2});
    static const int kWordsFor[] = {1, 3, 6, 12, 25, 60};
    std::uniform_int_distribution<int> word(0, int(std::size(kWords)) - 1);
    std::vector<std::wstring> out;
    out.reserve(kCaptions);
    for (std::size_t i = 0; i < kCaptions; ++i) {
      std::wstring caption;
      const int n = kWordsFor[length(rng)];
      for (int w = 0; w < n; ++w) {
        if (w) caption += L' ';
        caption += kWords[word(rng)];
      }
      out.push_back(std::move(caption));
    }
    return out;
  }();
  return all;
}

struct Context {
  kvn::gdi::Bitmap bitmap{1, 1, kvn::gdi::PixelFormat::RGB32};
  kvn::gdi::DeviceContext dc{&bitmap};
  explicit Context(const char* face, LONG height) {
    LOGFONTA lf;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    lf.lfHeight = height;
    kvn::gdi::SelectFont(dc, kvn::gdi::Font::Create(lf));
  }
};

// Wraps every caption into a box 1.5 inches wide (144 pixels), keeping the
// line descriptions, as a caption box does.
void BM_WordWrapCaptions(benchmark::State& state) {
  const auto& all = captions();
  Context c("Arial", -12);
  TEXTOUT::CLineDescArray lines;
  std::size_t totalLines = 0;
  for (auto _ : state) {
    for (const std::wstring& caption : all) {
      CTRect<double> r(0, 0, 144, 0);
      totalLines += std::size_t(TEXTOUT::word_wrapW(&c.dc, caption, r, true, false, &lines, true));
    }
  }
  state.SetItemsProcessed(std::int64_t(state.iterations() * all.size()));
  state.counters["lines/caption"] = double(totalLines) / double(state.iterations() * all.size());
}
BENCHMARK(BM_WordWrapCaptions)->Unit(benchmark::kMillisecond);

// Measures the one-line extent of every caption, as the Text command and
// the picture writers do.
void BM_MeasureCaptions(benchmark::State& state) {
  const auto& all = captions();
  Context c("Times New Roman", -13);
  for (auto _ : state) {
    for (const std::wstring& caption : all) {
      CTRect<double> r;
      benchmark::DoNotOptimize(TEXTOUT::word_wrapW(&c.dc, caption, r, false, false, nullptr, true));
      benchmark::DoNotOptimize(r.right);
    }
  }
  state.SetItemsProcessed(std::int64_t(state.iterations() * all.size()));
}
BENCHMARK(BM_MeasureCaptions)->Unit(benchmark::kMillisecond);

}  // namespace
