#pragma once
// The vertical chart engine: class type 64, chart kind 4. It shares the
// flag chart's end-date connector setting and answers whoAmI as the engine
// base does.
#include "kvnlib/charts/CGFlagChart.h"

class CGVerticalChart : public CGFlagChart {
 public:
  CGVerticalChart() : CGFlagChart(KvnTypes::KVN_VERTICAL_CHART, KvnTypes::KVN_RT_VERTICAL_CHART) {}
  CGVerticalChart(const CGVerticalChart& other) : CGFlagChart(other) {}
};
