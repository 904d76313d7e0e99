#include "platform/gdiplus/Bitmap.h"

#include <cairo.h>

#include <cstring>

namespace kvn::gdi {

Bitmap::Bitmap(int width, int height, PixelFormat format) : format_(format) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    status_ = Status::InvalidParameter;
    return;
  }
  cairo_surface_t* s = cairo_image_surface_create(
      format == PixelFormat::ARGB32 ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    status_ = Status::OutOfMemory;
    return;
  }
  surface_ = s;
  width_ = width, height_ = height, stride_ = cairo_image_surface_get_stride(s);
}

Bitmap::Bitmap(cairo_surface_t* imageSurface) {
  if (!imageSurface || cairo_surface_get_type(imageSurface) != CAIRO_SURFACE_TYPE_IMAGE) {
    status_ = Status::InvalidParameter;
    return;
  }
  const cairo_format_t f = cairo_image_surface_get_format(imageSurface);
  if (f != CAIRO_FORMAT_ARGB32 && f != CAIRO_FORMAT_RGB24) {
    status_ = Status::InvalidParameter;
    return;
  }
  surface_ = cairo_surface_reference(imageSurface);
  format_ = f == CAIRO_FORMAT_ARGB32 ? PixelFormat::ARGB32 : PixelFormat::RGB32;
  width_ = cairo_image_surface_get_width(imageSurface);
  height_ = cairo_image_surface_get_height(imageSurface);
  stride_ = cairo_image_surface_get_stride(imageSurface);
}

Bitmap::~Bitmap() {
  if (surface_) cairo_surface_destroy(surface_);
}

std::unique_ptr<Bitmap> Bitmap::Clone() const {
  if (!surface_) return nullptr;
  auto copy = std::make_unique<Bitmap>(width_, height_, format_);
  if (copy->GetLastStatus() != Status::Ok) return nullptr;
  const std::uint8_t* src = Bits();
  std::uint8_t* dst = copy->Bits();
  for (int y = 0; y < height_; ++y) std::memcpy(dst + y * copy->stride_, src + y * stride_, std::size_t(width_) * 4);
  copy->MarkDirty();
  copy->SetResolution(dpiX_, dpiY_);
  return copy;
}

std::uint8_t* Bitmap::Bits() {
  if (!surface_) return nullptr;
  cairo_surface_flush(surface_);
  return cairo_image_surface_get_data(surface_);
}

const std::uint8_t* Bitmap::Bits() const {
  if (!surface_) return nullptr;
  cairo_surface_flush(surface_);
  return cairo_image_surface_get_data(surface_);
}

void Bitmap::MarkDirty() {
  if (surface_) cairo_surface_mark_dirty(surface_);
}

Color Bitmap::GetPixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return Color();
  std::uint32_t v;
  std::memcpy(&v, Bits() + std::size_t(y) * stride_ + std::size_t(x) * 4, 4);
  if (format_ == PixelFormat::RGB32) return Color(v | 0xFF000000u);
  const unsigned a = v >> 24;
  if (a == 0) return Color();
  auto un = [a](unsigned c) { return BYTE(a == 255 ? c : (c * 255 + a / 2) / a); };
  return Color(BYTE(a), un((v >> 16) & 0xFF), un((v >> 8) & 0xFF), un(v & 0xFF));
}

void Bitmap::SetPixel(int x, int y, Color c) {
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint32_t v;
  if (format_ == PixelFormat::RGB32) {
    v = c.GetValue() | 0xFF000000u;
  } else {
    const unsigned a = c.GetA();
    auto pre = [a](unsigned ch) { return (ch * a + 127) / 255; };
    v = (a << 24) | (pre(c.GetR()) << 16) | (pre(c.GetG()) << 8) | pre(c.GetB());
  }
  std::memcpy(Bits() + std::size_t(y) * stride_ + std::size_t(x) * 4, &v, 4);
  MarkDirty();
}

void Bitmap::Clear(Color c) {
  if (!surface_) return;
  cairo_t* cr = cairo_create(surface_);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, c.GetR() / 255.0, c.GetG() / 255.0, c.GetB() / 255.0, c.GetA() / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
}

}  // namespace kvn::gdi
