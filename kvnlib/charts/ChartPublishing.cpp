/*
 * Finds the active engine at a stack position, points it at the document if needed, and has it lay
 * itself out.
 */
#include "kvnlib/charts/ChartPublishing.h"

#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnlib/model/EVENT_ARRAY.h"

std::shared_ptr<Penrune::VectorQueue> LayoutChartAsVector(EVENT_ARRAY& events, int chartIndex) {
  CChartStack& stack = events.Charts();
  // Clamped before the range check, so -1 on an empty stack becomes 0 and yields null.
  if (chartIndex < 0) chartIndex = 0;
  if (chartIndex >= stack.Length()) return nullptr;
  CReportEngine* engine = stack[chartIndex].GetActiveChart();
  if (engine == nullptr) return nullptr;
  if (engine->GetEventArray() != &events) engine->SetEventArray(&events, false);
  return engine->LayoutAsVector();
}
