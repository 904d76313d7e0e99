// The zoom mapping, the scroll range and the zoom commands of the views.
#include <QScrollBar>

#include <cmath>

#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/VectorQueue.h"
#include "kvnpro/tests/views/ViewFixture.h"
#include "kvnpro/views/CChartView.h"
#include "kvnpro/views/CTimeLineView.h"
#include "kvnpro/views/ViewCommands.h"
#include "kvnpro/views/ViewHost.h"
#include "platform/gdiplus/DeviceContext.h"

namespace {

using namespace kvn::views;

class ZoomOnly final : public ZoomView {};

// A chart view without a chart: the zoom commands alone.
class PlainChartView final : public CChartView {
 public:
  // Having no chart is a valid state here: the zoom commands must work on the view's own zoom
  // alone.
  CReportEngine* GetChart() override { return nullptr; }
};

// A drawing of one line, width × height inches.
std::shared_ptr<Penrune::VectorQueue> Drawing(double width, double height) {
  // The line runs from (0, height) to (width, 0), so its two ends span the full width and height
  // without needing the origin.
  auto q = std::make_shared<Penrune::VectorQueue>();
  // (A point at the origin adds nothing to a drawing's bounds.)
  q->insert(std::make_shared<Penrune::MoveTo>(0.0, height), -1);
  q->insert(std::make_shared<Penrune::LineTo>(width, 0.0), -1);
  q->insert(std::make_shared<Penrune::Stroke>(), -1);
  return q;
}

class Zoom : public kvn::test::ViewFixture {};

// A change must exceed a threshold between 0.004 and 0.006 to count, and a request that does not
// count leaves fit mode on. The window 40 pixels high differs: its zoom is refused too, but fit
// mode is switched off all the same.
TEST_F(Zoom, SetZoomIgnoresNonPositiveAndTinyChangesAndTinyWindows) {
  struct Case {
    const char* what;
    int height;
    double start, asked, zoom;
    bool fitAfter;
  };
  for (const Case& c : {
           Case{"zero", 300, 1.0, 0.0, 1.0, true},
           Case{"negative", 300, 1.0, -1.0, 1.0, true},
           Case{"not a number", 300, 1.0, std::nan(""), 1.0, true},
           Case{"0.004 away", 300, 1.0, 1.004, 1.0, true},
           Case{"0.006 away", 300, 1.0, 1.006, 1.006, false},
           Case{"40 pixels high", 40, 1.0, 2.0, 1.0, false},
       }) {
    // A new view for each case, since fit mode is on only until a zoom has been accepted or the
    // window was too low.
    ZoomOnly& view = ShowView<ZoomOnly>(400, c.height);
    ASSERT_TRUE(view.GetFitMode());
    view.SetZoom(c.asked);
    EXPECT_DOUBLE_EQ(view.GetZoom(), c.zoom) << c.what;
    EXPECT_EQ(view.GetFitMode(), c.fitAfter) << c.what;
  }
}

TEST_F(Zoom, FitFindsTheZoomOfTheRoomLeftBesideTheBars) {
  ZoomOnly& view = ShowView<ZoomOnly>(100, 100);
  // The width of a bar depends on the platform's style, so it is measured and added to the size.
  // What is left is 960 / 96 = 10 by 480 / 96 = 5 inches.
  const int bar = ScrollBarExtent(&view);
  // A 10 × 5 inch viewport once the room of both bars is kept.
  view.resize(960 + bar + 1, 480 + bar + 1);
  QTest::qWait(0);
  // Leaves fit mode and the fitting zoom first, so that the fit below has to set both.
  view.SetZoom(2.0);
  EXPECT_FALSE(view.GetFitMode());
  // The tighter direction decides: 10 / 20 = 0.5 across, 5 / 5 = 1 down, so 0.5.
  EXPECT_DOUBLE_EQ(view.FitZoomToSize(CTSize<double>(20, 5)), 0.5);
  EXPECT_DOUBLE_EQ(view.GetZoom(), 0.5);
  EXPECT_TRUE(view.GetFitMode());
  // A drawing without area has no fitting zoom: nothing changes, nothing
  // infinite is stored.
  for (const CTSize<double> empty : {CTSize<double>(0, 5), CTSize<double>(20, 0), CTSize<double>(0, 0)}) {
    EXPECT_DOUBLE_EQ(view.FitZoomToSize(empty), 0.5);
    EXPECT_DOUBLE_EQ(view.GetZoom(), 0.5);
  }
}

// The scroll origin is in inches, 96 logical units each, and is taken off before scaling: with the
// origin (1.0, 0.5) the point (96, 48) becomes (96 - 96, 48 - 48) * 2 = (0, 0).
TEST_F(Zoom, TheMappingScalesLogicalUnitsByTheZoomAndScrolls) {
  ZoomOnly& view = ShowView<ZoomOnly>(400, 300);
  struct Case {
    double zoom;
    CTPoint<double> origin;
    POINT logical, device;
  };
  for (const Case& c : {Case{1.0, {0, 0}, {96, 48}, {96, 48}}, Case{2.0, {0, 0}, {96, 48}, {192, 96}},
                        Case{0.5, {0, 0}, {96, 48}, {48, 24}}, Case{2.0, {1.0, 0.5}, {96, 48}, {0, 0}}}) {
    view.SetZoom(c.zoom);
    view.SetScrollOrigin(c.origin);
    POINT p = c.logical;
    // The device context is made after the zoom and the origin are set, so it carries the mapping
    // of this case.
    view.MakeZoomDC()->LPtoDP(&p, 1);
    EXPECT_EQ(p.x, c.device.x) << c.zoom;
    EXPECT_EQ(p.y, c.device.y) << c.zoom;
  }
}

// The growth is the zoom rounded down, and none up to 1: 1.5 grows by 1 pixel on each side, 4.0 by
// 4, 0.5 by 0.
TEST_F(Zoom, TheOverlayGrowsByTheWholeZoomAboveOne) {
  CVectorView& view = ShowView<CVectorView>(400, 300);
  const QRect exposed(10, 10, 20, 20);
  for (const auto& [zoom, grow] : {std::pair{1.0, 0}, std::pair{0.5, 0}, std::pair{1.5, 1}, std::pair{4.0, 4}}) {
    view.SetZoom(zoom);
    EXPECT_EQ(view.OverlayClip(exposed), exposed.adjusted(-grow, -grow, grow, grow)) << zoom;
  }
}

// The range is the width times the zoom. When it is cut, the line step of 16 shrinks in the same
// ratio: 40000 pixels become 32767, and 16 * 32767 / 40000 = 13.1 gives 13. A width of 20000 at
// zoom 2 reaches the same 40000 and the same cut.
TEST_F(Zoom, TheScrollRangeIsCutAt32767PixelsWithAShorterLineStep) {
  CVectorView& view = ShowView<CVectorView>(400, 300);
  struct Case {
    double widthPx, zoom;
    int total, line;
  };
  for (const Case& c : {Case{40000, 1.0, 32767, 13}, Case{1000, 1.0, 1000, 16}, Case{1000, 2.0, 2000, 16},
                        Case{20000, 2.0, 32767, 13}}) {
    view.SetChartQueue(Drawing(c.widthPx / 96.0, 1.0), false);
    view.SetZoom(c.zoom);
    view.UpdateScrollSizes();
    EXPECT_EQ(view.TotalScrollSize().cx, c.total) << c.widthPx << " at " << c.zoom;
    EXPECT_EQ(view.LineScrollSize().cx, c.line) << c.widthPx << " at " << c.zoom;
    // The bar stops one viewport short of the range, so its last position shows the end of the
    // drawing.
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), c.total - view.viewport()->width());
  }
}

