#pragma once
// A chart object's placement (BINDING_OBJ) as a field value: 42 bytes below
// file version 286, 115 from it. Unset: the zero rectangle, shown and
// auto-arranged.
#include <cstdint>
#include <memory>

#include "kvnlib/base/BINDING_OBJ.h"
#include "kvnlib/records/CFieldData.h"

class CBindingObjField : public CFieldData {
 public:
  CBindingObjField() = default;
  explicit CBindingObjField(const BINDING_OBJ& object) : m_object(object) {}

  int Read(BUFF_FILE* stream, std::uint32_t size, std::uint32_t version) override;
  int Write(BUFF_FILE* stream, std::uint32_t version) const override;
  std::int64_t Size(std::uint32_t version) const override;
  std::unique_ptr<CFieldData> NewCopy() const override;
  bool AssignFrom(const CFieldData& other) override { return AssignWhole(*this, other); }
  // The rectangle and both flags (the reserved bytes are always stored as
  // zero).
  bool SameValue(const CFieldData& other) const override;

  BINDING_OBJ m_object;
};
