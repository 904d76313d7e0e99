/*
 * Keeps one process-wide set of maker functions, which Install replaces whole and Get reads.
 */
#include "kvnlib/axis/AxisStyleBridge.h"

namespace {

AxisStyleBridge& Installed() {
  static AxisStyleBridge bridge;
  return bridge;
}

}  // namespace

void AxisStyleBridge::Install(const AxisStyleBridge& bridge) { Installed() = bridge; }
const AxisStyleBridge& AxisStyleBridge::Get() { return Installed(); }
