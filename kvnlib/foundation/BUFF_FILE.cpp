#include "kvnlib/foundation/BUFF_FILE.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>

#include "kvnlib/foundation/FileLayer.h"
#include "kvnlib/foundation/LittleEndian.h"
#include "kvnlib/foundation/SyncBehindThread.h"
#include "kvnlib/foundation/WriteBehindThread.h"

namespace {

[[noreturn]] void ThrowErrno(int error) { throw CReadWriteException(error != 0 ? error : EIO); }

void Require(const BUFF_FILE* stream) {
  if (!stream || !stream->file) throw CReadWriteException(EINVAL);
}

std::size_t CheckedProduct(std::size_t a, std::size_t b) {
  std::size_t total;
  if (__builtin_mul_overflow(a, b, &total)) throw CReadWriteException(EOVERFLOW);
  return total;
}

// Where the buffer's first byte lies in the file.
std::int64_t BufferStart(const BUFF_FILE& s) { return s.dirty ? s.filePos : s.filePos - s.count; }

// Waits until the blocks handed to the stream's write-behind thread are
// written, so that the stdio stream stands at filePos; a failed one marks
// the stream failed and is raised.
void WaitBehind(BUFF_FILE& s) {
  if (!s.behind) return;
  try {
    s.behind->Drain();
  } catch (...) {
    s.failed = true;
    throw;
  }
}

// Moves the stdio stream; the buffer must be empty.
void SeekFile(BUFF_FILE& s, std::int64_t target) {
  WaitBehind(s);
  CheckedFSeek(s.file, target, 0);
  s.filePos = target;
  s.lastCallWrote = false;
  s.stdioStale = false;
  s.atEnd = std::feof(s.file) != 0;
}

// Puts the current buffer of a stream that keeps read blocks in the slot
// (taking the slot's bytes as its own); an empty buffer leaves spare bytes
// there, taken first.
void KeepCurrentIn(BUFF_FILE& s, BUFF_FILE::ReadBlock& slot) {
  std::swap(slot.bytes, s.buffer);
  if (s.count > 0) {
    slot.start = BufferStart(s);
    slot.count = s.count;
    slot.atEnd = s.atEnd;
    slot.lastUse = ++s.readUses;
  } else {
    slot.start = 0;
    slot.count = 0;
    slot.lastUse = 0;
  }
}

// Keeps the current buffer of a stream that keeps read blocks before it is
// filled anew, in a new slot or the least recently used one, and leaves the
// buffer empty. Nothing is kept when there is nothing in it (or no room).
void KeepCurrentReadBlock(BUFF_FILE& s) {
  if (s.readBlockLimit == 0 || s.count <= 0 || s.dirty) return;
  std::vector<BUFF_FILE::ReadBlock>& blocks = s.readBlocks;
  BUFF_FILE::ReadBlock* slot = nullptr;
  if (blocks.size() < s.readBlockLimit) {
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[static_cast<std::size_t>(s.capacity)]);
    if (!bytes) return;  // then the current buffer is simply not kept
    blocks.push_back({std::move(bytes), 0, 0, false, 0});
    slot = &blocks.back();
  } else {
    slot = &*std::min_element(blocks.begin(), blocks.end(),
                              [](const BUFF_FILE::ReadBlock& a, const BUFF_FILE::ReadBlock& b) {
                                return a.lastUse < b.lastUse;
                              });
  }
  KeepCurrentIn(s, *slot);
  s.count = 0;
  s.position = 0;
}

// A seek outside the current buffer of a stream that keeps read blocks:
// makes the kept block that holds the target current (true; the current
// buffer is kept in its place), else keeps the current buffer and leaves
// an empty one to be filled (false). The least recently used block gives
// way when all are taken.
bool UseReadBlock(BUFF_FILE& s, std::int64_t target) {
  if (s.readBlockLimit == 0) return false;
  std::vector<BUFF_FILE::ReadBlock>& blocks = s.readBlocks;
  auto found = std::find_if(blocks.begin(), blocks.end(), [&](const BUFF_FILE::ReadBlock& b) {
    return target >= b.start && target - b.start < b.count;
  });
  if (found == blocks.end()) {
    KeepCurrentReadBlock(s);
    return false;
  }
  const std::int64_t start = found->start;
  const std::int32_t count = found->count;
  const bool atEnd = found->atEnd;
  KeepCurrentIn(s, *found);
  s.count = count;
  s.position = static_cast<std::int32_t>(target - start);
  s.filePos = start + count;
  s.atEnd = atEnd;
  // The stdio stream stays where it is until it is used again.
  s.stdioStale = true;
  return true;
}

