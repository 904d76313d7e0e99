// Templates, records and the field-by-field reading of stored records.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "kvnlib/records/CDataPool.h"
#include "kvnlib/records/CMemoField.h"
#include "kvnlib/records/CNumberField.h"
#include "kvnlib/records/RecordStream.h"
#include "kvnlib/tests/records/RecordTestUtil.h"

using namespace kvntest;

namespace {

using U32Field = CNumberField<std::uint32_t>;

std::uint32_t U32(const CDataRecord* r, std::uint32_t id) { return r->GetValue<U32Field>(id)->m_value; }

TEST(DataRecordTemplateTest, FieldsComeOutSortedByIdWhateverTheOrderOfAdding) {
  CDataRecordTemplate t(5);
  for (std::uint32_t id : {40u, 3u, 0x80000000u, 17u}) t.AddField(__CField(265, 408, id, U32Field()));
  std::vector<std::uint32_t> ids;
  for (const __CField& f : t.m_fields) ids.push_back(f.m_id);
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{3, 17, 40, 0x80000000u}));
  EXPECT_EQ(t.FindField(40), 2);
  EXPECT_EQ(t.FindField(41), -1);
}

// A record finds its fields by id as the template's search does: ids
// close together, far apart, at the ends of the range, ids the type lacks,
// and after its template gained a field or its own field list changed.
TEST(DataRecordTest, FieldsAreFoundByIdAsTheSearchFindsThem) {
  std::vector<std::vector<std::uint32_t>> cases = {
      {7},
      {1, 2, 3, 5, 8, 13, 800},
      {0, 0xFFFFFFFFu},
      {3, 17, 40, 0x80000000u},
      {100, 0x4000 + 99},
  };
  // Types of more fields than the table holds positions, and of just as many.
  for (const std::uint32_t count : {254u, 255u, 300u}) {
    cases.emplace_back();
    for (std::uint32_t id = 1; id <= count; ++id) cases.back().push_back(2 * id);
  }
  for (const auto& ids : cases) {
    CDataRecordTemplate t(5);
    for (std::uint32_t id : ids) t.AddField(__CField(265, 408, id, U32Field(id)));
    CDataRecord r(t);
    auto expectAsSearched = [&](const char* when) {
      std::vector<std::uint32_t> probes = {0, 1, 0xFFFFFFFFu, 0x7FFFFFFFu};
      for (const __CField& f : r.m_work.m_fields)
        for (std::uint32_t d : {0u, 1u, 0xFFFFFFFFu}) probes.push_back(f.m_id + d);
      for (std::uint32_t id : probes) {
        const std::int32_t k = r.m_work.FindField(id);
        const __CField* want = k < 0 ? nullptr : &r.m_work.m_fields[static_cast<std::size_t>(k)];
        EXPECT_EQ(r.GetField(id), want) << when << ", id " << id;
        EXPECT_EQ(std::as_const(r).GetFieldValue(id), want ? want->GetValue() : nullptr) << when << ", id " << id;
      }
    };
    expectAsSearched("as made");
    t.AddField(__CField(265, 408, 4, U32Field(4)));
    r.ResetToTemplate();
    expectAsSearched("after the template gained a field");
    ASSERT_NE(r.GetValue<U32Field>(4), nullptr);
    EXPECT_EQ(r.GetValue<U32Field>(4)->m_value, 4u);
    r.m_work.m_fields.erase(r.m_work.m_fields.begin());
    expectAsSearched("after the first field was dropped");
  }
}

TEST(DataRecordTest, SizeCountsTheFieldsOfTheVersionOnly) {
  CDataRecordTemplate t(5);
  t.AddField(CField<U32Field, 9, 265, 408>());
  t.AddField(CField<CNumberField<std::int16_t>, 42, 265, 338>());  // retired
  t.AddField(CField<U32Field, 216, 313, 408>());
  CDataRecord r(t);
  EXPECT_EQ(r.Size(300), 16 + 4 + 24 + 22);
  EXPECT_EQ(r.Size(408), 16 + 4 + 24 + 24);
  EXPECT_EQ(r.Size(258), 16 + 0);  // no type word below 259
  EXPECT_EQ(r.GetValue<CMemoField>(9), nullptr) << "a value of another class is not handed out";
  EXPECT_FALSE(r.SetFieldValue(9, CMemoField("x")));
  EXPECT_FALSE(r.SetFieldValue(10, U32Field(1)));
  EXPECT_FALSE(r.IsFieldStored(9)) << "never read";
}

