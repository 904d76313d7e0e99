/*
 * Checks a rectangle that carries visibility and auto-arrange flags, first its geometry and then
 * its three stored forms. The forms are a field whose size depends on the file version, a tagged
 * record on a plain stream, and a payload inside an owner's journal record. The storage tests
 * mostly write one object, then read it into a fresh one and compare, with raw byte checks where
 * the layout matters. Files live in the scratch area of the journal fixture, and a written file is
 * closed before it is opened again.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "kvnlib/tests/model/JournalFixture.h"
#include "kvnlib/foundation/BUFF_FILE.h"
#include "kvnlib/base/BINDING_OBJ.h"

namespace {

// Exposes the centring offset.
class Centering : public BINDING_OBJ {
 public:
  using BINDING_OBJ::BINDING_OBJ;
  using BINDING_OBJ::CenterOffset;
};

// Expected values come in the order left, top, right, bottom. A mismatch is reported at the line
// in this helper, not at the caller's.
void ExpectRect(const CTRect<double>& r, double l, double t, double rr, double b) {
  EXPECT_DOUBLE_EQ(r.left, l);
  EXPECT_DOUBLE_EQ(r.top, t);
  EXPECT_DOUBLE_EQ(r.right, rr);
  EXPECT_DOUBLE_EQ(r.bottom, b);
}

TEST(BindingObj, ConstructionAndGeometry) {
  BINDING_OBJ b(1, 2, 3, 4);
  ExpectRect(b, 1, 2, 3, 4);
  EXPECT_TRUE(b.IsVisible());
  EXPECT_TRUE(b.CanAutoArrange());

  BINDING_OBJ z;
  z.Resize(1, 2, 3, 4);  // top, bottom, left, right
  ExpectRect(z, 3, 1, 4, 2);

  BINDING_OBJ s(1, 2, 1, 2);
  SIZE size{5, 6};
  // The left top corner stays and the other one moves: 1 + 5 = 6 and 2 + 6 = 8.
  s.MakeSameSize(size);
  ExpectRect(s, 1, 2, 6, 8);

  BINDING_OBJ m(0, 0, 1, 1);
  // Objects start out shown, so hiding this one first makes a flag reset by the assignment
  // visible.
  m.Show(false);
  m = CTRect<double>(5, 5, 6, 6);
  EXPECT_FALSE(m.IsVisible());  // assigning a rectangle keeps the flags
  ExpectRect(m, 5, 5, 6, 6);
}

// An overlap counts as empty only when it has no extent in either direction. The shared edge is 0
// wide but 2 high and blocks the move; the shared corner is 0 by 0 and does not.
TEST(BindingObj, CanMoveOnlyWhenTheOverlapIsEmpty) {
  BINDING_OBJ b(0, 0, 2, 2);
  EXPECT_FALSE(b.CanMove(CTRect<double>(2, 0, 4, 2)));  // shared edge
  EXPECT_TRUE(b.CanMove(CTRect<double>(2, 2, 4, 4)));   // corner only
  EXPECT_TRUE(b.CanMove(CTRect<double>(5, 5, 6, 6)));   // disjoint
  EXPECT_FALSE(b.CanMove(CTRect<double>(1, 1, 3, 3)));  // overlap
}

// An empty array gives back the object's own rectangle. Otherwise each side is the extreme over
// all: left min(2, 0, 4) = 0, top min(2, 5, 1) = 1, right max(3, 1, 9) = 9, bottom max(3, 6, 2) =
// 6.
TEST(BindingObj, UnionOverAnArray) {
  BINDING_OBJ b(2, 2, 3, 3);
  ARRAY<BINDING_OBJ> none;
  ExpectRect(b.Union(none), 2, 2, 3, 3);
  ARRAY<BINDING_OBJ> others;
  others.Insert(BINDING_OBJ(0, 5, 1, 6), -1);
  others.Insert(BINDING_OBJ(4, 1, 9, 2), -1);
  ExpectRect(b.Union(others), 0, 1, 9, 6);
}

TEST(BindingObj, CenterOffsetWritesTheAxesTheEdgeLeavesFree) {
  Centering c(0, 0, 2, 2);
  CTRect<double> r(10, 10, 20, 30);
  // The outputs start at -1 so that an axis left unwritten can be told from a computed offset.
  double dx = -1, dy = -1;
  // 17 is the centre bit 16 plus the top bit 1. The offset is the difference of the centres, 15 -
  // 1 = 14 across; down, the top bit claims the axis, so dy stays. With 16 alone dy becomes 20 - 1
  // = 19.
  c.CenterOffset(r, 17, &dx, &dy);  // top and centre
  EXPECT_DOUBLE_EQ(dx, 14);
  EXPECT_DOUBLE_EQ(dy, -1);
  dx = dy = -1;
  c.CenterOffset(r, 16, &dx, &dy);
  EXPECT_DOUBLE_EQ(dx, 14);
  EXPECT_DOUBLE_EQ(dy, 19);
  dx = dy = -1;
  c.CenterOffset(r, 4, &dx, &dy);  // no centre bit: nothing
  EXPECT_DOUBLE_EQ(dx, -1);
}

class StoredField : public JournalTest {
 protected:
  std::string FilePath(const char* name) { return Scratch().file(name); }
};

TEST_F(StoredField, SizesFollowTheFileVersion) {
  EXPECT_EQ(BINDING_OBJ::StoredSize(285), 42);
  EXPECT_EQ(BINDING_OBJ::StoredSize(286), 115);

  for (std::uint32_t version : {285u, 286u}) {
    BINDING_OBJ b(1, 2, 3, 4);
    // Auto-arrange is turned off because it is on by default, so the read must really restore it.
    // The file holds the opposite sense: byte 0 is 1 when the position is fixed.
    b.SetAutoArrange(false);
    std::string path = FilePath("binding.bin");
    BUFF_FILE* out = StreamOpenFile(path.c_str(), "w+b", 0, 4096);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(b.WriteStored(out, version), 0);
    StreamCloseFile(out);
    std::string bytes;
    {
      std::FILE* f = std::fopen(path.c_str(), "rb");
      // The buffer is larger than the longer field of 115 bytes, so extra bytes written would show
      // up in the size check.
      char buf[256];
      std::size_t n = std::fread(buf, 1, sizeof buf, f);
      std::fclose(f);
      bytes.assign(buf, n);
    }
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(BINDING_OBJ::StoredSize(version)));
    EXPECT_EQ(bytes[0], 1);  // fixed position
    EXPECT_EQ(bytes[1], 1);  // shown

    BINDING_OBJ read;
    BUFF_FILE* in = StreamOpenFile(path.c_str(), "rb", 0, 4096);
    ASSERT_EQ(read.ReadStored(in, version), 0);
    StreamCloseFile(in);
    ExpectRect(read, 1, 2, 3, 4);
    EXPECT_FALSE(read.CanAutoArrange());
  }
}

TEST_F(StoredField, AFieldCutShortFailsAndChangesNothing) {
  std::string path = FilePath("short.bin");
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // 30 bytes are fewer than the 42 that version 285 needs. The target starts at 7, 7, 8, 8, so
    // values taken over before the whole field was read would show.
    const char bytes[30] = {0, 1};
    std::fwrite(bytes, 1, sizeof bytes, f);
    std::fclose(f);
  }
  BINDING_OBJ read(7, 7, 8, 8);
  BUFF_FILE* in = StreamOpenFile(path.c_str(), "rb", 0, 4096);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(read.ReadStored(in, 285), -1);
  StreamCloseFile(in);
  ExpectRect(read, 7, 7, 8, 8);
}

TEST_F(StoredField, StreamRecordRoundTripsAndRefusesOtherTags) {
  std::string path = FilePath("record.bin");
  std::FILE* f = std::fopen(path.c_str(), "w+b");
  ASSERT_NE(f, nullptr);
  // Two foreign bytes put the record at offset 2. Input at offset 0 finds no tag of its own and
  // restores the position, so a caller can try another reader there.
  std::fputs("XY", f);
  BINDING_OBJ b(1, 2, 3, 4);
  ASSERT_EQ(b.Output(f), 0);
  std::rewind(f);
  BINDING_OBJ read;
  EXPECT_EQ(read.Input(f), BINDING_OBJ::kNoBindingObject);
  EXPECT_EQ(std::ftell(f), 0);
  std::fseek(f, 2, SEEK_SET);
  EXPECT_EQ(read.Input(f), 0);
  ExpectRect(read, 1, 2, 3, 4);
  std::fclose(f);
}

TEST_F(StoredField, JournalImageIs34BytesInLeftRightTopBottomOrder) {
  class Owner : public cKVNobject {
   public:
    Owner() : cKVNobject(36, true) {}
    // The binding opens no record of its own: it adds its payload to the one the owner has opened,
    // so its call must stand between startWrite and endWrite.
    bool jwrite(JOURNAL_OPERATIONS op) override {
      return startWrite(op, 0xFFFF) && binding.jwrite(*this, op) && endWrite();
    }
    bool jread(JOURNAL_OPERATIONS& op) override { return binding.jread(*this, op) && endRead(); }
    BINDING_OBJ binding;
  } owner;
  owner.binding.AbsSize(1, 2, 3, 4);
  owner.binding.Show(false);
  owner.jstartTransaction();
  ASSERT_TRUE(owner.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  std::string b = Bytes();
  // 30 bytes frame a record, 26 before the payload and 4 after it. The payload is four doubles at
  // 26 to 57 and two bytes at 58 and 59, where 58 is 0 for the hidden state.
  ASSERT_EQ(b.size(), 30u + 34u);
  double values[4];
  // Offset 26 is not aligned for a double, so the values are copied out instead of read through a
  // pointer.
  std::memcpy(values, b.data() + 26, 32);
  EXPECT_DOUBLE_EQ(values[0], 1);  // left
  EXPECT_DOUBLE_EQ(values[1], 3);  // right
  EXPECT_DOUBLE_EQ(values[2], 2);  // top
  EXPECT_DOUBLE_EQ(values[3], 4);  // bottom
  EXPECT_EQ(b[58], 0);
  EXPECT_EQ(b[59], 1);

  Owner read;
  // Writing leaves the position after the record, so it must be stepped back before startRead can
  // read the header.
  ASSERT_TRUE(read.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(read.startRead(op, type));
  ASSERT_TRUE(read.jread(op));
  ExpectRect(read.binding, 1, 2, 3, 4);
  EXPECT_FALSE(read.binding.IsVisible());
}

}  // namespace
