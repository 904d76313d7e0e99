/*
 * Reserves addresses for the whole picture on both sides of a small writable buffer, then lays a
 * cairo surface over them so that the wanted rows fall on the buffer. The constructor maps the
 * memory once; each MoveWindow replaces the bitmap, so Picture() needs a successful move first.
 */
#include "platform/gdiplus/RowWindowBitmap.h"

#include <cairo.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kvn::gdi {

RowWindowBitmap::RowWindowBitmap(int width, int height, int windowRows) {
  if (width <= 0 || height <= 0 || width > Bitmap::kMaxSide || height > Bitmap::kMaxSide || windowRows <= 0)
    return;
  const long page = ::sysconf(_SC_PAGESIZE);
  stride_ = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
  if (page <= 0 || stride_ <= 0) return;
  width_ = width, height_ = height, windowRows_ = std::min(windowRows, height);
  // Whole pages, as mprotect needs a page-aligned start: with 4096-byte pages, 40000 bytes become
  // 40960.
  const auto roundUp = [&](std::size_t n) { return (n + std::size_t(page) - 1) / std::size_t(page) * std::size_t(page); };
  const std::size_t around = roundUp(std::size_t(stride_) * std::size_t(height));
  const std::size_t window = roundUp(std::size_t(stride_) * std::size_t(windowRows_));
  reserved_ = 2 * around + window;
  // Untouched zeros cost nothing: only the window's pages become memory.
  void* base = ::mmap(nullptr, reserved_, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (base == MAP_FAILED) return;
  base_ = static_cast<unsigned char*>(base);
  window_ = base_ + around;
  if (::mprotect(window_, window, PROT_READ | PROT_WRITE) != 0) {
    ::munmap(base_, reserved_);
    // A null base_ makes Ok() false and keeps the destructor from unmapping again.
    base_ = window_ = nullptr;
  }
}

RowWindowBitmap::~RowWindowBitmap() {
  // The bitmap goes first, since its pixels lie in the mapping.
  bitmap_.reset();
  if (base_) ::munmap(base_, reserved_);
}

bool RowWindowBitmap::MoveWindow(int top, int rows, Color fill) {
  // Subtracting instead of adding top and rows avoids integer overflow.
  if (!base_ || top < 0 || rows <= 0 || rows > windowRows_ || top > height_ - rows) return false;
  bitmap_.reset();
  // The first row is filled word by word, the others copied from it (a
  // block copy moves many words at once).
  const std::uint32_t word = fill.GetValue() | 0xFF000000u;
  std::fill_n(reinterpret_cast<std::uint32_t*>(window_), width_, word);
  const std::size_t rowBytes = std::size_t(width_) * sizeof(std::uint32_t);
  for (int y = 1; y < rows; ++y) std::memcpy(window_ + std::size_t(y) * std::size_t(stride_), window_, rowBytes);
  // Row 0 is placed top rows before the buffer: with top 300 and a stride of 4000 it starts
  // 1200000 bytes earlier, and row 300 is the buffer's first.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(window_ - std::size_t(top) * std::size_t(stride_),
                                                                 CAIRO_FORMAT_RGB24, width_, height_, stride_);
  bitmap_ = std::make_unique<Bitmap>(surface);
  cairo_surface_destroy(surface);  // the bitmap holds its own reference
  if (bitmap_->GetLastStatus() != Status::Ok) {
    bitmap_.reset();
    return false;
  }
  bitmap_->SetResolution(96, 96);
  return true;
}

}  // namespace kvn::gdi
