#include "platform/gdiplus/PngCodec.h"

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstring>

namespace kvn::gdi {

namespace {

// Everything with a destructor lives here, made before setjmp, so that a
// jump back from the library skips no destructor.
struct ReadState {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t pos = 0;
  const ImageLimits* limits = nullptr;
  std::unique_ptr<Bitmap> bitmap;
  std::vector<png_bytep> rows;
  ImageError error = ImageError::None;
};

void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onWarning(png_structp, png_const_charp) {}

void readBytes(png_structp png, png_bytep out, png_size_t n) {
  auto* s = static_cast<ReadState*>(png_get_io_ptr(png));
  if (n > s->size - s->pos) png_error(png, "cut short");
  std::memcpy(out, s->data + s->pos, n);
  s->pos += n;
}

// Separate from the function that holds the jump buffer: allocation
// failures here return normally.
bool prepareTarget(ReadState& s, png_uint_32 w, png_uint_32 h, bool alpha) {
  s.bitmap = detail::NewDecodeTarget(w, h, alpha, *s.limits, &s.error);
  if (!s.bitmap) return false;
  try {
    s.rows.resize(h);
  } catch (const std::bad_alloc&) {
    s.error = ImageError::OutOfMemory;
    return false;
  }
  std::uint8_t* bits = s.bitmap->Bits();
  for (png_uint_32 y = 0; y < h; ++y) s.rows[y] = bits + std::size_t(y) * std::size_t(s.bitmap->Stride());
  return true;
}

bool decode(ReadState& s) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
  if (!png) {
    s.error = ImageError::OutOfMemory;
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    s.error = ImageError::OutOfMemory;
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    if (s.error == ImageError::None) s.error = ImageError::Malformed;
    return false;
  }
  png_set_read_fn(png, &s, readBytes);
  png_set_user_limits(png, Bitmap::kMaxSide, Bitmap::kMaxSide);
  png_set_chunk_cache_max(png, 1000);
  png_set_chunk_malloc_max(png, 16u << 20);
  png_read_info(png, info);

  png_uint_32 w = 0, h = 0;
  int depth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &colorType, &interlace, nullptr, nullptr);
  const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
  png_set_expand(png);
  png_set_scale_16(png);
  if (!(colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != std::size_t(w) * 4) png_error(png, "unexpected row size");
  if (!prepareTarget(s, w, h, alpha)) png_longjmp(png, 1);

  png_uint_32 resX = 0, resY = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER) {
    const float dx = detail::PlausibleDpi(resX * 0.0254), dy = detail::PlausibleDpi(resY * 0.0254);
    if (dx > 0 && dy > 0) s.bitmap->SetResolution(dx, dy);
  }
  png_read_image(png, s.rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

struct WriteState {
  std::vector<std::uint8_t>* out = nullptr;
  std::vector<std::uint8_t> rows;
  bool failed = false;
};

void writeBytes(png_structp png, png_bytep data, png_size_t n) {
  auto* s = static_cast<WriteState*>(png_get_io_ptr(png));
  try {
    s->out->insert(s->out->end(), data, data + n);
  } catch (const std::bad_alloc&) {
    s->failed = true;
  }
  if (s->failed) png_error(png, "out of memory");
}

void flushBytes(png_structp) {}

bool encode(const Bitmap& bitmap, WriteState& s, bool alpha) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  const int w = bitmap.GetWidth(), h = bitmap.GetHeight();
  png_set_write_fn(png, &s, writeBytes, flushBytes);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Charts are flat colour: unfiltered rows at the fastest deflate level
  // encode about five times faster than the defaults and come out smaller
  // (measured on published charts of 1,000 and 10,000 events).
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  const auto perMeter = [](float dpi) { return png_uint_32(std::lround(dpi / 0.0254)); };
  png_set_pHYs(png, info, perMeter(bitmap.GetHorizontalResolution()), perMeter(bitmap.GetVerticalResolution()),
               PNG_RESOLUTION_METER);
  png_write_info(png, info);
  const std::uint8_t* bits = bitmap.Bits();
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = s.rows.data();
    if (alpha) {
      detail::LoadRgbaRow(bitmap, y, row);
    } else {
      // Opaque: each pixel word 0x..RRGGBB (alpha 255 when there is one)
      // gives its three colour bytes.
      const std::uint8_t* source = bits + std::size_t(y) * std::size_t(bitmap.Stride());
      for (int x = 0; x < w; ++x, source += 4, row += 3) {
        std::uint32_t v;
        std::memcpy(&v, source, 4);
        row[0] = std::uint8_t(v >> 16), row[1] = std::uint8_t(v >> 8), row[2] = std::uint8_t(v);
      }
    }
    png_write_row(png, s.rows.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::unique_ptr<Bitmap> DecodePng(const std::uint8_t* data, std::size_t size, const ImageLimits& limits,
                                  ImageError* error) {
  ReadState s;
  s.data = data, s.size = size, s.limits = &limits;
  const bool ok = decode(s);
  if (error) *error = ok ? ImageError::None : s.error;
  if (!ok) return nullptr;
  s.bitmap->MarkDirty();
  // The rows hold plain RGBA bytes; turn them into the bitmap's pixels.
  for (int y = 0; y < s.bitmap->GetHeight(); ++y) detail::StoreRgbaRow(*s.bitmap, y, s.rows[y]);
  s.bitmap->MarkDirty();
  return std::move(s.bitmap);
}

bool EncodePng(const Bitmap& bitmap, const EncoderParameters&, std::vector<std::uint8_t>& out) {
  if (bitmap.GetLastStatus() != Status::Ok || !bitmap.Bits()) return false;
  WriteState s;
  std::vector<std::uint8_t> encoded;
  s.out = &encoded;
  try {
    s.rows.resize(std::size_t(bitmap.GetWidth()) * 4);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!encode(bitmap, s, detail::HasTransparency(bitmap)) || s.failed) return false;
  out.insert(out.end(), encoded.begin(), encoded.end());
  return true;
}

}  // namespace kvn::gdi
