// kvnpro: the main program.
#include "kvnlib/foundation/HeapSettings.h"
#include "kvnpro/shell/KvnApp.h"

int main(int argc, char** argv) {
  // Once, first: the heap in huge pages (see HeapSettings.h).
  kvn::RestartWithHugeHeapPages();
  // Imports and opens build and drop large event lists all day: their
  // memory stays in the process for the next one.
  kvn::KeepFreedHeap();
  return kvn::shell::RunKvnPro(argc, argv);
}
