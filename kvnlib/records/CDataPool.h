#pragma once
// A record file: its file header with the header record, chains of typed
// records linked through file offsets, and a chain-head map (the footer) at
// the end of the file. The pool owns the open stream, the header, one record
// object per record type and the map.
//
// Reading trusts nothing the file says: every stored offset must lie in the
// file, a chain walk refuses an offset it has already visited and ends
// within (file size / 16) records, and a refusal leaves its reason in
// LastError(). Whatever a read could not read, or read past, is also noted
// as damage (see ReadDamage()), so that a file cut short or overwritten is
// never taken for a smaller one.
//
// Writing never touches the target until the file is complete: records go
// to a new file beside the target, which Close() syncs and renames over the
// target only when every step succeeded. A failed or abandoned write leaves
// the target as it was.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kvnlib/records/CDataHeader.h"
#include "kvnlib/records/CDataRecord.h"
#include "kvnlib/records/RecordImageWriter.h"
#include "kvnlib/records/RecordReadMode.h"
#include "kvnlib/records/RecordRepeat.h"
#include "kvnlib/records/RecordView.h"
#include "kvnlib/records/RecordsMet.h"

struct BUFF_FILE;
namespace kvn::records {
class ChainAppender;
}

class CDataPool {
 public:
  enum Mode : int { kClosed = 0, kRead = 1, kCreate = 2 };
  // The stream buffer of a record file being written: small enough to stay
  // in a core's second-level cache while records are put into it and the
  // system copies it out.
  static constexpr std::int32_t kBufferSize = 0x40000;
  // Reading: the largest and smallest block read at once, and how many
  // blocks read before the stream keeps besides the current one. A read
  // follows a handful of chains at once, each forward through its own part
  // of the file: small blocks serve them as well as large ones, and all the
  // blocks together stay a small part of what the read builds.
  static constexpr std::int32_t kReadBlockSize = 0x10000;
  static constexpr std::int32_t kSmallestReadBlock = 0x1000;
  static constexpr std::size_t kReadBlocksKept = 15;
  // While a file is written, its data is handed to the disk in steps of
  // this many bytes.
  static constexpr std::int64_t kWritebackStep = 0x800000;
  // Full buffers of a file being written that may wait for the
  // write-behind thread at once.
  static constexpr std::size_t kWriteBehindBlocks = 4;
  // No stored offset may pass this.
  static constexpr std::uint32_t kMaxOffset = 0x7FFFFFFF;

  // One record object per template, in the order given (null entries are
  // skipped); the header record from the header template when given.
  CDataPool(const CDataRecordTemplate* headerTemplate, const std::vector<const CDataRecordTemplate*>& templates);
  // Closes a file still open (a write in progress is abandoned); never
  // throws.
  ~CDataPool();
  CDataPool(const CDataPool&) = delete;
  CDataPool& operator=(const CDataPool&) = delete;

  // Opens `path` for reading (mode 1) or creates it (mode 2) with the given
  // application id (at most 32 characters kept) and version. Reading
  // succeeds whatever the header holds: the caller judges the id and
  // version. 0, -1 (no memory, or the header could not be written), or
  // CReadWriteException when the file cannot be opened or made.
  int Open(const char* path, const char* applicationId, std::uint32_t version, int mode);
  // Finishes the file. A created file gets its header rewritten (its size
  // must not have changed), is flushed, synced and renamed over the target;
  // 0 when that all succeeded (or nothing was open), -1 when the write was
  // abandoned instead. An exception of the final flush propagates after the
  // unfinished file has been removed.
  int Close();
  // Drops a write in progress without touching the target; a read is
  // simply closed. Never throws.
  void Abandon() noexcept;
  // Marks the write in progress as failed: Close() will abandon it.
  void MarkFailed() { m_failed = true; }
  bool HasFailed() const { return m_failed; }

  CDataRecord* GetHeaderRecord() { return m_header.m_record.get(); }

