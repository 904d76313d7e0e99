#pragma once
// How large a picture each format the program writes can hold: the format's
// own limits (and its encoder's, where that is stricter), and whether the
// program paints and encodes it in bands (never whole in memory) or whole.
#include <span>
#include <string_view>

namespace kvn::gdi {

struct PictureSizeLimits {
  const char* name;  // as users know it: "PNG", "JPEG"...
  long long maxWidth, maxHeight;
  // The encoded file must stay below this many bytes (0: no such limit).
  unsigned long long maxFileBytes;
  bool banded;
};

// Every picture format written, in the order a larger picture is offered
// another one: PNG, JPEG, GIF, BMP, TIFF.
std::span<const PictureSizeLimits> PictureFormats();

// The limits of the format of a file extension ("png", ".JPG", "tiff"...);
// null for one no picture is written in.
const PictureSizeLimits* PictureSizeLimitsOf(std::string_view extension);

// Whether a picture of width × height pixels fits the format's own limits
// (bytes: the encoded size at most, for formats whose files are bounded).
bool FitsPictureFormat(const PictureSizeLimits& format, long long width, long long height);

}  // namespace kvn::gdi
