#pragma once
// The undo journal and the base of every journaled object.
//
// Per object: an id, the number of the transaction its next record belongs
// to, a dirty mark, where its last record started, and its class type.
// Per process: one journal file holding records of
//
//   u32 L | u32 journal | i32 op | u16 type | u32 chart | u32 view | u32 id |
//   payload (L - 22 bytes) | u32 L
//
// (little-endian, no padding), and the undo state over it: the undo head
// (oldest record that may be undone), the cursor and the penetration point
// (end of the newest valid record).
//
// Writing: a record and the records nested in its payload are assembled in
// memory and reach the file in one piece when the outermost record ends, so
// a record abandoned half-way (a failed header or nested write) leaves
// nothing in the file.
//
// Reading: every record is checked before its payload is read: its leading
// and trailing lengths must agree and the record must lie inside the valid
// part of the file (and inside the payload of the record that holds it).
// Payload reads cannot pass the end of the payload they belong to, and
// endRead fails unless the payload was consumed exactly. Offsets are 64-bit.
//
// Requests: everything written between the outermost BeginRequest and its
// end is one transaction (transactions started inside join it, so a
// request made of other requests is still one undo step). Its records are
// held in memory, and read from there as if they were in the file, until
// CommitRequest writes them in one piece; AbandonRequest drops them and
// leaves the journal exactly as the request found it. A request that fails
// after changing the model is rolled back by undoing its held records
// first (LimitUndoToRequest keeps that undo step within them).
//
// All state is process-wide: whoever writes or reads the journal holds the
// model's lock (kvnlib/base/ModelLock.h; checked in the sanitizer builds).
// The object-id counter alone stands on its own, since objects of lists
// apart from any document are made without the lock.
#include <cstdint>
#include <string>

#include "kvnlib/base/KvnTypes.h"

class cKVNobject {
 public:
  // Id -1, no type, nothing journaled yet.
  cKVNobject();
  // With a class type; assignId takes the next id of the process-wide counter.
  explicit cKVNobject(std::uint16_t type, bool assignId = true);
  // Copies every field, the type and the journaling-suppressed flag included.
  cKVNobject(const cKVNobject& other);
  virtual ~cKVNobject();

  // The object's complete record (header, payload, trailer). The base writes
  // and reads nothing and answers false.
  virtual bool jwrite(JOURNAL_OPERATIONS op);
  virtual bool jread(JOURNAL_OPERATIONS& op);
  // The class name, as a constant text.
  virtual const char* whoAmI() const;

  // Copies id, journal number, dirty mark and record offset; with
  // KEEP_READ_WRITE also the reading and writing flags, else clears them.
  void copy(const cKVNobject& source, START_READ_WRITE mode);
  // copy with KEEP_READ_WRITE, then clears the source's flags. The undo
  // driver reads a header into a scratch object and transfers it to the
  // object that reads the payload.
  void transfer(cKVNobject& source);

  std::uint16_t getType() const { return m_type; }
  std::uint32_t getId() const { return m_id; }
  std::uint32_t getJournal() const { return m_journal; }
  // Returns the previous number.
  std::uint32_t setJournal(std::uint32_t journal);
  void SetDirty(bool dirty) { m_dirty = dirty; }
  bool IsDirty() const { return m_dirty; }
  bool IsWriting() const { return m_writing; }
  bool IsReading() const { return m_reading; }
  std::int64_t getRecordOffset() const { return m_recordOffset; }
  // Set while the object is filled from a file or refreshed after an undo
  // step; setters that journal their own change skip the journal meanwhile.
  void SetJournalingSuppressed(bool on) { m_suppressed = on; }
  bool IsJournalingSuppressed() const { return m_suppressed; }