// Writes records of a type through the pool at a version and reads them back.
class StoredRecordTest : public ::testing::Test {
 protected:
  kvn::test::ScratchFolder scratch_;
  std::filesystem::path dir = scratch_.path();
  std::filesystem::path file = dir / "records.kvn";
  CDataRecordTemplate header{2};
  CDataRecordTemplate five{5};

  StoredRecordTest() {
    five.AddField(CField<U32Field, 9, 265, 408>());
    five.AddField(CField<CNumberField<std::int16_t>, 42, 265, 338>());
    five.AddField(CField<CMemoField, 216, 313, 408>());
  }
};

TEST_F(StoredRecordTest, RetiredFieldsAreNotWrittenAndReadBackUnset) {
  std::uint32_t head = 0;
  {
    CDataPool pool(&header, {&five});
    ASSERT_EQ(pool.Open(file.c_str(), "T", 408, CDataPool::kCreate), 0);
    CDataRecord r(five);
    ASSERT_TRUE(r.SetFieldValue(42, CNumberField<std::int16_t>(5)));
    ASSERT_TRUE(r.SetFieldValue(9, U32Field(1)));
    ASSERT_EQ(pool.WriteFirst(&r, &head), 0);
    ASSERT_TRUE(r.SetFieldValue(216, CMemoField("second")));
    ASSERT_EQ(pool.WriteNext(&r), 0);
    ASSERT_EQ(pool.Close(), 0);
  }
  CDataPool pool(&header, {&five});
  ASSERT_EQ(pool.Open(file.c_str(), "", 408, CDataPool::kRead), 0);
  CDataRecord* r = pool.ReadAt(head);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(U32(r, 9), 1u);
  EXPECT_FALSE(r->IsFieldStored(42));
  EXPECT_TRUE(r->IsFieldStored(216));
  EXPECT_EQ(r->GetValue<CNumberField<std::int16_t>>(42)->m_value, -1);
  r = pool.ReadNext();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetValue<CMemoField>(216)->m_text, "second");
}

// Hand-made records of type 5 (fields 9 and 216 at version 408).
class RawRecordTest : public StoredRecordTest {
 protected:
  static constexpr std::uint32_t kData = 44;  // no header record in this file
  ByteWriter w;
  RawRecordTest() { w.Id("T").U32(408).U32(0).U32(0); }
  // Appends a record of the given fields (id, u32 value); returns its offset.
  std::uint32_t Record(std::vector<std::pair<std::uint32_t, std::uint32_t>> fields, std::uint32_t prev = 0) {
    const std::uint32_t at = static_cast<std::uint32_t>(w.Size());
    w.U32(prev).U32(0).U32(0).U32(20 + 24 * static_cast<std::uint32_t>(fields.size())).U16(5);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::uint32_t here = static_cast<std::uint32_t>(w.Size());
      const bool last = i + 1 == fields.size();
      w.U32(i ? here - 24 : 0).U32(last ? 0 : here + 24).U32(fields[i].first).U32(0).U32(4).U32(fields[i].second);
    }
    if (prev) w.Patch32(prev + 4, at);
    return at;
  }
  std::unique_ptr<CDataPool> OpenPool() {
    WriteFile(file, w.Get());
    five = CDataRecordTemplate(5);
    five.AddField(CField<U32Field, 9, 265, 408>());
    five.AddField(CField<U32Field, 216, 265, 408>());
    auto pool = std::make_unique<CDataPool>(nullptr, std::vector<const CDataRecordTemplate*>{&five});
    EXPECT_EQ(pool->Open(file.c_str(), "", 408, CDataPool::kRead), 0);
    return pool;
  }
};

