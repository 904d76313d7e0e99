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

  static std::string Data(const std::string& name) { return std::string(KVN_TEST_DATA_DIR) + "/" + name; }
};
