/*
 * Turns a file, a byte range, memory or a stream into a bitmap of the requested size. The path
 * overloads narrow down to the stream overload, which decodes and passes the result through fit(),
 * as the memory overload does too. Copying an existing bitmap takes its own route, since it works
 * out a natural screen size instead. All of them report failure as a null result with the reason
 * in m_error.
 */
#include "Penrune/BitmapLoader.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Penrune/CGdiPlus.h"
#include "platform/gdiplus/DesktopDC.h"
#include "platform/gdiplus/FileRangeStream.h"

namespace Penrune {

using kvn::gdi::Bitmap;
using kvn::gdi::ImageError;

namespace {

// Judges by the extension alone, ignoring case. A dot before the last slash belongs to a folder,
// so "a.wmf/pic" is not a metafile.
bool isMetafilePath(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string ext = path.substr(dot);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".wmf" || ext == ".emf";
}

}  // namespace

// A null input passes straight through, leaving m_error as the decoder set it.
std::unique_ptr<Bitmap> BitmapLoader::fit(std::unique_ptr<Bitmap> decoded) {
  if (!decoded) return nullptr;
  if (m_width == 0 || m_height == 0 ||
      (std::uint32_t(decoded->GetWidth()) == m_width && std::uint32_t(decoded->GetHeight()) == m_height))
    return decoded;
  // The product is taken in 64 bits: 70000 × 70000 would overflow 32.
  if (m_width > std::uint32_t(Bitmap::kMaxSide) || m_height > std::uint32_t(Bitmap::kMaxSide) ||
      std::uint64_t(m_width) * m_height > m_limits.maxPixels) {
    m_error = ImageError::TooLarge;
    return nullptr;
  }
  auto resized = CGdiPlus::ResizeClone(*decoded, int(m_width), int(m_height));
  if (!resized) m_error = ImageError::OutOfMemory;
  return resized;
}

std::unique_ptr<Bitmap> BitmapLoader::load(std::unique_ptr<kvn::gdi::ImageStream> stream) {
  return fit(CGdiPlus::LoadFileFromStream(std::move(stream), m_limits, &m_error));
}

std::unique_ptr<Bitmap> BitmapLoader::load(const void* bytes, std::size_t length) {
  // Set beforehand so that the early return for empty input has a reason to report.
  m_error = ImageError::UnknownFormat;
  if (!bytes || length == 0) return nullptr;
  return fit(kvn::gdi::DecodeImage(static_cast<const std::uint8_t*>(bytes), length, m_limits, &m_error));
}

std::unique_ptr<Bitmap> BitmapLoader::load(const std::string& path, std::int64_t offset, std::int64_t length) {
  // Checked before the file is opened, so a metafile name gives this error even if no such file
  // exists.
  if (isMetafilePath(path)) {
    m_error = ImageError::Metafile;
    return nullptr;
  }
  std::unique_ptr<kvn::gdi::FileRangeStream> stream;
  if (kvn::gdi::FileRangeStream::Create(path, offset, length, stream, m_limits, &m_error) != 0) return nullptr;
  return load(std::unique_ptr<kvn::gdi::ImageStream>(std::move(stream)));
}

std::unique_ptr<Bitmap> BitmapLoader::load(const std::string& path) {
  if (path.empty()) {
    m_error = ImageError::Io;
    return nullptr;
  }
  return load(path, 0, 0);
}

std::unique_ptr<Bitmap> BitmapLoader::load(const Bitmap& image) {
  m_error = ImageError::None;
  if (image.GetLastStatus() != kvn::gdi::Status::Ok) {
    m_error = ImageError::Malformed;
    return nullptr;
  }
  double w = m_width, h = m_height;
  // One zero side is enough to replace both. For example, 301 pixels at 192 dpi on a 96 dpi screen
  // give 150.5, cut to 150.
  if (w == 0 || h == 0) {  // the picture's natural size on the screen
    kvn::gdi::DeviceContext* desktop = getDesktopDC();
    const double sx = desktop ? desktop->LogPixelsX() : 96, sy = desktop ? desktop->LogPixelsY() : 96;
    releaseDesktopDC();
    // A picture without a resolution takes the screen's, which keeps its pixel size.
    const double rx = image.GetHorizontalResolution() > 0 ? image.GetHorizontalResolution() : sx;
    const double ry = image.GetVerticalResolution() > 0 ? image.GetVerticalResolution() : sy;
    w = std::trunc(sx / rx * image.GetWidth());
    h = std::trunc(sy / ry * image.GetHeight());
  }
  // Written as !(w >= 1) so that NaN fails too. The test must precede the int conversions below,
  // which are undefined for values out of range.
  if (!(w >= 1) || !(h >= 1) || w * h > double(m_limits.maxPixels) || w > Bitmap::kMaxSide || h > Bitmap::kMaxSide) {
    m_error = ImageError::TooLarge;
    return nullptr;
  }
  auto copy = CGdiPlus::ResizeClone(image, int(w), int(h));
  if (!copy) m_error = ImageError::OutOfMemory;
  return copy;
}

}  // namespace Penrune
