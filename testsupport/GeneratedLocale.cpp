#include "testsupport/GeneratedLocale.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/ScratchFolder.h"

extern char** environ;

namespace kvn::test {

namespace {

// Runs localedef with an argument list; what it said on standard error.
// (Not through RunProgram: some test executables have a ProgramRun type
// of their own, and the two must not meet in one program.)
std::string RunLocaledef(const std::string& locale, const std::string& target, const std::string& errors) {
  std::vector<std::string> args = {"/usr/bin/localedef", "-i", locale, "-f", "UTF-8", target};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return "localedef cannot be started";
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  std::ifstream in(errors);
  std::ostringstream said;
  said << in.rdbuf();
  return said.str();
}

}  // namespace

std::string GeneratedLocaleFolder(const std::string& locale, std::string& why) {
  const std::string root = std::string(KVN_BINARY_DIR) + "/test-locales";
  const std::string made = root + "/" + locale + ".UTF-8";
  if (std::filesystem::exists(made + "/LC_TIME")) return root;
  if (!std::filesystem::exists("/usr/share/i18n/locales/" + locale)) {
    why = "the locale sources (Debian package \"locales\") are not installed";
    return {};
  }
  // Made under a name of its own and renamed, so that a run that stops
  // halfway leaves nothing that looks whole.
  std::filesystem::create_directories(root);
  ScratchFolder scratch("locale");
  const std::string said = RunLocaledef(locale, scratch.file(locale + ".UTF-8"), scratch.file("localedef.err"));
  std::error_code ec;
  std::filesystem::rename(scratch.file(locale + ".UTF-8"), made, ec);
  if (!std::filesystem::exists(made + "/LC_TIME")) {
    why = "localedef could not make " + locale + ": " + said;
    return {};
  }
  return root;
}

}  // namespace kvn::test
