#pragma once
// The main program's start-up and shut-down without windows.
#include <ostream>

namespace kvn::shell {

class KvnCommandLine;

// What a command line asks that is answered before anything is started:
// help and the version (on out, 0), a wrong call (on err, 2), a file that
// cannot be read (on err, 1); switches it ignores are named on err. Answers
// kCommandLineGoesOn when the run is to go on.
constexpr int kCommandLineGoesOn = -1;
int CheckCommandLine(const KvnCommandLine& line, std::ostream& out, std::ostream& err);

// Runs the program on its command line; returns the process exit status.
// Messages go to out (usage, version) and err (one line per failure).
int RunKvnPro(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
int RunKvnPro(int argc, char** argv);

}  // namespace kvn::shell
