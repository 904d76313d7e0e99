#pragma once
// One field of a record template or record: an id, the range of format
// versions that store it, and a value object. CField<V, id, first, last>
// names a field class by its parameters; the schema builds the same fields
// from its tables at run time.
#include <cstdint>
#include <memory>

#include "kvnlib/records/CFieldData.h"

class __CField {
 public:
  // A field without value; with versions 0 and 0 it serves as a search key.
  __CField(std::uint32_t first, std::uint32_t last, std::uint32_t id);
  // A field holding a copy of the value.
  __CField(std::uint32_t first, std::uint32_t last, std::uint32_t id, const CFieldData& value);
  __CField(const __CField& other);
  __CField(__CField&& other) noexcept = default;
  __CField& operator=(const __CField& other);
  __CField& operator=(__CField&& other) noexcept = default;
  virtual ~__CField();

  // Copy assignment; the value object is reused where its class can take
  // the other's value in place (no allocation per field when a working
  // record is reset to its template or takes the record being written).
  void AssignFrom(const __CField& other);

  // Replaces the value with a copy of the argument. This is how writers set
  // a field.
  virtual void SetValue(const CFieldData& value);

  // 20 (the field's links and header) plus the value's stated size.
  std::int64_t Size(std::uint32_t version) const;
  // 20 plus the bytes the value occupies in a file of that version.
  std::int64_t StoredSize(std::uint32_t version) const;
  // True when files of the version hold the field.
  bool IsStoredIn(std::uint32_t version) const { return m_first <= version && version <= m_last; }
  // True when the current format no longer stores the field: it is read from
  // older files only and never written.
  bool IsRetired() const;

  CFieldData* GetValue() const { return m_value.get(); }

  // After a read: the stored links (a write leaves them as they are).
  std::uint32_t m_prev = 0;
  std::uint32_t m_next = 0;
  // Where the field's links were read.
  std::uint32_t m_position = 0;
  std::uint32_t m_id = 0;
  std::uint32_t m_first = 0;
  std::uint32_t m_last = 0;
  std::unique_ptr<CFieldData> m_value;
  // The stored flags word: 0 for a field built from a template, the stored
  // word after a read.
  std::uint32_t m_flags = 0;
};

template <class V, std::uint32_t Id, std::uint32_t First, std::uint32_t Last>
class CField : public __CField {
 public:
  CField() : __CField(First, Last, Id, V()) {}
};
