// A small document laid out as a bar timeline at 10 × 7.5 inches: where
// every part ends up, that a second layout moves nothing, the whole-chart
// journal image, and the drawing as an approved picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ChartFixture.h"
#include "Penrune/BmpPainter.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/ChartPublishing.h"
#include "kvnlib/model/CAttachment.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/objects/CGEVENT.h"
#include "testsupport/GoldenImage.h"

namespace {

constexpr double kGap = 0.075;
constexpr double kEps = 1e-6;

std::string Data(const std::string& name) { return std::string(KVN_TEST_DATA_DIR) + "/" + name; }

class BarLayout : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    Add("Design", Date(2024, 1, 8), Date(2024, 2, 20), "Work");
    Add("Build", Date(2024, 2, 12), Date(2024, 4, 30), "Work");
    Add("Review", Date(2024, 5, 6), Date(2024, 5, 24), "Work");
    Add("Launch", Date(2024, 6, 3), CFuzzyDateTime(), "Work");  // a milestone
    Add("Trip to Lyon", Date(2024, 3, 4), Date(2024, 3, 15), "Travel");
    Add("Conference", Date(2024, 4, 15), Date(2024, 4, 19), "Travel");
    Add("Holiday", Date(2024, 7, 1), Date(2024, 7, 26));             // no category
    Add("Planning", Date(2023, 11, 6), Date(2024, 1, 19), "Work");    // before the requested start
    cEVENT& attached = Add("Photos", Date(2024, 8, 5), Date(2024, 8, 16), "Travel");
    CAttachment a;
    a.SetPath("/tmp/photo.png");
    a.SetDocType(CGDocList::DOC_TYPE(3));
    attached.Attachments().Insert(a, -1);
    Bar().SetReqStartDate(tagBIGDATETIME(BIGDATE(2024, 1, 1)));
    Bar().SetUserStartDate(true);
    Bar().GetFooter().Text().SetText("Footer text");
  }

  CGTimeLine& LaidOut() {
    CGTimeLine& chart = Bar();
    chart.SetEventArray(&list_, false);
    chart.Init(nullptr, CReportEngine::GetDefaultChartSize(), CReportEngine::GetDefaultChartSize());
    chart.Create(true);
    return chart;
  }

  CGEVENT* BarOf(const char* title) {
    for (int i = 0; i < list_.Length(); ++i)
      if (list_[i].Get(4) == title) return list_[i].GetGraphicEventSet(0)->BarEv();
    return nullptr;
  }
};

