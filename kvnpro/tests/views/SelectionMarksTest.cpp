// The selection marks of the editing views: which handles show, what a
// drag feeds back, and that the marks never touch the chart's pixels.
#include <QImage>

#include "kvnlib/charts/CProjectChart.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/CGBaseEvent.h"
#include "kvnlib/objects/CGAnnotation.h"
#include "kvnlib/objects/CGLegend.h"
#include "kvnlib/primitives/CGImage.h"
#include "kvnpro/tests/views/ViewFixture.h"
#include "kvnpro/views/CTimeLineView.h"
#include "kvnpro/views/ChartAccess.h"
#include "platform/gdiplus/DeviceContext.h"

namespace {

using namespace kvn::views;
using Handler = CSelectionHandler;

// Each test starts from six events, an active timeline chart and a laid out 700 by 500 view. The
// dc is made once in SetUp, while Map() reads the zoom at each call, so a test that zooms should
// make dc again to keep the two in step.
class SelectionMarks : public kvn::test::ViewFixture {
 protected:
  // The base set-up comes first because it creates the document that AddEvents and AddActiveChart
  // write to.
  void SetUp() override {
    ViewFixture::SetUp();
    AddEvents(6);
    AddActiveChart(KvnTypes::KVN_RT_TIMELINE);
    view = &ShowView<CTimeLineView>(700, 500);
    view->RefreshChart();
    dc = view->MakeZoomDC();
  }
  // Looked up at each call, so the answer follows the working chart; the result is dereferenced
  // unchecked and needs an active chart.
  CReportEngine& Engine() { return *ActiveEngine(&Doc()); }
  Handler::Mapping Map() const { return {dc.get(), view->GetZoom()}; }
  // The objects selected in the view and copied into its handler.
  Handler& Select(std::initializer_list<CChartObject*> objects) {
    view->SelectObjects(std::vector<CChartObject*>(objects));
    return view->Handler();
  }
  // The engine's own picture is fetched by the index it returns, because the local one ends with
  // this function and the selection works with pointers.
  CGImage& AddPicture(double l, double t, double r, double b) {
    CGImage picture;
    picture.AbsSize(l, t, r, b);
    return *Engine().Pictures()[static_cast<std::size_t>(Engine().AddPicture(picture))];
  }
  CGAnnotation& AddTextBox(double l, double t, double r, double b) {
    CGAnnotation box;
    box.AbsSize(l, t, r, b);
    return *Engine().Annotations()[static_cast<std::size_t>(Engine().AddAnnotation(box))];
  }
  // Both grabs of a comparison get the same pixel format, so == compares their pixels.
  QImage Grab() { return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  CTimeLineView* view = nullptr;
  std::unique_ptr<kvn::gdi::DeviceContext> dc;
};

TEST_F(SelectionMarks, AnEmptyHandlerDrawsNothingAndHitsNothing) {
  Handler& h = Select({});
  EXPECT_EQ(h.GetCount(), 0);
  const Handler::Marks marks = h.MarksNow(Map());
  EXPECT_TRUE(marks.bands.empty());
  EXPECT_TRUE(marks.handles.empty());
  EXPECT_EQ(h.HitTestHandles(Map(), CPoint(10, 10)), 0);
}

// The edge masks of the selected objects are combined by AND: 15 with the axis's 8 gives 8, 15
// with the title's 14 gives 14. Each object then shows a handle for the allowed edges and for the
// corners between two of them, so losing the top costs three handles, 8 - 3 = 5. With the
// proportions kept the mask stays 15 but only the 4 corners remain.
TEST_F(SelectionMarks, TheHandlesAreThoseEverySelectedObjectAllows) {
  struct Case {
    const char* what;
    std::vector<CChartObject*> objects;
    std::size_t handlesPerObject;
    bool keepAspect;
    int edges;
  };
  CGImage& picture = AddPicture(1, 1, 2, 2);
  CGAnnotation& box = AddTextBox(3, 1, 5, 2);
  const Case cases[] = {
      // A picture keeps its proportions: only its corners.
      {"picture", {&picture}, 4, true, 15},
      {"text box", {&box}, 8, false, 15},
      // A text box sizes every way, a horizontal axis only rightwards.
      {"text box and axis", {&box, &Engine().GetMainAxis()}, 1, false, 8},
      // The title has no top handle; the legend has all.
      {"title and legend", {&Engine().GetTitle(), &Engine().GetLegend()}, 5, false, 14},
      // Proportions are kept only when every object keeps them.
      {"picture and text box", {&picture, &box}, 8, false, 15},
  };
  for (const Case& c : cases) {
    view->SelectObjects(c.objects);
    Handler& h = view->Handler();
    const Handler::Marks marks = h.MarksNow(Map());
    EXPECT_EQ(marks.bands.size(), c.objects.size()) << c.what;
    // Handles are repeated on each object, not drawn once round the group: title and legend
    // together show 5 * 2 = 10.
    EXPECT_EQ(marks.handles.size(), c.handlesPerObject * c.objects.size()) << c.what;
    EXPECT_EQ(h.KeepAspect(), c.keepAspect) << c.what;
    EXPECT_EQ(h.EdgeMask(), c.edges) << c.what;
  }
}

TEST_F(SelectionMarks, ResizingByTheTopHandleFeedsBackOnlyVerticalMovement) {
  CGAnnotation& box = AddTextBox(2, 1, 4, 3);
  Handler& h = Select({&box});
  // No drag has begun, so the point passed does not matter yet and this is the rectangle at rest.
  const std::vector<CRect> rects = h.FeedbackRects(Map(), CPoint(0, 0));
  ASSERT_EQ(rects.size(), 1u);
  // The top middle handle, hit at its centre.
  const CRect top = Handler::HandleRects(rects[0], Handler::kHitHandle, Handler::kHitHandle, 15, false, false)[1];
  // Index 1 of the handle rectangles is the top middle one; the mask 15 passed there allows all
  // four edges, so no handle is left out ahead of it.
  const CPoint grab((top.left + top.right) / 2, (top.top + top.bottom) / 2);
  EXPECT_EQ(h.HitTestHandles(Map(), grab), Handler::kTop);
  // The grab point becomes the zero of the drag: later feedback moves by the pointer's distance
  // from it, not by its absolute position.
  h.BeginTracking(Handler::kResize, Map(), grab);
  EXPECT_EQ(h.DragEdges(), Handler::kTop);
  // With the pointer still on the grab point the distance is zero, which gives the baseline for
  // the comparisons below.
  const std::vector<CRect> still = h.FeedbackRects(Map(), grab);
  const std::vector<CRect> sideways = h.FeedbackRects(Map(), CPoint(grab.x + 40, grab.y));
  ASSERT_EQ(sideways.size(), 1u);
  EXPECT_EQ(sideways[0], still[0]);
  // The pointer goes 40 right and 20 up, but only the top edge follows, by 20; the left and bottom
  // edges stay.
  const std::vector<CRect> up = h.FeedbackRects(Map(), CPoint(grab.x + 40, grab.y - 20));
  EXPECT_EQ(up[0].top, still[0].top - 20);
  EXPECT_EQ(up[0].left, still[0].left);
  EXPECT_EQ(up[0].bottom, still[0].bottom);
  // Moving drags the whole rectangle both ways.
  h.EndTracking(grab);
  // The resize ended where it began, a drag of nothing, so the centre of the rectangle at rest
  // still lies inside the box.
  const CPoint inside((rects[0].left + rects[0].right) / 2, (rects[0].top + rects[0].bottom) / 2);
  h.BeginTracking(Handler::kMove, Map(), inside);
  const std::vector<CRect> moved = h.FeedbackRects(Map(), CPoint(inside.x + 30, inside.y + 10));
  EXPECT_EQ(moved[0].left, still[0].left + 30);
  EXPECT_EQ(moved[0].top, still[0].top + 10);
}

TEST_F(SelectionMarks, GridColumnsShowTheBandWithoutHandleSquares) {
  AddActiveChart(KvnTypes::KVN_RT_PROJECT_CHART);
  // The columns are read from the laid out chart, so the layout has to come before gcolumns() is
  // used.
  auto* project = dynamic_cast<CProjectChart*>(Doc().LayOutWorkingChart());
  ASSERT_NE(project, nullptr);
  ASSERT_FALSE(project->gcolumns().empty());
  CGGridColumn& column = project->gcolumns().begin()->second;
  // A handler of the test's own is filled by hand, so the column is marked without going through
  // the view's selection.
  Handler h;
  CSelectionEntity entity;
  entity.SetParent(&column);
  h.AddEntity(entity);
  h.BeginTracking(Handler::kMarksOnly, Map(), CPoint(0, 0));
  const Handler::Marks marks = h.MarksNow(Map());
  EXPECT_EQ(marks.bands.size(), 1u);
  EXPECT_TRUE(marks.handles.empty());
  EXPECT_GT(marks.bands[0].Height(), 0);
}

TEST_F(SelectionMarks, MarksDrawnOverAFrameLeaveTheChartsPixelsOnceRemoved) {
  const QImage before = Grab();
  // Read after the first grab, so that painting the chart for that picture is not counted against
  // the marks.
  const std::uint64_t paints = view->ContentPaints();
  ASSERT_TRUE(view->SelectSingleObject(&Engine().GetLegend()));
  const QImage marked = Grab();
  // Without this check the comparison after ClearSelection would also pass if no marks had been
  // drawn at all.
  EXPECT_NE(marked, before);
  view->ClearSelection();
  EXPECT_EQ(Grab(), before);
  // The chart was not drawn again for the marks.
  EXPECT_EQ(view->ContentPaints(), paints);
}

TEST_F(SelectionMarks, TheTipEventIsForgottenByEveryLayoutAndDeletion) {
  CGBaseEvent* event = nullptr;
  // MadeGev may give null for an index, so the loop goes on to the first graphic event that
  // exists.
  for (int i = 0; i < Engine().GevLength() && !event; ++i) event = Engine().MadeGev(i);
  ASSERT_NE(event, nullptr);
  view->SetTipEvent(event);
  EXPECT_EQ(view->TipEvent(), event);
  view->RefreshChart();
  EXPECT_EQ(view->TipEvent(), nullptr);
  // The tip is set again from the new layout, so that the deletion, and not the RefreshChart
  // above, has to clear it.
  view->SetTipEvent(Engine().MadeGev(0));
  std::vector<long> all;
  for (long i = 0; i < Doc().Events().Length(); ++i) all.push_back(i);
  ASSERT_TRUE(Doc().DeleteEvents(all));
  // The events and their graphic events are gone: nothing reaches them.
  EXPECT_EQ(view->TipEvent(), nullptr);
  view->HideTips();
  view->ClearSelection();
  // Lets the event loop run briefly, so that pending timers or repaints meet the deleted events
  // here and not in a later test.
  QTest::qWait(10);
}

TEST_F(SelectionMarks, ALayoutKeepsTheSelectedEventsStillShownAndDropsTheOthers) {
  std::vector<CChartObject*> events;
  // Only visible events are taken, as the first layout must keep both for the counts to match.
  for (int i = 0; i < Engine().GevLength() && events.size() < 2; ++i) {
    if (CGBaseEvent* e = Engine().MadeGev(i); e && e->isVisible()) events.push_back(e);
  }
  ASSERT_EQ(events.size(), 2u);
  view->SelectObjects(events);
  const int selected = view->Selection().GetGraphicEvents().Length();
  ASSERT_GT(selected, 0);
  view->RefreshChart();
  EXPECT_EQ(view->Selection().GetGraphicEvents().Length(), selected);
  // The second one leaves the working chart: the next layout lets it go.
  static_cast<CGBaseEvent*>(events[1])->GetEvent()->SetUseable(0, 0);
  view->RefreshChart();
  const auto& kept = view->Selection().GetGraphicEvents();
  // The old pointer is compared by address and never followed, as the layout may have let its
  // object go.
  for (int i = 0; i < kept.Length(); ++i) EXPECT_NE(static_cast<const void*>(kept[i]), events[1]);
  EXPECT_LT(kept.Length(), selected);
  view->ClearSelection();
  // A layout restores only what was selected just before it, so a cleared selection stays empty.
  view->RefreshChart();
  EXPECT_EQ(view->Selection().NumSelected(), 0);
}

}  // namespace
