/*
 * Runs the fast and the plain row packer over the same random pixels and compares both with a
 * reference built here one pixel at a time. Each run packs into a fresh buffer filled with a guard
 * value, so wrong colours and writes outside the row both show.
 */
#include "platform/gdiplus/PngRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using kvn::gdi::PackOpaqueRow;
using kvn::gdi::PackOpaqueRowPlain;

TEST(PngRows, OpaqueRowsPackToTheirColourBytesAlone) {
  // Widths around the four pixels packed at once, at every alignment of
  // source and target: R, G, B of each pixel word and nothing written past
  // the row's bytes.
  std::mt19937 rng(2515);
  std::vector<int> widths;
  for (int w = 1; w <= 40; ++w) widths.push_back(w);
  for (int w : {63, 64, 65, 969, 1023, 4001}) widths.push_back(w);
  int rows = 0;
  for (const int width : widths) {
    for (int shift = 0; shift < 4; ++shift) {
      // The 8 spare bytes leave room for starting up to 3 bytes in.
      std::vector<std::uint8_t> source(std::size_t(width) * 4 + 8);
      for (auto& b : source) b = std::uint8_t(rng());
      const std::uint8_t* pixels = source.data() + shift;
      std::vector<std::uint8_t> expected(std::size_t(width) * 3);
      for (int x = 0; x < width; ++x) {
        std::uint32_t v;
        std::memcpy(&v, pixels + 4 * x, 4);
        expected[3 * std::size_t(x)] = std::uint8_t(v >> 16);
        expected[3 * std::size_t(x) + 1] = std::uint8_t(v >> 8);
        expected[3 * std::size_t(x) + 2] = std::uint8_t(v);
      }
      for (const bool fast : {true, false}) {
        std::vector<std::uint8_t> out(expected.size() + 32, 0xA5);
        // Shifts 0 to 3 start the target at offsets 0, 3, 6 and 1, which leaves at least 26 guard
        // bytes behind the row.
        std::uint8_t* target = out.data() + (shift * 3) % 8;
        (fast ? PackOpaqueRow : PackOpaqueRowPlain)(pixels, width, target);
        EXPECT_EQ(std::memcmp(target, expected.data(), expected.size()), 0) << width << " " << shift << " " << fast;
        for (std::uint8_t* p = out.data(); p < target; ++p) EXPECT_EQ(*p, 0xA5) << width << " before";
        for (std::uint8_t* p = target + expected.size(); p < out.data() + out.size(); ++p)
          EXPECT_EQ(*p, 0xA5) << width << " " << shift << " " << fast << " after";
        ++rows;
      }
    }
  }
  // 46 widths, 4 shifts and 2 packers make 368 rows; a loop that ran empty would fail here.
  EXPECT_GT(rows, 300);
}