TEST_F(BarLayout, EveryPartSitsWhereTheLayoutRulesPutIt) {
  CGTimeLine& chart = LaidOut();
  // Every event reaches into the requested range, so all nine are usable.
  EXPECT_EQ(chart.BrosLength(), 9);
  const CDeviceAxis& axis = chart.GetMainAxis();
  tagBIGDATETIME us, ue;
  ASSERT_TRUE(axis.GetUnitRange(&us, &ue));
  EXPECT_LE(us.date, BIGDATE(2024, 1, 1));
  EXPECT_GE(ue, list_[8].end_date());
  // The chart starts at its margin: here the continuation mark left of the
  // axis does.
  EXPECT_NEAR(chart.calcBoundingRect({}).left, 0.125, kEps);
  EXPECT_GT(axis.left, 0.125);
  EXPECT_NEAR(axis.GetLength(), 9.75, 0.01);

  // Bars span the axis positions of their dates clipped to the unit range.
  const double minWidth = chart.MinimumBarWidth();
  for (int i = 0; i < list_.Length(); ++i) {
    const cEVENT& ev = list_[i];
    CGEVENT* bar = list_[i].GetGraphicEventSet(0)->BarEv();
    ASSERT_TRUE(bar->isVisible()) << ev.Get(4);
    const double x0 = axis.GetPosFromDate(std::max(ev.start_date(), us));
    const double x1 = axis.GetPosFromDate(std::min(ev.end_date(), ue));
    if (bar->CanBeMilestone()) {
      // A milestone is square: as wide as the node its caption needs.
      EXPECT_NEAR(bar->Node().Width(), bar->Node().ComputeRequiredHeight(bar->Caption(), 1, 1), kEps) << ev.Get(4);
      EXPECT_NEAR(bar->Node().Width(), bar->Node().Height(), 2.0 / 96) << ev.Get(4);
      EXPECT_NEAR(0.5 * (bar->Node().left + bar->Node().right), 0.5 * (x0 + x1), kEps) << ev.Get(4);
    } else {
      EXPECT_NEAR(bar->Node().left, x0, kEps) << ev.Get(4);
      EXPECT_NEAR(bar->Node().right, std::max(x1, x0 + minWidth), kEps) << ev.Get(4);
    }
  }
  // The event that starts before the requested start is clipped to the
  // axis with a mark on its left.
  CGEVENT* early = BarOf("Planning");
  EXPECT_TRUE(early->GetOverLeft(nullptr));
  EXPECT_FALSE(BarOf("Design")->GetOverLeft(nullptr));
  EXPECT_NEAR(early->Node().left, axis.left, kEps);

  // Staircase by dates: the first 0.075 below the top axis, each next at
  // least 0.075 below its predecessor.
  std::vector<const cEVENT*> byDate;
  for (int i = 0; i < list_.Length(); ++i) byDate.push_back(&list_[i]);
  std::stable_sort(byDate.begin(), byDate.end(), [](const cEVENT* a, const cEVENT* b) {
    return a->start_date() < b->start_date() || (a->start_date() == b->start_date() && a->end_date() < b->end_date());
  });
  double previousBottom = axis.bottom;
  for (const cEVENT* ev : byDate) {
    const CTRect<double> b = const_cast<cEVENT*>(ev)->GetGraphicEventSet(0)->BarEv()->bounds();
    if (ev == byDate.front())
      EXPECT_NEAR(b.top, axis.bottom + kGap, kEps);
    else
      EXPECT_GE(b.top, previousBottom + kGap - kEps) << ev->Get(4);
    previousBottom = b.bottom;
  }

  // The bottom axis below the events, the legend 0.075 below it with the
  // events without a category last, the footer 0.075 below the rest.
  const CDeviceAxis& bottom = chart.GetSecondAxis();
  EXPECT_GE(bottom.top, chart.calcEventBoundingRect().bottom);
  const CGLegend& legend = chart.GetLegend();
  ASSERT_EQ(legend.Count(), 3);
  EXPECT_NEAR(legend.top, bottom.bottom + kGap, kEps);
  EXPECT_EQ(legend.Get(legend.Count() - 1)->GetText(), "Unassigned");
  const CTRect<double> rest = chart.calcBoundingRect({&chart.GetFooter()});
  EXPECT_NEAR(chart.GetFooter().top, rest.bottom + kGap, kEps);
  EXPECT_TRUE(chart.IsCustomLayout());
}

TEST_F(BarLayout, CategoryZonesKeepASixteenthOfAnInchApart) {
  CGTimeLine& chart = Bar();
  CGTimeLineOptions options;
  options.SetInterspersed(false, false);
  chart.QueueOptions(options);
  chart.ApplyOptions();
  LaidOut();
  // Zones of the three groups in time order of their earliest start.
  std::map<std::string, CTRect<double>> zones;
  for (int i = 0; i < list_.Length(); ++i) {
    const CTRect<double> b = list_[i].GetGraphicEventSet(0)->BarEv()->bounds();
    auto [it, fresh] = zones.emplace(list_[i].Get(9), b);
    if (!fresh) {
      it->second.top = std::min(it->second.top, b.top);
      it->second.bottom = std::max(it->second.bottom, b.bottom);
    }
  }
  ASSERT_EQ(zones.size(), 3u);
  // "Work" starts first and keeps its place; "Travel" starts next below it,
  // then the events without a category.
  EXPECT_NEAR(zones["Travel"].top, zones["Work"].bottom + 0.0625, kEps);
  EXPECT_NEAR(zones[""].top, zones["Travel"].bottom + 0.0625, kEps);
}

