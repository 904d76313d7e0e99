// The kit's cell types: the tri-state check box, the drop list, the
// heading with its help marker, the sort arrow and the paper clip.
#include <QListWidget>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/grid/CTransparentBitmap.h"
#include "platform/grid/CUGCustomCheckBoxType.h"
#include "platform/grid/CUGDropListTypeEx.h"
#include "platform/grid/CUGLstBoxEx.h"
#include "platform/grid/CUGSortArrowType.h"
#include "platform/grid/CUGbitmapType.h"
#include "platform/grid/tests/GridTestGrid.h"

using grid::CUGCell;
using grid::CUGCtrl;
using grid::CUGCustomCheckBoxType;
using grid::CUGDropListTypeEx;

namespace {

// A grid whose data cells hold their values as stored cells (no owner
// values), with the types under test in its table.
class TypedGrid : public gridtest::RecordingGrid {
 public:
  // The types are registered by address, so a test can set one up directly, as with
  // g.check.SetInputOff, and the change holds for the cells that use it.
  CUGCustomCheckBoxType check;
  CUGDropListTypeEx drop;
  grid::CUGSortArrowType arrow;
  grid::CUGbitmapType clip;
  int checkIndex = -1, dropIndex = -1, arrowIndex = -1, clipIndex = -1;
  // One call of OnCellTypeNotify as it came: for a check box param is the new value, for a drop
  // list the index of the chosen item.
  struct Notice {
    int type;
    int col;
    long row;
    long msg;
    long param;
  };
  std::vector<Notice> notices;

  void AddTypes() {
    checkIndex = AddCellType(&check);
    dropIndex = AddCellType(&drop);
    arrowIndex = AddCellType(&arrow);
    clipIndex = AddCellType(&clip);
  }

 protected:
  void OnGetCell(int, long, CUGCell&) override {}
  int OnCellTypeNotify(int type, int col, long row, long msg, long param) override {
    notices.push_back({type, col, long(row), msg, param});
    return 0;
  }
};

class GridCellTypes : public kvn::test::QtWidgetTest {
 protected:
  // The types are added first because the column default names checkIndex. Column 0 then holds
  // check boxes of value 0 wherever a row has no cell of its own.
  void SetUp() override {
    g.AddTypes();
    gridtest::ShowGrid(g, 4, 10);
    CUGCell check;
    check.SetCellType(g.checkIndex);
    check.SetNumber(0);
    g.SetColDefault(0, check);
  }
  double Value(int col, long row) {
    CUGCell c;
    g.GetCell(col, row, c);
    return c.GetNumber();
  }
  // The stored cell names no type, so the check box tests rely on the column default still
  // supplying it.
  void SetValue(int col, long row, double v) {
    CUGCell c;
    c.SetNumber(v);
    g.SetCell(col, row, c);
  }
  TypedGrid g;
};

}  // namespace

TEST_F(GridCellTypes, CheckBoxSizeFollowsTheRowHeight) {
  // Each pair is a row height and the expected box side: the height less 6, kept between 0 and 12.
  // So 17 gives 11, 40 stops at 12 and 4 gives 0.
  const std::pair<int, int> cases[] = {{10, 4}, {14, 8}, {17, 11}, {18, 12}, {40, 12}, {4, 0}};
  for (const auto& [height, box] : cases) {
    EXPECT_EQ(CUGCustomCheckBoxType::BoxSize(height), box) << height;
    const QRect hit = CUGCustomCheckBoxType::HitBox(QRect(100, 50, 40, height));
    EXPECT_EQ(hit.size(), QSize(box, box)) << height;
    // The box starts 11 to the right of the cell's left edge at each height, while its top follows
    // the height: at 17 it is 50 + (17 - 11) / 2 = 53.
    EXPECT_EQ(hit.left(), 111);
    EXPECT_EQ(hit.top(), 50 + (height - box) / 2);
  }
}

