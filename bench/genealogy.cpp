// Importing a genealogy history file of 50,000 people (a GEDCOM file of
// four generations' worth of families: births with sources, deaths with
// notes, occupations, marriages; some dates qualified, some before the
// common era): the reader alone on the file's bytes, the import through
// the reader library into an event list, and the whole import into a
// document of two charts as one undo step. Floor: the whole import under
// 2 s.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/foundation/DateSettings.h"
#include "kvnlib/foundation/HeapSettings.h"
#include "kvnlib/exchange/EventImporter.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "platform/genealogy/GedcomEvents.h"
#include "platform/win/LocaleSource.h"
#include "platform/win/TempFolder.h"

namespace {

const bool g_heapKept = kvn::KeepFreedHeap();

constexpr int kPeople = 50000;
const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char* const kPlaces[] = {"Leeds, Yorkshire, England", "K\xC3\xB6ln, Nordrhein-Westfalen", "Roma, Lazio",
                               "Bergen, Hordaland, Norway", "Lyon, Rh\xC3\xB4ne, France"};
const char* const kWork[] = {"Carpenter", "Weaver", "Farmer", "Clerk", "Miller", "Teacher"};

// A year as GEDCOM writes it (0 and below are years before the common
// era: 0 is 1 B.C.).
std::string YearText(int year) { return year <= 0 ? std::to_string(1 - year) + " B.C." : std::to_string(year); }

std::string Date(int i, int year) {
  const std::string y = YearText(year);
  switch (i % 5) {
    case 0: return std::to_string(1 + i % 28) + " " + kMonths[i % 12] + " " + y;
    case 1: return std::string(kMonths[i % 12]) + " " + y;
    case 2: return "ABT " + y;
    case 3: return "BET " + y + " AND " + YearText(year + 2);
    default: return y;
  }
}

struct Source {
  std::string path;
  std::string bytes;
  std::string errors;
};

const Source& Family() {
  static const Source source = [] {
    kvn::SetLocaleSource(&kvn::EnglishUnitedStatesLocale());
    SetDateOrder(1);
    SetDllDateFormatString("%d( )%b( )%Y( )%e");
    std::ostringstream g;
    g << "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
    for (int i = 0; i < kPeople; ++i) {
      const int born = (i % 10 == 0 ? -200 : 1500) + (i * 37) % 400;
      g << "0 @I" << i << "@ INDI\n1 NAME Person" << i << " /Family" << i / 4 << "/\n1 SEX " << (i % 2 ? 'F' : 'M')
        << "\n1 BIRT\n2 DATE " << Date(i, born) << "\n2 PLAC " << kPlaces[i % 5] << "\n2 SOUR @S" << i % 50
        << "@\n3 PAGE p. " << i % 300 << "\n1 DEAT\n2 DATE " << Date(i + 1, born + 60 + i % 30) << "\n2 PLAC "
        << kPlaces[(i + 2) % 5] << "\n2 NOTE Remembered by the family\n3 CONT as a kind neighbour.\n";
      if (i % 3 == 0) g << "1 OCCU " << kWork[i % 6] << "\n2 DATE FROM " << YearText(born + 20) << " TO " << YearText(born + 50) << "\n";
      if (i % 2 == 0) g << "1 FAMS @F" << i / 2 << "@\n";
    }
    for (int f = 0; f < kPeople / 2; ++f) {
      const int year = (f % 5 == 0 ? -175 : 1525) + (f * 74) % 400;
      g << "0 @F" << f << "@ FAM\n1 HUSB @I" << 2 * f << "@\n1 WIFE @I" << 2 * f + 1 << "@\n1 MARR\n2 DATE "
        << Date(f, year) << "\n2 PLAC " << kPlaces[f % 5] << "\n";
    }
    for (int s = 0; s < 50; ++s) g << "0 @S" << s << "@ SOUR\n1 TITL Parish register " << s << "\n";
    g << "0 TRLR\n";
    Source out;
    out.bytes = g.str();
    out.path = kvn::PrivateTempFolder() + "/bench_family.hst";
    out.errors = kvn::PrivateTempFolder() + "/bench_family.err";
    std::ofstream(out.path, std::ios::binary) << out.bytes;
    return out;
  }();
  return source;
}

// Births, deaths, every third person's occupation and every family's
// marriage.
constexpr int kEvents = 2 * kPeople + (kPeople + 2) / 3 + kPeople / 2;

void ReadGedcom(benchmark::State& state) {
  const Source& family = Family();
  for (auto _ : state) {
    kvn::gedcom::GedcomReading reading;
    std::string error;
    if (!kvn::gedcom::ReadGedcom(family.bytes, reading, error) || reading.events.size() != kEvents)
      state.SkipWithError(error.empty() ? "not every event was read" : error.c_str());
    benchmark::DoNotOptimize(reading);
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
  state.counters["MB"] = static_cast<double>(family.bytes.size()) / (1 << 20);
}
BENCHMARK(ReadGedcom)->Unit(benchmark::kMillisecond);

// Through the library the core library binds, into an event list.
void ImportHst(benchmark::State& state) {
  const Source& family = Family();
  for (auto _ : state) {
    {
      cKVNobjectDisableJournal quiet;
      EVENT_ARRAY list(100, 10);
      EventImporter importer(family.path.c_str(), family.errors.c_str());
      if (!importer.import(nullptr, 0, &list) || list.Length() != kEvents)
        state.SkipWithError("the file was not imported whole");
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(ImportHst)->Unit(benchmark::kMillisecond);

// The whole import into a document of two charts, as the main program's
// import does it.
void ImportHstIntoDocument(benchmark::State& state) {
  const Source& family = Family();
  for (auto _ : state) {
    {
      EVENT_ARRAY document;
      document.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1);
      document.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1);
      document.Categories().Init();
      EventImporter importer(family.path.c_str(), family.errors.c_str());
      if (!importer.importIntoDocument(document, nullptr, 0, nullptr) || document.Length() != kEvents)
        state.SkipWithError("the file was not imported whole");
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(ImportHstIntoDocument)->Unit(benchmark::kMillisecond);

}  // namespace
