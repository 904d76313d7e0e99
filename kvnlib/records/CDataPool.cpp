#include "kvnlib/records/CDataPool.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "kvnlib/foundation/BUFF_FILE.h"
#include "kvnlib/records/CEmbedFileField.h"
#include "kvnlib/foundation/FileLayer.h"
#include "kvnlib/records/RecordReadMode.h"
#include "kvnlib/records/RecordStream.h"
#include "kvnlib/foundation/SaveBeside.h"

using namespace kvn::records;

namespace {

constexpr std::uint32_t kTypeWordVersion = 259;
constexpr std::uint32_t kNoChain = 0xFFFFFFFFu;
// The smallest record: links, reserved word and size word.
constexpr std::uint32_t kMinRecordBytes = 16;
// Where a record's type word lies: after its links, reserved word and size
// word.
constexpr std::int64_t kTypeWordAt = 16;

std::string Num(std::uint64_t n) { return std::to_string(n); }

// Why a walk stops, told only when it does, so that the walk's steps hold
// no text of their own.
void AppendReasonPart(std::string& out, const char* text) { out += text; }
void AppendReasonPart(std::string& out, std::uint64_t n) { out += Num(n); }
template <class... Parts>
[[gnu::cold, gnu::noinline]] void SayWhyWalkStopped(std::string& reason, const Parts&... parts) {
  reason.clear();
  (AppendReasonPart(reason, parts), ...);
}

// The start of the record at `offset` when the buffer being read holds its
// links and type word, else null; the stream then stands after the links,
// as a read of them through the stream leaves it. A walk's records nearly
// always lie in the buffer, and are then reached without the stream's
// calls.
const unsigned char* HeldRecordStart(BUFF_FILE* stream, std::uint32_t offset) {
  if (stream->dirty || !stream->buffer) return nullptr;
  const std::int64_t at = std::int64_t{offset} - (stream->filePos - stream->count);
  if (at < 0 || at + kTypeWordAt + 2 > stream->count) return nullptr;
  stream->position = static_cast<std::int32_t>(at + 8);
  return stream->buffer.get() + at;
}

}  // namespace

CDataPool::CDataPool(const CDataRecordTemplate* headerTemplate,
                     const std::vector<const CDataRecordTemplate*>& templates) {
  for (const CDataRecordTemplate* tmpl : templates) {
    if (!tmpl) continue;
    m_records.push_back(std::make_unique<CDataRecord>(*tmpl));
    if (m_byType.size() <= tmpl->m_type) m_byType.resize(std::size_t(tmpl->m_type) + 1, nullptr);
    if (!m_byType[tmpl->m_type]) m_byType[tmpl->m_type] = m_records.back().get();
  }
  if (headerTemplate) m_header.m_record = std::make_unique<CDataRecord>(*headerTemplate);
  m_current = m_records.empty() ? nullptr : m_records.front().get();
}

CDataPool::~CDataPool() {
  try {
    if (m_mode == kCreate) {
      Abandon();
    } else {
      Close();
    }
  } catch (...) {
    Abandon();
  }
}

void CDataPool::ResetRecords() {
  for (auto& record : m_records) {
    record->ResetLinks();
    record->ForgetFieldOrder();
  }
  if (m_header.m_record) {
    m_header.m_record->ResetLinks();
    m_header.m_record->ForgetFieldOrder();
  }
}

