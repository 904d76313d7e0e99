// The task table and its columns: columns made from the chart's column
// list, checked indices, hit tests, grid lines and the journal image.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kvnlib/model/CEventRecordDesc.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGGridColumn.h"
#include "kvnlib/objects/CGProjectEvent.h"
#include "kvnlib/objects/CGTable.h"
#include "kvnlib/tests/objects/TableTestSupport.h"

namespace {

// Builds a small task table: a header row, two project rows stacked below it, and between them in
// the event list a bar that has no row. UpdatePseudoGColumns derives one CGGridColumn per listed
// column, kept by id. Such a column holds no cells itself: it looks them up by its index in the
// header and in the events' rows, through pointers to the column list and event list it was made
// from. Those lists must therefore live as long as the columns are used, and after the column list
// is reordered the update has to run again before columns are looked up.
class Table : public kvn::test::LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    columns = {{3, "Title", 1.0, 1, 0}, {14, "Start", 1.25, 1, 0}, {17, "#", 0.5, 1, 0}};
    // The font goes into the look before Build makes the cells from it.
    const LOGFONTA font = kvn::test::tables::Font("Arial", 9);
    table.HeaderRow().Look().text.SetFont(&font);
    table.HeaderRow().Build(columns);
    // Rows are built at the top, so they are pushed down one by one: each starts where the one
    // above it ends.
    double y = table.HeaderRow().bounds().bottom;
    for (CGProjectEvent* p : {&first, &second}) {
      p->row().Look().text.SetFont(&font);
      p->row().Build(columns);
      p->row().Offset(0, y);
      y = p->row().bounds().bottom;
    }
    events = {&first, &bar, &second};
    table.UpdatePseudoGColumns(columns, events);
  }

  std::vector<GGridColumn> columns;
  CGProjectEvent first, second;
  CGEVENT bar{nullptr};
  std::vector<CGBaseEvent*> events;
  CGTable table;
};

TEST_F(Table, ColumnsFollowTheChartsColumnList) {
  ASSERT_EQ(table.Columns().size(), 3u);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const CGGridColumn& c = table.Columns().at(columns[i].id);
    EXPECT_EQ(c.col_index(), static_cast<int>(i));
    EXPECT_EQ(c.get_id(), columns[i].id);
  }
  EXPECT_EQ(table.HeaderRow().GetIds(), (std::vector<std::uint32_t>{3, 14, 17}));

  // A column removed and another moved: the removed one's entry goes, the
  // others keep their ids and take their new places.
  columns = {columns[2], columns[0]};
  // "#" moves from place 2 to 0 and "Title" from 0 to 1, so the places must be taken from the new
  // list and not kept from the old one.
  table.UpdatePseudoGColumns(columns, events);
  ASSERT_EQ(table.Columns().size(), 2u);
  EXPECT_EQ(table.Columns().count(14), 0u);
  EXPECT_EQ(table.Columns().at(17).col_index(), 0);
  EXPECT_EQ(table.Columns().at(3).col_index(), 1);
}

TEST_F(Table, AColumnWhoseIndexNoLongerExistsAnswersNothing) {
  CGGridColumn stale = table.Columns().at(17);  // index 2
  // The copied column sees this at once because it refers to the list. Its index 2 is now one past
  // the end.
  columns.pop_back();                           // the chart dropped it
  EXPECT_EQ(stale.get_id(), std::nullopt);
  // The header row still has three cells, yet the answer is null: the index is checked against the
  // column list and not against the cells.
  EXPECT_EQ(stale[-1], nullptr);
  EXPECT_EQ(stale[0], nullptr);
  EXPECT_EQ(stale.bounds(), CTRect<double>());
  ARRAY<BINDING_OBJ*> cells;
  stale.GetBindingObjects(cells);
  EXPECT_EQ(cells.Length(), 0);
  stale.SetSize(3.0, 1.0, false);  // changes nothing, reads nothing
  // The last column left in the list; a size written to a wrong place nearby would show here.
  EXPECT_DOUBLE_EQ(columns[1].width, 1.25);

  for (int bad : {-1, 3, 1000}) {
    CGGridColumn c(&columns, &table.HeaderRow(), &events, bad);
    EXPECT_EQ(c.get_id(), std::nullopt) << bad;
    EXPECT_EQ(c[-1], nullptr) << bad;
    EXPECT_EQ(c.bounds(), CTRect<double>()) << bad;
  }
  CGGridColumn none;
  EXPECT_EQ(none.size(), 0);
  EXPECT_EQ(none[-1], nullptr);
  EXPECT_EQ(none.asVector(), nullptr);
}

