/*
 * Checks the shadow value itself: which settings make it visible, how offsets and direction
 * numbers convert into each other, how values are limited, and how its record is stored. Standard
 * shadows, built from a direction number, serve as known values in the later tests. Both the
 * setters and the record reader must keep opacity and softness in range, because comparison and
 * pooling depend on each shadow being equal to itself.
 */
#include "kvnlib/styles/CShadow.h"

#include <gtest/gtest.h>

#include <limits>

#include "RecordFixture.h"
#include "kvnlib/foundation/CReadWriteException.h"

using namespace styles_test;

namespace {

// Goes through the setters, so the values are subject to the same limits as elsewhere. The colours
// keep their defaults.
CShadow Make(float opacity, int dx, int dy, int softness) {
  CShadow s;
  s.SetOpacity(opacity);
  s.SetOffset(dx, dy);
  s.SetSoftness(softness);
  return s;
}

TEST(CShadow, DefaultsAndVisibility) {
  CShadow s;
  EXPECT_EQ(s.GetOpacity(), 0.0f);
  EXPECT_EQ(s.GetColor(), 0u);
  EXPECT_EQ(s.GetColor2(), 0xFFFFFFFFu);
  EXPECT_FALSE(s.isVisible());
  // Softness or an offset is enough to make a shadow visible, even at opacity 0.
  EXPECT_TRUE(Make(0, 0, 0, 1).isVisible());
  EXPECT_TRUE(Make(0, 0, -1, 0).isVisible());
  EXPECT_FALSE(Make(1, 0, 0, 0).isVisible());  // opacity alone shows nothing
}

TEST(CShadow, Directions) {
  struct Case {
    double dx, dy;
    int direction;
  };
  // The number adds 1 for up, 2 for down, 4 for left and 8 for right, and 16 means no offset. Only
  // the signs count: (-1, 2) is left and down, 4 + 2 = 6.
  const Case cases[] = {{0, 0, 16}, {-1, 2, 6}, {3, 0, 8}, {0, -2, 1}, {-4, -4, 5}, {1, 1, 10}, {2, -1, 9}};
  for (const Case& c : cases) EXPECT_EQ(CShadow::GetShadowDirection(c.dx, c.dy), c.direction) << c.dx << "," << c.dy;
  EXPECT_EQ(Make(0.5f, -3, 3, 6).GetDirection(), 6);
}

TEST(CShadow, StandardShadows) {
  const CShadow none = CShadow::GetStandardShadow(16);
  EXPECT_FALSE(none.isVisible());
  EXPECT_EQ(none.GetSoftness(), 0);
  const CShadow upLeft = CShadow::GetStandardShadow(5);
  EXPECT_EQ(upLeft.GetDx(), -3);
  EXPECT_EQ(upLeft.GetDy(), -3);
  EXPECT_EQ(upLeft.GetSoftness(), 6);
  EXPECT_EQ(upLeft.GetOpacity(), 0.5f);
  EXPECT_EQ(upLeft.GetColor(), 0x787878u);
  EXPECT_EQ(upLeft.GetColor2(), 0xFFFFFFFFu);
  // 12 asks for left and right at once and 3 for up and down. The offset is then -3 instead of
  // cancelling to zero.
  EXPECT_EQ(CShadow::GetStandardShadow(12).GetDx(), -3);  // left wins
  EXPECT_EQ(CShadow::GetStandardShadow(3).GetDy(), -3);   // up wins
  EXPECT_EQ(CShadow::GetStandardShadow(10).GetDirection(), 10);
}

TEST(CShadow, ParentOffsets) {
  struct Case {
    int dx, dy;
    LONG x, y;
  };
  // Each axis is worked out alone. With softness 6, an offset of -3 gives 6 + 3 = 9, no offset
  // gives 6, and an offset of 3 gives 0.
  const Case cases[] = {{3, 3, 0, 0},   {-3, 0, 9, 6},  {0, 0, 6, 6},   {0, -3, 6, 9},
                        {0, 3, 6, 0},   {-3, -3, 9, 9}, {-3, 3, 9, 0},  {3, 0, 0, 6},
                        {3, -3, 0, 9}};
  for (const Case& c : cases) {
    const CPoint p = Make(0.5f, c.dx, c.dy, 6).GetParentOffset();
    EXPECT_EQ(p.x, c.x) << c.dx << "," << c.dy;
    EXPECT_EQ(p.y, c.y) << c.dx << "," << c.dy;
  }
}

TEST(CShadow, CompareOrderAndSolidShadow) {
  EXPECT_GT(Make(0.5f, -9, -9, 0), Make(0.4f, 9, 9, 9));  // opacity first
  // With equal opacity dx decides before dy, so 1 against 2 settles it although dy is 9 against 0.
  EXPECT_LT(Make(0.5f, 1, 9, 0), Make(0.5f, 2, 0, 0));
  CShadow a = Make(0.5f, 1, 1, 2), b = a;
  EXPECT_EQ(a, b);
  b.SetColor2(0xFFFFFF);
  EXPECT_NE(a, b);
  b = a;
  b.SetConcave(true);
  EXPECT_EQ(a, b);  // concave does not count
  CShadow solid;
  // The result takes the source's values but has 0xFFFFFF as its second colour. A null source
  // gives the defaults with that same colour, replacing what the target held before.
  CShadow::BuildSolidShadow(&a, solid);
  EXPECT_EQ(solid.GetColor2(), 0xFFFFFFu);
  EXPECT_EQ(solid.GetDx(), 1);
  CShadow::BuildSolidShadow(nullptr, solid);
  EXPECT_EQ(solid.GetDx(), 0);
  EXPECT_EQ(solid.GetColor2(), 0xFFFFFFu);
  // The setter returns the previous setting. The first call expects false, so the process must
  // enter this test with slow shadows off, and the second call leaves them off again.
  EXPECT_FALSE(CShadow::setSlowShadow(true));
  EXPECT_TRUE(CShadow::setSlowShadow(false));
}

// Opacity and softness stay in range; not-a-number is refused, so every
// shadow equals itself and a pool finds it again.
TEST(CShadow, ValuesAreKeptInRange) {
  CShadow s;
  // A refused value returns false and leaves the opacity as it was, while one merely out of range
  // is accepted and limited, as with 7 and negative infinity below.
  EXPECT_FALSE(s.SetOpacity(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_EQ(s.GetOpacity(), 0.0f);
  EXPECT_TRUE(s.SetOpacity(7.0f));
  EXPECT_EQ(s.GetOpacity(), 1.0f);
  s.SetOpacity(-std::numeric_limits<float>::infinity());
  EXPECT_EQ(s.GetOpacity(), 0.0f);
  s.SetSoftness(1 << 30);
  EXPECT_EQ(s.GetSoftness(), CShadow::kMaxSoftness);
  s.SetSoftness(-5);
  EXPECT_EQ(s.GetSoftness(), 0);
  EXPECT_EQ(s, s);
}

TEST(CShadow, RecordIsTwentyFourBytes) {
  CShadow s = Make(0.5f, -3, 4, 6);
  s.SetColor(0x787878);
  s.SetColor2(0xFFFFFF);
  s.SetConcave(true);
  // Six fields of four bytes, low byte first: opacity as a float (0.5 is 3F000000), dx, dy, the
  // two colours and softness. FD FF FF FF is -3.
  const std::string fixture = Hex(
      "00 00 00 3F  FD FF FF FF  04 00 00 00  78 78 78 00  FF FF FF 00  06 00 00 00");
  EXPECT_EQ(Written([&](FILE* f) { return s.Write(f); }), fixture);
  CShadow read;
  EXPECT_EQ(ReadAll(fixture, [&](FILE* f) { return read.Read(f); }), CShadow::kRecordSize);
  // This holds although the concave flag was lost, because comparison leaves that flag out.
  EXPECT_EQ(read, s);
  EXPECT_FALSE(read.IsConcave());  // not stored
}

TEST(CShadow, RecordsFromFilesAreHeldInRange) {
  CShadow read;
  // Opacity 2.0 and softness 100000 are held to 1 and the maximum.
  ReadAll(Hex("00 00 00 40  01 00 00 00  01 00 00 00  00 00 00 00  FF FF FF FF  A0 86 01 00"),
          [&](FILE* f) { return read.Read(f); });
  EXPECT_EQ(read.GetOpacity(), 1.0f);
  EXPECT_EQ(read.GetSoftness(), CShadow::kMaxSoftness);
  const std::string refused[] = {
      Hex("00 00 C0 7F  01 00 00 00  01 00 00 00  00 00 00 00  FF FF FF FF  06 00 00 00"),  // NaN
      Hex("00 00 00 3F  01 00 00 00  01 00 00 00  00 00 00 00  FF FF FF FF  06 00"),        // short
  };
  // Out-of-range numbers are corrected, but a NaN opacity or a record of 22 bytes is refused. The
  // shadow must then keep all its old values, with no field already overwritten.
  for (const std::string& bytes : refused) {
    CShadow kept = CShadow::GetStandardShadow(10);
    File f = FileWith(bytes);
    EXPECT_THROW(kept.Read(f.get()), CReadWriteException);
    EXPECT_EQ(kept, CShadow::GetStandardShadow(10));
  }
}

}  // namespace
