/*
 * Checks the table of twelve standard connector shapes, the ordering of shapes, and the byte
 * layout of their records. An old record is 26 bytes: width, length and offset as doubles, then
 * two flag bytes. The current form has 38, with an eight-byte version marker in front and a
 * four-byte shape number behind. The tests build records from hex text, read them into shapes and
 * write them back. They compare byte counts as well as values, since a wrong count would misplace
 * whatever follows in the stream.
 */
#include "kvnlib/styles/CConnectorShape.h"

#include <gtest/gtest.h>

#include "RecordFixture.h"
#include "kvnlib/foundation/CReadWriteException.h"

using namespace styles_test;

namespace {

// Numbers 1 to 12 have an entry; 0, 13 and -1 give null, so a number from outside must be checked
// before the result is dereferenced.
TEST(CConnectorShape, StandardTable) {
  EXPECT_EQ(CConnectorShape::FromSTD_SHAPE(0), nullptr);
  EXPECT_EQ(CConnectorShape::FromSTD_SHAPE(13), nullptr);
  EXPECT_EQ(CConnectorShape::FromSTD_SHAPE(-1), nullptr);
  const CConnectorShape* twelve = CConnectorShape::FromSTD_SHAPE(12);
  ASSERT_NE(twelve, nullptr);
  EXPECT_EQ(twelve->GetSize().cx, 0.0);
  EXPECT_EQ(twelve->GetSize().cy, 0.0);
  EXPECT_FALSE(twelve->IsSquareCorners());
  const CConnectorShape* one = CConnectorShape::FromSTD_SHAPE(1);
  EXPECT_EQ(one->GetSize().cx, 0.1);
  EXPECT_EQ(one->GetSize().cy, 0.09);
  EXPECT_EQ(one->GetOffset(), 0.03);
  EXPECT_TRUE(one->IsFilled());
  EXPECT_EQ(one->GetVersion(), 2u);
  for (int s = 1; s <= 12; ++s) {
    EXPECT_EQ(CConnectorShape::FromSTD_SHAPE(s)->GetStdShape(), s);
    EXPECT_EQ(CConnectorShape::FromSTD_SHAPE(s)->IsSquareCorners(), s % 2 == 1);
  }
}

TEST(CConnectorShape, StandardNumbers) {
  // Table entries are handed out as pointers to const, so the test changes a copy and the shared
  // entry keeps its number.
  CConnectorShape nine = *CConnectorShape::FromSTD_SHAPE(9);
  EXPECT_EQ(nine.AsSTD_SHAPE(), 9);
  nine.SetStdShape(0);  // the parameters of 7 and 9, but no number
  EXPECT_EQ(nine.AsSTD_SHAPE(), 0);
  EXPECT_TRUE(nine.ParamsEqual(*CConnectorShape::FromSTD_SHAPE(7)));
  // Equality counts the number as well as the parameters: 0 against 7 makes these two differ
  // although ParamsEqual holds.
  EXPECT_NE(nine, *CConnectorShape::FromSTD_SHAPE(7));
  EXPECT_EQ(CConnectorShape::ToSTD_SHAPE(*CConnectorShape::FromSTD_SHAPE(6)), 6);
  EXPECT_EQ(CConnectorShape::ToSTD_SHAPE(*CConnectorShape::FromSTD_SHAPE(8)), 0);  // only 0..6 are sought
  EXPECT_EQ(CConnectorShape().AsSTD_SHAPE(), 0);
}

TEST(CConnectorShape, Order) {
  const CConnectorShape& a = *CConnectorShape::FromSTD_SHAPE(3);
  const CConnectorShape& b = *CConnectorShape::FromSTD_SHAPE(4);
  EXPECT_LT(a, b);
  EXPECT_LE(a, b);
  EXPECT_GT(b, a);
  EXPECT_GE(b, a);
  // Width decides before length: 0.1 sorts below 0.2 even though the lengths, 0.1 and 0.0, point
  // the other way.
  EXPECT_LT(CConnectorShape(0, {0.1, 0.1}, 0, false, false), CConnectorShape(0, {0.2, 0.0}, 0, false, false));
  // With size and offset equal the flags decide, and false sorts before true.
  EXPECT_LT(CConnectorShape(0, {0.1, 0.1}, 0, false, false), CConnectorShape(0, {0.1, 0.1}, 0, true, false));
  EXPECT_EQ(CConnectorShape(5, {0.1, 0.1}, 0, false, false), CConnectorShape(5, {0.1, 0.1}, 0, false, false));
}

// The marker is seven zero bytes and the version, 2. Then come 0.1, 0.09 and 0.03 as little-endian
// doubles, both flags set, and the number 1: 8 + 24 + 2 + 4 = 38 bytes.
constexpr const char* kShapeOne =  // standard shape 1, current form
    "00 00 00 00 00 00 00 02  9A 99 99 99 99 99 B9 3F  0A D7 A3 70 3D 0A B7 3F"
    "B8 1E 85 EB 51 B8 9E 3F  01 01  01 00 00 00";

TEST(CConnectorShape, CurrentRecordHasTheMarkerAndTheNumber) {
  const std::string fixture = Hex(kShapeOne);
  ASSERT_EQ(fixture.size(), 38u);
  EXPECT_EQ(Written([](FILE* f) { return CConnectorShape::FromSTD_SHAPE(1)->Write(f); }), fixture);
  EXPECT_EQ(Written([](FILE* f) {
              return CConnectorShape(1, {0.1, 0.09}, 0.03, true, true).Write(f);
            }).substr(0, 8),
            Hex("00 00 00 00 00 00 00 02"));
  CConnectorShape read;
  EXPECT_EQ(ReadAll(fixture, [&](FILE* f) { return read.Read(f); }), 38);
  EXPECT_EQ(read, *CConnectorShape::FromSTD_SHAPE(1));
  EXPECT_EQ(read.GetVersion(), 2u);
}

TEST(CConnectorShape, OldRecordsHaveNoMarker) {
  // Entry 6's parameters: width 0.1, length 0.09, offset 0, filled, rounded.
  const std::string six = Hex(
      "9A 99 99 99 99 99 B9 3F  0A D7 A3 70 3D 0A B7 3F  00 00 00 00 00 00 00 00  01 00");
  CConnectorShape read;
  EXPECT_EQ(ReadAll(six, [&](FILE* f) { return read.Read(f); }), 26);
  EXPECT_EQ(read.GetVersion(), 0u);
  EXPECT_EQ(read.GetStdShape(), 6);
  EXPECT_EQ(Written([&](FILE* f) { return read.Write(f); }), six);  // written back in the old form
  // Entry 8's parameters are not among 0..6: no number.
  const std::string eight = Hex(
      "0A D7 A3 70 3D 0A B7 3F  0A D7 A3 70 3D 0A B7 3F  00 00 00 00 00 00 00 00  01 00");
  // The same object still holds number 6 from the previous read, so the 0 below also shows that a
  // read replaces a stale number.
  EXPECT_EQ(ReadAll(eight, [&](FILE* f) { return read.Read(f); }), 26);
  EXPECT_EQ(read.GetStdShape(), 0);
}

// An old record whose width begins with zero bytes (0.125 and 0.5 inch do)
// is not taken for a version marker: the rest of the stream stays in step.
TEST(CConnectorShape, OldWidthWithZeroFirstByteIsNotAMarker) {
  struct Case {
    const char* width;
    double value;
  };
  const Case cases[] = {{"00 00 00 00 00 00 C0 3F", 0.125}, {"00 00 00 00 00 00 E0 3F", 0.5}};
  for (const Case& c : cases) {
    const std::string record = Hex(c.width) + Hex("00 00 00 00 00 00 D0 3F  00 00 00 00 00 00 00 00  00 01");
    const std::string next = Hex(kShapeOne);
    // A second record follows directly. If the first read took any count other than 26, the next
    // would start at the wrong byte and fail to yield shape 1.
    File f = FileWith(record + next);
    CConnectorShape old, following;
    EXPECT_EQ(old.Read(f.get()), 26);
    EXPECT_EQ(old.GetVersion(), 0u);
    EXPECT_EQ(old.GetSize().cx, c.value);
    EXPECT_EQ(old.GetSize().cy, 0.25);
    EXPECT_FALSE(old.IsFilled());
    EXPECT_TRUE(old.IsSquareCorners());
    EXPECT_EQ(following.Read(f.get()), 38);
    EXPECT_EQ(following, *CConnectorShape::FromSTD_SHAPE(1));
  }
  // A marker of version 1 is read, but has no number and is written back old.
  const std::string v1 = Hex("00 00 00 00 00 00 00 01") + Hex(kShapeOne).substr(8, 26);
  // The record is the marker plus bytes 8 to 33 of the current form, 8 + 26 = 34, and stores no
  // number. The 1 expected below is therefore found from the parameters.
  CConnectorShape read;
  EXPECT_EQ(ReadAll(v1, [&](FILE* f) { return read.Read(f); }), 34);
  EXPECT_EQ(read.GetVersion(), 1u);
  EXPECT_EQ(read.GetStdShape(), 1);
  EXPECT_EQ(Written([&](FILE* f) { return read.Write(f); }).size(), 26u);
}

TEST(CConnectorShape, FailedReadsChangeNothing) {
  // The first record ends one byte short of its number. The second is an old-form record, 8 + 18 =
  // 26 bytes, complete in length but with NaN as its width.
  const std::string cases[] = {
      Hex(kShapeOne).substr(0, 37),                                        // no full number
      Hex("00 00 00 00 00 00 F8 7F") + Hex(kShapeOne).substr(16, 18),      // width not a number
  };
  for (const std::string& bytes : cases) {
    // Starts from a shape unlike either record, so that a field assigned before the failure would
    // break the equality check after the throw.
    CConnectorShape shape = *CConnectorShape::FromSTD_SHAPE(4);
    File f = FileWith(bytes);
    EXPECT_THROW(shape.Read(f.get()), CReadWriteException);
    EXPECT_EQ(shape, *CConnectorShape::FromSTD_SHAPE(4));
  }
}

}  // namespace