// A stream that keeps read blocks fills a buffer for a seek outside the
// ones it holds from the multiple of its capacity at or before the target,
// so that its blocks tile the file: a reader that steps back a little, to a
// record written just before the one it read, finds it in a block it holds
// instead of reading the part of the file again. False (the buffer left
// empty) when the file ends before the target or the stream keeps no
// blocks.
bool FillAlignedBlock(BUFF_FILE& s, std::int64_t target) {
  if (s.readBlockLimit == 0 || s.capacity <= 0) return false;
  const std::int64_t aligned = target - target % s.capacity;
  SeekFile(s, aligned);
  if (StreamFill(&s) >= target - aligned) {
    s.position = static_cast<std::int32_t>(target - aligned);
    return true;
  }
  s.count = 0;
  s.position = 0;
  return false;
}

// The length of the file as stdio sees it, or -1 when the stream cannot
// seek. Leaves the stdio stream where it was.
std::int64_t TryFileLength(BUFF_FILE& s) {
  WaitBehind(s);
  if (::fseeko(s.file, 0, SEEK_END) != 0) return -1;
  s.lastCallWrote = false;
  off_t length = ::ftello(s.file);
  int error = errno;
  if (::fseeko(s.file, s.filePos, SEEK_SET) != 0) ThrowErrno(errno);
  s.stdioStale = false;
  errno = error;
  return length;
}

// The end of the data: the file's end, or the end of bytes buffered and
// not yet written when that lies further. -1 when the file cannot tell.
std::int64_t DataEnd(BUFF_FILE& s) {
  std::int64_t length = TryFileLength(s);
  if (length < 0) return -1;
  return s.dirty ? std::max<std::int64_t>(length, s.filePos + s.count) : length;
}

// True when n more bytes lie in the data, or when the file cannot tell (the
// read then stops at the real end).
bool Available(BUFF_FILE& s, std::int64_t n) {
  if (n <= s.count - s.position) return true;
  std::int64_t end = DataEnd(s);
  return end < 0 || n <= end - StreamTell(&s);
}

[[noreturn]] void ThrowBadCount(std::int64_t count) {
  throw CReadWriteException("Stored length " + std::to_string(count) + " is out of range.");
}

std::int32_t ReadCount(BUFF_FILE* s) {
  unsigned char bytes[4];
  if (StreamRead(bytes, 1, 4, s) < 4) throw CReadWriteException("Unexpected end of file.");
  return static_cast<std::int32_t>(kvn::le::Load32(bytes));
}

void ReadExactly(void* buffer, std::size_t n, BUFF_FILE* s) {
  if (StreamRead(buffer, 1, n, s) < n) throw CReadWriteException("Unexpected end of file.");
}

// The verification step of a flush: read the n bytes just written back
// and compare them with the bytes written. Comparing the bytes themselves
// is exact and cheaper than a checksum of each side. The stdio stream ends
// where the write left it.
void VerifyWritten(FILE* file, const unsigned char* bytes, std::size_t n) {
  if (::fseeko(file, -static_cast<off_t>(n), SEEK_CUR) != 0) ThrowErrno(errno);
  constexpr std::size_t kStep = 0x10000;
  const std::unique_ptr<unsigned char[]> back(new unsigned char[std::min(n, kStep)]);
  for (std::size_t done = 0; done < n;) {
    const std::size_t step = std::min(n - done, kStep);
    errno = 0;
    const std::size_t got = std::fread(back.get(), 1, step, file);
    if (got < step) {
      if (std::ferror(file)) ThrowErrno(errno);
      throw CReadWriteException("CRC check failed during write.");
    }
    if (std::memcmp(back.get(), bytes + done, step) != 0) throw CReadWriteException("CRC check failed during write.");
    done += step;
  }
  // Reading may not be followed by writing without a positioning call.
  if (::fseeko(file, 0, SEEK_CUR) != 0) ThrowErrno(errno);
}

// Writes n bytes at the stdio stream's position, then (verify) checks them.
void WriteBlock(FILE* file, const unsigned char* bytes, std::size_t n, bool verify) {
  // glibc may report every byte written to an unbuffered stream whose write
  // failed: the error indicator tells.
  const bool hadError = std::ferror(file) != 0;
  errno = 0;
  const std::size_t put = std::fwrite(bytes, 1, n, file);
  if (put < n || (!hadError && std::ferror(file))) ThrowErrno(errno);
  if (verify) VerifyWritten(file, bytes, n);
}

}  // namespace

