#pragma once
// The per-channel blends of the queue blend modes: d is the channel of what
// lies beneath, s the channel of the queue's own rendering, both 0..255.
#include <memory>

#include "Penrune/VectorQueue.h"

namespace Penrune {

class DibBlender {
 public:
  virtual ~DibBlender() = default;
  virtual double blend(double d, double s) const = 0;
  // The blender of a mode (copy for any value but 1 to 4).
  static std::unique_ptr<DibBlender> create(ROP_TYPE mode);
};

class DibBlenderAdd : public DibBlender {
 public:
  double blend(double d, double s) const override { return d + s > 255 ? 255 : d + s; }
};

class DibBlenderSubtract : public DibBlender {
 public:
  double blend(double d, double s) const override { return d - s < 0 ? 0 : d - s; }
};

class DibBlenderMultiply : public DibBlender {
 public:
  double blend(double d, double s) const override { return d * s / 255.0; }
};

// d × 255 / s at most 255; over s = 0 anything but black saturates.
class DibBlenderDivide : public DibBlender {
 public:
  double blend(double d, double s) const override {
    if (s <= 0) return d > 0 ? 255 : 0;
    const double v = d * 255.0 / s;
    return v > 255 ? 255 : v;
  }
};

class DibBlenderCopy : public DibBlender {
 public:
  double blend(double, double s) const override { return s; }
};

}  // namespace Penrune