TEST_F(RawRecordTest, AnyStoredOrderIsLearnedFromTheFirstRecord) {
  const std::uint32_t a = Record({{216, 2}, {9, 1}});
  Record({{216, 4}, {9, 3}}, a);
  auto pool = OpenPool();
  CDataRecord* r = pool->ReadAt(a);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(U32(r, 9), 1u);
  EXPECT_EQ(U32(r, 216), 2u);
  r = pool->ReadNext();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(U32(r, 9), 3u);
  EXPECT_EQ(U32(r, 216), 4u);
}

TEST_F(RawRecordTest, ALaterRecordMissingALearnedFieldFailsAndExtrasAreIgnored) {
  const std::uint32_t a = Record({{9, 1}});
  const std::uint32_t b = Record({{9, 2}, {216, 5}}, a);  // extra field after the learned ones
  Record({{216, 6}}, b);                                  // lacks field 9
  auto pool = OpenPool();
  ASSERT_NE(pool->ReadAt(a), nullptr);
  CDataRecord* r = pool->ReadNext();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(U32(r, 9), 2u);
  EXPECT_FALSE(r->IsFieldStored(216));
  EXPECT_EQ(U32(r, 216), 0xFFFFFFFFu) << "the extra field is not read";
  EXPECT_EQ(pool->ReadNext(), nullptr);
  EXPECT_NE(pool->LastError().find("expected"), std::string::npos) << pool->LastError();
}

TEST_F(RawRecordTest, AFieldIdTheTypeLacksMakesEveryRecordOfTheTypeUnreadable) {
  const std::uint32_t a = Record({{9, 1}, {77, 2}});
  const std::uint32_t b = Record({{9, 3}}, a);
  auto pool = OpenPool();
  EXPECT_EQ(pool->ReadAt(a), nullptr);
  EXPECT_NE(pool->LastError().find("id 77"), std::string::npos) << pool->LastError();
  EXPECT_NE(pool->ReadAt(b), nullptr) << "a record without the stranger reads";
}

TEST_F(RawRecordTest, ASecondReadShowsNoValueOfTheFirst) {
  const std::uint32_t a = Record({{9, 1}, {216, 2}});
  Record({{9, 3}, {216, 4}}, a);
  auto pool = OpenPool();
  CDataRecord* r = pool->ReadAt(a);
  ASSERT_NE(r, nullptr);
  r->SetFieldValue(216, U32Field(99));  // a reader's change to the returned record
  r = pool->ReadNext();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(U32(r, 216), 4u);
}

TEST_F(RawRecordTest, AFieldTheFileDoesNotStoreReadsBackUnsetWhateverAReaderSetInIt) {
  const std::uint32_t a = Record({{9, 1}});
  Record({{9, 3}}, a);
  auto pool = OpenPool();
  CDataRecord* r = pool->ReadAt(a);
  ASSERT_NE(r, nullptr);
  r->SetFieldValue(216, U32Field(99));
  r->GetField(9)->m_value->m_word = 5;
  r = pool->ReadNext();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(U32(r, 9), 3u);
  EXPECT_EQ(r->GetFieldValue(9)->m_word, 0u);
  EXPECT_EQ(U32(r, 216), 0xFFFFFFFFu);
  EXPECT_FALSE(r->IsFieldStored(216));
}

// A read keeps the value objects of the fields every read overwrites; a
// record that stores no field, and one after a record that failed, still
// read back exactly what they hold.
TEST_F(RawRecordTest, ValuesOfAnEarlierRecordNeverShowInALaterOne) {
  const std::uint32_t a = Record({{9, 1}, {216, 2}});
  const std::uint32_t b = Record({}, a);
  const std::uint32_t c = Record({{9, 5}, {216, 6}}, b);
  Record({{9, 7}, {216, 8}}, c);
  auto pool = OpenPool();
  CDataRecord* r = pool->ReadAt(a);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(U32(r, 216), 2u);
  r->GetField(216)->m_value->m_word = 5;
  r = pool->ReadNext();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(U32(r, 9), 0xFFFFFFFFu) << "a record without fields holds the unset values";
  EXPECT_EQ(U32(r, 216), 0xFFFFFFFFu);
  r = pool->ReadNext();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(U32(r, 9), 5u);
  EXPECT_EQ(U32(r, 216), 6u);
  EXPECT_EQ(r->GetFieldValue(216)->m_word, 0u) << "the word is the template's";
  r = pool->ReadNext();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(U32(r, 9), 7u);
  EXPECT_EQ(U32(r, 216), 8u);
}

