#pragma once
// Appends records that their caller encodes itself (from an image made
// once, say) to a chain of a record file being written, straight into the
// stream's buffer, placed and linked as CDataPool::WriteFirst and WriteNext
// place and link them: for the many small records of one shape a file
// holds, one after another without the per-record work of either. The
// records appended are taken as written together, by Finish. A record the
// buffer cannot take as it stands (the rest of the buffer too small, the
// chain's last record no longer in the buffer, records written the plain
// way) is left to the caller to write the ordinary way. Nothing else may
// write to the pool between an Append and the Finish after it.
#include <algorithm>
#include <cstdint>

#include "kvnlib/foundation/BUFF_FILE.h"
#include "kvnlib/records/CDataPool.h"
#include "kvnlib/records/RecordImageWriter.h"
#include "kvnlib/records/RecordStream.h"

namespace kvn::records {

class ChainAppender {
 public:
  // Append's answer for a record it did not write.
  static constexpr int kWriteOtherwise = 1;

  // Appends records of `type` to the pool's file being written.
  ChainAppender(CDataPool& pool, std::uint16_t type)
      : m_pool(pool), m_record(type < pool.m_byType.size() ? pool.m_byType[type] : nullptr) {}
  ~ChainAppender() { Finish(); }
  ChainAppender(const ChainAppender&) = delete;
  ChainAppender& operator=(const ChainAppender&) = delete;

  // Appends a record `length` bytes long as WriteFirst (first; its offset
  // into *offset when given) or WriteNext would place and link it:
  // put(out, at, previous, reserved) puts the record at `out`, which lies
  // `at` bytes into the file, with the given previous link and reserved
  // word and next link 0. 0, or kWriteOtherwise (the records appended
  // before it are taken as written first).
  template <class Put>
  int Append(std::int64_t length, bool first, std::uint32_t* offset, Put&& put) {
    if (!m_out && !Open()) return kWriteOtherwise;
    // The chain's last record is linked to this one where it lies in the
    // buffer.
    const std::uint32_t last = first ? 0 : m_last;
    const std::int64_t link = std::int64_t(last) + 4;
    if (length > m_room || (last != 0 && (link < m_bufferAt || link + 4 > m_at))) {
      Finish();
      return kWriteOtherwise;
    }
    const auto own = static_cast<std::uint32_t>(m_at);
    put(m_out, own, last, m_record->m_reserved);
    if (last != 0) EncodeLE(own, m_out - (m_at - link));
    m_out += length;
    m_at += length;
    m_room -= length;
    m_appended += length;
    m_last = own;
    if (offset) *offset = own;
    return 0;
  }

  // Takes the records appended as written: the last of them ends the
  // chain of its type now.
  void Finish() {
    if (m_appended > 0) {
      RecordImageWriter::Commit(m_pool.m_stream, m_appended);
      m_pool.m_current = m_record;
      m_pool.Written(*m_record, m_last, nullptr);
    }
    m_appended = 0;
    m_out = nullptr;
  }

 private:
  // Room at the end of the data, if the stream takes bytes there.
  bool Open() {
    BUFF_FILE* const s = m_pool.m_stream;
    if (m_pool.m_mode != CDataPool::kCreate || !s || !m_record) return false;
    m_out = RecordImageWriter::Room(s, m_at, m_room);
    if (!m_out) return false;
    // No record may pass the file's largest offset (one that would is
    // refused by the ordinary write).
    m_room = std::min<std::int64_t>(m_room, std::int64_t(m_pool.m_maxOffset) - m_at);
    // What the buffer holds of the file, and the chain's last record.
    m_bufferAt = s->filePos;
    m_last = m_record->m_prevLink;
    return true;
  }

  CDataPool& m_pool;
  CDataRecord* const m_record;
  unsigned char* m_out = nullptr;  // null while closed
  std::int64_t m_at = 0;
  std::int64_t m_room = 0;
  std::int64_t m_bufferAt = 0;
  std::int64_t m_appended = 0;
  std::uint32_t m_last = 0;
};

}  // namespace kvn::records
