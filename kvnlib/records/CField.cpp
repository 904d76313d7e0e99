/*
 * Keeps a field's id, version range and stored links together with a value object that it alone
 * owns. Copies are deep: they go through the value's NewCopy, so two fields do not share a value.
 */
#include "kvnlib/records/CField.h"

#include "kvnlib/records/RecordSchema.h"

__CField::__CField(std::uint32_t first, std::uint32_t last, std::uint32_t id)
    : m_id(id), m_first(first), m_last(last) {}

__CField::__CField(std::uint32_t first, std::uint32_t last, std::uint32_t id, const CFieldData& value)
    : m_id(id), m_first(first), m_last(last), m_value(value.NewCopy()) {}

__CField::__CField(const __CField& other)
    : m_prev(other.m_prev),
      m_next(other.m_next),
      m_position(other.m_position),
      m_id(other.m_id),
      m_first(other.m_first),
      m_last(other.m_last),
      m_value(other.m_value ? other.m_value->NewCopy() : nullptr),
      m_flags(other.m_flags) {}

__CField& __CField::operator=(const __CField& other) {
  AssignFrom(other);
  return *this;
}

__CField::~__CField() = default;

void __CField::AssignFrom(const __CField& other) {
  if (this == &other) return;
  m_prev = other.m_prev;
  m_next = other.m_next;
  m_position = other.m_position;
  m_id = other.m_id;
  m_first = other.m_first;
  m_last = other.m_last;
  m_flags = other.m_flags;
  // No value in the other field empties this one. Otherwise the present object is reused if it
  // accepts the assignment; a missing object or one of another class is replaced by a new copy.
  if (!other.m_value)
    m_value.reset();
  else if (!m_value || !m_value->AssignFrom(*other.m_value))
    m_value = other.m_value->NewCopy();
}

void __CField::SetValue(const CFieldData& value) { m_value = value.NewCopy(); }

// A value that states 38 bytes makes a field of 58; one without a value counts 20.
std::int64_t __CField::Size(std::uint32_t version) const { return 20 + (m_value ? m_value->Size(version) : 0); }

std::int64_t __CField::StoredSize(std::uint32_t version) const {
  return 20 + (m_value ? m_value->StoredSize(version) : 0);
}

// A field whose last version equals the current one is still stored.
bool __CField::IsRetired() const { return m_last < kCurrentFileVersion; }
