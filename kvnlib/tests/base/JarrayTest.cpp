/*
 * Checks how an array journals itself: its record lists the positions of the dirty elements and
 * then nests one record for each of them. A source array is filled, some elements are marked
 * dirty, and the record is written inside a transaction. A separate target then steps back over
 * that record and applies it as a change, a delete or an add. The operation applied is passed in
 * by the test and may differ from the one written, so one record can serve for undo and redo
 * alike.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvnlib/tests/model/JournalFixture.h"
#include "kvnlib/base/JARRAY.h"

namespace {

// A journaled element with one number.
class Item : public cKVNobject {
 public:
  Item() : cKVNobject(33, true) {}
  explicit Item(int v) : Item() { value = v; }
  Item(const Item& other) : cKVNobject(other), value(other.value) {}
  Item& operator=(const Item& other) {
    cKVNobject::operator=(other);
    value = other.value;
    return *this;
  }
  const char* whoAmI() const override { return "Item"; }
  // A failed startWrite leaves no record open, so it just returns. Once a record is open, a failed
  // payload write must abandon it, or half a record would stay in the journal.
  bool jwrite(JOURNAL_OPERATIONS op) override {
    if (!startWrite(op, 0xFFFF)) return false;
    if (!writeI32(value)) {
      abandonWrite();
      return false;
    }
    return endWrite();
  }
  // Expects the caller to have done startRead. The value is taken over only after endRead
  // succeeds, so a bad record leaves the element as it was.
  bool jread(JOURNAL_OPERATIONS&) override {
    std::int32_t v = 0;
    if (!readI32(v) || !endRead()) return false;
    value = v;
    return true;
  }
  std::int32_t value = 0;
};

using Items = JARRAY<Item>;

std::vector<int> Values(const Items& items) {
  std::vector<int> v;
  for (int i = 0; i < items.Length(); ++i) v.push_back(items[i].value);
  return v;
}

class JarrayJournal : public JournalTest {
 protected:
  // Writes the array's record with op and reads it back into target with
  // the operation to apply.
  bool RoundTrip(Items& source, JOURNAL_OPERATIONS written, Items& target, JOURNAL_OPERATIONS applied) {
    // The transaction is started first because the record header carries its number.
    source.jstartTransaction();
    if (!source.jwrite(written)) return false;
    return ReadLast(target, applied);
  }
  // The operation found in the header is dropped in favour of the given one. A successful read
  // ends behind the record again, so calling this repeatedly replays the same record.
  bool ReadLast(Items& target, JOURNAL_OPERATIONS applied) {
    if (!target.rewind()) return false;
    JOURNAL_OPERATIONS op;
    std::uint16_t type;
    if (!target.startRead(op, type)) return false;
    return target.jread(applied);
  }
};

TEST_F(JarrayJournal, NoDirtyElementWritesAZeroCount) {
  Items items(47, 0, 0);
  items.Insert(Item(1), -1);
  EXPECT_STREQ(items.whoAmI(), "JARRAY");
  items.jstartTransaction();
  ASSERT_TRUE(items.jwrite(JOURNAL_OPERATIONS::ChangeBefore));
  std::string b = Bytes();
  // 30 bytes of framing plus the 4-byte count. The clean element adds neither a position nor a
  // nested record.
  ASSERT_EQ(b.size(), 34u);
  EXPECT_EQ(U32(b, 26), 0u);
  EXPECT_EQ(static_cast<unsigned char>(b[12]), 47);
}

TEST_F(JarrayJournal, DirtyElementsAreListedAndNested) {
  Items items(46, 0, 0);
  for (int i = 0; i < 5; ++i) items.Insert(Item(i * 10), -1);
  items[1].SetDirty(true);
  items[3].SetDirty(true);
  items.jstartTransaction();
  ASSERT_TRUE(items.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  std::string b = Bytes();
  // The payload holds the count at 26 and the positions at 30 and 34, so the first nested record
  // begins at 38. Its length is 22 for an empty record plus 4 for the number, and its own payload
  // lies at 38 + 26 = 64, where element 1 has the value 10.
  EXPECT_EQ(U32(b, 26), 2u);
  EXPECT_EQ(U32(b, 30), 1u);
  EXPECT_EQ(U32(b, 34), 3u);
  // The first nested record follows, carrying the array's journal number.
  EXPECT_EQ(U32(b, 38), 26u);
  EXPECT_EQ(U32(b, 42), items.getJournal());
  EXPECT_EQ(U32(b, 64), 10u);
}

// Positions refer to the full array. For a delete, removing 0 first would shift the element at 2
// down to 1, so the shift must be allowed for. For an add they are final places: {20} becomes {11,
// 20} and then {11, 20, 33}.
TEST_F(JarrayJournal, ChangeAddAndDeleteApplyToTheListedPositions) {
  Items source(46, 0, 0);
  for (int v : {10, 20, 30}) source.Insert(Item(v), -1);
  source[0].SetDirty(true);
  source[2].SetDirty(true);
  source[0].value = 11;
  source[2].value = 33;

  Items target(46, 0, 0);
  for (int v : {10, 20, 30}) target.Insert(Item(v), -1);
  ASSERT_TRUE(RoundTrip(source, JOURNAL_OPERATIONS::ChangeAfter, target, JOURNAL_OPERATIONS::ChangeAfter));
  EXPECT_EQ(Values(target), (std::vector<int>{11, 20, 33}));

  // DELETE of two positions removes exactly those two elements.
  ASSERT_TRUE(ReadLast(target, JOURNAL_OPERATIONS::Delete));
  EXPECT_EQ(Values(target), (std::vector<int>{20}));
  // ADD puts them back where they were.
  ASSERT_TRUE(ReadLast(target, JOURNAL_OPERATIONS::Add));
  EXPECT_EQ(Values(target), (std::vector<int>{11, 20, 33}));
}

TEST_F(JarrayJournal, DeleteLeavesTheRemovedElementAsASpare) {
  Items source(46, 0, 0);
  for (int v : {1, 2, 3}) source.Insert(Item(v), -1);
  source[1].SetDirty(true);
  Items target(46, 0, 0);
  for (int v : {1, 2, 3}) target.Insert(Item(v), -1);
  ASSERT_TRUE(RoundTrip(source, JOURNAL_OPERATIONS::Delete, target, JOURNAL_OPERATIONS::Delete));
  EXPECT_EQ(Values(target), (std::vector<int>{1, 3}));
  // Only the length shrinks; the removed element keeps its slot behind the two live ones.
  EXPECT_EQ(target.MemAllocated(), 3);
  // The live elements are cleared so that the spare is the only one that could still report dirty.
  target[0].SetDirty(false);
  target[1].SetDirty(false);
  EXPECT_FALSE(target.IsAnyDirty());  // the dirty spare does not count
}

TEST_F(JarrayJournal, AddAtTheEndAppends) {
  Items source(46, 0, 0);
  for (int v : {1, 2, 3, 4}) source.Insert(Item(v), -1);
  // Position 3 equals the target's length, the highest place an add accepts.
  source[3].SetDirty(true);
  Items target(46, 0, 0);
  for (int v : {1, 2, 3}) target.Insert(Item(v), -1);
  ASSERT_TRUE(RoundTrip(source, JOURNAL_OPERATIONS::Add, target, JOURNAL_OPERATIONS::Add));
  EXPECT_EQ(Values(target), (std::vector<int>{1, 2, 3, 4}));
}

// Position 3 does not exist in a target of two elements, and an add there would leave a gap at 2.
// A refused record must leave the target's values untouched.
TEST_F(JarrayJournal, PositionsOutOfRangeFailWithoutChanges) {
  Items source(46, 0, 0);
  for (int v : {1, 2, 3, 4}) source.Insert(Item(v), -1);
  source[3].SetDirty(true);
  Items target(46, 0, 0);
  for (int v : {1, 2}) target.Insert(Item(v), -1);
  EXPECT_FALSE(RoundTrip(source, JOURNAL_OPERATIONS::ChangeAfter, target, JOURNAL_OPERATIONS::ChangeAfter));
  EXPECT_EQ(Values(target), (std::vector<int>{1, 2}));
  EXPECT_FALSE(ReadLast(target, JOURNAL_OPERATIONS::Delete));
  EXPECT_FALSE(ReadLast(target, JOURNAL_OPERATIONS::Add));  // position 3 with only 2 elements
  JOURNAL_OPERATIONS bad = static_cast<JOURNAL_OPERATIONS>(9);
  EXPECT_FALSE(ReadLast(target, bad));
  EXPECT_EQ(Values(target), (std::vector<int>{1, 2}));
}

}  // namespace
