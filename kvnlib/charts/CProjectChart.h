#pragma once
// The project chart engine: class type 57, chart kind 3.
#include "kvnlib/charts/CReportEngine.h"

class CProjectChart : public CReportEngine {
 public:
  CProjectChart() : CReportEngine(KvnTypes::KVN_PROJECT_CHART, nullptr, KvnTypes::KVN_RT_PROJECT_CHART) {}
  CProjectChart(const CProjectChart& other) : CReportEngine(other) {}
  const char* whoAmI() const override { return "CProjectChart"; }
};
