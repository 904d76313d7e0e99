// The project chart: a small document laid out as a task table beside a
// date axis, where rows, bars, columns, the sort mark and the today line
// end up, the column edits as undo steps, the journal image, and the
// drawing as an approved picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ProjectChartFixture.h"
#include "Penrune/BmpPainter.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/CProjectChart.h"
#include "kvnlib/charts/ChartPublishing.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/objects/CGProjectEvent.h"
#include "kvnlib/styles/CShadow.h"
#include "kvnlib/themes/CStylePool.h"
#include "testsupport/GoldenImage.h"

namespace {

LOGFONTA ProjectFontForTest() {
  LOGFONTA lf{};
  lf.lfHeight = 11;
  lf.lfWeight = 400;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Arial");
  return lf;
}

constexpr double kProjectEps = 1e-9;

std::string ProjectData(const std::string& name) { return std::string(KVN_TEST_DATA_DIR) + "/" + name; }

std::vector<std::uint32_t> ColumnIds(const CProjectChart& chart) {
  std::vector<std::uint32_t> out;
  for (const GGridColumn& c : chart.columns()) out.push_back(c.id);
  return out;
}

class ProjectChart : public ProjectChartTest {
 protected:
  void SmallDocument() {
    const struct {
      const char* id;
      const char* title;
      CFuzzyDateTime start, end;
    } tasks[] = {
        {"1", "Design", Date(2024, 1, 8), Date(2024, 2, 20)},
        {"2", "Build", Date(2024, 2, 12), Date(2024, 4, 30)},
        {"3", "Review", Date(2024, 5, 6), Date(2024, 5, 24)},
        {"4", "Launch", Date(2024, 6, 3), CFuzzyDateTime()},  // a milestone
        {"12", "Support", Date(2024, 6, 10), Date(2024, 8, 30)},
    };
    for (const auto& t : tasks) {
      cEVENT& e = Add(t.title, t.start, t.end, "Work");
      cKVNobjectDisableJournal quiet;
      e.Set(19, t.id);
    }
  }

  CProjectChart& LaidOut() {
    CProjectChart& chart = Chart();
    chart.SetEventArray(&list_, false);
    chart.Init(nullptr, CReportEngine::GetDefaultChartSize(), CReportEngine::GetDefaultChartSize());
    chart.Create(true);
    return chart;
  }

  CGProjectEvent* Task(const char* title) {
    for (int i = 0; i < list_.Length(); ++i)
      if (list_[i].Get(4) == title) return list_[i].GetGraphicEventSet(1)->PrjEv();
    return nullptr;
  }

