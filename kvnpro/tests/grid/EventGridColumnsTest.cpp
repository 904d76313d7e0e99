// The event grid's columns: widths, moves, sorting by heading clicks, and
// each heading-menu command as one undo step that undo and redo replay.
#include <QMenu>
#include <gtest/gtest.h>

#include "kvnlib/model/CEventFieldDesc.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnpro/shell/DocumentServices.h"
#include "kvnpro/tests/grid/GridFixture.h"

using gridtest::GridFixture;
using grid::CUGCtrl;
using kvn::editing::MyCug;

namespace {

// Drives the grid with mouse and key events or heading-menu commands, then compares the places
// that have to agree: the grid's columns, the document's column map and the event schema. The
// titles mix upper and lower case so that the sort's handling of case shows.
class EventGridColumns : public GridFixture {
 protected:
  void SetUp() override {
    GridFixture::SetUp();
    LoadEvents({{"Cherry", "1 Jan 2003", "", "Fruit"},
                {"apple", "1 Jan 2001", "", "Fruit"},
                {"Banana", "1 Jan 2002", "", "Yellow"}});
    // The mouse events below are aimed at cell rectangles, so the grid has to be on screen with
    // its columns laid out.
    ShowActive();
  }
  // The titles of the visible columns, left to right.
  std::vector<std::string> Headings() {
    std::vector<std::string> out;
    for (int c = 0; c < grid->GetNumberCols(); ++c) out.push_back(grid->QuickGetText(c, CUGCtrl::kHeadingRow));
    return out;
  }
  void ClickHeading(int col) {
    // Eight pixels in from the left edge keeps the click off the column border, where a press
    // would start a resize.
    const QPoint at(grid->GetCellRect(col, CUGCtrl::kHeadingRow).left() + 8, grid->GetTH_Height() / 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
  // The menu command of the heading of a field, by its text (in a sub-menu
  // when one is named), run as the menu would.
  void RunHeadingCommand(int field, const QString& text, const QString& submenu = {}) {
    // BuildHeadingMenu hands over a menu that the caller deletes.
    QMenu* menu = grid->BuildHeadingMenu(Col(field));
    QMenu* from = menu;
    if (!submenu.isEmpty()) {
      // Set to null first, so that a sub-menu that is not found fails the check below instead of
      // searching the main menu.
      from = nullptr;
      for (QAction* a : menu->actions())
        if (a->menu() && a->text() == submenu) from = a->menu();
    }
    // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
    ASSERT_NE(from, nullptr) << submenu.toStdString();
    QAction* chosen = nullptr;
    for (QAction* a : from->actions())
      if (a->text() == text) chosen = a;
    ASSERT_NE(chosen, nullptr) << text.toStdString();
    // The command applies to the heading the menu was opened on, so that cell has to be set before
    // the command runs.
    grid->SetHeadingMenuCell(field, Col(field));
    // Each item's data is a pair: the command id, then the field it concerns.
    const QVariantList data = chosen->data().toList();
    grid->OnHeadingMenuCommand(data[0].toUInt(), data[1].toInt());
    delete menu;
  }
  bool InSchema(const char* name) { return doc->Events().Schema()[name] != nullptr; }
};

}  // namespace

TEST_F(EventGridColumns, FixedColumnsKeepTheirWidthsAndSizableOnesShareTheWidth) {
  CColumnMap& columns = doc->ColumnMap();
  // Everything but the check, clip and title columns is hidden, which leaves two fixed widths and
  // one that can stretch.
  for (auto& [field, entry] : columns) {
    if (field != 8 && field != 13 && field != 4) entry.m_bShown = 0;
  }
  // The share is taken of the whole width: 0.5 of 800 gives 400, not half of the 730 that remain
  // beside the fixed 40 and 30.
  columns[4].m_fScreenFraction = 0.5f;
  grid->ResetColumns();
  ASSERT_EQ(grid->GetNumberCols(), 3);
  columns[4].m_fWidth = 0;  // no width stored yet
  EXPECT_TRUE(grid->FitColumnWidths(QRect(0, 0, 800, 400), QRect(0, 0, 800, 400), false));
  EXPECT_EQ(grid->GetColWidth(Col(8)), 40);
  EXPECT_EQ(grid->GetColWidth(Col(13)), 30);
  EXPECT_EQ(grid->GetColWidth(Col(4)), 400);
  // A narrower grid shares the new width by the same ratio.
  grid->FitColumnWidths(QRect(0, 0, 800, 400), QRect(0, 0, 400, 400), true);
  // The grid went from 800 to 400, so 400 * 400 / 800 gives 200, while the fixed columns keep
  // their pixels.
  EXPECT_EQ(grid->GetColWidth(Col(4)), 200);
  EXPECT_EQ(grid->GetColWidth(Col(8)), 40);
}

TEST_F(EventGridColumns, HeadingClicksSortAscendingDescendingAscendingWithTheBlankRowLast) {
  const int title = Col(4);
  ClickHeading(title);
  // A plain comparison of character codes would give Banana, Cherry, apple, as capitals come
  // before small letters.
  EXPECT_EQ(Titles(), (std::vector<std::string>{"apple", "Banana", "Cherry", ""})) << "case does not count";
  ClickHeading(title);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Cherry", "Banana", "apple", ""}));
  ClickHeading(title);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"apple", "Banana", "Cherry", ""}));
  EXPECT_EQ(grid->FindSortColumn(), 4) << "the arrow is on the title";
  // Another heading sorts ascending at once.
  ClickHeading(Col(9));
  EXPECT_EQ(Titles().back(), "");
  // The categories are Fruit, Fruit and Yellow, so ascending order puts Yellow in row 2. The blank
  // row's empty text would come first if it were sorted along.
  EXPECT_EQ(grid->QuickGetText(Col(9), 2), "Yellow");
  // The check and clip columns never sort.
  ClickHeading(Col(13));
  EXPECT_EQ(grid->FindSortColumn(), 9);
  // Each click was one step: undo gives the previous order and arrow back.
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(grid->FindSortColumn(), 4);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"apple", "Banana", "Cherry", ""}));
  // The ignored click on the clip column made no step: the first undo took back the category sort,
  // and this one takes back the third click on the title.
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Cherry", "Banana", "apple", ""}));
}

