#pragma once
// The shell's "open": hands a document or a web address to whatever the
// desktop has registered for it (xdg-open), with an argument list, never a
// shell command line.
//
// Only web addresses (http, https, ftp) and existing local files or folders
// given by an absolute path are handed on; executables and scripts are
// refused, so that a document can never make us run a program. The
// launcher behind it is replaceable, so tests launch nothing.
#include <string>
#include <string_view>
#include <vector>

namespace kvn {

// Results, with the Windows values that callers compare: above 32 means
// the document was handed on.
constexpr int SHELL_OPENED = 42;
constexpr int SHELL_ERR_FILE_NOT_FOUND = 2;
constexpr int SHELL_ERR_ACCESS_DENIED = 5;
constexpr int SHELL_ERR_NO_ASSOCIATION = 31;

// The verb the caller asks for: "open", or "Present" for the program's own
// timeline and package kinds. The default launcher opens both the same way.
class ShellLauncher {
 public:
  virtual ~ShellLauncher() = default;
  // Runs the program of argv[0] (looked up in PATH) with the arguments;
  // answers whether it could be started.
  virtual bool Launch(const std::string& verb, const std::vector<std::string>& argv) = 0;
};

// Installs a launcher (not owned); null restores the default, which starts
// the program with posix_spawnp and reaps it in the background.
void SetShellLauncher(ShellLauncher* launcher);

// http://, https:// or ftp:// followed by something, in any letter case.
bool IsWebAddress(std::string_view target);

// The target names a program or script: a file with an execute permission
// bit, or one whose extension marks a program, script or desktop launcher.
bool IsExecutableTarget(const std::string& path);

// The argument list for opening target: {"xdg-open", target}.
std::vector<std::string> ShellOpenArguments(const std::string& target);

// Opens a web address or an existing local file or folder (absolute path).
// Anything else is refused: SHELL_ERR_FILE_NOT_FOUND for a missing or
// relative path, SHELL_ERR_ACCESS_DENIED for executables, scripts and
// other address schemes, SHELL_ERR_NO_ASSOCIATION when the launcher could
// not start. SHELL_OPENED when handed on.
int ShellOpen(const std::string& verb, const std::string& target);

}  // namespace kvn
