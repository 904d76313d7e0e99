#include "kvnlib/foundation/SaveBeside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "kvnlib/foundation/CReadWriteException.h"

namespace kvn {

namespace {

std::string DirectoryOf(const std::string& path) {
  const std::size_t cut = path.find_last_of('/');
  if (cut == std::string::npos) return ".";
  if (cut == 0) return "/";
  return path.substr(0, cut);
}

std::string BaseNameOf(const std::string& path) {
  const std::size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The file that a save to `path` replaces: a symbolic link is followed, so
// that the link keeps pointing at the saved file.
std::string SaveTarget(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      std::string resolved = real;
      std::free(real);
      return resolved;
    }
  }
  return path;
}

// Creates a new file beside `target` for a save in progress; returns its
// descriptor and name. The file takes the target's permissions when the
// target exists, else the usual ones for a new file.
int CreateSiblingFile(const std::string& target, std::string& tempPath) {
  const std::string dir = DirectoryOf(target);
  const std::string base = BaseNameOf(target);
  std::random_device device;
  std::mt19937_64 random((std::uint64_t(device()) << 32) ^ device() ^ std::uint64_t(::getpid()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    char tag[24];
    std::snprintf(tag, sizeof tag, "%012llx", static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
    std::string candidate = dir + "/." + base + "." + tag + ".tmp";
    int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      struct stat st;
      if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) (void)::fchmod(fd, st.st_mode & 07777);
      tempPath = std::move(candidate);
      return fd;
    }
    if (errno != EEXIST) throw CReadWriteException(errno);
  }
  throw CReadWriteException(EEXIST);
}

void SyncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    (void)::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

int CreateFileBeside(const std::string& target, std::string& tempPath, std::string& resolvedTarget) {
  resolvedTarget = SaveTarget(target);
  return CreateSiblingFile(resolvedTarget, tempPath);
}

void CommitFileBeside(FILE* file, const std::string& tempPath, const std::string& target) {
  const bool synced = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
  const int error = errno;
  if (std::fclose(file) != 0 || !synced) throw CReadWriteException(synced ? errno : error);
  if (::rename(tempPath.c_str(), target.c_str()) != 0) throw CReadWriteException(errno);
  SyncDirectory(DirectoryOf(target));
}

}  // namespace kvn
