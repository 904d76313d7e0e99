/*
 * Works out where the program keeps and finds its files, and tidies up temporary ones. Paths are
 * rebuilt on each call from environment variables, the program's own location or the private
 * temporary folder, and joined as plain text by AppendPathPart; a folder that cannot be found
 * usually comes back as an empty string. Temporary names can be recorded in a list that
 * DeleteRegisteredTempFiles later works through. That list and the program folder override are the
 * shared state, guarded by one mutex. The accessors at the end go through the settings file that
 * GetSettingsIniPath locates and seeds.
 */
#include "kvnpro/shell/AppFolders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "kvnpro/shell/ProfileFile.h"
#include "platform/win/TempFolder.h"

namespace kvn::shell {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxPath = 259;

// Guards the two variables below. It is not recursive, so code holding it must not call
// GetProgramFolder or RegisterTempFile, which lock it themselves.
std::mutex g_mutex;
std::vector<std::string> g_registered;
std::string g_programFolderOverride;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Digits are put in front as they are found. The loop runs at least once so that 0 gives "0"; 71
// gives 'z' for the remainder 35, then '1' before it, hence "1z".
std::string Base36(unsigned long long v) {
  const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string out;
  do {
    out.insert(out.begin(), digits[v % 36]);
    v /= 36;
  } while (v);
  return out;
}

std::string Hex(unsigned long long v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%llx", v);
  return buffer;
}

std::string WithTrailingSlash(std::string path) {
  if (!path.empty() && !IsSeparator(path.back())) path += '/';
  return path;
}

std::string StripTrailingSlash(std::string path) {
  while (path.size() > 1 && IsSeparator(path.back())) path.pop_back();
  return path;
}

// A lexically normal absolute form, for the inside-the-folder check.
std::string Normal(const std::string& path) {
  std::error_code ec;
  // weakly_canonical resolves links and ".." in the part that exists and accepts a tail that does
  // not, so a temporary name can be checked before its file is made.
  fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return p.lexically_normal().string();
}

bool IsInside(const std::string& path, const std::string& folder) {
  if (folder.empty() || path.empty()) return false;
  const std::string p = Normal(path);
  const std::string f = StripTrailingSlash(Normal(folder));
  // The slash test keeps siblings out: for the folder "/tmp/a", the path "/tmp/ab/c" has 'b' at
  // that position and is refused. The folder itself does not count as inside either.
  return p.size() > f.size() + 1 && p.compare(0, f.size(), f) == 0 && p[f.size()] == '/';
}

std::string ConfigHome() {
  std::string base = GetEnvVar("XDG_CONFIG_HOME");
  // A relative value counts as unset and the folder falls back to ~/.config. Without HOME the
  // result is empty, which GetUserDataFolder passes on.
  if (base.empty() || base.front() != '/') {
    const std::string home = GetEnvVar("HOME");
    if (home.empty()) return {};
    base = AppendPathPart(home, ".config");
  }
  return base;
}

}  // namespace

// ---- path pieces ----

