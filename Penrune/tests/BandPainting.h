#pragma once
// Checks that a queue painted in bands gives the pixels of painting it
// whole, for bands of one row, of a few rows, and of the whole height,
// painted on one, two and four threads.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "Penrune/BmpPainter.h"

namespace penrune_test {

inline void ExpectBandsPaintAsWhole(Penrune::VectorQueue& queue) {
  Penrune::BmpPainter painter(queue);
  std::unique_ptr<kvn::gdi::Bitmap> whole;
  ASSERT_EQ(painter.draw(whole, CTRect<double>()), 1);
  const int w = whole->GetWidth(), h = whole->GetHeight();
  std::vector<std::pair<int, int>> runs;  // threads, rows a band
  for (int threads : {1, 2, 4})
    for (int bandRows : {1, 7, 64, h}) runs.emplace_back(threads, bandRows);
  for (const std::pair<int, int>& run : runs) {
    const int threads = run.first, bandRows = run.second;
    SCOPED_TRACE(testing::Message() << bandRows << " rows a band, " << threads << " threads");
    // The colour bytes of each pixel (the fourth byte of an opaque bitmap
    // means nothing).
    std::vector<std::uint32_t> painted(std::size_t(w) * std::size_t(h), 0x1234567u);
    int next = 0;
    const int code = painter.drawBands(CTRect<double>(), bandRows, [&](const kvn::gdi::Bitmap& picture, int top, int rows) {
      EXPECT_EQ(top, next);
      EXPECT_LE(rows, bandRows);
      EXPECT_EQ(picture.GetWidth(), w);
      next = top + rows;
      for (int y = top; y < top + rows; ++y) {
        const std::uint8_t* row = picture.Bits() + std::size_t(y - top) * std::size_t(picture.Stride());
        std::memcpy(&painted[std::size_t(y) * std::size_t(w)], row, std::size_t(w) * 4);
      }
      return true;
    }, threads);
    ASSERT_EQ(code, 1);
    EXPECT_EQ(next, h);
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* row = whole->Bits() + std::size_t(y) * std::size_t(whole->Stride());
      for (int x = 0; x < w; ++x) {
        std::uint32_t expected;
        std::memcpy(&expected, row + std::size_t(x) * 4, 4);
        if (((expected ^ painted[std::size_t(y) * std::size_t(w) + std::size_t(x)]) & 0xFFFFFFu) == 0) continue;
        if (differing++ == 0) firstX = x, firstY = y;
      }
    }
    EXPECT_EQ(differing, 0) << "first at " << firstX << ", " << firstY;
  }
}

}  // namespace penrune_test
