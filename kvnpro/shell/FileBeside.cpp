/*
 * Both writers go through ReplaceFileBeside, which creates the temporary file, lets a callback
 * fill it and then commits it over the target. A failed step removes the temporary name and
 * throws, so the commit is reached only after a complete fill.
 */
#include "kvnpro/shell/FileBeside.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>

#include "kvnlib/foundation/CReadWriteException.h"
#include "kvnlib/foundation/SaveBeside.h"

namespace kvn::shell {

void ReplaceFileBeside(const std::string& target, const std::function<bool(std::FILE*)>& fill, LinkAtTarget links) {
  std::string tempPath;
  std::string resolved;
  const int fd = kvn::CreateFileBeside(target, tempPath, resolved, links);
  std::FILE* out = ::fdopen(fd, "wb");
  if (!out) {
    // Kept before close and unlink, which may change errno.
    const int error = errno;
    ::close(fd);
    ::unlink(tempPath.c_str());
    throw CReadWriteException(error);
  }
  if (!fill(out)) {
    const int error = errno ? errno : EIO;
    std::fclose(out);
    ::unlink(tempPath.c_str());
    throw CReadWriteException(error);
  }
  try {
    kvn::CommitFileBeside(out, tempPath, resolved);
  } catch (...) {
    ::unlink(tempPath.c_str());
    throw;
  }
}

void WriteFileBeside(const std::string& target, std::string_view bytes, LinkAtTarget links) {
  ReplaceFileBeside(
      target,
      [&](std::FILE* out) {
        // Cleared so that a short write that sets no errno is reported as EIO, not as an older
        // error.
        errno = 0;
        return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
      },
      links);
}

void CopyFileBeside(const std::string& source, const std::string& target) {
  std::FILE* in = std::fopen(source.c_str(), "rb");
  if (!in) throw CReadWriteException(errno);
  try {
    ReplaceFileBeside(target, [&](std::FILE* out) {
      char buffer[1 << 16];
      std::size_t n;
      errno = 0;
      while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        if (std::fwrite(buffer, 1, n, out) != n) return false;
      }
      // fread answers 0 both at the end and on an error; ferror tells them apart.
      return std::ferror(in) == 0;
    });
  } catch (...) {
    std::fclose(in);
    throw;
  }
  std::fclose(in);
}

}  // namespace kvn::shell
