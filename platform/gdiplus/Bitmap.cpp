/*
 * Holds 32-bit pictures either in a cairo image surface or, when a side is too long for cairo, in
 * a bare memory mapping. A usable bitmap has exactly one of surface_ and pixels_ set; a failed one
 * has neither, a size of 0 by 0 and the reason in status_, so a null Bits() also serves as the
 * validity test. Code that writes pixels directly takes Bits(), which flushes cairo's pending
 * drawing, and ends with MarkDirty(). RowsView lends a band of the same memory to a new surface,
 * which is how oversized pictures get drawn on.
 */
#include "platform/gdiplus/Bitmap.h"

#include <cairo.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>

namespace kvn::gdi {

namespace {

// Pictures of whole charts reach hundreds of megabytes. Their pixels are
// mapped in large pages where the system offers them: every first touch of
// a small page costs a fault, and those faults cost more than the drawing.
constexpr std::size_t kLargePixelBlock = std::size_t(4) << 20;

struct PixelMapping {
  void* address;
  std::size_t size;
};

// Cairo tells user data apart by the address of the key, so its contents do not matter but it must
// be one lasting object.
const cairo_user_data_key_t kPixelMappingKey{};

// Cairo calls this when the last reference to the surface goes. It is needed because a surface
// made over foreign memory does not free that memory.
void releaseMapping(void* data) {
  auto* m = static_cast<PixelMapping*>(data);
  ::munmap(m->address, m->size);
  delete m;
}

// An image surface over zeroed pixels of its own mapping; null when the
// picture is small or the mapping fails (the caller then lets cairo allocate).
cairo_surface_t* createMappedSurface(cairo_format_t format, int width, int height) {
  const int stride = cairo_format_stride_for_width(format, width);
  if (stride <= 0) return nullptr;
  const std::size_t size = std::size_t(stride) * std::size_t(height);
  // Both formats take 4 bytes a pixel, so 1024 by 1024 is exactly 4 MiB and gets a mapping, while
  // 1024 by 1023 is left to cairo.
  if (size < kLargePixelBlock) return nullptr;
  void* address = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (address == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
  ::madvise(address, size, MADV_HUGEPAGE);
#endif
  cairo_surface_t* s =
      cairo_image_surface_create_for_data(static_cast<unsigned char*>(address), format, width, height, stride);
  auto* mapping = new PixelMapping{address, size};
  // On failure the release callback is not attached, so the mapping is freed by hand, after the
  // surface that points into it.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(s, &kPixelMappingKey, mapping, releaseMapping) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    releaseMapping(mapping);
    return nullptr;
  }
  return s;
}

// The stored word of a colour: opaque, or premultiplied by its alpha.
std::uint32_t pixelWord(PixelFormat format, Color c) {
  if (format == PixelFormat::RGB32) return c.GetValue() | 0xFF000000u;
  const unsigned a = c.GetA();
  // Adding 127 rounds to the nearest value: channel 200 at alpha 128 gives (25600 + 127) / 255 =
  // 100.
  auto pre = [a](unsigned ch) { return (ch * a + 127) / 255; };
  return (a << 24) | (pre(c.GetR()) << 16) | (pre(c.GetG()) << 8) | pre(c.GetB());
}

}  // namespace

std::unique_ptr<Bitmap> Bitmap::PixelsOnly(int width, int height, PixelFormat format) {
  // Only a side that is too long leads to the mapping. Zero and negative sizes go to the public
  // constructor, which reports InvalidParameter.
  if (width > kMaxSide || height > kMaxSide)
    return std::unique_ptr<Bitmap>(new Bitmap(width, height, format, PixelsOnlyTag{}));
  return std::make_unique<Bitmap>(width, height, format);
}

Bitmap::Bitmap(int width, int height, PixelFormat format, PixelsOnlyTag) : format_(format) {
  if (width <= 0 || height <= 0 || width > kMaxPixelSide || height > kMaxPixelSide) {
    status_ = Status::InvalidParameter;
    return;
  }
  // Rows of whole words, zeroed by the system.
  const std::size_t stride = std::size_t(width) * 4;
  // The side limit keeps this in range: 2^28 pixels make a stride of 2^30, which fits an int, and
  // the largest size is 2^58 bytes.
  const std::size_t size = stride * std::size_t(height);
  void* address = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (address == MAP_FAILED) {
    status_ = Status::OutOfMemory;
    return;
  }
#ifdef MADV_HUGEPAGE
  ::madvise(address, size, MADV_HUGEPAGE);
#endif
  pixels_ = static_cast<std::uint8_t*>(address);
  pixelBytes_ = size;
  width_ = width, height_ = height, stride_ = int(stride);
}

Bitmap::Bitmap(int width, int height, PixelFormat format) : format_(format) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    status_ = Status::InvalidParameter;
    return;
  }
  const cairo_format_t cairoFormat = format == PixelFormat::ARGB32 ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
  cairo_surface_t* s = createMappedSurface(cairoFormat, width, height);
  if (!s) s = cairo_image_surface_create(cairoFormat, width, height);
  // Cairo returns an error surface rather than null, so the failed one is still destroyed.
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
  // Takes a reference of its own; the caller keeps its reference and must still release it.
  surface_ = cairo_surface_reference(imageSurface);
  format_ = f == CAIRO_FORMAT_ARGB32 ? PixelFormat::ARGB32 : PixelFormat::RGB32;
  width_ = cairo_image_surface_get_width(imageSurface);
  height_ = cairo_image_surface_get_height(imageSurface);
  stride_ = cairo_image_surface_get_stride(imageSurface);
}

