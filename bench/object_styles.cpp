// Styles given to and taken from the graphic events of a large timeline:
// 100,000 bar events and 100,000 flag events each take a style (a flag
// style converted for the bars) and hand their look back as a style, as a
// theme change does; and the previews of all fifteen style types, as a
// style picker draws them. Each reports objects per second.
//
//   build/bin/bench_object_styles
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGFlagEvent.h"
#include "kvnlib/themes/CTheme.h"
#include "kvnlib/themes/StyleClasses.h"
#include "kvnlib/themes/StylePreviews.h"

namespace {

constexpr int kEvents = 100000;

template <class Event>
void Restyle(benchmark::State& state, const CGBaseObjectStyle& style) {
  std::vector<Event> events(kEvents);
  for (auto _ : state) {
    for (Event& event : events) {
      event.SetStyle(&style);
      const std::unique_ptr<CGBaseObjectStyle> look(event.GetStyle());
      benchmark::DoNotOptimize(look.get());
    }
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}

CFlagEventPropertySet FlagLook() {
  CFlagEventPropertySet set;
  const CFillStyle head(0x3C8CDC), body(0xFFFFFF);
  const unsigned long outline = 0x202020;
  const CPenStyle pen(0, 1.0 / 72);
  for (CDeviceNodePropertiesEx* node : {&set.HeadNode(), &set.BodyNode()}) {
    node->SetFgColor(&outline);
    node->SetFgStyle(&pen);
    node->SetNodeType(NODE_BOX);
  }
  set.HeadNode().SetFill(&head);
  set.BodyNode().SetFill(&body);
  const CFlagEventShape shape = CFlagEventShape::FromShape(NODE_BOX);
  set.Flag().SetShape(&shape);
  return set;
}

void BM_BarEventsTakeAFlagStyle(benchmark::State& state) { Restyle<CGEVENT>(state, CGFlagEventStyle(FlagLook())); }

void BM_FlagEventsTakeAFlagStyle(benchmark::State& state) {
  Restyle<CGFlagEvent>(state, CGFlagEventStyle(FlagLook()));
}

void BM_PreviewsOfEveryType(benchmark::State& state) {
  std::vector<std::unique_ptr<CGBaseObjectStyle>> styles;
  for (unsigned type = 0; type < CGBaseObjectStyle::kTypeCount; ++type) styles.emplace_back(CTheme::TypeToStyle(type));
  const CRect cell(0, 0, 144, 54);
  for (auto _ : state) {
    for (const auto& style : styles) benchmark::DoNotOptimize(kvn::themes::BuildStylePreview(*style, cell));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(styles.size()));
}

BENCHMARK(BM_BarEventsTakeAFlagStyle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlagEventsTakeAFlagStyle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewsOfEveryType)->Unit(benchmark::kMillisecond);

}  // namespace
