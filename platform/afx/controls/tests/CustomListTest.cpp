#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QHelpEvent>
#include <gtest/gtest.h>

#include <set>

#include "platform/afx/controls/CCustomListCtrl.h"
#include "platform/afx/controls/CustomListGeometry.h"
#include "testsupport/qt/QtTestApp.h"

using afx::CCustomListCtrl;
using afx::CustomListGeometry;

namespace {

// At 96 dpi the margin m is 3 pixels (0.03 inch).
CustomListGeometry CellsOf(double w, double h, int columns, bool single = false) {
  CustomListGeometry g;
  g.cellWidth = w;
  g.cellHeight = h;
  g.columns = columns;
  g.singleColumn = single;
  return g;
}

// A list that draws each cell in a colour of its own and can be told to
// drop an item when drawn.
class PaintedList : public CCustomListCtrl {
 public:
  std::set<int> painted;
  std::set<int> selectionMarks;
  qint64 dropOnPaint = -1;  // the data of an item that refuses to be drawn
  int tipItem = -1;

 protected:
  bool DrawCell(QPainter& painter, const QRect&, const QRect& content, int item) override {
    painted.insert(item);
    painter.fillRect(content, QColor(200, 10 * (item % 20), 40));
    return GetItemData(item) != dropOnPaint;
  }
  void DrawSelectionMark(QPainter& painter, const QRect&, const QRect& cell, int item) override {
    selectionMarks.insert(item);
    painter.fillRect(cell, Qt::blue);
  }
  std::optional<QString> GetCellTip(int item) const override {
    if (item != tipItem) return std::nullopt;
    return QString("<b>not bold</b>");
  }
};

class CustomListTest : public kvn::test::QtWidgetTest {
 protected:
  // The list shown at a size, then laid out for cells of w x h inches with
  // count items ("0", "1", ...; data 100 + i).
  static void ShowLaidOut(CCustomListCtrl& list, QSize size, double w, double h, int count) {
    list.resize(size);
    list.show();
    QCoreApplication::processEvents();
    list.Layout(w, h);
    for (int i = 0; i < count; ++i) list.InsertItem(i, QString::number(i), 100 + i);
  }
};

}  // namespace

TEST(CustomListGeometryTest, StackedCellsTakeRowsWithAGapAndWideCellsOneRow) {
  // 1 x 1.5 inch cells: w' = 90, h' = 138, stacked three to a row.
  const CustomListGeometry tall = CellsOf(1.0, 1.5, 3);
  EXPECT_EQ(tall.MarginX(), 3);
  EXPECT_EQ(tall.InnerWidth(), 90);
  EXPECT_EQ(tall.InnerHeight(), 138);
  EXPECT_TRUE(tall.Stacked());
  EXPECT_EQ(tall.ItemPosition(0), QPoint(0, 0));
  EXPECT_EQ(tall.ItemPosition(2), QPoint(180, 0));
  EXPECT_EQ(tall.ItemPosition(4), QPoint(90, 158));
  EXPECT_EQ(tall.Extent(5), QSize(270, 138 + 158));
  EXPECT_EQ(tall.Extent(0), QSize(0, 0));

  // Wider than high: one row, whatever the column count.
  const CustomListGeometry wide = CellsOf(2.0, 1.0, 3);
  EXPECT_FALSE(wide.Stacked());
  EXPECT_EQ(wide.ItemPosition(4), QPoint(4 * 186, 0));
  EXPECT_EQ(wide.Extent(5), QSize(5 * 186, 90));

  // Single column stacks even wide cells.
  const CustomListGeometry single = CellsOf(2.0, 1.0, 3, true);
  EXPECT_TRUE(single.Stacked());
  EXPECT_EQ(single.ItemPosition(2), QPoint(0, 2 * (90 + 20)));
}

TEST(CustomListGeometryTest, RectanglesInsideACell) {
  CustomListGeometry g = CellsOf(1.0, 1.0, 1);
  g.margins = QMarginsF(0.1, 0.2, 0.1, 0.0);
  const QRect cell = g.CellRect(0);
  EXPECT_EQ(cell, QRect(0, 0, 90, 90));
  EXPECT_EQ(g.ContentRect(cell), QRect(3, 3, 90 - 12, 90 - 12));
  // (1 - 0.2) x (1 - 0.2) inches less 2m, moved by the left and top margins.
  EXPECT_EQ(g.PictureRect(cell), QRect(10, 19, 77 - 6, 77 - 6));
}

TEST(CustomListGeometryTest, HitTestFindsCellsOnlyAndNeverPastTheEnd) {
  const CustomListGeometry g = CellsOf(1.0, 1.5, 3);
  struct Hit {
    QPoint at;
    int item;
  } hits[] = {
      {{0, 0}, 0},       {{89, 137}, 0},  {{90, 0}, 1},   {{10, 140}, -1},  // the gap between rows
      {{10, 160}, 3},    {{275, 10}, -1},                                  // right of the last column
      {{100, 170}, 4},   {{190, 170}, -1},                                 // past the last item
      {{-1, 5}, -1},
  };
  for (const Hit& h : hits) EXPECT_EQ(g.ItemAt(h.at, 5), h.item) << h.at.x() << "," << h.at.y();
  EXPECT_EQ(CellsOf(0, 0, 1).ItemAt({0, 0}, 5), -1);
}

TEST(CustomListGeometryTest, LayoutCountsWholeCellsAndAtLeastOne) {
  CustomListGeometry g = CellsOf(1.0, 1.5, 1);
  g.Layout(3.7, 4.0);
  EXPECT_EQ(g.columns, 3);
  EXPECT_EQ(g.rows, 2);
  g.Layout(0.5, 0.5);
  EXPECT_EQ(g.columns, 1);
  EXPECT_EQ(g.rows, 1);
  g.singleColumn = true;
  g.Layout(10, 10);
  EXPECT_EQ(g.columns, 1);
}

