/*
 * Hands files to the desktop's mail client by running xdg-email and turning its exit status into a
 * MailResult. SendFilesByMail checks the files, asks the current starter whether the program
 * exists, builds the argument list and runs it. Both the question and the run go through
 * Starter(), which picks the installed starter or, when none is set, a static SpawnStarter.
 */
#include "platform/mail/MailSender.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

extern char** environ;

namespace kvn::mail {

namespace {

// xdg-email's exit status when a tool it needs (the mail client) is missing.
constexpr int kXdgNoTool = 3;

class SpawnStarter final : public MailStarter {
 public:
  bool Available(const std::string& program) override {
    const char* path = std::getenv("PATH");
    if (!path || program.empty()) return false;
    std::string_view rest = path;
    while (true) {
      std::size_t colon = rest.find(':');
      std::string_view folder = rest.substr(0, colon);
      std::string candidate;
      candidate.reserve(folder.size() + 1 + program.size());
      // An empty PATH entry means the current folder, so ":/usr/bin" tries "./xdg-email" first.
      candidate.append(folder.empty() ? std::string_view(".") : folder);
      candidate.push_back('/');
      candidate.append(program);
      if (::access(candidate.c_str(), X_OK) == 0) return true;
      if (colon == std::string_view::npos) return false;
      rest.remove_prefix(colon + 1);
    }
  }

  int Run(const std::vector<std::string>& argv) override {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    // The pointers borrow from argv's strings, which outlive the call; the null added after them
    // ends the list for posix_spawnp.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
      // A signal can interrupt the wait while the child still runs, so EINTR waits again.
      if (errno != EINTR) return -1;
    }
    // A child ended by a signal has no exit status and answers -1, as one that could not start
    // does.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

MailStarter* g_starter = nullptr;

MailStarter& Starter() {
  static SpawnStarter spawn;
  return g_starter ? *g_starter : spawn;
}

}  // namespace

void SetMailStarter(MailStarter* starter) { g_starter = starter; }

bool IsMailAvailable() { return Starter().Available("xdg-email"); }

std::vector<std::string> MailArguments(const std::vector<std::string>& files, const std::string& note) {
  std::vector<std::string> argv{"xdg-email"};
  if (!note.empty()) {
    argv.push_back("--body");
    argv.push_back(note);
  }
  for (const std::string& f : files) {
    argv.push_back("--attach");
    argv.push_back(f);
  }
  return argv;
}

MailResult SendFilesByMail(const std::vector<std::string>& files, const std::string& note) {
  for (const std::string& f : files) {
    struct stat st {};
    // A NUL would make stat check a shorter path than the string holds. The empty test must come
    // before f[0] is looked at.
    if (f.empty() || f[0] != '/' || f.find('\0') != std::string::npos || stat(f.c_str(), &st) != 0 ||
        !S_ISREG(st.st_mode))
      return MailResult::Failed;
  }
  // The files are checked first, so a bad path gives Failed even where no mail client exists.
  if (!IsMailAvailable()) return MailResult::NoMailClient;
  int status = Starter().Run(MailArguments(files, note));
  if (status == 0) return MailResult::Sent;
  if (status == kXdgNoTool) return MailResult::NoMailClient;
  return MailResult::Failed;
}

MailResult SendFileByMail(const std::string& file, const std::string& note) {
  return SendFilesByMail(std::vector<std::string>{file}, note);
}

std::string MailResultText(MailResult result) {
  switch (result) {
    case MailResult::Sent:
      return {};
    case MailResult::NoMailClient:
      return "No mail client is set up on this desktop, so the message cannot be sent.";
    case MailResult::Failed:
      // Failed leaves the switch for the shared text below, which also gives the function a return
      // for a value outside the enum.
      break;
  }
  return "The message could not be handed to the mail client.";
}

}  // namespace kvn::mail
