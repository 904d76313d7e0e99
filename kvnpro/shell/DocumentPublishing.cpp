// Publishing the document's working chart: the engine lays the chart out
// and draws it into one vector queue, from which every format is made.
#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/charts/ChartPublishing.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/shell/ChartRendering.h"

namespace kvn::shell {

bool CVelmarDoc::GetWorkingChartDrawing(ChartDrawing& drawing) {
  drawing = {};
  CChartStack& charts = Events().Charts();
  if (charts.Length() == 0) return false;
  std::shared_ptr<Penrune::VectorQueue> queue = LayoutChartAsVector(Events(), 0);
  if (!queue) return false;
  drawing.queue = queue;
  if (CReportEngine* engine = charts[0].GetActiveChart()) drawing.bounds = engine->bounds();
  if (!(drawing.bounds.right > drawing.bounds.left && drawing.bounds.bottom > drawing.bounds.top))
    drawing.bounds = queue->bounds();
  return true;
}

bool CVelmarDoc::PublishWorkingChart(const std::string& path, std::string& error) {
  ChartDrawing drawing;
  if (!GetWorkingChartDrawing(drawing)) {
    error = "the chart cannot be laid out (only bar timelines can be published so far)";
    return false;
  }
  const CChartStack& charts = Events().Charts();
  // A document made to be printed gets the high-quality shadows.
  if (PublishKindOf(path) == PublishKind::Pdf) {
    if (CReportEngine* engine = charts[0].GetActiveChart()) drawing.queue = RenderChartForOutput(*engine);
  }
  std::string title = charts.Length() > 0 ? charts[0].GetName() : std::string();
  if (title.empty()) title = GetTitle();
  return PublishDrawing(drawing, path, title, error);
}

}  // namespace kvn::shell
