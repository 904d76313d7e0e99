#pragma once
// The identity key of a picture: where its bytes come from and the pixel
// size wanted of it. The location text takes four forms, told apart by its
// first character: "*" a module resource, "?" an in-memory stream (by
// checksum), "|" a bitmap (by checksum), anything else a file path. The two
// location words are the picture's offset and byte size inside its source
// (both 0 for a file of its own).
#include <cstdint>
#include <string_view>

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
