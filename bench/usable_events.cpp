// The per-chart work over the events of a large timeline (100,000 events
// spread over 2,500 years before and after the common era, in 50
// categories): the usable-event list of a chart with a time frame and its
// orders, captions from caption parts and from templates, and searches by
// words and by date range. Each reports events per second.
//
//   build/bin/bench_usable_events
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/foundation/BIGDATE.h"
#include "kvnlib/foundation/DateSettings.h"
#include "kvnlib/model/CCaption.h"
#include "kvnlib/model/CCriterion.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/EventCaptionBuilder.h"
#include "platform/win/LocaleSource.h"

namespace {

constexpr int kEvents = 100000;

CFuzzyDateTime Year(std::int64_t year, int month = 0, int day = 0) {
  BIGDATE d(year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day));
  return CFuzzyDateTime(&d, nullptr, nullptr, nullptr);
}

// Built once: a bar timeline and a flag chart over the events.
EVENT_ARRAY& Document() {
  static std::unique_ptr<EVENT_ARRAY> list = [] {
    kvn::SetLocaleSource(&kvn::EnglishUnitedStatesLocale());
    SetDllDateFormatString("%d( )%b( )%Y( )%e");
    auto made = std::make_unique<EVENT_ARRAY>(10, 10);
    cKVNobjectDisableJournal quiet;
    made->Categories().Init();
    made->Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1);
    made->Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1);
    made->Charts().Add(KvnTypes::KVN_RT_FLAG_CHART, -1);
    cEVENT e(&made->Schema());
    for (int i = 0; i < kEvents; ++i) {
      // A scattered order of years, so that sorting has work to do.
      const std::int64_t year = -500 + (static_cast<std::int64_t>(i) * 7919) % 2500;
      e.Set(4, ("Event " + std::to_string(i)).c_str());
      e.Set(5, (i % 3) ? "Paris" : "Rome");
      e.Set(6, (i % 10) ? "Taxes were raised after the war" : "Taxes were reformed");
      e.Set(9, ("Category " + std::to_string(i % 50)).c_str());
      e.set_start_date(Year(year, 1 + i % 12, 1 + i % 28), true);
      e.set_end_date(Year(year + i % 5, 1 + (i + 5) % 12, 1 + i % 28), true);
      long at = made->Insert(e, -1);
      for (int chart = 0; chart < 3; ++chart) (*made)[static_cast<int>(at)].SetUseable(chart, EV_IS_USEABLE);
    }
    return made;
  }();
  return *list;
}

CReportEngine& FramedChart() {
  CReportEngine& engine = *Document().Charts()[1].GetActiveChart();
  engine.SetReqStartDate(tagBIGDATETIME(BIGDATE(-200, 0, 0)));
  engine.SetReqEndDate(tagBIGDATETIME(BIGDATE(1500, 0, 0)));
  engine.SetUserStartDate(true);
  engine.SetUserEndDate(true);
  return engine;
}

// Building the list of a chart with a time frame, ordered by start.
void BM_ResetBrosList(benchmark::State& state) {
  CReportEngine& engine = FramedChart();
  for (auto _ : state) {
    engine.ResetBrosList();
    benchmark::DoNotOptimize(engine.BrosLength());
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
  state.counters["usable"] = engine.BrosLength();
}

// Building the list and then finding it still current, as a layout does
// after its set-up built the list (against building it twice).
void BM_ResetThenKeepBrosList(benchmark::State& state) {
  CReportEngine& engine = FramedChart();
  bool kept = true;
  for (auto _ : state) {
    engine.ResetBrosList();
    kept = engine.KeepBrosListIfCurrent() && kept;
    benchmark::DoNotOptimize(engine.BrosLength());
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
  state.counters["kept"] = kept ? 1 : 0;
}

// Reordering a built list by each rule.
void BM_ResetOrder(benchmark::State& state) {
  CReportEngine& engine = FramedChart();
  engine.ResetBrosList();
  UseableEvents& events = engine.GetUseableEvents();
  const int order = static_cast<int>(state.range(0));
  for (auto _ : state) events.resetOrder(order, false);
  state.SetItemsProcessed(state.iterations() * events.Length());
}

// Captions from caption parts, with dates in parentheses.
void BM_Captions(benchmark::State& state) {
  EVENT_ARRAY& list = Document();
  CCaption caption("%Y", true);
  std::vector<FieldPart> parts = {FieldPart("", 4, 0), FieldPart(" ", 14, 1), FieldPart(" ", 15, 2),
                                  FieldPart(" - ", 9, 3), FieldPart("\n", 6, 6)};
  std::size_t bytes = 0;
  for (auto _ : state)
    for (int i = 0; i < list.Length(); ++i) bytes += caption.build(list[i], parts, 2048, false).size();
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * kEvents);
}

// Captions from a template, cut to a small room.
void BM_TemplateCaptions(benchmark::State& state) {
  EVENT_ARRAY& list = Document();
  EventCaptionFormatFactory factory;
  std::size_t bytes = 0;
  for (auto _ : state)
    for (int i = 0; i < list.Length(); ++i)
      bytes += factory.buildCaption("%EVENT% (%STARTDATE% - %ENDDATE%) %PLACE%: %NOTES%", &list[i]).size();
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * kEvents);
}

// Times the scan of every event against the criterion.
void TimeSearch(benchmark::State& state, const CCriterion& criterion) {
  EVENT_ARRAY& list = Document();
  std::size_t found = 0;
  for (auto _ : state) {
    ARRAY<int> positions(nullptr, 0, 0, true);
    scanEvents(list, criterion, positions);
    found = static_cast<std::size_t>(positions.Length());
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
  state.counters["found"] = static_cast<double>(found);
}

void BM_SearchWords(benchmark::State& state) {
  CCriterion criterion(&Document().Schema());
  criterion.m_strSearchText = "tax ref";
  TimeSearch(state, criterion);
}

void BM_SearchDates(benchmark::State& state) {
  CCriterion criterion(&Document().Schema());
  criterion.set_start_date(Year(-50), true);
  criterion.set_end_date(Year(50), true);
  TimeSearch(state, criterion);
}

}  // namespace

BENCHMARK(BM_ResetBrosList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResetThenKeepBrosList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResetOrder)->Arg(UseableEvents::ORDER_BY_EVENT)->Arg(UseableEvents::ORDER_BY_CATEGORY)
    ->Arg(UseableEvents::ORDER_BY_DATES)->Arg(UseableEvents::ORDER_BY_POSITION)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Captions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplateCaptions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchDates)->Unit(benchmark::kMillisecond);
