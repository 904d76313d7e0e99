#pragma once
// Little-endian reads and writes of the record file's fixed-size items over
// a BUFF_FILE. Reads answer false when fewer bytes than asked arrived; writes
// answer false when the stream took fewer bytes than given. Failures of the
// file itself raise CReadWriteException from the stream.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "kvnlib/foundation/BUFF_FILE.h"

namespace kvn::records {

// The n bytes at the stream's read position when its buffer already holds
// them all (a buffer being read, not one being filled), else null. Records
// are read as many small items that nearly always lie in the buffer: they
// are taken from it in place, and the stream is called only to move to
// bytes it does not hold.
inline const unsigned char* BufferedBytes(const BUFF_FILE* stream, std::size_t n) {
  if (!stream || stream->dirty || !stream->buffer) return nullptr;
  const std::int64_t held = std::int64_t{stream->count} - stream->position;
  if (stream->position < 0 || held < 0 || n > static_cast<std::uint64_t>(held)) return nullptr;
  return stream->buffer.get() + stream->position;
}

// Moves the read position on by n bytes that BufferedBytes handed out.
inline void ConsumeBuffered(BUFF_FILE* stream, std::size_t n) { stream->position += static_cast<std::int32_t>(n); }

// The logical position of a stream, as StreamTell gives it, without the
// call while a buffer is being read.
inline std::int64_t ReadPosition(const BUFF_FILE* stream) {
  if (!stream || stream->dirty) return StreamTell(stream);
  const std::int64_t start = stream->filePos - stream->count;
  return (start > 0 ? start : 0) + stream->position;
}

inline bool ReadExact(BUFF_FILE* stream, void* buffer, std::size_t n) {
  if (n == 0) return true;
  if (const unsigned char* bytes = BufferedBytes(stream, n)) {
    std::memcpy(buffer, bytes, n);
    ConsumeBuffered(stream, n);
    return true;
  }
  return StreamRead(buffer, 1, n, stream) == n;
}

// Records are written as many small items; while the stream's buffer is
// being filled and has room, an item is copied straight into it, as the
// stream itself would (a dirty buffer holds no read-ahead and no kept
// read blocks). Anything else goes through the stream.
inline bool WriteAll(BUFF_FILE* stream, const void* bytes, std::size_t n) {
  if (stream->dirty && !stream->failed && n <= static_cast<std::size_t>(stream->capacity - stream->position)) {
    if (n == 0) return true;
    std::memcpy(stream->buffer.get() + stream->position, bytes, n);
    stream->position += static_cast<std::int32_t>(n);
    if (stream->position > stream->count) stream->count = stream->position;
    return true;
  }
  return n == 0 || StreamWrite(bytes, 1, n, stream) == n;
}

// The stored form of an arithmetic value: its bytes in little-endian order.
// A stored bool is one byte, 1 for true; any non-zero byte reads as true.
template <class T>
void EncodeLE(T value, unsigned char* out) {
  static_assert(std::is_arithmetic_v<T>);
  if constexpr (std::is_same_v<T, bool>) {
    out[0] = value ? 1 : 0;
  } else {
    using U =
        std::make_unsigned_t<std::conditional_t<std::is_floating_point_v<T>,
                                                std::conditional_t<sizeof(T) == 8, std::int64_t, std::int32_t>, T>>;
    U bits = std::bit_cast<U>(value);
    if constexpr (std::endian::native == std::endian::little) {
      // The stored order is the machine's: one store.
      std::memcpy(out, &bits, sizeof(T));
    } else {
      for (std::size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<unsigned char>(bits >> (8 * i));
    }
  }
}

template <class T>
T DecodeLE(const unsigned char* in) {
  static_assert(std::is_arithmetic_v<T>);
  if constexpr (std::is_same_v<T, bool>) {
    return in[0] != 0;
  } else if constexpr (std::endian::native == std::endian::little) {
    // The stored order is the machine's: one load.
    T value;
    std::memcpy(&value, in, sizeof(T));
    return value;
  } else {
    using U =
        std::make_unsigned_t<std::conditional_t<std::is_floating_point_v<T>,
                                                std::conditional_t<sizeof(T) == 8, std::int64_t, std::int32_t>, T>>;
    U bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<U>(static_cast<U>(in[i]) << (8 * i));
    return std::bit_cast<T>(bits);
  }
}

template <class T>
bool ReadLE(BUFF_FILE* stream, T& value) {
  unsigned char bytes[sizeof(T)];
  if (!ReadExact(stream, bytes, sizeof(T))) return false;
  value = DecodeLE<T>(bytes);
  return true;
}

template <class T>
bool WriteLE(BUFF_FILE* stream, T value) {
  unsigned char bytes[sizeof(T)];
  EncodeLE(value, bytes);
  return WriteAll(stream, bytes, sizeof(T));
}

inline bool ReadU32(BUFF_FILE* stream, std::uint32_t& value) { return ReadLE(stream, value); }
inline bool WriteU32(BUFF_FILE* stream, std::uint32_t value) { return WriteLE(stream, value); }

// Reads n bytes (n taken from the file, so possibly absurd) into text. The
// bytes are taken in bounded steps, so a count larger than the file costs no
// more memory than the file holds. False, with text unchanged, when fewer
// than n bytes arrived.
bool ReadBoundedBytes(BUFF_FILE* stream, std::uint64_t n, std::string& text);

// Seeks to an absolute offset; false when the stream did not land there.
// A target inside the buffer being read is reached in place.
bool SeekToOutside(BUFF_FILE* stream, std::int64_t offset);
inline bool SeekTo(BUFF_FILE* stream, std::int64_t offset) {
  if (stream && offset >= 0 && !stream->dirty && stream->buffer) {
    const std::int64_t start = stream->filePos - stream->count;
    if (offset >= start && offset < start + stream->count) {
      stream->position = static_cast<std::int32_t>(offset - start);
      return true;
    }
  }
  return SeekToOutside(stream, offset);
}

// Overwrites the u32 at `offset`, already written, and leaves the stream
// where it was. A link that still lies in the stream's unwritten buffer is
// changed there, without moving the stream (which would flush the buffer
// on its way back to the end of the data); an older one is reached by
// seeking. False when the write or a seek fails.
bool PatchU32(BUFF_FILE* stream, std::int64_t offset, std::uint32_t value);

// Skips n bytes forward; false when the data ends before that.
bool SkipForward(BUFF_FILE* stream, std::uint64_t n);

// How many bytes values may still copy out of the file being read (embedded
// files). A file's embedded bytes lie side by side in it, so an honest file
// never needs more than a small multiple of its size; records made to
// overlap would otherwise copy the same bytes again and again. The pool
// installs its budget on the reading thread while it reads a record.
class ExtractionBudget {
 public:
  explicit ExtractionBudget(std::uint64_t* left);
  ~ExtractionBudget();
  ExtractionBudget(const ExtractionBudget&) = delete;
  ExtractionBudget& operator=(const ExtractionBudget&) = delete;

  // Takes n bytes from the budget in force; false when it does not hold
  // them. Without a budget in force every request is granted.
  static bool Take(std::uint64_t n);

 private:
  std::uint64_t* m_previous;
};

}  // namespace kvn::records
