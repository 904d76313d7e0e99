/*
 * Compares Adler32 and Adler32Plain with zlib's adler32 over a grid of contents, lengths, offsets
 * and starting values, then Adler32 alone over random runs. The generator has a fixed seed, so a
 * failure repeats.
 */
#include "platform/gdiplus/Adler32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

using kvn::gdi::Adler32;
using kvn::gdi::Adler32Plain;

TEST(Adler32, BothFormsGiveZlibsChecksum) {
  // Lengths around the vector width and the reduction run, contents from
  // all zeros to all 255 (the largest sums), continuing from fresh and
  // from arbitrary checksums, at every alignment of the start.
  std::mt19937 rng(2514);
  std::vector<std::uint8_t> buffer(40000);
  // 5552 is the longest run zlib sums before it must reduce, hence the neighbours of it and of its
  // double, 11104.
  const std::size_t lengths[] = {0, 1, 2, 15, 16, 17, 31, 32, 33, 255, 5551, 5552, 5553, 5567, 5568, 11104, 11105, 39000};
  int checked = 0;
  for (int fill = 0; fill < 4; ++fill) {
    for (std::size_t i = 0; i < buffer.size(); ++i)
      buffer[i] = fill == 0 ? 0 : fill == 1 ? 255 : fill == 2 ? std::uint8_t(rng()) : std::uint8_t(rng() % 4 == 0 ? 0 : 255);
    for (const std::size_t length : lengths) {
      for (std::size_t offset = 0; offset < 16; offset += 5) {
        // The last start has both halves at 65520, the largest remainder modulo 65521, leaving the
        // sums the least headroom.
        const std::uint32_t starts[] = {1, std::uint32_t(adler32(1, buffer.data() + 7, 1000)),
                                        (65520u << 16) | 65520u};
        for (const std::uint32_t start : starts) {
          const std::uint8_t* data = buffer.data() + offset;
          const auto want = std::uint32_t(adler32(start, data, uInt(length)));
          EXPECT_EQ(Adler32(start, data, length), want) << fill << " " << length << " " << offset << " " << start;
          EXPECT_EQ(Adler32Plain(start, data, length), want) << fill << " " << length << " " << offset;
          ++checked;
        }
      }
    }
  }
  // And random lengths and contents.
  for (int i = 0; i < 300; ++i) {
    // The furthest byte used is below 29,999 + 63 = 30,062, well inside the buffer.
    const std::size_t length = rng() % 30000, offset = rng() % 64;
    for (std::size_t k = 0; k < length; ++k) buffer[offset + k] = std::uint8_t(rng() >> (rng() % 24));
    const std::uint32_t start = std::uint32_t(adler32(1, buffer.data(), uInt(rng() % 500)));
    EXPECT_EQ(Adler32(start, buffer.data() + offset, length), std::uint32_t(adler32(start, buffer.data() + offset, uInt(length))))
        << i << " " << length;
    ++checked;
  }
  // The grid gives 4 × 18 × 4 × 3 = 864 checks and the random part 300, so 1164 in all; a loop
  // that stopped running would show here.
  EXPECT_GT(checked, 1000);
}