TEST_F(GridCellTypes, CheckBoxTogglesOnReleaseInsideItsBoxOnly) {
  const QRect cell = g.GetCellRect(0, 2);
  const QPoint inBox = CUGCustomCheckBoxType::HitBox(cell).center();
  const QPoint outside(cell.right() - 2, cell.center().y());
  QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, outside);
  EXPECT_EQ(Value(0, 2), 0) << "outside the box";
  QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, inBox);
  EXPECT_EQ(Value(0, 2), 1);
  // One notice in all also shows that the click outside the box sent none.
  ASSERT_EQ(g.notices.size(), 1u);
  EXPECT_EQ(g.notices[0].type, g.checkIndex);
  EXPECT_EQ(g.notices[0].msg, CUGCustomCheckBoxType::kToggled);
  EXPECT_EQ(g.notices[0].param, 1);
  EXPECT_EQ(g.notices[0].row, 2);
  QTest::mouseDClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, inBox);
  EXPECT_EQ(Value(0, 2), 1) << "a double click does not toggle";
  // A mixed box clears on a click.
  SetValue(0, 3, 2);
  // From 2, the mixed value, a click goes to 0, whereas Space goes to 1, as
  // SpaceTogglesTheCurrentCheckBox checks.
  QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, CUGCustomCheckBoxType::HitBox(g.GetCellRect(0, 3)).center());
  EXPECT_EQ(Value(0, 3), 0);
  // Read-only and input off: nothing.
  CUGCell locked;
  locked.SetReadOnly(true);
  g.SetCell(0, 4, locked);
  QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, CUGCustomCheckBoxType::HitBox(g.GetCellRect(0, 4)).center());
  EXPECT_EQ(Value(0, 4), 0);
  // Input is switched off for the type and so for its cells together, which is why this comes
  // after the clicks that must work.
  g.check.SetInputOff(true);
  QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, CUGCustomCheckBoxType::HitBox(g.GetCellRect(0, 5)).center());
  EXPECT_EQ(Value(0, 5), 0);
}

TEST_F(GridCellTypes, SpaceTogglesTheCurrentCheckBox) {
  g.GotoCell(0, 6);
  QCursor::setPos(g.mapToGlobal(QPoint(400, 250)));  // the pointer elsewhere
  QTest::keyClick(&g, Qt::Key_Space);
  EXPECT_EQ(Value(0, 6), 1);
  QTest::keyClick(&g, Qt::Key_Space);
  EXPECT_EQ(Value(0, 6), 0);
  SetValue(0, 6, 2);
  QTest::keyClick(&g, Qt::Key_Space);
  EXPECT_EQ(Value(0, 6), 1) << "Space checks a mixed box";
  g.check.SetInputOff(true);
  QTest::keyClick(&g, Qt::Key_Space);
  EXPECT_EQ(Value(0, 6), 1);
}

TEST_F(GridCellTypes, CheckBoxDrawsItsThreeStatesDifferently) {
  SetValue(0, 0, 0);
  SetValue(0, 1, 1);
  SetValue(0, 2, 2);
  g.SetColWidth(0, 40);
  const QImage shot = g.viewport()->grab().toImage();
  auto boxPixels = [&](long row) {
    const QRect box = CUGCustomCheckBoxType::HitBox(g.GetCellRect(0, row));
    // Only the box is compared, so a difference elsewhere in the cell, such as the current cell's
    // marking, cannot pass for a different state.
    return shot.copy(box);
  };
  EXPECT_NE(boxPixels(0), boxPixels(1));
  EXPECT_NE(boxPixels(1), boxPixels(2));
  EXPECT_NE(boxPixels(0), boxPixels(2));
}

