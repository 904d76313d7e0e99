// Full-quality rendering brackets exactly one drawing with the slow
// shadows: the mode and the engine's cache are put back on every path,
// also when the drawing throws.
#include <gtest/gtest.h>

#include <stdexcept>

#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/styles/CShadow.h"
#include "kvnpro/shell/ChartRendering.h"

namespace {

class RecordingEngine : public CReportEngine {
 public:
  RecordingEngine() : CReportEngine(KvnTypes::KVN_TIMELINE, nullptr, KvnTypes::KVN_RT_TIMELINE) {}
  void foregroundAsVector(std::shared_ptr<Penrune::VectorQueue>&) override {
    ++draws;
    drewSlow = CShadow::isSlowShadow();
    if (fail) throw std::runtime_error("drawing failed");
  }
  int draws = 0;
  bool drewSlow = false;
  bool fail = false;
};

class ChartRendering : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = CShadow::setSlowShadow(false); }
  void TearDown() override { CShadow::setSlowShadow(previous_); }
  bool previous_ = false;
};

}  // namespace

TEST_F(ChartRendering, DrawsWithSlowShadowsThenRestoresTheModeAndDropsTheCache) {
  for (const bool before : {false, true}) {
    SCOPED_TRACE(before);
    CShadow::setSlowShadow(before);
    RecordingEngine engine;
    engine.asVector();  // a cached drawing for the screen
    ASSERT_EQ(engine.draws, 1);
    auto drawing = kvn::shell::RenderChartForOutput(engine);
    EXPECT_NE(drawing, nullptr);
    EXPECT_EQ(engine.draws, 2);  // drawn anew, not taken from the cache
    EXPECT_TRUE(engine.drewSlow);
    EXPECT_EQ(CShadow::isSlowShadow(), before);
    engine.asVector();  // the screen's next drawing is made afresh
    EXPECT_EQ(engine.draws, 3);
    EXPECT_EQ(engine.drewSlow, before);
  }
}

TEST_F(ChartRendering, AThrowingDrawingLeavesTheModeAndNoHalfDrawing) {
  RecordingEngine engine;
  engine.fail = true;
  EXPECT_THROW(kvn::shell::RenderChartForOutput(engine), std::runtime_error);
  EXPECT_TRUE(engine.drewSlow);
  EXPECT_FALSE(CShadow::isSlowShadow());
  engine.fail = false;
  engine.asVector();
  EXPECT_EQ(engine.draws, 2);  // the cut-short drawing was not kept
  EXPECT_FALSE(engine.drewSlow);
}

TEST(SlowShadowScope, RestoresTheModeItFoundWhenLeftByAnException) {
  const bool previous = CShadow::setSlowShadow(false);
  try {
    kvn::shell::SlowShadowScope slow(true);
    EXPECT_TRUE(CShadow::isSlowShadow());
    throw std::runtime_error("leave");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(CShadow::isSlowShadow());
  CShadow::setSlowShadow(previous);
}
