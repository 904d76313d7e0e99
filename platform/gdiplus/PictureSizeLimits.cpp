#include "platform/gdiplus/PictureSizeLimits.h"

#include <strings.h>

#include <string>

namespace kvn::gdi {

namespace {

constexpr long long kInt32Max = 2'147'483'647;

// PNG stores each side in 31 bits; JPEG in 16 bits, of which libjpeg takes
// up to 65,500; GIF in 16 bits; BMP in signed 32 bits, with a 32-bit file
// size; classic TIFF in 32 bits, with 32-bit offsets into the file.
constexpr PictureSizeLimits kFormats[] = {
    {"PNG", kInt32Max, kInt32Max, 0, true},
    {"JPEG", 65'500, 65'500, 0, false},
    {"GIF", 65'535, 65'535, 0, false},
    {"BMP", kInt32Max, kInt32Max, 0xFFFF'FFFFull, false},
    {"TIFF", 4'294'967'295LL, 4'294'967'295LL, 0xFFFF'FFFFull, false},
};

struct ExtensionName {
  const char* extension;
  int format;
};
constexpr ExtensionName kExtensions[] = {{"png", 0}, {"jpg", 1}, {"jpeg", 1}, {"gif", 2},
                                          {"bmp", 3}, {"tif", 4}, {"tiff", 4}};

}  // namespace

std::span<const PictureSizeLimits> PictureFormats() { return kFormats; }

const PictureSizeLimits* PictureSizeLimitsOf(std::string_view extension) {
  if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  const std::string ext(extension);
  for (const ExtensionName& e : kExtensions)
    if (::strcasecmp(ext.c_str(), e.extension) == 0) return &kFormats[e.format];
  return nullptr;
}

bool FitsPictureFormat(const PictureSizeLimits& format, long long width, long long height) {
  if (width <= 0 || height <= 0 || width > format.maxWidth || height > format.maxHeight) return false;
  if (format.maxFileBytes == 0) return true;
  // The largest file of the size: 32-bit pixels, rows of whole words, and
  // room for the headers.
  const double bytes = double(width) * double(height) * 4.0 + 4096.0;
  return bytes < double(format.maxFileBytes);
}

}  // namespace kvn::gdi
