// The connector look: pooled values shared between property objects, its
// record with presence bytes (and the end shape's two record forms inside
// it), colour arrays, and its part of an undo journal record.
#include "kvnlib/styles/CConnectorProperties.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "RecordFixture.h"
#include "kvnlib/foundation/CReadWriteException.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/styles/CPools.h"
#include "platform/win/TempFolder.h"
#include "kvnlib/tests/model/JournalFixture.h"

using namespace styles_test;

namespace {

constexpr unsigned long kRed = 0x0000FF;
constexpr unsigned long kWhite = 0xFFFFFF;

// Outer pen dash 0.25 in, inner pen solid 0.125 in, outer colour red, inner
// colour white, end shape standard 1 in its current form: 75 bytes.
constexpr const char* kFull =
    "01  01 00 00 00  00 00 00 00 00 00 D0 3F"
    "01  00 00 00 00  00 00 00 00 00 00 C0 3F"
    "01  FF 00 00 00"
    "01  FF FF FF 00"
    "01  00 00 00 00 00 00 00 02  9A 99 99 99 99 99 B9 3F  0A D7 A3 70 3D 0A B7 3F"
    "    B8 1E 85 EB 51 B8 9E 3F  01 01  01 00 00 00";

CConnectorProperties Full() {
  CConnectorProperties p;
  const CPenStyle outer(CPenStyle::DASH, 0.25), inner(CPenStyle::SOLID, 0.125);
  p.SetOuterPenStyle(&outer);
  p.SetInnerPenStyle(&inner);
  p.SetOuterPenColor(&kRed);
  p.SetInnerPenColor(&kWhite);
  p.SetShape(CConnectorShape::FromSTD_SHAPE(1));
  return p;
}

bool IsEmpty(const CConnectorProperties& p) {
  return !p.GetOuterPenStyle() && !p.GetInnerPenStyle() && !p.GetOuterPenColor() && !p.GetInnerPenColor() &&
         !p.GetShape();
}

// ---------------------------------------------------------------- pooled values

TEST(ConnectorProperties, EqualValuesShareOnePooledItem) {
  CPools& pools = *GetPools();
  const int pensBefore = pools.pens.Length();
  CConnectorProperties a, b;
  EXPECT_TRUE(IsEmpty(a));
  EXPECT_EQ(a, b);

  const CPenStyle pen(CPenStyle::DOT, 0.03), samePen(CPenStyle::DOT, 0.03);
  a.SetOuterPenStyle(&pen);
  b.SetOuterPenStyle(&samePen);
  EXPECT_EQ(a.GetOuterPenStyle(), b.GetOuterPenStyle());  // one stored copy
  EXPECT_EQ(pools.pens.Length(), pensBefore + 1);
  EXPECT_EQ(a, b);
  EXPECT_FALSE(a < b);
  EXPECT_FALSE(a > b);

  // A copy holds references of its own: the value outlives the originals.
  CConnectorProperties c(a);
  a.Clear();
  b.SetOuterPenStyle(nullptr);
  EXPECT_TRUE(IsEmpty(a));
  EXPECT_TRUE(IsEmpty(b));
  ASSERT_NE(c.GetOuterPenStyle(), nullptr);
  EXPECT_EQ(*c.GetOuterPenStyle(), pen);
  EXPECT_EQ(pools.pens.Length(), pensBefore + 1);
  c.Clear();
  EXPECT_EQ(pools.pens.Length(), pensBefore);  // the last reference took it out
}

TEST(ConnectorProperties, OrderGoesByTheIdsInFieldOrder) {
  CConnectorProperties a, b;
  const unsigned long blue = 0xFF0000;
  a.SetInnerPenColor(&kRed);
  b.SetInnerPenColor(&blue);
  EXPECT_NE(a, b);
  EXPECT_NE(a < b, b < a);
  EXPECT_EQ(a <= b, !(a > b));
  EXPECT_EQ(a >= b, !(a < b));
  // An earlier field decides before a later one; a set value orders after
  // a missing one.
  const CPenStyle pen(CPenStyle::SOLID, 0.01);
  b.SetOuterPenStyle(&pen);
  EXPECT_LT(a, b);
  EXPECT_GT(b, a);
  // Only the low 32 bits of a colour count.
  if constexpr (sizeof(unsigned long) > 4) {
    const unsigned long wide = (1ul << 40) | kRed;
    b = a;
    b.SetInnerPenColor(&wide);
    EXPECT_EQ(*b.GetInnerPenColor(), kRed);
    EXPECT_EQ(a, b);
  }
}

// ---------------------------------------------------------------- colours

TEST(ConnectorProperties, ColourArrays) {
  CConnectorProperties p;
  ARRAY<unsigned long> colors;
  p.GetColors(colors);
  ASSERT_EQ(colors.Length(), 2);
  EXPECT_EQ(colors[0], CConnectorProperties::kNoColor);
  EXPECT_EQ(colors[1], CConnectorProperties::kNoColor);

  p.SetOuterPenColor(&kRed);
  ARRAY<unsigned long> in;
  for (unsigned long v : {7ul, static_cast<unsigned long>(CConnectorProperties::kNoColor), kWhite}) in.Insert(v, -1);
  EXPECT_EQ(p.SetColors(in, 1), 3);  // the missing colour clears the outer one
  EXPECT_EQ(p.GetOuterPenColor(), nullptr);
  ASSERT_NE(p.GetInnerPenColor(), nullptr);
  EXPECT_EQ(*p.GetInnerPenColor(), kWhite);

  // A colour past the array's end leaves that colour as it is.
  EXPECT_EQ(p.SetColors(in, 2), 4);
  EXPECT_EQ(*p.GetOuterPenColor(), kWhite);
  EXPECT_EQ(*p.GetInnerPenColor(), kWhite);
  EXPECT_EQ(p.SetColors(in, -5), -3);

  // A -1 of full width is a missing colour too.
  ARRAY<unsigned long> wide;
  wide.Insert(ULONG_MAX, -1);
  wide.Insert(kRed, -1);
  p.SetColors(wide, 0);
  EXPECT_EQ(p.GetOuterPenColor(), nullptr);
  EXPECT_EQ(*p.GetInnerPenColor(), kRed);

  // What GetColors gives, SetColors takes back.
  colors.Clear();
  Full().GetColors(colors);
  CConnectorProperties q;
  q.SetColors(colors, 0);
  EXPECT_EQ(*q.GetOuterPenColor(), kRed);
  EXPECT_EQ(*q.GetInnerPenColor(), kWhite);
}

// ---------------------------------------------------------------- records

TEST(ConnectorProperties, EmptyRecordIsFiveZeroBytesAndClearsOnReading) {
  EXPECT_EQ(Written([](FILE* f) { return CConnectorProperties().Write(f); }), Hex("00 00 00 00 00"));
  CConnectorProperties p = Full();
  EXPECT_EQ(ReadAll(Hex("00 00 00 00 00"), [&](FILE* f) { return p.Read(f); }), 5);
  EXPECT_TRUE(IsEmpty(p));
}

TEST(ConnectorProperties, FullRecordRoundTrips) {
  const std::string fixture = Hex(kFull);
  ASSERT_EQ(fixture.size(), 75u);
  const CConnectorProperties written = Full();
  EXPECT_EQ(Written([&](FILE* f) { return written.Write(f); }), fixture);

  CConnectorProperties read;
  EXPECT_EQ(ReadAll(fixture, [&](FILE* f) { return read.Read(f); }), 75);
  EXPECT_EQ(read, written);  // the same pooled items
  EXPECT_EQ(*read.GetOuterPenStyle(), CPenStyle(CPenStyle::DASH, 0.25));
  EXPECT_EQ(*read.GetInnerPenStyle(), CPenStyle(CPenStyle::SOLID, 0.125));
  EXPECT_EQ(*read.GetOuterPenColor(), kRed);
  EXPECT_EQ(*read.GetInnerPenColor(), kWhite);
  EXPECT_EQ(read.GetShape()->GetStdShape(), 1);
}

TEST(ConnectorProperties, EndShapeInEitherRecordForm) {
  struct Case {
    const char* name;
    const char* record;
    long size;
    std::uint64_t version;
    int stdShape;
  } cases[] = {
      // The current form: the version marker and the standard number.
      {"current", "00 00 00 00  01 00 00 00 00 00 00 00 02  9A 99 99 99 99 99 B9 3F  0A D7 A3 70 3D 0A B7 3F"
                  "B8 1E 85 EB 51 B8 9E 3F  01 01  01 00 00 00",
       43, 2, 1},
      // The old form: no marker, no number; the number comes from the
      // parameters (those of entry 6), and the shape is written back old.
      {"old", "00 00 00 00  01 9A 99 99 99 99 99 B9 3F  0A D7 A3 70 3D 0A B7 3F  00 00 00 00 00 00 00 00  01 00",
       31, 0, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string record = Hex(c.record);
    CConnectorProperties p;
    EXPECT_EQ(ReadAll(record, [&](FILE* f) { return p.Read(f); }), c.size);
    ASSERT_NE(p.GetShape(), nullptr);
    EXPECT_EQ(p.GetShape()->GetVersion(), c.version);
    EXPECT_EQ(p.GetShape()->GetStdShape(), c.stdShape);
    EXPECT_EQ(p.GetOuterPenStyle(), nullptr);
    EXPECT_EQ(Written([&](FILE* f) { return p.Write(f); }), record);
  }
}

TEST(ConnectorProperties, AnyPresenceByteButZeroMeansPresent) {
  CConnectorProperties p;
  // Outer pen behind a 2, inner colour behind an FF.
  EXPECT_EQ(ReadAll(Hex("02 00 00 00 00  00 00 00 00 00 00 D0 3F  00  00  FF FF 00 00 00  00"),
                    [&](FILE* f) { return p.Read(f); }),
            21);
  ASSERT_NE(p.GetOuterPenStyle(), nullptr);
  EXPECT_EQ(p.GetOuterPenStyle()->StoredWidth(), 0.25);
  ASSERT_NE(p.GetInnerPenColor(), nullptr);
  EXPECT_EQ(*p.GetInnerPenColor(), kRed);
  // Written back, presence bytes are 1.
  EXPECT_EQ(Written([&](FILE* f) { return p.Write(f); }).substr(0, 1), Hex("01"));
}

TEST(ConnectorProperties, ABrokenRecordFailsAndChangesNothing) {
  const std::string full = Hex(kFull);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"nothing", ""},
      {"only a presence byte", full.substr(0, 1)},
      {"inside the outer pen", full.substr(0, 7)},
      {"before the inner pen", full.substr(0, 13)},
      {"inside the inner colour", full.substr(0, 33)},
      {"inside the shape marker", full.substr(0, 40)},
      {"one byte short", full.substr(0, 74)},
      {"pen width not a number", Hex("01 00 00 00 00  00 00 00 00 00 00 F8 7F  00 00 00 00")},
      {"shape size not a number",
       Hex("00 00 00 00 01  00 00 00 00 00 00 00 02  00 00 00 00 00 00 F8 7F  00 00 00 00 00 00 00 00"
           "00 00 00 00 00 00 00 00  01 01  01 00 00 00")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CConnectorProperties p;
    const unsigned long blue = 0xFF0000;
    p.SetOuterPenColor(&blue);
    const CConnectorProperties before(p);
    File f = FileWith(c.bytes);
    EXPECT_THROW(p.Read(f.get()), CReadWriteException);
    EXPECT_EQ(p, before);
    EXPECT_EQ(p.GetShape(), nullptr);
  }
}

// ---------------------------------------------------------------- journal

// Each test gets a fresh journal of its own.
using ConnectorJournal = JournalTest;

class Owner : public cKVNobject {
 public:
  Owner() : cKVNobject(KvnTypes::KVN_THEME, true) {}
  bool jwrite(JOURNAL_OPERATIONS op) override {
    if (!startWrite(op)) return false;
    if (!connector.jwrite(*this, op)) {
      abandonWrite();
      return false;
    }
    return endWrite();
  }
  bool jread(JOURNAL_OPERATIONS& op) override { return connector.jread(*this, op) && endRead(); }
  CConnectorProperties connector;
};

TEST_F(ConnectorJournal, TheRecordRoundTripsInsideItsOwner) {
  Owner written;
  written.connector = Full();
  written.jstartTransaction();
  ASSERT_TRUE(written.jwrite(JOURNAL_OPERATIONS::ChangeAfter));

  Owner read;
  ASSERT_TRUE(read.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(read.startRead(op, type));
  EXPECT_EQ(cKVNobject::RemainingPayload(), 75u);  // the file record, nothing else
  ASSERT_TRUE(read.jread(op));
  EXPECT_EQ(read.connector, written.connector);
}

TEST_F(ConnectorJournal, AShortPayloadFailsAndChangesNothing) {
  class Short : public cKVNobject {
   public:
    Short() : cKVNobject(KvnTypes::KVN_THEME, true) {}
    bool jwrite(JOURNAL_OPERATIONS op) override {
      return startWrite(op) && writeU8(1) && writeU32(0) && endWrite();  // 4 of the pen's 12 bytes
    }
  } writer;
  writer.jstartTransaction();
  ASSERT_TRUE(writer.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  Owner read;
  read.connector.SetOuterPenColor(&kRed);
  const CConnectorProperties before(read.connector);
  ASSERT_TRUE(read.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(read.startRead(op, type));
  EXPECT_FALSE(read.connector.jread(read, op));
  EXPECT_EQ(read.connector, before);
}

TEST(ConnectorJournalClosed, NothingIsTransferredWithoutAJournal) {
  cKVNobject::jclose();
  Owner owner;
  owner.connector = Full();
  const CConnectorProperties before(owner.connector);
  JOURNAL_OPERATIONS op = JOURNAL_OPERATIONS::ChangeAfter;
  EXPECT_TRUE(owner.connector.jwrite(owner, op));
  EXPECT_TRUE(owner.connector.jread(owner, op));
  EXPECT_EQ(owner.connector, before);
}

}  // namespace
