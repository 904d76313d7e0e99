#pragma once
// BUFF_FILE: a buffered stream over a stdio file, for the many small field
// reads and writes of the data file. With write verification on, every
// block written is read back and compared with the bytes written, so a save
// that the disk did not take fails loudly instead of leaving a damaged file.
//
// A stream is used for reading or for writing (mode "rb", or "w+b" verified
// / "wb"); a write after reads drops the read-ahead and goes back to the
// logical position first. Failures throw CReadWriteException; after a failed
// write or verification the stream is marked failed and writes nothing more,
// but it can still be closed (which then neither flushes nor repositions).
// An exception leaves the stream open: its owner closes it while unwinding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kvnlib/foundation/CReadWriteException.h"

namespace kvn {
class SyncBehindThread;
class WriteBehindThread;
}

// The data file's buffer size.
constexpr std::int32_t BUFF_FILE_DATA_CAPACITY = 0x100000;

struct BUFF_FILE {
  FILE* file = nullptr;  // owned while open
  std::unique_ptr<unsigned char[]> buffer;
  std::int32_t capacity = 0;
  std::int32_t count = 0;     // valid bytes in the buffer
  std::int32_t position = 0;  // read or write position inside the buffer
  bool dirty = false;         // the buffer holds bytes not yet written
  bool atEnd = false;         // stdio end-of-file state after the last fill or seek
  bool verify = false;        // read back and compare every block written
  bool failed = false;        // a write, seek back or verification failed

  // Invariant: a clean buffer holds the count bytes that end at filePos; a
  // dirty one holds count bytes that begin there. filePos is the stdio
  // position, kept in step with every call on file.
  std::int64_t filePos = 0;
  bool lastCallWrote = false;  // stdio needs a flush before it may read again

  // Reading only (see StreamKeepReadBlocks): buffers filled earlier, kept
  // so that a reader that moves back and forth between a few places of a
  // file reads each part of it once, not once per move. While stdioStale,
  // filePos is where the current buffer ends but the stdio stream stands
  // elsewhere (it is moved there before it is used again).
  struct ReadBlock {
    std::unique_ptr<unsigned char[]> bytes;
    std::int64_t start = 0;
    std::int32_t count = 0;
    bool atEnd = false;
    std::uint64_t lastUse = 0;
  };
  std::vector<ReadBlock> readBlocks;
  std::size_t readBlockLimit = 0;
  std::uint64_t readUses = 0;
  bool stdioStale = false;

  // Writing behind (StreamWriteBehind): the thread that writes full
  // buffers; null when a flush writes its buffer itself. While it is set,
  // filePos is where the stdio stream stands once the blocks handed to it
  // are written.
  std::shared_ptr<kvn::WriteBehindThread> behind;
  // With a write-back step: the thread that syncs what the write-behind
  // thread wrote while the rest is made; its failure fails the close.
  std::shared_ptr<kvn::SyncBehindThread> syncBehind;
};

