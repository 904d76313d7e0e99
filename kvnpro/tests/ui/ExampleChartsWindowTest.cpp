// The examples' timeline in the main window: every chart of a kind with a
// view on its tab, drawn by the one renderer every output uses.
#include <QImage>

#include "Penrune/BmpPainter.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/VectorQueue.h"
#include "kvnpro/tests/ui/ChartFrameFixture.h"
#include "kvnpro/views/CFlagChartView.h"
#include "kvnpro/views/CTimeLineView.h"
#include "kvnpro/views/CVerticalChartView.h"
#include "kvnpro/views/ViewCommands.h"
#include "platform/gdiplus/Bitmap.h"

namespace {

class ExampleCharts : public kvn::test::ChartFrameFixture {
 protected:
  void SetUp() override {
    ChartFrameFixture::SetUp();
    frame->resize(1200, 800);
    ASSERT_EQ(Doc().OnOpenDocument(std::string(KVN_SOURCE_DIR) + "/examples/historical_events.kvn4"), 1);
    Settle();
  }
  // The tab of the first chart of the kind.
  int TabOfKind(int kind) {
    for (int i = 0; i < Strip().count() - 1; ++i) {
      Tabs().SelectTab(i);
      if (static_cast<int>(Stack()[Tabs().ChartIndexOfActiveTab()].GetChartType()) == kind) return i;
    }
    return -1;
  }
  void Show(int kind) {
    const int tab = TabOfKind(kind);
    ASSERT_GE(tab, 0) << kind;
    Tabs().SelectTab(tab);
    Settle();
  }
  ::testing::AssertionResult Looks(const char* name) {
    // Queued work (the status bar's figures, the views' new sizes) may
    // take a few turns of the event loop on a slow build: let it settle.
    for (int i = 0; i < 5; ++i) {
      frame->Updates().RunNow();
      QTest::qWait(20);
    }
    return kvn::test::MatchesGoldenWidget(*frame, kvn::test::UiGolden(name));
  }
};

TEST_F(ExampleCharts, EveryChartWithAViewHasItsTab) {
  int withView = 0;
  for (int i = 1; i < Stack().Length(); ++i) withView += Tabs().HasViewForKind(Stack()[i].GetChartType()) ? 1 : 0;
  EXPECT_GE(withView, 3);
  EXPECT_EQ(Strip().count(), withView + 1);
  EXPECT_EQ(Labels().back(), "+ New Chart");
}

TEST_F(ExampleCharts, AnOpenedTimelinesEventsAreEditedWithItsFirstSlidesChart) {
  // The events tab comes first, with the first slide's chart as the
  // document's chart; it has not been laid out, so the status bar counts
  // the events without a range rather than reading the chart's defaults.
  EXPECT_EQ(Tabs().GetCurrentViewWidget(), Tabs().GetEventListWidget());
  ASSERT_GT(Doc().GetFirstSlideChartIndex(), 0);
  EXPECT_EQ(Doc().GetActiveChartIndex(), Doc().GetFirstSlideChartIndex());
  auto& figures = frame->ChartCommands();
  bool userRange = false;
  EXPECT_EQ(figures.DateRangeText(userRange), "");
  const int all = Doc().Events().Length();
  int useable = 0;
  for (int i = 0; i < all; ++i) useable += Doc().Events()[i].IsUseable(0) ? 1 : 0;
  ASSERT_GT(useable, 0);
  EXPECT_EQ(figures.EventCountText(), "Displaying " + std::to_string(useable) + " of " + std::to_string(all) + " events");
  // Shown once, the chart has its figures, also back on the events tab.
  Tabs().SelectChart(Doc().GetFirstSlideChartIndex());
  Settle();
  const std::string range = figures.DateRangeText(userRange);
  EXPECT_EQ(range.rfind("From ", 0), 0u) << range;
  Tabs().SelectTab(-1);
  EXPECT_EQ(figures.DateRangeText(userRange), range);
}

TEST_F(ExampleCharts, TheBarChartAtOneHundredPercentAndFitted) {
  Show(KvnTypes::KVN_RT_TIMELINE);
  Run(kvn::views::ID_VIEW_ZOOM_100);
  EXPECT_TRUE(Looks("example_bar_100.png"));
  Run(kvn::views::ID_VIEW_ZOOM_FITTOWINDOW);
  EXPECT_TRUE(Tabs().GetBarView()->GetFitMode());
  EXPECT_NE(Tabs().GetBarView()->GetZoom(), 1.0);
  EXPECT_TRUE(Looks("example_bar_fit.png"));
}

TEST_F(ExampleCharts, TheFlagAndVerticalCharts) {
  Show(KvnTypes::KVN_RT_FLAG_CHART);
  Run(kvn::views::ID_VIEW_ZOOM_100);
  EXPECT_EQ(Tabs().GetCurrentViewWidget(), Tabs().GetFlagView());
  EXPECT_TRUE(Looks("example_flag.png"));
  Show(KvnTypes::KVN_RT_VERTICAL_CHART);
  Run(kvn::views::ID_VIEW_ZOOM_100);
  EXPECT_EQ(Tabs().GetCurrentViewWidget(), Tabs().GetVerticalView());
  EXPECT_TRUE(Looks("example_vertical.png"));
}

TEST_F(ExampleCharts, TheViewShowsThePixelsOfThePublishedPicture) {
  Show(KvnTypes::KVN_RT_TIMELINE);
  auto& view = *Tabs().GetBarView();
  Run(kvn::views::ID_VIEW_ZOOM_100);
  view.ScrollBy(150, 40, true);
  const QImage shown = view.PaintedContent().convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(shown.isNull());
  // The same part of the chart painted as a picture is published.
  const CTRect<double> seen = view.GetVisibleRectInches();
  Penrune::BmpPainter painter(*view.GetVectorQueue());
  std::unique_ptr<kvn::gdi::Bitmap> picture;
  ASSERT_EQ(painter.draw(picture, seen), 1);
  const QImage published(picture->Bits(), picture->GetWidth(), picture->GetHeight(), picture->Stride(),
                         QImage::Format_RGB32);
  const int w = std::min(shown.width(), published.width()), h = std::min(shown.height(), published.height());
  ASSERT_GT(w, 600);
  ASSERT_GT(h, 400);
  int differing = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const QRgb a = shown.pixel(x, y), b = published.pixel(x, y);
      if (std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2 || std::abs(qBlue(a) - qBlue(b)) > 2)
        ++differing;
    }
  }
  EXPECT_LE(differing, w * h / 1000) << differing << " of " << w * h;
}

}  // namespace
