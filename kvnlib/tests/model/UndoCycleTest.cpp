// The whole editing cycle under the undo journal: events added, fields set
// by id, attachments added and removed, the schema and the columns changed,
// events removed; then every step undone and redone, the document compared
// with its state before and after each step.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "EventFixture.h"
#include "kvnlib/model/UndoRedoDriver.h"
#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/model/EVENT_ARRAY.h"

namespace {

// Holds a document, its column map and the undo driver working on both. Tests change the document
// through the commands below, each of which writes one transaction, and compare Dump texts to see
// whether undo and redo restore it.
class UndoCycle : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    // The limit that the test with 21 transactions runs into.
    cKVNobject::SetMaxUndoDepth(20);
    // Without the reset the id of the script's new field would depend on the fields created
    // before, and the script expects 256.
    CEventFieldDesc::reset_NextUid(0);  // user fields from 256
    list_ = std::make_unique<EVENT_ARRAY>(10, 10);
    {
      // Categories and charts belong to the starting state, so they are not journaled and no undo
      // can take them away.
      cKVNobjectDisableJournal quiet;
      list_->Categories().Init();
      list_->Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1);
      list_->Charts().Add(KvnTypes::KVN_RT_FLAG_CHART, -1);
    }
    int place = 0;
    // Gives each schema field a column under its own id, placed from 0 without gaps. The column
    // step of the script relies on this when it takes size() - 1 as the last place.
    for (auto it = list_->Schema().Begin(); it != list_->Schema().End(); ++it) {
      CColumnMapColumn& c = columns_[static_cast<int>((*it)->Uid())];
      c.m_nProperty = static_cast<int>((*it)->Uid());
      c.m_strName = (*it)->GetName();
      c.m_nColumn = place++;
      c.m_bShown = 1;
      c.m_fWidth = 80.0f;
    }
    // The journal is emptied after the setup, so the undo depth counts just the transactions of
    // the test itself.
    cKVNobject::ResetStack();
    cKVNobject::setCursor();
    driver_ = std::make_unique<UndoRedoDriver>(*list_, &columns_, nullptr);
  }
  void TearDown() override {
    // The driver goes first because it was built on the list, and both go before the base class
    // tears down its part.
    driver_.reset();
    list_.reset();
    EventTest::TearDown();
  }

  EVENT_ARRAY& List() { return *list_; }

  // Everything a user can see of the document, as text.
  std::string Dump() const {
    // Whatever is left out of this text is not covered by the undo tests, so a new journaled
    // property should be printed here as well.
    std::ostringstream out;
    const EVENT_ARRAY& list = *list_;
    out << "schema:";
    // Ids 0 to 3 are listed by hand and the loop adds those of the schema. A user field added
    // later is thus printed for each event too.
    std::vector<int> ids = {0, 1, 2, 3};
    for (auto it = list.Schema().Begin(); it != list.Schema().End(); ++it) {
      out << ' ' << (*it)->Uid() << '=' << (*it)->GetName();
      ids.push_back(static_cast<int>((*it)->Uid()));
    }
    out << "\ncategories:";
    for (int i = 0; i < list.Categories().Length(); ++i) out << " [" << list.Categories()[i].GetName() << ']';
    for (int i = 0; i < list.Length(); ++i) {
      const cEVENT& e = list[i];
      out << "\nevent " << i << ':';
      for (int id : ids) out << ' ' << id << "=[" << e.Get(id, 2) << ']';
      out << " from " << Text(e.start_date()) << " to " << Text(e.end_date());
      out << " state " << e.GetState() << " word " << e.GetJournalWord() << " highlight " << e.GetHighlight();
      for (int a = 0; a < e.Attachments().Length(); ++a) {
        const CAttachment& at = e.Attachments()[a];
        out << " attachment(" << at.Path() << '|' << at.Nickname() << '|' << at.DocType() << ')';
      }
      for (int s = 0; s < e.GraphicEventSetCount(); ++s) {
        const CGraphicEvs* set = e.GetGraphicEventSet(s);
        // A graphic set that came back from the journal attached to some other event would print
        // as foreign and fail the comparison.
        out << " set(" << set->GetReportType() << ',' << set->GetUseable() << ','
            << (set->GetParent() == &e ? "own" : "foreign") << ')';
      }
    }
    out << "\ncolumns: sort " << columns_.m_nSortProperty << " format " << columns_.m_strDateTimeFormat;
    for (const auto& [property, c] : columns_)
      out << ' ' << property << ":" << c.m_strName << '@' << c.m_nColumn << (c.m_bShown ? "+" : "-") << c.m_fWidth;
    return out.str();
  }

  // ---- editing commands, each one transaction ----

  long AddEvent(const cEVENT& event) {
    // The event has to be in the list before jwrite, since the Add record is written from the
    // events marked dirty there. Clearing the marks afterwards keeps this event out of the next
    // command's record.
    List().jstartTransaction();
    long at = List().Insert(event, -1);
    List()[static_cast<int>(at)].SetDirty(true);
    EXPECT_TRUE(List().jwrite(JOURNAL_OPERATIONS::Add));
    List().ClearDirty();
    return at;
  }

  // Writes the marked events before and after the change, which gives undo and redo their two
  // images. The marks must be set before the first write and stay until the second, so that both
  // records cover the same events. An empty list of events is allowed and serves for changes to
  // the schema, which the list record carries as well.
  void EditEvents(const std::vector<int>& events, const std::function<void()>& change) {
    List().jstartTransaction();
    for (int i : events) List()[i].SetDirty(true);
    EXPECT_TRUE(List().jwrite(JOURNAL_OPERATIONS::ChangeBefore));
    change();
    EXPECT_TRUE(List().jwrite(JOURNAL_OPERATIONS::ChangeAfter));
    List().ClearDirty();
  }

  // The record is written while the events still exist. Positions must be ascending, because
  // removal runs from the back: for 0 and 2, removing 0 first would shift the other event to 1 and
  // the wrong one, or none, would go.
  void RemoveEvents(const std::vector<int>& ascending) {
    List().jstartTransaction();
    for (int i : ascending) List()[i].SetDirty(true);
    EXPECT_TRUE(List().jwrite(JOURNAL_OPERATIONS::Delete));
    for (auto it = ascending.rbegin(); it != ascending.rend(); ++it) List().Remove(*it);
    List().ClearDirty();
  }

  // The column map journals itself, so the transaction is opened on it and no event is marked.
  void EditColumns(const std::function<void()>& change) {
    columns_.jstartTransaction();
    EXPECT_TRUE(columns_.jwrite(JOURNAL_OPERATIONS::ChangeBefore));
    change();
    EXPECT_TRUE(columns_.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  }

  // The script; returns the document after each step, the first entry
  // before any.
  std::vector<std::string> RunScript() {
    // Entry 0 is the document before the script, so entry i is the state after step i, and undoing
    // step i must lead back to entry i - 1.
    std::vector<std::string> states{Dump()};
    auto step = [&] { states.push_back(Dump()); };

    cEVENT marathon(&List().Schema());
    marathon.Set(4, "Battle of Marathon");
    marathon.Set(14, "12 Sep 490 BC");  // before the common era
    marathon.Set(9, "War");
    AddEvent(marathon);
    step();

    cEVENT gold(&List().Schema());
    gold.Set(4, "Gold rush");
    gold.Set(14, "1849");  // only a year
    gold.Set(9, "Economy");
    AddEvent(gold);
    step();

    cEVENT voyage(&List().Schema());
    voyage.Set(4, "Voyage of the Beagle");
    // Open-ended: a start and a duration, no end (as a file or an import
    // gives it); setting the start again brings the exact end up to date.
    voyage.set_start_date(Date(1831, 12, 27), true);
    voyage.set_duration(Delta(5, DTU_YEARS), false);
    voyage.set_start_date(Date(1831, 12, 27), false);
    AddEvent(voyage);
    // The end that was brought up to date must not turn into one entered by the user.
    EXPECT_TRUE(List()[2].user_end_date().IsWhollyEmpty());
    step();

    // Five fields in one transaction, so a single undo takes all of them back.
    EditEvents({0}, [&] {
      cEVENT& e = List()[0];
      e.Set(5, "Marathon");
      e.Set(6, "Fought\tin the plain");
      e.Set(19, "490");
      e.Set(15, "13 Sep 490 BC");
      e.Set(8, "1");
    });
    step();

    EditEvents({1}, [&] {
      CAttachment a;
      a.SetPath("maps/california.pdf");
      a.SetNickname("Map");
      List()[1].Attachments().Insert(a, -1);
    });
    step();

    EditEvents({1}, [&] {
      CAttachment a;
      a.SetPath("https://example.org/goldrush");
      a.SetDocType(CGDocList::DOC_URL);
      List()[1].Attachments().Insert(a, -1);
    });
    step();

    // Removes the map, and the link moves from index 1 to 0. Undo has to put the map back in front
    // of it, as Dump prints attachments in order.
    EditEvents({1}, [&] { List()[1].Attachments().Remove(0); });
    step();

    // No event is marked: the change is in the schema alone.
    EditEvents({}, [&] {
      std::unique_ptr<CEventFieldDesc> field(CEventFieldDesc::Create("Casualties", 0));
      EXPECT_EQ(field->Uid(), 256u);
      List().Schema().Add(*field);
    });
    step();

    // Depends on the step before, which created field 256. Undo goes through them in reverse, so
    // the value disappears before its field does.
    EditEvents({0}, [&] { List()[0].Set(256, "6400"); });
    step();

    // Dump prints each field's name beside its id, so undo has to bring back the old name.
    EditEvents({}, [&] { List().Schema().UpdateName(List().Schema()[256u], "Losses"); });
    step();

    EditColumns([&] {
      // The title column moves to the end, the others close up.
      int from = columns_[4].m_nColumn;
      // The title's old place is read beforehand, because the columns behind it now move up by
      // one. That frees the last place, size() - 1, for the title.
      columns_.rreindex(from + 1, -1);
      columns_[4].m_nColumn = static_cast<int>(columns_.size()) - 1;
      columns_.m_nSortProperty = 14;
    });
    step();

    // Two events that are not neighbours share one pair of records, and event 1 between them must
    // stay as it is.
    EditEvents({0, 2}, [&] {
      List()[0].Set(8, "0");
      List()[2].Set(14, "28 Dec 1831");
    });
    step();

    // Removes Marathon and the voyage, leaving the gold rush as the one event the test expects.
    RemoveEvents({0, 2});
    step();
    return states;
  }

  std::unique_ptr<EVENT_ARRAY> list_;
  CColumnMap columns_;
  std::unique_ptr<UndoRedoDriver> driver_;
};

