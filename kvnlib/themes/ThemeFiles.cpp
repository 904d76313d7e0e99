// Finding and checking theme files.
#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kvnlib/themes/CTheme.h"
#include "kvnlib/themes/ThemeFolders.h"

namespace {

// stat follows symbolic links, so a link to a regular file passes too.
bool IsRegularFile(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An archive has at least its end record (22 bytes): an empty or shorter
// file is no theme package.
bool IsLongEnoughForAPackage(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && st.st_size >= 22;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool EndsWithNoCase(const std::string& text, const std::string& tail) {
  // Without this test, the start position below would lie before the beginning of the text.
  if (tail.size() > text.size()) return false;
  return std::equal(tail.begin(), tail.end(), text.end() - static_cast<std::ptrdiff_t>(tail.size()),
                    [](char a, char b) {
                      // tolower is undefined for negative values, which a plain char above 127 can
                      // have, hence the casts.
                      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                    });
}

// The result includes the dot. A dot in a folder name doesn't count: "a.b/c" has no extension.
std::string Extension(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot);
}

}  // namespace

// For kinds 0 and 2 the package name comes first and the single-file names are fallbacks; other
// kinds know only ".thm". If the file needn't exist, the first name is returned unchecked;
// otherwise an empty string means nothing was found.
std::string CTheme::GetFullThemePath(const std::string& folder, const std::string& name, bool mustExist,
                                     unsigned long kind) {
  std::string base = folder;
  if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
  base += name;
  if (kind != 0 && kind != 2) {
    const std::string path = base + ".thm";
    return (!mustExist || IsRegularFile(path)) ? path : std::string();
  }
  const std::string package = base + ".thms";
  if (!mustExist || IsRegularFile(package)) return package;
  // The order is the preference: "A.thm4" hides an "A.thm" beside it.
  for (const char* ext : {".thm4", ".thm3", ".thm"}) {
    const std::string path = base + ext;
    if (IsRegularFile(path)) return path;
  }
  return {};
}

// A package is judged by its size alone, any other file by its first 36 bytes: a 32-byte signature
// and a version number.
bool CTheme::IsValidThemeFile(const std::string& path) {
  if (path.empty()) return false;
  if (EndsWithNoCase(Extension(path), ".thms") && Extension(path).size() == 5)
    return IsRegularFile(path) && IsLongEnoughForAPackage(path);
  if (!IsRegularFile(path)) return false;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  unsigned char head[36];
  const bool read = std::fread(head, 1, sizeof head, file) == sizeof head;
  std::fclose(file);
  if (!read || std::memcmp(head, kSignature, 32) != 0) return false;
  // The version is stored low byte first, so 6, 0, 0, 0 reads as 6 and passes, while 5 is refused.
  // The top byte is made unsigned before the shift so that it can't overflow an int.
  const std::int32_t version =
      static_cast<std::int32_t>(head[32] | (head[33] << 8) | (head[34] << 16) | (static_cast<std::uint32_t>(head[35]) << 24));
  return version > 5;
}

void CTheme::EnumThemeFiles(const std::string& folder, const std::string& extension, std::vector<std::string>& names) {
  if (folder.empty() || !IsDirectory(folder)) return;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string file = entry->d_name;
    // The strict comparison skips a file whose whole name is the extension, which would give an
    // empty theme name.
    if (file.size() > extension.size() && EndsWithNoCase(file, extension)) found.push_back(file);
  }
  ::closedir(dir);
  if (found.empty()) return;
  // The caller's list may already hold names from another folder; the binary search below needs it
  // sorted, and it drops duplicates.
  std::sort(names.begin(), names.end());
  for (const std::string& file : found) {
    const std::string name = file.substr(0, file.size() - extension.size());
    // This checks the file that GetFullThemePath prefers for the name, which may have another
    // extension than the one just found.
    if (!IsValidThemeFile(GetFullThemePath(folder, name, true, 0))) continue;
    auto at = std::lower_bound(names.begin(), names.end(), name);
    if (at == names.end() || *at != name) names.insert(at, name);
  }
}

namespace kvn::themes {

// Asks the dynamic loader which file contains this very function, so the folder moves with the
// library: "/opt/k/lib.so" gives "/opt/k/res/themes".
std::string InstalledThemesFolder() {
  Dl_info self{};
  if (::dladdr(reinterpret_cast<void*>(&InstalledThemesFolder), &self) == 0 || !self.dli_fname) return {};
  std::string library = self.dli_fname;
  const std::size_t slash = library.rfind('/');
  if (slash == std::string::npos) return {};
  return library.substr(0, slash) + "/res/themes";
}

std::string UserThemesFolder() {
  std::string base;
  // A relative path in the variable is ignored, as the XDG rules demand, and HOME is tried
  // instead.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
    base = config;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    base = std::string(home) + "/.config";
  } else {
    return {};
  }
  return base + "/kvn/themes";
}

}  // namespace kvn::themes