int CDataPool::Open(const char* path, const char* applicationId, std::uint32_t version, int mode) {
  if (m_stream) Close();
  m_subversion = 0;
  m_chainHeads.clear();
  m_refusedHeads.clear();
  m_listedTypes.clear();
  m_visited.Clear();
  m_lastError.clear();
  m_damage = Damage();
  m_failed = false;
  for (auto& repeat : m_repeats) {
    if (!repeat) continue;
    repeat->Forget();
    repeat->SetMark(++m_valuesMarks);
  }
  m_fileSize = 0;
  m_dataStart = 0;
  m_headerStatus = 0;
  const std::string target = path ? path : "";
  std::string id = applicationId ? applicationId : "";
  if (id.size() > m_header.m_appId.size()) id.resize(m_header.m_appId.size());

  if (mode == kCreate) {
    std::string saveTarget;
    std::string tempPath;
    const int fd = kvn::CreateFileBeside(target, tempPath, saveTarget);
    FILE* file = ::fdopen(fd, "w+b");
    if (!file) {
      const int error = errno;
      ::close(fd);
      if (!tempPath.empty()) ::unlink(tempPath.c_str());
      throw CReadWriteException(error);
    }
    m_stream = StreamOpen(file, kBufferSize, true);
    if (!m_stream) {
      std::fclose(file);
      if (!tempPath.empty()) ::unlink(tempPath.c_str());
      return -1;
    }
    // Full buffers are written, checked and handed to the disk by a thread
    // of their own while the records that follow are made; without one
    // (or written the plain way) each flush does that itself.
    if (!kvn::records::RecordImageWriter::Plain()) StreamWriteBehind(m_stream, kWriteBehindBlocks, kWritebackStep);
    m_tempPath = std::move(tempPath);
    m_path = saveTarget;
    m_mode = kCreate;
    ResetRecords();
    m_header.m_appId.fill(0);
    std::memcpy(m_header.m_appId.data(), id.data(), id.size());
    m_header.m_version = version;
    m_header.m_reserved = 0;
    const std::int64_t size = m_header.Size(version);
    m_header.m_headerSize = static_cast<std::uint32_t>(std::min<std::int64_t>(size, UINT32_MAX));
    int result = -1;
    try {
      result = size <= UINT32_MAX ? m_header.Write(m_stream, m_maxOffset) : -1;
    } catch (...) {
      Abandon();
      throw;
    }
    if (result != 0) {
      m_lastError = "the file header could not be written";
      Abandon();
      return result < 0 ? result : -1;
    }
    m_headerLength = StreamTell(m_stream);
    m_writebackFrom = 0;
  } else {
    // The file is read in blocks of which the stream keeps a few: a read
    // follows the links of several chains at once (an event's record, then
    // its field values, attachments and graphic events, each chain written
    // in one go elsewhere in the file), so that every part of the file is
    // read once instead of once per move between the chains. A block is a
    // sixteenth of the file, within bounds, so that small files are read
    // the same way as large ones.
    std::int32_t capacity = kReadBlockSize;
    struct stat before;
    if (::stat(target.c_str(), &before) == 0 && S_ISREG(before.st_mode))
      capacity = static_cast<std::int32_t>(
          std::clamp<off_t>(before.st_size / (kReadBlocksKept + 1), kSmallestReadBlock, kReadBlockSize));
    m_stream = StreamOpenFile(target.c_str(), "rb", 0, capacity);
    if (!m_stream) return -1;
    StreamKeepReadBlocks(m_stream, kReadBlocksKept);
    m_path = target;
    m_mode = kRead;
    struct stat st;
    if (::fstat(::fileno(m_stream->file), &st) == 0 && st.st_size > 0)
      m_fileSize = static_cast<std::uint64_t>(st.st_size);
    m_extractionLeft = 4 * m_fileSize;
    ResetRecords();
    // The header's contents are the caller's to judge; a damaged one leaves
    // its reason in LastError() and the data start where it must at least be.
    m_dataStart = 44;
    try {
      const int result = m_header.Read(m_stream, version, Bounds(CDataHeader::kHeaderRecordOffset));
      m_headerStatus = result;
      if (result == 0) {
        m_dataStart = static_cast<std::uint32_t>(std::min<std::int64_t>(StreamTell(m_stream), UINT32_MAX));
      } else if (result > 0) {
        m_dataStart = static_cast<std::uint32_t>(std::min<std::int64_t>(StreamTell(m_stream) + 8, UINT32_MAX));
      }
    } catch (...) {
      Abandon();
      throw;
    }
  }
  m_callerVersion = version;
  m_applicationId = id;
  return 0;
}

void CDataPool::DiscardStream() noexcept {
  if (m_stream) {
    BuffFileCloser()(m_stream);
    m_stream = nullptr;
  }
}

void CDataPool::Abandon() noexcept {
  DiscardStream();
  if (!m_tempPath.empty()) {
    ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
  }
  m_mode = kClosed;
}

