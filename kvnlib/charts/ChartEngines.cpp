#include "kvnlib/charts/ChartEngines.h"

#include "kvnlib/charts/CChronology.h"
#include "kvnlib/charts/CGFlagChart.h"
#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/charts/CGVerticalChart.h"
#include "kvnlib/charts/CProjectChart.h"
#include "kvnlib/model/ChartEngineFactory.h"

void RegisterChartEngines() {
  using Made = std::unique_ptr<ChartEngine>;
  ChartEngineFactory::Register(KvnTypes::KVN_RT_TIMELINE, []() -> Made {
    return std::make_unique<CGTimeLine>(nullptr, nullptr);
  });
  ChartEngineFactory::Register(KvnTypes::KVN_RT_CHRONOLOGY, []() -> Made { return std::make_unique<CChronology>(); });
  ChartEngineFactory::Register(KvnTypes::KVN_RT_FLAG_CHART, []() -> Made { return std::make_unique<CGFlagChart>(); });
  ChartEngineFactory::Register(KvnTypes::KVN_RT_PROJECT_CHART,
                               []() -> Made { return std::make_unique<CProjectChart>(); });
  ChartEngineFactory::Register(KvnTypes::KVN_RT_VERTICAL_CHART,
                               []() -> Made { return std::make_unique<CGVerticalChart>(); });
}

namespace {

// This file is part of the shared library, so its initialisers run when the
// library is loaded, before any document can make a chart.
[[maybe_unused]] const bool g_registered = (RegisterChartEngines(), true);

}  // namespace
