// The program as the main program starts it: what it refuses to start on,
// each with exit code 2 and one line of reason.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Gathermere/tests/core/WizardTestFiles.h"
#include "testsupport/ScratchFolder.h"

extern char** environ;

namespace gathermere::test {
namespace {

struct Finished {
  // Stays -1 when the pipe or the start fails, or when a signal ends the program, so none of these
  // can pass for the expected 2.
  int code = -1;
  std::string errors;
};

// Runs the built program with its error output led into a pipe, collects that text to its end,
// then waits for the exit code.
Finished RunWizard(const std::vector<std::string>& args) {
  std::vector<std::string> all = {std::string(KVN_BINARY_DIR) + "/bin/Gathermere"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of all, which must therefore stay unchanged until the
  // program is started. The null after them marks the end of the list.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  Finished finished;
  char buffer[4096];
  // The read ends only once no write end is open, which is why the parent closes its own copy
  // first. Waiting before reading could hang, since a program blocked on a full pipe never exits.
  for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    finished.errors.append(buffer, static_cast<std::size_t>(got));
  ::close(pipeFds[0]);
  if (spawned != 0) return finished;
  int status = 0;
  ::waitpid(pid, &status, 0);
  finished.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return finished;
}

TEST(GathermereProgram, RefusesToStartWithoutAUsableResultFileOrFieldCount) {
  kvn::test::ScratchFolder scratch;
  const std::string existing = WriteBytes(scratch.file("existing.xml"), "old");
  const std::string result = scratch.file("result.xml");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"no result file", {"2", "4:Event", "14:Start"}, "no result file was named"},
      {"a relative result path", {"--result", "result.xml", "1", "4:Event"}, "absolute path"},
      {"an existing result file", {"--result", existing, "1", "4:Event"}, "exists already"},
      {"a missing folder", {"--result", scratch.file("none/result.xml"), "1", "4:Event"}, "does not exist"},
      {"a field count of 0", {"--result", result, "0", scratch.file("a.csv")}, "a positive number"},
      {"a letter for the count", {"--result", result, "x"}, "a positive number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Finished finished = RunWizard(c.args);
    EXPECT_EQ(finished.code, 2);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(finished.errors.rfind("Gathermere: ", 0), 0u) << finished.errors;
    EXPECT_NE(finished.errors.find(c.reason), std::string::npos) << finished.errors;
    EXPECT_EQ(std::count(finished.errors.begin(), finished.errors.end(), '\n'), 1) << finished.errors;
  }
  // The refusal must leave the file that was already there as it was.
  EXPECT_EQ(ReadBytes(existing), "old");
  // ReadBytes gives an empty string for a missing file too, so this shows that no bytes were
  // written to the result.
  EXPECT_TRUE(ReadBytes(result).empty());
}

}  // namespace
}  // namespace gathermere::test