TEST_F(Zoom, ScrollingStopsAtTheEndsAndTheOriginFollowsTheBars) {
  CVectorView& view = ShowView<CVectorView>(400, 300);
  view.SetChartQueue(Drawing(2000 / 96.0, 1.0), false);
  const int limit = view.ScrollLimit(true);
  ASSERT_GT(limit, 0);
  view.ScrollBy(-50, 0, true);
  EXPECT_EQ(view.ScrollPosition(true), 0);
  view.ScrollBy(100000, 0, true);
  EXPECT_EQ(view.ScrollPosition(true), limit);
  // At the end of the range the viewport's right edge is the drawing's.
  const double visible = view.viewport()->width() / 96.0;
  // The origin is in inches, the bar in pixels: the drawing's 2000 / 96 less the visible width is
  // the farthest left edge.
  EXPECT_NEAR(view.GetScrollOrigin().x, 2000 / 96.0 - visible, 1e-9);
  // The drawing is one pixel high: no vertical bar, so no vertical move.
  view.ScrollBy(0, 500, true);
  EXPECT_EQ(view.ScrollPosition(false), 0);
  EXPECT_DOUBLE_EQ(view.GetScrollOrigin().y, 0);
}

// The step starts from the nearest preset, not from the zoom itself: 0.3 is nearer to 1/3 than to
// 0.25, so the next one up is 0.5; 1.1 counts as 1.0 and goes to 1.25. At the lowest and highest
// presets, 0.25 and 4.0, the zoom stays.
TEST_F(Zoom, ZoomStepsGoToTheNextPresetFromTheNearest) {
  PlainChartView& view = ShowView<PlainChartView>(400, 300);
  struct Case {
    double from;
    afx::CommandId command;
    double to;
  };
  for (const Case& c : {Case{0.3, ID_STATUS_ZOOM_LABEL, 0.5}, Case{4.0, ID_STATUS_ZOOM_LABEL, 4.0},
                        Case{0.25, ID_STATUS_ZOOM_OUT, 0.25}, Case{1.0, ID_STATUS_ZOOM_OUT, 0.75},
                        Case{1.1, ID_STATUS_ZOOM_LABEL, 1.25}}) {
    view.SetZoom(c.from);
    // Makes sure SetZoom took the starting value; a refused one would leave the step starting from
    // the case before.
    ASSERT_DOUBLE_EQ(view.GetZoom(), c.from);
    view.ZoomStep(c.command);
    EXPECT_DOUBLE_EQ(view.GetZoom(), c.to) << c.from;
  }
  // Halfway between two presets counts as the lower one.
  EXPECT_EQ(CChartView::NearestPreset((0.25 + 1.0 / 3.0) / 2), 0);
  EXPECT_EQ(CChartView::NearestPreset((3.0 + 4.0) / 2), 9);
}