TEST_F(Table, AColumnReachesItsCellInEveryProjectRow) {
  CGGridColumn& start = table.Columns().at(14);
  // The size counts events, not cells, so the bar in the middle counts as well.
  EXPECT_EQ(start.size(), 3);
  // Index -1 stands for the header cell; from 0 on the index is that of the event.
  EXPECT_EQ(start[-1], &table.HeaderRow().annotations()[1]);
  EXPECT_EQ(start[0], &first.row().annotations()[1]);
  EXPECT_EQ(start[1], nullptr);  // a bar event has no row
  EXPECT_EQ(start[2], &second.row().annotations()[1]);
  EXPECT_EQ(start[3], nullptr);

  ARRAY<BINDING_OBJ*> cells;
  start.GetBindingObjects(cells);
  // The header cell and two row cells. The bar gives none, so a position in this array is not an
  // event index: 2 is the second project row here, as event 2 is by chance.
  ASSERT_EQ(cells.Length(), 3);
  EXPECT_EQ(cells[2], static_cast<BINDING_OBJ*>(&second.row().annotations()[1]));

  // From the header's top to the last row's bottom.
  const CTRect<double> r = start.bounds();
  EXPECT_DOUBLE_EQ(r.left, table.HeaderRow().annotations()[1].left);
  EXPECT_DOUBLE_EQ(r.top, table.HeaderRow().bounds().top);
  EXPECT_DOUBLE_EQ(r.bottom, second.row().bounds().bottom);

  // Without events the column is its header cell. The entry of a column
  // still listed stays in place and shows the rebuilt column.
  std::vector<CGBaseEvent*> none;
  table.UpdatePseudoGColumns(columns, none);
  // The same address as before: a reference taken earlier stays good for a column that is still
  // listed.
  EXPECT_EQ(&table.Columns().at(14), &start);
  EXPECT_EQ(start.size(), 0);
  EXPECT_EQ(start.bounds(), table.HeaderRow().annotations()[1].bounds());
  EXPECT_EQ(start.asVector(), nullptr);

  start.SetSize(2.0, 0, false);
  // The width is written into the shared column list, where a later Build of the rows finds it.
  EXPECT_DOUBLE_EQ(columns[1].width, 2.0);
}

TEST_F(Table, ThePointOnABorderBelongsToTheColumnRightOfIt) {
  const double border = table.HeaderRow().annotations()[1].left;
  const double y = table.HeaderRow().bounds().top + 0.01;
  // Just inside the header, so that the hits differ in x alone.
  const struct {
    double x;
    std::uint32_t id;  // 0: none
  } cases[] = {{0.0, 3}, {border - 1e-9, 3}, {border, 14}, {border + 0.5, 14}, {-0.01, 0}, {100.0, 0}};
  for (const auto& c : cases) {
    CGGridColumn* hit = table.GetColumnFromPoint(CTPoint<double>(c.x, y));
    if (c.id == 0) {
      EXPECT_EQ(hit, nullptr) << c.x;
    } else {
      ASSERT_NE(hit, nullptr) << c.x;
      EXPECT_EQ(hit->get_id(), c.id) << c.x;
    }
  }
}

TEST_F(Table, RowLinesOnlyWithHorizontalLines) {
  // Lines run half a pen width inside the edge they belong to, so the stroke stays within the
  // table.
  const double h = table.GetTablePen().Width() / 2;
  const double headerBottom = table.HeaderRow().bounds().bottom;
  auto hasLineAt = [&](const std::vector<CGTable::Line>& lines, double y) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const CGTable::Line& l) { return l.y1 == l.y2 && std::abs(l.y1 - y) < 1e-9; });
  };
  // Three column lines, top, right, then one line under the header and
  // each of the two rows.
  std::vector<CGTable::Line> lines = table.GridLines();
  // Eight lines in all. The line under the second row is also the table's bottom edge, so there is
  // no separate one for it.
  EXPECT_EQ(lines.size(), 3u + 2u + 3u);
  EXPECT_TRUE(hasLineAt(lines, headerBottom - h));
  EXPECT_TRUE(hasLineAt(lines, first.row().bounds().bottom - h));

  table.SetHorizontalLines(false);
  lines = table.GridLines();
  EXPECT_FALSE(hasLineAt(lines, headerBottom - h));
  EXPECT_FALSE(hasLineAt(lines, first.row().bounds().bottom - h));
  // The frame remains without row lines: the top edge and the one under the last row are still
  // there.
  EXPECT_TRUE(hasLineAt(lines, second.row().bounds().bottom - h));
  EXPECT_TRUE(hasLineAt(lines, table.HeaderRow().bounds().top + h));
}

