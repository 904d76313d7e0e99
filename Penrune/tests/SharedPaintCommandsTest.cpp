/*
 * Checks that paint commands handed out from a shared table equal freshly constructed ones, and
 * that equal requests answer the same object. Pointer comparison shows whether a command is
 * shared, and SharedPaintText shows whether two commands say the same. The remaining tests cover
 * the limit of the table, the scope that switches sharing off, and drawings that are changed while
 * another holds the same commands. The table outlives each test, so a test that fills it must not
 * run in this process.
 */
#include "Penrune/SharedPaintCommands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "Penrune/ColorCommands.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/PenCommands.h"
#include "Penrune/VectorQueue.h"

using namespace Penrune;

namespace {

// Joins the name and the parameters into one line, so that commands can be compared by value
// without knowing their class. Values are compared as they are written, so a difference too small
// for the written form does not show.
std::string SharedPaintText(const VectorCommandPtr& c) {
  ParamList params;
  c->paramsAsStr(params);
  std::string text = c->commandNameAsStr();
  for (const auto& p : params) text += " " + p.name + "=" + p.value;
  return text;
}

}  // namespace

// A shared command is of the class and value that the command's own
// constructor makes, and equal values answer the same command.
TEST(SharedPaintCommands, MatchFreshCommandsAndShareEqualValues) {
  // Comparing the pointers compares addresses, so this holds only if both calls return one object.
  // The text comparison that follows would also pass for two separate but equal commands.
  EXPECT_EQ(SharedPaintCommands::clearPath(), SharedPaintCommands::clearPath());
  EXPECT_EQ(SharedPaintText(SharedPaintCommands::clearPath()), SharedPaintText(std::make_shared<ClearPath>()));
  EXPECT_EQ(SharedPaintCommands::fill(), SharedPaintCommands::fill());
  EXPECT_EQ(SharedPaintText(SharedPaintCommands::fill()), SharedPaintText(std::make_shared<Fill>()));
  EXPECT_EQ(SharedPaintCommands::stroke(), SharedPaintCommands::stroke());
  EXPECT_EQ(SharedPaintText(SharedPaintCommands::stroke()), SharedPaintText(std::make_shared<Stroke>()));
  EXPECT_NE(SharedPaintCommands::fill(), SharedPaintCommands::stroke());

  const unsigned long colours[] = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 0xC46BC4,
                                   0xA0A0A0, 0x010203, 0x808080, 0xFF123456, 0x7F000001};
  for (unsigned long c : colours) {
    const VectorCommandPtr shared = SharedPaintCommands::colour(c);
    ASSERT_NE(dynamic_cast<SetRGB*>(shared.get()), nullptr) << c;
    EXPECT_EQ(SharedPaintText(shared), SharedPaintText(std::make_shared<SetRGB>(c))) << c;
    EXPECT_EQ(SharedPaintCommands::colour(c), shared) << c;
  }
  // The top byte is not part of the colour.
  EXPECT_EQ(SharedPaintCommands::colour(0xFF123456), SharedPaintCommands::colour(0x123456));
  // Colours one step apart must not fall together.
  EXPECT_NE(SharedPaintCommands::colour(0x123456), SharedPaintCommands::colour(0x123457));

  // Small whole numbers stand beside negative, fractional and huge ones. Not-a-number is the hard
  // case: it is unequal to itself, so a lookup by plain comparison would never find it again, yet
  // the second request must answer the same command.
  const double values[] = {0, 1, 2, 3, 4, 5, 6, 7, 11, -1, -7, 0.5, 1e300, std::numeric_limits<double>::quiet_NaN()};
  for (double v : values) {
    const VectorCommandPtr clip = SharedPaintCommands::clip(v);
    ASSERT_NE(dynamic_cast<Clip*>(clip.get()), nullptr) << v;
    EXPECT_EQ(SharedPaintText(clip), SharedPaintText(std::make_shared<Clip>(v))) << v;
    EXPECT_EQ(SharedPaintCommands::clip(v), clip) << v;
    const VectorCommandPtr style = SharedPaintCommands::lineStyle(v);
    ASSERT_NE(dynamic_cast<SetLineStyle*>(style.get()), nullptr) << v;
    EXPECT_EQ(SharedPaintText(style), SharedPaintText(std::make_shared<SetLineStyle>(v))) << v;
    EXPECT_EQ(SharedPaintCommands::lineStyle(v), style) << v;
  }
  EXPECT_NE(SharedPaintCommands::clip(1), SharedPaintCommands::clip(2));
  EXPECT_NE(SharedPaintCommands::lineStyle(1), SharedPaintCommands::lineStyle(2));
}