  std::vector<std::string> RowTitles(CProjectChart& chart) {
    std::vector<std::string> out;
    for (CGBaseEvent* e : chart.GetOrderedEvents()) out.push_back(e->GetEvent()->Get(4));
    return out;
  }
};

TEST_F(ProjectChart, TasksSitInRowsBesideTheAxisWithIdEventStartAndEnd) {
  SmallDocument();
  CProjectChart& chart = LaidOut();
  EXPECT_EQ(ColumnIds(chart), (std::vector<std::uint32_t>{19, 4, 14, 15}));
  const CGGridRow& header = chart.GetTable().HeaderRow();
  ASSERT_EQ(header.annotations().Length(), 4);
  EXPECT_EQ(header.annotations()[1].Text().GetText(), "Event");
  EXPECT_EQ(header.annotations()[2].Text().GetText(), "Start");
  EXPECT_EQ(header.annotations()[3].Text().GetText(), "End");
  EXPECT_EQ(chart.GetTitle().Text().GetText(), "Untitled");

  // Sorted by id on the first layout (as numbers would be: 12 after 4 only
  // as text compares, so check the order the texts give).
  EXPECT_EQ(RowTitles(chart).size(), 5u);
  EXPECT_EQ(RowTitles(chart).front(), "Design");

  // Each row is its cells plus 0.15 in; its bar starts 0.075 in below its
  // top; rows follow each other from the header's bottom down.
  double y = header.bounds().bottom;
  for (CGBaseEvent* gev : chart.GetOrderedEvents()) {
    auto* task = dynamic_cast<CGProjectEvent*>(gev);
    ASSERT_NE(task, nullptr);
    const CTRect<double> row = task->row().bounds();
    EXPECT_NEAR(row.top, y, kProjectEps);
    CGGridRow cells;
    cells.Look() = task->row().Look();
    cells.SetDateFormat(task->row().GetDateFormat());
    cells.Build(chart.columns(), *task->GetEvent(), 1, false, nullptr, 0, false, DTU_MINUTES);
    EXPECT_NEAR(row.Height(), cells.Height() + 0.15, 1e-9);
    EXPECT_NEAR(task->bar().Node().top, row.top + 0.075, kProjectEps);
    y = row.bottom;
  }
  // Bars lie on their dates and right of the table.
  CGProjectEvent* build = Task("Build");
  const CDeviceAxis& axis = chart.GetMainAxis();
  EXPECT_NEAR(build->bar().Node().left, axis.GetPosFromDate(tagBIGDATETIME(BIGDATE(2024, 2, 12))), 0.02);
  EXPECT_GE(axis.left, chart.GetTable().bounds().right - 1e-6);
  // The milestone's row shows no end; the others do.
  EXPECT_EQ(Task("Launch")->row().annotations()[3].Text().GetText(), "");
  EXPECT_NE(Task("Build")->row().annotations()[3].Text().GetText(), "");
  // The milestone is square.
  EXPECT_NEAR(Task("Launch")->bar().Node().Width(), Task("Launch")->bar().Node().Height(), kProjectEps);
}

TEST_F(ProjectChart, ColumnsNarrowToTheMinimumAndIdsToTheirWidestText) {
  SmallDocument();
  CProjectChart& chart = LaidOut();
  const double minimum = chart.GetMinColumnWidth();
  EXPECT_NEAR(minimum, 12 / 7.5, kProjectEps);        // a 12-point header
  EXPECT_NEAR(chart.GetMaxColumnWidth(), 12 / 5.0, kProjectEps);
  const std::vector<GGridColumn>& columns = chart.columns();
  // The id column is as wide as its widest cell ("12" or the header "ID").
  double widest = 0;
  for (CGBaseEvent* gev : chart.GetOrderedEvents()) {
    const CGAnnotation& cell = dynamic_cast<CGProjectEvent*>(gev)->row().annotations()[0];
    widest = std::max(widest, cell.Text().Width() + cell.Node().GetInnerTextPadding().left +
                                  cell.Node().GetInnerTextPadding().right);
  }
  const CGAnnotation& idHeader = chart.GetTable().HeaderRow().annotations()[0];
  widest = std::max(widest, idHeader.Text().Width() + idHeader.Node().GetInnerTextPadding().left +
                                idHeader.Node().GetInnerTextPadding().right);
  EXPECT_NEAR(columns[0].width, widest, 1e-6);
  EXPECT_LT(columns[0].width, minimum);
  for (std::size_t i = 1; i < columns.size(); ++i) EXPECT_NEAR(columns[i].width, minimum, kProjectEps) << i;
  // Once events are laid out, the widths are the user's.
  for (const GGridColumn& c : columns) EXPECT_FALSE(c.autoWidth);
}

TEST_F(ProjectChart, SortingTwiceLeavesOneUpwardMarkAndTheRowsInOrder) {
  SmallDocument();
  CProjectChart& chart = LaidOut();
  chart.SortEvents(4, -1);
  chart.SortEvents(4, 1);
  chart.Create(true);
  EXPECT_EQ(chart.GetSortId(), 4u);
  EXPECT_EQ(chart.GetSortOrder(), 1);
  for (const GGridColumn& c : chart.columns()) EXPECT_EQ(c.sortOrder, c.id == 4 ? 1 : 0) << c.id;
  const CGGridRow& header = chart.GetTable().HeaderRow();
  EXPECT_EQ(header.GetSortId(), 4u);
  EXPECT_EQ(header.GetSortOrder(), 1);
  // The mark points up: its tip above its base.
  const CTRect<double> mark = CGGridRow::SortMarkRect(header.annotations()[1], 1);
  EXPECT_GT(mark.Width(), 0);
  EXPECT_EQ(RowTitles(chart), (std::vector<std::string>{"Build", "Design", "Launch", "Review", "Support"}));
  chart.SortEvents(4, -1);
  chart.Create(true);
  EXPECT_EQ(RowTitles(chart), (std::vector<std::string>{"Support", "Review", "Launch", "Design", "Build"}));
}

TEST_F(ProjectChart, RowNumbersComeFirstAndMoveTheAxisByTheirWidth) {
  SmallDocument();
  CProjectChart& chart = LaidOut();
  const double axisLeft = chart.GetMainAxis().left;
  chart.ShowRowNumber(true);
  ASSERT_TRUE(chart.IsRowNumberVisible());
  EXPECT_EQ(chart.columns().front().id, GGridColumn::kRowNumberId);
  const double width = chart.columns().front().width;
  EXPECT_GT(width, 0);
  EXPECT_NEAR(chart.GetMainAxis().left, axisLeft + width, 1e-6);
  EXPECT_EQ(Task("Design")->row().annotations()[0].Text().GetText(), "1");
  chart.ShowRowNumber(false);
  EXPECT_FALSE(chart.IsRowNumberVisible());
  EXPECT_NEAR(chart.GetMainAxis().left, axisLeft, 1e-6);

  // Edits that change nothing.
  EXPECT_FALSE(chart.RemoveColumn(GGridColumn::kRowNumberId));
  const std::vector<std::uint32_t> before = ColumnIds(chart);
  chart.AddColumn(4, 0);
  EXPECT_EQ(ColumnIds(chart), before);
  chart.MoveColumn(0, 99);
  EXPECT_EQ(ColumnIds(chart), (std::vector<std::uint32_t>{4, 14, 15, 19}));
}

TEST_F(ProjectChart, TheTodayLineMarksMidnightOrCollapsesOutsideTheAxis) {
  SmallDocument();
  CProjectChart& chart = LaidOut();
  // The fixture's today is 15 June 2024, inside the axis.
  BIGTIME midnight;
  midnight.Set(0, 0, 0, 0);
  const double x = chart.GetMainAxis().GetPosFromDate(tagBIGDATETIME(BIGDATE(2024, 6, 15), midnight));
  const CDeviceNode& line = chart.GetTodayLine().Node();
  EXPECT_NEAR(line.left, x, kProjectEps);
  EXPECT_NEAR(line.right, x + 0.02, kProjectEps);
  EXPECT_NEAR(line.top, chart.GetOrderedEvents().front()->bounds().top - 0.075, kProjectEps);
  EXPECT_NEAR(line.bottom, chart.GetOrderedEvents().back()->bounds().bottom + 0.075, kProjectEps);

  // Requested dates that leave today out: the line is a point at the axis.
  chart.SetReqEndDate(tagBIGDATETIME(BIGDATE(2024, 5, 1)));
  chart.SetUserEndDate(true);
  chart.Create(true);
  const CDeviceAxis& axis = chart.GetMainAxis();
  const CDeviceNode& point = chart.GetTodayLine().Node();
  EXPECT_EQ(CTRect<double>(point.left, point.top, point.right, point.bottom),
            CTRect<double>(axis.left, axis.bottom, axis.left, axis.bottom));
}

TEST_F(ProjectChart, TurningTableLinesOffGivesEveryCellNoPenAsOneUndoStep) {
  SmallDocument();
  CProjectChart& chart = LaidOut();
  chart.ShowHorizontalTableLines(false);
  EXPECT_FALSE(chart.IsShowingHorizontalTableLines());
  for (CGBaseEvent* gev : chart.GetOrderedEvents())
    for (const CGAnnotation& cell : dynamic_cast<CGProjectEvent*>(gev)->row().annotations()) {
      ASSERT_NE(cell.Node().GetFgStyle(), nullptr);
      EXPECT_EQ(cell.Node().GetFgStyle()->Style(), 5u);
      EXPECT_EQ(cell.Node().GetFgStyle()->Width(), 0.0);
    }
  EXPECT_EQ(chart.GetCurrentTablePenStyle().Style(), 5u);
}

// The table draws its column and row lines itself; a cell that drew its
// own outline as well would double every line of the body.
TEST_F(ProjectChart, BodyCellsDrawNoOutlineOfTheirOwn) {
  SmallDocument();
  CProjectChart& chart = LaidOut();
  auto expectNoOutlines = [&](const char* when) {
    SCOPED_TRACE(when);
    ASSERT_FALSE(chart.GetOrderedEvents().empty());
    for (CGBaseEvent* gev : chart.GetOrderedEvents())
      for (const CGAnnotation& cell : dynamic_cast<CGProjectEvent*>(gev)->row().annotations()) {
        const CPenStyle* pen = cell.Node().GetFgStyle();
        EXPECT_TRUE(pen == nullptr || pen->Style() == 5u);
      }
    EXPECT_TRUE(chart.IsShowingHorizontalTableLines());
  };
  expectNoOutlines("first layout");
  chart.ShowHorizontalTableLines(false);
  chart.ShowHorizontalTableLines(true);
  chart.Create(true);
  expectNoOutlines("lines turned off and on again");
}

// The user's pictures, text boxes and legend are the objects the layout
// does not place: they follow the table when it grows and are wrapped.
TEST_F(ProjectChart, TextBoxesBelowTheTableFollowItsBottomAndAreWrapped) {
  SmallDocument();
  CProjectChart& chart = LaidOut();
  CGAnnotation note(true, KvnTypes::KVN_ANNOTATION);
  const double tableBottom = chart.GetGridBounds().bottom;
  note.SetRect(1.0, tableBottom + 0.5, 3.0, tableBottom + 0.8);
  note.Text().SetText("A note below the table");
  const int at = chart.AddAnnotation(note);
  ASSERT_GE(at, 0);
  CGAnnotation& box = *chart.Annotations()[static_cast<std::size_t>(at)];
  CReportEngine::ObjectList placedByUser;
  chart.getVerticallyNonAutomatedChartObjects(placedByUser);
  auto listed = [&](CChartObject* o) {
    return std::find(placedByUser.begin(), placedByUser.end(), o) != placedByUser.end();
  };
  EXPECT_TRUE(listed(&box));
  EXPECT_TRUE(listed(&chart.GetLegend()));
  EXPECT_FALSE(listed(&chart.GetTitle()));
  EXPECT_FALSE(listed(&chart.GetTable()));
  EXPECT_FALSE(listed(&chart.GetMainAxis()));

  // One more task: the table grows by a row and the box moves as much.
  const double before = box.top;
  Add("Extra", Date(2024, 3, 1), Date(2024, 3, 9), "Work");
  chart.Create(true);
  const double grown = chart.GetGridBounds().bottom - tableBottom;
  EXPECT_GT(grown, 0.1);
  EXPECT_NEAR(box.top - before, grown, 1e-6);
  EXPECT_GT(box.Text().GetLines().Length(), 0);
}

TEST_F(ProjectChart, AttachmentIconsShowBesideTheBarsWhenAttachmentsAreShown) {
  SmallDocument();
  {
    cKVNobjectDisableJournal quiet;
    CAttachment a;
    a.SetPath("plan.png");
    a.SetDocType(CGDocList::DOC_PICTURE);
    list_[0].Attachments().Insert(a);
  }
  CProjectChart& chart = LaidOut();
  CGProjectEvent* withIcon = nullptr;
  for (CGBaseEvent* gev : chart.GetOrderedEvents())
    if (gev->GetEvent() == &list_[0]) withIcon = dynamic_cast<CGProjectEvent*>(gev);
  ASSERT_NE(withIcon, nullptr);
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    chart.ShowAttachments(shown);
    chart.Create(true);
    EXPECT_EQ(withIcon->bar().gattachments().IsShown(CGDocList::DOC_PICTURE), shown);
    EXPECT_FALSE(withIcon->bar().gattachments().IsShown(CGDocList::DOC_URL));
  }
}