TEST_F(UndoCycle, EveryStepUndoesAndRedoesToTheSameDocument) {
  std::vector<std::string> states = RunScript();
  // The list of states has one entry more than there are steps.
  const int steps = static_cast<int>(states.size()) - 1;
  ASSERT_EQ(steps, 13);
  ASSERT_EQ(List().Length(), 1);
  // Each step is exactly one transaction; a command that opened two would show up here.
  EXPECT_EQ(cKVNobject::getUndoDepth(), 13u);

  for (int i = steps; i >= 1; --i) {
    ASSERT_TRUE(driver_->Undo()) << "undo of step " << i;
    ASSERT_EQ(Dump(), states[i - 1]) << "after undoing step " << i;
  }
  // Undo at the beginning reports false, and the depth is back to 0.
  EXPECT_FALSE(driver_->Undo());
  EXPECT_FALSE(cKVNobject::canUndo());
  EXPECT_EQ(cKVNobject::getUndoDepth(), 0u);

  for (int i = 1; i <= steps; ++i) {
    ASSERT_TRUE(driver_->Redo()) << "redo of step " << i;
    ASSERT_EQ(Dump(), states[i]) << "after redoing step " << i;
  }
  EXPECT_FALSE(driver_->Redo());
  EXPECT_FALSE(cKVNobject::canRedo());
  EXPECT_EQ(cKVNobject::getUndoDepth(), 13u);

  // Undone again halfway, then a new edit: the rest cannot be redone.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(driver_->Undo());
  // Five of the 13 steps are undone, which leaves the state after step 8.
  ASSERT_EQ(Dump(), states[8]);
  // A new transaction here replaces steps 9 to 13 as the continuation of the journal. Its own undo
  // must still lead back to step 8.
  EditEvents({0}, [&] { List()[0].Set(7, "Herodotus"); });
  EXPECT_FALSE(driver_->Redo());
  ASSERT_TRUE(driver_->Undo());
  EXPECT_EQ(Dump(), states[8]);
}