TEST_F(Zoom, TheSliderAndTheLabelShowTheZoom) {
  AddEvents(5);
  AddActiveChart(KvnTypes::KVN_RT_TIMELINE);
  CTimeLineView& view = ShowView<CTimeLineView>(600, 400);
  view.RefreshChart();
  struct Case {
    double zoom;
    int slider;
    const char* label;
  };
  // The slider is held at 10 or more while the label shows the real percentage: 0.08 gives 10 and
  // "8%". A third is cut to 33 in both.
  for (const Case& c : {Case{1.0 / 3.0, 33, "33%"}, Case{0.08, 10, "8%"}, Case{2.0, 200, "200%"}}) {
    view.SetZoomPercent(c.zoom, false);
    ASSERT_NEAR(view.GetZoom(), c.zoom, 1e-6);
    afx::CCmdUI slider(ID_STATUS_ZOOM_SLIDER), label(ID_STATUS_ZOOM_LABEL);
    // With a CCmdUI the message only updates the control's state and text; with nullptr, as
    // further down, it runs the command.
    ASSERT_TRUE(view.OnCmdMsg(ID_STATUS_ZOOM_SLIDER, &slider));
    ASSERT_TRUE(view.OnCmdMsg(ID_STATUS_ZOOM_LABEL, &label));
    EXPECT_EQ(host->status.slider, c.slider) << c.zoom;
    EXPECT_EQ(host->status.texts[ID_STATUS_ZOOM_LABEL], c.label) << c.zoom;
    EXPECT_TRUE(slider.Enabled());
  }
  view.FitToWindow(false);
  afx::CCmdUI label(ID_STATUS_ZOOM_LABEL), fit(ID_VIEW_ZOOM_FITTOWINDOW);
  view.OnCmdMsg(ID_STATUS_ZOOM_LABEL, &label);
  view.OnCmdMsg(ID_VIEW_ZOOM_FITTOWINDOW, &fit);
  EXPECT_EQ(host->status.texts[ID_STATUS_ZOOM_LABEL], "Fit");
  EXPECT_EQ(fit.Check(), 1);
  // The slider's command takes its position as the zoom.
  host->status.slider = 150;
  // The position is a percentage: 150 / 100 gives the zoom 1.5.
  view.OnCmdMsg(ID_STATUS_ZOOM_SLIDER, nullptr);
  EXPECT_DOUBLE_EQ(view.GetZoom(), 1.5);
}

TEST_F(Zoom, ZoomAndFitAreKeptWithTheChartAndUndoGivesThemBack) {
  AddEvents(5);
  const int chart = AddActiveChart(KvnTypes::KVN_RT_TIMELINE);
  CTimeLineView& view = ShowView<CTimeLineView>(600, 400);
  view.RefreshChart();
  CChartContainer& stored = Doc().Events().Charts()[chart];
  // The starting values are read, not assumed, so the last checks hold whether a new chart starts
  // in fit mode or not.
  const bool fitBefore = stored.getFitToWindow();
  const float zoomBefore = stored.getZoom();
  EXPECT_EQ(view.GetFitMode(), fitBefore);
  // Choosing a zoom also clears the stored fit flag, and each of the two commands is an undo step
  // of its own.
  view.OnCmdMsg(ID_VIEW_ZOOM_200, nullptr);
  EXPECT_DOUBLE_EQ(view.GetZoom(), 2.0);
  EXPECT_FLOAT_EQ(stored.getZoom(), 2.0f);
  EXPECT_FALSE(stored.getFitToWindow());
  view.OnCmdMsg(ID_VIEW_ZOOM_FITTOWINDOW, nullptr);
  EXPECT_TRUE(stored.getFitToWindow());
  EXPECT_TRUE(view.GetFitMode());
  ASSERT_TRUE(Doc().Undo());
  // The chart is looked up again after each Undo, so the check does not rely on the earlier
  // reference outliving the restored state.
  EXPECT_FALSE(Doc().Events().Charts()[chart].getFitToWindow());
  EXPECT_DOUBLE_EQ(view.GetZoom(), 2.0);
  ASSERT_TRUE(Doc().Undo());
  EXPECT_FLOAT_EQ(Doc().Events().Charts()[chart].getZoom(), zoomBefore);
  EXPECT_EQ(Doc().Events().Charts()[chart].getFitToWindow(), fitBefore);
  EXPECT_EQ(view.GetFitMode(), fitBefore);
  // The stored zoom is compared only when fit mode was off, since a fitting view takes its zoom
  // from the window.
  EXPECT_DOUBLE_EQ(view.GetZoom(), fitBefore ? view.GetZoom() : zoomBefore);
}

}  // namespace
