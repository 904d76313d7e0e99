#pragma once
// The date texts of a chronology's rows: an entered date shown in one
// format. Formatting takes far longer than finding a text made before, and
// a list's events share few dates, so one layout formats each distinct
// entered date once (the present, which stands for today, each time). The
// texts hold only while the format and the date settings stay as they
// are: a layout's.
#include <cstddef>
#include <string>
#include <utility>

#include "kvnlib/foundation/CFuzzyDateTime.h"
#include "kvnlib/foundation/DateUnits.h"
#include "kvnlib/objects/CGGridRowDateTexts.h"

class ChronologyDateTexts {
 public:
  explicit ChronologyDateTexts(std::string format) : m_format(std::move(format)) {}

  // The date as a row shows it, made afresh.
  std::string Plain(const CFuzzyDateTime& date) const {
    return date.BuildDisplayString(m_format.c_str(), false, false, nullptr, DTU_NONE, false, kResolution);
  }

  // The same text, remembered by every entered field of the date.
  const std::string& Of(const CFuzzyDateTime& date) {
    if (const std::string* kept = m_known.Find(date, m_format, false, nullptr, DTU_NONE, kResolution)) return *kept;
    return m_known.Keep(date, Plain(date));
  }

  std::size_t Distinct() const { return m_known.Size(); }

 private:
  static constexpr int kResolution = DTU_MINUTES;
  std::string m_format;
  kvn::objects::RowDateTexts m_known;
};
