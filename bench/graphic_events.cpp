// The graphic events of a large timeline (100,000 events over 80 years,
// one in ten with notes long enough to be cut): bar events building their
// captions (with truncation) and placing their nodes on a real axis, then
// their captions wrapped and placed beside or inside the nodes; flag
// events building their captions and shaped to them; and connectors built
// against the axis. Each reports events per second.
//
//   build/bin/bench_graphic_events
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "kvnlib/axis/CDeviceAxis.h"
#include "kvnlib/foundation/BIGDATE.h"
#include "kvnlib/foundation/DateSettings.h"
#include "kvnlib/model/CEventRecordDesc.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGFlagEvent.h"
#include "platform/win/LocaleSource.h"

namespace {

// Document makes one Timeline, holding the events, their schema and the axis, and every benchmark
// reads it. Each wraps the events in graphic objects of its own before its timed loop, then
// repeats the layout steps on those same objects, so a second pass works on objects that are
// already filled. Captions are built first, since nodes are fitted with text and flags are shaped
// after that. Only the bars and the connectors use the axis; the flag captions and flag shapes do
// without it.
constexpr int kEvents = 100000;

// Month and day are narrowed to 8 bits without a check, so callers must pass real calendar values.
// The other three constructor arguments stay null.
CFuzzyDateTime Day(std::int64_t year, int month, int day) {
  BIGDATE d(year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day));
  return CFuzzyDateTime(&d, nullptr, nullptr, nullptr);
}

// The counterpart of Day for the axis, whose units take tagBIGDATETIME limits and not fuzzy dates.
tagBIGDATETIME Instant(std::int64_t year, int month, int day) {
  return tagBIGDATETIME(BIGDATE(year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day)));
}

// The events are constructed with a pointer to the schema, so it is declared first and destroyed
// last of the two. Holding each event by unique_ptr keeps its address fixed, which matters because
// the graphic objects are given raw pointers.
struct Timeline {
  CEventRecordDesc schema;
  std::vector<std::unique_ptr<cEVENT>> events;
  CDeviceAxis axis;
  tagBIGDATETIME chartStart, chartEnd;
};

// Built once: the events and an axis of 1950 to 2019 (some events run
// past either end).
Timeline& Document() {
  static std::unique_ptr<Timeline> made = [] {
    kvn::SetLocaleSource(&kvn::EnglishUnitedStatesLocale());
    SetDllDateFormatString("%d( )%b( )%Y( )%e");
    // Allocated before the events are made, so the schema's address stays the same when the
    // pointer moves into the static.
    auto t = std::make_unique<Timeline>();
    // These numbers are the ids passed to Set below: 4 for the event's title, 5 for its place and
    // 6 for its notes.
    const std::pair<const char*, std::uint32_t> fields[] = {{"Event", 4}, {"Start", 14}, {"End", 15},
                                                            {"Notes", 6}, {"Place", 5}};
    for (const auto& [name, id] : fields) {
      std::unique_ptr<CEventFieldDesc> f(CEventFieldDesc::Create(name, id));
      t->schema.Add(*f);
    }
    const std::string longNotes(3000, 'n');
    t->events.reserve(kEvents);
    for (int i = 0; i < kEvents; ++i) {
      auto e = std::make_unique<cEVENT>(&t->schema);
      // 7919 leaves 79 when divided by 80, so the year steps back by one each time: event 0 starts
      // in 1945, event 1 in 2024, event 2 in 2023, and event 80 in 1945 again. Each of the 80
      // years gets 1,250 events.
      const std::int64_t year = 1945 + (static_cast<std::int64_t>(i) * 7919) % 80;
      e->Set(4, ("Event number " + std::to_string(i) + " of the harvest festival").c_str());
      e->Set(5, (i % 3) ? "Paris" : "Rome");
      e->Set(6, (i % 10) ? "Taxes were raised after the war" : longNotes.c_str());
      e->set_start_date(Day(year, 1 + i % 12, 1 + i % 28), true);
      // Events 0, 4, 8 and so on have no end. The others end in the start's year plus 0, 1 or 2.
      if (i % 4) e->set_end_date(Day(year + i % 3, 1 + (i + 5) % 12, 1 + i % 28), true);
      t->events.push_back(std::move(e));
    }
    t->axis.SetTopLeft(CTPoint<double>(1, 8));
    t->axis.SetSize(0, 0.5, false);
    t->axis.SetLength(30);
    t->axis.SetUnits(DTU_YEARS, DTU_NONE, Instant(1950, 1, 1), Instant(2019, 12, 31), 1, 0);
    // The limits are read back from the axis once its units are set, so the bars are placed
    // against the range the axis itself reports.
    t->axis.GetUnitRange(&t->chartStart, &t->chartEnd);
    return t;
  }();
  return *made;
}

