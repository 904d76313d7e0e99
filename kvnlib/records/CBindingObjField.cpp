/*
 * Carries a chart object's placement between a record stream and memory, and compares two
 * placements. The file version decides the stored size. Read and Write report failure as -1,
 * whether it came as a nonzero result or as a CReadWriteException.
 */
#include "kvnlib/records/CBindingObjField.h"

#include <cstring>
#include <typeinfo>

#include "kvnlib/foundation/CReadWriteException.h"
#include "kvnlib/records/RecordStream.h"

int CBindingObjField::Read(BUFF_FILE* stream, std::uint32_t, std::uint32_t version) {
  // Bytes the stream's buffer holds are decoded where they lie.
  const auto size = static_cast<std::size_t>(BINDING_OBJ::StoredSize(version));
  if (const unsigned char* held = kvn::records::BufferedBytes(stream, size)) {
    m_object.DecodeStored(held);
    // Comes after decoding because held points into the stream's own buffer.
    kvn::records::ConsumeBuffered(stream, size);
    return 0;
  }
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

bool CBindingObjField::SameValue(const CFieldData& other) const {
  // Demands the exact class, which makes the cast below valid; a derived field would count as
  // different.
  if (typeid(other) != typeid(CBindingObjField)) return false;
  const BINDING_OBJ& a = m_object;
  const BINDING_OBJ& b = static_cast<const CBindingObjField&>(other).m_object;
  // The coordinates by their stored bytes (a negative zero is kept).
  const double ca[] = {a.left, a.top, a.right, a.bottom};
  const double cb[] = {b.left, b.top, b.right, b.bottom};
  // Comparing bytes also makes a NaN coordinate equal to one with the same bits, which == would
  // not.
  return std::memcmp(ca, cb, sizeof ca) == 0 && a.IsVisible() == b.IsVisible() &&
         a.CanAutoArrange() == b.CanAutoArrange();
}
