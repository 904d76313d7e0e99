#pragma once
// The field list of a record type (__CDataRecord) and the record template
// that the schema builds per type: its fields with their unset values,
// always sorted by field id.
#include <cstdint>
#include <vector>

#include "kvnlib/records/CField.h"

class __CDataRecord {
 public:
  // Position of the field with that id in m_fields (binary search), or -1.
  std::int32_t FindField(std::uint32_t id) const;
  // True when the field's position is in the order list: for a record's
  // working part, true when the file's records of this type store the field
  // (as learned from the first one read); false for an id the type lacks
  // and for a record never read.
  bool IsFieldStored(std::uint32_t id) const;

  // The fields, ascending by id (unsigned).
  std::vector<__CField> m_fields;
  // Positions into m_fields in the order the file stores them; empty in a
  // template and before the first read.
  std::vector<std::int32_t> m_order;
  std::uint16_t m_type = 0;
};

class CDataRecordTemplate : public __CDataRecord {
 public:
  explicit CDataRecordTemplate(std::uint16_t type) { m_type = type; }

  // Adds a copy of the field (value included) at its place by id. A field
  // whose id the template already holds replaces the earlier one.
  void AddField(const __CField& field);
};
