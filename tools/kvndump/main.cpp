// kvndump FILE: prints the header and every record of a timeline data file.
#include <iostream>
#include <string>
#include <vector>

#include "tools/kvndump/DataFileDump.h"

int main(int argc, char** argv) {
  return RunKvnDump(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
