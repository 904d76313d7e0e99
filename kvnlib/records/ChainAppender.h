#pragma once
// Appends records that their caller encodes itself (from an image made
// once, say) to the chains of a record file being written, straight into
// the stream's buffer, linked as CDataPool::WriteFirst and WriteNext link
// them: for the many small records of one shape a file holds, without the
// per-record work of either. A record the buffer cannot take as it stands
// (the rest of the buffer too small, the chain's last record no longer in
// the buffer, records written the plain way) is left to the caller to
// write the ordinary way; nothing has changed then.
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

  // Writes a record of `type`, `length` bytes long, as WriteFirst (first;
  // its offset into *offset when given) or WriteNext would place and link
  // it: put(out, at, previous, reserved) puts the record at `out`, which
  // lies `at` bytes into the file, with the given previous link and
  // reserved word and next link 0. 0, or kWriteOtherwise.
  template <class Put>
  static int Append(CDataPool& pool, std::uint16_t type, std::int64_t length, bool first, std::uint32_t* offset,
                    Put&& put) {
    CDataRecord* record = type < pool.m_byType.size() ? pool.m_byType[type] : nullptr;
    BUFF_FILE* const s = pool.m_stream;
    if (pool.m_mode != CDataPool::kCreate || !s || !record) return kWriteOtherwise;
    std::int64_t at = 0;
    std::int64_t room = 0;
    unsigned char* const out = RecordImageWriter::Room(s, at, room);
    if (!out || length > room || at + length > std::int64_t(pool.m_maxOffset)) return kWriteOtherwise;
    // The chain's last record is linked to this one where it lies in the
    // buffer.
    const std::uint32_t last = first ? 0 : record->m_prevLink;
    const std::int64_t link = std::int64_t(last) + 4;
    if (last != 0 && (!s->dirty || link < s->filePos || link + 4 > s->filePos + s->count)) return kWriteOtherwise;
    const auto own = static_cast<std::uint32_t>(at);
    put(out, own, last, record->m_reserved);
    if (last != 0) EncodeLE(own, s->buffer.get() + (link - s->filePos));
    RecordImageWriter::Commit(s, length);
    pool.m_current = record;
    return pool.Written(*record, own, offset);
  }
};

}  // namespace kvn::records