int CDataPool::Close() {
  if (!m_stream) return 0;
  if (m_mode != kCreate) {
    DiscardStream();  // nothing of a read needs to reach the disk
    m_mode = kClosed;
    return 0;
  }
  try {
    if (!m_failed) {
      CDataRecord* record = m_header.m_record.get();
      if (record) record->ResetLinks();
      const std::uint32_t version = m_header.m_version;
      m_header.m_headerSize = static_cast<std::uint32_t>(std::min<std::int64_t>(m_header.Size(version), UINT32_MAX));
      m_header.m_reserved = 0;
      m_header.m_appId.fill(0);
      std::memcpy(m_header.m_appId.data(), m_applicationId.data(), m_applicationId.size());
      // The header is rewritten over its first copy: it must not have grown
      // or shrunk (only fixed-size fields may change after Open).
      if (m_header.StoredLength(version) != m_headerLength) {
        m_lastError = "the header record changed its size after the file was created";
        m_failed = true;
      } else if (!SeekTo(m_stream, 0) || m_header.Write(m_stream, m_maxOffset) != 0) {
        m_lastError = "the file header could not be rewritten";
        m_failed = true;
      }
    }
    if (m_failed) {
      Abandon();
      return -1;
    }
    FILE* file = StreamClose(m_stream);
    m_stream = nullptr;
    kvn::CommitFileBeside(file, m_tempPath, m_path);
    m_tempPath.clear();
    m_mode = kClosed;
    return 0;
  } catch (...) {
    m_failed = true;
    Abandon();
    throw;
  }
}

std::string CDataPool::GetApplicationId() const {
  const auto& id = m_header.m_appId;
  return std::string(id.data(), std::find(id.begin(), id.end(), '\0'));
}

RecordBounds CDataPool::Bounds(std::uint32_t minOffset) { return RecordBounds{m_fileSize, minOffset, &m_lastError}; }

int CDataPool::Refuse(std::string reason) {
  m_lastError = std::move(reason);
  return -1;
}

void CDataPool::NoteForeignRecord(std::uint16_t type, const CDataRecord& found) {
  m_damage.Note("a chain of record type " + Num(type) + " reaches a record of type " + Num(found.GetType()) + " at " +
                Num(found.m_ownOffset));
}

CDataRecord* CDataPool::FindRecord(std::uint16_t type) {
  // Chains are read record after record of one type; the current record
  // is always the type's first record object (see ReadChainFrom).
  if (m_current && m_current->GetType() == type) return m_current;
  return type < m_byType.size() ? m_byType[type] : nullptr;
}

bool CDataPool::IsChain(std::uint32_t offset) const {
  return m_mode == kRead && offset != 0 && offset != kNoChain && offset >= m_dataStart &&
         std::uint64_t(offset) + kMinRecordBytes <= m_fileSize;
}

bool CDataPool::ReadLinksAt(std::uint32_t offset, std::uint32_t& prev, std::uint32_t& next) {
  if (!SeekTo(m_stream, offset)) return false;
  if (const unsigned char* held = BufferedBytes(m_stream, 8)) {
    prev = DecodeLE<std::uint32_t>(held);
    next = DecodeLE<std::uint32_t>(held + 4);
    ConsumeBuffered(m_stream, 8);
    return true;
  }
  return ReadU32(m_stream, prev) && ReadU32(m_stream, next);
}

std::uint16_t CDataPool::PeekType(bool first) {
  if (m_header.m_version < kTypeWordVersion) return first ? 1 : 0;
  unsigned char bytes[10];
  if (const unsigned char* held = BufferedBytes(m_stream, sizeof bytes)) return DecodeLE<std::uint16_t>(held + 8);
  const std::int64_t here = StreamTell(m_stream);
  if (!ReadExact(m_stream, bytes, sizeof bytes)) return 0;
  if (!SeekTo(m_stream, here)) return 0;
  return DecodeLE<std::uint16_t>(bytes + 8);
}

CDataRecord* CDataPool::ReadAt(std::uint32_t offset) {
  if (m_mode != kRead || !m_stream || !IsChain(offset)) return RefuseReadAt(offset);
  ResetVisited();
  m_plainWalk = PlainRecordReads();
  return ReadChainFrom(offset);
}

