#include "kvnlib/datafile/DurationTexts.h"

#include <cstring>

#include "kvnlib/model/cEVENT.h"

using namespace kvn::datafile;

bool DurationTexts::SetDuration(cEVENT& event, const char* text) {
  if (text == nullptr || std::strlen(text) > kLongestText) return event.set_duration(text, false, true);
  const DATETIME_UNIT_TYPES unit = event.DurationTextUnit();
  m_key.assign(1, static_cast<char>(unit));
  m_key += text;
  auto found = m_parsed.find(m_key);
  if (found == m_parsed.end()) {
    if (m_parsed.size() >= kMostTexts) return event.set_duration(text, false, true);
    CDateTimeDelta parsed;
    std::optional<CDateTimeDelta> result;
    if (parsed.Parse(text, unit, true)) result = parsed;
    found = m_parsed.emplace(m_key, std::move(result)).first;
  }
  // A text that does not parse clears the duration as the event's own
  // parse does.
  if (!found->second) return event.set_duration(text, false, true);
  return event.set_duration(*found->second, false);
}
