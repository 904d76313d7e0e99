// The data file object: kinds, validity tests, the header memo and its tags,
// the column-map date format, the footer map, and finishing.
#include <gtest/gtest.h>

#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/foundation/DateTemplates.h"
#include "kvnlib/records/CMemoField.h"
#include "kvnlib/records/CNumberField.h"
#include "kvnlib/records/RecordSchema.h"
#include "kvnlib/tests/datafile/FixtureBuilder.h"

using namespace kvntest;

namespace {

// Exercises the data file object against small files made in a scratch folder, either assembled
// byte by byte with FixtureBuilder or written by the object itself. An object is built for a kind,
// opened with OpenRead or OpenWrite, used through its record pool and header record, and closed
// with Finish. Hand-made files reach cases the writer does not produce, such as older versions,
// damaged ids and odd memo tags. The write tests check that a target changes only after a
// successful Finish.
class DataFileTest : public ::testing::Test {
 protected:
  kvn::test::ScratchFolder scratch_;
  // Both paths derive from scratch_, and members are initialised in declaration order, so scratch_
  // has to stay above them.
  std::filesystem::path dir = scratch_.path();
  std::filesystem::path file = dir / "chart.kvn";

  // A file of the given id and version whose header record holds the memo.
  void WriteHeaderOnly(const std::string& id, std::uint32_t version, const std::string& memo = "") {
    FixtureBuilder b(id, version);
    // Field 7 carries the memo. With no other field stored, the date format falls back to a
    // default, and with an empty memo no footer is looked for.
    b.Header({{7, TextBytes(memo)}});
    WriteFile(file, b.Get());
  }
};

TEST_F(DataFileTest, OnlyKindsOneAndTwoHaveASchema) {
  CKVNDataFile one(1), two(2), three(3);
  ASSERT_EQ(one.GetTemplates().size(), 62u);
  ASSERT_EQ(two.GetTemplates().size(), 62u);
  // The two schemas must agree in field ids and ranges, template by template. The size assertion
  // keeps the index k valid for both lists.
  for (std::size_t i = 0; i < 62; ++i) {
    const auto& a = one.GetTemplates()[i]->m_fields;
    const auto& b = two.GetTemplates()[i]->m_fields;
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k)
      EXPECT_TRUE(a[k].m_id == b[k].m_id && a[k].m_first == b[k].m_first && a[k].m_last == b[k].m_last);
  }
  EXPECT_NE(one.GetWorkingRecord(1), nullptr);
  EXPECT_EQ(one.GetWorkingRecord(2), nullptr) << "the pool holds the header record";
  EXPECT_NE(one.GetHeaderRecord(), nullptr);

  // This file is valid for kind 2, so the refusals below come from the object's kind and not from
  // the file.
  WriteHeaderOnly(CKVNDataFile::kKind2ApplicationId, 408);
  std::string memo, format;
  EXPECT_TRUE(three.GetTemplates().empty());
  EXPECT_EQ(three.GetPool(), nullptr);
  EXPECT_EQ(three.OpenRead(file.c_str(), memo, format), -1);
  EXPECT_EQ(three.OpenWrite((dir / "new.kvn").c_str(), "", ""), -1);
  // The refusal has to come before the target is created.
  EXPECT_FALSE(std::filesystem::exists(dir / "new.kvn"));
  EXPECT_FALSE(three.IsValidPFile(file.c_str()));
  EXPECT_EQ(three.Finish(), -1);
}

TEST_F(DataFileTest, ValidityByIdAndVersion) {
  struct Case {
    std::string id;
    std::uint32_t version;
    bool b, p;
  };
  const std::string kind1 = CKVNDataFile::kKind1ApplicationId, kind2 = CKVNDataFile::kKind2ApplicationId;
  // The B test needs the first id and a version of at least 295: 294 fails, 295 passes. The P test
  // takes either id at each version tried, down to 256. An id cut to 31 characters or differing
  // only in its last one fails both, so all 32 characters count.
  const Case cases[] = {
      {kind1, 294, false, true}, {kind1, 295, true, true},
      {kind1, 408, true, true},  {kind2, 408, false, true},
      {kind2, 256, false, true}, {kind1.substr(0, 31), 408, false, false},
      {"", 408, false, false},   {kind2.substr(0, 31) + "X", 408, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id + " " + std::to_string(c.version));
    WriteHeaderOnly(c.id, c.version);
    CKVNDataFile one(1), two(2);
    EXPECT_EQ(one.IsValidBFile(file.c_str()), c.b);
    EXPECT_EQ(two.IsValidPFile(file.c_str()), c.p);
    std::string memo, format;
    // OpenRead has to accept exactly the files that the validity test of the same kind accepts.
    EXPECT_EQ(one.OpenRead(file.c_str(), memo, format) == 0, c.b);
    EXPECT_EQ(two.OpenRead(file.c_str(), memo, format) == 0, c.p);
  }
}

