// Reads arbitrary bytes as a genealogy history file: straight through the
// GEDCOM reader (every text it hands out must be UTF-8, every date it
// places a real year), and as a ".hst" file through the importer and the
// reader library it binds, into a small document.
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/exchange/EventImporter.h"
#include "kvnlib/exchange/GenealogyLibrary.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "platform/genealogy/GedcomDate.h"
#include "platform/genealogy/GedcomEvents.h"
#include "platform/win/Utf8.h"

namespace {

void CheckText(const std::string& text) {
  if (!kvn::utf8::IsValid(text)) __builtin_trap();
}

void CheckDay(const kvn::gedcom::GedcomDay& day) {
  if (day.month < 0 || day.month > 12 || day.day < 0 || day.day > 99) __builtin_trap();
}

void ThroughReader(std::string_view bytes) {
  kvn::gedcom::GedcomLimits limits;
  limits.maxEvents = 20000;
  kvn::gedcom::GedcomReading reading;
  std::string error;
  if (!kvn::gedcom::ReadGedcom(bytes, reading, error, limits)) {
    if (error.empty() || !reading.events.empty()) __builtin_trap();
    CheckText(error);
    return;
  }
  CheckText(reading.submitter);
  for (const kvn::gedcom::GenealogyEvent& e : reading.events) {
    if (e.start.IsEmpty() || e.name.empty() || e.category.empty()) __builtin_trap();
    CheckDay(e.start);
    CheckDay(e.end);
    for (const std::string* text : {&e.name, &e.place, &e.notes, &e.source, &e.category}) CheckText(*text);
  }
  const kvn::gedcom::GedcomDate date = kvn::gedcom::ParseGedcomDate(bytes.substr(0, 200));
  if (date.form != kvn::gedcom::GedcomDate::Form::None && date.first.IsEmpty()) __builtin_trap();
  CheckDay(date.first);
  CheckDay(date.second);
}

void ThroughImporter(const std::uint8_t* data, std::size_t size) {
  // The importer loads the reader library and unloads it after each file;
  // the fuzzer keeps reading the coverage counters of every library it has
  // seen, so this process holds the library for good.
  static void* const held = dlopen(GenealogyLibrary::DefaultPath().c_str(), RTLD_NOW | RTLD_NODELETE);
  (void)held;
  static const std::string source = fuzzing::TempPath("family.hst");
  static const std::string errors = fuzzing::TempPath("family.err");
  if (!fuzzing::WriteFile(source, data, size)) return;
  cKVNobjectDisableJournal quiet;
  EVENT_ARRAY document(100, 10);
  EventImporter importer(source.c_str(), errors.c_str());
  (void)importer.import(nullptr, 0, &document);
  if (importer.eventsAccepted() + importer.eventsRejected() > importer.eventsRead()) __builtin_trap();
  if (static_cast<std::uint64_t>(document.Length()) != importer.eventsAccepted()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::FixedDateEnvironment();
  ThroughReader(std::string_view(reinterpret_cast<const char*>(data), size));
  ThroughImporter(data, size);
  return 0;
}