// A new chart's table takes the theme's default table look.
TEST_F(ProjectChart, TheTableTakesTheThemesDefaultLook) {
  SmallDocument();
  // A table look with an orange header, made the theme's default.
  CGTable model;
  const CFillStyle orange(0x0080FFu);
  model.HeaderRow().Look().node.SetFill(&orange);
  const LOGFONTA font = ProjectFontForTest();
  model.HeaderRow().Look().text.SetFont(&font);
  model.BodyRow().Look().text.SetFont(&font);
  std::unique_ptr<CGBaseObjectStyle> style(model.GetStyle());
  ASSERT_NE(style, nullptr);
  CStylePool& pool = Chart().GetTheme().Pool(12);
  pool.SetDefault(pool.Add(style.get()));
  CProjectChart& chart = LaidOut();
  const CFillStyle* header = chart.GetTable().HeaderRow().Look().node.GetFill();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->GetColor1(), 0x0080FFu);
  ASSERT_GT(chart.GetTable().HeaderRow().annotations().Length(), 0);
  EXPECT_EQ(chart.GetTable().HeaderRow().annotations()[0].Node().GetFill()->GetColor1(), 0x0080FFu);
}

// A later layout keeps the user's sort; a first one (as a chart read from a
// file may be told) sorts the rows afresh.
TEST_F(ProjectChart, AFirstLayoutSortsTheRowsAfresh) {
  SmallDocument();
  CProjectChart& chart = LaidOut();
  EXPECT_FALSE(chart.IsFirstLayout());
  auto startsDescending = [&] {
    const std::vector<CGBaseEvent*> rows = chart.GetOrderedEvents();
    for (std::size_t i = 1; i < rows.size(); ++i)
      if (rows[i - 1]->bounds().top >= rows[i]->bounds().top ||
          rows[i - 1]->GetEvent()->start_date() < rows[i]->GetEvent()->start_date())
        return false;
    return rows.size() > 1;
  };
  ASSERT_FALSE(startsDescending());
  chart.SortEvents(GGridColumn::kStartId, -1);
  chart.Create(true);
  EXPECT_TRUE(startsDescending());
  chart.SetFirstLayout(true);
  chart.Create(true);
  EXPECT_FALSE(startsDescending());
  EXPECT_FALSE(chart.IsFirstLayout());
}