// One addition and 20 edits make 21 transactions against a limit of 20, so the oldest, the
// addition, is dropped.
TEST_F(UndoCycle, TwentyOneTransactionsLeaveTwentyUndoable) {
  cEVENT e(&List().Schema());
  e.Set(4, "edit 0");
  AddEvent(e);
  // Entry 0 is taken after the addition, so the last possible undo leads to "edit 0" and not to an
  // empty list.
  std::vector<std::string> states{Dump()};
  for (int i = 1; i <= 20; ++i) {
    EditEvents({0}, [&] { List()[0].Set(4, ("edit " + std::to_string(i)).c_str()); });
    states.push_back(Dump());
  }
  EXPECT_EQ(cKVNobject::getUndoDepth(), 20u);
  for (int i = 20; i >= 1; --i) {
    ASSERT_TRUE(driver_->Undo());
    ASSERT_EQ(Dump(), states[i - 1]);
  }
  EXPECT_FALSE(driver_->Undo());  // the addition itself fell out of reach
  EXPECT_EQ(List().Length(), 1);
  EXPECT_EQ(List()[0].Get(4), "edit 0");
}

// ---------------------------------------------------------------- corrupt journal data

class CorruptJournal : public UndoCycle {
 protected:
  // One transaction with two changes: event 0's title and event 1's place,
  // written as two pairs of list records.
  void BuildTwoChanges() {
    {
      // The two events are inserted without journaling, so the file will hold nothing but the four
      // records of the changes.
      cKVNobjectDisableJournal quiet;
      for (const char* title : {"first", "second"}) {
        cEVENT e(&List().Schema());
        e.Set(4, title);
        List().Insert(e, -1);
      }
    }
    cKVNobject::ResetStack();
    cKVNobject::setCursor();
    // Opened once for both pairs, so a single Undo or Redo has to work through all four records.
    List().jstartTransaction();
    List()[0].SetDirty(true);
    ASSERT_TRUE(List().jwrite(JOURNAL_OPERATIONS::ChangeBefore));
    List()[0].Set(4, "FIRST");
    ASSERT_TRUE(List().jwrite(JOURNAL_OPERATIONS::ChangeAfter));
    // Without this the second pair would contain event 0 as well.
    List().ClearDirty();
    List()[1].SetDirty(true);
    ASSERT_TRUE(List().jwrite(JOURNAL_OPERATIONS::ChangeBefore));
    List()[1].Set(5, "Somewhere");
    ASSERT_TRUE(List().jwrite(JOURNAL_OPERATIONS::ChangeAfter));
    List().ClearDirty();
    const std::string b = Bytes();
    // A record is a 4-byte length, that many bytes, and the length again, so the next one starts 8
    // + length further on. The records come out as before and after for event 0, then before and
    // after for event 1.
    for (std::size_t at = 0; at < b.size(); at += 8 + U32(b, at)) records_.push_back(at);
    ASSERT_EQ(records_.size(), 4u);
  }

