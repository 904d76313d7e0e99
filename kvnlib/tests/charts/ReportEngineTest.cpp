// The state every chart engine shares: bounds and their listeners, the
// journaled setters and the whole-chart undo bracket, the visible events,
// the category fills, the readable text colour and the engine's record.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "ChartFixture.h"
#include "kvnlib/model/CGBaseEvent.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/charts/CGFlagChart.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnlib/objects/CGAnnotation.h"
#include "kvnlib/objects/CGEVENT.h"
#include "Penrune/VectorQueue.h"

namespace {

class ReportEngine : public ChartTest {};

TEST_F(ReportEngine, BoundsListenersHearRealChangesInOrderAndCopiesHaveNone) {
  CGTimeLine chart;
  std::vector<int> heard;
  chart.addBoundsListener([&](const CTRect<double>&, const CTRect<double>&) { heard.push_back(0); });
  const std::int64_t second =
      chart.addBoundsListener([&](const CTRect<double>& o, const CTRect<double>& n) {
        EXPECT_EQ(o, CTRect<double>());
        EXPECT_EQ(n, CTRect<double>(0, 0, 10, 7.5));
        heard.push_back(1);
      });
  chart.SetSize(CGTimeLine::GetDefaultChartSize());
  EXPECT_EQ(heard, (std::vector<int>{0, 1}));
  chart.SetSize(CGTimeLine::GetDefaultChartSize());  // same rectangle: nobody hears
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_TRUE(chart.removeBoundsListener(second));
  int viewPort = 0;
  chart.addViewPortListener([&](const CTRect<double>&, const CTRect<double>&) { ++viewPort; });
  chart.set_view_port(CTRect<double>(0, 0, 1, 1));
  EXPECT_EQ(viewPort, 1);

  CGTimeLine copy(chart);
  copy.SetSize(CTSize<double>(3, 3));
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_EQ(copy.view_port(), chart.view_port());
}

TEST_F(ReportEngine, NestedWholeChartBracketsWriteOnePairOfImages) {
  CGTimeLine& chart = Bar();
  const int before = Records();
  chart.ShowBorder(true);  // outside a bracket: one before- and one after-image
  EXPECT_EQ(Records() - before, 2);

  const int start = Records();
  chart.FullJournalOperation([&] {
    chart.ShowBorder(false);
    chart.FullJournalOperation([&] { chart.ShowGridlines(false); });
    // The inner bracket must leave the outer one in progress.
    EXPECT_TRUE(chart.IsInFullJournalOperation());
    chart.ShowAttachments(false);
  });
  EXPECT_FALSE(chart.IsInFullJournalOperation());
  EXPECT_EQ(Records() - start, 2);
  EXPECT_FALSE(chart.GetBorder());
  EXPECT_FALSE(*chart.GetGridlines());
  EXPECT_FALSE(chart.GetShowAttachments());
}

TEST_F(ReportEngine, SetVisibleEventsProcessesEveryEventOfTheList) {
  for (int i = 0; i < 5; ++i) Add("E", Date(1900 + i));
  CGTimeLine& chart = Bar();
  chart.ResetBrosList();
  EXPECT_EQ(chart.BrosLength(), 5);
  chart.SetVisibleEvents({2, 0});
  std::vector<bool> shown;
  for (int i = 0; i < 5; ++i) shown.push_back(chart.Gev(i)->isVisible());
  // Event 3, right after the last listed index, and event 4 after it are
  // hidden too.
  EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false, false}));
  EXPECT_EQ(chart.BrosLength(), 2);
  // Listing them again shows them again.
  chart.SetVisibleEvents({0, 1, 2, 3, 4});
  EXPECT_EQ(chart.BrosLength(), 5);
}

TEST_F(ReportEngine, TheEventDateFormatReachesEveryGraphicEvent) {
  for (int i = 0; i < 3; ++i) Add("E", Date(1900 + i));
  CGTimeLine& chart = Bar();
  ASSERT_NE(chart.Gev(1), nullptr);  // made before
  chart.SetBrosDateTimeFormat("%Y( )%H(:)%M", false);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(chart.Gev(i)->GetDateFormat(), "%Y( )%H(:)%M") << i;
  EXPECT_EQ(chart.GetBrosDateTimeFormat(), "%Y( )%H(:)%M");
  EXPECT_TRUE(chart.GetUse24Hour());  // an hour field switches the clock to match
  // No format at all leaves every event showing its own.
  chart.SetBrosDateTimeFormat("", false);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(chart.Gev(i)->GetDateFormat(), "%Y( )%H(:)%M") << i;
  EXPECT_EQ(chart.GetBrosDateTimeFormat(), "");
}