CDataRecord* CDataPool::RefuseReadAt(std::uint32_t offset) {
  if (m_mode != kRead || !m_stream)
    Refuse("no file is open for reading");
  else if (offset == 0 || offset == kNoChain)
    Refuse("no chain (offset " + Num(offset) + ")");
  else
  {
    Refuse("offset " + Num(offset) + " lies outside the data (" + Num(m_dataStart) + " to " + Num(m_fileSize) + ")");
    m_damage.Note(m_lastError);
  }
  return nullptr;
}

CDataRecord* CDataPool::ReadHere() {
  if (m_mode != kRead || !m_stream) {
    Refuse("no file is open for reading");
    return nullptr;
  }
  const std::int64_t here = StreamTell(m_stream);
  if (here < 0 || here > UINT32_MAX || !IsChain(static_cast<std::uint32_t>(here))) {
    Refuse("no record follows at " + Num(static_cast<std::uint64_t>(std::max<std::int64_t>(here, 0))));
    return nullptr;
  }
  ResetVisited();
  m_plainWalk = PlainRecordReads();
  return ReadChainFrom(static_cast<std::uint32_t>(here));
}

CDataRecord* CDataPool::ReadNext() {
  if (m_mode != kRead || !m_stream || !m_current) return nullptr;
  const std::uint32_t at = m_current->m_ownOffset;
  const std::uint32_t next = m_current->m_nextLink;
  if (next == 0) {
    m_lastError.clear();
    return nullptr;
  }
  if (!IsChain(next)) {
    SayWhyWalkStopped(m_lastError, "the record at ", at, " links to ", next, ", outside the data");
    m_damage.Note(m_lastError);
    return nullptr;
  }
  if (m_visited.Contains(next)) {
    SayWhyWalkStopped(m_lastError, "the record at ", at, " links to ", next, ", which this chain has already passed");
    m_damage.Note(m_lastError);
    return nullptr;
  }
  return ReadChainFrom(next);
}

void CDataPool::ResetVisited() { m_visited.Clear(); }

CDataRecord* CDataPool::ReadChainFrom(std::uint32_t offset) {
  // Nearly every record is of a known type and has its links and type word
  // in the buffer: it is read here, as the walk below would read it, with
  // less to keep at hand. Any other goes the whole way (which meets the
  // offset again, as the same one).
  m_viewed = false;
  m_visited.Insert(offset);
  if (!m_plainWalk && m_header.m_version >= kTypeWordVersion &&
      m_visited.Count() <= static_cast<std::size_t>(m_fileSize / kMinRecordBytes) + 1)
    if (const unsigned char* start = HeldRecordStart(m_stream, offset)) {
      const auto type = DecodeLE<std::uint16_t>(start + kTypeWordAt);
      if (CDataRecord* record = FindRecord(type)) {
        record->m_ownOffset = offset;
        record->m_prevLink = DecodeLE<std::uint32_t>(start);
        record->m_nextLink = DecodeLE<std::uint32_t>(start + 4);
        m_current = record;
        m_lastError.clear();
        return ReadRecord(*record, type);
      }
    }
  return WalkChainFrom(offset);
}