  // Offset of the first event index in the list record at start.
  std::size_t FirstIndexOffset(std::size_t start) const {
    const std::string b = Bytes();
    // Skips the 4-byte length and the 22-byte header to reach the count of fields. Each field
    // takes 8 bytes plus the length stored in its second 4 bytes. With no fields the result would
    // be start + 26 + 4 + 4 = start + 34.
    std::size_t at = start + 26;
    std::uint32_t fields = U32(b, at);
    at += 4;
    for (std::uint32_t i = 0; i < fields; ++i) at += 8 + U32(b, at + 4);
    return at + 4;  // after D
  }

  std::vector<std::size_t> records_;
};

TEST_F(CorruptJournal, AMismatchedTrailingLengthFailsTheUndoWithNothingApplied) {
  BuildTwoChanges();
  const std::string before = Dump();
  const std::int64_t position = cKVNobject::GetPosition();
  // The oldest record of the transaction: undo reaches it last, after the
  // others were applied.
  std::size_t first = records_[0];
  // The trailing length lies 4 + length bytes after the start of the record. Writing a value 4 too
  // large there makes the two lengths disagree while the rest of the record stays intact.
  Patch(static_cast<std::int64_t>(first + 4 + U32(Bytes(), first)), LE32(U32(Bytes(), first) + 4));
  EXPECT_FALSE(driver_->Undo());
  EXPECT_EQ(Dump(), before);
  // The journal position must not move either, or it would no longer agree with the unchanged
  // document.
  EXPECT_EQ(cKVNobject::GetPosition(), position);
}