TEST_F(ReportEngine, DeletingTextBoxesInSeveralCallsIsOneUndoStep) {
  CGTimeLine& chart = Bar();
  for (const char* text : {"one", "two", "three"}) {
    CGAnnotation box;
    box.Text().SetText(text);
    chart.AddAnnotation(box);
  }
  struct Probe : cKVNobject {
    Probe() : cKVNobject(KvnTypes::KVN_TIMELINE) {}
  } probe;
  const std::uint32_t before = probe.jstartTransaction();
  bool started = false;
  chart.deleteAnnotations(started, {chart.Annotations()[0].get(), chart.Annotations()[2].get()});
  EXPECT_TRUE(started);
  // The caller's second call belongs to the same deletion: no new step.
  chart.deleteAnnotations(started, {chart.Annotations()[0].get()});
  EXPECT_TRUE(chart.Annotations().empty());
  EXPECT_EQ(probe.jstartTransaction(), before + 2);  // one transaction between the probes
  // A box that is not the chart's is skipped and starts nothing.
  CGAnnotation stranger;
  bool none = false;
  chart.deleteAnnotations(none, {&stranger});
  EXPECT_FALSE(none);
}

TEST_F(ReportEngine, DrawingOrderIsATotalOrderOfAreaPenAndPosition) {
  // Bars side by side and overlapping in every combination of size and
  // pen: the order is by area (larger first), then pen (thinner first),
  // then list position, whatever their places.
  struct Bar_ {
    double left, right, pen;
  } bars[] = {{1.0, 2.0, 2}, {2.0, 3.0, 1}, {2.5, 3.5, 1}, {0.5, 2.5, 3}, {3.0, 4.0, 2}, {1.0, 2.0, 1}};
  for (std::size_t i = 0; i < std::size(bars); ++i) Add("E", Date(2000), Date(2001));
  CGTimeLine& chart = Bar();
  ASSERT_TRUE(chart.Create(true));
  std::vector<CGEVENT*> events;
  chart.GetBarEvents(events);
  ASSERT_EQ(events.size(), std::size(bars));
  for (std::size_t i = 0; i < events.size(); ++i) {
    CDeviceNode& node = events[i]->Node();
    node.SetRect(bars[i].left, 1.0, bars[i].right, 1.2);
    const CPenStyle pen(CPenStyle::SOLID, bars[i].pen / 72);
    node.SetFgStyle(&pen);
  }
  chart.RefreshEventZOrder();
  std::vector<std::size_t> order;
  for (CGEVENT* e : chart.ZOrder()) order.push_back(std::find(events.begin(), events.end(), e) - events.begin());
  EXPECT_EQ(order, (std::vector<std::size_t>{3, 1, 2, 5, 0, 4}));
}

TEST_F(ReportEngine, CategoryFillsMatchNamesWithoutRegardToCaseAndKeepTheirSpelling) {
  CGTimeLine& chart = Bar();
  chart.MakeCategoryFill("Wars") = CFillStyle(0x0000FFu);
  ASSERT_NE(chart.FindCategoryFill("WARS"), nullptr);
  EXPECT_EQ(chart.FindCategoryFill("wars")->GetColor1(), 0x0000FFu);
  EXPECT_EQ(&chart.MakeCategoryFill("wArS"), chart.FindCategoryFill("Wars"));
  ASSERT_EQ(chart.CategoryFills().size(), 1u);
  EXPECT_EQ(chart.CategoryFills().begin()->first, "Wars");
  EXPECT_EQ(chart.GetCategoryDefaultFillStyle("wars")->GetColor1(), 0x0000FFu);
  chart.MakeCategoryFill("Peace");
  EXPECT_EQ(chart.GetCategoryDefaultFillStyle("peace"), nullptr);  // a fill of kind 0 is no fill

  Add("A", Date(1900), CFuzzyDateTime(), "wars");
  Add("B", Date(1901), CFuzzyDateTime(), "Peace");
  chart.ResetBrosList();
  std::vector<CGBaseEvent*> found;
  chart.EnumerateEvents("WARS", found);
  EXPECT_EQ(found.size(), 1u);
  chart.EnumerateEvents(nullptr, found);
  EXPECT_TRUE(found.empty());
  EXPECT_TRUE(chart.RemoveCategoryFill("PEACE"));
}

TEST_F(ReportEngine, CategoriesWithoutAFillTakeThePalettesNextColourOnceForEveryKind) {
  CGTimeLine& chart = Bar();
  chart.MakeCategoryFill("Wars") = CFillStyle(0x0000FFu);
  chart.MakeCategoryFill("Peace");  // kind 0: no fill yet, first in the table
  struct Case {
    const char* name;
    unsigned long colour;
  } const cases[] = {
      {"WARS", 0x0000FFu},     // the table's own fill, whatever the case
      {"peace", 0xD9A05Bu},    // the palette colour of its place in the table
      {"Trade", 0x6BC46Bu},    // new: the colour of the table's end (third)
      {"trade", 0x6BC46Bu},    // made once, then shared
  };
  for (const Case& c : cases) {
    const CFillStyle* fill = chart.CategoryFillOrDefault(c.name);
    ASSERT_NE(fill, nullptr) << c.name;
    EXPECT_EQ(fill->GetColor1(), c.colour) << c.name;
    EXPECT_EQ(fill, chart.FindCategoryFill(c.name)) << c.name;
  }
  EXPECT_EQ(chart.CategoryFills().size(), 3u);
}

