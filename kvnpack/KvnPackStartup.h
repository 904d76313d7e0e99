#pragma once
// The package manager's exported start-up: the main program calls it once
// so that the library's texts are ready; it answers the library's module
// record (never null once started).
extern "C" {
struct KvnPackModule {
  const char* name;
  int stringCount;
};
const KvnPackModule* KVNPACK_Startup(void);
}
