/*
 * Runs libtiff over a MemoryFile through client callbacks, so neither direction touches the disk.
 * Decoding checks that the page converts to RGBA and that its size is within the limits, lets the
 * library write into the bitmap's own pixels, then reorders the channels in place. Encoding
 * gathers the page in a private buffer and appends it to the caller's vector only after the handle
 * has closed without a failure, so a failed encode leaves that vector as it was.
 */
#include "platform/gdiplus/TiffCodec.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace kvn::gdi {

namespace {

// A file in memory for the TIFF library: read-only over the caller's bytes,
// or a growing buffer for writing.
struct MemoryFile {
  const std::uint8_t* data = nullptr;
  // Non-null marks a writer. The size field then holds the furthest byte written, while pos may
  // lie beyond it after a seek.
  std::vector<std::uint8_t>* buffer = nullptr;
  std::uint64_t size = 0;
  std::uint64_t pos = 0;
  bool failed = false;
};

tmsize_t readProc(thandle_t h, void* out, tmsize_t n) {
  auto* f = static_cast<MemoryFile*>(h);
  if (n <= 0 || f->pos >= f->size) return 0;
  // A read near the end is cut short: 100 bytes asked for at pos 90 of 95 give 5, and the next
  // read gives 0.
  const std::uint64_t take = std::min<std::uint64_t>(std::uint64_t(n), f->size - f->pos);
  const std::uint8_t* src = f->buffer ? f->buffer->data() : f->data;
  std::memcpy(out, src + f->pos, std::size_t(take));
  f->pos += take;
  return tmsize_t(take);
}

tmsize_t writeProc(thandle_t h, void* in, tmsize_t n) {
  auto* f = static_cast<MemoryFile*>(h);
  if (!f->buffer || n < 0) return 0;
  // An exception must not unwind through the C library's frames, so running out of memory becomes
  // a flag that EncodeTiff checks at the end.
  try {
    const std::uint64_t end = f->pos + std::uint64_t(n);
    if (end > f->buffer->size()) f->buffer->resize(std::size_t(end));
    std::memcpy(f->buffer->data() + f->pos, in, std::size_t(n));
    f->pos = end;
    f->size = std::max<std::uint64_t>(f->size, end);
  } catch (const std::bad_alloc&) {
    f->failed = true;
    return 0;
  }
  return n;
}

toff_t seekProc(thandle_t h, toff_t offset, int whence) {
  auto* f = static_cast<MemoryFile*>(h);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR)
    base = f->pos;
  else if (whence == SEEK_END)
    base = f->size;
  else if (whence != SEEK_SET)
    return toff_t(-1);
  // The sum is unsigned, so one that wraps past 64 bits shows up as a target below base and is
  // refused.
  const std::uint64_t target = base + offset;
  // Reading cannot move past the end; writing may (the gap is zeros).
  if (target < base || (!f->buffer && target > f->size) || target > (std::uint64_t(1) << 40)) return toff_t(-1);
  f->pos = target;
  return f->pos;
}

int closeProc(thandle_t) { return 0; }
toff_t sizeProc(thandle_t h) { return static_cast<MemoryFile*>(h)->size; }

int mapProc(thandle_t h, void** base, toff_t* size) {
  auto* f = static_cast<MemoryFile*>(h);
  // A growing buffer moves when it is resized, so no lasting pointer to it can be given out.
  if (f->buffer) return 0;
  *base = const_cast<std::uint8_t*>(f->data);
  *size = f->size;
  return 1;
}

void unmapProc(thandle_t, void*, toff_t) {}

