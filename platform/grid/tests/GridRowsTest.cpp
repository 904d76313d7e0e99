// The grid's rows: virtual cells, row tags, stored cells and heights that
// follow their rows through inserts, deletes and sorts, and the table model
// that Qt's model tester follows through the same.
#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "platform/grid/GridItemModel.h"
#include "platform/grid/tests/GridTestGrid.h"

using grid::CUGCell;
using grid::CUGCtrl;
using gridtest::RecordingGrid;

namespace {

class GridRows : public kvn::test::QtWidgetTest {};

// Rows carry their tag as text so that a sort can be seen.
class TaggedGrid : public RecordingGrid {
 protected:
  void OnGetCell(int col, long row, CUGCell& cell) override {
    // A row without a tag shows "-", so the text tells an untagged row from one whose tag happens
    // to be 0.
    std::int32_t tag = 0;
    cell.SetText(GetRowTag(row, tag) ? "t" + std::to_string(tag) : "-");
    (void)col;
  }
  int OnSortEvaluate(int, long a, long b, int direction) override {
    // Tags compare by their tens: rows 11 and 12 tie.
    const int ka = RowTag(a) / 10, kb = RowTag(b) / 10;
    // Subtracting two comparisons gives -1, 0 or 1 and cannot overflow: tags 12 and 11 both have
    // key 1 and give 0, while 20 against 12 gives 1.
    const int c = (ka > kb) - (ka < kb);
    // Negating leaves 0 as 0, so tied rows stay tied in both directions and a stable sort keeps
    // their order when descending too.
    return direction == kSortDescending ? -c : c;
  }
};

}  // namespace

TEST_F(GridRows, CellsComeFromColumnDefaultsOwnerValuesAndStoredCells) {
  RecordingGrid g;
  g.SetNumberCols(2);
  g.SetNumberRows(3);
  CUGCell def;
  def.SetTextColor(Qt::red);
  def.SetCellTypeEx(CUGCell::kEllipsis);
  g.SetColDefault(1, def);
  CUGCell cell;
  // The text comes from OnGetCell and the colour and cell type from the column's default, so the
  // owner's callback adds to the default instead of starting from an empty cell.
  ASSERT_TRUE(g.GetCell(1, 2, cell));
  EXPECT_EQ(cell.GetText(), "r2c1");
  EXPECT_EQ(cell.GetTextColor(), QColor(Qt::red));
  EXPECT_EQ(cell.GetCellTypeEx(), CUGCell::kEllipsis);
  g.QuickSetText(1, 2, "stored");
  EXPECT_EQ(g.QuickGetText(1, 2), "stored");
  EXPECT_EQ(g.QuickGetText(0, 2), "r2c0");
  g.QuickSetText(0, CUGCtrl::kHeadingRow, "Title");
  EXPECT_EQ(g.QuickGetText(0, CUGCtrl::kHeadingRow), "Title");
  // With two columns and three rows, column 2 and row 3 are each one past the end.
  EXPECT_FALSE(g.GetCell(2, 0, cell));
  EXPECT_FALSE(g.GetCell(0, 3, cell));
  // Two texts were set, but the heading's does not count as a stored cell.
  EXPECT_EQ(g.StoredCellCount(), 1u);
}

TEST_F(GridRows, TagsStoredCellsAndHeightsFollowInsertsAndDeletes) {
  RecordingGrid g;
  g.SetNumberCols(2);
  g.SetNumberRows(4);
  for (long r = 0; r < 4; ++r) g.SetRowTag(r, static_cast<std::int32_t>(r * 10));
  g.QuickSetText(1, 2, "on row 2");
  g.SetRowHeight(3, 40);
  std::int32_t tag = 0;
  EXPECT_FALSE(g.GetRowTag(9, tag));

  // Old rows 1 to 3 become 2 to 4: tag 10 moves to row 2, the stored cell from row 2 to 3 and the
  // height from row 3 to 4.
  ASSERT_TRUE(g.InsertRow(1));
  EXPECT_EQ(g.GetNumberRows(), 5);
  EXPECT_FALSE(g.GetRowTag(1, tag)) << "a new row has no tag";
  EXPECT_EQ(g.RowTag(2), 10);
  EXPECT_EQ(g.QuickGetText(1, 3), "on row 2");
  EXPECT_EQ(g.GetRowHeight(4), 40);

  ASSERT_TRUE(g.DeleteRow(0));
  // The untagged row inserted above has moved up to row 0, and RowTag answers kNoTag where
  // GetRowTag answers false.
  EXPECT_EQ(g.RowTag(0), CUGCtrl::kNoTag);
  EXPECT_EQ(g.RowTag(1), 10);
  EXPECT_EQ(g.QuickGetText(1, 2), "on row 2");
  EXPECT_EQ(g.GetRowHeight(3), 40);
  // Four rows are left, 0 to 3, so row 4 is one past the end and must be refused.
  EXPECT_FALSE(g.DeleteRow(4));
  EXPECT_FALSE(g.InsertRow(-1));

  g.SetNumberRows(2);
  EXPECT_EQ(g.StoredCellCount(), 0u) << "cells of removed rows go";
}

