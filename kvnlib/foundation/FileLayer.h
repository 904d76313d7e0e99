#pragma once
// Throwing wrappers of the C stdio calls, and the stored forms built on them
// (counted blocks, strings, optional blocks). Every failure raises
// CReadWriteException, so persistent classes read and write straight through
// without checking return codes.
//
// Stored numbers are little-endian; file sizes and offsets are 64-bit.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "kvnlib/foundation/CReadWriteException.h"
#include "platform/win/WinTypes.h"

// Share flags of CheckedFOpen (the values of the Windows C run-time).
// Deny-all and deny-read take an exclusive advisory lock (flock) on the file,
// deny-write a shared one when reading and an exclusive one when writing; a
// lock held elsewhere makes the open fail with EACCES. Deny-none and 0 take
// no lock. Locks are per open file, so they also guard against a second open
// inside this process, as on Windows.
constexpr int SH_DENYRW = 0x10;
constexpr int SH_DENYWR = 0x20;
constexpr int SH_DENYRD = 0x30;
constexpr int SH_DENYNO = 0x40;

// Longest stored string, counting its terminating NUL.
constexpr std::int32_t MAX_STORED_STRING = 0x8000;

// --- Checked stdio ----------------------------------------------------------

// Opens the file with a C mode ("rb", "wb", "w+b", "r+b", "ab" ...). With a
// share flag the file is locked before a "w" mode truncates it, so a refused
// open never destroys the content of a file someone else holds.
FILE* CheckedFOpen(const char* path, const char* mode, int shareFlag = 0);
// Closes the stream; returns 0.
int CheckedFClose(FILE* stream);
// origin: 0 start, 1 current, 2 end. Returns the offset.
std::int64_t CheckedFSeek(FILE* stream, std::int64_t offset, int origin);
std::int64_t CheckedFTell(FILE* stream);
// Returns the bytes read (item size times the items read). Fewer items than
// asked throw unless allowShort.
std::size_t CheckedFRead(void* buffer, std::size_t itemSize, std::size_t itemCount, FILE* stream,
                         bool allowShort = false);
std::size_t CheckedFReadBytes(void* buffer, std::size_t count, FILE* stream, bool allowShort = false);
// Reads count stored 4-byte values into host order.
std::size_t CheckedFReadLongs(void* buffer, std::size_t count, FILE* stream, bool allowShort = false);
// Returns the bytes written; a short write throws.
std::size_t CheckedFWrite(const void* buffer, std::size_t itemSize, std::size_t itemCount, FILE* stream);
std::size_t CheckedFWriteBytes(const void* buffer, std::size_t count, FILE* stream);
// Writes count 4-byte values of host order in their stored form.
std::size_t CheckedFWriteLongs(const void* buffer, std::size_t count, FILE* stream);
// The size of the file; throws when it has no status.
std::int64_t CheckedFileSize(const char* path);

// Bytes between the stream's position and the end of its file, or -1 when
// that cannot be known (not a regular file). Readers use it to refuse stored
// counts that run past the data before they read.
std::int64_t BytesLeftInFile(FILE* stream);

// --- Stored forms -----------------------------------------------------------

// How many bytes of text a stored string keeps: the text up to its first
// NUL, at most MAX_STORED_STRING - 1 bytes, never splitting a UTF-8 character.
std::size_t StoredStringLength(std::string_view text);

// The 32-bit count, then the bytes. Returns 4 + n.
std::int64_t WriteCounted(const void* bytes, std::int32_t n, FILE* stream);
// Reads the count into *n. With a buffer, then reads that many bytes into it;
// a count below 0, above capacity or beyond the end of the file throws before
// anything more is read. Without a buffer it only peeks: the stream is moved
// back over the count and the result is 4. Returns the bytes read.
std::int64_t ReadCounted(void* buffer, std::int32_t capacity, std::int32_t* n, FILE* stream);

// The count (length kept plus one), the bytes kept and the NUL. Returns the
// bytes written.
std::int64_t WriteString(std::string_view text, FILE* stream);
// A count of 0 or less returns 0 and leaves the stream at the count; a count
// above MAX_STORED_STRING or beyond the end of the file throws, leaving the
// stream at the count; otherwise text gets the bytes up to the first NUL and
// the result is 4 + count.
std::int64_t ReadString(std::string& text, FILE* stream);

// Presence byte (1 when block is not null), then itemSize * itemCount bytes.
std::int64_t WriteOptional(const void* block, std::size_t itemSize, std::size_t itemCount, FILE* stream);
// Presence byte, then the block when the byte is 1 (skipped when buffer is
// null). Returns the bytes read.
std::int64_t ReadOptional(void* buffer, std::size_t itemSize, std::size_t itemCount, FILE* stream);
// The same for count fonts in their 60-byte stored form.
std::int64_t WriteOptionalFont(const LOGFONTA* font, int count, FILE* stream);
std::int64_t ReadOptionalFont(LOGFONTA* font, int count, FILE* stream);