TEST_F(CustomListTest, WideCellsStandInOneRowAndScrollSideways) {
  PaintedList list;
  ShowLaidOut(list, QSize(400, 200), 2.0, 1.0, 6);
  EXPECT_EQ(list.CellRect(5).topLeft(), QPoint(5 * 186, 0));
  EXPECT_GT(list.horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(list.verticalScrollBar()->maximum(), 0);
  EXPECT_FALSE(list.IsItemFullyVisible(5));
  list.EnsureVisible(5);
  EXPECT_TRUE(list.IsItemFullyVisible(5));
  EXPECT_FALSE(list.IsItemFullyVisible(0));
}

TEST_F(CustomListTest, ClicksBetweenCellsKeepTheSelection) {
  PaintedList list;
  ShowLaidOut(list, QSize(300, 400), 1.0, 1.5, 5);
  ASSERT_EQ(list.Columns(), 3);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.CellRect(1).center());
  EXPECT_EQ(list.GetSelectedIndex(), 1);
  // The 20-pixel gap between the rows, and the empty place after the last item.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(40, 148));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.CellRect(4).center() + QPoint(90, 0));
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, QPoint(40, 148));
  EXPECT_EQ(list.GetSelectedIndex(), 1);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.CellRect(4).center());
  EXPECT_EQ(list.GetSelectedIndex(), 4);
  list.Deselect();
  EXPECT_EQ(list.GetSelectedIndex(), -1);
}

TEST_F(CustomListTest, HooksDrawVisibleCellsAndACellThatRefusesIsRemoved) {
  PaintedList list;
  ShowLaidOut(list, QSize(300, 200), 1.0, 1.5, 9);
  list.SelectItem(1);
  list.dropOnPaint = 102;
  list.painted.clear();
  QImage shot = list.viewport()->grab().toImage();
  // Only the first row (3 cells of 138 pixels in a 200-pixel window) and
  // the top of the second are drawn.
  EXPECT_EQ(list.painted, (std::set<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(list.selectionMarks, std::set<int>{1});
  EXPECT_EQ(shot.pixelColor(list.ContentRect(0).center()), QColor(200, 0, 40));
  // Item 2 said no: it goes after the paint, and the data move up.
  QCoreApplication::processEvents();
  EXPECT_EQ(list.GetItemCount(), 8);
  EXPECT_EQ(list.GetItemData(2), 103);
}

TEST_F(CustomListTest, KeyReleasesAreReportedAndResetForgetsEverything) {
  PaintedList list;
  list.Layout(1.0, 1.0);
  list.InsertItem(0, "a");
  QSignalSpy released(&list, &CCustomListCtrl::keyReleased);
  QTest::keyRelease(&list, Qt::Key_Delete);
  ASSERT_EQ(released.count(), 1);
  EXPECT_EQ(released.at(0).at(0).toInt(), int(Qt::Key_Delete));
  list.SetSingleColumn(true);
  list.Reset();
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_EQ(list.Geometry().cellWidth, 0);
  EXPECT_FALSE(list.SingleColumn());
  EXPECT_EQ(list.Rows(), 1);
  EXPECT_EQ(list.Columns(), 1);
}

TEST_F(CustomListTest, InitLayoutMakesTheLargestSquareOnlyWhenNoCellSizeIsSet) {
  CCustomListCtrl list;
  list.resize(202, 150);
  list.show();
  QCoreApplication::processEvents();
  const int h = list.viewport()->height();
  list.InitLayout(false);
  EXPECT_NEAR(list.Geometry().cellHeight, h / 96.0, 1e-9);
  EXPECT_DOUBLE_EQ(list.Geometry().cellWidth, list.Geometry().cellHeight);
  list.SetCellSize(0.5, 0.7);
  list.InitLayout(true);
  EXPECT_DOUBLE_EQ(list.Geometry().cellWidth, 0.5);
}

TEST_F(CustomListTest, SingleColumnScrollsOnlyUpAndDown) {
  PaintedList list;
  list.SetSingleColumn(true);
  ShowLaidOut(list, QSize(150, 200), 3.0, 1.0, 5);
  EXPECT_EQ(list.CellRect(1).topLeft(), QPoint(0, 110));
  EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
  EXPECT_GT(list.verticalScrollBar()->maximum(), 0);
  // The keyboard walks the column.
  list.setFocus();
  list.SelectItem(0);
  QTest::keyClick(&list, Qt::Key_Down);
  EXPECT_EQ(list.currentIndex().row(), 1);
}

TEST_F(CustomListTest, TipsComeFromTheHookAsPlainText) {
  PaintedList list;
  ShowLaidOut(list, QSize(300, 200), 1.0, 1.0, 2);
  list.tipItem = 1;
  // An item without a tip shows none.
  const QPoint off = list.CellRect(0).center();
  QHelpEvent none(QEvent::ToolTip, off, list.viewport()->mapToGlobal(off));
  QCoreApplication::sendEvent(list.viewport(), &none);
  EXPECT_FALSE(QToolTip::isVisible());
  const QPoint at = list.CellRect(1).center();
  QHelpEvent help(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
  QCoreApplication::sendEvent(list.viewport(), &help);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_TRUE(QToolTip::text().contains("&lt;b&gt;not bold&lt;/b&gt;")) << QToolTip::text().toStdString();
  QToolTip::hideText();
}
