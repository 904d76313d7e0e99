#pragma once
// The format tables of axis labels per unit: major labels (one per tic),
// minor labels (the secondary unit of the outer rows, long where a label
// starts a new period of the next coarser unit), full labels (a complete
// date) and relative labels (unit numbers counted from the axis start), and
// the part formats and templates of a tic's two-line full label.
//
// Texts are UTF-8; the no-break space is NBSP. Unit abbreviations come from
// the date library's short unit words, taken once on first use; a "%" in an
// abbreviation is doubled so that it prints as itself.
#include <string>

#include "kvnlib/foundation/DateFormat.h"
#include "kvnlib/foundation/DateUnits.h"

namespace kvn::axis {

inline constexpr const char* NBSP = "\xC2\xA0";

struct LabelFormats {
  std::string majorNormal[9], majorCompact[9];
  std::string minorLong[9], minorLongCompact[9], minorShort[9], minorShortCompact[9];
  std::string full[9];
  // Relative labels: the abbreviation of each unit as plain text.
  std::string abbreviation[9];
  SZDATETIMEFORMAT parts[9];
  const char* lowerTemplate[9] = {};
  const char* upperTemplate[9] = {};
};

// Built once per process on first use.
const LabelFormats& GetLabelFormats();
// The abbreviation made safe for a date format: every "%" doubled.
std::string EscapeForFormat(const std::string& text);

}  // namespace kvn::axis
