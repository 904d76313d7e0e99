// Typing into the event grid as a user does, driven by QTest.
#include <QTextEdit>
#include <gtest/gtest.h>

#include "kvnpro/tests/grid/GridFixture.h"

using gridtest::GridFixture;

namespace {

class EventGridTyping : public GridFixture {
 protected:
  // Null when the edit control is not a QTextEdit, so an edit has to be open before Type() is
  // used.
  QTextEdit* Editor() { return qobject_cast<QTextEdit*>(grid->GetEditCtrl()); }
  void Type(const char* text) { QTest::keyClicks(Editor(), text); }
  // The target is chosen at each call: the editor while an edit is open, the grid otherwise. The
  // same Enter therefore ends an edit in one state and moves the current cell in the other.
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = grid->IsEditing() ? grid->GetEditCtrl() : static_cast<QWidget*>(grid.get());
    QTest::keyClick(target, key, mods);
  }
  long RowOf(const char* title) {
    for (long r = 0; r < grid->GetNumberRows(); ++r)
      if (TitleAt(r) == title) return r;
    return -1;
  }
};

}  // namespace

TEST_F(EventGridTyping, ANewEventTypedIntoTheBlankRowIsOneUndoStep) {
  LoadEvents({});
  ShowActive();
  grid->GotoCell(Col(4), 0);
  // Sent to the grid, as no editor is open yet. The character that opens the edit must also arrive
  // in it, or the title would come out as "arty".
  QTest::keyClicks(grid.get(), "P");  // a character starts the edit
  ASSERT_TRUE(grid->IsEditing());
  Type("arty");
  Key(Qt::Key_Return);
  ASSERT_FALSE(grid->IsEditing());
  ASSERT_EQ(doc->Events().Length(), 1);
  EXPECT_EQ(doc->Events()[0].Get(4), "Party");
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Party", ""})) << "a new blank row follows";
  EXPECT_EQ(grid->GetCurrentRow(), 1) << "Enter goes on to the row below";

  // A single undo has to take back both the new event and its title; if they were separate steps,
  // one event would still be left here.
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(doc->Events().Length(), 0);
  EXPECT_EQ(Titles(), (std::vector<std::string>{""})) << "undo removes the row";
  ASSERT_TRUE(doc->Redo());
  EXPECT_EQ(doc->Events().Length(), 1);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Party", ""})) << "redo brings it back";
  EXPECT_TRUE(follower->RowsMatchDocument());
}

TEST_F(EventGridTyping, EnterWithNothingTypedAddsNothing) {
  LoadEvents({{"Only", "2000"}});
  ShowActive();
  // Row 1 is the blank row, below the one event.
  grid->GotoCell(Col(4), 1);
  Key(Qt::Key_F2);
  ASSERT_TRUE(grid->IsEditing());
  Key(Qt::Key_Return);
  EXPECT_FALSE(grid->IsEditing());
  EXPECT_EQ(doc->Events().Length(), 1);
  EXPECT_EQ(grid->GetNumberRows(), 2);
  // Neither an event nor an empty undo step may come from opening and closing the editor.
  EXPECT_FALSE(doc->CanUndo());
}

TEST_F(EventGridTyping, AStartAfterTheEndOrABadDurationKeepsTheEditorOpen) {
  LoadEvents({{"Span", "1 Jan 2000", "1 Jan 2001"}});
  ShowActive();
  struct Case {
    // Field 14 is the start, and 2005 lies after the stored end of 2001; field 16 gets text that
    // cannot be read as a duration.
    int field;
    const char* text;
  } cases[] = {{14, "1 Jan 2005"}, {16, "not a duration"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Emptied for each case, so the first case's message cannot pass for the second's.
    kvn::ClearRecordedMessages();
    grid->GotoCell(Col(c.field), 0);
    Key(Qt::Key_F2);
    ASSERT_TRUE(grid->IsEditing());
    // F2 opens with the cell's own text, so it is selected for the typing to replace it.
    Editor()->selectAll();
    Type(c.text);
    Key(Qt::Key_Return);
    ASSERT_TRUE(grid->IsEditing()) << "the edit goes on";
    EXPECT_TRUE(Editor()->isVisible());
    ASSERT_FALSE(kvn::RecordedMessages().empty()) << "the message was shown";
    // Closes the refused edit so the next case starts from the grid, and drops the text without
    // storing it.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(grid->IsEditing());
  }
  EXPECT_EQ(doc->Events()[0].Get(14, 0), CFuzzyDateTime("1 Jan 2000", nullptr).FormatString(GetDllDateTimeFormat(true).c_str(), true));
  EXPECT_FALSE(doc->CanUndo()) << "nothing was stored";
}

TEST_F(EventGridTyping, TabShiftTabEnterAndShiftEnterWrap) {
  LoadEvents({{"A", "2000"}, {"B", "2001"}});
  ShowActive();
  const int last = grid->GetNumberCols() - 1;
  const int first = grid->GetFirstDataColumn();
  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int col;
    long row;
  };
  grid->GotoCell(last, 0);
  // The steps form one chain, each starting in the cell the previous one reached. With two events
  // and the blank row, rows run from 0 to 2.
  const Step steps[] = {
      {Qt::Key_Tab, Qt::NoModifier, first, 1},      // past the last column: the next row's first data column
      {Qt::Key_Backtab, Qt::ShiftModifier, last, 0}, // before the first data column: the previous row's last
      {Qt::Key_Return, Qt::NoModifier, first, 1},    // Enter: the row below, in the return column
      {Qt::Key_Return, Qt::NoModifier, first, 2},
      {Qt::Key_Return, Qt::NoModifier, first, 0},    // past the last row: the first
      {Qt::Key_Return, Qt::ShiftModifier, first, 2}, // above the first row: the last
  };
  // Enter goes back to the anchor column. The third step starts in the last column, so it shows
  // that Enter moves to the anchor and not straight down.
  grid->SetAnchorColumn(first);
  for (const Step& s : steps) {
    Key(s.key, s.mods);
    EXPECT_EQ(grid->GetCurrentCol(), s.col) << s.key;
    EXPECT_EQ(grid->GetCurrentRow(), s.row) << s.key;
  }
}

