#include "platform/gdiplus/ImageCodecs.h"

#include <cairo.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>

namespace kvn::gdi {

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

bool encodePng(const Bitmap& bitmap, const EncoderParameters&, std::vector<std::uint8_t>& out) {
  if (!bitmap.Surface()) return false;
  cairo_surface_flush(bitmap.Surface());
  return cairo_surface_write_to_png_stream(bitmap.Surface(), appendBytes, &out) == CAIRO_STATUS_SUCCESS;
}

std::map<std::string, ImageEncoder>& encoders() {
  static std::map<std::string, ImageEncoder> table{{"image/png", encodePng}};
  return table;
}

}  // namespace

void RegisterImageEncoder(const std::string& mimeType, ImageEncoder encoder) {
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
  if (path.empty()) return false;
  std::string tmp = path + ".XXXXXX";
  const int fd = mkstemp(tmp.data());
  if (fd < 0) return false;
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += std::size_t(n);
  }
  ok = ok && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(tmp.c_str());
  return ok;
}

}  // namespace kvn::gdi
