#pragma once
// The duration texts of one read, each parsed once: a timeline's events
// repeat few durations ("3 days", none), and parsing a text against the
// unit words costs far more than finding it again.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "kvnlib/foundation/CDateTimeDelta.h"
#include "kvnlib/foundation/DateUnits.h"

class cEVENT;

namespace kvn::datafile {

class DurationTexts {
 public:
  // What event.set_duration(text, false, true) does, with the parse of a
  // text met before (for the same unit) taken from the earlier one.
  bool SetDuration(cEVENT& event, const char* text);
  // What CDateTimeDelta::Parse(text, unit, true) makes of the text, or
  // null when it (or a null text) does not parse; good until the next call.
  const CDateTimeDelta* Parse(const char* text, DATETIME_UNIT_TYPES unit);

 private:
  // A few thousand short texts are kept (a few hundred kilobytes at most,
  // whatever the file holds); longer texts, and new ones after that, are
  // parsed every time.
  static constexpr std::size_t kMostTexts = 4096;
  static constexpr std::size_t kLongestText = 64;
  // Found by the text itself, without a key made for each look-up.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  // Per default unit, each text's parse, or none when it does not parse.
  using Parses = std::unordered_map<std::string, std::optional<CDateTimeDelta>, TextHash, std::equal_to<>>;
  Parses m_parsed[DATETIME_UNIT_COUNT];
  std::size_t m_kept = 0;
  // The parse of a text not kept.
  CDateTimeDelta m_once;
};

}  // namespace kvn::datafile
