/*
 * Parses duration texts through a cache kept per unit, and sets event durations from the result.
 * SetDuration asks Parse first and goes back to the event's own parse only when that gives null.
 */
#include "kvnlib/datafile/DurationTexts.h"

#include "kvnlib/model/cEVENT.h"

using namespace kvn::datafile;

const CDateTimeDelta* DurationTexts::Parse(const char* text, DATETIME_UNIT_TYPES unit) {
  if (text == nullptr) return nullptr;
  const std::string_view view(text);
  // The range check on unit also guards the index into m_parsed.
  const bool keepable = view.size() <= kLongestText && unit >= 0 && unit < DATETIME_UNIT_COUNT;
  if (keepable) {
    Parses& parses = m_parsed[unit];
    auto found = parses.find(view);
    if (found == parses.end() && m_kept < kMostTexts) {
      std::optional<CDateTimeDelta> result;
      // A failed parse is kept as an empty optional, so it is not tried again.
      if (CDateTimeDelta parsed; parsed.Parse(text, unit, true)) result = parsed;
      found = parses.emplace(std::string(view), std::move(result)).first;
      ++m_kept;
    }
    if (found != parses.end()) return found->second ? &*found->second : nullptr;
  }
  m_once = CDateTimeDelta();
  return m_once.Parse(text, unit, true) ? &m_once : nullptr;
}

bool DurationTexts::SetDuration(cEVENT& event, const char* text) {
  const CDateTimeDelta* parsed = Parse(text, event.DurationTextUnit());
  // A text that does not parse clears the duration as the event's own
  // parse does.
  if (parsed == nullptr) return event.set_duration(text, false, true);
  return event.set_duration(*parsed, false);
}
