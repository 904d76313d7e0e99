/*
 * Serialises objects into one undo journal, whose state sits in g_journal, and walks it both ways
 * for undo and redo. A record is built in wbuf between startWrite and endWrite, nested ones inside
 * it, then goes to the file or, in a request, to the held bytes that CommitRequest writes
 * together. Reading mirrors this: startRead checks the frame and sets the limit that the value
 * readers obey, and endRead checks that they stopped exactly there. A new record moves penetration
 * to its own end and so gives up the redo records.
 */
#include "kvnlib/base/cKVNobject.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kvnlib/base/ModelLockCheck.h"
#include "platform/win/MessageBoxService.h"

namespace {

// Header fields after the leading length: journal, op, type, chart, view, id.
constexpr std::uint32_t kHeaderBytes = 22;
// Blocks start at multiples of this size: a short read at offset 70,000 loads the block from
// 65,536 and copies from byte 4,464 of it.
constexpr std::size_t kCacheBlock = 64 * 1024;

// Records from undoHead to pos can be undone, those from pos to penetration redone; all of these
// are byte offsets from the start of the file. Apart from nextId nothing here is synchronised, so
// callers hold the model's lock.
struct JournalFile {
  int fd = -1;
  unsigned disableCount = 0;
  std::int64_t fileSize = 0;
  std::int64_t pos = 0;  // current position of the journal stream

  std::int64_t undoHead = 0;
  std::int64_t penetration = 0;
  // Set to the end of each finished record and by setCursor; advanceHead does not drop history
  // beyond it.
  std::int64_t cursor = 0;
  std::uint32_t undoDepth = 0;
  std::uint32_t maxUndoDepth = 20;
  std::uint32_t journalNo = 0;
  // Objects are made on any thread, also where the model is not held (an
  // import read apart): the id counter stands on its own.
  std::atomic<std::uint32_t> nextId{0};
  // False from the start of a transaction until its first record has been counted in undoDepth.
  bool checkedUndoDepth = false;
  // Stamped into the header of every record written; the read pair below holds what the last
  // decoded header contained.
  std::uint32_t curChart = 0, curView = 0;
  std::uint32_t readChart = 0, readView = 0;

  // The record being written, with its nested records, until the outermost
  // one ends. writeBase is the file position where it will be written.
  std::vector<std::uint8_t> wbuf;
  std::int64_t writeBase = 0;
  int writeDepth = 0;

  // End (position of the trailing length) of every record being read,
  // innermost last.
  std::vector<std::int64_t> readLimits;

  // One aligned block of the file, for reads.
  std::vector<std::uint8_t> cache;
  // -1 means that no block is loaded; real block starts are never negative.
  std::int64_t cacheStart = -1;
  std::size_t cacheLen = 0;

  // The request being made: its records are held here, from heldBase on,
  // and read from here as if they were in the file, until it commits.
  int requestDepth = 0;
  bool holding = false;
  std::uint32_t requestJournal = 0;
  std::int64_t heldBase = 0;
  std::vector<std::uint8_t> held;
  // The state the request found, for abandoning it.
  struct Saved {
    std::int64_t pos = 0, penetration = 0, cursor = 0, undoHead = 0;
    std::uint32_t undoDepth = 0;
    bool checkedUndoDepth = false;
  } saved;
  // Set when a commit reached the file and failed: what it overwrote may be
  // damaged.
  bool commitFailed = false;
  // Set when a record of the open request could not be written, whether or
  // not its writer looked at the result.
  bool requestWriteFailed = false;
  // Set when a record nested in the record being written failed: the
  // outermost record is then dropped whole, even when its writer went on.
  bool outerFailed = false;
  cKVNobject::WriteFailureHook failureHook = nullptr;

