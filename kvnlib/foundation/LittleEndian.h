#pragma once
// Stored 32-bit values are little-endian whatever the host's byte order.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kvn::le {

inline std::uint32_t Load32(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
         (std::uint32_t(b[3]) << 24);
}

inline void Store32(void* p, std::uint32_t v) {
  auto* b = static_cast<unsigned char*>(p);
  b[0] = static_cast<unsigned char>(v);
  b[1] = static_cast<unsigned char>(v >> 8);
  b[2] = static_cast<unsigned char>(v >> 16);
  b[3] = static_cast<unsigned char>(v >> 24);
}

// Turns n 32-bit values between stored (little-endian) and host order, in
// place. Nothing to do on a little-endian host.
inline void Convert32InPlace(void* p, std::size_t n) {
  if constexpr (std::endian::native != std::endian::little) {
    auto* b = static_cast<unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i, b += 4) {
      std::uint32_t v;
      std::memcpy(&v, b, 4);
      Store32(b, v);
    }
  } else {
    (void)p;
    (void)n;
  }
}

}  // namespace kvn::le
