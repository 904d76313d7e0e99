#include "kvnpack/KvnPackStartup.h"

#include "kvnpack/PackStrings.h"

extern "C" const KvnPackModule* KVNPACK_Startup(void) {
  static const KvnPackModule module{"kvnpack", kvnpack::IDS_UNPACK};
  // Builds the string table now rather than on the first message.
  (void)kvnpack::LoadPackString(kvnpack::IDS_PACKING);
  return &module;
}