// Once a kind holds its limit of values, further values get fresh commands
// (still right), so that no input grows the table without end. Run in a
// child process: the filled table would change what later tests see.
TEST(SharedPaintCommands, TablesStopGrowingAtTheirLimit) {
  // The loop asks for eight values more than the limit, starting at 1000. The unseen value has a
  // fraction, so it equals none of them; it must come as two separate commands with the right
  // text, while 1000, stored early, is still shared. The exit code carries the verdict to the
  // parent.
  EXPECT_EXIT(
      {
        for (std::size_t i = 0; i < SharedPaintCommands::kLimit + 8; ++i)
          SharedPaintCommands::lineStyle(1000.0 + static_cast<double>(i));
        const double unseen = 123456.25;
        const VectorCommandPtr a = SharedPaintCommands::lineStyle(unseen);
        const VectorCommandPtr b = SharedPaintCommands::lineStyle(unseen);
        const bool ok = a != b && SharedPaintText(a) == SharedPaintText(std::make_shared<SetLineStyle>(unseen)) &&
                        SharedPaintText(b) == SharedPaintText(a) &&
                        SharedPaintCommands::lineStyle(1000.0) == SharedPaintCommands::lineStyle(1000.0);
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// While the thread asks for fresh commands every call makes a new one; the
// sharing comes back when the scope ends.
TEST(SharedPaintCommands, FreshOnThisThreadMakesNewCommands) {
  // Taken before the scope begins, so the table already holds this colour.
  const VectorCommandPtr shared = SharedPaintCommands::colour(0x336699);
  {
    SharedPaintCommands::FreshOnThisThread fresh;
    EXPECT_NE(SharedPaintCommands::colour(0x336699), shared);
    EXPECT_EQ(SharedPaintText(SharedPaintCommands::colour(0x336699)), SharedPaintText(shared));
    // Both results live until the end of the statement, so the second cannot reuse the address of
    // the first and look shared.
    EXPECT_NE(SharedPaintCommands::clearPath(), SharedPaintCommands::clearPath());
    EXPECT_NE(SharedPaintCommands::clip(1), SharedPaintCommands::clip(1));
  }
  // The same object as before the scope: the fresh commands did not replace the entry in the
  // table.
  EXPECT_EQ(SharedPaintCommands::colour(0x336699), shared);
  EXPECT_EQ(SharedPaintCommands::clearPath(), SharedPaintCommands::clearPath());
}

// Moving, scaling and turning one drawing leaves the shared commands, and
// so every other drawing holding them, as they were.
TEST(SharedPaintCommands, ChangingOneDrawingLeavesTheOthersAlone) {
  // Builds the same eight commands either way. The two path points are always the drawing's own;
  // only the six paint commands come from the table or from constructors.
  auto drawing = [](bool shared) {
    auto q = std::make_shared<VectorQueue>();
    q->insert(std::make_shared<MoveTo>(1.0, 2.0), -1);
    q->insert(std::make_shared<LineTo>(3.0, 4.0), -1);
    if (shared) {
      for (const VectorCommandPtr& c :
           {SharedPaintCommands::colour(0x123456), SharedPaintCommands::fill(), SharedPaintCommands::lineStyle(2),
            SharedPaintCommands::stroke(), SharedPaintCommands::clip(1), SharedPaintCommands::clearPath()})
        q->insert(c, -1);
    } else {
      // Each element is converted by hand because a braced list needs a single type. The ul suffix
      // gives the packed colour as unsigned long, the type the colour loop above also passes.
      for (const VectorCommandPtr& c :
           {VectorCommandPtr(std::make_shared<SetRGB>(0x123456ul)), VectorCommandPtr(std::make_shared<Fill>()),
            VectorCommandPtr(std::make_shared<SetLineStyle>(2.0)), VectorCommandPtr(std::make_shared<Stroke>()),
            VectorCommandPtr(std::make_shared<Clip>(1.0)), VectorCommandPtr(std::make_shared<ClearPath>())})
        q->insert(c, -1);
    }
    return q;
  };
  auto text = [](VectorQueue& q) {
    std::string all;
    for (int i = 0; i < q.num_commands(); ++i) all += SharedPaintText(q.command(i)) + "\n";
    return all;
  };
  auto first = drawing(true), second = drawing(true);
  const std::string before = text(*second);
  // Before any change, the shared and the fresh drawing must read the same, so that later
  // differences come from the changes alone.
  EXPECT_EQ(before, text(*drawing(false)));
  // Any of these four steps that wrote into a shared command in place would also show in the
  // second drawing, which holds the same objects.
  first->translate(5, 6);
  first->scale(2, 3);
  first->rotate(0.5);
  first->setBounds(CTRect<double>(0, 0, 7, 9));
  EXPECT_EQ(text(*second), before);
  // Shows that the steps did change the first drawing; otherwise the check above would pass even
  // if they did nothing.
  EXPECT_NE(text(*first), before);
}
