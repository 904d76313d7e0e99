#pragma once
// A 32-bit opaque bitmap as large as a whole picture whose pixels exist only
// for a window of rows at a time: one buffer of the window's size, which
// the bitmap's rows point into wherever the window stands. Drawing into
// the bitmap with the clip held to the window's rows paints those rows
// exactly as drawing the whole picture would (same coordinates, same code
// path), without taking, or touching, the memory of the whole picture:
// on this kind of machine every first touch of a page costs far more than
// painting it.
//
// Rows outside the window read as zeros and must not be written (they are
// mapped read-only): draw only within the window's rows.
#include <memory>

#include "platform/gdiplus/Bitmap.h"

namespace kvn::gdi {

class RowWindowBitmap {
 public:
  // A width × height picture (each 1..Bitmap::kMaxSide) with a window of at
  // most windowRows rows. Check Ok(): the system may refuse the mappings.
  RowWindowBitmap(int width, int height, int windowRows);
  ~RowWindowBitmap();
  RowWindowBitmap(const RowWindowBitmap&) = delete;
  RowWindowBitmap& operator=(const RowWindowBitmap&) = delete;

  bool Ok() const { return base_ != nullptr; }
  // The whole picture's bitmap (RGB32) with the window where it stands,
  // at screen resolution (96 dots per inch). Made anew by MoveWindow.
  Bitmap& Picture() { return *bitmap_; }
  int WindowRows() const { return windowRows_; }

  // Puts the window over rows [top, top + rows) (rows <= WindowRows()) and
  // fills them with the colour; false when the rows are out of range.
  bool MoveWindow(int top, int rows, Color fill);

 private:
  void Unmap();

  std::unique_ptr<Bitmap> bitmap_;
  // Read-only zeros as tall as the picture, the window's buffer, and zeros
  // as tall as the picture again: the bitmap's rows start `top` rows
  // before the buffer, so every row of it lies in this mapping.
  unsigned char* base_ = nullptr;
  std::size_t reserved_ = 0;
  unsigned char* window_ = nullptr;
  int stride_ = 0;
  int width_ = 0, height_ = 0, windowRows_ = 0;
};

}  // namespace kvn::gdi
