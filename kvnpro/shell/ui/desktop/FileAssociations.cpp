/*
 * Registers the program's file types with the desktop and reads and writes desktop link files.
 * RegisterFileTypes drives the first half: it writes the MIME package and the desktop entry under
 * DataHome, then asks GetAssociatedProgram about each type and claims those without a working
 * program. Outside commands go through RunCommand, which uses the runner set by SetCommandRunner
 * or else SpawnAndRead. The second half rests on ResolveShortcut, which both CreateShortcut and
 * EnsureExamplesShortcut use to judge a link. Desktop files are read through SmallFileText, which
 * refuses anything too large or not a regular file.
 */
#include "kvnpro/shell/ui/desktop/FileAssociations.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/AppGlobals.h"

extern char** environ;

namespace kvn::shell {

namespace {

namespace fs = std::filesystem;

// Serves both as the file name under applications/ and as the id handed to xdg-mime, so the two
// must stay the same.
constexpr const char* kDesktopId = "kvnpro.desktop";
constexpr const char* kMimePackage = "kvnpro.xml";
// What an outside program may write back, and how long it may take.
constexpr std::size_t kMaxCommandOutput = 64 * 1024;
constexpr int kCommandTimeoutMs = 10000;
constexpr std::uintmax_t kMaxDesktopFile = 256 * 1024;

// Holds the replacement runner; as a local static it exists from the first call on, whatever the
// order of start-up. An empty one means SpawnAndRead.
CommandRunner& CommandRunnerSlot() {
  static CommandRunner runner;
  return runner;
}

// Starts the command with its output on a pipe and reads until the output closes or the time is
// up. The child is waited for in both cases, so no zombie process stays behind.
std::optional<std::string> SpawnAndRead(const std::vector<std::string>& argv) {
  if (argv.empty()) return std::nullopt;
  int out[2];
  // Close-on-exec keeps the child from inheriting the pipe's own descriptors; the copy made as
  // descriptor 1 stays open across the exec.
  if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // With an empty input the command cannot wait for, or consume, what is typed to this program.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> args;
  // The pointers refer to the strings in argv, which outlive the spawn call; the list must end in
  // a null pointer.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  // Once the child is started, this process must close its own copy of the write end, or the read
  // below would not see the end of the output.
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    return std::nullopt;
  }
  std::string text;
  timespec start{};
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  bool timedOut = false;
  for (;;) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // The nanosecond part may be negative and still adds up: from 5.9 s to 6.1 s is 1000 - 800 =
    // 200 ms.
    const long elapsed = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    if (elapsed >= kCommandTimeoutMs) {
      timedOut = true;
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    // A timeout or an interrupting signal leads back to the clock check above, which alone decides
    // when to give up.
    if (::poll(&p, 1, int(kCommandTimeoutMs - elapsed)) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    // Output past the limit is still read but dropped, so the command does not block on a full
    // pipe. The size is tested before appending, so the text can exceed the limit by up to 4095
    // bytes.
    if (text.size() < kMaxCommandOutput) text.append(buffer, std::size_t(n));
  }
  ::close(out[0]);
  if (timedOut) ::kill(pid, SIGKILL);
  int status = 0;
  // A signal can interrupt the wait, which is then simply repeated.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

std::string Trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(" \t\r\n"));
  s.erase(s.find_last_not_of(" \t\r\n") + 1);
  return s;
}

bool IsExecutableFile(const std::string& path) {
  // The regular file test matters because folders usually pass the X_OK check too.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string FindInPath(const std::string& name) {
  // A name with a slash is a path already and is not searched for in PATH.
  if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : std::string();
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/local/bin:/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // By tradition an empty PATH entry means the current folder; here it is skipped.
    if (folder.empty()) continue;
    const std::string candidate = folder + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
  }
  return {};
}

