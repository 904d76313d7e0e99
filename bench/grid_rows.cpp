// Table rows of the project chart: building the rows of 10,000 events
// whose notes run to several hundred characters, in columns of one and
// three lines, so that every notes cell is cut to fit with "...".
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kvnlib/base/KvnTypes.h"
#include "kvnlib/model/CEventRecordDesc.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/objects/CGGridRow.h"

namespace {

// A single static Events object holds the schema and the generated events, and BuildRows builds
// one reused CGGridRow from each event in turn. The benchmark argument, 1 or 3, becomes the line
// count of the notes column, so the two runs differ only in how much text fits before the cut.
// Generating the events happens before the timed loop.
constexpr int kEvents = 10000;

// The events are given a pointer to the schema, so it is declared first and outlives them.
struct Events {
  CEventRecordDesc schema;
  std::vector<std::unique_ptr<cEVENT>> events;

  Events() {
    const std::pair<const char*, std::uint32_t> fields[] = {{"Event", 4}, {"Start", 14}, {"End", 15},
                                                            {"Notes", 6}, {"Category", 9}};
    for (const auto& [name, id] : fields) {
      std::unique_ptr<CEventFieldDesc> f(CEventFieldDesc::Create(name, id));
      schema.Add(*f);
    }
    static const char* kWords[] = {"The",     "committee", "reviewed", "quarterly", "figures", "and",
                                   "agreed",  "to",        "extend",   "the",       "budget",  "for",
                                   "Zürich",  "office",    "opening",  "after",     "long",    "discussion",
                                   "of",      "risks",     "—",        "Über",      "partners", "deadline"};
    // The fixed seed gives the same notes on every run with the same standard library, so times
    // can be compared.
    std::mt19937 rng(20241217);
    // Both bounds are included, hence the 1 taken off: the 24 words are numbered 0 to 23.
    std::uniform_int_distribution<int> word(0, int(std::size(kWords)) - 1);
    std::uniform_int_distribution<int> words(40, 120);  // about 250 to 800 characters
    for (int i = 0; i < kEvents; ++i) {
      auto e = std::make_unique<cEVENT>(&schema);
      std::string title = "Task " + std::to_string(i);
      std::string notes;
      // The number of words is drawn once per event, as the loop starts.
      for (int w = words(rng); w > 0; --w) {
        if (!notes.empty()) notes += ' ';
        notes += kWords[word(rng)];
      }
      e->Set(KvnTypes::EVENT_PROP_TITLE, title.c_str());
      e->Set(KvnTypes::EVENT_PROP_NOTES, notes.c_str());
      events.push_back(std::move(e));
    }
  }
};

const Events& AllEvents() {
  static const Events all;
  return all;
}

void BuildRows(benchmark::State& state) {
  const Events& all = AllEvents();
  const int noteLines = static_cast<int>(state.range(0));
  const std::vector<GGridColumn> columns = {{GGridColumn::kRowNumberId, "#", 0.4, 1, 0},
                                            {KvnTypes::EVENT_PROP_TITLE, "Event", 1.5, 1, 0},
                                            {KvnTypes::EVENT_PROP_NOTES, "Notes", 2.5, noteLines, 0}};
  CGGridRow row;
  LOGFONTA font{};
  font.lfHeight = 8;
  font.lfWeight = 400;
  // Copies at most LF_FACESIZE - 1 characters; the zeroed font supplies the terminator.
  std::strncpy(font.lfFaceName, "Arial", LF_FACESIZE - 1);
  row.Look().text.SetFont(&font);
  for (auto _ : state) {
    // Restarts with each pass, so the rows are numbered 1 to 10,000 every time.
    long number = 1;
    for (const auto& e : all.events) {
      row.Build(columns, *e, number++, false, nullptr, 0, false, 0);
      // Reading the height gives each build a used result, so it cannot be optimised away.
      benchmark::DoNotOptimize(row.Height());
    }
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
  // kIsRate divides the total by the elapsed time: two passes in one second give 20,000 rows/s.
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kEvents,
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BuildRows)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
