#include "platform/win/FileBeside.h"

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
#include <filesystem>
#include <random>

namespace kvn {

namespace {

// A temporary entry younger than this may belong to a writer that has just
// made it and not yet locked it.
constexpr std::time_t kStaleAfterSeconds = 10;
constexpr std::size_t kTagDigits = 12;

std::atomic<bool> g_unnamedAllowed{true};

std::string BesideFolderOf(const std::string& path) {
  const std::size_t cut = path.find_last_of('/');
  if (cut == std::string::npos) return ".";
  if (cut == 0) return "/";
  return path.substr(0, cut);
}

std::string BesideNameOf(const std::string& path) {
  const std::size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// A path without the separators it ends with ("a/b/" is the folder "a/b").
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The file that a write to `path` replaces: with Follow a symbolic link is
// followed, so that the link keeps pointing at the new file.
std::string ReplacedPath(const std::string& path, LinkAtTarget links) {
  struct stat st;
  if (links == LinkAtTarget::Follow && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      std::string resolved = real;
      std::free(real);
      return resolved;
    }
  }
  return path;
}

// ".NAME.<12 hex digits>.tmp" for the target's name.
bool IsBesideTemporaryName(const std::string& name, const std::string& base) {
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
class BesideNames {
 public:
  explicit BesideNames(const std::string& target)
      : m_dir(BesideFolderOf(target)), m_base(BesideNameOf(target)) {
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

// The new file takes the permissions of the regular file it replaces (not
// of a link's target when the link itself is replaced).
void TakeReplacedMode(int fd, const std::string& replaced) {
  struct stat st;
  if (::lstat(replaced.c_str(), &st) == 0 && S_ISREG(st.st_mode)) (void)::fchmod(fd, st.st_mode & 07777);
}

// An unnamed file in the folder, or -1 when the file system (or the
// kernel) refuses them. Naming it later needs /proc/self/fd.
int CreateUnnamedFile(const std::string& replaced) {
  if (!g_unnamedAllowed.load() || ::access("/proc/self/fd", X_OK) != 0) return -1;
  const int fd = ::open(BesideFolderOf(replaced).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  // Refused (EOPNOTSUPP, EISDIR, EINVAL) or failed for a reason the named
  // file will meet and report as well.
  return fd;
}

// A named file beside the target, locked for as long as its writer holds
// it open so that later writes can tell it from one left by a killed one.
int CreateNamedFile(const std::string& replaced, std::string& tempPath) {
  BesideNames names(replaced);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = names.Next();
    const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      (void)::flock(fd, LOCK_EX | LOCK_NB);
      tempPath = std::move(candidate);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

// Gives the unnamed file open as fd a new hidden name beside the target;
// 0 or errno.
int NameUnnamedFile(int fd, const std::string& replaced, std::string& named) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  BesideNames names(replaced);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = names.Next();
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      named = std::move(candidate);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

void SyncFolder(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    (void)::fsync(fd);
    ::close(fd);
  }
}

int ErrnoOr(int fallback) { return errno ? errno : fallback; }

}  // namespace

// ---------------------------------------------------------------- files

int SealFileBeside(int fd, std::string& tempPath, const std::string& replaced) {
  if (fd < 0) return EBADF;
  if (::fsync(fd) != 0) return ErrnoOr(EIO);
  if (tempPath.empty()) return NameUnnamedFile(fd, replaced, tempPath);
  return 0;
}

int RenameFileBeside(const std::string& tempPath, const std::string& replaced) {
  if (tempPath.empty()) return EBADF;
  if (::rename(tempPath.c_str(), replaced.c_str()) != 0) return ErrnoOr(EIO);
  SyncFolder(BesideFolderOf(replaced));
  return 0;
}

NewFileBeside::~NewFileBeside() { Abandon(); }

int NewFileBeside::Create(const std::string& target, LinkAtTarget links) {
  Abandon();
  if (target.empty()) return ENOENT;
  m_replaced = ReplacedPath(target, links);
  RemoveStaleFilesBeside(m_replaced);
  m_tempPath.clear();
  int fd = CreateUnnamedFile(m_replaced);
  if (fd < 0) fd = CreateNamedFile(m_replaced, m_tempPath);
  if (fd < 0) return ErrnoOr(EIO);
  // Held until the file is closed, through the name it gets at the end.
  if (m_tempPath.empty()) (void)::flock(fd, LOCK_EX | LOCK_NB);
  TakeReplacedMode(fd, m_replaced);
  m_fd = fd;
  return 0;
}

int NewFileBeside::Write(const void* data, std::size_t size) {
  if (m_fd < 0) return EBADF;
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(m_fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? ErrnoOr(EIO) : ENOSPC;
    at += n;
    size -= std::size_t(n);
  }
  return 0;
}

int NewFileBeside::Seal() { return SealFileBeside(m_fd, m_tempPath, m_replaced); }

int NewFileBeside::Rename() {
  if (m_fd < 0) return EBADF;
  // Renamed while still open (and so locked), so that no other write takes
  // the name for a stale one in between.
  if (const int error = RenameFileBeside(m_tempPath, m_replaced)) {
    Abandon();
    return error;
  }
  m_tempPath.clear();
  ::close(m_fd);
  m_fd = -1;
  return 0;
}

int NewFileBeside::Commit() {
  if (const int error = Seal()) {
    Abandon();
    return error;
  }
  return Rename();
}

void NewFileBeside::Abandon() {
  if (m_fd < 0) return;
  ::close(m_fd);
  m_fd = -1;
  if (!m_tempPath.empty()) ::unlink(m_tempPath.c_str());
  m_tempPath.clear();
}

int NewFileBeside::Detach() {
  const int fd = m_fd;
  m_fd = -1;
  return fd;
}

int WriteWholeFileBeside(const std::string& target, const void* data, std::size_t size, LinkAtTarget links) {
  NewFileBeside file;
  if (const int error = file.Create(target, links)) return error;
  if (const int error = file.Write(data, size)) return error;
  return file.Commit();
}

namespace {

// The stale temporaries of a file target are files, those of a folder
// target folders; nothing else of those names is touched.
int RemoveStaleBeside(const std::string& target, bool folders) noexcept {
  try {
    const std::string path = WithoutTrailingSlashes(target);
    const std::string dir = BesideFolderOf(path);
    const std::string base = BesideNameOf(path);
    DIR* folder = ::opendir(dir.c_str());
    if (!folder) return 0;
    int removed = 0;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(folder)) {
      const std::string name = entry->d_name;
      if (!IsBesideTemporaryName(name, base)) continue;
      const std::string stalePath = dir + "/" + name;
      // Non-blocking, not following links: a FIFO or a link of that name
      // is not ours to touch.
      const int fd = ::open(stalePath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) continue;
      struct stat st;
      const bool stale = ::fstat(fd, &st) == 0 && (folders ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) &&
                         st.st_mtime + kStaleAfterSeconds <= now && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
      // Still the same entry under that name, and nobody writing through it.
      struct stat named;
      if (stale && ::lstat(stalePath.c_str(), &named) == 0 && named.st_ino == st.st_ino &&
          named.st_dev == st.st_dev) {
        std::error_code ec;
        if (folders ? std::filesystem::remove_all(stalePath, ec) != std::uintmax_t(-1) && !ec
                    : ::unlink(stalePath.c_str()) == 0)
          ++removed;
      }
      ::close(fd);
    }
    ::closedir(folder);
    return removed;
  } catch (...) {
    return 0;
  }
}

}  // namespace

int RemoveStaleFilesBeside(const std::string& target) noexcept { return RemoveStaleBeside(target, false); }

void AllowUnnamedFilesBeside(bool allowed) { g_unnamedAllowed.store(allowed); }

// ---------------------------------------------------------------- folders

NewFolderBeside::~NewFolderBeside() {
  if (m_swapped) {
    RemoveOld();
  } else if (!m_path.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  if (m_lockFd >= 0) ::close(m_lockFd);
}

int NewFolderBeside::Create(const std::string& target) {
  if (!m_path.empty() || m_swapped) return EBUSY;
  m_target = WithoutTrailingSlashes(target);
  if (m_target.empty()) return ENOENT;
  struct stat st;
  if (::lstat(m_target.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) return ELOOP;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  } else if (errno != ENOENT) {
    return ErrnoOr(EIO);
  }
  RemoveStaleBeside(m_target, true);
  BesideNames names(m_target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = names.Next();
    if (::mkdir(candidate.c_str(), 0777) == 0) {
      // Locked while this writer lives, so that later writes of the target
      // leave it alone.
      m_lockFd = ::open(candidate.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (m_lockFd >= 0) (void)::flock(m_lockFd, LOCK_EX | LOCK_NB);
      m_path = std::move(candidate);
      return 0;
    }
    if (errno != EEXIST) return ErrnoOr(EIO);
  }
  return EEXIST;
}

int NewFolderBeside::SwapIn() {
  if (m_path.empty() || m_swapped) return EBADF;
  // A folder at the target is exchanged with the new one in one step, so
  // the target never lacks a folder; none there: the new one moves in.
  if (::renameat2(AT_FDCWD, m_path.c_str(), AT_FDCWD, m_target.c_str(), RENAME_EXCHANGE) == 0) {
    m_hadOld = true;
  } else if (errno == ENOENT) {
    if (::renameat2(AT_FDCWD, m_path.c_str(), AT_FDCWD, m_target.c_str(), RENAME_NOREPLACE) != 0)
      return ErrnoOr(EIO);
    m_hadOld = false;
  } else {
    return ErrnoOr(EIO);
  }
  m_swapped = true;
  SyncFolder(BesideFolderOf(m_target));
  return 0;
}

int NewFolderBeside::SwapBack() {
  if (!m_swapped) return EBADF;
  const int done = m_hadOld ? ::renameat2(AT_FDCWD, m_path.c_str(), AT_FDCWD, m_target.c_str(), RENAME_EXCHANGE)
                            : ::renameat2(AT_FDCWD, m_target.c_str(), AT_FDCWD, m_path.c_str(), RENAME_NOREPLACE);
  if (done != 0) return ErrnoOr(EIO);
  m_swapped = false;
  return 0;
}

void NewFolderBeside::RemoveOld() {
  if (!m_swapped || m_path.empty()) return;
  if (m_hadOld) {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  m_path.clear();
}

}  // namespace kvn