// The file's text when it is a regular file of sensible size.
std::optional<std::string> SmallFileText(const std::string& path) {
  std::error_code ec;
  // When the size cannot be read, file_size answers the largest possible value, so the file is
  // refused as well.
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > kMaxDesktopFile || ec) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A key of the [Desktop Entry] group.
std::optional<std::string> DesktopKey(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  std::string line;
  bool inEntry = false;
  while (std::getline(lines, line)) {
    line = Trimmed(line);
    if (!line.empty() && line.front() == '[') {
      // A later group, such as one for an action, switches this off again, so its own Exec line is
      // not mistaken for the main one.
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    // The "=" must follow the key directly, so "Name[de]=" does not count as Name. The first match
    // wins.
    if (!inEntry || line.rfind(key + "=", 0) != 0) continue;
    return Trimmed(line.substr(key.size() + 1));
  }
  return std::nullopt;
}

// Writes text to path through a file beside it, unless it holds it already.
bool WriteIfChanged(const std::string& path, const std::string& text) {
  // False means "nothing written" and covers both an unchanged file and a failed write; callers
  // cannot tell them apart.
  if (const auto old = SmallFileText(path); old && *old == text) return false;
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out || !(out << text) || !out.flush()) {
      fs::remove(temporary, ec);
      return false;
    }
  }
  // The stream is closed by now, so the whole text has been handed over. The rename within one
  // folder replaces the old file in a single step, and a reader sees either the old text or the
  // new one.
  fs::rename(temporary, path, ec);
  if (ec) fs::remove(temporary, ec);
  return !ec;
}

bool InstalledIn(const std::string& relative) {
  for (const std::string& folder : DataFolders()) {
    std::error_code ec;
    if (fs::exists(folder + "/" + relative, ec)) return true;
  }
  return false;
}

std::string XmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

const std::vector<ProgramFileType>& ProgramFileTypes() {
  static const std::vector<ProgramFileType> types = {
      {".kvn4", "application/x-kvn-kvn4", "Kavelin Pro v4 timeline"},
      {".kvn3", "application/x-kvn-kvn3", "Kavelin Pro v3 timeline"},
      {".kvnp", "application/x-kvn-kvnp", "Kavelin Pro timeline"},
      {".thms", "application/x-kvn-thms", "Kavelin theme package"},
      {".thm3", "application/x-kvn-thm3", "Kavelin theme"},
      {".thm", "application/x-kvn-thm", "Kavelin theme"},
  };
  return types;
}

std::string MimePackageXml() {
  // Timelines and themes begin with fixed identifiers; a theme package is a
  // zip archive.
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  // Each type is known by its extension; only two also get a match on their first bytes, with a
  // priority above the standard 50.
  for (const ProgramFileType& t : ProgramFileTypes()) {
    const std::string type = t.mimeType;
    xml += "  <mime-type type=\"" + type + "\">\n";
    xml += "    <comment>" + XmlEscape(t.comment) + "</comment>\n";
    if (type == "application/x-kvn-thms") xml += "    <sub-class-of type=\"application/zip\"/>\n";
    if (type == "application/x-kvn-kvn4")
      xml +=
          "    <magic priority=\"60\">\n"
          "      <match type=\"string\" offset=\"0\" value=\"V7E0RI924V584248A775ZEZ712UR4084\"/>\n"
          "    </magic>\n";
    if (type == "application/x-kvn-thm")
      xml +=
          "    <magic priority=\"60\">\n"
          "      <match type=\"string\" offset=\"0\" value=\"BE859B1035D54ef595DC1166FF6C7139\"/>\n"
          "    </magic>\n";
    xml += "    <glob pattern=\"*" + std::string(t.extension) + "\"/>\n";
    xml += "  </mime-type>\n";
  }
  xml += "</mime-info>\n";
  return xml;
}

// Names made only of plain characters pass unchanged. Others are put in quotes: /opt/my app/$x
// becomes "/opt/my app/\$x".
std::string DesktopExecQuote(const std::string& program) {
  bool plain = !program.empty();
  for (char c : program) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' || c == '_' || c == '-' || c == '+'))
      plain = false;
  }
  if (plain) return program;
  // Quoted as the desktop entry specification asks; "%" is doubled.
  std::string out = "\"";
  for (char c : program) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}

