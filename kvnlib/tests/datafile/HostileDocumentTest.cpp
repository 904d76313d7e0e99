// Damaged and hostile files read through ReadKVNFile: each ends in a clear
// status or is read around, and none crashes or hangs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "kvnlib/records/CNumberField.h"
#include "kvnlib/tests/datafile/DocumentFixture.h"
#include "kvnlib/tests/datafile/OldFileBuilder.h"

using namespace kvntest;

namespace {

class HostileDocumentTest : public ::testing::Test {
 protected:
  kvn::test::ScratchFolder scratch_;
  std::filesystem::path dir = scratch_.path();
  std::filesystem::path file = dir / "hostile.kvn4";

  // A document with events, attachments, field values, charts and slides.
  void WriteDocument() {
    Document d;
    AddSampleContent(d, 4);
    d.options.HeaderFont = GetPools()->fonts.Add(LOGFONTA{});
    d.options.HeaderFontColour = GetPools()->colors.Add(0x123456ul);
    d.columns[4].m_nProperty = 4;
    ASSERT_EQ(d.Write(file.string()), 0) << LastError();
  }

  // The offsets of the records of the chain at a header field.
  std::vector<std::uint32_t> ChainOffsets(std::uint32_t field, std::uint16_t type) {
    CKVNDataFile in(2);
    std::string memo, format;
    EXPECT_EQ(in.OpenRead(file.c_str(), memo, format), 0);
    std::vector<std::uint32_t> offsets;
    in.GetPool()->ForEachInChain(in.GetHeaderRecord()->GetValue<CNumberField<std::uint32_t>>(field)->m_value, type,
                                 [&](CDataRecord& r) { return offsets.push_back(r.m_ownOffset), true; });
    in.Finish();
    return offsets;
  }

