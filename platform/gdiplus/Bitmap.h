#pragma once
// A 32-bit bitmap in memory: rows top-down, each pixel four bytes in the
// order blue, green, red, fourth byte (one little-endian 32-bit word
// 0xAARRGGBB). Two formats:
// - RGB: the fourth byte is unused and the picture is opaque;
// - ARGB: the fourth byte is alpha, and the colour bytes are stored
//   premultiplied by it (GetPixel and SetPixel take and give plain colours).
#include <cstdint>
#include <memory>

#include "platform/gdiplus/GdiTypes.h"

typedef struct _cairo_surface cairo_surface_t;

namespace kvn::gdi {

enum class PixelFormat { RGB32, ARGB32 };

class Bitmap {
 public:
  // Largest side of a bitmap that can be drawn on or drawn from, in pixels
  // (the drawing library's own limit).
  static constexpr int kMaxSide = 32767;
  // Largest side of a bitmap that only holds pixels (PixelsOnly): a
  // picture taller (or wider) than kMaxSide is painted through views of its
  // rows (RowsView) and read by the encoders, but has no surface.
  static constexpr int kMaxPixelSide = 1 << 28;

  // A bitmap of the size, all bytes 0 (black, or transparent for ARGB).
  // GetLastStatus tells whether it could be made (sizes must be 1..kMaxSide).
  Bitmap(int width, int height, PixelFormat format);
  // A bitmap of the size that can be drawn on, or, when a side is longer
  // than kMaxSide (up to kMaxPixelSide), one that holds pixels only:
  // Surface() is null and drawing goes through RowsView. Check
  // GetLastStatus.
  static std::unique_ptr<Bitmap> PixelsOnly(int width, int height, PixelFormat format);
  // Shares an existing cairo image surface (RGB24 or ARGB32).
  explicit Bitmap(cairo_surface_t* imageSurface);
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  // A copy with its own pixels; null when it cannot be made.
  std::unique_ptr<Bitmap> Clone() const;
  // A bitmap with a surface over the rows [top, top + rows) of this one's
  // pixels (its row 0 is row top here): drawing on it draws on them. At most
  // kMaxSide rows of a bitmap at most kMaxSide wide; null otherwise. The
  // view must not outlive this bitmap.
  std::unique_ptr<Bitmap> RowsView(int top, int rows);

  Status GetLastStatus() const { return status_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  PixelFormat GetPixelFormat() const { return format_; }
  int Stride() const { return stride_; }
  // Resolution recorded with the picture (pixels per inch).
  float GetHorizontalResolution() const { return dpiX_; }
  float GetVerticalResolution() const { return dpiY_; }
  void SetResolution(float x, float y) { dpiX_ = x, dpiY_ = y; }

  // Direct access to the pixel bytes. Call MarkDirty after writing them so
  // that later drawing sees the change.
  std::uint8_t* Bits();
  const std::uint8_t* Bits() const;
  void MarkDirty();

  // The colour at a pixel (alpha 255 for RGB bitmaps); 0 outside.
  Color GetPixel(int x, int y) const;
  // Stores a colour; ignored outside.
  void SetPixel(int x, int y, Color c);
  // Every pixel becomes the colour.
  void Clear(Color c);

  // Null for a bitmap larger than kMaxSide: draw on it through RowsView.
  cairo_surface_t* Surface() const { return surface_; }

 private:
  struct PixelsOnlyTag {};
  Bitmap(int width, int height, PixelFormat format, PixelsOnlyTag);

  cairo_surface_t* surface_ = nullptr;
  // The pixels of a bitmap without a surface, in a mapping of its own.
  std::uint8_t* pixels_ = nullptr;
  std::size_t pixelBytes_ = 0;
  Status status_ = Status::Ok;
  int width_ = 0, height_ = 0, stride_ = 0;
  PixelFormat format_ = PixelFormat::RGB32;
  float dpiX_ = 96, dpiY_ = 96;
};

}  // namespace kvn::gdi