// Takes exec as given, so a path has to pass through DesktopExecQuote first. "%f" stands for a
// single file, and each MIME type ends with a semicolon, the last one included.
std::string DesktopEntryText(const std::string& exec, const std::string& icon) {
  std::string types;
  for (const ProgramFileType& t : ProgramFileTypes()) types += std::string(t.mimeType) + ";";
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" + std::string(kApplicationName) + "\n"
         "GenericName=Timeline Charts\n"
         "Comment=Make timeline charts from dated events\n"
         "Exec=" + exec + " %f\n"
         "Icon=" + icon + "\n"
         "Terminal=false\n"
         "Categories=Office;Chart;\n"
         "MimeType=" + types + "\n";
}

void SetCommandRunner(CommandRunner runner) { CommandRunnerSlot() = std::move(runner); }

std::optional<std::string> RunCommand(const std::vector<std::string>& argv) {
  // A runner that is set replaces the real process entirely, time limit included.
  return CommandRunnerSlot() ? CommandRunnerSlot()(argv) : SpawnAndRead(argv);
}

std::string DataHome() {
  const std::string home = GetEnvVar("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored in favour of HOME. Without either the result is empty, and
  // RegisterFileTypes then does nothing.
  if (!home.empty() && home[0] == '/') return home;
  const std::string user = GetEnvVar("HOME");
  return user.empty() ? std::string() : user + "/.local/share";
}

std::vector<std::string> DataFolders() {
  std::vector<std::string> folders;
  // The user's folder comes first, so its files win over those of the system in
  // GetAssociatedProgram.
  if (const std::string home = DataHome(); !home.empty()) folders.push_back(home);
  std::string dirs = GetEnvVar("XDG_DATA_DIRS");
  if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
  std::stringstream list(dirs);
  std::string folder;
  while (std::getline(list, folder, ':'))
    if (!folder.empty() && folder[0] == '/') folders.push_back(folder);
  return folders;
}

std::string ExecProgram(const std::string& desktopFile) {
  const std::optional<std::string> text = SmallFileText(desktopFile);
  if (!text) return {};
  const std::optional<std::string> exec = DesktopKey(*text, "Exec");
  if (!exec || exec->empty()) return {};
  std::string program;
  if ((*exec)[0] == '"') {
    for (std::size_t i = 1; i < exec->size(); ++i) {
      const char c = (*exec)[i];
      // A backslash makes the next character literal, so an escaped quote does not end the program
      // name.
      if (c == '\\' && i + 1 < exec->size()) {
        program += (*exec)[++i];
      } else if (c == '"') {
        break;
      } else {
        program += c;
      }
    }
  } else {
    program = exec->substr(0, exec->find_first_of(" \t"));
  }
  // "env VAR=x program" starts program.
  if (program == "env" || program == "/usr/bin/env") {
    // Reads the line again word by word: the first word is env itself, and words with "=" are
    // settings. "env LANG=C viewer %f" thus looks up viewer.
    std::istringstream words(*exec);
    std::string w;
    words >> w;
    while (words >> w)
      if (w.find('=') == std::string::npos) return FindInPath(w);
    return {};
  }
  return FindInPath(program);
}

std::string GetAssociatedProgram(const std::string& mimeType) {
  const std::optional<std::string> answer = RunCommand({"xdg-mime", "query", "default", mimeType});
  if (!answer) return {};
  const std::string id = Trimmed(*answer);
  // The id becomes part of a path below, so one that could lead out of the applications folder is
  // refused.
  if (id.empty() || id.find('/') != std::string::npos || id.find("..") != std::string::npos) return {};
  for (const std::string& folder : DataFolders()) {
    // A desktop id "vendor-name.desktop" may also lie in "vendor/name.desktop".
    std::vector<std::string> candidates = {folder + "/applications/" + id};
    // Only the first dash is tried as a folder: "kde-viewer.desktop" may be "kde/viewer.desktop".
    if (const std::size_t dash = id.find('-'); dash != std::string::npos)
      candidates.push_back(folder + "/applications/" + id.substr(0, dash) + "/" + id.substr(dash + 1));
    for (const std::string& c : candidates) {
      std::error_code ec;
      // The first entry found decides. If its program does not exist the answer is empty, even
      // when a later folder holds a working entry.
      if (fs::is_regular_file(c, ec)) return ExecProgram(c);
    }
  }
  return {};
}

RegistrationReport RegisterFileTypes(const std::string& programPath, const std::string& iconPath) {
  RegistrationReport report;
  const std::string home = DataHome();
  if (home.empty() || programPath.empty()) return report;
  const std::string package = home + "/mime/packages/" + kMimePackage;
  // DataFolders includes the user's own folder, hence the second test: a copy there is brought up
  // to date, while a copy found only in a system folder is left alone and none is added.
  if (!InstalledIn(std::string("mime/packages/") + kMimePackage) || FileExists(package)) {
    report.wroteMimePackage = WriteIfChanged(package, MimePackageXml());
    // The desktop reads the compiled database, not the package, so a new package takes effect only
    // after this command.
    if (report.wroteMimePackage) RunCommand({"update-mime-database", home + "/mime"});
  }
  const std::string entry = home + "/applications/" + kDesktopId;
  if (!InstalledIn(std::string("applications/") + kDesktopId) || FileExists(entry)) {
    report.wroteDesktopEntry = WriteIfChanged(entry, DesktopEntryText(DesktopExecQuote(programPath), iconPath));
  }
  for (const ProgramFileType& t : ProgramFileTypes()) {
    // Comes after the desktop entry is written, since the claim names that entry by its id.
    if (!GetAssociatedProgram(t.mimeType).empty()) continue;
    // An empty answer is still a success; only a missing result means that the command failed.
    if (RunCommand({"xdg-mime", "default", kDesktopId, t.mimeType})) report.typesTaken.push_back(t.mimeType);
  }
  return report;
}

// Sets target only on success, so a caller's string keeps its old value when the link is refused.
bool ResolveShortcut(const std::string& link, std::string& target) {
  const std::optional<std::string> text = SmallFileText(link);
  if (!text) return false;
  const std::optional<std::string> type = DesktopKey(*text, "Type");
  const std::optional<std::string> url = DesktopKey(*text, "URL");
  if (!type || *type != "Link" || !url || url->rfind("file://", 0) != 0) return false;
  std::string path = url->substr(7);
  // Percent escapes of the address.
  std::string decoded;
  for (std::size_t i = 0; i < path.size(); ++i) {
    // "%20" becomes a space; a percent sign without two hex digits after it is kept as it stands.
    if (path[i] == '%' && i + 2 < path.size() && std::isxdigit(static_cast<unsigned char>(path[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(path[i + 2]))) {
      decoded += char(std::stoi(path.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      decoded += path[i];
    }
  }
  std::error_code ec;
  if (decoded.empty() || decoded[0] != '/' || !fs::exists(decoded, ec)) return false;
  target = decoded;
  return true;
}

bool CreateShortcut(const std::string& target, const std::string& link) {
  std::string url = "file://";
  // Works on unsigned bytes, so characters outside ASCII give two hex digits per byte: "é" in
  // UTF-8 becomes "%C3%A9".
  for (unsigned char c : target) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
      url += char(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      url += escaped;
    }
  }
  const std::string text = "[Desktop Entry]\nType=Link\nName=Sample Timelines\nIcon=folder\nURL=" + url + "\n";
  // The result is ignored because false may just mean that the link already holds this text;
  // resolving the link gives the answer instead.
  WriteIfChanged(link, text);
  std::string resolved;
  return ResolveShortcut(link, resolved);
}

bool EnsureExamplesShortcut() {
  const std::string timelines = GetUserTimelinesFolder(true);
  if (timelines.empty()) return false;
  std::string examples = GetExamplesFolder();
  // Without installed examples there is nothing to link to, which does not count as a failure.
  if (examples.empty()) return true;
  while (examples.size() > 1 && examples.back() == '/') examples.pop_back();
  std::string link = AppendPathPart(timelines, "Examples.desktop");
  std::string target;
  // A link of that name leading to some other existing place is kept, and the second name is used.
  // The comparison is on text, which is why trailing slashes were removed from examples.
  if (ResolveShortcut(link, target) && target != examples) link = AppendPathPart(timelines, "Example Timelines.desktop");
  // A link whose target has gone does not resolve either, so it is written anew.
  if (!ResolveShortcut(link, target)) CreateShortcut(examples, link);
  return true;
}

}  // namespace kvn::shell
