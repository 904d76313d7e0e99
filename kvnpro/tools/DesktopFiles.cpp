// Writes the files that tell the desktop about the installed program:
//   kvndesktopfiles FOLDER
// kvnpro.desktop (the program started as "kvnpro", its icon by name) and
// kvnpro.xml (the shared-mime-info package of its file types), the same
// texts the program writes for a user whose system lacks them.
#include <cstdio>
#include <fstream>
#include <string>

#include "kvnpro/shell/ui/desktop/FileAssociations.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kvndesktopfiles FOLDER\n");
    return 1;
  }
  const std::string folder = argv[1];
  std::ofstream entry(folder + "/kvnpro.desktop", std::ios::binary | std::ios::trunc);
  entry << kvn::shell::DesktopEntryText("kvnpro", "kvnpro");
  std::ofstream mime(folder + "/kvnpro.xml", std::ios::binary | std::ios::trunc);
  mime << kvn::shell::MimePackageXml();
  return entry && mime ? 0 : 2;
}
