// kvnpro: the main program. Batch publishing, the help and the version run
// without windows; everything else opens the program's windows, whose code
// is a library of its own loaded from the program's folder only then, so
// that a batch run never loads the window system's libraries.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "kvnlib/foundation/HeapSettings.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/KvnApp.h"
#include "kvnpro/shell/KvnCommandLine.h"
#include "platform/win/Termination.h"

namespace {

kvn::shell::KvnCommandLine CommandLine(int argc, char** argv) {
  kvn::shell::KvnCommandLine line;
  line.Parse(argc, argv);
  return line;
}

bool NeedsWindows(const kvn::shell::KvnCommandLine& line) {
  for (const char* headless : {"publish", "help", "h", "version", "present"})
    if (line.HasSwitch(headless)) return false;
  return true;
}

bool HasVariable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

int RunWindows(int argc, char** argv) {
  const std::string folder = kvn::shell::GetProgramFolder();
  if (folder.empty() || folder[0] != '/') {
    std::fputs("kvnpro: the program's folder is unknown, so its windows cannot be loaded\n", stderr);
    return 1;
  }
  const std::string library = folder + "libkvnproui.so";
  void* windows = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!windows) {
    const char* why = ::dlerror();
    std::fprintf(stderr, "kvnpro: the program's windows cannot be loaded: %s\n", why ? why : library.c_str());
    return 1;
  }
  using Entry = int (*)(int, char**);
  auto run = reinterpret_cast<Entry>(::dlsym(windows, "kvnpro_run_windows"));
  if (!run) {
    std::fprintf(stderr, "kvnpro: %s holds no windows\n", library.c_str());
    return 1;
  }
  // The library stays loaded until the process ends.
  return run(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  // Once, first: the heap in huge pages (see HeapSettings.h).
  kvn::RestartWithHugeHeapPages();
  // Imports and opens build and drop large event lists all day: their
  // memory stays in the process for the next one.
  kvn::KeepFreedHeap();
  // A run told to end takes its temporary folder (undo journal, unpacked
  // files) with it.
  kvn::RemoveTempFolderOnTermination();
  const kvn::shell::KvnCommandLine line = CommandLine(argc, argv);
  if (NeedsWindows(line)) {
    // What the command line gets wrong is said before any window opens.
    if (const int status = kvn::shell::CheckCommandLine(line, std::cout, std::cerr);
        status != kvn::shell::kCommandLineGoesOn)
      return status;
    // A display, or a platform named for Qt (tests run offscreen).
    if (!HasVariable("DISPLAY") && !HasVariable("WAYLAND_DISPLAY") && !HasVariable("QT_QPA_PLATFORM")) {
      std::fputs("kvnpro: no display was found (DISPLAY and WAYLAND_DISPLAY are not set); -publish FILE works without one\n",
                 stderr);
      return 1;
    }
    return RunWindows(argc, argv);
  }
  return kvn::shell::RunKvnPro(argc, argv);
}
