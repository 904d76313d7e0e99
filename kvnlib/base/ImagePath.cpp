#include "kvnlib/base/ImagePath.h"

#include <cstring>

#include "kvnlib/base/TextCompare.h"
#include "platform/win/Utf8.h"

namespace {

int Order(std::uint32_t a, std::uint32_t b) { return a == b ? 0 : (a > b ? 1 : -1); }

}  // namespace

ImagePath& ImagePath::operator=(const IMAGE_PATH_& plain) {
  IMAGE_PATH_::operator=(plain);
  path[kMaxPath] = '\0';
  return *this;
}

void ImagePath::Clear() { *this = ImagePath(); }

void ImagePath::set_file_path(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  const std::size_t n = kvn::utf8::CutPoint(text, kMaxPath);
  std::memcpy(path, text.data(), n);
  std::memset(path + n, 0, sizeof(path) - n);
}

int ImagePath::compareLocations(const ImagePath& other) const {
  if (int c = Order(offset, other.offset)) return c;
  if (int c = Order(size, other.size)) return c;
  return kvn::styles::CompareNoCase(path, other.path);
}

int ImagePath::compare(const ImagePath& other) const {
  if (int c = Order(width, other.width)) return c;
  if (int c = Order(height, other.height)) return c;
  return compareLocations(other);
}