TEST_F(GridRows, SortIsStableAndMovesWhatRowsCarry) {
  TaggedGrid g;
  g.SetNumberCols(1);
  g.SetNumberRows(5);
  // The sort keys are 3, 1, 1, 2 and 0, so rows 1 and 2 tie.
  const std::int32_t tags[] = {30, 12, 11, 20, 5};
  for (long r = 0; r < 5; ++r) g.SetRowTag(r, tags[r]);
  g.QuickSetText(0, 1, "twelve");  // a stored cell on the row tagged 12
  g.SetRowHeight(2, 33);          // the row tagged 11
  g.SortBy(0, CUGCtrl::kSortAscending);
  const std::int32_t ascending[] = {5, 12, 11, 20, 30};  // 12 and 11 tie and keep their order
  for (long r = 0; r < 5; ++r) EXPECT_EQ(g.RowTag(r), ascending[r]) << r;
  // Ascending order leaves both rows at the indexes they started from. It is the descending sort
  // below, which puts them at 2 and 3, that shows the cell and height moving.
  EXPECT_EQ(g.QuickGetText(0, 1), "twelve");
  EXPECT_EQ(g.GetRowHeight(2), 33);
  g.SortBy(0, CUGCtrl::kSortDescending);
  const std::int32_t descending[] = {30, 20, 12, 11, 5};
  for (long r = 0; r < 5; ++r) EXPECT_EQ(g.RowTag(r), descending[r]) << r;
  EXPECT_EQ(g.QuickGetText(0, 2), "twelve");
  EXPECT_EQ(g.GetRowHeight(3), 33);
}

TEST_F(GridRows, FindRowByTagAgreesWithTheRowsAfterEveryChange) {
  TaggedGrid g;
  g.SetNumberCols(1);
  // The first row carrying each tag, by passing over the rows.
  auto scan = [&](std::int32_t tag) {
    for (long r = 0; r < g.GetNumberRows(); ++r)
      if (g.RowTag(r) == tag) return r;
    // The long literal matches the type of r, since both returns of the lambda must deduce the
    // same type.
    return -1L;
  };
  auto agree = [&](const char* step) {
    // The range covers the small tags set below as well as many that no row carries, so misses are
    // compared too.
    for (std::int32_t tag = -2; tag < 80; ++tag) EXPECT_EQ(g.FindRowByTag(tag), scan(tag)) << step << ", tag " << tag;
    // Rows without a tag must not be found by asking for kNoTag, even while such rows exist.
    EXPECT_EQ(g.FindRowByTag(CUGCtrl::kNoTag), -1) << step;
    EXPECT_EQ(g.FindRowByTag(INT32_MAX), -1) << step;
  };
  // The steps build on each other, so their order matters. After "a row deleted", tag 10 is on
  // rows 1 and 4; "rows deleted" then removes the first of them, and the look-up must move on to
  // the other, by then on row 2.
  const struct {
    const char* step;
    std::function<void()> change;
  } steps[] = {
      {"tags set", [&] { g.SetNumberRows(6); for (long r = 0; r < 6; ++r) g.SetRowTag(r, static_cast<std::int32_t>(r * 10)); }},
      {"a tag changed", [&] { g.SetRowTag(2, 55); }},
      {"a tag given twice", [&] { g.SetRowTag(4, 10); }},
      {"a row inserted", [&] { g.InsertRow(1); }},
      {"a row deleted", [&] { g.DeleteRow(0); }},
      {"rows deleted", [&] { g.DeleteRows({3, 1}); }},
      {"a row appended", [&] { g.SetRowTag(g.AppendRow(), 70); }},
      {"sorted", [&] { g.SortBy(0, CUGCtrl::kSortDescending); }},
      {"a tag far beyond the rows", [&] { g.SetRowTag(0, 1 << 30); }},
      {"a tag cleared", [&] { g.ClearRowTag(1); }},
      {"rows cut", [&] { g.SetNumberRows(2); }},
  };
  for (const auto& s : steps) {
    agree(s.step);  // looked up before the change: the index is built
    s.change();
    agree(s.step);
  }
  EXPECT_EQ(g.FindRowByTag(1 << 30), 0);
}

