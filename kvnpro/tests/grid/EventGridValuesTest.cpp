// Values reaching the document from the grid: check boxes, clearing,
// value sets and their undo steps.
#include <gtest/gtest.h>

#include "kvnlib/model/CAttachment.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnpro/tests/grid/GridFixture.h"
#include "platform/grid/CUGCustomCheckBoxType.h"

using gridtest::GridFixture;
using grid::CUGCustomCheckBoxType;
using kvn::editing::GridValueSet;
using kvn::editing::MyCug;

namespace {

class EventGridValues : public GridFixture {
 protected:
  void SetUp() override {
    GridFixture::SetUp();
    // The starts rise through the list, so rows 0 to 3 show A to D in order. Only A has an end
    // date.
    LoadEvents({{"A", "1 Jan 2001", "1 Jan 2002"}, {"B", "1 Jan 2002"}, {"C", "1 Jan 2003"}, {"D", "1 Jan 2004"}});
    ShowActive();
  }
  // The centre of the box itself, not of the cell, so that a click lands on the check box whatever
  // the column width.
  QPoint Box(long row) { return CUGCustomCheckBoxType::HitBox(grid->GetCellRect(Col(8), row)).center(); }
};

}  // namespace

TEST_F(EventGridValues, ACheckBoxInASelectionOfThreeRowsShowsOrHidesAllThree) {
  // Every column of rows 0 to 2 is selected, making a block of whole rows; the click below lands
  // on the middle one.
  grid->SelectRange(0, 0, grid->GetNumberCols() - 1, 2);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, Box(1));
  ASSERT_EQ(host->posted.size(), 1u);
  EXPECT_EQ(host->posted[0], static_cast<unsigned>(kvn::editing::ID_HIDE_EVENT)) << "the rows were shown: hide them";
  // The host here only records the posted command, so the flag must be unchanged. Had the cell
  // stored it as well, this event would already be hidden.
  EXPECT_EQ(doc->Events()[1].GetUseable(0), EV_IS_USEABLE) << "the command does it, not the cell";
  // Outside a block of rows the one cell is stored, as one undo step.
  grid->ClearSelections();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, Box(3));
  EXPECT_EQ(doc->Events()[static_cast<int>(grid->GetRowEventIndex(3))].GetUseable(0), EV_NOT_USEABLE);
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(doc->Events()[static_cast<int>(grid->GetRowEventIndex(3))].GetUseable(0), EV_IS_USEABLE);
}

TEST_F(EventGridValues, SpaceTogglesTheCurrentCheckCellAndTheHeadingBoxCommandsAll) {
  // With a chart, a dated event inside its dates shows a checked box.
  ASSERT_TRUE(doc->ActivateChart(doc->AddChart(KvnTypes::KVN_RT_TIMELINE)));
  ASSERT_EQ(grid->GetUseableCheckState(2), 1);
  grid->GotoCell(Col(8), 2);
  grid->ClearSelections();
  QTest::keyClick(grid.get(), Qt::Key_Space);
  const int event = static_cast<int>(grid->GetRowEventIndex(2));
  EXPECT_EQ(doc->Events()[event].GetUseable(0), EV_NOT_USEABLE);
  QTest::keyClick(grid.get(), Qt::Key_Space);
  EXPECT_EQ(doc->Events()[event].GetUseable(0), EV_IS_USEABLE);
  // The heading box: every event shown, so a click asks to hide all.
  host->posted.clear();
  // Also depends on the second Space above: the heading counts as checked only because that event
  // was shown again.
  EXPECT_EQ(grid->GetHeadingCheck(), 1);
  // The heading is addressed as a row of its own through kHeadingRow, with the same rectangle call
  // as the data rows.
  const QRect heading = grid->GetCellRect(Col(8), grid::CUGCtrl::kHeadingRow);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CUGCustomCheckBoxType::HitBox(heading).center());
  ASSERT_EQ(host->posted.size(), 1u);
  EXPECT_EQ(host->posted[0], static_cast<unsigned>(kvn::editing::ID_HIDE_ALL_EVENTS));
}

TEST_F(EventGridValues, ClearingEmptiesTextsButNeverTheShownFlagOrTheAttachments) {
  EVENT_ARRAY& events = doc->Events();
  const int event = static_cast<int>(grid->GetRowEventIndex(0));
  {
    // Adding the attachment leaves no undo step, so the single Undo below takes back the clearing.
    cKVNobjectDisableJournal quiet;
    CAttachment a;
    a.SetPath("/tmp/plan.txt");
    events[event].Attachments().Insert(a, -1);
  }
  // Field 13 is the attachments. This makes sure there is something for the clearing to spare.
  ASSERT_FALSE(events[event].IsEmpty(13));
  // The whole row selected, as a click in the check column does.
  grid->SelectCheckRow(0);
  grid->ClearSelectedCells();
  // An event left with nothing in it is deleted, which would shift the later indices; the
  // attachment prevents that here, so the index taken above stays good.
  ASSERT_EQ(events.Length(), 4) << "the event keeps its attachment, so it is not empty";
  EXPECT_EQ(events[event].Get(4), "");
  EXPECT_EQ(events[event].Get(14), "");
  EXPECT_FALSE(events[event].IsEmpty(13)) << "the attachment stays";
  EXPECT_EQ(events[event].GetUseable(0), EV_IS_USEABLE) << "the event stays on the charts";
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(events[event].Get(4), "A");
}

