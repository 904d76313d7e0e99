#include "kvnlib/foundation/SaveBeside.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

#include "kvnlib/foundation/CReadWriteException.h"

namespace kvn {

namespace {

// A temporary file younger than this may belong to a save that has just
// made it and not yet locked it.
constexpr std::time_t kStaleAfterSeconds = 10;
constexpr std::size_t kTagDigits = 12;

std::atomic<bool> g_unnamedAllowed{true};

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

// ".NAME.<12 hex digits>.tmp" for the target's base name.
bool IsTemporaryName(const std::string& name, const std::string& base) {
  const std::string prefix = "." + base + ".";
  const std::string suffix = ".tmp";
  if (name.size() != prefix.size() + kTagDigits + suffix.size()) return false;
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  for (std::size_t i = prefix.size(); i < prefix.size() + kTagDigits; ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Hidden temporary names beside the target, each one new.
class TemporaryNames {
 public:
  TemporaryNames(const std::string& target) : m_dir(DirectoryOf(target)), m_base(BaseNameOf(target)) {
    std::random_device device;
    m_random.seed((std::uint64_t(device()) << 32) ^ device() ^ std::uint64_t(::getpid()));
  }
  std::string Next() {
    char tag[kTagDigits + 1];
    std::snprintf(tag, sizeof tag, "%012llx", static_cast<unsigned long long>(m_random() & 0xFFFFFFFFFFFFull));
    return m_dir + "/." + m_base + "." + tag + ".tmp";
  }

 private:
  std::string m_dir;
  std::string m_base;
  std::mt19937_64 m_random;
};

void TakeTargetMode(int fd, const std::string& target) {
  struct stat st;
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) (void)::fchmod(fd, st.st_mode & 07777);
}

// An unnamed file in the target's folder, or -1 when the file system (or
// the kernel) refuses them. Naming it later needs /proc/self/fd.
int CreateUnnamedFile(const std::string& target) {
  if (!g_unnamedAllowed.load() || ::access("/proc/self/fd", X_OK) != 0) return -1;
  const int fd = ::open(DirectoryOf(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  // Refused (EOPNOTSUPP, EISDIR, EINVAL) or failed for a reason the named
  // file will meet and report as well.
  if (fd < 0) return -1;
  TakeTargetMode(fd, target);
  return fd;
}

// A named file beside the target, locked for as long as the save holds it
// open so that later saves can tell it from one left by a killed save.
int CreateNamedFile(const std::string& target, std::string& tempPath) {
  TemporaryNames names(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = names.Next();
    const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      (void)::flock(fd, LOCK_EX | LOCK_NB);
      TakeTargetMode(fd, target);
      tempPath = std::move(candidate);
      return fd;
    }
    if (errno != EEXIST) throw CReadWriteException(errno);
  }
  throw CReadWriteException(EEXIST);
}

// Gives the unnamed file open as fd a new hidden name beside the target.
std::string NameUnnamedFile(int fd, const std::string& target) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  TemporaryNames names(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = names.Next();
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) return candidate;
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

int RemoveStaleFilesBeside(const std::string& target) noexcept {
  try {
    const std::string dir = DirectoryOf(target);
    const std::string base = BaseNameOf(target);
    DIR* folder = ::opendir(dir.c_str());
    if (!folder) return 0;
    int removed = 0;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(folder)) {
      const std::string name = entry->d_name;
      if (!IsTemporaryName(name, base)) continue;
      const std::string path = dir + "/" + name;
      // Non-blocking, not following links: a FIFO or a link of that name
      // is not ours to touch.
      const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) continue;
      struct stat st;
      const bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime + kStaleAfterSeconds <= now &&
                         ::flock(fd, LOCK_EX | LOCK_NB) == 0;
      // Still the same file under that name, and nobody saving through it.
      struct stat named;
      if (stale && ::lstat(path.c_str(), &named) == 0 && named.st_ino == st.st_ino && named.st_dev == st.st_dev &&
          ::unlink(path.c_str()) == 0)
        ++removed;
      ::close(fd);
    }
    ::closedir(folder);
    return removed;
  } catch (...) {
    return 0;
  }
}

void AllowUnnamedFilesBeside(bool allowed) { g_unnamedAllowed.store(allowed); }

int CreateFileBeside(const std::string& target, std::string& tempPath, std::string& resolvedTarget) {
  resolvedTarget = SaveTarget(target);
  RemoveStaleFilesBeside(resolvedTarget);
  tempPath.clear();
  const int fd = CreateUnnamedFile(resolvedTarget);
  if (fd >= 0) {
    // Held until the stream closes, through the name it gets at the end.
    (void)::flock(fd, LOCK_EX | LOCK_NB);
    return fd;
  }
  return CreateNamedFile(resolvedTarget, tempPath);
}

void CommitFileBeside(FILE* file, const std::string& tempPath, const std::string& target) {
  const int fd = ::fileno(file);
  bool ok = std::fflush(file) == 0 && ::fsync(fd) == 0;
  int error = errno;
  std::string named = tempPath;
  if (ok && named.empty()) {
    try {
      named = NameUnnamedFile(fd, target);
    } catch (const CReadWriteException&) {
      std::fclose(file);
      throw;
    }
  }
  // Renamed while still open and locked, so that no other save takes the
  // name for a stale one in between.
  if (ok && ::rename(named.c_str(), target.c_str()) != 0) {
    ok = false;
    error = errno;
    if (tempPath.empty()) ::unlink(named.c_str());
  }
  // Everything is on the disk already; a failing close changes nothing.
  const bool closed = std::fclose(file) == 0;
  if (!ok) throw CReadWriteException(error ? error : EIO);
  (void)closed;
  SyncDirectory(DirectoryOf(target));
}

}  // namespace kvn
