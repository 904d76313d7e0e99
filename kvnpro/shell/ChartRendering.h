#pragma once
// Full-quality rendering of a chart for output: the chart is drawn anew
// with the slow, high-quality shadows, and the program-wide shadow mode and
// the engine's cached drawing are put back afterwards, also when drawing
// fails with an exception, so that the screen keeps its normal shadows.
#include <memory>

namespace Penrune {
class VectorQueue;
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

}  // namespace kvn::shell
