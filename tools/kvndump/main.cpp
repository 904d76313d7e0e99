// kvndump FILE: prints the header and every record of a timeline data file.
#include <iostream>
#include <string>
#include <vector>

#include "kvnlib/foundation/HeapSettings.h"
#include "tools/kvndump/DataFileDump.h"

int main(int argc, char** argv) {
  // Once, first: the heap in huge pages, as the main program's.
  kvn::RestartWithHugeHeapPages();
  return RunKvnDump(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