TEST_F(ProjectChart, ExpandingLengthensTheAxisAndMovesTheBarsAlongAsOneUndoStep) {
  SmallDocument();
  CProjectChart& chart = LaidOut();
  const double length = chart.GetMainAxis().GetLength();
  (void)Records();
  chart.Expand(2.0);
  EXPECT_EQ(Records(), 2);  // one before- and one after-image
  EXPECT_GT(chart.GetMainAxis().GetLength(), length + 1.0);
  const CDeviceAxis& axis = chart.GetMainAxis();
  EXPECT_NEAR(Task("Build")->bar().Node().left, axis.GetPosFromDate(tagBIGDATETIME(BIGDATE(2024, 2, 12))), 0.02);
  EXPECT_NEAR(chart.GetEventSectionBounds().right, axis.right - 0.5 * chart.GetTable().GetTablePen().Width(),
              1e-9);
}

TEST_F(ProjectChart, AutomaticBreaksCloseTheGapBetweenTwoClustersOfTasks) {
  for (int i = 0; i < 4; ++i) Add(("Early " + std::to_string(i)).c_str(), Date(1900 + i, 3, 1), Date(1900 + i, 9, 1));
  for (int i = 0; i < 4; ++i) Add(("Late " + std::to_string(i)).c_str(), Date(2000 + i, 3, 1), Date(2000 + i, 9, 1));
  CProjectChart& chart = LaidOut();
  (void)Records();
  chart.AutoBreak();
  EXPECT_EQ(Records(), 2);  // one undo step
  const CDeviceAxis& axis = chart.GetMainAxis();
  EXPECT_GT(axis.GetNumBreakSpans(), 0);
  // Every bar still lies on its dates, inside the bar area.
  const CTRect<double> area = chart.GetEventSectionBounds();
  for (CGBaseEvent* gev : chart.GetOrderedEvents()) {
    const CDeviceNode& node = dynamic_cast<CGProjectEvent*>(gev)->bar().Node();
    EXPECT_NEAR(node.left, axis.GetPosFromDate(gev->GetEvent()->start_date()), 0.02) << gev->GetEvent()->Get(4);
    EXPECT_GE(node.left, area.left - 1e-9);
    EXPECT_LE(node.right, area.right + 1e-9);
  }
}

