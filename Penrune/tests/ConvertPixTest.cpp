/*
 * Checks conversions between inches, points and pixels at 96 pixels an inch. Single values, points
 * and sizes are compared with exact results, while rectangles follow their own rounding.
 */
#include "Penrune/ConvertPix.h"

#include <gtest/gtest.h>

using namespace Penrune;

TEST(ConvertPix, ScalarConversionsAtScreenResolution) {
  // Every pixel figure below rests on this resolution, so the test stops here if it differs.
  ASSERT_EQ(ConvertPix::ScreenDpiX(), 96);
  EXPECT_EQ(ConvertPix::InchToPix(1.0, AXIS_X), 96);
  // 0.999 * 96 is 95.904, cut toward zero to 95; likewise -48.96 below becomes -48. The overload
  // with an output argument keeps the fraction.
  EXPECT_EQ(ConvertPix::InchToPix(0.999, AXIS_X), 95);
  EXPECT_EQ(ConvertPix::InchToPix(-0.5, AXIS_Y), -48);
  EXPECT_EQ(ConvertPix::InchToPix(-0.51, AXIS_Y), -48);
  EXPECT_EQ(ConvertPix::PointToPix(12, AXIS_Y), 16);
  EXPECT_DOUBLE_EQ(ConvertPix::PixToPoint(96, AXIS_X), 72);
  EXPECT_DOUBLE_EQ(ConvertPix::PointToInch(36), 0.5);
  EXPECT_DOUBLE_EQ(ConvertPix::InchToPoint(0.5), 36);
  double out = 0;
  ConvertPix::InchToPix(AXIS_X, 0.999, out);
  EXPECT_DOUBLE_EQ(out, 0.999 * 96);
  EXPECT_EQ(ConvertPix::InchToPix(1e300, AXIS_X), LONG_MAX);  // held in range
}

TEST(ConvertPix, RectanglesAbsorbFloatingErrorBelowAWholePixel) {
  EXPECT_EQ(ConvertPix::InchToPix(CTRect<double>(0.1, 0.1, 1.1, 2.0)), CRect(9, 9, 105, 192));
  // This is 47.9995 pixels: a rectangle's edge takes it as 48, a single value is still cut to 47.
  const double almost = 47.9995 / 96;
  EXPECT_EQ(ConvertPix::InchToPix(CTRect<double>(0, 0, almost, almost)).right, 48);
  EXPECT_EQ(ConvertPix::InchToPix(almost, AXIS_X), 47);
  // Edges become whole pixels held as doubles, rounded down: -9.6 gives -10, not -9, and 105.6
  // gives 105.
  const CTRect<double> d = ConvertPix::InchToDPix(CTRect<double>(-0.1, 0.1, 1.1, 2.0));
  EXPECT_DOUBLE_EQ(d.left, -10);
  EXPECT_DOUBLE_EQ(d.right, 105);
  EXPECT_EQ(ConvertPix::PixToInch(CRect(96, 48, 192, 96)), CTRect<double>(1, 0.5, 2, 1));
}

TEST(ConvertPix, PointsSizesAndUnits) {
  EXPECT_EQ(ConvertPix::InchToPix(CTPoint<double>(1.5, -0.999)), CPoint(144, -95));
  EXPECT_EQ(ConvertPix::InchToPix(CTSize<double>(2, 3)), CSize(192, 288));
  EXPECT_EQ(ConvertPix::PixToInch(CPoint(48, 96)), CTPoint<double>(0.5, 1));
  EXPECT_DOUBLE_EQ(ConvertPix::PixelAsInches().cx, 1.0 / 96);
  EXPECT_EQ(ConvertPix::InchAsPixels(), CSize(96, 96));
}
