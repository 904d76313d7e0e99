#pragma once
// Little-endian byte access for the stored forms of the date values, and
// whole-block reads and writes on stdio streams.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace kvn::datebytes {

inline void PutU64(unsigned char* out, std::uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    // The stored order is the machine's: one store.
    std::memcpy(out, &v, sizeof v);
  } else {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
  }
}
inline std::uint64_t GetU64(const unsigned char* in) {
  std::uint64_t v = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // The stored order is the machine's: one load.
    std::memcpy(&v, in, sizeof v);
  } else {
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(in[i]) << (8 * i);
  }
  return v;
}
inline void PutI64(unsigned char* out, std::int64_t v) { PutU64(out, static_cast<std::uint64_t>(v)); }
inline std::int64_t GetI64(const unsigned char* in) { return static_cast<std::int64_t>(GetU64(in)); }

inline void PutI32(unsigned char* out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &u, sizeof u);
  } else {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(u >> (8 * i));
  }
}
inline std::int32_t GetI32(const unsigned char* in) {
  std::uint32_t v = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, in, sizeof v);
  } else {
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in[i]) << (8 * i);
  }
  return static_cast<std::int32_t>(v);
}

// True when all n bytes were written / read.
inline bool WriteAll(std::FILE* f, const unsigned char* data, std::size_t n) {
  return f != nullptr && std::fwrite(data, 1, n, f) == n;
}
inline bool ReadAll(std::FILE* f, unsigned char* data, std::size_t n) {
  return f != nullptr && std::fread(data, 1, n, f) == n;
}

// The status a date class reports for a failed stream operation: the stream's
// error indicator, or -1 when the stream merely ended (never 0).
inline int FailureStatus(std::FILE* f) {
  if (f != nullptr) {
    int e = std::ferror(f);
    if (e != 0) return e;
  }
  return -1;
}

}  // namespace kvn::datebytes