// Caption (title, start, end and notes, cut past 2048 bytes) and node.
void BM_BarCaptionsAndNodes(benchmark::State& state) {
  Timeline& t = Document();
  std::vector<CGEVENT> bars;
  bars.reserve(t.events.size());
  for (auto& e : t.events) {
    bars.emplace_back(e.get());
    // The parts are edited in a local vector, so SetCaptionParts has to hand them back to the bar
    // afterwards.
    std::vector<FieldPart> parts = bars.back().GetCaptionOptions();
    bars.back().ChangeCaption(FieldPart(" ", KvnTypes::EVENT_PROP_START, 0), parts, 1);
    bars.back().ChangeCaption(FieldPart(" - ", KvnTypes::EVENT_PROP_END, 0), parts, 1);
    bars.back().ChangeCaption(FieldPart(": ", KvnTypes::EVENT_PROP_NOTES, 0), parts, 1);
    bars.back().SetCaptionParts(parts);
    // Only the height is given here; the left and right edges are left to HorizontallyPlaceNode in
    // the timed loop.
    bars.back().Node().SetRect(0, 0, 0, 0.2);
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (CGEVENT& bar : bars) {
      bar.BuildCaptions();
      bar.HorizontallyPlaceNode(t.axis, t.chartStart, t.chartEnd, 0.05, false);
      // Adding up the text sizes gives the loop a result that is used, so the compiler cannot drop
      // the work.
      bytes += bar.Caption().GetText().size();
    }
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kEvents);
}
BENCHMARK(BM_BarCaptionsAndNodes)->Unit(benchmark::kMillisecond);

// The whole layout of a bar: caption (cut), node on the axis, caption
// measured, wrapped and placed.
void BM_BarLayout(benchmark::State& state) {
  Timeline& t = Document();
  std::vector<std::unique_ptr<CGEVENT>> bars;
  bars.reserve(t.events.size());
  // Zeroed first, so the fields not set below have a defined value.
  LOGFONTA font{};
  std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "Arial");
  font.lfHeight = 8;
  font.lfWeight = 400;
  for (auto& e : t.events) {
    bars.push_back(std::make_unique<CGEVENT>(e.get()));
    CGEVENT& bar = *bars.back();
    std::vector<FieldPart> parts = bar.GetCaptionOptions();
    bar.ChangeCaption(FieldPart(": ", KvnTypes::EVENT_PROP_NOTES, 0), parts, 1);
    bar.SetCaptionParts(parts);
    bar.Caption().SetFont(&font);
    bar.SetNodeType(NODE_TYPE(3));
    bar.Node().SetRect(0, 0, 0, 0.2);
  }
  // The axis starts at 1 and is 30 long, ending at 31; this room runs from 0.5 to 31.5 and so
  // leaves half a unit beyond each end for captions.
  const CTRect<double> room(0.5, 0, 31.5, 20);
  for (auto _ : state) {
    for (auto& bar : bars) {
      // The order matters: the text must exist and the node must have its place before the caption
      // can be wrapped and set beside or inside it.
      bar->BuildCaptions();
      bar->HorizontallyPlaceNode(t.axis, t.chartStart, t.chartEnd, 0.05, false);
      bar->OptimizeTextPlacement(room, true);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kEvents);
}
// One pass only, so the time is that of a first layout, with no pass over bars already laid out.
BENCHMARK(BM_BarLayout)->Unit(benchmark::kMillisecond)->Iterations(1);