std::string GetFileNameFromPath(std::string_view path) {
  const std::size_t cut = path.find_last_of("/\\");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string GetFileTitleFromPath(std::string_view path) {
  std::string name = GetFileNameFromPath(path);
  const std::size_t dot = name.find_last_of('.');
  // Only the last extension goes, "a.tar.gz" giving "a.tar"; a leading dot belongs to the name, so
  // ".profile" stays whole.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

std::string GetFolderFromPath(std::string_view path) {
  const std::size_t cut = path.find_last_of("/\\");
  if (cut == std::string_view::npos) return {};
  return std::string(path.substr(0, cut + 1));
}

std::string AppendPathPart(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (!out.empty() && !IsSeparator(out.back())) out += '/';
  out += name;
  return out;
}

std::string RemoveInvalidFileNameChars(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (std::string_view("\\/:*?\"<>|").find(c) == std::string_view::npos) out += c;
  }
  return out;
}

bool FolderExists(std::string_view path) {
  if (path.empty()) return false;
  std::string p(path);
  if (p.size() > 1 && IsSeparator(p.back())) p.pop_back();
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// True for folders as well as files. Links are followed, so a link whose target is gone counts as
// missing.
bool FileExists(std::string_view path) {
  if (path.empty()) return false;
  struct stat st;
  return ::stat(std::string(path).c_str(), &st) == 0;
}

bool CreateFolder(std::string_view path) {
  if (FolderExists(path)) return true;
  const std::string p = StripTrailingSlash(std::string(path));
  // mkdir also fails when another process made the folder since the first check, so existence is
  // tested again before failure is reported.
  return ::mkdir(p.c_str(), 0700) == 0 || FolderExists(p);
}

// Only the part before the last separator is made: "/a/b/c.txt" collects "/a/b", then "/a", and
// creates them in reverse so that a parent exists before its child. Failures are not reported.
void MakePathFolders(std::string_view path) {
  const std::string folder = GetFolderFromPath(path);
  if (folder.empty()) return;
  std::vector<std::string> missing;
  std::string p = StripTrailingSlash(folder);
  while (!p.empty() && p != "/" && !FolderExists(p) && missing.size() < 30) {
    missing.push_back(p);
    const std::string parent = StripTrailingSlash(GetFolderFromPath(p));
    if (parent == p) break;
    p = parent;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) ::mkdir(it->c_str(), 0700);
}

std::string GetEnvVar(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return {};
  std::string value(v);
  if (value.size() > 32767) return {};
  return value;
}

// ---- folders ----

std::string GetProgramFolder() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_programFolderOverride.empty()) return g_programFolderOverride;
  }
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return WithTrailingSlash(exe.parent_path().string());
}

// An empty folder removes the override. The slash is added because callers such as
// GetProgramExePath append a file name directly.
void SetProgramFolderForTesting(std::string folder) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_programFolderOverride = folder.empty() ? std::string() : WithTrailingSlash(std::move(folder));
}

std::string GetProgramExePath() { return GetProgramFolder() + kProgramFileName; }

// The resources beside the program ("res", where the core library finds its
// own too).
std::string GetResourcePath(std::string_view name) { return AppendPathPart(AppendPathPart(GetProgramFolder(), "res"), name); }

std::string GetUserDataFolder() {
  const std::string base = ConfigHome();
  if (base.empty()) return {};
  // MakePathFolders leaves out the last part of its path, so the dummy "x" is what gets the whole
  // of base created.
  MakePathFolders(AppendPathPart(base, "x"));
  const std::string company = AppendPathPart(base, kCompanyFolder);
  CreateFolder(company);
  const std::string folder = AppendPathPart(company, kProgramFolderName);
  if (!CreateFolder(folder)) return {};
  return WithTrailingSlash(folder);
}

std::string GetUserDataIniPath(std::string_view name, bool create) {
  const std::string path = AppendPathPart(GetUserDataFolder(), std::string(name) + ".INI");
  if (!create) return path;
  if (!FileExists(path)) {
    // O_EXCL makes creation fail when another process has just made the file; the check below then
    // finds that file and still returns the path.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
  }
  return FileExists(path) ? path : std::string();
}

std::string GetSettingsIniPath() {
  // Looked up without creating it, because an empty file made this early would stop the defaults
  // from being copied.
  const std::string path = GetUserDataIniPath(kSettingsName, false);
  if (FileExists(path)) return path;
  const std::string defaults = GetProgramFolder() + kDefaultsFileName;
  if (FileExists(defaults) && !GetFolderFromPath(path).empty()) {
    std::error_code ec;
    // Never overwrites: another process may have seeded it meanwhile.
    fs::copy_file(defaults, path, fs::copy_options::skip_existing, ec);
  }
  return GetUserDataIniPath(kSettingsName, true);
}

std::string GetSpellIniPath() { return GetUserDataIniPath("SSCE", true); }

std::string GetAppTempFolder() {
  std::string folder = kvn::PrivateTempFolder();
  return folder;
}

// Gives a file's path, not a folder's. Folders in fileName are dropped, so "x/a.kvj" becomes
// "a.kvj" in the temporary folder.
std::string GetJournalFolderPath(std::string_view fileName) {
  const std::string folder = GetAppTempFolder();
  if (folder.empty()) return {};
  return AppendPathPart(folder, GetFileNameFromPath(fileName));
}