CDataRecord* CDataPool::WalkChainFrom(std::uint32_t offset) {
  // Records are at least 16 bytes long, so no honest chain is longer.
  const std::size_t cap = static_cast<std::size_t>(m_fileSize / kMinRecordBytes) + 1;
  bool first = true;  // the record a read examines first, not one reached by passing over others
  m_viewed = false;
  for (;;) {
    m_visited.Insert(offset);
    if (m_visited.Count() > cap) {
      SayWhyWalkStopped(m_lastError, "the chain through ", offset, " is longer than the file can hold");
      m_damage.Note(m_lastError);
      return nullptr;
    }
    std::uint32_t prev = 0;
    std::uint32_t next = 0;
    std::uint16_t type = 0;
    if (const unsigned char* start = m_plainWalk ? nullptr : HeldRecordStart(m_stream, offset)) {
      prev = DecodeLE<std::uint32_t>(start);
      next = DecodeLE<std::uint32_t>(start + 4);
      type = m_header.m_version < kTypeWordVersion ? (first ? 1 : 0) : DecodeLE<std::uint16_t>(start + kTypeWordAt);
    } else {
      if (!ReadLinksAt(offset, prev, next)) {
        SayWhyWalkStopped(m_lastError, "the record at ", offset, " is cut short");
        m_damage.Note(m_lastError);
        return nullptr;
      }
      type = PeekType(first);
    }
    if (CDataRecord* record = FindRecord(type)) {
      record->m_ownOffset = offset;
      record->m_prevLink = prev;
      record->m_nextLink = next;
      m_current = record;
      m_lastError.clear();
      return ReadRecord(*record, type);
    }
    // A record of a type this pool does not know: pass over it along its
    // chain. What it held is lost to this read, which is said.
    SayWhyWalkStopped(m_lastError, "the record at ", offset, " is of an unknown type (", type, ") and was passed over");
    m_damage.Note(m_lastError);
    if (next == 0) {
      SayWhyWalkStopped(m_lastError, "the chain at ", offset, " holds no record of a known type (type ", type, ")");
      return nullptr;
    }
    if (!IsChain(next) || m_visited.Contains(next)) {
      SayWhyWalkStopped(m_lastError, "the record at ", offset, " (unknown type ", type, ") links to ", next,
                        ", outside the data or already passed");
      m_damage.Note(m_lastError);
      return nullptr;
    }
    offset = next;
    first = false;
  }
}

CDataRecord* CDataPool::ReadRecord(CDataRecord& record, std::uint16_t type) {
  const std::uint32_t version = m_header.m_version;
  RecordRepeat* repeat = RepeatOf(type);
  const RecordBounds bounds{m_fileSize, m_dataStart, &m_lastError};
  if (m_view && type == m_viewType && m_view->Read(record, m_stream, version, bounds)) {
    m_viewed = true;
    if (repeat) {  // the record object was not filled
      repeat->Forget();
      repeat->SetMark(++m_valuesMarks);
    }
    return &record;
  }
  if (repeat) {
    if (repeat->Reuse(record, m_stream, version, bounds)) return &record;
    // The read sets the values anew (or fails, or throws, midway).
    repeat->Forget();
    repeat->SetMark(++m_valuesMarks);
  }
  return ReadIntoRecord(record, repeat);
}

CDataRecord* CDataPool::ReadIntoRecord(CDataRecord& record, RecordRepeat* repeat) {
  const std::uint32_t version = m_header.m_version;
  int result = 0;
  // Only values that copy embedded files out draw on the budget.
  if (!record.MayExtract()) {
    result = record.Read(m_stream, version, Bounds(m_dataStart));
  } else {
    ExtractionBudget budget(&m_extractionLeft);
    result = record.Read(m_stream, version, Bounds(m_dataStart));
  }
  if (repeat && result == 0) repeat->Keep(record, m_stream, version);
  if (result == 0) return &record;
  NoteUnreadRecord(record);
  return nullptr;
}

void CDataPool::NoteUnreadRecord(const CDataRecord& record) {
  if (const std::string why = CEmbedFileField::TakeExtractionFailure(); !why.empty()) {
    m_damage.Note("the file embedded in the record at " + Num(record.m_ownOffset) + " " + why);
    ++m_damage.extractionFailures;
    return;
  }
  m_damage.Note("the record at " + Num(record.m_ownOffset) + " (type " + Num(record.GetType()) +
                ") cannot be read" + (m_lastError.empty() ? std::string() : ": " + m_lastError));
}

CDataPool::RepeatScope::RepeatScope(CDataPool& pool, const std::vector<RepeatedType>& types) : m_pool(pool) {
  m_outer.swap(pool.m_repeats);
  for (const RepeatedType& repeated : types) {
    if (pool.m_repeats.size() <= repeated.type) pool.m_repeats.resize(std::size_t{repeated.type} + 1);
    pool.m_repeats[repeated.type] = std::make_unique<RecordRepeat>(repeated.linkFields);
    pool.m_repeats[repeated.type]->SetMark(++pool.m_valuesMarks);
  }
}

CDataPool::RepeatScope::~RepeatScope() {
  m_pool.m_repeats.swap(m_outer);
  // The records the outer scope kept may have been read over since.
  for (auto& repeat : m_pool.m_repeats) {
    if (!repeat) continue;
    repeat->Forget();
    repeat->SetMark(++m_pool.m_valuesMarks);
  }
}

