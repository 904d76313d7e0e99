#pragma once
// Decodes pictures (PNG, JPEG, GIF, BMP, TIFF) from files, byte ranges of
// files, memory and streams, optionally resized to a requested pixel size.
// Every load decodes anew; the caller owns the result. Files must be
// regular files; encoded sizes and decoded pixel counts (the requested size
// too) are held to the loader's limits. WMF and EMF drawings are not read:
// they fail with ImageError::Metafile.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/ImageDecoder.h"
#include "platform/gdiplus/ImageStream.h"

namespace Penrune {

class BitmapLoader {
 public:
  BitmapLoader() = default;
  // A target size of 0 on either side keeps the picture's own size.
  BitmapLoader(std::uint32_t width, std::uint32_t height) : m_width(width), m_height(height) {}
  virtual ~BitmapLoader() = default;
  BitmapLoader(const BitmapLoader&) = default;
  BitmapLoader& operator=(const BitmapLoader&) = default;

  // Decodes the stream from its position to its end; the stream is
  // consumed.
  std::unique_ptr<kvn::gdi::Bitmap> load(std::unique_ptr<kvn::gdi::ImageStream> stream);
  // Decodes bytes in memory.
  std::unique_ptr<kvn::gdi::Bitmap> load(const void* bytes, std::size_t length);
  // Decodes length bytes of the file from offset (0: to the end).
  std::unique_ptr<kvn::gdi::Bitmap> load(const std::string& path, std::int64_t offset, std::int64_t length);
  // Decodes a whole file; null for an empty path.
  std::unique_ptr<kvn::gdi::Bitmap> load(const std::string& path);
  // A copy of the picture at the target size (its natural screen size when
  // a side is 0).
  std::unique_ptr<kvn::gdi::Bitmap> load(const kvn::gdi::Bitmap& image);

  std::uint32_t width() const { return m_width; }
  std::uint32_t height() const { return m_height; }
  // Why the last load failed (None after a success).
  kvn::gdi::ImageError lastError() const { return m_error; }
  void setLimits(const kvn::gdi::ImageLimits& limits) { m_limits = limits; }
  const kvn::gdi::ImageLimits& limits() const { return m_limits; }

 private:
  // The decoded picture resized to the target size when it differs.
  std::unique_ptr<kvn::gdi::Bitmap> fit(std::unique_ptr<kvn::gdi::Bitmap> decoded);

  std::uint32_t m_width = 0;
  std::uint32_t m_height = 0;
  kvn::gdi::ImageLimits m_limits;
  kvn::gdi::ImageError m_error = kvn::gdi::ImageError::None;
};

}  // namespace Penrune
