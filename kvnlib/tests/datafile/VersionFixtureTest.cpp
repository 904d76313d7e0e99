// Hand-made files of the layouts old and new versions left behind, read
// through the data file object with the full schema.
#include <gtest/gtest.h>

#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/foundation/DateTemplates.h"
#include "kvnlib/records/CDateField.h"
#include "kvnlib/records/CDateTimeField.h"
#include "kvnlib/records/CMemoField.h"
#include "kvnlib/records/CNumberField.h"
#include "kvnlib/tests/datafile/FixtureBuilder.h"

using namespace kvntest;

namespace {

constexpr const char* kFullId = CKVNDataFile::kKind2ApplicationId;

// Eight bytes: the packed date, then the extra word. The packed form is the decimal year, month
// and day run together, so 31 December 1999 is 19991231. The tests read the two words back as
// m_oldDate and m_extra.
Bytes DateBytes(std::int32_t packed, std::int32_t extra) { return ByteWriter().U32(packed).U32(extra).Get(); }

// 38 stated bytes: low date 3 March 1999, no high date, no times.
Bytes DateTimeBytes() {
  ByteWriter w;
  // Day, month and a 64-bit year take 1 + 1 + 8 = 10 bytes. Ten zeros fill the place of the high
  // date and 18 more that of the times, which gives the 38 that the version 408 test passes as the
  // stated length.
  w.U8(3).U8(3).U64(1999).Zeros(10).Zeros(18);
  return w.Get();
}

class VersionFixtureTest : public ::testing::Test {
 protected:
  kvn::test::ScratchFolder scratch_;
  // Members are initialised in the order of their declaration, so scratch_ has to stay above dir,
  // and dir above file. Destruction runs the other way: data is gone before scratch_ is.
  std::filesystem::path dir = scratch_.path();
  std::filesystem::path file = dir / "old.kvn";
  CKVNDataFile data{2};
  std::string memo, format;

