// Undo and redo of records that the working chart's own objects write, and
// of damaged records: a step applies whole or not at all.
#include <gtest/gtest.h>

#include "kvnlib/charts/CProjectChart.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/objects/CGTodayLine.h"
#include "kvnlib/primitives/CGImage.h"
#include "kvnpro/tests/shell/DocumentFixture.h"

namespace {

class UndoRecords : public kvn::test::DocumentFixture {
 protected:
  // Leaves two events, at positions 0 and 1, and an active timeline chart; the damaged-record
  // cases choose their positions to suit.
  void SetUp() override {
    DocumentFixture::SetUp();
    ASSERT_GE(doc->AddEvent(MakeEvent("Alpha", "1 Jan 2000")), 0);
    ASSERT_GE(doc->AddEvent(MakeEvent("Beta", "1 Jan 2005")), 0);
    ASSERT_EQ(doc->AddChart(KvnTypes::KVN_RT_TIMELINE), 1);
    ASSERT_TRUE(doc->ActivateChart(1));
    engine = doc->GetActiveChartContainer()->GetActiveChart();
    ASSERT_NE(engine, nullptr);
  }

  // A change of one object written as its own before- and after-image.
  void RecordChange(cKVNobject& object, const std::function<void()>& change) {
    // The change has to run between the two writes: undo takes the value from the first image and
    // redo from the second. A failed ASSERT in here leaves only this helper, not the test that
    // called it.
    object.setJournal(doc->Events().jstartTransaction());
    ASSERT_TRUE(object.jwrite(JOURNAL_OPERATIONS::ChangeBefore));
    change();
    ASSERT_TRUE(object.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  }

  // Borrowed from the document, which keeps the chart; taken only after the chart is activated.
  CReportEngine* engine = nullptr;
};

}  // namespace

TEST_F(UndoRecords, TitleAndFooterRecordsGoToTheWorkingChart) {
  struct Case {
    const char* name;
    CGAnnotation& (CReportEngine::*part)();
  };
  for (const Case& c : {Case{"title", &CReportEngine::GetTitle}, Case{"footer", &CReportEngine::GetFooter}}) {
    SCOPED_TRACE(c.name);
    // The same reference is read after undo and redo, so the records have to change the working
    // chart's own box in place.
    CGAnnotation& box = (engine->*c.part)();
    box.Text().SetText("before");
    RecordChange(box, [&] { box.Text().SetText("after"); });
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(box.Text().GetText(), "before");
    ASSERT_TRUE(doc->Redo());
    EXPECT_EQ(box.Text().GetText(), "after");
  }
}

TEST_F(UndoRecords, DeletedTextBoxesComeBackUnderTheirIdAndGoAgainOnRedo) {
  CGAnnotation box;
  box.Text().SetText("A note on the chart");
  engine->AddAnnotation(box);
  ASSERT_EQ(engine->Annotations().size(), 1u);
  // The id is read from the chart's list, not from the local box, and before the deletion empties
  // that list.
  const std::uint32_t id = engine->Annotations()[0]->getId();
  // Goes in false and must come back true, which shows that the deletion opened an undo step
  // itself.
  bool started = false;
  engine->deleteAnnotations(started, {engine->Annotations()[0].get()});
  ASSERT_TRUE(started);
  ASSERT_TRUE(engine->Annotations().empty());
  ASSERT_TRUE(doc->Undo());
  ASSERT_EQ(engine->Annotations().size(), 1u);
  EXPECT_EQ(engine->Annotations()[0]->getId(), id);
  EXPECT_EQ(engine->Annotations()[0]->Text().GetText(), "A note on the chart");
  ASSERT_TRUE(doc->Redo());
  EXPECT_TRUE(engine->Annotations().empty());
}

TEST_F(UndoRecords, TheTodayLineAndDeletedPicturesFollowTheirRecords) {
  CGTodayLine& today = engine->GetTodayLine();
  // Switching to the opposite of the current state makes the change a real one whatever the
  // default visibility is.
  const bool shown = today.isVisible();
  RecordChange(today, [&] { today.SetVisible(!shown); });
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(engine->GetTodayLine().isVisible(), shown);
  ASSERT_TRUE(doc->Redo());
  EXPECT_EQ(engine->GetTodayLine().isVisible(), !shown);

  // A picture deleted as one step comes back under its id and goes again.
  engine->AddPicture(CGImage());
  CGImage& picture = *engine->Pictures()[0];
  const std::uint32_t id = picture.getId();
  picture.setJournal(doc->Events().jstartTransaction());
  // The record is written while the picture still exists, as undo rebuilds it from there. Clearing
  // the list comes after, and from then on the picture reference must not be used; the id was
  // copied for that reason.
  ASSERT_TRUE(picture.jwrite(JOURNAL_OPERATIONS::Delete));
  engine->Pictures().clear();
  ASSERT_TRUE(doc->Undo());
  ASSERT_EQ(engine->Pictures().size(), 1u);
  EXPECT_EQ(engine->Pictures()[0]->getId(), id);
  ASSERT_TRUE(doc->Redo());
  EXPECT_TRUE(engine->Pictures().empty());
}

TEST_F(UndoRecords, ATaskTableRecordReachesTheWorkingProjectChartOnly) {
  // On the bar chart there is no table: the step is passed over (and with
  // no step before it, nothing is undone).
  cKVNobject::ResetStack();
  // Belongs to no chart, so its record has no table to reach while the timeline is active.
  CGTable stray;
  RecordChange(stray, [&] { stray.SetHorizontalLines(!stray.GetHorizontalLines()); });
  EXPECT_FALSE(doc->Undo());
  // Drops the record that was passed over, so the undo below meets only steps made from here on.
  cKVNobject::ResetStack();

  const int project = doc->AddChart(KvnTypes::KVN_RT_PROJECT_CHART);
  ASSERT_GT(project, 0);
  ASSERT_TRUE(doc->ActivateChart(project));
  CGTable& table = doc->GetActiveChartContainer()->GetProjectChart()->GetTable();
  const bool lines = table.GetHorizontalLines();
  RecordChange(table, [&] { table.SetHorizontalLines(!lines); });
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(table.GetHorizontalLines(), lines);
  ASSERT_TRUE(doc->Redo());
  EXPECT_EQ(table.GetHorizontalLines(), !lines);
}

TEST_F(UndoRecords, DamagedSingleEventRecordsChangeNothing) {
  // Each pair names the event by its position; the position or the payload
  // is damaged, so the step must fail before any event changes.
  struct Case {
    // With two events, position 2 is the first one past the end. The cut payload uses position 0,
    // which is valid, so that only the payload can make the step fail.
    const char* name;
    std::int32_t index;
    bool cutPayload;
  };
  const Case cases[] = {{"negative position", -1, false},
                        {"position past the end", 2, false},
                        {"far past the end", 0x7FFFFFF0, false},
                        {"payload cut short", 0, true}};
  const std::string before = Dump();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, so setting the field leaves the document alone. Both images carry the altered text,
    // so applying either of them would show up in Dump().
    cEVENT value(doc->Events()[0]);
    value.Set(4, "Damaged");
    cKVNobject record(KvnTypes::KVN_EVENT);
    record.setJournal(doc->Events().jstartTransaction());
    for (JOURNAL_OPERATIONS op : {JOURNAL_OPERATIONS::ChangeBefore, JOURNAL_OPERATIONS::ChangeAfter}) {
      // Builds the record by hand in the order position, then event, since a normal write would
      // not produce a bad position.
      ASSERT_TRUE(record.startWrite(op, KvnTypes::KVN_EVENT));
      ASSERT_TRUE(cKVNobject::writeI32(c.index));
      if (c.cutPayload) {
        // A lone integer stands where the whole event should follow.
        ASSERT_TRUE(cKVNobject::writeI32(12345));
      } else {
        ASSERT_TRUE(record.writeMember(value, op));
      }
      ASSERT_TRUE(record.endWrite());
    }
    // Taken after both images are written: a failed undo must leave the journal position here as
    // well as the events unchanged.
    const std::int64_t position = cKVNobject::GetPosition();
    EXPECT_FALSE(doc->Undo());
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(cKVNobject::GetPosition(), position);
    // Removes the record that could not be undone, so the next case starts from an empty stack.
    cKVNobject::ResetStack();
  }
}
