/*
 * Turns file paths into the relative names stored in a package, and checks names and folders on
 * the way out. Going in, both paths are made absolute, cut to what they do not share and cleaned
 * part by part. Coming out, CanonicalFolder must first resolve the target folder, because
 * IsInsideFolder compares text only and knows nothing of links.
 */
#include "kvnpack/PackageNames.h"

#include <climits>
#include <filesystem>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "kvnlib/foundation/FilePaths.h"

namespace kvnpack {

namespace {

bool HasDrive(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

}  // namespace

std::string CleanRelativeName(std::string_view name) {
  if (HasDrive(name)) name.remove_prefix(2);
  std::string out;
  std::size_t i = 0;
  while (i < name.size()) {
    std::size_t j = i;
    while (j < name.size() && !IsPathSeparator(name[j])) ++j;
    std::string_view part = name.substr(i, j - i);
    // A ".." is dropped, not resolved against the part before it: "a/../b" becomes "a/b".
    if (!part.empty() && part != "." && part != ".." && part.find('\0') == std::string_view::npos) {
      if (!out.empty()) out += '/';
      out.append(part);
    }
    // After the last part this steps one past the end, which ends the loop.
    i = j + 1;
  }
  return out;
}

namespace {

// A path of this machine made absolute against the working folder and
// without "." and ".." parts; a path of another system (a drive, a share)
// is left as it is.
std::string AbsoluteLocalPath(std::string_view path) {
  if (path.empty() || HasDrive(path) || path[0] == '\\') return std::string(path);
  std::error_code ec;
  std::filesystem::path p{std::string(path)};
  if (p.is_relative()) {
    const std::filesystem::path here = std::filesystem::current_path(ec);
    if (ec) return std::string(path);
    p = here / p;
  }
  return p.lexically_normal().string();
}

}  // namespace

std::string StoredNameFor(std::string_view file, std::string_view mainFile) {
  // Both are compared as absolute paths: a timeline named relative to the
  // working folder must not turn an attachment's whole path into its name.
  std::string name = CleanRelativeName(GetRelativePath(AbsoluteLocalPath(file), AbsoluteLocalPath(mainFile)));
  // A name that was cleaned away entirely falls back to the last part of the path, which may be
  // empty too.
  if (name.empty()) name = LastNamePart(file);
  return name;
}

std::string LastNamePart(std::string_view name) {
  std::size_t cut = name.find_last_of("/\\");
  std::string_view part = cut == std::string_view::npos ? name : name.substr(cut + 1);
  // The drive is looked for after the cut, since "C:evil.txt" has no separator and still has to
  // give "evil.txt".
  if (HasDrive(part)) part.remove_prefix(2);
  if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string_view::npos) return {};
  return std::string(part);
}

bool IsInsideFolder(std::string_view path, std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  // At least one character must follow the separator: with "/t/out" (6 characters) the 7 of
  // "/t/out/" are refused. This also guarantees that rest[0] exists.
  if (folder.empty() || path.size() <= folder.size() + 1) return false;
  if (path.substr(0, folder.size()) != folder) return false;
  std::string_view rest = path.substr(folder.size());
  if (folder != "/") {
    if (rest[0] != '/') return false;
    rest.remove_prefix(1);
  }
  if (rest.find('\\') != std::string_view::npos || rest.find('\0') != std::string_view::npos) return false;
  std::size_t i = 0;
  // The bound includes the end, so a trailing "/" yields one more, empty part and is refused:
  // "sub/" leaves i at 4, equal to its size.
  while (i <= rest.size()) {
    std::size_t j = rest.find('/', i);
    if (j == std::string_view::npos) j = rest.size();
    std::string_view part = rest.substr(i, j - i);
    if (part.empty() || part == "." || part == "..") return false;
    i = j + 1;
  }
  return true;
}

std::string CanonicalFolder(const std::string& folder, bool create) {
  if (folder.empty()) return {};
  struct stat st {};
  // lstat sees a dangling link as present, so no folder is made for it and realpath fails below. A
  // failed mkdir shows up there too.
  if (create && lstat(folder.c_str(), &st) != 0) ::mkdir(folder.c_str(), 0755);
  char resolved[PATH_MAX];
  if (!realpath(folder.c_str(), resolved)) return {};
  if (stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  std::string out = resolved;
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

bool IsReadableFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), R_OK) == 0;
}

std::string ExtensionOf(std::string_view path) {
  std::size_t cut = path.find_last_of("/\\");
  std::string_view part = cut == std::string_view::npos ? path : path.substr(cut + 1);
  std::size_t dot = part.rfind('.');
  // A dot in front marks a hidden file, not an extension; otherwise the last dot counts, so
  // "a.tar.gz" gives ".gz".
  if (dot == std::string_view::npos || dot == 0) return {};
  return std::string(part.substr(dot));
}

}  // namespace kvnpack
