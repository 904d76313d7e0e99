#pragma once
// A date field: a fuzzy date (low and high date) plus two 32-bit words kept
// for older files. Stored by version: below 258 one int32 (the old whole
// date); 258 to 267 that and the extra word; from 268 the low and high date
// (10 bytes each) and the extra word. Unset: empty dates, 0, 0.
#include <cstdint>
#include <memory>

#include "kvnlib/foundation/CFuzzyDate.h"
#include "kvnlib/records/CFieldData.h"

class CDateField : public CFieldData {
 public:
  CDateField() = default;
  CDateField(const CFuzzyDate& date, std::int32_t extra) : m_extra(extra), m_date(date) {}

  // A value that does not arrive whole fails and leaves the field as it was.
  int Read(BUFF_FILE* stream, std::uint32_t size, std::uint32_t version) override;
  int Write(BUFF_FILE* stream, std::uint32_t version) const override;
  std::int64_t Size(std::uint32_t version) const override;
  std::unique_ptr<CFieldData> NewCopy() const override;
  bool AssignFrom(const CFieldData& other) override { return AssignWhole(*this, other); }

  // The whole date of files below version 268, as stored (packed YYYYMMDD).
  std::int32_t m_oldDate = 0;
  // Stored from version 258 on; written 0.
  std::int32_t m_extra = 0;
  // Stored from version 268 on.
  CFuzzyDate m_date;
};