TEST_F(DataFileTest, ValidityTestsAnswerFalseForFilesTheyCannotOpen) {
  CKVNDataFile one(1), two(2);
  EXPECT_FALSE(one.IsValidBFile((dir / "missing.kvn").c_str()));
  EXPECT_FALSE(two.IsValidPFile((dir / "missing.kvn").c_str()));
  EXPECT_FALSE(two.IsValidPFile(dir.c_str()));
  // Five bytes cannot hold the 32-byte id and the 4-byte version that start a file.
  WriteFile(file, {'s', 'h', 'o', 'r', 't'});
  EXPECT_FALSE(two.IsValidPFile(file.c_str()));
}

TEST_F(DataFileTest, ReadFileHeaderFillsIdAndVersion) {
  WriteHeaderOnly(CKVNDataFile::kKind1ApplicationId, 300);
  CKVNDataFile data(1);
  char buffer[40];
  // The filler makes the zero found after the id evidence that the call wrote there.
  std::memset(buffer, 'x', sizeof buffer);
  std::uint32_t version = 1;
  ASSERT_EQ(data.ReadFileHeader(file.c_str(), &version, buffer, sizeof buffer), 0);
  EXPECT_EQ(version, 300u);
  EXPECT_EQ(std::string(buffer, 32), CKVNDataFile::kKind1ApplicationId);
  EXPECT_EQ(buffer[32], 0) << "the rest of the buffer is zeroed";
  EXPECT_THROW(data.ReadFileHeader((dir / "missing").c_str(), &version, buffer, sizeof buffer), CReadWriteException);
  // The version was 300 before the throwing call, so the zero shows that a failed read resets it
  // and leaves no stale value.
  EXPECT_EQ(version, 0u);
}

TEST_F(DataFileTest, WrittenFileReadsBackWithItsMemoFormatAndFooterMap) {
  std::uint32_t times = 0;
  {
    CKVNDataFile data(2);
    ASSERT_EQ(data.OpenWrite(file.c_str(), "DoubleConnectorFlags[012]", "%d/%m/%Y"), 0);
    EXPECT_EQ(data.GetFileVersion(), 408u);
    EXPECT_EQ(data.GetPool()->GetSubversion(), 1u);
    CDataRecord* record = data.GetWorkingRecord(1034);
    ASSERT_TRUE(record->SetFieldValue(660, CMemoField("2 d")));
    ASSERT_EQ(data.GetPool()->WriteFirst(record, &times), 0);
    // WriteFirst reports where the record landed, and the caller enters that position as the chain
    // head. Finish then writes the chain heads out as the footer map.
    data.GetPool()->ChainHead(1034) = times;
    // Set after a record has already been written, yet read back as 7 below: header values may
    // change until Finish.
    data.GetHeaderRecord()->SetFieldValue(595, CNumberField<std::uint32_t>(7));
    ASSERT_EQ(data.Finish(), 0);
  }
  CKVNDataFile data(2);
  std::string memo, format;
  ASSERT_EQ(data.OpenRead(file.c_str(), memo, format), 0);
  // The tags that the writer adds to the stored memo are removed again on reading.
  EXPECT_EQ(memo, "DoubleConnectorFlags[012]");
  EXPECT_EQ(format, "%d/%m/%Y");
  EXPECT_EQ(data.GetPool()->GetSubversion(), 1u);
  EXPECT_EQ(data.GetPool()->ChainHeads(), (std::map<std::uint32_t, std::uint32_t>{{1034, times}}));
  EXPECT_EQ(data.GetHeaderRecord()->GetValue<CNumberField<std::uint32_t>>(595)->m_value, 7u);
  EXPECT_TRUE(data.GetHeaderRecord()->IsFieldStored(604));
  CDataRecord* r = data.GetPool()->ReadAt(times);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetValue<CMemoField>(660)->m_text, "2 d");
  EXPECT_EQ(data.Finish(), 0);
  CKVNDataFile kind1(1);
  EXPECT_FALSE(kind1.IsValidBFile(file.c_str())) << "a full file is not a reduced-edition file";
}

