/*
 * Wraps C stream calls so that failures surface as CReadWriteException, and builds the stored
 * forms on top: blocks and strings behind a four-byte little-endian count, and optional blocks
 * behind a one-byte flag. CheckedFOpen hands the caller a stream to own until CheckedFClose. The
 * typed readers and writers go through CheckedFRead and CheckedFWrite, which judge short transfers
 * in one place. A stored count is checked against the bytes left in the file before the data is
 * read. BytesLeftInFile answers -1 instead of throwing.
 */
#include "kvnlib/foundation/FileLayer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "kvnlib/foundation/LittleEndian.h"
#include "kvnlib/foundation/RegularFile.h"
#include "platform/win/LogFont.h"
#include "platform/win/Utf8.h"

namespace {

// A zero errno becomes EIO, so the exception does not carry a code that means success.
[[noreturn]] void ThrowErrno(int error) { throw CReadWriteException(error != 0 ? error : EIO); }

void RequireStream(FILE* stream) {
  if (!stream) throw CReadWriteException(EINVAL);
}

std::size_t CheckedProduct(std::size_t a, std::size_t b) {
  std::size_t total;
  if (__builtin_mul_overflow(a, b, &total)) throw CReadWriteException(EOVERFLOW);
  return total;
}

// A read came up short: an error of the stream, or the end of the data.
[[noreturn]] void ThrowShortRead(FILE* stream, int error) {
  // The callers pass errno as it stood right after the read. A stream without its error indicator
  // set has simply run out of data.
  if (ferror(stream)) ThrowErrno(error);
  throw CReadWriteException("Unexpected end of file.");
}

[[noreturn]] void ThrowBadCount(std::int64_t count) {
  throw CReadWriteException("Stored length " + std::to_string(count) + " is out of range.");
}

struct OpenFlags {
  int flags = 0;
  bool truncate = false;
  bool writes = false;
};

// The open(2) flags of a C mode text; false when the mode is not one.
bool ParseMode(const char* mode, OpenFlags& out) {
  // "r+b" starts as O_RDONLY, and the plus turns it into O_RDWR with writes set. Truncation is
  // reported apart from the flags because CheckedFOpen may have to delay it until the file is
  // locked.
  if (!mode) return false;
  int access;
  switch (mode[0]) {
    case 'r':
      access = O_RDONLY;
      break;
    case 'w':
      access = O_WRONLY;
      out.flags = O_CREAT;
      out.truncate = true;
      break;
    case 'a':
      access = O_WRONLY;
      out.flags = O_CREAT | O_APPEND;
      break;
    default:
      return false;
  }
  // Checking ends at a comma; what follows it reaches fdopen unchecked with the rest of the mode.
  for (const char* p = mode + 1; *p && *p != ','; ++p) {
    switch (*p) {
      case '+':
        access = O_RDWR;
        break;
      case 'x':
        out.flags |= O_EXCL;
        break;
      case 'b':
      case 't':
      case 'e':
        break;
      default:
        return false;
    }
  }
  out.flags |= access | O_CLOEXEC;
  out.writes = access != O_RDONLY;
  return true;
}

// The advisory lock that stands for a share flag; 0 for none, -1 when the
// flag is not one we know.
int LockFor(int shareFlag, bool writes) {
  // Under SH_DENYWR readers share the lock and can open the file together, while a writer needs it
  // alone.
  switch (shareFlag) {
    case 0:
    case SH_DENYNO:
      return 0;
    case SH_DENYRW:
    case SH_DENYRD:
      return LOCK_EX;
    case SH_DENYWR:
      return writes ? LOCK_EX : LOCK_SH;
    default:
      return -1;
  }
}

}  // namespace

