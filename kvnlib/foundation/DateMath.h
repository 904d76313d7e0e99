#pragma once
// Integer helpers of the date library: division rounding toward minus
// infinity, and saturating arithmetic, so that dates far outside the valid
// range (the maximum-date marker, values read from damaged files) give
// bounded nonsense instead of overflow.
#include <cstdint>
#include <limits>

namespace kvn::datemath {

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

// floor(a / b) for b > 0.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// a - b * floor(a / b), in 0..b-1 for b > 0.
constexpr std::int64_t FloorMod(std::int64_t a, std::int64_t b) {
  std::int64_t r = a % b;
  return r < 0 ? r + b : r;
}

constexpr std::int64_t Saturate(__int128 v) {
  if (v > kInt64Max) return kInt64Max;
  if (v < kInt64Min) return kInt64Min;
  return static_cast<std::int64_t>(v);
}

constexpr std::int64_t SatAdd(std::int64_t a, std::int64_t b) { return Saturate(static_cast<__int128>(a) + b); }
constexpr std::int64_t SatSub(std::int64_t a, std::int64_t b) { return Saturate(static_cast<__int128>(a) - b); }
constexpr std::int64_t SatMul(std::int64_t a, std::int64_t b) { return Saturate(static_cast<__int128>(a) * b); }

// Magnitude of a signed value as unsigned (defined for the minimum too).
constexpr std::uint64_t UnsignedAbs(std::int64_t v) {
  return v < 0 ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

}  // namespace kvn::datemath
