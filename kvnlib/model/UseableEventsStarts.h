#pragma once
// The interpreted start the usable-event orders compare: what a fuzzy date
// made of an event's exact start alone answers as its earliest instant.
// Making that fuzzy date allocates its interpreted copies, and a list's
// events share few days, so each distinct start is worked out once.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "kvnlib/foundation/CFuzzyDate.h"
#include "kvnlib/foundation/CFuzzyDateTime.h"
#include "kvnlib/foundation/tagBIGDATETIME.h"

class UseableEventsStarts {
 public:
  // The answer of a fuzzy date made of the start, every time afresh.
  static tagBIGDATETIME Plain(const tagBIGDATETIME& start) {
    return CFuzzyDateTime(&start, nullptr).GetInterpretedLow();
  }

  // The same answer, remembered by every field of the start. The present
  // stands for today, which is looked up afresh each time.
  tagBIGDATETIME Of(const tagBIGDATETIME& start) {
    if (start.date == CFuzzyDate::PresentValue.GetLow()) return Plain(start);
    const Key key{start.date.year, start.time.bits, start.date.month, start.date.day, start.time.dayCarry};
    const auto found = m_known.find(key);
    if (found != m_known.end()) return found->second;
    const tagBIGDATETIME interpreted = Plain(start);
    m_known.emplace(key, interpreted);
    return interpreted;
  }

  std::size_t Distinct() const { return m_known.size(); }

 private:
  struct Key {
    std::int64_t year;
    std::uint64_t bits;
    std::uint8_t month, day;
    std::int8_t dayCarry;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      std::size_t h = std::hash<std::int64_t>()(k.year);
      h = h * 1000003u ^ std::hash<std::uint64_t>()(k.bits);
      h = h * 1000003u ^ (static_cast<std::size_t>(k.month) << 16 | static_cast<std::size_t>(k.day) << 8 |
                          static_cast<std::uint8_t>(k.dayCarry));
      return h;
    }
  };
  std::unordered_map<Key, tagBIGDATETIME, KeyHash> m_known;
};
