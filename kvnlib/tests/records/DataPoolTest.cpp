// The record file: layout of what the pool writes, and reading back through
// chains, the footer map and every kind of damage a stored offset can carry.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <set>

#include "kvnlib/records/CDataPool.h"
#include "kvnlib/records/CMemoField.h"
#include "kvnlib/records/CNumberField.h"
#include "kvnlib/records/RecordReadMode.h"
#include "kvnlib/foundation/SaveBeside.h"
#include "kvnlib/tests/records/RecordTestUtil.h"

using namespace kvntest;

namespace {

// Writes record files through CDataPool and compares them with bytes composed by hand, or composes
// files by hand, some of them damaged, and checks what the pool reads from them. A save runs from
// Open with kCreate through WriteFirst, WriteNext and perhaps WriteFooter to Close, and the target
// changes only when Close succeeds. Reading starts from an offset, kept in the header record or
// the footer map, and follows next links until a 0 or a link that is refused. Damage shows as -1
// or a null record with a reason in LastError, while a file that cannot be opened or put in place
// raises CReadWriteException. The later fixtures build on DataPoolTest: some append to
// HeaderBytes, and KilledSaveTest kills a child process in the middle of a save.
constexpr const char* kId = "TESTFILE";

// A small schema: a header record with a text (7) and a chain head (21),
// a record type 5 with a uint32 (9) and a text (216), and a type 6 with a
// single uint32 (30) that a later version added.
struct TestSchema {
  CDataRecordTemplate header{2};
  CDataRecordTemplate five{5};
  CDataRecordTemplate six{6};
  TestSchema() {
    // Fields are added here with the higher id first, yet the expected bytes have the lower id
    // first, so the tests also pin that the file does not follow this order of adding.
    header.AddField(CField<CNumberField<std::uint32_t>, 21, 261, 408>());
    header.AddField(CField<CMemoField, 7, 258, 408>());
    five.AddField(CField<CMemoField, 216, 300, 408>());
    five.AddField(CField<CNumberField<std::uint32_t>, 9, 265, 408>());
    six.AddField(CField<CNumberField<std::uint32_t>, 30, 265, 408>());
  }
  // The pointers lead into this object, and the tests also pass &header to the pool, so the schema
  // has to outlive the pools made from it.
  std::vector<const CDataRecordTemplate*> Types() const { return {&five, &six}; }
};

// A failed ASSERT in a helper returns from the helper alone; the test is marked as failed but its
// next statement still runs.
void SetU32(CDataRecord& r, std::uint32_t id, std::uint32_t v) {
  ASSERT_TRUE(r.SetFieldValue(id, CNumberField<std::uint32_t>(v)));
}
void SetText(CDataRecord& r, std::uint32_t id, const char* t) { ASSERT_TRUE(r.SetFieldValue(id, CMemoField(t))); }
// The result of GetValue is used without a check, so the record's template must hold field id with
// exactly this type.
std::uint32_t U32(CDataRecord* r, std::uint32_t id) { return r->GetValue<CNumberField<std::uint32_t>>(id)->m_value; }
std::string Text(CDataRecord* r, std::uint32_t id) { return r->GetValue<CMemoField>(id)->m_text; }

// The header written for the test schema at 408 with an empty memo and the
// chain head unset: 32 id bytes, version, then the header record.
ByteWriter HeaderBytes(std::uint32_t head = 0xFFFFFFFF) {
  // The offsets add up as 32 id bytes + 4 version bytes = 36, a record head of 18 up to 54, field
  // 7 with 20 bytes up to 74, field 21 with 24 bytes up to 98, and two closing words up to 106.
  // That is the 44 + 62 the tests use as the start of the data.
  ByteWriter w;
  w.Id(kId).U32(408);
  // Header record at 36: links, reserved, size 16 + 4 + (20 + 0) + (20 + 4).
  w.U32(0).U32(0).U32(0).U32(64).U16(2);
  w.U32(0).U32(74).U32(7).U32(0).U32(0);             // field 7 at 54, empty text
  w.U32(54).U32(0).U32(21).U32(0).U32(4).U32(head);  // field 21 at 74
  // The size words count two more than the bytes they cover: the record of 62 bytes says 64, and
  // this word says 108 although the data starts at 106.
  w.U32(44 + 62 + 2).U32(0);                         // header size 46 + n, reserved
  return w;
}

class DataPoolTest : public ::testing::Test {
 protected:
  // Members are initialised in the order of declaration, so the folder must stay above dir, and
  // dir above file, which are derived from it.
  kvn::test::ScratchFolder scratch_;
  std::filesystem::path dir = scratch_.path();
  std::filesystem::path file = dir / "pool.kvn";
  TestSchema schema;
};

TEST_F(DataPoolTest, EmptyFileIsExactlyTheHeaderAndAnEmptyFooter) {
  {
    CDataPool pool(&schema.header, schema.Types());
    ASSERT_EQ(pool.Open(file.c_str(), kId, 408, CDataPool::kCreate), 0);
    EXPECT_EQ(pool.WriteFooter(), 0);
    EXPECT_EQ(pool.Close(), 0);
  }
  ByteWriter expected = HeaderBytes();
  expected.U32(0);  // the footer count alone
  EXPECT_EQ(ReadFile(file), expected.Get());
  // The 106 bytes up to the data and the 4 of the footer count make 110; a save without records
  // adds nothing else.
  EXPECT_EQ(ReadFile(file).size(), 48u + 62u);
}

TEST_F(DataPoolTest, RecordLayoutLinksFieldsForwardAndBack) {
  std::uint32_t p = 0;
  {
    CDataPool pool(&schema.header, schema.Types());
    ASSERT_EQ(pool.Open(file.c_str(), kId, 408, CDataPool::kCreate), 0);
    CDataRecord r(schema.five);
    SetU32(r, 9, 0x01020304);
    SetText(r, 216, "ab");
    ASSERT_EQ(pool.WriteFirst(&r, &p), 0);
    ASSERT_EQ(pool.Close(), 0);
  }
  // The first record lies directly after the header, at 106.
  ASSERT_EQ(p, 44u + 62u);
  ByteWriter w = HeaderBytes();
  // The record head takes 18 bytes, so field 9 starts at p + 18 = 124 and, with 20 bytes of its
  // own head and 4 of value, field 216 starts at p + 42 = 148. Field links are offsets in the
  // file, not in the record.
  w.U32(0).U32(0).U32(0).U32(66).U16(5);
  w.U32(0).U32(p + 42).U32(9).U32(0).U32(4).U32(0x01020304);
  w.U32(p + 18).U32(0).U32(216).U32(0).U32(2).Text("ab");
  EXPECT_EQ(ReadFile(file), w.Get());
  // 18 + 24 + 22 bytes make 64, while the size word above says 66.
  EXPECT_EQ(ReadFile(file).size() - p, 64u);
}

TEST_F(DataPoolTest, ChainsAreBackPatchedAndReadBackInOrder) {
  std::uint32_t headFive = 0, headSix = 0;
  {
    CDataPool pool(&schema.header, schema.Types());
    ASSERT_EQ(pool.Open(file.c_str(), kId, 408, CDataPool::kCreate), 0);
    CDataRecord five(schema.five), six(schema.six);
    for (std::uint32_t i = 0; i < 3; ++i) {
      SetU32(five, 9, i);
      SetU32(six, 30, 100 + i);
      // The two types are written in turn, so neighbours in the file belong to different chains.
      // WriteNext has to link to the last record of its own type and patch the next link of that
      // earlier record, which was written before the new offset was known.
      ASSERT_EQ(i == 0 ? pool.WriteFirst(&five, &headFive) : pool.WriteNext(&five), 0);
      ASSERT_EQ(i == 0 ? pool.WriteFirst(&six, &headSix) : pool.WriteNext(&six), 0);
    }
    // The header record already has its place in front of the chains, so a head offset set now
    // reaches the file at Close. That works because a number field keeps its 4 bytes whatever its
    // value.
    SetU32(*pool.GetHeaderRecord(), 21, headFive);
    pool.ChainHead(6) = headSix;
    ASSERT_EQ(pool.WriteFooter(), 0);
    ASSERT_EQ(pool.Close(), 0);
  }
  CDataPool pool(&schema.header, schema.Types());
  ASSERT_EQ(pool.Open(file.c_str(), "", 408, CDataPool::kRead), 0);
  EXPECT_EQ(pool.GetApplicationId(), kId);
  EXPECT_EQ(U32(pool.GetHeaderRecord(), 21), headFive);
  ASSERT_EQ(pool.ReadFooter(), 0);
  EXPECT_EQ(pool.ChainHead(6), headSix);
  std::vector<std::uint32_t> fives, sixes;
  pool.ForEachInChain(headFive, 5, [&](CDataRecord& r) {
    fives.push_back(U32(&r, 9));
    return true;
  });
  pool.ForEachInChain(headSix, 6, [&](CDataRecord& r) {
    sixes.push_back(U32(&r, 30));
    return true;
  });
  EXPECT_EQ(fives, (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_EQ(sixes, (std::vector<std::uint32_t>{100, 101, 102}));
  // A chain that ends by a next link of 0 gives a null record without an error text; callers tell
  // a regular end from damage by LastError.
  EXPECT_EQ(pool.ReadNext(), nullptr);  // after the last record
  EXPECT_TRUE(pool.LastError().empty());
}

TEST_F(DataPoolTest, WriteNextWithoutFirstAndTwoFirstsStartSeparateChains) {
  std::uint32_t a = 0, b = 0;
  {
    CDataPool pool(&schema.header, schema.Types());
    ASSERT_EQ(pool.Open(file.c_str(), kId, 408, CDataPool::kCreate), 0);
    CDataRecord r(schema.six);
    SetU32(r, 30, 1);
    ASSERT_EQ(pool.WriteNext(&r), 0);  // no earlier record: previous 0, nothing patched
    SetU32(r, 30, 2);
    ASSERT_EQ(pool.WriteFirst(&r, &a), 0);
    SetU32(r, 30, 3);
    ASSERT_EQ(pool.WriteFirst(&r, &b), 0);
    SetU32(r, 30, 4);
    ASSERT_EQ(pool.WriteNext(&r), 0);
    ASSERT_EQ(pool.Close(), 0);
  }
  CDataPool pool(&schema.header, schema.Types());
  ASSERT_EQ(pool.Open(file.c_str(), "", 408, CDataPool::kRead), 0);
  // The record with value 1 was the first one written, so it lies at 106. Its next link must still
  // be 0, because the WriteFirst that followed starts a chain of its own and does not patch the
  // record before it.
  CDataRecord* first = pool.ReadAt(44 + 62);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->m_prevLink, 0u);
  EXPECT_EQ(first->m_nextLink, 0u);
  std::vector<std::uint32_t> seen;
  pool.ForEachInChain(a, 6, [&](CDataRecord& r) {
    seen.push_back(U32(&r, 30));
    return true;
  });
  EXPECT_EQ(seen, std::vector<std::uint32_t>{2});
  seen.clear();
  pool.ForEachInChain(b, 6, [&](CDataRecord& r) {
    seen.push_back(U32(&r, 30));
    return true;
  });
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{3, 4}));
}

