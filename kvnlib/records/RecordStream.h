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

inline bool ReadExact(BUFF_FILE* stream, void* buffer, std::size_t n) {
  return n == 0 || StreamRead(buffer, 1, n, stream) == n;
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
    for (std::size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<unsigned char>(bits >> (8 * i));
  }
}

template <class T>
T DecodeLE(const unsigned char* in) {
  static_assert(std::is_arithmetic_v<T>);
  if constexpr (std::is_same_v<T, bool>) {
    return in[0] != 0;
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
bool SeekTo(BUFF_FILE* stream, std::int64_t offset);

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
