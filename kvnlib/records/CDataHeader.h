#pragma once
// The file header of a record file: a 32-byte application id, the format
// version, from version 257 on the header record (a record of its own whose
// links are both 0), then the header size and a reserved word.
#include <array>
#include <cstdint>
#include <memory>

#include "kvnlib/records/CDataRecord.h"

class CDataHeader {
 public:
  // Versions at or below this one have no header record.
  static constexpr std::uint32_t kLastVersionWithoutHeaderRecord = 256;
  // Where the header record starts.
  static constexpr std::uint32_t kHeaderRecordOffset = 36;

  // Reads the header at the stream's position (the start of the file).
  // Returns 0; -1 when the id, version, header size or reserved word does not
  // arrive whole; the header record's error; or the file's version when it
  // is above `highest` (the header size and reserved word are then not read).
  int Read(BUFF_FILE* stream, std::uint32_t highest, const RecordBounds& bounds);
  // Writes the header at the stream's position (the start of the file).
  // 0 or -1.
  int Write(BUFF_FILE* stream, std::uint32_t maxOffset);
  // 44 plus the header record's size word for the version (44 without one).
  std::int64_t Size(std::uint32_t version) const;
  // The bytes the header occupies in a file of the version.
  std::int64_t StoredLength(std::uint32_t version) const;
  bool HasHeaderRecord(std::uint32_t version) const { return m_record && version > kLastVersionWithoutHeaderRecord; }

  // Not terminated when the id fills all 32 bytes; zero bytes follow a
  // shorter one.
  std::array<char, 32> m_appId{};
  std::uint32_t m_version = 0;
  std::uint32_t m_headerSize = 0;
  std::uint32_t m_reserved = 0;
  std::unique_ptr<CDataRecord> m_record;
};
