/*
 * Checks a pen made of a style number and a width: its defaults, its order, and its binary record.
 * The order must treat nearly equal widths as equal and still give a definite answer for a width
 * that is not a number, since pools look pens up by it.
 */
#include "kvnlib/styles/CPenStyle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "RecordFixture.h"
#include "kvnlib/foundation/CReadWriteException.h"

using namespace styles_test;

namespace {

TEST(CPenStyle, DefaultsAndWidth) {
  CPenStyle pen;
  EXPECT_EQ(pen.Style(), 0u);
  EXPECT_DOUBLE_EQ(pen.Width(), 1.0 / 72.0);
  CPenStyle none(5, 0.5);
  EXPECT_EQ(none.Width(), 0.0);  // a pen that draws nothing has no width
  EXPECT_EQ(none.StoredWidth(), 0.5);
}

TEST(CPenStyle, CompareByStyleThenWidthWithinATolerance) {
  // The widths differ by about 1.2e-8, which is within the tolerance.
  EXPECT_EQ(CPenStyle(0, 0.0138889).Compare(CPenStyle(0, 0.013888888)), 0);
  EXPECT_TRUE(CPenStyle(0, 0.0138889) == CPenStyle(0, 0.013888888));
  // The style decides first, so a width of 9 does not outweigh the lower style.
  EXPECT_EQ(CPenStyle(1, 0.0).Compare(CPenStyle(0, 9.0)), 1);
  EXPECT_EQ(CPenStyle(0, 9.0).Compare(CPenStyle(1, 0.0)), -1);
  EXPECT_EQ(CPenStyle(0xFFFFFFFF, 0).Compare(CPenStyle(1, 0)), 1);  // unsigned
  EXPECT_EQ(CPenStyle(2, 0.1).Compare(CPenStyle(2, 0.2)), -1);
  EXPECT_EQ(CPenStyle(2, 0.2).Compare(CPenStyle(2, 0.1)), 1);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // With plain floating-point comparison a NaN never equals itself, and such a pen could not be
  // found again.
  EXPECT_EQ(CPenStyle(0, nan).Compare(CPenStyle(0, nan)), 0);  // found again by a pool
  EXPECT_EQ(CPenStyle(0, nan).Compare(CPenStyle(0, 1)), 1);
}

TEST(CPenStyle, RecordIsTwelveBytes) {
  // Four bytes of style, then the width as an eight-byte double, both with the low byte first.
  const std::string fixture = Hex("03 00 00 00  1C C7 71 1C C7 71 8C 3F");
  EXPECT_EQ(Written([](FILE* f) { return CPenStyle(3, 1.0 / 72.0).Write(f); }), fixture);
  CPenStyle pen;
  EXPECT_EQ(ReadAll(fixture, [&](FILE* f) { return pen.Read(f); }), CPenStyle::kRecordSize);
  EXPECT_EQ(pen.Style(), 3u);
  EXPECT_EQ(pen.StoredWidth(), 1.0 / 72.0);
}

TEST(CPenStyle, FailedReadsLeaveThePenUnchanged) {
  const std::string cases[] = {
      Hex("03 00 00 00  1C C7 71"),                   // cut short
      Hex("03 00 00 00  00 00 00 00 00 00 F8 7F"),  // width not a number
  };
  for (const std::string& bytes : cases) {
    CPenStyle pen(1, 0.25);
    File f = FileWith(bytes);
    EXPECT_THROW(pen.Read(f.get()), CReadWriteException);
    EXPECT_EQ(pen.Style(), 1u);
    EXPECT_EQ(pen.StoredWidth(), 0.25);
  }
}

}  // namespace
