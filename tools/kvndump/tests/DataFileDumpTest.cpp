// kvndump's report of sound, damaged and unreadable files.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "kvnlib/charts/ChartPublishing.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/records/CMemoField.h"
#include "kvnlib/records/CNumberField.h"
#include "kvnlib/tests/datafile/DocumentFixture.h"
#include "kvnlib/tests/records/RecordTestUtil.h"
#include "platform/win/TempFolder.h"
#include "tools/kvndump/DataFileDump.h"

using namespace kvntest;

namespace {

// Writes small timeline files through the data file classes, damages some of them, runs the dump
// on them and searches its text for the lines it should hold. WriteSample writes the file and
// leaves the offsets of its first event and its attachment in events and attachments, so a test
// that needs an offset calls it first. Dump then reads the same path and checks the status. The
// later tests write a whole Document to that path instead, and one of them walks the event chain
// itself to learn the order the dump should keep.
class DataFileDumpTest : public ::testing::Test {
 protected:
  kvn::test::ScratchFolder scratch_;
  // Built from scratch_, and file from dir, so the three members must stay declared in this order.
  std::filesystem::path dir = scratch_.path();
  std::filesystem::path file = dir / "dump.kvn";
  std::uint32_t events = 0;
  std::uint32_t attachments = 0;

