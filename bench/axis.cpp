// Timescale axis throughput: choosing the scale of and laying out 1,000
// random axes whose ranges run from one second to ten billion years and
// whose lengths run from 2 to 200 inches, with and without drawing them;
// and the scale choice of an axis that breaks automatically over 1,000 to
// 100,000 event dates (a few in the deep past and the rest in the last five
// thousand years, or all of them over ten years), which must grow with the
// dates no faster than n log n; and the labels of a long axis with a tic
// for every day, most of which overlap and are dropped.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "Penrune/VectorQueue.h"
#include "kvnlib/axis/CDeviceAxis.h"
#include "kvnlib/axis/DateDensityMap.h"
#include "kvnlib/foundation/DateSettings.h"
#include "platform/win/LocaleSource.h"

namespace {

constexpr int kAxes = 1000;

struct AxisRequest {
  tagBIGDATETIME start, end;
  double length;
};

std::vector<AxisRequest> Requests() {
  std::mt19937_64 rng(20261217);
  std::uniform_real_distribution<double> logSpan(0.0, std::log10(3.15576e17));  // 1 s .. 1e10 years
  std::uniform_real_distribution<double> logLength(std::log10(2.0), std::log10(200.0));
  std::uniform_int_distribution<std::int64_t> year(-5000, 2100);
  std::vector<AxisRequest> out;
  for (int i = 0; i < kAxes; ++i) {
    AxisRequest r;
    const std::int64_t y = year(rng);
    const CBigNumber startSeconds = tagBIGDATETIME(BIGDATE(y == 0 ? 1 : y, 1, 1)).ToUnits(DTU_SECONDS) +
        CBigNumber(static_cast<std::int64_t>(rng() % 31557600));
    const double span = std::pow(10.0, logSpan(rng));
    r.start = tagBIGDATETIME(DTU_SECONDS, startSeconds);
    r.end = tagBIGDATETIME(DTU_SECONDS, startSeconds + CBigNumber(span));
    r.length = std::pow(10.0, logLength(rng));
    out.push_back(r);
  }
  return out;
}

void Setup() {
  kvn::SetLocaleSource(&kvn::EnglishUnitedStatesLocale());
  SetDateOrder(1);
}

// Tics with pens and colours and a filled, outlined body, so that drawing
// does all its work.
void GiveLook(CDeviceAxis& axis) {
  const unsigned long grey = 0x404040, light = 0xF0E8E2;
  const CPenStyle pen(CPenStyle::SOLID, 1.0 / 72);
  for (CTicMarkProperties* tic : {&axis.GetMajorTic(), &axis.GetMinorTic()}) {
    tic->SetFGColor(&grey);
    tic->SetPenStyle(&pen);
    tic->SetHeight(0.125);
    tic->SetVisibility(true);
  }
  const CFillStyle fill(light);
  axis.GetBodyProperties().SetFill(&fill);
  axis.GetBodyProperties().SetFgColor(&grey);
  axis.GetBodyProperties().SetFgStyle(&pen);
}

void BuildAndLayOut(benchmark::State& state, bool draw) {
  Setup();
  const auto requests = Requests();
  for (auto _ : state) {
    for (const AxisRequest& r : requests) {
      CDeviceAxis axis;
      GiveLook(axis);
      axis.SetTopLeft(CTPoint<double>(1, 1));
      axis.SetSize(0, 0.5, false);
      axis.SetVisibleZones(1 | 2 | 4 | 8 | 16 | 64 | 128);
      axis.BuildOptimized(r.start, r.end, nullptr, r.length, r.length, true, false, DTU_YEARS, DTU_SECONDS, false);
      benchmark::DoNotOptimize(axis.RebuildTicAndLabelInformation());
      if (draw) benchmark::DoNotOptimize(axis.asVector());
    }
  }
  state.SetItemsProcessed(state.iterations() * kAxes);
}

void BM_BuildAndLayOut1000Axes(benchmark::State& state) { BuildAndLayOut(state, false); }
void BM_BuildLayOutAndDraw1000Axes(benchmark::State& state) { BuildAndLayOut(state, true); }

// Event dates for a broken axis: deep-past dates and recent ones, or ten
// years' worth.
std::vector<tagBIGDATETIME> EventDates(int n, bool deepPast) {
  std::mt19937_64 rng(n);
  std::vector<tagBIGDATETIME> out;
  if (deepPast) {
    for (long long y : {-4540000000LL, -4400000000LL, -2400000000LL, -538800000LL, -252000000LL, -66000000LL,
                        -300000LL, -17000LL, -9500LL})
      out.emplace_back(BIGDATE(y, 1, 1));
  }
  const std::int64_t first = tagBIGDATETIME(BIGDATE(deepPast ? -3200 : 2010, 1, 1)).ToUnits(DTU_DAYS).Floor();
  const std::int64_t days = deepPast ? 5200LL * 365 : 3652;
  while (static_cast<int>(out.size()) < n)
    out.emplace_back(DTU_DAYS, CBigNumber(first + static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(days))));
  return out;
}