TEST_F(BarLayout, ASecondLayoutMovesNothing) {
  LaidOut();
  const auto first = BarPlaces();
  Bar().Create(true);
  const auto second = BarPlaces();
  for (const auto& [name, rect] : first) {
    const CTRect<double>& again = second.at(name);
    EXPECT_NEAR(again.left, rect.left, kEps) << name;
    EXPECT_NEAR(again.top, rect.top, kEps) << name;
    EXPECT_NEAR(again.right, rect.right, kEps) << name;
    EXPECT_NEAR(again.bottom, rect.bottom, kEps) << name;
  }
  // And from then on not even by a last bit: a saved file stays the same
  // however often the chart is laid out.
  Bar().Create(true);
  Bar().Create(true);
  const auto third = BarPlaces();
  for (const auto& [name, rect] : second) EXPECT_EQ(third.at(name), rect) << name;
}

// A layout lists the usable events once (its refresh of the shown events
// changes nothing and keeps the list), yet what changes between layouts,
// or outside one, still shows.
TEST_F(BarLayout, ALayoutListsTheUsableEventsOnce) {
  CGTimeLine& chart = LaidOut();
  EXPECT_EQ(chart.BrosLength(), 9);
  std::uint64_t resets = chart.BrosResets();
  chart.Create(true);
  EXPECT_EQ(chart.BrosResets(), resets + 1);
  EXPECT_EQ(chart.BrosLength(), 9);

  int holiday = -1;
  for (int i = 0; i < list_.Length(); ++i)
    if (list_[i].Get(4) == "Holiday") holiday = i;
  ASSERT_GE(holiday, 0);
  list_[holiday].SetUseable(0, EV_NOT_USEABLE);
  resets = chart.BrosResets();
  chart.Create(true);
  EXPECT_EQ(chart.BrosResets(), resets + 1);
  EXPECT_EQ(chart.BrosLength(), 8);
  EXPECT_FALSE(BarOf("Holiday")->isVisible());
  EXPECT_TRUE(BarOf("Design")->isVisible());

  // Outside a layout every refresh lists them again.
  resets = chart.BrosResets();
  chart.SetVisibleEvents({0, 1});
  EXPECT_EQ(chart.BrosResets(), resets + 1);
  EXPECT_EQ(chart.BrosLength(), 2);
  chart.RefreshVisibleEvents();
  EXPECT_EQ(chart.BrosResets(), resets + 2);
  EXPECT_EQ(chart.BrosLength(), 2);
}