TEST_F(GridCellTypes, DropListChoicesFindAndHeight) {
  g.drop.SetChoices("Work\nWorld\n\nHome\nLast without break");
  ASSERT_EQ(g.drop.ItemCount(), 3) << "empty pieces and a last piece without a line break are left out";
  EXPECT_EQ(g.drop.ItemText(2), "Home");
  // Both Work and World begin with "wo"; the first one wins, and case does not count.
  EXPECT_EQ(g.drop.Find("wo"), 0);
  EXPECT_EQ(g.drop.Find("WORL"), 1);
  EXPECT_EQ(g.drop.Find("x"), -1);
  // Inserting at 0 moves the rest up by one, so index 4 in the next call is the end of the list,
  // after (none), Work, World and Home.
  g.drop.InsertChoice(0, "(none)", 0);
  g.drop.InsertChoice(4, "marked", 7);
  EXPECT_EQ(g.drop.Find("mar"), -1) << "an item with data is not found";

  CUGCell cell;
  cell.SetCellType(g.dropIndex);
  g.SetColDefault(1, cell);
  // SetChoices replaces the former items, so with the one inserted next there are three.
  g.drop.SetChoices("A\nB\n");
  g.drop.InsertChoice(0, "(none)", 0);
  g.drop.Open(1, 0, nullptr, false);
  ASSERT_TRUE(g.drop.IsOpenFor(1, 0));
  EXPECT_EQ(g.drop.List()->height(), 5 * g.drop.ItemHeight() + 2) << "three items: five item heights and two";
  g.drop.Close();
  std::string many;
  for (int i = 0; i < 40; ++i) many += "Item " + std::to_string(i) + "\n";
  g.drop.SetChoices(many);
  g.resize(500, 1000);
  g.drop.Open(1, 0, nullptr, false);
  EXPECT_EQ(g.drop.List()->height(), 17 * g.drop.ItemHeight() + 2);
  std::string text = "item 12";
  g.drop.Close();
  // The text is looked up without regard to case, and "Item 12" has index 12 as the numbers start
  // at 0. The 28 items from there on more than fill the list, so it can stand at the top.
  g.drop.Open(1, 0, &text, false);
  EXPECT_EQ(g.drop.TopIndex(), 12) << "the found item at the top";
}

TEST_F(GridCellTypes, DropButtonOpensClosesAndChoosing) {
  CUGCell cell;
  cell.SetCellType(g.dropIndex);
  g.SetColDefault(1, cell);
  g.drop.SetChoices("(none)\nWork\nHome\n");
  const QRect button = g.drop.GetButtonRect(g.GetCellRect(1, 2));
  QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, button.center());
  ASSERT_TRUE(g.drop.IsOpenFor(1, 2));
  EXPECT_TRUE(g.drop.List()->hasFocus());
  QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, button.center());
  EXPECT_FALSE(g.drop.IsOpen()) << "the button of an open list closes it";
  // Enter on the current cell opens it; Down and Enter in the list choose.
  g.GotoCell(1, 4);
  g.setFocus();
  QTest::keyClick(&g, Qt::Key_Return);
  ASSERT_TRUE(g.drop.IsOpenFor(1, 4));
  QTest::keyClick(g.drop.List(), Qt::Key_Down);
  // Down has gone one on from "(none)", so the notice carries index 1, which ItemText turns into
  // "Work".
  QTest::keyClick(g.drop.List(), Qt::Key_Return);
  ASSERT_FALSE(g.notices.empty());
  // A reference into notices, valid only until the clear below.
  const auto& chosen = g.notices.back();
  EXPECT_EQ(chosen.msg, CUGDropListTypeEx::kChoice);
  EXPECT_EQ(chosen.row, 4);
  EXPECT_EQ(g.drop.ItemText(static_cast<int>(chosen.param)), "Work");
  EXPECT_FALSE(g.drop.IsOpen());
  EXPECT_TRUE(g.hasFocus());
  // Escape closes without a choice.
  g.notices.clear();
  QTest::keyClick(&g, Qt::Key_Down, Qt::ControlModifier);
  ASSERT_TRUE(g.drop.IsOpen());
  QTest::keyClick(g.drop.List(), Qt::Key_Escape);
  EXPECT_FALSE(g.drop.IsOpen());
  EXPECT_TRUE(g.notices.empty());
}

TEST_F(GridCellTypes, HelpMarkerOnHeadingsOnlyWhileSet) {
  CUGCell heading;
  heading.SetCellType(g.clipIndex);
  heading.SetBackColor(QColor(204, 204, 204));
  g.SetHeadingCell(3, heading);
  CUGCell cell;
  cell.SetCellType(g.clipIndex);
  cell.SetNumber(0);
  g.SetColDefault(3, cell);
  // The box is 13 by 13, 4 in from the right edge and centred in the height: 100 - 4 - 13 = 83 and
  // (21 - 13) / 2 = 4.
  EXPECT_EQ(grid::CUGExtendedType::MarkerBox(QRect(0, 0, 100, 21)), QRect(83, 4, 13, 13));
  auto markerInk = [&](long row) {
    const QImage shot = g.viewport()->grab().toImage();
    const QRect box = grid::CUGExtendedType::MarkerBox(g.GetCellRect(3, row));
    // Counts pixels darker than 150. The heading's grey of 204 stays above that, so the count is 0
    // until the marker is drawn.
    int dark = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) dark += qGray(shot.pixel(x, y)) < 150;
    return dark;
  };
  EXPECT_EQ(markerInk(CUGCtrl::kHeadingRow), 0);
  g.clip.SetHelpMarker(true);
  g.viewport()->repaint();
  EXPECT_GT(markerInk(CUGCtrl::kHeadingRow), 3);
  EXPECT_EQ(markerInk(1), 0) << "no marker on data cells";
}

