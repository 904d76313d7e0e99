// The production undo driver: single-event records are checked before they
// change anything, other types reach the handlers that higher layers add,
// and the default chart options take the right half of their record pair.
#include "kvnlib/model/UndoRedoDriver.h"

#include <gtest/gtest.h>

#include "EventFixture.h"
#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/model/CKvnOptions.h"
#include "kvnlib/model/EVENT_ARRAY.h"

namespace {

// Runs UndoRedoDriver over journal records that the tests write by hand, so each kind of record is
// checked apart from the code that would normally write it. The fixture fills a two-event list
// with journaling disabled, then resets the journal, whose position is static state shared by all
// cKVNobject instances. A test opens a transaction, writes its records, builds a driver over the
// list and compares the model after Undo and Redo.
class UndoRedoDriverTest : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    list_ = std::make_unique<EVENT_ARRAY>(10, 10);
    {
      cKVNobjectDisableJournal quiet;
      list_->Categories().Init();
      for (const char* title : {"Alpha", "Beta"}) {
        cEVENT event(&list_->Schema(), list_->Charts());
        event.Set(4, title);
        list_->Insert(event, -1);
      }
    }
    cKVNobject::ResetStack();
    cKVNobject::setCursor();
  }

  // A single-event record naming the event at `index` with its value.
  void WriteSingleEventRecord(JOURNAL_OPERATIONS op, std::int32_t index, cEVENT& value) {
    // The payload is the index followed by the event, and a reader has to take them in that order.
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    cKVNobject record(KvnTypes::KVN_EVENT);
    record.setJournal(list_->getJournal());
    ASSERT_TRUE(record.startWrite(op, KvnTypes::KVN_EVENT));
    ASSERT_TRUE(cKVNobject::writeI32(index));
    ASSERT_TRUE(record.writeMember(value, op));
    ASSERT_TRUE(record.endWrite());
  }

  std::unique_ptr<EVENT_ARRAY> list_;
  CColumnMap columns_;
};

}  // namespace

TEST_F(UndoRedoDriverTest, SingleEventRecordsReplaceTheEventAtTheirPosition) {
  list_->jstartTransaction();
  cEVENT before((*list_)[1]);
  cEVENT after((*list_)[1]);
  after.Set(4, "Beta, renamed");
  // The helper writes to the journal only, so the list is changed by hand below to match the after
  // image.
  WriteSingleEventRecord(JOURNAL_OPERATIONS::ChangeBefore, 1, before);
  WriteSingleEventRecord(JOURNAL_OPERATIONS::ChangeAfter, 1, after);
  (*list_)[1] = after;
  UndoRedoDriver driver(*list_, &columns_, nullptr);
  ASSERT_TRUE(driver.Undo());
  EXPECT_EQ((*list_)[1].Get(4), "Beta");
  ASSERT_EQ(driver.LastApplied().size(), 2u);
  EXPECT_EQ(driver.LastApplied()[0].type, KvnTypes::KVN_EVENT);
  ASSERT_TRUE(driver.Redo());
  EXPECT_EQ((*list_)[1].Get(4), "Beta, renamed");
}

TEST_F(UndoRedoDriverTest, SingleEventRecordsWithAPositionOutsideTheListChangeNothing) {
  list_->jstartTransaction();
  cEVENT value((*list_)[1]);
  value.Set(4, "Ghost");
  WriteSingleEventRecord(JOURNAL_OPERATIONS::ChangeBefore, 1, value);
  WriteSingleEventRecord(JOURNAL_OPERATIONS::ChangeAfter, 1, value);
  {
    // The removal must stay out of the journal, or it would be the newest thing for Undo to meet.
    // One event is left, so index 1 is just past the end.
    cKVNobjectDisableJournal quiet;
    list_->Remove(1);  // the record's position is now past the end
  }
  const std::int64_t position = cKVNobject::GetPosition();
  UndoRedoDriver driver(*list_, &columns_, nullptr);
  EXPECT_FALSE(driver.Undo());
  EXPECT_EQ(list_->Length(), 1);
  EXPECT_EQ((*list_)[0].Get(4), "Alpha");
  EXPECT_EQ(cKVNobject::GetPosition(), position);
  EXPECT_TRUE(driver.LastApplied().empty());
}

TEST_F(UndoRedoDriverTest, OtherTypesGoToTheirHandlerOrArePassedOver) {
  list_->jstartTransaction();
  cKVNobject legend(KvnTypes::KVN_DEFAULT + 32);
  legend.setJournal(list_->getJournal());
  ASSERT_TRUE(legend.startWrite(JOURNAL_OPERATIONS::ChangeBefore) && cKVNobject::writeI32(7) && legend.endWrite());
  list_->jstartTransaction();
  cKVNobject unknown(KvnTypes::KVN_DEFAULT + 33);
  unknown.setJournal(list_->getJournal());
  ASSERT_TRUE(unknown.startWrite(JOURNAL_OPERATIONS::ChangeAfter) && cKVNobject::writeI32(9) && unknown.endWrite());

  UndoRedoDriver driver(*list_, &columns_, nullptr);
  std::vector<std::pair<JOURNAL_OPERATIONS, std::int32_t>> seen;
  // The stream is at the payload when the handler runs; it reads its value and closes the record
  // itself before it reports Consumed.
  driver.SetHandler(KvnTypes::KVN_DEFAULT + 32, [&](cKVNobject& header, JOURNAL_OPERATIONS op) {
    std::int32_t value = 0;
    if (!cKVNobject::readI32(value) || !header.endRead()) return UndoRedoDriver::Outcome::Failed;
    seen.emplace_back(op, value);
    return UndoRedoDriver::Outcome::Consumed;
  });
  // The newest transaction holds only an unknown record: it is undone
  // together with the one before it.
  ASSERT_TRUE(driver.Undo());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], std::make_pair(JOURNAL_OPERATIONS::ChangeAfter, 7));  // inverted for undo
  // Both transactions went in the one step above, so nothing is left to undo.
  EXPECT_FALSE(driver.Undo());
  ASSERT_TRUE(driver.Redo());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], std::make_pair(JOURNAL_OPERATIONS::ChangeBefore, 7));
}

TEST_F(UndoRedoDriverTest, OptionsTakeTheBeforeImageOnUndoAndTheAfterImageOnRedo) {
  CKvnOptions options;
  options.YearsPerTic = 1;
  options.FooterText = "before";
  list_->jstartTransaction();
  options.setJournal(list_->getJournal());
  // Each image takes the fields as they stand, so the before image must be written ahead of the
  // assignments: 1 here, 5 in the second record.
  ASSERT_TRUE(options.jwrite(JOURNAL_OPERATIONS::ChangeBefore));
  options.YearsPerTic = 5;
  options.FooterText = "after";
  ASSERT_TRUE(options.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  UndoRedoDriver driver(*list_, &columns_, &options);
  ASSERT_TRUE(driver.Undo());
  EXPECT_EQ(options.YearsPerTic, 1);
  EXPECT_EQ(options.FooterText, "before");
  ASSERT_TRUE(driver.Redo());
  EXPECT_EQ(options.YearsPerTic, 5);
  EXPECT_EQ(options.FooterText, "after");
  // A second undo shows that redo left the journal where the same pair can be read again.
  ASSERT_TRUE(driver.Undo());
  EXPECT_EQ(options.FooterText, "before");
}
