// The grid's journal record through the program's undo driver: rows come
// back with the events, the grid is sorted again after each step, and a
// damaged or unknown record neither crashes nor leaves the journal between
// records.
#include <gtest/gtest.h>

#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnpro/tests/grid/GridFixture.h"

using gridtest::GridFixture;
using kvn::editing::MyCug;

namespace {

class EventGridJournal : public GridFixture {
 protected:
  void SetUp() override {
    GridFixture::SetUp();
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 40; ++i) rows.push_back({"Event " + std::to_string(100 + i), std::to_string(1900 + i)});
    // Three events alike in every field.
    for (int i = 0; i < 3; ++i) rows.push_back({"Twin", "1950"});
    LoadEvents(rows);
    ShowActive();
  }
  // A grid record of the kind with the payload the test asks for: the
  // column map as it is, then the pair count and the pairs given.
  void WriteRawRecord(JOURNAL_OPERATIONS op, std::int32_t kind, std::uint32_t count,
                      const std::vector<std::int32_t>& pairs) {
    grid->jstartTransaction();
    ASSERT_TRUE(grid->startWrite(op, MyCug::kJournalType));
    ASSERT_TRUE(cKVNobject::writeI32(kind) && cKVNobject::writeI32(-1) && cKVNobject::writeI32(-1) &&
                cKVNobject::writeI32(0));
    doc->ColumnMap().setJournal(grid->getJournal());
    ASSERT_TRUE(doc->ColumnMap().jwrite(op));
    ASSERT_TRUE(cKVNobject::writeU32(count));
    for (std::int32_t v : pairs) ASSERT_TRUE(cKVNobject::writeI32(v));
    ASSERT_TRUE(grid->endWrite());
  }
  // Row order of the twins (their event indices).
  std::vector<long> TwinOrder() {
    std::vector<long> order;
    for (long r = 0; r < grid->GetNumberRows(); ++r)
      if (TitleAt(r) == "Twin") order.push_back(grid->GetRowEventIndex(r));
    return order;
  }
};

}  // namespace

TEST_F(EventGridJournal, DeletingTwoEventsIsUndoneWithBothRowsBack) {
  const std::vector<std::string> before = Titles();
  ASSERT_TRUE(doc->DeleteEvents({3, 10}));
  EXPECT_EQ(grid->GetNumberRows(), static_cast<long>(before.size()) - 2);
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(Titles(), before);
  EXPECT_TRUE(follower->RowsMatchDocument());
  ASSERT_TRUE(doc->Redo());
  EXPECT_EQ(grid->GetNumberRows(), static_cast<long>(before.size()) - 2);
  EXPECT_TRUE(follower->RowsMatchDocument());
}

TEST_F(EventGridJournal, AfterEachStepTheRowsAreSortedAgainAndEqualRowsKeepTheirOrder) {
  const std::vector<long> twins = TwinOrder();
  ASSERT_EQ(twins.size(), 3u);
  // Sort by title descending: the twins stay in their order among themselves.
  const int title = Col(4);
  grid->SortByClickedColumn(title);
  grid->SortByClickedColumn(title);
  EXPECT_EQ(TitleAt(0), "Twin");
  EXPECT_EQ(TwinOrder(), twins);
  // An edit and its undo: the grid is sorted again by the column map.
  const long row = 5;
  const int event = static_cast<int>(grid->GetRowEventIndex(row));
  grid->SetCellValue(row, 4, "AAA first");
  EXPECT_EQ(TitleAt(row), "AAA first") << "not moved by the edit itself";
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(doc->Events()[event].Get(4), "Event " + std::to_string(100 + event));
  ASSERT_TRUE(doc->Redo());
  EXPECT_EQ(TitleAt(grid->GetNumberRows() - 2), "AAA first") << "sorted again after the step (descending)";
  EXPECT_EQ(TwinOrder(), twins);
  // Undoing the sorts gives the date order back.
  ASSERT_TRUE(doc->Undo());
  ASSERT_TRUE(doc->Undo());
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(grid->FindSortColumn(), 14);
  EXPECT_EQ(TitleAt(0), "Event 100");
  EXPECT_EQ(TwinOrder(), twins);
}

