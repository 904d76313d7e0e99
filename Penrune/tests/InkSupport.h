/*
 * Scans a whole bitmap and widens a box around each pixel that stands out from the background, so
 * tests can check where something was painted without comparing pictures.
 */
#pragma once
// Where a picture holds ink: the bounding box of the pixels that differ
// from the background.
#include <algorithm>

#include "platform/gdiplus/Bitmap.h"

namespace ink_support {

struct Ink {
  // The start values are inside out, so the first ink pixel sets all four edges, and a right edge
  // still at -1 means that none was found.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
  bool empty() const { return right < 0; }
  int width() const { return empty() ? 0 : right - left + 1; }
  int height() const { return empty() ? 0 : bottom - top + 1; }
};

inline Ink inkOf(const kvn::gdi::Bitmap& b, kvn::gdi::Color background = kvn::gdi::Color(255, 255, 255),
                 int tolerance = 40) {
  Ink ink;
  for (int y = 0; y < b.GetHeight(); ++y)
    for (int x = 0; x < b.GetWidth(); ++x) {
      const kvn::gdi::Color c = b.GetPixel(x, y);
      // The channel that differs most decides; alpha is ignored.
      const int d = std::max({std::abs(c.GetR() - background.GetR()), std::abs(c.GetG() - background.GetG()),
                              std::abs(c.GetB() - background.GetB())});
      if (d <= tolerance) continue;
      ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
    }
  return ink;
}

}  // namespace ink_support
