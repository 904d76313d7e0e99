/*
 * Remembers the formatted text of each date under one set of display settings. Find has to come
 * before Keep: it compares the settings with the stored ones and empties the map when they differ,
 * while Keep takes no settings and files its text under those Find stored last. Both turn a date
 * into a Key made of its stored fields.
 */
#include "kvnlib/objects/CGGridRowDateTexts.h"

#include <utility>

#include "kvnlib/foundation/CFuzzyDateTime.h"

namespace kvn::objects {

std::size_t RowDateTexts::KeyHash::operator()(const Key& key) const {
  // The dates change most between rows: they lead the mix.
  std::uint64_t h = static_cast<std::uint64_t>(key.lowYear) * 0x9E3779B97F4A7C15ull;
  auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 0x100000001B3ull + (h >> 29); };
  mix((static_cast<std::uint64_t>(key.lowMonth) << 8) | key.lowDay);
  mix(static_cast<std::uint64_t>(key.highYear));
  mix((static_cast<std::uint64_t>(key.highMonth) << 8) | key.highDay);
  mix(key.lowTime);
  mix(key.highTime);
  // The carries are signed: passing through uint8_t turns -1 into 255, where a direct widening
  // would spread its sign bits over the other carry's byte.
  mix((static_cast<std::uint64_t>(static_cast<std::uint8_t>(key.lowCarry)) << 8) |
      static_cast<std::uint8_t>(key.highCarry));
  return static_cast<std::size_t>(h);
}

RowDateTexts::Key RowDateTexts::KeyOf(const CFuzzyDateTime& date) {
  Key key;
  const BIGDATE& low = date.GetLow();
  const BIGDATE& high = date.GetHigh();
  key.lowYear = low.year;
  key.lowMonth = low.month;
  key.lowDay = low.day;
  key.highYear = high.year;
  key.highMonth = high.month;
  key.highDay = high.day;
  key.lowTime = date.GetLowTime().bits;
  key.highTime = date.GetHighTime().bits;
  key.lowCarry = date.GetLowTime().dayCarry;
  key.highCarry = date.GetHighTime().dayCarry;
  return key;
}

const std::string* RowDateTexts::Find(const CFuzzyDateTime& date, const std::string& format, bool relative,
                                      const tagBIGDATETIME* reference, int unit, int resolution) {
  const bool same = m_hasSettings && m_format == format && m_relative == relative &&
                    m_hasReference == (reference != nullptr) && (reference == nullptr || m_reference == *reference) &&
                    m_unit == unit && m_resolution == resolution;
  if (!same) {
    m_texts.clear();
    m_hasSettings = true;
    m_format = format;
    m_relative = relative;
    m_hasReference = reference != nullptr;
    m_reference = reference != nullptr ? *reference : tagBIGDATETIME();
    m_unit = unit;
    m_resolution = resolution;
    return nullptr;
  }
  if (date.IsPresent()) return nullptr;
  const auto at = m_texts.find(KeyOf(date));
  return at == m_texts.end() ? nullptr : &at->second;
}

// A reference into the map survives later insertions, as unordered_map does not move its elements,
// but not a Find with other settings. The present's text lasts until the next present is kept.
const std::string& RowDateTexts::Keep(const CFuzzyDateTime& date, std::string text) {
  if (date.IsPresent()) return m_present = std::move(text);
  return m_texts.insert_or_assign(KeyOf(date), std::move(text)).first->second;
}

}  // namespace kvn::objects
