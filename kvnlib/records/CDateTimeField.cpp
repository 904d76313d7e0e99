/*
 * Converts date-time values between memory and a fixed byte layout in which both dates come before
 * both times. Read and Write move the bytes through a stack buffer and leave the layout to Decode
 * and Encode, so those two must change together. A CReadWriteException ends here as -1.
 */
#include "kvnlib/records/CDateTimeField.h"

#include "kvnlib/foundation/BUFF_FILE.h"
#include "kvnlib/records/RecordStream.h"

using namespace kvn::records;

namespace {

constexpr std::size_t kDate = BIGDATE::STORED_SIZE;
constexpr std::size_t kTime = BIGTIME::STORED_SIZE;
constexpr std::size_t kStated = 2 * kDate + 2 * kTime;

}  // namespace

int CDateTimeField::Read(BUFF_FILE* stream, std::uint32_t, std::uint32_t version) {
  try {
    unsigned char bytes[kStated + 2];
    // From version 408 the padding is read as well, so the stream ends up past it; Decode never
    // looks at those two bytes.
    const std::size_t n = version >= kPaddedVersion ? kStated + 2 : kStated;
    if (!ReadExact(stream, bytes, n)) return -1;
    Decode(bytes, m_value);
    return 0;
  } catch (const CReadWriteException&) {
    return -1;
  }
}

void CDateTimeField::Decode(const unsigned char* bytes, CFuzzyDateTime& value) {
  const BIGDATE lowDate = BIGDATE::FromBytes(bytes);
  const BIGDATE highDate = BIGDATE::FromBytes(bytes + kDate);
  // With 10-byte dates and 9-byte times the four parts start at offsets 0, 10, 20 and 29.
  const BIGTIME lowTime = BIGTIME::FromBytes(bytes + 2 * kDate);
  const BIGTIME highTime = BIGTIME::FromBytes(bytes + 2 * kDate + kTime);
  // Most values read are copied into events or compared, never
  // interpreted: the interpretation is made when first asked for.
  value.SetUninterpreted(lowDate, lowTime, highDate, highTime);
}

void CDateTimeField::Encode(unsigned char* out, std::uint32_t version) const {
  m_value.GetLow().ToBytes(out);
  m_value.GetHigh().ToBytes(out + kDate);
  m_value.GetLowTime().ToBytes(out + 2 * kDate);
  m_value.GetHighTime().ToBytes(out + 2 * kDate + kTime);
  if (version >= kPaddedVersion) out[kStated] = out[kStated + 1] = 0;
}

int CDateTimeField::Write(BUFF_FILE* stream, std::uint32_t version) const {
  try {
    unsigned char bytes[kStated + 2];
    Encode(bytes, version);
    return WriteAll(stream, bytes, StoredBytes(version)) ? 0 : -1;
  } catch (const CReadWriteException&) {
    return -1;
  }
}

std::int64_t CDateTimeField::Size(std::uint32_t) const { return static_cast<std::int64_t>(kStated); }

// For version 408 this gives 40 where Size gives 38.
std::int64_t CDateTimeField::StoredSize(std::uint32_t version) const { return StoredBytes(version); }

std::unique_ptr<CFieldData> CDateTimeField::NewCopy() const { return std::make_unique<CDateTimeField>(*this); }
