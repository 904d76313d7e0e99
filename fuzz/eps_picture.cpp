// Reads arbitrary bytes as EPS text into a vector picture, then does with
// it what an icon row does: a copy moved and scaled into a quarter-inch box
// (when it has a size) and painted into a small bitmap. Whatever the text,
// the picture holds finite coordinates within the reader's limits.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "Penrune/BmpPainter.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/primitives/CDeviceVector.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  CDeviceVector picture;
  if (picture.CreateFromEPS(data, size) != 0) std::abort();
  if (picture.queue().num_commands() > CDeviceVector::kMaxCommands) std::abort();
  auto icon = picture.asVector();
  icon->clearCaches();
  const CTRect<double> b = icon->bounds();
  for (double v : {b.left, b.top, b.right, b.bottom})
    if (!std::isfinite(v) || std::fabs(v) > CDeviceVector::kMaxCoordinate) std::abort();
  if (b.Width() > 0 && b.Height() > 0) {
    icon->translate(-b.left, -b.top);
    const double s = std::min(0.25 / b.Width(), 0.25 / b.Height());
    icon->scale(s, s);
    icon->clearCaches();
    Penrune::BmpPainter painter(*icon);
    std::unique_ptr<kvn::gdi::Bitmap> bitmap;
    painter.draw(bitmap, CTRect<double>(0, 0, 0.3, 0.3));
  }
  CDeviceVector copy(picture);
  copy = picture;
  return 0;
}
