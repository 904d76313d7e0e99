#pragma once
// The main program's start-up and shut-down without windows.
#include <ostream>

namespace kvn::shell {

// Runs the program on its command line; returns the process exit status.
// Messages go to out (usage, version) and err (one line per failure).
int RunKvnPro(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
int RunKvnPro(int argc, char** argv);

}  // namespace kvn::shell