// The layout gives every look left unset the engine's default and keeps
// what was set, the chart's own choices (bold title, diamond milestones)
// included; a second layout keeps a look set between the two.
TEST_F(BarLayout, UnsetLooksTakeTheDefaultsAndSetLooksSurvive) {
  const unsigned long red = 0x0000FF, blue = 0xFF0000;
  Bar().GetTitle().Text().SetColor(&blue);
  Bar().GetLegend().Box().SetFgColor(&red);
  CGTimeLine& chart = LaidOut();

  const CGAnnotation& title = chart.GetTitle();
  ASSERT_NE(title.Text().GetFont(), nullptr);
  EXPECT_EQ(title.Text().GetFont()->lfHeight, 16);
  EXPECT_EQ(title.Text().GetFont()->lfWeight, 700);
  EXPECT_EQ(title.Text().GetColor(), blue);
  ASSERT_NE(title.Node().GetNodeType(), nullptr);
  EXPECT_EQ(*title.Node().GetNodeType(), NODE_BOX);

  CGLegend& legend = chart.GetLegend();
  ASSERT_NE(legend.Box().GetFgColor(), nullptr);
  EXPECT_EQ(*legend.Box().GetFgColor(), red);
  ASSERT_NE(legend.Box().GetFgStyle(), nullptr);
  EXPECT_DOUBLE_EQ(legend.Box().GetFgStyle()->Width(), 2.0 / 72);
  ASSERT_NE(legend.Box().GetNodeType(), nullptr);
  EXPECT_EQ(*legend.Box().GetNodeType(), NODE_ROUNDED7);
  EXPECT_EQ(legend.GetLeftCapText(), "Legend:");
  ASSERT_NE(legend.GetFont(), nullptr);
  EXPECT_STREQ(legend.GetFont()->lfFaceName, "Arial");

  struct Case {
    const char* title;
    NODE_TYPE shape;
  };
  for (const Case& c : {Case{"Design", NODE_BOX}, Case{"Launch", NODE_DIAMOND}, Case{"Holiday", NODE_BOX}}) {
    CGEVENT* bar = BarOf(c.title);
    ASSERT_NE(bar, nullptr) << c.title;
    ASSERT_NE(bar->Node().GetNodeType(), nullptr) << c.title;
    EXPECT_EQ(*bar->Node().GetNodeType(), c.shape) << c.title;
    ASSERT_NE(bar->Node().GetFgStyle(), nullptr) << c.title;
    EXPECT_DOUBLE_EQ(bar->Node().GetFgStyle()->Width(), 1.0 / 72) << c.title;
    ASSERT_NE(bar->Node().GetFgColor(), nullptr) << c.title;
    EXPECT_EQ(*bar->Node().GetFgColor(), 0u) << c.title;
    ASSERT_NE(bar->Caption().GetFont(), nullptr) << c.title;
    EXPECT_EQ(bar->Caption().GetFont()->lfHeight, 8) << c.title;
  }

  // Looks set after the first layout survive the next one.
  CGEVENT* design = BarOf("Design");
  design->Node().SetFgColor(&red);
  const CPenStyle thick(0, 3.0 / 72);
  design->Node().SetFgStyle(&thick);
  LOGFONTA big = CReportEngine::DefaultStyleFont();
  big.lfHeight = 12;
  design->Caption().SetFont(&big);
  chart.Create(true);
  EXPECT_EQ(*design->Node().GetFgColor(), red);
  EXPECT_DOUBLE_EQ(design->Node().GetFgStyle()->Width(), 3.0 / 72);
  EXPECT_EQ(design->Caption().GetFont()->lfHeight, 12);
  EXPECT_EQ(*BarOf("Launch")->Node().GetNodeType(), NODE_DIAMOND);
}

