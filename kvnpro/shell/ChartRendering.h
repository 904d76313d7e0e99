#pragma once
// Full-quality rendering of a chart for output: the chart is drawn anew
// with the slow, high-quality shadows, and the program-wide shadow mode and
// the engine's cached drawing are put back afterwards, also when drawing
// fails with an exception, so that the screen keeps its normal shadows.
#include <memory>

#include "kvnlib/foundation/CTRect.h"

namespace Penrune {
class VectorQueue;
}
namespace kvn::gdi {
class Bitmap;
}
class CReportEngine;

namespace kvn::shell {

// Sets the program-wide slow-shadow mode for its lifetime and restores the
// mode it found.
class SlowShadowScope {
 public:
  explicit SlowShadowScope(bool slow);
  ~SlowShadowScope();
  SlowShadowScope(const SlowShadowScope&) = delete;
  SlowShadowScope& operator=(const SlowShadowScope&) = delete;

 private:
  bool m_previous;
};

// The engine's drawing made with slow shadows. The engine's cache is
// dropped before and after, so the next drawing for the screen is made
// with the mode in force then.
std::shared_ptr<Penrune::VectorQueue> RenderChartForOutput(CReportEngine& engine);

// The part (inches) of the drawing painted at a zoom into a new white
// bitmap of the zoomed size: the zoom is a mapping of the device (as a
// chart view or a printer band maps it), so the drawing is played as it is,
// never copied and scaled. The picture is that of the drawing at 1:1 for
// zoom 1. Null when there is nothing to paint or the bitmap cannot be made
// (too large: more than the painter's pixels or a side longer than a
// bitmap's).
std::unique_ptr<kvn::gdi::Bitmap> PaintZoomed(Penrune::VectorQueue& queue, const CTRect<double>& part, double zoom);
// The pixel size the zoomed picture of the part has (as PaintZoomed makes
// it); false when it has no pixels.
bool ZoomedPictureSize(const CTRect<double>& part, double zoom, long long& width, long long& height);

}  // namespace kvn::shell
