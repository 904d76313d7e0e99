// Publishing the document's working chart: the engine lays the chart out
// and draws it into one vector queue, from which every format is made.
#include "Penrune/VectorQueue.h"
#include "kvnlib/base/ModelLock.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/shell/ChartRendering.h"
#include "kvnpro/shell/PhaseClock.h"

namespace kvn::shell {

namespace {

// Lays stored chart n out and takes its drawing and title for publishing
// to path; false with the reason in error.
bool TakeChartDrawing(CVelmarDoc& doc, int n, const std::string& path, ChartDrawing& drawing, std::string& title,
                      std::string& error) {
  CReportEngine* engine = doc.LayOutChart(n);
  if (engine == nullptr) {
    error = CVelmarDoc::kKindNotLaidOut;
    return false;
  }
  const PublishKind kind = PublishKindOf(path);
  // A picture too big to paint is known from the layout: no drawing is made.
  if (kind == PublishKind::Picture && IsTooBigForPicture(engine->bounds(), 1.0)) {
    error = PublishResultMessage(kPublishTooBig);
    return false;
  }
  // A document made to be printed gets the high-quality shadows.
  drawing.queue = kind == PublishKind::Pdf ? RenderChartForOutput(*engine) : engine->asVector();
  MarkPhase("drawing");
  if (!drawing.queue) {
    error = "the chart has nothing to draw";
    return false;
  }
  drawing.bounds = engine->bounds();
  if (!(drawing.bounds.right > drawing.bounds.left && drawing.bounds.bottom > drawing.bounds.top))
    drawing.bounds = drawing.queue->bounds();
  const CChartStack& charts = doc.Events().Charts();
  title = charts[n].GetName();
  if (title.empty()) title = doc.GetTitle();
  return true;
}

}  // namespace

bool CVelmarDoc::GetWorkingChartDrawing(ChartDrawing& drawing) {
  drawing = {};
  CReportEngine* engine = LayOutWorkingChart();
  if (engine == nullptr) return false;
  drawing.queue = engine->asVector();
  if (!drawing.queue) return false;
  drawing.bounds = engine->bounds();
  if (!(drawing.bounds.right > drawing.bounds.left && drawing.bounds.bottom > drawing.bounds.top))
    drawing.bounds = drawing.queue->bounds();
  return true;
}

CReportEngine* CVelmarDoc::LayOutWorkingChart() { return LayOutChart(0); }

bool CVelmarDoc::PublishWorkingChart(const std::string& path, std::string& error) { return PublishChart(0, path, error); }

bool CVelmarDoc::PublishChart(int n, const std::string& path, std::string& error) {
  ChartDrawing drawing;
  std::string title;
  if (!TakeChartDrawing(*this, n, path, drawing, title, error)) return false;
  return PublishDrawing(drawing, path, title, error);
}

bool CVelmarDoc::PublishChart(int n, const std::string& path, std::string& error, WorkProgress progress) {
  ChartDrawing drawing;
  std::string title;
  {
    // Laying out reads and changes the model; the drawing painted
    // afterwards is a copy of the worker's own, so the document may be
    // edited and laid out again while it is painted and written.
    ModelLockGuard model;
    if (!TakeChartDrawing(*this, n, path, drawing, title, error)) return false;
    drawing.queue = std::make_shared<Penrune::VectorQueue>(*drawing.queue);
  }
  if (progress.Report(0.05)) {
    error = PublishResultMessage(kPublishCancelled);
    return false;
  }
  return PublishDrawing(drawing, path, title, error, progress.Part(0.05, 1));
}

}  // namespace kvn::shell
