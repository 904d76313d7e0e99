// Files made to hurt the reader: each is read through the data file object
// and every chain is walked; each ends with a clear reason, and nothing is
// written outside the extraction folder.
#include <gtest/gtest.h>

#include <functional>

#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/records/CChainWalker.h"
#include "kvnlib/records/CEmbedFileField.h"
#include "kvnlib/tests/datafile/FixtureBuilder.h"

using namespace kvntest;

namespace {

constexpr const char* kId = CKVNDataFile::kKind2ApplicationId;
const std::string kMemo = "DoubleConnectorFlags[],Subversion[1],FooterRecord[1]";

// Collects what a walk reports: the number of records handed over and the text of each stop. A
// sound chain adds to records and leaves stops empty.
struct Reasons : CChainWalker::Visitor {
  std::vector<std::string> stops;
  int records = 0;
  void OnRecord(const CDataRecord&) override { ++records; }
  void OnStop(std::uint16_t, std::uint32_t, const std::string& reason) override { stops.push_back(reason); }
};

class HostileFileTest : public ::testing::Test {
 protected:
  // scratch_ must stay declared before the paths, since members are initialised in declaration
  // order and dir is taken from it.
  kvn::test::ScratchFolder scratch_;
  std::filesystem::path dir = scratch_.path();
  std::filesystem::path file = dir / "hostile.kvn";
  std::filesystem::path folder = dir / "extracted";

  void SetUp() override {
    std::filesystem::create_directories(folder);
    CEmbedFileField::SetTempFolder(folder.string());
  }
  void TearDown() override {
    // The list of copies and the temp folder setting are static, so they outlive the fixture.
    // Copies left listed here would upset a later test that expects exactly one.
    DeleteExtractedFiles();
    CEmbedFileField::SetTempFolder("");
  }

  // A file whose header's event chain head (field 21) points at `events`,
  // built by `body`.
  template <class F>
  Bytes Build(F&& body) {
    FixtureBuilder b(kId, 408);
    // Both chain heads start at 0, an empty chain, so only the head that body patches leads to
    // records.
    b.Header({{7, TextBytes(kMemo)}, {21, LE32(0)}, {241, LE32(0)}});
    // Offset of field 21's value: 36 bytes of id and version, 18 of record head, 20 of field head
    // and the 52 of the memo, then field 21's own 20-byte head, giving 146. Field 241's value
    // follows 4 + 20 bytes later, at 170. Adding or reordering header fields above shifts both.
    const std::uint32_t field21 = 36 + 18 + 20 + static_cast<std::uint32_t>(kMemo.size()) + 20;
    const std::uint32_t field241 = field21 + 4 + 20;
    body(b, field21, field241);
    return b.Get();
  }
  Reasons Walk(const Bytes& bytes) {
    WriteFile(file, bytes);
    CKVNDataFile data(2);
    std::string memo, format;
    Reasons reasons;
    // A failed open is recorded as a stop, so a test that expects no stops, or a certain reason,
    // cannot pass on a file that was never walked.
    if (data.OpenRead(file.c_str(), memo, format) != 0) {
      reasons.stops.push_back("not opened");
      return reasons;
    }
    CChainWalker(*data.GetPool()).Walk(reasons);
    data.Finish();
    return reasons;
  }
};

// Event records: field 97 (state bits) and 660 (duration text).
std::vector<StoredField> Event(std::uint32_t state, const std::string& text = "x") {
  return {{97, LE32(state)}, {660, TextBytes(text)}};
}

TEST_F(HostileFileTest, EachDamageEndsItsChainWithAReason) {
  struct Case {
    const char* name;
    std::function<void(FixtureBuilder&, std::uint32_t)> body;  // gets field 21's offset
    const char* reason;
  };
  const Case cases[] = {
      {"a link to itself",
       [](FixtureBuilder& b, std::uint32_t head) {
         const std::uint32_t a = b.Record(1, Event(1));
         b.Patch(head, a);
         // A record's next link is its second word, hence a + 4.
         b.Patch(a + 4, a);
       },
       "already passed"},
      {"a link backwards",
       [](FixtureBuilder& b, std::uint32_t head) {
         const std::uint32_t a = b.Record(1, Event(1));
         // Passing a as prev makes Record link a to c, so the patch below closes a loop of two
         // records.
         const std::uint32_t c = b.Record(1, Event(2), a);
         b.Patch(head, a);
         b.Patch(c + 4, a);
       },
       "already passed"},
      {"an offset past the end",
       [](FixtureBuilder& b, std::uint32_t head) {
         const std::uint32_t a = b.Record(1, Event(1));
         b.Patch(head, a);
         b.Patch(a + 4, 0x7FFFFFF0);
       },
       "outside the data"},
      {"a text size of -1",
       [](FixtureBuilder& b, std::uint32_t head) {
         // The size word is a 64-bit field, so 0xFFFFFFFF stays positive and is written as it
         // stands; a plain -1 would mean the value's own length, 3.
         const std::uint32_t a = b.Record(1, {{97, LE32(1)}, {660, TextBytes("abc"), 0xFFFFFFFF}});
         b.Patch(head, a);
       },
       "cannot be read (stated size 4294967295)"},
      {"a short read in the middle of a value",
       [](FixtureBuilder& b, std::uint32_t head) {
         // The date-time's 40 bytes are cut to 20 by the end of the file.
         const std::uint32_t a = b.Record(1, {{97, LE32(1)}, {181, Bytes(20, 0), 38}});
         b.Patch(head, a);
       },
       "value of field 181"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Reasons r = Walk(Build([&](FixtureBuilder& b, std::uint32_t head, std::uint32_t) { c.body(b, head); }));
    // Exactly one stop: the damaged chain reports once, and the empty chain of field 241 reports
    // nothing.
    ASSERT_EQ(r.stops.size(), 1u);
    EXPECT_NE(r.stops[0].find(c.reason), std::string::npos) << r.stops[0];
  }
}

TEST_F(HostileFileTest, AFooterCountOfAllOnesReadsAsNoMap) {
  const Reasons r = Walk(Build([](FixtureBuilder& b, std::uint32_t, std::uint32_t) {
    // One map entry, type 1034 at offset 44, and then the entry count as the last word of the
    // file.
    b.Append(ByteWriter().U32(1034).U32(44).U32(0xFFFFFFFF).Get());
  }));
  EXPECT_TRUE(r.stops.empty());
  EXPECT_EQ(r.records, 0);
}

TEST_F(HostileFileTest, AnEmbeddedFileNamedToClimbOutStaysInTheExtractionFolder) {
  // Counted before Walk writes the file under test; the extraction folder already exists and is
  // included.
  const auto before = std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator());
  // The last dot of this name belongs to a folder part, not to the file name x, so the copy must
  // end up with no extension.
  const std::string name = "C:\\a.b\\..\\..\\x";
  ByteWriter value;
  // Value layout: name length with its terminator (14 + 1 = 15), the name, a zero byte, the
  // content length 4 and the content.
  value.U32(static_cast<std::uint32_t>(name.size() + 1)).Text(name).U8(0).U32(4).Text("evil");
  const Reasons r = Walk(Build([&](FixtureBuilder& b, std::uint32_t, std::uint32_t images) {
    const std::uint32_t a = b.Record(33, {{242, value.Get()}});
    b.Patch(images, a);
  }));
  EXPECT_TRUE(r.stops.empty());
  EXPECT_EQ(r.records, 1);
  const auto copies = CEmbedFileField::ExtractedFiles();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(std::filesystem::path(copies[0].extractedPath).parent_path(), folder);
  EXPECT_EQ(std::filesystem::path(copies[0].extractedPath).extension(), "");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), before + 1)
      << "only the file under test was added beside the folder";
}

