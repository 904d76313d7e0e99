// The writer's name and numbers and the two reserved blocks: fixed-size
// fields of the header record, which the library stores for its callers and
// hands back unchanged.
#include <algorithm>
#include <cstring>

#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/datafile/RecordFields.h"
#include "kvnlib/records/CBlobField.h"
#include "platform/win/Utf8.h"

using namespace kvn::datafile;

namespace {

constexpr std::uint32_t kWriterName = 594;
constexpr std::uint32_t kWriterNumbers[3] = {595, 596, 597};
constexpr std::uint32_t kReservedA = 603;
constexpr std::uint32_t kReservedB = 604;
// The same length as reservedA and reservedB in DATAFILE_INFO; the three must change together.
constexpr std::size_t kReservedLength = 128;

void SetBlock(CDataRecord& header, std::uint32_t id, const void* data, std::size_t length) {
  auto* field = header.GetValue<CBlobField<unsigned char, kReservedLength>>(id);
  if (!field) return;
  // Clearing first means a null block is stored as zeros and a short one gets a zero tail: 40
  // bytes given leave 88 zeros, while 200 given are cut to 128.
  field->m_data.fill(0);
  if (data) std::memcpy(field->m_data.data(), data, std::min(length, kReservedLength));
}

void GetBlock(const CDataRecord& header, std::uint32_t id, void* data, std::size_t length) {
  if (!data || length == 0) return;
  // The caller's whole length is cleared, so a field that is not stored reads as zeros and a
  // 200-byte buffer ends in 72 zeros.
  std::memset(data, 0, length);
  const auto* field = header.GetValue<CBlobField<unsigned char, kReservedLength>>(id);
  if (field && header.IsFieldStored(id)) std::memcpy(data, field->m_data.data(), std::min(length, kReservedLength));
}

}  // namespace

void CKVNDataFile::WriteWriterInfo(const char* name, std::uint32_t first, std::uint32_t second, std::uint32_t third) {
  CDataRecord* header = GetHeaderRecord();
  if (!header) return;
  if (auto* field = header->GetValue<CBlobField<unsigned char, 256>>(kWriterName)) {
    field->m_data.fill(0);
    // The scan stops at 4096 bytes even when no terminator turns up, and a null name becomes the
    // empty text.
    const std::string_view text = name ? std::string_view(name, ::strnlen(name, 4096)) : std::string_view();
    // The limit of 255 in a 256-byte field leaves the last byte zero from the fill, which ends the
    // text.
    const std::size_t length = kvn::utf8::CutPoint(text, 255);
    std::memcpy(field->m_data.data(), text.data(), length);
  }
  const std::uint32_t numbers[3] = {first, second, third};
  for (int i = 0; i < 3; ++i) SetNumber<std::uint32_t>(*header, kWriterNumbers[i], numbers[i]);
}

int CKVNDataFile::WriteReservedBlocks(const void* a, std::size_t lengthA, const void* b, std::size_t lengthB) {
  CDataRecord* header = GetHeaderRecord();
  if (!header) return -1;
  SetBlock(*header, kReservedA, a, lengthA);
  SetBlock(*header, kReservedB, b, lengthB);
  return 0;
}

void CKVNDataFile::ReadWriterInfo(std::string& name, std::uint32_t numbers[3]) {
  name.clear();
  CDataRecord* header = GetHeaderRecord();
  if (!header) return;
  if (header->IsFieldStored(kWriterName)) {
    if (const auto* field = header->GetValue<CBlobField<unsigned char, 256>>(kWriterName)) {
      const auto* bytes = reinterpret_cast<const char*>(field->m_data.data());
      // A stored name may fill all 256 bytes without a zero, so the field's size bounds the
      // length.
      name = kvn::utf8::FromFileText(std::string_view(bytes, ::strnlen(bytes, field->m_data.size())));
    }
  }
  // A number the file lacks leaves the caller's entry as it was, unlike the name, which is cleared
  // up front; callers need to set the array beforehand.
  for (int i = 0; i < 3; ++i)
    if (header->IsFieldStored(kWriterNumbers[i])) numbers[i] = GetNumber<std::uint32_t>(*header, kWriterNumbers[i]);
}

int CKVNDataFile::ReadReservedBlocks(void* a, std::size_t lengthA, void* b, std::size_t lengthB) {
  // Both buffers are cleared before the header is looked up, so a missing header gives zeros and
  // status 0, where WriteReservedBlocks returns -1.
  if (a && lengthA) std::memset(a, 0, lengthA);
  if (b && lengthB) std::memset(b, 0, lengthB);
  CDataRecord* header = GetHeaderRecord();
  if (!header) return 0;
  GetBlock(*header, kReservedA, a, lengthA);
  GetBlock(*header, kReservedB, b, lengthB);
  return 0;
}