TEST_F(GridRows, ModelTesterFollowsRowsColumnsAndSorts) {
  TaggedGrid g;
  gridtest::WarningCollector warnings;
  // The tester is attached while the grid is still empty, so it watches each change from the first
  // column on. In Warning mode it reports through Qt's message handler, which the collector has
  // already replaced.
  QAbstractItemModelTester tester(g.Model(), QAbstractItemModelTester::FailureReportingMode::Warning);
  g.SetNumberCols(3);
  g.SetNumberRows(1000);
  // 7919 shares no factor with 1000, so the tags are 0 to 999, each once, in scattered order. Row
  // 10 gets 79190 % 1000 = 190.
  for (long r = 0; r < 1000; ++r) g.SetRowTag(r, static_cast<std::int32_t>((r * 7919) % 1000));
  const QPersistentModelIndex kept(g.Model()->index(10, 1));
  const std::int32_t keptTag = g.RowTag(10);
  g.SortBy(0, CUGCtrl::kSortAscending);
  ASSERT_TRUE(kept.isValid());
  // Tags 190 to 199 tie in this grid's sort, so the check goes by the tag at the index's new row
  // and not by a fixed row number.
  EXPECT_EQ(g.RowTag(kept.row()), keptTag) << "a persistent index follows its row through a sort";
  EXPECT_EQ(g.Model()->data(kept).toString().toStdString(), "t" + std::to_string(keptTag));
  g.InsertRow(0);
  g.AppendRow();
  g.DeleteRow(5);
  g.MoveColumn(0, 2);
  g.MoveColumn(2, 1);
  g.RowsChanged(3, 7);
  g.SetNumberCols(2);
  g.SetNumberRows(10);
  EXPECT_EQ(g.Model()->rowCount(), 10);
  EXPECT_EQ(g.Model()->columnCount(), 2);
  EXPECT_TRUE(warnings.Warnings().empty()) << warnings.First();
}

TEST_F(GridRows, ColumnMovesCarryWidthsHeadingsAndStoredCells) {
  RecordingGrid g;
  g.SetNumberCols(4);
  for (int c = 0; c < 4; ++c) {
    g.SetColWidth(c, 50 + c);
    g.QuickSetText(c, CUGCtrl::kHeadingRow, "H" + std::to_string(c));
  }
  g.SetNumberRows(2);
  g.QuickSetText(1, 1, "x");
  // The second argument is the column's place after the move: H0 H1 H2 H3 becomes H0 H2 H3 H1. The
  // distinct widths, 50 to 53, show that 51 went along with H1.
  ASSERT_TRUE(g.MoveColumn(1, 3));
  EXPECT_EQ(g.QuickGetText(3, CUGCtrl::kHeadingRow), "H1");
  EXPECT_EQ(g.QuickGetText(1, CUGCtrl::kHeadingRow), "H2");
  EXPECT_EQ(g.GetColWidth(3), 51);
  EXPECT_EQ(g.QuickGetText(3, 1), "x");
  ASSERT_TRUE(g.MoveColumn(3, 0));
  EXPECT_EQ(g.QuickGetText(0, CUGCtrl::kHeadingRow), "H1");
  EXPECT_EQ(g.QuickGetText(0, 1), "x");
  EXPECT_FALSE(g.MoveColumn(0, 4));
}

TEST_F(GridRows, GeometryOfCellsAndScrolling) {
  RecordingGrid g;
  gridtest::ShowGrid(g, 5, 1000);
  // Headings 24 high, rows 20, columns 80.
  EXPECT_EQ(g.GetCellRect(2, CUGCtrl::kHeadingRow), QRect(160, 0, 80, 24));
  EXPECT_EQ(g.GetCellRect(1, 0), QRect(80, 24, 80, 20));
  int col = -1;
  long row = -5;
  // x 170 / 80 gives column 2, and (50 - 24) / 20 gives row 1 once the heading's height is taken
  // off.
  ASSERT_TRUE(g.GetCellFromPoint(QPoint(170, 50), col, row));
  EXPECT_EQ(col, 2);
  EXPECT_EQ(row, 1);
  ASSERT_TRUE(g.GetCellFromPoint(QPoint(10, 5), col, row));
  EXPECT_EQ(row, CUGCtrl::kHeadingRow);
  // Five columns of 80 end at x 400, so 450 is inside the 500 wide window but on no cell.
  EXPECT_FALSE(g.GetCellFromPoint(QPoint(450, 50), col, row)) << "past the last column";
  // Jumping to the last row scrolls it to the bottom of the page.
  ASSERT_TRUE(g.GotoCell(0, 999));
  EXPECT_EQ(g.GetBottomRow(), 999);
  const QRect last = g.GetCellRect(0, 999);
  EXPECT_LE(last.bottom(), g.viewport()->height());
  EXPECT_GT(last.top(), 24);
  // Row 3 lies above the page now shown, so going there scrolls up just far enough to make it the
  // top row.
  ASSERT_TRUE(g.GotoCell(0, 3));
  EXPECT_EQ(g.GetTopRow(), 3);
  EXPECT_FALSE(g.GotoCell(5, 3));
}
