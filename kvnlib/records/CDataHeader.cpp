/*
 * Reads and writes the block at the front of a record file. The version word read or held decides
 * whether the header record lies between the 36 fixed bytes before it and the 8 after it.
 * CDataPool writes the block on creation and again over itself on close, so both writes must give
 * the same length.
 */
#include "kvnlib/records/CDataHeader.h"

#include "kvnlib/foundation/BUFF_FILE.h"
#include "kvnlib/records/RecordStream.h"

using namespace kvn::records;

int CDataHeader::Read(BUFF_FILE* stream, std::uint32_t highest, const RecordBounds& bounds) {
  std::array<char, 32> id;
  std::uint32_t version = 0;
  if (!ReadExact(stream, id.data(), id.size()) || !ReadU32(stream, version)) {
    if (bounds.error) *bounds.error = "the file is too short for a file header";
    return -1;
  }
  // Set only once both have arrived whole, so a file that is too short leaves the earlier id and
  // version in place.
  m_appId = id;
  m_version = version;
  if (HasHeaderRecord(version)) {
    m_record->ResetLinks();
    m_record->m_ownOffset = static_cast<std::uint32_t>(StreamTell(stream));
    if (!ReadU32(stream, m_record->m_prevLink) || !ReadU32(stream, m_record->m_nextLink)) {
      if (bounds.error) *bounds.error = "the file is too short for its header record";
      return -1;
    }
    if (int result = m_record->Read(stream, version, bounds); result != 0) {
      // Nothing of a header record that cannot be read is kept.
      m_record->ResetToTemplate();
      m_record->m_work.m_order.clear();
      return result;
    }
  } else if (m_record) {
    // A file of version 256 or lower brings no header record, so values left from an earlier read
    // are dropped.
    m_record->ResetToTemplate();
    m_record->m_work.m_order.clear();
  }
  // Capped because a larger version would turn negative as an int and pass for an error:
  // 0x80000000 comes back as 2147483647.
  if (version > highest) return static_cast<int>(version > 0x7FFFFFFFu ? 0x7FFFFFFF : version);
  std::uint32_t size = 0;
  std::uint32_t reserved = 0;
  if (!ReadU32(stream, size) || !ReadU32(stream, reserved)) {
    if (bounds.error) *bounds.error = "the file header ends before its header size and reserved word";
    return -1;
  }
  m_headerSize = size;
  m_reserved = reserved;
  return 0;
}

int CDataHeader::Write(BUFF_FILE* stream, std::uint32_t maxOffset) {
  if (!WriteAll(stream, m_appId.data(), m_appId.size()) || !WriteU32(stream, m_version)) return -1;
  if (HasHeaderRecord(m_version)) {
    if (!WriteU32(stream, 0) || !WriteU32(stream, 0)) return -1;
    if (int result = m_record->WriteBody(stream, m_version, maxOffset); result != 0) return result;
  }
  if (!WriteU32(stream, m_headerSize) || !WriteU32(stream, m_reserved)) return -1;
  return 0;
}

std::int64_t CDataHeader::Size(std::uint32_t version) const {
  // 44 is the 32-byte id plus three 4-byte words: version, header size and reserved.
  return 44 + (HasHeaderRecord(version) ? m_record->Size(version) : 0);
}

std::int64_t CDataHeader::StoredLength(std::uint32_t version) const {
  return 44 + (HasHeaderRecord(version) ? m_record->StoredLength(version) : 0);
}
