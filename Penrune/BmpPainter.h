#pragma once
// Renders a queue into a new bitmap at screen resolution (the whole drawing
// or a part of it), or into a thumbnail of a given size.
#include <memory>

#include "Penrune/VectorQueue.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/CRect.h"

namespace Penrune {

class BmpPainter {
 public:
  // The result of draw for a picture larger than kMaxPixels.
  static constexpr int kTooBig = 4;
  // The most pixels a painted picture may have (400 MB at 32 bits): a
  // larger one is refused before any memory is taken for it.
  static constexpr long long kMaxPixels = 100'000'000;

  explicit BmpPainter(VectorQueue& queue) : m_queue(queue) {}
  virtual ~BmpPainter() = default;

  // A white 32-bit bitmap of the part (inches; an empty part means the
  // whole drawing) with the part's top-left at its corner. 1; kTooBig with
  // bitmap null when it would have more than kMaxPixels pixels; -1 with
  // bitmap null when it cannot be made.
  int draw(std::unique_ptr<kvn::gdi::Bitmap>& bitmap, const CTRect<double>& part);
  // Paints the drawing, at most maxWidth × maxHeight inches of it, into the
  // caller's bitmap of the thumbnail size: scaled to fit and centred, or at
  // natural size when the zoom (or, for zoom 0, the fitting scale) is 1.
  bool drawThumbnail(kvn::gdi::Bitmap& bitmap, CSize size, double maxWidth, double maxHeight, float zoom);

 private:
  VectorQueue& m_queue;
};

}  // namespace Penrune
