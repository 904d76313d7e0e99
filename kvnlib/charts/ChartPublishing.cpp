#include "kvnlib/charts/ChartPublishing.h"

#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnlib/model/EVENT_ARRAY.h"

std::shared_ptr<Penrune::VectorQueue> LayoutChartAsVector(EVENT_ARRAY& events, int chartIndex) {
  CChartStack& stack = events.Charts();
  if (chartIndex < 0) chartIndex = 0;
  if (chartIndex >= stack.Length()) return nullptr;
  CGTimeLine* bar = stack[chartIndex].GetBarChart();
  if (bar == nullptr) return nullptr;
  if (bar->GetEventArray() != &events) bar->SetEventArray(&events, false);
  if (!bar->is_initialized())
    bar->Init(bar->GetOptions(), CReportEngine::GetDefaultChartSize(), CReportEngine::GetDefaultChartSize());
  bar->Create(bar->GetPageGridlines());
  return bar->asVector();
}