TEST_F(HostileFileTest, NestedEmbeddedFilesCannotCopyTheFileOverAndOver) {
  // Each image record's embedded bytes hold the next record of the chain, so
  // a naive reader would copy the tail of the file once per record.
  constexpr int kDepth = 60;
  const std::string name = "n";
  FixtureBuilder b(kId, 408);
  b.Header({{7, TextBytes(kMemo)}, {241, LE32(0)}});
  const std::uint32_t base = b.Size();
  // Distance from a record's start to its embedded bytes: 18 + 20 + 4 + 1 + 1 + 4 = 48. The next
  // record starts exactly there.
  const std::uint32_t step = 18 + 20 + 4 + static_cast<std::uint32_t>(name.size()) + 1 + 4;
  Bytes inner = TextBytes("end");
  // Built from the last record to the first, because each one needs the finished bytes of all
  // later ones as its content.
  for (int k = kDepth - 1; k >= 0; --k) {
    const std::uint32_t at = base + static_cast<std::uint32_t>(k) * step;
    const std::uint32_t valueSize = static_cast<std::uint32_t>(4 + name.size() + 1 + 4 + inner.size());
    ByteWriter r;
    // The size word counts 20 for the record head although 18 bytes are written, as
    // FixtureBuilder::Record does from version 259.
    r.U32(k ? at - step : 0).U32(k + 1 < kDepth ? at + step : 0).U32(0).U32(20 + 20 + valueSize).U16(33);
    r.U32(0).U32(0).U32(242).U32(0).U32(valueSize);
    r.U32(static_cast<std::uint32_t>(name.size() + 1)).Text(name).U8(0).U32(static_cast<std::uint32_t>(inner.size()));
    Bytes record = r.Get();
    record.insert(record.end(), inner.begin(), inner.end());
    inner = record;
  }
  b.Append(inner);
  // This header has no field 21, so field 241's value sits at 146, where Build has field 21's.
  b.Patch(36 + 18 + 20 + static_cast<std::uint32_t>(kMemo.size()) + 20, base);  // field 241
  const std::uint64_t fileSize = b.Get().size();
  const Reasons r = Walk(b.Get());
  ASSERT_EQ(r.stops.size(), 1u);
  EXPECT_NE(r.stops[0].find("value of field 242"), std::string::npos) << r.stops[0];
  EXPECT_LT(r.records, kDepth);
  std::uint64_t copied = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) copied += e.file_size();
  // The file is 158 + 60 * 48 + 3 = 3041 bytes. Copying every tail would write 85140 bytes, about
  // 28 times that, so a limit of four times tells the two apart.
  EXPECT_LE(copied, 4 * fileSize);
}

}  // namespace
