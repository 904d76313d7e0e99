/*
 * Builds, compares and serialises picture keys: four numbers and a bounded text whose first
 * character tells the source. The other set_file_path overloads end in the string_view one, which
 * cuts the text and zeroes the rest. Resource texts hold a number handed out by RegisterModule,
 * and SplitResource takes them apart again for module, resourceId and resourceName. The module
 * list is shared by the whole process and only grows, so a number keeps its module during a run;
 * another run gives the same numbers only if modules register in the same order.
 */
#include "kvnlib/base/ImagePath.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kvnlib/base/TextCompare.h"
#include "kvnlib/foundation/Crc32.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/win/Utf8.h"

namespace {

// Compares instead of subtracting, because 1 - 2 in unsigned arithmetic wraps to 4294967295.
int Order(std::uint32_t a, std::uint32_t b) { return a == b ? 0 : (a > b ? 1 : -1); }

}  // namespace

ImagePath& ImagePath::operator=(const IMAGE_PATH_& plain) {
  IMAGE_PATH_::operator=(plain);
  // The plain struct may fill all 260 bytes, and the text functions here rely on a final zero.
  path[kMaxPath] = '\0';
  return *this;
}

void ImagePath::Clear() { *this = ImagePath(); }

void ImagePath::set_file_path(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  const std::size_t n = kvn::utf8::CutPoint(text, kMaxPath);
  std::memcpy(path, text.data(), n);
  // Clearing the whole tail leaves no bytes of a longer earlier text for WriteRecord to copy out,
  // and it supplies the terminator.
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

namespace {

std::vector<const kvn::ResourceModule*>& Modules() {
  static std::vector<const kvn::ResourceModule*> modules;
  return modules;
}

std::uint32_t NextCounter() {
  static std::atomic<std::uint32_t> counter{0};
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

// "*<number> " at the start of a resource text: the number and where the
// rest begins; false for any other text.
bool SplitResource(const char* text, long& number, const char*& rest) {
  if (text[0] != '*') return false;
  char* end = nullptr;
  errno = 0;
  number = std::strtol(text + 1, &end, 10);
  // Without digits or out of range the number becomes 0, which no module has, since numbering
  // starts at 1. The text still counts as a resource: "*3 logo" gives 3 and "logo", while "* logo"
  // gives 0 and "logo".
  if (end == text + 1 || errno == ERANGE) number = 0;
  rest = end;
  while (*rest == ' ') ++rest;
  return true;
}

}  // namespace

long ImagePath::RegisterModule(const kvn::ResourceModule* module) {
  if (!module) return 0;
  auto& modules = Modules();
  for (std::size_t i = 0; i < modules.size(); ++i)
    if (modules[i] == module) return static_cast<long>(i + 1);
  modules.push_back(module);
  return static_cast<long>(modules.size());
}

const kvn::ResourceModule* ImagePath::RegisteredModule(long number) {
  const auto& modules = Modules();
  if (number < 1 || static_cast<std::size_t>(number) > modules.size()) return nullptr;
  return modules[static_cast<std::size_t>(number - 1)];
}

void ImagePath::set_file_path(const kvn::ResourceModule* module, int id) {
  char text[64];
  // A null module gives the number 0, so the text is still a resource form but module() finds
  // nothing for it.
  std::snprintf(text, sizeof text, "*%ld %d", RegisterModule(module), id);
  set_file_path(std::string_view(text));
}

void ImagePath::set_file_path(const kvn::ResourceModule* module, const char* name) {
  set_file_path(std::string("*") + std::to_string(RegisterModule(module)) + " " + (name ? name : ""));
}

void ImagePath::set_file_path(const char* data, int length) {
  // Null or empty data gives the text "?0".
  const std::uint32_t crc = data && length > 0 ? Crc32(data, static_cast<std::size_t>(length)) : 0;
  set_file_path(std::string("?") + std::to_string(crc));
}

void ImagePath::set_file_path(const kvn::gdi::Bitmap* bitmap) {
  char text[16];
  std::snprintf(text, sizeof text, "|%X", static_cast<unsigned>(BitmapChecksum(bitmap)));
  set_file_path(std::string_view(text));
}

const kvn::ResourceModule* ImagePath::module() const {
  long number = 0;
  const char* rest = nullptr;
  return SplitResource(path, number, rest) ? RegisteredModule(number) : nullptr;
}

int ImagePath::resourceId() const {
  long number = 0;
  const char* rest = nullptr;
  if (!SplitResource(path, number, rest)) return 0;
  char* end = nullptr;
  errno = 0;
  const long id = std::strtol(rest, &end, 10);
  // A long can be wider than an int, so a value strtol accepts may still not fit.
  if (end == rest || errno == ERANGE || id < INT_MIN || id > INT_MAX) return 0;
  return static_cast<int>(id);
}

std::string_view ImagePath::resourceName() const {
  long number = 0;
  const char* rest = nullptr;
  // The view points into path, so it holds only while this key lives and its text is unchanged.
  return SplitResource(path, number, rest) ? std::string_view(rest) : std::string_view();
}

std::uint32_t ImagePath::BitmapChecksum(const kvn::gdi::Bitmap* bitmap) {
  const std::uint32_t counter = NextCounter();
  if (!bitmap || bitmap->GetLastStatus() != kvn::gdi::Status::Ok) return counter;
  const int width = bitmap->GetWidth();
  const int height = bitmap->GetHeight();
  const std::uint8_t* bits = bitmap->Bits();
  if (width <= 0 || height <= 0 || !bits) return counter;
  const int rows = std::min(height, 50);
  // Height 1000 gives 50 rows and step 20, so rows 0 to 980 are sampled. Height 30 gives 30 rows
  // but step 2, so 15 are copied and the other half of the buffer stays zero.
  const int step = std::max(2, height / rows);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(rows) * rowBytes, 0);
  const bool opaque = bitmap->GetPixelFormat() == kvn::gdi::PixelFormat::RGB32;
  int copied = 0;
  for (int row = 0; copied < rows && row < height; row += step, ++copied) {
    std::uint8_t* out = buffer.data() + static_cast<std::size_t>(copied) * rowBytes;
    std::memcpy(out, bits + static_cast<std::size_t>(row) * static_cast<std::size_t>(bitmap->Stride()), rowBytes);
    // The fourth byte of an opaque picture is undefined: count it as opaque.
    if (opaque)
      for (std::size_t x = 3; x < rowBytes; x += 4) out[x] = 0xFF;
  }
  char size[32];
  const int n = std::snprintf(size, sizeof size, "%d:%d", width, height);
  // The size text replaces the first pixels, so equal pixel bytes with different dimensions give
  // the CRC different input; "640:480" and its NUL cover two pixels.
  std::memcpy(buffer.data(), size, std::min(buffer.size(), static_cast<std::size_t>(n) + 1));
  return Crc32(buffer.data(), buffer.size());
}

bool ImagePath::ReadRecord(const void* bytes, std::size_t length) {
  if (!bytes || length < kRecordSize) return false;
  const auto* in = static_cast<const unsigned char*>(bytes);
  auto u32 = [in](std::size_t at) {
    return static_cast<std::uint32_t>(in[at]) | static_cast<std::uint32_t>(in[at + 1]) << 8 |
           static_cast<std::uint32_t>(in[at + 2]) << 16 | static_cast<std::uint32_t>(in[at + 3]) << 24;
  };
  ImagePath read;
  read.offset = u32(0);
  read.size = u32(4);
  read.width = u32(8);
  read.height = u32(12);
  const char* text = reinterpret_cast<const char*>(in + 16);
  // The stored field may hold 260 bytes with no NUL, so strnlen keeps the scan inside it.
  read.set_file_path(std::string_view(text, strnlen(text, sizeof(path))));
  *this = read;
  return true;
}

void ImagePath::WriteRecord(unsigned char (&out)[kRecordSize]) const {
  auto put = [&out](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
  };
  put(0, offset);
  put(4, size);
  put(8, width);
  put(12, height);
  std::memcpy(out + 16, path, sizeof(path));
  out[kRecordSize - 1] = 0;
}
