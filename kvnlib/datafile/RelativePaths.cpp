#include "kvnlib/datafile/RelativePaths.h"

#include <filesystem>
#include <system_error>

namespace kvn::datafile {

namespace {

namespace fs = std::filesystem;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string_view Text(std::string_view path, const PathComponent& c) { return path.substr(c.start, c.length); }

bool IsDrive(std::string_view component) { return !component.empty() && component.back() == ':'; }

// The folder a path names as a filesystem path, or empty when the path is
// not absolute.
fs::path AbsoluteFolder(const fs::path& path) {
  if (!path.is_absolute()) return {};
  std::error_code error;
  fs::path folder = fs::weakly_canonical(path, error);
  return error ? fs::path() : folder;
}

}  // namespace

std::vector<PathComponent> SplitPathComponents(std::string_view path) {
  std::vector<PathComponent> components;
  std::size_t i = 0;
  while (i < path.size() && IsSeparator(path[i])) ++i;
  for (;;) {
    PathComponent c{i, 0};
    while (i < path.size() && !IsSeparator(path[i])) ++i;
    c.length = i - c.start;
    components.push_back(c);
    if (i >= path.size()) break;
    while (i < path.size() && IsSeparator(path[i])) ++i;
  }
  return components;
}

std::string MakeAbsolutePath(std::string_view basePath, std::string_view relative) {
  if (relative.empty() || IsSeparator(relative.back())) return {};
  const std::vector<PathComponent> rel = SplitPathComponents(relative);

  // Leading dot components decide whether the stored path continues from
  // the data file's folder.
  std::size_t k = 0;
  while (k < rel.size() && (Text(relative, rel[k]) == "." || Text(relative, rel[k]) == "..")) ++k;
  const bool fromBase = k > 0;

  // The components built so far, as views into the base or the stored path;
  // whether the result starts at a drive or at the root.
  std::vector<std::string_view> built;
  if (fromBase) {
    const std::vector<PathComponent> base = SplitPathComponents(basePath);
    for (std::size_t i = 0; i + 1 < base.size(); ++i) built.push_back(Text(basePath, base[i]));
  }
  bool climbedOut = false;
  for (const PathComponent& c : rel) {
    const std::string_view name = Text(relative, c);
    if (name == ".") continue;
    if (name == "..") {
      if (built.empty() || (built.size() == 1 && IsDrive(built.front())))
        climbedOut = true;
      else
        built.pop_back();
      continue;
    }
    built.push_back(name);
  }
  // A result with nothing of the base left would be relative to whatever
  // folder the program happens to run in: no result.
  if (climbedOut || built.empty()) return {};

  std::string out;
  if (!IsDrive(built.front())) out = "/";
  for (std::size_t i = 0; i < built.size(); ++i) {
    if (i > 0) out += '/';
    out += built[i];
    if (out.size() > kMaxResolvedPath) return {};
  }
  return out;
}

bool IsInsideFolder(const std::string& folder, const std::string& path) {
  const fs::path root = AbsoluteFolder(folder);
  const fs::path target = AbsoluteFolder(path);
  if (root.empty() || target.empty()) return false;
  const fs::path inner = target.lexically_relative(root);
  return !inner.empty() && *inner.begin() != "..";
}

std::string LocateStoredFile(std::string_view dataFilePath, std::string_view stored,
                             const std::vector<std::string>& furtherFolders) {
  auto isFile = [](const fs::path& p) {
    std::error_code error;
    return fs::is_regular_file(p, error);
  };
  const fs::path dataFile(std::string{dataFilePath});
  const fs::path folder = dataFile.parent_path();
  if (!folder.is_absolute()) return {};

  const std::string resolved = MakeAbsolutePath(dataFilePath, stored);
  if (!resolved.empty() && resolved.front() == '/' && IsInsideFolder(folder.string(), resolved) && isFile(resolved))
    return resolved;

  const std::vector<PathComponent> parts = SplitPathComponents(stored);
  const std::string name(Text(stored, parts.back()));
  if (name.empty() || name == "." || name == "..") return {};
  std::vector<fs::path> folders{folder};
  for (const std::string& f : furtherFolders)
    if (fs::path(f).is_absolute()) folders.emplace_back(f);
  for (const fs::path& f : folders) {
    const fs::path candidate = f / name;
    if (isFile(candidate)) return candidate.string();
  }
  return {};
}

}  // namespace kvn::datafile
