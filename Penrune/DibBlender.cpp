/*
 * Maps a blend mode to a freshly allocated blender that the caller owns; the default branch means
 * the result is never null.
 */
#include "Penrune/DibBlender.h"

namespace Penrune {

std::unique_ptr<DibBlender> DibBlender::create(ROP_TYPE mode) {
  switch (mode) {
    case ROP_ADD: return std::make_unique<DibBlenderAdd>();
    case ROP_SUBTRACT: return std::make_unique<DibBlenderSubtract>();
    case ROP_MULTIPLY: return std::make_unique<DibBlenderMultiply>();
    case ROP_DIVIDE: return std::make_unique<DibBlenderDivide>();
    default: return std::make_unique<DibBlenderCopy>();
  }
}

}  // namespace Penrune
