// kvnpro: the main program.
#include "kvnlib/foundation/HeapSettings.h"
#include "kvnpro/shell/KvnApp.h"
#include "platform/win/Termination.h"

int main(int argc, char** argv) {
  // Once, first: the heap in huge pages (see HeapSettings.h).
  kvn::RestartWithHugeHeapPages();
  // Imports and opens build and drop large event lists all day: their
  // memory stays in the process for the next one.
  kvn::KeepFreedHeap();
  // A run told to end takes its temporary folder (undo journal, unpacked
  // files) with it.
  kvn::RemoveTempFolderOnTermination();
  return kvn::shell::RunKvnPro(argc, argv);
}