BUFF_FILE* StreamOpen(FILE* stream, std::int32_t capacity, bool verify) {
  if (!stream || capacity < 1) return nullptr;
  auto* s = new (std::nothrow) BUFF_FILE;
  if (!s) return nullptr;
  s->buffer.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(capacity)]);
  if (!s->buffer) {
    delete s;
    return nullptr;
  }
  s->file = stream;
  s->capacity = capacity;
  s->verify = verify;
  off_t pos = ::ftello(stream);
  s->filePos = pos > 0 ? pos : 0;
  return s;
}

BUFF_FILE* StreamOpenFile(const char* path, const char* mode, int shareFlag, std::int32_t capacity) {
  FILE* file = CheckedFOpen(path, mode, shareFlag);
  BUFF_FILE* s = StreamOpen(file, capacity, std::strncmp(mode, "w+", 2) == 0);
  if (!s) std::fclose(file);
  return s;
}

FILE* StreamClose(BUFF_FILE* s) {
  if (!s) return nullptr;
  if (s->dirty) {
    StreamFlush(s);  // on failure it has marked the stream failed
    WaitBehind(*s);
  } else if (WaitBehind(*s); !s->failed) {
    const std::int64_t logical = BufferStart(*s) + s->position;
    if ((logical != s->filePos || s->stdioStale) && ::fseeko(s->file, logical, SEEK_SET) != 0) {
      s->failed = true;
      ThrowErrno(errno);
    }
  }
  // A sync behind that failed may have taken the only report of lost
  // data: the file is not to be taken as written.
  if (s->syncBehind && !s->failed) {
    if (const int failure = s->syncBehind->Finish(); failure != 0) {
      s->failed = true;
      ThrowErrno(failure);
    }
  }
  FILE* file = s->file;
  delete s;
  return file;
}

void StreamCloseFile(BUFF_FILE* s) {
  FILE* file = StreamClose(s);
  if (file) CheckedFClose(file);
}

std::int64_t StreamFlush(BUFF_FILE* s) {
  Require(s);
  if (!s->dirty) return 0;
  // Whatever happens, the buffer ends clean and empty.
  struct Empty {
    BUFF_FILE* s;
    ~Empty() {
      s->dirty = false;
      s->count = 0;
      s->position = 0;
    }
  } empty{s};
  if (s->count <= 0 || s->failed) return 0;

  const auto n = static_cast<std::size_t>(s->count);
  try {
    if (s->behind) {
      s->behind->Hand(s->buffer, n, s->filePos);
    } else {
      s->lastCallWrote = true;
      WriteBlock(s->file, s->buffer.get(), n, s->verify);
    }
  } catch (...) {
    s->failed = true;
    throw;
  }
  // A verified block ends with a positioning call.
  s->lastCallWrote = !s->verify;
  s->filePos += static_cast<std::int64_t>(n);
  return static_cast<std::int64_t>(n);
}

bool StreamWriteBehind(BUFF_FILE* s, std::size_t blocks, std::int64_t writebackStep) {
  Require(s);
  // Only a regular file is synced behind (a stream over a pipe or over
  // memory has nothing to sync, and its sync would only fail).
  const int fd = ::fileno(s->file);
  struct stat st;
  const bool regular = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  return StreamWriteBehind(s, blocks, writebackStep,
                           regular ? kvn::SyncBehindThread::DataSyncOf(fd) : std::function<int()>());
}

bool StreamWriteBehind(BUFF_FILE* s, std::size_t blocks, std::int64_t writebackStep, std::function<int()> sync) {
  Require(s);
  if (s->behind) return true;
  FILE* const file = s->file;
  const bool verify = s->verify;
  // Where the data not yet handed to the disk begins, and where the
  // furthest block written ends; only the thread touches them.
  auto writeback = std::make_shared<std::pair<std::int64_t, std::int64_t>>(-1, 0);
  std::shared_ptr<kvn::SyncBehindThread> syncer;
  try {
    if (writebackStep > 0 && sync) syncer = std::make_shared<kvn::SyncBehindThread>(std::move(sync));
  } catch (...) {
    return false;
  }
  auto job = [file, verify, writebackStep, writeback, syncer](const unsigned char* bytes, std::size_t n,
                                                               std::int64_t at) {
    if (syncer)
      if (const int failure = syncer->Failure(); failure != 0) ThrowErrno(failure);
    WriteBlock(file, bytes, n, verify);
    auto& [from, end] = *writeback;
    if (from < 0) from = at;
    end = std::max<std::int64_t>(end, at + static_cast<std::int64_t>(n));
    if (writebackStep > 0 && end - from >= writebackStep) {
      // The system starts writing at once; the sync behind waits for the
      // disk (and its cache) to hold it.
      (void)::sync_file_range(::fileno(file), from, end - from, SYNC_FILE_RANGE_WRITE);
      if (syncer) syncer->Ask();
      from = end;
    }
  };
  try {
    s->behind = std::make_shared<kvn::WriteBehindThread>(blocks, static_cast<std::size_t>(s->capacity), job);
  } catch (...) {
    return false;
  }
  s->syncBehind = std::move(syncer);
  return true;
}