void BM_BrokenScaleChoice(benchmark::State& state) {
  Setup();
  const int n = static_cast<int>(state.range(0));
  const bool deepPast = state.range(1) != 0;
  const auto dates = EventDates(n, deepPast);
  const tagBIGDATETIME start = deepPast ? tagBIGDATETIME(BIGDATE(-4540000000LL, 1, 1)) : tagBIGDATETIME(BIGDATE(2010, 1, 1));
  const tagBIGDATETIME end(BIGDATE(2024, 1, 1));
  const DateDensityMap map(start, end, dates);
  for (auto _ : state) {
    CDeviceAxis axis;
    GiveLook(axis);
    axis.SetTopLeft(CTPoint<double>(1, 1));
    axis.SetSize(0, 0.5, false);
    axis.SetVisibleZones(1 | 2 | 4 | 8 | 16 | 64 | 128);
    axis.BuildOptimized(start, end, &map, 9.5, 9.5, true, true, DTU_YEARS, DTU_DAYS, false);
    benchmark::DoNotOptimize(axis.RebuildTicAndLabelInformation());
    benchmark::DoNotOptimize(axis.asVector());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// A long axis with a tic and a label for every day of a span: most labels
// overlap and are dropped, which must take time in proportion to the labels,
// not to their square.
void BM_DenseDayLabels(benchmark::State& state) {
  Setup();
  const double length = static_cast<double>(state.range(0));
  const long long years = static_cast<long long>(length / 4);  // about 22 tics per inch
  std::size_t kept = 0;
  for (auto _ : state) {
    CDeviceAxis axis;
    GiveLook(axis);
    axis.SetTopLeft(CTPoint<double>(1, 1));
    axis.SetSize(0, 0.5, false);
    axis.SetLength(length);
    axis.SetVisibleZones(1 | 2 | 4 | 16);
    axis.SetUnits(DTU_DAYS, DTU_MONTHS, tagBIGDATETIME(BIGDATE(2000, 1, 1)), tagBIGDATETIME(BIGDATE(2000 + years, 1, 1)),
                  1, 0);
    benchmark::DoNotOptimize(axis.RebuildTicAndLabelInformation());
    kept = axis.getLabels(4).size();
  }
  state.counters["labels_kept"] = static_cast<double>(kept);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(years * 365));
}

}  // namespace

BENCHMARK(BM_DenseDayLabels)->Arg(24)->Arg(240)->ArgName("inches")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrokenScaleChoice)
    ->ArgsProduct({{1000, 10000, 100000}, {1, 0}})
    ->ArgNames({"dates", "deep_past"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildAndLayOut1000Axes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildLayOutAndDraw1000Axes)->Unit(benchmark::kMillisecond);
