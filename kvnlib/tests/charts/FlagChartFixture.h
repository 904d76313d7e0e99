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
#include "kvnlib/exchange/EventImporter.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/objects/CGFlagEvent.h"
#include "testsupport/ScratchFolder.h"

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

  // The chart at its first layout at 10 × 7.5 inches.
  template <class Chart>
  Chart& LaidOut(Chart& chart) {
    chart.SetEventArray(&list_, false);
    chart.Init(nullptr, CReportEngine::GetDefaultChartSize(), CReportEngine::GetDefaultChartSize());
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

  // The example events of examples/, usable in the flag and vertical charts.
  void ImportExamples() {
    kvn::test::ScratchFolder folder("examples");
    cKVNobjectDisableJournal quiet;
    const std::string example = std::string(KVN_SOURCE_DIR) + "/examples/historical_events.csv";
    const int columns[] = {4, 14, 15, 9, 5, 6, 7};
    EventImporter importer(example.c_str(), folder.file("errors.txt").c_str());
    ASSERT_TRUE(importer.import(columns, 7, &list_));
    // Importing into a document starts its charts afresh.
    if (list_.Charts().Length() == 0) {
      for (auto kind : {KvnTypes::KVN_RT_TIMELINE, KvnTypes::KVN_RT_FLAG_CHART, KvnTypes::KVN_RT_VERTICAL_CHART})
        ASSERT_NE(list_.Charts().Add(kind, -1), nullptr);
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