std::int32_t StreamFill(BUFF_FILE* s) {
  Require(s);
  if (s->dirty) StreamFlush(s);
  WaitBehind(*s);
  if (s->lastCallWrote) {
    if (std::fflush(s->file) != 0) ThrowErrno(errno);
    s->lastCallWrote = false;
  }
  // A reader moving on through the file may step back into what it read
  // last: that is kept too; and what follows may be kept already.
  KeepCurrentReadBlock(*s);
  if (UseReadBlock(*s, s->filePos)) return s->count;
  if (s->stdioStale) SeekFile(*s, s->filePos);
  errno = 0;
  std::size_t got = std::fread(s->buffer.get(), 1, static_cast<std::size_t>(s->capacity), s->file);
  int error = errno;
  s->count = static_cast<std::int32_t>(got);
  s->position = 0;
  s->dirty = false;
  s->atEnd = std::feof(s->file) != 0;
  s->filePos += static_cast<std::int64_t>(got);
  if (got == 0 && std::ferror(s->file)) ThrowErrno(error);
  return s->count;
}

std::size_t StreamRead(void* buffer, std::size_t itemSize, std::size_t itemCount, BUFF_FILE* s) {
  Require(s);
  std::size_t wanted = CheckedProduct(itemSize, itemCount);
  if (wanted == 0) return 0;
  if (!buffer) throw CReadWriteException(EINVAL);
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t copied = 0;
  while (copied < wanted) {
    if (StreamAtEnd(s)) break;
    if (s->position >= s->count && StreamFill(s) == 0) break;
    std::size_t n = std::min(wanted - copied, static_cast<std::size_t>(s->count - s->position));
    std::memcpy(out + copied, s->buffer.get() + s->position, n);
    s->position += static_cast<std::int32_t>(n);
    copied += n;
  }
  return copied;
}

std::size_t StreamWrite(const void* bytes, std::size_t itemSize, std::size_t itemCount, BUFF_FILE* s) {
  Require(s);
  if (s->failed) throw CReadWriteException("The file could not be written; nothing more is written to it.");
  std::size_t total = CheckedProduct(itemSize, itemCount);
  if (total == 0) return 0;
  if (!bytes) throw CReadWriteException(EINVAL);
  s->readBlocks.clear();
  if (!s->dirty && (s->count > 0 || s->stdioStale)) {
    // The buffer holds bytes read ahead: drop them and write from the
    // logical position.
    const std::int64_t logical = BufferStart(*s) + s->position;
    s->count = 0;
    s->position = 0;
    SeekFile(*s, logical);
  }
  const auto* in = static_cast<const unsigned char*>(bytes);
  std::size_t copied = 0;
  while (copied < total) {
    if (s->dirty && s->position >= s->capacity) StreamFlush(s);
    std::size_t n = std::min(total - copied, static_cast<std::size_t>(s->capacity - s->position));
    std::memcpy(s->buffer.get() + s->position, in + copied, n);
    s->position += static_cast<std::int32_t>(n);
    if (s->position > s->count) s->count = s->position;
    s->dirty = true;
    copied += n;
  }
  return copied;
}

std::int64_t StreamTell(const BUFF_FILE* s) {
  Require(s);
  return std::max<std::int64_t>(BufferStart(*s), 0) + s->position;
}

std::int64_t StreamSeek(BUFF_FILE* s, std::int64_t offset, int origin) {
  Require(s);
  const std::int64_t start = BufferStart(*s);
  std::int64_t target;
  switch (origin) {
    case 0:
      target = offset;
      break;
    case 1:
      if (__builtin_add_overflow(start + s->position, offset, &target)) throw CReadWriteException(EOVERFLOW);
      break;
    case 2: {
      const std::int64_t end = DataEnd(*s);
      if (end < 0) ThrowErrno(errno);
      if (__builtin_sub_overflow(end, offset, &target)) throw CReadWriteException(EOVERFLOW);
      break;
    }
    default:
      return 0;
  }
  // Refused before anything moves, so a failed seek leaves the stream as it was.
  if (target < 0) throw CReadWriteException(std::to_string(target) + ": Can't seek beyond start of file.");
  if (target >= start && target < start + s->count) {
    s->position = static_cast<std::int32_t>(target - start);
    return offset;
  }
  if (s->dirty) {
    StreamFlush(s);
  } else if (UseReadBlock(*s, target)) {
    return offset;
  } else {
    s->count = 0;
    s->position = 0;
    if (FillAlignedBlock(*s, target)) return offset;
  }
  SeekFile(*s, target);
  return offset;
}