// A nonzero result tells libtiff the message is dealt with, which keeps its global handlers from
// printing it.
int quietHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Opens with our memory file and without messages on the console.
TIFF* open(MemoryFile& file, const char* mode, const ImageLimits* limits) {
  TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
  if (!opts) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(opts, quietHandler, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(opts, quietHandler, nullptr);
  // Caps any single allocation at eight bytes per permitted pixel plus 16 MB, and at 2^40 overall:
  // a maxPixels of 1,000,000 gives 8,000,000 + 16,777,216 = 24,777,216 bytes.
  if (limits)
    TIFFOpenOptionsSetMaxSingleMemAlloc(
        opts, tmsize_t(std::min<std::uint64_t>(limits->maxPixels * 8 + (16u << 20), std::uint64_t(1) << 40)));
  TIFF* tif = TIFFClientOpenExt("memory", mode, &file, readProc, writeProc, seekProc, closeProc, sizeProc, mapProc,
                                unmapProc, opts);
  TIFFOpenOptionsFree(opts);
  return tif;
}

struct TiffHandle {
  TIFF* tif = nullptr;
  ~TiffHandle() {
    if (tif) TIFFClose(tif);
  }
};

struct RgbaImage {
  TIFFRGBAImage img{};
  // Set only once TIFFRGBAImageBegin has succeeded, so that the End call never sees an image that
  // was not set up.
  bool begun = false;
  ~RgbaImage() {
    if (begun) TIFFRGBAImageEnd(&img);
  }
};

}  // namespace

