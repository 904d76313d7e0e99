// The events tab's commands: deleting with its question, selecting by
// category, showing and hiding, the columns menu, the sort order.
#include <QCheckBox>

#include "kvnlib/model/CColumnMap.h"
#include "kvnpro/tests/eventlist/EventListFixture.h"

namespace {

using eventlisttest::EventListFixture;

// The five events have ascending start years, so in start order a row number equals an event
// index, and row 5 is the blank row. Work and Home each occur twice and Travel once, which lets a
// category match rows that do not touch.
class EventListCommands : public EventListFixture {
 protected:
  void SetUp() override {
    EventListFixture::SetUp();
    LoadEvents({{"Alpha", "2001", "", "Work"},
                {"Bravo", "2002", "", "Home"},
                {"Charlie", "2003", "", "Work"},
                {"Delta", "2004", "", "Travel"},
                {"Echo", "2005", "", "Home"}});
  }
};

TEST_F(EventListCommands, DeleteAsksFirstAndIsOneUndoStep) {
  // Nothing selected and the blank row current: no question, nothing gone.
  Grid().ClearSelections();
  Grid().GotoCell(Col(4), Grid().FirstBlankRow());
  view->OnEditDelete();
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(Doc().Events().Length(), 5);

  // Cancel deletes nothing.
  Select(4, 1, 4, 2);
  // The answer is set before the command because the question is asked and answered inside
  // OnEditDelete.
  messages.answers = {IDCANCEL};
  view->OnEditDelete();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Delete selected event(s)?");
  EXPECT_EQ(Doc().Events().Length(), 5);

  // OK deletes both; one undo brings both back.
  Select(4, 1, 4, 2);
  messages.answers = {IDOK};
  view->OnEditDelete();
  // Rows 1 and 2 were Bravo and Charlie. The empty string at the end is the blank row, which
  // Titles includes.
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Alpha", "Delta", "Echo", ""}));
  // A single undo has to be enough here: with one step per event, only one of the two titles would
  // return.
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Alpha", "Bravo", "Charlie", "Delta", "Echo", ""}));
}

TEST_F(EventListCommands, SelectByCategorySelectsItsEventsRows) {
  ARRAY<std::string> names;
  Doc().Events().GetCategories(names);
  // A category command carries its position in the pool as an offset from the first id, so the
  // position is looked up by name. Starting at -1 lets the ASSERT stop the test before an id below
  // the range is built.
  int home = -1;
  for (int i = 0; i < names.Length(); ++i)
    if (names[i] == "Home") home = i;
  ASSERT_GE(home, 0);
  view->OnSelectByCategory(kvn::views::CVelmarView::ID_SELECT_CATEGORY_FIRST + home);
  // Home belongs to Bravo and Echo, events 1 and 4. The selection is checked both in the events'
  // own flags and in the grid's cells, as the two have to agree.
  EXPECT_TRUE(Doc().Events()[1].IsSelected());
  EXPECT_TRUE(Doc().Events()[4].IsSelected());
  EXPECT_FALSE(Doc().Events()[0].IsSelected());
  // The first matching row becomes the current one.
  EXPECT_EQ(Grid().GetCurrentRow(), 1);
  EXPECT_TRUE(Grid().IsSelected(Col(4), 1));
  EXPECT_TRUE(Grid().IsSelected(Col(4), 4));
  EXPECT_FALSE(Grid().IsSelected(Col(4), 2));
  // An item past the pool does nothing.
  view->OnSelectByCategory(kvn::views::CVelmarView::ID_SELECT_CATEGORY_LAST);
  // The selection made by the earlier item has to survive, so an ignored item must not clear it
  // either.
  EXPECT_TRUE(Doc().Events()[1].IsSelected());
}

TEST_F(EventListCommands, SortOrderCommandsAreUndoStepsAsHeadingClicksAre) {
  // The example columns sort by Start.
  ASSERT_EQ(Grid().FindSortColumn(), 14);
  // The command names no field; it turns the order of the column that already sorts, hence the
  // check on field 14 above.
  view->OnSortDescending();
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Echo", "Delta", "Charlie", "Bravo", "Alpha", ""}));
  afx::CCmdUI ui(kvn::views::CVelmarView::ID_SORT_DESCENDING);
  view->OnUpdateSortOrder(ui);
  EXPECT_TRUE(ui.Enabled());
  EXPECT_EQ(ui.Check(), 1);
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Alpha", "Bravo", "Charlie", "Delta", "Echo", ""}));
  // Undo has to put back the order stored in the column map as well as the rows on screen.
  EXPECT_NE(Doc().ColumnMap()[14].m_nSortOrder, 2);
  ASSERT_TRUE(Doc().Redo());
  EXPECT_EQ(Titles().front(), "Echo");
  view->OnSortAscending();
  EXPECT_EQ(Titles().front(), "Alpha");
}

TEST_F(EventListCommands, TheColumnsMenuHidesAndShowsAColumnAsOneStep) {
  CColumnMap& map = Doc().ColumnMap();
  // The item of the Notes column (6), in map order.
  int item = 0;
  // The count runs over map entries, shown or hidden, so the item's number is not the column's
  // position in the grid.
  for (auto it = map.begin(); it != map.end() && it->first != 6; ++it) ++item;
  const afx::CommandId id = kvn::views::CVelmarView::ID_COLUMN_ITEM_FIRST + item;
  ASSERT_GE(Col(6), 0);
  const int columns = Grid().GetNumberCols();
  view->OnColumnItem(id);
  // ColumnOfField gives a negative number for a field that has no column in the grid.
  EXPECT_LT(Col(6), 0);
  EXPECT_EQ(Grid().GetNumberCols(), columns - 1);
  afx::CCmdUI ui(id);
  view->OnUpdateColumnItem(ui);
  EXPECT_EQ(ui.Check(), 0);
  ASSERT_TRUE(Doc().Undo());
  EXPECT_GE(Col(6), 0);
  EXPECT_EQ(Grid().GetNumberCols(), columns);
  // Items past the last column do nothing and stay unchecked.
  afx::CCmdUI past(kvn::views::CVelmarView::ID_COLUMN_ITEM_LAST);
  view->OnUpdateColumnItem(past);
  EXPECT_FALSE(past.Enabled());
  view->OnColumnItem(kvn::views::CVelmarView::ID_COLUMN_ITEM_LAST);
  EXPECT_EQ(Grid().GetNumberCols(), columns);
}

TEST_F(EventListCommands, ShowAndHideTheSelectedOrAllEvents) {
  const int check = Col(8);
  ASSERT_GE(check, 0);
  Select(4, 1, 4, 2);
  view->OnHideEvent();
  EXPECT_EQ(Grid().GetUseableCheckState(1), 0);
  EXPECT_EQ(Grid().GetUseableCheckState(2), 0);
  EXPECT_NE(Grid().GetUseableCheckState(0), 0);
  // One hidden event is enough to clear the heading's check: here three of the five are still
  // shown. It is set again once all five are.
  EXPECT_EQ(Grid().GetHeadingCheck(), 0);
  view->OnShowAllEvents();
  // The loop stops at row 4, since the blank row holds no event to show or hide.
  for (long r = 0; r < 5; ++r) EXPECT_NE(Grid().GetUseableCheckState(r), 0) << r;
  EXPECT_EQ(Grid().GetHeadingCheck(), 1);
  view->OnHideAllEvents();
  for (long r = 0; r < 5; ++r) EXPECT_EQ(Grid().GetUseableCheckState(r), 0) << r;
}

TEST_F(EventListCommands, FindAndAttachmentsWaitForTheirDialogs) {
  for (afx::CommandId id : {afx::CommandId(kvn::views::CVelmarView::ID_EDIT_SEARCHSELECT),
                            afx::CommandId(kvn::editing::ID_INSERT_LINK)}) {
    afx::CCmdUI ui(id);
    // A true result means the view answers for the command, even though it leaves the item
    // disabled.
    EXPECT_TRUE(view->OnCmdMsg(id, &ui));
    EXPECT_FALSE(ui.Enabled()) << id;
  }
}

TEST_F(EventListCommands, AddStartsTypingIntoTheBlankRow) {
  // Typing needs an editor with the keyboard focus, which Qt gives only inside a visible window.
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  view->RunCommand(kvn::views::CVelmarView::ID_CMD_ADD);
  EXPECT_TRUE(Grid().IsEditing());
  EXPECT_EQ(Grid().GetCurrentRow(), Grid().FirstBlankRow());
  EXPECT_EQ(Grid().GetCurrentCol(), Col(4));
  afx::CCmdUI ui(kvn::views::CVelmarView::ID_CMD_ADD);
  view->OnUpdateAdd(ui);
  // Add is not offered while a cell is being edited.
  EXPECT_FALSE(ui.Enabled());
  // Nothing was typed, yet the commit succeeds and closes the editor.
  EXPECT_TRUE(view->CommitGridEdit());
  EXPECT_FALSE(Grid().IsEditing());
}

}  // namespace