std::string GetMyDocumentsFolder() {
  std::string docs = GetEnvVar("XDG_DOCUMENTS_DIR");
  if (docs.empty() || !FolderExists(docs)) {
    const std::string home = GetEnvVar("HOME");
    if (home.empty()) return {};
    docs = AppendPathPart(home, "Documents");
    if (!FolderExists(docs)) docs = home;
  }
  return WithTrailingSlash(docs);
}

std::string GetUserTimelinesFolder(bool create) {
  const std::string docs = GetMyDocumentsFolder();
  if (docs.empty()) return {};
  const std::string folder = AppendPathPart(docs, "My Timelines");
  if (!FolderExists(folder) && create) CreateFolder(folder);
  return FolderExists(folder) ? WithTrailingSlash(folder) : std::string();
}

// Asking for the themes folder also makes "My Timelines", since CreateFolder makes one level only
// and needs the parent to exist.
std::string GetUserThemesFolder() {
  const std::string timelines = GetUserTimelinesFolder(true);
  if (timelines.empty()) return {};
  const std::string folder = AppendPathPart(timelines, "Themes");
  return CreateFolder(folder) ? WithTrailingSlash(folder) : std::string();
}

std::string GetPicturesFolder() {
  std::string pictures = GetEnvVar("XDG_PICTURES_DIR");
  if (!pictures.empty() && FolderExists(pictures)) return WithTrailingSlash(pictures);
  const std::string home = GetEnvVar("HOME");
  if (!home.empty() && FolderExists(AppendPathPart(home, "Pictures"))) {
    return WithTrailingSlash(AppendPathPart(home, "Pictures"));
  }
  const std::string docs = GetMyDocumentsFolder();
  if (!docs.empty() && FolderExists(AppendPathPart(docs, "My Pictures"))) {
    return WithTrailingSlash(AppendPathPart(docs, "My Pictures"));
  }
  return {};
}

// Returned without a trailing slash, unlike GetProgramFolder, so names must be joined to it with
// AppendPathPart.
std::string GetInstalledThemesFolder() {
  const std::string folder = GetProgramFolder() + "Themes";
  return FolderExists(folder) ? folder : std::string();
}

std::string GetInstalledTilesFolder() {
  const std::string folder = GetProgramFolder() + "Tiles";
  return FileExists(folder) ? folder : std::string();
}

std::string GetExamplesFolder() {
  const std::string folder = GetProgramFolder() + "Examples";
  return FileExists(folder) ? folder : std::string();
}

std::string GetClipArtFolder() {
  const std::string folder = GetProgramFolder() + "Clip Art";
  return FileExists(folder) ? folder : GetPicturesFolder();
}

std::string GetImportLogPath() { return AppendPathPart(GetAppTempFolder(), "import_log.txt"); }

std::string GetImportErrorsPath() { return AppendPathPart(GetAppTempFolder(), "import_errors(A).txt"); }

// ---- temporary files ----

std::string MakeTempFilePath(std::string_view base, std::string_view extension, bool registerIt) {
  std::string name = RemoveInvalidFileNameChars(base);
  if (name.size() > 260) name.resize(260);
  if (name.empty()) {
    name = "kvn" + Base36(static_cast<unsigned long long>(std::time(nullptr))) +
           Base36(static_cast<unsigned long long>(::getpid()));
  }
  const std::string folder = GetAppTempFolder();
  std::string ext(extension);
  // "txt" and ".txt" give the same name, and an empty extension adds no dot.
  const std::string dot = (!ext.empty() && ext.front() == '.') || ext.empty() ? "" : ".";
  std::string path = AppendPathPart(folder, name + dot + ext);
  // A taken name gets a hex counter before the extension: after "report.txt" come "report1.txt" to
  // "report9.txt", then "reporta.txt". The file itself is not created here.
  for (int i = 1; i <= 98 && FileExists(path); ++i) path = AppendPathPart(folder, name + Hex(i) + dot + ext);
  if (registerIt) RegisterTempFile(path);
  return path;
}

std::string MakeTempFilePathForExt(std::string_view extension, bool registerIt) {
  return MakeTempFilePath({}, extension, registerIt);
}

