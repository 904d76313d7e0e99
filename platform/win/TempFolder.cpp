#include "platform/win/TempFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace kvn {

namespace {

std::mutex g_mutex;
std::string g_folder;  // empty until made
pid_t g_owner = 0;     // the process that made it; a forked child leaves it alone
bool g_cleanup_registered = false;

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void RemoveLocked() {
  if (g_folder.empty()) return;
  if (g_owner == ::getpid()) {
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
  }
  g_folder.clear();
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
  if (!::mkdtemp(buffer.data())) return {};  // mkdtemp makes it with mode 0700
  g_folder = buffer.data();
  g_owner = ::getpid();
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