  // True when the offset can be the start of a chain of this open file: 0,
  // 0xFFFFFFFF and offsets outside the data mean "no chain".
  bool IsChain(std::uint32_t offset) const;
  // Reads the record at the offset and returns the pool's record object of
  // its type, or null (no chain there, a damaged record, or a chain of
  // types this pool does not know). Begins a new chain walk.
  CDataRecord* ReadAt(std::uint32_t offset);
  // As ReadAt, but a record of `type` that the view can read where it lies
  // in the stream's buffer is read by the view alone (the record object's
  // links and reserved word set, its values not); `viewed` tells which way
  // the record was read.
  CDataRecord* ReadAtViewed(std::uint32_t offset, std::uint16_t type, kvn::records::RecordView& view, bool& viewed) {
    const ViewScope scope(*this, &view, type);
    CDataRecord* r = ReadAt(offset);
    viewed = r && m_viewed;
    return r;
  }
  // Reads the record at the stream's current position, for files old enough
  // to keep their first records right after the header. Begins a new walk.
  CDataRecord* ReadHere();
  // Reads the next record of the current record's chain; null at its end,
  // at an offset already visited in this walk, or on damage.
  CDataRecord* ReadNext();
  // Calls f(record) for the chain at `head` while its records are of `type`
  // and f answers true. A chain that goes on to a record of another type
  // is damaged there (chains hold one type): that is noted.
  template <class F>
  void ForEachInChain(std::uint32_t head, std::uint16_t type, F&& f) {
    CDataRecord* r = ReadAt(head);
    for (; r && r->GetType() == type; r = ReadNext())
      if (!f(*r)) return;
    if (r) NoteForeignRecord(type, *r);
  }
  // The record at the offset when it is of `type`; null otherwise, a record
  // of another type noted as damage (the offset was stated for this type).
  CDataRecord* ReadAtOfType(std::uint32_t offset, std::uint16_t type) {
    CDataRecord* r = ReadAt(offset);
    if (r && r->GetType() != type) {
      NoteForeignRecord(type, *r);
      return nullptr;
    }
    return r;
  }
  // As ForEachInChain, but the records of `type` that the view can read
  // where they lie in the stream's buffer go to viewed(record, view)
  // without filling the record object (only its links and reserved word
  // are set); the others are read into it and go to f(record). Either
  // answers whether to go on.
  template <class Viewed, class F>
  void ForEachInChainViewed(std::uint32_t head, std::uint16_t type, kvn::records::RecordView& view, Viewed&& viewed,
                            F&& f) {
    const ViewScope scope(*this, &view, type);
    CDataRecord* r = ReadAt(head);
    for (; r && r->GetType() == type; r = ReadNext())
      if (!(m_viewed ? viewed(static_cast<const CDataRecord&>(*r), static_cast<const kvn::records::RecordView&>(view))
                     : f(*r)))
        return;
    if (r) NoteForeignRecord(type, *r);
  }

  // What the reads since Open could not read: links and heads that lead
  // outside the data or back into their own chain, chains longer than the
  // file, records that cannot be read, chains that go on to a record of
  // another type, and records of types this pool does not know that a walk
  // passed over. The first few reasons are kept, the rest counted.
  struct Damage {
    static constexpr std::size_t kReasonsKept = 8;
    std::uint64_t count = 0;
    // Of them, records whose embedded files could not be copied out (the
    // file is sound; the temporary folder could not take them).
    std::uint64_t extractionFailures = 0;
    std::vector<std::string> reasons;
    void Note(const std::string& reason) {
      if (reasons.size() < kReasonsKept) reasons.push_back(reason);
      ++count;
    }
  };
  const Damage& ReadDamage() const { return m_damage; }
  // Readers note what they find wrong themselves.
  void NoteDamage(const std::string& reason) { m_damage.Note(reason); }
  [[gnu::cold, gnu::noinline]] void NoteForeignRecord(std::uint16_t type, const CDataRecord& found);
  // For a reader that stopped its walk after taking `taken` of at most
  // `most` records: when it stopped at its cap and the chain goes on, the
  // records left unread are noted (`what` names them).
  void NoteIfCapped(std::size_t taken, std::size_t most, const char* what) {
    if (taken >= most && m_current && m_current->m_nextLink != 0)
      m_damage.Note("more " + std::string(what) + " than the " + std::to_string(most) +
                    " one chain may hold: the rest were not read");
  }

  // A record type whose records may repeat one another, and the fields
  // (links to other chains) in which repeating records may differ.
  struct RepeatedType {
    std::uint16_t type;
    std::vector<std::uint32_t> linkFields;
  };
  // While it lasts, a record of one of the given types that repeats the
  // record of its type read just before (see RecordRepeat) keeps that
  // record's values instead of being read again: only its links, positions
  // and link fields are set. The readers of those types must leave the
  // records they are given as they are. Scopes do not nest: an inner one
  // stands in for the outer one while it lasts.
  class RepeatScope {
   public:
    RepeatScope(CDataPool& pool, const std::vector<RepeatedType>& types);
    ~RepeatScope();
    RepeatScope(const RepeatScope&) = delete;
    RepeatScope& operator=(const RepeatScope&) = delete;