// A stream over an open stdio stream (which it owns until StreamClose). Null
// for a null stream, a capacity below 1 or no memory.
BUFF_FILE* StreamOpen(FILE* stream, std::int32_t capacity, bool verify = false);
// CheckedFOpen (throws when the file cannot be opened), then StreamOpen;
// null, with the file closed again, when that fails. Verification is on
// exactly when the mode begins with "w+".
BUFF_FILE* StreamOpenFile(const char* path, const char* mode, int shareFlag, std::int32_t capacity);
// A stream opened for reading keeps up to `blocks` buffers it filled
// before (each of the stream's capacity) besides the current one: a seek
// into one of them reads nothing. For readers that follow links back and
// forth through a large file; 0 (the default) keeps none. A write drops
// them.
void StreamKeepReadBlocks(BUFF_FILE* stream, std::size_t blocks);
// From now on a flush hands its full buffer to a thread of the stream's
// own, which writes (and verifies) it while the caller fills the next one;
// at most `blocks` buffers wait. Every `writebackStep` bytes (0: never) the
// thread also asks the system to start writing what it wrote to the disk,
// and a third thread to sync it, so that a final sync has little left to
// wait for; a failed sync fails the next flush or the close. Every call that needs
// the stdio stream itself (a seek outside the buffer, a read, the end of
// the data, a close) first waits for the blocks handed over. A failed
// write behind is raised as CReadWriteException by the next flush or wait
// and marks the stream failed; the blocks after it are not written. False,
// with nothing changed, when the thread or its buffers cannot be had.
bool StreamWriteBehind(BUFF_FILE* stream, std::size_t blocks, std::int64_t writebackStep);
// The same with the sync of the third thread given (0, or the errno of its
// failure; none when empty): StreamWriteBehind gives fdatasync of a regular
// file, nothing for any other stream.
bool StreamWriteBehind(BUFF_FILE* stream, std::size_t blocks, std::int64_t writebackStep, std::function<int()> sync);
// Flushes a dirty buffer, else (unless failed) moves the stdio stream to the
// logical position; frees the BUFF_FILE and returns the stdio stream. When
// the flush throws, the BUFF_FILE is left open and marked failed.
FILE* StreamClose(BUFF_FILE* stream);
// StreamClose, then CheckedFClose.
void StreamCloseFile(BUFF_FILE* stream);

// Writes a dirty buffer (and verifies it); the buffer is then clean and
// empty. Returns the bytes written. A clean buffer is left as it is.
std::int64_t StreamFlush(BUFF_FILE* stream);
// Flushes, then reads up to capacity bytes into the buffer; returns them.
std::int32_t StreamFill(BUFF_FILE* stream);

// Copies up to itemSize * itemCount bytes; fewer at the end of the file.
std::size_t StreamRead(void* buffer, std::size_t itemSize, std::size_t itemCount, BUFF_FILE* stream);
// Copies all the bytes into the stream; returns their number.
std::size_t StreamWrite(const void* bytes, std::size_t itemSize, std::size_t itemCount, BUFF_FILE* stream);

std::int64_t StreamTell(const BUFF_FILE* stream);
// origin 0: from the start; 1: from the logical position; 2: offset bytes
// before the end of the data (the file's end or the end of bytes buffered
// but not yet written, whichever lies further). Returns the offset; 0 for
// another origin, without moving. A target before the start throws
// "<target>: Can't seek beyond start of file.".
std::int64_t StreamSeek(BUFF_FILE* stream, std::int64_t offset, int origin);
// At the end of the file and of the buffer.
bool StreamAtEnd(const BUFF_FILE* stream);

// The stored forms of FileLayer.h on a BUFF_FILE. Readers refuse a count
// that runs past the end of the data or above its cap before reading it.
std::int64_t StreamWriteCounted(const void* bytes, std::int32_t n, BUFF_FILE* stream);
std::int64_t StreamReadCounted(void* buffer, std::int32_t capacity, std::int32_t* n, BUFF_FILE* stream);
std::int64_t StreamWriteString(std::string_view text, BUFF_FILE* stream);
// A count of 0 gives an empty text and 4, a negative one an empty text and
// 0 (the count is consumed either way); a count above MAX_STORED_STRING or
// past the end throws.
std::int64_t StreamReadString(std::string& text, BUFF_FILE* stream);

// n single bytes or n 4-byte values (stored little-endian, host order in
// memory). Return the bytes moved; a read at the end of the file moves fewer
// and raises nothing.
int BUFF_FILE_ReadBytes(void* destination, int n, BUFF_FILE* stream);
int BUFF_FILE_WriteBytes(const void* source, int n, BUFF_FILE* stream);
int BUFF_FILE_ReadLongs(void* destination, int n, BUFF_FILE* stream);
int BUFF_FILE_WriteLongs(const void* source, int n, BUFF_FILE* stream);

// Owns a BUFF_FILE and closes it with its file on destruction without
// throwing (a pending buffer is still written when it can be). Call
// StreamCloseFile(release()) to see the errors of a normal close.
struct BuffFileCloser {
  void operator()(BUFF_FILE* stream) const noexcept;
};
using BuffFilePtr = std::unique_ptr<BUFF_FILE, BuffFileCloser>;