TEST_F(EventGridColumns, AColumnCannotBeDraggedOntoTheCheckColumn) {
  const std::vector<std::string> before = Headings();
  auto drag = [&](int from, int to) {
    const QPoint start(grid->GetCellRect(from, -1).center().x(), 8), end(grid->GetCellRect(to, -1).center().x(), 8);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, start);
    // The moves are sent with the left button held, so that the grid sees a drag and not a hover.
    // Going from x 100 to 300, for example, they arrive at 150, 200, 250 and 300.
    for (int i = 1; i <= 4; ++i) {
      const QPointF at = QPointF(start) + QPointF(end - start) * i / 4.0;
      QMouseEvent move(QEvent::MouseMove, at, grid->viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(grid->viewport(), &move);
    }
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, end);
  };
  drag(Col(4), Col(8));
  EXPECT_EQ(Headings(), before);
  // A refused move must not leave an empty undo step behind.
  EXPECT_FALSE(doc->CanUndo());
  // Between data columns the move is one undo step.
  const int start = Col(14);
  drag(Col(4), start);
  // The title takes the place Start had before the drag. That place was saved beforehand, because
  // the move can shift Start itself.
  EXPECT_EQ(Col(4), start);
  EXPECT_EQ(grid->QuickGetText(start, CUGCtrl::kHeadingRow), "Description");
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(Headings(), before);
  ASSERT_TRUE(doc->Redo());
  EXPECT_EQ(Col(4), start);
}