std::uint64_t CDataPool::RepeatScope::Reused() const {
  std::uint64_t reused = 0;
  for (const auto& repeat : m_pool.m_repeats)
    if (repeat) reused += repeat->Reused();
  return reused;
}

int CDataPool::WriteFirst(const CDataRecord* record, std::uint32_t* offset) {
  return WriteRecord(record, true, offset);
}

int CDataPool::WriteNext(const CDataRecord* record) { return WriteRecord(record, false, nullptr); }

int CDataPool::WriteRecord(const CDataRecord* source, bool first, std::uint32_t* offset) {
  if (m_mode != kCreate || !m_stream || !source) return Refuse("no file is open for creating");
  const std::uint16_t type = source->GetType();
  CDataRecord* record = type < m_byType.size() ? m_byType[type] : nullptr;
  if (!record) {
    m_failed = true;
    return Refuse("the pool has no record type " + Num(source->GetType()));
  }
  m_current = record;
  try {
    // The caller's record is written as it stands; the pool's record of the
    // type keeps where its chain ends in this file.
    const std::uint32_t version = m_header.m_version;
    // A dirty buffer begins at the file position.
    const std::int64_t at = m_stream->dirty ? m_stream->filePos + m_stream->position : StreamTell(m_stream);
    const std::uint32_t last = first ? 0 : record->m_prevLink;
    bool linked = false;
    if (const int result = WriteInOnePass(*source, *record, at, last, linked); result <= 0) {
      if (result < 0) return result;
      return Written(*record, static_cast<std::uint32_t>(at), offset);
    }
    // Straight into the stream's buffer when it can take the record, else
    // through the stream item by item.
    const std::int64_t direct = m_imageWriter.Measure(m_stream, source->m_work, version);
    const std::int64_t length =
        direct == kvn::records::RecordImageWriter::kNotDirect ? m_bodyWriter.Measure(source->m_work, version) : direct;
    if (at < 0 || length < 0 || at + length > std::int64_t(m_maxOffset)) {
      m_failed = true;
      return Refuse("the record would pass the largest offset a file can hold");
    }
    const std::uint32_t own = static_cast<std::uint32_t>(at);
    // Link the chain's last record to this one first: it was written not
    // long ago, so the link usually still lies in the stream's buffer.
    if (last != 0 && !linked && !PatchU32(m_stream, std::int64_t(last) + 4, own)) {
      m_failed = true;
      return Refuse("the link of the record at " + Num(last) + " could not be written");
    }
    if (direct != kvn::records::RecordImageWriter::kNotDirect) {
      if (m_imageWriter.Write(m_stream, source->m_work, record->m_reserved, last, version) != 0) {
        m_failed = true;
        return Refuse("the record at " + Num(own) + " could not be written");
      }
    } else {
      if (!WriteU32(m_stream, last) || !WriteU32(m_stream, 0)) {
        m_failed = true;
        return Refuse("the record's links could not be written");
      }
      if (int result = m_bodyWriter.Write(m_stream, source->m_work, record->m_reserved, version, m_maxOffset);
          result != 0) {
        m_failed = true;
        return Refuse("the record at " + Num(own) + " could not be written");
      }
    }
    return Written(*record, own, offset);
  } catch (...) {
    m_failed = true;
    throw;
  }
}

