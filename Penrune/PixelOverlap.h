#pragma once
// Walking the pixels where a 32-bit source bitmap, placed at an offset,
// overlaps a 32-bit target: the parts outside the target are skipped.
#include <cstddef>
#include <cstdint>

#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/CRect.h"

namespace Penrune {

// Calls f(sourcePixel, targetPixel) for each overlapping pair of 4-byte
// pixels, row by row. Nothing happens when either bitmap has no pixels.
template <class F>
void ForEachOverlappingPixel(const kvn::gdi::Bitmap& source, kvn::gdi::Bitmap& target, CPoint offset, F&& f) {
  const std::uint8_t* src = source.Bits();
  std::uint8_t* dst = target.Bits();
  if (!src || !dst) return;
  for (int row = 0; row < source.GetHeight(); ++row) {
    const int ty = offset.y + row;
    if (ty < 0) continue;
    if (ty >= target.GetHeight()) break;
    for (int col = 0; col < source.GetWidth(); ++col) {
      const int tx = offset.x + col;
      if (tx < 0) continue;
      if (tx >= target.GetWidth()) break;
      f(src + std::size_t(row) * source.Stride() + std::size_t(col) * 4,
        dst + std::size_t(ty) * target.Stride() + std::size_t(tx) * 4);
    }
  }
}

}  // namespace Penrune
