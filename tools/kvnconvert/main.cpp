// kvnconvert [--kind 1|2] [--columns 4,14,15,9,5,6,7] INPUT OUTPUT
#include <iostream>
#include <string>
#include <vector>

#include "kvnlib/foundation/HeapSettings.h"
#include "tools/kvnconvert/EventFileConverter.h"

int main(int argc, char** argv) {
  // Once, first: the heap in huge pages, as the main program's.
  kvn::RestartWithHugeHeapPages();
  return RunKvnConvert(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
