// kvndump FILE: prints the header and every record of a timeline data file.
#include <iostream>

#include "tools/kvndump/DataFileDump.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kvndump FILE\n";
    return kDumpUnreadable;
  }
  return DumpDataFile(argv[1], std::cout);
}
