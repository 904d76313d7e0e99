#pragma once
// Picture encoders looked up by MIME type: "image/png", "image/jpeg",
// "image/gif", "image/bmp" and "image/tiff" are built in; others may be
// registered.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdiplus/Bitmap.h"

namespace kvn::gdi {

struct EncoderParameters {
  int quality = -1;  // 0..100 for lossy formats; -1 for the encoder's default
};

// Encodes the bitmap, appending the file's bytes to out; false on failure.
using ImageEncoder = std::function<bool(const Bitmap&, const EncoderParameters&, std::vector<std::uint8_t>& out)>;

// Installs (or replaces) the encoder of a MIME type.
void RegisterImageEncoder(const std::string& mimeType, ImageEncoder encoder);
bool HasImageEncoder(const std::string& mimeType);
bool EncodeImage(const Bitmap& bitmap, const std::string& mimeType, const EncoderParameters& params,
                 std::vector<std::uint8_t>& out);

// Writes the bytes to path through a new file beside it that is synced and
// renamed over the target; false on any failure (the target is then
// unchanged and nothing is left beside it). A symbolic link at the path is
// replaced by the file; what it pointed at is not touched. errno tells why
// it failed.
bool WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace kvn::gdi
