// Driving the grid kit as a user does: clicks and drags that select
// blocks, keys that move the current cell, headings dragged to another
// place and heading borders dragged to resize, and edits in the kit's own
// editor.
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/grid/CUGMaskedEdit.h"
#include "platform/grid/tests/GridTestGrid.h"

using grid::CUGCtrl;
using gridtest::RecordingGrid;

namespace {

// Each test gets a fresh grid of 5 columns and 50 rows. Mouse events go to the viewport, while
// keys go to the grid or to the open editor.
class GridMouseKeys : public kvn::test::QtWidgetTest {
 protected:
  void SetUp() override { gridtest::ShowGrid(g, 5, 50); }
  QWidget* vp() { return g.viewport(); }
  QPoint Cell(int col, long row) { return g.GetCellRect(col, row).center(); }
  RecordingGrid g;
};

}  // namespace

TEST_F(GridMouseKeys, ClicksShiftAndCtrlMakeBlocks) {
  QTest::mouseClick(vp(), Qt::LeftButton, Qt::NoModifier, Cell(1, 2));
  EXPECT_EQ(g.GetCurrentCol(), 1);
  EXPECT_EQ(g.GetCurrentRow(), 2);
  EXPECT_TRUE(g.IsSelected(1, 2));
  EXPECT_FALSE(g.Selection().IsMultiCell());
  // Shift moves the far corner of the block begun at column 1, row 2: it now covers columns 1 to 3
  // and rows 2 to 4.
  QTest::mouseClick(vp(), Qt::LeftButton, Qt::ShiftModifier, Cell(3, 4));
  EXPECT_TRUE(g.IsSelected(2, 3));
  EXPECT_TRUE(g.IsSelected(3, 4));
  EXPECT_FALSE(g.IsSelected(4, 4));
  QTest::mouseClick(vp(), Qt::LeftButton, Qt::ControlModifier, Cell(0, 8));
  EXPECT_TRUE(g.IsSelected(0, 8));
  EXPECT_TRUE(g.IsSelected(2, 3)) << "Ctrl adds a block";
  QTest::mouseClick(vp(), Qt::LeftButton, Qt::NoModifier, Cell(4, 0));
  EXPECT_FALSE(g.IsSelected(0, 8)) << "a plain click starts again";
  // Dragging extends the block.
  QTest::mousePress(vp(), Qt::LeftButton, Qt::NoModifier, Cell(1, 1));
  // Built by hand so that the left button counts as held: button() is none, as a move presses
  // nothing, and buttons() has the left one.
  QMouseEvent move(QEvent::MouseMove, QPointF(Cell(2, 5)), vp()->mapToGlobal(QPointF(Cell(2, 5))), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp(), &move);
  QTest::mouseRelease(vp(), Qt::LeftButton, Qt::NoModifier, Cell(2, 5));
  EXPECT_TRUE(g.IsSelected(2, 5));
  EXPECT_TRUE(g.IsSelected(1, 3));
  long first = 0, last = 0;
  // The block of the last plain click, in row 0, must be gone: had it stayed, first would be 0.
  ASSERT_TRUE(g.Selection().RowRange(first, last));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 5);
}