  // ---- file and mode ----
  // Creates or truncates the journal file (private to this process).
  static bool jopen(const char* path);
  static void jclose();
  // True while a journal file is open and journaling is not disabled.
  static bool IsJournalOpen();
  // Nesting: every write is a no-op from the first DISABLE to the matching
  // ENABLE. An ENABLE without a DISABLE does nothing.
  static void DISABLE_JOURNALING();
  static void ENABLE_JOURNALING();
  // Empties the history (new or opened document); the cursor keeps its value.
  static void ResetStack();
  static void SetMaxUndoDepth(std::uint32_t depth);
  static std::uint32_t GetMaxUndoDepth();
  // First argument: the working view, second: the working chart.
  static void SetWorkingChartIndex(std::uint32_t view, std::uint32_t chart);
  // Chart and view of the record header read last.
  static std::uint32_t GetWorkingChartIndex();
  static std::uint32_t GetWorkingViewIndex();
  static bool canUndo();
  static bool canRedo();

  // ---- transactions ----
  // A new transaction number; inside a request, the request's.
  static std::uint32_t jstartTransactionStatic();
  std::uint32_t jstartTransaction();

  // ---- requests ----
  // Opens a request (nested: joins the open one); its transaction number.
  static std::uint32_t BeginRequest();
  static bool InRequest();
  static int RequestDepth();
  // The open request's transaction number, 0 without one.
  static std::uint32_t RequestJournal();
  // Ends a nested request (the outermost ends by commit or abandon).
  static void EndNestedRequest();
  // Bytes of records the open request holds.
  static std::uint64_t HeldRequestBytes();
  // A record of the open request could not be written (whether or not the
  // writer looked at the result): the request must not stand.
  static bool RequestWriteFailed();
  // Writes the outermost request's records to the file and closes it. False
  // when they could not be written: the records are still held (for a
  // rollback) and the request still open, to be abandoned.
  static bool CommitRequest();
  // The undo head moves to the request's first record, so that an undo
  // step walks back over the held records and no further.
  static void LimitUndoToRequest();
  // Drops the held records and closes the request; positions, undo head and
  // depth are those BeginRequest found. After a commit that reached the
  // file and failed, the redo records (which it may have overwritten) are
  // given up as well.
  static void AbandonRequest();

  // ---- test hook ----
  // A write that the hook answers true for fails: a record (at its start)
  // or a request's commit.
  enum class WriteStage { Record, Commit };
  using WriteFailureHook = bool (*)(WriteStage stage);
  static void SetWriteFailureHook(WriteFailureHook hook);

  // ---- writing a record ----
  // Header with the object's own type when type is 0xFFFF. False when no
  // journal is open.
  bool startWrite(JOURNAL_OPERATIONS op, std::uint16_t type = 0xFFFF);
  // Closes the record: both lengths; the outermost record then goes to the
  // file and becomes the newest valid record.
  bool endWrite();
  // Drops the record this object started (and all records nested in it).
  // Every jwrite that fails after its startWrite calls it.
  void abandonWrite();

  // ---- reading a record ----
  // Reads a header at the current position after checking the record's
  // frame. The object's id becomes the record's object id.
  bool startRead(JOURNAL_OPERATIONS& op, std::uint16_t& type);
  // Reads the trailing length; false unless the payload was consumed
  // exactly and the length matches.
  bool endRead();

  // ---- nested records ----
  // The member's complete record inside this object's payload, under this
  // object's journal number.
  bool writeMember(cKVNobject& member, JOURNAL_OPERATIONS op);
  // Reads the member's nested record (header, then its jread with op).
  bool readMember(cKVNobject& member, JOURNAL_OPERATIONS op);

  // ---- positioning (undo driver) ----
  // Steps back over the previous record (checked); with pointers it also
  // reports its journal number and type. Leaves the stream at its start.
  bool rewind(std::uint32_t* journal = nullptr, std::uint16_t* type = nullptr);
  // Steps over the next record (checked). Leaves the stream after it.
  bool advance(std::uint32_t* journal = nullptr, std::uint16_t* type = nullptr);
  // Back to the start of the record whose header this object read last.
  bool backupOverHeader();
  // Moves the undo head over the oldest transaction.
  bool advanceHead();
  // Remembers the current position; returns the previous cursor.
  static std::int64_t setCursor();
  static std::int64_t GetPosition();
  // Moves the journal stream to a record boundary the caller saw before
  // (an undo driver returning to where a failed step began). False for a
  // position outside the file.
  static bool SetPosition(std::int64_t position);
  // Forgets the file contents held for reading, after the file was changed
  // by other means than this class.
  static void DropReadCache();
  static std::int64_t GetUndoHead();
  static std::int64_t GetPenetrationPoint();
  static std::int64_t GetCursor();