TEST_F(EventGridColumns, RenameHideAndShowAreUndoSteps) {
  // Rename through the heading's editor.
  RunHeadingCommand(9, "Rename Column");
  // The command only opens an editor in the heading; the name changes when the edit is committed.
  ASSERT_TRUE(grid->IsEditing());
  auto* editor = grid->GetEditCtrl();
  // Selecting all first makes the typed text replace the old name instead of adding to it.
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, "Group");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(grid->QuickGetText(Col(9), CUGCtrl::kHeadingRow), "Group");
  EXPECT_EQ(doc->ColumnMap()[9].m_strName, "Group");
  // A rename has to reach the heading, the column map and the schema, and undo has to take it out
  // of them again.
  EXPECT_TRUE(InSchema("Group"));
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(grid->QuickGetText(Col(9), CUGCtrl::kHeadingRow), "Category");
  EXPECT_FALSE(InSchema("Group"));
  ASSERT_TRUE(doc->Redo());
  EXPECT_EQ(grid->QuickGetText(Col(9), CUGCtrl::kHeadingRow), "Group");

  // Hide, then show it again before and after other columns.
  const int notes = Col(6);
  RunHeadingCommand(6, "Hide");
  EXPECT_EQ(Col(6), -1);
  ASSERT_TRUE(doc->Undo());
  // Undo returns the column to its old position, not merely to the grid.
  EXPECT_EQ(Col(6), notes);
  ASSERT_TRUE(doc->Redo());
  EXPECT_EQ(Col(6), -1);
  // The insert lists offer hidden columns by name, so Notes can be picked only because the redo
  // above hid it again.
  RunHeadingCommand(4, "Notes", "Insert Before");
  EXPECT_EQ(Col(6) + 1, Col(4)) << "shown where the menu's column stood";
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(Col(6), -1);
  RunHeadingCommand(4, "Place", "Insert After");
  EXPECT_EQ(Col(5), Col(4) + 1);
}

TEST_F(EventGridColumns, NewColumnsAreUndoneOutOfTheSchemaAndRebuiltByRedo) {
  const int count = grid->GetNumberCols();
  RunHeadingCommand(4, "New...", "Insert After");
  ASSERT_TRUE(InSchema("New Column"));
  EXPECT_EQ(grid->GetNumberCols(), count + 1);
  // The field id is kept, because the same id has to be gone after undo and back after redo.
  const int added = grid->LastAddedField();
  EXPECT_EQ(Col(added), Col(4) + 1);
  EXPECT_TRUE(doc->ColumnMap()[added].m_bMultiLine);
  EXPECT_EQ(doc->ColumnMap()[added].m_fWidth, 150);
  EXPECT_TRUE(grid->IsEditing()) << "the new heading is edited at once";
  // Escape ends the edit of the heading but not the column, which already exists under its default
  // name.
  QTest::keyClick(grid->GetEditCtrl(), Qt::Key_Escape);
  // A second new column gets a name of its own.
  RunHeadingCommand(4, "New...", "Insert After");
  EXPECT_TRUE(InSchema("New Column 2"));
  QTest::keyClick(grid->GetEditCtrl(), Qt::Key_Escape);
  // The schema's Uid is the column's field id, so two new columns must not share one.
  EXPECT_NE(doc->Events().Schema()["New Column 2"]->Uid(), static_cast<std::uint32_t>(added));

  ASSERT_TRUE(doc->Undo());
  EXPECT_FALSE(InSchema("New Column 2"));
  // Two undos remove two columns, newest first, so the heading edits ended with Escape left no
  // steps of their own.
  ASSERT_TRUE(doc->Undo());
  EXPECT_FALSE(InSchema("New Column"));
  EXPECT_EQ(grid->GetNumberCols(), count);
  // The count is asked for because indexing the map would add the entry being looked for.
  EXPECT_EQ(doc->ColumnMap().count(added), 0u);
  ASSERT_TRUE(doc->Redo());
  EXPECT_TRUE(InSchema("New Column"));
  EXPECT_EQ(Col(added), Col(4) + 1) << "redo rebuilds the column";
}

