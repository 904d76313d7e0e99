#pragma once
// Values of a record object read by the hundred thousand (one event's
// record after another): each field's position in the object is looked up
// once and checked by its id on every use, instead of being searched for by
// id each time. Answers as the record's GetValue<V>(id) would.
#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "kvnlib/records/CDataRecord.h"

namespace kvn::datafile {

// Up to N fields, each named by its slot (0 to N-1) and id at every use.
template <std::size_t N>
class RecordPositions {
 public:
  RecordPositions() { m_positions.fill(kUnknown); }

  // The value of field `id` of the record, as record.GetFieldValue(id).
  const CFieldData* Value(const CDataRecord& record, std::size_t slot, std::uint32_t id) {
    const std::vector<__CField>& fields = record.m_work.m_fields;
    std::int32_t& at = m_positions[slot];
    if (at >= 0 && static_cast<std::size_t>(at) < fields.size() && fields[static_cast<std::size_t>(at)].m_id == id)
      return fields[static_cast<std::size_t>(at)].GetValue();
    at = record.m_work.FindField(id);
    return at < 0 ? nullptr : fields[static_cast<std::size_t>(at)].GetValue();
  }

  // As record.GetValue<V>(id).
  template <class V>
  const V* Get(const CDataRecord& record, std::size_t slot, std::uint32_t id) {
    const CFieldData* value = Value(record, slot, id);
    if (value && typeid(*value) == typeid(V)) return static_cast<const V*>(value);
    return dynamic_cast<const V*>(value);
  }

 private:
  static constexpr std::int32_t kUnknown = -1;
  std::array<std::int32_t, N> m_positions;
};

}  // namespace kvn::datafile
