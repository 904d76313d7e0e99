/*
 * Hands out message numbers from a table shared by the whole process, turns version numbers into
 * text, and starts other programs directly or through the desktop. The message table and its
 * counter change together under one mutex; the remaining functions keep no state between calls.
 */
#include "kvnpro/shell/AppGlobals.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "kvnpro/shell/ProductServices.h"
#include "platform/win/ShellOpen.h"

extern char** environ;

namespace kvn::shell {

namespace {
std::mutex g_messagesMutex;
std::map<std::string, unsigned> g_messages;
unsigned g_nextMessage = kFirstAppMessage;
}  // namespace

unsigned RegisterAppMessage(const std::string& name) {
  std::lock_guard<std::mutex> lock(g_messagesMutex);
  // Known names are looked up before the range is checked, so they keep their number even after
  // all 31744 values from 0x400 to 0x7FFF are used.
  auto it = g_messages.find(name);
  if (it != g_messages.end()) return it->second;
  if (g_nextMessage > kLastAppMessage) return 0;
  const unsigned number = g_nextMessage++;
  g_messages.emplace(name, number);
  return number;
}

void ResetAppMessagesForTesting() {
  std::lock_guard<std::mutex> lock(g_messagesMutex);
  g_messages.clear();
  g_nextMessage = kFirstAppMessage;
}

std::string GetWindowsName() {
  long major = 0;
  long minor = 0;
  long build = 0;
  if (!GetSystemVersion(major, minor, build)) return "Unknown";
  return "Linux " + std::to_string(major) + "." + std::to_string(minor);
}

std::string GetProductVersionText() {
  long major = 0;
  long minor = 0;
  long build = 0;
  if (!GetProductVersion(major, minor, build)) return {};
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build);
}

std::string GetApplicationName() { return kApplicationName; }

// As with ShellExecute on Windows, a result above 32 means success.
bool OpenWithShell(const std::string& target) { return kvn::ShellOpen("open", target) > 32; }

int RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder) {
  std::vector<std::string> argvStrings;
  argvStrings.push_back(program);
  argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers refer into argvStrings, so they are taken only once that vector is complete;
  // growing it afterwards could leave them dangling.
  for (std::string& s : argvStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The folder changes in the child only; this process keeps its own.
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  const int rc = program.find('/') == std::string::npos
                     ? ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ)
                     : ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    // A signal can interrupt the wait while the child is still running, so only other errors end
    // it.
    if (errno != EINTR) return -1;
  }
  if (!WIFEXITED(status)) return -1;
  const int code = WEXITSTATUS(status);
  // posix_spawn reports a failed exec in the child as exit status 127.
  return code;
}

}  // namespace kvn::shell
