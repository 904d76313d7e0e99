// kvndump's report of sound, damaged and unreadable files.
#include <gtest/gtest.h>

#include <sstream>

#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/records/CMemoField.h"
#include "kvnlib/records/CNumberField.h"
#include "kvnlib/tests/records/RecordTestUtil.h"
#include "tools/kvndump/DataFileDump.h"

using namespace kvntest;

namespace {

class DataFileDumpTest : public ::testing::Test {
 protected:
  kvn::test::ScratchFolder scratch_;
  std::filesystem::path dir = scratch_.path();
  std::filesystem::path file = dir / "dump.kvn";
  std::uint32_t events = 0;

  // A file with two events, the first with one attachment.
  void WriteSample() {
    CKVNDataFile data(2);
    ASSERT_EQ(data.OpenWrite(file.c_str(), "DoubleConnectorFlags[0]", "%d/%m/%Y"), 0);
    CDataPool& pool = *data.GetPool();
    CDataRecord* attachment = data.GetWorkingRecord(20);
    ASSERT_TRUE(attachment->SetFieldValue(189, CMemoField("notes.txt")));
    std::uint32_t attachments = 0;
    ASSERT_EQ(pool.WriteFirst(attachment, &attachments), 0);
    CDataRecord* event = data.GetWorkingRecord(1);
    ASSERT_TRUE(event->SetFieldValue(192, CNumberField<std::uint32_t>(attachments)));
    ASSERT_TRUE(event->SetFieldValue(660, CMemoField("1 d")));
    ASSERT_EQ(pool.WriteFirst(event, &events), 0);
    ASSERT_TRUE(event->SetFieldValue(192, CNumberField<std::uint32_t>(0)));
    ASSERT_EQ(pool.WriteNext(event), 0);
    data.GetHeaderRecord()->SetFieldValue(21, CNumberField<std::uint32_t>(events));
    ASSERT_EQ(data.Finish(), 0);
  }
  std::string Dump(DumpResult expected) {
    std::ostringstream out;
    EXPECT_EQ(DumpDataFile(file.string(), out), expected);
    return out.str();
  }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

TEST_F(DataFileDumpTest, ASoundFileShowsItsHeaderAndRecordsByType) {
  WriteSample();
  const std::string out = Dump(kDumpClean);
  EXPECT_TRUE(Has(out, "(kind 2, full file)")) << out;
  EXPECT_TRUE(Has(out, "format version: 408"));
  EXPECT_TRUE(Has(out, "  7 text \"DoubleConnectorFlags[0],Subversion[1],FooterRecord[1]\""));
  EXPECT_TRUE(Has(out, "  21 uint32 " + std::to_string(events)));
  EXPECT_TRUE(Has(out, "  26 uint32 4294967295 (unset)"));
  EXPECT_TRUE(Has(out, "type 1 (event record): 2 records"));
  EXPECT_TRUE(Has(out, "type 20 (attachment record): 1 record"));
  EXPECT_TRUE(Has(out, "    189 text \"notes.txt\""));
  EXPECT_TRUE(Has(out, "    660 text \"1 d\""));
  EXPECT_TRUE(Has(out, "result: every chain read to its end"));
}

TEST_F(DataFileDumpTest, ADamagedChainIsReportedWithItsReason) {
  WriteSample();
  Bytes bytes = ReadFile(file);
  // The first event's next link points back at itself.
  for (int i = 0; i < 4; ++i) bytes[events + 4 + i] = static_cast<unsigned char>(events >> (8 * i));
  WriteFile(file, bytes);
  const std::string out = Dump(kDumpDamaged);
  EXPECT_TRUE(Has(out, "type 1 (event record): 1 record")) << out;
  EXPECT_TRUE(Has(out, "the chain of type 1 (event record) from header field 21 stops: the record at " +
                           std::to_string(events) + " links to " + std::to_string(events) +
                           ", which this chain has already passed"))
      << out;
  EXPECT_TRUE(Has(out, "result: damaged"));
}

TEST_F(DataFileDumpTest, FilesThatCannotBeReadSaySo) {
  EXPECT_TRUE(Has(Dump(kDumpUnreadable), "cannot be opened"));
  WriteFile(file, {'k', 'v', 'n'});
  EXPECT_TRUE(Has(Dump(kDumpUnreadable), "too short for a file header"));
}

}  // namespace
