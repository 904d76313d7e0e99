#pragma once
// The desktop's knowledge of the program, the XDG way: a shared-mime-info
// package that names the six file types by extension and, for timelines
// and themes, by their fixed leading bytes; a desktop entry that opens them
// with the program; and, per type, the program made its default only when
// the desktop names no working program for it (an association made by an
// installer or another program is left alone). Everything is written for
// the current user, under $XDG_DATA_HOME, and only when not installed.
//
// Shortcuts are desktop links ("Type=Link" entries).
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kvn::shell {

struct ProgramFileType {
  const char* extension;  // ".kvn4"
  const char* mimeType;   // "application/x-kvn-kvn4"
  const char* comment;
};
const std::vector<ProgramFileType>& ProgramFileTypes();

// The shared-mime-info package and the desktop entry of the program
// (exec: the program as the entry starts it; icon: a name or a path).
std::string MimePackageXml();
std::string DesktopEntryText(const std::string& exec, const std::string& icon);
// A program path as a desktop entry's Exec takes it (quoted when needed).
std::string DesktopExecQuote(const std::string& program);

// Runs a program with arguments and answers what it wrote on its output
// (nothing when it could not run or failed). Replaceable for tests.
using CommandRunner = std::function<std::optional<std::string>(const std::vector<std::string>& argv)>;
void SetCommandRunner(CommandRunner runner);
std::optional<std::string> RunCommand(const std::vector<std::string>& argv);

// The user's data folder ($XDG_DATA_HOME, else ~/.local/share) and the
// data folders searched ($XDG_DATA_HOME then $XDG_DATA_DIRS).
std::string DataHome();
std::vector<std::string> DataFolders();

// The program that the desktop's default application for the type runs,
// when that program exists; empty otherwise.
std::string GetAssociatedProgram(const std::string& mimeType);
// The program of a desktop entry's Exec line, found in PATH when it names
// no folder; empty when it does not exist.
std::string ExecProgram(const std::string& desktopFile);

// What RegisterFileTypes did, for the log and for tests.
struct RegistrationReport {
  bool wroteMimePackage = false;
  bool wroteDesktopEntry = false;
  std::vector<std::string> typesTaken;
};
// The start-up's registration for the program at programPath.
RegistrationReport RegisterFileTypes(const std::string& programPath, const std::string& iconPath);

// Desktop links: true when link is a link entry whose target exists.
bool ResolveShortcut(const std::string& link, std::string& target);
bool CreateShortcut(const std::string& target, const std::string& link);
// A link to the installed examples in the user's timelines folder, made
// when missing; false when there is no timelines folder.
bool EnsureExamplesShortcut();

}  // namespace kvn::shell
