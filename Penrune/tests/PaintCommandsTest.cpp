/*
 * Plays fill, stroke and clip commands as queue texts on a white surface and reads back single
 * pixels. Inches become pixels at 96 to the inch, so 0.5 lands on pixel 48. Order matters within
 * each text: a path comes before the command that uses it, a colour before the paint, and a clip
 * affects the fills after it.
 */
#include "Penrune/PaintCommands.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

using namespace Penrune;
using kvn::gdi::Color;
using penrune_test::near;
using penrune_test::play;
using penrune_test::Surface;

namespace {

// With four arguments alpha comes first, so the second value is red.
const Color kWhite(255, 255, 255, 255), kRed(255, 255, 0, 0), kBlack(255, 0, 0, 0);

std::string square(double l, double t, double r, double b) {
  auto n = [](double v) { return std::to_string(v); };
  return "MoveTo x " + n(l) + " y " + n(t) + " \nLineTo x " + n(r) + " y " + n(t) + " \nLineTo x " + n(r) + " y " +
         n(b) + " \nLineTo x " + n(l) + " y " + n(b) + " \nClosePath \n";
}

// Counts pixels in a row that are neither white nor the pure colour.
int partialPixels(const Surface& s, int y, int x0, int x1) {
  int n = 0;
  for (int x = x0; x < x1; ++x) {
    const Color c = s.at(x, y);
    // The pure colour is black here, so the count means something only for black drawings.
    if (!(c == kWhite) && !(c == kBlack)) ++n;
  }
  return n;
}

}  // namespace

TEST(Fill, WithoutAColourPaintsNothing) {
  Surface s(100, 100);
  play(s, square(0.1, 0.1, 0.9, 0.9) + "Fill \n");
  EXPECT_EQ(s.at(50, 50), kWhite);
}

TEST(Fill, ClosesOpenFiguresForTheStrokeThatFollows) {
  Surface s(100, 100);
  play(s,
       "MoveTo x 0.1 y 0.1 \nLineTo x 0.9 y 0.1 \nLineTo x 0.1 y 0.9 \n"
       "SetRGB r 1 g 0 b 0 \nFill \nSetRGB r 0 g 0 b 0 \nStroke \n");
  // The slanted side runs where x + y is about 96 pixels: (20, 20) lies inside the triangle, (80,
  // 80) beyond it.
  EXPECT_EQ(s.at(20, 20), kRed);
  EXPECT_EQ(s.at(80, 80), kWhite);
  // The closing side from (0.1, 0.9) back to (0.1, 0.1) is stroked.
  EXPECT_TRUE(near(s.at(9, 50), 0, 0, 0, 100) || near(s.at(10, 50), 0, 0, 0, 100));
}

TEST(Stroke, HorizontalAndVerticalLinesStaySharp) {
  Surface s(200, 100);
  play(s, "MoveTo x 0.2 y 0.5 \nLineTo x 1.5 y 0.5 \nSetRGB r 0 g 0 b 0 \nStroke \n");
  EXPECT_EQ(s.at(100, 48), kBlack);
  // The neighbouring rows are checked as well, since a smoothed line would spill grey into them.
  EXPECT_EQ(partialPixels(s, 48, 0, 200) + partialPixels(s, 47, 0, 200) + partialPixels(s, 49, 0, 200), 0);

  Surface slanted(200, 100);
  // A rise of 0.01 inch is about one pixel over the whole length, enough to need blended pixels.
  play(slanted, "MoveTo x 0.2 y 0.5 \nLineTo x 1.5 y 0.51 \nSetRGB r 0 g 0 b 0 \nStroke \n");
  EXPECT_GT(partialPixels(slanted, 48, 0, 200) + partialPixels(slanted, 49, 0, 200), 10);
}

TEST(Fill, PrintersKeepTheirOwnSmoothing) {
  Surface s(100, 100);
  // While printing, even the slanted edges must come out without blended pixels.
  s.dc.SetPrinting(true);
  play(s, "MoveTo x 0 y 0 \nLineTo x 1 y 0.3 \nLineTo x 0 y 1 \nSetRGB r 0 g 0 b 0 \nFill \n");
  for (int y = 0; y < 100; y += 7) EXPECT_EQ(partialPixels(s, y, 0, 100), 0) << y;
}