  void Patch(std::size_t at, std::uint32_t value) {
    Bytes bytes = ReadFile(file);
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
    WriteFile(file, bytes);
  }
};

TEST_F(HostileDocumentTest, CyclicChainsEnd) {
  WriteDocument();
  const auto events = ChainOffsets(21, 1);
  ASSERT_EQ(events.size(), 4u);
  const auto fields = ChainOffsets(611, 57);
  ASSERT_GE(fields.size(), 2u);
  Patch(events.back() + 4, events.front());  // the last event links back to the first
  Patch(fields.back() + 4, fields.front());
  Document d;
  EXPECT_EQ(d.Read(file.string()), KVN_FILE_DAMAGED);
  EXPECT_NE(LastError().find("which this chain has already passed"), std::string::npos) << LastError();
  EXPECT_LE(d.events.Length(), 4);
  EXPECT_GE(d.events.Length(), 1);
}

// An event's display settings (one record per chart) in a chain longer than
// any document has charts, or looping: the walk stops after 1024 records,
// and the event still gets one set per chart of the document.
TEST_F(HostileDocumentTest, DisplayChainsAreBounded) {
  struct Case {
    const char* name;
    int records;
    bool loops;
    int setsRead;  // by the display reader alone, the working chart's set first
    int status;    // of the whole read: the records left unread make it damaged
  };
  const Case cases[] = {
      {"as many records as the cap", 1024, false, 1 + 1024, 0},
      {"far more records than the cap", 3000, false, 1 + 1024, KVN_FILE_DAMAGED},
      {"a chain that loops", 3, true, 1 + 3, KVN_FILE_DAMAGED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OldFile f(390, {21, 218});
    f.Head(218, f.Chain(23, {{{219, I32(KvnTypes::KVN_RT_TIMELINE)}, {220, TextBytes("Bars")}},
                             {{219, I32(KvnTypes::KVN_RT_FLAG_CHART)}, {220, TextBytes("Flags")}}}));
    std::uint32_t display = 0, last = 0;
    for (int i = 0; i < c.records; ++i) {
      last = f.Record(42, {{576, I32(i % 2)}, {598, I32(1)}}, last);
      if (i == 0) display = last;
    }
    if (c.loops) f.Patch(last + 4, display);  // the last record links back to the first
    f.Head(21, f.Record(1, {DateTimeValue(181, 1990, 1, 1, 390), DateTimeValue(182, 1990, 1, 1, 390),
                            {97, LE32(0)}, {309, LE32(display)}}));
    WriteFile(file, f.Get());

    Document d;
    ASSERT_EQ(d.Read(file.string()), c.status) << LastError();
    ASSERT_EQ(d.events.Length(), 1);
    ASSERT_EQ(d.events[0].GraphicEventSetCount(), 3);
    EXPECT_EQ(d.events[0].GetGraphicEventSet(1)->GetReportType(), KvnTypes::KVN_RT_TIMELINE);
    EXPECT_EQ(d.events[0].GetGraphicEventSet(2)->GetReportType(), KvnTypes::KVN_RT_FLAG_CHART);

    CKVNDataFile in(2);
    std::string memo, format;
    ASSERT_EQ(in.OpenRead(file.c_str(), memo, format), 0) << in.LastError();
    cEVENT event(&d.events.Schema());
    EXPECT_EQ(in.ReadDisplaySettings(event, display), 0);
    EXPECT_EQ(event.GraphicEventSetCount(), c.setsRead);
    in.Finish();
  }
}

TEST_F(HostileDocumentTest, AnEventChainThatCannotBeReadIsAClearFailure) {
  // Field 21 points beyond the end of the file: the events are lost.
  OldFile f(408, {21});
  f.Head(21, 0x7FFFFF00);
  WriteFile(file, f.Get());
  Document d;
  EXPECT_EQ(d.Read(file.string()), -1);
  EXPECT_FALSE(LastError().empty());
}

TEST_F(HostileDocumentTest, PoolIdsOutsideTheFilesPoolsClearTheirMembers) {
  OldFile f(408, {22, 71});
  f.Head(22, f.Record(3, {{8, LE32(0xFF)}}));
  f.Head(71, f.Record(9, {{43, I32(1000)}, {47, I32(-7)}, {48, I32(0)}, {53, I32(0x7FFFFFFF)}}));
  WriteFile(file, f.Get());
  Document d;
  d.options.HeaderFont = GetPools()->fonts.Add(LOGFONTA{});
  ASSERT_EQ(d.Read(file.string()), 0) << LastError();
  EXPECT_FALSE(d.options.HeaderFont.IsValid());
  EXPECT_FALSE(d.options.HeaderFontColour.IsValid());
  ASSERT_TRUE(d.options.FooterFontColour.IsValid());
  EXPECT_EQ(*d.options.FooterFontColour.Get(), 0xFFul);
  EXPECT_FALSE(d.options.EventPen.IsValid());
}

// Numbers that are not finite become what a new object has.
TEST_F(HostileDocumentTest, NonFiniteNumbersTakeTheDefaults) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  OldFile f(408, {24, 218, 307});
  f.Head(24, f.Chain(5, {{{216, F64(nan)}, {9, LE32(0)}}, {{216, F64(-inf)}, {9, LE32(1)}}}));
  f.Head(218, f.Chain(23, {{{219, I32(0)}, {220, TextBytes("A")}, {741, F64(nan)}},
                           {{219, I32(99)}, {220, TextBytes("B")}, {741, F64(inf)}}}));
  f.Head(307, f.Record(41, {{296, I32(4)}, {300, F32(std::nanf(""))}, {301, F32(static_cast<float>(inf))}}));
  WriteFile(file, f.Get());
  Document d;
  d.columns.m_nReferenceWidth = 800;
  CKVNDataFile probe(2);
  ASSERT_EQ(d.Read(file.string()), 0) << LastError();
  ASSERT_EQ(d.events.Charts().Length(), 3);
  EXPECT_FLOAT_EQ(d.events.Charts()[1].getZoom(), 1.0f);
  EXPECT_FLOAT_EQ(d.events.Charts()[2].getZoom(), 1.0f);
  EXPECT_EQ(d.events.Charts()[2].GetChartType(), KvnTypes::KVN_RT_TIMELINE) << "an unknown kind keeps its place";
  EXPECT_EQ(d.columns[4].m_fScreenFraction, 0.0f);
  EXPECT_EQ(d.columns[4].m_fWidth, 0.0f);
  // The pens: read into the pool with the default width.
  CPools pools;
  std::string memo, format;
  ASSERT_EQ(probe.OpenRead(file.c_str(), memo, format), 0);
  probe.ReadPens(pools.pens);
  ASSERT_EQ(probe.m_penMap.Length(), 2);
  EXPECT_DOUBLE_EQ(probe.m_penMap.Get(0).Get()->StoredWidth(), CPenStyle::kDefaultWidth);
  EXPECT_DOUBLE_EQ(probe.m_penMap.Get(1).Get()->StoredWidth(), CPenStyle::kDefaultWidth);
  probe.Finish();
}

TEST_F(HostileDocumentTest, FooterMapAndChainHeadsOutsideTheFile) {
  OldFile f(408, {21, 72, 218, 248, 611}, "X,Subversion[1],FooterRecord[1]");
  for (std::uint32_t field : {21u, 72u, 218u, 248u, 611u}) f.Head(field, 0x7FFFFFF0u);
  f.Footer({{1034, 0x7FFFFFF0u}, {1032, 3}});
  Bytes bytes = f.Get();
  bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF, 0x7F});  // a count far beyond the file
  WriteFile(file, bytes);
  Document d;
  const int status = d.Read(file.string());
  EXPECT_TRUE(status == 0 || status == -1) << status;
  EXPECT_EQ(d.events.Length(), 0);
}

