#pragma once
// Field access shared by the readers and writers of the data file: set a
// working record's field in place, and take a field's value from a record
// read, with a fallback for a field the record type lacks. Enumerations
// are stored as 32-bit integers.
#include <cassert>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "kvnlib/records/CDataRecord.h"
#include "kvnlib/records/CDateTimeField.h"
#include "kvnlib/records/CMemoField.h"
#include "kvnlib/records/CNumberField.h"

namespace kvn::datafile {

// The chain head of a header field: 0 and 0xFFFFFFFF both mean no chain.
constexpr std::uint32_t kNoChain = 0xFFFFFFFFu;

template <class T>
void SetNumber(CDataRecord& record, std::uint32_t id, T value) {
  auto* field = record.GetValue<CNumberField<T>>(id);
  assert(field && "the record type stores the field with this value class");
  if (field) field->m_value = value;
}

template <class T>
T GetNumber(const CDataRecord& record, std::uint32_t id, T fallback = T{}) {
  const auto* field = record.GetValue<CNumberField<T>>(id);
  return field ? field->m_value : fallback;
}

// The number when the file's records of this type store the field, else
// the fallback (a field the record type has but the file lacks holds the
// unset value, which is no value at all).
template <class T>
T GetStoredNumber(const CDataRecord& record, std::uint32_t id, T fallback = T{}) {
  return record.IsFieldStored(id) ? GetNumber<T>(record, id, fallback) : fallback;
}

inline void SetText(CDataRecord& record, std::uint32_t id, std::string_view text) {
  auto* field = record.GetValue<CMemoField>(id);
  assert(field && "the record type stores the field as text");
  if (field) field->m_text.assign(text.data(), text.size());
}

inline std::string GetText(const CDataRecord& record, std::uint32_t id) {
  const auto* field = record.GetValue<CMemoField>(id);
  return field ? field->m_text : std::string();
}

inline void SetDateTime(CDataRecord& record, std::uint32_t id, const CFuzzyDateTime& value) {
  auto* field = record.GetValue<CDateTimeField>(id);
  assert(field && "the record type stores the field as a date-time");
  if (field) field->m_value = value;
}

inline CFuzzyDateTime GetDateTime(const CDataRecord& record, std::uint32_t id) {
  const auto* field = record.GetValue<CDateTimeField>(id);
  return field ? field->m_value : CFuzzyDateTime();
}

// A number read from a file that must be finite: infinities and
// not-a-number give the fallback (what a new object has).
template <class T>
T FiniteOr(T value, T fallback) {
  return std::isfinite(value) ? value : fallback;
}

}  // namespace kvn::datafile