  cKVNobject::TraceSink trace = nullptr;
};

// Constant-initialised, so that objects built during other libraries'
// static initialisation already find it, and reaching it costs nothing.
constinit JournalFile g_journal;

inline JournalFile& J() { return g_journal; }

// Reading depends on this too: while journaling is disabled, startRead, rewind and advance refuse
// as well. Disabling nests, so two disables need two enables.
bool Writable() { return J().fd >= 0 && J().disableCount == 0; }

// An object still between startWrite and endWrite is not told: with the depth at 0 its endWrite
// returns false and nothing of its record is kept.
void ResetWriteState() {
  J().wbuf.clear();
  J().writeDepth = 0;
}

void InvalidateCache() {
  J().cacheStart = -1;
  J().cacheLen = 0;
}

// The end of what may be read: the file, or while a request holds its
// records, the held records' end.
std::int64_t ReadableEnd() {
  const JournalFile& j = J();
  return j.holding ? j.heldBase + static_cast<std::int64_t>(j.held.size()) : j.fileSize;
}

// A hook that returns true makes the stage fail before the journal is touched, so the failure
// paths can be exercised without a real disk error.
bool Fails(cKVNobject::WriteStage stage) { return J().failureHook && J().failureHook(stage); }

// Reads n bytes at an absolute offset, through the block cache; what a
// request holds is read from memory.
bool ReadAt(std::int64_t offset, void* out, std::size_t n) {
  JournalFile& j = J();
  if (j.fd < 0 || offset < 0 || static_cast<std::uint64_t>(offset) + n > static_cast<std::uint64_t>(ReadableEnd()))
    return false;
  if (j.holding && offset + static_cast<std::int64_t>(n) > j.heldBase) {
    // Records never straddle the held part's start: the file's bytes
    // behind it are the redo records the request replaces.
    if (offset < j.heldBase) return false;
    // With heldBase at 1,000, a read at 1,030 starts at held[30].
    if (n) std::memcpy(out, j.held.data() + (offset - j.heldBase), n);
    return true;
  }
  if (n == 0) return true;
  std::int64_t blockStart = offset - offset % static_cast<std::int64_t>(kCacheBlock);
  // A read that lies within one block goes through the cache. Ten bytes at 65,530 would end at
  // 65,540, past the boundary at 65,536, and are read directly below.
  if (offset + static_cast<std::int64_t>(n) <= blockStart + static_cast<std::int64_t>(kCacheBlock)) {
    if (j.cacheStart != blockStart) {
      j.cache.resize(kCacheBlock);
      // The last block of the file is usually shorter; cacheLen keeps the length really loaded.
      std::size_t want = static_cast<std::size_t>(
          std::min<std::int64_t>(static_cast<std::int64_t>(kCacheBlock), j.fileSize - blockStart));
      std::size_t got = 0;
      while (got < want) {
        ssize_t r = ::pread(j.fd, j.cache.data() + got, want - got, blockStart + static_cast<std::int64_t>(got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
          // The buffer may already be partly overwritten, so the block it held before is no longer
          // valid either.
          InvalidateCache();
          return false;
        }
        got += static_cast<std::size_t>(r);
      }
      j.cacheStart = blockStart;
      j.cacheLen = got;
    }
    std::size_t at = static_cast<std::size_t>(offset - blockStart);
    if (at + n > j.cacheLen) return false;
    std::memcpy(out, j.cache.data() + at, n);
    return true;
  }
  // Spans blocks: read directly.
  std::size_t got = 0;
  auto* p = static_cast<std::uint8_t*>(out);
  while (got < n) {
    ssize_t r = ::pread(j.fd, p + got, n - got, offset + static_cast<std::int64_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    got += static_cast<std::size_t>(r);
  }
  return true;
}

bool ReadU32At(std::int64_t offset, std::uint32_t& v) {
  std::uint8_t b[4];
  if (!ReadAt(offset, b, 4)) return false;
  v = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
      (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  return true;
}

// Loops because pwrite may take fewer bytes than asked. On false a part of the data may already be
// in the file, which is why CommitRequest notes the failure for AbandonRequest.
bool WriteAt(std::int64_t offset, const void* data, std::size_t n) {
  JournalFile& j = J();
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::size_t done = 0;
  while (done < n) {
    ssize_t r = ::pwrite(j.fd, p + done, n - done, offset + static_cast<std::int64_t>(done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    done += static_cast<std::size_t>(r);
  }
  InvalidateCache();
  // Writing over redo records in the middle of the file does not shorten it; what is left behind
  // the new data lies past penetration and is not replayed.
  j.fileSize = std::max(j.fileSize, offset + static_cast<std::int64_t>(n));
  return true;
}

void PutU32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

std::uint32_t GetU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Checks the frame of the record starting at offset: a plausible length,
// the whole record below limit, and the same length at both ends.
bool CheckFrame(std::int64_t offset, std::int64_t limit, std::uint32_t& length) {
  // The length counts header and payload but neither length field. A record at offset 0 with a
  // 4-byte payload has length 26: its trailing length is at 30 and the next record starts at 34.
  std::uint32_t lead = 0, trail = 0;
  if (!ReadU32At(offset, lead)) return false;
  if (lead < kHeaderBytes) return false;
  // Computed in 64 bits, so a damaged length near 4 GB cannot wrap round and pass the limit test.
  std::int64_t end = offset + 8 + static_cast<std::int64_t>(lead);
  if (end > limit || end > ReadableEnd()) return false;
  if (!ReadU32At(offset + 4 + static_cast<std::int64_t>(lead), trail)) return false;
  if (trail != lead) return false;
  length = lead;
  return true;
}

void Trace(const std::string& line) {
  if (J().trace) J().trace(line.c_str());
}

std::string Hex(std::int64_t v, int width = 4) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*llX", width, static_cast<unsigned long long>(v));
  return buf;
}

const char* OperationName(int op) {
  switch (static_cast<JOURNAL_OPERATIONS>(op)) {
    case JOURNAL_OPERATIONS::Add:
      return "ADD";
    case JOURNAL_OPERATIONS::ChangeBefore:
      return "CHANGE_BEFORE";
    case JOURNAL_OPERATIONS::ChangeAfter:
      return "CHANGE_AFTER";
    case JOURNAL_OPERATIONS::Delete:
      return "DELETE";
    default:
      return "";
  }
}

}  // namespace

// ---------------------------------------------------------------- objects

cKVNobject::cKVNobject()
    : m_recordOffset(-1),
      m_id(0xFFFFFFFFu),
      m_journal(0),
      m_recordLength(-1),
      m_type(0),
      m_dirty(false),
      m_writing(false),
      m_reading(false),
      m_suppressed(false) {}

// Without assignId the id stays 0xFFFFFFFF, and no number is used up. Relaxed order is enough,
// since the counter only has to hand out distinct values and publishes no other data.
cKVNobject::cKVNobject(std::uint16_t type, bool assignId) : cKVNobject() {
  m_type = type;
  if (assignId) m_id = J().nextId.fetch_add(1, std::memory_order_relaxed);
}

// Takes every member, the id and type included, so a copy names the same object in the journal;
// copy below is more selective.
cKVNobject::cKVNobject(const cKVNobject& other) = default;

cKVNobject::~cKVNobject() = default;

cKVNobject& cKVNobject::operator=(const cKVNobject& other) {
  copy(other, KEEP_READ_WRITE);
  return *this;
}

bool cKVNobject::jwrite(JOURNAL_OPERATIONS) { return false; }
bool cKVNobject::jread(JOURNAL_OPERATIONS&) { return false; }
const char* cKVNobject::whoAmI() const { return "Abstract KVN object"; }

// The type, the record length and the suppressed flag stay the target's own. Any mode other than
// KEEP_READ_WRITE leaves the target outside any record, so that it cannot end one the source has
// open.
void cKVNobject::copy(const cKVNobject& source, START_READ_WRITE mode) {
  if (&source == this) return;
  m_id = source.m_id;
  m_journal = source.m_journal;
  m_dirty = source.m_dirty;
  m_recordOffset = source.m_recordOffset;
  if (mode == KEEP_READ_WRITE) {
    m_writing = source.m_writing;
    m_reading = source.m_reading;
  } else {
    m_writing = false;
    m_reading = false;
  }
}

// Hands an open record over: the target can now end it, while endWrite on the source would fail
// because its flag is cleared.
void cKVNobject::transfer(cKVNobject& source) {
  copy(source, KEEP_READ_WRITE);
  source.m_writing = false;
  source.m_reading = false;
}

std::uint32_t cKVNobject::setJournal(std::uint32_t journal) {
  std::uint32_t old = m_journal;
  m_journal = journal;
  return old;
}

// ---------------------------------------------------------------- file and mode

bool cKVNobject::jopen(const char* path) {
  jclose();
  if (path == nullptr || *path == '\0') return false;
  // O_CLOEXEC keeps the descriptor, and the lock that goes with it, from programs this process
  // executes; mode 0600 admits the owner only.
  int fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // Other processes may neither read nor write it while we hold it.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    // LOCK_NB refuses at once instead of waiting for the other holder. The state still says
    // closed, as jclose left it.
    return false;
  }
  // Positions start afresh, but the disable count, the depth limit, the transaction number and the
  // id counter carry on from the previous journal.
  JournalFile& j = J();
  j.fd = fd;
  j.fileSize = 0;
  j.pos = 0;
  j.undoHead = j.penetration = j.cursor = 0;
  j.undoDepth = 0;
  j.readLimits.clear();
  ResetWriteState();
  InvalidateCache();
  return true;
}

namespace {

// Forgets a request's held records (the request's nesting stays).
void DropHeld() {
  JournalFile& j = J();
  j.holding = false;
  j.held.clear();
  // A large request can hold many megabytes; clear alone would keep that capacity until the next
  // one.
  j.held.shrink_to_fit();
  j.commitFailed = false;
}

}  // namespace

void cKVNobject::jclose() {
  // The undo and redo marks are left standing; with fd at -1 Writable is false, so canUndo and
  // canRedo answer false whatever they hold.
  JournalFile& j = J();
  if (j.fd >= 0) ::close(j.fd);
  j.fd = -1;
  j.fileSize = 0;
  j.pos = 0;
  j.readLimits.clear();
  ResetWriteState();
  InvalidateCache();
  DropHeld();
}

bool cKVNobject::IsJournalOpen() { return Writable(); }

void cKVNobject::DISABLE_JOURNALING() { ++J().disableCount; }

void cKVNobject::ENABLE_JOURNALING() {
  if (J().disableCount > 0) --J().disableCount;
}

void cKVNobject::ResetStack() {
  JournalFile& j = J();
  // A history emptied while a request is being made takes its records too.
  DropHeld();
  // The file is not truncated: with penetration at 0 the old records are out of reach, and new
  // ones are written over them from the start.
  j.pos = 0;
  j.undoHead = 0;
  j.penetration = 0;
  j.undoDepth = 0;
  j.readLimits.clear();
  ResetWriteState();
}

void cKVNobject::SetMaxUndoDepth(std::uint32_t depth) { J().maxUndoDepth = depth; }
std::uint32_t cKVNobject::GetMaxUndoDepth() { return J().maxUndoDepth; }

// The view comes first in the arguments. These values go into records written from now on, whereas
// the two getters below report the header read last.
void cKVNobject::SetWorkingChartIndex(std::uint32_t view, std::uint32_t chart) {
  J().curView = view;
  J().curChart = chart;
}

std::uint32_t cKVNobject::GetWorkingChartIndex() { return J().readChart; }
std::uint32_t cKVNobject::GetWorkingViewIndex() { return J().readView; }

bool cKVNobject::canUndo() { return Writable() && J().undoHead < J().pos; }
bool cKVNobject::canRedo() { return Writable() && J().pos < J().penetration; }

// ---------------------------------------------------------------- transactions

std::uint32_t cKVNobject::jstartTransactionStatic_() {
  // The number is raised before it is returned, so the first transaction is 1, and 0 can stand for
  // no request in RequestJournal.
  kvn::CheckModelHeld("the undo journal");
  JournalFile& j = J();
  j.checkedUndoDepth = false;
  // A new command starts: whatever an earlier one left unfinished is dropped.
  ResetWriteState();
  Trace("\n");
  return ++j.journalNo;
}

std::uint32_t cKVNobject::jstartTransactionStatic() {
  // Inside a request every transaction is the request's own.
  if (J().requestDepth > 0) return J().requestJournal;
  return jstartTransactionStatic_();
}

std::uint32_t cKVNobject::jstartTransaction() {
  m_journal = jstartTransactionStatic();
  return m_journal;
}

// ---------------------------------------------------------------- requests

std::uint32_t cKVNobject::BeginRequest() {
  JournalFile& j = J();
  // A nested request joins the outer one: it shares its number and its held records, and only the
  // depth changes.
  if (j.requestDepth++ > 0) return j.requestJournal;
  j.requestJournal = jstartTransactionStatic_();
  // Taken after the transaction has started, so abandoning brings back a state in which no record
  // has been counted yet. The transaction number itself is not given back.
  j.saved = {j.pos, j.penetration, j.cursor, j.undoHead, j.undoDepth, j.checkedUndoDepth};
  j.held.clear();
  // Redo records in the file from here on stay intact until the commit, which is what lets
  // AbandonRequest offer them again.
  j.heldBase = j.pos;
  j.holding = j.fd >= 0;
  j.commitFailed = false;
  j.requestWriteFailed = false;
  return j.requestJournal;
}

bool cKVNobject::InRequest() { return J().requestDepth > 0; }

int cKVNobject::RequestDepth() { return J().requestDepth; }

std::uint32_t cKVNobject::RequestJournal() { return J().requestDepth > 0 ? J().requestJournal : 0; }

void cKVNobject::EndNestedRequest() {
  JournalFile& j = J();
  // Never brings the depth to 0: the outermost request has to end in CommitRequest or
  // AbandonRequest, which also settle the held records.
  if (j.requestDepth > 1) --j.requestDepth;
}

std::uint64_t cKVNobject::HeldRequestBytes() { return J().holding ? J().held.size() : 0; }

bool cKVNobject::RequestWriteFailed() { return J().requestDepth > 0 && J().requestWriteFailed; }

namespace {

void NoteFailedWrite() {
  // The request flag stays set until the next outermost BeginRequest, while outerFailed lasts only
  // until the next outermost record starts. A failure at depth 0 has no enclosing record to spoil.
  if (J().requestDepth > 0) J().requestWriteFailed = true;
  if (J().writeDepth > 0) J().outerFailed = true;
}

}  // namespace

bool cKVNobject::CommitRequest() {
  JournalFile& j = J();
  // A nested caller gets false and changes nothing. After a failed commit the depth and the held
  // records remain, so the caller can still abandon the request.
  if (j.requestDepth != 1) return false;
  // Nothing was recorded, so the file is not touched and any redo records survive an empty
  // request.
  if (!j.holding || j.held.empty()) {
    DropHeld();
    j.requestDepth = 0;
    return true;
  }
  // Leaves commitFailed unset: no byte was written, so abandoning can keep the redo records.
  if (Fails(WriteStage::Commit)) return false;
  if (!WriteAt(j.heldBase, j.held.data(), j.held.size())) {
    j.commitFailed = true;
    return false;
  }
  DropHeld();
  j.requestDepth = 0;
  return true;
}

void cKVNobject::LimitUndoToRequest() {
  JournalFile& j = J();
  // Makes everything before the request unreachable for rewind and canUndo. AbandonRequest
  // restores the earlier head.
  if (j.requestDepth == 1 && j.holding) j.undoHead = j.heldBase;
}

void cKVNobject::AbandonRequest() {
  JournalFile& j = J();
  if (j.requestDepth == 0) return;
  // Read first, because DropHeld resets the flag.
  const bool damaged = j.commitFailed;
  DropHeld();
  j.pos = j.saved.pos;
  j.penetration = j.saved.penetration;
  j.cursor = j.saved.cursor;
  j.undoHead = j.saved.undoHead;
  j.undoDepth = j.saved.undoDepth;
  j.checkedUndoDepth = j.saved.checkedUndoDepth;
  // A write that failed part-way may have overwritten the redo records:
  // they are given up rather than replayed damaged.
  if (damaged) j.penetration = std::min(j.penetration, j.pos);
  j.readLimits.clear();
  ResetWriteState();
  // A commit that failed part-way may have changed bytes the cached block still shows in their old
  // form.
  InvalidateCache();
  j.requestDepth = 0;
}

void cKVNobject::SetWriteFailureHook(WriteFailureHook hook) { J().failureHook = hook; }

// ---------------------------------------------------------------- writing

bool cKVNobject::startWrite(JOURNAL_OPERATIONS op, std::uint16_t type) {
  if (!Writable()) return false;
  kvn::CheckModelHeld("the undo journal");
  if (Fails(WriteStage::Record)) {
    NoteFailedWrite();
    return false;
  }
  JournalFile& j = J();
  // Only the outermost record fixes the base; a nested one is appended to the same buffer behind
  // its parent's header and payload so far.
  if (j.writeDepth == 0) {
    j.wbuf.clear();
    j.writeBase = j.pos;
    j.outerFailed = false;
  }
  m_writing = true;
  // Whatever number the object carries, a request's records are the
  // request's one step.
  if (j.requestDepth > 0) m_journal = j.requestJournal;
  // The offset the record will have once written: with writeBase 1,000 and 40 bytes already
  // buffered, a nested record starts at 1,040.
  m_recordOffset = j.writeBase + static_cast<std::int64_t>(j.wbuf.size());
  // 0xFFFF asks for the object's own type.
  std::uint16_t recordType = type == 0xFFFF ? m_type : type;
  std::uint8_t header[4 + kHeaderBytes];
  PutU32(header, 0);  // length, filled in by endWrite
  PutU32(header + 4, m_journal);
  PutU32(header + 8, static_cast<std::uint32_t>(op));
  header[12] = static_cast<std::uint8_t>(recordType);
  header[13] = static_cast<std::uint8_t>(recordType >> 8);
  PutU32(header + 14, j.curChart);
  PutU32(header + 18, j.curView);
  PutU32(header + 22, m_id);
  j.wbuf.insert(j.wbuf.end(), header, header + sizeof header);
  ++j.writeDepth;
  if (j.trace) Trace("\n[W " + Hex(m_recordOffset) + "] " + displayTran(static_cast<int>(op)));

  // The undo depth counts each transaction once, by its first record.
  if (!j.checkedUndoDepth) {
    j.checkedUndoDepth = true;
    incrementUndoDepth(recordType);
    // With a limit of 20 the 21st counted transaction drops the oldest. More than one may go,
    // after the limit was lowered or when a passed transaction did not count. The break ends the
    // loop when the head cannot move, as the depth would then never fall.
    while (j.undoDepth > j.maxUndoDepth) {
      if (!advanceHead()) break;
    }
  }
  return true;
}

bool cKVNobject::endWrite() {
  JournalFile& j = J();
  // Also reached when a new transaction or a reset emptied the buffer between startWrite and here.
  if (!m_writing || j.writeDepth <= 0) {
    m_writing = false;
    NoteFailedWrite();
    return false;
  }
  m_writing = false;
  // Turns the file offset back into a place in wbuf; the test rejects an offset that cannot hold a
  // whole header there.
  std::int64_t index = m_recordOffset - j.writeBase;
  if (index < 0 || static_cast<std::size_t>(index) + 4 + kHeaderBytes > j.wbuf.size()) {
    // abandonWrite does nothing for an object that is not writing, so the flag is set again for
    // it.
    m_writing = true;
    abandonWrite();
    return false;
  }
  // Everything after this record's own length field, nested records with both their lengths
  // included. A header and 4 payload bytes give 30 - 4 = 26.
  std::uint64_t length = j.wbuf.size() - static_cast<std::size_t>(index) - 4;
  if (length > 0xFFFFFFFFull) {
    m_writing = true;
    abandonWrite();
    return false;
  }
  PutU32(j.wbuf.data() + index, static_cast<std::uint32_t>(length));
  std::uint8_t trail[4];
  PutU32(trail, static_cast<std::uint32_t>(length));
  j.wbuf.insert(j.wbuf.end(), trail, trail + 4);
  --j.writeDepth;
  if (j.writeDepth > 0) return true;  // nested: the outer record goes to the file

  bool ok = false;
  if (j.outerFailed) {
    // A record nested in it could not be written: a record with a hole is
    // never kept, whatever its writer made of the failure.
    ok = false;
  } else if (j.holding) {
    // A request's record waits in memory, right after the ones before it.
    ok = j.writeBase == j.heldBase + static_cast<std::int64_t>(j.held.size());
    // The check before this fails if the position was moved since the last record: a gap or
    // overlap in the held bytes would shift every later offset.
    if (ok) j.held.insert(j.held.end(), j.wbuf.begin(), j.wbuf.end());
  } else {
    ok = j.fd >= 0 && WriteAt(j.writeBase, j.wbuf.data(), j.wbuf.size());
  }
  if (ok) {
    j.pos = j.writeBase + static_cast<std::int64_t>(j.wbuf.size());
    setCursor();
    // Whatever could be redone is given up here, since the new record now ends the history.
    j.penetration = j.cursor;
    if (j.trace) {
      std::string line = "\n[";
      line += static_cast<char>(0xAB);
      Trace(line + " " + Hex(j.cursor) + "] " + displayTran(4));
    }
  }
  j.wbuf.clear();
  if (!ok) NoteFailedWrite();
  return ok;
}

void cKVNobject::abandonWrite() {
  JournalFile& j = J();
  if (!m_writing) return;
  m_writing = false;
  // Must come before the depth is lowered: at depth 2 it marks the enclosing record as failed, so
  // that endWrite later drops the outer record as well.
  NoteFailedWrite();
  if (j.writeDepth <= 0) return;
  std::int64_t index = m_recordOffset - j.writeBase;
  // The index is the length of the buffer before this record began, so cutting there removes its
  // header, payload and nested records and leaves the parent's bytes.
  if (index >= 0 && static_cast<std::size_t>(index) <= j.wbuf.size())
    j.wbuf.resize(static_cast<std::size_t>(index));
  --j.writeDepth;
  if (j.writeDepth == 0) j.wbuf.clear();
}

// ---------------------------------------------------------------- reading

bool cKVNobject::startRead(JOURNAL_OPERATIONS& op, std::uint16_t& type) {
  kvn::CheckModelHeld("the undo journal");
  // Set even when the read fails; endRead, rewind and backupOverHeader clear it.
  m_reading = true;
  JournalFile& j = J();
  if (!Writable()) return false;
  std::int64_t start = j.pos;
  if (start >= j.penetration) return false;
  // A nested record must end before the trailing length of its parent, a top-level one before the
  // end of the redo range.
  std::int64_t limit = j.readLimits.empty() ? j.penetration : j.readLimits.back();
  std::uint32_t length = 0;
  if (!CheckFrame(start, limit, length)) return false;
  std::uint8_t h[kHeaderBytes];
  if (!ReadAt(start + 4, h, sizeof h)) return false;
  // From here on nothing can fail: the object takes its place, number and id from the record, and
  // only then does the position move.
  m_recordOffset = start;
  m_recordLength = static_cast<std::int32_t>(length);
  m_journal = GetU32(h);
  op = static_cast<JOURNAL_OPERATIONS>(static_cast<std::int32_t>(GetU32(h + 4)));
  type = static_cast<std::uint16_t>(h[8] | (h[9] << 8));
  j.readChart = GetU32(h + 10);
  j.readView = GetU32(h + 14);
  m_id = GetU32(h + 18);
  // Points at the trailing length. For a record at 0 with length 26 the limit is 30 and the
  // payload starts at 26, leaving 4 bytes to read.
  j.readLimits.push_back(start + 4 + static_cast<std::int64_t>(length));
  j.pos = start + 4 + kHeaderBytes;
  if (j.trace) Trace("\n[R " + Hex(start) + "] " + displayTran(static_cast<int>(op)));
  return true;
}

bool cKVNobject::endRead() {
  m_reading = false;
  JournalFile& j = J();
  if (!Writable() || j.readLimits.empty()) return false;
  std::int64_t limit = j.readLimits.back();
  // Removed before the checks, so the enclosing record's limit is back in force even when this one
  // turns out wrong.
  j.readLimits.pop_back();
  // The payload must have been consumed exactly.
  if (j.pos != limit) return false;
  std::uint32_t trail = 0;
  if (!ReadU32At(limit, trail)) return false;
  std::uint32_t lead = 0;
  // Ties the limit to this object's own record: ending the read on a different object than the one
  // that started it fails here.
  if (!ReadU32At(m_recordOffset, lead) || lead != trail ||
      m_recordOffset + 4 + static_cast<std::int64_t>(lead) != limit)
    return false;
  j.pos = limit + 4;
  if (j.trace) Trace("\n[< " + Hex(j.pos) + "] " + displayTran(4));
  return true;
}

// ---------------------------------------------------------------- nested records

bool cKVNobject::writeMember(cKVNobject& member, JOURNAL_OPERATIONS op) {
  // The nested record carries its parent's transaction number. Starting and ending it is left to
  // the member's jwrite.
  member.setJournal(m_journal);
  return member.jwrite(op);
}

bool cKVNobject::readMember(cKVNobject& member, JOURNAL_OPERATIONS op) {
  member.setJournal(m_journal);
  JOURNAL_OPERATIONS recorded = op;
  std::uint16_t type = 0;
  // The header is consumed here, so the member's jread begins at the payload and must not start
  // the record again. startRead also replaces the number set above by the recorded one.
  if (!member.startRead(recorded, type)) return false;
  // The operation that counts is the one applied to the enclosing record.
  JOURNAL_OPERATIONS applied = op;
  return member.jread(applied);
}

// ---------------------------------------------------------------- positioning

bool cKVNobject::rewind(std::uint32_t* journal, std::uint16_t* type) {
  JournalFile& j = J();
  m_reading = false;
  if (!Writable()) return false;
  j.readLimits.clear();
  std::int64_t old = j.pos;
  // A whole record takes at least 30 bytes, so nothing shorter can lie before the position.
  if (old <= j.undoHead || old < 8 + kHeaderBytes) return false;
  std::uint32_t length = 0;
  if (!ReadU32At(old - 4, length) || length < kHeaderBytes) return false;
  // The trailing length makes the backward step possible: at position 34 the length 26 is read
  // from offset 30, and 34 - 8 - 26 = 0 is where the record starts.
  std::int64_t start = old - 8 - static_cast<std::int64_t>(length);
  if (start < j.undoHead || start < 0) return false;
  std::uint32_t checked = 0;
  // The length found so far came from the end alone; this confirms that the start agrees before
  // the position moves.
  if (!CheckFrame(start, old, checked)) return false;
  // The chart and view of the last header are refreshed only when the caller asks for the number
  // or the type.
  if (journal || type) {
    std::uint8_t h[kHeaderBytes];
    if (!ReadAt(start + 4, h, sizeof h)) return false;
    if (journal) *journal = GetU32(h);
    if (type) *type = static_cast<std::uint16_t>(h[8] | (h[9] << 8));
    j.readChart = GetU32(h + 10);
    j.readView = GetU32(h + 14);
  }
  j.pos = start;
  if (j.trace) {
    std::string line = "\nRewind over " + Hex(start) + "-" + Hex(old);
    if (journal) line += "  Journal " + std::to_string(*journal);
    if (type) line += "  Type " + std::to_string(*type);
    Trace(line);
  }
  return true;
}

bool cKVNobject::advance(std::uint32_t* journal, std::uint16_t* type) {
  JournalFile& j = J();
  if (!Writable()) return false;
  j.readLimits.clear();
  std::int64_t old = j.pos;
  if (old >= j.penetration) return false;
  std::uint32_t length = 0;
  // The position stays where it was, and the user is told, since damage in the redo range stops
  // any further step forward.
  if (!CheckFrame(old, j.penetration, length)) {
    kvn::ShowMessageBox("Error advancing over record", "Error", MB_OK);
    return false;
  }
  if (journal || type) {
    std::uint8_t h[kHeaderBytes];
    if (!ReadAt(old + 4, h, sizeof h)) return false;
    if (journal) *journal = GetU32(h);
    if (type) *type = static_cast<std::uint16_t>(h[8] | (h[9] << 8));
    j.readChart = GetU32(h + 10);
    j.readView = GetU32(h + 14);
  }
  // Passes over nested records in one step, as the outer length covers them.
  j.pos = old + 8 + static_cast<std::int64_t>(length);
  if (j.trace) {
    std::string line = "\nAdvancing over " + Hex(old) + "-" + Hex(j.pos);
    if (journal) line += "  Journal " + std::to_string(*journal);
    if (type) line += "  Type " + std::to_string(*type);
    Trace(line);
  }
  return true;
}

bool cKVNobject::backupOverHeader() {
  JournalFile& j = J();
  m_reading = false;
  j.readLimits.clear();
  // Returns to the header of the record this object last started, so that it can be read again
  // from the beginning; an object that never had a record still has offset -1.
  if (!Writable() || m_recordOffset < 0 || m_recordOffset > ReadableEnd()) return false;
  std::int64_t old = j.pos;
  j.pos = m_recordOffset;
  if (j.trace) Trace("\nbackupOverHeader " + Hex(j.pos) + "-" + Hex(old));
  return true;
}

bool cKVNobject::advanceHead() {
  JournalFile& j = J();
  if (j.undoHead >= j.cursor) {
    if (j.trace) Trace("\n'advanceHead' stalled at " + Hex(j.undoHead, 1));
    return false;
  }
  // Borrows the stream position for the walk and puts it back afterwards, so startWrite can call
  // this while a record is being built.
  std::int64_t saved = j.pos;
  std::int64_t from = j.undoHead;
  j.pos = j.undoHead;
  std::uint32_t transaction = 0;
  bool first = true, significant = false, otherTransaction = false;
  int passed = 0;
  while (j.pos < j.cursor) {
    std::uint32_t number = 0;
    std::uint16_t type = 0;
    if (!advance(&number, &type)) break;
    if (first) {
      // The first record decides which transaction is dropped. With records numbered 5, 5, 6 the
      // walk passes both fives, steps over the six and goes back, leaving the head at the start of
      // the six.
      transaction = number;
      first = false;
    } else if (number != transaction) {
      otherTransaction = true;
      break;
    }
    ++passed;
    if (isSignificantTransaction(type)) significant = true;
  }
  if (otherTransaction) rewind();  // back over the next transaction's first record
  m_reading = false;
  // Not even one record could be passed: the head stays, and false stops the caller's loop.
  if (passed == 0) {
    j.pos = saved;
    return false;
  }
  // Only a transaction holding a record of a counted type lowers the depth; the test for 0 keeps
  // the unsigned count from wrapping.
  if (significant && j.undoDepth > 0) --j.undoDepth;
  j.undoHead = j.pos;
  j.pos = saved;
  if (j.trace) {
    Trace("\n'advanceHead' jumping from " + Hex(from, 1) + " to " + Hex(j.undoHead, 1));
    Trace("\nm_undoHead advanced to " + Hex(j.undoHead, 1));
  }
  return true;
}

std::int64_t cKVNobject::setCursor() {
  // Returns the previous value, so a caller can put it back.
  JournalFile& j = J();
  std::int64_t old = j.cursor;
  j.cursor = j.pos;
  if (j.trace) Trace("\nm_cursor set to " + Hex(j.cursor, 8));
  return old;
}

std::int64_t cKVNobject::GetPosition() { return J().pos; }

bool cKVNobject::SetPosition(std::int64_t position) {
  JournalFile& j = J();
  if (j.fd < 0 || position < 0 || position > ReadableEnd()) return false;
  // Limits of records being read no longer apply after a jump. The position is checked for range
  // only; startRead expects a record to begin there.
  j.readLimits.clear();
  j.pos = position;
  return true;
}
void cKVNobject::DropReadCache() { InvalidateCache(); }
std::int64_t cKVNobject::GetUndoHead() { return J().undoHead; }
std::int64_t cKVNobject::GetPenetrationPoint() { return J().penetration; }
std::int64_t cKVNobject::GetCursor() { return J().cursor; }

// ---------------------------------------------------------------- undo depth

std::uint32_t cKVNobject::getUndoDepth() { return J().undoDepth; }

std::uint32_t cKVNobject::incrementUndoDepth() {
  ++J().undoDepth;
  if (J().trace) Trace("\nm_undoDepth increased to  " + std::to_string(J().undoDepth));
  return J().undoDepth;
}

std::uint32_t cKVNobject::decrementUndoDepth() {
  --J().undoDepth;
  if (J().trace) Trace("\nm_undoDepth decreased to  " + std::to_string(J().undoDepth));
  return J().undoDepth;
}

std::uint32_t cKVNobject::incrementUndoDepth(std::uint16_t type) {
  if (isSignificantTransaction(type)) return incrementUndoDepth();
  return J().undoDepth;
}

// Switching the view is journaled but does not use up one of the allowed undo steps.
bool cKVNobject::isSignificantTransaction(std::uint16_t type) { return type != KvnTypes::KVN_TOGGLE_VIEW; }

// ---------------------------------------------------------------- payload values

bool cKVNobject::writeBytes(const void* data, std::size_t n) {
  // With journaling off a value counts as written, so a writer does not take the disabled state
  // for an error. Readers report false instead, having nothing to deliver.
  if (!Writable()) return true;
  JournalFile& j = J();
  if (j.writeDepth <= 0) return false;  // only inside a record
  const auto* p = static_cast<const std::uint8_t*>(data);
  j.wbuf.insert(j.wbuf.end(), p, p + n);
  return true;
}

bool cKVNobject::readBytes(void* data, std::size_t n) {
  if (!Writable()) return false;
  JournalFile& j = J();
  if (j.readLimits.empty()) return false;  // only inside a record
  // Keeps a reader inside its own payload: asking for 8 bytes when 4 remain fails and leaves the
  // position unchanged.
  if (static_cast<std::uint64_t>(j.readLimits.back() - j.pos) < n) return false;
  // Most payload values lie in the block read last.
  if (j.cacheStart >= 0 && j.pos >= j.cacheStart &&
      static_cast<std::uint64_t>(j.pos - j.cacheStart) + n <= j.cacheLen &&
      (!j.holding || j.pos + static_cast<std::int64_t>(n) <= j.heldBase)) {
    // The cache holds bytes of the file only. From heldBase on these would be old redo records, so
    // reads there go to ReadAt, which takes them from the held bytes.
    std::memcpy(data, j.cache.data() + (j.pos - j.cacheStart), n);
    j.pos += static_cast<std::int64_t>(n);
    return true;
  }
  if (!ReadAt(j.pos, data, n)) return false;
  j.pos += static_cast<std::int64_t>(n);
  return true;
}

bool cKVNobject::skipBytes(std::uint64_t n) {
  if (!Writable()) return false;
  JournalFile& j = J();
  // Moves the position without touching the file, but no further than the end of the payload.
  if (j.readLimits.empty() || static_cast<std::uint64_t>(j.readLimits.back() - j.pos) < n) return false;
  j.pos += static_cast<std::int64_t>(n);
  return true;
}

std::uint64_t cKVNobject::RemainingPayload() {
  JournalFile& j = J();
  if (j.readLimits.empty() || j.readLimits.back() < j.pos) return 0;
  return static_cast<std::uint64_t>(j.readLimits.back() - j.pos);
}

bool cKVNobject::writeU8(std::uint8_t v) { return writeBytes(&v, 1); }

bool cKVNobject::writeU16(std::uint16_t v) {
  std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
  return writeBytes(b, 2);
}

bool cKVNobject::writeU32(std::uint32_t v) {
  std::uint8_t b[4];
  PutU32(b, v);
  return writeBytes(b, 4);
}

bool cKVNobject::writeU64(std::uint64_t v) {
  std::uint8_t b[8];
  // Lowest byte first, whatever the machine's own order: 0x1234 is stored as 34 12 followed by six
  // zero bytes.
  for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
  return writeBytes(b, 8);
}

bool cKVNobject::writeF32(float v) {
  std::uint32_t bits;
  // The bit pattern is stored, not the number, so negative zero and NaN come back as they were.
  std::memcpy(&bits, &v, 4);
  return writeU32(bits);
}

bool cKVNobject::writeF64(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  return writeU64(bits);
}

bool cKVNobject::readU8(std::uint8_t& v) { return readBytes(&v, 1); }

bool cKVNobject::readU16(std::uint16_t& v) {
  std::uint8_t b[2];
  if (!readBytes(b, 2)) return false;
  v = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
  return true;
}

bool cKVNobject::readU32(std::uint32_t& v) {
  std::uint8_t b[4];
  if (!readBytes(b, 4)) return false;
  v = GetU32(b);
  return true;
}

bool cKVNobject::readI32(std::int32_t& v) {
  std::uint32_t u;
  if (!readU32(u)) return false;
  v = static_cast<std::int32_t>(u);
  return true;
}

bool cKVNobject::readU64(std::uint64_t& v) {
  std::uint8_t b[8];
  if (!readBytes(b, 8)) return false;
  v = 0;
  // Starts with the highest byte, stored last, so that each shift makes room for the next lower
  // one.
  for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
  return true;
}

bool cKVNobject::readI64(std::int64_t& v) {
  std::uint64_t u;
  if (!readU64(u)) return false;
  v = static_cast<std::int64_t>(u);
  return true;
}

bool cKVNobject::readF32(float& v) {
  std::uint32_t bits;
  if (!readU32(bits)) return false;
  std::memcpy(&v, &bits, 4);
  return true;
}

bool cKVNobject::readF64(double& v) {
  std::uint64_t bits;
  if (!readU64(bits)) return false;
  std::memcpy(&v, &bits, 8);
  return true;
}

bool cKVNobject::readBool(bool& v) {
  std::uint8_t b;
  if (!readU8(b)) return false;
  // Any byte other than 0 counts as true.
  v = b != 0;
  return true;
}

bool cKVNobject::writeString(const char* text) {
  if (!Writable()) return true;
  // Null is stored like an empty text and comes back as one.
  if (text == nullptr) text = "";
  // The closing NUL is counted and stored: "abc" gives the length 4 and takes 8 bytes in all.
  std::size_t n = std::strlen(text) + 1;
  if (n > 0xFFFFFFFFull) return false;
  return writeU32(static_cast<std::uint32_t>(n)) && writeBytes(text, n);
}

bool cKVNobject::writeString(const std::string& text) {
  // Stored up to the first NUL, like a C string.
  return writeString(text.c_str());
}

bool cKVNobject::readString(char* buffer, std::size_t size) {
  if (buffer == nullptr || size == 0) return false;
  buffer[0] = '\0';
  std::uint32_t length = 0;
  if (!readU32(length)) {
    buffer[size - 1] = '\0';
    return false;
  }
  // A text too long for the buffer is cut and the rest skipped, so the next value is still found.
  // "abcdef" is stored with length 7; a buffer of 4 takes 4 bytes, skips 3 and ends up as "abc".
  std::size_t take = std::min<std::size_t>(length, size);
  bool ok = readBytes(buffer, take) && skipBytes(length - take);
  // Closes the text even if the stored bytes hold no NUL or were cut.
  buffer[size - 1] = '\0';
  if (take < size) buffer[take] = '\0';
  return ok;
}

bool cKVNobject::readString(std::string& text) {
  std::uint32_t length = 0;
  if (!readU32(length)) return false;
  // A length beyond the payload is corrupt: checked before allocating.
  if (length > RemainingPayload()) return false;
  std::string buffer(length, '\0');
  if (!readBytes(buffer.data(), length)) return false;
  // Ends at the first NUL, which drops the stored terminator. The caller's text is untouched when
  // any step before this fails.
  text.assign(buffer.c_str());
  return true;
}

bool cKVNobject::readCString(std::string& text) { return readString(text); }

// ---------------------------------------------------------------- diagnostics

std::string cKVNobject::displayTran(int op) const {
  char buf[96];
  // Printed as signed numbers: an object without an id shows ID -1, and type 0xFFFF shows as -1
  // too.
  std::snprintf(buf, sizeof buf, "Journal %d, ID %d, type %hd", static_cast<int>(m_journal), static_cast<int>(m_id),
                static_cast<short>(m_type));
  std::string text = buf;
  text += " ";
  text += whoAmI();
  text += " ";
  text += OperationName(op);
  return text;
}

void cKVNobject::SetTraceSink(TraceSink sink) { J().trace = sink; }

void cKVNobject::slowOutputDebug(const char* text) {
  if (J().trace && text) J().trace(text);
}