TEST_F(BarLayout, TheWholeChartImageRestoresEveryPlace) {
  CGTimeLine& chart = LaidOut();
  const auto before = BarPlaces();
  chart.SetAllDirty();
  chart.jstartTransaction();
  ASSERT_TRUE(chart.jwrite(JOURNAL_OPERATIONS::ChangeBefore));
  chart.ClearDirty();
  for (int i = 0; i < list_.Length(); ++i) list_[i].GetGraphicEventSet(0)->BarEv()->Offset(0.5, 1.0);
  chart.GetTitle().OffsetRect(0, 2);
  chart.SetSize(CTSize<double>(3, 3));
  ASSERT_TRUE(chart.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(chart.startRead(op, type));
  ASSERT_TRUE(chart.jread(op));
  const auto after = BarPlaces();
  for (const auto& [name, rect] : before) {
    if (name == "legend" || name == "footer") continue;  // not changed above
    EXPECT_EQ(after.at(name), rect) << name;
  }
}

TEST_F(BarLayout, TheTodayLineStandsOnTodayBetweenTheAxesOrCollapsesOutsideThem) {
  CGTimeLine& chart = LaidOut();
  const CDeviceAxis& axis = chart.GetMainAxis();
  const CDeviceNode& line = chart.GetTodayLine().Node();
  EXPECT_TRUE(chart.GetTodayLine().isVisible());
  const double x = axis.GetPosFromDate(tagBIGDATETIME(BIGDATE(2024, 6, 15)));
  EXPECT_NEAR(line.left, x, kEps);
  EXPECT_NEAR(line.Width(), 0.02, kEps);
  EXPECT_NEAR(line.top, axis.bottom - kGap, kEps);
  EXPECT_NEAR(line.bottom, chart.GetSecondAxis().top + kGap, kEps);

  // Today after the axis's end: no width, at the axis's left edge.
  chart.SetReqEndDate(tagBIGDATETIME(BIGDATE(2024, 3, 31)));
  chart.SetUserEndDate(true);
  chart.Create(true);
  EXPECT_NEAR(line.left, axis.left, kEps);
  EXPECT_NEAR(line.right, axis.left, kEps);
  EXPECT_NEAR(line.top, axis.bottom, kEps);
}

TEST_F(BarLayout, HidingTheBottomAxisMovesWhatLiesBelowItButNoBar) {
  CGTimeLine& chart = LaidOut();
  const auto before = BarPlaces();
  const double height = chart.GetSecondAxis().Height();
  ASSERT_GT(height, 0);
  chart.ShowBottomAxis(false, true);
  EXPECT_FALSE(chart.IsBottomAxisVisible());
  EXPECT_FALSE(chart.GetSecondAxis().isVisible());
  auto after = BarPlaces();
  EXPECT_NEAR(after["legend"].top, before.at("legend").top - height, kEps);
  EXPECT_NEAR(after["footer"].top, before.at("footer").top - height, kEps);
  EXPECT_EQ(after["Photos node"], before.at("Photos node"));
  EXPECT_EQ(after["title"], before.at("title"));
  chart.ShowBottomAxis(false, true);  // no change: nothing moves
  EXPECT_NEAR(BarPlaces()["legend"].top, after["legend"].top, kEps);
  chart.ShowBottomAxis(true, true);
  after = BarPlaces();
  EXPECT_NEAR(after["legend"].top, before.at("legend").top, kEps);
  EXPECT_NEAR(after["footer"].top, before.at("footer").top, kEps);
}

TEST_F(BarLayout, TheWholeChartImageCarriesPicturesBackgroundAndTodayLine) {
  CGTimeLine& chart = LaidOut();
  CGImage picture;
  picture = CTRect<double>(1, 1, 2, 2);
  chart.AddPicture(picture);
  const CFillStyle green(0x00FF00u), red(0xFF0000u);
  chart.GetBackground().SetFillEx(&green);
  chart.SetAllDirty();
  chart.jstartTransaction();
  ASSERT_TRUE(chart.jwrite(JOURNAL_OPERATIONS::ChangeBefore));
  chart.ClearDirty();
  chart.Pictures()[0]->Offset(3, 0);
  chart.AddPicture(picture);
  chart.GetBackground().SetFillEx(&red);
  chart.GetTodayLine().SetVisible(false);
  ASSERT_TRUE(chart.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(chart.startRead(op, type));
  ASSERT_TRUE(chart.jread(op));
  EXPECT_EQ(chart.Pictures()[0]->bounds(), CTRect<double>(1, 1, 2, 2));
  EXPECT_EQ(chart.GetBackground().GetFill()->GetColor1(), 0x00FF00u);
  EXPECT_TRUE(chart.GetTodayLine().isVisible());

  // Copies and clearing take the new parts along.
  CGTimeLine copy(chart);
  EXPECT_EQ(copy.Pictures().size(), chart.Pictures().size());
  EXPECT_EQ(copy.GetBackground().GetFill()->GetColor1(), 0x00FF00u);
  copy.Clear();
  EXPECT_TRUE(copy.Pictures().empty());
}

TEST_F(BarLayout, DrawingAsApproved) {
  LaidOut();
  auto q = LayoutChartAsVector(list_, 0);
  ASSERT_NE(q, nullptr);
  std::unique_ptr<kvn::gdi::Bitmap> bmp;
  Penrune::BmpPainter painter(*q);
  ASSERT_EQ(painter.draw(bmp, Bar().bounds()), 1);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bmp, Data("bar/small_document.png"), {8, 0.002}));
}

}  // namespace
