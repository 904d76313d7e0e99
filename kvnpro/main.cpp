// kvnpro: the main program.
#include "kvnpro/shell/KvnApp.h"

int main(int argc, char** argv) { return kvn::shell::RunKvnPro(argc, argv); }
