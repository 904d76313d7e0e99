#include "kvnlib/records/CBindingObjField.h"

#include "kvnlib/foundation/CReadWriteException.h"

int CBindingObjField::Read(BUFF_FILE* stream, std::uint32_t, std::uint32_t version) {
  try {
    return m_object.ReadStored(stream, version) == 0 ? 0 : -1;
  } catch (const CReadWriteException&) {
    return -1;
  }
}

int CBindingObjField::Write(BUFF_FILE* stream, std::uint32_t version) const {
  try {
    return m_object.WriteStored(stream, version) == 0 ? 0 : -1;
  } catch (const CReadWriteException&) {
    return -1;
  }
}

std::int64_t CBindingObjField::Size(std::uint32_t version) const { return BINDING_OBJ::StoredSize(version); }

std::unique_ptr<CFieldData> CBindingObjField::NewCopy() const { return std::make_unique<CBindingObjField>(*this); }