std::string MakeTempPackageFolderName(bool registerIt) {
  const std::string folder = GetAppTempFolder();
  const std::string stamp = Hex(static_cast<unsigned long long>(std::time(nullptr)));
  std::string path;
  for (int i = 0; i <= 98; ++i) {
    path = AppendPathPart(folder, "kvnz" + stamp + Hex(i));
    if (!FileExists(path)) break;
  }
  if (registerIt) RegisterTempFile(path);
  return path;
}

bool RegisterTempFile(const std::string& path) {
  if (!IsInside(path, GetAppTempFolder())) return false;
  std::lock_guard<std::mutex> lock(g_mutex);
  g_registered.push_back(path);
  return true;
}

void RegisterTempFiles(const std::vector<std::string>& paths) {
  for (const std::string& p : paths) RegisterTempFile(p);
}

std::vector<std::string> RegisteredTempFiles() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_registered;
}

void DeleteRegisteredTempFiles() {
  std::vector<std::string> list;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Taking the whole list in one swap lets other threads register paths while files are being
    // deleted; those entries wait for the next call.
    list.swap(g_registered);
  }
  const std::string temp = GetAppTempFolder();
  std::vector<std::string> folders;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    // Tested again because a link may have changed where the path leads since it was registered.
    if (!IsInside(*it, temp)) continue;
    struct stat st;
    // lstat looks at a link itself, so a link to a folder is unlinked instead of being handed to
    // rmdir.
    if (::lstat(it->c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      folders.push_back(*it);
    } else {
      ::unlink(it->c_str());
    }
  }
  // Deeper paths sort after the folders holding them; remove them first.
  std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
  });
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) ::rmdir(it->c_str());
}

// File locks tell journals in use from stale ones. Say 0000 is locked by another process, 0001 and
// 0002 are left over and 0003 is free: 0000 is passed over, 0001 is locked and chosen, 0002 is
// unlinked, and 0003 ends the search. The result is empty when no number could be locked.
std::string MakeJournalPath() {
  int held = -1;
  std::string chosen;
  for (long n = 0; n < 10000; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "undoredo_%04ld.kvj", n);
    const std::string path = GetJournalFolderPath(name);
    if (path.empty()) break;
    // Noted before the open below, which creates the file: a newly made journal must still count
    // as a free number and end the loop.
    const bool exists = FileExists(path);
    if (held < 0) {
      MakePathFolders(path);
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        held = fd;
        chosen = path;
      } else if (fd >= 0) {
        ::close(fd);
      }
    } else if (exists) {
      // A journal left behind by an ended process; one still in use is locked.
      const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd >= 0) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
        ::close(fd);
      }
    }
    if (!exists && held >= 0) break;
  }
  if (held >= 0) {
    ::unlink(chosen.c_str());
    ::close(held);
  }
  return chosen;
}

// ---- settings accessors ----

std::string ReadLastUsedFile() {
  std::string path = GetProfileString(GetSettingsIniPath(), "APP", "LAST_USED_FILE", "");
  if (path.size() > 260) path.resize(260);
  return FileExists(path) ? path : std::string();
}

bool WriteLastUsedFile(const std::string& path) {
  return WriteProfileString(GetSettingsIniPath(), "APP", "LAST_USED_FILE", path);
}

std::string ReadTilesFolder() {
  const std::string fallback = GetInstalledTilesFolder();
  const std::string value = GetProfileString(GetSettingsIniPath(), "FOLDERS", "TILES", fallback);
  // A stored folder that no longer exists gives way to the installed tiles; the setting itself is
  // left as it is.
  return FileExists(value) ? value : fallback;
}

bool WriteTilesFolder(const std::string& path) {
  return WriteProfileString(GetSettingsIniPath(), "FOLDERS", "TILES", path);
}

std::string ReadAttachmentsFolder() {
  std::string value = GetProfileString(GetSettingsIniPath(), "FOLDERS", "ATTACHMENTS", "");
  // Unlike the tiles folder, this value is not checked for existence, only cut to kMaxPath bytes.
  if (value.size() > kMaxPath) value.resize(kMaxPath);
  return value;
}

bool WriteAttachmentsFolder(const std::string& path) {
  return WriteProfileString(GetSettingsIniPath(), "FOLDERS", "ATTACHMENTS", path);
}

}  // namespace kvn::shell
