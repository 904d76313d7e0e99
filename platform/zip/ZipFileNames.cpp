/*
 * Finds the folder of a path and creates a randomly named file there, so that a later rename onto
 * the target stays inside one folder.
 */
#include "platform/zip/ZipFileNames.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace kvn::zip {

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // For "/x" the part before the slash is empty, so the root is named outright.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string CreateFileBeside(const std::string& target, int* fd) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  const std::string folder = FolderOf(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "/.kvn-%016llx.part", static_cast<unsigned long long>(random()));
    std::string path = folder + suffix;
    int f = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (f >= 0) {
      if (fd)
        *fd = f;
      else
        ::close(f);
      return path;
    }
    // Another random name helps only against a collision; other errors end the loop and give the
    // empty path.
    if (errno != EEXIST) break;
  }
  return {};
}

}  // namespace kvn::zip
