#pragma once
// The dated events of a GEDCOM file's people and families, as the
// timeline imports them: each named after the person (or the couple) and
// the event ("Birth of Ada King"), with its dates, place, notes and
// sources, and the event's kind as its category ("Birth").
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/genealogy/GedcomDate.h"

namespace kvn::gedcom {

struct GenealogyEvent {
  std::string name;
  GedcomDay start;
  GedcomDay end;
  bool approximate = false;
  std::string place;
  std::string notes;
  std::string source;
  std::string category;
};

struct GedcomReading {
  std::vector<GenealogyEvent> events;
  std::string submitter;  // the header's submitter, when named
  std::size_t undated = 0;  // events left out for want of a date
  std::size_t skippedLines = 0;
};

// Limits on what one file may cost.
struct GedcomLimits {
  std::size_t maxBytes = std::size_t(512) << 20;
  std::size_t maxEvents = 10'000'000;
};

// The events of a file's bytes. False, with the reason, when the bytes are
// too many, not a GEDCOM file, or in a character set that cannot be read.
bool ReadGedcom(std::string_view bytes, GedcomReading& out, std::string& error, const GedcomLimits& limits = {});

// The display name of a GEDCOM NAME value: "Ada /King/" is "Ada King".
std::string PersonName(std::string_view nameValue);

}  // namespace kvn::gedcom