TEST_F(EventGridValues, AnEventLeftEmptyGoesInTheSameUndoStep) {
  const long row = 1;
  const int event = static_cast<int>(grid->GetRowEventIndex(row));
  const std::string title = doc->Events()[event].Get(4);
  GridValueSet set;
  // Fields and texts are matched by position. B has only a title and a start, so emptying both
  // leaves the event with nothing.
  set.Add(row, {4, 14}, {"", ""});
  const auto result = grid->ApplyPastedValues(set);
  EXPECT_EQ(result.rowsRefused, 1) << "the edited event was deleted as empty";
  EXPECT_EQ(doc->Events().Length(), 3);
  EXPECT_TRUE(follower->RowsMatchDocument());
  // The deletion and the emptied fields must be one step. Were they two, this undo would bring
  // back an event without title or start.
  ASSERT_TRUE(doc->Undo());
  ASSERT_EQ(doc->Events().Length(), 4) << "one undo gives the event back whole";
  EXPECT_EQ(doc->Events()[event].Get(4), title);
  EXPECT_FALSE(doc->Events()[event].Get(14).empty());
  EXPECT_TRUE(follower->RowsMatchDocument());
}

TEST_F(EventGridValues, DatesThatMakeNoValidPairAreCountedAndTheRestStored) {
  // The event's index is taken before anything is stored, so the later checks do not depend on
  // which row shows it.
  const int a = static_cast<int>(grid->GetRowEventIndex(0));  // 2001 .. 2002
  GridValueSet set;
  set.Add(0, {4, 14, 6}, {"Renamed", "1 Jan 2009", "a note"});  // the start after the end
  set.Add(1, {15}, {"31 Dec 1990"});                             // the end before the start
  set.Add(2, {14}, {"not a date"});
  const auto result = grid->ApplyPastedValues(set);
  // One value is refused in each row: 2009 is after A's end in 2002, 1990 is before B's start in
  // 2002, and the last text is no date. A refused value does not hold back the others of its row,
  // so A's title and note are stored.
  EXPECT_EQ(result.valuesSkipped, 3);
  EXPECT_EQ(doc->Events()[a].Get(4), "Renamed");
  EXPECT_EQ(doc->Events()[a].Get(6), "a note");
  // Only the year is looked for, since the rest of the text depends on the date format in use.
  EXPECT_NE(doc->Events()[a].Get(14).find("2001"), std::string::npos) << "the start stays";
  // The whole set was one step.
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(doc->Events()[a].Get(4), "A");
  EXPECT_EQ(doc->Events()[a].Get(6), "");
  // With the one step undone nothing is left, so the refused values added no steps of their own.
  EXPECT_FALSE(doc->CanUndo());
}

TEST_F(EventGridValues, ProgressOfAValueSetComesInTwoHalves) {
  GridValueSet set;
  for (long r = 0; r < 4; ++r) set.Add(r, {7}, {"source"});
  grid->ApplyPastedValues(set);
  ASSERT_FALSE(host->progress.empty());
  EXPECT_FLOAT_EQ(host->progress.front(), 0.0f);
  EXPECT_FLOAT_EQ(host->progress.back(), 1.0f);
  // The second half must go on from where the first ended; starting again at 0 would break the
  // rising order.
  EXPECT_TRUE(std::is_sorted(host->progress.begin(), host->progress.end()));
  // The host is told once for the whole set, not once for each of the four rows.
  EXPECT_EQ(host->stored, 1);
}

namespace {

// The regions the grid's cells window paints.
class PaintRecorder : public QObject {
 public:
  // Qt drops an event filter when the filtering object is destroyed, so a recorder made inside the
  // loop watches for one case only.
  explicit PaintRecorder(QWidget* window) { window->installEventFilter(this); }
  QRegion painted;

 protected:
  // Returning false passes the event on, so the window still paints as usual. The regions of
  // several paint events are added together.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
};

}  // namespace

TEST_F(EventGridValues, AStoredValueRepaintsItsRowAndTheChecksOnlyWhenTheyMayChange) {
  const struct {
    int field;
    const char* text;
    bool checkColumn;  // a date may move a row on or off the chart
  } cases[] = {
      {4, "Typed title", false},
      {6, "A typed note", false},
      {14, "1 Jan 2000", true},
  };
  for (const auto& c : cases) {
    const long row = 2;
    grid->GotoCell(Col(c.field), row);
    // The check column in view, whatever column the cell is in.
    grid->SetHScrollOffset(0);
    // Moving the cell and scrolling queue repaints of their own. They are delivered before the
    // recorder exists, or they would count as caused by the stored value.
    QCoreApplication::processEvents();
    PaintRecorder recorder(grid->viewport());
    grid->SetCellValue(row, c.field, c.text);
    // Repaints are queued as well, so the recorder sees them only after this call.
    QCoreApplication::processEvents();
    EXPECT_EQ(doc->Events()[static_cast<int>(grid->GetRowEventIndex(row))].Get(c.field).empty(), false) << c.field;
    const QRect cells = grid->GetCellRect(0, row);
    // The row's full width with two pixels to spare above and below, so that lines drawn on the
    // row's edge do not count as painting outside it.
    const QRect band(0, cells.top() - 2, grid->viewport()->width(), cells.height() + 4);
    EXPECT_TRUE(recorder.painted.intersects(band)) << c.field << ": the row repaints";
    const QRegion outside = recorder.painted - band;
    if (c.checkColumn) {
      // Row 0 lies outside the band around row 2, so painting its check cell shows that the column
      // was repainted beyond the edited row.
      EXPECT_TRUE(outside.intersects(grid->GetCellRect(Col(8), 0))) << c.field << ": the check column repaints";
    } else {
      EXPECT_TRUE(outside.isEmpty()) << c.field << ": painted beyond the row, at y "
                                     << outside.boundingRect().y();
    }
  }
}
