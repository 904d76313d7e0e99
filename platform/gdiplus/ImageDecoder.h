#pragma once
// Decoding of encoded pictures (PNG, JPEG, GIF, BMP, TIFF) held in memory
// into 32-bit bitmaps. The format is recognised by the first bytes, not by a
// file name. Every input is treated as hostile: sizes are checked before
// anything is allocated, and a picture larger than the limits is refused.
//
// A decoded picture is an RGB32 bitmap when it is opaque and an ARGB32
// bitmap (premultiplied) when it has transparency. Its resolution is the one
// the file records when that is plausible, else 96 pixels per inch.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/gdiplus/Bitmap.h"

namespace kvn::gdi {

enum class ImageFormat { Unknown, Png, Jpeg, Gif, Bmp, Tiff, Wmf, Emf };

// Why a picture could not be had.
enum class ImageError {
  None,
  UnknownFormat,  // not one of the picture formats we read
  Metafile,       // a WMF or EMF drawing: not supported
  Malformed,      // the data is damaged or cut short
  TooLarge,       // over the file size or pixel count limits
  OutOfMemory,
  NotRegularFile,  // a path naming a folder, FIFO, device, ...
  Io,              // the file cannot be opened or read
  BadRange,        // a byte range outside the file
};

const char* ImageErrorText(ImageError e);

struct ImageLimits {
  // Largest encoded picture read from a file or accepted from memory.
  std::uint64_t maxEncodedBytes = std::uint64_t(256) << 20;
  // Largest decoded picture, width × height (each side also at most
  // maxSide).
  std::uint64_t maxPixels = std::uint64_t(64) << 20;
  // Longest side; a picture longer than Bitmap::kMaxSide (at most
  // Bitmap::kMaxPixelSide) decodes into a bitmap that holds pixels only,
  // which cannot be drawn from.
  std::uint64_t maxSide = Bitmap::kMaxSide;
};

// The longest side the limits take, never beyond what a bitmap can hold.
inline std::uint64_t MaxDecodedSide(const ImageLimits& limits) {
  return limits.maxSide < std::uint64_t(Bitmap::kMaxPixelSide) ? limits.maxSide : std::uint64_t(Bitmap::kMaxPixelSide);
}

// The format of the data by its signature.
ImageFormat SniffImageFormat(const std::uint8_t* data, std::size_t size);

// Decodes the first picture of the data; null on failure, with the reason
// in error when it is given.
std::unique_ptr<Bitmap> DecodeImage(const std::uint8_t* data, std::size_t size, const ImageLimits& limits = {},
                                    ImageError* error = nullptr);

namespace detail {

// The bitmap a decoder fills: checked against the limits first. Sets error
// and answers null when the size is refused or cannot be allocated.
std::unique_ptr<Bitmap> NewDecodeTarget(std::uint64_t width, std::uint64_t height, bool alpha,
                                        const ImageLimits& limits, ImageError* error);

// Stores a row of plain (not premultiplied) pixels given as bytes r, g, b,
// a into row y of the target, premultiplying for ARGB targets.
void StoreRgbaRow(Bitmap& target, int y, const std::uint8_t* rgba);

// The inverse, for encoders: row y as plain r, g, b, a bytes (a = 255 for
// RGB bitmaps).
void LoadRgbaRow(const Bitmap& source, int y, std::uint8_t* rgba);

// An ARGB bitmap with at least one pixel that is not fully opaque.
bool HasTransparency(const Bitmap& bitmap);

// A resolution in pixels per inch from a file, or 0 when implausible.
float PlausibleDpi(double dpi);

}  // namespace detail

}  // namespace kvn::gdi