// Destroying the surface only drops this bitmap's reference, so shared pixels live on while
// another holder remains. The munmap concerns bitmaps without a surface.
Bitmap::~Bitmap() {
  if (surface_) cairo_surface_destroy(surface_);
  if (pixels_) ::munmap(pixels_, pixelBytes_);
}

std::unique_ptr<Bitmap> Bitmap::Clone() const {
  if (!Bits()) return nullptr;
  // Going through PixelsOnly lets pictures beyond kMaxSide be copied too. Rows are copied one at a
  // time because the source may have a wider stride, as a shared surface can.
  std::unique_ptr<Bitmap> copy = PixelsOnly(width_, height_, format_);
  if (copy->GetLastStatus() != Status::Ok) return nullptr;
  const std::uint8_t* src = Bits();
  std::uint8_t* dst = copy->Bits();
  for (int y = 0; y < height_; ++y)
    std::memcpy(dst + std::size_t(y) * std::size_t(copy->stride_), src + std::size_t(y) * std::size_t(stride_),
                std::size_t(width_) * 4);
  copy->MarkDirty();
  copy->SetResolution(dpiX_, dpiY_);
  return copy;
}

std::unique_ptr<Bitmap> Bitmap::RowsView(int top, int rows) {
  std::uint8_t* bits = Bits();
  // Comparing with height_ - rows avoids overflow in top + rows. At height 100, 30 rows may start
  // at 70 at the latest; more rows than the height make the right side negative, which refuses
  // every top.
  if (!bits || top < 0 || rows <= 0 || rows > kMaxSide || width_ > kMaxSide || top > height_ - rows) return nullptr;
  const cairo_format_t f = format_ == PixelFormat::ARGB32 ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
  cairo_surface_t* s =
      cairo_image_surface_create_for_data(bits + std::size_t(top) * std::size_t(stride_), f, width_, rows, stride_);
  auto view = std::make_unique<Bitmap>(s);
  cairo_surface_destroy(s);  // the view holds its own reference
  if (view->GetLastStatus() != Status::Ok) return nullptr;
  view->SetResolution(dpiX_, dpiY_);
  return view;
}

std::uint8_t* Bitmap::Bits() {
  if (!surface_) return pixels_;
  cairo_surface_flush(surface_);
  return cairo_image_surface_get_data(surface_);
}

const std::uint8_t* Bitmap::Bits() const {
  if (!surface_) return pixels_;
  cairo_surface_flush(surface_);
  return cairo_image_surface_get_data(surface_);
}

void Bitmap::MarkDirty() {
  // Without a surface cairo keeps no state about these pixels, so there is nothing to tell it.
  if (surface_) cairo_surface_mark_dirty(surface_);
}

Color Bitmap::GetPixel(int x, int y) const {
  if (!Bits() || x < 0 || y < 0 || x >= width_ || y >= height_) return Color();
  std::uint32_t v;
  std::memcpy(&v, Bits() + std::size_t(y) * std::size_t(stride_) + std::size_t(x) * 4, 4);
  if (format_ == PixelFormat::RGB32) return Color(v | 0xFF000000u);
  const unsigned a = v >> 24;
  // A fully transparent pixel has no colour left to recover, and leaving here also keeps the
  // division below from dividing by 0.
  if (a == 0) return Color();
  // Undoes the premultiplication with rounding, but not always exactly: 200 at alpha 128 was
  // stored as 100 and comes back as (25500 + 64) / 128 = 199.
  auto un = [a](unsigned c) { return BYTE(a == 255 ? c : (c * 255 + a / 2) / a); };
  return Color(BYTE(a), un((v >> 16) & 0xFF), un((v >> 8) & 0xFF), un(v & 0xFF));
}

void Bitmap::SetPixel(int x, int y, Color c) {
  if (!Bits() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::uint32_t v = pixelWord(format_, c);
  std::memcpy(Bits() + std::size_t(y) * std::size_t(stride_) + std::size_t(x) * 4, &v, 4);
  MarkDirty();
}

void Bitmap::Clear(Color c) {
  if (!Bits()) return;
  // The pixel word SetPixel stores, written row by row: much faster than
  // painting through cairo on pictures of a whole chart.
  const std::uint32_t v = pixelWord(format_, c);
  std::uint8_t* bits = Bits();
  for (int y = 0; y < height_; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(bits + std::size_t(y) * std::size_t(stride_));
    // Fills width_ pixels and not the whole stride, so a view or shared surface keeps the bytes
    // beyond its row ends.
    std::fill_n(row, width_, v);
  }
  MarkDirty();
}

}  // namespace kvn::gdi