// Captions built and the flag shaped to them (1.625 inch wide).
void BM_FlagLayout(benchmark::State& state) {
  Timeline& t = Document();
  std::vector<std::unique_ptr<CGFlagEvent>> flags;
  flags.reserve(t.events.size());
  LOGFONTA font{};
  std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "Arial");
  font.lfHeight = 8;
  font.lfWeight = 400;
  const CFlagEventShape shape = CFlagEventShape::FromShape(1);
  for (auto& e : t.events) {
    flags.push_back(std::make_unique<CGFlagEvent>(e.get()));
    // Head and body hold separate texts, so each needs the font.
    flags.back()->Head().Text().SetFont(&font);
    flags.back()->Body().Text().SetFont(&font);
    flags.back()->SetShape(&shape);
  }
  for (auto _ : state) {
    for (auto& flag : flags) {
      // Reshape fits the flag to its captions, so they must be built first.
      flag->BuildCaptions();
      flag->Reshape(nullptr);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kEvents);
}
BENCHMARK(BM_FlagLayout)->Unit(benchmark::kMillisecond)->Iterations(1);

// No font, shape or Reshape here, so the time is that of building the text alone, to set against
// BM_FlagLayout.
void BM_FlagCaptions(benchmark::State& state) {
  Timeline& t = Document();
  std::vector<std::unique_ptr<CGFlagEvent>> flags;
  flags.reserve(t.events.size());
  for (auto& e : t.events) {
    flags.push_back(std::make_unique<CGFlagEvent>(e.get()));
    // The body shows the title followed by the notes, which replaces the caption the flag was
    // created with.
    flags.back()->SetBodyCaption({FieldPart("", KvnTypes::EVENT_PROP_TITLE, 0),
                                  FieldPart(" ", KvnTypes::EVENT_PROP_NOTES, 6)});
  }
  for (auto _ : state)
    for (auto& flag : flags) flag->BuildCaptions();
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kEvents);
}
BENCHMARK(BM_FlagCaptions)->Unit(benchmark::kMillisecond);

// A chart's working connector built for one flag after the other and
// assigned to each flag's own.
void BM_ConnectorsAgainstTheAxis(benchmark::State& state) {
  Timeline& t = Document();
  std::vector<std::unique_ptr<CGFlagEvent>> flags;
  flags.reserve(t.events.size());
  for (std::size_t i = 0; i < t.events.size(); ++i) {
    flags.push_back(std::make_unique<CGFlagEvent>(t.events[i].get()));
    // Flags step along the axis by 0.1: flag 0 stands at 1, flag 299 at 30.9, just short of the
    // axis end at 31, and flag 300 is back at 1.
    const double x = 1 + static_cast<double>(i % 300) * 0.1;
    flags.back()->Head().Node().SetRect(x, 1, x + 1.6, 1.25);
    flags.back()->Head().Text().SetRect(x, 1, x + 1.6, 1.25);
    // The body starts at 1.24, overlapping the head's lower edge at 1.25 by 0.01. The rectangles
    // are set by hand because no caption is built or shaped here.
    flags.back()->Body().Node().SetRect(x, 1.24, x + 1.6, 2);
    flags.back()->Body().Text().SetRect(x, 1.24, x + 1.6, 2);
  }
  CConnector working;
  const CPenStyle outer(CPenStyle::SOLID, 0.02), inner(CPenStyle::SOLID, 0.01);
  // Pens and shape are set once; the loop only rebuilds the connector for the next flag.
  working.SetOuterPenStyle(&outer);
  working.SetInnerPenStyle(&inner);
  working.SetShape(CConnectorShape::FromSTD_SHAPE(2));
  for (auto _ : state) {
    for (auto& flag : flags) {
      working.Build(t.axis, *flag, false);
      flag->GetConnector() = working;
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kEvents);
}
BENCHMARK(BM_ConnectorsAgainstTheAxis)->Unit(benchmark::kMillisecond);

}  // namespace
