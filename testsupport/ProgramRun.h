#pragma once
// Runs a program of the build as a user runs it from a shell, without a
// shell in between: its exit status, what it printed on stdout and stderr,
// and how long it took. A program still running after the time limit is
// killed (a hang shows as a kill, not as a stuck test).
#include <chrono>
#include <string>
#include <vector>

namespace kvn::test {

struct ProgramRun {
  int status = -1;           // the exit status; -1 when it did not exit
  bool killed = false;       // killed at the time limit
  int signal = 0;            // the signal that ended it, if one did
  std::string out, err;
  std::chrono::milliseconds took{0};
};

struct ProgramOptions {
  // "NAME=value" added to the environment.
  std::vector<std::string> environment;
  std::chrono::milliseconds limit{60000};
  // What the program reads on stdin (a path; empty: /dev/null).
  std::string input;
  // A cap on the size of any file the program writes (0: none), as a full
  // disk stops a write: writes past it fail with EFBIG.
  long long fileSizeLimit = 0;
};

// `program` is a name in the build's bin folder or a path.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const ProgramOptions& options = {});

// The build's bin folder.
std::string BinFolder();

}  // namespace kvn::test
