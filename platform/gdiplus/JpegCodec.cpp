/*
 * Turns JPEG bytes into a Bitmap and a Bitmap into JPEG bytes through libjpeg. The two public
 * functions own the buffers, in ReadState and WriteState, and call decode and encode, which hold
 * the library's state and the jump buffer. A fatal error inside libjpeg jumps back to the setjmp
 * there, so objects with destructors stay in the caller's state, where the jump skips none of
 * them. Most colour spaces are decoded straight into the bitmap's rows; CMYK passes through a
 * one-row buffer.
 */
#include "platform/gdiplus/JpegCodec.h"

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kvn::gdi {

namespace {

// A progressive picture may hold any number of scans; each costs a pass
// over the whole picture, so a bound keeps damaged files from running long.
constexpr int kMaxScans = 500;

// The decoder writes the bitmap's 32-bit pixels directly, the unused byte
// set to 0xFF.
constexpr J_COLOR_SPACE kNativePixels = std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;

// pub has to stay the first member: libjpeg knows only a pointer to it, and the handlers cast that
// pointer back to reach jump.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

void onError(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1); }
// Warnings are dropped, so data that libjpeg can patch over still gives a picture; its fatal
// errors go to onError.
void onMessage(j_common_ptr, int) {}

void onProgress(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  // Scan 500 still passes; scan 501 jumps out and the picture counts as malformed.
  if (d->input_scan_number > kMaxScans) std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

struct ReadState {
  const ImageLimits* limits = nullptr;
  std::unique_ptr<Bitmap> bitmap;
  std::vector<std::uint8_t> cmyk;
  ImageError error = ImageError::None;
};

// Reports failure by returning, with the reason in s.error, so that decode jumps only after this
// function has unwound.
bool prepareTarget(ReadState& s, JDIMENSION w, JDIMENSION h, bool cmyk) {
  s.bitmap = detail::NewDecodeTarget(w, h, false, *s.limits, &s.error);
  if (!s.bitmap) return false;
  if (cmyk) {
    try {
      s.cmyk.resize(std::size_t(w) * 4);
    } catch (const std::bad_alloc&) {
      s.error = ImageError::OutOfMemory;
      return false;
    }
  }
  return true;
}

// Adobe writes CMYK inverted: each stored byte is 255 minus the ink.
void storeCmykRow(Bitmap& bmp, int y, const std::uint8_t* cmyk) {
  std::uint8_t* row = bmp.Bits() + std::size_t(y) * std::size_t(bmp.Stride());
  for (int x = 0; x < bmp.GetWidth(); ++x, cmyk += 4) {
    const std::uint32_t k = cmyk[3];
    // With inverted bytes the colour is the product of the two, rounded: 200 with k 128 gives
    // (25600 + 127) / 255 = 100, and k 0 (full black ink) gives 0.
    const std::uint32_t r = (cmyk[0] * k + 127) / 255, g = (cmyk[1] * k + 127) / 255, b = (cmyk[2] * k + 127) / 255;
    const std::uint32_t v = 0xFF000000u | (r << 16) | (g << 8) | b;
    std::memcpy(row + std::size_t(x) * 4, &v, 4);
  }
}

bool decode(const std::uint8_t* data, std::size_t size, ReadState& s) {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  jpeg_progress_mgr progress;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = onError;
  err.pub.emit_message = onMessage;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    // A reason set by prepareTarget is kept; a jump out of the library leaves None, which becomes
    // Malformed.
    if (s.error == ImageError::None) s.error = ImageError::Malformed;
    return false;
  }
  jpeg_create_decompress(&cinfo);
  // jpeg_create_decompress clears the struct except for err, so progress and the memory bound must
  // be set after it.
  progress.progress_monitor = onProgress;
  cinfo.progress = &progress;
  cinfo.mem->max_memory_to_use = long(s.limits->maxPixels) * 8 + (64l << 20);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) std::longjmp(err.jump, 1);
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  // libjpeg converts YCCK to CMYK but not to RGB, so both come out as CMYK and storeCmykRow does
  // the rest.
  cinfo.out_color_space = cmyk ? JCS_CMYK : kNativePixels;
  if (!prepareTarget(s, cinfo.image_width, cinfo.image_height, cmyk)) std::longjmp(err.jump, 1);
  if (cinfo.saw_JFIF_marker && cinfo.X_density > 0 && cinfo.Y_density > 0 && cinfo.density_unit != 0) {
    // Unit 2 is dots per centimetre: 118 becomes 299.72 per inch.
    const double perInch = cinfo.density_unit == 2 ? 2.54 : 1.0;
    const float dx = detail::PlausibleDpi(cinfo.X_density * perInch);
    const float dy = detail::PlausibleDpi(cinfo.Y_density * perInch);
    if (dx > 0 && dy > 0) s.bitmap->SetResolution(dx, dy);
  }
  jpeg_start_decompress(&cinfo);
  // Rows are written at four bytes a pixel, so another size or component count could run past the
  // bitmap's row or the CMYK buffer.
  if (cinfo.output_width != JDIMENSION(s.bitmap->GetWidth()) ||
      cinfo.output_height != JDIMENSION(s.bitmap->GetHeight()) || cinfo.output_components != 4)
    std::longjmp(err.jump, 1);
  std::uint8_t* bits = s.bitmap->Bits();
  while (cinfo.output_scanline < cinfo.output_height) {
    const JDIMENSION y = cinfo.output_scanline;
    JSAMPROW row = cmyk ? s.cmyk.data() : bits + std::size_t(y) * std::size_t(s.bitmap->Stride());
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) std::longjmp(err.jump, 1);
    if (cmyk) storeCmykRow(*s.bitmap, int(y), s.cmyk.data());
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

struct WriteState {
  std::vector<std::uint8_t> row;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
};

bool encode(const Bitmap& bitmap, int quality, WriteState& s) {
  jpeg_compress_struct cinfo;
  ErrorManager err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = onError;
  err.pub.emit_message = onMessage;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &s.buffer, &s.size);
  cinfo.image_width = JDIMENSION(bitmap.GetWidth());
  cinfo.image_height = JDIMENSION(bitmap.GetHeight());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (quality >= 90) {
    // Equal factors keep chroma at full resolution. This must follow jpeg_set_defaults, which sets
    // the factors itself.
    for (int c = 0; c < cinfo.num_components; ++c)
      cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
  }
  cinfo.write_JFIF_header = TRUE;
  cinfo.density_unit = 1;
  cinfo.X_density = UINT16(std::lround(std::min(65535.0f, bitmap.GetHorizontalResolution())));
  cinfo.Y_density = UINT16(std::lround(std::min(65535.0f, bitmap.GetVerticalResolution())));
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    std::uint8_t* rgb = s.row.data();
    detail::LoadRgbaRow(bitmap, int(cinfo.next_scanline), rgb);
    // Squeezes RGBA to RGB in place. Going left to right, pixel x moves from 4x down to 3x and
    // overwrites no pixel still to be read; pixel 1 overlaps itself (bytes 4-6 to 3-5), hence
    // memmove.
    for (int x = 0; x < bitmap.GetWidth(); ++x) std::memmove(rgb + std::size_t(x) * 3, rgb + std::size_t(x) * 4, 3);
    JSAMPROW row = rgb;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

std::unique_ptr<Bitmap> DecodeJpeg(const std::uint8_t* data, std::size_t size, const ImageLimits& limits,
                                   ImageError* error) {
  ReadState s;
  s.limits = &limits;
  const bool ok = decode(data, size, s);
  if (error) *error = ok ? ImageError::None : s.error;
  if (!ok) return nullptr;
  s.bitmap->MarkDirty();
  return std::move(s.bitmap);
}

bool EncodeJpeg(const Bitmap& bitmap, const EncoderParameters& params, std::vector<std::uint8_t>& out) {
  if (bitmap.GetLastStatus() != Status::Ok || !bitmap.Bits()) return false;
  const int quality = params.quality < 0 ? 75 : std::min(params.quality, 100);
  WriteState s;
  try {
    s.row.resize(std::size_t(bitmap.GetWidth()) * 4);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const bool ok = encode(bitmap, quality, s);
  bool stored = false;
  if (ok && s.buffer) {
    try {
      out.insert(out.end(), s.buffer, s.buffer + s.size);
      stored = true;
    } catch (const std::bad_alloc&) {
    }
  }
  std::free(s.buffer);
  return stored;
}

}  // namespace kvn::gdi