TEST_F(RawRecordTest, FieldLinksThatLoopOrLeaveTheFileFailTheRecord) {
  struct Case {
    const char* name;
    std::uint32_t link;  // the first field's next link, relative to the record
  };
  for (const Case c : {Case{"to itself", 18}, Case{"past the end", 5000}, Case{"into the header", 4}}) {
    SCOPED_TRACE(c.name);
    w = ByteWriter();
    w.Id("T").U32(408).U32(0).U32(0);
    const std::uint32_t a = Record({{9, 1}, {216, 2}});
    const std::uint32_t link = c.link == 5000 ? 5000 : (c.link == 4 ? 4 : a + c.link);
    w.Patch32(a + 18 + 4, link);
    auto pool = OpenPool();
    EXPECT_EQ(pool->ReadAt(a), nullptr);
    EXPECT_FALSE(pool->LastError().empty());
  }
}

TEST_F(RawRecordTest, AValueCutShortFailsTheRecord) {
  const std::uint32_t a = Record({{9, 1}});
  const Bytes whole = w.Get();
  w = ByteWriter();
  for (std::size_t i = 0; i + 2 < whole.size(); ++i) w.U8(whole[i]);  // the last value loses two of its four bytes
  auto pool = OpenPool();
  EXPECT_EQ(pool->ReadAt(a), nullptr);
}

// Record bodies go into the stream's buffer directly while it has room
// and through the stream otherwise; links to records already written are
// patched in the buffer or on disk. Whatever the buffer's size, the bytes
// are the same, and they are the layout the format gives.
TEST_F(StoredRecordTest, BodiesWriteTheSameBytesWhateverTheBufferSize) {
  const std::string texts[] = {"", "abc", std::string(300, 'x')};
  ByteWriter expected;
  for (std::size_t k = 0; k < std::size(texts); ++k) {
    const auto at = static_cast<std::uint32_t>(expected.Size());
    const auto length = static_cast<std::uint32_t>(texts[k].size());
    expected.U32(k ? at - 62 - static_cast<std::uint32_t>(texts[k - 1].size()) : 0).U32(0);
    expected.U32(0).U32(16 + 4 + 24 + 20 + length).U16(5);
    expected.U32(0).U32(at + 18 + 24).U32(9).U32(0).U32(4).U32(static_cast<std::uint32_t>(k) + 7);
    expected.U32(at + 18).U32(0).U32(216).U32(0).U32(length).Text(texts[k]);
    if (k) expected.Patch32(at - 62 - texts[k - 1].size() + 4, at);
  }
  for (const std::int32_t capacity : {1, 5, 24, 64, 4096, BUFF_FILE_DATA_CAPACITY}) {
    SCOPED_TRACE(capacity);
    {
      BuffFilePtr stream(StreamOpenFile(file.c_str(), "w+b", 0, capacity));
      ASSERT_TRUE(stream);
      CDataRecord r(five);
      std::int64_t previous = -1;
      for (std::size_t k = 0; k < std::size(texts); ++k) {
        const std::int64_t at = StreamTell(stream.get());
        if (previous >= 0) {
          ASSERT_TRUE(kvn::records::PatchU32(stream.get(), previous + 4, static_cast<std::uint32_t>(at)));
        }
        ASSERT_TRUE(kvn::records::WriteU32(stream.get(), previous < 0 ? 0 : static_cast<std::uint32_t>(previous)));
        ASSERT_TRUE(kvn::records::WriteU32(stream.get(), 0));
        ASSERT_TRUE(r.SetFieldValue(9, U32Field(static_cast<std::uint32_t>(k) + 7)));
        ASSERT_TRUE(r.SetFieldValue(216, CMemoField(texts[k].c_str())));
        ASSERT_TRUE(r.SetFieldValue(42, CNumberField<std::int16_t>(3)));  // not stored at 408
        ASSERT_EQ(r.WriteBody(stream.get(), 408, 0x7FFFFFFF), 0);
        previous = at;
      }
      StreamCloseFile(stream.release());
    }
    EXPECT_EQ(ReadFile(file), expected.Get());
  }
}

