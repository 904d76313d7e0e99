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
  // Largest side accepted, in pixels.
  static constexpr int kMaxSide = 32767;

  // A bitmap of the size, all bytes 0 (black, or transparent for ARGB).
  // GetLastStatus tells whether it could be made (sizes must be 1..kMaxSide).
  Bitmap(int width, int height, PixelFormat format);
  // Shares an existing cairo image surface (RGB24 or ARGB32).
  explicit Bitmap(cairo_surface_t* imageSurface);
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  // A copy with its own pixels; null when it cannot be made.
  std::unique_ptr<Bitmap> Clone() const;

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

  cairo_surface_t* Surface() const { return surface_; }

 private:
  cairo_surface_t* surface_ = nullptr;
  Status status_ = Status::Ok;
  int width_ = 0, height_ = 0, stride_ = 0;
  PixelFormat format_ = PixelFormat::RGB32;
  float dpiX_ = 96, dpiY_ = 96;
};

}  // namespace kvn::gdi