FILE* CheckedFOpen(const char* path, const char* mode, int shareFlag) {
  OpenFlags open_flags;
  if (!path || !ParseMode(mode, open_flags)) throw CReadWriteException(EINVAL);
  const int lock = LockFor(shareFlag, open_flags.writes);
  if (lock < 0) throw CReadWriteException(EINVAL);

  int flags = open_flags.flags;
  // Without a lock to take first, the kernel may truncate at open.
  if (open_flags.truncate && lock == 0) flags |= O_TRUNC;
  // What is opened to be read is read to its end: a pipe, a device or a
  // folder is refused, and the open itself never waits for a writer.
  const bool reads = mode[0] == 'r';
  if (reads) flags |= O_NONBLOCK;
  int fd;
  do {
    fd = ::open(path, flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ThrowErrno(errno);

  // The error arrives as an argument, read before close can change errno.
  auto fail = [fd](int error) {
    ::close(fd);
    ThrowErrno(error);
  };
  if (reads) {
    struct stat st;
    if (::fstat(fd, &st) != 0) fail(errno);
    if (!S_ISREG(st.st_mode)) {
      ::close(fd);
      throw CReadWriteException(kvn::NotRegularFileReason(st.st_mode));
    }
    // The non-blocking flag was wanted for the open alone and is taken off before the stream is
    // made.
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) fail(errno);
  }
  if (lock != 0) {
    int rc;
    do {
      // LOCK_NB makes a held lock fail at once instead of waiting for its holder.
      rc = ::flock(fd, lock | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    // Someone holds a conflicting lock: a sharing violation, which the
    // Windows run-time reports as EACCES. Other lock errors (a file system
    // without flock) leave the file unlocked: the locks are advisory anyway.
    if (rc != 0 && errno == EWOULDBLOCK) fail(EACCES);
    // Emptying the file waits until the lock attempt is over, so an open refused with EACCES
    // leaves the other holder's data intact.
    if (open_flags.truncate) {
      struct stat st;
      if (::fstat(fd, &st) != 0) fail(errno);
      if (S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) fail(errno);
    }
  }
  // From here the stream owns the descriptor, and closing the stream closes it as well.
  FILE* stream = ::fdopen(fd, mode);
  if (!stream) fail(errno);
  return stream;
}

int CheckedFClose(FILE* stream) {
  RequireStream(stream);
  // fclose flushes the buffer, so a write that failed late may show up only here. The stream is
  // gone even when this throws and must not be closed again.
  if (std::fclose(stream) != 0) ThrowErrno(errno);
  return 0;
}

std::int64_t CheckedFSeek(FILE* stream, std::int64_t offset, int origin) {
  RequireStream(stream);
  static_assert(sizeof(off_t) == 8, "64-bit file offsets required");
  int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
  if (whence < 0) throw CReadWriteException(EINVAL);
  if (::fseeko(stream, static_cast<off_t>(offset), whence) != 0) ThrowErrno(errno);
  // The answer is the offset passed in, not the new position: a step back of 4 from the current
  // place returns -4.
  return offset;
}

std::int64_t CheckedFTell(FILE* stream) {
  RequireStream(stream);
  off_t pos = ::ftello(stream);
  if (pos < 0) ThrowErrno(errno);
  return pos;
}

std::size_t CheckedFRead(void* buffer, std::size_t itemSize, std::size_t itemCount, FILE* stream,
                         bool allowShort) {
  RequireStream(stream);
  const std::size_t total = CheckedProduct(itemSize, itemCount);
  // An empty request succeeds before the buffer is looked at, so the buffer may be null then.
  if (total == 0) return 0;
  if (!buffer) throw CReadWriteException(EINVAL);
  // Cleared so that an old errno is not reported for this read; ThrowErrno turns a remaining 0
  // into EIO.
  errno = 0;
  std::size_t got = std::fread(buffer, itemSize, itemCount, stream);
  if (got < itemCount && !allowShort) ThrowShortRead(stream, errno);
  // Counts whole items only: with 10 bytes left, a short read of three 4-byte items returns 8,
  // although the stream has moved to the end.
  return got * itemSize;
}

std::size_t CheckedFReadBytes(void* buffer, std::size_t count, FILE* stream, bool allowShort) {
  return CheckedFRead(buffer, 1, count, stream, allowShort);
}

std::size_t CheckedFReadLongs(void* buffer, std::size_t count, FILE* stream, bool allowShort) {
  std::size_t bytes = CheckedFRead(buffer, 4, count, stream, allowShort);
  // After a short read only the values that arrived are converted.
  kvn::le::Convert32InPlace(buffer, bytes / 4);
  return bytes;
}

std::size_t CheckedFWrite(const void* buffer, std::size_t itemSize, std::size_t itemCount, FILE* stream) {
  RequireStream(stream);
  const std::size_t total = CheckedProduct(itemSize, itemCount);
  if (total == 0) return 0;
  if (!buffer) throw CReadWriteException(EINVAL);
  // glibc may report every item written to an unbuffered stream whose write
  // failed: the error indicator tells.
  const bool hadError = std::ferror(stream) != 0;
  errno = 0;
  std::size_t put = std::fwrite(buffer, itemSize, itemCount, stream);
  // An indicator already set before the call is not blamed on this write; then only a short item
  // count throws.
  if (put < itemCount || (!hadError && std::ferror(stream))) ThrowErrno(errno);
  return put * itemSize;
}

std::size_t CheckedFWriteBytes(const void* buffer, std::size_t count, FILE* stream) {
  return CheckedFWrite(buffer, 1, count, stream);
}

std::size_t CheckedFWriteLongs(const void* buffer, std::size_t count, FILE* stream) {
  if constexpr (std::endian::native == std::endian::little) {
    return CheckedFWrite(buffer, 4, count, stream);
  } else {
    const auto* src = static_cast<const unsigned char*>(buffer);
    unsigned char chunk[4096];
    std::size_t done = 0;
    while (done < count) {
      // The caller's values are const, so they are converted in a chunk of 1024: 2500 values go
      // out as 1024, 1024 and 452.
      std::size_t n = std::min(count - done, sizeof chunk / 4);
      for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t v;
        std::memcpy(&v, src + 4 * (done + i), 4);
        kvn::le::Store32(chunk + 4 * i, v);
      }
      CheckedFWrite(chunk, 4, n, stream);
      done += n;
    }
    return count * 4;
  }
}

std::int64_t CheckedFileSize(const char* path) {
  if (!path) throw CReadWriteException(EINVAL);
  struct stat st;
  if (::stat(path, &st) != 0) ThrowErrno(errno);
  return st.st_size;
}

// Gives -1 when the size cannot be known, such as for a pipe, and 0 at or past the end. The size
// comes from the file system, so data still in the stream's write buffer is not counted.
std::int64_t BytesLeftInFile(FILE* stream) {
  if (!stream) return -1;
  int fd = ::fileno(stream);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  off_t pos = ::ftello(stream);
  if (pos < 0) return -1;
  return st.st_size > pos ? st.st_size - pos : 0;
}

std::size_t StoredStringLength(std::string_view text) {
  std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  // The limit is one below MAX_STORED_STRING because the terminator is stored and counted too.
  return kvn::utf8::CutPoint(text, MAX_STORED_STRING - 1);
}

std::int64_t WriteCounted(const void* bytes, std::int32_t n, FILE* stream) {
  // With n of 0 only the four count bytes are written, and bytes may be null.
  if (n < 0) throw CReadWriteException(EINVAL);
  unsigned char count[4];
  kvn::le::Store32(count, static_cast<std::uint32_t>(n));
  CheckedFWriteBytes(count, 4, stream);
  CheckedFWriteBytes(bytes, static_cast<std::size_t>(n), stream);
  return 4 + std::int64_t(n);
}

namespace {

std::int32_t ReadCount(FILE* stream) {
  unsigned char bytes[4];
  CheckedFReadBytes(bytes, 4, stream);
  // The stored bits are taken as signed, so FF FF FF FF reads as -1; callers must refuse negative
  // counts.
  return static_cast<std::int32_t>(kvn::le::Load32(bytes));
}

// True when count more bytes may be read: they lie inside the file, or the
// stream cannot tell (the read itself then stops at the end).
bool FitsInFile(FILE* stream, std::int64_t count) {
  std::int64_t left = BytesLeftInFile(stream);
  return left < 0 || count <= left;
}

}  // namespace

// Can be called twice: first with a null buffer to learn the count, then with a buffer of that
// size. The first call steps back over the count, so it needs a seekable stream, and it returns 4
// although the position is unchanged.
std::int64_t ReadCounted(void* buffer, std::int32_t capacity, std::int32_t* n, FILE* stream) {
  const std::int32_t count = ReadCount(stream);
  if (n) *n = count;
  if (!buffer) {
    CheckedFSeek(stream, -4, 1);
    return 4;
  }
  // n already holds the stored count when this throws, and the stream stays just after the count.
  if (count < 0 || count > capacity || !FitsInFile(stream, count)) ThrowBadCount(count);
  CheckedFReadBytes(buffer, static_cast<std::size_t>(count), stream);
  return 4 + std::int64_t(count);
}

std::int64_t WriteString(std::string_view text, FILE* stream) {
  const std::size_t kept = StoredStringLength(text);
  // "abc" is stored with a count of 4 and takes 8 bytes in all; an empty text has a count of 1 and
  // takes 5.
  const auto count = static_cast<std::int32_t>(kept + 1);
  unsigned char bytes[4];
  kvn::le::Store32(bytes, static_cast<std::uint32_t>(count));
  CheckedFWriteBytes(bytes, 4, stream);
  CheckedFWriteBytes(text.data(), kept, stream);
  CheckedFWriteBytes("", 1, stream);
  return 4 + std::int64_t(count);
}

std::int64_t ReadString(std::string& text, FILE* stream) {
  text.clear();
  const std::int32_t count = ReadCount(stream);
  // No string stands here: the stream goes back to before the count, and 0 tells the caller that
  // nothing was consumed.
  if (count <= 0) {
    CheckedFSeek(stream, -4, 1);
    return 0;
  }
  // Checked before the resize, so a damaged count cannot ask for a huge allocation.
  if (count > MAX_STORED_STRING || !FitsInFile(stream, count)) {
    CheckedFSeek(stream, -4, 1);
    ThrowBadCount(count);
  }
  // Room for the terminator is included and cut off again below: the four bytes "abcd" give "abc",
  // and an earlier zero byte ends the text sooner. The return value still counts every stored
  // byte.
  text.resize(static_cast<std::size_t>(count));
  CheckedFReadBytes(text.data(), text.size(), stream);
  // The last byte is the terminator whatever the file says.
  text.resize(::strnlen(text.data(), text.size() - 1));
  return 4 + std::int64_t(count);
}

std::int64_t WriteOptional(const void* block, std::size_t itemSize, std::size_t itemCount, FILE* stream) {
  const unsigned char present = block ? 1 : 0;
  CheckedFWriteBytes(&present, 1, stream);
  if (!block) return 1;
  return 1 + std::int64_t(CheckedFWrite(block, itemSize, itemCount, stream));
}

std::int64_t ReadOptional(void* buffer, std::size_t itemSize, std::size_t itemCount, FILE* stream) {
  unsigned char present = 0;
  CheckedFReadBytes(&present, 1, stream);
  // Any flag other than 1 counts as absent: nothing more is read and the buffer keeps its
  // contents.
  if (present != 1) return 1;
  const std::size_t total = CheckedProduct(itemSize, itemCount);
  if (!buffer) {
    // Without a buffer the block is stepped over, and the result counts it as though it had been
    // read.
    CheckedFSeek(stream, static_cast<std::int64_t>(total), 1);
    return 1 + std::int64_t(total);
  }
  return 1 + std::int64_t(CheckedFRead(buffer, itemSize, itemCount, stream));
}

std::int64_t WriteOptionalFont(const LOGFONTA* font, int count, FILE* stream) {
  if (count < 0) throw CReadWriteException(EINVAL);
  // Fonts are turned into their fixed stored size first, so the file does not depend on the layout
  // of LOGFONTA in memory.
  std::vector<unsigned char> bytes(font ? LOGFONT_STORED_SIZE * std::size_t(count) : 0);
  for (std::size_t i = 0; font && i < std::size_t(count); ++i)
    LogFontToBytes(font[i], bytes.data() + i * LOGFONT_STORED_SIZE);
  static const unsigned char kNone = 0;  // a present block of no fonts still needs an address
  const void* block = font ? (bytes.empty() ? &kNone : bytes.data()) : nullptr;
  return WriteOptional(block, 1, bytes.size(), stream);
}

std::int64_t ReadOptionalFont(LOGFONTA* font, int count, FILE* stream) {
  if (count < 0) throw CReadWriteException(EINVAL);
  std::vector<unsigned char> bytes(LOGFONT_STORED_SIZE * std::size_t(count));
  // A result of 1 means only the flag was consumed, so the caller's fonts stay as they were. A
  // null font makes ReadOptional skip a present block.
  std::int64_t got = ReadOptional(font ? bytes.data() : nullptr, 1, bytes.size(), stream);
  if (font && got > 1)
    for (std::size_t i = 0; i < std::size_t(count); ++i)
      font[i] = LogFontFromBytes(bytes.data() + i * LOGFONT_STORED_SIZE);
  return got;
}