    // The records that kept the values of the one before, so far.
    std::uint64_t Reused() const;

   private:
    CDataPool& m_pool;
    std::vector<std::unique_ptr<kvn::records::RecordRepeat>> m_outer;
  };

  // While a RepeatScope keeps repeats of the type: a mark of the values of
  // the type's record object, which changes whenever a read sets them other
  // than by keeping those of the record before. Two reads under the same
  // mark left the same values but for the link fields. 0 for other types
  // and in plain reads.
  std::uint64_t ValuesMark(std::uint16_t type) const {
    if (type >= m_repeats.size() || !m_repeats[type] || kvn::records::PlainRecordReads()) return 0;
    return m_repeats[type]->Mark();
  }

  // Writes the record as the first of a new chain of its type; its offset
  // goes to *offset on success. 0 or -1.
  int WriteFirst(const CDataRecord* record, std::uint32_t* offset = nullptr);
  // Writes the record linked after the last one of its type written since
  // Open. 0 or -1.
  int WriteNext(const CDataRecord* record);
  // For a record written many times unchanged: its image for this file
  // (false when it has none; it is then written as it stands), and the
  // image written as WriteFirst (first) or WriteNext would write the
  // record.
  bool MakeImage(const CDataRecord& record, kvn::records::RecordImageWriter::Image& image);
  int WriteImage(const kvn::records::RecordImageWriter::Image& image, bool first, std::uint32_t* offset = nullptr);

  // Loads the chain-head map from the end of the file. A count of 0 or
  // 0xFFFFFFFF means no map (0); a count whose pairs do not fit between the
  // header and the end of the file is refused (-1, map empty). Pairs whose
  // offset lies outside the data are left out (see RefusedChainHeads()).
  // Called for files whose header says they end with a map: a refusal, a
  // left-out pair and the count 0xFFFFFFFF are noted as damage.
  int ReadFooter();
  // Appends the chain-head map (pairs ascending by type, then the count).
  int WriteFooter();

  // The pairs of the map last read whose offset is neither "no chain" nor
  // inside the data, in file order; the map itself leaves them out.
  const std::vector<std::pair<std::uint32_t, std::uint32_t>>& RefusedChainHeads() const { return m_refusedHeads; }
  // Whether the map last read lists the type, whatever offset it gives
  // (the map itself keeps only the chains that start in the data).
  bool MapListsType(std::uint32_t type) const { return m_listedTypes.count(type) != 0; }
  // The chain-head map; indexing inserts a missing type with offset 0.
  std::uint32_t& ChainHead(std::uint32_t type) { return m_chainHeads[type]; }
  const std::map<std::uint32_t, std::uint32_t>& ChainHeads() const { return m_chainHeads; }

  std::uint32_t GetFormatVersion() const { return m_header.m_version; }
  const CDataHeader& GetHeader() const { return m_header; }
  // The application id of the header, up to its first zero byte.
  std::string GetApplicationId() const;
  std::uint32_t GetSubversion() const { return m_subversion; }
  void SetSubversion(std::uint32_t value) { m_subversion = value; }
  int GetMode() const { return m_mode; }
  // The size of the file open for reading.
  std::uint64_t GetFileSize() const { return m_fileSize; }
  // Where the first data record of the open file starts.
  std::uint32_t GetDataStart() const { return m_dataStart; }
  // How the file header of the file open for reading was read: 0 whole, -1
  // (or the header record's error) when it could not be (the reason was
  // then in LastError() right after Open), or the file's version when it is
  // above the version the caller asked for.
  int GetHeaderStatus() const { return m_headerStatus; }
  // Why the last read or write gave nothing; empty when none failed.
  const std::string& LastError() const { return m_lastError; }

  // Lowers the offset limit, so that tests can reach it with small files.
  void SetMaxOffsetForTesting(std::uint32_t limit) { m_maxOffset = limit; }

 private:
  friend class kvn::records::ChainAppender;  // appends records encoded elsewhere
  // Installs a view for the reads of one chain walk.
  class ViewScope {
   public:
    ViewScope(CDataPool& pool, kvn::records::RecordView* view, std::uint16_t type) : m_pool(pool) {
      pool.m_view = view;
      pool.m_viewType = type;
    }
    ~ViewScope() { m_pool.m_view = nullptr; }
    ViewScope(const ViewScope&) = delete;
    ViewScope& operator=(const ViewScope&) = delete;

   private:
    CDataPool& m_pool;
  };