TEST_F(Table, RowLinesFollowTheRightmostColumn) {
  // The row-number column (highest id) moves to the front; the rightmost
  // column's cell of the first row is taller than the others.
  columns = {columns[2], columns[0], columns[1]};
  table.HeaderRow().Build(columns);
  double y = table.HeaderRow().bounds().bottom;
  for (CGProjectEvent* p : {&first, &second}) {
    p->row().Build(columns);
    // The distance is taken from where the row stands now, which puts it at y whatever its
    // position after Build.
    p->row().Offset(0, y - p->row().bounds().top);
    y = p->row().bounds().bottom;
  }
  CGAnnotation& tall = first.row().annotations()[2];
  // Stretched after the rows were stacked, so the second row stays where it is and this cell alone
  // differs from its neighbours.
  tall.bottom += 0.25;
  table.UpdatePseudoGColumns(columns, events);
  const double h = table.GetTablePen().Width() / 2;
  const CTRect<double> head = table.HeaderRow().bounds();
  const std::vector<CGTable::Line> lines = table.GridLines();
  // Counts level lines at the given height that start at the table's left edge; lines starting
  // elsewhere don't count.
  auto across = [&](double at) {
    return std::count_if(lines.begin(), lines.end(), [&](const CGTable::Line& l) {
      return l.y1 == l.y2 && std::abs(l.y1 - at) < 1e-9 && std::abs(l.x1 - (head.left + h)) < 1e-9;
    });
  };
  // One line under the tall cell and none at the bottom of the first cell: the rightmost column by
  // place decides, not the one with the highest id.
  EXPECT_EQ(across(tall.bottom - h), 1);
  EXPECT_EQ(across(first.row().annotations()[0].bottom - h), 0);
  // The right edge runs down to the rightmost column's last cell.
  const auto right = std::find_if(lines.begin(), lines.end(), [&](const CGTable::Line& l) {
    return l.x1 == l.x2 && std::abs(l.x1 - (head.right - h)) < 1e-9;
  });
  ASSERT_NE(right, lines.end());
  EXPECT_NEAR(right->y2, second.row().annotations()[2].bottom - h, 1e-9);
}

TEST_F(Table, ClearCopyAndJournal) {
  table.SetHorizontalLines(false);
  CGTable copy(table);
  EXPECT_TRUE(copy.Columns().empty());  // rebuilt by the owner, never copied
  EXPECT_FALSE(copy.GetHorizontalLines());
  EXPECT_EQ(copy.HeaderRow().annotations().Length(), 3);

  CGTable reread;
  // One old cell that the reading must replace: three cells are expected afterwards, not four.
  reread.HeaderRow().Build({{1, "old", 1.0, 1, 0}});
  ASSERT_TRUE(kvn::test::tables::RoundTrip(table, reread));
  EXPECT_FALSE(reread.GetHorizontalLines());
  ASSERT_EQ(reread.HeaderRow().annotations().Length(), 3);
  EXPECT_EQ(reread.HeaderRow().annotations()[2].Text().GetText(), "#");
  EXPECT_EQ(reread.HeaderRow().bounds(), table.HeaderRow().bounds());

  table.Clear();
  // Clear goes back to the default, which is lines switched on.
  EXPECT_TRUE(table.GetHorizontalLines());
  EXPECT_TRUE(table.Columns().empty());
  EXPECT_EQ(table.HeaderRow().annotations().Length(), 0);
}

}  // namespace