TEST_F(GridCellTypes, SortArrowPointsTheWayTheOptionSays) {
  auto arrowInk = [&](long option) {
    CUGCell heading;
    heading.SetCellType(g.arrowIndex);
    heading.SetCellTypeEx(option);
    heading.SetText("Start");
    // On white, a pixel under 128 is one about half covered or more by the black arrow, so faint
    // edge pixels from the anti-aliasing do not count.
    heading.SetBackColor(Qt::white);
    heading.SetTextColor(Qt::black);
    g.SetHeadingCell(2, heading);
    g.viewport()->repaint();
    const QImage shot = g.viewport()->grab().toImage();
    const QRect area = g.arrow.ArrowArea(g.GetCellRect(2, CUGCtrl::kHeadingRow));
    // Ink in the upper and the lower half of the arrow's band.
    int upper = 0, lower = 0;
    // The middle line of an odd height counts as lower: of 9 lines, 4 are upper and 5 lower.
    const int mid = area.top() + area.height() / 2;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (qGray(shot.pixel(x, y)) < 128) (y < mid ? upper : lower) += 1;
    return std::make_pair(upper, lower);
  };
  const auto up = arrowInk(grid::CUGSortArrowType::kAscending);
  const auto down = arrowInk(grid::CUGSortArrowType::kDescending);
  // Pointing up, the wide base lies below; pointing down, above.
  EXPECT_GT(up.second, up.first);
  EXPECT_GT(down.first, down.second);
}

TEST_F(GridCellTypes, PaperClipInTheHeadingAndOnPositiveValuesWithoutMagenta) {
  grid::CTransparentBitmap& clip = grid::CUGbitmapType::PaperClip();
  // The picture is shared by the whole process, and another test may have loaded it or not;
  // loading it here makes the sizes hold in any test order.
  ASSERT_TRUE(clip.LoadBitmap(grid::CTransparentBitmap::kPaperClip));
  EXPECT_EQ(clip.Width(), 14);
  EXPECT_EQ(clip.Height(), 14);
  EXPECT_FALSE(grid::CTransparentBitmap().LoadBitmap(12345));
  // Centred, (30 - 14) / 2 = 8 and (20 - 14) / 2 = 3; a rectangle of 10 has no room for 14, so the
  // picture starts at its corner.
  EXPECT_EQ(grid::CUGbitmapType::PicturePlace(QRect(0, 0, 30, 20), 14, 14), QPoint(8, 3));
  EXPECT_EQ(grid::CUGbitmapType::PicturePlace(QRect(5, 5, 10, 10), 14, 14), QPoint(5, 5));

  CUGCell cell;
  cell.SetCellType(g.clipIndex);
  cell.SetNumber(0);
  g.SetColDefault(1, cell);
  // The heading's value is 0 too, so its clip comes from the row alone. Row 2 gets a 1, and row 3
  // keeps the default 0.
  g.SetHeadingCell(1, cell);
  SetValue(1, 2, 1);
  g.viewport()->repaint();
  const QImage shot = g.viewport()->grab().toImage();
  auto inkIn = [&](long row) {
    const QRect r = g.GetCellRect(1, row);
    int ink = 0, magenta = 0;
    // The last line and column are left out, so a border drawn there is not taken for ink of the
    // picture.
    for (int y = r.top(); y < r.bottom(); ++y)
      for (int x = r.left(); x < r.right(); ++x) {
        const QRgb p = shot.pixel(x, y);
        ink += qGray(p) < 140;
        magenta += p == qRgb(255, 0, 255);
      }
    EXPECT_EQ(magenta, 0) << "row " << row;
    return ink;
  };
  EXPECT_GT(inkIn(CUGCtrl::kHeadingRow), 10);
  EXPECT_GT(inkIn(2), 10);
  EXPECT_EQ(inkIn(3), 0);
}
