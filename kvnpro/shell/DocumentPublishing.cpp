// Publishing the document's working chart: the engine lays the chart out
// and draws it into one vector queue, from which every format is made.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "Penrune/ConvertPix.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/base/ModelLock.h"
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
  // A picture too big for its format is known from the layout: no drawing
  // is made.
  if (kind == PublishKind::Picture) {
    error = PictureSizeProblem(engine->bounds(), 1.0, std::filesystem::path(path).extension().string());
    if (!error.empty()) return false;
  }
  drawing.queue = engine->asVector();
  MarkPhase("drawing");
  if (!drawing.queue) {
    error = "the chart has nothing to draw";
    return false;
  }
  drawing.bounds = engine->bounds();
  if (!(drawing.bounds.right > drawing.bounds.left && drawing.bounds.bottom > drawing.bounds.top))
    drawing.bounds = drawing.queue->bounds();
  const CChartStack& charts = doc.Events().Charts();
  std::string name = charts[n].GetName();
  if (name.empty()) name = doc.GetTitle();
  title = PageTitle(*engine, name);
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
  if (PublishKindOf(path) == PublishKind::Pdf) return PublishPdf(n, path, false, error) == 0;
  ChartDrawing drawing;
  std::string title;
  if (!TakeChartDrawing(*this, n, path, drawing, title, error)) return false;
  return PublishDrawing(drawing, path, title, error);
}

int CVelmarDoc::PublishPdf(int n, const std::string& path, bool silent, std::string& error, const PdfSetup& setup,
                           WorkProgress progress) {
  PreparedPdf prepared;
  const int status = PreparePdf(n, silent, error, setup, prepared);
  if (status != 0) return status;
  return WritePreparedPdf(prepared, path, error, progress);
}

int CVelmarDoc::PreparePdf(int n, bool silent, std::string& error, const PdfSetup& setup, PreparedPdf& prepared) {
  error.clear();
  prepared = PreparedPdf{};
  FolariumLibrary* writer = FolariumLibrary::Get();
  if (writer == nullptr) {
    error = "the PDF writer cannot be loaded: " + FolariumLibrary::LastError();
    return 1;
  }
  std::shared_ptr<Penrune::VectorQueue>& chart = prepared.chart;
  PdfPageSettings& settings = prepared.settings;
  {
    // Laying out reads and changes the model; what is written afterwards is
    // a drawing of its own, so the document may be edited and laid out
    // again while the pages are written.
    ModelLockGuard model;
    CReportEngine* engine = LayOutChart(n);
    if (engine == nullptr) {
      error = kKindNotLaidOut;
      return 1;
    }
    PdfPageSettings& record = m_pdfSettings;
    record.remeasure = &RemeasureChartForPdf;
    record.remeasureContext = engine;
    CommitWorkingChart();
    const CTRect<double> bounds = engine->bounds();
    if (silent) {
      // One custom page of the chart's own size, without margins.
      record = PdfPageSettings{};
      record.paperId = std::int32_t(paper_def::kCustom);
      record.customPaper = record.inches = 1;
      record.customWidth = record.chartWidth = bounds.Width();
      record.customHeight = record.chartHeight = bounds.Height();
    } else {
      CAppOptions prefs;
      const std::string ini = GetSettingsIniPath();
      prefs.ReadAll(ini);
      FillPdfSettingsFromChart(*engine, prefs, record);
      record.remeasure = &RemeasureChartForPdf;
      record.remeasureContext = engine;
      if (setup) {
        const int answer = setup(record);
        CAppOptions::WritePrintInches(ini, record.inches != 0);
        CAppOptions::WritePrintCenterOutput(ini, record.centerHorizontally || record.centerVertically);
        CAppOptions::WritePrintFitOnePage(ini, record.fitToOnePage != 0);
        if (answer != 0) {
          record.remeasure = nullptr;
          record.remeasureContext = nullptr;
          return answer;
        }
      }
    }
    CTSize<double> size(bounds.Width(), bounds.Height());
    if (LaysOutForPages(*engine)) {
      double width = 0, height = 0;
      writer->getPageWidthAndHeight(&record, &width, &height);
      double printable = height - record.topMargin - record.bottomMargin;
      if (engine->GetID() == KvnTypes::KVN_RT_CHRONOLOGY) printable -= Penrune::ConvertPix::PointToInch(12);
      SetPdfCentring(record, printable);
      // Laid out anew for the pages, and put back as it was at once.
      PdfChartLayout pages(*engine);
      chart = pages.LayOut(record, size);
      if (chart) chart = std::make_shared<Penrune::VectorQueue>(*chart);
    } else {
      // A document made to be printed gets the high-quality shadows.
      chart = RenderChartForOutput(*engine);
    }
    MarkPhase("drawing");
    record.pageNumbers = engine->GetID() == KvnTypes::KVN_RT_CHRONOLOGY ? 1 : 0;
    record.chartWidth = size.cx;
    record.chartHeight = size.cy;
    // The callback's context lives no longer than this call.
    record.remeasure = nullptr;
    record.remeasureContext = nullptr;
    settings = record;
    LoadWorkingChart();
    if (!chart) {
      error = "the chart has nothing to draw";
      return 1;
    }
  }
  return 0;
}

int CVelmarDoc::WritePreparedPdf(const PreparedPdf& prepared, const std::string& path, std::string& error,
                                 WorkProgress progress) {
  error.clear();
  FolariumLibrary* writer = FolariumLibrary::Get();
  if (writer == nullptr || !prepared.chart) {
    error = writer ? "the chart has nothing to draw" : "the PDF writer cannot be loaded: " + FolariumLibrary::LastError();
    return 1;
  }
  if (progress.Report(0.05)) {
    error = PublishResultMessage(kPublishCancelled);
    return PDF_CANCELLED;
  }
  std::shared_ptr<Penrune::VectorQueue> header = std::make_shared<Penrune::VectorQueue>();
  const WorkProgress writing = progress.Part(0.05, 1);
  // The writer takes its own copies of the settings and the drawing's
  // handle; the prepared drawing itself is only read.
  PdfPageSettings settings = prepared.settings;
  std::shared_ptr<Penrune::VectorQueue> chart = prepared.chart;
  errno = 0;
  const int status = writer->publishPDFWithProgress
                         ? writer->publishPDFWithProgress(path.c_str(), &settings, chart, header, &writing)
                         : writer->publishPDF(path.c_str(), &settings, chart, header);
  MarkPhase("writing");
  std::string failure;
  if (status == PDF_CANNOT_WRITE && errno != 0) failure = errno == EISDIR ? "a folder of that name is in the way" : std::strerror(errno);
  if (status != 0) error = PdfResultMessage(status, path, failure);
  return status;
}

bool CVelmarDoc::PublishChart(int n, const std::string& path, std::string& error, WorkProgress progress) {
  if (PublishKindOf(path) == PublishKind::Pdf) return PublishPdf(n, path, false, error, {}, progress) == 0;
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