namespace {

TEST_F(Table, TheTableDrawsAsApproved) {
  // Declared before the two events, so it is still there when they are destroyed.
  CEventRecordDesc schema;
  for (const auto& [name, id] : {std::pair<const char*, std::uint32_t>{"Event", 4}, {"Start", 14}, {"End", 15}}) {
    std::unique_ptr<CEventFieldDesc> f(CEventFieldDesc::Create(name, id));
    schema.Add(*f);
  }
  cEVENT survey(&schema), pour(&schema);
  survey.Set(4, "Survey the site");
  pour.Set(4, "Pour the foundations and wait for them to cure");
  BIGDATE d1(2024, 6, 3), d2(2024, 6, 10);
  survey.set_start_date(CFuzzyDateTime(&d1, nullptr, nullptr, nullptr), true);
  pour.set_start_date(CFuzzyDateTime(&d2, nullptr, nullptr, nullptr), true);

  // The last update below leaves the table's columns referring to this local list, so the table's
  // columns must not be used after this test's body.
  std::vector<GGridColumn> drawn = {{17, "#", 0.3, 1, 0}, {4, "Task", 1.6, 1, 0}, {14, "Start", 1.0, 1, 0}};
  const unsigned long black = 0;
  const CFillStyle header(RGB(210, 220, 240));
  const LOGFONTA bold = kvn::test::tables::Font("Arial", 9, 700);
  table.HeaderRow().Look().text.SetFont(&bold);
  table.HeaderRow().Look().node.SetFill(&header);
  for (CGGridRow* row : {&table.HeaderRow(), &first.row(), &second.row()}) {
    row->Look().text.SetColor(&black);
    row->SetDateFormat("%d( )%b( )%Y( )%e");
  }
  table.HeaderRow().Build(drawn);
  table.HeaderRow().Offset(0.2, 0.2);
  // Unlike in SetUp, the cells are filled from an event: its fields supply the texts, and 1 and 2
  // are the row numbers.
  first.row().Build(drawn, survey, 1, false, nullptr, DTU_NONE, false, DTU_DAYS);
  second.row().Build(drawn, pour, 2, false, nullptr, DTU_NONE, false, DTU_DAYS);
  double y = table.HeaderRow().bounds().bottom;
  for (CGProjectEvent* p : {&first, &second}) {
    // The sideways shift matches the header's, and the vertical one closes the row up to the one
    // above.
    p->row().Offset(0.2, y - p->row().bounds().top);
    y = p->row().bounds().bottom;
  }
  // The same table drawn twice, with row lines and with the frame alone, each against its own
  // approved picture.
  for (bool lines : {true, false}) {
    table.SetHorizontalLines(lines);
    table.UpdatePseudoGColumns(drawn, events);
    auto q = table.asVector();
    kvn::test::tables::ExpectGoldenDrawing(*q, table.bounds(), lines ? "table_row_lines" : "table_frame_only");
  }
}

}  // namespace

namespace {

TEST_F(Table, HorizontalLinesAndFillsAsProperties) {
  table.SetProperty(PROP_TABLE_HORIZONTAL_LINES, PropertyType::Bool(false));
  ASSERT_NE(table.GetProperty(PROP_TABLE_HORIZONTAL_LINES).AsBool(), nullptr);
  EXPECT_FALSE(*table.GetProperty(PROP_TABLE_HORIZONTAL_LINES).AsBool());
  // A fill set as a property loses its last flag byte.
  tagFILL_STYLE fill = CFillStyle(RGB(1, 2, 3)).Indirect();
  // Set to something other than 0, so that the check below can tell a cleared byte from one never
  // set. The colour must come through unchanged.
  fill.bevel = 1;
  table.SetProperty(PROP_HEAD_FILL, PropertyType::FromFill(&fill));
  // Kept in a variable so that the value is still alive while head is read; a temporary would end
  // with its own statement.
  const PropertyType headValue = table.GetProperty(PROP_HEAD_FILL);
  const tagFILL_STYLE* head = headValue.AsFill();
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->color1, RGB(1, 2, 3));
  EXPECT_EQ(head->bevel, 0);
  // A property the table doesn't have answers an unset value.
  EXPECT_FALSE(table.GetProperty(PROP_VISIBLE).IsSet());
  table.Clear();
  EXPECT_TRUE(*table.GetProperty(PROP_TABLE_HORIZONTAL_LINES).AsBool());
}

}  // namespace