TEST_F(EventGridJournal, UndoAndRedoOfACellEditKeepTheScrollPositionTheCellAndTheSelection) {
  grid->resize(900, 300);
  grid->SetTopRow(10);
  const long top = grid->GetTopRow();
  ASSERT_GT(top, 0);
  const long row = top + 2;
  grid->GotoCell(Col(6), row);
  // A block of three rows around the edited cell stays selected.
  grid->SelectRange(Col(4), row - 1, Col(6), row + 1);
  auto selected = [&] {
    std::vector<std::pair<int, long>> cells;
    for (long r = top; r < top + 8; ++r)
      for (int c = 0; c < grid->GetNumberCols(); ++c)
        if (grid->IsSelected(c, r)) cells.emplace_back(c, r);
    return cells;
  };
  const auto before = selected();
  ASSERT_EQ(before.size(), 3u * static_cast<std::size_t>(Col(6) - Col(4) + 1));
  // As an edit of that cell stores it.
  grid->SetOperationCell(Col(6), row);
  grid->SetCellValue(row, 6, "a note");
  for (bool undo : {true, false}) {
    ASSERT_TRUE(undo ? doc->Undo() : doc->Redo());
    EXPECT_EQ(grid->GetTopRow(), top) << undo;
    EXPECT_EQ(grid->GetCurrentRow(), row) << undo;
    EXPECT_EQ(grid->GetCurrentCol(), Col(6)) << undo;
    EXPECT_EQ(selected(), before) << undo;
  }
}

TEST_F(EventGridJournal, UndoWhileEditingOnlyCancelsTheEdit) {
  grid->SetCellValue(0, 6, "note");
  grid->GotoCell(Col(4), 1);
  ASSERT_EQ(grid->StartEdit(), 0);
  ASSERT_TRUE(grid->IsEditing());
  EXPECT_FALSE(doc->Undo());
  EXPECT_FALSE(grid->IsEditing());
  EXPECT_EQ(doc->Events()[static_cast<int>(grid->GetRowEventIndex(0))].Get(6), "note") << "nothing undone";
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(doc->Events()[static_cast<int>(grid->GetRowEventIndex(0))].Get(6), "");
}

TEST_F(EventGridJournal, ADamagedRecordFailsItsStepAndChangesNothing) {
  grid->SetCellValue(0, 6, "before the damage");
  const CColumnMap columns = doc->ColumnMap();
  const std::vector<std::string> titles = Titles();
  // Pair counts the payload cannot hold, and an index no event has.
  const std::pair<std::uint32_t, std::vector<std::int32_t>> damaged[] = {
      {0x7fffffffu, {0, 0}},
      {1, {0, 1000000}},
      {1, {0, -5}},
  };
  for (const auto& [count, pairs] : damaged) {
    WriteRawRecord(JOURNAL_OPERATIONS::Add, MyCug::kKindColumns, count, pairs);
    EXPECT_FALSE(doc->Undo()) << count;
    EXPECT_TRUE(doc->ColumnMap().CompareOrder(columns));
    EXPECT_EQ(Titles(), titles);
  }
}

TEST_F(EventGridJournal, AnUnknownOperationIsPassedWholeAndTheStepsBeforeItStillUndo) {
  grid->SetCellValue(0, 6, "undone later");
  const int event = static_cast<int>(grid->GetRowEventIndex(0));
  WriteRawRecord(static_cast<JOURNAL_OPERATIONS>(7), MyCug::kKindResize, 0, {});
  EXPECT_TRUE(doc->Undo()) << "the record is read to its end";
  ASSERT_TRUE(doc->Undo()) << "the journal stands between records";
  EXPECT_EQ(doc->Events()[event].Get(6), "");
}
