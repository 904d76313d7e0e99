/*
 * Keeps a record type's fields sorted by unsigned id, so that lookups can use binary search.
 */
#include "kvnlib/records/CDataRecordTemplate.h"

#include <algorithm>

namespace {

bool IdBefore(const __CField& field, std::uint32_t id) { return field.m_id < id; }

}  // namespace

std::int32_t __CDataRecord::FindField(std::uint32_t id) const {
  auto it = std::lower_bound(m_fields.begin(), m_fields.end(), id, IdBefore);
  // The search stops at the first id not below the wanted one: among 3, 7 and 9, looking for 8
  // lands on 9.
  if (it == m_fields.end() || it->m_id != id) return -1;
  return static_cast<std::int32_t>(it - m_fields.begin());
}

bool __CDataRecord::IsFieldStored(std::uint32_t id) const {
  const std::int32_t index = FindField(id);
  return index >= 0 && std::find(m_order.begin(), m_order.end(), index) != m_order.end();
}

void CDataRecordTemplate::AddField(const __CField& field) {
  auto it = std::lower_bound(m_fields.begin(), m_fields.end(), field.m_id, IdBefore);
  if (it != m_fields.end() && it->m_id == field.m_id) {
    *it = field;
  } else {
    // Later fields move up one place, so positions taken before no longer match.
    m_fields.insert(it, field);
  }
}
