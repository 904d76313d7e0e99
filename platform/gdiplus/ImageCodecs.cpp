#include "platform/gdiplus/ImageCodecs.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <map>
#include <string>

#include "platform/gdiplus/BmpCodec.h"
#include "platform/gdiplus/GifCodec.h"
#include "platform/gdiplus/JpegCodec.h"
#include "platform/gdiplus/PngCodec.h"
#include "platform/gdiplus/TiffCodec.h"

namespace kvn::gdi {

namespace {

std::map<std::string, ImageEncoder>& encoders() {
  static std::map<std::string, ImageEncoder> table{{"image/png", EncodePng},
                                                    {"image/jpeg", EncodeJpeg},
                                                    {"image/gif", EncodeGif},
                                                    {"image/bmp", EncodeBmp},
                                                    {"image/tiff", EncodeTiff}};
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
  // A new file of its own beside the target, with the permissions any new
  // file gets (the process's umask applies), not those of a private
  // temporary file.
  static std::atomic<unsigned> serial{0};
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tmp = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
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