TEST_F(DataPoolTest, ApplicationIdKeepsAtMostThirtyTwoCharacters) {
  const std::string exact(32, 'X');
  // The second id has 36 characters, of which the last four must be cut, or they would push the
  // version out of its place at offset 32.
  for (const std::string& id : {exact, exact + "TAIL"}) {
    {
      CDataPool pool(&schema.header, schema.Types());
      ASSERT_EQ(pool.Open(file.c_str(), id.c_str(), 408, CDataPool::kCreate), 0);
      ASSERT_EQ(pool.Close(), 0);
    }
    Bytes bytes = ReadFile(file);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 32), exact);
    // Numbers are stored with the low byte first: 408 is 0x198, so the byte at 32 is 0x98.
    EXPECT_EQ(bytes[32], 408 & 0xFF);  // the version follows without terminator
  }
}

TEST_F(DataPoolTest, NewerFileOpensAndItsHeaderRecordIsRead) {
  ByteWriter w;
  w.Id(kId).U32(409);
  w.U32(0).U32(0).U32(0).U32(66).U16(2);
  // The text of two characters makes field 7 22 bytes long, which moves field 21 from 74 to 76 and
  // raises the record's size word from 64 to 66.
  w.U32(0).U32(76).U32(7).U32(0).U32(2).Text("hi");
  w.U32(54).U32(0).U32(21).U32(0).U32(4).U32(77);
  // The header size word is 0 here and the file must open all the same, so reading cannot depend
  // on it.
  w.U32(0).U32(0);
  WriteFile(file, w.Get());
  CDataPool pool(&schema.header, schema.Types());
  ASSERT_EQ(pool.Open(file.c_str(), "", 408, CDataPool::kRead), 0);
  EXPECT_EQ(pool.GetFormatVersion(), 409u);
  EXPECT_EQ(Text(pool.GetHeaderRecord(), 7), "hi");
  EXPECT_EQ(U32(pool.GetHeaderRecord(), 21), 77u);
}