TEST_F(EventGridColumns, UndoingADeletionBringsTheColumnAndItsDataBack) {
  RunHeadingCommand(4, "New...", "Insert After");
  QTest::keyClick(grid->GetEditCtrl(), Qt::Key_Escape);
  const int field = grid->LastAddedField();
  grid->SetCellValue(0, field, "kept value");
  // Rows follow the sort order, so the event is remembered by its index in the document and not by
  // its row.
  const int event = static_cast<int>(grid->GetRowEventIndex(0));
  ASSERT_EQ(doc->Events()[event].Get(field), "kept value");
  const int columns = grid->GetNumberCols();
  // The question is answered as a test says.
  struct Answer : kvn::MessageBoxService {
    int answer = IDYES;
    int asked = 0;
    int Show(const std::string&, const std::string&, unsigned) override {
      ++asked;
      return answer;
    }
  } box;
  // The service points at a local object, so it has to be reset to null before the test ends.
  kvn::SetMessageBoxService(&box);
  RunHeadingCommand(field, "Delete");
  EXPECT_EQ(grid->GetNumberCols(), columns - 1);
  // The lookup by id gives End when the field has left the schema, not just the grid.
  EXPECT_EQ(doc->Events().Schema().Find(static_cast<std::uint32_t>(field)), doc->Events().Schema().End());
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(grid->GetNumberCols(), columns);
  // Putting the column back is not enough: undoing the deletion also has to restore the value each
  // event held in that field.
  EXPECT_EQ(doc->Events()[event].Get(field), "kept value") << "the data came back";
  ASSERT_TRUE(doc->Redo());
  EXPECT_EQ(doc->Events().Schema().Find(static_cast<std::uint32_t>(field)), doc->Events().Schema().End());
  EXPECT_EQ(grid->GetNumberCols(), columns - 1);
  // No: nothing is deleted.
  ASSERT_TRUE(doc->Undo());
  box.answer = IDNO;
  RunHeadingCommand(field, "Delete");
  kvn::SetMessageBoxService(nullptr);
  // Two Delete commands asked two questions, so the undo and redo in between asked none.
  EXPECT_EQ(box.asked, 2);
  EXPECT_EQ(grid->GetNumberCols(), columns);
  EXPECT_EQ(doc->Events()[event].Get(field), "kept value");
}

TEST_F(EventGridColumns, AResizeAndItsUndoRestoreTheWidths) {
  const int col = Col(4);
  const float before = doc->ColumnMap()[4].m_fWidth;
  // QRect::right() is the last pixel inside the cell, so one more is the border itself: a cell
  // from 70 with width 150 ends at 219, and the press goes to 220.
  const int border = grid->GetCellRect(col, CUGCtrl::kHeadingRow).right() + 1;
  QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(border, 6));
  QMouseEvent move(QEvent::MouseMove, QPointF(border + 60, 6), grid->viewport()->mapToGlobal(QPointF(border + 60, 6)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid->viewport(), &move);
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(border + 60, 6));
  const float after = doc->ColumnMap()[4].m_fWidth;
  // The border is pulled 60 pixels; the check asks for more than 50, which leaves some slack for
  // the drag handling.
  EXPECT_GT(after, before + 50);
  // The press, move and release together make one step, so one undo restores the stored width.
  ASSERT_TRUE(doc->Undo());
  EXPECT_FLOAT_EQ(doc->ColumnMap()[4].m_fWidth, before);
  ASSERT_TRUE(doc->Redo());
  EXPECT_FLOAT_EQ(doc->ColumnMap()[4].m_fWidth, after);
}

