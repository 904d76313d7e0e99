#pragma once
// Flag and vertical charts laid out from a small document: the chart
// fixture with a flag chart (position 1) and a vertical chart (position 2)
// added to the document's charts before any event.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ChartFixture.h"
#include "Penrune/BmpPainter.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/CGFlagChart.h"
#include "kvnlib/charts/CGVerticalChart.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/objects/CGFlagEvent.h"

class FlagChartTest : public ChartTest {
 protected:
  static constexpr int kFlag = 1;
  static constexpr int kVertical = 2;

  void SetUp() override {
    ChartTest::SetUp();
    cKVNobjectDisableJournal quiet;
    ASSERT_NE(list_.Charts().Add(KvnTypes::KVN_RT_FLAG_CHART, -1), nullptr);
    ASSERT_NE(list_.Charts().Add(KvnTypes::KVN_RT_VERTICAL_CHART, -1), nullptr);
    SetUpPages();
  }

  void SetUpPages() {
    // The vertical chart's pages: Letter, portrait, half-inch margins,
    // whatever paper the process defaults to.
    const paper_def* letter = get_paper_def(1);
    ASSERT_NE(letter, nullptr);
    CChartPage& page = Vertical().GetPage();
    page.set_paper_def(*letter);
    page.set_landscape(false);
    page.set_margins(CTRect<double>(0.5, 0.5, 0.5, 0.5));
  }

  CGFlagChart& Flags() { return *list_.Charts()[kFlag].GetFlagChart(); }
  CGVerticalChart& Vertical() { return *list_.Charts()[kVertical].GetVerticalChart(); }

  // The chart at its first layout at 10 × 7.5 inches (or the size given).
  // A wider chart gives the small document's flags room to stand on their
  // dates without sliding past each other's connectors.
  template <class Chart>
  Chart& LaidOut(Chart& chart, CTSize<double> size = CReportEngine::GetDefaultChartSize()) {
    chart.SetEventArray(&list_, false);
    chart.Init(nullptr, size, size);
    chart.Create(true);
    return chart;
  }

  CGFlagEvent& FlagOf(int event, int chart) { return *list_[event].GetGraphicEventSet(chart)->FlagEv(); }

  // The chart's drawing at 96 dpi.
  static std::unique_ptr<kvn::gdi::Bitmap> Picture(CReportEngine& chart) {
    auto q = chart.asVector();
    std::unique_ptr<kvn::gdi::Bitmap> bmp;
    Penrune::BmpPainter painter(*q);
    EXPECT_EQ(painter.draw(bmp, chart.bounds()), 1);
    return bmp;
  }

  // The small document of the bar timeline's tests; the chart shows a
  // footer.
  void SmallDocument(CReportEngine& chart) {
    Add("Design", Date(2024, 1, 8), Date(2024, 2, 20), "Work");
    Add("Build", Date(2024, 2, 12), Date(2024, 4, 30), "Work");
    Add("Review", Date(2024, 5, 6), Date(2024, 5, 24), "Work");
    Add("Launch", Date(2024, 6, 3), CFuzzyDateTime(), "Work");
    Add("Trip to Lyon", Date(2024, 3, 4), Date(2024, 3, 15), "Travel");
    Add("Conference", Date(2024, 4, 15), Date(2024, 4, 19), "Travel");
    Add("Holiday", Date(2024, 7, 1), Date(2024, 7, 26));
    Add("Planning", Date(2023, 11, 6), Date(2024, 1, 19), "Work");
    Add("Photos", Date(2024, 8, 5), Date(2024, 8, 16), "Travel");
    chart.GetFooter().Text().SetText("Footer text");
  }

  // The example events, usable in the flag and vertical charts too (the
  // import leaves only the bar timeline in the chart stack).
  void ImportFlagExamples() {
    ASSERT_NO_FATAL_FAILURE(ImportExamples());
    cKVNobjectDisableJournal quiet;
    if (list_.Charts().Length() == 1) {
      ASSERT_NE(list_.Charts().Add(KvnTypes::KVN_RT_FLAG_CHART, -1), nullptr);
      ASSERT_NE(list_.Charts().Add(KvnTypes::KVN_RT_VERTICAL_CHART, -1), nullptr);
    }
    ASSERT_EQ(list_.Charts().Length(), 3);
    SetUpPages();
    for (int i = 0; i < list_.Length(); ++i) {
      list_[i].SetUseable(kFlag, EV_IS_USEABLE);
      list_[i].SetUseable(kVertical, EV_IS_USEABLE);
    }
  }

  static std::string Data(const std::string& name) { return std::string(KVN_TEST_DATA_DIR) + "/" + name; }
};