int CDataPool::WriteInOnePass(const CDataRecord& source, const CDataRecord& record, std::int64_t at,
                              std::uint32_t last, bool& linked) {
  using Writer = kvn::records::RecordImageWriter;
  // The chain's last record was written not long ago: its link usually
  // still lies in the stream's buffer, and is set there once the record
  // is encoded. Otherwise it is set in the file first, since that writes
  // the buffer out.
  BUFF_FILE& s = *m_stream;
  const std::int64_t linkAt = std::int64_t(last) + 4;
  bool linkInBuffer = last != 0 && s.dirty && !s.failed && linkAt >= s.filePos && linkAt + 4 <= s.filePos + s.count;
  if (last != 0 && !linkInBuffer) {
    if (!PatchU32(m_stream, linkAt, static_cast<std::uint32_t>(at))) {
      m_failed = true;
      return Refuse("the link of the record at " + Num(last) + " could not be written");
    }
    linked = true;
  }
  std::int64_t here = 0;
  std::int64_t room = 0;
  unsigned char* out = Writer::Room(m_stream, here, room);
  if (!out || here != at) return 1;
  const std::uint32_t version = m_header.m_version;
  std::int64_t length = m_imageWriter.Encode(out, room, at, source.m_work, record.m_reserved, last, version);
  if (length == Writer::kNoRoom) {
    // The rest of the buffer is too small: the link is set while the
    // last record is still in it, and the record goes to the next buffer.
    if (linkInBuffer) {
      kvn::records::EncodeLE(static_cast<std::uint32_t>(at), s.buffer.get() + (linkAt - s.filePos));
      linked = true;
      linkInBuffer = false;
    }
    StreamFlush(m_stream);
    out = Writer::Room(m_stream, here, room);
    if (!out || here != at) return 1;
    length = m_imageWriter.Encode(out, room, at, source.m_work, record.m_reserved, last, version);
  }
  if (length == Writer::kNoRoom || length == Writer::kNotDirect) return 1;
  if (length < 0 || at + length > std::int64_t(m_maxOffset)) {
    m_failed = true;
    return Refuse("the record would pass the largest offset a file can hold");
  }
  if (linkInBuffer) {
    kvn::records::EncodeLE(static_cast<std::uint32_t>(at), s.buffer.get() + (linkAt - s.filePos));
    linked = true;
  }
  Writer::Commit(m_stream, length);
  return 0;
}

bool CDataPool::MakeImage(const CDataRecord& source, kvn::records::RecordImageWriter::Image& image) {
  const std::uint16_t type = source.GetType();
  const CDataRecord* record = type < m_byType.size() ? m_byType[type] : nullptr;
  if (m_mode != kCreate || !m_stream || !record || kvn::records::RecordImageWriter::Plain()) return false;
  // Only images that fit in the stream's buffer are written as such.
  return m_imageWriter.MakeImage(source.m_work, record->m_reserved, m_header.m_version,
                                 static_cast<std::size_t>(m_stream->capacity), image);
}

int CDataPool::WriteImage(const kvn::records::RecordImageWriter::Image& image, bool first, std::uint32_t* offset) {
  using Writer = kvn::records::RecordImageWriter;
  if (m_mode != kCreate || !m_stream) return Refuse("no file is open for creating");
  CDataRecord* record = image.type < m_byType.size() ? m_byType[image.type] : nullptr;
  if (!record) {
    m_failed = true;
    return Refuse("the pool has no record type " + Num(image.type));
  }
  m_current = record;
  try {
    BUFF_FILE& s = *m_stream;
    const std::int64_t at = s.dirty ? s.filePos + s.position : StreamTell(m_stream);
    const auto length = static_cast<std::int64_t>(image.bytes.size());
    if (at < 0 || at + length > std::int64_t(m_maxOffset)) {
      m_failed = true;
      return Refuse("the record would pass the largest offset a file can hold");
    }
    const std::uint32_t own = static_cast<std::uint32_t>(at);
    const std::uint32_t last = first ? 0 : record->m_prevLink;
    // The chain's last record is linked to this one first (see WriteRecord).
    if (last != 0 && !PatchU32(m_stream, std::int64_t(last) + 4, own)) {
      m_failed = true;
      return Refuse("the link of the record at " + Num(last) + " could not be written");
    }
    std::int64_t here = 0;
    std::int64_t room = 0;
    unsigned char* out = Writer::Room(m_stream, here, room);
    if (out && room < length && s.dirty) {
      StreamFlush(m_stream);
      out = Writer::Room(m_stream, here, room);
    }
    if (out && here == at && room >= length) {
      Writer::PlaceImage(image, out, at, last, record->m_reserved);
      Writer::Commit(m_stream, length);
    } else {
      // Through the stream, from a copy.
      std::vector<unsigned char> bytes(image.bytes.size());
      if (!bytes.empty()) Writer::PlaceImage(image, bytes.data(), at, last, record->m_reserved);
      if (StreamWrite(bytes.data(), 1, bytes.size(), m_stream) != bytes.size()) {
        m_failed = true;
        return Refuse("the record at " + Num(own) + " could not be written");
      }
    }
    return Written(*record, own, offset);
  } catch (...) {
    m_failed = true;
    throw;
  }
}

