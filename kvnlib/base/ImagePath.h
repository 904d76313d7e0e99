#pragma once
// The identity key of a picture: where its bytes come from and the pixel
// size wanted of it. The location text takes four forms, told apart by its
// first character: "*" a module resource, "?" an in-memory stream (by
// checksum), "|" a bitmap (by checksum), anything else a file path. The two
// location words are the picture's offset and byte size inside its source
// (both 0 for a file of its own).
//
// A resource key names its module by a number from a registry of the
// modules that embed pictures, never by an address: a key read back from a
// journal or a file either finds a registered module or none.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kvn {
class ResourceModule;
namespace gdi {
class Bitmap;
}
}  // namespace kvn

struct IMAGE_PATH_ {
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
  std::uint32_t width = 0;   // wanted width in pixels, 0 natural size
  std::uint32_t height = 0;  // wanted height in pixels, 0 natural size
  char path[260] = {};       // terminated, at most 259 bytes
};

class ImagePath : public IMAGE_PATH_ {
 public:
  static constexpr std::size_t kMaxPath = sizeof(IMAGE_PATH_::path) - 1;

  ImagePath() = default;
  ImagePath(const IMAGE_PATH_& plain) : IMAGE_PATH_(plain) { path[kMaxPath] = '\0'; }
  ImagePath(const ImagePath&) = default;
  ImagePath& operator=(const ImagePath&) = default;
  ImagePath& operator=(const IMAGE_PATH_& plain);

  // Zeroes the four words and empties the text.
  void Clear();

  const char* file_path() const { return path; }
  // Copies the text, cut to 259 bytes at a UTF-8 character boundary; the
  // four words are left as they are.
  void set_file_path(std::string_view text);
  // The resource forms: "*<module number> <id>" and "*<module number>
  // <name>"; the module is registered when it is not yet.
  void set_file_path(const kvn::ResourceModule* module, int id);
  void set_file_path(const kvn::ResourceModule* module, const char* name);
  // The stream form: "?" and the CRC-32 of the bytes (decimal).
  void set_file_path(const char* data, int length);
  // The bitmap form: "|" and the bitmap's checksum (upper-case hexadecimal).
  void set_file_path(const kvn::gdi::Bitmap* bitmap);

  // For a resource text, the registered module its number names (null when
  // none is registered under it) and the resource id (0 when the second
  // part is not a number); null and 0 for any other text.
  const kvn::ResourceModule* module() const;
  int resourceId() const;
  // The text after the module number of a resource text ("" otherwise).
  std::string_view resourceName() const;

  // The registry of modules that embed pictures: a module's number (the
  // same number for the same module, from 1 up), and the module of a number.
  static long RegisterModule(const kvn::ResourceModule* module);
  static const kvn::ResourceModule* RegisteredModule(long number);

  // A checksum of the picture that samples at most 50 of its rows: rows 0,
  // step, 2 step ... (step = max(2, height / min(height, 50))) packed into a
  // zeroed buffer of min(height, 50) rows, with "width:height" and its NUL
  // written over the start, then CRC-32. A bitmap that cannot be sampled
  // (none, or without pixels) gets a process-wide counter's next value
  // instead, which keeps its key unique.
  static std::uint32_t BitmapChecksum(const kvn::gdi::Bitmap* bitmap);

  // The stored record: offset, size, width, height (u32, little-endian) and
  // the 260-byte text field. Reading needs all 276 bytes, takes the text up
  // to its first NUL and at most 259 bytes, and changes nothing on failure.
  static constexpr std::size_t kRecordSize = 16 + sizeof(IMAGE_PATH_::path);
  bool ReadRecord(const void* bytes, std::size_t length);
  void WriteRecord(unsigned char (&out)[kRecordSize]) const;

  bool isFile() const { return path[0] != '\0' && !isResource() && !isStream() && !isGdiplusBitmap(); }
  bool isResource() const { return path[0] == '*'; }
  bool isStream() const { return path[0] == '?'; }
  bool isGdiplusBitmap() const { return path[0] == '|'; }

  // By offset, then size (unsigned), then the texts without regard to case.
  int compareLocations(const ImagePath& other) const;
  // By wanted width, then height, then compareLocations.
  int compare(const ImagePath& other) const;
  bool operator==(const ImagePath& other) const { return compare(other) == 0; }
  bool operator!=(const ImagePath& other) const { return compare(other) != 0; }
  bool operator<(const ImagePath& other) const { return compare(other) < 0; }
  bool operator>(const ImagePath& other) const { return compare(other) > 0; }
  bool operator<=(const ImagePath& other) const { return compare(other) <= 0; }
  bool operator>=(const ImagePath& other) const { return compare(other) >= 0; }
};
