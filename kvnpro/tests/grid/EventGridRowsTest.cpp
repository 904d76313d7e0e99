// The event grid over a document: rows bound to events, the blank row and
// its hint, rows following deletions, the show-on-chart states, batch mode.
#include <gtest/gtest.h>

#include "kvnlib/foundation/DateTemplates.h"
#include "kvnpro/tests/grid/GridFixture.h"

using gridtest::GridFixture;
using kvn::editing::MyCug;

namespace {

class EventGridRows : public GridFixture {};

}  // namespace

TEST_F(EventGridRows, LoadShowsEveryEventAndTheBlankRowInTheMapsColumns) {
  LoadEvents({{"Alpha", "1 Jan 2000"}, {"Beta", "5 Feb 2001", "9 Mar 2002", "Work"}, {"Gamma"}});
  ASSERT_EQ(grid->GetNumberRows(), 4);
  EXPECT_EQ(grid->GetRowEventIndex(3), -1) << "the blank row";
  // The default columns: check box, clip, then the data columns.
  EXPECT_EQ(Col(8), 0);
  EXPECT_EQ(Col(13), 1);
  EXPECT_EQ(Col(4), 2);
  EXPECT_EQ(grid->GetFirstDataColumn(), 2);
  // Rows and list positions differ here: sorting by start puts Beta in row 2, while it is event 1
  // in the document.
  EXPECT_EQ(grid->QuickGetText(Col(9), 2), "Work");
  EXPECT_EQ(grid->QuickGetText(Col(15), 2),
            doc->Events()[1].user_end_date().FormatString(GetDllDateTimeFormat(true).c_str(), true));
  EXPECT_FALSE(grid->QuickGetText(Col(15), 2).empty());
  EXPECT_EQ(grid->QuickGetText(Col(4), grid::CUGCtrl::kHeadingRow), "Description");
  // Start is the sorted column of the default map: rows in date order,
  // the undated event first.
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Gamma", "Alpha", "Beta", ""}));
  EXPECT_EQ(grid->BlankRowHint(), "Enter new event here...");
}

TEST_F(EventGridRows, AGridWithOnlyTheBlankRowAsksForTheFirstEvent) {
  LoadEvents({});
  ASSERT_EQ(grid->GetNumberRows(), 1);
  EXPECT_EQ(grid->BlankRowHint(), "Enter name of first event here");
}

// Works on the grid alone, with tags set by hand, so the renumbering is tested apart from the
// document's notices.
TEST_F(EventGridRows, DeletedEventsTakeTheirRowsAndRenumberTheRestInAnyOrder) {
  // Rows bound to events 0..7 in list order (no sort).
  const std::vector<std::vector<long>> orders = {{5, 2}, {2, 5}};
  for (const auto& order : orders) {
    SCOPED_TRACE(order.front());
    // Emptied first, so each pass starts from newly made rows and not from the seven the pass
    // before left.
    grid->SetNumberRows(0);
    // Eight rows get a tag and the ninth stays unbound, standing for the blank row that must come
    // through as -1.
    grid->SetNumberRows(9);
    for (long r = 0; r < 8; ++r) grid->SetRowTag(r, static_cast<std::int32_t>(r));
    // The indices name events as numbered before the call. Taken one by one in the order {2, 5},
    // event 5 would already have become 4, and the row of old event 6 would go instead.
    grid->RemoveEventRows(order);
    ASSERT_EQ(grid->GetNumberRows(), 7);
    std::vector<long> bound;
    for (long r = 0; r < grid->GetNumberRows(); ++r) bound.push_back(grid->GetRowEventIndex(r));
    // Events 0, 1, 3, 4, 6, 7 were left, renumbered 0 .. 5.
    EXPECT_EQ(bound, (std::vector<long>{0, 1, 2, 3, 4, 5, -1}));
  }
  // One event's row out of six.
  grid->SetNumberRows(0);
  grid->SetNumberRows(7);
  for (long r = 0; r < 6; ++r) grid->SetRowTag(r, static_cast<std::int32_t>(r));
  // Events 4 and 5 move down to 3 and 4, while the rows above the removed one keep their numbers.
  grid->RemoveEventRow(3, true);
  std::vector<long> bound;
  for (long r = 0; r < grid->GetNumberRows(); ++r) bound.push_back(grid->GetRowEventIndex(r));
  EXPECT_EQ(bound, (std::vector<long>{0, 1, 2, 3, 4, -1}));
}

TEST_F(EventGridRows, DeletingEventsThroughTheDocumentRemovesExactlyTheirRows) {
  // The years rise with the list, so the sort by start leaves row and event numbers equal and the
  // expected titles can be read off directly.
  LoadEvents({{"e0", "2000"}, {"e1", "2001"}, {"e2", "2002"}, {"e3", "2003"}, {"e4", "2004"}, {"e5", "2005"}, {"e6", "2006"}});
  ASSERT_TRUE(doc->DeleteEvents({5, 2}));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"e0", "e1", "e3", "e4", "e6", ""}));
  EXPECT_TRUE(follower->RowsMatchDocument());
}

TEST_F(EventGridRows, CheckStatesHiddenOffTheChartAndWithoutDates) {
  ASSERT_TRUE(doc->ActivateChart(doc->AddChart(KvnTypes::KVN_RT_TIMELINE)));
  LoadEvents({{"Dated", "1 Jan 2000", "1 Jan 2001"}, {"Undated"}, {"Hidden", "1 Jan 2000"}});
  doc->Events()[2].SetUseable(0, EV_NOT_USEABLE);
  // Looked up by title because the sort moves rows away from list order; the undated event, second
  // in the list, comes first in the grid.
  auto stateOf = [&](const char* title) {
    for (long r = 0; r < grid->GetNumberRows(); ++r)
      if (TitleAt(r) == title) return grid->GetUseableCheckState(r);
    return -1;
  };
  EXPECT_EQ(stateOf("Undated"), 2) << "shown but without dates";
  EXPECT_EQ(stateOf("Hidden"), 0);
  EXPECT_EQ(grid->GetUseableCheckState(grid->GetNumberRows() - 1), 0) << "the blank row";
  EXPECT_NE(stateOf("Dated"), 0);
  grid::CUGCell cell;
  // Row 0 holds the undated event, so the cell must carry the third state, 2, and not merely on or
  // off.
  ASSERT_TRUE(grid->GetCell(Col(8), 0, cell));
  EXPECT_EQ(cell.GetNumber(), grid->GetUseableCheckState(0)) << "the check cell shows the state";
}

TEST_F(EventGridRows, BatchModeDefersRowRefreshes) {
  LoadEvents({{"A", "2000"}, {"B", "2001"}});
  // A marker that no row of this three-row grid could produce. A refresh writes the row number
  // into the event, so 77 surviving means no refresh has run.
  doc->Events()[0].SetGridPos(77);
  grid->SetBatchMode(true);
  grid->RefreshRow(0, true);
  EXPECT_EQ(doc->Events()[0].GetGridPos(), 77) << "nothing while in batch mode";
  // Does the refresh held back above and also ends batch mode; no SetBatchMode(false) is needed.
  grid->RefreshPendingRows();
  EXPECT_FALSE(grid->IsBatchMode());
  EXPECT_EQ(doc->Events()[0].GetGridPos(), 0);
}