// --- footer ------------------------------------------------------------------

class FooterTest : public DataPoolTest {
 protected:
  // A file of the test schema whose last bytes are the given tail.
  void WriteWithTail(const ByteWriter& tail) {
    // The count is the last word of the file and the pairs of type and offset stand before it, so
    // a tail decides what ReadFooter finds.
    ByteWriter w = HeaderBytes();
    Bytes all = w.Get();
    all.insert(all.end(), tail.Get().begin(), tail.Get().end());
    WriteFile(file, all);
  }
};

TEST_F(FooterTest, CountsOfZeroAndAllOnesMeanNoMap) {
  for (std::uint32_t count : {0u, 0xFFFFFFFFu}) {
    ByteWriter tail;
    // A pair that would be valid stands before the count, so an empty map shows that the count
    // alone decided. Both counts are a success with no chains, not an error.
    tail.U32(5).U32(44 + 62).U32(count);
    WriteWithTail(tail);
    CDataPool pool(&schema.header, schema.Types());
    ASSERT_EQ(pool.Open(file.c_str(), "", 408, CDataPool::kRead), 0);
    EXPECT_EQ(pool.ReadFooter(), 0);
    EXPECT_TRUE(pool.ChainHeads().empty());
  }
}

TEST_F(FooterTest, CountWhoseMapDoesNotFitIsRefused) {
  // 8n + 4 overflows 32 bits for n = 0x20000000; either way the map cannot
  // fit between the header and the end.
  for (std::uint32_t count : {3u, 0x20000000u, 0x7FFFFFFFu, 0xFFFFFFFEu}) {
    // A count of 3 needs 3 * 8 + 4 = 28 bytes where only 12 follow the header. With 0x20000000 the
    // product wraps to 0 in 32 bits, and the sum of 4 would seem to fit, so the size has to be
    // worked out in a wider type or bounded first.
    ByteWriter tail;
    tail.U32(5).U32(44 + 62).U32(count);
    WriteWithTail(tail);
    CDataPool pool(&schema.header, schema.Types());
    ASSERT_EQ(pool.Open(file.c_str(), "", 408, CDataPool::kRead), 0);
    EXPECT_EQ(pool.ReadFooter(), -1) << count;
    EXPECT_TRUE(pool.ChainHeads().empty());
    EXPECT_NE(pool.LastError().find("does not fit"), std::string::npos);
  }
}

TEST_F(FooterTest, PairsOutsideTheDataAreDroppedAndRepeatsKeepTheLast) {
  const std::uint32_t data = 44 + 62;
  ByteWriter tail;
  tail.Zeros(16);  // room for records
  // The data starts at 106. Type 5 points past the end and type 6 to 20, inside the header, so
  // both are dropped without failing the read; type 3 comes twice, with 106 and then 110, and the
  // later one stays.
  tail.U32(3).U32(data).U32(5).U32(0xFFFFFFF0).U32(6).U32(20).U32(3).U32(data + 4).U32(4);
  WriteWithTail(tail);
  CDataPool pool(&schema.header, schema.Types());
  ASSERT_EQ(pool.Open(file.c_str(), "", 408, CDataPool::kRead), 0);
  ASSERT_EQ(pool.ReadFooter(), 0);
  EXPECT_EQ(pool.ChainHeads(), (std::map<std::uint32_t, std::uint32_t>{{3, data + 4}}));
}

