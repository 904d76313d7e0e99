#pragma once
// Project charts laid out from a small document: the chart fixture with a
// project chart (position 1) added to the document's charts before any
// event.
#include <gtest/gtest.h>

#include "ChartFixture.h"
#include "kvnlib/charts/CProjectChart.h"

class ProjectChartTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    cKVNobjectDisableJournal quiet;
    ASSERT_NE(list_.Charts().Add(KvnTypes::KVN_RT_PROJECT_CHART, -1), nullptr);
  }

  CProjectChart& Chart() { return *list_.Charts()[1].GetProjectChart(); }
};