TEST_F(EventGridColumns, TheHeadingMenuOffersWhatTheColumnAllowsAndCapsItsLists) {
  auto texts = [&](int field) {
    std::vector<std::string> out;
    QMenu* menu = grid->BuildHeadingMenu(Col(field));
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) out.push_back(a->text().toStdString());
    delete menu;
    return out;
  };
  EXPECT_EQ(texts(8), (std::vector<std::string>{})) << "the check column has no menu";
  EXPECT_EQ(texts(13), (std::vector<std::string>{"Insert After"})) << "no title to hide, nothing to delete";
  EXPECT_EQ(texts(4), (std::vector<std::string>{"Rename Column", "Insert Before", "Insert After", "Hide"}));
  // 150 hidden user columns: each list holds 101, every item naming its own column.
  for (int i = 0; i < 150; ++i) {
    const int id = 1000 + i;
    CColumnMapColumn c = kvn::shell::InitColumnMapColumn(id, "Extra " + std::to_string(1000 + i));
    // Only hidden columns are offered for insertion, so these 150 have to be hidden to fill the
    // lists past their limit.
    c.m_bShown = 0;
    doc->ColumnMap()[id] = c;
  }
  QMenu* menu = grid->BuildHeadingMenu(Col(4));
  for (QAction* a : menu->actions()) {
    // On the title's heading the two insert lists are the only sub-menus, so one that is not
    // Insert Before is Insert After.
    if (!a->menu()) continue;
    int listed = 0;
    for (QAction* item : a->menu()->actions()) {
      const QVariantList data = item->data().toList();
      // New... creates a column instead of showing a hidden one, so it does not count towards the
      // limit.
      if (data.size() != 2 || item->text() == "New...") continue;
      ++listed;
      // Each list numbers its items within an id range of its own, and the limit on items keeps
      // the last one inside that range.
      const unsigned id = data[0].toUInt();
      if (a->text() == "Insert Before") {
        EXPECT_LE(id, static_cast<unsigned>(kvn::editing::ID_INSERT_BEFORE_LAST));
      } else {
        EXPECT_GE(id, static_cast<unsigned>(kvn::editing::ID_INSERT_AFTER_FIRST));
        EXPECT_LE(id, static_cast<unsigned>(kvn::editing::ID_INSERT_AFTER_LAST));
      }
      // Menu texts double an ampersand so that Qt does not read it as a shortcut mark; it is made
      // single again before comparing with the column's name.
      EXPECT_EQ(doc->ColumnMap()[data[1].toInt()].m_strName, item->text().replace("&&", "&").toStdString());
    }
    EXPECT_EQ(listed, MyCug::kMaxHiddenItems) << a->text().toStdString();
  }
  delete menu;
}

namespace {

// Calls the document binding directly, without the heading menu or its question.
class EventGridErase : public gridtest::GridFixture {};

TEST_F(EventGridErase, AColumnErasedWithoutItsFieldOrItsEntryChangesNothing) {
  // A field with no column, and a column with no field.
  std::unique_ptr<CEventFieldDesc> loose(CEventFieldDesc::Create("Loose", 901));
  // Field 901 now exists in the schema alone, and 902 below in the column map alone.
  ASSERT_TRUE(doc->Events().Schema().Add(*loose));
  doc->ColumnMap()[902] = kvn::shell::InitColumnMapColumn(902, "Ghost");
  struct Case {
    const char* what;
    int field;
  } cases[] = {{"no column", 901}, {"no field", 902}, {"neither", 903}, {"negative", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The result is -1 whenever either half is missing. The two leftovers are checked after each
    // case, because an erase that removed one half before noticing the other was absent would show
    // there.
    EXPECT_EQ(binding->OnGridColumnErased(c.field), -1);
    EXPECT_NE(doc->Events().Schema()["Loose"], nullptr);
    EXPECT_EQ(doc->ColumnMap().count(902), 1u);
  }
  // With both, the field and its column go.
  EXPECT_EQ(binding->OnGridColumnErased(9), 0);
  EXPECT_EQ(doc->ColumnMap().count(9), 0u);
  EXPECT_EQ(doc->Events().Schema()["Category"], nullptr);
}

}  // namespace
