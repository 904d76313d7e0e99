/*
 * Compares the CRC-32 functions with published check values and with a slow bitwise reference, for
 * whole buffers and for buffers fed in two pieces.
 */
#include "kvnlib/foundation/Crc32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Bit by bit, straight from the polynomial.
std::uint32_t ReferenceCrc(const unsigned char* p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    // The reflected form: bits leave at the low end, and each 1 that leaves folds in the
    // polynomial.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return ~c;
}

}  // namespace

TEST(Crc32, KnownValues) {
  EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(Crc32("", 0), 0u);
  EXPECT_EQ(Crc32("a", 1), 0xE8B7BE43u);
  EXPECT_EQ(Crc32("The quick brown fox jumps over the lazy dog", 43), 0x414FA339u);
}

TEST(Crc32, MatchesBitwiseReferenceAndContinuesAcrossSplits) {
  // A fixed seed gives the same bytes on every run.
  std::mt19937 rng(42);
  std::vector<unsigned char> data(1000);
  for (auto& b : data) b = static_cast<unsigned char>(rng());
  for (std::size_t n : {1u, 7u, 8u, 9u, 63u, 1000u}) {
    EXPECT_EQ(Crc32(data.data(), n), ReferenceCrc(data.data(), n)) << n;
  }
  const std::uint32_t whole = Crc32(data.data(), data.size());
  for (std::size_t split : {0u, 1u, 5u, 8u, 333u, 999u, 1000u}) {
    // CrcUpdate starts from 0 and takes the previous result unchanged; an empty piece leaves it as
    // it was.
    std::uint32_t c = CrcUpdate(0, data.data(), split);
    c = CrcUpdate(c, data.data() + split, data.size() - split);
    EXPECT_EQ(c, whole) << "split at " << split;
  }
}