std::unique_ptr<Bitmap> DecodeTiff(const std::uint8_t* data, std::size_t size, const ImageLimits& limits,
                                   ImageError* error) {
  ImageError local = ImageError::None;
  ImageError& err = error ? *error : local;
  // Failure is the standing answer, so the early returns below need to set err only when the
  // reason differs.
  err = ImageError::Malformed;
  MemoryFile file;
  file.data = data, file.size = size;
  // Declared after file so that it is destroyed first: TIFFClose still needs the MemoryFile behind
  // the callbacks.
  TiffHandle h;
  // The m turns memory mapping off, so the bytes arrive through readProc.
  h.tif = open(file, "rm", &limits);
  if (!h.tif) return nullptr;
  char message[1024] = {};
  if (!TIFFRGBAImageOK(h.tif, message)) return nullptr;
  std::uint32_t w = 0, ht = 0;
  if (!TIFFGetField(h.tif, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(h.tif, TIFFTAG_IMAGELENGTH, &ht)) return nullptr;
  // Check the size before the reader allocates anything for it.
  if (w == 0 || ht == 0) return nullptr;
  // The product is taken in 64 bits: 70,000 by 70,000 is 4,900,000,000, which would wrap in 32.
  if (w > MaxDecodedSide(limits) || ht > MaxDecodedSide(limits) ||
      std::uint64_t(w) * ht > limits.maxPixels) {
    err = ImageError::TooLarge;
    return nullptr;
  }
  RgbaImage rgba;
  // The 1 asks the library to stop at the first decoding error instead of carrying on with a
  // damaged picture.
  if (!TIFFRGBAImageBegin(&rgba.img, h.tif, 1, message)) return nullptr;
  rgba.begun = true;
  // Must come after Begin, which presets a bottom-left origin and would leave the rows upside
  // down.
  rgba.img.req_orientation = ORIENTATION_TOPLEFT;
  auto bmp = detail::NewDecodeTarget(w, ht, rgba.img.alpha != 0, limits, &err);
  if (!bmp) return nullptr;
  // NewDecodeTarget was handed err and may have changed it; failures from here on count as bad
  // data again.
  err = ImageError::Malformed;
  // The library fills w × ht words with no gap between rows, so a padded stride could not hold its
  // output.
  if (bmp->Stride() != int(w) * 4) return nullptr;
  auto* raster = reinterpret_cast<std::uint32_t*>(bmp->Bits());
  if (!TIFFRGBAImageGet(&rgba.img, raster, w, ht)) return nullptr;
  // The reader packs each pixel as A B G R from the high byte down, with
  // colour premultiplied by alpha: swap red and blue.
  const std::size_t n = std::size_t(w) * ht;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t v = raster[i];
    // For example 0x80102030 (A 80, B 10, G 20, R 30) becomes 0x80302010.
    raster[i] = (v & 0xFF00FF00u) | ((v & 0xFF) << 16) | ((v >> 16) & 0xFF);
  }
  float rx = 0, ry = 0;
  std::uint16_t unit = RESUNIT_INCH;
  if (TIFFGetField(h.tif, TIFFTAG_XRESOLUTION, &rx) && TIFFGetField(h.tif, TIFFTAG_YRESOLUTION, &ry)) {
    TIFFGetFieldDefaulted(h.tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    // Dots per centimetre become dots per inch: 100 gives 254. The bitmap keeps its own resolution
    // unless both tags are present, the unit is not NONE and both results are positive.
    const double perInch = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
    const float dx = detail::PlausibleDpi(rx * perInch), dy = detail::PlausibleDpi(ry * perInch);
    if (unit != RESUNIT_NONE && dx > 0 && dy > 0) bmp->SetResolution(dx, dy);
  }
  bmp->MarkDirty();
  err = ImageError::None;
  return bmp;
}

bool EncodeTiff(const Bitmap& bitmap, const EncoderParameters&, std::vector<std::uint8_t>& out) {
  if (bitmap.GetLastStatus() != Status::Ok || !bitmap.Bits()) return false;
  const bool alpha = detail::HasTransparency(bitmap);
  const std::uint32_t w = std::uint32_t(bitmap.GetWidth()), h = std::uint32_t(bitmap.GetHeight());
  // The row has room for four samples a pixel; an opaque picture fills only the first three
  // quarters.
  std::vector<std::uint8_t> encoded, row(std::size_t(w) * 4);
  MemoryFile file;
  file.buffer = &encoded;
  bool ok = true;
  {
    // The enclosing block closes the handle before the results are read: TIFFClose may still
    // write, and it returns no status, so file.failed is the only sign of a late failure.
    TiffHandle t;
    t.tif = open(file, "w", nullptr);
    if (!t.tif) return false;
    TIFFSetField(t.tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t.tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t.tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t.tif, TIFFTAG_SAMPLESPERPIXEL, alpha ? 4 : 3);
    if (alpha) {
      const std::uint16_t extra[1] = {EXTRASAMPLE_ASSOCALPHA};
      TIFFSetField(t.tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    TIFFSetField(t.tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t.tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t.tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(t.tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // The default is worked out from the scanline size, so width, samples and planar layout have
    // to be set before this.
    TIFFSetField(t.tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t.tif, 0));
    TIFFSetField(t.tif, TIFFTAG_XRESOLUTION, bitmap.GetHorizontalResolution());
    TIFFSetField(t.tif, TIFFTAG_YRESOLUTION, bitmap.GetVerticalResolution());
    TIFFSetField(t.tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    const std::uint8_t* bits = bitmap.Bits();
    for (std::uint32_t y = 0; ok && y < h; ++y) {
      // Samples straight from the pixels: premultiplied when there is alpha.
      const std::uint8_t* src = bits + std::size_t(y) * std::size_t(bitmap.Stride());
      std::uint8_t* o = row.data();
      for (std::uint32_t x = 0; x < w; ++x) {
        std::uint32_t v;
        // The word holds A, R, G, B from the high byte down, so 0x80302010 is written as 30 20 10,
        // then 80 if there is alpha.
        std::memcpy(&v, src + std::size_t(x) * 4, 4);
        *o++ = std::uint8_t(v >> 16), *o++ = std::uint8_t(v >> 8), *o++ = std::uint8_t(v);
        if (alpha) *o++ = std::uint8_t(v >> 24);
      }
      ok = TIFFWriteScanline(t.tif, row.data(), y, 0) == 1;
    }
    ok = ok && TIFFWriteDirectory(t.tif) == 1;
  }
  if (!ok || file.failed) return false;
  out.insert(out.end(), encoded.begin(), encoded.end());
  return true;
}

}  // namespace kvn::gdi