TEST(Clip, ModesReduceAndCombine) {
  EXPECT_DOUBLE_EQ(Clip().getClipMode(), 1);
  // Whole modes above 5 come down as a remainder by 6 would, 7 to 1 and 11 to 5; negative and
  // fractional ones are kept as given.
  EXPECT_DOUBLE_EQ(Clip(7).getClipMode(), 1);
  EXPECT_DOUBLE_EQ(Clip(11).getClipMode(), 5);
  EXPECT_DOUBLE_EQ(Clip(-3).getClipMode(), -3);
  EXPECT_DOUBLE_EQ(Clip(2.5).getClipMode(), 2.5);

  // A = (0.1..0.6)², B = (0.4..0.9)²; probes only in A, in both, only in B, in neither.
  struct Case {
    // The table gives each mode's effect on A and B: 1 keeps the overlap, 2 both squares, 3 both
    // without the overlap, 4 A without B, 5 B alone. When applied, 2.9 acts as 2 and -3 as 1.
    std::string mode;
    bool a, ab, b, n;
  } cases[] = {
      {"1", false, true, false, false},      {"-3", false, true, false, false}, {"7", false, true, false, false},
      {"2", true, true, true, false},        {"2.9", true, true, true, false},  {"3", true, false, true, false},
      {"4", true, false, false, false},      {"5", false, true, true, false},   {"11", false, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("clip mode " + c.mode);
    Surface s(100, 100);
    play(s, square(0.1, 0.1, 0.6, 0.6) + "Clip clip_mode 5 \n" + square(0.4, 0.4, 0.9, 0.9) + "Clip clip_mode " +
                c.mode + " \n" + square(0, 0, 1, 1) + "SetRGB r 1 g 0 b 0 \nFill \n");
    // Pixel 19 is at 0.2 inch, 48 at 0.5 and 77 at 0.8, well away from the edges of the squares.
    EXPECT_EQ(s.at(19, 19) == kRed, c.a);
    EXPECT_EQ(s.at(48, 48) == kRed, c.ab);
    EXPECT_EQ(s.at(77, 77) == kRed, c.b);
    EXPECT_EQ(s.at(5, 90) == kRed, c.n);
  }
}

TEST(Clip, EmptiesThePathAndExcludesFromAFreshState) {
  Surface s(100, 100);
  // With no clip set before, mode 4 cuts the square out of the whole surface, so the full-size
  // fill paints around it.
  play(s, square(0.2, 0.2, 0.5, 0.5) + "Clip clip_mode 4 \nSetRGB r 1 g 0 b 0 \nFill \n" + square(0, 0, 1, 1) +
              "Fill \n");
  EXPECT_EQ(s.at(30, 30), kWhite);  // the excluded square
  EXPECT_EQ(s.at(60, 60), kRed);
  EXPECT_EQ(s.at(5, 5), kRed);
}

TEST(Clip, ReplaceAfterIntersectLeavesTheNewPath) {
  Surface s(100, 100);
  // The two squares do not overlap, so intersecting them would leave nothing to paint; red at (70,
  // 70) proves the replacement.
  play(s, square(0, 0, 0.3, 0.3) + "Clip clip_mode 1 \n" + square(0.5, 0.5, 0.9, 0.9) + "Clip clip_mode 5 \n" +
              square(0, 0, 1, 1) + "SetRGB r 1 g 0 b 0 \nFill \n");
  EXPECT_EQ(s.at(10, 10), kWhite);
  EXPECT_EQ(s.at(70, 70), kRed);
}

TEST(Clip, InsideANestedQueueLimitsOnlyThatQueue) {
  Surface s(100, 100);
  // Only the tabbed lines belong to the nested queue. Its clip ends with it, so the outer fill
  // reaches (70, 70), far outside the clipped corner.
  play(s, "VectorQueue\n\tMoveTo x 0 y 0 \n\tLineTo x 0.3 y 0 \n\tLineTo x 0.3 y 0.3 \n\tClip clip_mode 1 \n" +
              square(0, 0, 1, 1) + "SetRGB r 1 g 0 b 0 \nFill \n");
  EXPECT_EQ(s.at(70, 70), kRed);
}
