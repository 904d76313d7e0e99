/*
 * Keeps a table from MIME type to encoder, through which encoding requests are dispatched, and
 * writes finished bytes to disk. Registration changes the same table that lookups read, so it
 * affects later calls throughout the process.
 */
#include "platform/gdiplus/ImageCodecs.h"

#include <cerrno>
#include <map>
#include <string>

#include "platform/gdiplus/BmpCodec.h"
#include "platform/gdiplus/GifCodec.h"
#include "platform/gdiplus/JpegCodec.h"
#include "platform/gdiplus/PngCodec.h"
#include "platform/gdiplus/TiffCodec.h"
#include "platform/win/FileBeside.h"

namespace kvn::gdi {

namespace {

std::map<std::string, ImageEncoder>& encoders() {
  // Being local to the function, the table is built on first use, so a registration made while
  // other static objects are initialised finds it ready.
  static std::map<std::string, ImageEncoder> table{{"image/png", EncodePng},
                                                    {"image/jpeg", EncodeJpeg},
                                                    {"image/gif", EncodeGif},
                                                    {"image/bmp", EncodeBmp},
                                                    {"image/tiff", EncodeTiff}};
  return table;
}

}  // namespace

void RegisterImageEncoder(const std::string& mimeType, ImageEncoder encoder) {
  // An empty encoder removes the entry, built-in ones included. Storing it would make
  // HasImageEncoder answer true and EncodeImage throw when calling it.
  if (encoder) encoders()[mimeType] = std::move(encoder);
  else encoders().erase(mimeType);
}

bool HasImageEncoder(const std::string& mimeType) { return encoders().count(mimeType) != 0; }

bool EncodeImage(const Bitmap& bitmap, const std::string& mimeType, const EncoderParameters& params,
                 std::vector<std::uint8_t>& out) {
  auto it = encoders().find(mimeType);
  if (it == encoders().end() || bitmap.GetLastStatus() != Status::Ok) return false;
  return it->second(bitmap, params, out);
}

bool WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // A picture is an output: a link planted at its path is replaced, never
  // written through, and a write killed on the way leaves no file behind.
  const int error = WriteWholeFileBeside(path, bytes.data(), bytes.size(), LinkAtTarget::Replace);
  // errno is set only on failure; after success it means nothing.
  if (error) errno = error;
  return error == 0;
}

}  // namespace kvn::gdi
