// Style value records with extreme or ambiguous contents, as damaged or
// hostile files hold them: what is read writes back to a record that reads
// the same, and nothing derived from the values overflows.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "RecordFixture.h"
#include "kvnlib/styles/CConnectorShape.h"
#include "kvnlib/styles/CShadow.h"
#include "kvnlib/styles/ValueRecord.h"

using namespace styles_test;

namespace {

// Written and read back through memory, which must take the whole record.
template <class Value>
Value ReadBack(const Value& value, std::string* bytes) {
  kvn::styles::MemoryRecordWriter out;
  value.Write(out);
  *bytes = out.Data();
  Value again;
  kvn::styles::MemoryRecordReader in(out.Data());
  again.Read(in);
  EXPECT_EQ(in.Remaining(), 0);
  return again;
}

// A version-1 record (marker, then the old form's fields) whose width's
// first seven bytes are zero. Written back in the old form, that width
// would read as a version marker and the record as a longer one.
TEST(HostileStyleRecord, ConnectorWidthThatLooksLikeAMarkerReadsBack) {
  const struct {
    const char* name;
    const char* width;
    double value;
  } cases[] = {
      {"two inches", "00 00 00 00 00 00 00 40", 2.0},
      {"tiny, from a fuzzed record", "00 00 00 00 00 00 00 13", 3.6260443998244473e-217},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string record =
        Hex("00 00 00 00 00 00 00 01") + Hex(c.width) + Hex("00 00 00 00 00 00 D0 3F  00 00 00 00 00 00 00 00  01 01");
    CConnectorShape read;
    EXPECT_EQ(ReadAll(record, [&](FILE* f) { return read.Read(f); }), 34);
    EXPECT_EQ(read.GetSize().cx, c.value);

    std::string written;
    const CConnectorShape again = ReadBack(read, &written);
    EXPECT_EQ(written, record);
    EXPECT_EQ(again, read);
    EXPECT_EQ(again.GetSize().cx, c.value);
    EXPECT_EQ(again.GetSize().cy, 0.25);
    EXPECT_TRUE(again.IsFilled());
  }
}

// Old-form shapes whose width has no such pattern keep the old form.
TEST(HostileStyleRecord, ConnectorOtherWidthsKeepTheOldForm) {
  const std::string record = Hex("00 00 00 00 00 00 00 01") +
                             Hex("00 00 00 00 00 00 C0 3F  00 00 00 00 00 00 D0 3F  00 00 00 00 00 00 00 00  00 01");
  CConnectorShape read;
  EXPECT_EQ(ReadAll(record, [&](FILE* f) { return read.Read(f); }), 34);
  std::string written;
  const CConnectorShape again = ReadBack(read, &written);
  EXPECT_EQ(written, record.substr(8));
  EXPECT_EQ(again, read);
  EXPECT_EQ(again.GetVersion(), 0u);
}

// Shadow offsets are any 32-bit values in a record: the room a preview
// leaves for them is held to the coordinate range instead of overflowing.
TEST(HostileStyleRecord, ShadowOffsetsAtTheLimitsGiveAHeldParentOffset) {
  const struct {
    const char* dx;
    const char* dy;
    LONG x, y;
  } cases[] = {
      {"00 00 00 80", "FF FF FF 7F", LONG(INT_MAX), 0},            // far left, far down
      {"FD FF FF FF", "00 00 00 80", 3 + 64, LONG(INT_MAX)},       // left 3, far up
      {"00 00 00 80", "00 00 00 80", LONG(INT_MAX), LONG(INT_MAX)},  // far left, far up
      {"FF FF FF 7F", "00 00 00 80", 0, LONG(INT_MAX)},            // far right, far up
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.dx) + " / " + c.dy);
    // Opacity 0.5, the offsets, colour, second colour, softness 64.
    const std::string record =
        Hex("00 00 00 3F") + Hex(c.dx) + Hex(c.dy) + Hex("78 78 78 00  FF FF FF FF  40 00 00 00");
    CShadow shadow;
    EXPECT_EQ(ReadAll(record, [&](FILE* f) { return shadow.Read(f); }), CShadow::kRecordSize);
    const CPoint room = shadow.GetParentOffset();
    EXPECT_EQ(room.x, c.x);
    EXPECT_EQ(room.y, c.y);
  }
}

}  // namespace
