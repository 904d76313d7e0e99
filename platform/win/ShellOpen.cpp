/*
 * Decides whether a target may be opened and, if so, passes an xdg-open argument list to the
 * current launcher. ShellOpen sorts the target into web address or local path, and each branch has
 * its own refusals; a target that passes them goes to Launcher(), which is the installed launcher
 * or else the built-in one. The built-in one spawns the program directly and leaves a detached
 * thread to wait for it.
 */
#include "platform/win/ShellOpen.h"

#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cctype>
#include <thread>

extern char** environ;

namespace kvn {

namespace {

class SpawnLauncher final : public ShellLauncher {
 public:
  bool Launch(const std::string&, const std::vector<std::string>& argv) override {
    if (argv.empty()) return false;
    // The pointers refer to argv's own strings, which outlive the spawn call; the array must end
    // with a null.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    // Reap the helper when it ends, without making the caller wait for it.
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
    // True means only that the program started; its exit status is read by the thread and dropped.
    return true;
  }
};

ShellLauncher* g_launcher = nullptr;

ShellLauncher& Launcher() {
  static SpawnLauncher spawn;
  return g_launcher ? *g_launcher : spawn;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// "name:" with a scheme name of two or more letters (one letter is a drive).
bool HasScheme(std::string_view target) {
  std::size_t colon = target.find(':');
  if (colon == std::string_view::npos || colon < 2) return false;
  if (!std::isalpha(static_cast<unsigned char>(target[0]))) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(target[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

}  // namespace

void SetShellLauncher(ShellLauncher* launcher) { g_launcher = launcher; }

bool IsWebAddress(std::string_view target) {
  for (std::string_view prefix : {"http://", "https://", "ftp://"})
    if (StartsWithNoCase(target, prefix) && target.size() > prefix.size()) return true;
  return false;
}

bool IsExecutableTarget(const std::string& path) {
  static constexpr std::array<const char*, 34> kProgramExtensions = {
      "sh",   "bash", "zsh",  "csh",  "ksh",  "fish", "py",  "pyc", "pl",   "rb",   "php", "lua",
      "tcl",  "js",   "jar",  "run",  "bin",  "out",  "elf", "so",  "exe",  "com",  "bat", "cmd",
      "msi",  "ps1",  "vbs",  "vbe",  "wsf",  "scr",  "pif", "lnk", "desktop", "appimage"};
  std::size_t slash = path.find_last_of('/');
  std::size_t dot = path.find_last_of('.');
  // A dot counts only after the last slash: "/a.sh/readme" has no extension, while "/a/x.SH" gives
  // "SH" and matches "sh".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    std::string extension = path.substr(dot + 1);
    for (const char* e : kProgramExtensions)
      if (strcasecmp(extension.c_str(), e) == 0) return true;
  }
  struct stat st {};
  // Folders carry execute bits too, so only regular files are tested; stat follows links, so a
  // link is judged by its target's bits.
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0)
    return true;
  return false;
}

std::vector<std::string> ShellOpenArguments(const std::string& target) { return {"xdg-open", target}; }

int ShellOpen(const std::string& verb, const std::string& target) {
  if (target.empty()) return SHELL_ERR_FILE_NOT_FOUND;
  // c_str() ends at the first NUL, so the path checked below would differ from the full string.
  if (target.find('\0') != std::string::npos) return SHELL_ERR_ACCESS_DENIED;
  if (IsWebAddress(target)) {
    // Control characters have no place in an address handed to a browser.
    for (unsigned char c : target)
      if (c < 0x20 || c == 0x7F) return SHELL_ERR_ACCESS_DENIED;
  } else {
    // Tested before the leading slash so that "mailto:x" is denied, while "C:\x" (colon at
    // position 1) falls through to not found.
    if (HasScheme(target)) return SHELL_ERR_ACCESS_DENIED;
    if (target[0] != '/') return SHELL_ERR_FILE_NOT_FOUND;
    struct stat st {};
    if (stat(target.c_str(), &st) != 0) return SHELL_ERR_FILE_NOT_FOUND;
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return SHELL_ERR_ACCESS_DENIED;
    if (S_ISREG(st.st_mode) && IsExecutableTarget(target)) return SHELL_ERR_ACCESS_DENIED;
  }
  return Launcher().Launch(verb, ShellOpenArguments(target)) ? SHELL_OPENED : SHELL_ERR_NO_ASSOCIATION;
}

}  // namespace kvn