// Record reads take small items straight from the stream's buffer when it
// holds them and go through the stream when an item crosses the buffer's
// end: whatever the buffer's size, the same values come back, texts cut at
// a zero byte and non-UTF-8 texts decoded alike, and a record cut short
// fails either way.
TEST_F(StoredRecordTest, RecordsReadTheSameWhateverTheBufferSize) {
  const std::string texts[] = {"", "abc", std::string(300, 'x'), std::string("ab\0cd", 5), "caf\xE9"};
  std::vector<std::uint32_t> offsets;
  {
    CDataPool pool(&header, {&five});
    ASSERT_EQ(pool.Open(file.c_str(), "T", 408, CDataPool::kCreate), 0);
    CDataRecord r(five);
    for (std::size_t k = 0; k < std::size(texts); ++k) {
      ASSERT_TRUE(r.SetFieldValue(9, U32Field(static_cast<std::uint32_t>(k) + 7)));
      ASSERT_TRUE(r.SetFieldValue(216, CMemoField(texts[k])));
      std::uint32_t at = 0;
      ASSERT_EQ(k == 0 ? pool.WriteFirst(&r, &at) : pool.WriteNext(&r), 0);
      offsets.push_back(k == 0 ? at : 0);
    }
    ASSERT_EQ(pool.Close(), 0);
  }
  const Bytes whole = ReadFile(file);
  // Every record's offset, by its links.
  for (std::size_t k = 1; k < offsets.size(); ++k) {
    const std::uint32_t previous = offsets[k - 1];
    offsets[k] = static_cast<std::uint32_t>(whole[previous + 4] | whole[previous + 5] << 8 |
                                            whole[previous + 6] << 16 | whole[previous + 7] << 24);
  }
  const std::string expected[] = {"", "abc", std::string(300, 'x'), "ab", "caf\xC3\xA9"};
  for (const std::int32_t capacity : {1, 5, 24, 64, 4096, BUFF_FILE_DATA_CAPACITY}) {
    SCOPED_TRACE(capacity);
    BuffFilePtr stream(StreamOpenFile(file.c_str(), "rb", 0, capacity));
    ASSERT_TRUE(stream);
    std::string error;
    const RecordBounds bounds{whole.size(), 0, &error};
    CDataRecord r(five);
    // Backwards, so that every read starts with a move.
    for (std::size_t k = std::size(texts); k-- > 0;) {
      r.m_ownOffset = offsets[k];
      ASSERT_EQ(r.Read(stream.get(), 408, bounds), 0) << error;
      EXPECT_EQ(U32(&r, 9), k + 7);
      EXPECT_EQ(r.GetValue<CMemoField>(216)->m_text, expected[k]);
    }
  }
  // The last text loses two of its bytes.
  const auto cutFile = dir / "cut.kvn";
  {
    std::ofstream out(cutFile, std::ios::binary);
    out.write(reinterpret_cast<const char*>(whole.data()), static_cast<std::streamsize>(whole.size() - 2));
  }
  for (const std::int32_t capacity : {1, 5, 4096}) {
    SCOPED_TRACE(capacity);
    BuffFilePtr stream(StreamOpenFile(cutFile.c_str(), "rb", 0, capacity));
    ASSERT_TRUE(stream);
    std::string error;
    CDataRecord r(five);
    r.m_ownOffset = offsets.back();
    EXPECT_EQ(r.Read(stream.get(), 408, RecordBounds{whole.size() - 2, 0, &error}), -1);
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
  }
}

}  // namespace
