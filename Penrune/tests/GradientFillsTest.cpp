/*
 * Plays short queue texts with gradient fills onto white surfaces and samples single pixels, with
 * a tolerance because shading is rounded. Coordinates are inches at 96 pixels each, so x 1 lands
 * on pixel 96. Two SetRGB commands before the path supply the colours: the first belongs to the
 * start point or the centre, the second to the end point or the outline.
 */
#include "Penrune/GradientFills.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

using namespace Penrune;
using kvn::gdi::Color;
using penrune_test::near;
using penrune_test::play;
using penrune_test::Surface;

namespace {

const std::string kRect2x1 = "MoveTo x 0 y 0 \nLineTo x 2 y 0 \nLineTo x 2 y 1 \nLineTo x 0 y 1 \n";
const std::string kSquare = "MoveTo x 0 y 0 \nLineTo x 1 y 0 \nLineTo x 1 y 1 \nLineTo x 0 y 1 \n";

}  // namespace

TEST(LinearGradientFill, RunsBetweenItsPointsAndMirrorsBeyond) {
  Surface s(200, 100);
  // The gradient spans only the left inch of a path two inches wide. Pixel 48 is halfway and mixes
  // both colours; pixel 191, almost two inches in, has run back to red.
  play(s, "SetRGB r 1 g 0 b 0 \nSetRGB r 0 g 0 b 1 \n" + kRect2x1 + "LinearGradientFill x1 0 y1 0 x2 1 y2 0 \n");
  EXPECT_TRUE(near(s.at(0, 50), 255, 0, 0, 6));
  EXPECT_TRUE(near(s.at(96, 50), 0, 0, 255, 6));
  EXPECT_TRUE(near(s.at(48, 50), 128, 0, 128, 8));
  EXPECT_TRUE(near(s.at(191, 50), 255, 0, 0, 8));
}

TEST(LinearGradientFill, PointsAreRelativeToThePathAndGreyscaleApplies) {
  Surface s(300, 100);
  // The canvas is set up by hand because greyscale must be on before the queue is applied.
  VectorCanvas c;
  c.m_pDC = &s.dc;
  c.set_greyscale(true);
  auto q = penrune_test::queueFromText("SetRGB r 1 g 0 b 0 \nSetRGB r 0 g 0 b 1 \n" + kRect2x1 +
                                       "LinearGradientFill x1 0 y1 0 x2 1 y2 0 \n");
  q->translate(1, 0);
  q->applyToCanvas(&c);
  // After the move the path starts at pixel 96, so pixel 50 keeps the background.
  EXPECT_EQ(s.at(50, 50), Color(255, 255, 255, 255));
  EXPECT_TRUE(near(s.at(97, 50), 54, 54, 54, 6));   // red's grey at the path's left
  EXPECT_TRUE(near(s.at(191, 50), 18, 18, 18, 6));  // blue's grey one inch in
}

TEST(RadialGradientFill, ShadesFromTheCentreToTheOutline) {
  Surface s(100, 100);
  play(s, "SetRGB r 1 g 0 b 0 \nSetRGB r 0 g 0 b 1 \n" + kSquare + "RadialGradientFill center-x 0.5 center-y 0.5 focus-x 0 focus-y 0 \n");
  EXPECT_TRUE(near(s.at(48, 48), 255, 0, 0, 20));
  EXPECT_TRUE(near(s.at(0, 48), 0, 0, 255, 20));
  const Color mid = s.at(24, 48);
  EXPECT_GT(mid.GetR(), 60);
  EXPECT_GT(mid.GetB(), 60);

  Surface focus(100, 100);
  play(focus, "SetRGB r 1 g 0 b 0 \nSetRGB r 0 g 0 b 1 \n" + kSquare +
                  "RadialGradientFill center-x 0.5 center-y 0.5 focus-x 0.5 focus-y 0.5 \n");
  // Pixel 30 lies 18 pixels from the centre at 48, which is 0.375 of the way out and so within the
  // 0.5 focus.
  EXPECT_TRUE(near(focus.at(30, 48), 255, 0, 0, 2));  // inside the middle half
  EXPECT_TRUE(near(focus.at(0, 48), 0, 0, 255, 20));
}

TEST(RadialGradientFill, OneColourFadesToTransparent) {
  Surface s(100, 100);
  play(s, "SetRGB r 0 g 0 b 0 \n" + kSquare + "RadialGradientFill center-x 0.5 center-y 0.5 focus-x 0 focus-y 0 \n");
  EXPECT_TRUE(near(s.at(48, 48), 0, 0, 0, 20));
  // At the outline the colour is fully transparent, so the white background shows through.
  EXPECT_TRUE(near(s.at(0, 48), 255, 255, 255, 25));
  Surface none(100, 100);
  play(none, kSquare + "RadialGradientFill center-x 0.5 center-y 0.5 focus-x 0 focus-y 0 \n");
  EXPECT_EQ(none.at(48, 48), Color(255, 255, 255, 255));
}
