/*
 * Writes events and event lists to the journal, checks the bytes at computed offsets, and reads
 * the records back into other objects. The tests mark items dirty or set fields, start a
 * transaction, call jwrite, then either inspect Bytes() or replay the record through ReadLast.
 * Failure cases patch a word in the record or read it into a list that is too short, and expect
 * the target to stay as it was. The offsets depend on the exact record layout, so a new field in a
 * record moves them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EventFixture.h"
#include "kvnlib/model/EVENT_ARRAY.h"

namespace {

class EventJournal : public EventTest {
 protected:
  // Reads the newest record into the object with the operation to apply;
  // after a failure the stream goes back to the end of that record.
  static bool ReadLast(cKVNobject& target, JOURNAL_OPERATIONS applied) {
    // The caller chooses the operation to apply, whatever startRead puts in op, so one record can
    // be replayed first as Delete and then as Add.
    if (!target.rewind()) return false;
    JOURNAL_OPERATIONS op;
    std::uint16_t type;
    if (target.startRead(op, type) && target.jread(applied)) return true;
    // A failed jread may stop anywhere inside the record. Going back to its header lets advance
    // step over the whole of it, so the next ReadLast finds the same record again.
    target.backupOverHeader();
    target.advance();
    return false;
  }
  static CAttachment Attachment(const char* path) {
    CAttachment a;
    a.SetPath(path);
    a.SetNickname(path);
    return a;
  }
  static std::vector<std::string> Paths(const cEVENT& e) {
    std::vector<std::string> paths;
    for (int i = 0; i < e.Attachments().Length(); ++i) paths.push_back(e.Attachments()[i].Path());
    return paths;
  }
  static std::vector<std::string> Titles(const EVENT_ARRAY& list) {
    std::vector<std::string> titles;
    for (int i = 0; i < list.Length(); ++i) titles.push_back(list[i].Get(4));
    return titles;
  }
};

TEST_F(EventJournal, APlainEventEndsWithThreeZeroCounts) {
  cEVENT e(&schema_);
  e.SetJournalWord(0xABCD);
  e.jstartTransaction();
  ASSERT_TRUE(e.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  std::string b = Bytes();
  // header 26, word 4, 11 empty fields 4 + 11 * 9, dates 2 * 38, empty
  // duration 4, state, spare, highlight 12, N, D, G 12, trailer 4.
  ASSERT_EQ(b.size(), 26u + 4 + 103 + 76 + 4 + 12 + 12 + 4);
  EXPECT_EQ(U32(b, 26), 0xABCDu);
  EXPECT_EQ(U32(b, 30), 11u);
  // The record has 241 bytes, so tail is 237, where the trailer starts. The fixed words are found
  // backwards from there: G at 233, D at 229, N at 225, the highlight at 221 and the spare word at
  // 217.
  std::size_t tail = b.size() - 4;
  EXPECT_EQ(U32(b, tail - 12), 0u);  // N
  EXPECT_EQ(U32(b, tail - 8), 0u);   // D
  EXPECT_EQ(U32(b, tail - 4), 0u);   // G
  EXPECT_EQ(U32(b, tail - 16), 0u);  // highlight
  EXPECT_EQ(U32(b, tail - 20), 2147483647u);  // spare word
}

TEST_F(EventJournal, DirtyAttachmentsAreRepeatedAfterTheirIndices) {
  cEVENT e(&schema_);
  e.Attachments().Insert(Attachment("a.doc"), -1);
  e.Attachments().Insert(Attachment("b.doc"), -1);
  e.Attachments()[1].SetDirty(true);
  e.jstartTransaction();
  ASSERT_TRUE(e.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  std::string b = Bytes();
  // Each attachment record: 26 + (4 + 6) * 2 + 4 + 4 = 54 bytes.
  std::size_t n = 26 + 4 + 103 + 76 + 4 + 12;
  EXPECT_EQ(U32(b, n), 2u);
  std::size_t d = n + 4 + 2 * 54;
  EXPECT_EQ(U32(b, d), 1u);
  EXPECT_EQ(U32(b, d + 4), 1u);
  // The path text starts 30 bytes into the repeated record, after its 26-byte header and the
  // 4-byte length of the path.
  EXPECT_EQ(b.substr(d + 8 + 30, 5), "b.doc");
  EXPECT_EQ(U32(b, d + 8 + 54), 0u);  // G
}

TEST_F(EventJournal, DeleteRestoresAllThenRemovesTheListedAttachments) {
  cEVENT e(&schema_);
  for (const char* p : {"a", "b", "c", "d"}) e.Attachments().Insert(Attachment(p), -1);
  // Positions 1 and 3 are dirty, so Delete has to end with a and c. Taking out b first moves d
  // from 3 to 2, so the removal must allow for that shift.
  e.Attachments()[1].SetDirty(true);
  e.Attachments()[3].SetDirty(true);
  e.jstartTransaction();
  ASSERT_TRUE(e.jwrite(JOURNAL_OPERATIONS::Add));

  cEVENT target(&schema_);
  // The stale attachment must vanish, because the full recorded list replaces what the target held
  // before the dirty ones are removed.
  target.Attachments().Insert(Attachment("stale"), -1);
  ASSERT_TRUE(ReadLast(target, JOURNAL_OPERATIONS::Delete));
  EXPECT_EQ(Paths(target), (std::vector<std::string>{"a", "c"}));
  ASSERT_TRUE(ReadLast(target, JOURNAL_OPERATIONS::Add));
  EXPECT_EQ(Paths(target), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(EventJournal, GraphicEventSetsFollowTheRecord) {
  cEVENT source(&schema_);
  source.AddGraphicEventSet(KvnTypes::KVN_RT_TIMELINE, -1);
  source.AddGraphicEventSet(KvnTypes::KVN_RT_FLAG_CHART, -1);
  source.SetUseable(1, EV_IS_USEABLE);
  source.jstartTransaction();
  ASSERT_TRUE(source.jwrite(JOURNAL_OPERATIONS::ChangeAfter));

  cEVENT more(&schema_);
  // Three sets against the two recorded ones cover dropping a surplus set, while the event named
  // fewer starts with none and covers adding them. In both cases a set's parent must be the event
  // read into, not the source.
  for (int i = 0; i < 3; ++i) more.AddGraphicEventSet(KvnTypes::KVN_RT_TIMELINE, -1);
  ASSERT_TRUE(ReadLast(more, JOURNAL_OPERATIONS::ChangeAfter));
  ASSERT_EQ(more.GraphicEventSetCount(), 2);
  EXPECT_EQ(more.GetGraphicEventSet(1)->GetReportType(), KvnTypes::KVN_RT_FLAG_CHART);
  EXPECT_TRUE(more.IsUseable(1));
  EXPECT_EQ(more.GetGraphicEventSet(1)->GetParent(), &more);

  cEVENT fewer(&schema_);
  ASSERT_TRUE(ReadLast(fewer, JOURNAL_OPERATIONS::ChangeAfter));
  ASSERT_EQ(fewer.GraphicEventSetCount(), 2);
  EXPECT_EQ(fewer.GetGraphicEventSet(0)->GetReportType(), KvnTypes::KVN_RT_TIMELINE);
  EXPECT_EQ(fewer.GetGraphicEventSet(0)->GetParent(), &fewer);
}

TEST_F(EventJournal, AnEnteredDurationWithoutAnEndSurvivesTheJournal) {
  cEVENT e(&schema_);
  e.set_start_date(Date(2000, 1, 1), true);
  ASSERT_TRUE(e.set_duration(Delta(3, DTU_DAYS), false));  // no end recomputed
  ASSERT_TRUE(e.user_end_date().IsWhollyEmpty());
  e.Set(4, "Open ended");
  e.jstartTransaction();
  ASSERT_TRUE(e.jwrite(JOURNAL_OPERATIONS::ChangeAfter));

  cEVENT read(&schema_);
  ASSERT_TRUE(ReadLast(read, JOURNAL_OPERATIONS::ChangeAfter));
  EXPECT_EQ(read.duration().Format(false), "3 days");
  // The end is worked out from the start and the duration. The first day counts, so 3 days from 1
  // January run to the last second of 3 January.
  EXPECT_EQ(Text(read.end_date()), "2000-01-03 23:59:59");
  EXPECT_EQ(read.Get(4), "Open ended");

  // With both ends known, the duration is derived from them.
  cEVENT both(&schema_);
  both.set_start_date(Date(2000, 1, 1), true);
  both.set_end_date(Date(2000, 1, 2), true);
  both.jstartTransaction();
  ASSERT_TRUE(both.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  // The same object is read into again, so the 3 days it still holds must give way to the span
  // from 1 to 2 January, both days included.
  ASSERT_TRUE(ReadLast(read, JOURNAL_OPERATIONS::ChangeAfter));
  EXPECT_EQ(read.duration().Format(false), "2 days");
}

TEST_F(EventJournal, AnAttachmentIndexOutOfRangeChangesNothing) {
  cEVENT e(&schema_);
  e.Attachments().Insert(Attachment("a"), -1);
  e.Attachments()[0].SetDirty(true);
  e.Set(4, "Recorded");
  e.jstartTransaction();
  ASSERT_TRUE(e.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  std::string b = Bytes();
  std::size_t d = 26 + 4 + 103 + 76 + 4 + 12 + 4 + 54;  // after N and its record
  ASSERT_EQ(U32(b, d), 1u);
  // The dirty count is at 283 and its index at 287. With one attachment only index 0 is valid, so
  // 5 must be refused. The title stands earlier in the record, yet it must not reach the target
  // either.
  Patch(static_cast<std::int64_t>(d + 4), LE32(5));  // the dirty index

  cEVENT target(&schema_);
  target.Set(4, "Untouched");
  EXPECT_FALSE(ReadLast(target, JOURNAL_OPERATIONS::ChangeAfter));
  EXPECT_EQ(target.Get(4), "Untouched");
  EXPECT_EQ(target.Attachments().Length(), 0);
}

// ---------------------------------------------------------------- the list

class EventListJournal : public EventJournal {
 protected:
  // Builds the list without writing records of its own.
  void AddEvents(EVENT_ARRAY& list, std::initializer_list<const char*> titles) {
    cKVNobjectDisableJournal quiet;
    for (const char* t : titles) {
      cEVENT e(&list.Schema());
      e.Set(4, t);
      list.Insert(e, -1);
    }
  }
};

TEST_F(EventListJournal, ACleanListStillWritesItsSchemaAndCategories) {
  EVENT_ARRAY list(10, 10);
  AddEvents(list, {"a"});
  list.ClearDirty();
  cKVNobject::ResetStack();
  list.jstartTransaction();
  ASSERT_TRUE(list.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  std::string b = Bytes();
  EXPECT_EQ(U32(b, 26), 11u);  // the schema image
  // After the image: D = 0, then the category list's record with no entry.
  // The image: a count, then per field its id, a length and the name with
  // its NUL ("Event", "Place", "Notes", "Source", "", "Category", "",
  // "Start", "End", "Duration", "ID": 58 bytes of names).
  std::size_t afterImage = 26 + 4 + 11 * 8 + 58;
  EXPECT_EQ(U32(b, afterImage), 0u);
  EXPECT_EQ(U32(b, afterImage + 4), 26u);  // a nested record of 30 bytes
  EXPECT_EQ(static_cast<unsigned char>(b[afterImage + 4 + 12]), 45);
}

TEST_F(EventListJournal, DeleteOfSeveralEventsRemovesExactlyThoseAndAddPutsThemBack) {
  EVENT_ARRAY list(10, 10);
  AddEvents(list, {"e0", "e1", "e2", "e3", "e4", "e5"});
  list.ClearDirty();
  list[2].SetDirty(true);
  list[5].SetDirty(true);
  list.jstartTransaction();
  ASSERT_TRUE(list.jwrite(JOURNAL_OPERATIONS::Delete));
  // The marks only choose what jwrite records. They are cleared before the replay, so the
  // positions 2 and 5 have to come from the record itself.
  list.ClearDirty();

  ASSERT_TRUE(ReadLast(list, JOURNAL_OPERATIONS::Delete));
  EXPECT_EQ(Titles(list), (std::vector<std::string>{"e0", "e1", "e3", "e4"}));
  // Putting e2 back at 2 and then e5 at 5 restores the order. With four events left, position 5
  // does not exist until e2 is back.
  ASSERT_TRUE(ReadLast(list, JOURNAL_OPERATIONS::Add));
  EXPECT_EQ(Titles(list), (std::vector<std::string>{"e0", "e1", "e2", "e3", "e4", "e5"}));
}

TEST_F(EventListJournal, AnEventIndexOutOfRangeFailsWithoutAChange) {
  EVENT_ARRAY list(10, 10);
  AddEvents(list, {"a", "b", "c"});
  list.ClearDirty();
  list[2].SetDirty(true);
  list[2].Set(4, "changed");
  list.jstartTransaction();
  ASSERT_TRUE(list.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  list.ClearDirty();
  // The old title is put back, so that the last read of this test can only show "changed" if it
  // came from the record.
  list[2].Set(4, "c");

  EVENT_ARRAY shorter(10, 10);
  AddEvents(shorter, {"x", "y"});
  // The record names index 2, one past the end of a list of two events. It must fail both as a
  // change and as a delete.
  EXPECT_FALSE(ReadLast(shorter, JOURNAL_OPERATIONS::ChangeAfter));
  EXPECT_EQ(Titles(shorter), (std::vector<std::string>{"x", "y"}));
  EXPECT_FALSE(ReadLast(shorter, JOURNAL_OPERATIONS::Delete));
  EXPECT_EQ(Titles(shorter), (std::vector<std::string>{"x", "y"}));
  ASSERT_TRUE(ReadLast(list, JOURNAL_OPERATIONS::ChangeAfter));
  EXPECT_EQ(Titles(list), (std::vector<std::string>{"a", "b", "changed"}));
}

TEST_F(EventListJournal, ATruncatedNestedRecordFailsWithoutAChange) {
  EVENT_ARRAY list(10, 10);
  AddEvents(list, {"a", "b"});
  list.ClearDirty();
  list[0].SetDirty(true);
  list[1].SetDirty(true);
  list[0].Set(4, "A2");
  list[1].Set(4, "B2");
  list.jstartTransaction();
  ASSERT_TRUE(list.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  list.ClearDirty();
  list[0].Set(4, "a");
  list[1].Set(4, "b");
  // The second event record claims more payload than it has.
  std::string b = Bytes();
  std::size_t d = 26 + 4 + 11 * 8 + 58;  // D follows the schema image
  ASSERT_EQ(U32(b, d), 2u);
  // The count of 2 and two index words take 12 bytes, then the event records follow. A record
  // covers its length word's value plus 8 bytes, which leads to the start of the second.
  std::size_t first = d + 12;
  std::size_t second = first + 8 + U32(b, first);
  Patch(static_cast<std::int64_t>(second), LE32(U32(b, second) + 8));

  // The first event record is intact, so applying records one by one as they are read would leave
  // "A2" behind. Both must be read before either is applied.
  EXPECT_FALSE(ReadLast(list, JOURNAL_OPERATIONS::ChangeAfter));
  EXPECT_EQ(Titles(list), (std::vector<std::string>{"a", "b"}));
}

TEST_F(EventListJournal, SingleEventRecordCarriesItsIndex) {
  EVENT_ARRAY list(10, 10);
  AddEvents(list, {"a", "b"});
  list[1].Set(5, "Here");
  list.jstartTransaction();
  ASSERT_TRUE(list.jwrite(JOURNAL_OPERATIONS::ChangeAfter, 1));
  // Index 2 equals the list's length and is refused. The rewind below must still find the record
  // of index 1 as the newest one.
  EXPECT_FALSE(list.jwrite(JOURNAL_OPERATIONS::ChangeAfter, 2));
  ASSERT_TRUE(list.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(list.startRead(op, type));
  cEVENT read(&list.Schema());
  // Starts at a value that no event here has, so that the 1 checked below must have been set by
  // jread.
  unsigned long index = 99;
  ASSERT_TRUE(list.jread(JOURNAL_OPERATIONS::ChangeAfter, read, index));
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(read.Get(5), "Here");
}

}  // namespace
