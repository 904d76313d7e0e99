#pragma once
// The display texts of the dates a table's rows show, each distinct date
// formatted once while the rows of a table are built: those rows share
// the date format, the date reference, the unit and the finest unit shown,
// so equal dates give equal texts, and a table of many tasks repeats its
// dates many times. A date is told by its stored fields (both dates and
// both times), from which its text is made. The present is never kept: it
// stands for today, which is looked up afresh each time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "kvnlib/foundation/tagBIGDATETIME.h"

class CFuzzyDateTime;

namespace kvn::objects {

class RowDateTexts {
 public:
  // The kept text of date shown in format (relative to reference in unit,
  // or down to the finest unit resolution), or null: then Keep it. Texts
  // kept for another format, reference or unit are dropped first; the
  // present is never found.
  const std::string* Find(const CFuzzyDateTime& date, const std::string& format, bool relative,
                          const tagBIGDATETIME* reference, int unit, int resolution);
  // Keeps text as the text of date (not of the present, which it hands back
  // without keeping) and hands it back.
  const std::string& Keep(const CFuzzyDateTime& date, std::string text);
  std::size_t Size() const { return m_texts.size(); }

 private:
  struct Key {
    std::int64_t lowYear = 0, highYear = 0;
    std::uint8_t lowMonth = 0, lowDay = 0, highMonth = 0, highDay = 0;
    std::uint64_t lowTime = 0, highTime = 0;
    std::int8_t lowCarry = 0, highCarry = 0;
    bool operator==(const Key& other) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };
  static Key KeyOf(const CFuzzyDateTime& date);

  // What the kept texts follow from besides the dates.
  bool m_hasSettings = false;
  std::string m_format;
  bool m_relative = false;
  bool m_hasReference = false;
  tagBIGDATETIME m_reference;
  int m_unit = 0;
  int m_resolution = 0;
  std::unordered_map<Key, std::string, KeyHash> m_texts;
  std::string m_present;
};

}  // namespace kvn::objects
