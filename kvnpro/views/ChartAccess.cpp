/*
 * Resolves a document to its active chart's container or engine, with both engine lookups going
 * through ActiveContainer's null and range checks.
 */
#include "kvnpro/views/ChartAccess.h"

#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnpro/shell/CVelmarDoc.h"

namespace kvn::views {

CChartContainer* ActiveContainer(shell::CVelmarDoc* doc) {
  // Index 0 does not count as a chart: with a count of 3, only 1 and 2 pass.
  if (!doc || doc->GetActiveChartIndex() <= 0 || doc->GetActiveChartIndex() >= doc->GetChartCount()) return nullptr;
  return doc->GetActiveChartContainer();
}

CReportEngine* ActiveEngine(shell::CVelmarDoc* doc) {
  CChartContainer* c = ActiveContainer(doc);
  return c ? c->GetActiveChart() : nullptr;
}

CReportEngine* ActiveEngineOfKind(shell::CVelmarDoc* doc, int kind) {
  CChartContainer* c = ActiveContainer(doc);
  if (!c || static_cast<int>(c->GetChartType()) != kind) return nullptr;
  return c->GetActiveChart();
}

}  // namespace kvn::views