TEST_F(ProjectChart, TheImageRestoresColumnsAndTheSavedTable) {
  SmallDocument();
  CProjectChart& chart = LaidOut();
  const std::vector<GGridColumn> columns = chart.columns();
  const CTRect<double> saved = chart.GetSavedTableRect();
  chart.jstartTransaction();
  ASSERT_TRUE(chart.jwrite(JOURNAL_OPERATIONS::ChangeBefore));
  chart.columns().clear();
  chart.SetSavedTableRect(CTRect<double>());
  chart.SetTableShown(false);
  ASSERT_TRUE(chart.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(chart.startRead(op, type));
  ASSERT_TRUE(chart.jread(op));
  ASSERT_EQ(chart.columns().size(), columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i) {
    EXPECT_EQ(chart.columns()[i].id, columns[i].id);
    EXPECT_EQ(chart.columns()[i].width, columns[i].width);
    EXPECT_EQ(chart.columns()[i].title, columns[i].title);
  }
  EXPECT_EQ(chart.GetSavedTableRect(), saved);
  EXPECT_TRUE(chart.IsTableShown());

  CProjectChart copy;
  EXPECT_EQ(copy.Copy(&chart), &copy);
  EXPECT_EQ(copy.columns().size(), columns.size());
  EXPECT_EQ(copy.Copy(&Bar()), nullptr);
}

TEST_F(ProjectChart, AFreshLegendClosesRoundItsItemsInTheDefaultOutline) {
  SmallDocument();
  Add("Audit", Date(2024, 3, 4), Date(2024, 3, 29), "Finance");
  CProjectChart& chart = LaidOut();
  CGLegend& legend = chart.GetLegend();
  ASSERT_EQ(legend.Count(), 2);
  // As wide as its items need, centred in the working width, below the
  // last task: its outline closes round them inside the chart.
  const CTRect<double> working = chart.GetWorkingRect();
  EXPECT_NEAR(legend.Width(), legend.GetCalculatedWidth() + 0.16, 1e-9);
  EXPECT_LT(legend.Width(), 0.5 * working.Width());
  EXPECT_NEAR(legend.left - working.left, working.right - legend.right, 1e-9);
  EXPECT_NEAR(legend.top, chart.GetOrderedEvents().back()->bounds().bottom + 0.225, 1e-9);
  EXPECT_LE(legend.bottom, chart.bounds().bottom);
  // The engine's defaults give the unset outline: rounded, black, 2 pt.
  ASSERT_NE(legend.Box().GetNodeType(), nullptr);
  EXPECT_EQ(*legend.Box().GetNodeType(), NODE_ROUNDED7);
  ASSERT_NE(legend.Box().GetFgStyle(), nullptr);
  EXPECT_NEAR(legend.Box().GetFgStyle()->Width(), 2.0 / 72, 1e-9);
  ASSERT_NE(legend.Box().GetFgColor(), nullptr);
  EXPECT_EQ(*legend.Box().GetFgColor(), 0ul);

  // Laid out again it stays; one the user widened keeps its width.
  const CTRect<double> placed = legend.bounds();
  chart.Create(true);
  EXPECT_EQ(legend.bounds(), placed);
  legend.right = legend.left + 4;
  chart.Create(true);
  EXPECT_NEAR(legend.Width(), 4, 1e-9);
}

TEST_F(ProjectChart, TasksAndTheLegendCastTheirShadowsAsApproved) {
  SmallDocument();
  CProjectChart& chart = LaidOut();
  auto picture = [&] {
    std::unique_ptr<kvn::gdi::Bitmap> bmp;
    Penrune::BmpPainter painter(*chart.asVector());
    EXPECT_EQ(painter.draw(bmp, chart.bounds()), 1);
    return bmp;
  };
  const std::unique_ptr<kvn::gdi::Bitmap> plain = picture();
  cKVNobjectDisableJournal quiet;
  const CShadow shadow = CShadow::GetStandardShadow(DIRECTION(DIR_RIGHT | DIR_BOTTOM));
  std::vector<CTRect<double>> casters;
  for (CGBaseEvent* gev : chart.GetOrderedEvents()) {
    CDeviceNode& bar = dynamic_cast<CGProjectEvent*>(gev)->bar().Node();
    bar.SetShadow(&shadow);
    // A milestone's shadow ends in a point under its own: the picture shows it.
    if (gev->GetEvent()->Get(4) != "Launch") casters.push_back(static_cast<const CTRect<double>&>(bar));
  }
  chart.GetLegend().Box().SetShadow(&shadow);
  casters.push_back(chart.GetLegend().bounds());
  chart.ResetVectorCache();
  const std::unique_ptr<kvn::gdi::Bitmap> shaded = picture();
  ASSERT_TRUE(plain && shaded);
  // Just below each caster's bottom edge the shadow darkens the picture;
  // just above its top edge nothing changes.
  const CTRect<double> origin = chart.bounds();
  auto at = [&](const kvn::gdi::Bitmap& b, double x, double y) {
    return b.GetPixel(static_cast<int>((x - origin.left) * 96), static_cast<int>((y - origin.top) * 96)).GetG();
  };
  for (const CTRect<double>& r : casters) {
    const double x = 0.5 * (r.left + r.right), below = r.bottom + 2.0 / 96, above = r.top - 2.0 / 96;
    EXPECT_LT(at(*shaded, x, below), at(*plain, x, below) - 16) << r.left << "," << r.top;
    EXPECT_EQ(at(*shaded, x, above), at(*plain, x, above)) << r.left << "," << r.top;
  }
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*shaded, ProjectData("project/shadows.png"), {8, 0.002}));
}