TEST_F(CorruptJournal, ATruncatedRecordFailsTheUndoWithNothingApplied) {
  BuildTwoChanges();
  const std::string before = Dump();
  // The oldest record claims to run past the end of the journal.
  Patch(static_cast<std::int64_t>(records_[0]), LE32(0x00FFFFFF));
  // The length written is far beyond the size of this small file, so the record cannot be read in
  // full.
  EXPECT_FALSE(driver_->Undo());
  EXPECT_EQ(Dump(), before);
}

TEST_F(CorruptJournal, AnEventIndexOutOfRangeFailsTheUndoWithNothingApplied) {
  BuildTwoChanges();
  const std::string before = Dump();
  // The lengths still agree here and only the content is wrong: index 99 in a list of two events.
  // A check of the record's frame alone would not notice it.
  Patch(static_cast<std::int64_t>(FirstIndexOffset(records_[0])), LE32(99));
  EXPECT_FALSE(driver_->Undo());
  EXPECT_EQ(Dump(), before);
}

TEST_F(CorruptJournal, ABrokenRecordFailsTheRedoWithNothingApplied) {
  BuildTwoChanges();
  // The undo has to succeed on intact records first; the damage is done afterwards, to the part
  // that redo needs.
  ASSERT_TRUE(driver_->Undo());
  const std::string undone = Dump();
  const std::int64_t position = cKVNobject::GetPosition();
  // The newest record: redo reaches it last.
  Patch(static_cast<std::int64_t>(FirstIndexOffset(records_[3])), LE32(99));
  EXPECT_FALSE(driver_->Redo());
  // The change to event 0 comes earlier in the redo and must not remain either.
  EXPECT_EQ(Dump(), undone);
  EXPECT_EQ(cKVNobject::GetPosition(), position);
}

}  // namespace

namespace {

// Many events in one record each way: the whole list added, edited and
// removed as three transactions.
TEST_F(UndoCycle, BulkTransactionsUndoAndRedo) {
  std::vector<std::string> states{Dump()};
  // The insertions are made by hand instead of through AddEvent, which would open a transaction
  // for each event. Here all 50 are marked and go into one Add record.
  List().jstartTransaction();
  for (int i = 0; i < 50; ++i) {
    cEVENT e(&List().Schema());
    e.Set(4, ("Event " + std::to_string(i)).c_str());
    e.Set(14, (std::to_string(1800 + i)).c_str());
    e.Set(9, (i % 2) ? "War" : "Peace");
    List().Insert(e, -1);
  }
  List().SetAllDirty(true);
  ASSERT_TRUE(List().jwrite(JOURNAL_OPERATIONS::Add));
  List().ClearDirty();
  states.push_back(Dump());

  // The first argument is a lambda called on the spot, which collects the positions of all events.
  EditEvents([&] {
    std::vector<int> all;
    for (int i = 0; i < List().Length(); ++i) all.push_back(i);
    return all;
  }(), [&] {
    for (int i = 0; i < List().Length(); ++i) List()[i].Set(5, "Somewhere");
  });
  states.push_back(Dump());

  std::vector<int> all;
  for (int i = 0; i < List().Length(); ++i) all.push_back(i);
  // The positions were collected in ascending order, as RemoveEvents needs them.
  RemoveEvents(all);
  states.push_back(Dump());

  // Three transactions give four states, from the empty list through added and edited to empty
  // again.
  for (int i = 3; i >= 1; --i) {
    ASSERT_TRUE(driver_->Undo()) << i;
    ASSERT_EQ(Dump(), states[i - 1]) << i;
  }
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(driver_->Redo()) << i;
    ASSERT_EQ(Dump(), states[i]) << i;
  }
}

}  // namespace