// --- chain heads and damaged links -------------------------------------------

// A file with one record of type 6 at the data start whose next link is
// `next`, followed by filler.
class DamagedChainTest : public DataPoolTest {
 protected:
  static constexpr std::uint32_t kData = 44 + 62;
  // The first record lies at 106 and the second at 148, and the file ends at 190 without a footer.
  // Only the next links vary; the previous link of the second record is always right.
  void WriteChain(std::uint32_t next, std::uint32_t secondNext = 0) {
    ByteWriter w = HeaderBytes(kData);
    auto record = [&](std::uint32_t prev, std::uint32_t nxt, std::uint32_t value) {
      const std::uint32_t at = static_cast<std::uint32_t>(w.Size());
      // The record takes 18 + 24 = 42 bytes and its size word says 44, two more as elsewhere in
      // the format.
      w.U32(prev).U32(nxt).U32(0).U32(44).U16(6);
      w.U32(0).U32(0).U32(30).U32(0).U32(4).U32(value);
      return at;
    };
    const std::uint32_t first = record(0, next, 1);
    record(first, secondNext, 2);  // a second record at kData + 42
    WriteFile(file, w.Get());
  }
  // Gathers the values handed out before the walk stops; the reason for stopping stays in the
  // pool's LastError for the caller to check.
  std::vector<std::uint32_t> Walk(CDataPool& pool) {
    std::vector<std::uint32_t> values;
    pool.ForEachInChain(kData, 6, [&](CDataRecord& r) {
      values.push_back(U32(&r, 30));
      return true;
    });
    return values;
  }
};

TEST_F(DamagedChainTest, ChainHeadsOfZeroAllOnesAndPastTheEndMeanNoChain) {
  WriteChain(0);
  CDataPool pool(&schema.header, schema.Types());
  ASSERT_EQ(pool.Open(file.c_str(), "", 408, CDataPool::kRead), 0);
  // With a file of 190 bytes and data from 106 on, 100000 lies past the end and 40 inside the
  // header. ReadAt refuses the same offsets as IsChain and leaves a reason.
  for (std::uint32_t head : {0u, 0xFFFFFFFFu, 100000u, 40u}) {
    EXPECT_FALSE(pool.IsChain(head)) << head;
    EXPECT_EQ(pool.ReadAt(head), nullptr) << head;
    EXPECT_FALSE(pool.LastError().empty());
  }
  EXPECT_TRUE(pool.IsChain(kData));
  EXPECT_NE(pool.ReadAt(kData), nullptr);
}

TEST_F(DamagedChainTest, BadLinksEndTheChainWithAReason) {
  struct Case {
    const char* name;
    std::uint32_t next, secondNext;
    std::vector<std::uint32_t> values;
    const char* reason;
  };
  // A bad link costs only what lies behind it: the records read before it are still delivered. For
  // the cycle, 106 leads to 148 and back to 106, so 1 and 2 come once and the return is refused. A
  // link to 110 reads the head four bytes off, so its type word falls on zero bytes of the first
  // field's link and gives type 0, which the schema does not have.
  const Case cases[] = {
      {"to itself", kData, 0, {1}, "already passed"},
      {"backwards into a cycle", kData + 42, kData, {1, 2}, "already passed"},
      {"past the end", 5000, 0, {1}, "outside the data"},
      {"into the header", 40, 0, {1}, "outside the data"},
      {"into the middle of a record", kData + 4, 0, {1}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteChain(c.next, c.secondNext);
    CDataPool pool(&schema.header, schema.Types());
    ASSERT_EQ(pool.Open(file.c_str(), "", 408, CDataPool::kRead), 0);
    EXPECT_EQ(Walk(pool), c.values);
    EXPECT_FALSE(pool.LastError().empty());
    EXPECT_NE(pool.LastError().find(c.reason), std::string::npos) << pool.LastError();
  }
}

TEST_F(DamagedChainTest, RecordsOfUnknownTypesArePassedOverAlongTheirChain) {
  ByteWriter w = HeaderBytes();
  const std::uint32_t first = static_cast<std::uint32_t>(w.Size());
  // A record of 18 bytes is a head without fields, so the known record follows at first + 18 =
  // 124. ReadAt returns that one although it was asked for the offset of the unknown record.
  w.U32(0).U32(first + 18).U32(0).U32(20).U16(99);  // unknown type, no fields
  w.U32(first).U32(0).U32(0).U32(44).U16(6);
  w.U32(0).U32(0).U32(30).U32(0).U32(4).U32(7);
  WriteFile(file, w.Get());
  CDataPool pool(&schema.header, schema.Types());
  ASSERT_EQ(pool.Open(file.c_str(), "", 408, CDataPool::kRead), 0);
  CDataRecord* r = pool.ReadAt(first);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetType(), 6);
  EXPECT_EQ(U32(r, 30), 7u);

  // The same unknown record alone: no known type follows.
  ByteWriter lone = HeaderBytes();
  // With a next link of 0 there is nothing to pass on to, so the result is null, and unlike the
  // end of a chain already being read it leaves a reason.
  lone.U32(0).U32(0).U32(0).U32(20).U16(99);
  WriteFile(file, lone.Get());
  ASSERT_EQ(pool.Open(file.c_str(), "", 408, CDataPool::kRead), 0);
  EXPECT_EQ(pool.ReadAt(first), nullptr);
  EXPECT_NE(pool.LastError().find("no record of a known type"), std::string::npos);
}

