// What the chart views do with the update hints: hidden and suspended views
// wait, format requests are one undo step each, rebuilds tell no other view.
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/objects/CGLegend.h"
#include "kvnpro/tests/views/ViewFixture.h"
#include "kvnpro/views/CFlagChartView.h"
#include "kvnpro/views/CTimeLineView.h"
#include "kvnpro/views/ChartAccess.h"
#include "kvnpro/views/FormatRequest.h"
#include "kvnpro/views/UpdateHints.h"

namespace {

using namespace kvn::views;

// A property that holds no bool counts as not shown.
bool LegendShown(CReportEngine& engine) {
  const PropertyType shown = engine.GetLegend().GetProperty(PROP_VISIBLE);
  return shown.AsBool() && *shown.AsBool();
}

// A bar view whose formatting of a selected object hides it, as a
// formatting command would change it.
class HidingBarView final : public CTimeLineView {
 protected:
  bool ApplyFormatRequestToObject(afx::CommandId, CReportEngine&, CChartObject& object, const PropertyType&) override {
    object.SetProperty(PROP_VISIBLE, PropertyType::Bool(false));
    return true;
  }
};

class ChartViewHints : public kvn::test::ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    AddEvents(6);
    AddActiveChart(KvnTypes::KVN_RT_TIMELINE);
  }
  CReportEngine& Engine() { return *ActiveEngine(&Doc()); }
  // No view is named as the sender, so the hint is meant for all views of the document.
  void Send(long hint) { document->UpdateAllViews(nullptr, hint, nullptr); }
  // The trailing 0 says that no object is selected, so the request applies to the chart itself. An
  // empty value lets on/off requests toggle.
  void Request(afx::CommandId id, PropertyType value = {}) {
    SendFormatRequest(document.get(), FormatRequest(id, std::move(value)), 0);
  }
};

TEST_F(ChartViewHints, AHiddenViewWaitsButStillResetsForANewOrOpenedDocument) {
  CTimeLineView& view = ShowView<CTimeLineView>(500, 300);
  view.RefreshChart();
  const int rebuilds = view.RebuildCount();
  const bool border = Engine().GetBorder();
  view.hide();
  Send(kHintRefresh);
  Request(13998);
  EXPECT_EQ(view.RebuildCount(), rebuilds);
  // The border request must not reach the model either: a hidden view neither redraws nor formats.
  EXPECT_EQ(Engine().GetBorder(), border);
  for (long hint : std::initializer_list<long>{kHintNewDocument, kHintFileOpened}) {
    // Scroll memory, selection and scroll origin are set again in each round, because the hint
    // before has just cleared them.
    CChartView::SavedScrollPositions()[42] = CTPoint<double>(1, 2);
    view.Selection().AddLegend(&Engine().GetLegend(), false);
    view.SetScrollOrigin(CTPoint<double>(3, 3));
    Send(hint);
    EXPECT_TRUE(CChartView::SavedScrollPositions().empty()) << hint;
    EXPECT_EQ(view.Selection().NumSelected(), 0) << hint;
    EXPECT_DOUBLE_EQ(view.GetScrollOrigin().x, 0) << hint;
  }
}

TEST_F(ChartViewHints, WhileItsDialogIsUpAViewTakesOnlyNewAndOpenedDocuments) {
  CTimeLineView& view = ShowView<CTimeLineView>(500, 300);
  view.RefreshChart();
  int dispatched = 0;
  // Handlers are registered for the blocked hints and for the two allowed ones, so the single
  // counter shows which hints get through.
  for (long hint : std::initializer_list<long>{kHintRefresh, kHintSaved, kHintClearSelection, kHintNewDocument, kHintFileOpened, 77})
    view.RegisterUpdateHandler(hint, [&dispatched](afx::CView*, afx::CObject*) { ++dispatched; });
  const int rebuilds = view.RebuildCount();
  view.SetUpdatesSuspended(true);
  // Hints sent during the suspension are dropped, not queued: after it ends, the count grows only
  // by the new refresh.
  for (long hint : std::initializer_list<long>{kHintRefresh, kHintSaved, kHintClearSelection, 77}) Send(hint);
  Request(13998);
  EXPECT_EQ(dispatched, 0);
  EXPECT_EQ(view.RebuildCount(), rebuilds);
  Send(kHintNewDocument);
  Send(kHintFileOpened);
  EXPECT_EQ(dispatched, 2);
  view.SetUpdatesSuspended(false);
  Send(kHintRefresh);
  EXPECT_EQ(dispatched, 3);
  // One more rebuild in all: the new and opened hints reached their handlers without laying out
  // the chart, and nothing missed is made up for.
  EXPECT_EQ(view.RebuildCount(), rebuilds + 1);
}

