// When the library is loaded the screen-resolution conversions are made
// ready, so every page of the process uses the same resolution.
#include "Penrune/ConvertPix.h"

namespace {

struct LoadTimeInit {
  LoadTimeInit() { Penrune::ConvertPix::InitDC(); }
} g_loadTimeInit;

}  // namespace
