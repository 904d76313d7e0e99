/*
 * Builds a child's environment and argument list, spawns the program with its two output streams
 * sent to files, and collects its exit status. The process starts in the constructor; Wait polls
 * for its end, Kill ends it, and the destructor calls Kill. They share the stored process id,
 * which is above zero just while a child is still to be reaped. Out and Err read the log files at
 * the moment of the call, so before Wait has returned a status they may hold part of the output.
 */
#pragma once
// The main program started as a separate process for a test: its
// environment is this one's with variables added ("NAME=value") or taken
// out ("-NAME"), its output goes to files, and it is killed if still
// running when the object goes.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace kvn::test {

// A file that can't be opened gives an empty string, the same as an empty file, so a caller can't
// tell the two apart.
inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string Program() { return std::string(KVN_BINARY_DIR) + "/bin/kvnpro"; }

class ProgramRun {
 public:
  ProgramRun(const std::vector<std::string>& arguments, const std::vector<std::string>& variables, const std::string& log) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('='));
      bool dropped = false;
      // Both forms take the inherited entry out: "-HOME" matches by what follows the dash,
      // "HOME=/x" by what precedes the equals sign. The second is added again below, so the child
      // doesn't get two HOME entries.
      for (const std::string& v : variables)
        if ((v[0] == '-' && v.substr(1) == name) || v.substr(0, v.find('=')) == name) dropped = true;
      // The leak checker's report of suppressed leaks would add lines.
      if (name == "LSAN_OPTIONS") dropped = true;
      if (!dropped) env.push_back(entry);
    }
    for (const std::string& v : variables)
      if (v[0] != '-') env.push_back(v);
    const char* lsan = std::getenv("LSAN_OPTIONS");
    // The inherited options are kept and ours goes last after a colon: "a=1" becomes
    // "a=1:print_suppressions=0", while unset or empty gives no leading colon.
    env.push_back("LSAN_OPTIONS=" + std::string(lsan ? lsan : "") + (lsan && *lsan ? ":" : "") + "print_suppressions=0");
    std::vector<std::string> args = {Program()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    // These arrays point into the strings of args and env, so neither vector may grow or change
    // from here until the spawn. Both must end in a null pointer.
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (log + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (log + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // posix_spawn returns an error number rather than setting errno. A failed start leaves the id
    // at 0, so Wait returns -1 at once and Kill does nothing.
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) m_pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    m_log = log;
  }
  ~ProgramRun() { Kill(); }
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  pid_t Pid() const { return m_pid; }
  // The exit status, or -1 when it did not end within the time.
  int Wait(std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (m_pid > 0) {
      int status = 0;
      // WNOHANG keeps the call from blocking, so the limit can be checked between polls 10 ms
      // apart. Polling comes before the time check, so even a zero limit notices a child that has
      // already ended.
      const pid_t got = ::waitpid(m_pid, &status, WNOHANG);
      if (got == m_pid) {
        // The id is cleared once the child is reaped, since the system may give the number to
        // another process that Kill would then hit. A later Wait returns the stored status.
        m_pid = 0;
        // Death by a signal is told as a shell does it: SIGKILL, number 9, gives 137.
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      if (std::chrono::steady_clock::now() > end) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return m_status;
  }
  // The blocking waitpid after the signal reaps the child, so no zombie is left. The status isn't
  // stored, and Wait afterwards returns -1 unless it had one already.
  void Kill() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = 0;
  }
  std::string Err() const { return ReadWholeFile(m_log + ".err"); }
  std::string Out() const { return ReadWholeFile(m_log + ".out"); }

 private:
  pid_t m_pid = 0;
  int m_status = -1;
  std::string m_log;
};

}  // namespace kvn::test