  // Takes the builder's bytes as they stand at the call, so records, patches and appended words
  // must be in place before it. The memo and format found while opening land in the fixture's
  // fields. A failed ASSERT here returns from Open, not from the test that called it.
  void Open(const FixtureBuilder& b) {
    WriteFile(file, b.Get());
    ASSERT_EQ(data.OpenRead(file.c_str(), memo, format), 0);
  }
  CDataPool& Pool() { return *data.GetPool(); }
};

TEST_F(VersionFixtureTest, Version256HasNoHeaderRecord) {
  FixtureBuilder b(kFullId, 256);
  b.Header({});
  const std::uint32_t first = b.Record(1, {});
  EXPECT_EQ(first, 44u);
  Open(b);
  EXPECT_EQ(data.GetFileVersion(), 256u);
  CDataRecord* header = data.GetHeaderRecord();
  // A field can be absent and still give a value: GetValue returns an object holding the default,
  // here an empty text for 7 and 0xFFFFFFFF for 21. Only IsFieldStored tells the two situations
  // apart.
  EXPECT_FALSE(header->IsFieldStored(7));
  EXPECT_EQ(header->GetValue<CMemoField>(7)->m_text, "");
  EXPECT_EQ(header->GetValue<CNumberField<std::uint32_t>>(21)->m_value, 0xFFFFFFFFu);
  EXPECT_EQ(memo, "");
  EXPECT_EQ(format, GetDllDateTimeFormat(false));
  EXPECT_EQ(Pool().GetSubversion(), 0u);
  CDataRecord* r = Pool().ReadHere();
  ASSERT_NE(r, nullptr) << Pool().LastError();
  EXPECT_EQ(r->GetType(), 1);
  EXPECT_EQ(r->m_ownOffset, 44u);
}

TEST_F(VersionFixtureTest, Version258RecordsCarryNoTypeAndReadAsEvents) {
  FixtureBuilder b(kFullId, 258);
  b.Header({{7, TextBytes("DoubleConnectorFlags[]")}});
  // The first event gets the later start date, so reading "First" before "Second" shows that the
  // records come in file order and not by date. The 7 in field 6 checks that the extra word is
  // kept too.
  auto event = [](const char* title, std::int32_t start) {
    return std::vector<StoredField>{{1, TextBytes(title)}, {2, TextBytes("Place")},  {3, {}},
                                    {4, TextBytes("Src")}, {5, DateBytes(start, 0)}, {6, DateBytes(20000101, 7)}};
  };
  const std::uint32_t a = b.Record(1, event("First", 19991231));
  // The second record is handed the offset of the first. The reads below go from "First" to
  // "Second" and then end with null.
  b.Record(1, event("Second", 19990101), a);
  Open(b);
  EXPECT_EQ(memo, "DoubleConnectorFlags[]");
  EXPECT_TRUE(data.GetHeaderRecord()->IsFieldStored(7));
  EXPECT_FALSE(data.GetHeaderRecord()->IsFieldStored(21));
  CDataRecord* r = Pool().ReadHere();
  ASSERT_NE(r, nullptr) << Pool().LastError();
  EXPECT_EQ(r->GetType(), 1);
  EXPECT_EQ(r->GetValue<CMemoField>(1)->m_text, "First");
  EXPECT_EQ(r->GetValue<CMemoField>(4)->m_text, "Src");
  EXPECT_EQ(r->GetValue<CDateField>(5)->m_oldDate, 19991231);
  EXPECT_EQ(r->GetValue<CDateField>(6)->m_extra, 7);
  r = Pool().ReadNext();
  ASSERT_NE(r, nullptr) << Pool().LastError();
  EXPECT_EQ(r->GetValue<CMemoField>(1)->m_text, "Second");
  EXPECT_EQ(Pool().ReadNext(), nullptr);
}

TEST_F(VersionFixtureTest, Version260DatesKeepTheOldWordsAndTypesAppear) {
  FixtureBuilder b(kFullId, 260);
  b.Header({{7, TextBytes("DoubleConnectorFlags[1]")}});
  std::vector<StoredField> fields = {{1, TextBytes("T")}, {2, {}}, {3, {}}, {4, {}}, {5, DateBytes(17760704, 0)},
                                     {6, DateBytes(0, 0)}};
  for (std::uint32_t id : {13u, 14u, 15u, 17u, 18u, 19u, 20u}) fields.push_back({id, LE32(0xFFFFFFFF)});
  const std::uint32_t a = b.Record(1, fields);
  Open(b);
  CDataRecord* r = Pool().ReadAt(a);
  ASSERT_NE(r, nullptr) << Pool().LastError();
  const auto* start = r->GetValue<CDateField>(5);
  // The packed number stays in m_oldDate as written. It is not converted on reading, which is why
  // m_date still has no date.
  EXPECT_EQ(start->m_oldDate, 17760704);
  EXPECT_EQ(start->m_extra, 0);
  EXPECT_FALSE(start->m_date.HasDate());
  EXPECT_TRUE(r->IsFieldStored(19));
  EXPECT_FALSE(r->IsFieldStored(97));
  // Field 97 was not written, yet reads as the same 0xFFFFFFFF that was stored in the fields of
  // the loop above. The value alone does not show whether a field was in the file.
  EXPECT_EQ(r->GetValue<CNumberField<std::uint32_t>>(97)->m_value, 0xFFFFFFFFu);
}

TEST_F(VersionFixtureTest, Version260RecordOfAnotherTypeIsNotAnEvent) {
  FixtureBuilder b(kFullId, 260);
  b.Header({{7, {}}});
  const std::uint32_t a = b.Record(3, {{8, LE32(0x00FF00)}});  // a colour record
  Open(b);
  CDataRecord* r = Pool().ReadAt(a);
  ASSERT_NE(r, nullptr) << Pool().LastError();
  EXPECT_EQ(r->GetType(), 3);
}

TEST_F(VersionFixtureTest, Version408WithTagsFooterMapAndPaddedDateTimes) {
  FixtureBuilder b(kFullId, 408);
  const std::string tagged = "DoubleConnectorFlags[02],Subversion[1],FooterRecord[1]";
  b.Header({{7, TextBytes(tagged)}, {21, LE32(0)}, {751, TextBytes("%d.%m.%Y")}});
  // Field 7 lies before field 21, so the length of its text moves this offset. With the 54
  // characters of tagged it is 36 + 18 + 74 + 20 = 148. A field added in front of 21 would need
  // its own share in the sum.
  const std::uint32_t headAt = 36 + 18 + (20 + static_cast<std::uint32_t>(tagged.size())) + 20;  // field 21's value
  Bytes padded = DateTimeBytes();
  padded.push_back(0);
  padded.push_back(0);
  // The value occupies 40 bytes, but 38 is given as its stated length. Field 660 behind it reads
  // correctly only if the reader steps over the two padding bytes as well.
  const std::uint32_t event = b.Record(1, {{97, LE32(5)}, {181, padded, 38}, {660, TextBytes("3 d")}});
  // The header is written before the event's offset is known, so field 21 starts as 0 and is
  // overwritten here.
  b.Patch(headAt, event);
  const std::uint32_t times = b.Record(1034, {{181, padded, 38}, {182, padded, 38}, {660, TextBytes("1 y")}});
  b.Append(ByteWriter().U32(1034).U32(times).U32(1).Get());
  Open(b);
  // The opened memo has lost the Subversion and FooterRecord tags. The subversion comes back
  // through the pool instead, and the appended words through ChainHeads.
  EXPECT_EQ(memo, "DoubleConnectorFlags[02]");
  EXPECT_EQ(format, "%d.%m.%Y");
  EXPECT_EQ(Pool().GetSubversion(), 1u);
  EXPECT_EQ(Pool().ChainHeads(), (std::map<std::uint32_t, std::uint32_t>{{1034, times}}));
  EXPECT_EQ(data.GetHeaderRecord()->GetValue<CNumberField<std::uint32_t>>(21)->m_value, event);
  CDataRecord* r = Pool().ReadAt(event);
  ASSERT_NE(r, nullptr) << Pool().LastError();
  EXPECT_EQ(r->GetValue<CNumberField<std::uint32_t>>(97)->m_value, 5u);
  const BIGDATE low = r->GetValue<CDateTimeField>(181)->m_value.GetLow();
  EXPECT_EQ(low, BIGDATE(1999, 3, 3));
  EXPECT_EQ(r->GetValue<CMemoField>(660)->m_text, "3 d");
  r = Pool().ReadAt(Pool().ChainHead(1034));
  ASSERT_NE(r, nullptr) << Pool().LastError();
  EXPECT_EQ(r->GetValue<CMemoField>(660)->m_text, "1 y");
  EXPECT_EQ(data.Finish(), 0);
}

}  // namespace