int CDataPool::Written(CDataRecord& record, std::uint32_t own, std::uint32_t* offset) {
  record.m_prevLink = own;
  if (offset) *offset = own;
  // Nearly always the write-behind thread hands the data to the disk.
  if (!m_stream->behind) StartWriteback();
  return 0;
}

void CDataPool::StartWriteback() {
  // The bytes written so far are handed to the disk while the rest is
  // being made, so that the sync at the end waits for little more than
  // the last of them. Only a hint: whatever it does, Close syncs.
  if (m_stream->behind) return;  // the write-behind thread does it
  const std::int64_t flushed = m_stream->dirty ? m_stream->filePos : m_stream->filePos - m_stream->count;
  if (flushed - m_writebackFrom < kWritebackStep) return;
  ::sync_file_range(::fileno(m_stream->file), m_writebackFrom, flushed - m_writebackFrom, SYNC_FILE_RANGE_WRITE);
  m_writebackFrom = flushed;
}

int CDataPool::WriteFooter() {
  if (m_mode != kCreate || !m_stream) return -1;
  try {
    if (StreamSeek(m_stream, 0, 2) != 0) {
      m_failed = true;
      return -1;
    }
    for (const auto& [type, offset] : m_chainHeads) {
      if (!WriteU32(m_stream, type) || !WriteU32(m_stream, offset)) {
        m_failed = true;
        return -1;
      }
    }
    if (!WriteU32(m_stream, static_cast<std::uint32_t>(m_chainHeads.size()))) {
      m_failed = true;
      return -1;
    }
    return 0;
  } catch (...) {
    m_failed = true;
    throw;
  }
}

int CDataPool::ReadFooter() {
  m_chainHeads.clear();
  m_refusedHeads.clear();
  m_listedTypes.clear();
  if (m_mode != kRead || !m_stream) return -1;
  // The map is read when the header says the file has one: a map that is
  // not there or does not fit is damage (the file was cut or overwritten),
  // whatever this read makes of it.
  const int result = ReadFooterPairs();
  if (result != 0) m_damage.Note(m_lastError);
  for (const auto& [type, offset] : m_refusedHeads)
    m_damage.Note("the chain-head map gives record type " + Num(type) + " the offset " + Num(offset) +
                  ", outside the data");
  return result;
}

int CDataPool::ReadFooterPairs() {
  const std::int64_t back = StreamTell(m_stream);
  if (m_fileSize < std::uint64_t(m_dataStart) + 4) return Refuse("the file has no room for a chain-head map");
  std::uint32_t count = 0;
  if (!SeekTo(m_stream, static_cast<std::int64_t>(m_fileSize - 4)) || !ReadU32(m_stream, count)) {
    SeekTo(m_stream, back);
    return Refuse("the chain-head count cannot be read");
  }
  int result = 0;
  if (count == kNoChain) {
    // Read as no map, as older readers did; but no writer ends a file
    // with this count.
    m_damage.Note("the chain-head map the header announces is missing (its count reads 4294967295)");
  } else if (count != 0) {
    const std::uint64_t need = 8ull * count + 4;
    if (need > m_fileSize - m_dataStart) {
      result = Refuse("the chain-head map of " + Num(count) + " entries does not fit in the file");
    } else if (!SeekTo(m_stream, static_cast<std::int64_t>(m_fileSize - need))) {
      result = Refuse("cannot move to the chain-head map");
    } else {
      for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t type = 0;
        std::uint32_t offset = 0;
        if (!ReadU32(m_stream, type) || !ReadU32(m_stream, offset)) {
          m_chainHeads.clear();
          result = Refuse("the chain-head map is cut short");
          break;
        }
        m_listedTypes.insert(type);
        if (IsChain(offset))
          m_chainHeads[type] = offset;
        else if (offset != 0 && offset != kNoChain)
          m_refusedHeads.emplace_back(type, offset);
      }
    }
  }
  if (!SeekTo(m_stream, back)) {
    m_chainHeads.clear();
    return Refuse("cannot move back after the chain-head map");
  }
  return result;
}
