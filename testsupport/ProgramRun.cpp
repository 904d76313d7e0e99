/*
 * Starts a program with fork and execve, waits for it with a time limit and collects its exit
 * status and output. The argument and environment arrays are built before the fork, so the child
 * allocates nothing. Output goes to scratch files, which the parent reads once the child has
 * ended.
 */
#include "testsupport/ProgramRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "testsupport/ScratchFolder.h"

extern char** environ;

namespace kvn::test {

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::string BinFolder() { return std::string(KVN_BINARY_DIR) + "/bin"; }

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const ProgramOptions& options) {
  ScratchFolder dir("run");
  // A bare name is looked for in the build's bin folder; anything with a slash, such as "./tool",
  // is used as it stands.
  const std::string path = program.find('/') == std::string::npos ? BinFolder() + "/" + program : program;
  // Files rather than pipes: the parent reads nothing while it waits, and a full pipe would block
  // the program.
  const std::string outPath = dir.file("out"), errPath = dir.file("err");
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) environment.emplace_back(*e);
  // A variable set again replaces the one there (a program reads the first
  // of a name).
  auto set = [&environment](const std::string& entry) {
    // The '=' is part of the name, so setting "LANG=" leaves "LANGUAGE=" alone. An entry must
    // contain one: without it the name is empty and matches every variable.
    const std::string name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(environment, [&](const std::string& e) { return e.compare(0, name.size(), name) == 0; });
    environment.push_back(entry);
  };
  // Under the leak checker, the list of suppressed leaks printed at exit
  // would add lines to the program's stderr.
  const char* lsan = std::getenv("LSAN_OPTIONS");
  set(std::string("LSAN_OPTIONS=") + (lsan && *lsan ? std::string(lsan) + ":" : "") + "print_suppressions=0");
  // Comes after the default above, so a caller's own LSAN_OPTIONS replaces it entirely.
  for (const std::string& e : options.environment) set(e);
  // These pointers lead into path, args and environment, which must not change from here until the
  // fork.
  std::vector<char*> argv{const_cast<char*>(path.c_str())}, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  ProgramRun run;
  const auto start = std::chrono::steady_clock::now();
  const std::string input = options.input.empty() ? "/dev/null" : options.input;
  const pid_t pid = ::fork();
  if (pid < 0) {
    // The other fields keep their defaults, so status -1 with no signal and no kill marks a failed
    // fork.
    run.err = std::string("cannot start ") + path + ": " + std::strerror(errno);
    return run;
  }
  if (pid == 0) {
    // The child: only async-signal-safe calls until exec.
    const int in = ::open(input.c_str(), O_RDONLY | O_NONBLOCK);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Ends with 127, as a failed execve does. _exit skips the exit handlers and stdio buffers
    // copied from the parent.
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(127);
    if (options.fileSizeLimit > 0) {
      // A write past the cap fails with EFBIG instead of ending the program.
      ::signal(SIGXFSZ, SIG_IGN);
      // The ignored signal and this limit both survive execve. The cap also covers the files
      // taking stdout and stderr.
      const rlimit cap{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
      ::setrlimit(RLIMIT_FSIZE, &cap);
    }
    ::execve(path.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  int raw = 0;
  // Polls instead of blocking so that the limit can be checked; took may therefore run over by
  // about one pause.
  for (;;) {
    const pid_t done = ::waitpid(pid, &raw, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() - start > options.limit) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &raw, 0);
      // Set even when the program ended by itself just before the signal; raw then holds its own
      // exit status.
      run.killed = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  run.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // Only one of these two applies: a program ended by a signal keeps status -1.
  if (WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) run.signal = WTERMSIG(raw);
  run.out = Slurp(outPath);
  run.err = Slurp(errPath);
  return run;
}

}  // namespace kvn::test