  // A file with two events, the first with one attachment; `damage` may
  // change the header and the chain-head map before the file is finished.
  void WriteSample(const std::function<void(CKVNDataFile&)>& damage = {}) {
    CKVNDataFile data(2);
    ASSERT_EQ(data.OpenWrite(file.c_str(), "DoubleConnectorFlags[0]", "%d/%m/%Y"), 0);
    CDataPool& pool = *data.GetPool();
    // The attachment is written before the event because the event's field 192 stores the offset
    // that WriteFirst puts in attachments.
    CDataRecord* attachment = data.GetWorkingRecord(20);
    ASSERT_TRUE(attachment->SetFieldValue(189, CMemoField("notes.txt")));
    ASSERT_EQ(pool.WriteFirst(attachment, &attachments), 0);
    CDataRecord* event = data.GetWorkingRecord(1);
    ASSERT_TRUE(event->SetFieldValue(192, CNumberField<std::uint32_t>(attachments)));
    ASSERT_TRUE(event->SetFieldValue(660, CMemoField("1 d")));
    ASSERT_EQ(pool.WriteFirst(event, &events), 0);
    // The same record object is written again as the second event, so field 192 goes back to 0;
    // otherwise the attachment's offset set above could be carried into it.
    ASSERT_TRUE(event->SetFieldValue(192, CNumberField<std::uint32_t>(0)));
    ASSERT_EQ(pool.WriteNext(event), 0);
    data.GetHeaderRecord()->SetFieldValue(21, CNumberField<std::uint32_t>(events));
    // Runs after field 21 has received the real chain head, so a damage function can overwrite
    // that head, and before Finish, so that the change gets into the file.
    if (damage) damage(data);
    ASSERT_EQ(data.Finish(), 0);
  }
  // A wrong status is reported without stopping the test, so the text is still returned and the
  // caller's own checks can show it.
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
  // Only the first of these three entries was passed to OpenWrite; the other two are expected to
  // be added while the file is written.
  EXPECT_TRUE(Has(out, "  7 text \"DoubleConnectorFlags[0],Subversion[1],FooterRecord[1]\""));
  EXPECT_TRUE(Has(out, "  21 uint32 " + std::to_string(events)));
  // WriteSample leaves field 26 alone. 4294967295 is a 32-bit value with every bit set, which the
  // dump marks as unset.
  EXPECT_TRUE(Has(out, "  26 uint32 4294967295 (unset)"));
  EXPECT_TRUE(Has(out, "type 1 (event record): 2 records"));
  EXPECT_TRUE(Has(out, "type 20 (attachment record): 1 record"));
  EXPECT_TRUE(Has(out, "    189 text \"notes.txt\""));
  EXPECT_TRUE(Has(out, "    660 text \"1 d\""));
  EXPECT_TRUE(Has(out, "result: every chain read to its end"));
}

TEST_F(DataFileDumpTest, ADamagedChainIsReportedWithItsReason) {
  WriteSample();
  // The link is patched in the finished file: four bytes from offset 4 of the record, lowest byte
  // first. An offset of 0x0123 would be stored as 23 01 00 00.
  Bytes bytes = ReadFile(file);
  // The first event's next link points back at itself.
  for (int i = 0; i < 4; ++i) bytes[events + 4 + i] = static_cast<unsigned char>(events >> (8 * i));
  WriteFile(file, bytes);
  const std::string out = Dump(kDumpDamaged);
  // The second event was reachable only through the link just overwritten, so one record is left
  // to count.
  EXPECT_TRUE(Has(out, "type 1 (event record): 1 record")) << out;
  EXPECT_TRUE(Has(out, "the chain of type 1 (event record) from header field 21 stops: the record at " +
                           std::to_string(events) + " links to " + std::to_string(events) +
                           ", which this chain has already passed"))
      << out;
  EXPECT_TRUE(Has(out, "result: damaged"));
}

// A stated chain head that does not start a chain of its own is damage,
// never an empty chain.
TEST_F(DataFileDumpTest, EveryHeadThatIsNotAChainIsReported) {
  // Makes a damage function that stores value in a header field. It captures by copy because the
  // parameters are gone by the time WriteSample calls it.
  auto header = [](std::uint32_t field, std::uint32_t value) {
    return [=](CKVNDataFile& data) {
      data.GetHeaderRecord()->SetFieldValue(field, CNumberField<std::uint32_t>(value));
    };
  };
  // Where the second event lies (every sample is written alike).
  WriteSample();
  std::uint32_t second = 0;
  {
    // This reader lives in its own block, so it is finished and destroyed before the loop below
    // removes and rewrites the file.
    CKVNDataFile in(2);
    std::string memo, format;
    ASSERT_EQ(in.OpenRead(file.c_str(), memo, format), 0);
    CDataRecord* first = in.GetPool()->ReadAt(events);
    ASSERT_NE(first, nullptr);
    second = first->m_nextLink;
    // A link of 0 ends a chain, and the last case would then store no head at all instead of one
    // shared with another chain.
    ASSERT_NE(second, 0u);
    in.Finish();
  }
  struct Case {
    const char* name;
    std::function<void(CKVNDataFile&)> damage;
    const char* reason;
  };
  // The reasons name offsets in decimal: 0x7FFFFFF0 is 2147483632, far past the end of this small
  // file.
  const Case cases[] = {
      {"a header head past the end", header(21, 0x7FFFFFF0u), "offset 2147483632 lies outside the data"},
      {"a header head inside the header", header(21, 40), "offset 40 lies outside the data"},
      {"a head at a record of another type",
       [this](CKVNDataFile& data) {
         // Reads events when the damage runs, after WriteFirst has set it for the file being
         // written. The offset itself is good; only the type found there is wrong for field 22.
         data.GetHeaderRecord()->SetFieldValue(22, CNumberField<std::uint32_t>(events));
       },
       "holds a record of type 1, not 3"},
      {"a map head past the end",
       [](CKVNDataFile& data) { data.GetPool()->ChainHead(1034) = 0x7FFFFFF0u; },
       "offset 2147483632 lies outside the data"},
      {"a map head in the middle of another chain",
       [&](CKVNDataFile& data) { data.GetPool()->ChainHead(1) = second; },
       "points at a record another chain has already reached"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A failed ASSERT inside WriteSample leaves only WriteSample, not this loop. With the old file
    // gone, the case cannot then pass on the file of the case before.
    std::filesystem::remove(file);
    WriteSample(c.damage);
    const std::string out = Dump(kDumpDamaged);
    EXPECT_TRUE(Has(out, c.reason)) << out;
    EXPECT_TRUE(Has(out, "result: damaged")) << out;
  }
}

// Every chain a whole document stores starts where its head says: a sound
// document is never reported as damaged.
TEST_F(DataFileDumpTest, AWholeDocumentIsSound) {
  Document d;
  AddSampleContent(d, 3);
  ASSERT_EQ(d.Write(file.string()), 0) << LastError();
  const std::string out = Dump(kDumpClean);
  EXPECT_TRUE(Has(out, "type 1 (event record): 3 records")) << out;
  // The line about a damaged chain says that it "stops", so this looks for any such line.
  EXPECT_FALSE(Has(out, "stops")) << out;
}

// A document with a laid-out chart of each kind: every chart record type
// and the chains they head are named and walked to their ends.
TEST_F(DataFileDumpTest, EveryChartRecordTypeIsNamedAndWalked) {
  Document d;
  AddSampleContent(d, 3);
  for (int kind : {KvnTypes::KVN_RT_TIMELINE, KvnTypes::KVN_RT_CHRONOLOGY, KvnTypes::KVN_RT_PROJECT_CHART,
                   KvnTypes::KVN_RT_VERTICAL_CHART})
    d.events.Charts().Add(kind, -1);
  for (int i = 0; i < d.events.Length(); ++i)
    for (int c = 0; c < d.events[i].GraphicEventSetCount(); ++c) d.events[i].SetUseable(c, EV_IS_USEABLE);
  for (int c = 1; c < d.events.Charts().Length(); ++c) {
    // The legend is switched on before the layout because legend and legend item records are among
    // the names expected below.
    d.events.Charts()[c].GetActiveChart()->GetLegend().SetVisible(true);
    ASSERT_NE(LayoutChartAsVector(d.events, c), nullptr) << c;
  }
  ASSERT_EQ(d.Write(file.string()), 0) << LastError();
  const std::string out = Dump(kDumpClean);
  for (const char* name : {"(bar chart record)", "(flag chart record)", "(vertical chart record)",
                           "(project chart record)", "(chronology record)", "(project column record)",
                           "(project event record)", "(legend record)", "(legend item record)", "(axis record)",
                           "(theme record)", "(text box record)", "(index-list record)", "(flag event record)",
                           "(bar event record)", "(chart category fill record)"})
    EXPECT_TRUE(Has(out, std::string(name) + ": ")) << name << "\n" << out;
  EXPECT_TRUE(Has(out, "type 1027 (project event record): 3 records")) << out;
  EXPECT_FALSE(Has(out, "stops")) << out;
}

// The records of each type come out once each, in the order their chains
// reached them, whatever holds them meanwhile; nothing is left behind in
// the temporary folder.
TEST_F(DataFileDumpTest, RecordsOfATypeComeOutOnceInTheOrderReached) {
  Document d;
  AddSampleContent(d, 40);
  ASSERT_EQ(d.Write(file.string()), 0) << LastError();
  // Counts the entries whose names begin with "dump": rfind from position 0 can match only at the
  // start.
  const auto left = [] {
    std::size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kvn::PrivateTempFolder()))
      n += entry.path().filename().string().rfind("dump", 0) == 0;
    return n;
  };
  // Compared with the count after the dump rather than with 0, so entries that were there before
  // do not matter.
  const std::size_t before = left();
  const std::string out = Dump(kDumpClean);
  EXPECT_EQ(left(), before);
  // The event chain, read again here, gives the expected order.
  std::vector<std::uint32_t> chain;
  {
    CKVNDataFile in(2);
    std::string memo, format;
    ASSERT_EQ(in.OpenRead(file.c_str(), memo, format), 0);
    CDataPool& pool = *in.GetPool();
    std::uint32_t at = pool.GetHeaderRecord()->GetValue<CNumberField<std::uint32_t>>(21)->m_value;
    // The limit of 100 ends the walk even if the links run in a circle; the size check below then
    // fails, as 40 are expected.
    while (at != 0 && chain.size() < 100) {
      const CDataRecord* r = pool.ReadAt(at);
      ASSERT_NE(r, nullptr);
      chain.push_back(at);
      at = r->m_nextLink;
    }
    in.Finish();
  }
  ASSERT_EQ(chain.size(), 40u);
  const std::size_t heading = out.find("type 1 (event record): 40 records\n");
  ASSERT_NE(heading, std::string::npos) << out;
  std::size_t from = heading;
  for (std::uint32_t at : chain) {
    // The " (" after the number keeps offset 120 from matching a line for offset 1200.
    const std::string line = "  record at " + std::to_string(at) + " (";
    // Searching on from the previous record's line is what checks the order: a record printed too
    // early is not found.
    const std::size_t found = out.find(line, from);
    ASSERT_NE(found, std::string::npos) << at;
    EXPECT_EQ(out.find(line, found + 1), std::string::npos) << at;
    from = found;
  }
  const std::size_t next = out.find("\ntype ", heading + 1);
  ASSERT_NE(next, std::string::npos);
  // from now stands at the last event's line, so that line must come before the next type's
  // heading.
  EXPECT_LT(from, next) << "the events stay under their own heading";
}

TEST_F(DataFileDumpTest, FilesThatCannotBeReadSaySo) {
  // No sample has been written yet, so the path names no file.
  EXPECT_TRUE(Has(Dump(kDumpUnreadable), "cannot be opened"));
  WriteFile(file, {'k', 'v', 'n'});
  EXPECT_TRUE(Has(Dump(kDumpUnreadable), "too short for a file header"));
}

}  // namespace