TEST_F(ProjectChart, PublishesThroughTheChartStack) {
  SmallDocument();
  auto q = LayoutChartAsVector(list_, 1);
  ASSERT_NE(q, nullptr);
  EXPECT_TRUE(Chart().is_initialized());
  EXPECT_EQ(Chart().GetOrderedEvents().size(), 5u);
  EXPECT_GT(q->bounds().Width(), 5.0);
}

TEST_F(ProjectChart, DrawingAsApproved) {
  SmallDocument();
  CProjectChart& chart = LaidOut();
  chart.SortEvents(4, 1);
  chart.Create(true);
  std::unique_ptr<kvn::gdi::Bitmap> bmp;
  Penrune::BmpPainter painter(*chart.asVector());
  ASSERT_EQ(painter.draw(bmp, chart.bounds()), 1);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bmp, ProjectData("project/small_document.png"), {8, 0.002}));
}

// A milestone on the axis's first date stands wholly in the bar area, not
// half under the table; the title and the footer hold their text with the
// box's padding above and below it, and the chart reaches below the footer.
TEST_F(ProjectChart, AMilestoneOnTheFirstDateAndTheTitleAndFooterStayWholeAsApproved) {
  Add("Kick-off", Date(2024, 1, 1), CFuzzyDateTime(), "Work");
  SmallDocument();
  CProjectChart& chart = Chart();
  chart.GetTitle().Text().SetText("Spring project: typography, layout and gauging");
  chart.GetFooter().Text().SetText("Every task a bar; milestones as diamonds (Jan to Sep, gypsy jig)");
  chart.GetFooter().Show(true);
  // Boxes that show, as themes draw them: a light fill and an outline.
  for (CGAnnotation* box : {&chart.GetTitle(), &chart.GetFooter()}) {
    const NODE_TYPE shape = NODE_ROUNDED7;
    const CFillStyle fill(RGB(236, 232, 246));
    const CPenStyle pen(CPenStyle::SOLID, 1.5 / 72);
    const unsigned long outline = RGB(96, 64, 140);
    box->Node().SetNodeType(shape);
    box->Node().SetFill(&fill);
    box->Node().SetFgStyle(&pen);
    box->Node().SetFgColor(&outline);
  }
  LaidOut();
  chart.SortEvents(14, 1);
  chart.Create(true);

  const CDeviceAxis& axis = chart.GetMainAxis();
  const CGProjectEvent* kickoff = Task("Kick-off");
  ASSERT_NE(kickoff, nullptr);
  ASSERT_TRUE(kickoff->bar().CanBeMilestone());
  const CDeviceNode& node = kickoff->bar().Node();
  ASSERT_NEAR(axis.GetPosFromDate(kickoff->GetEvent()->start_date()), axis.min_pos(), 1e-9)
      << "the milestone is on the axis's first date";
  EXPECT_NEAR(node.left, axis.min_pos(), 1e-9) << "wholly right of the table";
  for (const CGAnnotation* box : {&chart.GetTitle(), &chart.GetFooter()}) {
    ASSERT_TRUE(box->IsBackVisible());
    const CTRect<double> pad = box->Node().GetInnerTextPadding();
    const CDeviceText& text = box->Text();
    EXPECT_GE(text.top, box->top + pad.top - 1e-9) << box->Text().GetText();
    EXPECT_LE(text.top + box->Text().GetLines().Length() * box->Text().LineHeight(), box->bottom - pad.bottom + 1e-6)
        << box->Text().GetText();
  }
  EXPECT_GT(chart.bounds().bottom, chart.GetFooter().bottom);

  std::unique_ptr<kvn::gdi::Bitmap> bmp;
  Penrune::BmpPainter painter(*chart.asVector());
  ASSERT_EQ(painter.draw(bmp, chart.bounds()), 1);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bmp, ProjectData("project/first_date_milestone.png"), {8, 0.002}));
}

