/*
 * Checks the journal's record format and the walking, undo and damage rules built on it, using a
 * small object whose payload is a text and perhaps a nested child. Writing goes through
 * jstartTransaction, startWrite, the payload and endWrite; reading goes through rewind, startRead,
 * the payload and endRead. The journal, its position, cursor and valid end are shared by all
 * objects, so a fresh probe can walk records that others wrote. Several tests patch length fields
 * in the file to see that walking and reading stop there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvnlib/tests/model/JournalFixture.h"
#include "platform/win/MessageBoxService.h"

namespace {

// A journaled object whose payload is a text; it can nest a child record
// and can be told to fail after writing part of its payload.
class Probe : public cKVNobject {
 public:
  explicit Probe(std::uint16_t type = 99) : cKVNobject(type, true) {}
  const char* whoAmI() const override { return "Probe"; }

  // The text goes first and the child's record after it, and jread must take them in the same
  // order. Any failure after startWrite abandons the record, so a failing child makes the outer
  // record go too.
  bool jwrite(JOURNAL_OPERATIONS op) override {
    if (!startWrite(op, 0xFFFF)) return false;
    bool ok = writeString(text);
    if (ok && child) ok = writeMember(*child, op);
    // The failure comes only now so that payload bytes have already been written and must be
    // undone.
    if (ok && failAfterPayload) ok = false;
    if (!ok) {
      abandonWrite();
      return false;
    }
    return endWrite();
  }
  // Called after startRead. The text is held back until endRead accepts the record, so a mismatch
  // leaves the old text in place.
  bool jread(JOURNAL_OPERATIONS& op) override {
    std::string read;
    if (!readString(read)) return false;
    if (child && !readMember(*child, op)) return false;
    if (!endRead()) return false;
    text = read;
    return true;
  }

  std::string text;
  // Not owned. Nothing in the payload says whether a child follows, so the reader must have one
  // set exactly when the writer had.
  Probe* child = nullptr;
  bool failAfterPayload = false;
};

// Writes one transaction of one record.
void WriteTransaction(Probe& p, JOURNAL_OPERATIONS op = JOURNAL_OPERATIONS::ChangeAfter) {
  // A failed ASSERT here leaves only this helper; the calling test goes on.
  p.jstartTransaction();
  ASSERT_TRUE(p.jwrite(op));
}

using JournalRecords = JournalTest;

TEST_F(JournalRecords, EmptyPayloadRecordIs30BytesWithItsLengthAtBothEnds) {
  // The view comes first here and the chart second, while the record stores the chart at 14 before
  // the view at 18.
  cKVNobject::SetWorkingChartIndex(2, 5);
  Probe p(12);
  std::uint32_t transaction = p.jstartTransaction();
  ASSERT_TRUE(p.startWrite(JOURNAL_OPERATIONS::Delete, 0xFFFF));
  ASSERT_TRUE(p.endWrite());

  std::string b = Bytes();
  ASSERT_EQ(b.size(), 30u);
  // The length leaves out both of its own 4-byte copies: 30 - 8 = 22. Having it at the end as well
  // lets a reader step backwards.
  EXPECT_EQ(U32(b, 0), 22u);
  EXPECT_EQ(U32(b, 26), 22u);
  EXPECT_EQ(U32(b, 4), transaction);
  EXPECT_EQ(U32(b, 8), 3u);  // DELETE
  EXPECT_EQ(static_cast<unsigned char>(b[12]) | (static_cast<unsigned char>(b[13]) << 8), 12);
  EXPECT_EQ(U32(b, 14), 5u);  // working chart
  EXPECT_EQ(U32(b, 18), 2u);  // working view
  EXPECT_EQ(U32(b, 22), p.getId());
  // The valid end and the write cursor both stand right behind the finished record.
  EXPECT_EQ(cKVNobject::GetPenetrationPoint(), 30);
  EXPECT_EQ(cKVNobject::GetCursor(), 30);
}

TEST_F(JournalRecords, NestedRecordsCountInTheOuterLengthAndReadBack) {
  Probe outer, inner;
  outer.text = "outer";
  inner.text = "in";
  outer.child = &inner;
  WriteTransaction(outer);

  std::string b = Bytes();
  // inner: 26 header + 4 + 3 ("in" + NUL) + 4 trailer = 37 bytes, L = 29;
  // outer: 26 + 4 + 6 + 37 + 4 = 77 bytes, L = 69.
  ASSERT_EQ(b.size(), 77u);
  EXPECT_EQ(U32(b, 0), 69u);
  // The trailing copy sits in the last four bytes, 77 - 4 = 73. The nested record starts at 26 + 4
  // + 6 = 36, which puts its journal number at 40.
  EXPECT_EQ(U32(b, 73), 69u);
  EXPECT_EQ(U32(b, 36), 29u);  // the nested record's leading length
  EXPECT_EQ(U32(b, 4), U32(b, 40));  // same journal number

  Probe readOuter, readInner;
  readOuter.child = &readInner;
  ASSERT_TRUE(readOuter.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(readOuter.startRead(op, type));
  EXPECT_EQ(op, JOURNAL_OPERATIONS::ChangeAfter);
  ASSERT_TRUE(readOuter.jread(op));
  EXPECT_EQ(readOuter.text, "outer");
  EXPECT_EQ(readInner.text, "in");
  EXPECT_EQ(cKVNobject::GetPosition(), 77);
}

TEST_F(JournalRecords, AbandonedRecordLeavesNothingBehind) {
  Probe first;
  first.text = "kept";
  WriteTransaction(first);
  const std::string before = Bytes();

  Probe outer, failing;
  failing.text = "partial payload";
  failing.failAfterPayload = true;
  // The child fails while the outer record is still open, so two unfinished records must be taken
  // back, down to the exact bytes there were before.
  outer.child = &failing;
  outer.jstartTransaction();
  EXPECT_FALSE(outer.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(cKVNobject::GetPenetrationPoint(), static_cast<std::int64_t>(before.size()));

  // The next record starts where the abandoned one did, and the history
  // stays walkable.
  Probe next;
  next.text = "next";
  WriteTransaction(next);
  Probe walker;
  std::uint32_t journal = 0;
  ASSERT_TRUE(walker.rewind(&journal));
  EXPECT_EQ(journal, next.getJournal());
  ASSERT_TRUE(walker.rewind(&journal));
  EXPECT_EQ(journal, first.getJournal());
  // Two records were kept, so the third step back meets the undo head.
  EXPECT_FALSE(walker.rewind());
}

// Disabling is counted, so two calls need two enables, and the count does not drop below zero.
// While it is off, startWrite refuses, but a bare payload write reports success and writes
// nothing.
TEST_F(JournalRecords, NoJournalOrDisabledJournalWritesNothing) {
  Probe p;
  cKVNobject::DISABLE_JOURNALING();
  cKVNobject::DISABLE_JOURNALING();
  EXPECT_FALSE(p.jwrite(JOURNAL_OPERATIONS::Add));
  cKVNobject::ENABLE_JOURNALING();
  EXPECT_FALSE(p.jwrite(JOURNAL_OPERATIONS::Add));  // still one level down
  EXPECT_TRUE(cKVNobject::writeString("ignored"));
  cKVNobject::ENABLE_JOURNALING();
  cKVNobject::ENABLE_JOURNALING();  // an extra one changes nothing
  EXPECT_TRUE(p.jwrite(JOURNAL_OPERATIONS::Add));
  // An empty text still takes 4 bytes of length and 1 for its NUL, between the 26 header bytes and
  // the 4 of the trailer.
  EXPECT_EQ(Bytes().size(), 26u + 4u + 1u + 4u);
}

TEST_F(JournalRecords, RewindAndAdvanceWalkTheRecordsBothWays) {
  Probe a(30), b(31);
  WriteTransaction(a, JOURNAL_OPERATIONS::Add);
  WriteTransaction(b, JOURNAL_OPERATIONS::Delete);
  EXPECT_TRUE(cKVNobject::canUndo());
  EXPECT_FALSE(cKVNobject::canRedo());

  // The walker wrote nothing itself; it moves the shared position. Each step back lands on the
  // start of a record, so reaching 0 means that the first one is next.
  Probe walker;
  std::uint32_t journal = 0;
  std::uint16_t type = 0;
  ASSERT_TRUE(walker.rewind(&journal, &type));
  EXPECT_EQ(journal, b.getJournal());
  EXPECT_EQ(type, 31);
  ASSERT_TRUE(walker.rewind(&journal, &type));
  EXPECT_EQ(type, 30);
  EXPECT_EQ(cKVNobject::GetPosition(), 0);
  EXPECT_FALSE(walker.rewind());  // at the undo head
  EXPECT_TRUE(cKVNobject::canRedo());

  ASSERT_TRUE(walker.advance(&journal, &type));
  EXPECT_EQ(type, 30);
  ASSERT_TRUE(walker.advance());
  EXPECT_FALSE(walker.advance());  // at the penetration point
}

TEST_F(JournalRecords, WritingAfterAnUndoDiscardsTheRedoHistory) {
  Probe a, b;
  // The three records take 35, 69 and 35 bytes. Two of them fill 104 bytes; the third overwrites
  // the second from 35 on and ends at 70, which leaves old bytes behind the valid end.
  b.text = "a longer payload than the next one";
  WriteTransaction(a);
  WriteTransaction(b);
  const std::size_t size = Bytes().size();
  Probe walker;
  ASSERT_TRUE(walker.rewind());
  // Stepping back moves only the reading position; this makes it the place where the next record
  // is written.
  cKVNobject::setCursor();
  EXPECT_TRUE(cKVNobject::canRedo());
  Probe c;
  WriteTransaction(c);
  EXPECT_FALSE(cKVNobject::canRedo());
  // The old record's bytes are still in the file, beyond the valid end.
  EXPECT_EQ(Bytes().size(), size);
  EXPECT_LT(cKVNobject::GetPenetrationPoint(), static_cast<std::int64_t>(size));
}

TEST_F(JournalRecords, MismatchedLengthsStopRewind) {
  Probe a, b;
  a.text = "first";
  b.text = "second";
  WriteTransaction(a);
  WriteTransaction(b);
  const std::string bytes = Bytes();
  const std::int64_t end = static_cast<std::int64_t>(bytes.size());
  // Only the trailer of the last record is changed. The two copies of the length then disagree,
  // and the refused step must leave the position where it was.
  Patch(end - 4, LE32(U32(bytes, static_cast<std::size_t>(end - 4)) + 1));

  Probe walker;
  EXPECT_FALSE(walker.rewind());
  EXPECT_EQ(cKVNobject::GetPosition(), end);
}

TEST_F(JournalRecords, MismatchedLengthsStopAdvanceAndRead) {
  Probe a, b;
  a.text = "first";
  b.text = "second";
  WriteTransaction(a);
  WriteTransaction(b);
  Probe walker;
  // Both steps back come before the patch, since they would be refused over the damaged record.
  ASSERT_TRUE(walker.rewind());
  ASSERT_TRUE(walker.rewind());
  const std::string bytes = Bytes();
  // The first record's length plus its two 4-byte copies gives the start of the second.
  const std::int64_t second = 8 + U32(bytes, 0);
  Patch(static_cast<std::int64_t>(bytes.size()) - 4, LE32(U32(bytes, static_cast<std::size_t>(second)) + 1));

  // Cleared so that the last recorded message can only come from the steps below.
  kvn::ClearRecordedMessages();
  ASSERT_TRUE(walker.advance());  // the first record is sound
  EXPECT_FALSE(walker.advance());
  ASSERT_FALSE(kvn::RecordedMessages().empty());
  EXPECT_EQ(kvn::RecordedMessages().back().text, "Error advancing over record");
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  EXPECT_FALSE(walker.startRead(op, type));
  // Neither the refused advance nor the refused startRead moves the position off the damaged
  // record.
  EXPECT_EQ(cKVNobject::GetPosition(), second);
}

TEST_F(JournalRecords, ALengthBeyondTheFileIsRefused) {
  Probe a;
  a.text = "truncated";
  WriteTransaction(a);
  Probe reader;
  ASSERT_TRUE(reader.rewind());
  // Patched after rewind, which compares both lengths and would fail first.
  Patch(0, LE32(0x7FFFFFF0));  // leading length far past the end
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  EXPECT_FALSE(reader.startRead(op, type));
  EXPECT_FALSE(reader.advance());
}

TEST_F(JournalRecords, EndReadFailsUnlessThePayloadWasReadExactly) {
  Probe a;
  a.text = "payload";
  WriteTransaction(a);
  Probe reader;
  ASSERT_TRUE(reader.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(reader.startRead(op, type));
  std::uint32_t length = 0;
  // Reads 4 of the payload's 12 bytes (4 for the length, 7 letters and the NUL), so the position
  // is short of the trailer when endRead checks it.
  ASSERT_TRUE(cKVNobject::readU32(length));  // only the string's length
  EXPECT_FALSE(reader.endRead());
}

TEST_F(JournalRecords, PayloadReadsStopAtTheEndOfTheirRecord) {
  Probe a;
  a.text = "ab";
  WriteTransaction(a);
  Probe b;
  b.text = "cd";
  WriteTransaction(b);
  Probe reader;
  ASSERT_TRUE(reader.rewind());
  ASSERT_TRUE(reader.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(reader.startRead(op, type));
  std::string text;
  ASSERT_TRUE(cKVNobject::readString(text));
  std::uint8_t next = 0;
  // The string used up the payload. The refused read must not move the position, or endRead would
  // fail afterwards.
  EXPECT_FALSE(cKVNobject::readU8(next));  // the next record is not part of this payload
  EXPECT_TRUE(reader.endRead());
}

TEST_F(JournalRecords, LongStringIntoShortBufferKeepsTheStreamInStep) {
  Probe a;
  a.text = std::string(299, 'x');
  WriteTransaction(a);
  Probe reader;
  ASSERT_TRUE(reader.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(reader.startRead(op, type));
  char buffer[100];
  // 300 bytes are stored with the NUL. The buffer takes 99 characters and its own NUL, and the
  // rest is skipped, so that endRead finds the position at the trailer.
  ASSERT_TRUE(cKVNobject::readString(buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), std::string(99, 'x'));
  EXPECT_TRUE(reader.endRead());  // the stream is after the whole string
}

// The 21st transaction pushes out the oldest, which moves the undo head forward from 0, and
// stepping back stops there after 20.
TEST_F(JournalRecords, UndoDepthKeepsTheNewestTwentyTransactions) {
  std::vector<Probe> probes(21);
  for (Probe& p : probes) WriteTransaction(p);
  EXPECT_EQ(cKVNobject::getUndoDepth(), 20u);

  Probe walker;
  int transactions = 0;
  while (walker.rewind()) ++transactions;
  EXPECT_EQ(transactions, 20);
  EXPECT_GT(cKVNobject::GetUndoHead(), 0);
}

TEST_F(JournalRecords, ViewSwitchTransactionsDoNotCount) {
  // A limit of 2 makes the third counted transaction force one out.
  cKVNobject::SetMaxUndoDepth(2);
  Probe toggle(KvnTypes::KVN_TOGGLE_VIEW), other(40);
  // A transaction led by a view switch does not count, even with other
  // records in it.
  toggle.jstartTransaction();
  ASSERT_TRUE(toggle.jwrite(JOURNAL_OPERATIONS::Add));
  // Records belong to the same transaction when they share its journal number, so the second
  // object takes over the number instead of starting a transaction.
  other.setJournal(toggle.getJournal());
  ASSERT_TRUE(other.jwrite(JOURNAL_OPERATIONS::Add));
  EXPECT_EQ(cKVNobject::getUndoDepth(), 0u);

  Probe a, b, c;
  WriteTransaction(a);
  WriteTransaction(b);
  EXPECT_EQ(cKVNobject::getUndoDepth(), 2u);
  // The third counted transaction pushes out the oldest transaction, the
  // uncounted one, which held a significant record: the depth falls.
  WriteTransaction(c);
  EXPECT_EQ(cKVNobject::getUndoDepth(), 2u);
  // The dropped transaction took its significant record with it; the three
  // counted ones stay reachable.
  Probe walker;
  int records = 0;
  while (walker.rewind()) ++records;
  EXPECT_EQ(records, 3);
}

}  // namespace