  CDataRecord* FindRecord(std::uint16_t type);
  int ReadFooterPairs();
  kvn::records::RecordRepeat* RepeatOf(std::uint16_t type) {
    return type < m_repeats.size() ? m_repeats[type].get() : nullptr;
  }
  // Reads the record whose links were just read into it.
  // (Part of ReadChainFrom, which runs for every record: one call less.)
  [[gnu::always_inline]] inline CDataRecord* ReadRecord(CDataRecord& record, std::uint16_t type);
  // The record object's own read of the record (neither viewed nor
  // repeated), kept apart so that those quick ways carry none of its
  // set-up; the repeat of the type, if any, keeps what it read.
  [[gnu::noinline]] CDataRecord* ReadIntoRecord(CDataRecord& record, kvn::records::RecordRepeat* repeat);
  [[gnu::cold, gnu::noinline]] void NoteUnreadRecord(const CDataRecord& record);
  CDataRecord* ReadChainFrom(std::uint32_t offset);
  // ReadChainFrom record by record, passing over records of unknown types.
  [[gnu::noinline]] CDataRecord* WalkChainFrom(std::uint32_t offset);
  // Why ReadAt reads nothing at the offset; null.
  [[gnu::cold, gnu::noinline]] CDataRecord* RefuseReadAt(std::uint32_t offset);
  void ResetVisited();
  bool ReadLinksAt(std::uint32_t offset, std::uint32_t& prev, std::uint32_t& next);
  std::uint16_t PeekType(bool first);
  int WriteRecord(const CDataRecord* record, bool first, std::uint32_t* offset);
  // Writes the record in one pass straight into the stream's buffer at
  // `at`, linked from the chain's last record (`last`, 0 for none): 0 when
  // written, -1 when refused (the write has failed), 1 when it must be
  // written another way (`linked` tells whether the last record's link was
  // set already).
  // (Part of WriteRecord, which runs for every record: one call less.)
  [[gnu::always_inline]] inline int WriteInOnePass(const CDataRecord& source, const CDataRecord& record,
                                                   std::int64_t at, std::uint32_t last, bool& linked);
  // A record written at own: the chain of its type ends there now; 0.
  int Written(CDataRecord& record, std::uint32_t own, std::uint32_t* offset);
  void StartWriteback();
  RecordBounds Bounds(std::uint32_t minOffset);
  int Refuse(std::string reason);
  void ResetRecords();
  void DiscardStream() noexcept;

  CDataHeader m_header;
  std::map<std::uint32_t, std::uint32_t> m_chainHeads;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> m_refusedHeads;
  std::unordered_set<std::uint32_t> m_listedTypes;
  std::string m_applicationId;
  std::uint32_t m_callerVersion = 0;
  std::uint32_t m_subversion = 0;
  std::vector<std::unique_ptr<CDataRecord>> m_records;
  // The first record object of each type, by type: reads and writes find a
  // type's record object by position, record after record.
  std::vector<CDataRecord*> m_byType;
  CDataRecord* m_current = nullptr;
  BUFF_FILE* m_stream = nullptr;
  std::string m_path;
  int m_mode = kClosed;

  // Reading: the file's size, where its data starts, and the offsets of the
  // current chain walk.
  std::uint64_t m_fileSize = 0;
  std::uint32_t m_dataStart = 0;
  int m_headerStatus = 0;
  kvn::records::RecordsMet m_visited;
  // Whether the current walk reads records only through the stream's calls.
  bool m_plainWalk = false;
  // The view that reads records of m_viewType while a viewed walk runs,
  // and whether it read the record read last.
  kvn::records::RecordView* m_view = nullptr;
  std::uint16_t m_viewType = 0;
  bool m_viewed = false;
  // By type, while a RepeatScope lasts: the record last read of the type,
  // for the next one to compare with.
  std::vector<std::unique_ptr<kvn::records::RecordRepeat>> m_repeats;
  // The last mark given to a record object's values (see ValuesMark).
  std::uint64_t m_valuesMarks = 0;
  std::string m_lastError;
  Damage m_damage;
  // Bytes that embedded files may still copy out of the file.
  std::uint64_t m_extractionLeft = 0;

  // Creating: the file written in place of the target, the header's stored
  // length when first written, and whether any step failed.
  std::string m_tempPath;
  std::int64_t m_headerLength = 0;
  bool m_failed = false;
  std::uint32_t m_maxOffset = kMaxOffset;
  RecordBodyWriter m_bodyWriter;
  kvn::records::RecordImageWriter m_imageWriter;
  // Where the data not yet handed to the disk begins.
  std::int64_t m_writebackFrom = 0;
};