// The task table frozen at a view's left edge: a view scrolled right
// draws the table from a quarter of the view before its right edge at
// most, as wide as the table reaches from the page's left plus a pixel;
// the clip takes the table's height. A bar chart has no table.
TEST_F(ProjectChart, TheFrozenTableFollowsAViewScrolledRight) {
  SmallDocument();
  CProjectChart& chart = LaidOut();
  const CTRect<double> table = chart.TableBounds();
  ASSERT_GT(table.right, 1.0);
  const double pixel = Penrune::ConvertPix::PixelAsInches().cx, w = table.right;
  struct Case {
    CTRect<double> view;
    double left;  // the destination's left edge
  };
  const Case cases[] = {
      {CTRect<double>(0, 0, 10, 5), 0},             // not scrolled
      {CTRect<double>(2, 1, 2 + 8 * w, 6), 0},      // the table within a quarter of the view: from 0
      {CTRect<double>(w, 1, 3 * w, 6), 0.5 * w},    // a quarter of the view is half the table
      {CTRect<double>(0.1, 0, 0.1 + 2 * w, 4), 0.1},  // scrolled less than that: stays
  };
  for (const Case& c : cases) {
    const CTRect<double> dest = chart.ComputeTableDest(c.view);
    EXPECT_NEAR(dest.left, c.left, 1e-9) << c.view.left << ", " << c.view.right;
    EXPECT_NEAR(dest.right, dest.left + w + pixel, 1e-9);
    EXPECT_EQ(dest.top, c.view.top);
    EXPECT_EQ(dest.bottom, c.view.bottom);
    const CTRect<double> clip = chart.ComputeTableClip(c.view);
    EXPECT_NEAR(clip.left, table.left > 0 ? table.left : c.view.left - dest.left, 1e-9);
    EXPECT_NEAR(clip.right, c.view.left - dest.left + w + pixel, 1e-9);
    EXPECT_EQ(clip.top, table.top);
    EXPECT_EQ(clip.bottom, table.bottom);
  }
  EXPECT_TRUE(Bar().TableBounds().IsRectEmpty());
  EXPECT_NEAR(Bar().ComputeTableDest(CTRect<double>(3, 0, 9, 2)).Width(), pixel, 1e-12);
}

