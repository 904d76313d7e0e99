#include "platform/win/TempFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

namespace kvn {

namespace {

std::mutex g_mutex;
std::string g_folder;  // empty until made
pid_t g_owner = 0;     // the process that made it; a forked child leaves it alone
bool g_cleanup_registered = false;
int g_ownerLock = -1;  // the folder's lock file, locked while the process lives

// The folder's path as the termination handler reads it: plain bytes, set
// before g_signalOwner names the process that may remove it.
char g_signalPath[PATH_MAX];
std::atomic<pid_t> g_signalOwner{0};

// Private folders are "kvn-" and six characters made by mkdtemp.
constexpr std::size_t kPrivateNameLength = 10;
bool IsPrivateFolderName(const char* name) {
  return std::strncmp(name, "kvn-", 4) == 0 && std::strlen(name) == kPrivateNameLength;
}

void ForgetForSignals() { g_signalOwner.store(0); }

void KeepForSignals(const std::string& folder, pid_t owner) {
  if (folder.size() >= sizeof g_signalPath) return;
  std::memcpy(g_signalPath, folder.c_str(), folder.size() + 1);
  g_signalOwner.store(owner);
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void RemoveLocked() {
  if (g_folder.empty()) return;
  ForgetForSignals();
  if (g_owner == ::getpid()) {
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
  }
  if (g_ownerLock >= 0) {
    ::close(g_ownerLock);
    g_ownerLock = -1;
  }
  g_folder.clear();
}

// Locks the new folder's lock file for the life of the process. A folder
// whose file cannot be made is still used; it is simply never taken for a
// dead process's folder, since it has no lock file to take.
void LockNewFolder(const std::string& folder) {
  const std::string lockPath = folder + "/" + kTempFolderOwnerFile;
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  g_ownerLock = fd;
}

// Removes what the folder open as dirFd holds, then the entry `name` of
// parentFd, with async-signal-safe calls only. Depth is bounded: the
// program makes no deep trees in its private folder.
void RemoveTreeSignalSafe(int parentFd, const char* name, int depth) noexcept {
  if (depth < 16) {
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      alignas(8) char buffer[4096];
      // Removing entries while reading the folder may skip some: read it
      // again until a pass removes nothing.
      for (int pass = 0; pass < 64; ++pass) {
        bool removed = false;
        ::lseek(fd, 0, SEEK_SET);
        for (;;) {
          const ssize_t n = ::getdents64(fd, buffer, sizeof buffer);
          if (n <= 0) break;
          for (ssize_t at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
            at += entry->d_reclen;
            const char* child = entry->d_name;
            if (child[0] == '.' && (child[1] == '\0' || (child[1] == '.' && child[2] == '\0'))) continue;
            if (::unlinkat(fd, child, 0) == 0) {
              removed = true;
            } else if (errno == EISDIR) {
              RemoveTreeSignalSafe(fd, child, depth + 1);
              removed = true;
            }
          }
        }
        if (!removed) break;
      }
      ::close(fd);
    }
  }
  (void)::unlinkat(parentFd, name, AT_REMOVEDIR);
}

void RemoveAtExit() {
  std::lock_guard<std::mutex> lock(g_mutex);
  RemoveLocked();
}

bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\", 0) == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

bool HasNoSeparator(std::string_view part) {
  return part.find_first_of("/\\", 0) == std::string_view::npos && part.find('\0') == std::string_view::npos;
}

}  // namespace

std::optional<std::string> FindTempRoot() {
  for (const char* name : {"TMPDIR", "TEMP", "TMP", "TEMPORARY"}) {
    const char* value = std::getenv(name);
    if (value && *value && IsDirectory(value)) return std::string(value);
  }
  if (IsDirectory("/tmp")) return std::string("/tmp");
  return std::nullopt;
}

std::string PrivateTempFolder() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_folder.empty() && g_owner != ::getpid()) g_folder.clear();  // inherited through fork
  if (!g_folder.empty()) return g_folder;

  std::optional<std::string> root = FindTempRoot();
  if (!root) {
    errno = ENOENT;
    return {};
  }
  std::error_code ec;
  std::filesystem::path base = std::filesystem::absolute(*root, ec);
  if (ec) {
    errno = ec.value();
    return {};
  }
  std::string pattern = (base / "kvn-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // Folders that dead processes left are removed before a new one is made.
  RemoveStaleTempFolders(base.string());
  if (!::mkdtemp(buffer.data())) return {};  // mkdtemp makes it with mode 0700
  g_folder = buffer.data();
  g_owner = ::getpid();
  LockNewFolder(g_folder);
  KeepForSignals(g_folder, g_owner);
  if (!g_cleanup_registered) {
    std::atexit(RemoveAtExit);
    g_cleanup_registered = true;
  }
  return g_folder;
}

void RemovePrivateTempFolder() {
  std::lock_guard<std::mutex> lock(g_mutex);
  RemoveLocked();
}

void RemovePrivateTempFolderFromSignal() noexcept {
  const pid_t owner = g_signalOwner.exchange(0);
  if (owner == 0 || owner != ::getpid()) return;
  RemoveTreeSignalSafe(AT_FDCWD, g_signalPath, 0);
}

int RemoveStaleTempFolders(const std::string& root) noexcept {
  try {
    DIR* folder = ::opendir(root.c_str());
    if (!folder) return 0;
    int removed = 0;
    const uid_t me = ::geteuid();
    while (const dirent* entry = ::readdir(folder)) {
      if (!IsPrivateFolderName(entry->d_name)) continue;
      const std::string path = root + "/" + entry->d_name;
      struct stat st;
      if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != me) continue;
      // A live process holds its folder's lock file (this one's own too: a
      // second open of it cannot take the lock); one that died, even
      // killed, released it. A folder without a lock file is left alone:
      // its process may be making it right now.
      const std::string lockPath = path + "/" + kTempFolderOwnerFile;
      const int fd = ::open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) continue;
      struct stat lockStat;
      const bool dead = ::fstat(fd, &lockStat) == 0 && S_ISREG(lockStat.st_mode) && lockStat.st_uid == me &&
                        ::flock(fd, LOCK_EX | LOCK_NB) == 0;
      if (dead) {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
        if (!ec) ++removed;
      }
      ::close(fd);
    }
    ::closedir(folder);
    return removed;
  } catch (...) {
    return 0;
  }
}

int CreatePrivateTempFile(std::string_view name, std::string* path) {
  if (!IsPlainName(name)) {
    errno = EINVAL;
    return -1;
  }
  std::string folder = PrivateTempFolder();
  if (folder.empty()) return -1;
  std::string full = folder + "/" + std::string(name);
  int fd = ::open(full.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0 && path) *path = full;
  return fd;
}

int CreateUniquePrivateTempFile(std::string_view prefix, std::string_view suffix, std::string* path) {
  if (!HasNoSeparator(prefix) || !HasNoSeparator(suffix)) {
    errno = EINVAL;
    return -1;
  }
  std::string folder = PrivateTempFolder();
  if (folder.empty()) return -1;
  std::string full = folder + "/" + std::string(prefix) + "XXXXXX" + std::string(suffix);
  std::vector<char> buffer(full.begin(), full.end());
  buffer.push_back('\0');
  // mkostemps opens with O_CREAT | O_EXCL and mode 0600.
  int fd = ::mkostemps(buffer.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
  if (fd >= 0 && path) *path = buffer.data();
  return fd;
}

}  // namespace kvn