void StreamKeepReadBlocks(BUFF_FILE* s, std::size_t blocks) {
  Require(s);
  s->readBlockLimit = blocks;
  if (s->readBlocks.size() > blocks) s->readBlocks.resize(blocks);
}

bool StreamAtEnd(const BUFF_FILE* s) { return s && s->atEnd && s->position >= s->count; }

std::int64_t StreamWriteCounted(const void* bytes, std::int32_t n, BUFF_FILE* s) {
  if (n < 0) throw CReadWriteException(EINVAL);
  unsigned char head[4];
  kvn::le::Store32(head, static_cast<std::uint32_t>(n));
  StreamWrite(head, 1, 4, s);
  StreamWrite(bytes, 1, static_cast<std::size_t>(n), s);
  return 4 + std::int64_t(n);
}

std::int64_t StreamReadCounted(void* buffer, std::int32_t capacity, std::int32_t* n, BUFF_FILE* s) {
  const std::int32_t count = ReadCount(s);
  if (n) *n = count;
  if (!buffer) {
    StreamSeek(s, -4, 1);
    return 4;
  }
  if (count < 0 || count > capacity || !Available(*s, count)) ThrowBadCount(count);
  ReadExactly(buffer, static_cast<std::size_t>(count), s);
  return 4 + std::int64_t(count);
}

std::int64_t StreamWriteString(std::string_view text, BUFF_FILE* s) {
  const std::size_t kept = StoredStringLength(text);
  const auto count = static_cast<std::int32_t>(kept + 1);
  unsigned char head[4];
  kvn::le::Store32(head, static_cast<std::uint32_t>(count));
  StreamWrite(head, 1, 4, s);
  StreamWrite(text.data(), 1, kept, s);
  StreamWrite("", 1, 1, s);
  return 4 + std::int64_t(count);
}

std::int64_t StreamReadString(std::string& text, BUFF_FILE* s) {
  text.clear();
  const std::int32_t count = ReadCount(s);
  if (count == 0) return 4;
  if (count < 0) return 0;
  if (count > MAX_STORED_STRING || !Available(*s, count)) ThrowBadCount(count);
  text.resize(static_cast<std::size_t>(count));
  ReadExactly(text.data(), text.size(), s);
  // The last byte is the terminator whatever the file says.
  text.resize(::strnlen(text.data(), text.size() - 1));
  return 4 + std::int64_t(count);
}

int BUFF_FILE_ReadBytes(void* destination, int n, BUFF_FILE* s) {
  if (n <= 0) return 0;
  return static_cast<int>(StreamRead(destination, 1, static_cast<std::size_t>(n), s));
}

int BUFF_FILE_WriteBytes(const void* source, int n, BUFF_FILE* s) {
  if (n <= 0) return 0;
  return static_cast<int>(StreamWrite(source, 1, static_cast<std::size_t>(n), s));
}

int BUFF_FILE_ReadLongs(void* destination, int n, BUFF_FILE* s) {
  if (n <= 0) return 0;
  if (n > INT_MAX / 4) throw CReadWriteException(EOVERFLOW);
  std::size_t got = StreamRead(destination, 1, static_cast<std::size_t>(n) * 4, s);
  kvn::le::Convert32InPlace(destination, got / 4);
  return static_cast<int>(got);
}

int BUFF_FILE_WriteLongs(const void* source, int n, BUFF_FILE* s) {
  if (n <= 0) return 0;
  if (n > INT_MAX / 4) throw CReadWriteException(EOVERFLOW);
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<int>(StreamWrite(source, 4, static_cast<std::size_t>(n), s));
  } else {
    const auto* in = static_cast<const unsigned char*>(source);
    for (int i = 0; i < n; ++i) {
      std::uint32_t v;
      std::memcpy(&v, in + 4 * i, 4);
      unsigned char stored[4];
      kvn::le::Store32(stored, v);
      StreamWrite(stored, 1, 4, s);
    }
    return n * 4;
  }
}

void BuffFileCloser::operator()(BUFF_FILE* s) const noexcept {
  if (!s) return;
  FILE* file = nullptr;
  try {
    file = StreamClose(s);
  } catch (...) {
    // The failed close left the stream open; now close it without writing.
    s->failed = true;
    s->dirty = false;
    file = StreamClose(s);
  }
  if (file) std::fclose(file);
}
