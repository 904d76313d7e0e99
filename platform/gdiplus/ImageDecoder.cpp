/*
 * Recognises a picture by its leading bytes, hands it to the matching decoder and settles on one
 * error code for the outcome. The detail helpers serve the codecs: they allocate a target within
 * the limits, convert rows between plain RGBA bytes and the bitmap's 32-bit pixels, and check
 * transparency and resolution. Pixels are premultiplied only in ARGB32 bitmaps, so the row helpers
 * choose their arithmetic by the bitmap's format.
 */
#include "platform/gdiplus/ImageDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/gdiplus/BmpCodec.h"
#include "platform/gdiplus/GifCodec.h"
#include "platform/gdiplus/JpegCodec.h"
#include "platform/gdiplus/PngCodec.h"
#include "platform/gdiplus/TiffCodec.h"

namespace kvn::gdi {

const char* ImageErrorText(ImageError e) {
  switch (e) {
    case ImageError::None:
      return "no error";
    case ImageError::UnknownFormat:
      return "not a picture format that can be read";
    case ImageError::Metafile:
      return "WMF and EMF drawings cannot be read";
    case ImageError::Malformed:
      return "the picture is damaged or incomplete";
    case ImageError::TooLarge:
      return "the picture is too large";
    case ImageError::OutOfMemory:
      return "not enough memory for the picture";
    case ImageError::NotRegularFile:
      return "the path does not name a regular file";
    case ImageError::Io:
      return "the file cannot be read";
    case ImageError::BadRange:
      return "the byte range lies outside the file";
  }
  return "unknown error";
}

ImageFormat SniffImageFormat(const std::uint8_t* data, std::size_t size) {
  // The length is passed separately because some signatures contain zero bytes, which would end a
  // C string early. The size test comes first so that short data is never read past its end.
  auto starts = [&](const char* sig, std::size_t n) { return size >= n && std::memcmp(data, sig, n) == 0; };
  if (!data) return ImageFormat::Unknown;
  if (starts("\x89PNG\r\n\x1a\n", 8)) return ImageFormat::Png;
  if (starts("\xFF\xD8\xFF", 3)) return ImageFormat::Jpeg;
  if (starts("GIF87a", 6) || starts("GIF89a", 6)) return ImageFormat::Gif;
  if (starts("BM", 2)) return ImageFormat::Bmp;
  if (starts("II*\0", 4) || starts("MM\0*", 4) || starts("II+\0", 4) || starts("MM\0+", 4)) return ImageFormat::Tiff;
  // Placeable metafile key, or a plain metafile header (type 1 or 2, header
  // size 9 words); an enhanced metafile starts with record 1 and has " EMF"
  // at byte 40.
  if (starts("\xD7\xCD\xC6\x9A", 4)) return ImageFormat::Wmf;
  if (size >= 6 && (data[0] == 1 || data[0] == 2) && data[1] == 0 && data[2] == 9 && data[3] == 0 &&
      (data[4] == 0 || data[4] == 3) && data[5] == 3)
    return ImageFormat::Wmf;
  // The mark occupies bytes 40 to 43, hence the minimum of 44. The plain WMF test above cannot
  // claim such data, since it wants 9 in byte 2 where this one wants 0.
  if (size >= 44 && data[0] == 1 && data[1] == 0 && data[2] == 0 && data[3] == 0 &&
      std::memcmp(data + 40, " EMF", 4) == 0)
    return ImageFormat::Emf;
  return ImageFormat::Unknown;
}

std::unique_ptr<Bitmap> DecodeImage(const std::uint8_t* data, std::size_t size, const ImageLimits& limits,
                                    ImageError* error) {
  ImageError local = ImageError::None;
  // Binding to a local when the caller passes no error lets the code below, and the decoders,
  // write a reason without checking for null.
  ImageError& err = error ? *error : local;
  err = ImageError::None;
  if (size > limits.maxEncodedBytes) {
    err = ImageError::TooLarge;
    return nullptr;
  }
  std::unique_ptr<Bitmap> result;
  switch (SniffImageFormat(data, size)) {
    case ImageFormat::Png:
      result = DecodePng(data, size, limits, &err);
      break;
    case ImageFormat::Jpeg:
      result = DecodeJpeg(data, size, limits, &err);
      break;
    case ImageFormat::Gif:
      result = DecodeGif(data, size, limits, &err);
      break;
    case ImageFormat::Bmp:
      result = DecodeBmp(data, size, limits, &err);
      break;
    case ImageFormat::Tiff:
      result = DecodeTiff(data, size, limits, &err);
      break;
    case ImageFormat::Wmf:
    case ImageFormat::Emf:
      err = ImageError::Metafile;
      return nullptr;
    case ImageFormat::Unknown:
      err = ImageError::UnknownFormat;
      return nullptr;
  }
  // Makes result and error agree whatever the decoder left behind: a failure without a reason
  // counts as damaged data, and a success clears any error noted on the way.
  if (!result && err == ImageError::None) err = ImageError::Malformed;
  if (result) err = ImageError::None;
  return result;
}

namespace detail {

std::unique_ptr<Bitmap> NewDecodeTarget(std::uint64_t width, std::uint64_t height, bool alpha,
                                        const ImageLimits& limits, ImageError* error) {
  if (width == 0 || height == 0) {
    if (error) *error = ImageError::Malformed;
    return nullptr;
  }
  // The sides are tested before the product, so the multiplication is reached only with bounded
  // values. The default pixel limit is 67108864, which is exactly 8192 by 8192; one more column at
  // that height is refused.
  if (width > MaxDecodedSide(limits) || height > MaxDecodedSide(limits) || width * height > limits.maxPixels) {
    if (error) *error = ImageError::TooLarge;
    return nullptr;
  }
  std::unique_ptr<Bitmap> bmp;
  try {
    bmp = Bitmap::PixelsOnly(int(width), int(height), alpha ? PixelFormat::ARGB32 : PixelFormat::RGB32);
  } catch (const std::bad_alloc&) {
  }
  if (!bmp || bmp->GetLastStatus() != Status::Ok) {
    if (error) *error = ImageError::OutOfMemory;
    return nullptr;
  }
  return bmp;
}

void StoreRgbaRow(Bitmap& target, int y, const std::uint8_t* rgba) {
  std::uint8_t* row = target.Bits() + std::size_t(y) * std::size_t(target.Stride());
  const int w = target.GetWidth();
  const bool premultiply = target.GetPixelFormat() == PixelFormat::ARGB32;
  for (int x = 0; x < w; ++x, rgba += 4) {
    std::uint32_t r = rgba[0], g = rgba[1], b = rgba[2], a = rgba[3];
    // RGB targets ignore the given alpha and store 255, leaving the colours unscaled.
    if (!premultiply) {
      a = 255;
    } else if (a != 255) {
      // Adding 127 rounds to nearest instead of down. A red of 200 at alpha 128 gives (25600 +
      // 127) / 255 = 100.
      r = (r * a + 127) / 255, g = (g * a + 127) / 255, b = (b * a + 127) / 255;
    }
    const std::uint32_t v = (a << 24) | (r << 16) | (g << 8) | b;
    // Copying the packed value avoids any alignment demand on the row pointer and keeps the
    // machine's byte order, which LoadRgbaRow undoes in the same way.
    std::memcpy(row + std::size_t(x) * 4, &v, 4);
  }
}

void LoadRgbaRow(const Bitmap& source, int y, std::uint8_t* rgba) {
  const std::uint8_t* row = source.Bits() + std::size_t(y) * std::size_t(source.Stride());
  const int w = source.GetWidth();
  const bool premultiplied = source.GetPixelFormat() == PixelFormat::ARGB32;
  for (int x = 0; x < w; ++x, rgba += 4) {
    std::uint32_t v;
    std::memcpy(&v, row + std::size_t(x) * 4, 4);
    std::uint32_t a = premultiplied ? v >> 24 : 255, r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
    // Colour cannot be recovered at zero alpha, and dividing by it must be avoided, so such pixels
    // become black.
    if (a == 0) {
      r = g = b = 0;
    } else if (a != 255) {
      // Undoes the premultiplying with rounding, though not without loss: the stored 100 at alpha
      // 128 comes back as (25500 + 64) / 128 = 199, not 200. The cap matters when a channel
      // exceeds its alpha; 200 at alpha 100 would give 510 and overflow the byte.
      r = std::min<std::uint32_t>(255, (r * 255 + a / 2) / a);
      g = std::min<std::uint32_t>(255, (g * 255 + a / 2) / a);
      b = std::min<std::uint32_t>(255, (b * 255 + a / 2) / a);
    }
    rgba[0] = std::uint8_t(r), rgba[1] = std::uint8_t(g), rgba[2] = std::uint8_t(b), rgba[3] = std::uint8_t(a);
  }
}

bool HasTransparency(const Bitmap& bitmap) {
  // Only ARGB32 gives the top byte meaning as alpha, so other formats answer false without a scan.
  if (bitmap.GetPixelFormat() != PixelFormat::ARGB32 || !bitmap.Bits()) return false;
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    const std::uint8_t* row = bitmap.Bits() + std::size_t(y) * std::size_t(bitmap.Stride());
    for (int x = 0; x < bitmap.GetWidth(); ++x) {
      std::uint32_t v;
      std::memcpy(&v, row + std::size_t(x) * 4, 4);
      if ((v >> 24) != 255) return true;
    }
  }
  return false;
}

float PlausibleDpi(double dpi) {
  // The finite test is needed for NaN, which would pass both range comparisons.
  if (!std::isfinite(dpi) || dpi < 1.0 || dpi > 100000.0) return 0;
  return float(dpi);
}

}  // namespace detail

}  // namespace kvn::gdi