TEST_F(ChartViewHints, TheEndOfARequestWithNothingSelectedRefreshesWithoutTellingHandlers) {
  CTimeLineView& view = ShowView<CTimeLineView>(500, 300);
  view.RefreshChart();
  int ends = 0;
  view.RegisterUpdateHandler(kHintFormatEnd, [&ends](afx::CView*, afx::CObject*) { ++ends; });
  const int rebuilds = view.RebuildCount();
  // A count of 0 marks a request with nothing selected. The same hint object serves both the begin
  // and the end.
  CountHint none(0);
  document->UpdateAllViews(nullptr, kHintFormatBegin, &none);
  document->UpdateAllViews(nullptr, kHintFormatEnd, &none);
  // The view deals with this end itself: it rebuilds once and leaves the registered handler
  // uncalled.
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(view.RebuildCount(), rebuilds + 1);
}

TEST_F(ChartViewHints, EveryChartLevelRequestIsOneUndoStepAndMarksTheDocument) {
  CTimeLineView& view = ShowView<CTimeLineView>(500, 300);
  view.RefreshChart();
  struct Case {
    const char* what;
    afx::CommandId id;
    std::function<bool(CReportEngine&)> state;
  };
  for (const Case& c : {
           Case{"legend", 14256, LegendShown},
           Case{"footer",
                14257,
                [](CReportEngine& e) {
                  const PropertyType v = e.GetFooter().GetProperty(PROP_VISIBLE);
                  return v.AsBool() && *v.AsBool();
                }},
           Case{"border", 13998, [](CReportEngine& e) { return e.GetBorder(); }},
           Case{"grid lines", 13999, [](CReportEngine& e) { return *e.GetGridlines(); }},
       }) {
    // Cleared in each round, so that the modified flag checked below comes from this request
    // alone.
    Doc().SetModifiedFlag(false);
    const bool before = c.state(Engine());
    Request(c.id);
    // Only a change from the earlier state is checked, so the test does not depend on which items
    // are shown by default.
    EXPECT_NE(c.state(Engine()), before) << c.what;
    EXPECT_TRUE(Doc().IsModified()) << c.what;
    ASSERT_TRUE(Doc().Undo()) << c.what;
    EXPECT_EQ(c.state(Engine()), before) << c.what;
    ASSERT_TRUE(Doc().Redo()) << c.what;
    EXPECT_NE(c.state(Engine()), before) << c.what;
    // Takes back the redone change, so the next case starts from the original chart.
    ASSERT_TRUE(Doc().Undo()) << c.what;
  }
}

TEST_F(ChartViewHints, AFormatOfASelectedLegendIsUndoneToo) {
  HidingBarView& view = ShowView<HidingBarView>(500, 300);
  view.RefreshChart();
  ASSERT_TRUE(LegendShown(Engine()));
  view.SelectSingleObject(&Engine().GetLegend());
  // The count 1 stands for the selected legend. The colour has no effect, since HidingBarView
  // ignores the value and hides the object.
  SendFormatRequest(document.get(), FormatRequest(13873, PropertyType::Color(0xFF)), 1);
  EXPECT_FALSE(LegendShown(Engine()));
  ASSERT_TRUE(Doc().Undo());
  EXPECT_TRUE(LegendShown(Engine()));
}

TEST_F(ChartViewHints, ARequestOnABarChartThatOnlyFlagChartsTakeStillRefreshes) {
  CTimeLineView& view = ShowView<CTimeLineView>(500, 300);
  view.RefreshChart();
  const int rebuilds = view.RebuildCount();
  // The request changes nothing that a bar chart has, but the view must still be laid out again.
  Request(14338, PropertyType::Bool(false));
  EXPECT_GT(view.RebuildCount(), rebuilds);
}

TEST_F(ChartViewHints, TwoViewsOfOneDocumentNeverRebuildEachOther) {
  Doc().ActivateChart(Doc().AddChart(KvnTypes::KVN_RT_FLAG_CHART));
  CFlagChartView& first = ShowView<CFlagChartView>(500, 300);
  CFlagChartView& second = ShowView<CFlagChartView>(500, 300);
  first.RefreshChart();
  second.RefreshChart();
  const int a = first.RebuildCount(), b = second.RebuildCount();
  first.RefreshChart();
  first.ApplyFlagSizeMode(1);
  // Lets queued events run, so that a delayed rebuild of the second view would show up in the
  // counts.
  QTest::qWait(10);
  // The two rebuilds are the explicit refresh and the new size mode.
  EXPECT_EQ(first.RebuildCount(), a + 2);
  EXPECT_EQ(second.RebuildCount(), b);
  // Both follow the model: a change of the events lays the chart out once,
  // and both show the new drawing.
  const auto shownBefore = second.GetVectorQueue();
  cEVENT event(&Doc().Events().Schema(), Doc().Events().Charts());
  event.Set(4, "Added");
  event.Set(14, "1 May 1950");
  ASSERT_GE(Doc().AddEvent(event), 0);
  QTest::qWait(10);
  // The sum allows either view to do the layout but only one of them: a rebuild in both would give
  // one too many.
  EXPECT_EQ(first.RebuildCount() + second.RebuildCount(), a + 2 + b + 1);
  EXPECT_NE(second.GetVectorQueue(), shownBefore);
  EXPECT_EQ(second.GetVectorQueue(), first.GetVectorQueue());
  // Both views must show what the shared engine holds now, including the view that did not
  // rebuild.
  EXPECT_EQ(second.GetVectorQueue(), Engine().asVector());
}

}  // namespace
