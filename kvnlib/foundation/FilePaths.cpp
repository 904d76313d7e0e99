/*
 * Trims, tests, removes and shortens paths, and derives cache file names from them. The
 * std::string forms do the work; the buffer overloads check for null and copy the result out
 * through CopyOut, which refuses a text that does not fit. Status and removal calls trim trailing
 * separators before asking the system. A cache name takes its CRC and its extension from the same
 * relative path, so path and base together decide it.
 */
#include "kvnlib/foundation/FilePaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "kvnlib/foundation/Crc32.h"
#include "platform/win/TempFolder.h"

namespace {

// Copies text into a caller's buffer whole, or leaves the buffer empty and
// answers false.
bool CopyOut(std::string_view text, char* buffer, std::size_t size) {
  if (!buffer || size == 0) return false;
  // The terminator needs a byte too: 8 characters need a buffer of 9.
  if (text.size() >= size) {
    buffer[0] = '\0';
    return false;
  }
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return true;
}

std::string RequirePath(const char* path) {
  if (!path) throw CReadWriteException(EINVAL);
  return TrimTrailingSeparators(path);
}

}  // namespace

bool TrimTrailingChar(char c, const char* path, char* buffer, std::size_t size) {
  if (!path) throw CReadWriteException(EINVAL);
  std::string_view text(path);
  std::size_t n = text.size();
  while (n > 1 && text[n - 1] == c) --n;
  // The limit applies to the trimmed length, so "ab//" trimmed of "/" fits a buffer of 3.
  if (!CopyOut(text.substr(0, n), buffer, size)) throw CReadWriteException(ENAMETOOLONG);
  return n < text.size();
}

std::string TrimTrailingSeparators(std::string_view path) {
  std::size_t n = path.size();
  while (n > 1 && IsPathSeparator(path[n - 1])) --n;
  return std::string(path.substr(0, n));
}

bool PathExists(const char* path) {
  if (!path || !*path) return false;
  struct stat st;
  // stat follows links, so a link whose target is gone counts as absent, as does a path that may
  // not be searched.
  return ::stat(TrimTrailingSeparators(path).c_str(), &st) == 0;
}

bool IsDirectoryPath(const char* path) {
  std::string trimmed = RequirePath(path);
  struct stat st;
  if (::stat(trimmed.c_str(), &st) != 0) throw CReadWriteException(errno);
  return S_ISDIR(st.st_mode);
}

void CheckedRemovePath(const char* path) {
  std::string trimmed = RequirePath(path);
  if (trimmed.empty()) throw CReadWriteException(ENOENT);
  // A trimmed separator demands a directory: "notes/" goes to rmdir, which fails if notes is a
  // file. A lone "/" is not trimmed, so lstat decides.
  bool directory = trimmed.size() < std::strlen(path);
  if (!directory) {
    struct stat st;
    // lstat sends a link to a directory to unlink. If lstat itself fails, unlink is tried and its
    // errno is what gets thrown.
    directory = ::lstat(trimmed.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  int rc = directory ? ::rmdir(trimmed.c_str()) : ::unlink(trimmed.c_str());
  if (rc != 0) throw CReadWriteException(errno);
}

bool GetTempFolder(std::string& folder) {
  folder = kvn::PrivateTempFolder();
  return !folder.empty();
}

bool GetTempFolder(char* buffer, std::size_t size) {
  std::string folder;
  if (!GetTempFolder(folder)) {
    if (buffer && size) buffer[0] = '\0';
    return false;
  }
  return CopyOut(folder, buffer, size);
}

std::string GetRelativePath(std::string_view path, std::string_view base) {
  std::size_t i = 0;
  std::size_t after_separator = 0;  // start of the rest after the last shared separator
  while (i + 1 < path.size() && i < base.size()) {
    char a = path[i], b = base[i];
    bool same = a == b || (IsPathSeparator(a) && IsPathSeparator(b));
    if (!same) break;
    // Only whole components are dropped: "C:\data\new\x" against "C:/data/news/" differs after
    // "new" and gives "new\x". A base without its final separator keeps its last folder in the
    // result: "a/b/c" against "a/b" gives "b/c".
    if (IsPathSeparator(a)) after_separator = i + 1;
    ++i;
  }
  return std::string(path.substr(after_separator));
}

bool GetRelativePath(const char* path, const char* base, char* buffer, std::size_t size) {
  if (!path || !base) {
    CopyOut("", buffer, size);
    return false;
  }
  return CopyOut(GetRelativePath(std::string_view(path), std::string_view(base)), buffer, size);
}

std::string CacheFileExtension(std::string_view path) {
  std::size_t start = 0;
  for (std::size_t i = path.size(); i > 0; --i)
    if (IsPathSeparator(path[i - 1])) {
      start = i;
      break;
    }
  std::string_view name = path.substr(start);
  std::size_t dot = name.rfind('.');
  // "a.tar.gz" goes on with ".gz"; "name." and a name without a dot give nothing.
  if (dot == std::string_view::npos || dot + 1 == name.size()) return {};
  for (char c : name.substr(dot + 1)) {
    bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alnum) return {};
  }
  return std::string(name.substr(dot));
}

std::string MakeCacheFileName(std::string_view path, std::string_view base) {
  std::string relative = GetRelativePath(path, base);
  char hex[16];
  // The CRC covers the raw bytes, so "a\b" and "a/b" are hashed as different texts.
  std::snprintf(hex, sizeof hex, "%lx", static_cast<unsigned long>(Crc32(relative.data(), relative.size())));
  return hex + CacheFileExtension(relative);
}

bool MakeCacheFileName(const char* path, const char* base, char* buffer, std::size_t size) {
  if (!path || !base) {
    CopyOut("", buffer, size);
    return false;
  }
  return CopyOut(MakeCacheFileName(std::string_view(path), std::string_view(base)), buffer, size);
}
