/*
 * Checks flag event shapes built from standard numbers or node types, then their order and their
 * records. The ten standard shapes are the reference: later tests build one by number and compare
 * it with what a conversion or a read gave. Record tests write into a temporary file and read the
 * same bytes back, once for each version of the layout.
 */
#include "kvnlib/styles/CFlagEventShape.h"

#include <gtest/gtest.h>

#include "RecordFixture.h"
#include "kvnlib/foundation/CReadWriteException.h"

using namespace styles_test;

namespace {

TEST(CFlagEventShape, StandardShapes) {
  const CFlagEventShape none;
  EXPECT_EQ(none.GetHeadType(), -1);
  EXPECT_EQ(none.GetBodyType(), -1);
  // Numbers outside 0 to 9 give the default shape, whose types are both -1, not an exception.
  for (FLAG_SHAPE s : {-5, -1, 10}) EXPECT_EQ(CFlagEventShape::FromShape(s), none) << s;
  EXPECT_EQ(none.AsShape(), -1);
  for (FLAG_SHAPE s = 0; s < 10; ++s) {
    const CFlagEventShape shape(s);
    EXPECT_EQ(shape.AsShape(), s);
    EXPECT_EQ(shape.GetBodyType(), NODE_BOX);
    EXPECT_EQ(shape.IsHiddenBody(), s == 9);
    if (s < 8) {
      // Up to 7 the shapes come in pairs, the odd one being the variant: 2 is plain, 3 its
      // variant.
      EXPECT_EQ(shape.IsVariant(), s % 2 == 1);
    }
  }
  EXPECT_EQ(CFlagEventShape(FLAG_SHAPE{2}).GetHeadType(), 7);
  EXPECT_EQ(CFlagEventShape(FLAG_SHAPE{8}).GetHeadType(), 4);
}

TEST(CFlagEventShape, FromNodeType) {
  struct Case {
    NODE_TYPE head;
    FLAG_SHAPE shape;
  };
  const Case cases[] = {{NODE_ROUNDED7, 8}, {NODE_ROUNDED14, 8}, {NODE_BEVEL_60_90, 6}, {NODE_BEVEL_90_75_ROUND7, 4},
                        {NODE_BEVEL_90_90_ROUND14, 2}, {NODE_BOX, 0}, {NODE_STAR, 0}};
  for (const Case& c : cases) EXPECT_EQ(CFlagEventShape::FromShape(c.head), CFlagEventShape(c.shape)) << c.head;
}

TEST(CFlagEventShape, Order) {
  const CFlagEventShape a(NODE_BOX, NODE_BOX, true, false, false);
  const CFlagEventShape b(NODE_BOX, NODE_BOX, false, true, false);
  EXPECT_LT(a, b);  // body in head before variant
  EXPECT_FALSE(a >= b);
  EXPECT_GT(CFlagEventShape(FLAG_SHAPE{2}), CFlagEventShape(FLAG_SHAPE{0}));
  EXPECT_LT(CFlagEventShape(FLAG_SHAPE{8}), CFlagEventShape(FLAG_SHAPE{9}));
  EXPECT_LE(a, a);
  EXPECT_NE(a, b);
}

TEST(CFlagEventShape, RecordsOfBothVersions) {
  const CFlagEventShape nine(FLAG_SHAPE{9});
  const std::string v1 = Hex("04 00 00 00  03 00 00 00  00 01 01");
  // Version 0 lacks the last byte, the hidden body flag, so it is 10 bytes long against 11.
  const std::string v0 = Hex("04 00 00 00  03 00 00 00  00 01");
  EXPECT_EQ(Written([&](FILE* f) { return nine.Write(f, 1); }), v1);
  EXPECT_EQ(Written([&](FILE* f) { return nine.Write(f, 0); }), v0);
  EXPECT_EQ(Written([&](FILE* f) { return nine.Write(f, -1); }), v1);  // every part
  CFlagEventShape read;
  EXPECT_EQ(ReadAll(v1, [&](FILE* f) { return read.Read(f, 1); }), 11);
  EXPECT_EQ(read, nine);
  EXPECT_EQ(ReadAll(v0, [&](FILE* f) { return read.Read(f, 0); }), 10);
  EXPECT_EQ(read, CFlagEventShape(FLAG_SHAPE{8}));  // hide body false
  CFlagEventShape kept(FLAG_SHAPE{3});
  // These ten bytes would be a complete version 0 record. Read as version 1, they end before the
  // last flag, and the shape must keep its old value.
  File f = FileWith(v1.substr(0, 10));
  EXPECT_THROW(kept.Read(f.get(), 1), CReadWriteException);
  EXPECT_EQ(kept, CFlagEventShape(FLAG_SHAPE{3}));
}

}  // namespace
