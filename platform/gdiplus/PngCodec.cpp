/*
 * Decodes PNG bytes into a Bitmap through libpng, and encodes a Bitmap by feeding all its rows to
 * PngStreamWriter. Decoding brings each colour type to four bytes a pixel, lets libpng write these
 * into the bitmap's own memory, and then converts each row in place to the bitmap's pixel form.
 * Errors in libpng jump back to the setjmp in decode, while the objects to be destroyed live in
 * the ReadState of DecodePng.
 */
#include "platform/gdiplus/PngCodec.h"

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstring>
#include <new>

#include "platform/gdiplus/PngStreamWriter.h"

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
  // pos never passes size, so the subtraction cannot wrap; comparing n with the remainder also
  // avoids an overflow in pos + n.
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
    // A reason already set by prepareTarget survives; an error raised by libpng itself becomes
    // Malformed.
    if (s.error == ImageError::None) s.error = ImageError::Malformed;
    return false;
  }
  png_set_read_fn(png, &s, readBytes);
  // The limits must be in place before png_read_info, which checks the header's sides against
  // them.
  png_set_user_limits(png, png_uint_32(MaxDecodedSide(*s.limits)), png_uint_32(MaxDecodedSide(*s.limits)));
  png_set_chunk_cache_max(png, 1000);
  png_set_chunk_malloc_max(png, 16u << 20);
  png_read_info(png, info);

  png_uint_32 w = 0, h = 0;
  int depth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &colorType, &interlace, nullptr, nullptr);
  const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
  // These steps make every format four 8-bit channels. A 2-bit grey picture without tRNS grows to
  // one byte, then to three equal ones, then gets 0xFF as the fourth.
  png_set_expand(png);
  png_set_scale_16(png);
  if (!(colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The row pointers assume this size; a longer row would be written past its place in the bitmap.
  if (png_get_rowbytes(png, info) != std::size_t(w) * 4) png_error(png, "unexpected row size");
  if (!prepareTarget(s, w, h, alpha)) png_longjmp(png, 1);

  png_uint_32 resX = 0, resY = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER) {
    // pHYs counts pixels per metre: 2835 × 0.0254 is about 72 per inch.
    const float dx = detail::PlausibleDpi(resX * 0.0254), dy = detail::PlausibleDpi(resY * 0.0254);
    if (dx > 0 && dy > 0) s.bitmap->SetResolution(dx, dy);
  }
  // Interlaced pictures revisit rows in several passes, so libpng gets the pointers to all rows at
  // once.
  png_read_image(png, s.rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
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
  // Appended in place; on failure out is cut back to what it held.
  const std::size_t kept = out.size();
  const auto pixelBytes = std::uint64_t(bitmap.GetWidth()) * std::uint64_t(bitmap.GetHeight()) * 4;
  PngStreamWriter writer(
      bitmap.GetWidth(), bitmap.GetHeight(), detail::HasTransparency(bitmap), bitmap.GetHorizontalResolution(),
      bitmap.GetVerticalResolution(),
      [&](const std::uint8_t* data, std::size_t size) {
        // An allocation failure becomes false here, which the writer takes as a failed sink and
        // stops writing.
        try {
          out.insert(out.end(), data, data + size);
        } catch (const std::bad_alloc&) {
          return false;
        }
        return true;
      },
      PngStreamWriter::ThreadsFor(pixelBytes));
  // Rows may still be waiting in the writer after AddRows, so out holds a whole file only once
  // Finish has succeeded.
  if (writer.AddRows(bitmap, 0, bitmap.GetHeight()) && writer.Finish()) return true;
  out.resize(kept);
  return false;
}

}  // namespace kvn::gdi
