#pragma once
// The duration texts of one read, each parsed once: a timeline's events
// repeat few durations ("3 days", none), and parsing a text against the
// unit words costs far more than finding it again.
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>

#include "kvnlib/foundation/CDateTimeDelta.h"

class cEVENT;

namespace kvn::datafile {

class DurationTexts {
 public:
  // What event.set_duration(text, false, true) does, with the parse of a
  // text met before (for the same unit) taken from the earlier one.
  bool SetDuration(cEVENT& event, const char* text);

 private:
  // A few thousand short texts are kept (a few hundred kilobytes at most,
  // whatever the file holds); longer texts, and new ones after that, are
  // parsed every time.
  static constexpr std::size_t kMostTexts = 4096;
  static constexpr std::size_t kLongestText = 64;
  // Keyed by the default unit (one char) and the text: the parse, or none
  // when the text does not parse.
  std::unordered_map<std::string, std::optional<CDateTimeDelta>> m_parsed;
  std::string m_key;
};

}  // namespace kvn::datafile
