#pragma once
// The entry point of the program's windows. The windowed shell is a
// library of its own (libkvnproui.so beside the program), loaded by
// absolute path only when the program opens windows, so that batch
// publishing never loads the window system's libraries.
extern "C" {
// Runs the windowed program on its command line (argv[0] the program);
// the exit status of the process.
int kvnpro_run_windows(int argc, char** argv);
}