TEST_F(GridMouseKeys, KeysMoveTheCurrentCellWithinTheGrid) {
  g.GotoCell(0, 0);
  // A key and the cell expected after it. Each case starts where the one before ended. The last
  // cell is column 4, row 49; Down there and Up at 0, 0 stay put.
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    int col;
    long row;
  } cases[] = {
      {Qt::Key_Right, Qt::NoModifier, 1, 0}, {Qt::Key_Down, Qt::NoModifier, 1, 1},
      {Qt::Key_Tab, Qt::NoModifier, 2, 1},   {Qt::Key_Backtab, Qt::ShiftModifier, 1, 1},
      {Qt::Key_Return, Qt::NoModifier, 1, 2}, {Qt::Key_Return, Qt::ShiftModifier, 1, 1},
      {Qt::Key_End, Qt::NoModifier, 4, 1},   {Qt::Key_End, Qt::ControlModifier, 4, 49},
      {Qt::Key_Down, Qt::NoModifier, 4, 49}, {Qt::Key_Home, Qt::ControlModifier, 0, 0},
      {Qt::Key_Up, Qt::NoModifier, 0, 0},
  };
  for (const Case& c : cases) {
    QTest::keyClick(&g, static_cast<Qt::Key>(c.key), c.mods);
    EXPECT_EQ(g.GetCurrentCol(), c.col) << "key " << c.key;
    EXPECT_EQ(g.GetCurrentRow(), c.row) << "key " << c.key;
  }
  // The last case left the current cell at 0, 0, which stays the fixed corner of the block.
  QTest::keyClick(&g, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(&g, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_TRUE(g.IsSelected(0, 0));
  EXPECT_TRUE(g.IsSelected(1, 1)) << "Shift extends the block";
}

TEST_F(GridMouseKeys, DraggingAHeadingMovesTheColumnWhenTheOwnerAgrees) {
  auto drag = [&](int from, int to) {
    const QPoint start(g.ColX(from), 10), end(g.ColX(to), 10);
    QTest::mousePress(vp(), Qt::LeftButton, Qt::NoModifier, start);
    // The way is covered in four moves with the button held, as in a real drag; a press and a
    // release alone would show the grid no motion.
    for (int step = 1; step <= 4; ++step) {
      const QPointF at = QPointF(start) + QPointF(end - start) * step / 4.0;
      QMouseEvent move(QEvent::MouseMove, at, vp()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(vp(), &move);
    }
    QTest::mouseRelease(vp(), Qt::LeftButton, Qt::NoModifier, end);
  };
  g.QuickSetText(1, CUGCtrl::kHeadingRow, "moved");
  drag(1, 3);
  EXPECT_TRUE(g.Logged("swap? 1>3"));
  EXPECT_TRUE(g.Logged("swapped 1>3"));
  EXPECT_EQ(g.QuickGetText(3, CUGCtrl::kHeadingRow), "moved");
  EXPECT_FALSE(g.Logged("heading up 1")) << "a drag is no click";
  g.log.clear();
  g.allowSwap = false;
  drag(3, 0);
  EXPECT_TRUE(g.Logged("swap? 3>0"));
  EXPECT_FALSE(g.Logged("swapped 3>0"));
  EXPECT_EQ(g.QuickGetText(3, CUGCtrl::kHeadingRow), "moved") << "refused: nothing moves";
  // A click without moving is a heading click.
  g.log.clear();
  QTest::mouseClick(vp(), Qt::LeftButton, Qt::NoModifier, QPoint(g.ColX(2), 10));
  EXPECT_TRUE(g.Logged("heading down 2"));
  EXPECT_TRUE(g.Logged("heading up 2"));
}

TEST_F(GridMouseKeys, ResizingByABorderEndsHoweverTheDragEnds) {
  // The border between columns 0 and 1 lies at x = 80.
  QTest::mousePress(vp(), Qt::LeftButton, Qt::NoModifier, QPoint(80, 10));
  QMouseEvent move(QEvent::MouseMove, QPointF(130, 10), vp()->mapToGlobal(QPointF(130, 10)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp(), &move);
  QTest::mouseRelease(vp(), Qt::LeftButton, Qt::NoModifier, QPoint(130, 10));
  // The border went 50 to the right, from 80 to 130, and column 0 starts at x = 0, so its width is
  // the new x.
  EXPECT_EQ(g.GetColWidth(0), 130);
  // Comparing the whole log also shows that the press on the border was not taken for a heading
  // click.
  EXPECT_EQ(g.log, (std::vector<std::string>{"size start 0", "sized 0 130", "size end 0"}));

  // Escape, a lost focus and a release that never came each close the drag.
  using Ending = std::function<void()>;
  const std::pair<const char*, Ending> endings[] = {
      {"escape", [&] { QTest::keyClick(&g, Qt::Key_Escape); }},
      {"focus lost", [&] {
         QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
         QApplication::sendEvent(&g, &out);
       }},
      {"no release", [&] {
         // Neither button() nor buttons() names a button, so this move tells the grid that the
         // release went unseen. The drag must end without a new width taken from x = 150.
         QMouseEvent m(QEvent::MouseMove, QPointF(150, 10), vp()->mapToGlobal(QPointF(150, 10)), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
         QApplication::sendEvent(vp(), &m);
       }},
  };
  for (const auto& [name, end] : endings) {
    g.log.clear();
    // QRect::right() is the last pixel inside, so the border lies one further, just as a column
    // covering 0 to 79 has its border at 80.
    QTest::mousePress(vp(), Qt::LeftButton, Qt::NoModifier, QPoint(g.GetCellRect(1, -1).right() + 1, 10));
    end();
    EXPECT_EQ(g.log, (std::vector<std::string>{"size start 1", "size end 1"})) << name;
    // The late release comes after the check and leaves the next round with no button down.
    QTest::mouseRelease(vp(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 10));
  }
  g.log.clear();
  g.allowSize = false;
  QTest::mousePress(vp(), Qt::LeftButton, Qt::NoModifier, QPoint(g.GetCellRect(1, -1).right() + 1, 10));
  QTest::mouseRelease(vp(), Qt::LeftButton, Qt::NoModifier, QPoint(g.GetCellRect(1, -1).right() + 1, 10));
  EXPECT_FALSE(g.Logged("size start 1")) << "a column the owner keeps fixed does not resize";
}

TEST_F(GridMouseKeys, EditsEndWithTheOwnersAnswerAndContinue) {
  g.GotoCell(2, 3);
  ASSERT_EQ(g.StartEdit('x'), 0);
  ASSERT_TRUE(g.IsEditing());
  auto* editor = dynamic_cast<grid::CUGMaskedEdit*>(g.GetEditCtrl());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetEditText(), "x") << "a typed character starts the text";
  EXPECT_EQ(editor->geometry().topLeft(), g.GetCellRect(2, 3).topLeft());
  QTest::keyClicks(editor, "yz");
  // A refused finish keeps the editor open on its cell.
  g.acceptFinish = false;
  // The owner refuses this finish; the typed xyz must survive it, since the second Return stores
  // that text.
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_TRUE(g.Logged("finish 2,3 'xyz'"));
  EXPECT_TRUE(g.IsEditing());
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(g.GetCurrentRow(), 3);
  // Accepted: the editor goes, the text is stored, Enter goes on a row down.
  g.acceptFinish = true;
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_FALSE(g.IsEditing());
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(g.QuickGetText(2, 3), "xyz");
  // The owner is told the cell the edit goes on to, one row below 2,3.
  EXPECT_EQ(g.editContinueCol, 2);
  EXPECT_EQ(g.editContinueRow, 4);
  EXPECT_EQ(g.GetCurrentRow(), 4);
  // Tab goes on to the next column; Escape cancels and stores nothing.
  ASSERT_EQ(g.StartEdit(), 0);
  // The edit began at column 2, row 4, where Enter had gone, so Tab leads to column 3.
  QTest::keyClick(g.GetEditCtrl(), Qt::Key_Tab);
  EXPECT_EQ(g.GetCurrentCol(), 3);
  ASSERT_EQ(g.StartEdit(), 0);
  QTest::keyClicks(g.GetEditCtrl(), "gone");
  QTest::keyClick(g.GetEditCtrl(), Qt::Key_Escape);
  EXPECT_TRUE(g.finishedCancelled);
  // The test grid's own text for row 4, column 3: "gone" was typed there but not stored.
  EXPECT_EQ(g.QuickGetText(3, 4), "r4c3");
  EXPECT_EQ(g.GetCurrentCol(), 3) << "a cancelled edit goes nowhere";
}

TEST_F(GridMouseKeys, AMultiLineEditorTakesLineBreaksAndGrows) {
  // Hands the grid an editor of the test's own; the pointer must be set before StartEdit asks for
  // it.
  class Owner : public RecordingGrid {
   public:
    QWidget* editor = nullptr;

   protected:
    bool OnEditStart(int, long, QWidget** e) override {
      *e = editor;
      return true;
    }
  };
  Owner o;
  // Made with new because its Qt parent, the viewport, deletes it; the test must not.
  auto& multi = *new grid::CUGMaskedEdit(true, o.viewport());  // the grid's child
  o.editor = &multi;
  gridtest::ShowGrid(o, 3, 20);
  ASSERT_EQ(o.StartEdit(0, 1, 0), 0);
  const int before = multi.height();
  // With the text selected, the first key replaces it, so the result holds only what is typed
  // here.
  multi.selectAll();
  QTest::keyClicks(&multi, "one");
  // Shift and Ctrl with Return each put in a line break, where Return alone ends the edit at the
  // last step.
  QTest::keyClick(&multi, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClicks(&multi, "two");
  QTest::keyClick(&multi, Qt::Key_Return, Qt::ControlModifier);
  QTest::keyClicks(&multi, "three");
  EXPECT_EQ(multi.GetEditText(), "one\ntwo\nthree");
  EXPECT_GT(multi.height(), before) << "the editor grows down with its lines";
  // Grown, Up moves the caret instead of leaving.
  QTest::keyClick(&multi, Qt::Key_Up);
  EXPECT_TRUE(o.IsEditing());
  QTest::keyClick(&multi, Qt::Key_Return);
  EXPECT_FALSE(o.IsEditing());
  EXPECT_EQ(o.finishedText, "one\ntwo\nthree");
}
