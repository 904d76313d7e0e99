// Publishing the document's working chart: the engine lays the chart out
// and draws it into one vector queue, from which every format is made.
#include <optional>

#include "Penrune/ConvertPix.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/CAppOptions.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/shell/ChartPdfSettings.h"
#include "kvnpro/shell/ChartRendering.h"
#include "kvnpro/shell/FolariumLibrary.h"
#include "kvnpro/shell/PhaseClock.h"

namespace kvn::shell {

namespace {

// The page's title: the text of the chart's title object (the chart's
// name when the title says nothing).
std::string PageTitle(CReportEngine& engine, const std::string& chartName) {
  std::string title = engine.GetTitle().Text().GetExpandedText();
  if (title.find_first_not_of(" \t\r\n") == std::string::npos) title = chartName;
  return title;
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
  const PublishKind kind = PublishKindOf(path);
  if (kind == PublishKind::Pdf) return PublishPdf(n, path, false, error) == 0;
  CReportEngine* engine = LayOutChart(n);
  if (engine == nullptr) {
    error = kKindNotLaidOut;
    return false;
  }
  // A picture too big to paint is known from the layout: no drawing is made.
  if (kind == PublishKind::Picture && IsTooBigForPicture(engine->bounds(), 1.0)) {
    error = PublishResultMessage(kPublishTooBig);
    return false;
  }
  ChartDrawing drawing;
  drawing.queue = engine->asVector();
  MarkPhase("drawing");
  if (!drawing.queue) {
    error = "the chart has nothing to draw";
    return false;
  }
  drawing.bounds = engine->bounds();
  if (!(drawing.bounds.right > drawing.bounds.left && drawing.bounds.bottom > drawing.bounds.top))
    drawing.bounds = drawing.queue->bounds();
  const CChartStack& charts = Events().Charts();
  return PublishDrawing(drawing, path, PageTitle(*engine, charts[n].GetName()), error);
}

int CVelmarDoc::PublishPdf(int n, const std::string& path, bool silent, std::string& error, const PdfSetup& setup) {
  error.clear();
  CReportEngine* engine = LayOutChart(n);
  if (engine == nullptr) {
    error = kKindNotLaidOut;
    return 1;
  }
  FolariumLibrary* writer = FolariumLibrary::Get();
  if (writer == nullptr) {
    error = "the PDF writer cannot be loaded: " + FolariumLibrary::LastError();
    return 1;
  }
  PdfPageSettings& settings = m_pdfSettings;
  settings.remeasure = &RemeasureChartForPdf;
  settings.remeasureContext = engine;
  CommitWorkingChart();

  const CTRect<double> bounds = engine->bounds();
  if (silent) {
    // One custom page of the chart's own size, without margins.
    settings = PdfPageSettings{};
    settings.paperId = std::int32_t(paper_def::kCustom);
    settings.customPaper = settings.inches = 1;
    settings.customWidth = settings.chartWidth = bounds.Width();
    settings.customHeight = settings.chartHeight = bounds.Height();
  } else {
    CAppOptions prefs;
    const std::string ini = GetSettingsIniPath();
    prefs.ReadAll(ini);
    FillPdfSettingsFromChart(*engine, prefs, settings);
    settings.remeasure = &RemeasureChartForPdf;
    settings.remeasureContext = engine;
    if (setup) {
      const int answer = setup(settings);
      CAppOptions::WritePrintInches(ini, settings.inches != 0);
      CAppOptions::WritePrintCenterOutput(ini, settings.centerHorizontally || settings.centerVertically);
      CAppOptions::WritePrintFitOnePage(ini, settings.fitToOnePage != 0);
      if (answer != 0) return answer;
    }
  }

  std::shared_ptr<Penrune::VectorQueue> chart;
  CTSize<double> size(bounds.Width(), bounds.Height());
  std::optional<PdfChartLayout> pages;
  if (LaysOutForPages(*engine)) {
    double width = 0, height = 0;
    writer->getPageWidthAndHeight(&settings, &width, &height);
    double printable = height - settings.topMargin - settings.bottomMargin;
    if (engine->GetID() == KvnTypes::KVN_RT_CHRONOLOGY) printable -= Penrune::ConvertPix::PointToInch(12);
    SetPdfCentring(settings, printable);
    // Laid out anew for the pages, and put back when published.
    pages.emplace(*engine);
    chart = pages->LayOut(settings, size);
  } else {
    // A document made to be printed gets the high-quality shadows.
    chart = RenderChartForOutput(*engine);
  }
  MarkPhase("drawing");
  if (!chart) {
    error = "the chart has nothing to draw";
    return 1;
  }
  settings.pageNumbers = engine->GetID() == KvnTypes::KVN_RT_CHRONOLOGY ? 1 : 0;
  settings.chartWidth = size.cx;
  settings.chartHeight = size.cy;
  std::shared_ptr<Penrune::VectorQueue> header = std::make_shared<Penrune::VectorQueue>();
  const int status = writer->publishPDF(path.c_str(), &settings, chart, header);
  MarkPhase("writing");
  // The callback's context lives no longer than this call.
  settings.remeasure = nullptr;
  settings.remeasureContext = nullptr;
  pages.reset();
  LoadWorkingChart();
  if (status != 0) error = PdfResultMessage(status);
  return status;
}

}  // namespace kvn::shell
