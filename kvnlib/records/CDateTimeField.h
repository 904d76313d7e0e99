#pragma once
// A date-time field: a fuzzy date-time (low and high date and time). Stored
// as the low date, the high date (10 bytes each), the low time and the high
// time (9 bytes each): 38 bytes, the size every version states. From version
// 408 two zero bytes follow that the stated size does not count. Unset:
// empty dates and times.
#include <cstdint>
#include <memory>

#include "kvnlib/foundation/CFuzzyDateTime.h"
#include "kvnlib/records/CFieldData.h"

class CDateTimeField : public CFieldData {
 public:
  // The first version whose values carry the two trailing bytes.
  static constexpr std::uint32_t kPaddedVersion = 408;
  // The size every version states for the value.
  static constexpr std::uint32_t kStatedSize = 2 * BIGDATE::STORED_SIZE + 2 * BIGTIME::STORED_SIZE;
  // The bytes a value occupies in a file of the version.
  static constexpr std::uint32_t StoredBytes(std::uint32_t version) {
    return version >= kPaddedVersion ? kStatedSize + 2 : kStatedSize;
  }

  CDateTimeField() = default;
  explicit CDateTimeField(const CFuzzyDateTime& value) : m_value(value) {}
  // The low end; the high end stays empty.
  explicit CDateTimeField(const tagBIGDATETIME& low) : m_value(&low, nullptr) {}

  // A value that does not arrive whole fails and leaves the field as it was.
  int Read(BUFF_FILE* stream, std::uint32_t size, std::uint32_t version) override;
  int Write(BUFF_FILE* stream, std::uint32_t version) const override;
  std::int64_t Size(std::uint32_t version) const override;
  std::int64_t StoredSize(std::uint32_t version) const override;
  std::unique_ptr<CFieldData> NewCopy() const override;
  // The StoredBytes(version) bytes Write writes.
  void Encode(unsigned char* out, std::uint32_t version) const;
  // Sets `value` from the kStatedSize bytes of a stored value (the trailing
  // bytes of later versions are not part of it): the dates and times, with
  // no interpretation worked out. The one decoding of the stored form, for
  // Read and for the reads that take values where they lie in a buffer.
  static void Decode(const unsigned char* bytes, CFuzzyDateTime& value);
  bool AssignFrom(const CFieldData& other) override { return AssignWhole(*this, other); }

  // The low end as one value.
  tagBIGDATETIME GetBigDateTime() const { return m_value.GetLowValue(); }

  CFuzzyDateTime m_value;
};
