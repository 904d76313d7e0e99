/*
 * Plays colour commands through a queue onto a bare canvas and checks the colour list they leave,
 * then checks channel arithmetic, conversions and one painted fill. Most expectations go through
 * listAfter, which plays a run in order, or played, which keeps the last colour of a one-command
 * run.
 */
#include "Penrune/ColorCommands.h"

#include <gtest/gtest.h>

#include "Penrune/PaintCommands.h"
#include "Penrune/VectorCanvas.h"
#include "TestSupport.h"

using namespace Penrune;
using kvn::gdi::Color;

namespace {

// The colour list left by playing the commands in order.
std::vector<Color> listAfter(std::initializer_list<VectorCommandPtr> cmds) {
  VectorCanvas c;
  // One queue and one canvas serve the whole run, because whether a colour extends the list or
  // starts a new one depends on the command played before it.
  VectorQueue q;
  for (const auto& cmd : cmds) q.applyStackItemToCanvas(cmd.get(), &c);
  std::vector<Color> out;
  for (int i = 0; i < c.numColors(); ++i) out.push_back(c.color(i));
  return out;
}

Color played(const VectorCommandPtr& cmd) {
  const auto list = listAfter({cmd});
  // Color(1) equals none of the expected colours, so a command that adds no colour fails even
  // where transparent black is expected.
  return list.empty() ? Color(1) : list.back();
}

}  // namespace

// Channels are scaled by 255 and truncated: 0.5 gives 127.5 and plays as 127. A channel that is
// not a number plays as 0.
TEST(ColorCommands, PlayAsArgbBytes) {
  struct Case {
    VectorCommandPtr cmd;
    Color expect;
  } cases[] = {
      {std::make_shared<SetRGB>(1, 1, 1), Color(255, 255, 255, 255)},
      {std::make_shared<SetRGB>(0.5, 0.5, 0.5), Color(255, 127, 127, 127)},
      {std::make_shared<SetARGB>(0.5, 1, 0, 0), Color(127, 255, 0, 0)},
      {std::make_shared<SetARGB>(), Color(0, 0, 0, 0)},
      {std::make_shared<SetCMYK>(), Color(255, 255, 255, 255)},
      {std::make_shared<SetCMYK>(0, 1, 1, 0), Color(255, 255, 0, 0)},
      {std::make_shared<SetCMYK>(0, 0, 0, 1), Color(255, 0, 0, 0)},
      // Channels beyond 0..1 are held to the byte range.
      {std::make_shared<SetRGB>(1.1, -0.2, 0.5), Color(255, 255, 0, 127)},
      {std::make_shared<SetRGB>(std::nan(""), 2, 0), Color(255, 0, 255, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(played(c.cmd), c.expect) << c.cmd->commandNameAsStr();
}

TEST(ColorCommands, WindowsColourValuesRoundTrip) {
  // Red is the low byte, then green, then blue. The top byte set on the next line must be dropped,
  // as getValue returns the value without it.
  const unsigned long value = 0 + 128 * 256 + 255 * 65536;
  SetRGB c(value | 0xFF000000ul);
  EXPECT_DOUBLE_EQ(c.getRed(), 0);
  EXPECT_DOUBLE_EQ(c.getGreen(), 128 / 255.0);
  EXPECT_DOUBLE_EQ(c.getBlue(), 1.0);
  EXPECT_EQ(c.getValue(), value);
  EXPECT_EQ(SetRGB(1.5, 0, 0).getValue(), 255ul);
}

TEST(ColorCommands, ArithmeticLeavesAlphaAndGoesThroughRgbForCmyk) {
  SetARGB a(0.5, 0.6, 0.2, 0.1);
  // The stored red goes past 1 to 1.2 and is held to 255 only when played.
  a *= 2;
  EXPECT_DOUBLE_EQ(a.getAlpha(), 0.5);
  EXPECT_DOUBLE_EQ(a.getRed(), 1.2);
  EXPECT_DOUBLE_EQ(a.getGreen(), 0.4);
  EXPECT_EQ(played(std::make_shared<SetARGB>(a)), Color(127, 255, 102, 51));
  // 1.2 - 0.2 gives 1.0; a red cut to 1 by the multiplication would give 0.8 here.
  a += -0.2;
  EXPECT_DOUBLE_EQ(a.getRed(), 1.0);

  SetCMYK white;
  // White is red, green and blue 1; halved to 0.5 each, it comes back as black 0.5 with no cyan,
  // magenta or yellow.
  white *= 0.5;
  EXPECT_DOUBLE_EQ(white.getCyan(), 0);
  EXPECT_DOUBLE_EQ(white.getMagenta(), 0);
  EXPECT_DOUBLE_EQ(white.getYellow(), 0);
  EXPECT_DOUBLE_EQ(white.getBlack(), 0.5);
  // Red is (1 - cyan) * (1 - black), here 0.5 * 0.5.
  EXPECT_DOUBLE_EQ(SetCMYK(0.5, 0, 0, 0.5).getRed(), 0.25);
  SetCMYK black(0, 0, 0, 1);
  black += 0;  // pure black keeps cyan, magenta and yellow at 0
  EXPECT_DOUBLE_EQ(black.getCyan(), 0);
  EXPECT_DOUBLE_EQ(black.getBlack(), 1);
}

// Only neighbours of the same class share a list. A Fill between two colours, or a colour command
// of another class, makes the next colour start afresh.
TEST(ColorCommands, RunsOfOneClassBuildTheList) {
  const Color a(255, 255, 0, 0), b(255, 0, 0, 255), c(255, 0, 255, 0);
  auto rgbA = std::make_shared<SetRGB>(1, 0, 0), rgbB = std::make_shared<SetRGB>(0, 0, 1);
  auto rgbC = std::make_shared<SetRGB>(0, 1, 0);
  EXPECT_EQ(listAfter({rgbA, rgbB}), (std::vector<Color>{a, b}));
  EXPECT_EQ(listAfter({rgbA, std::make_shared<Fill>(), rgbB}), (std::vector<Color>{b}));
  EXPECT_EQ(listAfter({rgbA, std::make_shared<SetARGB>(1, 0, 0, 1), rgbC}), (std::vector<Color>{c}));
}

// The path is a square of 48 pixels, so (20, 20) lies well inside it.
TEST(ColorCommands, FillUsesTheLastColourOfTheRun) {
  penrune_test::Surface s(50, 50);
  penrune_test::play(s,
                     "MoveTo x 0 y 0 \nLineTo x 0.5 y 0 \nLineTo x 0.5 y 0.5 \nLineTo x 0 y 0.5 \n"
                     "SetRGB r 1 g 0 b 0 \nSetRGB r 0 g 0 b 1 \nFill \n");
  EXPECT_EQ(s.at(20, 20), Color(255, 0, 0, 255));
}