TEST_F(EventGridTyping, F2OrACharacterStartAnEditAndEscapeCancelsIt) {
  LoadEvents({{"Keep", "2000"}});
  ShowActive();
  grid->GotoCell(Col(4), 0);
  Key(Qt::Key_F2);
  ASSERT_TRUE(grid->IsEditing());
  EXPECT_EQ(Editor()->toPlainText().toStdString(), "Keep") << "F2 starts from the cell's text";
  Type("ing");
  Key(Qt::Key_Escape);
  EXPECT_FALSE(grid->IsEditing());
  EXPECT_EQ(doc->Events()[0].Get(4), "Keep");
  // The edit was cancelled, so this goes to the grid again and opens a new one.
  QTest::keyClicks(grid.get(), "X");
  ASSERT_TRUE(grid->IsEditing());
  EXPECT_EQ(Editor()->toPlainText().toStdString(), "X") << "a character replaces the text";
  Key(Qt::Key_Escape);
  EXPECT_EQ(doc->Events()[0].Get(4), "Keep");
}

TEST_F(EventGridTyping, ShiftEnterBreaksALineInAMultiLineCell) {
  LoadEvents({{"Noted", "2000"}});
  ShowActive();
  ASSERT_GE(Col(6), 0) << "the Notes column is shown";
  grid->GotoCell(Col(6), 0);
  Key(Qt::Key_F2);
  ASSERT_EQ(grid->GetEditCtrl(), &grid->MultiLineEditor());
  Type("first");
  // Inside an edit Shift+Enter adds a line; outside one it moves up a row. The plain Enter below
  // then stores both lines.
  Key(Qt::Key_Return, Qt::ShiftModifier);
  Type("second");
  Key(Qt::Key_Return);
  EXPECT_FALSE(grid->IsEditing());
  EXPECT_EQ(doc->Events()[0].Get(6), "first\nsecond");
}

TEST_F(EventGridTyping, TheCategoryCellCompletesAndDeleteStopsIt) {
  LoadEvents({{"One", "2000", "", "Work"}, {"Two", "2001", "", "World"}, {"Three", "2002"}});
  ShowActive();
  const long row = RowOf("Three");
  grid->GotoCell(Col(9), row);
  QTest::keyClicks(grid.get(), "W");
  ASSERT_EQ(grid->GetEditCtrl(), &grid->CategoryEditor());
  // "Wo" fits both Work and World, and Work is filled in. Only the added "rk" is selected, so the
  // next key typed replaces the completion and leaves the typed letters alone.
  Type("o");
  QTextEdit* editor = Editor();
  EXPECT_EQ(editor->toPlainText().toStdString(), "Work");
  EXPECT_EQ(editor->textCursor().selectedText().toStdString(), "rk");
  EXPECT_TRUE(grid->CategoryEditor().DropList().IsOpen()) << "the list shows the choice";
  // Delete removes the selected "rk". Completing again at once would put it straight back, and the
  // text could never be shortened.
  Key(Qt::Key_Delete);
  EXPECT_EQ(editor->toPlainText().toStdString(), "Wo") << "Delete takes the completion and does not complete again";
  Type("r");
  EXPECT_EQ(editor->toPlainText().toStdString(), "Work") << "typing on completes again";
  Key(Qt::Key_Return);
  EXPECT_FALSE(grid->IsEditing());
  // The whole completed word is stored, though only "Wor" was typed.
  EXPECT_EQ(doc->Events()[2].Get(9), "Work");
}