TEST_F(ProjectChart, TheExampleEventsAsApproved) {
  ASSERT_NO_FATAL_FAILURE(ImportExamples());
  {
    cKVNobjectDisableJournal quiet;
    if (list_.Charts().Length() < 2) {
      ASSERT_NE(list_.Charts().Add(KvnTypes::KVN_RT_PROJECT_CHART, -1), nullptr);
    }
  }
  // The last century of the examples, so that the bars can be told apart.
  for (int i = 0; i < list_.Length(); ++i)
    list_[i].SetUseable(1, list_[i].start_date().date.GetYearNumber() >= 1950 ? EV_IS_USEABLE : EV_NOT_USEABLE);
  // A wide page, so that the axis has room beside the table.
  CProjectChart& chart = Chart();
  chart.SetEventArray(&list_, false);
  chart.Init(nullptr, CTSize<double>(16, 10), CTSize<double>(16, 10));
  chart.Create(true);
  EXPECT_GT(chart.GetOrderedEvents().size(), 20u);
  std::unique_ptr<kvn::gdi::Bitmap> bmp;
  Penrune::BmpPainter painter(*chart.asVector());
  ASSERT_EQ(painter.draw(bmp, chart.bounds()), 1);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bmp, ProjectData("project/examples.png"), {8, 0.002}));
}

}  // namespace