TEST_F(ReportEngine, ReadableForegroundColour) {
  // Far from the background in lightness and brightness: unchanged.
  EXPECT_EQ(CReportEngine::GetFgColor(0xFFFFFFul, 0x000000ul), 0x000000ul);
  EXPECT_EQ(CReportEngine::GetFgColor(0x000000ul, 0xFFFFFFul), 0xFFFFFFul);
  // Black on black becomes a grey of lightness 0.45.
  const unsigned long grey = CReportEngine::GetFgColor(0x000000ul, 0x000000ul);
  EXPECT_EQ(grey & 0xFF, (grey >> 8) & 0xFF);
  EXPECT_NEAR(static_cast<double>(grey & 0xFF), 0.45 * 255, 2.5);  // lightness on a 0..240 scale
  // Dark blue text on a dark blue gradient is lightened.
  const unsigned long fg = CReportEngine::GetFgColor(0x800000ul, 0x600000ul, 0x700000ul);
  EXPECT_NE(fg, 0x700000ul);
  EXPECT_GT((fg >> 16) & 0xFF, 0x70ul);
}

TEST_F(ReportEngine, RecordRoundTripsTheEngineState) {
  Add("A", Date(1900), Date(1910), "Work");
  CGTimeLine& chart = Bar();
  chart.ResetBrosList();
  chart.SetSize(CTSize<double>(10, 7.5));
  chart.ResetOuterMargin();
  chart.MakeCategoryFill("Work") = CFillStyle(0x00FF00u);
  chart.GetTitle().Text().SetText("Title");
  chart.GetTitle().SetDirty(true);
  chart.SetReqStartDate(tagBIGDATETIME(BIGDATE(1899, 1, 1)));
  chart.SetUserStartDate(true);
  chart.jstartTransaction();
  ASSERT_TRUE(chart.jwrite(JOURNAL_OPERATIONS::ChangeBefore));

  chart.SetSize(CTSize<double>(4, 4));
  chart.SetOuterMargins(CTRect<double>());
  chart.RemoveCategoryFill("Work");
  chart.GetTitle().Text().SetText("Other");
  chart.SetUserStartDate(false);
  ASSERT_TRUE(chart.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(chart.startRead(op, type));
  ASSERT_TRUE(chart.jread(op));
  EXPECT_EQ(chart.bounds(), CTRect<double>(0, 0, 10, 7.5));
  EXPECT_EQ(chart.GetOuterMargins(), CTRect<double>(0.125, 0.125, 0.125, 0.125));
  ASSERT_NE(chart.FindCategoryFill("Work"), nullptr);
  EXPECT_EQ(chart.GetTitle().Text().GetText(), "Title");
  EXPECT_TRUE(chart.IsUserStartDate());
}

}  // namespace

namespace {

TEST_F(ReportEngine, ABarTimelineCopiedFromAFlagChartTakesItsStateAndShownEventsAndLaysOut) {
  Add("Shown", Date(1900), Date(1910));
  Add("Hidden in the flag chart", Date(1905), Date(1906));
  Add("Also shown", Date(1920), CFuzzyDateTime(), "Wars");
  cKVNobjectDisableJournal quiet;
  ASSERT_NE(list_.Charts().Add(KvnTypes::KVN_RT_FLAG_CHART, -1), nullptr);
  const int flagIndex = list_.Charts().Length() - 1;
  CGFlagChart& flag = *list_.Charts()[flagIndex].GetFlagChart();
  flag.SetEventArray(&list_, false);
  flag.SetUseable(list_[1], EV_NOT_USEABLE);
  flag.ShowBorder(true);
  flag.SetReqStartDate(tagBIGDATETIME(BIGDATE(1890, 1, 1)));
  flag.SetUserStartDate(true);
  flag.MakeCategoryFill("Wars") = CFillStyle(0x0000FFu);

  CGTimeLine& bar = Bar();
  bar.SetEventArray(&list_, false);
  bar.CopyFromFlagChart(flag);
  EXPECT_TRUE(bar.GetBorder());
  EXPECT_TRUE(bar.IsUserStartDate());
  ASSERT_NE(bar.FindCategoryFill("wars"), nullptr);
  EXPECT_EQ(bar.FindCategoryFill("wars")->GetColor1(), 0x0000FFu);
  EXPECT_EQ(bar.GetUseable(list_[0]), EV_IS_USEABLE);
  EXPECT_EQ(bar.GetUseable(list_[1]), EV_NOT_USEABLE);
  EXPECT_EQ(bar.BrosLength(), 2);
  // Laid out: both axes automatic, the shown events on the page.
  EXPECT_TRUE(bar.GetMainAxis().GetAutomaticTimescale());
  EXPECT_TRUE(bar.GetSecondAxis().GetAutomaticTimescale());
  EXPECT_GT(bar.bounds().Width(), 0);
  EXPECT_TRUE(list_[0].GetGraphicEventSet(0)->BarEv()->isVisible());
  EXPECT_FALSE(list_[1].GetGraphicEventSet(0)->BarEv()->isVisible());
  EXPECT_NE(bar.asVector(), nullptr);
}

}  // namespace