TEST_F(DataFileTest, MemoTagsDecideSubversionAndFooter) {
  struct Case {
    std::string memo;
    std::string connectorFlags;
    std::uint32_t subversion;
    bool footer;
  };
  // With Subversion[3],FooterRecord[1] the memo is cut back to the connector flags, the subversion
  // is 3 and the footer is read. FooterRecord[12] does not count as 1, and 2x gives subversion 2.
  // Without tags the subversion is 0.
  const Case cases[] = {
      {"DoubleConnectorFlags[1]", "DoubleConnectorFlags[1]", 0, false},
      {"DoubleConnectorFlags[1],Subversion[3],FooterRecord[1]", "DoubleConnectorFlags[1]", 3, true},
      {"DoubleConnectorFlags[1],Subversion[1],FooterRecord[12]", "DoubleConnectorFlags[1]", 1, false},
      {",Subversion[2x],FooterRecord[]", ",Subversion[2x]", 2, false},
      {"", "", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memo);
    FixtureBuilder b(CKVNDataFile::kKind2ApplicationId, 408);
    b.Header({{7, TextBytes(c.memo)}});
    const std::uint32_t at = b.Record(1034, {{660, TextBytes("x")}});
    // One footer pair, record 1034 and its position, followed by the pair count 1. The bytes are
    // the same in each case, so only the memo tag decides whether the map is filled.
    b.Append(ByteWriter().U32(1034).U32(at).U32(1).Get());
    WriteFile(file, b.Get());
    CKVNDataFile data(2);
    std::string memo, format;
    ASSERT_EQ(data.OpenRead(file.c_str(), memo, format), 0);
    EXPECT_EQ(memo, c.connectorFlags);
    EXPECT_EQ(data.GetPool()->GetSubversion(), c.subversion);
    EXPECT_EQ(data.GetPool()->ChainHeads().size(), c.footer ? 1u : 0u);
    EXPECT_EQ(format, GetDllDateTimeFormat(false)) << "no field 751 stored";
  }
}

TEST(TaggedValueTest, TextBetweenTheBracketsAfterTheFirstTag) {
  struct Case {
    const char* name;
    const char* text;
    const char* value;
  };
  // The value runs up to the closing bracket, so [12] gives 12 whole, while a missing bracket on
  // either side gives an empty text. Of two equal tags the first wins, here 2.
  const Case cases[] = {
      {"Subversion", "x,Subversion[1],FooterRecord[1]", "1"},
      {"FooterRecord", "x,Subversion[1],FooterRecord[12]", "12"},
      {"Subversion", "Subversion[]", ""},
      {"Subversion", "Subversion[7", ""},
      {"Subversion", "Subversion 1", ""},
      {"Subversion", "Subversion[2],Subversion[3]", "2"},
      {"Subversion", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GetTaggedValue(c.name, c.text), c.value) << c.text;
}

TEST_F(DataFileTest, FinishingAFailedWriteLeavesTheTargetAlone) {
  const Bytes before{'o', 'l', 'd'};
  WriteFile(file, before);
  {
    CKVNDataFile data(2);
    ASSERT_EQ(data.OpenWrite(file.c_str(), "DoubleConnectorFlags[]", ""), 0);
    EXPECT_EQ(data.Finish(false), -1);
  }
  EXPECT_EQ(ReadFile(file), before);
  {
    CKVNDataFile data(2);
    // Here the destructor ends the write without Finish, which must leave the old bytes just as
    // Finish(false) does.
    ASSERT_EQ(data.OpenWrite(file.c_str(), "DoubleConnectorFlags[]", ""), 0);
  }  // destroyed unfinished
  EXPECT_EQ(ReadFile(file), before);
  {
    CKVNDataFile data(2);
    // The folder "no" does not exist, so the open throws. The object still has its pool
    // afterwards, and Finish can be called.
    EXPECT_THROW(data.OpenWrite((dir / "no" / "dir.kvn").c_str(), "", ""), CReadWriteException);
    EXPECT_EQ(data.GetPool()->GetSubversion(), 1u);
    EXPECT_EQ(data.Finish(), 0) << "nothing was open, nothing is written";
  }
  // Only the target itself may remain in the folder, so the abandoned writes have left no other
  // file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

TEST_F(DataFileTest, ANewerVersionOpensLikeTheCurrentOne) {
  WriteHeaderOnly(CKVNDataFile::kKind2ApplicationId, 409, "DoubleConnectorFlags[],Subversion[1],FooterRecord[1]");
  Bytes bytes = ReadFile(file);
  // The memo promises a footer, so the file must end in a pair count. Four zero bytes are a count
  // of 0.
  for (int i = 0; i < 4; ++i) bytes.push_back(0);  // an empty footer
  WriteFile(file, bytes);
  CKVNDataFile data(2);
  std::string memo, format;
  ASSERT_EQ(data.OpenRead(file.c_str(), memo, format), 0);
  EXPECT_EQ(data.GetFileVersion(), 409u);
  EXPECT_EQ(memo, "DoubleConnectorFlags[]");
}

}  // namespace
