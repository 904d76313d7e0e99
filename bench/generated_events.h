#pragma once
// The generated documents of the chart benchmarks (n events spread over ten
// years in a scattered order, a tenth of them without an end, five
// categories, usable in one chart of the given kind; a benchmark may give
// each event more fields) and the measured work of the flag and vertical
// charts: a fresh chart's first layout, its vector queue and a 96 dpi
// picture of one page of it.
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Penrune/BmpPainter.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/foundation/BIGDATE.h"
#include "kvnlib/foundation/DateSettings.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/cEVENT.h"
#include "platform/win/LocaleSource.h"

// Built once per size and kind; `more` must be the same for every call of
// one program (it is not part of the cache key).
inline EVENT_ARRAY& GeneratedEventsDocument(int n, KvnTypes::KVN_REPORT_TYPES kind,
                                            const std::function<void(cEVENT&, int)>& more = {}) {
  static std::map<std::pair<int, int>, std::unique_ptr<EVENT_ARRAY>> made;
  auto& slot = made[{n, static_cast<int>(kind)}];
  if (slot) return *slot;
  kvn::SetLocaleSource(&kvn::EnglishUnitedStatesLocale());
  SetDllDateFormatString("%d( )%b( )%Y( )%e");
  slot = std::make_unique<EVENT_ARRAY>(10, 10);
  cKVNobjectDisableJournal quiet;
  slot->Categories().Init();
  slot->Charts().Add(kind, -1);
  cEVENT e(&slot->Schema());
  auto day = [](std::int64_t year, int month, int d) {
    BIGDATE date(year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(d));
    return CFuzzyDateTime(&date, nullptr, nullptr, nullptr);
  };
  for (int i = 0; i < n; ++i) {
    const int offset = static_cast<int>((static_cast<long long>(i) * 7919) % 3650);
    const int year = 2000 + offset / 365, dayOfYear = offset % 365;
    const int month = 1 + dayOfYear / 31 % 12, d = 1 + dayOfYear % 28;
    e.Set(4, ("Event " + std::to_string(i)).c_str());
    e.Set(9, ("Category " + std::to_string(i % 5)).c_str());
    if (more) more(e, i);
    e.set_start_date(day(year, month, d), true);
    e.set_end_date(i % 10 != 0 ? day(year, month, std::min(28, d + 1 + i % 9)) : CFuzzyDateTime(), true);
    const long at = slot->Insert(e, -1);
    (*slot)[static_cast<int>(at)].SetUseable(0, EV_IS_USEABLE);
  }
  return *slot;
}

// A fresh chart's first layout of the document, its queue and a picture of
// page; alive() runs while the chart and its drawing still exist.
template <class Chart, class Alive>
void LayOutAndDrawOnce(EVENT_ARRAY& list, const CTRect<double>& page, Alive&& alive) {
  Chart chart;
  chart.SetChartContainer(&list.Charts()[0]);
  chart.SetEventArray(&list, false);
  chart.ResetEventsAutoArrange();
  chart.Init(nullptr, CReportEngine::GetDefaultChartSize(), CReportEngine::GetDefaultChartSize());
  chart.Create(true);
  auto queue = chart.asVector();
  std::unique_ptr<kvn::gdi::Bitmap> bitmap;
  Penrune::BmpPainter painter(*queue);
  painter.draw(bitmap, page);
  benchmark::DoNotOptimize(bitmap.get());
  alive();
}

template <class Chart>
void LayOutAndDraw(benchmark::State& state, KvnTypes::KVN_REPORT_TYPES kind, const CTRect<double>& page) {
  const int n = static_cast<int>(state.range(0));
  EVENT_ARRAY& list = GeneratedEventsDocument(n, kind);
  cKVNobjectDisableJournal quiet;
  for (auto _ : state) LayOutAndDrawOnce<Chart>(list, page, [] {});
  state.SetItemsProcessed(state.iterations() * n);
}