  // ---- undo depth ----
  static std::uint32_t getUndoDepth();
  static std::uint32_t incrementUndoDepth();
  static std::uint32_t decrementUndoDepth();
  // Counts the transaction only when its first record's type is significant.
  static std::uint32_t incrementUndoDepth(std::uint16_t type);
  static bool isSignificantTransaction(std::uint16_t type);

  // ---- payload values (little-endian) ----
  // Writers answer true without writing when no journal is open, false when
  // the value cannot be written. Readers answer false when no journal is
  // open, at the end of the payload or on an input error.
  static bool writeString(const char* text);
  static bool writeString(const std::string& text);
  // At most size - 1 characters; the rest of a longer string is skipped.
  static bool readString(char* buffer, std::size_t size);
  static bool readString(std::string& text);
  static bool readCString(std::string& text);
  static bool writeBytes(const void* data, std::size_t n);
  static bool readBytes(void* data, std::size_t n);
  static bool skipBytes(std::uint64_t n);
  static bool writeU8(std::uint8_t v);
  static bool writeU16(std::uint16_t v);
  static bool writeU32(std::uint32_t v);
  static bool writeI32(std::int32_t v) { return writeU32(static_cast<std::uint32_t>(v)); }
  static bool writeU64(std::uint64_t v);
  static bool writeI64(std::int64_t v) { return writeU64(static_cast<std::uint64_t>(v)); }
  static bool writeF32(float v);
  static bool writeF64(double v);
  static bool writeBool(bool v) { return writeU8(v ? 1 : 0); }
  static bool readU8(std::uint8_t& v);
  static bool readU16(std::uint16_t& v);
  static bool readU32(std::uint32_t& v);
  static bool readI32(std::int32_t& v);
  static bool readU64(std::uint64_t& v);
  static bool readI64(std::int64_t& v);
  static bool readF32(float& v);
  static bool readF64(double& v);
  static bool readBool(bool& v);
  // Bytes left in the payload being read (0 when none is being read).
  static std::uint64_t RemainingPayload();

  // ---- diagnostics ----
  // "Journal %d, ID %d, type %hd %s " and the operation's name (none for a
  // value outside 0 to 3).
  std::string displayTran(int op) const;
  using TraceSink = void (*)(const char* line);
  // Trace lines go to the sink; none by default.
  static void SetTraceSink(TraceSink sink);
  static void slowOutputDebug(const char* text);

 protected:
  cKVNobject& operator=(const cKVNobject& other);

 private:
  // A new transaction number, requests or not.
  static std::uint32_t jstartTransactionStatic_();

  // Widest first, the flags last: every event, attachment and graphic
  // event carries these, and in this order they take 32 bytes, not 40.
  std::int64_t m_recordOffset;
  std::uint32_t m_id;
  std::uint32_t m_journal;
  std::int32_t m_recordLength;
  std::uint16_t m_type;
  bool m_dirty;
  bool m_writing;
  bool m_reading;
  bool m_suppressed;
};

// Disables journaling for its lifetime.
class cKVNobjectDisableJournal {
 public:
  cKVNobjectDisableJournal() { cKVNobject::DISABLE_JOURNALING(); }
  ~cKVNobjectDisableJournal() { cKVNobject::ENABLE_JOURNALING(); }
  cKVNobjectDisableJournal(const cKVNobjectDisableJournal&) = delete;
  cKVNobjectDisableJournal& operator=(const cKVNobjectDisableJournal&) = delete;
};
