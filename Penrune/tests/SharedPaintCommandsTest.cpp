#include "Penrune/SharedPaintCommands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "Penrune/ColorCommands.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/PenCommands.h"
#include "Penrune/VectorQueue.h"
#include "TestSupport.h"

using namespace Penrune;
using penrune_test::textOf;

namespace {

// A queue of the commands a drawing would make: shared, or fresh ones.
std::shared_ptr<VectorQueue> PaintDrawing(unsigned long colour, double style, double clip, bool shared) {
  auto q = std::make_shared<VectorQueue>();
  q->insert(std::make_shared<MoveTo>(1.0, 2.0), -1);
  q->insert(std::make_shared<LineTo>(3.0, 4.0), -1);
  if (shared) {
    q->insert(SharedPaintCommands::colour(colour), -1);
    q->insert(SharedPaintCommands::fill(), -1);
    q->insert(SharedPaintCommands::lineStyle(style), -1);
    q->insert(SharedPaintCommands::stroke(), -1);
    q->insert(SharedPaintCommands::clip(clip), -1);
    q->insert(SharedPaintCommands::clearPath(), -1);
  } else {
    q->insert(std::make_shared<SetRGB>(colour), -1);
    q->insert(std::make_shared<Fill>(), -1);
    q->insert(std::make_shared<SetLineStyle>(style), -1);
    q->insert(std::make_shared<Stroke>(), -1);
    q->insert(std::make_shared<Clip>(clip), -1);
    q->insert(std::make_shared<ClearPath>(), -1);
  }
  return q;
}

}  // namespace

// Equal values share one command; other values and other kinds get their
// own.
TEST(SharedPaintCommands, EqualValuesShareOneCommand) {
  const auto red = SharedPaintCommands::colour(0x0000FF);
  EXPECT_EQ(SharedPaintCommands::colour(0x0000FF), red);
  // SetRGB ignores the top byte, and so does the table.
  EXPECT_EQ(SharedPaintCommands::colour(0x7F0000FF), red);
  EXPECT_NE(SharedPaintCommands::colour(0x0000FE), red);
  EXPECT_EQ(SharedPaintCommands::lineStyle(2), SharedPaintCommands::lineStyle(2));
  EXPECT_NE(SharedPaintCommands::lineStyle(2), SharedPaintCommands::lineStyle(3));
  EXPECT_EQ(SharedPaintCommands::clip(1), SharedPaintCommands::clip(1));
  EXPECT_NE(SharedPaintCommands::clip(1), SharedPaintCommands::clip(4));
  EXPECT_EQ(SharedPaintCommands::fill(), SharedPaintCommands::fill());
  EXPECT_EQ(SharedPaintCommands::stroke()->commandNameAsStr(), "Stroke");
  EXPECT_EQ(SharedPaintCommands::fill()->commandNameAsStr(), "Fill");
  EXPECT_EQ(SharedPaintCommands::clearPath()->commandNameAsStr(), "ClearPath");
  const auto* rgb = dynamic_cast<const SetRGB*>(red.get());
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(rgb->getValue(), 0x0000FFul);
}

// A drawing made of shared commands reads exactly as one made of fresh
// commands, over a few hundred colours, styles and clip modes.
TEST(SharedPaintCommands, DrawingsReadAsWithFreshCommands) {
  const double styles[] = {0, 1, 2, 3, 4, 5, -1, 0.5};
  const double clips[] = {1, 2, 3, 4, 5, 7, 11, -2, 0};
  int cases = 0;
  for (int i = 0; i < 300; ++i) {
    // Colours spread over every channel, top bytes included.
    const unsigned long colour = (static_cast<unsigned long>(i) * 2654435761ul) & 0xFFFFFFFFul;
    const double style = styles[i % std::size(styles)];
    const double clip = clips[i % std::size(clips)];
    auto shared = PaintDrawing(colour, style, clip, true);
    auto fresh = PaintDrawing(colour, style, clip, false);
    ASSERT_EQ(textOf(*shared), textOf(*fresh)) << "colour " << colour << " style " << style << " clip " << clip;
    ++cases;
  }
  EXPECT_EQ(cases, 300);
}

// Moving, scaling and turning one drawing leaves the shared commands, and
// so every other drawing, as they were.
TEST(SharedPaintCommands, ChangingOneDrawingLeavesTheOthersAlone) {
  auto first = PaintDrawing(0x123456, 2, 1, true);
  auto second = PaintDrawing(0x123456, 2, 1, true);
  const std::string before = textOf(*second);
  first->translate(5, 6);
  first->scale(2, 3);
  first->rotate(0.5);
  first->setBounds(CTRect<double>(0, 0, 7, 9));
  EXPECT_EQ(textOf(*second), before);
  EXPECT_EQ(textOf(*PaintDrawing(0x123456, 2, 1, false)), before);
  EXPECT_NE(textOf(*first), before);
}

// Past the limit new values still come, unshared; values already held are
// still shared.
TEST(SharedPaintCommands, ValuesPastTheLimitComeUnshared) {
  const auto held = SharedPaintCommands::lineStyle(-7);
  for (std::size_t i = 0; i <= SharedPaintCommands::kLimit; ++i)
    (void)SharedPaintCommands::lineStyle(1000.0 + double(i));
  const auto late = SharedPaintCommands::lineStyle(99999);
  ASSERT_NE(late, nullptr);
  EXPECT_NE(SharedPaintCommands::lineStyle(99999), late);
  EXPECT_EQ(SharedPaintCommands::lineStyle(-7), held);
}

// Each thread keeps its own commands; a command outlives its thread while a
// drawing holds it.
TEST(SharedPaintCommands, CommandsOutliveTheirThread) {
  VectorCommandPtr made;
  std::thread([&] { made = SharedPaintCommands::colour(0x00FF00); }).join();
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, SharedPaintCommands::colour(0x00FF00));
  VectorQueue q;
  q.insert(made, -1);
  EXPECT_EQ(textOf(q), textOf(*[] {
              auto fresh = std::make_shared<VectorQueue>();
              fresh->insert(std::make_shared<SetRGB>(0x00FF00ul), -1);
              return fresh;
            }()));
}
