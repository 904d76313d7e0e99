#pragma once
// The date texts of a chronology's rows: an entered date shown in one
// format. Formatting takes far longer than finding a text made before, and
// a list's events share few dates, so one layout formats each distinct
// entered date once. The texts hold only while the format and the date
// settings stay as they are: a layout's.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>

#include "kvnlib/foundation/CFuzzyDate.h"
#include "kvnlib/foundation/CFuzzyDateTime.h"
#include "kvnlib/foundation/DateUnits.h"

class ChronologyDateTexts {
 public:
  explicit ChronologyDateTexts(std::string format) : m_format(std::move(format)) {}

  // The date as a row shows it, made afresh.
  std::string Plain(const CFuzzyDateTime& date) const {
    return date.BuildDisplayString(m_format.c_str(), false, false, nullptr, DTU_NONE, false, DTU_MINUTES);
  }

  // The same text, remembered by every entered field of the date. The
  // present stands for today, which is looked up afresh each time.
  const std::string& Of(const CFuzzyDateTime& date) {
    if (date.IsPresent()) return m_present = Plain(date);
    const Key key{date.GetLow().year,       date.GetHigh().year,          date.GetLowTime().bits,
                  date.GetHighTime().bits,  date.GetLow().month,          date.GetLow().day,
                  date.GetHigh().month,     date.GetHigh().day,           date.GetLowTime().dayCarry,
                  date.GetHighTime().dayCarry};
    const auto found = m_known.find(key);
    if (found != m_known.end()) return found->second;
    return m_known.emplace(key, Plain(date)).first->second;
  }

  std::size_t Distinct() const { return m_known.size(); }

 private:
  struct Key {
    std::int64_t lowYear, highYear;
    std::uint64_t lowTime, highTime;
    std::uint8_t lowMonth, lowDay, highMonth, highDay;
    std::int8_t lowCarry, highCarry;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      std::size_t h = std::hash<std::int64_t>()(k.lowYear);
      for (std::uint64_t v : {static_cast<std::uint64_t>(k.highYear), k.lowTime, k.highTime,
                              static_cast<std::uint64_t>(k.lowMonth) << 24 | static_cast<std::uint64_t>(k.lowDay) << 16 |
                                  static_cast<std::uint64_t>(k.highMonth) << 8 | k.highDay,
                              static_cast<std::uint64_t>(static_cast<std::uint8_t>(k.lowCarry)) << 8 |
                                  static_cast<std::uint8_t>(k.highCarry)})
        h = h * 1000003u ^ std::hash<std::uint64_t>()(v);
      return h;
    }
  };
  std::string m_format;
  std::string m_present;
  std::unordered_map<Key, std::string, KeyHash> m_known;
};