// A whole document whose chain-head map or format version was overwritten
// is refused with the reason, never opened as an empty document: the map's
// count far beyond the file, all ones (no map, although the header says
// there is one), zero (a map without the chains the writer always lists),
// and a format version of 0.
TEST_F(HostileDocumentTest, ADamagedFooterOrVersionFailsTheOpen) {
  WriteDocument();
  const Bytes sound = ReadFile(file);
  {
    Document d;
    ASSERT_EQ(d.Read(file.string()), 0) << LastError();
    ASSERT_EQ(d.events.Length(), 4);
  }
  struct Case {
    const char* name;
    std::size_t at;
    std::uint32_t value;
    int status;
    const char* reason;
  };
  const Case cases[] = {
      {"footer-huge", sound.size() - 4, 0x7FFFFFFFu, KVN_FILE_DAMAGED, "does not fit in the file"},
      {"footer-ffff", sound.size() - 4, 0xFFFFFFFFu, KVN_FILE_DAMAGED, "chain-head map the header announces is missing"},
      {"footer-zero", sound.size() - 4, 0, KVN_FILE_DAMAGED, "lacks the chain of record type 1032"},
      {"version-zero", 32, 0, -1, "format version 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = sound;
    for (int i = 0; i < 4; ++i) bytes[c.at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(c.value >> (8 * i));
    WriteFile(file, bytes);
    Document d;
    EXPECT_EQ(d.Read(file.string()), c.status);
    EXPECT_NE(LastError().find(c.reason), std::string::npos) << LastError();
  }
}

// A header that cannot be read fails the open with its reason, instead of
// showing the file as an empty document that could be saved over it.
TEST_F(HostileDocumentTest, AHeaderThatCannotBeReadFailsTheOpen) {
  // The header record starts at 36; its first field (21) at 54, the memo
  // (field 7) at 78, each with links, id, flags and size word before its value.
  struct Case {
    const char* damage;
    void (*apply)(Bytes&);
    const char* reason;
  };
  auto put = [](Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  static decltype(put) set = put;
  const Case cases[] = {
      {"a field whose size runs past the record", [](Bytes& b) { set(b, 78 + 16, 5000); }, "field 7"},
      {"a text of size -1", [](Bytes& b) { set(b, 78 + 16, 0xFFFFFFFFu); }, "field 7"},
      {"a field chain that loops", [](Bytes& b) { set(b, 54 + 4, 54); }, "repeats id 21"},
      {"a file cut inside its header", [](Bytes& b) { b.resize(70); }, "outside the file"},
      {"a header record of the wrong type", [](Bytes& b) { b[52] = 3; }, "type 3"},
  };
  for (const Case& c : cases) {
    OldFile f(408, {21}, "X");
    f.Head(21, f.Record(1, {{4, TextBytes("Event")}}));
    Bytes bytes = f.Get();
    c.apply(bytes);
    WriteFile(file, bytes);
    Document d;
    EXPECT_EQ(d.Read(file.string()), -1) << c.damage;
    EXPECT_EQ(d.events.Length(), 0) << c.damage;
    const std::string error = LastError();
    EXPECT_NE(error.find("the file header cannot be read"), std::string::npos) << c.damage << ": " << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.damage << ": " << error;
    CKVNDataFile direct(2);
    std::string memo, format;
    EXPECT_EQ(direct.OpenRead(file.c_str(), memo, format), -1) << c.damage;
    EXPECT_FALSE(direct.LastError().empty()) << c.damage;
  }
  // The same file undamaged opens with its event.
  OldFile f(408, {21}, "X");
  f.Head(21, f.Record(1, {{4, TextBytes("Event")}}));
  WriteFile(file, f.Get());
  Document d;
  ASSERT_EQ(d.Read(file.string()), 0) << LastError();
  EXPECT_EQ(d.events.Length(), 1);
}

// Damage anywhere in a valid file: every read ends, with some status.
TEST_F(HostileDocumentTest, DamageAnywhereIsReadAround) {
  WriteDocument();
  const Bytes good = ReadFile(file);
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> where(0, good.size() - 1);
  std::uniform_int_distribution<int> what(0, 255);
  for (int round = 0; round < 300; ++round) {
    Bytes bad = good;
    const int hits = 1 + round % 8;
    for (int k = 0; k < hits; ++k) bad[where(random)] = static_cast<unsigned char>(what(random));
    if (round % 5 == 0) bad.resize(where(random));
    WriteFile(file, bad);
    Document d;
    d.info.addChronology = round % 2;
    const int status = d.Read(file.string());
    EXPECT_LE(status, 0);
    EXPECT_LE(d.events.Length(), 4 + 0) << round;
  }
}

}  // namespace
