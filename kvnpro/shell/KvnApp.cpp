#include "kvnpro/shell/KvnApp.h"

#include <iostream>
#include <string>

#include "kvnpro/shell/AppGlobals.h"
#include "kvnpro/shell/KvnCommandLine.h"
#include "kvnpro/shell/ShellVersion.h"

namespace kvn::shell {

namespace {

const char* kUsage =
    "Usage: kvnpro [switches] [timeline.kvn4]\n"
    "\n"
    "Switches may be written -name, --name or /name.\n"
    "  -import FILE    make a new timeline from an event file (CSV, text or XML)\n"
    "  -publish FILE   publish the active chart as a picture (.png, .jpg, .bmp, .gif, .tif) and exit\n"
    "  -chart N|uID    make chart number N (or the chart with unique id ID) active\n"
    "  -present FILE   open a timeline and present it\n"
    "  -nosplash       no welcome screen and no update query\n"
    "  -help           show this text\n"
    "  -version        show the program's version\n";

}  // namespace

int RunKvnPro(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  KvnCommandLine line;
  line.Parse(argc, argv);
  if (line.HasSwitch("help")) {
    out << kUsage;
    return 0;
  }
  if (line.HasSwitch("version")) {
    out << GetApplicationName() << " " << kVersionText << "\n";
    return 0;
  }
  err << "kvnpro: the program's windows are not built yet; use -import or a timeline file with -publish\n";
  return 2;
}

int RunKvnPro(int argc, char** argv) { return RunKvnPro(argc, argv, std::cout, std::cerr); }

}  // namespace kvn::shell