// Each file is read twice, once with plain record reads switched on and once without, and the two
// transcripts must agree in records, links, values and final error text.
TEST_F(DamagedChainTest, ChainWalksGiveTheSameRecordsAndReasonsBothWays) {
  // Records in file order: a type (6 holds field 30 = its index + 1; 5 and
  // the unknown 99 hold no fields) and where its next link goes: another
  // record, 0 (kEnd), past the file (kOut) or into its own middle (kInside).
  constexpr int kEnd = -1, kOut = -2, kInside = -3;
  struct Stored {
    std::uint16_t type;
    int next;
  };
  struct Case {
    const char* name;
    std::vector<Stored> records;
    std::uint32_t cut;  // bytes cut off the file's end
  };
  const Case cases[] = {
      {"unknown records passed over", {{6, 1}, {99, 2}, {99, 3}, {6, kEnd}}, 0},
      {"an unknown record first", {{99, 1}, {6, 2}, {6, kEnd}}, 0},
      {"an unknown record last", {{6, 1}, {99, kEnd}}, 0},
      {"an unknown record linked to itself", {{6, 1}, {99, 1}}, 0},
      {"an unknown record linked back", {{6, 1}, {99, 2}, {99, 1}}, 0},
      {"an unknown record linked past the file", {{6, 1}, {99, kOut}}, 0},
      {"an unknown record linked into itself", {{6, 1}, {99, kInside}}, 0},
      {"a record linked back past an unknown one", {{6, 1}, {99, 2}, {6, 0}}, 0},
      {"a record of another known type", {{6, 1}, {5, 2}, {6, kEnd}}, 0},
      {"a record cut short", {{6, 1}, {6, kEnd}}, 30},
      {"an unknown record cut short", {{6, 1}, {99, kEnd}}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint32_t> at;
    // The offsets are worked out before anything is written, because a next link may point forward
    // to a record whose place must already be known. Type 6 takes 42 bytes, a record without
    // fields 18.
    std::uint32_t end = kData;
    for (const Stored& r : c.records) {
      at.push_back(end);
      end += r.type == 6 ? 42 : 18;
    }
    ByteWriter w = HeaderBytes(kData);
    for (std::size_t i = 0; i < c.records.size(); ++i) {
      const Stored& r = c.records[i];
      const std::uint32_t next = r.next >= 0     ? at[static_cast<std::size_t>(r.next)]
                                 : r.next == kOut ? 50000
                                 : r.next == kInside ? at[i] + 4
                                                     : 0;
      // The previous link always names the neighbour in the file, also where the next links run
      // differently, so reading has to follow the next links alone.
      w.U32(i == 0 ? 0 : at[i - 1]).U32(next).U32(0).U32(r.type == 6 ? 44 : 20).U16(r.type);
      if (r.type == 6) w.U32(0).U32(0).U32(30).U32(0).U32(4).U32(static_cast<std::uint32_t>(i + 1));
    }
    Bytes bytes = w.Get();
    // Cutting 30 bytes leaves 12 of the second record's 42, and cutting 10 leaves 8 of the unknown
    // record's 18, so in both cases even the record head is incomplete.
    bytes.resize(bytes.size() - c.cut);
    WriteFile(file, bytes);
    // The chain from every record: where its records lie and link to, the
    // values of those of type 6, and why it ended.
    auto transcript = [&](bool plain) {
      kvn::records::SetPlainRecordReadsForTesting(plain);
      CDataPool pool(&schema.header, schema.Types());
      std::string out;
      if (pool.Open(file.c_str(), "", 408, CDataPool::kRead) != 0) return std::string("not opened");
      // Starting from every stored record, unknown ones included, covers entering a chain in the
      // middle. The offset in the transcript shows where ReadAt really landed after passing over
      // unknown types.
      for (const std::uint32_t head : at) {
        for (CDataRecord* r = pool.ReadAt(head); r; r = pool.ReadNext())
          out += std::to_string(r->GetType()) + "@" + std::to_string(r->m_ownOffset) + "<" +
                 std::to_string(r->m_prevLink) + ">" + std::to_string(r->m_nextLink) + "=" +
                 (r->GetType() == 6 ? std::to_string(U32(r, 30)) : "") + " ";
        out += "| " + pool.LastError() + "\n";
      }
      kvn::records::SetPlainRecordReadsForTesting(false);
      return out;
    };
    const std::string plain = transcript(true);
    EXPECT_EQ(transcript(false), plain);
    // Two empty or unopened transcripts would be equal as well; finding a record of type 6 shows
    // that something was read.
    EXPECT_NE(plain.find("6@"), std::string::npos) << plain;
  }
}

// --- saving -------------------------------------------------------------------

TEST_F(DataPoolTest, AFailedSaveLeavesTheTargetAsItWas) {
  const Bytes before{'o', 'l', 'd'};
  WriteFile(file, before);
  {
    CDataPool pool(&schema.header, schema.Types());
    ASSERT_EQ(pool.Open(file.c_str(), kId, 408, CDataPool::kCreate), 0);
    CDataRecord r(schema.five);
    ASSERT_EQ(pool.WriteFirst(&r), 0);
    // The records themselves were written without trouble; the mark alone must make Close give up
    // and keep the old target.
    pool.MarkFailed();
    EXPECT_EQ(pool.Close(), -1);
  }
  EXPECT_EQ(ReadFile(file), before);
  {
    // Destroyed while still open: abandoned as well.
    CDataPool pool(&schema.header, schema.Types());
    ASSERT_EQ(pool.Open(file.c_str(), kId, 408, CDataPool::kCreate), 0);
  }
  EXPECT_EQ(ReadFile(file), before);
  // Both abandoned saves must also take their own unfinished file with them, so the old target is
  // the single entry in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1)
      << "no unfinished file is left beside the target";
}

TEST_F(DataPoolTest, HeaderRecordThatChangesSizeIsNotRewritten) {
  const Bytes before{'o', 'l', 'd'};
  WriteFile(file, before);
  CDataPool pool(&schema.header, schema.Types());
  ASSERT_EQ(pool.Open(file.c_str(), kId, 408, CDataPool::kCreate), 0);
  // Ten characters would let the header record grow from 62 to 72 bytes, over the words and
  // records that follow it at fixed offsets. Close therefore refuses the save instead of rewriting
  // the header.
  SetText(*pool.GetHeaderRecord(), 7, "longer now");
  EXPECT_EQ(pool.Close(), -1);
  EXPECT_NE(pool.LastError().find("changed its size"), std::string::npos);
  EXPECT_EQ(ReadFile(file), before);
}

TEST_F(DataPoolTest, OffsetsPastTheLimitFailTheWrite) {
  CDataPool pool(&schema.header, schema.Types());
  ASSERT_EQ(pool.Open(file.c_str(), kId, 408, CDataPool::kCreate), 0);
  // The limit is 106 + 88 = 194. Records of 42 bytes end at 148 and 190, and a third would end at
  // 232, so it is the first to fail.
  pool.SetMaxOffsetForTesting(44 + 62 + 2 * 44);
  CDataRecord r(schema.six);
  EXPECT_EQ(pool.WriteFirst(&r), 0);
  EXPECT_EQ(pool.WriteNext(&r), 0);
  EXPECT_EQ(pool.WriteNext(&r), -1);  // would end past the limit
  EXPECT_TRUE(pool.HasFailed());
  EXPECT_EQ(pool.Close(), -1);
  // There was no target before this save, so a failed one must not create it.
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(DataPoolTest, ImagesPastTheLimitFailTheWriteAndKeepTheOldFile) {
  const Bytes before{'o', 'l', 'd'};
  WriteFile(file, before);
  CDataPool pool(&schema.header, schema.Types());
  ASSERT_EQ(pool.Open(file.c_str(), kId, 408, CDataPool::kCreate), 0);
  pool.SetMaxOffsetForTesting(44 + 62 + 2 * 44);
  CDataRecord r(schema.six);
  kvn::records::RecordImageWriter::Image image;
  // The image is made once and written several times, so whatever depends on its place in the file
  // has to be settled at each write. The limit must hold on this path just as for WriteFirst and
  // WriteNext.
  ASSERT_TRUE(pool.MakeImage(r, image));
  EXPECT_EQ(image.bytes.size(), 42u);  // links, words, type and one number field
  EXPECT_EQ(pool.WriteImage(image, true), 0);
  EXPECT_EQ(pool.WriteImage(image, false), 0);
  EXPECT_EQ(pool.WriteImage(image, false), -1);  // would end past the limit
  EXPECT_TRUE(pool.HasFailed());
  EXPECT_EQ(pool.Close(), -1);
  EXPECT_EQ(ReadFile(file), before);
}

TEST_F(DataPoolTest, AFinishThatCannotRenameRaisesAndLeavesNothingOpen) {
  CDataPool pool(&schema.header, schema.Types());
  ASSERT_EQ(pool.Open(file.c_str(), kId, 408, CDataPool::kCreate), 0);
  // The file being written is open and stays writable after its folder is gone, so the failure
  // comes only when Close puts it in place.
  std::filesystem::remove_all(dir);  // the finished file can no longer replace the target
  EXPECT_THROW(pool.Close(), CReadWriteException);
  EXPECT_EQ(pool.GetMode(), CDataPool::kClosed);
  // The raise has already left the pool closed, so a second Close has nothing to do and reports
  // success.
  EXPECT_EQ(pool.Close(), 0);
}

TEST_F(DataPoolTest, DestroyingAPoolInAnyStateDoesNotThrow) {
  // The pool is made with new so that its destruction is a statement the macro can wrap.
  // Destructors are noexcept unless declared otherwise, so an exception leaving this one would end
  // the whole test program.
  auto* writing = new CDataPool(&schema.header, schema.Types());
  ASSERT_EQ(writing->Open(file.c_str(), kId, 408, CDataPool::kCreate), 0);
  std::filesystem::remove_all(dir);
  EXPECT_NO_THROW(delete writing);
  EXPECT_FALSE(std::filesystem::exists(file));
}

// --- killed saves ------------------------------------------------------------

// The names in the folder.
std::set<std::string> Names(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

class KilledSaveTest : public DataPoolTest {
 protected:
  // The switch is global and would carry over into later tests. Resetting it here also covers
  // tests that stop early at a failed ASSERT.
  void TearDown() override { kvn::AllowUnnamedFilesBeside(true); }

  // Saves a file of `records` records of type 6 to the target.
  void Save(int records) {
    CDataPool pool(&schema.header, schema.Types());
    ASSERT_EQ(pool.Open(file.c_str(), kId, 408, CDataPool::kCreate), 0);
    CDataRecord r(schema.six);
    for (int i = 0; i < records; ++i) ASSERT_EQ(i == 0 ? pool.WriteFirst(&r) : pool.WriteNext(&r), 0);
    ASSERT_EQ(pool.Close(), 0);
  }
  // A save in a child process, killed after its records are written and
  // before it finishes.
  void KilledSave() {
    // The save needs a process of its own, because SIGKILL cannot be caught and ends it without
    // running destructors or any other cleanup.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      CDataPool pool(&schema.header, schema.Types());
      // The child must never return into the test runner, and _exit leaves without the exit
      // handlers inherited from the parent.
      if (pool.Open(file.c_str(), kId, 408, CDataPool::kCreate) != 0) ::_exit(1);
      CDataRecord r(schema.six);
      // 5000 records of 42 bytes make 210,000 bytes, so the save is well under way when it dies.
      // Results are ignored because the parent judges only how the child ended.
      for (int i = 0; i < 5000; ++i) (void)(i == 0 ? pool.WriteFirst(&r) : pool.WriteNext(&r));
      ::raise(SIGKILL);
      ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Only death by SIGKILL counts; an ordinary exit would mean that the file could not be opened
    // or that the signal did not work.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  }
  // Makes every file in the folder look an hour old.
  void AgeFiles() {
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      std::filesystem::last_write_time(entry.path(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  }
};

TEST_F(KilledSaveTest, AKilledSaveLeavesNothingWhereTheFileSystemAllows) {
  Save(2);
  const Bytes before = ReadFile(file);
  KilledSave();
  // The folder is listed after the child's death, when nobody can tidy up any more; a file without
  // a name vanishes with the last process that has it open.
  EXPECT_EQ(Names(dir), std::set<std::string>{"pool.kvn"}) << "the unfinished file had no name";
  EXPECT_EQ(ReadFile(file), before);
}

TEST_F(KilledSaveTest, TheNextSaveRemovesWhatAKilledNamedSaveLeft) {
  kvn::AllowUnnamedFilesBeside(false);
  Save(2);
  const Bytes before = ReadFile(file);
  KilledSave();
  KilledSave();
  const auto left = Names(dir);
  // The target and one leftover for each killed save: the second save found the first leftover but
  // had to keep it, as it was too new.
  ASSERT_EQ(left.size(), 3u);
  for (const std::string& name : left) {
    if (name == "pool.kvn") continue;
    // The name is built from 10 characters of prefix, 12 of a varying part and 4 of the ending
    // .tmp, 26 together.
    EXPECT_TRUE(name.rfind(".pool.kvn.", 0) == 0 && name.size() == 26) << name;
  }
  EXPECT_EQ(ReadFile(file), before);
  // Too new to tell from a save that has only just begun: kept.
  EXPECT_EQ(kvn::RemoveStaleFilesBeside(file.string()), 0);
  AgeFiles();
  // No separate call to remove files is made after ageing, so it is the save itself that clears
  // the leftovers. Three records instead of two make sure that the new content differs from the
  // old.
  Save(3);
  EXPECT_EQ(Names(dir), std::set<std::string>{"pool.kvn"});
  EXPECT_NE(ReadFile(file), before);
}

TEST_F(KilledSaveTest, OnlyUnheldFilesOfTheTargetsOwnPatternAreRemoved) {
  kvn::AllowUnnamedFilesBeside(false);
  // A live save of the same target holds its file.
  CDataPool live(&schema.header, schema.Types());
  ASSERT_EQ(live.Open(file.c_str(), kId, 408, CDataPool::kCreate), 0);
  // Each name misses the pattern in one point: an added ending, capital digits, 11 digits instead
  // of 12, another target, no leading dot, and letters that are not hexadecimal.
  const std::set<std::string> strangers = {
      ".pool.kvn.0123456789ab.tmp.bak", ".pool.kvn.0123456789AB.tmp", ".pool.kvn.0123456789a.tmp",
      ".other.kvn.0123456789ab.tmp",    "pool.kvn.0123456789ab.tmp",  ".pool.kvn.zzzzzzzzzzzz.tmp"};
  for (const std::string& name : strangers) WriteFile(dir / name, {'x'});
  // The directory and the link carry names that fit the pattern completely, so only their kind can
  // save them from removal.
  std::filesystem::create_directory(dir / ".pool.kvn.00000000000d.tmp");
  // The link must lead to a file that exists, since AgeFiles sets times through links and would
  // raise on a dangling one.
  std::filesystem::create_symlink(dir / ".other.kvn.0123456789ab.tmp", dir / ".pool.kvn.00000000000c.tmp");
  WriteFile(dir / ".pool.kvn.0000000000aa.tmp", {'x'});  // the one stale file
  // The live save's file is aged as well, so its age cannot be what protects it; it stays because
  // the save still holds it.
  AgeFiles();
  EXPECT_EQ(kvn::RemoveStaleFilesBeside(file.string()), 1);
  auto expected = strangers;
  expected.insert({".pool.kvn.00000000000d.tmp", ".pool.kvn.00000000000c.tmp"});
  auto left = Names(dir);
  // The six strangers, the directory and the link remain, and one more name belongs to the live
  // save.
  ASSERT_EQ(left.size(), expected.size() + 1) << "the live save's file is kept";
  // The live save still finishes.
  CDataRecord r(schema.six);
  ASSERT_EQ(live.WriteFirst(&r), 0);
  ASSERT_EQ(live.Close(), 0);
  expected.insert("pool.kvn");
  EXPECT_EQ(Names(dir), expected);
}

// The target is replaced by a rename, whichever way the new file is made:
// a reader that has the old file open keeps reading it whole, and the
// target shows the old content until the save finishes.
TEST_F(KilledSaveTest, ASaveReplacesTheTargetAtOnce) {
  for (bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed);
    kvn::AllowUnnamedFilesBeside(unnamed);
    WriteFile(file, {'o', 'l', 'd'});
    // The permissions are set explicitly so that the check after the save shows them carried over
    // from the old target to the new file.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Opened before the save, this handle stays with the old file: a rename changes what the name
    // leads to, whereas writing into the target would change what the reader sees.
    std::FILE* reader = std::fopen(file.c_str(), "rb");
    ASSERT_NE(reader, nullptr);
    CDataPool pool(&schema.header, schema.Types());
    ASSERT_EQ(pool.Open(file.c_str(), kId, 408, CDataPool::kCreate), 0);
    CDataRecord r(schema.six);
    ASSERT_EQ(pool.WriteFirst(&r), 0);
    EXPECT_EQ(ReadFile(file), (Bytes{'o', 'l', 'd'}));
    // An unnamed file does not show in the folder, so only the target is listed; a named one
    // stands beside it until Close.
    EXPECT_EQ(Names(dir).size(), unnamed ? 1u : 2u);
    ASSERT_EQ(pool.Close(), 0);
    EXPECT_EQ(Names(dir), std::set<std::string>{"pool.kvn"});
    const Bytes saved = ReadFile(file);
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 8), kId);
    EXPECT_EQ(std::filesystem::status(file).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    char old[4] = {};
    // Four bytes are asked for and three arrive, so nothing was appended to the old file, and the
    // last zero of the array ends the string for the comparison below.
    EXPECT_EQ(std::fread(old, 1, sizeof old, reader), 3u);
    EXPECT_STREQ(old, "old");
    std::fclose(reader);
  }
}

TEST_F(DataPoolTest, OpeningAMissingFileRaises) {
  CDataPool pool(&schema.header, schema.Types());
  EXPECT_THROW(pool.Open((dir / "missing.kvn").c_str(), "", 408, CDataPool::kRead), CReadWriteException);
  // For a new file it is the missing folder that raises, since a missing target is normal when
  // creating.
  EXPECT_THROW(pool.Open((dir / "no" / "such.kvn").c_str(), kId, 408, CDataPool::kCreate), CReadWriteException);
}

}  // namespace

// A reader follows several chains at once, each written in one go in its
// own part of a file far larger than one read block (as an event's record
// and its sub-chains are read): the records come back as written whether
// the chains are fewer than the blocks the stream keeps or more.
TEST_F(DataPoolTest, ChainsReadInLockStepAcrossAFileOfManyBlocks) {
  struct Case {
    std::uint32_t chains, records;
  };
  // The second case takes twice as many chains as blocks are kept, so going round the chains needs
  // blocks that have been dropped meanwhile and must be read again.
  for (const Case c : {Case{4, 300}, Case{2 * CDataPool::kReadBlocksKept, 60}}) {
    SCOPED_TRACE(c.chains);
    const std::string filler(900, 'x');
    std::vector<std::uint32_t> heads(c.chains);
    {
      CDataPool pool(&schema.header, schema.Types());
      ASSERT_EQ(pool.Open(file.c_str(), kId, 408, CDataPool::kCreate), 0);
      CDataRecord record(schema.five);
      for (std::uint32_t k = 0; k < c.chains; ++k) {
        for (std::uint32_t i = 0; i < c.records; ++i) {
          // The value tells chain and position apart as long as a chain has fewer than 100000
          // records: record 5 of chain 1 holds 100005.
          SetU32(record, 9, k * 100000 + i);
          SetText(record, 216, (filler + std::to_string(i)).c_str());
          // All chains are of the same type, so WriteFirst is what separates them; with WriteNext
          // throughout they would join into one.
          ASSERT_EQ(i == 0 ? pool.WriteFirst(&record, &heads[k]) : pool.WriteNext(&record), 0);
        }
      }
      ASSERT_EQ(pool.WriteFooter(), 0);
      ASSERT_EQ(pool.Close(), 0);
    }
    // Guards the purpose of the test: should the block size grow, a file that fits into a few
    // blocks would pass without proving anything.
    ASSERT_GT(std::filesystem::file_size(file), 4u * CDataPool::kReadBlockSize);
    CDataPool pool(&schema.header, schema.Types());
    ASSERT_EQ(pool.Open(file.c_str(), kId, 408, CDataPool::kRead), 0);
    std::vector<std::uint32_t> next = heads;
    for (std::uint32_t i = 0; i < c.records; ++i) {
      for (std::uint32_t k = 0; k < c.chains; ++k) {
        // Jumps to another chain with every read and goes on from a remembered link, so it does
        // not rely on the pool's own position as ReadNext would.
        CDataRecord* r = pool.ReadAt(next[k]);
        ASSERT_NE(r, nullptr) << pool.LastError();
        ASSERT_EQ(U32(r, 9), k * 100000 + i);
        ASSERT_EQ(Text(r, 216), filler + std::to_string(i));
        next[k] = r->m_nextLink;
      }
    }
    // After the last round every chain must stand at its regular end, which shows that none holds
    // more records than were written.
    for (std::uint32_t k = 0; k < c.chains; ++k) EXPECT_EQ(next[k], 0u);
  }
}
